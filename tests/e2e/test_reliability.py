"""The program at the edges, under Wine: paths near the system's limit of 260 characters, a server
file that another program holds open, a program killed while it replaces the statistics file, and
roads that end after a failure."""

import os
import re
import shutil
import time

from harness import SERVERS_WIN, Case, helper_exe

VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
VALID_KEY = "192.168.0.10:26000"
# 3 + 242 + 1 + 14: the scripts' longest path, "...\id1\slist.cfg", is 259 characters.
LONG_QUAKE_DIR = "C:\\" + "q" * 242 + "\\"
LONG_QUAKE = LONG_QUAKE_DIR + "fakequake.exe"
# "...\favourites.html" is 259 characters.
LONG_SERVERS = "C:\\" + "s" * 240 + "\\"
UNREADABLE_FOOTER = b"<br>1 server file could not be read and is not listed."
WINDOWS_STATISTICS = "C:\\windows\\tnstat.ini"


def row_of(file_name):
    return b'<tr><td><A HREF="file://' + file_name


class LongPaths(Case):
    def setUp(self):
        super().setUp()
        s = self.s
        for folder in (LONG_QUAKE_DIR, LONG_SERVERS):
            shutil.rmtree(s.host(folder), ignore_errors=True)
            self.addCleanup(shutil.rmtree, s.host(folder), True)
        s.makedirs(LONG_QUAKE_DIR + "id1\\")
        s.makedirs(LONG_SERVERS)
        shutil.copy(helper_exe("quakestub.exe"), s.host(LONG_QUAKE))
        s.write_settings(command_line=LONG_QUAKE, server_dir=LONG_SERVERS)

    def test_launch_bind_and_page_take_paths_the_system_takes(self):
        s = self.s
        server = s.write_input("dm.tn", VALID_SERVER)
        s.start(server)
        self.assertEqual(s.wait_exit(), 0)
        [run] = s.quake_runs()
        self.assertEqual(run["command_line"], LONG_QUAKE + " +exec tnrun.cfg")
        self.assertEqual(run["directory"].rstrip("\\"), LONG_QUAKE_DIR.rstrip("\\"))
        scripts = LONG_QUAKE_DIR + "id1\\"
        self.assertEqual(s.read_bytes(scripts + "tnrun.cfg").splitlines()[-1],
                         b"connect 192.168.0.10")
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "1"}})
        self.assertEqual(s.listdir(LONG_SERVERS), ["dm.tn", "favourites.html"])
        self.assertIn(row_of(LONG_SERVERS.encode() + b"dm.tn"),
                      s.read_bytes(LONG_SERVERS + "favourites.html"))

        s.start(server, "/F3")
        s.msgbox("Information")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_bytes(scripts + "f3.cfg")[:14], b"//Deathmatch\r\n")
        self.assertIn(b"F3 \x8d Deathmatch", s.read_bytes(scripts + "slist.cfg"))
        self.assertEqual(len(s.quake_runs()), 1, "a bind starts no Quake")


class UnreadableServerFile(Case):
    def test_a_server_file_held_open_is_left_out_and_counted_at_the_foot(self):
        s = self.s
        s.write_settings()
        for name, server in (("held.tn", b"Held\r\n10.0.0.1\r\n26000\r\n"),
                             ("other.tn", b"Other\r\n10.0.0.2\r\n26000\r\n")):
            with open(s.host(SERVERS_WIN + name), "wb") as f:
                f.write(server)
        with s.hold_open(SERVERS_WIN + "held.tn"):
            s.start(s.write_input("dm.tn", VALID_SERVER))
            self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(len(s.quake_runs()), 1)
        page = s.read_bytes(SERVERS_WIN + "favourites.html")
        self.assertIn(row_of(SERVERS_WIN.encode() + b"dm.tn"), page)
        self.assertIn(row_of(SERVERS_WIN.encode() + b"other.tn"), page)
        self.assertNotIn(b"held.tn", page)
        self.assertIn(UNREADABLE_FOOTER, page)
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "1"},
                                                    "10.0.0.2:26000": {"Connects": "0"}})


class KilledDuringTheStatistics(Case):
    ROUNDS = 6
    ROUND_SECONDS = 60
    # Sections as the program writes them, to 16 MB.
    SECTIONS = 500000

    def test_a_kill_while_the_counts_are_stored_leaves_a_whole_file(self):
        s = self.s
        s.write_settings()
        path = s.windows_file("tnstat.ini")
        temporary = s.windows_file("tnstat.in~")
        before = b"".join(b"[10.%d.%d.%d:26000]\r\nConnects=%d\r\n" %
                          (n >> 16, (n >> 8) & 255, n & 255, n % 1000)
                          for n in range(self.SECTIONS))
        self.assertGreater(len(before), 16 * 1024 * 1024)
        with open(path, "wb") as f:
            f.write(before)
        seeded = re.compile(rb"(\[10\.250\.0\.\d+:26000\]\r\nConnects=0\r\n)*")
        killed_while_writing = 0
        for round_ in range(self.ROUNDS):
            # A server the file has no count for, so that the page's batch stores the file.
            with open(s.host(SERVERS_WIN + "r%d.tn" % round_), "wb") as f:
                f.write(b"Round %d\r\n10.250.0.%d\r\n26000\r\n" % (round_, round_))
            stamp = (os.stat(path).st_mtime_ns, len(before))
            s.start()
            # Killed the moment the store shows: a temporary file, or the file itself changing.
            deadline = time.monotonic() + self.ROUND_SECONDS
            while s.running() and time.monotonic() < deadline:
                changed = os.stat(path)
                if os.path.exists(temporary) or (changed.st_mtime_ns, changed.st_size) != stamp:
                    s.program.kill()
                    killed_while_writing += os.path.exists(temporary)
                    break
            self.assertLess(time.monotonic(), deadline, "round %d: no store seen" % round_)
            s.program.wait(30)
            with open(path, "rb") as f:
                after = f.read()
            added = after[len(before):]
            self.assertTrue(after.startswith(before) and seeded.fullmatch(added),
                            "round %d: %d bytes left of %d, ending %r" %
                            (round_, len(after), len(before), after[-60:]))
            before = after
        self.assertGreater(killed_while_writing, 0, "no kill came while the file was written")


class FailedRoadsEnd(Case):
    """A bind or a check that fails before it is carried out shows its box, and once the box is
    answered the program is gone: no window is left that the user cannot close."""

    def test_a_bind_whose_key_script_cannot_be_written_ends_after_its_box(self):
        s = self.s
        s.write_settings(command_line="C:\\tn\\gone\\quake.exe")
        s.start(s.write_input("dm.tn", VALID_SERVER), "/F2")
        box = s.msgbox("Tarnel", keep=True)
        self.assertEqual(box["icon"], "error")
        s.msgbox("Tarnel")
        self.assertEqual(s.wait_exit(), 0)

    def test_a_check_whose_statistics_cannot_be_written_ends_after_its_box(self):
        s = self.s
        s.write_settings()
        os.mkdir(s.windows_file("tnstat.ini"))
        s.start(s.write_input("dm.tn", VALID_SERVER), "/C")
        box = s.msgbox("Tarnel", keep=True)
        self.assertEqual((box["text"], box["icon"]), ("Unable to write to tnstat.ini.", "error"))
        s.msgbox("Tarnel")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.browser_addresses(), [])
