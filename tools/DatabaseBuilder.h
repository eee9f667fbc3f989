#pragma once

#include "Content.h"

#include <QString>
#include <functional>
#include <stdexcept>

class BuildError : public std::runtime_error {
public:
    explicit BuildError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// Writes FBEMB.DLL and SYSCA.DLL into a program folder from checked content. A new main database is
// made aside and moved into place only when complete; an existing one keeps its students and exams
// and gets only the supplied data (bank, regions, admission averages) replaced, in one transaction.
// The careers database holds no student data and is always made anew.
class DatabaseBuilder {
public:
    using Log = std::function<void(const QString&)>;

    DatabaseBuilder(QString programFolder, Log log);

    // Loads the settings of the folder, or makes new passphrases when there are none (refused when a
    // main database with accounts already exists, since its keys could no longer be matched).
    void prepareSettings();
    void build(const content::Content& content);

    // Creates an empty database file (UTF8, dialect 3) at `path`.
    static void createDatabase(const QString& path, const QString& password);

private:
    void createMain(const content::Content& content);
    void refreshMain(const content::Content& content);
    void createCareers(const content::Content& content);

    QString folder;
    Log log;
};
