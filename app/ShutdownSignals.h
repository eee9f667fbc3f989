#pragma once

class QObject;

// A logout or a shutdown of the desktop sends SIGTERM, SIGHUP or SIGINT. The program then ends the way
// an exit button ends it: the message loop stops, the screens close and the database is detached, so
// nothing is left half-written. The embedded engine would otherwise take SIGTERM and SIGINT for itself
// and shut its engine down under the running program.
namespace shutdown_signals {

// Installs the handlers; `parent` owns the notifier that turns a signal into a call of
// app::terminate() on the user-interface thread. Call once, before the first database call.
void install(QObject* parent);

}
