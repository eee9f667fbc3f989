#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class Screen;

namespace fixture {
class ProgramFolder;
struct ContentShape;
}

namespace gui {

// What every screen test starts from: a program folder with its databases, every screen created,
// and the exit buttons counted instead of ending the test. Check ok() on the result.
std::unique_ptr<fixture::ProgramFolder> openScreens();

// A notice or question box that shows while no step of the test waits for it (acceptNextNotice,
// answerNextConfirm, clickAndReadNotice, whenShown) fails the running test at once with the box's text;
// the box is then closed (a question answered no) and the test goes on. Every GUI test's main installs
// this.
void failOnUnexpectedBoxes();
// The texts of the unexpected boxes met since the last call, oldest first.
QStringList takeUnexpectedBoxes();

// Runs `action` as soon as `window` is visible (for modal boxes, which block the test's own code
// until they close). Gives up after `timeoutMs`.
void whenShown(QWidget* window, std::function<void()> action, int timeoutMs = 60000);
// Drops every watcher of whenShown that has not fired yet.
void cancelPending();
// Accepts the next notice box and returns its text through `text`.
void acceptNextNotice(QString* text = nullptr);
// Clicks `button` and returns the text of the notice it raises (accepted at once).
QString clickAndReadNotice(QWidget* button);
// Answers the next confirmation box.
void answerNextConfirm(bool yes, QString* question = nullptr);
// Clicks the child named `name` of `window` (a button or a label).
void click(QWidget* window, const QString& name);

// A close request from the window system, as Alt+F4 or a title bar's close button raises on a desktop:
// the request reaches the window's platform window, which hands the screen a spontaneous close event
// and hides it only if the screen accepts. Returns whether the window accepted.
bool closeFromWindowSystem(QWidget* window);

// Types `text` into `w` key by key, letters outside ASCII included.
void type(QWidget* w, const QString& text);

// Counts calls of the terminate action (every exit button).
int terminateCount();
void installTerminateCounter();

}

// Test main for GUI tests: the program's own application object, so errors that escape a handler
// reach the error report as they do in the program.
#define OSKA_GUI_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        OskaApplication app(argc, argv);                                                                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        gui::failOnUnexpectedBoxes();                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
