#!/usr/bin/env python3
"""Launch benchmark: how long a double-clicked server file takes to start Quake, under Wine.

Times the road from `wine C:\\tarnel\\tarnel.exe C:\\tn\\in\\dm.tn` to the moment the stub Quake
writes its log line, next to minimal_launcher.exe put at the program's place: a program that
shows one window, reads one INI value, writes one file and starts the same command, importing only
kernel32, user32 and the C runtime. The two take
turns, after one warm-up run of each, on a fresh state each time. Prints min, median and max of
both, the ratio of the medians and how far apart they are, and whether each is within its goal.

A whole-process timer does not fit here: the end point is Quake's start, and the program itself
lives on for five seconds after it (it is killed then, not waited for).

    launch_bench.py [--runs N]

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-launch unless TARNEL_E2E_WORK says otherwise.
"""

import argparse
import os
import shutil
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.setdefault("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
WIN64_DIR = os.environ.setdefault("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build",
                                                                   "mingw-x64"))
# Its own prefix, so that the benchmark never disturbs an end-to-end run.
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-launch"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import harness  # noqa: E402  (reads the environment above when imported)

GOAL_RATIO = 1.2
GOAL_MS_ABOVE = 35
SERVER_FILE = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
POLL_SECONDS = 0.005
LAUNCH_TIMEOUT_SECONDS = 30
MINIMAL_EXE = os.path.join(WIN64_DIR, "tests", "bench", "win32", "minimal_launcher.exe")


class LaunchFailed(RuntimeError):
    pass


def prepare(session, program):
    """A fresh prefix state with the settings and the server file; `program` at the program's
    place."""
    session.reset()
    shutil.copy(program, session.host(harness.PROGRAM_WIN))
    session.write_settings()
    return session.write_input("dm.tn", SERVER_FILE)


def quake_started():
    try:
        with open(os.path.join(harness.LOGS, "quake.log"), "rb") as f:
            return b"\n" in f.read()
    except FileNotFoundError:
        return False


def time_launch(session, program, label):
    """Seconds from the program's start to Quake's start."""
    server_file = prepare(session, program)
    started = time.monotonic()
    session.start(server_file)
    while not quake_started():
        if time.monotonic() - started > LAUNCH_TIMEOUT_SECONDS:
            session.screenshot("bench-no-launch-" + label)
            raise LaunchFailed("%s started no Quake within %d s" % (label, LAUNCH_TIMEOUT_SECONDS))
        time.sleep(POLL_SECONDS)
    elapsed = time.monotonic() - started
    runs = session.quake_runs()
    if len(runs) != 1 or not runs[0]["command_line"].endswith("+exec tnrun.cfg"):
        raise LaunchFailed("%s started Quake wrongly: %s" % (label, runs))
    # Tarnel lingers on its status window for five seconds; the yardstick is ending anyway.
    session.kill_programs()
    return elapsed


def summary(label, times):
    return "%-8s min %.3f s  median %.3f s  max %.3f s" % (label, min(times),
                                                          statistics.median(times), max(times))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=7, help="counted runs of each (default 7)")
    args = parser.parse_args()
    programs = [("tarnel", os.path.join(WIN64_DIR, "tarnel.exe")), ("minimal", MINIMAL_EXE)]
    for _, path in programs:
        if not os.path.isfile(path):
            sys.exit("missing %s: build first (make build)" % path)

    harness.setup()
    try:
        session = harness.Session("bench")
        for label, path in programs:
            time_launch(session, path, label)
        times = {label: [] for label, _ in programs}
        for _ in range(args.runs):
            for label, path in programs:
                times[label].append(time_launch(session, path, label))
    finally:
        harness.teardown()

    print("launch to Quake's start under Wine, %d runs each after a warm-up:" % args.runs)
    for label, _ in programs:
        print("  " + summary(label, times[label]))
    ratio = statistics.median(times["tarnel"]) / statistics.median(times["minimal"])
    pairs = sorted(t / m for t, m in zip(times["tarnel"], times["minimal"]))
    above = (statistics.median(times["tarnel"]) - statistics.median(times["minimal"])) * 1000
    print("  ratio of medians %.2f (pair by pair %.2f..%.2f); goal <= %.1f: %s" %
          (ratio, pairs[0], pairs[-1], GOAL_RATIO, "met" if ratio <= GOAL_RATIO else "NOT met"))
    print("  medians %.0f ms apart; goal <= %d ms: %s" %
          (above, GOAL_MS_ABOVE, "met" if above <= GOAL_MS_ABOVE else "NOT met"))


if __name__ == "__main__":
    main()
