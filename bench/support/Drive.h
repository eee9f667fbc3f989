#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

class QWidget;

// Driving the program's screens as a student does, by the object names of screens and controls:
// clicks, and the events that follow until the window is laid out and painted.
namespace drive {

// The screen (top-level window) named `name`; throws when there is none.
QWidget* screen(const char* name);
// The control named `name` inside `window`; throws when there is none.
QWidget* control(QWidget* window, const char* name);
QWidget* control(const char* screenName, const char* name);

// A left click in the middle of `w`, as the student's mouse gives it. On a display it goes through the
// X server (the pointer moved there and its hover repaint settled first, outside any timing) and
// throws when the release does not reach `w` (another window lies over it).
void click(QWidget* w);
void click(const char* screenName, const char* controlName);

// Shows a screen the way the program's own screens open one another.
void showScreen(QWidget* screen);
void closeScreen(QWidget* screen);
bool visible(const char* screenName);

// Counts the paint events of `window`'s widgets from now on.
void expectPaint(QWidget* window);
// When the action timed after expectPaint began: the press of its click on a display (the pointer's
// move and the hover it paints come before and are not counted), else the moment expectPaint ran.
std::chrono::steady_clock::time_point actionStart();
// From actionStart to the end of the last settle: the last report of the window drawn on a display
// (after which it stayed still), or the end of the painting offscreen.
double actionMs();
// Delivers what the last action left pending (layout, expose, update requests) until the window
// named to expectPaint has been painted; returns the number of paint events its widgets received.
// On a display (the xcb platform) it waits until the X server has reported the window's pixels drawn
// (outside the clock's label) and the window then stayed still for 40 ms, and returns 0 when no
// report came within five seconds.
int settle();
// True when settle measures to the display rather than to the program's own painting.
bool atDisplay();

// Boxes that came up while no step was waiting for one are closed at once (so that no handler waits
// for a click that never comes) and their texts kept here.
void watchBoxes();
QStringList takeUnexpectedBoxes();

}
