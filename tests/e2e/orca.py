"""Debian's screen reader in a test session: Orca speaking through speech-dispatcher's dummy
module on ALSA's null device, its speech read back from its debug file.

Needs Debian's orca and speech-dispatcher; run it with /usr/bin/python3.
"""
import os
import re
import shutil
import subprocess
import sys
import threading
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, Tree, wait_for, watchdog  # noqa: E402

# Without an audio device speech-dispatcher refuses to start; the null device takes the
# dummy module's sound and plays nothing.
SPEECHD_CONF = """\
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
LogLevel 3
"""

# Orca writes each utterance as it hands it to speech-dispatcher:
#   18:02:11.123456 - SPEECH OUTPUT: 'text' <voice>
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?(?:\{.*\}|\s|$)")


class Orca:
    """Orca running in a desktop's session, switched on as a desktop does: the accessibility
    bus's ScreenReaderEnabled first, then the screen reader."""

    def __init__(self, desktop):
        self.d = desktop
        home = os.path.join(desktop.scratch, "home")
        config = os.path.join(home, ".config")
        os.makedirs(os.path.join(config, "speech-dispatcher"))
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        self.env = dict(desktop.env, HOME=home, XDG_CONFIG_HOME=config,
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"), LANG="C.UTF-8")
        self.log = os.path.join(desktop.scratch, "orca-debug.out")
        self._switch_on()
        # Started here rather than by Orca's client, so that it ends with the desktop.
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.speechd = desktop._spawn(
            ["speech-dispatcher", "--run-single", "--timeout", "0",
             "--log-dir", os.path.join(desktop.scratch, "speechd-log")], env=self.env)
        socket = os.path.join(runtime, "speech-dispatcher", "speechd.sock")
        wait_for("speech-dispatcher", lambda: self._alive(self.speechd) and
                 os.path.exists(socket), 20)
        # Orca's debug file is a terminal: a file it would fill block by block, and the last
        # utterances would wait in its buffer; to a terminal it writes each line as it comes.
        master, self._slave = os.openpty()
        tty.setraw(self._slave)
        self._text = []
        threading.Thread(target=self._read_log, args=(master,), daemon=True).start()
        self.orca = desktop._spawn(["orca", "--replace", "--debug-file",
                                    os.ttyname(self._slave)], env=self.env)
        # Orca greets when its speech is up and its event listeners are registered.
        wait_for("Orca to start speaking", lambda: self._alive(self.orca) and self.spoken(), 60,
                 0.2)

    @staticmethod
    def _alive(proc):
        if proc.poll() is not None:
            raise Failure(f"{proc.args[0]} ended with status {proc.returncode}")
        return True

    def _switch_on(self):
        """org.a11y.Status.ScreenReaderEnabled on the accessibility bus's launcher, as GNOME's
        settings daemon does before it starts Orca; toolkits turn their accessibility on."""
        subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
             "string:ScreenReaderEnabled", "variant:boolean:true"],
            env=self.env, check=True, stdout=subprocess.DEVNULL, timeout=30)

    def _read_log(self, master):
        """Keeps what Orca writes, in memory and in the scratch folder for a person to read."""
        with open(self.log, "wb") as copy:
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                copy.write(chunk)
                copy.flush()
                self._text.append(chunk)

    def spoken(self):
        """Every utterance so far, in order."""
        text = b"".join(list(self._text)).decode("utf-8", errors="replace")
        # A line is whole once its end has come.
        text = text[:text.rfind("\n") + 1]
        found = []
        for line in text.splitlines():
            m = _SPOKEN.search(line)
            if m:
                found.append(m.group(1))
        return found

    def mark(self):
        """Where the utterances stand now: what comes later is said after this."""
        return len(self.spoken())

    def said_since(self, mark):
        return self.spoken()[mark:]

    def wait_said(self, what, mark, timeout=30):
        """Waits for an utterance after the mark that holds `what` (a string, or a predicate
        over one utterance); returns it. On a busy machine, with GNOME Shell reading the tree
        beside Orca, an utterance came 8 s after its key."""
        test = what if callable(what) else (lambda u: what in u)

        def found():
            for u in self.said_since(mark):
                if test(u):
                    return u
            return None
        try:
            return wait_for(f"Orca to say {what!r}", found, timeout, 0.1)
        except Failure:
            raise Failure(f"Orca did not say {what!r}; it said {self.said_since(mark)!r}")



# --- the scenario --------------------------------------------------------------------------

def screen_reader(d, program, announces):
    """A right answer and a wrong one with Orca running: it says the first problem, the
    praise, the next problem, each reproach and a reward window's words, and never a blank
    or internal name. Where the program announces (Qt 6.8 and later), Orca says no word of
    its own, such as "notification", with them."""
    from scenarios import (BOARD, CHOOSER, HUNDREDTH, MAIN, PRAISE, REPROACHES, check,
                           feedback, problem, valid, wait_keyboard)

    def sentence(p):
        return f"{p[0]} ひく {p[1]} は"

    orca = Orca(d)
    start = orca.mark()
    # No environment of its own: the program hears the screen reader is on from the bus.
    d.start(program, accessible=False)
    tree = Tree()
    wait_for("the pattern chooser", lambda: tree.shows(CHOOSER), 20)
    wait_keyboard(d, tree, MAIN, 10)
    first = wait_for("a problem", lambda: problem(tree), 10)
    check(valid(first), f"not a borrowing problem: {first}")
    orca.wait_said(sentence(first), start)

    mark = orca.mark()
    d.type(str(first[0] - first[1]))
    orca.wait_said(PRAISE, mark)
    following = wait_for("the next problem by itself",
                         lambda: feedback(tree) is None and problem(tree), 5)
    orca.wait_said(sentence(following), mark)

    mark = orca.mark()
    d.type("0")  # never right
    orca.wait_said(REPROACHES[0], mark)
    wait_keyboard(d, tree, BOARD, 5)
    orca.wait_said(lambda u: u.startswith("だんご"), mark)

    mark = orca.mark()
    d.type("0")  # typed on the board, which has the keyboard
    orca.wait_said(REPROACHES[1], mark)

    # A hundredth first-try success opens the window that celebrates it.
    tree.set_field("すぐできたかず", "99")
    mark = orca.mark()
    d.type(str(following[0] - following[1]))
    orca.wait_said(PRAISE, mark)
    wait_for("the hundredth window", lambda: tree.shows(HUNDREDTH), 5)
    orca.wait_said("100だいもできてりっぱだよ", mark)

    everything = orca.said_since(start)
    print("Orca said:")
    for u in everything:
        print(f"  {u!r}")
    blank = [u for u in everything if not u.replace("　", "").replace(".", "").strip()
             or u.startswith("　") or "Form" in u or "Button" in u]
    check(not blank, f"blank or internal names said: {blank!r}")
    if announces:
        worded = [u for u in everything if "notification" in u.lower()]
        check(not worded, f"announcements said as notifications: {worded!r}")


def main():
    # orca.py SESSION PROGRAM QT_VERSION: the version of Qt the program is built with.
    session, program = sys.argv[1], os.path.abspath(sys.argv[2])
    qt = tuple(int(n) for n in sys.argv[3].split(".")[:2])
    watchdog(float(os.environ.get("POMURIKA_E2E_WATCHDOG", 540)))
    # On GNOME on Wayland, Orca 43 reads the keyboard map from XWayland, as in its sessions.
    with Desktop(session=session, xwayland=True) as d:
        try:
            screen_reader(d, program, announces=qt >= (6, 8))
        except Failure:
            print(d.output(), file=sys.stderr)
            keep = os.environ.get("POMURIKA_SHOTS")
            if keep and os.path.exists(os.path.join(d.scratch, "orca-debug.out")):
                os.makedirs(keep, exist_ok=True)
                shutil.copy(os.path.join(d.scratch, "orca-debug.out"), keep)
            raise
    print(f"end-to-end screen reader on {session}: ok")


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        raise SystemExit(1)
