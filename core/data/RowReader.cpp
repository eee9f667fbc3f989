/*
 * Runs a select through the Firebird C API on the attachment a connection already holds and passes
 * the fetched rows one at a time to a callback. forEach prepares the statement, binds one buffer
 * per column and fetches every row into those same buffers; the accessors of Row decode them in
 * place through the XSQLDA it points to. A Row and the byte views it returns therefore hold their
 * values only during the callback. A failing API call ends in DbError once the statement and
 * transaction are released.
 */
#include "RowReader.h"

#include "Connection.h"

#include <ibase.h>

#include <QSqlDriver>

#include <cstring>
#include <vector>

namespace {

// fb_interpret moves p along the status vector and returns 0 at its end, so a chain of messages
// becomes one text separated by spaces.
QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[512];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p))
        text += QString::fromUtf8(buffer) + QLatin1Char(' ');
    return text.trimmed();
}

const XSQLVAR& variable(const void* area, int column) { return static_cast<const XSQLDA*>(area)->sqlvar[column]; }

}

bool RowReader::Row::isNull(int column) const
{
    const XSQLVAR& v = variable(area, column);
    // The low bit of sqltype marks a nullable column; the indicator counts only when it is set.
    return (v.sqltype & 1) && *v.sqlind == -1;
}

qint64 RowReader::Row::integer(int column) const
{
    if (isNull(column))
        return 0;
    const XSQLVAR& v = variable(area, column);
    // Masking the low bit lets nullable and NOT NULL columns share a case. The scale is not
    // applied: 12.50 in a NUMERIC(9,2) column comes back as 1250.
    switch (v.sqltype & ~1) {
    case SQL_SHORT:
        return *reinterpret_cast<const short*>(v.sqldata);
    case SQL_LONG:
        return *reinterpret_cast<const ISC_LONG*>(v.sqldata);
    case SQL_INT64:
        return *reinterpret_cast<const ISC_INT64*>(v.sqldata);
    default:
        return 0;
    }
}

QByteArrayView RowReader::Row::bytes(int column) const
{
    if (isNull(column))
        return {};
    const XSQLVAR& v = variable(area, column);
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        // A VARCHAR value starts with its two-byte length, so "abc" is a 3 followed by three
        // bytes. The view points into the fetch buffer: copy the bytes to keep them past the
        // callback.
        short length = 0;
        std::memcpy(&length, v.sqldata, sizeof length);
        return QByteArrayView(v.sqldata + sizeof length, length);
    }
    case SQL_TEXT:
        // A CHAR has no length prefix and fills its declared width, so its padding is part of the
        // view.
        return QByteArrayView(v.sqldata, v.sqllen);
    default:
        return {};
    }
}

QDateTime RowReader::Row::timestamp(int column) const
{
    if (isNull(column))
        return {};
    const XSQLVAR& v = variable(area, column);
    if ((v.sqltype & ~1) != SQL_TIMESTAMP)
        return {};
    // A timestamp_time of 432005678 divided by 10 gives 43200567 ms, that is 12:00:00.567; the
    // last digit is dropped.
    ISC_TIMESTAMP t;
    std::memcpy(&t, v.sqldata, sizeof t);
    // Days since 17 November 1858 (Julian day 2400001) and ten-thousandths of a second.
    return QDateTime(QDate::fromJulianDay(qint64(t.timestamp_date) + 2400001),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(t.timestamp_time / 10)), Qt::UTC);
}

void RowReader::forEach(Connection& db, const QString& sql, const std::function<void(const Row&)>& each)
{
    const QVariant handle = db.driverHandle();
    // Qt's driver hands its isc_db_handle over as the integer type the client library defines it as.
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle)
        || (handle.metaType() != QMetaType::fromType<isc_db_handle>()
            && qstrcmp(handle.typeName(), "isc_db_handle") != 0))
        throw DbError(QStringLiteral("Ocurrió un error interno del programa."), QStringLiteral("no engine handle"));
    isc_db_handle attachment = *static_cast<const isc_db_handle*>(handle.constData());
    ISC_STATUS_ARRAY status {};
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    const auto fail = [&](const char* what) {
        // The message is taken before the cleanup, whose calls report into a separate array.
        // Handles still 0 are skipped, so this works from any step.
        const QString text = statusText(status);
        ISC_STATUS_ARRAY ignored {};
        if (stmt)
            isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        throw DbError(describeEngineError(text), QStringLiteral("%1: %2 (%3)").arg(QLatin1String(what), text, sql));
    };
    static const char readOnly[] = { isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait };
    if (isc_start_transaction(status, &tr, 1, &attachment, sizeof readOnly, readOnly))
        fail("start transaction");
    if (isc_dsql_allocate_statement(status, &attachment, &stmt))
        fail("allocate");
    std::vector<char> storage(XSQLDA_LENGTH(1));
    auto* out = reinterpret_cast<XSQLDA*>(storage.data());
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    const QByteArray statement = sql.toUtf8();
    if (isc_dsql_prepare(status, &tr, &stmt, 0, statement.constData(), 3, out))
        fail("prepare");
    // The first descriptor has room for one column. A select of three sets sqld to 3, so the area
    // is rebuilt for three and described again; out must be set anew because assign can move the
    // storage.
    if (out->sqld > out->sqln) {
        const short columns = out->sqld;
        storage.assign(XSQLDA_LENGTH(columns), 0);
        out = reinterpret_cast<XSQLDA*>(storage.data());
        out->version = SQLDA_VERSION1;
        out->sqln = columns;
        if (isc_dsql_describe(status, &stmt, 3, out))
            fail("describe");
    }
    std::vector<std::vector<char>> buffers(static_cast<std::size_t>(out->sqld));
    std::vector<short> nulls(static_cast<std::size_t>(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR& v = out->sqlvar[i];
        const int type = v.sqltype & ~1;
        if (type != SQL_SHORT && type != SQL_LONG && type != SQL_INT64 && type != SQL_VARYING && type != SQL_TEXT
            && type != SQL_TIMESTAMP)
            fail("a column of a type the reader does not take");
        // A VARCHAR needs two bytes beyond sqllen for its length prefix. Both outer vectors
        // already have their final size, so the pointers stored in the descriptor stay valid
        // through the fetches.
        buffers[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(v.sqllen) + (type == SQL_VARYING ? 2 : 0));
        v.sqldata = buffers[static_cast<std::size_t>(i)].data();
        v.sqlind = &nulls[static_cast<std::size_t>(i)];
    }
    if (isc_dsql_execute(status, &tr, &stmt, 3, nullptr))
        fail("execute");
    Row row;
    row.area = out;
    ISC_STATUS fetched = 0;
    try {
        while ((fetched = isc_dsql_fetch(status, &stmt, 3, out)) == 0)
            each(row);
    } catch (...) {
        // An exception from the callback passes on unchanged, after the statement and transaction
        // are released.
        ISC_STATUS_ARRAY ignored {};
        isc_dsql_free_statement(ignored, &stmt, DSQL_drop);
        isc_rollback_transaction(ignored, &tr);
        throw;
    }
    // A fetch returns 0 for a row and 100 after the last one; any other value is an error.
    if (fetched != 100)
        fail("fetch");
    if (isc_dsql_free_statement(status, &stmt, DSQL_drop))
        fail("free");
    stmt = 0;
    if (isc_commit_transaction(status, &tr))
        fail("commit");
}
