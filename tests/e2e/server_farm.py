#!/usr/bin/env python3
"""A farm of NetQuake responders on 127.0.0.1, one UDP socket per port, all in this one process:
port FIRST + i answers the server info request (host "Farm i", map "e1m1", i % 4 players of 8),
its players and the end of its rules; every 10th (i % 10 == 9) is silent and every 7th
(i % 7 == 6) is closed (nothing binds it), unless every one answers ("all"). With every dialect
("dialects"), a server answers QuakeWorld's "status", DarkPlaces' "getinfo" and "getstatus" as
well, with the same host name, map and players, and listens on an address of its own in
127.0.0.0/8 (address(i)), as public servers do. Run as a program it prints "ready" once every
socket is bound and serves until its standard input closes or SECONDS (600) have passed; then it
prints how many server info requests each port got, one count a line.

    server_farm.py FIRST COUNT [all] [dialects] [SECONDS]
"""

import os
import selectors
import socket
import struct
import sys
import time


def control(opcode, body):
    return struct.pack(">I", 0x80000000 | (5 + len(body))) + bytes([opcode]) + body


def z(text):
    return text.encode("latin-1") + b"\0"


ALL_ANSWER = False


def kind(index):
    if ALL_ANSWER:
        return "answering"
    if index % 7 == 6:
        return "closed"
    if index % 10 == 9:
        return "silent"
    return "answering"


def players(index):
    return index % 4


def host_name(index):
    return "Farm %d" % index


CONNECTIONLESS = b"\xff\xff\xff\xff"


def address(index, every_dialect=True):
    """Servers of every dialect spread over loopback addresses, at most 16 on each."""
    if not every_dialect:
        return "127.0.0.1"
    return "127.1.%d.%d" % (index // 16 // 250, index // 16 % 250 + 1)


def other_dialect_reply(index, request):
    """The answer to a connectionless summary request, or None. QStat adds a protocol number to
    "status" and asks "getinfo" without a challenge."""
    text = request[4:].decode("latin-1").rstrip("\n\0")
    count = players(index)
    if text == "status" or text.startswith("status "):
        lines = "".join('%d 3 10 25 "player%d" "" 4 13\n' % (n + 1, n) for n in range(count))
        return CONNECTIONLESS + ("n\\maxclients\\8\\hostname\\%s\\map\\e1m1\n%s" %
                                 (host_name(index), lines)).encode("latin-1")
    word, _, challenge = text.partition(" ")
    if word == "getinfo":
        return CONNECTIONLESS + ("infoResponse\n\\sv_maxclients\\8\\clients\\%d\\mapname\\e1m1"
                                 "\\hostname\\%s\\challenge\\%s" %
                                 (count, host_name(index), challenge)).encode("latin-1")
    if word == "getstatus":
        lines = "".join('3 25 "player%d"\n' % n for n in range(count))
        return CONNECTIONLESS + ("statusResponse\n\\sv_maxclients\\8\\mapname\\e1m1\\hostname"
                                 "\\%s\\challenge\\%s\n%s" %
                                 (host_name(index), challenge, lines)).encode("latin-1")
    return None


def reply(index, port, request, every_dialect=False):
    if every_dialect and request.startswith(CONNECTIONLESS):
        return other_dialect_reply(index, request)
    if len(request) < 5 or request[:2] != b"\x80\x00":
        return None
    opcode = request[4]
    if opcode == 0x02:
        return control(0x83, z("127.0.0.1:%d" % port) + z(host_name(index)) + z("e1m1") +
                       bytes([players(index), 8, 3]))
    if opcode == 0x03 and len(request) > 5 and request[5] < players(index):
        number = request[5]
        return control(0x84, bytes([number]) + z("player%d" % number) + struct.pack("<iii", 0x4D, 3, 60)
                       + z(""))
    if opcode == 0x04:
        return control(0x85, b"")
    return None


def serve(first, count, should_stop, limit=600.0, every_dialect=False):
    asked = [0] * count
    chooser = selectors.DefaultSelector()
    sockets = []
    for index in range(count):
        if kind(index) == "closed":
            continue
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind((address(index, every_dialect), first + index))
        s.setblocking(False)
        chooser.register(s, selectors.EVENT_READ, (index, first + index))
        sockets.append(s)
    if sys.stdin is not None:
        chooser.register(sys.stdin, selectors.EVENT_READ, None)
    print("ready", flush=True)
    end = time.monotonic() + limit
    while time.monotonic() < end and not should_stop():
        for key, _ in chooser.select(0.5):
            if key.data is None:
                if not os.read(sys.stdin.fileno(), 100):
                    end = 0
                    break
                continue
            index, port = key.data
            for _ in range(16):
                try:
                    request, peer = key.fileobj.recvfrom(2048)
                except BlockingIOError:
                    break
                if request[:2] == b"\x80\x00" and len(request) > 4 and request[4] == 0x02:
                    asked[index] += 1
                if kind(index) == "silent":
                    continue
                answer = reply(index, port, request, every_dialect)
                if answer:
                    key.fileobj.sendto(answer, peer)
    for s in sockets:
        s.close()
    return asked


class Farm:
    """The farm as a process of its own, stopped by its pid."""

    def __init__(self, first, count, log, all_answer=False, every_dialect=False, limit=None):
        import subprocess
        self.asked = None
        words = (["all"] if all_answer else []) + (["dialects"] if every_dialect else []) + \
            ([str(limit)] if limit else [])
        self.process = subprocess.Popen([sys.executable, os.path.abspath(__file__), str(first),
                                         str(count)] + words, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=log)
        line = self.process.stdout.readline()
        if line.strip() != b"ready":
            self.stop()
            raise RuntimeError("the server farm did not start")

    def stop(self):
        """Ends the farm; afterwards `asked` holds each port's count of server info requests."""
        import signal
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                counts = self.process.stdout.read()
                self.process.wait(5)
                self.asked = [int(line) for line in counts.split()]
            except Exception:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(5)


if __name__ == "__main__":
    words = sys.argv[3:]
    ALL_ANSWER = "all" in words
    seconds = [float(w) for w in words if w not in ("all", "dialects")]
    for count in serve(int(sys.argv[1]), int(sys.argv[2]), lambda: False,
                       limit=seconds[0] if seconds else 600.0, every_dialect="dialects" in words):
        print(count)
