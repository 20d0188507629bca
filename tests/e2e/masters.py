"""Small stand-ins for the master servers, on 127.0.0.1 of the test run's own network namespace:
real game servers register with them by their own protocols, and they hand the list out to
whoever asks, as the public masters do.

- QuakeWorldMaster keeps every server that sends a heartbeat ("a\\n<seq>\\n<players>\\n") or a
  ping ("k"), and answers "c\\n" with FF FF FF FF 'd' '\\n' and 6-byte entries, `per_packet`
  entries to a packet.
- DarkPlacesMaster answers "heartbeat DarkPlaces" with "getinfo <challenge>", keeps the server once
  its infoResponse echoes the challenge (under the game it names), and answers
  "getservers <game> <protocol> empty full" with "getserversResponse" packets of entries, the
  last ending in "\\EOT" and three zero bytes.
"""

import os
import socket
import struct
import threading
import time

CONNECTIONLESS = b"\xff\xff\xff\xff"


def entry(address, port):
    return socket.inet_aton(address) + struct.pack(">H", port)


def quakeworld_list(servers, per_packet=100):
    """The packets of a QuakeWorld master's reply listing `servers` ((address, port) pairs)."""
    packets = []
    for first in range(0, max(len(servers), 1), per_packet):
        packets.append(CONNECTIONLESS + b"d\n" +
                       b"".join(entry(a, p) for a, p in servers[first:first + per_packet]))
    return packets


def darkplaces_list(servers, per_packet=100, end=True):
    """The packets of a DarkPlaces master's reply; the last one ends in the end mark."""
    packets = []
    for first in range(0, max(len(servers), 1), per_packet):
        packets.append(CONNECTIONLESS + b"getserversResponse" +
                       b"".join(b"\\" + entry(a, p) for a, p in servers[first:first + per_packet]))
    if end:
        packets[-1] += b"\\EOT\0\0\0"
    return packets


def info_string(text):
    fields = text.split("\\")
    if fields and fields[0] == "":
        fields = fields[1:]
    return dict(zip(fields[0::2], fields[1::2]))


def serve_packets(sock, stopping, take, seconds=300):
    """Hands each packet that comes to the socket (its timeout set) to take(packet, peer) until
    `stopping` is set, the socket is closed or the time is up."""
    deadline = time.monotonic() + seconds
    while not stopping.is_set() and time.monotonic() < deadline:
        try:
            packet, peer = sock.recvfrom(65536)
        except socket.timeout:
            continue
        except OSError:
            return
        take(packet, peer)


class StandInMaster:
    def __init__(self, name, log_dir, port=0):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", port))
        self.socket.settimeout(0.1)
        self.port = self.socket.getsockname()[1]
        self.servers = []  # (address, port), in the order they registered
        self.requests = []  # (peer, packet) of every packet that came
        self.log = open(os.path.join(log_dir, "%s-%d.log" % (name, self.port)), "a")
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def keep(self, peer):
        with self.lock:
            if peer not in self.servers:
                self.servers.append(peer)
                self.log.write("registered %s:%d\n" % peer)
                self.log.flush()

    def registered(self):
        with self.lock:
            return list(self.servers)

    def wait_for(self, count, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if len(self.registered()) >= count:
                return self.registered()
            time.sleep(0.1)
        raise AssertionError("%d servers registered with the master, not %d" %
                             (len(self.registered()), count))

    def serve(self):
        serve_packets(self.socket, self.stopping, self.take)

    def take(self, packet, peer):
        self.requests.append((peer, packet))
        self.log.write("from %s:%d %r\n" % (peer[0], peer[1], packet[:80]))
        self.log.flush()
        for reply in self.answer(packet, peer):
            self.socket.sendto(reply, peer)

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.socket.close()
        self.log.close()


class QuakeWorldMaster(StandInMaster):
    def __init__(self, log_dir, per_packet=100):
        self.per_packet = per_packet
        super().__init__("qwmaster", log_dir)

    def answer(self, packet, peer):
        if packet.startswith(b"a\n") or packet == b"k" or packet.startswith(b"k\n"):
            self.keep(peer)
            return []
        if packet.startswith(b"c\n"):
            return quakeworld_list(self.registered(), self.per_packet)
        return []


class DarkPlacesMaster(StandInMaster):
    def __init__(self, log_dir, per_packet=100):
        self.per_packet = per_packet
        self.challenges = {}
        self.games = {}  # (address, port) -> game name from its infoResponse
        super().__init__("dpmaster", log_dir)

    def answer(self, packet, peer):
        if not packet.startswith(CONNECTIONLESS):
            return []
        text = packet[4:].decode("latin-1")
        if text.startswith("heartbeat"):
            challenge = "m%08x" % (hash((peer, time.monotonic())) & 0xFFFFFFFF)
            self.challenges[peer] = challenge
            return [CONNECTIONLESS + ("getinfo " + challenge).encode()]
        if text.startswith("infoResponse\n"):
            info = info_string(text[len("infoResponse\n"):].rstrip("\0"))
            if self.challenges.get(peer) and info.get("challenge") == self.challenges[peer]:
                self.games[peer] = info.get("gamename", "")
                self.keep(peer)
            return []
        if text.startswith("getservers "):
            words = text.split()
            game = words[1] if len(words) > 1 else ""
            servers = [s for s in self.registered() if self.games.get(s) == game]
            return darkplaces_list(servers, self.per_packet)
        return []
