/*
 * Finds screens and controls by object name, clicks them, and measures the time until the window
 * is painted. A timed step calls expectPaint, then does its action, then settle; only then does
 * actionMs have its figure. On a display the times come from the X server's damage reports, and
 * offscreen from Qt paint events counted by a filter on the application. The armed flag, the
 * watched window and the two times are shared by these functions, so one action is timed at a
 * time.
 */
#include "Drive.h"

#include "DisplayDamage.h"

#include "widgets/Screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>

namespace drive {

namespace {

    // Counts the paint events of the widgets of one window.
    class PaintCounter : public QObject {
    public:
        // Becomes null if the window is destroyed, and counting then stops.
        QPointer<QWidget> window;
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Each widget's event counts by itself: a window repainted with two of its labels
            // gives 3.
            if (event->type() == QEvent::Paint && window && watched->isWidgetType()
                && static_cast<QWidget*>(watched)->window() == window)
                ++paints;
            return false;
        }
    };

    // The filter is installed on first use, so the application object must exist by then.
    PaintCounter& paintCounter()
    {
        static PaintCounter* counter = [] {
            auto* c = new PaintCounter;
            qApp->installEventFilter(c);
            return c;
        }();
        return *counter;
    }

    // Filled by BoxWatcher and emptied by takeUnexpectedBoxes.
    QStringList& unexpected()
    {
        static QStringList texts;
        return texts;
    }

    // The notice (TfrmAviso, button GB1) and the question (TfrmAviso3, button gb1 = no).
    class BoxWatcher : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Show || !watched->isWidgetType())
                return false;
            const QString name = watched->objectName();
            const char* button = name == QLatin1String("TfrmAviso") ? "GB1"
                : name == QLatin1String("TfrmAviso3")               ? "gb1"
                                                                    : nullptr;
            if (!button)
                return false;
            auto* box = static_cast<QWidget*>(watched);
            QStringList texts;
            for (const QLabel* l : box->findChildren<QLabel*>())
                if (!l->text().isEmpty())
                    texts << l->text();
            // A notice with labels "A" and "B" is kept as "TfrmAviso: A B". Both values go into
            // one arg call, so a "%1" inside a label's text stays as it is.
            unexpected() << QStringLiteral("%1: %2").arg(name, texts.join(QLatin1Char(' ')));
            QPointer<QWidget> guarded(box);
            // The box is still being shown at this point, so the click waits for the event loop.
            // By then the box may be gone or hidden, and is left alone.
            QTimer::singleShot(0, box, [guarded, button] {
                if (guarded && guarded->isVisible())
                    if (auto* b = guarded->findChild<QWidget*>(QLatin1String(button)))
                        QTest::mouseClick(b, Qt::LeftButton);
            });
            return false;
        }
    };

}

// Hidden screens are found too, which visible needs in order to answer false for them.
QWidget* screen(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    throw std::runtime_error(std::string("no screen ") + name);
}

QWidget* control(QWidget* window, const char* name)
{
    if (auto* w = window->findChild<QWidget*>(QLatin1String(name)))
        return w;
    throw std::runtime_error(std::string("no control ") + name + " in " + window->objectName().toStdString());
}

QWidget* control(const char* screenName, const char* name) { return control(screen(screenName), name); }

namespace {
    display::DamageWatch* damageWatch();
    // Set by expectPaint on a display and cleared by settle. While it is set, click starts the
    // clock and leaves the waiting to settle.
    bool damageArmed = false;
    // A plain pointer: the window must still exist when the click comes.
    QWidget* armedWindow = nullptr;
    QList<QRect> armedIgnored;
    std::chrono::steady_clock::time_point started;
    // Left unchanged when settle sees no drawing on a display, so actionMs is meaningful only
    // after settle has returned more than 0.
    std::chrono::steady_clock::time_point finished;

    // Whether a release of the left button reached a given widget.
    class ReleaseSeen : public QObject {
    public:
        explicit ReleaseSeen(QWidget* target)
            : target(target)
        {
            qApp->installEventFilter(this);
        }
        ~ReleaseSeen() override { qApp->removeEventFilter(this); }
        bool seen = false;
        QStringList reached; // where the presses and releases went instead, to say so on a failure
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::MouseButtonRelease && watched == target)
                seen = true;
            else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
                && watched->isWidgetType())
                reached << watched->objectName() + QLatin1Char('/')
                        + static_cast<QWidget*>(watched)->window()->objectName();
            return false;
        }

    private:
        QPointer<QWidget> target;
    };

    // Runs events until `done` holds or the time is up, and does not say which; a caller that
    // cares checks again. If `done` holds at the start, no events are run.
    void deliverFor(int ms, const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
}

void click(QWidget* w)
{
    if (!atDisplay()) {
        QTest::mouseClick(w, Qt::LeftButton);
        return;
    }
    // A window the program has just shown takes clicks once the window manager has put it on the
    // screen; a click before that would land on the window beneath.
    deliverFor(3000, [w] { return w->window()->windowHandle() && w->window()->windowHandle()->isExposed(); });
    // The window manager gives a new window the keyboard a moment later, and takes a press before that
    // for itself.
    deliverFor(1000, [w] { return w->window()->isActiveWindow(); });
    // The pointer comes first, and the button under it lights up; only the press is the action.
    display::movePointerTo(w);
    // The condition is never true, so this gives the hover the full 20 ms to be painted.
    deliverFor(20, [] { return false; });
    if (damageArmed) {
        // Watching anew drops the hover's repaint from the count. The clock is read after it,
        // because its round trip to the server would otherwise be timed as well.
        damageWatch()->watch(armedWindow, armedIgnored);
        started = std::chrono::steady_clock::now();
        display::pressAndRelease();
        return;
    }
    ReleaseSeen release(w);
    display::pressAndRelease();
    deliverFor(3000, [&release] { return release.seen; });
    // The text gathers what can explain a lost click, such as the widgets that got the mouse
    // events, each as control/window.
    if (!release.seen) {
        const QWidget* active = QApplication::activeWindow();
        throw std::runtime_error("a click on " + w->objectName().toStdString() + " of "
            + w->window()->objectName().toStdString()
            + " did not reach it (visible: " + std::string(w->isVisible() ? "yes" : "no")
            + "; reached: " + release.reached.join(QLatin1Char(',')).toStdString()
            + "; active window: " + (active ? active->objectName().toStdString() : std::string("none")) + "; exposed: "
            + std::string(w->window()->windowHandle() && w->window()->windowHandle()->isExposed() ? "yes" : "no")
            + "; top screen: "
            + (Screen::topmost() ? Screen::topmost()->objectName().toStdString() : std::string("none")) + ")");
    }
}

void click(const char* screenName, const char* controlName) { click(control(screenName, controlName)); }

void showScreen(QWidget* s)
{
    if (auto* program = qobject_cast<Screen*>(s))
        program->showScreen();
    else
        s->show();
}

void closeScreen(QWidget* s) { s->close(); }

bool visible(const char* screenName) { return screen(screenName)->isVisible(); }

namespace {
    // On a display, the damage the X server reports for the window watched by expectPaint.
    display::DamageWatch* damageWatch()
    {
        // Decided once, at the first call, and kept for the process; null means offscreen, and
        // atDisplay relies on that.
        static display::DamageWatch* watch = display::onX11() ? new display::DamageWatch : nullptr;
        return watch;
    }
}

void expectPaint(QWidget* window)
{
    PaintCounter& counter = paintCounter();
    counter.window = window;
    counter.paints = 0;
    if (display::DamageWatch* watch = damageWatch()) {
        // The clock's label repaints itself every second, whatever the student does.
        QList<QRect> clock;
        for (const QWidget* w : window->findChildren<QWidget*>(QStringLiteral("relojlabel1")))
            clock << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        // Damage comes in device pixels, so the rectangles are scaled, then widened by one pixel
        // for rounding. At ratio 1.5, a label at (10, 10) sized 101 by 21 becomes (15, 15) sized
        // 152 by 32, then (14, 14) sized 154 by 34.
        const qreal ratio = window->devicePixelRatioF();
        for (QRect& r : clock)
            r = QRect((r.topLeft() * ratio), r.size() * ratio).adjusted(-1, -1, 1, 1);
        // Watching begins here as well as in click, for actions that are no click, such as
        // showScreen.
        watch->watch(window, clock);
        damageArmed = true;
        armedWindow = window;
        armedIgnored = clock;
    }
    // A click on a display replaces this with the moment of its press.
    started = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point actionStart() { return started; }

double actionMs() { return std::chrono::duration<double, std::milli>(finished - started).count(); }

int settle()
{
    PaintCounter& counter = paintCounter();
    if (damageArmed) {
        // Cleared before the wait, so that later clicks check their release again.
        damageArmed = false;
        const auto drawn = damageWatch()->waitUntilDrawn(5000, 40);
        const int paints = counter.paints;
        counter.window = nullptr;
        counter.paints = 0;
        if (!drawn)
            return 0;
        finished = *drawn;
        // Pixels can change without a counted paint event. At least 1 is returned, since 0 stands
        // for no drawing seen.
        return std::max(paints, 1);
    }
    // Delivering a layout can post an update request in turn, so up to four rounds are run, ending
    // with the first that paints.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (counter.paints > 0)
            break;
    }
    finished = std::chrono::steady_clock::now();
    const int paints = counter.paints;
    counter.window = nullptr;
    counter.paints = 0;
    return paints;
}

bool atDisplay() { return damageWatch() != nullptr; }

void watchBoxes()
{
    static BoxWatcher* watcher = nullptr;
    // A second filter would record and click each box twice.
    if (!watcher) {
        watcher = new BoxWatcher;
        qApp->installEventFilter(watcher);
    }
}

QStringList takeUnexpectedBoxes()
{
    // The list is emptied as it is handed over, so each text is returned once.
    QStringList texts = unexpected();
    unexpected().clear();
    return texts;
}

}
