#pragma once

#include <QApplication>
#include <exception>

// The application-wide error report: an error that escapes a handler stops that handler only. The
// student sees a short Spanish notice; the details go to the log file; the program keeps running.
// Every handler runs inside the guard of widgets/Guard.h, which reports there; the application
// object's notify() catches only what a handler outside any guard would let escape, as a last resort.
class OskaApplication : public QApplication {
    Q_OBJECT
public:
    OskaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

namespace error_report {

// Writes the details to the log and tells the student. Safe to call from anywhere on the UI thread.
void report(const std::exception& error);
// Where the log is written: the program folder when it is writable, else the user's data folder.
QString logFile();

}
