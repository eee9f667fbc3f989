#pragma once

#include <QString>

// The embedded database engine runs inside this process. Before its first call the program points it
// at the configuration shipped in the program folder (which allows only the folder holding OskaDLL for
// external functions) and at a lock folder of the current user's own.
namespace engine {

// Folder (inside the program folder) holding firebird.conf and UDF/OskaDLL.so.
inline constexpr const char* configFolderName = "engine";

// Sets FIREBIRD and FIREBIRD_LOCK for this process. Must run before any database call. Returns
// false with `error` set when the configuration is missing or the lock folder cannot be made.
bool prepare(const QString& appFolder, QString* error = nullptr);

// The per-user lock folder that prepare() uses.
QString lockFolder();

// The engine's client library catches SIGTERM and SIGINT and would shut the engine down under the
// running program. This refuses that shutdown and calls `notify` instead (on one of the engine's
// threads: it must only wake the program up).
void onSignalShutdown(void (*notify)());

// Closes every attachment and stops the engine inside this process, releasing its locks (before the
// program replaces itself with a new start of itself, which would otherwise find them held).
void shutdown();

}
