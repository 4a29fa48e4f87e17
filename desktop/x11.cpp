#include "desktop/x11.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace desktop::x11 {
namespace {

xcb_connection_t* connection() {
    auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x != nullptr ? x->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

void mapAgain(xcb_connection_t* c, QWidget* window) {
    if (window->windowHandle() == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_unmap_window(c, id);
    // Weston maps a window again with the frame's top-left corner where the corner of its
    // last frame window was, which is its shadow's corner: one shadow further up and left
    // at every mapping. Its frame window is moved to the window's place first; passing the
    // window manager by (override-redirect) for the move, as the move is not a request.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    if (tree != nullptr && tree->parent != tree->root) {
        const xcb_window_t frame = tree->parent;
        const QPoint place = window->pos();
        const std::uint32_t on = 1;
        const std::uint32_t off = 0;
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

void markTransient(xcb_connection_t* c, QWidget* window) {
    if (window->windowHandle() == nullptr)
        return;
    const xcb_window_t root = rootOf(c);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(c);
}

// A message to the window manager about one of the program's windows, from a pager: window
// managers grant a pager what they may refuse the program itself.
void tellWindowManager(xcb_connection_t* c, QWidget* window, const char* message,
                       std::uint32_t detail = 0) {
    if (window->windowHandle() == nullptr)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, message);
    event.data.data32[0] = 2; // source: a pager
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = detail;
    const xcb_window_t root = rootOf(c);
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

void activateAsPager(xcb_connection_t* c, QWidget* window) {
    tellWindowManager(c, window, "_NET_ACTIVE_WINDOW");
}

void raiseAsPager(xcb_connection_t* c, QWidget* window) {
    // No sibling (data32[1]), the window on top of its layer (Above).
    tellWindowManager(c, window, "_NET_RESTACK_WINDOW", XCB_STACK_MODE_ABOVE);
}

void markTransientFor(xcb_connection_t* c, QWidget* window, QWidget* parent) {
    if (window->windowHandle() == nullptr || parent->windowHandle() == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(parent->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
    xcb_flush(c);
}

// A property that holds a list of windows or atoms.
std::vector<std::uint32_t> listProperty(xcb_connection_t* c, xcb_window_t window,
                                        xcb_atom_t property, xcb_atom_t type) {
    // A list longer than 64 KiB would be no window manager's.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, type, 0, 64 * 1024 / 4), nullptr);
    std::vector<std::uint32_t> result;
    if (reply != nullptr && reply->type == type && reply->format == 32) {
        const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        result.assign(items, items + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return result;
}

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
    const std::vector<std::uint32_t> ids = listProperty(c, window, property, XCB_ATOM_WINDOW);
    return ids.empty() ? xcb_window_t{XCB_WINDOW_NONE} : ids.front();
}

Arrangement arrangement(xcb_connection_t* c) {
    const xcb_window_t root = rootOf(c);
    Arrangement result;
    // Window managers that do not keep the list leave the property out: nothing is known.
    const xcb_atom_t listAtom = atom(c, "_NET_CLIENT_LIST_STACKING");
    xcb_get_property_reply_t* present = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, listAtom, XCB_ATOM_WINDOW, 0, 0), nullptr);
    result.known = present != nullptr && present->type == XCB_ATOM_WINDOW;
    std::free(present);
    if (!result.known)
        return result;
    std::map<xcb_window_t, QWidget*> own;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() != nullptr && top->isVisible())
            own[static_cast<xcb_window_t>(top->winId())] = top;
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    for (const xcb_window_t id : listProperty(c, root, listAtom, XCB_ATOM_WINDOW)) {
        if (const auto it = own.find(id); it != own.end()) {
            result.stacking.push_back(it->second);
            continue;
        }
        const std::vector<std::uint32_t> types = listProperty(c, id, typeAtom, XCB_ATOM_ATOM);
        if (std::find(types.begin(), types.end(), dock) != types.end())
            result.stacking.push_back(nullptr);
    }
    const xcb_window_t active = windowProperty(c, root, atom(c, "_NET_ACTIVE_WINDOW"));
    if (const auto it = own.find(active); it != own.end())
        result.active = it->second;
    return result;
}

// The name on the window manager's check window: asked once, and again when the check window
// changes (a window manager that starts, ends or is replaced after the program).
class WindowManagerName : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerName(xcb_connection_t* c)
        : c_(c), checkAtom_(atom(c, "_NET_SUPPORTING_WM_CHECK")),
          nameAtom_(atom(c, "_NET_WM_NAME")), root_(rootOf(c)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WindowManagerName() override {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    QString get() {
        if (!known_)
            read();
        return name_;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
            if (change->window == root_ && change->atom == checkAtom_)
                known_ = false;
        }
        return false;
    }

private:
    void read() {
        known_ = true;
        check_ = windowProperty(c_, root_, checkAtom_);
        name_.clear();
        if (check_ == XCB_WINDOW_NONE)
            return;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, check_, nameAtom_, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        if (reply != nullptr)
            name_ = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                      xcb_get_property_value_length(reply));
        std::free(reply);
    }

    xcb_connection_t* c_;
    xcb_atom_t checkAtom_;
    xcb_atom_t nameAtom_;
    xcb_window_t root_;
    bool known_ = false;
    xcb_window_t check_ = XCB_WINDOW_NONE;
    QString name_;
};

class X11WindowSystem : public QtWindowSystem {
public:
    explicit X11WindowSystem(xcb_connection_t* c) : c_(c), windowManager_(c) {}

    void activateAsPager(QWidget* window) override { x11::activateAsPager(c_, window); }
    void raiseAsPager(QWidget* window) override { x11::raiseAsPager(c_, window); }
    void markTransientFor(QWidget* window, QWidget* parent) override {
        x11::markTransientFor(c_, window, parent);
    }
    Arrangement arrangement() override { return x11::arrangement(c_); }
    void mapAgain(QWidget* window) override { x11::mapAgain(c_, window); }
    void markTransient(QWidget* window) override { x11::markTransient(c_, window); }
    QString windowManager() override { return windowManager_.get(); }

private:
    xcb_connection_t* c_;
    WindowManagerName windowManager_;
};

} // namespace

QByteArray desktopSettings() {
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return {};
    // Asked at every beep, so a parent's switch counts at once: a few round trips.
    const auto ask = [c](const char* name) {
        return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    };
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

std::unique_ptr<WindowSystem> makeWindowSystem() { return makeWindowSystem(connection()); }

std::unique_ptr<WindowSystem> makeWindowSystem(xcb_connection_t* c) {
    if (c == nullptr)
        return nullptr;
    return std::make_unique<X11WindowSystem>(c);
}

} // namespace desktop::x11
