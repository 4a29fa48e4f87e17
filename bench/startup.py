#!/usr/bin/python3
"""Start-up, memory, idle CPU and idle wake-ups of the program against the floor, on Xvfb
1920 x 1080 with openbox.

    /usr/bin/python3 bench/startup.py PROGRAM FLOOR [RUNS] [IDLE_SECONDS]

Memory is the peak resident size where the child is: 10 s after start, after the first
backdrop pattern (a thumbnail clicked) and after the rosette (ten right answers, read through
the accessibility tree, so that run and its floor have the accessibility bridge loaded), at
scale 1 and 2. The floor clicks nothing: its figure is its peak 10 s after start. Runs are
interleaved; medians and ratios are printed. It never fails on a slow machine: it only reports.
"""
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import CHOOSER, MAIN, Desktop, wait_for  # noqa: E402
from scenarios import ROSETTE, feedback, problem, scaled, start_drill, wait_praise  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")
SCREEN = (1920, 1080)
SETTLED = 10  # seconds after start: memory levels off well before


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


def at(start, seconds):
    wait_for(f"{seconds} s after start", lambda: time.monotonic() - start >= seconds, seconds + 5)


def desktop(scale):
    d = Desktop(*SCREEN)
    d.env["QT_SCALE_FACTOR"] = str(scale)
    return d


def floor(path, scale, accessible):
    with desktop(scale) as d:
        d.start(path, accessible=accessible)
        at(d.started, SETTLED)
        return {"peak MiB": peak_resident_mib(d.program.pid)}


def shown_times(d, scale):
    """When the program's window maps, and when the screen shows the main window's caption."""
    first = main = None
    while main is None and time.monotonic() - d.started < 30:
        now = time.monotonic()
        if first is None and d.program_mapped():
            first = now
        if first is not None and d.caption_seen(scaled(MAIN.layout, scale), scale):
            main = now
        time.sleep(0.002)
    return (first - d.started) * 1000, (main - d.started) * 1000


def program_idle_then_pattern(path, scale, idle):
    """Start-up and idle figures, the peak at 10 s, then the peak after the first pattern."""
    with desktop(scale) as d:
        d.start(path, accessible=False)
        start = d.started
        first, main = shown_times(d, scale)
        pid = d.program.pid
        at(start, 5)
        early = cpu_seconds(pid)
        # Eight seconds to settle, then nothing happens: no pointer, no key.
        at(start, 8)
        before = cpu_seconds(pid)
        switches = wake_ups(pid)
        at(start, SETTLED)
        settled = peak_resident_mib(pid)
        time.sleep(max(0.0, idle - (time.monotonic() - start - 8)))
        figures = {"first window ms": first, "main window ms": main}
        if idle:
            spent = time.monotonic() - start - 8
            figures["idle CPU %"] = (cpu_seconds(pid) - before) / spent * 100
            figures["idle wake-ups /s"] = (wake_ups(pid) - switches) / spent
            figures["CPU first 5 s ms"] = early * 1000
        figures["peak MiB at 10 s"] = settled
        left, top, _, _ = scaled(CHOOSER.layout, scale)
        d.click(left + (8 + 12) * scale, top + (40 + 12) * scale)  # the apple thumbnail
        time.sleep(3)
        figures["peak MiB after a pattern"] = peak_resident_mib(pid)
        return figures


def program_rosette(path, scale):
    """In a process of its own: the accessibility library keeps the first session's bus."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--rosette", path, str(scale)],
                         check=True, stdout=subprocess.PIPE, text=True).stdout
    return {"peak MiB after the rosette": float(out.split()[-1])}


def rosette_peak(path, scale):
    with desktop(scale) as d:
        tree = start_drill(d, path, scale=scale)
        for i in range(10):
            p = wait_for("the next problem", lambda: feedback(tree) is None and problem(tree), 5)
            d.type(str(p[0] - p[1]))
            wait_praise(tree, i + 1)
        wait_for("the rosette window", lambda: tree.shows(ROSETTE), 5)
        time.sleep(1)
        return peak_resident_mib(d.program.pid)


def main():
    if sys.argv[1] == "--rosette":
        print(rosette_peak(sys.argv[2], int(sys.argv[3])))
        return
    program, floor_path = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    idle = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
    for scale in (1, 2):
        rows = {}  # name: ([program figures], [floor figures])

        def add(name, value, floor_value):
            rows.setdefault(name, ([], []))
            rows[name][0].append(value)
            rows[name][1].append(floor_value)
        for i in range(runs):
            plain = floor(floor_path, scale, accessible=False)
            read = floor(floor_path, scale, accessible=True)
            own = program_idle_then_pattern(program, scale, idle if scale == 1 else 0)
            own.update(program_rosette(program, scale))
            print(f"scale {scale} run {i + 1}: " + ", ".join(f"{k} {v:.1f}" for k, v in own.items())
                  + f"; floor {plain['peak MiB']:.1f}, with accessibility {read['peak MiB']:.1f}",
                  flush=True)
            for key, value in own.items():
                if key.startswith("peak"):
                    add(key, value, (read if "rosette" in key else plain)["peak MiB"])
                else:
                    add(key, value, float("nan"))
        print(f"\nscale {scale}: medians of {runs} interleaved runs, Xvfb {SCREEN[0]} x {SCREEN[1]} "
              "with openbox; memory against the floor's idle peak (with the accessibility "
              "bridge for the rosette)")
        print(f"{'':28} {'program':>10} {'floor':>10} {'ratio':>7}")
        for key, (own, base) in rows.items():
            p = statistics.median(own)
            f = statistics.median(base)
            ratio = f"{p / f:7.2f}" if f == f else ""
            base_text = f"{f:10.2f}" if f == f else f"{'':10}"
            print(f"{key:28} {p:10.2f} {base_text} {ratio}")
        print(flush=True)


if __name__ == "__main__":
    main()
