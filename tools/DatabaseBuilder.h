#pragma once

#include "Content.h"
#include "core/data/FolderLock.h"

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class Connection;

class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// A database that another process holds open.
class DatabaseInUse : public BuildError {
public:
    using BuildError::BuildError;
};

// Writes FBEMB.DLL and SYSCA.DLL into a program folder from checked content. Every database is
// written beside its final name ("FBEMB.DLL.new"), checked by the engine's own validation, and moved
// into place with one rename: whenever the process stops, the folder holds either the old file or the
// new one, whole. An existing main database is copied first and keeps its students and exams; only
// the supplied data (bank, regions, admission averages) is replaced. The careers database holds no
// student data and is always made anew. A build that fails leaves the folder as it found it.
class DatabaseBuilder {
public:
    using Log = std::function<void(const QString&)>;

    // The settings are read from (or made in) `settingsFolder`, by default the program folder itself;
    // settings made elsewhere name the program folder as the databases' folder.
    DatabaseBuilder(QString programFolder, Log log, const QString& settingsFolder = {});

    // Loads the settings of the folder, or makes new passphrases when there are none (refused when a
    // main database with accounts already exists, since its keys could no longer be matched). New
    // passphrases are written by the build once the databases they encipher are in place.
    void prepareSettings();
    // The caller changed Settings::current() (a database server, say): the build writes them into the
    // folder when it has succeeded, and not otherwise.
    void keepSettingsChanges();
    // Writes Settings::current() into the folder's oska07.ini now (through a temporary file and a
    // rename, keeping the file's owner, group and mode).
    void saveSettings();
    void build(const content::Content& content);

    // The same on the database server of the settings (Settings::current().databaseServer, loaded by
    // prepareSettings or set by the caller): each database is created when the server lacks it, or
    // brought forward and refreshed in place, the supplied data replaced in one transaction, so that
    // accounts and exams stay and no half-refreshed bank is ever seen. The external functions are
    // declared; whether the server can load OskaDLL is tried and said, with the setting of the server
    // to change when it cannot. The procedures through which the computers write students' rows are
    // made; with `computers`, the account the lab's computers use gets exactly its rights, and what it
    // can and cannot do is tried with its own credentials (a fault names what to change).
    struct ServerAccount {
        QString user;
        QString password;
    };
    void buildOnServer(const content::Content& content, const std::optional<ServerAccount>& computers = std::nullopt);
    // What the settings of a Debian server say that keeps the lab from working, read from its
    // firebird.conf at `confPath` when this is the server machine: UdfAccess and RemoteBindAddress.
    static QStringList serverConfigurationWarnings(const QString& confPath, const QString& serverSpec);
    // Where a Debian server loads external functions from, for the notice of the server build.
    static constexpr const char* serverUdfFolder = "/usr/lib/x86_64-linux-gnu/firebird/3.0/UDF";

    // Creates an empty database file (UTF8, dialect 3) at `path`.
    static void createDatabase(
        const QString& path, const QString& password, const QString& user = QStringLiteral("SYSDBA"));
    // The engine's validation of a database that nothing has open (pages, records, indexes and
    // transactions, read only); throws BuildError with the errors it found.
    static void validate(const QString& path);
    // Makes this process's engine close `path` now, rather than keep it open after the last detach.
    // Throws DatabaseInUse when another process holds it, BuildError when it cannot be attached.
    static void release(const QString& path);

private:
    void createMain(const content::Content& content);
    void refreshMain(const content::Content& content);
    void createCareers(const content::Content& content);
    void serverMain(const content::Content& content);
    void serverCareers(const content::Content& content);
    void checkComputersAccount(const ServerAccount& computers);
    void checkExternalFunctions(Connection& db);

    // Holds the folder's databases, and each new file before it takes its place, while build() works.
    void holdDatabases();
    std::function<void(const QString&)> report() const;
    void holdBeforeMove(const QString& pendingPath);

    QString folder;
    QString settingsFolder;
    Log log;
    folder_lock::Lock lock { folder_lock::Holder::Tool };
    bool madeSettings = false; // this builder made new passphrases
    bool settingsToWrite = false; // oska07.ini is written when the build succeeds
    QStringList made; // files this build put in the folder; removed if it fails
};
