#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class QLabel;

// A screen of the program: a borderless top-level window with a fixed client area (800 × 600 unless
// given), centred on the desktop and filled by a background picture. Screens are created once at
// start-up and only hidden when closed; the show handler (onShow) runs each time a screen goes from
// hidden to visible, never when a visible screen is merely brought to the front.
class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(const QString& className, const QSize& clientSize = { 800, 600 },
        const QString& background = QStringLiteral("background.svg"));
    ~Screen() override;

    // Non-blocking show: shows a hidden screen (running its show handler) or brings a visible one to the
    // front (running onBringForward).
    void showScreen();
    // Shows the screen and waits until it is closed or hidden (or the program ends).
    void showModal();
    // Hides the screen; its close handler runs. Refused while a close guard holds.
    void closeScreen();

    // Screens with a close guard refuse a close raised by Alt+F4 (or by the window system) every time.
    void setCloseGuard(bool on) { guarded = on; }
    bool hasCloseGuard() const { return guarded; }
    bool closeAllowed = true;

    // Keys reach the screen before its controls (key preview). Return true to consume the key.
    virtual bool previewKey(QKeyEvent* event);

    // Class names of the screens in the order they were created.
    static const QStringList& creationOrder();

    // The visible screen the student works in: the one shown or brought forward last.
    static Screen* topmost();

    // The window's title, "Oska07 — <name>", which is also what a screen reader calls the window.
    void setScreenName(const QString& name);
    static QString titleFor(const QString& name);

    // Titles drawn on the background's header band (empty: none).
    void setBandTitle(const QString& title);
    const QString& bandTitleText() const { return bandTitle; }

protected:
    virtual void onShow() { }
    virtual void onClose() { }
    // Runs when showScreen finds the screen already visible and only brings it to the front.
    virtual void onBringForward() { }
    // A close the window system asks for (Alt+F4, a close button, a taskbar's "close"): true lets the
    // screen close as the program closes it; false keeps it up, which is where a screen whose close
    // means more (going back, asking first) starts that instead, once the request is over.
    virtual bool onWindowSystemClose() { return true; }
    // For onWindowSystemClose: runs `action` once the request is over, while the screen is still up, and
    // keeps the screen up meanwhile (returns false).
    bool instead(std::function<void()> action);

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A screen takes the focus to see its keys but shows nothing for it: unlike a plain widget it is
    // not repainted whole each time the focus comes to it or leaves it (every click on a label does).
    void focusInEvent(QFocusEvent*) override { }
    void focusOutEvent(QFocusEvent*) override { }

    QLabel* makeLabel(const QString& objectName, const QString& text, const QRect& geometry, int pixelSize = 13,
        bool bold = false, const QColor& color = QColor(96, 96, 100));

private:
    void centre();
    void stackOnTop();
    void releaseBackingStore();
    // A screen wholly beneath another one of the program's shows nothing the student could see: it
    // gives back its window's image and draws nothing until it is uncovered, then draws itself whole.
    void setCovered(bool on);
    static void updateCovering();
    void takePlaceAbove(Screen* opener);
    // This screen is about to be shown: what giving way to it costs waits for its first picture.
    void awaitFirstDraw();
    void leaveChain();
    bool guarded = false;
    bool covered = false;
    bool watchingExposure = false;
    QString backgroundAsset;
    QPixmap background; // backgroundAsset drawn at the screen's size, shared by the screens that show it
    QString bandTitle;
    QList<QPointer<QEventLoop>> modalLoops;
};

// Ends the program at once from any screen (every exit button). Tests may replace the action.
namespace app {
void terminate();
void setTerminateHandler(void (*handler)());
}
