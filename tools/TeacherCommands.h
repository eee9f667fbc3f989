#pragma once

#include <QString>
#include <QTextStream>

// The database tool's commands for the teacher: the teacher's password of a program folder, the
// teacher's account on a lab's database server, and the class report. Each returns the process's
// exit code and writes what it has to say, in Spanish, to `out` and `err`; no password is ever
// printed, logged or stored in the clear.
namespace teacher_commands {

struct ReportRequest {
    QString htmlFile; // empty: no HTML
    QString csvFolder; // empty: no CSV
    QString from, to; // YYYY-MM-DD, inclusive; empty: open
    QString subject; // 1251..1254; empty: every subject
    QString area; // 1..6; empty: every area
    QString user; // on a server: the teacher's account
    QString passwordFile; // the teacher's password (folder or account); empty: asked on the terminal
};

// `oskadb teacher-password`: sets or replaces the folder's teacher password (not on a server folder).
int setPassword(const QString& folder, const QString& passwordFile, QTextStream& out, QTextStream& err);

// `oskadb teacher-account`: on the folder's server, with an administrator's account (`adminUser`,
// password in `adminPasswordFile`), creates or updates the server user `teacher` (password in
// `teacherPasswordFile`, or asked) and lets it read the report's views, nothing else.
int createAccount(const QString& folder, const QString& adminUser, const QString& adminPasswordFile,
    const QString& teacher, const QString& teacherPasswordFile, QTextStream& out, QTextStream& err);

// `oskadb report`: checks the teacher's password (folder) or attaches with the teacher's account
// (server), then writes the report.
int makeReport(const QString& folder, const ReportRequest& request, QTextStream& out, QTextStream& err);

}
