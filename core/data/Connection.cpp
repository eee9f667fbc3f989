/*
 * Runs SQL through Qt's QIBASE driver and turns engine failures into DbError. connect() takes over
 * a kept attachment or makes a new one, the first statement opens the transaction through
 * beginIfNeeded(), and commit() or disconnect() ends it. `connectionName`, `inTransaction` and
 * `holds` carry the state between these calls. A failed statement goes through fail(), which drops
 * the attachment before it throws, so the caller has to connect() again before the next statement.
 */
#include "Connection.h"

#include <QSqlDriver>

#include "ConnectionSettings.h"
#include "DatabaseGroup.h"
#include "KeptAttachments.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>

namespace {

// Qt finds connections by name within the process, and adding one under a name in use replaces the
// old one. The counter gives each attachment a name of its own.
QAtomicInt connectionCounter;

// Joins the parts that are not empty. classifyEngineError() searches this text, so leaving a part
// out could change which fault is recognised.
QString errorText(const QSqlError& e)
{
    QStringList parts;
    if (!e.databaseText().isEmpty())
        parts << e.databaseText();
    if (!e.driverText().isEmpty())
        parts << e.driverText();
    if (!e.nativeErrorCode().isEmpty())
        parts << QStringLiteral("(%1)").arg(e.nativeErrorCode());
    return parts.join(QStringLiteral(" "));
}

// Accepts a name with or without its colon: "id" and ":id" bind the same placeholder.
void bindAll(QSqlQuery& q, const Values& params)
{
    for (const auto& [name, value] : params)
        q.bindValue(name.startsWith(':') ? name : QLatin1Char(':') + name, value);
}

}

// The base class joins both texts for what(); the parameters hide the members of the same name, so
// the base is built from the arguments and not from members that do not exist yet.
DbError::DbError(const QString& userMessage, const QString& details)
    : std::runtime_error((userMessage + QStringLiteral(" — ") + details).toStdString())
    , userMessage(userMessage)
    , details(details)
{
}

// The first match wins, so the order of the tests is part of the result. The text is lowercased
// once, and a new pattern must therefore be written in lower case or it can't match.
EngineFault classifyEngineError(const QString& engineText)
{
    const QString t = engineText.toLower();
    // The remote provider's words first: they also speak of "connection" and "access".
    if (t.contains(QLatin1String("failed to locate host")) || t.contains(QLatin1String("host unknown"))
        || t.contains(QLatin1String("name or service not known")))
        return EngineFault::UnknownHost;
    if (t.contains(QLatin1String("unable to complete network request"))
        || t.contains(QLatin1String("failed to establish a connection"))
        || t.contains(QLatin1String("connection refused")))
        return EngineFault::Unreachable;
    if (t.contains(QLatin1String("user name and password are not defined"))
        || t.contains(QLatin1String("login failed")))
        return EngineFault::WrongLogin;
    if (t.contains(QLatin1String("connection shutdown")) || t.contains(QLatin1String("connection lost"))
        || t.contains(QLatin1String("error writing data to the connection"))
        || t.contains(QLatin1String("error reading data from the connection"))
        || t.contains(QLatin1String("connection reset")) || t.contains(QLatin1String("broken pipe")))
        return EngineFault::ConnectionLost;
    // The external functions: declared but their module not loadable ("function NALEAT2 is not
    // defined", "module name or entrypoint could not be found"), or not declared at all.
    if (t.contains(QLatin1String("module name or entrypoint"))
        || ((t.contains(QLatin1String("naleat2")) || t.contains(QLatin1String("absoluto")))
            && (t.contains(QLatin1String("is not defined")) || t.contains(QLatin1String("function unknown")))))
        return EngineFault::MissingFunctions;
    // Both words are needed: an unknown procedure without the oska_ prefix falls through to the
    // later tests.
    if (t.contains(QLatin1String("procedure unknown")) && t.contains(QLatin1String("oska_")))
        return EngineFault::MissingProcedures;
    if (t.contains(QLatin1String("not allowed by server configuration")))
        return EngineFault::DatabaseRefused;
    // A full disk is a failed write too: it goes before the file errors.
    if (t.contains(QLatin1String("no space left")) || t.contains(QLatin1String("disk full"))
        || t.contains(QLatin1String("file too large")) || t.contains(QLatin1String("quota exceeded")))
        return EngineFault::DiskFull;
    // Has to stay above the permission test: "can't access lock" contains "access" and would be
    // taken for NoPermission there.
    if (t.contains(QLatin1String("lock files' directory")) || t.contains(QLatin1String("temporary file"))
        || t.contains(QLatin1String("can't access lock")))
        return EngineFault::TemporaryFolder;
    // Conflicts between transactions (deadlock, lock time-out) are put together with a file that
    // another process holds open.
    if (t.contains(QLatin1String("already opened")) || t.contains(QLatin1String("incompatible with current"))
        || t.contains(QLatin1String("lock time-out")) || t.contains(QLatin1String("deadlock")))
        return EngineFault::InUse;
    // Before the file errors: a file closed to this user is an I/O error too ("Permission denied").
    if (t.contains(QLatin1String("permission")) || t.contains(QLatin1String("read-only"))
        || t.contains(QLatin1String("access")))
        return EngineFault::NoPermission;
    if (t.contains(QLatin1String("no such file")) || t.contains(QLatin1String("i/o error"))
        || t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("unsupported on-disk")))
        return EngineFault::Unopenable;
    return EngineFault::Other;
}

namespace {

// What the student reads of a fault of the lab's database server `server`; empty for a fault that
// reads as on the program's own database.
QString serverFaultText(EngineFault fault, const QString& server)
{
    switch (fault) {
    case EngineFault::UnknownHost:
        return QStringLiteral("La red no conoce el servidor de bases de datos %1. Revisa que esta computadora "
                              "esté conectada a la red de la escuela; si lo está, avisa al responsable del "
                              "laboratorio (el nombre del servidor en oska07.ini puede estar mal escrito).")
            .arg(server);
    case EngineFault::Unreachable:
        return QStringLiteral("No se pudo conectar con el servidor de bases de datos %1. Revisa que esa "
                              "computadora esté encendida y en la red de la escuela; si sigue sin responder, "
                              "avisa al responsable del laboratorio.")
            .arg(server);
    case EngineFault::WrongLogin:
        return QStringLiteral("El servidor de bases de datos %1 no aceptó el usuario o la contraseña de "
                              "oska07.ini. Pide al responsable del laboratorio que los revise.")
            .arg(server);
    case EngineFault::Unopenable:
    case EngineFault::DatabaseRefused:
        return QStringLiteral("El servidor de bases de datos %1 no tiene las bases de datos de OSKA. Pide al "
                              "responsable del laboratorio que las cree con oskadb build --server.")
            .arg(server);
    case EngineFault::MissingFunctions:
        return QStringLiteral("El servidor de bases de datos %1 no puede usar las funciones externas de OSKA "
                              "(OskaDLL.so), sin las cuales ningún examen puede empezar. Avisa al responsable "
                              "del laboratorio: oskadb build --server le dice qué falta en el servidor.")
            .arg(server);
    case EngineFault::MissingProcedures:
        return QStringLiteral("La base de datos del servidor %1 es de una versión anterior de OSKA. Pide al "
                              "responsable del laboratorio que la actualice con oskadb upgrade --server.")
            .arg(server);
    case EngineFault::NoPermission:
        return QStringLiteral("El servidor de bases de datos %1 no permite esta operación al usuario de "
                              "oska07.ini. Pide al responsable del laboratorio que repita oskadb build --server.")
            .arg(server);
    // This text has no place for the server's name, so describeEngineError() can also ask for it
    // with an empty one.
    case EngineFault::ConnectionLost:
        return QStringLiteral("Se perdió la conexión con el servidor de bases de datos. Lo que estabas haciendo "
                              "no se guardó a medias: inténtalo de nuevo cuando vuelva la conexión.");
    // All faults are listed and there is no default, so a compiler that checks switches can point
    // out a new EngineFault that has no decision here.
    case EngineFault::InUse:
    case EngineFault::DiskFull:
    case EngineFault::TemporaryFolder:
    case EngineFault::Other:
        break;
    }
    return {};
}

}

QString describeEngineError(const QString& engineText)
{
    const EngineFault fault = classifyEngineError(engineText);
    // databaseServer is read only when the settings are shared. An empty answer, as for a full
    // disk, falls through to the texts about the program's own database.
    if (connectionSettings.shared()) {
        const QString text = serverFaultText(fault, connectionSettings.databaseServer->server);
        if (!text.isEmpty())
            return text;
    }
    switch (fault) {
    case EngineFault::DiskFull:
        return QStringLiteral("No queda espacio en el disco de la base de datos del programa, así que esto no se "
                              "guardó; lo que ya estaba guardado sigue ahí. Pide al responsable de esta computadora "
                              "que libere espacio en ese disco y vuelve a intentarlo. No instales OSKA de nuevo: "
                              "se perderían las cuentas y calificaciones.");
    case EngineFault::TemporaryFolder:
        return QStringLiteral("El motor de la base de datos no puede escribir en la carpeta temporal de tu cuenta "
                              "(TMPDIR o XDG_RUNTIME_DIR). Pide al responsable de esta computadora que revise que "
                              "exista, que tu cuenta pueda escribir en ella y que su disco tenga espacio. No hace "
                              "falta instalar OSKA de nuevo.");
    case EngineFault::InUse:
        return QStringLiteral("La base de datos del programa está abierta en otra copia de OSKA o en otro programa "
                              "de esta computadora (puede ser de otra cuenta, o la herramienta oskadb). Espera a que "
                              "se cierre y vuelve a intentarlo; si no se cierra, avisa al responsable de esta "
                              "computadora.");
    case EngineFault::NoPermission:
        return QStringLiteral("No hay permiso para leer y escribir la base de datos del programa. Pide al "
                              "administrador de esta computadora que dé ese permiso a las cuentas de los estudiantes.");
    case EngineFault::Unopenable:
        return QStringLiteral("No se pudo abrir la base de datos del programa: puede estar dañada o faltar. No "
                              "instales OSKA de nuevo ni borres nada (se perderían las cuentas y calificaciones): "
                              "pide al responsable de esta computadora que la revise o la recupere de su copia de "
                              "respaldo (ver README).");
    case EngineFault::MissingFunctions:
        return QStringLiteral("El programa no encontró sus funciones externas (engine/UDF/OskaDLL.so), sin las "
                              "cuales ningún examen puede empezar; instala OSKA de nuevo.");
    case EngineFault::ConnectionLost:
        return serverFaultText(fault, {});
    // Faults that only serverFaultText() words, such as WrongLogin or MissingProcedures, end here
    // with the general sentence when no server is configured.
    default:
        break;
    }
    return QStringLiteral("Ocurrió un error al trabajar con la base de datos. La operación se canceló.");
}

// With two columns of the same name the first one is found; the second can be reached only through
// `rows`.
int ResultSet::indexOf(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column or a row outside 0 to count() - 1 throws instead of reading as empty, so a
// misspelt column name shows at once. The typed readers below all pass through here.
QVariant ResultSet::value(int row, const QString& column) const
{
    const int c = indexOf(column);
    if (c < 0 || row < 0 || row >= count())
        throw DbError(QStringLiteral("Ocurrió un error al leer la base de datos."),
            QStringLiteral("no column %1 / row %2").arg(column).arg(row));
    return rows[static_cast<std::size_t>(row)][c];
}

// An empty string counts as null as well, but a string of blanks or a 0 does not.
bool ResultSet::isNull(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString ResultSet::text(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    // Byte arrays are read as UTF-8, the character set that attach() asks of the connection.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

int ResultSet::integer(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text that is not a whole number is read as a decimal and cut towards zero: "12.7" fails
    // toInt() and gives 12. Empty text, or text that is no number, gives 0.
    return static_cast<int>(v.toString().trimmed().toDouble());
}

double ResultSet::number(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? 0.0 : v.toDouble();
}

QByteArray ResultSet::bytes(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Other types go through their text form: the integer 15 gives the two characters "15", not
    // its binary value.
    return v.toString().toUtf8();
}

Connection::Connection(QString databaseFile)
    : file(std::move(databaseFile))
{
}

// Uses drop() and not disconnect(), so no commit is issued here and the attachment is not kept.
// Work that must last needs commit() or disconnect() before the object goes.
Connection::~Connection() { drop(); }

QVariant Connection::driverHandle() const
{
    return connectionName.isEmpty() || !db.isOpen() ? QVariant() : db.driver()->handle();
}

// The folder and the file name are joined as they are, so the folder must bring its own final
// separator. With a server "lab" that knows the main database as "oska" the result is "lab:oska";
// a name other than the two known ones is passed on unchanged.
QString Connection::pathOf(const QString& databaseFile)
{
    if (!connectionSettings.shared())
        return connectionSettings.folder + databaseFile;
    const DatabaseServer& s = *connectionSettings.databaseServer;
    QString name = databaseFile;
    if (databaseFile == QLatin1String(mainDatabase))
        name = s.mainDatabase;
    else if (databaseFile == QLatin1String(careersDatabase))
        name = s.careersDatabase;
    return s.server + QLatin1Char(':') + name;
}

bool Connection::exists(const QString& databaseFile)
{
    // Stays alive until the return, so the test of the file runs while it is in force.
    const database_group::Raised raised;
    return connectionSettings.shared() || QFileInfo(pathOf(databaseFile)).isFile();
}

// The control character between the parts keeps different combinations from running together into
// one key. With the password included, an attachment made under an earlier password is not found
// again after a change.
QString Connection::keyOf() const
{
    const QString user
        = connectionSettings.shared() ? connectionSettings.databaseServer->user : QStringLiteral("SYSDBA");
    return pathOf(file) + QChar(0x1f) + user + QChar(0x1f) + connectionSettings.currentPassword();
}

Connection::Hold::Hold(Connection& held)
    : connection(&held)
{
    // Connects before counting: if connect() throws, `holds` has not been raised, and no
    // destructor will run to lower it. A nested Hold finds the connection open and just adds to
    // the count.
    held.connect();
    ++held.holds;
}

void Connection::Hold::finish()
{
    if (!connection)
        return;
    // Clearing the pointer first makes a second finish(), or the destructor after it, do nothing,
    // even when disconnect() throws. The count must fall before disconnect(), which returns at
    // once while `holds` is above 0.
    Connection* held = std::exchange(connection, nullptr);
    if (--held->holds == 0)
        held->disconnect();
}

// A destructor must not let an exception out, since that would end the program. Code that has
// written something calls finish() itself, so that it learns of a failed commit.
Connection::Hold::~Hold()
{
    try {
        finish();
    } catch (...) {
        // The readings it held are done; a commit that fails now loses nothing.
    }
}

void Connection::connect()
{
    // Inside a Hold an open connection is left as it is. If a failed statement has dropped it, the
    // call goes on and gets a new attachment, though the earlier uncommitted work is not in it.
    if (holds > 0 && connected())
        return;
    disconnect();
    if (connectionSettings.keepsAttachments()) {
        // A kept attachment: a new transaction on it, or (dropped by the server meanwhile) a new one.
        const QString key = keyOf();
        const QString kept = kept_attachments::take(key);
        if (!kept.isEmpty()) {
            connectionName = kept;
            attachedKey = key;
            // The false keeps Qt from opening a closed connection here, so isOpen() tells the
            // state it was kept in.
            db = QSqlDatabase::database(connectionName, false);
            if (db.isOpen()) {
                // isOpen() knows only the driver's side. The flag lets beginIfNeeded() find out
                // with the first transaction whether the server still has the attachment.
                takenFromKept = true;
                return;
            }
            drop();
        }
    }
    attach();
}

void Connection::beginIfNeeded()
{
    if (inTransaction)
        return;
    if (!db.transaction()) {
        const QString text = errorText(db.lastError());
        // Only a kept attachment gets a second try. On a fresh one, or one that has already run a
        // transaction, the failure is reported at once; nothing is lost by the retry, since no
        // statement has run since connect().
        if (!takenFromKept)
            fail(QStringLiteral("start transaction"), {}, text);
        // A kept attachment the server dropped meanwhile: a new one.
        drop();
        attach();
        // One retry only: a failure on the new attachment goes to fail(), which does not return.
        if (!db.transaction())
            fail(QStringLiteral("start transaction"), {}, errorText(db.lastError()));
    }
    takenFromKept = false;
    inTransaction = true;
}

void Connection::attach()
{
    connectionName = QStringLiteral("oska-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // Taken at the moment of attaching, from the same settings used below, because disconnect()
    // may run after they have changed.
    attachedKey = keyOf();
    db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(pathOf(file));
    db.setUserName(connectionSettings.shared() ? connectionSettings.databaseServer->user : QStringLiteral("SYSDBA"));
    db.setPassword(connectionSettings.currentPassword());
    // UTF8 makes the engine deliver text in the encoding that ResultSet::text() expects. In
    // dialect 3 double quotes enclose identifiers, so string values in SQL need single quotes.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8;ISC_DPB_SQL_DIALECT=3"));
    bool opened = false;
    {
        // The engine opens the database file here, inside this process, with the database group.
        const database_group::Raised raised;
        opened = db.open();
    }
    if (!opened) {
        // The error is read before drop(), which replaces `db` and its last error with it.
        const QString text = errorText(db.lastError());
        drop();
        throw DbError(describeEngineError(text), QStringLiteral("connect %1: %2").arg(pathOf(file), text));
    }
}

// Closes the attachment in use, if any, without keeping it.
void Connection::drop()
{
    inTransaction = false;
    takenFromKept = false;
    if (connectionName.isEmpty())
        return;
    // The object's own handle is let go before the connection is closed by name, as Qt warns when
    // a connection is removed while a QSqlDatabase still refers to it.
    db = QSqlDatabase();
    kept_attachments::close(connectionName);
    connectionName.clear();
}

// Commits an open transaction, then either hands the attachment over or closes it. While a Hold is
// alive it does nothing, so functions that disconnect at their end can be called inside one.
void Connection::disconnect()
{
    if (connectionName.isEmpty() || holds > 0)
        return;
    const bool committed = !inTransaction || db.commit();
    const QString text = committed ? QString() : errorText(db.lastError());
    inTransaction = false;
    takenFromKept = false;
    // An attachment whose commit failed is not kept; it goes to drop() instead.
    if (committed && connectionSettings.keepsAttachments()) {
        const QString name = connectionName;
        db = QSqlDatabase();
        // From here the object counts as disconnected, so it can't use or close an attachment that
        // the next connect() may take.
        connectionName.clear();
        kept_attachments::give(attachedKey, name);
        return;
    }
    drop();
    // Thrown last, when the state is already cleared: after a failed commit the object is
    // disconnected and can connect() again.
    if (!committed)
        throw DbError(describeEngineError(text), QStringLiteral("commit at disconnect: %1").arg(text));
}

bool Connection::connected() const { return !connectionName.isEmpty() && db.isOpen(); }

// Takes the engine's text as a ready string because drop() discards the handle it came from.
// Whatever the transaction had not committed is given up with the attachment.
void Connection::fail(const QString& what, const QString& sql, const QString& engineText)
{
    drop();
    // The four texts are put in by one arg() call, so a "%1" inside the SQL, as in a LIKE pattern,
    // is not taken for a place to fill.
    throw DbError(
        describeEngineError(engineText), QStringLiteral("%1 [%2] on %3: %4").arg(what, sql, file, engineText));
}

// Table and column names can't be bound as parameters and are pasted into the SQL, so they must
// pass here first: a letter, then up to 62 letters, digits, underscores or dollar signs. "A-1" is
// refused.
void Connection::checkIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Ocurrió un error interno del programa."),
            QStringLiteral("refused identifier '%1'").arg(name));
}

ResultSet Connection::query(const QString& sql, const Values& params)
{
    if (!connected())
        throw DbError(QStringLiteral("Ocurrió un error interno del programa."),
            QStringLiteral("query while disconnected: %1").arg(sql));
    beginIfNeeded();
    ResultSet rs;
    // The failure is noted here and raised after the block, since fail() drops the connection that
    // `q` still uses.
    QString what, failure;
    {
        // The statement is finished and destroyed before any rollback or detach.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Without parameters the text goes to the engine as it is, as in execute().
        const bool asItIs = params.isEmpty();
        if (!asItIs && !q.prepare(sql)) {
            what = QStringLiteral("prepare");
            failure = errorText(q.lastError());
        } else {
            bindAll(q, params);
            if (!(asItIs ? q.exec(sql) : q.exec())) {
                what = QStringLiteral("query");
                failure = errorText(q.lastError());
            } else {
                const QSqlRecord rec = q.record();
                for (int i = 0; i < rec.count(); ++i)
                    rs.columns << rec.fieldName(i);
                while (q.next()) {
                    QList<QVariant> row;
                    row.reserve(rec.count());
                    for (int i = 0; i < rec.count(); ++i)
                        row << q.value(i);
                    rs.rows.push_back(std::move(row));
                }
                // next() returns false at the end of the rows and also on an error; without this
                // test a broken read would pass for a short result.
                if (q.lastError().isValid()) {
                    what = QStringLiteral("fetch");
                    failure = errorText(q.lastError());
                }
            }
        }
        q.finish();
    }
    if (!what.isEmpty())
        fail(what, sql, failure);
    return rs;
}

int Connection::execute(const QString& sql, const Values& params)
{
    if (!connected())
        throw DbError(QStringLiteral("Ocurrió un error interno del programa."),
            QStringLiteral("execute while disconnected: %1").arg(sql));
    beginIfNeeded();
    int affected = 0;
    QString what, failure;
    {
        QSqlQuery q(db);
        // Without parameters the text goes to the engine as it is (a procedure body uses ":name" for
        // its own variables, which must not be taken for placeholders).
        const bool ran = params.isEmpty() ? q.exec(sql) : (q.prepare(sql) && (bindAll(q, params), q.exec()));
        if (!ran) {
            what = QStringLiteral("execute");
            failure = errorText(q.lastError());
        } else {
            // Rows are counted only when the statement begins with one of these words; a procedure
            // call or a CREATE returns 0.
            static const QRegularExpression dml(
                QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
            if (dml.match(sql).hasMatch())
                affected = q.numRowsAffected();
        }
        q.finish();
    }
    if (!what.isEmpty())
        fail(what, sql, failure);
    return affected;
}

int Connection::executeEach(const QString& sql, const std::vector<Values>& rows)
{
    if (!db.isOpen())
        throw DbError(QStringLiteral("Ocurrió un error interno del programa."),
            QStringLiteral("execute while disconnected: %1").arg(sql));
    // Returns before beginIfNeeded(), so an empty list starts no transaction.
    if (rows.empty())
        return 0;
    beginIfNeeded();
    static const QRegularExpression dml(
        QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
    const bool counts = dml.match(sql).hasMatch();
    int affected = 0;
    QString what, failure;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            what = QStringLiteral("prepare");
            failure = errorText(q.lastError());
        }
        // A failed prepare() has filled `what`, so the loop is not entered. The first row that
        // fails ends it, and fail() then gives up the changes of the rows before it too.
        for (std::size_t i = 0; what.isEmpty() && i < rows.size(); ++i) {
            bindAll(q, rows[i]);
            if (!q.exec()) {
                what = QStringLiteral("execute");
                failure = errorText(q.lastError());
                break;
            }
            // Other statements may return rows, and these are fetched to the end because a
            // selectable procedure does its work as its rows are read.
            if (counts)
                affected += q.numRowsAffected();
            else
                while (q.next()) { }
        }
        q.finish();
    }
    if (!what.isEmpty())
        fail(what, sql, failure);
    return affected;
}

// Statements after the last COMMIT entry stay pending until commit() or disconnect(). A statement
// that fails throws and ends the script, but what an earlier COMMIT entry saved remains.
void Connection::script(const QStringList& statements)
{
    for (QString s : statements) {
        s = s.trimmed();
        while (s.endsWith(';'))
            s.chop(1);
        if (s.isEmpty())
            continue;
        // Goes through commit() and not to the engine as SQL, so that `inTransaction` keeps
        // matching the real state. Closing semicolons are already off, so "COMMIT;" is recognised
        // too.
        if (s.compare(QLatin1String("COMMIT WORK"), Qt::CaseInsensitive) == 0
            || s.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
            commit();
        else
            execute(s);
    }
}

// Columns A and B of table T give "INSERT INTO T (A,B) VALUES (:v0,:v1)", with the values bound to
// the marks. At least one column is needed for a valid statement.
void Connection::append(const QString& table, const Values& values)
{
    checkIdentifier(table);
    QStringList names, marks;
    Values params;
    int i = 0;
    for (const auto& [column, value] : values) {
        checkIdentifier(column);
        names << column;
        const QString mark = QStringLiteral(":v%1").arg(i++);
        marks << mark;
        params << qMakePair(mark, value);
    }
    execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), params);
}

int Connection::update(const QString& table, const Values& values, const QString& keyColumn, const QVariant& key)
{
    return updateWhere(table, values, { { keyColumn, key } });
}

// Setting A where ID matches gives "UPDATE T SET A=:v0 WHERE ID=:k1". The counter runs on from the
// values to the keys, so a column can stand in both lists, for instance to replace a value only if
// it is still the old one. A null key matches no row, as SQL's "=" is not true for null. With no
// keys the statement ends at WHERE and the engine rejects it instead of updating the whole table.
int Connection::updateWhere(const QString& table, const Values& values, const Values& keys)
{
    checkIdentifier(table);
    QStringList sets, conditions;
    Values params;
    int i = 0;
    for (const auto& [column, value] : values) {
        checkIdentifier(column);
        const QString mark = QStringLiteral(":v%1").arg(i++);
        sets << column + QLatin1Char('=') + mark;
        params << qMakePair(mark, value);
    }
    for (const auto& [column, value] : keys) {
        checkIdentifier(column);
        const QString mark = QStringLiteral(":k%1").arg(i++);
        conditions << column + QLatin1Char('=') + mark;
        params << qMakePair(mark, value);
    }
    return execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(table, sets.join(','), conditions.join(QStringLiteral(" AND "))),
        params);
}

// Leaves the attachment open; the next statement starts a new transaction. Inside a Hold it
// commits the work of all functions that have shared the transaction so far.
void Connection::commit()
{
    if (!connected() || !inTransaction)
        return;
    inTransaction = false;
    if (!db.commit())
        fail(QStringLiteral("commit"), {}, errorText(db.lastError()));
}

// Undoes everything since the last commit, inside a Hold also what other functions did on this
// connection. The attachment stays usable.
void Connection::rollback()
{
    if (!connected() || !inTransaction)
        return;
    inTransaction = false;
    db.rollback();
}
