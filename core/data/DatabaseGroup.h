#pragma once

#include <QString>

// The installed program is set-group-id to the group that owns the students' databases and the
// settings (oska07): a student reaches the files only through the program, never by reading or
// changing them directly. The program runs with the student's own group and takes the database
// group back only while it opens those files (the engine opens them inside this process; once open,
// the engine reads and writes them through the open file). Without the set-group-id bit nothing
// changes: both groups are the same.
namespace database_group {

// First thing in main(), before any library reads the environment or loads a module: when the program
// was started set-group-id, keeps the group aside (as the saved group id), runs on with the real group
// and keeps only the environment a desktop program needs (no module search paths, no variables of the
// engine's client). Returns false, with `error` set, when the group cannot be set aside (the program
// must then stop).
bool setAside(QString* error = nullptr);

// Whether the program was started set-group-id.
bool privileged();

// While one exists, the effective group is the database group (nothing without the privilege). Held
// around opening the settings and attaching to a database, for as short as that takes.
class Raised {
public:
    Raised();
    ~Raised();
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool raised = false;
};

}
