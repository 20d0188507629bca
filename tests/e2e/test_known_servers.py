"""What the program keeps of the servers it heard of, under Wine: twenty copies checking and
launching at once lose no server's answer or launch, a copy killed while it replaces the file
leaves the earlier file whole, and the favourites page shows what was kept after its own rows."""

import os
import re
import subprocess
import time

from harness import LOGS, PROGRAM_WIN, SERVERS_WIN, DRIVE_C, Case, log_file, wine_env
from server_farm import Farm, host_name, players
from test_check import server_file
from test_check_favourites import free_port_run

KNOWN_WIN = "C:\\windows\\tnseen.txt"
HEADER = b"tarnel known servers 1\r\n"
# server, answered, launched, players, max, name, map, mod, mode, then the players' names
LINE = re.compile(rb"[^\t\r\n]+(\t\d+){4}(\t[^\t\r\n]*){4,}\r\n")


def read_known(s):
    """The file's lines by server: (answered, launched, map)."""
    data = s.read_bytes(KNOWN_WIN)
    assert data.startswith(HEADER), data[:80]
    known = {}
    for line in data[len(HEADER):].split(b"\r\n")[:-1]:
        fields = line.split(b"\t")
        known[fields[0].decode()] = (int(fields[1]), int(fields[2]), fields[6].decode())
    return known


class TwentyAtOnce(Case):
    CHECKS = 10
    LAUNCHES = 10

    def test_copies_checking_and_launching_together_lose_no_server(self):
        s = self.s
        s.write_settings()
        first = free_port_run(self.CHECKS)
        log = open(os.path.join(LOGS, "farm-known.log"), "ab")
        self.addCleanup(log.close)
        farm = Farm(first, self.CHECKS, log, all_answer=True)
        self.addCleanup(farm.stop)
        paths = []
        for n in range(self.CHECKS):
            paths.append((s.write_input("check%02d.tn" % n,
                                        server_file("Farm <%d>" % n, "127.0.0.1", first + n)),
                          "/C"))
        for n in range(self.LAUNCHES):
            paths.append((s.write_input("launch%02d.tn" % n,
                                        b"Launched %d\r\n10.0.0.%d\r\n26000\r\n" % (n, n)),))
        programs = []
        started = int(time.time())
        for args in paths:
            with log_file(s.name + ".wine.log") as out:
                programs.append(subprocess.Popen(["wine", PROGRAM_WIN] + list(args),
                                                 env=wine_env(), stdout=out, stderr=out,
                                                 stdin=subprocess.DEVNULL, cwd=DRIVE_C))
        deadline = time.monotonic() + 240
        while any(p.poll() is None for p in programs) and time.monotonic() < deadline:
            time.sleep(1)
        left = [" ".join(p.args[2:]) for p in programs if p.poll() is None]
        self.assertEqual(left, [], "still running, with these windows: %s" % s.windows())
        self.assertEqual([p.returncode for p in programs], [0] * len(programs))
        known = read_known(s)
        for n in range(self.CHECKS):
            answered, _, map_ = known["127.0.0.1:%d" % (first + n)]
            self.assertGreaterEqual(answered, started - 1, "check %d" % n)
            self.assertEqual(map_, "e1m1")
        for n in range(self.LAUNCHES):
            _, launched, _ = known["10.0.0.%d:26000" % n]
            self.assertGreaterEqual(launched, started - 1, "launch %d" % n)
        self.assertFalse(os.path.exists(s.windows_file("tnseen.tx~")))

        # One more launch: its favourites page shows every favourite's last state after the
        # list's own rows, and the servers played last.
        s.start(paths[self.CHECKS][0])
        self.assertEqual(s.wait_exit(60), 0)
        page = s.read_bytes(SERVERS_WIN + "favourites.html").decode("utf-8")
        part = page[page.index("Last known state"):]
        self.assertLess(page.index("[Times launched: "), page.index("Last known state"))
        for n in range(self.CHECKS):
            row = re.search(r"Farm &lt;%d&gt;</a>.*?</tr>" % n, part).group(0)
            self.assertIn("e1m1, %d/" % players(n), row)
            self.assertRegex(row, r"(just now|\d+ min ago)")
        played = part[part.index("Played last"):]
        self.assertEqual(played.count("played "), 10)
        self.assertIn(">Launched 0</a>", played)


class KilledWhileKept(Case):
    ROUNDS = 6
    ROUND_SECONDS = 60
    SERVERS = 8000

    def test_a_kill_while_the_file_is_replaced_leaves_a_whole_file(self):
        s = self.s
        s.write_settings()
        path = s.windows_file("tnseen.txt")
        temporary = s.windows_file("tnseen.tx~")
        lines = b"".join(b"10.%d.%d.%d:26000\t%d\t0\t3\t16\tServer %d\tdm4\tktx\tduel\ta\tb\r\n" %
                         (n >> 16, (n >> 8) & 255, n & 255, 1600000000 + n, n)
                         for n in range(self.SERVERS))
        with open(path, "wb") as f:
            f.write(HEADER + lines)
        killed_while_writing = 0
        for round_ in range(self.ROUNDS):
            before = read_known(s)
            server = s.write_input("r%d.tn" % round_,
                                   b"Round %d\r\n10.250.0.%d\r\n26000\r\n" % (round_, round_))
            stamp = os.stat(path).st_mtime_ns, os.stat(path).st_size
            s.start(server)
            deadline = time.monotonic() + self.ROUND_SECONDS
            while s.running() and time.monotonic() < deadline:
                changed = os.stat(path)
                if os.path.exists(temporary) or (changed.st_mtime_ns, changed.st_size) != stamp:
                    s.program.kill()
                    killed_while_writing += os.path.exists(temporary)
                    break
            self.assertLess(time.monotonic(), deadline, "round %d: no write seen" % round_)
            s.program.wait(30)
            data = s.read_bytes(KNOWN_WIN)
            self.assertTrue(data.startswith(HEADER))
            body = data[len(HEADER):]
            whole = re.fullmatch(rb"(%s)*" % LINE.pattern, body)
            self.assertIsNotNone(whole, "round %d: the file ends %r" % (round_, data[-80:]))
            after = read_known(s)
            # Nothing lost: every server kept before is kept still.
            self.assertTrue(set(before) <= set(after), "round %d" % round_)
            if os.path.exists(temporary):
                os.remove(temporary)
        self.assertGreater(killed_while_writing, 0, "no kill came while the file was written")
