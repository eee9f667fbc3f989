#include "Accessibility.h"

#include "Screen.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QWidget>

namespace readers {

namespace {

    QHash<const QObject*, Description>& descriptions()
    {
        static QHash<const QObject*, Description> all;
        return all;
    }

    // A control painted by the program: role, name and states from its description, and its text
    // for reading, marked as Spanish.
    class DescribedControl : public QAccessibleWidget, public QAccessibleTextInterface {
    public:
        DescribedControl(QWidget* w, const Description& d)
            : QAccessibleWidget(w, d.role)
            , description(d)
        {
        }

        void* interface_cast(QAccessible::InterfaceType t) override
        {
            if (t == QAccessible::TextInterface)
                return static_cast<QAccessibleTextInterface*>(this);
            return QAccessibleWidget::interface_cast(t);
        }

        QString content() const { return description.text ? description.text() : text(QAccessible::Name); }
        QString text(int start, int end) const override { return content().mid(start, end - start); }
        int characterCount() const override { return static_cast<int>(content().size()); }
        QString attributes(int, int* start, int* end) const override
        {
            *start = 0;
            *end = characterCount();
            return QStringLiteral("language:%1;").arg(language());
        }
        // Read only: no caret, no selection.
        void selection(int, int* start, int* end) const override { *start = *end = 0; }
        int selectionCount() const override { return 0; }
        void addSelection(int, int) override { }
        void removeSelection(int) override { }
        void setSelection(int, int, int) override { }
        int cursorPosition() const override { return 0; }
        void setCursorPosition(int) override { }
        QRect characterRect(int) const override { return rect(); }
        int offsetAtPoint(const QPoint&) const override { return 0; }
        void scrollToSubstring(int, int) override { }

        QString text(QAccessible::Text t) const override
        {
            if (t == QAccessible::Name && description.name) {
                const QString name = description.name();
                if (!name.isEmpty())
                    return name;
            }
            return QAccessibleWidget::text(t);
        }

        QAccessible::State state() const override
        {
            QAccessible::State s = QAccessibleWidget::state();
            if (!description.marks)
                return s;
            const Marks m = description.marks();
            if (m.decoration) {
                s.invisible = true;
                s.focusable = false;
                return s;
            }
            s.readOnly = true;
            s.checkable = m.checkable;
            s.checked = m.checked;
            if (m.current) {
                s.focusable = true;
                s.active = true;
                s.focused = m.focused && widget()->isActiveWindow();
            }
            return s;
        }

    private:
        Description description;
    };

    // A screen: a window named by its title that stops showing for readers while another screen of
    // the program covers it (the one the student works in is Screen::topmost()).
    class ScreenWindow : public QAccessibleWidget {
    public:
        explicit ScreenWindow(QWidget* w)
            : QAccessibleWidget(w, QAccessible::Window)
        {
        }

        QString text(QAccessible::Text t) const override
        {
            if (t == QAccessible::Name) {
                const QString own = widget()->accessibleName();
                return own.isEmpty() ? widget()->windowTitle() : own;
            }
            return QAccessibleWidget::text(t);
        }

        QAccessible::State state() const override
        {
            QAccessible::State s = QAccessibleWidget::state();
            Screen* top = Screen::topmost();
            if (widget()->isVisible() && top && top != widget()) {
                s.offscreen = true;
                s.invisible = true;
            }
            return s;
        }
    };

    // Any other label: its text, plain, declared Spanish; a label showing nothing (an empty figure, a
    // note with nothing to say yet) is skipped by readers instead of read as an unnamed object.
    Description plainLabel(QLabel* label)
    {
        return { label->pixmap().isNull() ? QAccessible::StaticText : QAccessible::Graphic,
            [label] {
                if (!label->accessibleName().isEmpty())
                    return label->accessibleName();
                const QString t = label->text();
                return Qt::mightBeRichText(t) ? QTextDocumentFragment::fromHtml(t).toPlainText() : t;
            },
            [label] {
                return Marks { .decoration = label->accessibleName().isEmpty() && label->text().trimmed().isEmpty()
                        && label->pixmap().isNull() };
            } };
    }

    QAccessibleInterface* factory(const QString& className, QObject* object)
    {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w)
            return nullptr;
        if (const auto it = descriptions().constFind(object); it != descriptions().constEnd())
            return new DescribedControl(w, *it);
        if (qobject_cast<Screen*>(object))
            return new ScreenWindow(w);
        if (className == QLatin1String("QLabel"))
            return new DescribedControl(w, plainLabel(static_cast<QLabel*>(w)));
        return nullptr;
    }

    // An interface made before the control was described (or described otherwise) is dropped, so the
    // next question builds the one of its description.
    void forgetInterface(QWidget* w)
    {
        QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(w);
        if (existing)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    }

}

QString language() { return QLocale().bcp47Name(); }

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
    // The language of every text: the speech synthesiser picks its Spanish voice from it.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
}

void describe(QWidget* control, Description description)
{
    if (!control)
        return;
    const bool known = descriptions().contains(control);
    descriptions().insert(control, std::move(description));
    if (!known)
        QObject::connect(control, &QObject::destroyed, [control] { descriptions().remove(control); });
    forgetInterface(control);
}

void decoration(QWidget* picture)
{
    describe(picture, { QAccessible::Graphic, {}, [] { return Marks { .decoration = true }; } });
}

void changed(QWidget* control)
{
    if (!QAccessible::isActive() || !control)
        return;
    QAccessibleEvent name(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessible::State states;
    states.checked = true;
    states.focused = true;
    QAccessibleStateChangeEvent state(control, states);
    QAccessible::updateAccessibility(&state);
}

Announcer::Announcer(QWidget* screen)
    : line(new QLabel(screen))
{
    // A notice for the ear only: outside the window, where nothing shows it. Readers speak a
    // notification the moment it starts showing.
    line->setObjectName(QStringLiteral("anuncio"));
    line->setGeometry(-40, -40, 8, 8);
    QLabel* self = line;
    describe(line, { QAccessible::Notification, [self] { return self->text(); }, {} });
    line->hide();
}

void Announcer::announce(const QString& text)
{
    line->hide();
    line->setText(text);
    line->show();
}

QString Announcer::lastAnnouncement() const { return line->text(); }

}
