#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A Firebird 3 server of the test's own: Debian's server binary run as a plain process, with its own
// configuration root, lock folder, security database and SYSDBA password, listening on a free port of
// 127.0.0.1 only, with every file in a temporary folder. Stopped (SIGTERM, then waited for) when the
// object goes. Nothing of the system's own Firebird set-up is used or touched.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // What the server's UdfAccess says (set before start): its own folder of external functions unless
    // a test wants a server set up otherwise.
    QString udfAccess;

    // Prepares the folders and starts the server; false with `error` set when it cannot.
    bool start(QString* error);
    void stop();
    bool running() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return serverPort; }
    QString password() const { return sysdbaPassword; }
    // Folder the server may open databases in, and the one it loads external functions from.
    QString dataFolder() const;
    QString udfFolder() const;
    // Runs isql-fb against the server with SQL on its input; false with `error` holding its output.
    bool isql(const QString& database, const QString& sql, QString* error = nullptr) const;
    // The lab's two accounts as the README has the school make them, through the running server with
    // UTF-8 passwords: the owner, which may create databases, and the computers' account.
    bool createLabAccounts(const QString& owner, const QString& ownerPassword, const QString& computers,
        const QString& computersPassword, QString* error = nullptr) const;
    // The environment of the server's client tools (its configuration root and lock folder).
    QProcessEnvironment clientEnvironment() const { return environment(); }

    // The server binary and what it needs are installed (Debian's firebird3.0-server and -utils).
    static bool available(QString* missing = nullptr);

private:
    QProcessEnvironment environment() const;
    std::unique_ptr<QTemporaryDir> dir;
    QProcess server;
    int serverPort = 0;
    QString sysdbaPassword;
};
