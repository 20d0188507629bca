"""Check Server under Wine against real peers on 127.0.0.1 of the test run's own network namespace:
live dedicated servers of each dialect (darkplaces in its own protocol and in NetQuake's, with a
scripted player on it; quakespasm; mvdsv), each compared with QStat, a closed port, a silent port,
names and ports that send nothing, a name server that does not answer, and hostile responders.
Each run shows its summary in the status window, writes status.html beside the favourites page,
opens it and ends on time."""

import os
import re
import socket
import struct
import time

from harness import LOGS, SERVERS_WIN, WORK_DIR, Case, child
from quake_peers import (CONNECTIONLESS, GameServer, HostileServer, NameServer, ScriptedPlayer,
                         control_packet, qstat)
from test_main_window import host_file_address, wait_until

PAGE_WIN = SERVERS_WIN + "status.html"
# The program's own pause, and what polling the status window and the end under Wine may add.
PAUSE = 5.0
SLACK = 3.0
SERVER_INFO = control_packet(0x02, b"QUAKE\0\x03")
# The page's bound, whatever a server sends.
MAX_PAGE = 1024 * 1024


def server_file(name, ip, port):
    return ("%s\r\n%s\r\n%s\r\n" % (name, ip, port)).encode("latin-1")


def summary(texts):
    """The status window's last text before the program's closing one."""
    shown = [t for t in texts if t != "Closing tarnel.." and not t.startswith("Checking ")]
    return shown[-1] if shown else None


def z(text):
    return text.encode("latin-1") + b"\0"


class CheckCase(Case):
    def check(self, name, ip, port, label, wrapper=(), max_page=MAX_PAGE):
        """Runs "/C" on a server file; returns the status texts seen, the page and the time."""
        s = self.s
        s.write_settings()
        path = s.write_input("check.tn", server_file(name, ip, port))
        started = time.monotonic()
        s.start(path, "/C", wrapper=wrapper)
        texts = []
        shown_at = None
        for _ in range(100):
            if not s.running():
                break
            # The program blocks during the query and the pause: read without asking it.
            shown = s.driver("list", "--max-text", "300", "--without-asking")["windows"]
            for window in shown:
                if window["class"] == "TForm2" and window["visible"]:
                    text = child(window, "kStatusText")["text"]
                    if text and (not texts or texts[-1] != text):
                        shown_at = shown_at or time.monotonic()
                        texts.append(text)
                        if not text.startswith("Checking"):
                            s.screenshot("check-status-" + label, window)
            time.sleep(0.1)
        self.assertEqual(s.wait_exit(30), 0)
        ended = time.monotonic()
        self.assertIsNotNone(shown_at, "the status window showed")
        # From the start: at least the pause. From the status window's first text (Wine's start
        # of a program takes seconds on a loaded machine): within the pause and the polling.
        self.assertGreaterEqual(ended - started, PAUSE, "the pause")
        elapsed = ended - shown_at
        # The shell hands the page to the browser on its own time, after the program may have ended.
        wait_until(lambda: s.browser_addresses(), what="the status page in the browser")
        self.assertEqual(s.browser_addresses(), [host_file_address(PAGE_WIN)])
        self.assertEqual(s.quake_runs(), [])
        data = s.read_bytes(PAGE_WIN)
        self.assertLess(len(data), max_page, "the page's size")
        page = data.decode("latin-1")
        self.assertNotIn("status.htm~", s.listdir(SERVERS_WIN))
        with open(os.path.join(WORK_DIR, "screenshots", "check-page-%s.html" % label), "w",
                  encoding="latin-1") as f:
            f.write(page)
        return texts, page, elapsed

    def assert_on_time(self, elapsed):
        self.assertLess(elapsed, PAUSE + SLACK, "the check ends within the pause")


class LiveServer(CheckCase):
    def start_server_with_player(self):
        server = GameServer(os.path.join(WORK_DIR, "game"), os.path.join(LOGS, "game-server.log"),
                            "Test <b>DM</b> & co", max_players=6)
        self.addCleanup(server.stop)
        player = ScriptedPlayer(server.port, "Ranger<i>", 4, 13)
        self.addCleanup(player.stop)
        time.sleep(1.2)
        return server, player

    def test_shows_map_and_players_as_qstat_sees_them(self):
        server, player = self.start_server_with_player()
        seen = qstat(server.port)
        self.assertEqual(seen, {"host": "Test <b>DM</b> & co", "map": "tiny", "max": 6,
                                "players": 1})
        # Past the server's flood second of QStat's last request.
        time.sleep(1.2)
        texts, page, elapsed = self.check("Local <DM>", "127.0.0.1", server.port, "live")
        self.assertRegex(summary(texts), r"^tiny, 1/6 players, \d+ ms \(NetQuake\)$")
        self.assert_on_time(elapsed)
        for part in [
            "<strong>Local &lt;DM&gt;</strong>",
            "<td>Test &lt;b&gt;DM&lt;/b&gt; &amp; co</td>",
            "<td>127.0.0.1:%d</td>" % server.port,
            "<td>tiny</td>",
            "<td>1 / 6</td>",
        ]:
            self.assertTrue(part in page, "%s not on the page (see screenshots)" % part)
        self.assertIsNone(player.error)

    def test_lists_the_player_and_the_rules(self):
        server, player = self.start_server_with_player()
        texts, page, elapsed = self.check("Local", "127.0.0.1", server.port, "live-player")
        for part in ["<td>Ranger&lt;i&gt; <a href=\"tarnel://friend/Ranger%3Ci%3E\"", "background:#C83232", "background:#3C50C8",
                     "<th>Rule</th>"]:
            self.assertTrue(part in page, "%s not on the page (see screenshots)" % part)
        self.assertFalse("players listed" in page, "players listed")
        self.assertIsNone(server.process.poll(), "the server still runs")


class Dialects(CheckCase):
    """A server of each dialect, with no player: the same summary as QStat's, the dialect named."""

    PEERS = [
        # kind, host name, QStat's dialect, map
        ("darkplaces", "DP <b>own</b> & co", "DarkPlaces", "tiny"),
        ("quakespasm", "Spasm <b>nq</b> & co", "NetQuake", "start"),
        ("mvdsv", "QW<b>mvd</b>&co", "QuakeWorld", "tiny"),
    ]

    def test_each_dialect_gives_its_summary_as_qstat_sees_it(self):
        s = self.s
        for kind, host, dialect, map_name in self.PEERS:
            with self.subTest(kind):
                s.reset()
                server = GameServer(os.path.join(WORK_DIR, kind), os.path.join(LOGS, kind + ".log"),
                                    host, max_players=6, kind=kind)
                try:
                    self.assertEqual(qstat(server.port, dialect),
                                     {"host": host, "map": map_name, "max": 6, "players": 0})
                    time.sleep(1.2)
                    texts, page, elapsed = self.check("Mine", "127.0.0.1", server.port, kind)
                finally:
                    server.stop()
                self.assertRegex(summary(texts),
                                 r"^%s, 0/6 players, \d+ ms \(%s\)$" % (map_name, dialect))
                self.assert_on_time(elapsed)
                escaped = host.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                for part in ["<td>%s</td>" % escaped, "<td>%s</td>" % map_name, "<td>0 / 6</td>",
                             "Protocol</font></td><td>%s" % dialect]:
                    self.assertTrue(part in page, "%s not on the page (see screenshots)" % part)
                self.assertFalse("<b>" in page, "<b>")
                if dialect != "NetQuake":
                    # The rules come with the summary.
                    self.assertTrue("<th>Rule</th>" in page, "the rules")


class Failures(CheckCase):
    def test_each_failure_has_its_sentence_and_ends_on_time(self):
        s = self.s
        names = NameServer(WORK_DIR, silent=["slow.example"])
        self.addCleanup(names.stop)
        silent = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        silent.bind(("127.0.0.1", 0))
        self.addCleanup(silent.close)
        silent_port = silent.getsockname()[1]
        cases = [
            ("silent", "127.0.0.1", silent_port, "No answer from 127.0.0.1:%d" % silent_port,
             "did not answer within the time."),
            ("unknown-host", "no-such-host.invalid", 26000, "Unknown host no-such-host.invalid",
             "The host name no-such-host.invalid is unknown."),
            # Outside this test run's network namespace nothing can be reached.
            ("unreachable", "192.168.0.10", 26000, "Network unreachable for 192.168.0.10:26000",
             "cannot be reached from this computer."),
            ("bad-port", "127.0.0.1", "65536", "Bad port 65536",
             "is not a number from 1 to 65535, so nothing was sent."),
            # The name server holds the resolver longer than the check may last.
            ("slow-name", "slow.example", 26000, "Host slow.example not resolved in time",
             "The host name slow.example could not be resolved in time, so nothing was sent."),
        ]
        for label, ip, port, line, sentence in cases:
            with self.subTest(label):
                s.reset()
                texts, page, elapsed = self.check("Mine", ip, port, label, names.wrapper())
                self.assertEqual(summary(texts), line)
                self.assertTrue(sentence in page, sentence)
                self.assertFalse("<td>Map" in page, "<td>Map")
                self.assert_on_time(elapsed)
                if label == "silent":
                    self.assertEqual(texts[0], "Checking 127.0.0.1:%d.." % silent_port)
        self.assertIn("slow.example", names.questions)
        # The silent port was asked three times in each dialect but getstatus, which darkplaces
        # answers once a second: it goes with the first and the third try only. Nothing else went.
        silent.settimeout(0.1)
        requests = []
        for _ in range(20):
            try:
                requests.append(silent.recv(100))
            except socket.timeout:
                break
        kinds = ["server info", "getstatus", "status", "server info", "status",
                 "server info", "getstatus", "status"]
        self.assertEqual(len(requests), len(kinds))
        for kind, request in zip(kinds, requests):
            with self.subTest(kind):
                if kind == "server info":
                    self.assertEqual(request, SERVER_INFO)
                elif kind == "getstatus":
                    self.assertRegex(request, rb"^\xff{4}getstatus [A-Za-z0-9]+$")
                else:
                    self.assertEqual(request, CONNECTIONLESS + b"status\n")
        challenges = {r for r in requests if b"getstatus" in r}
        self.assertEqual(len(challenges), 2, "a challenge of its own for each try")


    def test_a_closed_port_is_down_at_once(self):
        closed = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        closed.bind(("127.0.0.1", 0))
        port = closed.getsockname()[1]
        closed.close()
        texts, page, elapsed = self.check("Mine", "127.0.0.1", port, "closed")
        self.assertEqual(summary(texts), "Port closed on 127.0.0.1:%d" % port)
        self.assertTrue("the port is closed." in page)
        self.assert_on_time(elapsed)


def lying(packet, extra):
    """The packet with a header that claims `extra` bytes more than it has."""
    header = struct.unpack(">I", packet[:4])[0] + extra
    return struct.pack(">I", header) + packet[4:]


class Hostile(CheckCase):
    def run_against(self, behaviour, label):
        server = HostileServer(behaviour)
        self.addCleanup(server.stop)
        result = self.check("Hostile", "127.0.0.1", server.port, label)
        return result + (server,)

    def test_malformed_replies_only_are_unreadable(self):
        def behaviour(request):
            good = control_packet(0x83, z("x") + z("host") + z("e1m1") + b"\x01\x08\x03")
            return [(0, lying(good, 1), False), (0, lying(good, -1), False),
                    (0, control_packet(0x83, z("x") + z("host") + b"unterminated"), False),
                    (0, control_packet(0x83, z("x") + z("host") + z("e1m1") + b"\x01"), False)]

        texts, page, elapsed, server = self.run_against(behaviour, "unreadable")
        self.assertEqual(summary(texts), "Unreadable reply from 127.0.0.1:%d" % server.port)
        self.assertTrue("sent a reply that could not be read." in page, "sent a reply that could not be read.")
        self.assert_on_time(elapsed)

    def test_a_reply_from_another_port_is_no_answer(self):
        def behaviour(request):
            return [(0, control_packet(0x83, z("x") + z("h") + z("e1m1") + b"\0\x08\x03"), True)]

        texts, page, elapsed, server = self.run_against(behaviour, "other-port")
        self.assertEqual(summary(texts), "No answer from 127.0.0.1:%d" % server.port)
        # Three tries of a request per dialect, but "getstatus" only once a second.
        self.assertEqual(len(server.requests), 8)
        self.assert_on_time(elapsed)

    def test_markup_a_thousand_rules_and_late_answers(self):
        rules = [("rule%04d" % i, "<v%d>" % i) for i in range(1000)]

        def behaviour(request):
            if request.startswith(CONNECTIONLESS):
                return []
            opcode = request[4]
            if opcode == 0x02:
                host = control_packet(0x83, z("hidden") + z('<script>alert("x")</script>') +
                                      z("<b>dm</b>") + b"\x02\x04\x03")
                return [(0, lying(host, 7), False), (0, host, False)]
            if opcode == 0x03 and request[5] == 0:
                name = z('<img src=x onerror="alert(1)">')
                return [(0, control_packet(0x84, b"\0" + name + b"\x4d" + struct.pack("<ii", 3, 61)
                                           + z("nowhere")), False)]
            if opcode == 0x03:
                # After the deadline: the page lists one of two players.
                return [(6.0, control_packet(0x84, b"\x01" + z("late") + b"\0" + bytes(8) +
                                             z("")), False)]
            previous = request[5:-1].decode("latin-1")
            names = [n for n, _ in rules]
            index = names.index(previous) + 1 if previous else 0
            if index >= len(rules):
                return [(0, control_packet(0x85, b""), False)]
            name, value = rules[index]
            return [(0, control_packet(0x85, z(name)), False),  # no value: malformed
                    (0, control_packet(0x85, z(name) + z(value)), False)]

        texts, page, elapsed, _ = self.run_against(behaviour, "hostile")
        self.assertRegex(summary(texts), r"^<b>dm</b>, 2/4 players, \d+ ms \(NetQuake\)$")
        self.assert_on_time(elapsed)
        # The page's own search script is the one script on it.
        self.assertEqual(page.count("<script>"), 1, "<script>")
        self.assertFalse("<img src=x" in page, "<img src=x")
        self.assertFalse("<b>" in page, "<b>")
        self.assertTrue("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;" in page, "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;")
        self.assertTrue("1 of 2 players listed." in page, "1 of 2 players listed.")
        # As many rules as came before the deadline, in order, and the list's end or the sentence
        # that it was cut.
        listed = re.findall(r"<tr><td>(rule\d{4})</td><td>&lt;v\d+&gt;</td></tr>", page)
        self.assertEqual(listed, [name for name, _ in rules[:len(listed)]])
        self.assertGreater(len(listed), 10)
        self.assertEqual(len(listed) == len(rules), "no more rules" not in page)


def status_reply(word, rules, lines):
    return CONNECTIONLESS + word + b"".join(b"\\" + k + b"\\" + v for k, v in rules) + b"\n" + \
        b"".join(line + b"\n" for line in lines)


def mvdsv_status(players):
    """A stand-in for mvdsv's answer to "status": it writes the answer through a buffer that it
    sends as a packet whenever the next line would not fit, each packet "n" and whole lines of at
    most 1,340 bytes with the header."""
    lines = [b"\\maxclients\\32\\*version\\MVDSV 0.36\\deathmatch\\1\\timelimit\\20"
             b"\\hostname\\Stand-in mvdsv\\map\\dm3\n"]
    lines += [b'%d %d 12 %d "a rather long player name %d" "base" 4 13\n' % (i + 1, 3 * i, 25 + i, i)
              for i in range(players)]
    packets, buffer = [], b""
    for line in lines:
        if len(CONNECTIONLESS) + 1 + len(buffer) + len(line) > 1340:
            packets.append(CONNECTIONLESS + b"n" + buffer)
            buffer = b""
        buffer += line
    return packets + [CONNECTIONLESS + b"n" + buffer]


class LongAnswers(CheckCase):
    def test_a_quakeworld_status_of_24_players_in_two_packets(self):
        packets = mvdsv_status(24)
        self.assertEqual(len(packets), 2)

        def behaviour(request):
            if request != CONNECTIONLESS + b"status\n":
                return []
            return [(0, packet, False) for packet in packets]

        server = HostileServer(behaviour)
        self.addCleanup(server.stop)
        texts, page, elapsed = self.check("Long", "127.0.0.1", server.port, "mvdsv-24")
        self.assertRegex(summary(texts), r"^dm3, 24/32 players, \d+ ms \(QuakeWorld\)$")
        self.assert_on_time(elapsed)
        for i in range(24):
            self.assertIn("a rather long player name %d <a" % i, page)
        self.assertNotIn("players listed", page)


class HostileDialects(CheckCase):
    def run_against(self, behaviour, label):
        server = HostileServer(behaviour)
        self.addCleanup(server.stop)
        return self.check("Hostile", "127.0.0.1", server.port, label) + (server,)

    def test_getstatus_and_quakeworld_replies_beyond_every_bound(self):
        # Thousands of players, 64 KB values, lying counts, a key without its value, a reply with
        # another challenge, one from another port, and a flood of junk before the true reply.
        players = [b'%d 5 "<i>^1p%d^xF80"' % (i, i) for i in range(6000)]
        rules = [(b"clients", b"900"), (b"sv_maxclients", b"8"), (b"maxclients", b"8"),
                 (b"mapname", b"<b>m</b>"), (b"map", b"<b>m</b>"), (b"hostname", b"^2<h>"),
                 (b"big", b"<" * 30000)]
        qw_players = [b'%d 1 2 3 "<i>q%d" "base" 4 13' % (i, i) for i in range(2000)]

        def reply_for(request):
            if request.startswith(CONNECTIONLESS + b"getstatus "):
                challenge = request.split(b" ", 1)[1]
                return status_reply(b"statusResponse\n", rules + [(b"challenge", challenge)],
                                    players)[:65000] + b"\\unterminated"
            if request == CONNECTIONLESS + b"status\n":
                return status_reply(b"n", rules, qw_players)[:65000]
            return None

        for dialect in ["DarkPlaces", "QuakeWorld"]:
            with self.subTest(dialect):
                self.s.reset()

                def behaviour(request):
                    reply = reply_for(request)
                    if reply is None or (dialect == "DarkPlaces") != (b"getstatus" in request):
                        return []
                    forged = reply.replace(b"challenge\\", b"challenge\\forged")
                    return ([(0, reply, True), (0, forged, False)] +
                            [(0, b"\xff" * 1400, False)] * 200 + [(0.05, reply, False)])

                texts, page, elapsed, server = self.run_against(behaviour, "hostile-" + dialect)
                self.assertRegex(summary(texts),
                                 r"^<b>m</b>, \d+/8 players, \d+ ms \(%s\)$" % dialect)
                self.assert_on_time(elapsed)
                self.assertTrue("<td>%s</td>" % dialect in page, dialect)
                self.assertTrue("<td>&lt;h&gt;</td>" in page, "the host name, its colours removed")
                self.assertFalse("<i>" in page, "<i>")
                self.assertFalse("^1" in page, "colour codes")
                self.assertTrue("&lt;" * 1024 in page, "a long value, cut")
                self.assertFalse("&lt;" * 1025 in page, "a long value, cut")
                # Only the first try went out: the first valid answer decided.
                self.assertEqual(len(server.requests), 3)

    def test_a_flood_of_huge_rules_ends_on_time_with_a_small_page(self):
        # Each rule request answered with a new rule of 65,000 bytes, as a hostile server did.
        for label, value in [("flood-rules", b"v" * 65000), ("flood-markup", b"<" * 65000)]:
            with self.subTest(label):
                self.s.reset()
                sent = []

                def behaviour(request):
                    if request.startswith(CONNECTIONLESS):
                        return []
                    if request[4] == 0x02:
                        return [(0, control_packet(0x83, z("x") + z("flood") + z("e1m1") +
                                                   b"\0\x08\x03"), False)]
                    sent.append(request)
                    name = b"r%d" % len(sent)
                    return [(0, control_packet(0x85, name + b"\0" + value + b"\0"), False)]

                texts, page, elapsed, server = self.run_against(behaviour, label)
                self.assertRegex(summary(texts), r"^e1m1, 0/8 players, \d+ ms \(NetQuake\)$")
                self.assert_on_time(elapsed)
                self.assertTrue("the rest was left out." in page or "left out, so that" in page)
                # Nothing sent is larger than a name the check keeps, sent back.
                self.assertLess(max(len(r) for _, r in server.requests), 1100)
