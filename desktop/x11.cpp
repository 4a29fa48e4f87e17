#include "desktop/x11.h"

#include "ui/clock.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QScreen>
#include <QSizeF>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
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

void tellWindowManager(xcb_connection_t* c, QWidget* window, const char* message,
                       std::uint32_t detail = 0) {
    if (window->windowHandle() == nullptr)
        return;
    // Source 2: a pager.
    sendToWindowManager(c, static_cast<xcb_window_t>(window->winId()), atom(c, message),
                        {2, XCB_CURRENT_TIME, detail, 0, 0});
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

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's place on the screen and its size.
Rect rectOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(c, window);
    const xcb_translate_coordinates_cookie_t place =
        xcb_translate_coordinates(c, window, root, 0, 0);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, size, nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(c, place, nullptr);
    Rect r;
    if (g != nullptr && t != nullptr)
        r = {t->dst_x, t->dst_y, g->width, g->height};
    std::free(g);
    std::free(t);
    return r;
}

// The child of the root that holds a window: the window manager's frame of it, or itself.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    // Frames nest a few windows deep at most (IceWM holds its clients two levels down).
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (tree == nullptr)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

bool hasAtom(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t value) {
    const std::vector<std::uint32_t> atoms = listProperty(c, window, property, XCB_ATOM_ATOM);
    return std::find(atoms.begin(), atoms.end(), value) != atoms.end();
}

// Whether a rectangle lies wholly in the room the bars took from the work area, along one
// edge of the screen.
bool inBarRoom(const Rect& r, const Rect& work) {
    if (r.width < 2 || r.height < 2 || work.width <= 0 || work.height <= 0)
        return false;
    return r.y + r.height <= work.y || r.y >= work.y + work.height || r.x + r.width <= work.x ||
           r.x >= work.x + work.width;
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
    const xcb_atom_t stateAtom = atom(c, "_NET_WM_STATE");
    const xcb_atom_t fullScreenAtom = atom(c, "_NET_WM_STATE_FULLSCREEN");
    // The order is the X server's own, frames and all: some bars are no client of the window
    // manager's (Fluxbox's toolbar, IceWM's task bar), and a window manager's list may leave
    // its layers out (Fluxbox's does).
    std::map<xcb_window_t, QWidget*> own;
    std::map<xcb_window_t, QWidget*> ownByTop;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == nullptr || !top->isVisible())
            continue;
        const auto id = static_cast<xcb_window_t>(top->winId());
        own[id] = top;
        if (const xcb_window_t frame = topLevelOf(c, id, root); frame != XCB_WINDOW_NONE)
            ownByTop[frame] = top;
        if (!hasAtom(c, id, stateAtom, fullScreenAtom))
            continue;
        const Rect r = rectOf(c, id, root);
        const QScreen* s = top->screen();
        if (s != nullptr &&
            QSize(r.width, r.height) == (QSizeF(s->size()) * s->devicePixelRatio()).toSize())
            result.fullScreen.push_back(top);
    }
    // Panels and docks by their type, wherever they stand; other windows by lying in the
    // room the bars took from the work area.
    const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    std::vector<xcb_window_t> docks;
    for (const xcb_window_t id :
         listProperty(c, root, atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))
        if (own.count(id) == 0 && hasAtom(c, id, typeAtom, dock))
            docks.push_back(topLevelOf(c, id, root));
    const std::vector<std::uint32_t> area =
        listProperty(c, root, atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    Rect work;
    if (area.size() >= 4)
        work = {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (tree == nullptr)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(count);
    for (int i = 0; i < count; ++i)
        asked.push_back(xcb_get_window_attributes(c, children[i]));
    std::vector<bool> shows(count);
    for (int i = 0; i < count; ++i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, asked[i], nullptr);
        shows[i] = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                   a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
    }
    for (int i = 0; i < count; ++i) {
        if (!shows[i])
            continue;
        if (const auto it = ownByTop.find(children[i]); it != ownByTop.end()) {
            result.stacking.push_back(it->second);
            continue;
        }
        if (std::find(docks.begin(), docks.end(), children[i]) != docks.end() ||
            inBarRoom(rectOf(c, children[i], root), work))
            result.stacking.push_back(nullptr);
    }
    std::free(tree);
    const xcb_window_t active = windowProperty(c, root, atom(c, "_NET_ACTIVE_WINDOW"));
    if (const auto it = own.find(active); it != own.end())
        result.active = it->second;
    return result;
}

// The old GNOME layer hint, which IceWM and Fluxbox still read: the layer over docks.
constexpr std::uint32_t aboveDocksLayer = 10;

void setLayer(xcb_connection_t* c, xcb_window_t window, bool managed) {
    const xcb_atom_t layer = atom(c, "_WIN_LAYER");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, layer, XCB_ATOM_CARDINAL, 32, 1,
                        &aboveDocksLayer);
    if (!managed)
        return;
    // The property is read at mapping; a window the window manager may have taken on already
    // (Qt maps a window before it is exposed) changes layer by asking.
    sendToWindowManager(c, window, layer, {aboveDocksLayer, XCB_CURRENT_TIME, 0, 0, 0});
}

void keepOverBarCover(xcb_connection_t* c, QWidget* window, QWidget* cover) {
    if (window->windowHandle() == nullptr || cover->windowHandle() == nullptr)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto coverId = static_cast<xcb_window_t>(cover->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                        32, 1, &coverId);
    setLayer(c, id, true);
    xcb_flush(c);
}

// Whether a window is unmapped, mapped or viewable; a window that has gone counts as unmapped.
std::uint8_t mapState(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const std::uint8_t state = a != nullptr ? a->map_state : std::uint8_t{XCB_MAP_STATE_UNMAPPED};
    std::free(a);
    return state;
}

// Whether the window manager has let a window go that was withdrawn: no longer in a state
// of its (WM_STATE gone or withdrawn), and unmapped.
bool released(xcb_connection_t* c, xcb_window_t window) {
    const xcb_atom_t wmState = atom(c, "WM_STATE");
    xcb_get_property_reply_t* state =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 1), nullptr);
    const bool stateGone = state == nullptr || state->type == XCB_ATOM_NONE ||
                           xcb_get_property_value_length(state) < 4 ||
                           *static_cast<const std::uint32_t*>(xcb_get_property_value(state)) == 0;
    std::free(state);
    return stateGone && mapState(c, window) == XCB_MAP_STATE_UNMAPPED;
}

bool viewable(xcb_connection_t* c, xcb_window_t window) {
    return mapState(c, window) == XCB_MAP_STATE_VIEWABLE;
}

// The window as a screen-sized dock in the layer over docks, mapped anew: a window manager
// reads a window's type at mapping only (IceWM keeps framing it as an ordinary window
// otherwise).
void mapAsBarCover(xcb_connection_t* c, xcb_window_t window, const Rect& place) {
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    // No full-screen state left for the window manager to restore.
    xcb_delete_property(c, window, atom(c, "_NET_WM_STATE"));
    setLayer(c, window, false);
    const std::uint32_t geometry[] = {
        static_cast<std::uint32_t>(place.x), static_cast<std::uint32_t>(place.y),
        static_cast<std::uint32_t>(place.width), static_cast<std::uint32_t>(place.height)};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    xcb_map_window(c, window);
    xcb_flush(c);
}

void withdraw(xcb_connection_t* c, xcb_window_t window) {
    xcb_unmap_window(c, window);
    // The synthetic unmap that ICCCM asks for, for a window manager that ignores the real one
    // of a window it has reparented.
    xcb_unmap_notify_event_t event{};
    event.response_type = XCB_UNMAP_NOTIFY;
    event.event = rootOf(c);
    event.window = window;
    xcb_send_event(c, 0, rootOf(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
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
    void askFullScreen(QWidget* window) override {
        if (window->windowHandle() == nullptr)
            return;
        // Add (1) the state, no second one, source: a pager.
        sendToWindowManager(c_, static_cast<xcb_window_t>(window->winId()),
                            atom(c_, "_NET_WM_STATE"),
                            {1, atom(c_, "_NET_WM_STATE_FULLSCREEN"), 0, 2, 0});
        xcb_flush(c_);
    }
    void coverOverBars(QWidget* window, std::function<void()> fn) override;
    void keepOverBarCover(QWidget* window, QWidget* cover) override {
        x11::keepOverBarCover(c_, window, cover);
    }
    Arrangement arrangement() override { return x11::arrangement(c_); }
    void mapAgain(QWidget* window) override { x11::mapAgain(c_, window); }
    void markTransient(QWidget* window) override { x11::markTransient(c_, window); }
    QString windowManager() override { return windowManager_.get(); }

private:
    // How often and how long to look whether the window manager has done its part.
    static constexpr int pollMs = 20;
    static constexpr int pollLimitMs = 3000;
    void whenDone(QWidget* window, std::function<bool()> done, std::function<void()> then,
                  int waited = 0);

    xcb_connection_t* c_;
    WindowManagerName windowManager_;
};

void X11WindowSystem::whenDone(QWidget* window, std::function<bool()> done,
                               std::function<void()> then, int waited) {
    // A window manager that never answers is given up on: the next step is taken anyway.
    if (waited >= pollLimitMs || done()) {
        then();
        return;
    }
    ui::clock().after(pollMs, window,
                      [this, window, done = std::move(done), then = std::move(then), waited] {
                          whenDone(window, done, then, waited + pollMs);
                      });
}

void X11WindowSystem::coverOverBars(QWidget* window, std::function<void()> fn) {
    if (window->windowHandle() == nullptr)
        return;
    xcb_connection_t* c = c_;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Where the window manager has the window full screen: its screen, in the X server's
    // pixels.
    Rect place = rectOf(c, id, rootOf(c));
    if (const QScreen* s = window->screen();
        s != nullptr && (place.width <= 0 || place.height <= 0)) {
        const QSize size = (QSizeF(s->size()) * s->devicePixelRatio()).toSize();
        place = {0, 0, size.width(), size.height()};
    }
    withdraw(c, id);
    whenDone(
        window, [c, id] { return released(c, id); },
        [this, c, id, place, window, fn = std::move(fn)] {
            mapAsBarCover(c, id, place);
            // What fn asks reaches the window manager after the mapping: the drill's windows
            // go back over the window with no wait; and again once it shows, for a window
            // manager that maps it later still.
            fn();
            whenDone(
                window, [c, id] { return viewable(c, id); }, fn);
        });
}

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
