#pragma once

#include <QString>
#include <chrono>
#include <functional>

class OskaApplication;

namespace app {

// The life of the program once its application object exists: the single running copy, settings and
// engine from `appFolder`, every screen, the session (login first) and the clean end, also when the
// desktop ends the program with a signal. `started` runs inside the session once the login is up.
// Returns the exit code.
// How long a kept attachment may wait unused before it is closed: two minutes, or the milliseconds of
// OSKA_ATTACHMENT_IDLE_MS (for the tests that wait past it).
std::chrono::milliseconds attachmentIdleTime();

int run(OskaApplication& application, const QString& appFolder, const std::function<void()>& started = {});

}
