#pragma once

#include <QString>

// Where a classroom's databases live when one database server holds them for every computer of the
// lab. An empty `server` means the engine inside the program (the default).
struct DatabaseServer {
    // "HOST" or "HOST/PORT" (3050 when no port is given).
    QString server;
    QString user = QStringLiteral("SYSDBA");
    // What the server knows the two databases by: an alias of its databases.conf or a path on the
    // server machine.
    QString mainDatabase = QStringLiteral("oska07");
    QString careersDatabase = QStringLiteral("oska07_carreras");

    bool configured() const { return !server.isEmpty(); }
};

// What every connection attaches with, handed to the data layer from above: the program folder that
// holds the database files, the password, and the database server when there is one. The data layer
// looks up none of them by itself.
struct ConnectionSettings {
    static constexpr const char* defaultPassword = "tarnquill";

    // The program folder, always ending with '/'. The start-up and the database tool set it; the
    // program's session variables know it as Variables::AppFolder.
    QString folder;
    // Read at every connect, so that settings loaded later count; the default password while unset.
    // The settings of the process point it at their own password when they are first used
    // (Settings::current()).
    const QString* password = nullptr;
    // Read at every connect as well; none (the engine inside the program) while unset. The settings
    // point it at their own server entries (Settings::current()).
    const DatabaseServer* databaseServer = nullptr;

    // Whether an attachment is kept between actions for the next connection to the same database
    // (KeptAttachments.h). The program keeps them while its screens exist; on a server they are always
    // kept, since every attachment there costs authentication and round trips.
    bool keepAttachments = false;

    // Whether the databases are on a server, where other programs work on them at the same time.
    bool shared() const { return databaseServer && databaseServer->configured(); }

    bool keepsAttachments() const { return keepAttachments || shared(); }

    QString currentPassword() const { return password ? *password : QString::fromLatin1(defaultPassword); }
};

// The one set of connection settings of the process.
inline ConnectionSettings connectionSettings;
