#pragma once

#include "core/data/ConnectionSettings.h"

#include <QByteArray>
#include <QString>

// The program's settings, kept in one file (oska07.ini) and read once at start-up. The passphrases
// belong to the databases they enciphered: the database build writes both together. The file lies in
// a self-contained program folder beside the databases, in the user's data folder, or, installed, in
// /etc/oska07 with the databases' folder named by `database_folder` (settings/DataLocation.h).
struct Settings {
    static constexpr const char* fileName = "oska07.ini";
    static constexpr const char* defaultDatabasePassword = ConnectionSettings::defaultPassword;

    QString databasePassword = defaultDatabasePassword;
    // The folder holding FBEMB.DLL and SYSCA.DLL, as written (key database_folder; a relative one is
    // taken from the settings' folder). Empty: the settings' own folder.
    QString databaseFolder;
    // The classroom's database server (keys server, database_user, main_database, careers_database);
    // without a server entry the program works on the databases of its own folder.
    DatabaseServer databaseServer;
    // Raw Windows-1252 bytes, as the ciphers take them.
    QByteArray keyPassphrase;
    QByteArray questionPassphrase;
    QByteArray optionPassphrase;
    QByteArray casePassphrase;

    bool complete() const;

    // Why load() failed.
    enum class Failure { None, Missing, Unreadable, Incomplete };

    // Reads `folder`/oska07.ini; false (and `error` and `failure` set) when the file is missing,
    // cannot be read, or is incomplete.
    static bool load(const QString& folder, Settings& out, QString* error = nullptr, Failure* failure = nullptr);
    // load() for the start-up: empty when the settings were read, otherwise the notice that tells the
    // student what is wrong and what to do about it.
    // `databaseFolder`: where the databases are when the settings do not lie beside them (the installed
    // program's), so that missing settings there are never answered with a new installation either.
    static QString loadForStartup(const QString& folder, Settings& out, const QString& databaseFolder = {});
    // Writes `folder`/oska07.ini through a temporary file and a rename: the file is whole or as it
    // was, and keeps its owner, group and mode (a new one is its owner's alone).
    bool save(const QString& folder, QString* error = nullptr) const;

    // The databases' folder for settings read from `settingsFolder`: absolute, ending with '/'.
    QString databaseFolderFrom(const QString& settingsFolder) const;

    // Fresh passphrases: key 99 characters of lower-case letters and digits with one "ñ"; the three
    // text passphrases 199 characters each, the case passphrase with one letter outside ASCII.
    static Settings generate();

    // The settings the process runs with (loaded by the start-up). The connections attach with their
    // database password.
    static Settings& current();
};

// Replaces the file at `path` with `contents` in one rename of a flushed temporary file beside it, so
// that a reader sees the old file or the new one, whole; an existing file's owner, group and mode stay.
bool replaceFileAtomically(const QString& path, const QByteArray& contents, QString* error = nullptr);
