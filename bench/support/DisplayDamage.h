#pragma once

#include <QList>
#include <QRect>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

// Where the student sees a screen: the X server's own report that a window's pixels changed (the
// DAMAGE extension), read on a connection of its own, as any other client of the display would see
// it. Only on the xcb platform; offscreen there is no display and nothing to watch.
namespace display {

// True when the program draws on an X server.
bool onX11();
// On a display, returns once the X server has carried out everything the program sent it (what it
// painted is then on the screen); does nothing offscreen.
void syncWithServer();

// A left click in the middle of `w` given by the X server as from the student's mouse (XTEST): the
// pointer moved there first, then pressed and released. The events reach the program the way a
// desktop delivers them, through its connection, so the click lands on whatever window is on top.
void movePointerTo(QWidget* w);
void pressAndRelease();

class DamageWatch {
public:
    // Opens a second connection to the program's display; throws when the display has no DAMAGE.
    DamageWatch();
    ~DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // From now on, damage of `window` counts, except inside `ignored` (window coordinates): the
    // clock's tick repaints its label every second whatever the student does.
    void watch(QWidget* window, const QList<QRect>& ignored);
    // Runs the program's events until the watched window has been drawn and then stayed still for
    // `quietMs`; returns when the X server had drawn the last of it (everything the program had sent
    // by the last report outside the ignored rectangles), or nothing when no report came within
    // `timeoutMs`. A click's pushed button, then its result: the result is what the student waits for.
    std::optional<std::chrono::steady_clock::time_point> waitUntilDrawn(int timeoutMs, int quietMs);
    // Rectangles reported since the last watch, outside the ignored ones.
    int counted() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}
