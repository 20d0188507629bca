#!/usr/bin/env python3
"""Launch benchmark: how long a double-clicked server file takes to start Quake, under Wine.

Times the road from `wine C:\\tarnel\\tarnel.exe C:\\tn\\in\\dm.tn` to the moment the stub Quake
writes its log line, next to minimal_launcher.exe put at the program's place: a program that
shows one window, reads one INI value, writes one file and starts the same command, importing only
kernel32, user32 and the C runtime. A third program, tarnel_marked.exe, is tarnel.exe's own
objects with a MarkStep that notes the time of each step of the road; it gives the breakdown. The
three take turns, after one warm-up run of each, on a fresh state each time. Prints min, median
and max of each, the ratio of the medians and how far apart they are, whether each is within its
goal, and the steps of the marked run: for each, the median time from the process's start and the
median of its own length.

A whole-process timer does not fit here: the end point is Quake's start, and the program itself
lives on for five seconds after it (it is killed then, not waited for). The marks are read on
the performance counter, which Wine takes from the clock that this script reads as
CLOCK_MONOTONIC_RAW, so that they share the start time taken here.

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
BENCH_DIR = os.path.join(WIN64_DIR, "tests", "bench", "win32")
MINIMAL_EXE = os.path.join(BENCH_DIR, "minimal_launcher.exe")
MARKED_EXE = os.path.join(BENCH_DIR, "tarnel_marked.exe")
MARKS = os.path.join(harness.LOGS, "steps.log")
QUAKE_LOGGED = "Quake's log line"


class LaunchFailed(RuntimeError):
    pass


def prepare(session, program):
    """A fresh prefix state with the settings and the server file; `program` at the program's
    place."""
    session.reset()
    shutil.copy(program, session.host(harness.PROGRAM_WIN))
    session.write_settings()
    if os.path.exists(MARKS):
        os.remove(MARKS)
    return session.write_input("dm.tn", SERVER_FILE)


def quake_started():
    try:
        with open(os.path.join(harness.LOGS, "quake.log"), "rb") as f:
            return b"\n" in f.read()
    except FileNotFoundError:
        return False


def now_raw():
    """Seconds on the clock that Wine's performance counter reads."""
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


def read_marks(started_raw):
    """The steps the marked program noted, each as seconds from its start, in their order."""
    steps = []
    try:
        with open(MARKS) as f:
            for line in f:
                step, counter, frequency = line.rstrip("\n").split("\t")
                steps.append((step, int(counter) / int(frequency) - started_raw))
    except FileNotFoundError:
        pass
    return steps


def time_launch(session, program, label):
    """Seconds from the program's start to Quake's start, and the marked steps."""
    server_file = prepare(session, program)
    started_raw = now_raw()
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
    steps = read_marks(started_raw) + [(QUAKE_LOGGED, elapsed)]
    # Tarnel lingers on its status window for five seconds; the yardstick is ending anyway.
    session.kill_programs()
    return elapsed, steps


def summary(label, times):
    return "%-8s min %.3f s  median %.3f s  max %.3f s" % (label, min(times),
                                                          statistics.median(times), max(times))


def compare(times, label, yardstick):
    """The ratio of the medians, pair by pair, and the distance, against the goals."""
    ratio = statistics.median(times[label]) / statistics.median(times[yardstick])
    pairs = sorted(t / m for t, m in zip(times[label], times[yardstick]))
    above = (statistics.median(times[label]) - statistics.median(times[yardstick])) * 1000
    print("  %s: ratio of medians %.2f (pair by pair %.2f..%.2f, median %.2f); goal <= %.1f: %s" %
          (label, ratio, pairs[0], pairs[-1], statistics.median(pairs), GOAL_RATIO,
           "met" if ratio <= GOAL_RATIO else "NOT met"))
    print("  %s: medians %.0f ms apart; goal <= %d ms: %s" %
          (label, above, GOAL_MS_ABOVE, "met" if above <= GOAL_MS_ABOVE else "NOT met"))


def print_steps(runs):
    """Each step's median time from the process's start, and the median of its own length: from
    the step before it in the same run (the process's start for the first)."""
    names = []
    for steps in runs:
        for name, _ in steps:
            if name not in names:
                names.append(name)
    at = {name: [] for name in names}
    length = {name: [] for name in names}
    for steps in runs:
        before = 0.0
        for name, seconds in sorted(steps, key=lambda step: step[1]):
            at[name].append(seconds)
            length[name].append(seconds - before)
            before = seconds
    names.sort(key=lambda name: statistics.median(at[name]))
    print("  %-28s %12s %12s %6s" % ("step of tarnel_marked", "from start", "its length", "runs"))
    for name in names:
        print("  %-28s %9.1f ms %9.1f ms %6d" % (name, statistics.median(at[name]) * 1000,
                                                 statistics.median(length[name]) * 1000,
                                                 len(at[name])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=15, help="counted runs of each (default 15)")
    args = parser.parse_args()
    programs = [("tarnel", os.path.join(WIN64_DIR, "tarnel.exe")), ("minimal", MINIMAL_EXE),
                ("marked", MARKED_EXE)]
    for _, path in programs:
        if not os.path.isfile(path):
            sys.exit("missing %s: build first (make build)" % path)

    harness.setup()
    os.environ["TARNEL_STEP_MARKS"] = harness.win_path(MARKS)
    try:
        session = harness.Session("bench")
        for label, path in programs:
            time_launch(session, path, label)
        times = {label: [] for label, _ in programs}
        marked_steps = []
        for _ in range(args.runs):
            for label, path in programs:
                elapsed, steps = time_launch(session, path, label)
                times[label].append(elapsed)
                if label == "marked":
                    marked_steps.append(steps)
    finally:
        harness.teardown()

    print("launch to Quake's start under Wine, %d runs each after a warm-up, in turn:" % args.runs)
    for label, _ in programs:
        print("  " + summary(label, times[label]))
    compare(times, "tarnel", "minimal")
    compare(times, "marked", "minimal")
    print("steps of the road, from the marked runs:")
    print_steps(marked_steps)


if __name__ == "__main__":
    main()
