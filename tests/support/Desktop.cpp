/*
 * Observes and drives the program's windows from the window system's side, over the xcb connection
 * that Qt already holds. Queries read window properties or the window tree and match the ids found
 * there against the program's own Screen widgets. Actions go out as X requests or as xdotool runs.
 * Several functions take one of two paths, depending on whether a window manager announces itself
 * on the root window. The waiting functions poll these queries while Qt goes on handling events,
 * because the window system answers an action some time later.
 */
#include "Desktop.h"

#include "widgets/Screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace desktop {

namespace {

    xcb_connection_t* connection()
    {
        // The native interface is null when Qt runs on a platform other than X11; onX11 turns that
        // into false.
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

    // xcb hands each reply over as malloc'd memory that the caller must release with free. The
    // wrapper does so on every return path, and a null reply from a failed request needs no
    // special care.
    template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
    template <typename T> Reply<T> reply(T* r) { return Reply<T>(r, &std::free); }

    xcb_atom_t atom(const char* name)
    {
        // An atom keeps its number as long as the server runs, so each name costs one round trip
        // and is then answered from here.
        static QHash<QByteArray, xcb_atom_t> known;
        const QByteArray key(name);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
        // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE
        // comes back only when the request itself fails.
        auto r = reply(xcb_intern_atom_reply(
            connection(), xcb_intern_atom(connection(), 0, static_cast<uint16_t>(key.size()), name), nullptr));
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        known.insert(key, a);
        return a;
    }

    QString atomName(xcb_atom_t a)
    {
        auto r = reply(xcb_get_atom_name_reply(connection(), xcb_get_atom_name(connection(), a), nullptr));
        return r ? QString::fromLatin1(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()))
                 : QString();
    }

    QList<quint32> property32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
    {
        QList<quint32> values;
        // The limit of 4096 counts 32-bit units, not bytes. A property that is missing, or is of
        // another type than asked for, ends as an empty list.
        auto r = reply(xcb_get_property_reply(
            connection(), xcb_get_property(connection(), 0, w, property, type, 0, 4096), nullptr));
        if (r && r->format == 32) {
            const auto* v = static_cast<const quint32*>(xcb_get_property_value(r.get()));
            // The length is in bytes: 12 bytes hold three values.
            for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i)
                values << v[i];
        }
        return values;
    }

    // The program's screens that have a platform window, by X window.
    QHash<WindowId, QWidget*> screensById()
    {
        QHash<WindowId, QWidget*> byId;
        // The handle is checked before idOf because winId would create a platform window for a
        // screen that has none yet, and the query would change what it observes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Screen*>(w) && w->windowHandle() && w->windowHandle()->handle())
                byId.insert(idOf(w), w);
        return byId;
    }

    bool viewable(xcb_window_t w)
    {
        auto r
            = reply(xcb_get_window_attributes_reply(connection(), xcb_get_window_attributes(connection(), w), nullptr));
        // A window destroyed between being listed and being asked about gives no reply and counts
        // as not viewable.
        return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QString nameOf(WindowId id)
    {
        const auto byId = screensById();
        // A window that is none of the program's screens is shown by its id in hexadecimal, so 255
        // reads 0xff.
        if (QWidget* w = byId.value(id))
            return w->objectName();
        return QStringLiteral("0x%1").arg(id, 0, 16);
    }

    void sendClientMessage(
        WindowId target, WindowId about, xcb_atom_t type, const std::array<quint32, 5>& data, bool toRoot)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = about;
        event.type = type;
        for (int i = 0; i < 5; ++i)
            event.data.data32[i] = data[static_cast<std::size_t>(i)];
        // Window managers listen on the root window with these two masks, so a message sent there
        // reaches them. With the empty mask the event goes to the client that created the target
        // window.
        const uint32_t mask = toRoot ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY
                                     : XCB_EVENT_MASK_NO_EVENT;
        xcb_send_event(connection(), 0, target, mask, reinterpret_cast<const char*>(&event));
        // xcb only queues requests; without the flush the message could stay in the buffer while
        // the caller waits for its effect.
        xcb_flush(connection());
    }

}

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb") && connection(); }

bool windowManagerRuns() { return !property32(root(), atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).isEmpty(); }

QString windowManagerName()
{
    const QString given = qEnvironmentVariable("OSKA_WINDOW_MANAGER");
    return given.isEmpty() ? (windowManagerRuns() ? QStringLiteral("?") : QStringLiteral("none")) : given;
}

WindowId idOf(const QWidget* window) { return static_cast<WindowId>(window->winId()); }

QImage windowImage(WindowId window, const QSize& size)
{
    auto r = reply(xcb_get_image_reply(connection(),
        xcb_get_image(connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(size.width()),
            static_cast<uint16_t>(size.height()), ~0u),
        nullptr));
    // The pixels are read as four bytes each, so a 100 by 50 image needs at least 20000 bytes.
    // Another depth or a short reply gives the null image.
    if (!r || r->depth != 24 || xcb_get_image_data_length(r.get()) < size.width() * size.height() * 4)
        return {};
    // QImage only points into the reply's memory here; the copy is needed because the reply is
    // freed on return.
    return QImage(xcb_get_image_data(r.get()), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32)
        .copy();
}

WindowId inputFocus()
{
    auto r = reply(xcb_get_input_focus_reply(connection(), xcb_get_input_focus(connection()), nullptr));
    return r ? r->focus : 0;
}

WindowId activeWindow()
{
    if (windowManagerRuns()) {
        const auto active = property32(root(), atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
        return active.isEmpty() ? 0 : active.front();
    }
    return inputFocus();
}

QList<WindowId> stacking()
{
    const auto ours = screensById();
    QList<WindowId> order;
    if (windowManagerRuns()) {
        // xfwm4 leaves the stacking list out while it manages a single window; then the list of clients
        // (in the order they were mapped) is the stack.
        QList<quint32> stack = property32(root(), atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        if (stack.isEmpty())
            stack = property32(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        for (quint32 w : stack)
            if (ours.contains(w) && viewable(w))
                order << w;
        return order;
    }
    // With no manager to put frames around them, top-level windows are direct children of the
    // root, and the server lists children from bottom to top.
    auto tree = reply(xcb_query_tree_reply(connection(), xcb_query_tree(connection(), root()), nullptr));
    if (!tree)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (ours.contains(children[i]) && viewable(children[i]))
            order << children[i];
    return order;
}

QList<WindowId> taskbarEntries()
{
    const auto ours = screensById();
    QList<WindowId> entries;
    for (quint32 w : property32(root(), atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))
        if (ours.contains(w) && !states(w).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
            entries << w;
    return entries;
}

WindowId transientFor(WindowId window)
{
    const auto values = property32(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    return values.isEmpty() ? 0 : values.front();
}

QStringList states(WindowId window)
{
    QStringList names;
    for (quint32 a : property32(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM))
        names << atomName(a);
    return names;
}

QWidget* screenOnTop()
{
    const auto order = stacking();
    // The last entry is the topmost window, as the order runs from bottom to top.
    return order.isEmpty() ? nullptr : screensById().value(order.back());
}

QWidget* screenWithKeyboard() { return screensById().value(activeWindow()); }

// settle compares this text from one poll to the next, so whatever is added here also counts as a
// change that prolongs its wait.
QString describe()
{
    QStringList stack;
    for (WindowId w : stacking())
        stack << nameOf(w);
    const QWidget* qtActive = QApplication::activeWindow();
    return QStringLiteral("[%1] stack (bottom to top): %2; active: %3; X focus: %4; Qt's active window: %5")
               .arg(windowManagerName(), stack.join(QStringLiteral(", ")), nameOf(activeWindow()), nameOf(inputFocus()),
                   qtActive ? qtActive->objectName() : QStringLiteral("none"))
        + QStringLiteral(" (focus window %1, modal %2)")
              .arg(QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName()
                                                  : QStringLiteral("none"),
                  QGuiApplication::modalWindow() ? QGuiApplication::modalWindow()->objectName()
                                                 : QStringLiteral("none"));
}

int run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A short-lived tool may have ended during waitForStarted, before the connection to finished
    // was made. Entering the loop then would wait for a signal that has already gone by.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // A tool that crashed gives -1 too, like one that did not start within five seconds.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void key(const QString& keys) { run(QStringLiteral("xdotool"), { QStringLiteral("key"), keys }); }

void clickAt(const QPoint& global)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

// At a scale of 1.5, the global position (100, 50) becomes (150, 75).
QPoint onDesktop(const QWidget* widget, const QPoint& local)
{
    // Qt's coordinates are the desktop's divided by the scale, positions as well as sizes.
    return widget->mapToGlobal(local) * widget->devicePixelRatioF();
}

void click(const QWidget* control) { clickAt(onDesktop(control, control->rect().center())); }

void activate(WindowId window)
{
    if (windowManagerRuns()) {
        // Source 2: a pager or taskbar, the student's own request.
        sendClientMessage(root(), window, atom("_NET_ACTIVE_WINDOW"), { 2, XCB_CURRENT_TIME, 0, 0, 0 }, true);
        return;
    }
    xcb_set_input_focus(connection(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection());
}

void requestClose(WindowId window)
{
    if (windowManagerRuns()) {
        // The time comes first and the source second here, the reverse of the order in
        // _NET_ACTIVE_WINDOW.
        sendClientMessage(root(), window, atom("_NET_CLOSE_WINDOW"), { XCB_CURRENT_TIME, 2, 0, 0, 0 }, true);
        return;
    }
    sendClientMessage(
        window, window, atom("WM_PROTOCOLS"), { atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0 }, false);
}

// The condition is tested before the time, so one that already holds returns at once, and it gets
// a last test after the final pause.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Each change restarts the quiet clock but not the overall one, which bounds the wait. With the
// defaults, a change seen at 200 ms moves the end to about 500 ms, and constant change ends it at
// about 5000 ms.
void settle(int quietMs, int timeoutMs)
{
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    QString last = describe();
    while (quiet.elapsed() < quietMs && clock.elapsed() < timeoutMs) {
        QTest::qWait(30);
        const QString now = describe();
        if (now != last) {
            last = now;
            quiet.restart();
        }
    }
}

// Installed on the application, it sees the events of all objects in the main thread. It returns
// false throughout, so counting never holds an event back. The counts are keyed by widget pointer,
// and receivers reads names through those pointers, so a counted window must live until the next
// reset.
struct InputCounter::Filter : QObject {
    QHash<const QWidget*, int> keys, presses;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress)
            return false;
        // Counted where Qt hands the event to a window: input to a window blocked by another never
        // gets there.
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window)
            return false;
        // The event names a QWindow while callers ask by widget, so the top-level widget owning
        // that window is looked up. A first event starts from an inserted 0.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                ++(type == QEvent::KeyPress ? keys : presses)[w];
        return false;
    }
};

InputCounter::InputCounter()
    : filter(new Filter)
{
    qApp->installEventFilter(filter);
}

// Deleting a QObject also takes it off the application's list of event filters, so no separate
// removal is needed.
InputCounter::~InputCounter() { delete filter; }

void InputCounter::reset()
{
    filter->keys.clear();
    filter->presses.clear();
}

// A window that received nothing has no entry and reads as 0.
int InputCounter::keys(const QWidget* window) const { return filter->keys.value(window); }
int InputCounter::presses(const QWidget* window) const { return filter->presses.value(window); }

QStringList InputCounter::receivers() const
{
    QStringList names;
    for (const QWidget* w : filter->keys.keys())
        names << w->objectName();
    for (const QWidget* w : filter->presses.keys())
        if (!names.contains(w->objectName()))
            names << w->objectName();
    // The hash yields its keys in no fixed order; sorting gives callers a list they can compare.
    names.sort();
    return names;
}

}
