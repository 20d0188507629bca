#!/usr/bin/env python3
"""Check benchmark: the check road under Wine against each live local game server of the check's
dialects (darkplaces in NetQuake's protocol with a scripted player on it, darkplaces in its own,
quakespasm, mvdsv), in the test run's network namespace. check_bench.exe times, inside the process,
the summary against the server's own answer time and the page against the last answer.

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-check unless TARNEL_E2E_WORK says otherwise.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.setdefault("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
WIN64_DIR = os.environ.setdefault("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build",
                                                                   "mingw-x64"))
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-check"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import harness  # noqa: E402
from quake_peers import GameServer, ScriptedPlayer  # noqa: E402

BENCH_EXE = os.path.join(WIN64_DIR, "tests", "bench", "win32", "check_bench.exe")
KINDS = ["darkplaces-quake", "darkplaces", "quakespasm", "mvdsv"]


def main():
    if not os.path.isfile(BENCH_EXE):
        sys.exit("missing %s: build first (make build)" % BENCH_EXE)
    harness.setup()
    failed = 0
    try:
        harness.enter_network(harness.read_state())
        page_dir = harness.host_path(harness.SERVERS_WIN)
        os.makedirs(page_dir, exist_ok=True)
        for kind in KINDS:
            failed += bench_against(kind)
    finally:
        harness.teardown()
    sys.exit(1 if failed else 0)


def bench_against(kind):
    server = GameServer(os.path.join(harness.WORK_DIR, kind),
                        os.path.join(harness.LOGS, kind + ".log"), "Bench server", kind=kind)
    player = ScriptedPlayer(server.port, "Ranger", 4, 13) if kind == "darkplaces-quake" else None
    try:
        time.sleep(1.2)
        print("the check road against a live local %s server under Wine:" % kind, flush=True)
        done = subprocess.run(["wine", BENCH_EXE, str(server.port), harness.SERVERS_WIN],
                              env=harness.wine_env(), stdin=subprocess.DEVNULL, timeout=120)
    finally:
        if player:
            player.stop()
        server.stop()
    return done.returncode != 0


if __name__ == "__main__":
    main()
