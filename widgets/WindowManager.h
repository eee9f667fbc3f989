#pragma once

#include <QtGui/qwindowdefs.h>
#include <functional>

class QWindow;

// What the desktop's window manager is told about a screen beyond what Qt tells it. On X11: that a
// screen opened from another stays out of the taskbar and the window switcher (the program is one entry
// there, its first screen), and which screen a visible one belongs to after its opener closed (Qt writes
// WM_TRANSIENT_FOR only when it maps a window). Nothing elsewhere.
namespace window_manager {

// Before the window is mapped: the taskbar and the switcher leave it out, or show it again.
void setOutOfTaskbar(QWindow* window, bool out);
// A mapped window: WM_TRANSIENT_FOR follows its transient parent now.
void updateTransientFor(QWindow* window);
// Calls `focused` with the window the X server gives the keyboard to, each time it does; Qt does not
// tell when that is a window blocked by another (it keeps its own idea of the active window, while the
// keys go to the blocked one and are lost).
void watchKeyboardFocus(std::function<void(WId)> focused);

}
