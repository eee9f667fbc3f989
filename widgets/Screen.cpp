#include "Screen.h"

#include "Guard.h"
#include "Look.h"
#include "WindowManager.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

// Delivers key presses to the screen they happen on before its controls see them.
class KeyPreview : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        // A key arrives first at the focused control (or at the window itself when nothing inside has
        // the focus); the screen sees it there, before the control. A key the screen leaves alone may
        // reach the window again on its way up, where the screen passes it by once more.
        if (!w || (!w->isWindow() && w->window()->focusWidget() != w))
            return false;
        auto* screen = qobject_cast<Screen*>(w->window());
        if (!screen)
            return false;
        // A key whose handling failed is used up: it does not go on to the control.
        bool used = true;
        guard::run([&] { used = screen->previewKey(static_cast<QKeyEvent*>(event)); });
        return used;
    }
};

void bringForward(QWidget* w);
QList<QPointer<Screen>>& shownScreens();

// The keyboard the window system gives to a screen with another above it goes on to the one on top.
void keepKeyboardOnTop(Screen* focused)
{
    if (!focused || !focused->isVisible())
        return;
    if (Screen* top = Screen::topmost(); top && top != focused)
        QTimer::singleShot(0, top, [top] {
            if (top == Screen::topmost() && top->isVisible())
                bringForward(top);
        });
}

void installKeyPreview()
{
    static KeyPreview* preview = nullptr;
    if (!preview && qApp) {
        preview = new KeyPreview;
        qApp->installEventFilter(preview);
        window_manager::watchKeyboardFocus([](WId window) {
            for (const auto& s : shownScreens())
                if (s && s->windowHandle() && s->windowHandle()->handle() && s->winId() == window)
                    keepKeyboardOnTop(s);
        });
    }
}

void (*terminateHandler)() = nullptr;

void bringForward(QWidget* w)
{
    // The headless platform of the tests and screenshots has no window stacking.
    static const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (stacking)
        w->raise();
    w->activateWindow();
}

QStringList& createdScreens()
{
    static QStringList names;
    return names;
}

// Visible screens, the one the student works in last.
QList<QPointer<Screen>>& shownScreens()
{
    static QList<QPointer<Screen>> stack;
    return stack;
}

// The screen just shown whose first picture has not reached the display yet, and the work left for
// after it: giving back the images of the screens it covers or replaces costs round trips to the X
// server that would otherwise come before the new window is even asked for.
constexpr int afterFirstDrawMs = 50;

struct FirstDraw {
    QPointer<Screen> screen;
    QList<std::function<void()>> work;
};

FirstDraw& firstDraw()
{
    static FirstDraw pending;
    return pending;
}

void runWorkAfterFirstDraw()
{
    FirstDraw& f = firstDraw();
    f.screen = nullptr;
    const auto work = std::exchange(f.work, {});
    for (const auto& w : work)
        w();
}

// Runs `work` once the screen just shown has been drawn (at once when none waits for it).
void afterFirstDraw(std::function<void()> work)
{
    if (!firstDraw().screen) {
        work();
        return;
    }
    firstDraw().work << std::move(work);
}

}

namespace app {

void terminate()
{
    if (terminateHandler) {
        terminateHandler();
        return;
    }
    QCoreApplication::exit(0);
}

void setTerminateHandler(void (*handler)()) { terminateHandler = handler; }

}

Screen::Screen(const QString& className, const QSize& clientSize, const QString& background)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , backgroundAsset(background)
{
    setObjectName(className);
    setWindowTitle(QStringLiteral("Oska07"));
    setFixedSize(clientSize);
    setAttribute(Qt::WA_QuitOnClose, false);
    // The screen sees its keys when nothing inside has the focus, but it is no Tab stop: it would be one
    // without a frame.
    setFocusPolicy(Qt::ClickFocus);
    installKeyPreview();
    createdScreens() << className;
}

const QStringList& Screen::creationOrder() { return createdScreens(); }

Screen* Screen::topmost()
{
    auto& stack = shownScreens();
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        if (stack[i] && stack[i]->isVisible())
            return stack[i];
    return nullptr;
}

void Screen::leaveChain()
{
    // The screens opened from this one now belong to the one this was opened from, so the chain of
    // visible screens stays one tree without hidden links (and without a loop when screens are opened
    // from one another in another order later).
    QWindow* mine = windowHandle();
    if (!mine)
        return;
    QWindow* opener = mine->transientParent();
    for (const auto& other : shownScreens())
        if (other && other->windowHandle() && other->windowHandle()->transientParent() == mine)
            other->windowHandle()->setTransientParent(opener);
    mine->setTransientParent(nullptr);
    for (const auto& other : shownScreens())
        if (other && other->isVisible() && other->windowHandle() && other->windowHandle()->transientParent() == opener)
            window_manager::updateTransientFor(other->windowHandle());
}

void Screen::takePlaceAbove(Screen* opener)
{
    // A screen opened from another is a dialog of it to the window system: Qt's X11 platform writes
    // WM_TRANSIENT_FOR for dialog-type windows only, and with it the window manager keeps the screen
    // above its opener and treats the chain as one window. The first screen is a plain window, the
    // program's one entry in the taskbar and the window switcher; the others stay out of both.
    const Qt::WindowFlags flags = (opener ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint;
    if (windowFlags() != flags)
        setWindowFlags(flags);
    // Every screen blocks the ones beneath it while it is up (they are its transient ancestors), so no
    // click or key reaches a screen with another above it, whatever the window system activates.
    setWindowModality(Qt::ApplicationModal);
    create();
    if (!watchingExposure && windowHandle()) {
        windowHandle()->installEventFilter(this);
        watchingExposure = true;
    }
    if (opener)
        opener->create();
    windowHandle()->setTransientParent(opener ? opener->windowHandle() : nullptr);
    window_manager::setOutOfTaskbar(windowHandle(), opener != nullptr);
}

void Screen::stackOnTop()
{
    auto& stack = shownScreens();
    stack.removeAll(this);
    stack.removeAll(nullptr);
    stack << this;
}

Screen::~Screen()
{
    shownScreens().removeAll(this);
    for (auto& loop : modalLoops)
        if (loop)
            loop->quit();
}

QString Screen::titleFor(const QString& name) { return QStringLiteral("Oska07 — ") + name; }

void Screen::setScreenName(const QString& name)
{
    const QString title = titleFor(name);
    if (title == windowTitle())
        return;
    setWindowTitle(title);
    if (QAccessible::isActive()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void Screen::setBandTitle(const QString& title)
{
    bandTitle = title;
    update();
}

QLabel* Screen::makeLabel(
    const QString& name, const QString& text, const QRect& geometry, int pixelSize, bool bold, const QColor& color)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(look::font(pixelSize, bold));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

void Screen::centre()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Centred, and wholly on the screen even where the screen is barely larger than the window.
        const QRect area = s->availableGeometry();
        QPoint corner = area.center() - QPoint(width() / 2, height() / 2);
        corner.setX(qMax(area.left(), qMin(corner.x(), area.right() + 1 - width())));
        corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - height())));
        move(corner);
    }
}

void Screen::showScreen()
{
    const bool wasVisible = isVisible();
    if (!wasVisible) {
        // Each screen belongs to the one it is opened from: the desktop shows the program once, and
        // the window manager keeps the screen above its opener.
        Screen* opener = topmost();
        takePlaceAbove(opener != this ? opener : nullptr);
        centre();
        awaitFirstDraw();
        show();
    } else if (isMinimized()) {
        showNormal();
    }
    stackOnTop();
    updateCovering();
    bringForward(this);
    if (wasVisible)
        onBringForward();
}

void Screen::showModal()
{
    showScreen();
    if (!isVisible())
        return; // the show handler closed it again
    QEventLoop loop;
    modalLoops << &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoops.removeAll(&loop);
}

void Screen::closeScreen() { close(); }

void Screen::releaseBackingStore()
{
    // A hidden window still holds the image its pixels were drawn into (on X11 a shared-memory segment
    // of the window's whole size, 1.8 MiB at 800 × 600). Shrunk to one pixel, it is made whole again, and
    // the window painted anew, by the first paint after the window is shown: a hidden window had to be
    // painted whole when shown again anyway.
    if (QBackingStore* store = backingStore(); store && isWindow())
        store->resize(QSize(1, 1));
}

void Screen::setCovered(bool on)
{
    if (covered == on)
        return;
    covered = on;
    if (on) {
        afterFirstDraw([self = QPointer<Screen>(this)] {
            if (self && self->covered)
                self->releaseBackingStore();
        });
        // The whole window is to be drawn again once it is uncovered; until then the requests to draw
        // it are let go (Screen::event).
        update();
        return;
    }
    update();
    // A request let go while the screen was covered still counts as sent for Qt, which then sends no
    // new one: this one draws what is pending.
    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

void Screen::updateCovering()
{
    // The stack of visible screens goes from the bottom to the one in front, as the window manager
    // keeps them (each one above the screen it was opened from). A screen is covered when one above it
    // holds its whole area; the notices and boxes smaller than the screens beneath cover none.
    const auto& stack = shownScreens();
    for (qsizetype i = 0; i < stack.size(); ++i) {
        Screen* lower = stack[i];
        if (!lower)
            continue;
        bool under = false;
        for (qsizetype j = i + 1; j < stack.size() && !under; ++j) {
            const Screen* upper = stack[j];
            under = upper && upper->isVisible() && !upper->isMinimized()
                && upper->frameGeometry().contains(lower->frameGeometry());
        }
        lower->setCovered(under && lower->isVisible());
    }
}

bool Screen::instead(std::function<void()> action)
{
    QTimer::singleShot(0, this, guard::slot([this, action = std::move(action)] {
        if (isVisible())
            action();
    }));
    return false;
}

bool Screen::previewKey(QKeyEvent* event)
{
    if (guarded && event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        closeAllowed = false;
        return true;
    }
    return false;
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        guard::run([this] { onShow(); });
}

void Screen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    const bool hadKeyboard = QApplication::activeWindow() == this;
    shownScreens().removeAll(this);
    leaveChain();
    // A request to draw let go while the screen was covered still counts as sent for Qt; this one
    // settles it, or Qt would send none for the screen's next changes once it is shown again.
    if (std::exchange(covered, false))
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
    afterFirstDraw([self = QPointer<Screen>(this)] {
        if (self && !self->isVisible())
            self->releaseBackingStore();
    });
    updateCovering();
    for (auto& loop : modalLoops)
        if (loop)
            loop->quit();
    // The student goes on where they were: the screen now on top is raised and takes the keyboard,
    // whichever window the window manager (or, without one, the X server) gave the focus to.
    if (hadKeyboard)
        QTimer::singleShot(0, qApp, [] {
            if (Screen* top = topmost())
                bringForward(top);
        });
}

bool Screen::event(QEvent* event)
{
    // A screen with another above it that the window system activates all the same (a switcher, a
    // taskbar, a focus that fell back to it) hands the keyboard on to the one on top.
    if (event->type() == QEvent::WindowActivate)
        keepKeyboardOnTop(this);
    if (event->type() == QEvent::UpdateRequest && covered)
        return true;
    return QWidget::event(event);
}

void Screen::awaitFirstDraw()
{
    runWorkAfterFirstDraw(); // what an earlier screen left is done first
    firstDraw().screen = this;
    // A window that is never exposed (minimised, or a platform without a display) draws nothing to wait
    // for.
    QTimer::singleShot(250 + afterFirstDrawMs, this, [this] {
        if (firstDraw().screen == this)
            runWorkAfterFirstDraw();
    });
}

bool Screen::eventFilter(QObject* watched, QEvent* event)
{
    // The first exposure of a screen just shown is drawn and sent to the display as soon as this returns,
    // and the window manager's own exposures and the pointer's first effects follow within a few
    // milliseconds; the work left for after it comes once they are through, well before a student acts.
    if (event->type() == QEvent::Expose && watched == windowHandle() && firstDraw().screen == this)
        QTimer::singleShot(afterFirstDrawMs, qApp, [self = QPointer<Screen>(this)] {
            if (self && firstDraw().screen == self)
                runWorkAfterFirstDraw();
        });
    // The X server may still expose a covered screen's window: its first exposure can come after the
    // screen above it was shown, and a screen closed above it uncovers it for the moment the window
    // manager takes to put the next one over it. It is drawn whole once it is uncovered, so nothing is
    // drawn for it now.
    if (covered && event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed())
        return true;
    return QWidget::eventFilter(watched, event);
}

void Screen::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A screen moved aside (the window manager lets one drag even a window without a frame) may uncover
    // the ones beneath it, or cover them again.
    if (isVisible())
        updateCovering();
}

void Screen::closeEvent(QCloseEvent* event)
{
    if (!isVisible()) {
        event->accept(); // already closed: the close handler ran then
        return;
    }
    if (guarded) {
        // A close the window system raises (Alt+F4) is refused; the program's own closes pass.
        const bool allowed = closeAllowed && !event->spontaneous();
        closeAllowed = true;
        if (!allowed) {
            event->ignore();
            return;
        }
    }
    if (event->spontaneous()) {
        bool closes = true;
        guard::run([&] { closes = onWindowSystemClose(); });
        if (!closes) {
            event->ignore();
            return;
        }
    }
    guard::run([this] { onClose(); });
    event->accept();
}

namespace {

// The backgrounds drawn so far, by picture, size and pixel ratio: most screens share one drawing at one
// size, so they share one picture of it (every picture of a whole screen is 1.8 MiB at 800 × 600).
QPixmap sharedBackground(const QString& asset, const QSize& size, qreal ratio)
{
    static QHash<QString, QPixmap> drawn;
    const QString key = QStringLiteral("%1|%2x%3|%4").arg(asset).arg(size.width()).arg(size.height()).arg(ratio);
    if (auto found = drawn.constFind(key); found != drawn.cend())
        return *found;
    QPixmap background((QSizeF(size) * ratio).toSize());
    background.setDevicePixelRatio(ratio);
    background.fill(Qt::transparent);
    QPainter b(&background);
    b.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(size));
    if (asset.isEmpty() || !look::paintAsset(b, asset, r)) {
        b.fillRect(r, look::surface);
        if (size.height() >= 400)
            b.fillRect(QRectF(0, 0, size.width(), look::bandHeight), look::maroon);
        else
            b.setPen(QPen(look::maroon, 2)), b.drawRect(r.adjusted(1, 1, -1, -1));
    }
    b.end();
    drawn.insert(key, background);
    return background;
}

}

void Screen::paintEvent(QPaintEvent*)
{
    // The background is drawn into a picture once per size and pixel ratio: every paint after that
    // copies the part it needs instead of rendering the whole drawing again.
    const qreal ratio = devicePixelRatioF();
    if (background.size() != (QSizeF(size()) * ratio).toSize() || background.devicePixelRatio() != ratio)
        background = sharedBackground(backgroundAsset, size(), ratio);
    QPainter p(this);
    p.drawPixmap(0, 0, background);
    if (!bandTitle.isEmpty()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(look::white);
        p.setFont(look::font(22, true));
        p.drawText(QRectF(24, 10, width() - 48, 40), Qt::AlignLeft | Qt::AlignVCenter, bandTitle);
    }
}
