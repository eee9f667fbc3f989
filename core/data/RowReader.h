#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <functional>

class Connection;

// The rows of one select read straight from the engine's client library over a connection's
// attachment, each handed to a function while it is in the client's buffer: no value is copied into
// the driver's variants. For reads of many thousands of rows (the class report), where the driver's
// copies cost more than the engine. Integers, text (VARCHAR, CHAR) and timestamps only; the statement
// takes no parameters, so it may hold only integers the program made. The rows are read in a
// read-only transaction of their own.
class RowReader {
public:
    class Row {
    public:
        bool isNull(int column) const;
        qint64 integer(int column) const; // SMALLINT, INTEGER, BIGINT (unscaled); 0 when null
        QByteArrayView bytes(int column) const; // VARCHAR or CHAR as stored; empty when null
        QDateTime timestamp(int column) const; // as stored, without a time zone (Qt::UTC); invalid when null

    private:
        friend class RowReader;
        const void* area = nullptr; // the statement's XSQLDA
    };

    // Runs `sql` on the attachment of `db` (connected) and calls `each` for every row. Throws DbError.
    static void forEach(Connection& db, const QString& sql, const std::function<void(const Row&)>& each);
};
