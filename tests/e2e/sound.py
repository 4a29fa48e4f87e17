"""What the desktop's sound server plays: a PulseAudio daemon of the test's own with a null
sink, in the desktop's runtime folder where its programs look for one, its sink's monitor
recorded as it plays and its log read for every stream it plays and whose it is. And the
desktop's settings manager (XSETTINGS), as GNOME's or KDE's publishes the event-sound switch
and the sound theme, or on GNOME on Wayland, its settings as its portal publishes them.

Needs Debian's pulseaudio and pulseaudio-utils (parec, pactl).
"""
import os
import re
import struct
import subprocess
import threading
import time

import numpy as np
from Xlib import X
from Xlib.protocol import event as xevent

from desktop import Failure, wait_for

SINK = "e2e"
RATE = 44100
# Of a full scale of 32767: a null sink's silence is 0, the freedesktop bell peaks near 9700.
LOUD = 1000


class SoundServer:
    def __init__(self, desktop):
        self.env = desktop.env
        self.log = os.path.join(desktop.scratch, "pulse.log")
        with open(self.log, "wb") as log:
            # As root it warns and runs; -n: no default script, only the sink and the socket.
            self.daemon = desktop._spawn(
                ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                 "--use-pid-file=no", "--log-level=info", "--log-target=stderr",
                 f"--load=module-null-sink sink_name={SINK}",
                 "--load=module-native-protocol-unix"],
                stdout=log, stderr=subprocess.STDOUT)
        wait_for("the sound server", self._answers, 20, 0.1)
        self.loud = []  # (arrival time, peak) of every recorded chunk louder than LOUD
        self.recorded = 0.0
        self.recorder = desktop._spawn(
            ["parec", "-d", f"{SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=20"], stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL)
        threading.Thread(target=self._record, daemon=True).start()
        wait_for("the recording running", lambda: self.recorded > 0.1, 10)

    def _answers(self):
        if self.daemon.poll() is not None:
            raise Failure(f"the sound server ended at start:\n{self.log_text()}")
        return subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=5).returncode == 0

    def _record(self):
        stream = self.recorder.stdout
        while True:
            chunk = os.read(stream.fileno(), 4096)
            if not chunk:
                return
            now = time.monotonic()
            samples = np.frombuffer(chunk[:len(chunk) // 2 * 2], dtype="<i2")
            self.recorded += len(samples) / RATE
            peak = int(np.abs(samples.astype(np.int32)).max()) if len(samples) else 0
            if peak > LOUD:
                self.loud.append((now, peak))

    def heard_since(self, since):
        """The time the first loud sound after `since` reached the recording, or None."""
        return next((t for t, _ in list(self.loud) if t >= since), None)

    def quiet_for(self, seconds):
        """Whether nothing loud has reached the recording for the last `seconds`."""
        return not self.loud or time.monotonic() - self.loud[-1][0] >= seconds

    def log_text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def streams(self):
        """Every stream played so far, in order: its properties, as the server logged them
        when it created it."""
        found = []
        current = None
        for line in self.log_text().splitlines():
            if "sink-input.c: Created input" in line:
                current = {}
                found.append(current)
                continue
            m = re.match(r'^I: \[[^\]]*\] sink-input\.c:\s{4,}([^ ]+) = "(.*)"$', line)
            if current is not None and m:
                current[m.group(1)] = m.group(2)
            else:
                current = None
        return found


def _xsettings(values):
    """An _XSETTINGS_SETTINGS property in the byte order of this machine."""
    body = b""
    for name, value in values.items():
        raw = name.encode()
        header = struct.pack("=BxH", 0 if isinstance(value, int) else 1, len(raw))
        body += header + raw + b"\0" * (-len(raw) % 4) + struct.pack("=I", 0)
        if isinstance(value, int):
            body += struct.pack("=i", value)
        else:
            text = value.encode()
            body += struct.pack("=I", len(text)) + text + b"\0" * (-len(text) % 4)
    order = 0 if struct.pack("=H", 1) == b"\1\0" else 1
    return struct.pack("=B3xII", order, 1, len(values)) + body


class GnomeSoundSettings:
    """GNOME's event-sound switch and sound theme on Wayland, set as its settings set them
    (gsettings, in the session's dconf), which its settings portal publishes."""

    KEYS = {"Net/EnableEventSounds": "event-sounds", "Net/SoundThemeName": "theme-name"}

    def __init__(self, desktop):
        self.env = desktop.settings_env
        # What the portal tells its listeners, the drill among them.
        self.heard = []
        self.monitor = desktop._spawn(
            ["gdbus", "monitor", "--session", "--dest", "org.freedesktop.portal.Desktop",
             "--object-path", "/org/freedesktop/portal/desktop"],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._listen, daemon=True).start()

    def _listen(self):
        for line in iter(self.monitor.stdout.readline, b""):
            self.heard.append(line.decode(errors="replace"))

    def publish(self, values):
        for name, value in values.items():
            key = self.KEYS[name]
            shown = ("true" if value else "false") if isinstance(value, int) else value
            told = f"'org.gnome.desktop.sound', '{key}', <"
            now = subprocess.run(["gsettings", "get", "org.gnome.desktop.sound", key],
                                 env=self.env, capture_output=True, text=True, timeout=30)
            if now.stdout.strip().strip("'") == shown:
                continue  # as it is: nothing to tell
            before = len(self.heard)
            subprocess.run(["gsettings", "set", "org.gnome.desktop.sound", key, shown],
                           env=self.env, check=True, timeout=30)
            # Once the portal has told its listeners.
            wait_for(f"the portal telling {key} {shown}", lambda: any(
                "SettingChanged" in line and told in line and shown in line
                for line in self.heard[before:]), 10, 0.05)


def sound_switch(desktop):
    """The desktop's event-sound switch and theme, where its programs read them."""
    if not desktop.native:
        return SettingsManager(desktop)
    if desktop.gnome:
        return GnomeSoundSettings(desktop)
    raise Failure(f"no sound settings of {desktop.session}'s known here")


class SettingsManager:
    """The desktop's settings as a settings manager publishes them on screen 0."""

    def __init__(self, desktop):
        self.d = desktop
        screen = desktop.x.screen()
        self.window = desktop.root.create_window(-10, -10, 1, 1, 0, screen.root_depth,
                                                 override_redirect=True)
        self.property = desktop.atom("_XSETTINGS_SETTINGS")
        self.selection = desktop.atom("_XSETTINGS_S0")

    def publish(self, values):
        self.window.change_property(self.property, self.property, 8, _xsettings(values))
        self.window.set_selection_owner(self.selection, X.CurrentTime)
        announce = xevent.ClientMessage(
            window=self.d.root, client_type=self.d.atom("MANAGER"),
            data=(32, [X.CurrentTime, self.selection, self.window.id, 0, 0]))
        self.d.root.send_event(announce, event_mask=X.StructureNotifyMask)
        self.d.x.sync()
