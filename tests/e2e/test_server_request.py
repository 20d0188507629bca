"""The server request of the real program under Wine: the server shortcut file named on the command
line is read, copied into the server directory and its launch count seeded; missing fields, files
that cannot be read and odd command lines are reported or dropped as the user should see them."""

import os

from harness import INBOX_WIN, SERVERS_WIN, Case, control, field_texts, short_name

SERVER_FIELDS = ("server_name", "server_ip", "server_port")
VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
VALID_KEY = "192.168.0.10:26000"
OTHER_SERVER = {"10.1.1.1:27500": {"Connects": "7"}}


class CopyAndSeed(Case):
    def test_valid_file_is_copied_and_its_launch_count_seeded(self):
        rows = [
            # count stored before the run, count after it
            (None, "0"),
            ("5", "5"),
            ("-1", "0"),
            ("abc", "0"),
            ("", "0"),
            ("0x1F", "0x1F"),  # reads as 31, so it is left alone
            ("0xFFFFFFFF", "0"),  # the 32-bit pattern of -1
        ]
        s = self.s
        for before, after in rows:
            with self.subTest(before=before):
                s.reset()
                s.write_settings()
                stats = dict(OTHER_SERVER)
                if before is not None:
                    stats[VALID_KEY] = {"Connects": before}
                s.write_ini("tnstat.ini", stats)
                s.start(s.write_input("dm.tn", VALID_SERVER), "/E")
                window = s.main_window()
                if before is None:
                    s.screenshot("main-window-edit-server", window)
                self.assertEqual(field_texts(window)["heading"], "Edit server (dm.tn)")
                self.assertEqual(
                    [field_texts(window)[name] for name in SERVER_FIELDS],
                    ["Deathmatch", "192.168.0.10", "26000"])
                self.assertEqual(s.read_bytes(SERVERS_WIN + "dm.tn"), VALID_SERVER)
                self.assertEqual(s.read_ini("tnstat.ini"),
                                 dict(OTHER_SERVER, **{VALID_KEY: {"Connects": after}}))
                self.assertEqual(s.close_main(window), 0)

    def test_file_in_the_server_directory_itself_stays_intact(self):
        s = self.s
        for spelling in [SERVERS_WIN + "self.tn", "c:\\TN\\SERVERS\\self.tn",
                         INBOX_WIN + "..\\servers\\self.tn"]:
            with self.subTest(spelling):
                s.reset()
                s.write_settings()
                with open(s.host(SERVERS_WIN + "self.tn"), "wb") as f:
                    f.write(VALID_SERVER)
                s.start(spelling, "/E")
                window = s.main_window()
                self.assertEqual(field_texts(window)["server_name"], "Deathmatch")
                self.assertEqual(s.read_bytes(SERVERS_WIN + "self.tn"), VALID_SERVER)
                self.assertEqual(s.close_main(window), 0)
                self.assertEqual(s.read_bytes(SERVERS_WIN + "self.tn"), VALID_SERVER)


    def test_file_opened_by_its_short_alias_in_the_server_directory_stays_intact(self):
        s = self.s
        s.write_settings()
        long_name = "Self Contained Server.tn"
        with open(s.host(SERVERS_WIN + long_name), "wb") as f:
            f.write(VALID_SERVER)
        s.start(SERVERS_WIN + short_name(SERVERS_WIN + long_name), "/E")
        window = s.main_window()
        self.assertEqual(field_texts(window)["server_name"], "Deathmatch")
        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_bytes(SERVERS_WIN + long_name), VALID_SERVER)
        self.assertEqual([n for n in s.listdir(SERVERS_WIN) if n.endswith(".tn")], [long_name])

    def test_a_copy_whose_name_is_another_files_alias_gets_a_free_name(self):
        s = self.s
        s.write_settings()
        friday = b"Friday\r\n10.2.2.2\r\n26000\r\n"
        with open(s.host(SERVERS_WIN + "Friday Deathmatch Server.tn"), "wb") as f:
            f.write(friday)
        alias = short_name(SERVERS_WIN + "Friday Deathmatch Server.tn")
        stem, extension = alias.rsplit(".", 1)
        s.start(s.write_input(alias, VALID_SERVER), "/E")
        window = s.main_window()
        self.assertEqual(field_texts(window)["server_name"], "Deathmatch")
        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_bytes(SERVERS_WIN + "Friday Deathmatch Server.tn"), friday)
        self.assertEqual(s.read_bytes(SERVERS_WIN + stem + " (2)." + extension), VALID_SERVER)
        self.assertEqual(s.read_ini("tnstat.ini")[VALID_KEY], {"Connects": "0"})


class Warnings(Case):
    def test_missing_fields_are_reported_port_before_ip_before_name(self):
        rows = [
            # file name, content, message, server_name, server_ip, server_port, statistics key
            ("my.server.tn", b"\r\n10.0.0.1\r\n26000\r\n", "No servername found!", "my",
             "10.0.0.1", "26000", "10.0.0.1:26000"),
            ("noip.tn", b"Name\r\n\r\n26000\r\n", "No IP found!", "Name", "", "26000",
             ":26000"),
            ("nameless.tn", b"\r\n\r\n26000\r\n", "No IP found!", "nameless", "", "26000",
             ":26000"),
            ("noport.tn", b"Name\r\n10.0.0.1\r\n", "No portnumber found!", "Name", "10.0.0.1",
             "26000", "10.0.0.1:"),
            ("nameonly.tn", b"Name only\r\n", "No portnumber found!", "Name only", "", "26000",
             ":"),
            ("empty.tn", b"", "No portnumber found!", "empty", "", "26000", ":"),
            ("blank.tn", b"\r\n\r\n\r\n", "No portnumber found!", "blank", "", "26000", ":"),
            ("ctrlz.tn", b"Name\r\n10.0.0.1\x1a\r\n26000\r\n", "No portnumber found!", "Name",
             "10.0.0.1", "26000", "10.0.0.1:"),
            # LF alone is an ordinary character: everything lands in the name.
            ("unix.tn", b"Name\n10.0.0.1\n26000\n", "No portnumber found!", None, "", "26000",
             ":"),
        ]
        s = self.s
        for name, content, message, name_text, ip_text, port_text, key in rows:
            with self.subTest(name):
                s.reset()
                s.write_settings()
                s.start(s.write_input(name, content))
                box = s.msgbox(keep=True)
                if name == "noport.tn":
                    s.screenshot("warning-no-portnumber")
                self.assertEqual((box["caption"], box["text"], box["icon"], box["buttons"]),
                                 ("Warning", message, "warning", ["OK"]))
                self.assertEqual([w["class"] for w in s.windows()], ["#32770"],
                                 "the warning comes before the main window")
                s.msgbox()
                window = s.main_window()
                texts = field_texts(window)
                self.assertEqual(texts["heading"], "Edit server (%s)" % name)
                if name_text is not None:
                    self.assertEqual(texts["server_name"], name_text)
                self.assertEqual((texts["server_ip"], texts["server_port"]), (ip_text, port_text))
                self.assertEqual(s.boxes(), [], "one warning only")
                self.assertEqual(s.read_bytes(SERVERS_WIN + name), content)
                self.assertEqual(s.read_ini("tnstat.ini"), {key: {"Connects": "0"}})
                self.assertEqual(s.close_main(window), 0)

    def test_file_that_cannot_be_opened_is_reported_with_its_path(self):
        s = self.s
        s.write_settings()
        path = s.write_input("locked.tn", VALID_SERVER)
        with s.hold_open(path):
            s.start(path)
            box = s.msgbox(keep=True)
            s.screenshot("warning-open-error")
            s.msgbox()
            self.assertEqual((box["caption"], box["text"], box["icon"]),
                             ("Warning", "Error while opening file!\r" + path, "warning"))
            window = s.main_window()
            texts = field_texts(window)
            self.assertEqual([texts[name] for name in ("heading",) + SERVER_FIELDS],
                             ["Edit server (locked.tn)", "locked", "", "26000"])
            # Seeded with the fields as far as they were read: none.
            self.assertEqual(s.read_ini("tnstat.ini"), {":": {"Connects": "0"}})
            self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_bytes(path), VALID_SERVER)


class CommandLine(Case):
    def test_split_path_is_rejoined_and_switches_are_taken_out(self):
        files = {
            "my servers\\big one.tn": b"Big One\r\n10.0.0.1\r\n26000\r\n",
            "my server.tn": b"My Server\r\n10.0.0.2\r\n26000\r\n",
            "x.tn": b"X\r\n10.0.0.3\r\n26000\r\n",
        }
        rows = [
            # arguments, heading, server_name
            ([INBOX_WIN + "my", "servers\\big", "one.tn", "/e"], "Edit server (big one.tn)",
             "Big One"),
            # "afk" has an F second: dropped like an unknown switch.
            ([INBOX_WIN + "my", "afk", "server.tn", "/E"], "Edit server (my server.tn)",
             "My Server"),
            (["/e", INBOX_WIN + "x.tn", "offline.tn", "/F6", "/FOO"], "Edit server (x.tn)", "X"),
            ([INBOX_WIN + "x.tn", "-C", "/e"], "New server (x.tn -C)", "x"),
            ([INBOX_WIN + "x.tn", "C", "/e"], "New server (x.tn C)", "x"),
        ]
        s = self.s
        for args, heading, name_text in rows:
            with self.subTest(args=args):
                s.reset()
                s.write_settings()
                s.makedirs(INBOX_WIN + "my servers")
                for name, content in files.items():
                    s.write_input(name, content)
                s.start(*args)
                window = s.main_window()
                self.assertEqual(field_texts(window)["heading"], heading)
                self.assertEqual(field_texts(window)["server_name"], name_text)
                self.assertEqual(s.boxes(), [])
                self.assertEqual(s.close_main(window), 0)


class BadInput(Case):
    def test_long_lines(self):
        # A file whose lines end past 64 KB is no server file (the hazards' case shows its box).
        long_name = b"N" * 60000
        big = b"N" * (10 << 20)
        rows = [
            # content, server_name
            (long_name + b"\r\n10.0.0.1\r\n26000\r\n", long_name.decode("ascii")),
            # After the third line: never read, but copied whole.
            (b"Name\r\n10.0.0.1\r\n26000\r\n" + big, "Name"),
        ]
        s = self.s
        for content, name_text in rows:
            with self.subTest(name_text=name_text[:10]):
                s.reset()
                s.write_settings()
                s.start(s.write_input("big.tn", content), "/E")
                window = s.main_window(timeout_ms=60000)
                texts = s.driver("wait-window", "--hwnd", window["hwnd"], "--max-text",
                                 len(name_text) + 100, timeout_ms=60000)["window"]
                shown = field_texts(texts)
                self.assertEqual(shown["heading"], "Edit server (big.tn)")
                self.assertEqual(len(shown["server_name"]), len(name_text))
                self.assertTrue(shown["server_name"] == name_text, "the whole name line")
                self.assertEqual(shown["server_ip"], "10.0.0.1")
                self.assertTrue(s.read_bytes(SERVERS_WIN + "big.tn") == content, "copied whole")
                self.assertEqual(s.read_ini("tnstat.ini"), {"10.0.0.1:26000": {"Connects": "0"}})
                self.assertEqual(s.close_main(window), 0)

    def test_binary_bytes(self):
        s = self.s
        s.write_settings()
        # A NUL inside the name, control and high bytes in the IP, Ctrl-Z inside the port, and
        # bytes after it that are never read.
        content = b"bin\x00ary\x01\xff\r\n10.0.0.\x7f\x80\r\n2\x1a6000\r\n\x00\xfe\xff"
        s.start(s.write_input("binary.tn", content), "/E")
        window = s.main_window()
        texts = field_texts(window)
        self.assertEqual(texts["heading"], "Edit server (binary.tn)")
        self.assertEqual(texts["server_name"], "bin", "an edit field shows a text up to its NUL")
        self.assertEqual((texts["server_ip"], texts["server_port"]), ("10.0.0.\x7f\u20ac", "2"))
        self.assertEqual(s.read_bytes(SERVERS_WIN + "binary.tn"), content)
        stats = s.read_bytes("C:\\windows\\tnstat.ini")
        self.assertIn(b"[10.0.0.\x7f\x80:2]\r\nConnects=0\r\n", stats)
        self.assertEqual(s.close_main(window), 0)

    def test_directory_named_like_a_server_file_counts_as_no_file(self):
        s = self.s
        s.write_settings()
        s.makedirs(INBOX_WIN + "x.tn")
        s.start(INBOX_WIN + "x.tn", "/E")
        window = s.main_window()
        self.assertEqual(field_texts(window)["heading"], "New server (x.tn)")
        self.assertEqual(field_texts(window)["server_name"], "x")
        self.assertEqual(s.boxes(), [])
        self.assertEqual([n for n in s.listdir(SERVERS_WIN) if n.endswith(".tn")], [])
        self.assertIsNone(s.read_ini("tnstat.ini"))
        self.assertEqual(s.close_main(window), 0)

    def test_unwritable_statistics_file_stops_start_up_with_its_error(self):
        s = self.s
        s.write_settings()
        os.mkdir(s.windows_file("tnstat.ini"))
        s.start(s.write_input("dm.tn", VALID_SERVER), "/E")
        box = s.msgbox(caption="Tarnel")
        self.assertEqual((box["text"], box["icon"]), ("Unable to write to tnstat.ini.", "error"))
        window = s.main_window()
        # Start-up stopped at the seeding: the window keeps its own heading and empty fields.
        texts = field_texts(window)
        self.assertEqual([texts[name] for name in ("heading",) + SERVER_FIELDS],
                         ["New server", "", "", "26000"])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "dm.tn"), VALID_SERVER)
        self.assertEqual(s.close_main(window), 0)

    def test_line_breaks_in_a_field_cannot_add_lines_to_the_statistics_file(self):
        s = self.s
        s.write_settings()
        s.write_ini("tnstat.ini", OTHER_SERVER)
        # An LF alone belongs to the line, so this IP would carry a section of its own.
        content = b"Trap\r\n10.0.0.1\n[10.1.1.1:27500]\nConnects=999\r\n26000\r\n"
        s.start(s.write_input("trap.tn", content), "/E")
        window = s.main_window()
        self.assertEqual(field_texts(window)["server_name"], "Trap")
        self.assertEqual(s.boxes(), [])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "trap.tn"), content)
        self.assertEqual(s.read_ini("tnstat.ini"), OTHER_SERVER)
        self.assertEqual(s.close_main(window), 0)
