#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// "Tamaño del texto": each student reads the program at 100, 125 or 150 % of its size. The size is
// the scale factor the program starts with (the one that also makes the screens fit a small
// display), so a student whose size is not the running one starts the program again at it, logged
// in again with the same key, which the start before hands over on a pipe (never on the command
// line or in the environment).
namespace text_size {

// The size the program runs at, in per cent.
int running();
// The factor to start with for `percent` on a desktop whose own factor is `desktop`.
double factorFor(int percent, double desktop);

struct Restart {
    int percent = 100;
    QString key;
    QString program;
    QStringList arguments;
};
// Ends the session the way an exit button does (app::terminate) and asks for the program to start
// again at `percent` with `key` logged in.
void requestRestart(int percent, const QString& key);
const std::optional<Restart>& pendingRestart();
// Once the application object is gone: starts the program again as asked (does not return then).
void restartIfAsked();
// The key the start before handed over (once); empty when there is none.
QString takeHandedKey();

}
