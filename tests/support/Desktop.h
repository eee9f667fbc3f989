#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The desktop as the window system sees it, for the tests that run on a real X display with a window
// manager (tests/desktop-session.sh): what the X server and the window manager say about the program's
// windows, and what a student's hands do to them (xdotool, wmctrl: other X clients, as a desktop's
// keyboard, mouse, switcher and taskbar are).
namespace desktop {

using WindowId = quint32;

// The program runs on X11 (the xcb platform); every other function needs it.
bool onX11();
// A window manager runs (it names itself on the root window); OSKA_WINDOW_MANAGER says which.
bool windowManagerRuns();
QString windowManagerName();

WindowId idOf(const QWidget* window);
// What the X server holds of a window's `size` from its corner (a null image when it cannot tell).
QImage windowImage(WindowId window, const QSize& size);
// The window with the keyboard: the window manager's active window where one runs, the X input focus
// otherwise.
WindowId activeWindow();
// The X input focus (where the server sends the keys).
WindowId inputFocus();
// The program's mapped top-level windows, bottom to top, as the window manager stacks them
// (_NET_CLIENT_LIST_STACKING) or, without one, as the X server does.
QList<WindowId> stacking();
// What a taskbar and a window switcher offer: the managed windows not kept out of them.
QList<WindowId> taskbarEntries();
WindowId transientFor(WindowId window);
QStringList states(WindowId window); // _NET_WM_STATE, the atoms' names
// The screen the window system shows on top and the one with the keyboard (null when not a screen).
QWidget* screenOnTop();
QWidget* screenWithKeyboard();
// For failure messages: the stack with the screens' names, the active window and the focus.
QString describe();

// Runs an X tool (xdotool, wmctrl, xprop …) to its end while the program keeps handling events;
// returns its exit code (-1 when it did not run).
int run(const QString& program, const QStringList& arguments);
// Presses keys as the keyboard does ("Return", "alt+Tab", "a").
void key(const QString& keys);
// Clicks at a point of the desktop (global coordinates) as the mouse does.
void clickAt(const QPoint& global);
// Clicks the middle of a control.
void click(const QWidget* control);
// Where a point of a widget lies on the desktop, in the desktop's own pixels (whatever the program's
// scale): what clickAt takes.
QPoint onDesktop(const QWidget* widget, const QPoint& local);
// A taskbar's or switcher's request to activate `window` (_NET_ACTIVE_WINDOW from a pager); without a
// window manager, the X input focus set on it, as a program without one would.
void activate(WindowId window);
// A close request of the window system (_NET_CLOSE_WINDOW through the window manager, which sends
// WM_DELETE_WINDOW; without one, WM_DELETE_WINDOW itself).
void requestClose(WindowId window);

// Handles events until `condition` holds or `timeoutMs` passes; returns whether it held.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
// Handles events until the window system has been quiet (no change of the stack, the active window
// and the focus) for `quietMs`.
void settle(int quietMs = 300, int timeoutMs = 5000);

// Counts the keys and mouse presses Qt delivers to each top-level window (what reaches a screen).
class InputCounter {
public:
    InputCounter();
    ~InputCounter();
    void reset();
    int keys(const QWidget* window) const;
    int presses(const QWidget* window) const;
    // Names of the windows that received any input since the last reset.
    QStringList receivers() const;

private:
    struct Filter;
    Filter* filter;
};

}
