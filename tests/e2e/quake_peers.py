"""The network peers of the check road's end-to-end cases, all on 127.0.0.1 of the test run's own
network namespace: a real dedicated server (Debian's darkplaces-server) on game data written here,
QStat (Debian's qstat) to compare with, a scripted player that connects by the game's protocol, and
a hostile responder that sends what no server should. Every process is stopped by its pid, every
loop is bounded in count and time."""

import os
import signal
import socket
import struct
import subprocess
import threading
import time

DEDICATED_SERVER = "/usr/games/darkplaces-server"

# The game's progs: only what the server calls, nothing that plays.
QUAKEC = """entity self;
entity other;
entity world;
float time;
void end_sys_globals;
.string classname;
.vector origin;
.string netname;
.float frags;
void end_sys_fields;
void() main = {};
void() StartFrame = {};
void() PlayerPreThink = {};
void() PlayerPostThink = {};
void() ClientKill = {};
void() ClientConnect = {};
void() PutClientInServer = {};
void() ClientDisconnect = {};
void() SetNewParms = {};
void() SetChangeParms = {};
void() worldspawn = {};
void() info_player_start = {};
"""

CONTROL = 0x80000000
DATA, ACK, EOM, UNRELIABLE = 0x00010000, 0x00020000, 0x00080000, 0x00100000
LENGTH_MASK = 0x0000FFFF


def control_packet(opcode, body):
    return struct.pack(">I", CONTROL | (5 + len(body))) + bytes([opcode]) + body


def tiny_map():
    """A one-room map: one plane, one node between a solid and an empty leaf, one model."""
    entities = (b'{\n"classname" "worldspawn"\n}\n'
                b'{\n"classname" "info_player_start"\n"origin" "0 0 24"\n}\n\0')
    planes = struct.pack("<4fi", 0, 0, 1, 0, 2)
    textures = struct.pack("<i", 0)
    nodes = struct.pack("<i2h6hHH", 0, -2, -1, -64, -64, -64, 64, 64, 64, 0, 0)
    leaf = "<ii6hHH4B"
    leafs = (struct.pack(leaf, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) +
             struct.pack(leaf, -1, -1, -64, -64, -64, 64, 64, 64, 0, 0, 0, 0, 0, 0))
    models = struct.pack("<9f4i3i", -64, -64, -64, 64, 64, 64, 0, 0, 0, 0, -1, -1, -1, 1, 0, 0)
    lumps = [entities, planes, textures, b"", b"", nodes, b"", b"", b"", b"", leafs, b"", b"",
             b"", models]
    header = struct.pack("<i", 29)
    body = b""
    offset = 4 + len(lumps) * 8
    for lump in lumps:
        header += struct.pack("<ii", offset + len(body), len(lump))
        body += lump + b"\0" * (-len(lump) % 4)
    return header + body


def write_game_data(base_dir, log):
    """id1/ with the map "tiny", progs.dat compiled by fteqcc from our QuakeC, an empty gfx.wad."""
    game = os.path.join(base_dir, "id1")
    source = os.path.join(base_dir, "qc")
    os.makedirs(os.path.join(game, "maps"), exist_ok=True)
    os.makedirs(source, exist_ok=True)
    with open(os.path.join(game, "maps", "tiny.bsp"), "wb") as f:
        f.write(tiny_map())
    with open(os.path.join(game, "gfx.wad"), "wb") as f:
        f.write(b"WAD2" + struct.pack("<ii", 0, 12))
    with open(os.path.join(source, "progs.src"), "w") as f:
        f.write("../id1/progs.dat\ntiny.qc\n")
    with open(os.path.join(source, "tiny.qc"), "w") as f:
        f.write(QUAKEC)
    subprocess.run(["fteqcc"], cwd=source, stdout=log, stderr=log, check=True, timeout=60)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def ask_server_info(port, timeout=0.5):
    """The raw server info reply of 127.0.0.1:port, or None."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(timeout)
        s.connect(("127.0.0.1", port))
        s.send(control_packet(0x02, b"QUAKE\0\x03"))
        try:
            return s.recv(2048)
        except OSError:
            return None


class GameServer:
    """darkplaces-server on 127.0.0.1:port, answering the game's queries once its map is up."""

    def __init__(self, base_dir, log_path, host_name, max_players=8):
        self.base_dir = base_dir
        self.port = free_udp_port()
        self.log = open(log_path, "ab")
        write_game_data(base_dir, self.log)
        self.process = subprocess.Popen(
            # Line-buffered, so that the log says what happened even when the server is stopped.
            ["stdbuf", "-oL", DEDICATED_SERVER, "-basedir", base_dir, "+sv_protocolname", "QUAKE",
             "+hostname", host_name, "+maxplayers", str(max_players),
             "+net_address", "127.0.0.1", "+port", str(self.port), "+map", "tiny"],
            stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL, start_new_session=True)
        # The server drops a request within a second of the one before: ask once a second until
        # its map is up (its log is written only when it ends).
        for _ in range(20):
            asked = time.monotonic()
            if self.process.poll() is not None:
                break
            if ask_server_info(self.port, 1.1):
                # Past the flood second of this request, for whoever asks next.
                time.sleep(1.1)
                return
            time.sleep(max(0.0, asked + 1.1 - time.monotonic()))
        self.stop()
        raise RuntimeError("the game server did not answer; see " + log_path)

    def stop(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(10)
        self.log.close()


def qstat(port):
    """QStat's raw view of the server: host name, map, players and max, or its status word."""
    done = subprocess.run(["quakestat", "-raw", "\t", "-qs", "127.0.0.1:%d" % port],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30,
                          check=True)
    fields = done.stdout.decode("latin-1").splitlines()[0].split("\t")
    # QS, address, host name, the address the server reports, protocol, map, max, players, ...
    if len(fields) < 8:
        return {"status": fields[-1]}
    return {"host": fields[2], "map": fields[5], "max": int(fields[6]), "players": int(fields[7])}


class ScriptedPlayer:
    """A client that connects by the game's own protocol: the connect request, then the reliable
    stream, each message of the server acknowledged and the sign-on commands sent one at a time,
    so that the server lists it as a player with its name and colours."""

    COMMANDS = [b"name %s\n", b"color %d %d\n"]

    def __init__(self, port, name, shirt, pants):
        self.name, self.shirt, self.pants = name, shirt, pants
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.settimeout(0.2)
        self.socket.connect(("127.0.0.1", port))
        self.stopping = threading.Event()
        self.error = None
        reply = None
        for _ in range(10):
            self.socket.send(control_packet(0x01, b"QUAKE\0\x03"))
            try:
                reply = self.socket.recv(2048)
                break
            except socket.timeout:
                continue
        if not reply or reply[4] != 0x81:
            raise RuntimeError("the server did not accept the player: %r" % reply)
        game_port = struct.unpack("<i", reply[5:9])[0]
        if game_port != port:
            self.socket.connect(("127.0.0.1", game_port))
        self.thread = threading.Thread(target=self.play, daemon=True)
        self.thread.start()

    def command(self, index):
        text = self.COMMANDS[index]
        if index == 0:
            text = text % self.name.encode("latin-1")
        elif index == 1:
            text = text % (self.shirt, self.pants)
        return b"\x04" + text + b"\0"

    def play(self):
        sent_sequence = 0
        unreliable_sequence = 0
        waiting_ack = False
        next_command = 0
        next_nop = 0.0
        deadline = time.monotonic() + 120
        try:
            while not self.stopping.is_set() and time.monotonic() < deadline:
                # A client that says nothing (acknowledgements do not count) times out: a "nop"
                # message now and then, as an idle client sends.
                if time.monotonic() >= next_nop:
                    self.socket.send(struct.pack(">II", UNRELIABLE | 9, unreliable_sequence) +
                                     b"\x01")
                    unreliable_sequence += 1
                    next_nop = time.monotonic() + 0.5
                if not waiting_ack and next_command < len(self.COMMANDS):
                    data = self.command(next_command)
                    self.socket.send(struct.pack(">II", DATA | EOM | (8 + len(data)),
                                                 sent_sequence) + data)
                    waiting_ack = True
                try:
                    packet = self.socket.recv(65536)
                except socket.timeout:
                    # A reliable message the server did not acknowledge goes again.
                    waiting_ack = False
                    continue
                if len(packet) < 8:
                    continue
                flags, sequence = struct.unpack(">II", packet[:8])
                if flags & DATA:
                    self.socket.send(struct.pack(">II", ACK | 8, sequence))
                elif flags & ACK and waiting_ack and sequence == sent_sequence:
                    waiting_ack = False
                    sent_sequence += 1
                    next_command += 1
        except OSError as error:
            self.error = error

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.socket.close()


class HostileServer:
    """A UDP responder on 127.0.0.1 that answers each request with what `behaviour` returns: a
    list of (delay in seconds, packet, reply from another port?)."""

    def __init__(self, behaviour):
        self.behaviour = behaviour
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 0))
        self.socket.settimeout(0.1)
        self.port = self.socket.getsockname()[1]
        self.other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.other.bind(("127.0.0.1", 0))
        self.requests = []
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        pending = []
        deadline = time.monotonic() + 120
        while not self.stopping.is_set() and time.monotonic() < deadline:
            now = time.monotonic()
            for item in [p for p in pending if p[0] <= now]:
                pending.remove(item)
                _, packet, other_port, peer = item
                (self.other if other_port else self.socket).sendto(packet, peer)
            try:
                request, peer = self.socket.recvfrom(65536)
            except socket.timeout:
                continue
            self.requests.append((time.monotonic(), request))
            for delay, packet, other_port in self.behaviour(request):
                pending.append((time.monotonic() + delay, packet, other_port, peer))

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.socket.close()
        self.other.close()
