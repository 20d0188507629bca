"""Check Server under Wine against real peers on 127.0.0.1 of the test run's own network namespace:
a live dedicated server with a scripted player on it (compared with QStat), a closed port, a silent
port, names and ports that send nothing, and a hostile responder. Each run shows its summary in the
status window, writes status.html beside the favourites page, opens it and ends on time."""

import os
import re
import socket
import struct
import time

from harness import LOGS, SERVERS_WIN, WORK_DIR, Case, child
from quake_peers import (GameServer, HostileServer, ScriptedPlayer, control_packet, qstat)
from test_main_window import host_file_address, wait_until

PAGE_WIN = SERVERS_WIN + "status.html"
# The program's own pause, and what polling the status window and the end under Wine may add.
PAUSE = 5.0
SLACK = 3.0


def server_file(name, ip, port):
    return ("%s\r\n%s\r\n%s\r\n" % (name, ip, port)).encode("latin-1")


def summary(texts):
    """The status window's last text before the program's closing one."""
    shown = [t for t in texts if t != "Closing tarnel.." and not t.startswith("Checking ")]
    return shown[-1] if shown else None


def z(text):
    return text.encode("latin-1") + b"\0"


class CheckCase(Case):
    def check(self, name, ip, port, label):
        """Runs "/C" on a server file; returns the status texts seen, the page and the time."""
        s = self.s
        s.write_settings()
        path = s.write_input("check.tn", server_file(name, ip, port))
        started = time.monotonic()
        s.start(path, "/C")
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
        page = s.read_bytes(PAGE_WIN).decode("latin-1")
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
        self.assertRegex(summary(texts), r"^tiny, 1/6 players, \d+ ms$")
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
        for part in ["<td>Ranger&lt;i&gt;</td>", "background:#C83232", "background:#3C50C8",
                     "<th>Rule</th>"]:
            self.assertTrue(part in page, "%s not on the page (see screenshots)" % part)
        self.assertFalse("players listed" in page, "players listed")
        self.assertIsNone(server.process.poll(), "the server still runs")


class Failures(CheckCase):
    def test_each_failure_has_its_sentence_and_ends_on_time(self):
        s = self.s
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
        ]
        for label, ip, port, line, sentence in cases:
            with self.subTest(label):
                s.reset()
                texts, page, elapsed = self.check("Mine", ip, port, label)
                self.assertEqual(summary(texts), line)
                self.assertTrue(sentence in page, sentence)
                self.assertFalse("<td>Map" in page, "<td>Map")
                self.assert_on_time(elapsed)
                if label == "silent":
                    self.assertEqual(texts[0], "Checking 127.0.0.1:%d.." % silent_port)
        # The silent port was asked three times, and nothing else was.
        silent.settimeout(0.1)
        requests = []
        for _ in range(10):
            try:
                requests.append(silent.recv(100))
            except socket.timeout:
                break
        self.assertEqual(requests, [control_packet(0x02, b"QUAKE\0\x03")] * 3)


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
        self.assertEqual(len(server.requests), 3)
        self.assert_on_time(elapsed)

    def test_markup_a_thousand_rules_and_late_answers(self):
        rules = [("rule%04d" % i, "<v%d>" % i) for i in range(1000)]

        def behaviour(request):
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
        self.assertRegex(summary(texts), r"^<b>dm</b>, 2/4 players, \d+ ms$")
        self.assert_on_time(elapsed)
        self.assertFalse("<script>" in page, "<script>")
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
