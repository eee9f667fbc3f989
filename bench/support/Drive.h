#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Driving the program's screens as a student does, by the object names of screens and controls:
// clicks, and the events that follow until the window is laid out and painted.
namespace drive {

// The screen (top-level window) named `name`; throws when there is none.
QWidget* screen(const char* name);
// The control named `name` inside `window`; throws when there is none.
QWidget* control(QWidget* window, const char* name);
QWidget* control(const char* screenName, const char* name);

// A left click in the middle of `w`, as the student's mouse gives it.
void click(QWidget* w);
void click(const char* screenName, const char* controlName);

// Shows a screen the way the program's own screens open one another.
void showScreen(QWidget* screen);
void closeScreen(QWidget* screen);
bool visible(const char* screenName);

// Counts the paint events of `window`'s widgets from now on.
void expectPaint(QWidget* window);
// Delivers what the last action left pending (layout, expose, update requests) until the window
// named to expectPaint has been painted; returns the number of paint events its widgets received.
int settle();

// Boxes that came up while no step was waiting for one are closed at once (so that no handler waits
// for a click that never comes) and their texts kept here.
void watchBoxes();
QStringList takeUnexpectedBoxes();

}
