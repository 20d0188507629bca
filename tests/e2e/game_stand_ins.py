"""Game servers of the engines no Debian package brings (FTE, mvdsv with KTX), played by small
stand-ins on 127.0.0.1 of the test run's own network namespace: each answers "status",
"getstatus" and "getinfo" from its rules and players in the layout of the engine it stands for,
and registers with a stand-in master (masters.py) by that master's own protocol. Every loop is
bounded in time; each stand-in is stopped by the test that started it."""

import socket
import threading

from masters import CONNECTIONLESS, serve_packets


class StandInServer:
    """`layout` is "fte" (getstatus lines: frags ping "team" "name") or "qw" (status lines:
    userid frags minutes ping "name" "skin" top bottom). `players` are dicts with name, frags,
    ping and, as the layout needs them, team, minutes; a QuakeWorld spectator's name carries the
    engine's "\\s\\" before it, as mvdsv and FTE send it."""

    def __init__(self, layout, rules, players):
        self.layout = layout
        self.rules = rules
        self.players = players
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.settimeout(0.1)
        self.port = self.socket.getsockname()[1]
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def info(self, extra=()):
        pairs = list(self.rules.items()) + list(extra)
        return "".join("\\%s\\%s" % pair for pair in pairs)

    def player_lines(self):
        if self.layout == "fte":
            return "".join('%d %d "%s" "%s"\n' % (p["frags"], p["ping"], p.get("team", ""),
                                                 p["name"]) for p in self.players)
        return "".join('%d %d %d %d "%s" "" 4 13\n' % (n + 1, p["frags"], p.get("minutes", 1),
                                                       p["ping"], p["name"])
                       for n, p in enumerate(self.players))

    def answer(self, packet):
        if not packet.startswith(CONNECTIONLESS):
            return None
        text = packet[4:].decode("latin-1").rstrip("\n\0")
        word, _, challenge = text.partition(" ")
        count = ("clients", str(len(self.players)))
        if word == "status" and self.layout == "qw":
            return "n" + self.info() + "\n" + self.player_lines()
        if word == "getstatus" and self.layout == "fte":
            return ("statusResponse\n" + self.info([("challenge", challenge)]) + "\n" +
                    self.player_lines())
        if word == "getinfo":
            return "infoResponse\n" + self.info([count, ("challenge", challenge)])
        return None

    def register(self, master_port):
        """Tells the master at 127.0.0.1:master_port of this server, as the engine would."""
        heartbeat = b"a\n1\n%d\n" % len(self.players) if self.layout == "qw" else (
            CONNECTIONLESS + b"heartbeat DarkPlaces\n")
        self.socket.sendto(heartbeat, ("127.0.0.1", master_port))

    def serve(self):
        serve_packets(self.socket, self.stopping, self.take)

    def take(self, packet, peer):
        reply = self.answer(packet)
        if reply is not None:
            self.socket.sendto(CONNECTIONLESS + reply.encode("latin-1"), peer)

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.socket.close()
