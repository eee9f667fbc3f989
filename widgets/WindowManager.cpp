/*
 * Talks to the X server directly over Qt's own xcb connection, to edit window properties and to
 * listen for keyboard focus. Each public function first asks for that connection and does nothing
 * when there is none, as on another platform. Property changes end with a flush, because xcb
 * otherwise keeps requests in its buffer.
 */
#include "WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace window_manager {

namespace {

    xcb_connection_t* connection()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 ? x11->connection() : nullptr;
    }

    // Waits for the server's answer. The 0 passed for only_if_exists makes the server create an
    // unknown name, so XCB_ATOM_NONE comes back only when the request fails.
    xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    std::vector<xcb_atom_t> atomList(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
    {
        std::vector<xcb_atom_t> atoms;
        // The limit of 1024 counts 32-bit units, while the value length below is in bytes, hence
        // the division by 4. A property that is not set has another type and gives an empty list.
        const auto cookie = xcb_get_property(c, 0, w, property, XCB_ATOM_ATOM, 0, 1024);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
        if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return atoms;
    }

}

void setOutOfTaskbar(QWindow* window, bool out)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    // winId() creates the native window if there is none yet, so the property can be written
    // before the first show.
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip[] = { atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER") };
    // Qt adds its own states to what the property holds when it maps the window.
    std::vector<xcb_atom_t> atoms = atomList(c, w, state);
    for (xcb_atom_t a : skip) {
        // Removing the atom first keeps repeated calls from listing it twice, and is all that is
        // needed when `out` is false. Other states in the list are kept.
        std::erase(atoms, a);
        if (out)
            atoms.push_back(a);
    }
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

namespace {

    class FocusWatch : public QAbstractNativeEventFilter {
    public:
        std::function<void(WId)> focused;
        bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
        {
            if (type != "xcb_generic_event_t" || !focused)
                return false;
            const auto* event = static_cast<const xcb_generic_event_t*>(message);
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            if ((event->response_type & 0x7f) != XCB_FOCUS_IN)
                return false;
            const auto* in = static_cast<const xcb_focus_in_event_t*>(message);
            // Left out are focus events that come only from where the pointer is, and those caused
            // by a keyboard grab starting.
            if (in->detail != XCB_NOTIFY_DETAIL_POINTER && in->mode != XCB_NOTIFY_MODE_GRAB)
                focused(static_cast<WId>(in->event));
            // False lets Qt handle the event as usual; this filter only observes.
            return false;
        }
    };

}

void watchKeyboardFocus(std::function<void(WId)> focused)
{
    if (!connection())
        return;
    // One filter serves the whole program: a later call replaces the callback, and an empty one
    // stops the reports.
    static FocusWatch* watch = nullptr;
    if (!watch) {
        watch = new FocusWatch;
        qApp->installNativeEventFilter(watch);
    }
    watch->focused = std::move(focused);
}

void updateTransientFor(QWindow* window)
{
    xcb_connection_t* c = connection();
    // Without a platform window there is nothing mapped to update, and winId() would create one.
    if (!c || !window || !window->handle())
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(window->winId());
    if (QWindow* parent = window->transientParent(); parent && parent->handle()) {
        const xcb_window_t p = static_cast<xcb_window_t>(parent->winId());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &p);
    } else {
        // With no parent, or one without a platform window, the old property must go, or it would
        // still name the former opener.
        xcb_delete_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
}

}
