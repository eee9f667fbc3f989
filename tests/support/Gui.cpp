/*
 * Lets a test act on modal boxes, whose event loop holds up the test's own code. whenShown
 * registers a watcher in a shared list and polls with a timer, which keeps firing inside the box's
 * loop; the helpers for notices and questions build on it. An application-wide event filter
 * consults the same list and fails the test for a box that nobody awaits. A watcher therefore has
 * to be armed before the click that raises its box.
 */
#include "Gui.h"
#include "exam/GradingSummaryBox.h"

#include "Fixture.h"
#include "app/Screens.h"
#include "app/Variables.h"
#include "guidance/ConfirmBox.h"
#include "guidance/NoticeBox.h"
#include "widgets/GraphicButton.h"
#include "widgets/Screen.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace gui {

std::unique_ptr<fixture::ProgramFolder> openScreens()
{
    auto folder = std::make_unique<fixture::ProgramFolder>();
    // The filter is in place before the screens exist. If the folder could not be built, no
    // screens are created and the caller finds out through ok().
    failOnUnexpectedBoxes();
    if (folder->ok()) {
        installTerminateCounter();
        createScreens();
    }
    return folder;
}

namespace {
    // A step of the test waiting for a window to show.
    struct Watcher {
        // Guarded pointers: they turn null when the timer or window is deleted, so entries of
        // watchers that have fired can stay in the list.
        QPointer<QTimer> timer;
        QPointer<QWidget> window;
    };

    QList<Watcher>& pending()
    {
        static QList<Watcher> watchers;
        return watchers;
    }

    bool awaited(const QWidget* window)
    {
        // A fired watcher's timer is stopped at once but deleted later, so a non-null pointer is
        // not enough; it must still be active.
        for (const Watcher& w : pending())
            if (w.timer && w.timer->isActive() && w.window == window)
                return true;
        return false;
    }

    QStringList& unexpected()
    {
        static QStringList texts;
        return texts;
    }

    // Notices and questions that no step of the test waits for: the test fails at once with the
    // box's text, and the box is closed as soon as its modal wait begins (a question answered no), so
    // the test goes on to its end instead of sitting in the box until the watchdog ends the program.
    class UnexpectedBoxes : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // Spontaneous show events come from the window system, for example when a window is
            // restored, and do not mean that a box was raised.
            if (event->type() != QEvent::Show || event->spontaneous())
                return false;
            if (auto* box = qobject_cast<NoticeBox*>(watched))
                meet(box, QStringLiteral("notice"), Variables::NoticeText,
                    [box] { QTest::mouseClick(box->acceptButton, Qt::LeftButton); });
            else if (auto* box3 = qobject_cast<ConfirmBox*>(watched))
                meet(box3, QStringLiteral("question"), Variables::ConfirmText,
                    [box3] { QTest::mouseClick(box3->noButton, Qt::LeftButton); });
            else if (auto* summary = qobject_cast<GradingSummaryBox*>(watched))
                meet(summary, QStringLiteral("summary"),
                    summary->answeredText->text() + QStringLiteral(" · ") + summary->unansweredText->text(),
                    [summary] { QTest::mouseClick(summary->continueButton, Qt::LeftButton); });
            return false;
        }

    private:
        static void meet(QWidget* box, const QString& kind, const QString& text, std::function<void()> close)
        {
            if (awaited(box))
                return;
            unexpected() << text;
            const QString message = QStringLiteral("unexpected %1: \"%2\"").arg(kind, text);
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
            // The show event arrives before the box's modal loop begins, so closing is put off
            // until that loop handles events. With `box` as context the call is dropped if the box
            // is destroyed first.
            QTimer::singleShot(0, box, [box, close] {
                if (box->isVisible())
                    close();
            });
        }
    };
}

void failOnUnexpectedBoxes()
{
    static UnexpectedBoxes* filter = nullptr;
    // Installed once per process however often this is called. Without an application object
    // nothing is installed and a later call can still do it.
    if (!filter && qApp) {
        filter = new UnexpectedBoxes;
        qApp->installEventFilter(filter);
    }
}

QStringList takeUnexpectedBoxes()
{
    QStringList texts = unexpected();
    unexpected().clear();
    return texts;
}

void whenShown(QWidget* window, std::function<void()> action, int timeoutMs)
{
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    pending() << Watcher { timer, window };
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (window->isVisible() || clock->elapsed() > timeoutMs) {
            // Stopped before the action runs, because the action may open another event loop in
            // which the timer would fire again. From here on the window no longer counts as
            // awaited.
            timer->stop();
            timer->deleteLater();
            if (window->isVisible())
                action();
        }
    });
    timer->start(5);
}

void cancelPending()
{
    // Drops the watchers of every caller, not just the latest one.
    for (auto& w : pending())
        if (w.timer) {
            w.timer->stop();
            w.timer->deleteLater();
        }
    pending().clear();
}

void acceptNextNotice(QString* text)
{
    NoticeBox* box = screens().noticeBox;
    whenShown(box, [box, text] {
        if (text)
            *text = box->message->text();
        QTest::mouseClick(box->acceptButton, Qt::LeftButton);
    });
}

QString clickAndReadNotice(QWidget* button)
{
    QString text;
    acceptNextNotice(&text);
    QTest::mouseClick(button, Qt::LeftButton);
    // The watcher holds a pointer to the local `text`, so it must be gone before this function
    // returns. When no notice came the result is empty.
    cancelPending();
    return text;
}

void answerNextConfirm(bool yes, QString* question)
{
    ConfirmBox* box = screens().confirmBox;
    // `question` is written when the box shows, not during this call, so the string must live
    // until then.
    whenShown(box, [box, yes, question] {
        if (question)
            *question = box->question->text();
        QTest::mouseClick(yes ? box->yesButton : box->noButton, Qt::LeftButton);
    });
}

void click(QWidget* window, const QString& name)
{
    QWidget* target = window->findChild<QWidget*>(name);
    // On a missing control this returns before the null target is used; the test's own code
    // carries on.
    QVERIFY2(target, qPrintable(QStringLiteral("no control %1 on %2").arg(name, window->objectName())));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
}

bool closeFromWindowSystem(QWidget* window)
{
    // A widget has no QWindow until its native window has been created, which happens at the
    // latest when it is shown.
    QWindow* handle = window->windowHandle();
    if (!handle) {
        QTest::qFail("the window has no platform window yet", __FILE__, __LINE__);
        return false;
    }
    // The platform delivers the request to the QWindow as a plain close event; the window passes it on
    // to its widget as a spontaneous one (unlike QWindow::close(), which counts as the program's own).
    QCloseEvent request;
    QCoreApplication::sendEvent(handle, &request);
    return request.isAccepted();
}

void type(QWidget* w, const QString& text)
{
    // Going through UCS-4 keeps a surrogate pair together as one character. Letters such as ñ,
    // code 241, take the last branch.
    for (char32_t cp : text.toUcs4()) {
        if (cp < 128 && cp >= 32)
            QTest::keyClick(w, char(cp));
        else if (cp == '\t')
            QTest::keyClick(w, Qt::Key_Tab);
        else // one key event per character, whether one UTF-16 unit or two
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUcs4(&cp, 1), Qt::NoModifier);
    }
}

namespace {
    // Counts for the whole process and is not reset, so a test should compare the values before
    // and after its step.
    int terminations = 0;
}

int terminateCount() { return terminations; }

void installTerminateCounter()
{
    app::setTerminateHandler([] { ++terminations; });
}

}
