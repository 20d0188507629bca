"""The network peers of the check road's end-to-end cases, all on 127.0.0.1 of the test run's own
network namespace: real dedicated servers of each query dialect (Debian's darkplaces-server in its
own protocol and in NetQuake's, quakespasm, mvdsv) on game data written here, QStat (Debian's qstat)
to compare with, a scripted player that connects by the game's protocol, a hostile responder that
sends what no server should, and a name server that leaves some names unanswered. Every process is
stopped by its pid, every loop is bounded in count and time."""

import os
import signal
import socket
import struct
import subprocess
import threading
import time

DEDICATED_SERVER = "/usr/games/darkplaces-server"

# The progs' system definitions, in the order the engines read them. An engine compares the CRC
# that the compiler writes into the header (from these names, types and order) with its own: 5927
# for NetQuake, 54730 for QuakeWorld, whose layout has a few globals and fields of its own.
SYSTEM_GLOBALS = [
    ("entity", "self"), ("entity", "other"), ("entity", "world"), ("float", "time"),
    ("float", "frametime"), ("entity", "newmis", "qw"), ("float", "force_retouch"),
    ("string", "mapname"), ("float", "deathmatch", "nq"), ("float", "coop", "nq"),
    ("float", "teamplay", "nq"), ("float", "serverflags"), ("float", "total_secrets"),
    ("float", "total_monsters"), ("float", "found_secrets"), ("float", "killed_monsters"),
] + [("float", "parm%d" % i) for i in range(1, 17)] + [
    ("vector", "v_forward"), ("vector", "v_up"), ("vector", "v_right"),
    ("float", "trace_allsolid"), ("float", "trace_startsolid"), ("float", "trace_fraction"),
    ("vector", "trace_endpos"), ("vector", "trace_plane_normal"), ("float", "trace_plane_dist"),
    ("entity", "trace_ent"), ("float", "trace_inopen"), ("float", "trace_inwater"),
    ("entity", "msg_entity"),
] + [("void()", name) for name in (
    "main", "StartFrame", "PlayerPreThink", "PlayerPostThink", "ClientKill", "ClientConnect",
    "PutClientInServer", "ClientDisconnect", "SetNewParms", "SetChangeParms")]
SYSTEM_FIELDS = [
    ("float", "modelindex"), ("vector", "absmin"), ("vector", "absmax"), ("float", "ltime"),
    ("float", "lastruntime", "qw"), ("float", "movetype"), ("float", "solid"),
    ("vector", "origin"), ("vector", "oldorigin"), ("vector", "velocity"), ("vector", "angles"),
    ("vector", "avelocity"), ("vector", "punchangle", "nq"), ("string", "classname"),
    ("string", "model"), ("float", "frame"), ("float", "skin"), ("float", "effects"),
    ("vector", "mins"), ("vector", "maxs"), ("vector", "size"), ("void()", "touch"),
    ("void()", "use"), ("void()", "think"), ("void()", "blocked"), ("float", "nextthink"),
    ("entity", "groundentity"), ("float", "health"), ("float", "frags"), ("float", "weapon"),
    ("string", "weaponmodel"), ("float", "weaponframe"), ("float", "currentammo"),
    ("float", "ammo_shells"), ("float", "ammo_nails"), ("float", "ammo_rockets"),
    ("float", "ammo_cells"), ("float", "items"), ("float", "takedamage"), ("entity", "chain"),
    ("float", "deadflag"), ("vector", "view_ofs"), ("float", "button0"), ("float", "button1"),
    ("float", "button2"), ("float", "impulse"), ("float", "fixangle"), ("vector", "v_angle"),
    ("float", "idealpitch", "nq"), ("string", "netname"), ("entity", "enemy"),
    ("float", "flags"), ("float", "colormap"), ("float", "team"), ("float", "max_health"),
    ("float", "teleport_time"), ("float", "armortype"), ("float", "armorvalue"),
    ("float", "waterlevel"), ("float", "watertype"), ("float", "ideal_yaw"),
    ("float", "yaw_speed"), ("entity", "aiment"), ("entity", "goalentity"),
    ("float", "spawnflags"), ("string", "target"), ("string", "targetname"),
    ("float", "dmg_take"), ("float", "dmg_save"), ("entity", "dmg_inflictor"),
    ("entity", "owner"), ("vector", "movedir"), ("string", "message"), ("float", "sounds"),
    ("string", "noise"), ("string", "noise1"), ("string", "noise2"), ("string", "noise3"),
]
PROGS_CRC = {"nq": 5927, "qw": 54730}

# Only what the servers call, nothing that plays; a server spawning a map wants the player model.
PROGS_BODY = """void(string s) precache_model = #20;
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
void() worldspawn = { precache_model("progs/player.mdl"); };
void() info_player_start = {};
"""


# darkplaces' bot clients (its extension DP_SV_BOTCLIENT): made on the first frame, each with its
# name and frags; the engine lists them among the clients, with a ping of 0.
BOTS_BODY = """entity() spawnclient = #454;
float bots_made;
void() StartFrame = {
    local entity bot;
    if (bots_made) return;
    bots_made = 1;
%s};
"""


def quakec(layout, bots=()):
    """Our QuakeC in the system layout "nq" or "qw", with darkplaces bots of these (name, frags)."""
    def declarations(entries, prefix):
        return "".join("%s%s %s;\n" % (prefix, kind, name) for kind, name, *only in entries
                       if not only or only[0] == layout)
    body = PROGS_BODY
    if bots:
        made = "".join('    bot = spawnclient(); bot.netname = "%s"; bot.frags = %d;\n' % bot
                       for bot in bots)
        body = body.replace("void() StartFrame = {};\n", BOTS_BODY % made)
    return (declarations(SYSTEM_GLOBALS, "") + "void end_sys_globals;\n" +
            declarations(SYSTEM_FIELDS, ".") + "void end_sys_fields;\n" + body)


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


def player_model():
    """A one-triangle alias model, one skin and one frame: what a server loads of a player."""
    header = struct.pack("<4si3f3ff3f8if", b"IDPO", 6, 1, 1, 1, 0, 0, 0, 10, 0, 0, 22,
                         1, 8, 8, 3, 1, 1, 0, 0, 1.0)
    skin = struct.pack("<i", 0) + bytes(64)
    vertices = b"".join(struct.pack("<3i", 0, x, y) for x, y in ((0, 0), (4, 0), (0, 4)))
    triangle = struct.pack("<4i", 1, 0, 1, 2)
    frame = (struct.pack("<i", 0) + bytes(4) + bytes([255, 255, 255, 0]) +
             b"stand".ljust(16, b"\0") + bytes([0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0]))
    return header + skin + vertices + triangle + frame


def crc_table():
    table = []
    for byte in range(256):
        crc = byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
        table.append(crc)
    return table


CRC_TABLE = crc_table()


def crc16(data, crc=0xFFFF):
    """The game's CRC (CCITT, from 0xFFFF), as it checks a pack's directory."""
    for byte in data:
        crc = ((crc << 8) & 0xFFFF) ^ CRC_TABLE[(crc >> 8) ^ byte]
    return crc


# A data set without the registered game's files may load only packed files from folders
# (maps/...), and only from a pack its engine takes as the shareware one: 339 files, and a
# directory whose CRC is that pack's. Ours holds our files, empty fillers and two free bytes in the
# last name's padding chosen to give that CRC.
SHAREWARE_PACK_FILES = 339
SHAREWARE_PACK_CRC = 32981


def shareware_pack(files):
    names = list(files) + ["filler/%03d" % i for i in range(SHAREWARE_PACK_FILES - len(files))]
    body = b""
    entries = []
    for name in names:
        data = files.get(name, b"")
        entries.append(struct.pack("<56sii", name.encode(), 12 + len(body), len(data)))
        body += data
    state = crc16(b"".join(entries[:-1]) + entries[-1][:54])
    rest = entries[-1][56:]
    for free in range(65536):
        pair = struct.pack(">H", free)
        if crc16(pair + rest, state) == SHAREWARE_PACK_CRC:
            entries[-1] = entries[-1][:54] + pair + rest
            break
    else:
        raise RuntimeError("no padding gives the pack's CRC")
    directory = b"".join(entries)
    return b"PACK" + struct.pack("<ii", 12 + len(body), len(directory)) + body + directory


def compile_progs(source_dir, output, layout, log, bots=()):
    os.makedirs(source_dir, exist_ok=True)
    with open(os.path.join(source_dir, "progs.src"), "w") as f:
        f.write(os.path.relpath(output, source_dir) + "\ntiny.qc\n")
    with open(os.path.join(source_dir, "tiny.qc"), "w") as f:
        f.write(quakec(layout, bots))
    subprocess.run(["fteqcc"], cwd=source_dir, stdout=log, stderr=log, check=True, timeout=60)
    with open(output, "rb") as f:
        crc = struct.unpack("<ii", f.read(8))[1]
    if crc != PROGS_CRC[layout]:
        raise RuntimeError("progs CRC %d, not %d" % (crc, PROGS_CRC[layout]))


def write_game_data(base_dir, log, layout="nq", game="id1", progs="progs.dat", map_name="tiny",
                    packed=False, bots=()):
    """GAME/ with the map, progs compiled by fteqcc from our QuakeC, the player model and an
    empty gfx.wad; the map and model in a shareware-like pak0.pak when `packed`."""
    folder = os.path.join(base_dir, game)
    os.makedirs(folder, exist_ok=True)
    compile_progs(os.path.join(base_dir, "qc"), os.path.join(folder, progs), layout, log, bots)
    files = {"maps/%s.bsp" % map_name: tiny_map(), "progs/player.mdl": player_model()}
    if packed:
        with open(os.path.join(folder, "pak0.pak"), "wb") as f:
            f.write(shareware_pack(files))
    else:
        for name, data in files.items():
            os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    with open(os.path.join(folder, "gfx.wad"), "wb") as f:
        f.write(b"WAD2" + struct.pack("<ii", 0, 12))


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


CONNECTIONLESS = b"\xff\xff\xff\xff"
SUMMARY_REQUESTS = [None, CONNECTIONLESS + b"getstatus peer", CONNECTIONLESS + b"status\n"]


def ask_summary(port, timeout=0.5):
    """The first reply of 127.0.0.1:port to the summary request of any dialect, or None."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(timeout)
        s.connect(("127.0.0.1", port))
        try:
            for request in SUMMARY_REQUESTS:
                s.send(request or control_packet(0x02, b"QUAKE\0\x03"))
            return s.recv(2048)
        except OSError:  # not up yet: the port is closed, or no answer
            return None


QUAKESPASM = "/usr/games/quakespasm"
MVDSV = "/usr/games/mvdsv"


class GameServer:
    """A dedicated server on 127.0.0.1:port, answering queries once its map is up: `kind` is
    "darkplaces" (its own protocol), "darkplaces-quake" (the NetQuake one), "quakespasm" or
    "mvdsv" (QuakeWorld). `master` (a port on 127.0.0.1) is a master server it registers with."""

    def __init__(self, base_dir, log_path, host_name, max_players=8, kind="darkplaces-quake",
                 master=None, bots=()):
        self.base_dir = base_dir
        self.kind = kind
        self.port = free_udp_port()
        self.log = open(log_path, "ab")
        port = str(self.port)
        if kind == "mvdsv":
            write_game_data(base_dir, self.log, layout="qw", game="qw", progs="qwprogs.dat")
            command = [MVDSV, "-basedir", base_dir, "-port", port, "+hostname", host_name,
                       "+maxclients", str(max_players)]
            if master:
                command += ["+setmaster", "127.0.0.1:%d" % master]
            command += ["+map", "tiny"]
        elif kind == "quakespasm":
            # Without the registered game's files it loads maps only from a pack, and runs the
            # map "start" unless a command line map is up first.
            write_game_data(base_dir, self.log, map_name="start", packed=True)
            with open(os.path.join(base_dir, "id1", "autoexec.cfg"), "w") as f:
                f.write('hostname "%s"\n' % host_name)
            command = [QUAKESPASM, "-dedicated", str(max_players), "-basedir", base_dir,
                       "-ip", "127.0.0.1", "-port", port, "+map", "start"]
        else:
            write_game_data(base_dir, self.log, bots=bots)
            protocol = ["+sv_protocolname", "QUAKE"] if kind == "darkplaces-quake" else []
            # Only the given master: the other slots name public ones.
            public = ["+sv_public", "1", "+sv_masterextra1", "127.0.0.1:%d" % master,
                      "+sv_masterextra2", "", "+sv_masterextra3", ""] if master else []
            command = [DEDICATED_SERVER, "-basedir", base_dir] + protocol + [
                "+hostname", host_name, "+maxplayers", str(max_players),
                "+net_address", "127.0.0.1", "+port", port] + public + ["+map", "tiny"]
        self.process = subprocess.Popen(
            # Line-buffered, so that the log says what happened even when the server is stopped.
            ["stdbuf", "-oL"] + command, stdout=self.log, stderr=self.log,
            stdin=subprocess.DEVNULL, start_new_session=True, cwd=base_dir)
        try:
            # Servers drop a request within a second of the one before: ask once a second until
            # the map is up.
            for _ in range(20):
                asked = time.monotonic()
                if self.process.poll() is not None:
                    break
                if ask_summary(self.port, 1.1):
                    # Past the flood second of this request, for whoever asks next.
                    time.sleep(1.1)
                    return
                time.sleep(max(0.0, asked + 1.1 - time.monotonic()))
        except BaseException:
            self.stop()
            raise
        self.stop()
        raise RuntimeError("the %s server did not answer; see %s" % (kind, log_path))

    def stop(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.kill(self.process.pid, signal.SIGKILL)
                self.process.wait(10)
        self.log.close()


# QStat's server type for each dialect's request.
QSTAT_TYPES = {"NetQuake": "-qs", "DarkPlaces": "-nexuizs", "QuakeWorld": "-qws"}


def qstat(port, dialect="NetQuake"):
    """QStat's raw view of the server: host name, map, players and max, or its status word."""
    done = subprocess.run(["quakestat", "-raw", "\t", QSTAT_TYPES[dialect], "127.0.0.1:%d" % port],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=30,
                          check=True)
    fields = done.stdout.decode("latin-1").splitlines()[0].split("\t")
    if dialect == "NetQuake":
        # QS, address, host name, the address the server reports, protocol, map, max, players...
        if len(fields) < 8:
            return {"status": fields[-1]}
        return {"host": fields[2], "map": fields[5], "max": int(fields[6]),
                "players": int(fields[7])}
    # Type, address, host name, map, max, players, ping, retries.
    if len(fields) < 6:
        return {"status": fields[-1]}
    return {"host": fields[2], "map": fields[3], "max": int(fields[4]), "players": int(fields[5])}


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


class NameServer:
    """A DNS responder on 127.0.0.1:53 of the test run's network namespace: names in `silent` get
    no answer at all (a name service that holds the resolver), every other name "no such name".
    `wrapper()` is the command that runs a program with this server as its only name server."""

    def __init__(self, work_dir, silent):
        self.silent = {name.lower() for name in silent}
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind(("127.0.0.1", 53))
        self.socket.settimeout(0.1)
        self.questions = []
        self.resolv_conf = os.path.join(work_dir, "resolv.conf")
        with open(self.resolv_conf, "w") as f:
            f.write("nameserver 127.0.0.1\noptions timeout:4 attempts:2\n")
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def wrapper(self):
        # A mount namespace of its own, in which the system's resolver reads our file.
        return ["unshare", "-m", "sh", "-c",
                'mount --bind "$0" /etc/resolv.conf && exec "$@"', self.resolv_conf]

    @staticmethod
    def question_name(query):
        labels = []
        pos = 12
        while pos < len(query) and query[pos] != 0:
            length = query[pos]
            labels.append(query[pos + 1:pos + 1 + length].decode("latin-1"))
            pos += 1 + length
        return ".".join(labels).lower(), pos + 5

    def serve(self):
        deadline = time.monotonic() + 120
        while not self.stopping.is_set() and time.monotonic() < deadline:
            try:
                query, peer = self.socket.recvfrom(512)
            except socket.timeout:
                continue
            if len(query) < 12:
                continue
            name, end = self.question_name(query)
            self.questions.append(name)
            if name in self.silent:
                continue
            # The question back, with "answer, recursion available, no such name".
            reply = query[:2] + struct.pack(">HHHHH", 0x8183, 1, 0, 0, 0) + query[12:end]
            self.socket.sendto(reply, peer)

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        self.socket.close()
