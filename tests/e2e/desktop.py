"""A real desktop for the end-to-end tests: Xvfb with openbox, a session bus for the
accessibility tree, and the program under test. Acts through XTEST as a child does (clicks,
typed digits) and reads what shows as a parent does: screenshots, window geometry, the
accessibility tree. Every wait is for a condition, with a timeout.

Needs Debian's python3-xlib, python3-numpy, python3-gi, gir1.2-atspi-2.0, at-spi2-core and
dbus; run it with /usr/bin/python3.
"""
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

import numpy as np
from Xlib import X, XK, Xatom, display
from Xlib.ext import xtest

GREEN = (0, 128, 0)
MAIN = "ぽむりか"
BOARD = "　　　　"
CHOOSER = "すきなもようでどうぞ"
BACKDROP = "Form10"


class Failure(Exception):
    pass


def wait_for(what, condition, timeout=10.0, interval=0.05):
    """Polls until condition() gives a true value, which it returns; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


class Desktop:
    def __init__(self, width=1280, height=1024, window_manager=True):
        self.width, self.height = width, height
        self.procs = []
        self.scratch = tempfile.mkdtemp(prefix="pomurika-e2e-")
        self.name = self._start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.x = display.Display(self.name)
        self.root = self.x.screen().root
        self._start_session_bus()
        if window_manager:
            self._start_openbox()
        self.program = None

    # --- the desktop's own processes -------------------------------------------------------

    def _spawn(self, args, **kw):
        proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, **kw)
        self.procs.append(proc)
        return proc

    def _start_xvfb(self):
        # -displayfd: the server takes a free display itself, so a taken one is no failure.
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     f"{self.width}x{self.height}x24", "-nolisten", "tcp"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 20
        while not text.endswith(b"\n"):
            if not select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))[0]:
                raise Failure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise Failure("Xvfb ended at start")
            text += chunk
        os.close(read_end)
        return ":" + text.decode().strip()

    def _start_session_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, env=self.env)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("no session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility library reads the bus from this process's own environment.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = self.name

    def _start_openbox(self):
        self._spawn(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        check = self.atom("_NET_SUPPORTING_WM_CHECK")
        wait_for("openbox", lambda: self.root.get_full_property(check, Xatom.WINDOW), 20)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        try:
            self.x.close()
        except Exception:
            pass
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the program -------------------------------------------------------------------------

    def start(self, program, accessible=True, launcher=()):
        env = dict(self.env)
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.started = time.monotonic()
        self.program = subprocess.Popen([*launcher, program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return self.program

    def wait_ended(self, timeout=10):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def alive(self):
        return self.program is not None and self.program.poll() is None

    def output(self):
        if self.alive():
            return ""
        return self.program.stdout.read().decode(errors="replace")

    # --- windows -----------------------------------------------------------------------------

    def atom(self, name):
        return self.x.intern_atom(name)

    def clients(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        return [self.x.create_resource_object("window", w) for w in (prop.value if prop else [])]

    def title(self, window):
        prop = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        if prop:
            return prop.value.decode() if isinstance(prop.value, bytes) else prop.value
        name = window.get_wm_name()
        return name or ""

    def windows(self, title):
        """Client windows with this title, of this program, managed or not."""
        found = [w for w in self.clients() if self._safe(lambda: self.title(w)) == title]
        if not found:
            # A window that the manager does not list (withdrawn) is still a top-level.
            found = [w for w in self._top_levels() if self._safe(lambda: self.title(w)) == title]
        return found

    def window(self, title):
        found = self.windows(title)
        return found[0] if found else None

    def _top_levels(self):
        result = []
        for w in self.root.query_tree().children:
            result.append(w)
            try:
                result.extend(w.query_tree().children)
            except Exception:
                pass
        return result

    @staticmethod
    def _safe(fn, default=None):
        try:
            return fn()
        except Exception:
            return default

    def viewable(self, title):
        w = self.window(title)
        return bool(w) and self._safe(lambda: w.get_attributes().map_state) == X.IsViewable

    def client_rect(self, title):
        """(x, y, width, height) of the client area on the screen."""
        w = self.window(title)
        if not w:
            return None
        geo = w.get_geometry()
        pos = w.translate_coords(self.root, 0, 0)
        return (-pos.x, -pos.y, geo.width, geo.height)

    def frame_extents(self, title):
        w = self.window(title)
        prop = w.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        return tuple(prop.value) if prop else (0, 0, 0, 0)  # left, right, top, bottom

    def frame_position(self, title):
        x, y, _, _ = self.client_rect(title)
        left, _, top, _ = self.frame_extents(title)
        return (x - left, y - top)

    def active_title(self):
        prop = self.root.get_full_property(self.atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
        if not prop or not prop.value or not prop.value[0]:
            return None
        w = self.x.create_resource_object("window", prop.value[0])
        return self._safe(lambda: self.title(w))

    def focus_title(self):
        """The title of the top-level that holds the keyboard focus."""
        focus = self.x.get_input_focus().focus
        if not hasattr(focus, "id"):
            return None
        clients = {w.id: w for w in self.clients()}
        w = focus
        while w and w.id != self.root.id:
            if w.id in clients:
                return self.title(clients[w.id])
            w = self._safe(lambda: w.query_tree().parent)
        return None

    def keyboard_in(self, title):
        return self.active_title() == title and self.focus_title() == title

    # --- pixels ------------------------------------------------------------------------------

    def shot(self, x=0, y=0, w=None, h=None):
        """An RGB array of a part of the screen."""
        w = w or self.width
        h = h or self.height
        raw = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        pixels = np.frombuffer(raw.data, dtype=np.uint8).reshape(h, w, 4)
        return pixels[:, :, 2::-1]

    def save(self, path):
        """Keeps a screenshot as a PNG for a person to look at."""
        from PIL import Image  # only for looking; the checks need no PIL
        Image.fromarray(np.ascontiguousarray(self.shot())).save(path)

    @staticmethod
    def share(pixels, colour):
        return float(np.all(pixels == np.array(colour, dtype=np.uint8), axis=-1).mean())

    def edges_green(self):
        """The backdrop's green along all four edges of the screen, every pixel."""
        s = self.shot()
        edges = [s[0, :], s[-1, :], s[:, 0], s[:, -1]]
        return all(self.share(e, GREEN) == 1.0 for e in edges)

    # --- acting ------------------------------------------------------------------------------

    def click(self, x, y, button=1):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()
        time.sleep(0.03)
        xtest.fake_input(self.x, X.ButtonPress, button)
        self.x.sync()
        time.sleep(0.03)
        xtest.fake_input(self.x, X.ButtonRelease, button)
        self.x.sync()

    def click_in(self, title, x, y):
        """A click at a point of a window's client area."""
        left, top, _, _ = self.client_rect(title)
        self.click(left + x, top + y)

    def key(self, name, modifiers=()):
        codes = [self.x.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        for c in codes:
            xtest.fake_input(self.x, X.KeyPress, c)
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, c)
        self.x.sync()
        time.sleep(0.03)

    def type(self, text):
        names = {".": "period"}
        for ch in text:
            self.key(names.get(ch, ch))

    def _ask_window_manager(self, title, message, data):
        w = self.window(title)
        event = display.event.ClientMessage(window=w, client_type=self.atom(message),
                                            data=(32, data))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask |
                             X.SubstructureNotifyMask)
        self.x.sync()

    def minimize(self, title):
        """As the window manager's minimize button: WM_CHANGE_STATE to IconicState."""
        self._ask_window_manager(title, "WM_CHANGE_STATE", [3, 0, 0, 0, 0])

    def close_window(self, title):
        """As the window manager's close button: _NET_CLOSE_WINDOW from a pager."""
        self._ask_window_manager(title, "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


class Load:
    """Busy processes that keep the cores occupied while the program starts."""

    def __init__(self, count=4):
        self.procs = [subprocess.Popen(["sh", "-c", "while :; do :; done"],
                                       start_new_session=True) for _ in range(count)]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()


class Tree:
    """The program's accessibility tree, read over AT-SPI."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        Atspi.init()

    def app(self, name="pomurika"):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(i)
            if child is not None and child.get_name() == name:
                return child
        return None

    def nodes(self):
        app = wait_for("the program in the accessibility tree", self.app, 20)
        found = []

        def walk(node, depth):
            if node is None or depth > 12:
                return
            found.append(node)
            for i in range(node.get_child_count()):
                walk(node.get_child_at_index(i), depth + 1)
        walk(app, 0)
        return found

    def showing(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.SHOWING)

    def names(self, showing_only=True):
        return [n.get_name() for n in self.nodes() if not showing_only or self.showing(n)]

    def find(self, name, showing_only=True, role=None):
        for n in self.nodes():
            if n.get_name() == name and (not showing_only or self.showing(n)) and (
                    role is None or n.get_role_name() == role):
                return n
        return None

    def field(self, name):
        """The text of the edit box that bears this accessible name."""
        node = self.find(name, showing_only=False, role="text")
        if node is None:
            return None
        return self.Atspi.Text.get_text(node.get_text_iface(), 0, -1)

    def set_field(self, name, text):
        node = self.find(name, showing_only=False, role="text")
        self.Atspi.EditableText.set_text_contents(node.get_editable_text_iface(), text)

    def roles(self):
        return [(n.get_name(), n.get_role_name(), self.showing(n)) for n in self.nodes()]
