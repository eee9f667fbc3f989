#pragma once

#include <QString>

// What every connection attaches with, handed to the data layer from above: the program folder that
// holds the database files, and the password. The data layer looks up neither by itself.
struct ConnectionSettings {
    static constexpr const char* defaultPassword = "tarnquill";

    // The program folder, always ending with '/'. The start-up and the database tool set it; the
    // program's session variables know it as Variables::AppFolder.
    QString folder;
    // Read at every connect, so that settings loaded later count; the default password while unset.
    // The settings of the process point it at their own password when they are first used
    // (Settings::current()).
    const QString* password = nullptr;

    // The database server, "HOST" or "HOST/PORT"; empty for the engine inside the program (the
    // default). With a server every connection goes there and attaches with `user` to the database
    // the server knows by `mainDatabase` or `careersDatabase` (an alias or a path on the server).
    QString server;
    QString user = QStringLiteral("SYSDBA");
    QString mainDatabase;
    QString careersDatabase;

    // Whether other programs work on the same databases at the same time.
    bool shared() const { return !server.isEmpty(); }

    QString currentPassword() const { return password ? *password : QString::fromLatin1(defaultPassword); }
};

// The one set of connection settings of the process.
inline ConnectionSettings connectionSettings;
