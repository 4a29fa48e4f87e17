#!/usr/bin/python3
"""Start-up, memory, idle CPU and idle wake-ups of the program against the floor, on Xvfb
with openbox.

    /usr/bin/python3 bench/startup.py PROGRAM FLOOR [RUNS] [IDLE_SECONDS]

Runs the two interleaved, prints the medians and their ratios. It never fails on a slow
machine: it only reports.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import MAIN, Desktop, wait_for  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime + stime


def wake_ups(pid):
    """Context switches of all the process's threads: each one a wake-up or a preemption."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total


def peak_resident_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure(program, idle):
    with Desktop() as d:
        own = set(w.id for w in d.clients())
        d.start(program, accessible=False)
        start = d.started
        first = main = None
        while main is None and time.monotonic() - start < 30:
            now = time.monotonic()
            shown = [w for w in d.clients() if w.id not in own and
                     d._safe(lambda: w.get_attributes().map_state) == 2]
            if shown and first is None:
                first = now
            if d.viewable(MAIN):
                main = now
                first = first or now
            time.sleep(0.002)
        pid = d.program.pid
        wait_for("five seconds after start", lambda: time.monotonic() - start >= 5, 10)
        early = cpu_seconds(pid)
        # Eight seconds to settle, then nothing happens: no pointer, no key.
        wait_for("eight seconds after start", lambda: time.monotonic() - start >= 8, 10)
        before = cpu_seconds(pid)
        switches = wake_ups(pid)
        time.sleep(idle)
        after = cpu_seconds(pid)
        switches = wake_ups(pid) - switches
        return {
            "idle wake-ups /s": switches / idle,
            "first window ms": (first - start) * 1000,
            "main window ms": (main - start) * 1000,
            "peak memory MiB": peak_resident_mib(pid),
            "idle CPU %": (after - before) / idle * 100,
            "CPU first 5 s ms": early * 1000,
        }


def main():
    program, floor = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    idle = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
    results = {"program": [], "floor": []}
    for i in range(runs):
        for name, path in (("floor", floor), ("program", program)):
            results[name].append(measure(path, idle))
            print(f"run {i + 1} {name}: " + ", ".join(
                f"{k} {v:.1f}" for k, v in results[name][-1].items()), flush=True)
    print(f"\nmedians of {runs} interleaved runs, Xvfb 1280 x 1024 with openbox")
    print(f"{'':20} {'program':>10} {'floor':>10} {'ratio':>7}")
    for key in results["program"][0]:
        p = statistics.median(r[key] for r in results["program"])
        f = statistics.median(r[key] for r in results["floor"])
        print(f"{key:20} {p:10.2f} {f:10.2f} {p / f if f else float('nan'):7.2f}")


if __name__ == "__main__":
    main()
