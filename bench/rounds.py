#!/usr/bin/python3
"""Rounds of 20 starts under load on the desktops of the end-to-end tests, as "How steady
they are" in README.md measures them: each round pinned to two cores of its own beside two
busy loops there (and the test's own four), several rounds side by side, each desktop's
rounds taken in turn so that every desktop has some before any has all.

    bench/rounds.py [--slots N] [--first-core C] [--watchdog S] [--out DIR] SESSION:ROUNDS...
    bench/rounds.py --slots 6 openbox:10 mutter-x11:10 gnome-wayland:10

Figures only, never part of make test: each round's log is DIR/SESSION.ROUND.log and its
outcome a line of DIR/summary.txt ("SESSION round R rc=RC SECONDS s"). Needs the end-to-end
tests' packages (scripts/install-deps.sh test) and a build of the program."""
import argparse
import os
import queue
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TREE = os.path.dirname(HERE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--slots", type=int, default=max(1, (os.cpu_count() or 2) // 2 - 1))
    parser.add_argument("--first-core", type=int, default=0)
    # A loaded round on a Wayland desktop takes up to 14 minutes here: the test's own
    # watchdog (9 minutes) would end it as it still goes.
    parser.add_argument("--watchdog", type=int, default=1800)
    parser.add_argument("--out", default="/tmp/pomurika-rounds")
    parser.add_argument("--program", default=os.path.join(TREE, "build", "pomurika"))
    parser.add_argument("rounds", nargs="+", metavar="SESSION:ROUNDS")
    args = parser.parse_args()
    specs = [(s, int(n)) for s, n in (a.split(":") for a in args.rounds)]
    jobs = queue.Queue()
    for r in range(1, max(n for _, n in specs) + 1):
        for session, n in specs:
            if r <= n:
                jobs.put((session, r))
    os.makedirs(args.out, exist_ok=True)
    lock = threading.Lock()

    def worker(slot):
        cores = f"{args.first_core + 2 * slot},{args.first_core + 2 * slot + 1}"
        while True:
            try:
                session, r = jobs.get_nowait()
            except queue.Empty:
                return
            loads = [subprocess.Popen(["taskset", "-c", cores, "bash", "-c", "while :; do :; done"])
                     for _ in range(2)]
            started = time.monotonic()
            env = dict(os.environ, POMURIKA_E2E_WATCHDOG=str(args.watchdog))
            with open(os.path.join(args.out, f"{session}.{r}.log"), "w") as log:
                rc = subprocess.call(["taskset", "-c", cores, sys.executable,
                                      os.path.join(TREE, "tests", "e2e", "scenarios.py"),
                                      f"startup_under_load:{session}", args.program],
                                     cwd=TREE, stdout=log, stderr=subprocess.STDOUT, env=env)
            for p in loads:
                p.kill()
                p.wait()
            line = f"{session} round {r} rc={rc} {time.monotonic() - started:.0f} s"
            with lock:
                with open(os.path.join(args.out, "summary.txt"), "a") as f:
                    f.write(line + "\n")
                print(line, flush=True)

    threads = [threading.Thread(target=worker, args=(k,)) for k in range(args.slots)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


if __name__ == "__main__":
    main()
