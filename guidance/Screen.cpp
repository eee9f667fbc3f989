#include "Screen.h"

#include "Look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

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
        return screen->previewKey(static_cast<QKeyEvent*>(event));
    }
};

void installKeyPreview()
{
    static KeyPreview* preview = nullptr;
    if (!preview && qApp) {
        preview = new KeyPreview;
        qApp->installEventFilter(preview);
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
    setWindowTitle(QStringLiteral("OSKA2016M"));
    setFixedSize(clientSize);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    installKeyPreview();
    createdScreens() << className;
}

const QStringList& Screen::creationOrder() { return createdScreens(); }

Screen::~Screen()
{
    for (auto& loop : modalLoops)
        if (loop)
            loop->quit();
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
        const QRect area = s->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void Screen::showScreen()
{
    const bool wasVisible = isVisible();
    if (!wasVisible) {
        centre();
        show();
    } else if (isMinimized()) {
        showNormal();
    }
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

bool Screen::previewKey(QKeyEvent* event)
{
    if (guarded && event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        CloseAllowed = false;
        return true;
    }
    return false;
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        onShow();
}

void Screen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    for (auto& loop : modalLoops)
        if (loop)
            loop->quit();
}

void Screen::closeEvent(QCloseEvent* event)
{
    if (!isVisible()) {
        event->accept(); // already closed: the close handler ran then
        return;
    }
    if (guarded) {
        // A close the window system raises (Alt+F4) is refused; the program's own closes pass.
        const bool allowed = CloseAllowed && !event->spontaneous();
        CloseAllowed = true;
        if (!allowed) {
            event->ignore();
            return;
        }
    }
    onClose();
    event->accept();
}

void Screen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (backgroundAsset.isEmpty() || !look::paintAsset(p, backgroundAsset, r)) {
        p.fillRect(r, look::surface);
        if (height() >= 400)
            p.fillRect(QRectF(0, 0, width(), look::bandHeight), look::maroon);
        else
            p.setPen(QPen(look::maroon, 2)), p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    if (!bandTitle.isEmpty()) {
        p.setPen(look::white);
        p.setFont(look::font(22, true));
        p.drawText(QRectF(24, 10, width() - 48, 40), Qt::AlignLeft | Qt::AlignVCenter, bandTitle);
    }
}
