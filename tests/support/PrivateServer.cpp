/*
 * Runs a Firebird server for tests with its configuration, security database, locks and data in a
 * temporary directory, listening on a local port of its own. start lays out the folders, copies
 * the engine's files, writes the configuration, makes the security database and only then launches
 * the server and waits for its port. The folder functions, isql and createLabAccounts depend on
 * the directory, password and port that start sets, so they come after it.
 */
#include "PrivateServer.h"

#include "Fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

const char* serverBinary = "/usr/sbin/firebird";
const char* isqlBinary = "/usr/bin/isql-fb";
const char* securityScript = "/usr/share/firebird/3.0/security.sql";
// Not among the paths that available() checks; files absent here show up as a copy error in start.
const char* engineFolder = "/usr/lib/x86_64-linux-gnu/firebird/3.0";

bool copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite an existing file, so the target is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

}

PrivateServer::PrivateServer() = default;

// The destructor's body runs before the members are destroyed, so the server has ended by the time
// its temporary directory is removed.
PrivateServer::~PrivateServer() { stop(); }

bool PrivateServer::available(QString* missing)
{
    // Stops at the first path that does not exist and reports that one alone.
    for (const char* path : { serverBinary, isqlBinary, securityScript })
        if (!QFile::exists(QLatin1String(path))) {
            if (missing)
                *missing = QLatin1String(path);
            return false;
        }
    return true;
}

// `dir` is null until start has created it.
QString PrivateServer::dataFolder() const { return dir->filePath(QStringLiteral("data")); }
QString PrivateServer::udfFolder() const { return dir->filePath(QStringLiteral("udf")); }

QProcessEnvironment PrivateServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD makes the engine read its configuration and messages from the private root instead
    // of the installed one. The ISC_ variables would supply a default login from the developer's
    // environment, so they are removed.
    env.insert("FIREBIRD", dir->filePath("root"));
    env.insert("FIREBIRD_LOCK", dir->filePath("lock"));
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    return env;
}

bool PrivateServer::isql(const QString& database, const QString& sql, QString* error) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args { "-q", "-ch", "UTF8", "-user", "SYSDBA", "-password", sysdbaPassword };
    // With an empty `database` isql starts unattached, and the script has to create or connect to
    // one itself.
    if (!database.isEmpty())
        args << database;
    p.start(QLatin1String(isqlBinary), args);
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("isql-fb did not start");
        return false;
    }
    p.write(sql.toUtf8());
    // End of input is what makes isql finish; without it the wait below would run to its limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QString output = QString::fromUtf8(p.readAll());
    // isql can exit with code 0 although a statement failed, so the merged output is searched for
    // error text as well.
    const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && !output.contains(QStringLiteral("Statement failed")) && !output.contains(QStringLiteral("SQLSTATE"));
    if (!ok && error)
        *error = output;
    return ok;
}

bool PrivateServer::start(QString* error)
{
    // `error` must not be null here. available() leaves the missing path in it, and the next line
    // wraps that path in the full message.
    if (!available(error)) {
        *error = QStringLiteral("missing %1 (Debian's firebird3.0-server and firebird3.0-utils)").arg(*error);
        return false;
    }
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/oska server XXXXXX"));
    if (!dir->isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    for (const char* sub : { "root/intl", "lock", "data", "udf" })
        QDir().mkpath(dir->filePath(QLatin1String(sub)));
    // The engine refuses linked files for its character sets and external functions: copies.
    if (!copyFile(
            QStringLiteral("%1/firebird.msg").arg(QLatin1String(engineFolder)), dir->filePath("root/firebird.msg"))
        || !copyFile(QStringLiteral("%1/intl/libfbintl.so").arg(QLatin1String(engineFolder)),
            dir->filePath("root/intl/libfbintl.so"))
        || !copyFile(fixture::builtProgramFolder() + QStringLiteral("/engine/UDF/OskaDLL.so"),
            QDir(udfFolder()).filePath(QStringLiteral("OskaDLL.so")))) {
        *error = QStringLiteral("could not copy the engine's files into %1").arg(dir->path());
        return false;
    }
    {
        // Port 0 lets the system choose a free port. The block ends the probe's life, which
        // releases the port for the server to bind.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        serverPort = probe.serverPort();
    }
    // Padded to six digits, so 4217 becomes t004217.
    sysdbaPassword
        = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate() % 1000000, 6, 10, QLatin1Char('0'));
    QFile conf(dir->filePath("root/firebird.conf"));
    conf.open(QIODevice::WriteOnly);
    // Databases are allowed in the data folder alone, and external functions in the udf folder
    // unless `udfAccess` replaces that rule. The port is filled in first, then the three remaining
    // places in one call, so a percent sign in a path is not taken for a marker.
    conf.write(QStringLiteral("ServerMode = Super\n"
                              "RemoteServicePort = %1\n"
                              "RemoteBindAddress = 127.0.0.1\n"
                              "DatabaseAccess = Restrict %2\n"
                              "UdfAccess = %3\n"
                              "SecurityDatabase = %4\n")
                   .arg(serverPort)
                   .arg(dataFolder(), udfAccess.isEmpty() ? QStringLiteral("Restrict ") + udfFolder() : udfAccess,
                       dir->filePath("security3.fdb"))
                   .toUtf8());
    // Closing writes the text out before the isql processes below read the configuration.
    conf.close();

    // The security database and SYSDBA's password, made by the embedded engine before the server runs.
    const QString security = dir->filePath("security3.fdb");
    QProcess make;
    make.setProcessEnvironment(environment());
    make.setProcessChannelMode(QProcess::MergedChannels);
    // One process object serves the three steps in turn: create the database, load the security
    // script, set the password. The chain of || stops at the first failure, so the output read
    // afterwards shows the step that went wrong.
    const auto run = [&](const QStringList& args, const QByteArray& input) {
        make.start(QLatin1String(isqlBinary), args);
        make.waitForStarted();
        make.write(input);
        make.closeWriteChannel();
        make.waitForFinished(60000);
        return make.exitCode() == 0;
    };
    if (!run({ "-q" }, QStringLiteral("create database '%1';\n").arg(security).toUtf8())
        || !run({ "-q", "-user", "SYSDBA", "-i", QLatin1String(securityScript), security }, {})
        || !run({ "-q", "-user", "SYSDBA", security },
            QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\ncommit;\n")
                .arg(sysdbaPassword)
                .toUtf8())) {
        *error = QStringLiteral("could not make the security database: %1").arg(QString::fromUtf8(make.readAll()));
        return false;
    }

    server.setProcessEnvironment(environment());
    // The server's error output appears among the test's own, which helps when it stops early.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.setStandardInputFile(QProcess::nullDevice());
    server.start(QLatin1String(serverBinary), {});
    if (!server.waitForStarted(10000)) {
        *error = QStringLiteral("the server did not start");
        return false;
    }
    // Up when it answers an attach; polled, never slept for a fixed time.
    QElapsedTimer clock;
    clock.start();
    // Ends early if the process dies, for instance on a bad configuration, instead of using up the
    // 20 seconds. A TCP connection counts as up; no login is attempted.
    while (clock.elapsed() < 20000 && server.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(host(), static_cast<quint16>(serverPort));
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(10);
    }
    *error = QStringLiteral("the server did not listen on port %1").arg(serverPort);
    // Leaves no half-started server behind after the time has run out.
    stop();
    return false;
}

bool PrivateServer::createLabAccounts(const QString& owner, const QString& ownerPassword, const QString& computers,
    const QString& computersPassword, QString* error) const
{
    // As the README's step: a database of the moment to be attached to while the accounts are made.
    const QString scratch = QStringLiteral("%1/%2:%3/cuentas.fdb").arg(host()).arg(serverPort).arg(dataFolder());
    // The host and port in the path send the work through the running server, and the data folder
    // is where it may create databases. Names and passwords are placed in the SQL unchanged, so a
    // password must not contain a single quote. Only the owner is granted the right to create
    // databases.
    return isql({},
        QStringLiteral("create database '%1';\n"
                       "create user %2 password '%3';\n"
                       "grant create database to user %2;\n"
                       "create user %4 password '%5';\n"
                       "commit;\n"
                       "drop database;\n")
            .arg(scratch, owner, ownerPassword, computers, computersPassword),
        error);
}

bool PrivateServer::running() const { return server.state() == QProcess::Running; }

void PrivateServer::stop()
{
    // Makes repeated calls harmless, such as an explicit stop followed by the destructor.
    if (server.state() == QProcess::NotRunning)
        return;
    // A polite request first, so the server can close its databases; it is killed only if it is
    // still there after ten seconds.
    server.terminate();
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished();
    }
}
