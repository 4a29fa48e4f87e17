/*
 * Talks to the X server directly over Qt's own xcb connection, for window manager matters:
 * recognising Weston's window manager, mapping a window again in place, and setting a window's
 * stacking hint and activation. Each entry point fetches the connection first and does nothing, or
 * answers false, where Qt does not run on X. Those that change a window also need its native
 * handle to exist already. They end with a flush, since xcb only queues requests until then.
 */
#include "ui/x11.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ui::x11 {
namespace {

// Null when Qt runs on another platform than X, as the native interface is then absent.
xcb_connection_t* connection() {
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x != nullptr ? x->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Waits for the server's answer. The 0 lets the server create an unknown atom, so XCB_ATOM_NONE
// comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t result = XCB_WINDOW_NONE;
    // A missing property comes back with type none and no data, so type, format and length are
    // checked before four bytes are copied; otherwise the result stays XCB_WINDOW_NONE.
    if (reply != nullptr && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
        xcb_get_property_value_length(reply) >= 4)
        std::memcpy(&result, xcb_get_property_value(reply), sizeof result);
    std::free(reply);
    return result;
}

} // namespace

bool westonWindowManager() {
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return false;
    static const xcb_atom_t supportingCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = atom(c, "_NET_WM_NAME");
    // The window manager may start or change after the program: its check window tells.
    static xcb_window_t checked = XCB_WINDOW_NONE;
    static bool found = false;
    const xcb_window_t check = windowProperty(c, rootOf(c), supportingCheck);
    // The name is read again only when the check window's id changes; with no window manager from
    // the start both are XCB_WINDOW_NONE and the answer stays false.
    if (check == checked)
        return found;
    checked = check;
    found = false;
    if (check == XCB_WINDOW_NONE)
        return false;
    // The length counts 32-bit units: 64 asks for at most 256 bytes.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, check, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply != nullptr) {
        const std::string_view value(
            static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        // The view points into the reply, so the comparison must come before the free.
        found = value == "Weston WM";
    }
    std::free(reply);
    return found;
}

void mapAgain(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window->windowHandle() == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_unmap_window(c, id);
    // Weston maps a window again with the frame's top-left corner where the corner of its
    // last frame window was, which is its shadow's corner: one shadow further up and left
    // at every mapping. Its frame window is moved to the window's place first; passing the
    // window manager by (override-redirect) for the move, as the move is not a request.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    // A parent other than the root is the frame a window manager put around the window; without
    // one there is nothing to move.
    if (tree != nullptr && tree->parent != tree->root) {
        const xcb_window_t frame = tree->parent;
        const QPoint place = window->pos();
        const std::uint32_t on = 1;
        const std::uint32_t off = 0;
        // Values go in the order of the mask bits, x before y. A negative place survives the cast
        // as two's complement: -8 is sent as 0xFFFFFFF8.
        const std::uint32_t position[] = {static_cast<std::uint32_t>(place.x()),
                                          static_cast<std::uint32_t>(place.y())};
        xcb_change_window_attributes(c, frame, XCB_CW_OVERRIDE_REDIRECT, &on);
        xcb_configure_window(c, frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_change_window_attributes(c, frame, XCB_CW_OVERRIDE_REDIRECT, &off);
    }
    std::free(tree);
    xcb_map_window(c, id);
    xcb_flush(c);
}

void keepAboveGroup(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window->windowHandle() == nullptr)
        return;
    const xcb_window_t root = rootOf(c);
    // Naming the root as the transient parent is the convention for a window that is transient for
    // its whole group. Replace mode drops any parent set before.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(c);
}

void activateAsPager(QWidget* window) {
    xcb_connection_t* c = connection();
    if (c == nullptr || window->windowHandle() == nullptr)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // source: a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_window_t root = rootOf(c);
    // Sent to the root with the substructure masks, the message reaches the window manager, which
    // selects for them there, and not the window itself.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

} // namespace ui::x11
