#pragma once

#include <QString>

// The engine's own cost of one handler's database work, without the program's data layer or Qt's
// driver: attach, start a transaction, prepare one select, bind one text, fetch every row, commit,
// detach, through the client library.
namespace bare {

// Returns the number of rows fetched; throws std::runtime_error with the engine's words on failure.
int attachSelectDetach(const QString& databasePath, const QString& password, const QString& sql, const QString& text);

}
