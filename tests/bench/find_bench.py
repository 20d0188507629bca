#!/usr/bin/env python3
"""Find benchmark: the find road under Wine against two stand-in masters on 127.0.0.1 (one of each
protocol) listing 1,000 servers of a farm of responders between them (every 10th silent, every
7th port closed; each answers QuakeWorld's "status", "getinfo" and "getstatus"), in the run's own
network namespace. find_bench.exe times, inside the process, the page opened from the start of the
road (when the status window has appeared), and reports its peak memory. QStat asks the same
masters and servers beside it (-qwm, and the DarkPlaces master through a config file), with its
defaults and with -maxsim at its best; gamedig (npm, installed into build/gamedig on first use)
asks the same servers by address, all at once with Promise.all. Then 4,096 listed servers, for
the peak memory.

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-find unless TARNEL_E2E_WORK says otherwise.
"""

import json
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
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-find"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))

import harness  # noqa: E402
from masters import DarkPlacesMaster, QuakeWorldMaster  # noqa: E402
from server_farm import Farm, address, kind  # noqa: E402

BENCH_EXE = os.path.join(WIN64_DIR, "tests", "bench", "win32", "find_bench.exe")
GAMEDIG_DIR = os.path.join(SOURCE_DIR, "build", "gamedig")
FIRST_PORT = 41000
COUNT = 1000
LARGE = 4096
GOAL_SECONDS = 2.3
GOAL_RATIO = 5.0
MEMORY_GOAL_KIB = 48 * 1024
QSTAT_TIMEOUT = 180
QSTAT_DP_CONFIG = """gametype DPM new extend Q3M
    name = DarkPlaces Master
    default port = 27950
    master for gametype = NEXUIZS
    master protocol = 3
    master query = empty full
    master packet = \\377\\377\\377\\377getservers DarkPlaces-Quake %s %s
end
"""
GAMEDIG_SCRIPT = """
import { GameDig } from 'gamedig';
import { readFileSync } from 'fs';
const servers = JSON.parse(readFileSync(process.argv[2]));
const started = performance.now();
const results = await Promise.all(servers.map(([host, port]) =>
  GameDig.query({type: 'quake', host, port, maxRetries: 1,
                 socketTimeout: 2000, attemptTimeout: 2000, givenPortOnly: true})
    .then(state => state.map === 'e1m1', () => false)));
const seconds = (performance.now() - started) / 1000;
console.log(JSON.stringify({seconds, up: results.filter(Boolean).length}));
"""


def run_tarnel(qw_port, dp_port):
    with open(os.path.join(harness.WINDOWS_DIR, "tarnel.ini"), "wb") as f:
        f.write(harness.make_ini({"Masters": {"QuakeWorld": "127.0.0.1:%d" % qw_port,
                                              "DarkPlaces": "127.0.0.1:%d" % dp_port,
                                              "DarkPlacesGames": "DarkPlaces-Quake"}}))
    folder = harness.host_path(harness.SERVERS_WIN)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    done = subprocess.run(["wine", BENCH_EXE, harness.SERVERS_WIN], env=harness.wine_env(),
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=120)
    line = done.stdout.decode("latin-1").strip().splitlines()[-1]
    values = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', line))
    page = open(os.path.join(folder, "servers.html"), encoding="utf-8").read()
    summary = re.search(r"(\d+) servers from (\d+) masters, (\d+) answered", page)
    values["page_bytes"] = len(page.encode("utf-8"))
    return values, summary


def run_qstat(qw_port, dp_port, config, maxsim=None):
    """Both masters asked in one run; the time and the servers seen up."""
    command = ["quakestat", "-cfg", config, "-qwm", "127.0.0.1:%d" % qw_port,
               "-dpm", "127.0.0.1:%d" % dp_port]
    if maxsim:
        command += ["-maxsim", str(maxsim)]
    started = time.monotonic()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=QSTAT_TIMEOUT)
    elapsed = time.monotonic() - started
    up = sum(1 for line in done.stdout.decode("latin-1").splitlines() if "e1m1" in line)
    return elapsed, up


def run_gamedig(count):
    package = os.path.join(GAMEDIG_DIR, "node_modules", "gamedig")
    if not os.path.isdir(package):
        # Outside the namespace's loopback the registry is unreachable: install first, from a shell.
        print("  gamedig missing: npm install --prefix build/gamedig gamedig", flush=True)
        return None
    script = os.path.join(GAMEDIG_DIR, "find_bench.mjs")
    with open(script, "w") as f:
        f.write(GAMEDIG_SCRIPT)
    servers = os.path.join(GAMEDIG_DIR, "servers.json")
    with open(servers, "w") as f:
        json.dump(listed(FIRST_PORT, count), f)
    done = subprocess.run(["node", script, servers], cwd=GAMEDIG_DIR,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    try:
        return json.loads(done.stdout.decode().strip().splitlines()[-1])
    except (ValueError, IndexError):
        print("  gamedig failed: %s" % done.stderr.decode()[-500:], flush=True)
        return None


def listed(first, count):
    return [(address(i), FIRST_PORT + i) for i in range(first - FIRST_PORT, first - FIRST_PORT + count)]


def main():
    if not os.path.isfile(BENCH_EXE):
        sys.exit("missing %s: build first (make build)" % BENCH_EXE)
    harness.setup()
    met = True
    try:
        harness.enter_network(harness.read_state())
        log = open(os.path.join(harness.LOGS, "farm.log"), "ab")
        farm = Farm(FIRST_PORT, COUNT, log, every_dialect=True, limit=600)
        qw = QuakeWorldMaster(harness.LOGS)
        # QStat reads only the last packet of a DarkPlaces list: the list comes in one packet,
        # so that QStat is timed over every server.
        dp = DarkPlacesMaster(harness.LOGS, per_packet=LARGE)
        config = os.path.join(harness.WORK_DIR, "qstat-dpm.cfg")
        with open(config, "w") as f:
            f.write(QSTAT_DP_CONFIG)
        try:
            half = COUNT // 2
            qw.servers = listed(FIRST_PORT, half)
            dp.servers = listed(FIRST_PORT + half, COUNT - half)
            dp.games = {server: "DarkPlaces-Quake" for server in dp.servers}
            answering = sum(1 for i in range(COUNT) if kind(i) == "answering")
            run_tarnel(qw.port, dp.port)  # a warm-up: Wine's first start is not timed
            time.sleep(1.1)
            values, summary = run_tarnel(qw.port, dp.port)
            # A QuakeWorld list has no end mark: the page waits for the road's time; every
            # answer is in when the progress line last changed.
            seconds = float(values["last_change_ms"]) / 1000
            seen = int(summary.group(3)) if summary else 0
            print("%d servers from 2 masters (%d answering): every answer in after %.2f s (goal "
                  "%.1f s), Tarnel's page after %.2f s, %s; %s progress lines, last \"%s\"; "
                  "peak private memory %s KiB; page %d bytes" %
                  (COUNT, answering, seconds, GOAL_SECONDS, float(values["page_ms"]) / 1000,
                   summary.group(0) if summary else "no summary line", values["progress_lines"],
                   values["progress"].strip('"'), values["peak_private_kib"],
                   values["page_bytes"]), flush=True)
            met &= seconds <= GOAL_SECONDS and seen == answering
            qstat_best = None
            for maxsim in (None, 250, COUNT):
                time.sleep(1.1)
                elapsed, up = run_qstat(qw.port, dp.port, config, maxsim)
                setting = "-maxsim %d" % maxsim if maxsim else "defaults"
                print("  QStat %s: %.2f s (%d answering), %.1f times Tarnel's" %
                      (setting, elapsed, up, elapsed / seconds), flush=True)
                if up == answering:
                    qstat_best = elapsed if qstat_best is None else min(qstat_best, elapsed)
            if qstat_best is None:
                print("  QStat saw every answering server in no run", flush=True)
                met = False
            else:
                ratio = qstat_best / seconds
                print("  faster than QStat at its best by %.1f times (goal %.0f): %s" %
                      (ratio, GOAL_RATIO, "met" if ratio >= GOAL_RATIO else "NOT met"),
                      flush=True)
                met &= ratio >= GOAL_RATIO
            for count in (100, COUNT):
                time.sleep(1.1)
                gamedig = run_gamedig(count)
                if gamedig:
                    print("  gamedig, %d servers by address, one try, 2 s timeout: %.2f s (%d "
                          "answering)" % (count, gamedig["seconds"], gamedig["up"]), flush=True)
                    if count == COUNT:
                        met &= seconds <= gamedig["seconds"]
            # 4,096 listed servers, for the memory (past the farm, closed ports).
            time.sleep(1.1)
            qw.servers = listed(FIRST_PORT, LARGE // 2)
            dp.servers = listed(FIRST_PORT + LARGE // 2, LARGE - LARGE // 2)
            dp.games = {server: "DarkPlaces-Quake" for server in dp.servers}
            values, summary = run_tarnel(qw.port, dp.port)
            memory = int(values["peak_private_kib"])
            print("%d servers: page after %.2f s, %s; peak private memory %d KiB (goal %d KiB), "
                  "working set %s KiB" % (LARGE, float(values["page_ms"]) / 1000,
                                          summary.group(0) if summary else "no summary line",
                                          memory, MEMORY_GOAL_KIB,
                                          values["peak_working_set_kib"]), flush=True)
            met &= memory <= MEMORY_GOAL_KIB
        finally:
            qw.stop()
            dp.stop()
            farm.stop()
            log.close()
    finally:
        harness.teardown()
    print("goals: %s" % ("met" if met else "NOT met"))


if __name__ == "__main__":
    main()
