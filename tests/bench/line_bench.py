#!/usr/bin/env python3
"""Home-line benchmark: a check with its favourites under Wine, against servers that answer 600
bytes 30 ms after the request, over a home line made of the loopback in the run's own network
namespace: tc's htb at 8 Mbit/s down with a 64 KB bfifo queue for the servers' answers, 1 Mbit/s
up for the requests. Each server's ping on the table against the true 30 ms, the answers the
line's queue dropped, the servers asked more than once, and the table's time against the line's
floor (every answer's bytes over its rate), at 1,000 and 4,096 favourites.

Environment: TARNEL_SOURCE_DIR and TARNEL_WIN64_DIR as for the end-to-end harness; the prefix
lives in build/bench-line unless TARNEL_E2E_WORK says otherwise.
"""

import heapq
import os
import re
import selectors
import socket
import struct
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.setdefault("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
WIN64_DIR = os.environ.setdefault("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build",
                                                                   "mingw-x64"))
os.environ.setdefault("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "bench-line"))
sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
from live_bench import BENCH_EXE, run_tarnel  # noqa: E402
import live_bench  # noqa: E402

# 0xB000 to 0xBFFF: one tc match covers every server's port.
FIRST_PORT = 0xB000
DELAY = 0.030
ANSWER_BYTES = 600
DOWN, UP, QUEUE = "8mbit", "1mbit", 65536
LINE_BYTES_PER_SECOND = 8000 * 1000 // 8
COUNTS = (1000, 4096)
MEDIAN_GOAL_MS, MAX_GOAL_MS = 5, 20


def control(opcode, body):
    return struct.pack(">I", 0x80000000 | (5 + len(body))) + bytes([opcode]) + body


def answer(port):
    head = control(0x83, b"127.0.0.1:%d\0" % port + b"\0e1m1\0" + bytes([1, 8, 3]))
    host = ("Line %d " % port).ljust(ANSWER_BYTES - len(head), "x").encode()
    return control(0x83, b"127.0.0.1:%d\0" % port + host + b"\0e1m1\0" + bytes([1, 8, 3]))


class DelayedFarm:
    """A NetQuake server info answer of ANSWER_BYTES, DELAY after each request, from each port."""

    def __init__(self, count):
        self.asked = [0] * count
        self.chooser = selectors.DefaultSelector()
        self.sockets = []
        for index in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", FIRST_PORT + index))
            s.setblocking(False)
            self.chooser.register(s, selectors.EVENT_READ, index)
            self.sockets.append(s)
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        due = []
        while not self.stopping.is_set():
            now = time.monotonic()
            while due and due[0][0] <= now:
                _, index, peer = heapq.heappop(due)
                try:
                    self.sockets[index].sendto(answer(FIRST_PORT + index), peer)
                except OSError:
                    pass
            timeout = max(0.0, due[0][0] - now) if due else 0.05
            for key, _ in self.chooser.select(timeout):
                while True:
                    try:
                        request, peer = key.fileobj.recvfrom(2048)
                    except BlockingIOError:
                        break
                    if request[:2] == b"\x80\x00" and len(request) > 4 and request[4] == 0x02:
                        self.asked[key.data] += 1
                        heapq.heappush(due, (time.monotonic() + DELAY, key.data, peer))

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        for s in self.sockets:
            s.close()


def tc(*words):
    subprocess.run(["tc"] + list(words), check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_line():
    tc("qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "30")
    tc("class", "add", "dev", "lo", "parent", "1:", "classid", "1:10", "htb", "rate", DOWN)
    tc("qdisc", "add", "dev", "lo", "parent", "1:10", "bfifo", "limit", str(QUEUE))
    tc("class", "add", "dev", "lo", "parent", "1:", "classid", "1:20", "htb", "rate", UP)
    tc("class", "add", "dev", "lo", "parent", "1:", "classid", "1:30", "htb", "rate", "10gbit")
    tc("filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32",
       "match", "ip", "sport", str(FIRST_PORT), "0xf000", "flowid", "1:10")
    tc("filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "2", "u32",
       "match", "ip", "dport", str(FIRST_PORT), "0xf000", "flowid", "1:20")


def line_drops():
    shown = subprocess.run(["tc", "-s", "qdisc", "show", "dev", "lo"], stdout=subprocess.PIPE,
                           check=True).stdout.decode()
    found = re.search(r"qdisc bfifo .*?dropped (\d+)", shown, re.S)
    return int(found.group(1)) if found else -1


def main():
    if not os.path.isfile(BENCH_EXE):
        sys.exit("missing %s: build first (make build)" % BENCH_EXE)
    harness.setup()
    live_bench.FIRST_PORT = FIRST_PORT
    met = True
    try:
        harness.enter_network(harness.read_state())
        make_line()
        print("load average before: %s" % open("/proc/loadavg").read().split()[0], flush=True)
        for count in COUNTS:
            farm = DelayedFarm(count)
            try:
                run_tarnel(10)  # a warm-up: Wine's first start is not timed
                time.sleep(1.2)
                farm.asked = [0] * count
                dropped = line_drops()
                values, rows, line, pings = run_tarnel(count)
                dropped = line_drops() - dropped
            finally:
                farm.stop()
            seconds = float(values["page_ms"]) / 1000
            floor = count * len(answer(FIRST_PORT)) / LINE_BYTES_PER_SECOND
            over = sorted(ping - DELAY * 1000 for ping in pings.values())
            twice = sum(1 for n in farm.asked if n > 1)
            median = over[len(over) // 2] if over else None
            print("%d favourites on the line: table after %.2f s (floor %.2f s + 1 s), %s, %d "
                  "pings: over 30 ms median %s ms, max %s ms; %d answers dropped by the line's "
                  "queue, %d servers asked twice, %d \"no answer\"; load %s" %
                  (count, seconds, floor, line, len(over), median, over[-1] if over else None,
                   dropped, twice, values["no_answer"], open("/proc/loadavg").read().split()[0]),
                  flush=True)
            met &= (len(over) == count and median is not None and abs(median) <= MEDIAN_GOAL_MS
                    and max(abs(o) for o in over) <= MAX_GOAL_MS and dropped == 0
                    and seconds <= floor + 1)
            time.sleep(1.2)
    finally:
        harness.teardown()
    print("goals: %s" % ("met" if met else "NOT met"))


if __name__ == "__main__":
    main()
