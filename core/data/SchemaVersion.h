#pragma once

#include <QString>

class Connection;

// Each database records which version of its tables made it, one row per step in ADM_VERSIONES.
// A database without that table has the tables of the first release (version 0). The program works
// only with the version it was built for; oskadb brings an older database forward.
namespace schema_version {

// The versions this program's tables have. Raised by one with every migration of the database tool.
inline constexpr int main = 17;
inline constexpr int careers = 1;

// The version recorded in the database `db` is connected to (0 when it records none).
int read(Connection& db);

// The notice for a database of another version than `expected`, or an empty text when it matches.
QString mismatchNotice(int found, int expected, const QString& databaseFile);

// What keeps the program from starting on the databases of the program folder: the main database
// held by another process or not readable, or either database of another version. Empty when none.
// A careers database that cannot be opened is left to the careers screens, which say so.
QString startupProblem();

// The command a school runs to bring a program folder's databases forward (shown in the notice).
inline constexpr const char* upgradeCommand = "./oska upgrade";

}
