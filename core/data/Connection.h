#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

// A database failure. `userMessage` is the short Spanish text for the student, `details` what the
// engine said (for the log only).
class DbError : public std::runtime_error {
public:
    DbError(const QString& userMessage, const QString& details);
    QString userMessage;
    QString details;
};

// The rows of one statement, read completely, so that no cursor outlives its handler or its
// connection. Columns are found by name, without regard to case.
class ResultSet {
public:
    bool isEmpty() const { return rows.empty(); }
    int count() const { return static_cast<int>(rows.size()); }
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }

    QVariant value(int row, const QString& column) const;
    bool isNull(int row, const QString& column) const;
    QString text(int row, const QString& column) const;
    int integer(int row, const QString& column) const; // null and empty read as 0
    double number(int row, const QString& column) const; // null and empty read as 0
    QByteArray bytes(int row, const QString& column) const;

    QStringList columns;
    std::vector<QList<QVariant>> rows;

private:
    int indexOf(const QString& column) const;
};

using Values = QList<QPair<QString, QVariant>>;

// One screen's connection to one database file of the program folder, with its own transaction. The
// folder and the password come from connectionSettings (ConnectionSettings.h).
// Every handler connects, does its work, commits and disconnects; where the settings keep attachments
// the disconnect hands the attachment on to the next connect (KeptAttachments.h). Values reach the engine only as
// bound parameters or as integers the program made; table and column names only from the program's
// own fixed lists (they are checked to be plain identifiers).
class Connection {
public:
    explicit Connection(QString databaseFile);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static constexpr const char* mainDatabase = "FBEMB.DLL";
    static constexpr const char* careersDatabase = "SYSCA.DLL";
    // What the engine attaches to: the configured folder + name, or with a database server
    // "HOST[/PORT]:" + what the server knows the database by.
    static QString pathOf(const QString& databaseFile);
    // Whether the database file is there; with a server always true (the server says at the attach).
    static bool exists(const QString& databaseFile);

    // Disconnects if connected, then attaches (or takes a kept attachment) and starts a transaction.
    void connect();
    // Commits what is pending and detaches (or hands the attachment on to be kept). Safe when not
    // connected.
    void disconnect();
    bool connected() const;

    // While a Hold is alive, the connects and disconnects of the functions called with this connection
    // leave its attachment and transaction as they are: several readings share one transaction (each
    // transaction the engine starts writes the database header, a synchronous write). finish() (or the
    // end of the hold, which lets an error of its own go) commits and disconnects.
    class Hold {
    public:
        explicit Hold(Connection& held);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        void finish();

    private:
        Connection* connection;
    };

    ResultSet query(const QString& sql, const Values& params = {});
    // Runs a statement that returns no rows; returns the number of rows it touched.
    int execute(const QString& sql, const Values& params = {});
    // One statement prepared once and run for each entry of `rows`, its values bound anew each time
    // (the rows of a select are read and dropped). Returns the rows touched in all.
    int executeEach(const QString& sql, const std::vector<Values>& rows);
    // Statements in order; a "COMMIT WORK" entry commits the transaction at that point.
    void script(const QStringList& statements);
    // INSERT of one row; UPDATE of the rows whose key column equals `key`.
    void append(const QString& table, const Values& values);
    int update(const QString& table, const Values& values, const QString& keyColumn, const QVariant& key);
    // UPDATE of the rows whose columns equal every one of `keys`.
    int updateWhere(const QString& table, const Values& values, const Values& keys);

    void commit();
    void rollback();

    const QString& databaseFile() const { return file; }
    // The driver's handle of the attachment in use (RowReader reads through it); invalid while
    // disconnected.
    QVariant driverHandle() const;

private:
    [[noreturn]] void fail(const QString& what, const QString& sql, const QString& engineText);
    static void checkIdentifier(const QString& name);

    QString keyOf() const;
    void attach();
    void drop();
    // Starts the transaction of the next statements, if none is open: a connection starts none until a
    // statement needs it and a commit starts no next one, since every transaction the engine starts and
    // ends costs synchronous writes (the database header at the start, the transaction page at the end).
    void beginIfNeeded();

    QString file;
    QString connectionName; // of the attachment in use; empty while disconnected
    // What the attachment in use was made for (file, user, password): the settings may have changed
    // since, and it is kept under what it is.
    QString attachedKey;
    QSqlDatabase db;
    bool inTransaction = false;
    int holds = 0;
    bool takenFromKept = false; // a kept attachment not yet used since connect: the server may have dropped it
};

// What an engine message tells of: the file held by another process, closed to this user, not a
// database the engine can open (missing or damaged), a full disk, a temporary (lock) folder the
// engine cannot write, a server name the network does not know, a database server that cannot be
// reached, a user or password the server refuses, a database the server's configuration keeps closed,
// external functions the engine cannot load, a procedure of the lab's database that is missing, a
// connection to the server lost on the way, or anything else.
enum class EngineFault {
    InUse,
    NoPermission,
    Unopenable,
    DiskFull,
    TemporaryFolder,
    UnknownHost,
    Unreachable,
    WrongLogin,
    DatabaseRefused,
    MissingFunctions,
    MissingProcedures,
    ConnectionLost,
    Other
};
EngineFault classifyEngineError(const QString& engineText);

// Turns an engine message into the Spanish sentence the student sees.
QString describeEngineError(const QString& engineText);
