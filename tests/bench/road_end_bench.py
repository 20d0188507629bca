#!/usr/bin/env python3
"""End-of-road benchmark: Find Servers as the user sees it, under Wine, from the status window's
first text to the program's exit, with two stand-in masters listing 2,048 servers each of a farm
of responders; alone, then beside a check of 4,096 favourites (a second farm) started at the
same moment, as a loaded machine. The page must show every server that answered.

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-road unless TARNEL_E2E_WORK says otherwise.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.setdefault("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
os.environ.setdefault("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build", "mingw-x64"))
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-road"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import live_bench  # noqa: E402
from masters import DarkPlacesMaster, QuakeWorldMaster  # noqa: E402
from server_farm import Farm, address  # noqa: E402
from test_find import FindCase, masters_section  # noqa: E402

LISTED_FIRST = 43500
LISTED = 4096
FAVOURITES_FIRST = 40000
FAVOURITES = 4096
FAVOURITES_WIN = "C:\\favourites\\"
PROMISE_SECONDS = 5.0


class RoadEnd(FindCase):
    def runTest(self):
        pass


def load():
    return open("/proc/loadavg").read().split()[0]


def main():
    harness.setup()
    try:
        harness.enter_network(harness.read_state())
        log = open(os.path.join(harness.LOGS, "farm.log"), "ab")
        listed = Farm(LISTED_FIRST, LISTED, log, all_answer=True, every_dialect=True)
        favourites = Farm(FAVOURITES_FIRST, FAVOURITES, log, all_answer=True)
        qw = QuakeWorldMaster(harness.LOGS)
        dp = DarkPlacesMaster(harness.LOGS)
        servers = [(address(i), LISTED_FIRST + i) for i in range(LISTED)]
        qw.servers = servers[:LISTED // 2]
        dp.servers = servers[LISTED // 2:]
        dp.games = {server: "DarkPlaces-Quake" for server in dp.servers}
        case = RoadEnd()
        try:
            for beside in (False, True, False, True):
                case.setUp()
                other = None
                if beside:
                    # The other run's favourites in a folder of their own.
                    servers_win, harness.SERVERS_WIN = harness.SERVERS_WIN, FAVOURITES_WIN
                    live_bench.FIRST_PORT = FAVOURITES_FIRST
                    checked = live_bench.write_favourites(FAVOURITES)
                    other = subprocess.Popen(["wine", live_bench.BENCH_EXE, str(checked),
                                              FAVOURITES_WIN], env=harness.wine_env(),
                                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                    harness.SERVERS_WIN = servers_win
                before = load()
                texts, page, elapsed = case.find("road-end", masters_section(
                    "127.0.0.1:%d" % qw.port, "127.0.0.1:%d" % dp.port, "DarkPlaces-Quake"))
                if other:
                    other.wait(120)
                answered = page.count("<strong>Farm ")
                print("%s: status window to exit %.2f s (the README: about %.0f s); %d of %d "
                      "listed servers shown answered; load %s before, %s after" %
                      ("beside a check of 4,096 favourites" if beside else "alone", elapsed,
                       PROMISE_SECONDS, answered, LISTED, before, load()), flush=True)
                case.doCleanups()
                time.sleep(1.5)
        finally:
            qw.stop()
            dp.stop()
            listed.stop()
            favourites.stop()
            log.close()
    finally:
        harness.teardown()


if __name__ == "__main__":
    main()
