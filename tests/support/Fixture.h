#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A program folder in a temporary directory: engine configuration and extension module copied from
// the build, databases built from a small generated content source, settings, and the session
// variables pointed at it.
namespace fixture {

struct ContentShape {
    int questionsPerSubject = 30;
    int careers = 12;
};

// Writes a content/ tree (bank and careers.yaml) into `folder`. Question n of subject s has id
// s*1000+n, its correct option at place (n % 4) + 1 (or fewer for short questions); questions with
// n % 10 == 3 have three options, n % 10 == 7 five. Subject 1254 has two passages: questions 1-4
// belong to case 125401, 5-6 to 125402. Question text "Pregunta n de s", option k "Opción k de n".
void writeContent(const QString& folder, const ContentShape& shape = {});

class ProgramFolder {
public:
    explicit ProgramFolder(const ContentShape& shape = {});
    // A program folder built from an existing content folder (the real one: sourceContent()).
    explicit ProgramFolder(const QString& contentFolder);
    QString path() const; // ends with '/'
    QString contentPath() const;
    bool ok() const { return error.isEmpty(); }
    QString error;

private:
    void build(const QString& contentFolder);
    std::unique_ptr<QTemporaryDir> dir;
};

// Replaces the first `from` in the text file at `path` by `to` (a test failure when it is not there).
void replaceInFile(const QString& path, const QString& from, const QString& to);

// The repository's content/ folder.
QString sourceContent();

// Appends `count` graded exam rows for student `userId` (subject exams of the four subjects in turn).
void addExamRecords(int count, int userId);

// Folder of the program built by CMake (its engine folder is copied into fixtures).
QString builtProgramFolder();

}
