"""A real desktop for the end-to-end tests: Xvfb with openbox, a session bus for the
accessibility tree, and the program under test. Acts through XTEST as a child does (clicks,
typed digits) and reads what shows as a parent does: screenshots and the accessibility tree.
The X server is asked only about the program's one window (whether it is mapped, where the
keyboard focus is). Every wait is for a condition, with a timeout.

Needs Debian's python3-xlib, python3-numpy, python3-gi, gir1.2-atspi-2.0, at-spi2-core and
dbus; run it with /usr/bin/python3.
"""
import glob
import collections
import faulthandler
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np
from Xlib import X, XK, Xatom, display
from Xlib.ext import xtest

GREEN = (0, 128, 0)
# The frame that the program draws round each of its windows (desktop/frame.cpp): a border
# and a caption bar above the client area, at the drill's scale; the caption's gradient
# begins at its left end with these colours.
BORDER, CAPTION = 4, 18
FACE = (212, 208, 200)
ACTIVE_CAPTION = (10, 36, 106)
INACTIVE_CAPTION = (128, 128, 128)


class Drill(collections.namedtuple("Drill", "label name contains child layout")):
    """One of the drill's windows as a screen reader meets it among the children of the
    program's one top-level: by its accessible name, a part of it, or one of its first
    controls;
    `layout` is its client area at the drill's scale, where it shows without a tree."""

    def __new__(cls, label, name=None, contains=None, child=None, layout=None):
        return super().__new__(cls, label, name, contains, child, layout)

    def __str__(self):
        return self.label


MAIN = Drill("the main window", name="ぽむりか", layout=(184, 51, 309, 412))
BOARD = Drill("the dango board", name="だんご", layout=(67, 51, 109, 412))
CHOOSER = Drill("the pattern chooser", name="すきなもようでどうぞ", layout=(501, 282, 104, 180))
BACKDROP = Drill("the backdrop", name="かべがみ")


class Failure(Exception):
    pass


class NoDesktop(Failure):
    """The desktop itself did not come up: the program under test has not started yet."""


def wait_for(what, condition, timeout=10.0, interval=0.05, report=None):
    """Polls until condition() gives a true value, which it returns; fails after timeout,
    with what report() says stands instead."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            said = ""
            if report is not None:
                try:
                    said = f": {report()}"
                except Exception as e:
                    said = f": ({e})"
            raise Failure(f"timed out waiting for {what}{said}")
        time.sleep(interval)


def stays(what, condition, duration, interval=0.05):
    """Fails as soon as condition() is false within the next `duration` seconds: for what must
    hold, where nothing comes to wait for."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not condition():
            raise Failure(f"{what} did not stay")
        time.sleep(interval)


# What a watchdog must take down: desktops and loads that are still up.
_LIVE = []


def watchdog(seconds):
    """Ends the test after `seconds` with where it stood, before the test runner kills it and
    leaves a compositor or busy loads behind: a call that waits for ever (a display, a bus)
    has no timeout of its own to fail."""
    def fire():
        print(f"FAIL: still running after {seconds:.0f} s; where each thread stood:",
              file=sys.stderr, flush=True)
        faulthandler.dump_traceback(sys.stderr, all_threads=True)
        for live in reversed(_LIVE):
            if isinstance(live, Desktop):
                print(live.output(), file=sys.stderr, flush=True)
            live.close()
        os._exit(1)
    timer = threading.Timer(seconds, fire)
    timer.daemon = True
    timer.start()


# The desktops the end-to-end tests run on. X11 sessions run on their own Xvfb (i3 tiling
# with its bar; a bare X server with no window manager at all). The Wayland compositors
# (mutter, GNOME Shell and KWin, Weston, cage, a kiosk compositor that runs one program, the
# drill, and sway, tiling with its bar) run in a window of their own over the whole of an
# Xvfb, which takes the input and shows the screen, the program their Wayland client.
SESSIONS = ["openbox", "openbox-panel", "mutter-x11", "kwin-x11", "kwin-x11-panel", "gnome-x11",
            "mutter-wayland", "kwin-wayland", "gnome-wayland", "weston", "xfce-x11", "icewm",
            "fluxbox", "i3", "bare-x11", "cage", "sway"]
# The Wayland desktops, where no X server runs in the session: the program's window is read
# from the compositor's output and the tree.
NATIVE = ("mutter-wayland", "kwin-wayland", "gnome-wayland", "weston", "cage", "sway")
PANEL_HEIGHT = 32
# Sessions with a bar or panel of their own, as each is installed.
OWN_BAR = ("xfce-x11", "icewm", "fluxbox", "i3")
# cage and sway refuse to run as root: they and all of their sessions run as this user.
CAGE_USER = ("nobody", "nogroup")

class Desktop:
    def __init__(self, width=1280, height=1024, window_manager=True, session="openbox",
                 framebuffer=None, sound=False, xwayland=False, scale=1):
        self.width, self.height = width, height
        # Xvfb changes size only within the framebuffer it starts with.
        self.framebuffer = framebuffer or (width, height)
        self.window_manager = window_manager and session not in (None, "bare-x11")
        self.session = session if self.window_manager else "bare-x11"
        self.wayland = self.session.endswith("-wayland")
        self.gnome = self.session.startswith("gnome")
        # Every Wayland compositor runs nested: its window on an outer Xvfb is the screen,
        # and XTEST input there goes through the compositor as a person's would.
        self.weston = self.session == "weston"
        # cage starts with its one program: the desktop's display comes with start().
        self.cage = self.session == "cage"
        # sway, tiling, its bar on, runs as cage's user.
        self.sway = self.session == "sway"
        self.native = self.session in NATIVE
        # GNOME Shell on Wayland with XWayland, as its sessions have it, for the X clients of
        # the session (Orca 43 reads the keyboard map there); the program is still a Wayland
        # client.
        self.xwayland = xwayland and self.session == "gnome-wayland"
        # The output's scale, where the compositor sets one (Weston, KWin): 2, or KWin's
        # fractional 1.5.
        self.scale = scale
        self.procs = []
        self.program = None
        self.with_sound = sound
        self.sound = None
        _LIVE.append(self)
        # A desktop now and then does not come up (GNOME Shell's XWayland never answered, once
        # in many CI runs): that desktop is started once more, and said so.
        for attempt in (1, 2):
            self.scratch = tempfile.mkdtemp(prefix="pomurika-e2e-")
            try:
                self._start()
                break
            except NoDesktop as failure:
                if attempt == 2:
                    self.close()
                    raise
                print(f"KNOWN: {failure}\n  the desktop is started once more",
                      file=sys.stderr, flush=True)
                self._stop_processes()
            except BaseException:
                self.close()
                raise

    def _start(self):
        runtime = os.path.join(self.scratch, "run")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(self.scratch, "config"),
                        XDG_CACHE_HOME=os.path.join(self.scratch, "cache"),
                        XDG_DATA_HOME=os.path.join(self.scratch, "data"),
                        GSETTINGS_BACKEND="memory")
        for name in ("AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY",
                     "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        if self.cage:
            self._start_cage_bus()
            return
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus()
        if self.gnome:
            # GNOME Shell wants a system bus; a private one will do.
            self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_bus()
        if self.with_sound:
            # Before the desktop, whose window manager may play its own bell through it.
            from sound import SoundServer
            self.sound = SoundServer(self)
        if self.wayland:
            self._start_compositor()
        elif self.sway:
            self._start_sway()
        elif self.weston:
            self._start_weston()
        else:
            self.name = self._start_xvfb()
            self.env["DISPLAY"] = self.name
            if self.framebuffer != (self.width, self.height):
                self.resize_screen(self.width, self.height)
        self._connect()
        if self.window_manager and not self.native:
            self._start_window_manager()
        if self.window_manager and not self.native:
            check = self.atom("_NET_SUPPORTING_WM_CHECK")
            wait_for(f"the window manager of {self.session}",
                     lambda: self.root.get_full_property(check, Xatom.WINDOW), 60)
        if self.gnome:
            self._close_overview()
        if self.session.endswith("-panel"):
            self._make_panel()
        if self.session in OWN_BAR:
            self._start_bar()

    def _connect(self):
        """The test's own connections to the desktop's display, once it answers."""
        # The accessibility library and python-xlib read this process's own environment.
        for name in ("DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if name in self.env:
                os.environ[name] = self.env[name]
            else:
                os.environ.pop(name, None)
        if self.native:
            # No X server of the program's: only the outer one, whose screen is the output.
            self.x = self.root = None
        else:
            # A client that connects while the X server is still starting may wait for ever,
            # so a client of its own, killed if it hangs, asks first.
            self._wait_for_desktop("the X display to answer", self._answers, 60, 0.2)
            self.x = display.Display(self.name)
            self.root = self.x.screen().root
        # Where input goes in and the screen is read: the outer display when nested.
        if getattr(self, "outer", None):
            self.screen_x = self._plain_display(self.outer)
            # Weston follows the pointer from where it entered its window.
            for y in (self.height, self.height // 2):
                xtest.fake_input(self.screen_x, X.MotionNotify, x=self.width // 2, y=y)
                self.screen_x.sync()
                time.sleep(0.05)
        else:
            self.screen_x = self.x
        self.screen_root = self.screen_x.screen().root

    # --- the desktop's own processes -------------------------------------------------------

    def _spawn(self, args, log=None, **kw):
        """Starts one of the desktop's processes; with a log name, what it says goes to a file
        of the scratch folder, for a start that fails to show."""
        kw.setdefault("env", self.env)
        if "stdout" not in kw and not os.environ.get("POMURIKA_E2E_VERBOSE"):
            if log:
                kw["stdout"] = open(os.path.join(self.scratch, log), "ab")
                kw.setdefault("stderr", subprocess.STDOUT)
            else:
                kw["stdout"] = subprocess.DEVNULL
                kw.setdefault("stderr", subprocess.DEVNULL)
        # A group of its own: what a compositor or window manager starts goes with it.
        try:
            proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        finally:
            if log and hasattr(kw.get("stdout"), "close"):
                kw["stdout"].close()
        self.procs.append(proc)
        return proc

    def _said_at_start(self, lines=40):
        """The last lines that the compositor or window manager wrote, for a failed start."""
        path = os.path.join(self.scratch, "desktop.log")
        try:
            with open(path, errors="replace") as f:
                tail = f.read().splitlines()[-lines:]
        except OSError:
            return ""
        return "\n  what the desktop said last:\n    " + "\n    ".join(tail)

    def _wait_for_desktop(self, what, condition, timeout, interval=0.05):
        """wait_for, where what does not come is the desktop's own failure to start."""
        try:
            return wait_for(what, condition, timeout, interval)
        except NoDesktop:
            raise
        except Failure as failure:
            raise NoDesktop(f"{failure}{self._said_at_start()}") from None

    def _desktop_ended(self):
        """Fails at once where the compositor or window manager has ended."""
        proc = getattr(self, "desktop_proc", None)
        if proc is not None and proc.poll() is not None:
            raise NoDesktop(f"{self.session} ended at start with status {proc.returncode}"
                            + self._said_at_start())

    def _start_xvfb(self):
        # -displayfd: the server takes a free display itself, so a taken one is no failure.
        read_end, write_end = os.pipe()
        width, height = self.framebuffer
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,))
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + 20
        try:
            while not text.endswith(b"\n"):
                if not select.select([read_end], [], [],
                                     max(0.0, deadline - time.monotonic()))[0]:
                    raise NoDesktop("Xvfb did not start")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise NoDesktop("Xvfb ended at start")
                text += chunk
        finally:
            os.close(read_end)
        return ":" + text.decode().strip()

    def set_dpi(self, dpi):
        """The font resolution a desktop's settings give (Xft.dpi), from which Qt takes its
        scale: 192 is a high-DPI laptop at twice the size."""
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n".encode(), env=self.env,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def resize_screen(self, width, height):
        """Changes the X screen's size through RandR, as a new resolution or a projector does."""
        def xrandr(*args):
            subprocess.run(["xrandr", *args], env=self.env, check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if (width, height) != self.framebuffer:
            mode = f"{width}x{height}_e2e"
            # Any timings will do: Xvfb shows no signal.
            subprocess.run(["xrandr", "--newmode", mode, "100", str(width), str(width + 48),
                            str(width + 160), str(width + 400), str(height), str(height + 3),
                            str(height + 6), str(height + 40)], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["xrandr", "--addmode", "screen", mode], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            xrandr("--output", "screen", "--mode", mode)
        else:
            xrandr("--output", "screen", "--mode", f"{width}x{height}")
        self.width, self.height = width, height

    def _start_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise Failure("no bus")
        return address

    def _gnome_shell(self, *args):
        command = ["gnome-shell", *args, "--sm-disable"]
        # Without a logind seat to ask for, GNOME Shell runs on what it is given.
        if os.path.isdir("/run/systemd") and shutil.which("unshare"):
            command = ["unshare", "-m", "sh", "-c",
                       'mount -t tmpfs tmpfs /run/systemd && exec "$@"', "sh", *command]
        return command

    def _start_window_manager(self):
        commands = {
            "openbox": ["openbox", "--sm-disable"],
            "openbox-panel": ["openbox", "--sm-disable"],
            "mutter-x11": ["mutter", "--x11", "--replace", "--sm-disable"],
            "kwin-x11": ["kwin_x11", "--replace"],
            "kwin-x11-panel": ["kwin_x11", "--replace"],
            "gnome-x11": self._gnome_shell("--x11", "--replace"),
            # As a new user's session starts them: Xfce's panel comes after the window
            # manager (_start_bar); IceWM's task bar and Fluxbox's toolbar are their own.
            "xfce-x11": ["xfwm4"],
            "icewm": ["icewm-session"],
            "fluxbox": ["startfluxbox"],
            "i3": ["i3", "-c", self._i3_config()],
        }
        if self.session in OWN_BAR:
            # They keep their settings under the home folder: a new one, at their defaults.
            home = os.path.join(self.scratch, "home")
            os.mkdir(home)
            self.env["HOME"] = home
        self.desktop_proc = self._spawn(commands[self.session], log="desktop.log")

    def _i3_config(self):
        """Debian's i3 configuration, as a new user has it (its bar with i3status), but for
        the wizard that a first start opens to write one."""
        with open("/etc/i3/config") as f:
            lines = [line for line in f if line.strip() != "exec i3-config-wizard"]
        path = os.path.join(self.scratch, "i3.config")
        with open(path, "w") as f:
            f.writelines(lines)
        return path

    def _start_bar(self):
        """Waits for the session's own bar or panel to take its room from the work area."""
        if self.session == "i3":
            # i3 keeps no work area: its bar is a dock window that it shows.
            wait_for("the bar of i3", self._i3bar_shown, 30)
            return
        if self.session == "xfce-x11":
            # A first start asks whether to lay out the default panels: a new user's answer.
            self._spawn(["xfce4-panel"], env=dict(self.env, XFCE_PANEL_MIGRATE_DEFAULT="1"))
        workarea = self.atom("_NET_WORKAREA")

        def taken():
            prop = self.root.get_full_property(workarea, Xatom.CARDINAL)
            return prop and tuple(prop.value[:4]) != (0, 0, self.width, self.height)
        wait_for(f"the bar of {self.session}", taken, 30)

    def _i3bar_shown(self):
        found = []

        def walk(w, depth):
            cls = self._safe(w.get_wm_class)
            if cls and "i3bar" in cls:
                if self._safe(lambda: w.get_attributes().map_state) == X.IsViewable:
                    found.append(w)
                return
            if depth < 3:
                for c in self._safe(lambda: w.query_tree().children, []):
                    walk(c, depth + 1)
        walk(self.root, 0)
        return bool(found)

    # --- cage: a kiosk compositor, and the program as its one client -----------------------

    def _as_cage_user(self, args):
        user, group = CAGE_USER
        return ["setpriv", f"--reuid={user}", f"--regid={group}", "--clear-groups", *args]

    def _start_cage_bus(self):
        """The session bus of cage's user, which root (the test) may use too: the tree is read
        over it. The accessibility bus and its registry come with start(), before the
        program."""
        import pwd
        user = pwd.getpwnam(CAGE_USER[0])
        # cage's user reaches its runtime folder through the scratch folder.
        os.chmod(self.scratch, 0o711)
        self.runtime = os.path.join(self.scratch, "cage-run")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)
        config = os.path.join(self.scratch, "session.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration '
                    '1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    "<busconfig>\n  <include>/usr/share/dbus-1/session.conf</include>\n"
                    '  <policy context="default"><allow user="root"/></policy>\n'
                    "</busconfig>\n")
        os.chmod(config, 0o644)
        bus = os.path.join(self.runtime, "bus")
        address = f"unix:path={bus}"
        self.cage_env = {"PATH": "/usr/bin:/bin", "HOME": self.runtime, "LANG":
                         os.environ.get("LANG", "C.UTF-8"), "XDG_RUNTIME_DIR": self.runtime,
                         "XDG_CONFIG_HOME": os.path.join(self.runtime, "config"),
                         "XDG_CACHE_HOME": os.path.join(self.runtime, "cache"),
                         "XDG_DATA_HOME": os.path.join(self.runtime, "data"),
                         "GSETTINGS_BACKEND": "memory", "DBUS_SESSION_BUS_ADDRESS": address}
        self._spawn(self._as_cage_user(["dbus-daemon", f"--config-file={config}", "--nofork",
                                        f"--address={address}"]),
                    env=self.cage_env, log="desktop.log")
        self._wait_for_desktop("cage's session bus", lambda: os.path.exists(bus), 20)
        self.env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=address,
                        XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY="wayland-0")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[name] = self.env[name]
        os.environ.pop("DISPLAY", None)
        os.environ.pop("XAUTHORITY", None)

    def _cage_bus_call(self, args, timeout=20):
        """dbus-send as cage's user on its session bus: what it answers."""
        run = subprocess.run(self._as_cage_user(["dbus-send", "--print-reply=literal", *args]),
                             env=self.cage_env, capture_output=True, text=True,
                             timeout=timeout)
        if run.returncode != 0:
            raise Failure(f"dbus-send {' '.join(args)}: {run.stderr.strip()}")
        return run.stdout.strip()

    def _start_cage(self, program, accessible, without):
        """cage with the program as its one client, as a kiosk starts it: the program is its
        Wayland client, cage's output a window over the whole of an outer Xvfb, through which
        input goes in and the screen is read."""
        if accessible:
            # The accessibility bus (at-spi-bus-launcher, as cage's user) and its registry,
            # before the program registers with them.
            a11y = self._cage_bus_call(["--session", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                        "org.a11y.Bus.GetAddress"]).replace(" ", "")
            self._cage_bus_call([f"--bus={a11y}", "--dest=org.freedesktop.DBus",
                                 "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.StartServiceByName",
                                 "string:org.a11y.atspi.Registry", "uint32:0"])
        # wlroots opens its X11 output at 1024 x 768: the outer screen is as large.
        self.framebuffer = (self.width, self.height) = (1024, 768)
        self.outer = self._start_xvfb()
        env = dict(self.cage_env, WLR_BACKENDS="x11", DISPLAY=self.outer, WLR_RENDERER="pixman")
        # What a scenario gives the program (a test build's counts); no AT_SPI_BUS_ADDRESS,
        # with which Qt connects but never registers.
        env.update({k: v for k, v in self.env.items() if k.startswith("POMURIKA_")})
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        for name in without:
            env.pop(name, None)
        self.started = time.monotonic()
        self.program = self._spawn(self._as_cage_user(["cage", "--", program]),
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self._said = []
        self._reader = threading.Thread(target=self._read_output, args=(self.program.stdout,),
                                        daemon=True)
        self._reader.start()
        cage = self.program

        def client():
            """The program, once cage has started it: the child given cage's Wayland display,
            with the X display that cage keeps for XWayland, if it keeps one."""
            if cage.poll() is not None:
                raise Failure(f"cage ended at start with status {cage.returncode}: "
                              f"{self.output()}")
            for pid in self._children(cage.pid):
                given = self._environ(pid)
                if given.get("WAYLAND_DISPLAY"):
                    display = given.get("DISPLAY")
                    return pid, display if display != self.outer else None
            return None
        self.program_pid_in_cage, display = wait_for("the program under cage", client, 60,
                                                     report=self.output)
        # The lock of that display (XWayland never starts: no X client comes), which cage
        # leaves behind.
        self.x_lock = display and display.lstrip(":")
        self.desktop_proc, self.name = cage, None
        self._connect()
        return self.program

    @staticmethod
    def _children(pid):
        found = []
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        found.append(int(stat.split("/")[2]))
            except (OSError, ValueError, IndexError):
                continue
        return found

    @staticmethod
    def _environ(pid):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                pairs = f.read().decode(errors="replace").split("\0")
        except OSError:
            return {}
        return dict(p.split("=", 1) for p in pairs if "=" in p)

    def _start_compositor(self):
        """mutter, GNOME Shell or KWin as a Wayland compositor nested in a window over the
        whole of an outer Xvfb, with no XWayland: the program is its Wayland client."""
        self.outer = self._start_xvfb()
        env = dict(self.env, DISPLAY=self.outer,
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{self.width}x{self.height}")
        gnome = ["--nested", "--wayland", "--wayland-display=wayland-e2e",
                 *([] if self.xwayland else ["--no-x11"])]
        if self.session == "mutter-wayland":
            command = ["mutter", *gnome, "--sm-disable"]
        elif self.session == "kwin-wayland":
            # The packaged binary carries a file capability that a container may refuse; its
            # platform plugin wants the binary's own name.
            width, height = self._logical_size()
            command = [os.path.join(self.scratch, "kwin_wayland"), "--x11-display", self.outer,
                       "--width", str(width), "--height", str(height),
                       "--scale", str(self.scale), "--socket", "wayland-e2e"]
            shutil.copy("/usr/bin/kwin_wayland", command[0])
        else:
            command = self._gnome_shell(*gnome)
        if self.gnome:
            # Before GNOME Shell, which may start the portal itself.
            self._gnome_session_environment("wayland-e2e")
        self.desktop_proc = self._spawn(command, env=env, log="desktop.log")
        self._wait_for_socket("wayland-e2e")
        if self.xwayland:
            self.env["DISPLAY"], self.env["XAUTHORITY"] = self._wait_for_desktop(
                "GNOME Shell's XWayland", self._xwayland_display, 60)

    def _gnome_session_environment(self, display):
        """What a GNOME session hands the programs that its bus starts, as gnome-session does:
        the display, and the desktop's name, by which the settings portal chooses GNOME's
        backend. Its settings live in dconf, under the session's own configuration folder,
        where the test changes them as GNOME's settings would (gsettings)."""
        self.env["XDG_CURRENT_DESKTOP"] = "GNOME"
        self.settings_env = dict(self.env, GSETTINGS_BACKEND="dconf")
        subprocess.run(["dbus-update-activation-environment", "XDG_CURRENT_DESKTOP=GNOME",
                        "GSETTINGS_BACKEND=dconf", f"WAYLAND_DISPLAY={display}"],
                       env=self.env, check=True, timeout=30)

    def _xwayland_display(self):
        """The display and authority file of the XWayland that the compositor started, read
        off its command line."""
        self._desktop_ended()
        for pid in self.x_servers():
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    args = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            name = next((a for a in args[1:] if a.startswith(":")), None)
            if name and "-auth" in args:
                return name, args[args.index("-auth") + 1]
        return None

    def _logical_size(self):
        """The output's size in logical pixels, as Weston and KWin take it: their window on
        the outer Xvfb is that times the scale, the whole outer screen."""
        return int(self.width / self.scale), int(self.height / self.scale)

    def _wait_for_socket(self, name):
        """The compositor's socket in the session's runtime folder: the program's display."""
        path = os.path.join(self.env["XDG_RUNTIME_DIR"], name)
        self._wait_for_desktop(f"{self.session}'s socket", lambda: (
            self._desktop_ended() or os.path.exists(path)), 60, 0.1)
        self.env["WAYLAND_DISPLAY"] = name
        self.name = None

    def _start_weston(self):
        """Weston with its X11 backend in a window over the whole outer Xvfb, and no XWayland:
        the program is its Wayland client."""
        # A row more than Weston's window, for the pointer to enter that window from.
        screen = self.framebuffer
        self.framebuffer = (self.width, self.height + 1)
        try:
            self.outer = self._start_xvfb()
        finally:
            self.framebuffer = screen
        log = os.environ.get("POMURIKA_WESTON_LOG") or os.path.join(self.scratch, "weston.log")
        # No idle fade or lock screen in the middle of a test.
        width, height = self._logical_size()
        self.desktop_proc = self._spawn(
            ["weston", "--backend=x11-backend.so", f"--width={width}",
             f"--height={height}", f"--scale={self.scale}", "--idle-time=0",
             "--socket=wayland-e2e", f"--log={log}",
             *os.environ.get("POMURIKA_WESTON_ARGS", "").split()],
            env=dict(self.env, DISPLAY=self.outer))
        self._wait_for_socket("wayland-e2e")

    def _start_sway(self):
        """sway as Debian configures it (its bar, its key bindings), but with no XWayland, its
        output a window over the whole of an outer Xvfb; the program is its Wayland client,
        through the socket's path."""
        import pwd
        user = pwd.getpwnam(CAGE_USER[0])
        # wlroots opens its X11 output at 1024 x 768: the outer screen is as large.
        self.framebuffer = (self.width, self.height) = (1024, 768)
        self.outer = self._start_xvfb()
        os.chmod(self.scratch, 0o711)
        runtime = os.path.join(self.scratch, "sway-run")
        os.mkdir(runtime, 0o700)
        os.chown(runtime, user.pw_uid, user.pw_gid)
        config = os.path.join(self.scratch, "sway.conf")
        with open(config, "w") as f:
            f.write("include /etc/sway/config\nxwayland disable\n")
        os.chmod(config, 0o644)
        env = {"PATH": "/usr/bin:/bin", "HOME": runtime, "XDG_RUNTIME_DIR": runtime,
               "DISPLAY": self.outer, "WLR_BACKENDS": "x11", "WLR_RENDERER": "pixman",
               "LANG": os.environ.get("LANG", "C.UTF-8")}
        self.desktop_proc = self._spawn(self._as_cage_user(["sway", "-c", config]), env=env,
                                        log="desktop.log")

        def socket():
            self._desktop_ended()
            found = [p for p in glob.glob(os.path.join(runtime, "wayland-*"))
                     if not p.endswith(".lock")]
            return found[0] if found else None
        self.env["WAYLAND_DISPLAY"] = self._wait_for_desktop("sway's socket", socket, 60)
        self.name = None

    @staticmethod
    def _plain_display(name):
        """A second connection with XTEST alone of the extensions: python-xlib cannot keep two
        displays whose RandR events are numbered differently."""
        import Xlib.ext
        every = Xlib.ext.__extensions__
        Xlib.ext.__extensions__ = [e for e in every if e[0] == "XTEST"]
        try:
            return display.Display(name)
        finally:
            Xlib.ext.__extensions__ = every

    def _answers(self):
        self._desktop_ended()
        try:
            return subprocess.run(["xdpyinfo", "-display", self.name], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  timeout=5).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def _shell_bus(self):
        from gi.repository import Gio
        return Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def _close_overview(self):
        """GNOME Shell starts in its overview; a login closes it before anything starts."""
        from gi.repository import GLib
        bus = self._shell_bus()

        def shell_call(method, *args):
            return bus.call_sync("org.gnome.Shell", "/org/gnome/Shell",
                                 "org.freedesktop.DBus.Properties", method,
                                 GLib.Variant("(ss" + ("v" if args else "") + ")",
                                              ("org.gnome.Shell", "OverviewActive", *args)),
                                 None, 0, 5000, None)

        def active():
            try:
                return shell_call("Get").unpack()[0]
            except GLib.Error:
                return None

        # It opens the overview once its start-up animation is over; then it can be closed.
        # One that never opens it has not come up (seen once under load, on Wayland).
        self._wait_for_desktop("GNOME Shell's overview open", lambda: active() is True, 60, 0.2)

        def closed():
            try:
                shell_call("Set", GLib.Variant("b", False))
            except GLib.Error:
                return False
            return active() is False
        wait_for("GNOME Shell's overview closed", closed, 30, 0.5)
        # The overview slides away before the windows take input.
        wait_for("the overview gone", lambda: active() is False, 10)

    def _make_panel(self):
        """A dock with a 32-px top strut, as a parent's panel looks to a window manager."""
        screen = self.x.screen()
        panel = self.root.create_window(0, 0, self.width, PANEL_HEIGHT, 0, screen.root_depth,
                                        background_pixel=0x4060a0)
        panel.change_property(self.atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                              [self.atom("_NET_WM_WINDOW_TYPE_DOCK")])
        panel.change_property(self.atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                              [0, 0, PANEL_HEIGHT, 0, 0, 0, 0, 0, 0, self.width - 1, 0, 0])
        panel.change_property(self.atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32,
                              [0, 0, PANEL_HEIGHT, 0])
        panel.set_wm_name("panel")
        from Xlib import Xutil
        panel.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition | Xutil.PSize,
                                  x=0, y=0, width=self.width, height=PANEL_HEIGHT)

        def shown():
            if panel.get_attributes().map_state == X.IsViewable:
                return True
            # A window manager just up may still drop a map request: ask again.
            panel.map()
            self.x.sync()
            return False
        wait_for("the panel shown", shown, 10, 0.3)
        self.panel = panel

    def close(self):
        if self in _LIVE:
            _LIVE.remove(self)
        self._stop_processes()

    def _stop_processes(self):
        # cage is ended with its process group below, as a session's end does, so that it
        # takes XWayland's lock file with it.
        if self.program and self.program.poll() is None and not self.cage:
            self.program.kill()
            self.program.wait()
        for connection in {id(c): c for c in (getattr(self, "x", None),
                                              getattr(self, "screen_x", None)) if c}.values():
            try:
                connection.close()
            except Exception:
                pass
        for proc in reversed(self.procs):
            self._signal_group(proc, signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
            self._signal_group(proc, signal.SIGKILL)
        self.procs = []
        self.desktop_proc = None
        self.x = self.screen_x = None
        if self.cage or self.sway or self.session == "i3":
            self._stop_strays()
        if self.cage:
            self._drop_x_lock()
        self._unmount_scratch()
        shutil.rmtree(self.scratch, ignore_errors=True)

    def _unmount_scratch(self):
        """The document portal, which the settings portal starts, mounts its files in the
        session's runtime folder and leaves them mounted when it is killed."""
        try:
            with open("/proc/self/mounts") as f:
                points = [line.split()[1] for line in f]
        except OSError:
            return
        for point in points:
            if point.startswith(self.scratch + "/"):
                subprocess.run(["umount", "-l", point], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=10)

    def _stop_strays(self):
        """Ends what the session started outside the desktop's process groups: i3 starts its
        autostart programs in sessions of their own, dbus-daemon the accessibility bus. Each
        carries this desktop's scratch folder in its environment."""
        mine = (self.scratch + "/").encode()
        for _ in range(2):
            strays = []
            for path in glob.glob("/proc/[0-9]*/environ"):
                try:
                    with open(path, "rb") as f:
                        if any(v.split(b"=", 1)[-1].startswith(mine)
                               for v in f.read().split(b"\0")):
                            strays.append(int(path.split("/")[2]))
                except (OSError, ValueError):
                    continue
            for pid in strays:
                if pid != os.getpid():
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
            time.sleep(0.05)

    def _drop_x_lock(self):
        """wlroots leaves XWayland's lock file and socket behind when cage is killed: they
        go if cage's user holds them and their server has ended."""
        number = getattr(self, "x_lock", None)
        if not number:
            return
        import pwd
        owner = pwd.getpwnam(CAGE_USER[0]).pw_uid
        lock, socket = f"/tmp/.X{number}-lock", f"/tmp/.X11-unix/X{number}"
        try:
            if os.stat(lock).st_uid != owner:
                return
            with open(lock) as f:
                server = int(f.read().strip("\0\n ") or 0)

            def ended():
                try:
                    with open(f"/proc/{server}/stat") as f:
                        return f.read().rsplit(")", 1)[1].split()[0] in "ZX"
                except OSError:
                    return True
            # XWayland ends a moment after cage.
            if server and not self._safe(lambda: wait_for("XWayland to end", ended, 5)):
                return
            os.unlink(lock)
            if os.stat(socket).st_uid == owner:
                os.unlink(socket)
        except (OSError, ValueError):
            pass

    @staticmethod
    def _signal_group(proc, sig):
        """Signals the process group that a process of the desktop leads. Once the leader is
        reaped its number is free for another process (there are only 32768 on a small
        machine) unless the group still has members: only then is the group signalled."""
        if proc.returncode is not None and not Desktop._group_has_members(proc.pid):
            return
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            pass

    @staticmethod
    def _group_has_members(pgid):
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    if int(f.read().rsplit(")", 1)[1].split()[2]) == pgid:
                        return True
            except (OSError, ValueError, IndexError):
                continue
        return False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- the program -------------------------------------------------------------------------

    def start(self, program, accessible=True, launcher=(), without=()):
        """Starts the program; `without` names variables of the session it does not get. On
        cage, cage starts with it."""
        if self.cage:
            return self._start_cage(program, accessible, without)
        env = {k: v for k, v in self.env.items() if k not in without}
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.started = time.monotonic()
        self.program = subprocess.Popen([*launcher, program], env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        # Read as it comes: a talkative program never blocks on a full pipe, and a failure
        # can show what it said so far.
        self._said = []
        reader = threading.Thread(target=self._read_output, args=(self.program.stdout,),
                                  daemon=True)
        reader.start()
        self._reader = reader
        return self.program

    def _read_output(self, stream):
        for line in iter(stream.readline, b""):
            self._said.append(line.decode(errors="replace"))

    def wait_ended(self, timeout=10):
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def alive(self):
        return self.program is not None and self.program.poll() is None

    def output(self):
        """What the program has written so far, all of it once it has ended."""
        if self.program is not None and not self.alive():
            self._reader.join(5)
        return "".join(getattr(self, "_said", []))

    # --- the program's one window --------------------------------------------------------
    # The window system sees one window of the drill's: the screen window, full screen. The
    # drill's windows are drawn inside it; what they show is read from the accessibility tree
    # (Tree) and the screen's pixels, never from the X server.

    def atom(self, name):
        return self.x.intern_atom(name)

    def clients(self):
        prop = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        return [self.x.create_resource_object("window", w) for w in (prop.value if prop else [])]

    @staticmethod
    def _safe(fn, default=None):
        try:
            return fn()
        except Exception:
            return default

    @staticmethod
    def _process_tree(pid):
        """A process and those it started: a launcher (strace) runs the program as its child."""
        children = collections.defaultdict(list)
        for stat in glob.glob("/proc/[0-9]*/stat"):
            try:
                with open(stat) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                children[int(fields[1])].append(int(os.path.basename(os.path.dirname(stat))))
            except (OSError, ValueError, IndexError):
                continue
        found, todo = set(), [pid]
        while todo:
            p = todo.pop()
            if p not in found:
                found.add(p)
                todo.extend(children.get(p, []))
        return found

    def windows_of(self, pid, mapped=True):
        """The top-level X windows of a process and its children, by their _NET_WM_PID: a
        root's child or a window manager's frame's client, down to IceWM's two levels."""
        pids = self._process_tree(pid)
        prop_pid = self.atom("_NET_WM_PID")
        found = []

        def walk(w, depth):
            p = self._safe(lambda: w.get_full_property(prop_pid, Xatom.CARDINAL))
            if p and p.value and p.value[0] in pids:
                if not mapped or self._safe(
                        lambda: w.get_attributes().map_state) == X.IsViewable:
                    found.append(w)
                return
            if depth < 3:
                for c in self._safe(lambda: w.query_tree().children, []):
                    walk(c, depth + 1)
        for w in self._safe(lambda: self.root.query_tree().children, []):
            walk(w, 1)
        return found

    def program_pid(self):
        """The program's process: cage's child on cage, else what start() started."""
        if not self.program:
            return None
        return getattr(self, "program_pid_in_cage", None) if self.cage else self.program.pid

    def program_windows(self):
        """The program's mapped top-level X windows: the screen window alone, but for an error
        box of its own. None on a native Wayland desktop, where it has no X window."""
        if self.native:
            return None
        return self.windows_of(self.program_pid()) if self.program else []

    def x_servers(self):
        """The X servers that the compositor started (XWayland): none, but for GNOME Shell's
        when asked for (`xwayland`)."""
        proc = getattr(self, "desktop_proc", None)
        if proc is None:
            return []
        def name(pid):
            with open(f"/proc/{pid}/comm") as f:
                return f.read().strip()
        return [pid for pid in self._process_tree(proc.pid)
                if self._safe(lambda: name(pid)) == "Xwayland"]

    def program_window(self):
        """The program's screen window, mapped or not (minimized): its largest top-level."""
        pid = self.program_pid()
        if not pid or self.native:
            return None
        cached = getattr(self, "_program_window", None)
        if cached and cached[0] == pid and self._safe(lambda: cached[1].get_geometry()):
            return cached[1]
        windows = self.windows_of(pid, mapped=False)
        if not windows:
            return None

        def area(w):
            g = self._safe(w.get_geometry)
            return g.width * g.height if g else 0
        w = max(windows, key=area)
        self._program_window = (pid, w)
        return w

    def program_mapped(self):
        w = self.program_window()
        return bool(w) and self._safe(lambda: w.get_attributes().map_state) == X.IsViewable

    def program_iconic(self):
        """Whether the window manager has the program's window minimized (ICCCM's WM_STATE
        IconicState)."""
        w = self.program_window()
        prop = w and self._safe(lambda: w.get_full_property(self.atom("WM_STATE"),
                                                            self.atom("WM_STATE")))
        return bool(prop) and len(prop.value) > 0 and prop.value[0] == 3

    def program_rect(self):
        """(x, y, width, height) of the screen window on the screen."""
        return self.rect_of(self.program_window())

    def rect_of(self, w):
        if not w:
            return None

        def rect():
            geo = w.get_geometry()
            pos = w.translate_coords(self.root, 0, 0)
            return (-pos.x, -pos.y, geo.width, geo.height)
        return self._safe(rect)

    def focus_window(self):
        """The X window that holds the keyboard focus, or None."""
        focus = self._safe(lambda: self.x.get_input_focus().focus)
        return focus if hasattr(focus, "id") else None

    def holds_focus(self, w):
        """Whether the X keyboard focus is in a window or one of its own children."""
        if not w:
            return False
        f = self.focus_window()
        while f and f.id != self.root.id:
            if f.id == w.id:
                return True
            f = self._safe(lambda: f.query_tree().parent)
        return False

    def program_focused(self, tree=None):
        """Whether the program's screen window holds the keyboard focus: the X focus; on a
        native Wayland desktop, as the program's tree tells it (its window ACTIVE), and None
        without a tree, as the compositor shows it to no one else."""
        if self.native:
            top = tree and tree.screen()
            return None if tree is None else bool(top) and tree.active(top)
        return self.holds_focus(self.program_window())

    def keyboard_in(self, tree, drill):
        """Whether typed keys go to a drill window: the program's window holds the keyboard
        focus, the window is the active one (its accessible ACTIVE), and the focused control,
        where one is, lies in it."""
        if not self.program_focused(tree):
            return False
        node = tree.window(drill)
        return node is not None and tree.active(node) and tree.focus_within(node)

    def view(self, tree=None):
        """What a failure prints: the program's X windows, where the X focus is, and the
        drill's windows that show with their places and the active one."""
        if self.native:
            focused = self._safe(lambda: self.program_focused(tree))
            state = "unseen" if focused is None else "active" if focused else "not active"
            said = (f"a Wayland client of {self.session} with {len(self.x_servers())} X "
                    f"server(s) in the session, its window {state}")
            return said + (f"; drill windows {self._safe(tree.report, '?')}" if tree else "")
        mapped = len(self._safe(self.program_windows, []))
        focus = self.focus_window()
        if focus is None:
            raw = self._safe(lambda: self.x.get_input_focus().focus)
            where = "PointerRoot (keys go under the pointer)" if raw == X.PointerRoot else "none"
        elif self.program_focused():
            where = "the program"
        else:
            where = hex(focus.id)
        said = f"{mapped} mapped X window(s) of the program, X focus in {where}"
        if self.window_manager:
            prop = self._safe(lambda: self.root.get_full_property(
                self.atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW))
            active = prop.value[0] if prop and len(prop.value) else 0
            ours = self.program_window()
            said += (", the window manager's active window "
                     f"{'the program' if ours and active == ours.id else hex(active)}")
        if tree is not None:
            said += f"; drill windows {self._safe(tree.report, '?')}"
        return said

    # --- pixels ------------------------------------------------------------------------------

    def shot(self, x=0, y=0, w=None, h=None):
        """An RGB array of a part of the screen."""
        w = w or self.width
        h = h or self.height
        raw = self.screen_root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        pixels = np.frombuffer(raw.data, dtype=np.uint8).reshape(h, w, 4)
        return pixels[:, :, 2::-1]

    def repaint(self):
        """Has the screen window paint itself again, as when it is uncovered (X11 only: a
        Wayland compositor keeps its client's last picture)."""
        w = self.program_window()
        if w:
            self._safe(lambda: w.clear_area(0, 0, 0, 0, exposures=True))
            self.x.sync()

    def held(self, x=0, y=0, w=None, h=None):
        """The pixels that the program's screen window holds itself at a part of the screen,
        whatever the screen shows of it; None when it has no window there, or no X window
        (a Wayland client's buffers are the compositor's)."""
        win = self.program_window()
        rect = self.rect_of(win)
        if rect is None:
            return None
        w, h = w or self.width, h or self.height
        left, top = x - rect[0], y - rect[1]
        if left < 0 or top < 0 or left + w > rect[2] or top + h > rect[3]:
            return None
        try:
            raw = win.get_image(left, top, w, h, X.ZPixmap, 0xFFFFFFFF)
        except Exception:
            return None
        if len(raw.data) != w * h * 4:
            return None
        return np.frombuffer(raw.data, dtype=np.uint8).reshape(h, w, 4)[:, :, 2::-1]

    def save(self, path):
        """Keeps a screenshot as a PNG for a person to look at."""
        from PIL import Image  # only for looking; the checks need no PIL
        Image.fromarray(np.ascontiguousarray(self.shot())).save(path)

    @staticmethod
    def share(pixels, colour):
        return float(np.all(pixels == np.array(colour, dtype=np.uint8), axis=-1).mean())

    def edges_green(self, below=0):
        """The backdrop's green along all four edges of the screen, every pixel. A compositing
        window manager may lay a window's faint shadow over it: green still. With `below`, a
        panel that the window manager keeps in front covers that many rows at the top: the
        top edge is left out (the program's windows begin under the panel) and the side edges
        are read below it."""
        s = self.shot().astype(int)
        return all(self.greenish(e) for e in self.edges(s, below).values())

    def window_edges_green(self):
        """Green along the four edges of what the program's window holds itself, whatever the
        screen shows of it yet; None for a Wayland client, whose pixels only the compositor
        reads."""
        if self.native:
            return None
        s = self.held()
        return s is not None and all(self.greenish(e) for e in self.edges(s.astype(int)).values())

    def edges_report(self):
        """What lies along the edges that are not green, on the screen and in the program's
        window itself: whether the window holds green that the screen does not show yet (a
        compositor behind) or the window's own pixels are wrong."""
        def report(s):
            if s is None:
                return "none"
            wrong = []
            for name, edge in self.edges(s.astype(int)).items():
                bad = ~self.green_mask(edge)
                if bad.any():
                    at = np.flatnonzero(bad)
                    colours, counts = np.unique(edge[bad], axis=0, return_counts=True)
                    wrong.append(f"{name} {bad.sum()} px at {at[0]}..{at[-1]}, mostly "
                                 f"{tuple(colours[counts.argmax()])}")
            return "; ".join(wrong) or "green"
        return f"screen: {report(self.shot())}; the program's window itself: {report(self.held())}"

    @staticmethod
    def edges(s, below=0):
        """An image's edges by name; with `below`, the top edge is left out and the sides
        begin that many rows down."""
        named = {"bottom": s[-1, :], "left": s[below:, 0], "right": s[below:, -1]}
        if not below:
            named["top"] = s[0, :]
        return named

    @staticmethod
    def green_mask(pixels):
        r, g, b = pixels[..., 0], pixels[..., 1], pixels[..., 2]
        return (r <= 12) & (b <= 12) & (abs(g - GREEN[1]) <= 12)

    @classmethod
    def greenish(cls, pixels):
        return bool(np.all(cls.green_mask(pixels)))

    # --- the program's frames, as they show ----------------------------------------------

    def caption_seen(self, rect, scale=1):
        """What the screen shows of the caption bar over a drill window's client area (x, y,
        width, height): "active" (its dark blue), "inactive" (its grey), or None where no
        caption of the program's shows there. Read at the caption's left end, left of its
        text, and on the border beside it."""
        x, y, w, h = rect
        top = y - CAPTION * scale
        if x < 1 or top < 0 or x + 3 * scale > self.width:
            return None
        strip = self.shot(x, top + 1, 3 * scale, CAPTION * scale - 2).astype(int)
        border = self.shot(x - 1, top + 1, 1, CAPTION * scale - 2).astype(int)
        if not self.near_colour(border, FACE):
            return None
        for state, colour in (("active", ACTIVE_CAPTION), ("inactive", INACTIVE_CAPTION)):
            if self.near_colour(strip, colour):
                return state
        return None

    @staticmethod
    def near_colour(pixels, colour, tolerance=16):
        return bool(np.all(np.abs(pixels.astype(int) - np.array(colour)) <= tolerance))

    def shown_as_held(self, rect, share=0.9):
        """Whether the screen shows a part of the program's window as the window holds it
        (but for a compositor's shading at the edges): a compositor that shows the drill. A
        Wayland client's own pixels are the compositor's to show: the screen is all there is,
        and the caller's reading of it judges."""
        if self.native:
            return True
        own = self.held(*rect)
        if own is None:
            return False
        shown = self.shot(*rect)
        close = np.abs(shown.astype(int) - own.astype(int)).max(axis=-1) <= 24
        return float(close[8:-8, 8:-8].mean()) >= share

    # --- acting ------------------------------------------------------------------------------

    def click(self, x, y, button=1):
        xtest.fake_input(self.screen_x, X.MotionNotify, x=x, y=y)
        self.screen_x.sync()
        time.sleep(0.03)
        xtest.fake_input(self.screen_x, X.ButtonPress, button)
        self.screen_x.sync()
        time.sleep(0.03)
        xtest.fake_input(self.screen_x, X.ButtonRelease, button)
        self.screen_x.sync()

    def click_at(self, rect, x, y):
        """A click at a point of a client area (x, y, width, height) on the screen."""
        self.click(rect[0] + x, rect[1] + y)

    def key(self, name, modifiers=()):
        codes = [self.screen_x.keysym_to_keycode(XK.string_to_keysym(m)) for m in modifiers]
        code = self.screen_x.keysym_to_keycode(XK.string_to_keysym(name))
        for c in codes:
            xtest.fake_input(self.screen_x, X.KeyPress, c)
        xtest.fake_input(self.screen_x, X.KeyPress, code)
        xtest.fake_input(self.screen_x, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.screen_x, X.KeyRelease, c)
        self.screen_x.sync()
        time.sleep(0.03)

    def type(self, text):
        names = {".": "period"}
        for ch in text:
            self.key(names.get(ch, ch))

    def _ask_window_manager(self, w, message, data):
        if self.native:
            raise Failure(f"no way here to ask {self.session} for {message} for a Wayland "
                          "client")
        if not w:
            raise Failure(f"no window to send {message} for")
        event = display.event.ClientMessage(window=w, client_type=self.atom(message),
                                            data=(32, data))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask |
                             X.SubstructureNotifyMask)
        self.x.sync()

    # What a task bar or the window manager's buttons ask of the program's one window.

    def activate(self, w=None):
        """As a task bar does: _NET_ACTIVE_WINDOW from a pager."""
        self._ask_window_manager(w or self.program_window(), "_NET_ACTIVE_WINDOW",
                                 [2, X.CurrentTime, 0, 0, 0])

    def minimize(self):
        """As the window manager's minimize button: WM_CHANGE_STATE to IconicState."""
        self._ask_window_manager(self.program_window(), "WM_CHANGE_STATE", [3, 0, 0, 0, 0])

    def close_window(self):
        """As the window manager's close button: _NET_CLOSE_WINDOW from a pager."""
        self._ask_window_manager(self.program_window(), "_NET_CLOSE_WINDOW", [0, 2, 0, 0, 0])


class Load:
    """Busy processes that keep the cores occupied while the program starts."""

    def __init__(self, count=4):
        self.procs = [subprocess.Popen(["sh", "-c", "while :; do :; done"],
                                       start_new_session=True) for _ in range(count)]
        _LIVE.append(self)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self in _LIVE:
            _LIVE.remove(self)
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

    # --- the drill's windows -------------------------------------------------------------
    # The program's one top-level holds one accessible for each of the drill's windows: its
    # extents are the window's client area on the screen, ACTIVE marks the active one.

    def screen(self):
        """The program's one top-level, or None."""
        app = self.app()
        if app is None:
            return None
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            if child is not None and child.get_role_name() in ("frame", "window"):
                return child
        return None

    def top_levels(self):
        """The program's top-level windows, as the screen reader meets them."""
        app = self.app()
        if app is None:
            return []
        found = [app.get_child_at_index(i) for i in range(app.get_child_count())]
        return [c for c in found if c is not None and c.get_role_name() in ("frame", "window")]

    def windows(self):
        """The drill's windows, shown or not."""
        top = self.screen()
        if top is None:
            return []
        found = []
        for i in range(top.get_child_count()):
            child = top.get_child_at_index(i)
            if child is not None and child.get_role_name() in ("frame", "window"):
                found.append(child)
        return found

    def matches(self, node, drill):
        name = node.get_name()
        if drill.name is not None and name != drill.name:
            return False
        if drill.contains is not None and drill.contains not in name:
            return False
        if drill.child is not None:
            # Among the first controls: a window's first made are its pictures.
            return any(node.get_child_at_index(i) is not None and
                       node.get_child_at_index(i).get_name() == drill.child
                       for i in range(min(3, node.get_child_count())))
        return True

    def window(self, drill):
        """The accessible of a drill window, the one that shows where there are more."""
        found = [n for n in self.windows() if self.matches(n, drill)]
        showing = [n for n in found if self.showing(n)]
        return (showing or found or [None])[0]

    def rect(self, node):
        """(x, y, width, height) of an accessible on the screen."""
        e = node.get_extents(self.Atspi.CoordType.SCREEN)
        return (e.x, e.y, e.width, e.height)

    def shows(self, drill):
        """The client area of a drill window that shows, or None."""
        node = self.window(drill)
        if node is None or not self.showing(node):
            return None
        rect = self.rect(node)
        return rect if rect[2] > 0 and rect[3] > 0 else None

    def where(self, drill):
        """The client area of a drill window that shows; fails where it does not."""
        rect = self.shows(drill)
        if rect is None:
            raise Failure(f"{drill} does not show")
        return rect

    def active(self, node):
        return node.get_state_set().contains(self.Atspi.StateType.ACTIVE)

    def is_active(self, drill):
        node = self.window(drill)
        return node is not None and self.showing(node) and self.active(node)

    def focused(self, within=None):
        """The accessibles that bear FOCUSED in the drill's windows that show, or in one."""
        found = []

        def walk(node, depth):
            if node is None or depth > 10:
                return
            states = node.get_state_set()
            if not states.contains(self.Atspi.StateType.SHOWING):
                return
            if states.contains(self.Atspi.StateType.FOCUSED):
                found.append(node)
            for i in range(node.get_child_count()):
                walk(node.get_child_at_index(i), depth + 1)
        for w in [within] if within is not None else self.windows():
            walk(w, 0)
        return found

    def focus_within(self, node):
        """Whether the focused control, where one is, lies in the window `node`."""
        everywhere = len(self.focused())
        return everywhere == 0 or len(self.focused(node)) == everywhere

    def report(self):
        """The drill's windows that show, each with its place, the active one marked, and the
        focused control: what a failure prints."""
        shown = []
        for n in self.windows():
            if self.showing(n):
                mark = " ACTIVE" if self.active(n) else ""
                shown.append(f"{n.get_name()!r} {self.rect(n)}{mark}")
        focus = [f"{f.get_name()!r} ({f.get_role_name()})" for f in self.focused()]
        return f"[{'; '.join(shown)}], focused {', '.join(focus) or 'none'}"
