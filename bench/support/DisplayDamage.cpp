/*
 * Moves and clicks the real pointer through the X server, and times drawing by the server's damage
 * reports. Three connections take part: the program's own, one that sends pointer input, and one
 * for each DamageWatch. The server keeps order only within a connection, so a round trip on the
 * right one is what proves that earlier requests are done. For a timed action, watch comes first,
 * then the action, then waitUntilDrawn, which runs the program's events while it waits.
 */
#include "DisplayDamage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <stdexcept>

namespace display {

namespace {

    // Null when there is no application object yet or Qt runs on a platform other than xcb; onX11
    // rests on this.
    xcb_connection_t* programConnection()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->connection() : nullptr;
    }

    // Every request sent on `c` before this call has been carried out by the server when it returns.
    void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}

bool onX11() { return programConnection() != nullptr; }

void syncWithServer()
{
    if (xcb_connection_t* c = programConnection())
        roundTrip(c);
}

namespace {
    // Made on first use and then kept for the rest of the process. If the setup throws, the static
    // stays unset and the next call tries again.
    xcb_connection_t* inputConnection()
    {
        static xcb_connection_t* c = [] {
            xcb_connection_t* made = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(made))
                throw std::runtime_error("no connection to the display for the pointer");
            const xcb_query_extension_reply_t* extension = xcb_get_extension_data(made, &xcb_test_id);
            if (!extension || !extension->present)
                throw std::runtime_error("the display has no XTEST extension");
            return made;
        }();
        return c;
    }

    xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
}

void movePointerTo(QWidget* w)
{
    xcb_connection_t* c = inputConnection();
    const qreal ratio = w->devicePixelRatioF();
    // Qt measures in logical pixels and X in device pixels. At ratio 2, a 100 by 40 widget placed
    // at (30, 50) has its middle at (80, 70) in the window, which becomes (160, 140).
    const QPoint inWindow = w->mapTo(w->window(), QPoint(w->width() / 2, w->height() / 2)) * ratio;
    // Where the X server has the window now: Qt's own idea of its place may still be the one before the
    // window manager put the window where it stays.
    QPoint global = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)) * ratio;
    // A null reply leaves the position worked out by Qt in use.
    if (xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(c,
            xcb_translate_coordinates(c, static_cast<xcb_window_t>(w->window()->winId()), root(c),
                static_cast<int16_t>(inWindow.x()), static_cast<int16_t>(inWindow.y())),
            nullptr)) {
        global = QPoint(at->dst_x, at->dst_y);
        std::free(at);
    }
    // Detail 0 makes the coordinates absolute on the root window rather than a step from the
    // present position.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(c), static_cast<int16_t>(global.x()),
        static_cast<int16_t>(global.y()), 0);
    // The pointer has moved when this returns, so a press sent afterwards is made at the new
    // place.
    roundTrip(c);
}

// Presses wherever the pointer is, so movePointerTo has to come first. It only sends the two
// events: the program receives them later, when its event loop runs.
void pressAndRelease()
{
    xcb_connection_t* c = inputConnection();
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

struct DamageWatch::State {
    xcb_connection_t* connection = nullptr;
    // The server assigns extension event numbers at run time, so the base has to be asked for.
    uint8_t firstEvent = 0;
    xcb_damage_damage_t damage = 0;
    QList<QRect> ignored;
    int counted = 0;

    // Reads the damage reports that have arrived; counts those outside the ignored rectangles.
    void read()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            if ((e->response_type & 0x7f) == firstEvent + XCB_DAMAGE_NOTIFY) {
                const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
                // Reports of an object destroyed by a later watch may still be queued; they must
                // not count for the new one.
                if (d->damage == damage) {
                    const QRect area(d->area.x, d->area.y, d->area.width, d->area.height);
                    bool clockOnly = false;
                    // A report is dropped only if one rectangle holds all of it. With (9, 9) sized
                    // 102 by 22 ignored, damage at (10, 10) sized 100 by 20 is dropped, but the
                    // same damage 102 wide counts.
                    for (const QRect& r : ignored)
                        clockOnly = clockOnly || r.contains(area);
                    if (!clockOnly && !area.isEmpty())
                        ++counted;
                }
            }
            std::free(e);
        }
    }
};

DamageWatch::DamageWatch()
    : state(std::make_unique<State>())
{
    if (!onX11())
        throw std::runtime_error("the program does not draw on an X server");
    state->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(state->connection))
        throw std::runtime_error("no second connection to the display");
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(state->connection, &xcb_damage_id);
    if (!extension || !extension->present)
        throw std::runtime_error("the display has no DAMAGE extension");
    state->firstEvent = extension->first_event;
    // The client states its DAMAGE version before it uses the extension; the answer itself is not
    // needed.
    std::free(
        xcb_damage_query_version_reply(state->connection, xcb_damage_query_version(state->connection, 1, 1), nullptr));
}

DamageWatch::~DamageWatch()
{
    if (state->damage)
        xcb_damage_destroy(state->connection, state->damage);
    xcb_disconnect(state->connection);
}

void DamageWatch::watch(QWidget* window, const QList<QRect>& ignored)
{
    if (state->damage)
        xcb_damage_destroy(state->connection, state->damage);
    state->damage = xcb_generate_id(state->connection);
    // At the raw level each drawing operation is reported. The other levels report by accumulated
    // damage, which would have to be cleared for repeated drawing to show.
    xcb_damage_create(state->connection, state->damage, static_cast<xcb_drawable_t>(window->winId()),
        XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // Brings in the reports of what was drawn up to now, so that read can take them off the queue
    // before the count returns to zero.
    roundTrip(state->connection);
    state->read();
    state->ignored = ignored;
    state->counted = 0;
}

// Each new report restarts the quiet timer. With reports at 12 and 30 ms and quietMs at 40, the
// wait ends near 70 ms but returns the time near 30. If the deadline passes while drawing goes on,
// the latest time so far is returned.
std::optional<std::chrono::steady_clock::time_point> DamageWatch::waitUntilDrawn(int timeoutMs, int quietMs)
{
    xcb_connection_t* program = programConnection();
    // The reports wake the wait as the program's own events do.
    QSocketNotifier reports(xcb_get_file_descriptor(state->connection), QSocketNotifier::Read);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QTimer quiet;
    quiet.setSingleShot(true);
    std::optional<std::chrono::steady_clock::time_point> last;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    for (;;) {
        const int before = state->counted;
        state->read();
        if (state->counted > before) {
            // The rest of the frame: whatever the program sent the server before now is drawn once a
            // round trip on its connection returns, and its reports are here once one on ours does.
            roundTrip(program);
            roundTrip(state->connection);
            // Waiting for the reply may move reports from the socket into xcb's own queue, where
            // the notifier cannot see them. They are read here, before the loop sleeps.
            state->read();
            last = std::chrono::steady_clock::now();
            quiet.start(quietMs);
        }
        if (last && !quiet.isActive())
            return last;
        if (!deadline.isActive())
            return last;
        // Sleeps until an event, a damage report or the end of either timer.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();
    }
}

int DamageWatch::counted() const { return state->counted; }

}
