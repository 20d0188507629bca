"""The launch of the real program under Wine, with a stand-in for Quake: opening a server file
starts Quake connected to the server, "/N" starts it with the server list, a bind request puts the
server on its key, failures after the launch or the bind are shown and the program still ends, the
pause answers other programs, and copies started together lose no launch count."""

import os
import subprocess
import time

from harness import (DRIVE_C, PROGRAM_WIN, QUAKE_WIN, SERVERS_WIN, TEST_ROOT_WIN, Case, child,
                     log_file, wine_env)

WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_EX_TOPMOST = 0x00000008
VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
VALID_KEY = "192.168.0.10:26000"
SCRIPTS = TEST_ROOT_WIN + "quake\\id1\\"
QUAKE_DIR = TEST_ROOT_WIN + "quake"
KEY_SCRIPTS = ["f%d.cfg" % n for n in range(1, 6)]
PAGE_REFUSED = "File access denied."
LIST_REFUSED = "File access denied."
BIND_MESSAGE = ("Deathmatch is bound to F3-key! Just press that key in quake to connect!\r\r"
                "In quake - press F6 to see current serverlist!")


def lines(data):
    assert data.endswith(b"\r\n"), data[-20:]
    return data[:-2].split(b"\r\n")


class Launch(Case):
    def test_a_server_file_starts_quake_connected_and_counts_one_launch(self):
        s = self.s
        s.write_settings()
        settings = s.read_bytes("C:\\windows\\tarnel.ini")
        started = time.monotonic()
        s.start(s.write_input("dm.tn", VALID_SERVER))
        self.assertEqual(s.wait_exit(), 0)
        self.assertGreaterEqual(time.monotonic() - started, 5.0, "the pause before the end")
        [run] = s.quake_runs()
        self.assertEqual(run["command_line"], QUAKE_WIN + " +exec tnrun.cfg")
        self.assertEqual(run["directory"].rstrip("\\"), QUAKE_DIR)
        # When Quake starts, the status window, borderless, above all others and centred, says so;
        # the main window was never shown.
        [status] = run["status_windows"]
        self.assertEqual(status["text"], "Launching quake..")
        self.assertEqual((status["left"], status["top"], status["width"], status["height"]),
                         ((1024 - 268) // 2, (768 - 99) // 2, 268, 99))
        self.assertTrue(status["style"] & WS_POPUP)
        self.assertFalse(status["style"] & (WS_CAPTION | WS_THICKFRAME))
        self.assertTrue(status["exstyle"] & WS_EX_TOPMOST)
        self.assertFalse(run["main_visible"])
        self.assertEqual(sorted(s.listdir(SCRIPTS)), sorted(KEY_SCRIPTS + ["slist.cfg",
                                                                           "tnrun.cfg"]))
        launch = lines(s.read_bytes(SCRIPTS + "tnrun.cfg"))
        self.assertEqual(len(launch), 13)
        self.assertEqual(launch[-2:], [b"port 26000", b"connect 192.168.0.10"])
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "1"}})
        # The page, written after the launch, counts it.
        page = s.read_bytes(SERVERS_WIN + "favourites.html")
        self.assertIn(b'<font color="#C0C0C0" size="1" face="Arial">1</font>', page)
        self.assertEqual(s.read_bytes("C:\\windows\\tarnel.ini"), settings)

    def test_start_alone_counts_under_the_empty_key_and_shows_the_server_list(self):
        s = self.s
        s.write_settings()
        s.start("/N")
        self.assertEqual(s.wait_exit(), 0)
        [run] = s.quake_runs()
        self.assertEqual(run["command_line"], QUAKE_WIN + " +exec tnrun.cfg")
        launch = lines(s.read_bytes(SCRIPTS + "tnrun.cfg"))
        self.assertEqual(len(launch), 10)
        self.assertEqual(launch[-1], b"exec slist.cfg")
        self.assertEqual(s.read_ini("tnstat.ini"), {":": {"Connects": "1"}})

    def test_a_hostile_server_file_gives_no_command_of_its_own(self):
        s = self.s
        s.write_settings()
        s.start(s.write_input("evil.tn", b'x";quit;"\r\n1.2.3.4;bind w quit\r\n26000\r\n'))
        self.assertEqual(s.wait_exit(), 0)
        launch = lines(s.read_bytes(SCRIPTS + "tnrun.cfg"))
        self.assertEqual(launch[-1], b"connect 1.2.3.4bind w quit")
        self.assertNotIn(b";", b"".join(launch))

    def test_a_missing_id1_folder_shows_the_error_and_starts_nothing(self):
        s = self.s
        s.write_settings()
        os.rmdir(s.host(SCRIPTS))
        s.start(s.write_input("dm.tn", VALID_SERVER))
        box = s.msgbox("Tarnel", keep=True)
        self.assertEqual(box["text"], "Invalid filename.")
        self.assertEqual(box["icon"], "error")
        # Once the box is answered the program ends: no status window is left behind.
        s.msgbox("Tarnel")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.quake_runs(), [])
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "0"}})

    def test_a_command_line_naming_no_program_is_reported_and_not_counted(self):
        s = self.s
        missing = QUAKE_DIR + "\\missing.exe"
        s.write_settings(command_line=missing)
        s.start(s.write_input("dm.tn", VALID_SERVER))
        box = s.msgbox("Tarnel", keep=True)
        s.screenshot("launch-quake-not-started")
        first, reason = box["text"].split("\r\n", 1)
        self.assertEqual(first, "Quake could not be started: " + missing + " +exec tnrun.cfg")
        self.assertTrue(reason.strip(), "the system's reason follows")
        self.assertEqual(box["icon"], "error")
        # Once the box is answered the program ends: no status window is left behind.
        s.msgbox("Tarnel")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "0"}})
        self.assertEqual(s.quake_runs(), [])

    def test_a_page_that_cannot_be_replaced_is_shown_and_the_program_still_ends(self):
        s = self.s
        s.write_settings()
        page = SERVERS_WIN + "favourites.html"
        with open(s.host(page), "wb") as f:
            f.write(b"the page before")
        with s.hold_open(page):
            s.start(s.write_input("dm.tn", VALID_SERVER))
            box = s.msgbox("Tarnel", keep=True)
            self.assertEqual(box["text"], PAGE_REFUSED)
            self.assertEqual(box["icon"], "error")
            s.msgbox("Tarnel")
            self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(len(s.quake_runs()), 1)
        self.assertEqual(s.read_bytes(page), b"the page before")
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "1"}})

    def test_the_pause_answers_other_programs_and_takes_no_click(self):
        s = self.s
        s.write_settings()
        started = time.monotonic()
        s.start(s.write_input("dm.tn", VALID_SERVER))
        deadline = time.monotonic() + 20
        while not s.quake_runs() and time.monotonic() < deadline:
            time.sleep(0.05)
        [status] = [w for w in s.program_windows("TForm2") if w["visible"]]
        answer = s.driver("answer", "--hwnd", status["hwnd"])
        # Both texts read while the status window still shows the launch: within the pause.
        self.assertEqual((answer["before"], answer["after"]),
                         ("Launching quake..", "Launching quake.."))
        self.assertTrue(answer["answered"])
        self.assertLess(answer["ms"], 100)
        s.mouse_click(status, 134, 60)
        status = s.refresh(status)
        self.assertEqual(child(status, "kStatusText")["text"], "Launching quake..")
        self.assertTrue(status["visible"], "a click during the pause does not close it")
        self.assertEqual(s.wait_exit(), 0)
        self.assertGreaterEqual(time.monotonic() - started, 5.0, "the pause before the end")


# The scripts byte for byte as the program has always written them. The program's name is shown
# in Quake's second colour (each byte + 128), the list's bars in its bar glyphs.
TARNEL = b"\xd4\xe1\xf2\xee\xe5\xec"
BINDS = (b"// Written by Tarnel\r\n"
         b"echo \"" + TARNEL + b" is binding F1-F6\"\r\n"
         b"bind \"F1\" \"exec f1.cfg\"\r\n"
         b"bind \"F2\" \"exec f2.cfg\"\r\n"
         b"bind \"F3\" \"exec f3.cfg\"\r\n"
         b"bind \"F4\" \"exec f4.cfg\"\r\n"
         b"bind \"F5\" \"exec f5.cfg\"\r\n"
         b"bind \"F6\" \"exec slist.cfg\"\r\n"
         b"echo \"Press F6 for current serverlist!\"\r\n")
CONNECT_SCRIPT = (BINDS +
                  b"echo \"" + TARNEL + b" is connecting to:\"\r\n"
                  b"echo \"Deathmatch (192.168.0.10).\"\r\n"
                  b"port 26000\r\n"
                  b"connect 192.168.0.10\r\n")
START_SCRIPT = BINDS + b"exec slist.cfg\r\n"
LIST_SCRIPT = (b"// Written by Tarnel\r\n"
               b"stopdemo\r\n"
               b"echo \"" + TARNEL + b" server list:\"\r\n"
               b"echo \"\xcb\xc5\xd9\x9d\x9f\xd3\xc5\xd2\xd6\xc5\xd2\x9d" + b"\x9e" * 21 +
               b"\x9f\"\r\n" +
               b"".join(b"echo \"F%d \x8d (none)\"\r\n" % key for key in range(1, 6)) +
               b"echo \"\x9d" + b"\x9e" * 32 + b"\x9f\"\r\n")
PLACEHOLDER = b"//(none)\r\n// Written by Tarnel\r\n"
PLACEHOLDERS = {"f%d.cfg" % key: PLACEHOLDER for key in range(1, 6)}


class ScriptsAtQuakesStart(Case):
    """What Quake reads at its start is in id1 whole when it starts, byte for byte as always: the
    launch script, and for a start request the list it shows at once. A connection's list and
    placeholders may follow once Quake runs (the stand-in may or may not see them yet); once the
    program has ended every script is there as always."""

    CASES = [
        ("connect", lambda s: [s.write_input("dm.tn", VALID_SERVER)],
         {"tnrun.cfg": CONNECT_SCRIPT},
         dict(PLACEHOLDERS, **{"tnrun.cfg": CONNECT_SCRIPT, "slist.cfg": LIST_SCRIPT})),
        ("start", lambda s: ["/N"],
         dict(PLACEHOLDERS, **{"tnrun.cfg": START_SCRIPT, "slist.cfg": LIST_SCRIPT}),
         dict(PLACEHOLDERS, **{"tnrun.cfg": START_SCRIPT, "slist.cfg": LIST_SCRIPT})),
    ]

    def test_quake_finds_its_scripts_whole_and_as_they_always_were(self):
        s = self.s
        for name, arguments, at_start, at_end in self.CASES:
            with self.subTest(name):
                s.reset()
                s.write_settings()
                s.start(*arguments(s))
                self.assertEqual(s.wait_exit(), 0)
                [run] = s.quake_runs()
                seen = {script: None if data is None else bytes.fromhex(data)
                        for script, data in run["scripts"].items() if script in at_start}
                self.assertEqual(seen, at_start)
                after = {script: s.read_bytes(SCRIPTS + script)
                         for script in s.listdir(SCRIPTS)}
                self.assertEqual(after, at_end)


class Bind(Case):
    def test_f3_binds_the_server_tells_the_user_and_lists_it_on_f3_only(self):
        s = self.s
        s.write_settings()
        s.start(s.write_input("dm.tn", VALID_SERVER), "/F3")
        box = s.msgbox("Information", keep=True)
        self.assertEqual(box["text"], BIND_MESSAGE)
        self.assertEqual(box["icon"], "information")
        self.assertEqual(s.read_bytes(SCRIPTS + "f3.cfg")[:14], b"//Deathmatch\r\n")
        for main in s.program_windows("TForm1"):
            self.assertFalse(main["visible"], "the main window is never shown on a bind")
        s.msgbox("Information")
        self.assertEqual(s.wait_exit(), 0)
        listing = lines(s.read_bytes(SCRIPTS + "slist.cfg"))
        keys = [line for line in listing[4:9]]
        self.assertTrue(keys[2].endswith(b"F3 \x8d Deathmatch\""), keys[2])
        for n in (0, 1, 3, 4):
            self.assertTrue(keys[n].endswith(b" \x8d (none)\""), keys[n])
        self.assertEqual(s.quake_runs(), [])
        self.assertEqual(s.read_ini("tnstat.ini"), {VALID_KEY: {"Connects": "0"}})

    def test_a_server_list_that_cannot_be_written_is_shown_until_answered(self):
        s = self.s
        s.write_settings()
        # As root Wine writes read-only files anyway; a directory cannot be written as a file.
        os.makedirs(s.host(SCRIPTS + "slist.cfg"))
        s.start(s.write_input("dm.tn", VALID_SERVER), "/F1")
        s.msgbox("Information")
        box = s.msgbox("Tarnel", keep=True)
        self.assertEqual(box["text"], LIST_REFUSED)
        self.assertEqual(box["icon"], "error")
        self.assertTrue(s.running())
        self.assertEqual([b["caption"] for b in s.boxes()], ["Tarnel"], "the box stays")
        s.msgbox("Tarnel")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_bytes(SCRIPTS + "f1.cfg")[:14], b"//Deathmatch\r\n")


class Together(Case):
    COPIES = 20

    def start_all(self, paths):
        programs = []
        for path in paths:
            with log_file(self.s.name + ".wine.log") as out:
                programs.append(subprocess.Popen(["wine", PROGRAM_WIN, path], env=wine_env(),
                                                 stdout=out, stderr=out,
                                                 stdin=subprocess.DEVNULL, cwd=DRIVE_C))
        for program in programs:
            self.assertEqual(program.wait(120), 0)

    def test_copies_started_together_lose_no_count(self):
        s = self.s
        s.write_settings()
        paths = []
        for n in range(self.COPIES):
            server = b"Server %d\r\n10.0.0.%d\r\n26000\r\n" % (n, n)
            paths.append(s.write_input("s%02d.tn" % n, server))
        for round_ in (1, 2):
            self.start_all(paths)
            counts = s.read_ini("tnstat.ini")
            expected = {"10.0.0.%d:26000" % n: {"Connects": str(round_)}
                        for n in range(self.COPIES)}
            self.assertEqual(counts, expected, "round %d" % round_)
        self.assertEqual(len(s.quake_runs()), 2 * self.COPIES)
        filed = [name for name in s.listdir(SERVERS_WIN) if name.endswith(".tn")]
        self.assertEqual(len(filed), self.COPIES)
        self.assertIn("favourites.html", s.listdir(SERVERS_WIN))
