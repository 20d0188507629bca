#!/usr/bin/env python3
"""Live benchmark: a check of one server together with every favourite of the server directory,
under Wine, against a farm of NetQuake responders on 127.0.0.1 (every 10th silent, every 7th port
closed) in the run's own network namespace; QStat over the same farm beside it, with its defaults
and with -maxsim N. live_bench.exe times, inside the process, the page with its table complete
from the start of the check (when the status window has appeared), and reports its peak memory.

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-live unless TARNEL_E2E_WORK says otherwise.
"""

import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.setdefault("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
WIN64_DIR = os.environ.setdefault("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build",
                                                                   "mingw-x64"))
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-live"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import harness  # noqa: E402
from server_farm import Farm, kind  # noqa: E402

BENCH_EXE = os.path.join(WIN64_DIR, "tests", "bench", "win32", "live_bench.exe")
FIRST_PORT = 40000
# Goals: seconds from the status window to the complete table, by favourites; times QStat.
GOALS = {100: 2.2, 1000: 3.0}
GOAL_RATIO = 5.0
MEMORY_GOAL_KIB = 32 * 1024
QSTAT_TIMEOUT = 180


def write_favourites(count):
    """count server files, the first answering one the checked server; returns its port."""
    folder = harness.host_path(harness.SERVERS_WIN)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for index in range(count):
        with open(os.path.join(folder, "farm%04d.tn" % index), "wb") as f:
            f.write(b"Farm server %d\r\n127.0.0.1\r\n%d\r\n" % (index, FIRST_PORT + index))
    return FIRST_PORT


def run_tarnel(count):
    checked = write_favourites(count)
    done = subprocess.run(["wine", BENCH_EXE, str(checked), harness.SERVERS_WIN],
                          env=harness.wine_env(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, timeout=120)
    line = done.stdout.decode("latin-1").strip().splitlines()[-1]
    values = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))
    page = open(os.path.join(harness.host_path(harness.SERVERS_WIN), "status.html"),
                encoding="latin-1").read()
    rows = len(re.findall(r"<tr><td><a href=\"file://", page))
    answered = re.search(r"(\d+) of (\d+) servers answered", page)
    return values, rows, answered.group(0) if answered else "no summary line"


def run_qstat(count, maxsim=None):
    listing = os.path.join(harness.WORK_DIR, "qstat-%d.txt" % count)
    with open(listing, "w") as f:
        for index in range(count):
            f.write("QS 127.0.0.1:%d\n" % (FIRST_PORT + index))
    command = ["quakestat", "-f", listing]
    if maxsim:
        command += ["-maxsim", str(maxsim)]
    started = time.monotonic()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=QSTAT_TIMEOUT)
    elapsed = time.monotonic() - started
    up = sum(1 for line in done.stdout.decode("latin-1").splitlines() if "e1m1" in line)
    complaint = done.stderr.decode("latin-1").strip().splitlines()
    return elapsed, up, complaint[0] if complaint else ""


def main():
    if not os.path.isfile(BENCH_EXE):
        sys.exit("missing %s: build first (make build)" % BENCH_EXE)
    harness.setup()
    met = True
    try:
        harness.enter_network(harness.read_state())
        log = open(os.path.join(harness.LOGS, "farm.log"), "ab")
        farm = Farm(FIRST_PORT, max(GOALS), log)
        try:
            for count, goal in sorted(GOALS.items()):
                answering = sum(1 for i in range(count) if kind(i) == "answering")
                # A warm-up run, so that Wine's first start of the program is not timed.
                if count == min(GOALS):
                    run_tarnel(count)
                    time.sleep(1.1)
                values, rows, line = run_tarnel(count)
                seconds = float(values["page_ms"]) / 1000
                memory = int(values["peak_private_kib"])
                print("%d favourites (%d answering): Tarnel's table complete after %.2f s "
                      "(goal %.1f s), %d rows, \"%s\"; summary after %s ms; %s progress lines; "
                      "peak private memory %d KiB, working set %s KiB" %
                      (count, answering, seconds, goal, rows, line, values["summary_ms"],
                       values["progress_lines"], memory, values["peak_working_set_kib"]),
                      flush=True)
                met &= seconds <= goal and rows == count and memory <= MEMORY_GOAL_KIB
                qstat_best = None
                for maxsim in (None, count):
                    elapsed, up, complaint = run_qstat(count, maxsim)
                    setting = "-maxsim %d" % maxsim if maxsim else "defaults"
                    print("  QStat %s: %.2f s (%d answering), %.1f times Tarnel's%s" %
                          (setting, elapsed, up, elapsed / seconds,
                           "; says: " + complaint if complaint else ""), flush=True)
                    # A run that missed answering servers is no yardstick.
                    if up == answering:
                        qstat_best = elapsed if qstat_best is None else min(qstat_best, elapsed)
                if qstat_best is None:
                    print("  QStat saw every answering server in no run", flush=True)
                    met = False
                    continue
                ratio = qstat_best / seconds
                print("  faster than QStat at its best by %.1f times (goal %.0f): %s" %
                      (ratio, GOAL_RATIO, "met" if ratio >= GOAL_RATIO else "NOT met"), flush=True)
                met &= ratio >= GOAL_RATIO
                time.sleep(1.1)
        finally:
            farm.stop()
            log.close()
    finally:
        harness.teardown()
    print("goals: %s" % ("met" if met else "NOT met"))


if __name__ == "__main__":
    main()
