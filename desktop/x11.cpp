/*
 * Sends requests and messages to the window manager, the launcher and the settings manager over
 * raw XCB. Each task comes as a pair of overloads: one borrows Qt's connection and does nothing
 * without an X server, the other does the work on the connection it is given and leaves it open.
 * The sending functions end with a flush, because XCB only queues requests until then. Replies are
 * heap blocks that the code here frees, and a failed request shows as a null reply.
 */
#include "desktop/x11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace desktop::x11 {
namespace {

// Qt owns this connection, so it must not be closed here. On a platform other than X11 the native
// interface is null, and so is the result.
xcb_connection_t* connection() {
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x != nullptr ? x->connection() : nullptr;
}

// Takes the server's first screen, the one that the S0 in the settings selection's name also
// stands for.
xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Waits for the reply, so each call costs a round trip. The 0 lets the server create a name it
// does not know yet, which leaves XCB_ATOM_NONE for a failed request.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

// A message about a window to the window manager, which listens on the root window.
void sendToWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t message,
                         const std::array<std::uint32_t, 5>& data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = message;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

} // namespace

void activateAsPager(xcb_connection_t* c, std::uint32_t window) {
    // Source 2: a pager, whose requests window managers grant where they may refuse the
    // program's own.
    sendToWindowManager(c, window, atom(c, "_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
    xcb_flush(c);
}

void activateAsPager(QWidget* window) {
    xcb_connection_t* c = connection();
    // winId() would create a native window for a widget that has none, so windowHandle() is
    // checked first.
    if (c == nullptr || window->windowHandle() == nullptr)
        return;
    activateAsPager(c, static_cast<std::uint32_t>(window->winId()));
}

void endStartupNotification(xcb_connection_t* c, const QByteArray& id) {
    if (id.isEmpty())
        return;
    // The startup-notification message, its value quoted, ended by a NUL and sent 20 bytes at
    // a time: the first as _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO.
    QByteArray message = "remove: ID=\"";
    // An id of a"b goes out as a\"b, so its quote does not end the value early.
    for (const char ch : id) {
        if (ch == '"' || ch == '\\')
            message += '\\';
        message += ch;
    }
    message += '"';
    message += '\0';
    const xcb_window_t root = rootOf(c);
    // The messages come from a window of the sender's own.
    const xcb_window_t source = xcb_generate_id(c);
    // Input-only and never mapped: only its id matters, which ties the parts of one message
    // together.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    // With a 10-byte id that needs no escapes the message has 12 + 10 + 1 + 1 = 24 bytes: 20 go
    // out as begin, the last 4 as more.
    for (qsizetype at = 0; at < message.size(); at += 20) {
        // Zeroed anew in each round, so a short last part is followed by zeros and not by bytes of
        // the part before.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = source;
        event.type = at == 0 ? begin : more;
        const QByteArray part = message.mid(at, 20);
        std::memcpy(event.data.data8, part.constData(), static_cast<std::size_t>(part.size()));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    // The server takes requests in order, so the events are out before their window goes.
    xcb_destroy_window(c, source);
    xcb_flush(c);
}

void endStartupNotification(const QByteArray& id) {
    if (xcb_connection_t* c = connection(); c != nullptr)
        endStartupNotification(c, id);
}

QByteArray desktopSettings() {
    xcb_connection_t* c = connection();
    return c != nullptr ? desktopSettings(c) : QByteArray();
}

QByteArray desktopSettings(xcb_connection_t* c) {
    // Asked at every beep, so a parent's switch counts at once: a few round trips.
    const auto ask = [c](const char* name) {
        return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    };
    // Both names are asked for before either reply is awaited, so together they cost one round
    // trip.
    const xcb_intern_atom_cookie_t selectionCookie = ask("_XSETTINGS_S0");
    const xcb_intern_atom_cookie_t propertyCookie = ask("_XSETTINGS_SETTINGS");
    xcb_intern_atom_reply_t* selection = xcb_intern_atom_reply(c, selectionCookie, nullptr);
    xcb_intern_atom_reply_t* property = xcb_intern_atom_reply(c, propertyCookie, nullptr);
    QByteArray result;
    if (selection != nullptr && property != nullptr) {
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection->atom), nullptr);
        if (owner != nullptr && owner->owner != XCB_WINDOW_NONE) {
            // A property longer than 64 KiB would be no settings manager's.
            xcb_get_property_reply_t* reply =
                xcb_get_property_reply(c,
                                       xcb_get_property(c, 0, owner->owner, property->atom,
                                                        property->atom, 0, 64 * 1024 / 4),
                                       nullptr);
            // The length asked for counts 4-byte units: 16384 of them make 64 KiB. A missing
            // property comes back with format 0 and leaves the result empty. The bytes are copied,
            // so the reply can be freed.
            if (reply != nullptr && reply->format == 8)
                result = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply));
            std::free(reply);
        }
        std::free(owner);
    }
    std::free(selection);
    std::free(property);
    return result;
}

} // namespace desktop::x11
