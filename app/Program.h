#pragma once

#include <QString>
#include <chrono>
#include <functional>

class OskaApplication;

namespace app {

// The program's name, desktop entry and window icon, for every window it opens.
void nameTheProgram();

// How long a kept attachment may wait unused before it is closed: two minutes, or the milliseconds of
// OSKA_ATTACHMENT_IDLE_MS (for the tests that wait past it).
std::chrono::milliseconds attachmentIdleTime();

// The life of the program once its application object exists: the single running copy, the settings
// (found from `programFolder`, or in `chosenFolder` when one was named: settings/DataLocation.h) and the
// databases' folder they name, the engine from `programFolder`, the folder's lock, every screen, the
// session (login first) and the clean end, also when the desktop ends the program with a signal.
// `started` runs inside the session once the login is up. Returns the exit code.
int run(OskaApplication& application, const QString& programFolder, const std::function<void()>& started = {},
    const QString& chosenFolder = {});

}
