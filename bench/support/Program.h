#pragma once

#include "support/Fixture.h"

#include <memory>

#include <QString>
#include <QStringList>

class QApplication;

// The few calls of the program's own code the benchmarks make; everything else they do through the
// screens (found by their object names) or through the engine's client library.
namespace program {

// The program folder the next connections use (ends with '/').
void setFolder(const QString& folder);
QString folder();
// The main database's file in the current folder, and the password the connections give.
QString mainDatabasePath();
QString databasePassword();

bool copyEngineConfig(const QString& toFolder, QString* error);
void releaseDatabase(const QString& path);

// Statements of the benchmark's own, run in one transaction on the main database.
void runStatements(const QStringList& statements);
// The sums per student and question, and each exam's answers in one row, made anew from the answer
// history, as the grading keeps them.
void refreshQuestionRecords();
// A student whose login key is `key`.
void addStudent(int id, const QString& key, const QString& name, const QString& area);
// The stored form of a login key, as the login screen looks it up.
QString storedKey(const QString& key);

// The program's look, the session of student 1 and every screen, as after its login.
void openScreens(QApplication& app);
// The session's student from now on (1 after openScreens).
void setStudent(int id);
// A program folder built from the shipped bank, with the program's look and every screen, for the
// benchmarks that run on the real bank; null (after saying why) when the folder could not be made.
std::unique_ptr<fixture::ProgramFolder> openScreensOnTheRealBank(QApplication& app);
void closeScreens();

// One handler's worth of the data layer: connect, the login lookup of `key`, disconnect.
int connectLookUpDisconnect(const QString& key);
// The same lookup and a commit on an attachment this function keeps open from its first call.
int lookUpOnOpenAttachment(const QString& key);
// The pages the engine has written to the main database since it opened it (its I/O statistics): with
// forced writes on, each one is a synchronous write.
long long pageWrites();
// What the program does after two idle minutes: every kept attachment closed.
void releaseIdleAttachments();
// Connect, the next exam id as an exam's draw finds it, disconnect.
int connectNextExamIdDisconnect();

// The answer sheet of the exam in progress: for each position, the letter of its correct option
// (empty while the question was never shown).
QStringList correctLetters(const char* workTable = "ADM_EXAMENESDETALLE");

}
