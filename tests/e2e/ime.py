"""A Japanese input method in an end-to-end session, as on most computers in Japanese homes:
ibus with Mozc, switched to hiragana input, and programs typing through Qt's ibus input
context (QT_IM_MODULE=ibus).

    /usr/bin/python3 tests/e2e/ime.py PROGRAM ENTRY [SCREENSHOT_DIR]

runs the scenario input_method of scenarios.py. Mozc's server refuses to run as root, and ibus
lets only its own user connect, so the whole session (desktop, ibus, Mozc, the program and
this test) runs as an ordinary user: started as root, the test copies what it needs to a
scratch folder and runs again there as `nobody`.

Mozc is switched on by its own setting, read by its ibus engine when it starts:
`active_on_launch: True` in the session's `mozc/ibus_config.textproto` makes every input
context begin in hiragana input instead of direct input. Whether it is on is seen, not
assumed: a plain Qt entry (e2e/entry.cpp) typed into through XTEST must show "a" as the
pre-edit "あ".

Needs Debian's ibus and ibus-mozc.
"""
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import threading

from desktop import Failure, wait_for

ENGINE = "mozc-jp"

# Mozc's own default, but for active_on_launch.
MOZC_IBUS_CONFIG = """engines {
  name : "mozc-jp"
  longname : "Mozc"
  layout : "default"
  layout_variant : ""
  layout_option : ""
  rank : 80
}
active_on_launch: True
"""


class InputMethod:
    """ibus-daemon with the Mozc engine in a desktop's session; the programs started after it
    type through it."""

    def __init__(self, d):
        self.d = d
        # Mozc keeps its dictionary and settings under the home folder: the session's own.
        home = os.path.join(d.scratch, "home")
        os.makedirs(home, exist_ok=True)
        d.env["HOME"] = home
        mozc = os.path.join(d.env["XDG_CONFIG_HOME"], "mozc")
        os.makedirs(mozc, exist_ok=True)
        with open(os.path.join(mozc, "ibus_config.textproto"), "w") as f:
            f.write(MOZC_IBUS_CONFIG)
        self.log_path = os.path.join(d.scratch, "ibus.log")
        log = open(self.log_path, "w")
        # No panel, no settings service, no emoji picker: the engine alone, as the test needs.
        self.daemon = d._spawn(["ibus-daemon", "--panel=disable", "--config=disable",
                                "--emoji-extension=disable", "--verbose"],
                               stdout=log, stderr=subprocess.STDOUT)
        log.close()
        wait_for("ibus to list the Mozc engine", lambda: self._lists_engine(), 30, 0.3)
        # Its exit status here is 1 even when the engine is set: what it did is read back.
        self._ibus("engine", ENGINE)
        wait_for(f"ibus's engine to be {ENGINE}",
                 lambda: self._ibus("engine").stdout.strip() == ENGINE, 10, 0.3)
        # What a desktop with ibus tells the programs it starts.
        d.env.update(QT_IM_MODULE="ibus", GTK_IM_MODULE="ibus", XMODIFIERS="@im=ibus")

    def _ibus(self, *args):
        if self.daemon.poll() is not None:
            raise Failure(f"ibus-daemon ended: {self.log()}")
        try:
            return subprocess.run(["ibus", *args], env=self.d.env, capture_output=True,
                                  text=True, timeout=10)
        except subprocess.TimeoutExpired:
            return subprocess.CompletedProcess(args, 1, "", "timed out")

    def _lists_engine(self):
        listed = self._ibus("list-engine")
        return listed.returncode == 0 and ENGINE in listed.stdout.split()

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-3000:]

    def engine(self):
        return self._ibus("engine").stdout.strip()

    def hiragana_on(self, entry_program):
        """Types "a" into a plain Qt entry through the input method and returns what it did:
        the pre-edit "あ" when Mozc is on in hiragana input. Fails otherwise."""
        d = self.d
        entry = Entry(d, entry_program)
        try:
            # The entry is a program of its own, with its one window, which a Wayland
            # compositor gives the keyboard as it opens.
            if not d.native:
                window = wait_for("the entry window", lambda: (d.windows_of(entry.proc.pid) or
                                                               [None])[0], 20)
                d.activate(window)
                wait_for("the keyboard in the entry", lambda: d.holds_focus(window), 10)
            # Its input context is focused once the entry has the focus.
            wait_for("the entry focused", lambda: entry.said("focus"), 10)
            d.type("a")
            seen = wait_for("the entry to hear the key", lambda: entry.heard(), 10)
            if seen != ("preedit", "あ"):
                raise Failure(f"Mozc is not in hiragana input: typed 'a' gave {seen[0]} "
                              f"{seen[1]!r}, not the pre-edit 'あ' (ibus engine "
                              f"{self.engine()!r})")
            # Escape drops the pre-edit, as a person would.
            d.key("Escape")
            wait_for("the pre-edit dropped", lambda: entry.lines[-1] == ("preedit", ""), 10)
            return seen
        finally:
            entry.close()


def typing_through_ibus(pid):
    """Whether a Qt program has loaded Qt's ibus input context."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return "libibusplatforminputcontextplugin" in f.read()
    except OSError:
        return False


class Entry:
    """The plain Qt entry, telling on its output each pre-edit, commit and text change."""

    def __init__(self, d, program):
        self.lines = []
        self.proc = subprocess.Popen([program], env=d.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in iter(self.proc.stdout.readline, b""):
            line = raw.decode(errors="replace").rstrip("\n")
            what, _, rest = line.partition(" ")
            self.lines.append((what, rest[1:-1] if rest.startswith("[") else rest))

    def said(self, what):
        return any(w == what for w, _ in self.lines)

    def heard(self):
        """The first thing after the focus that a key did: a pre-edit or a text change."""
        after = [line for line in self.lines
                 if line[0] in ("preedit", "text", "commit") and line[1]]
        return after[0] if after else None

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


HERE = os.path.dirname(os.path.abspath(__file__))
USER = "nobody"  # an ordinary user that every Debian system has


def as_ordinary_user(program, entry, shots):
    """Runs this test again as USER, from a copy that USER can read wherever the tree is."""
    user = pwd.getpwnam(USER)
    scratch = tempfile.mkdtemp(prefix="pomurika-ime-")
    try:
        os.chmod(scratch, 0o755)
        tests = os.path.join(scratch, "tests", "e2e")
        os.makedirs(tests)
        # Every module of the harness, whichever the scenarios import.
        for name in sorted(os.listdir(HERE)):
            if name.endswith(".py"):
                shutil.copy(os.path.join(HERE, name), tests)
        os.makedirs(os.path.join(scratch, "assets"))
        shutil.copy(os.path.join(HERE, "..", "..", "assets", "sheet.bmp"),
                    os.path.join(scratch, "assets"))
        bin_dir = os.path.join(scratch, "bin")
        os.makedirs(bin_dir)
        for path in (program, entry):
            shutil.copy(path, bin_dir)
        home = os.path.join(scratch, "home")
        os.makedirs(home)
        os.chown(home, user.pw_uid, user.pw_gid)
        own_shots = None
        if shots:
            own_shots = os.path.join(scratch, "shots")
            os.makedirs(own_shots)
            os.chown(own_shots, user.pw_uid, user.pw_gid)
        tmp = os.path.join(scratch, "tmp")
        os.makedirs(tmp)
        os.chown(tmp, user.pw_uid, user.pw_gid)
        env = dict(os.environ, HOME=home, USER=USER, LOGNAME=USER, TMPDIR=tmp,
                   POMURIKA_E2E_WATCHDOG=str(float(os.environ.get("POMURIKA_E2E_WATCHDOG",
                                                                   540)) - 10))
        for name in ("XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY", "DISPLAY"):
            env.pop(name, None)
        args = [sys.executable, os.path.join(tests, "ime.py"),
                os.path.join(bin_dir, os.path.basename(program)),
                os.path.join(bin_dir, os.path.basename(entry))] + ([own_shots] if shots else [])
        code = subprocess.run(args, env=env, cwd=home, user=user.pw_uid, group=user.pw_gid,
                              extra_groups=[]).returncode
        end_left_over(scratch)
        if shots:
            os.makedirs(shots, exist_ok=True)
            for name in os.listdir(own_shots):
                shutil.copy(os.path.join(own_shots, name), shots)
        return code
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def end_left_over(scratch):
    """Ends what the run left behind, if anything (a server that took a session of its own):
    the processes whose environment names the scratch folder."""
    mark = scratch.encode()
    ended = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark in f.read():
                    os.kill(int(entry), signal.SIGKILL)
                    ended.append(entry)
        except OSError:
            continue
    if ended:
        print(f"ended {len(ended)} processes left behind: {' '.join(ended)}")


def main():
    program, entry = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shots = sys.argv[3] if len(sys.argv) > 3 else os.environ.get("POMURIKA_SHOTS")
    if os.geteuid() == 0:
        sys.exit(as_ordinary_user(program, entry, shots))
    os.environ["POMURIKA_E2E_ENTRY"] = entry
    sys.path.insert(0, HERE)
    import scenarios
    sys.argv = [os.path.join(HERE, "scenarios.py"), "input_method", program] + (
        [shots] if shots else [])
    try:
        scenarios.main()
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
