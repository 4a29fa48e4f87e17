#!/usr/bin/python3
"""The wrong answer's sound: what a beep holds the GUI thread (bench_beep), and the drill's
peak memory before its first wrong answer and after it, with a sound server and without one,
on Xvfb with openbox and a PulseAudio daemon of its own.

    /usr/bin/python3 bench/sound.py PROGRAM BENCH_BEEP [EARLIER_PROGRAM] [RUNS]

EARLIER_PROGRAM, a build of the drill from before, is measured alongside. Prints figures;
never fails.
"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop import BOARD, MAIN, Desktop, wait_for  # noqa: E402
from scenarios import problem_shown  # noqa: E402
from startup import peak_resident_mib  # noqa: E402


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure(program, server, plays):
    """Peak memory settled before any answer, and after a wrong answer's sound."""
    with Desktop(sound=True) as d:
        if not server:
            d.env["PULSE_SERVER"] = "unix:/nonexistent"
        # As startup.py measures it: without the accessibility bridge.
        d.start(program, accessible=False)
        pid = d.program.pid
        wait_for("the first problem", lambda: d.viewable(MAIN) and problem_shown(d), 20)
        wait_for("eight seconds after start", lambda: time.monotonic() - d.started >= 8, 10)
        before = peak_resident_mib(pid)
        since = time.monotonic()
        wait_for("the keyboard in the main window", lambda: d.keyboard_in(MAIN), 10)
        d.type("0")
        wait_for("the board a wrong answer opens", lambda: d.viewable(BOARD), 10)
        if plays:
            wait_for("the sound", lambda: d.sound.heard_since(since), 5)
        wait_for("a second more", lambda: time.monotonic() - since >= 2, 5)
        return {"peak before MiB": before, "peak after MiB": peak_resident_mib(pid),
                "resident after MiB": resident_mib(pid)}


def main():
    program, bench = sys.argv[1], sys.argv[2]
    earlier = sys.argv[3] if len(sys.argv) > 3 and sys.argv[3] else None
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    with Desktop(sound=True) as d:
        out = subprocess.run([bench], env=d.env, capture_output=True, timeout=120)
        print("bench_beep, Xvfb with openbox and a PulseAudio null sink:")
        print(out.stdout.decode(errors="replace"), flush=True)
    cases = [("drill, sound server", program, True, True),
             ("drill, no sound server", program, False, False)]
    if earlier:
        cases.append(("earlier drill (X bell)", earlier, True, False))
    results = {name: [] for name, *_ in cases}
    for i in range(runs):
        for name, path, server, plays in cases:
            results[name].append(measure(path, server, plays))
            print(f"run {i + 1} {name}: " + ", ".join(
                f"{k} {v:.2f}" for k, v in results[name][-1].items()), flush=True)
    print(f"\nmedians of {runs} interleaved runs")
    keys = list(results[cases[0][0]][0])
    print(f"{'':26}" + "".join(f"{k:>20}" for k in keys))
    for name, *_ in cases:
        print(f"{name:26}" + "".join(
            f"{statistics.median(r[k] for r in results[name]):20.2f}" for k in keys))


if __name__ == "__main__":
    main()
