// A launcher on a Wayland desktop, as a task bar or menu is one: a window of its own that the
// compositor gives the keyboard to, and once it has it, an activation token of the
// compositor's for the program it launches (xdg-activation), printed on a line of its own.
// It keeps its window until its standard input closes, and says when the keyboard leaves it.
#define _GNU_SOURCE
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

// Size of the window and of its buffer in pixels; the damage, the stride and the pool size all
// follow from these two.
enum { width = 320, height = 240 };

// State shared by main and the listeners, which get its address as their data pointer. It starts
// zeroed, and main waits in turn for focused and token to be filled in by events.
struct launcher {
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct wl_seat* seat;
    struct xdg_wm_base* shell;
    struct xdg_activation_v1* activation;
    struct wl_surface* surface;
    struct wl_buffer* buffer;
    // Serial of the latest keyboard enter on our surface; the token request quotes it.
    uint32_t serial;
    int focused;
    // Set once the first configure has attached the buffer, so later ones do not attach it again.
    int configured;
    // Heap copy of the token, null until it arrives; leave also reads it to tell whether the
    // launch phase has begun.
    char* token;
};

// Ends the process, so callers go on after the check without an else branch.
static void fail(const char* what) {
    fprintf(stderr, "launcher: %s\n", what);
    exit(1);
}

// Runs for each interface the compositor announces and binds the ones needed, at version 1. Only
// the first seat is taken; an interface that is not announced leaves its pointer null for main to
// check.
static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
    struct launcher* l = data;
    (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        l->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        l->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && l->seat == NULL)
        l->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        l->shell = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, xdg_activation_v1_interface.name) == 0)
        l->activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {.global = global,
                                                              .global_remove = global_remove};

// A client that leaves pings unanswered may be treated as hung by the compositor.
static void ping(void* data, struct xdg_wm_base* shell, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(shell, serial);
}

static const struct xdg_wm_base_listener shell_listener = {.ping = ping};

// xdg-shell forbids attaching a buffer before the first configure, so the window gets its picture
// here and not in main.
static void surface_configure(void* data, struct xdg_surface* xdg_surface, uint32_t serial) {
    struct launcher* l = data;
    xdg_surface_ack_configure(xdg_surface, serial);
    if (!l->configured) {
        wl_surface_attach(l->surface, l->buffer, 0, 0);
        wl_surface_damage(l->surface, 0, 0, width, height);
    }
    // The commit makes the acknowledgement take effect; on later configures it carries no new
    // buffer, and the old content stays.
    wl_surface_commit(l->surface);
    l->configured = 1;
}

static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

// The proposed size is ignored: the window keeps its 320 by 240 buffer.
static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                               struct wl_array* states) {
    (void)data, (void)toplevel, (void)w, (void)h, (void)states;
}

// A close request is ignored too, since the life of the window hangs on standard input.
static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
    (void)data, (void)toplevel;
}

// Newer protocol versions' events are not bound: version 1 of each interface is.
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

static void keymap(void* data, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size) {
    (void)data, (void)k, (void)format, (void)size;
    // The descriptor belongs to the receiver, so it is closed even though the keymap is not used;
    // otherwise each keymap event would leak one.
    close(fd);
}

static void enter(void* data, struct wl_keyboard* k, uint32_t serial, struct wl_surface* surface,
                  struct wl_array* keys) {
    struct launcher* l = data;
    (void)k, (void)keys;
    if (surface == l->surface) {
        l->serial = serial;
        l->focused = 1;
    }
}

static void leave(void* data, struct wl_keyboard* k, uint32_t serial, struct wl_surface* surface) {
    struct launcher* l = data;
    (void)k, (void)serial, (void)surface;
    // The test reads where the keyboard went once the launched program came to the front.
    if (l->focused && l->token != NULL) {
        printf("left\n");
        fflush(stdout);
    }
    l->focused = 0;
}

static void key(void* data, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key,
                uint32_t state) {
    (void)data, (void)k, (void)serial, (void)time, (void)key, (void)state;
}

static void modifiers(void* data, struct wl_keyboard* k, uint32_t serial, uint32_t depressed,
                      uint32_t latched, uint32_t locked, uint32_t group) {
    (void)data, (void)k, (void)serial, (void)depressed, (void)latched, (void)locked, (void)group;
}

static const struct wl_keyboard_listener keyboard_listener = {
    .keymap = keymap, .enter = enter, .leave = leave, .key = key, .modifiers = modifiers};

static void token_done(void* data, struct xdg_activation_token_v1* token, const char* text) {
    struct launcher* l = data;
    (void)token;
    // The text is valid only while this callback runs, hence the copy.
    l->token = strdup(text);
}

static const struct xdg_activation_token_v1_listener token_listener = {.done = token_done};

// A window of one colour, in shared memory.
static struct wl_buffer* solid(struct wl_shm* shm) {
    // Four bytes a pixel: a stride of 320 * 4 = 1280 and a size of 1280 * 240 = 307200 bytes.
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("launcher", MFD_CLOEXEC);
    // A new memfd is empty; without a length, writing through the mapping would raise SIGBUS.
    if (fd < 0 || ftruncate(fd, size) < 0)
        fail("no shared memory");
    // The mapping must be shared, or the compositor would not see the pixels written here.
    uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        fail("no shared memory");
    for (int i = 0; i < width * height; ++i)
        pixels[i] = 0xff8040c0;
    munmap(pixels, size);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and the descriptor was duplicated when the request
    // was queued, so both handles can go now.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(int argc, char** argv) {
    const char* app_id = argc > 1 ? argv[1] : NULL;
    struct launcher l = {0};
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL)
        fail("no Wayland display");
    struct wl_registry* registry = wl_display_get_registry(display);
    // The listener is in place before the roundtrip, which returns once the announcements have
    // been handled; only then do the null checks below mean anything.
    wl_registry_add_listener(registry, &registry_listener, &l);
    wl_display_roundtrip(display);
    if (!l.compositor || !l.shm || !l.seat || !l.shell)
        fail("the compositor lacks a core interface");
    if (!l.activation)
        fail("the compositor offers no xdg-activation");
    xdg_wm_base_add_listener(l.shell, &shell_listener, NULL);
    wl_keyboard_add_listener(wl_seat_get_keyboard(l.seat), &keyboard_listener, &l);
    // Must come before the first events of the surface are dispatched, because surface_configure
    // attaches this buffer.
    l.buffer = solid(l.shm);
    l.surface = wl_compositor_create_surface(l.compositor);
    struct xdg_surface* xdg_surface = xdg_wm_base_get_xdg_surface(l.shell, l.surface);
    xdg_surface_add_listener(xdg_surface, &surface_listener, &l);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg_surface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, &l);
    xdg_toplevel_set_title(toplevel, "launcher");
    // This commit without a buffer asks for the first configure.
    wl_surface_commit(l.surface);
    // Each dispatch sends queued requests, blocks for events and runs the listeners; enter ends
    // the loop.
    while (!l.focused)
        if (wl_display_dispatch(display) < 0)
            fail("the display went away");
    printf("focused\n");
    // Standard output to a pipe is block-buffered, so without the flush the reader would wait for
    // this line.
    fflush(stdout);

    struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(l.activation);
    xdg_activation_token_v1_add_listener(token, &token_listener, &l);
    // Serial, surface and application id describe the request and must be set before its commit.
    // The serial comes from enter, which is why focus is awaited first.
    xdg_activation_token_v1_set_serial(token, l.serial, l.seat);
    xdg_activation_token_v1_set_surface(token, l.surface);
    if (app_id != NULL)
        xdg_activation_token_v1_set_app_id(token, app_id);
    xdg_activation_token_v1_commit(token);
    while (l.token == NULL)
        if (wl_display_dispatch(display) < 0)
            fail("the display went away");
    printf("token %s\n", l.token);
    fflush(stdout);

    // The window stays, the events answered, until the test closes standard input.
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        // Replies queued by the listeners, such as a pong, would otherwise lie unsent while poll
        // sleeps.
        wl_display_flush(display);
        if (poll(fds, 2, -1) < 0)
            break;
        // Any event counts, not just POLLIN, as a closed pipe may report only a hang-up. Bytes
        // that arrive are thrown away; end of input or a read error ends the loop.
        if (fds[1].revents) {
            char buffer[64];
            if (read(0, buffer, sizeof buffer) <= 0)
                break;
        }
        // Dispatch only when there is something to read, since it could otherwise block and miss
        // the closing of standard input.
        if (fds[0].revents & POLLIN && wl_display_dispatch(display) < 0)
            break;
    }
    // Dropping the connection makes the compositor remove the window and the other objects, so
    // they are not destroyed one by one.
    wl_display_disconnect(display);
    return 0;
}
