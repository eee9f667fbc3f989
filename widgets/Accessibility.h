#pragma once

#include <QAccessible>
#include <QString>
#include <functional>
#include <utility>

class QLabel;
class QWidget;

// What a screen reader learns of the program's controls. Qt describes the standard widgets by itself;
// the controls painted by the program (the option boxes, the answer sheet's cells, the clock, the
// pictures) are described here: a role, a name worked out each time a reader asks, and the states
// the picture shows (chosen, current). Screens are windows named by their title, and a screen covered
// by another one reports itself as not showing.
namespace readers {

// What a described control adds to the states Qt gives any widget.
struct Marks {
    bool checkable = false;
    bool checked = false;
    bool current = false; // the control the student works on (focusable)
    bool focused = false; // ... and the keys go to it now: focused while its window is active
    bool decoration = false; // a picture that says nothing the texts beside it do not: readers skip it
};

struct Description {
    Description(QAccessible::Role role, std::function<QString()> name, std::function<Marks()> marks = {},
        std::function<QString()> text = {})
        : role(role)
        , name(std::move(name))
        , marks(std::move(marks))
        , text(std::move(text))
    {
    }
    QAccessible::Role role = QAccessible::StaticText;
    std::function<QString()> name;
    std::function<Marks()> marks;
    // The text a reader reads character by character, line by line (empty: the name), declared in
    // the program's language.
    std::function<QString()> text;
};

// The language every text declares to readers ("es-MX"): a speech synthesiser reads them in Spanish.
QString language();

// Installs the descriptions (once, as soon as the application object exists) and declares the
// program's language, Spanish, so that a speech synthesiser reads its texts in Spanish.
void install();

// Describes `control` from now on; a reader that asked before is told that it changed.
void describe(QWidget* control, Description description);
// A picture readers skip.
void decoration(QWidget* picture);
// Tells readers that the name or the states of a described control changed.
void changed(QWidget* control);

// A short sentence a screen reader speaks at once, whatever has the focus: the choice of an option,
// another question, a time warning, a refusal. Each screen that announces has one.
class Announcer {
public:
    explicit Announcer(QWidget* screen);
    void announce(const QString& text);
    QString lastAnnouncement() const;
    QLabel* label() const { return line; }

private:
    QLabel* line;
};

}
