"""Server links of the real program under Wine, handed over as a browser hands them: Wine's
start.exe gives the address to the shell (ShellExecuteEx), which runs the command the program
registered for tarnel: addresses. A link starts Quake on its server through a server file in the
server directory, written once and then reused, under a name no other server's file has; a hostile
address shows one box and changes nothing on disk."""

import os

from harness import (QUAKE_WIN, SERVERS_WIN, TEST_ROOT_WIN, WINDOWS_DIR, Case, host_path,
                     short_name)

SCRIPTS = TEST_ROOT_WIN + "quake\\id1\\"
KEY = "127.0.0.1:26001"
LINKED_FILE = b"My Server\r\n127.0.0.1\r\n26001\r\n"


def lines(data):
    assert data.endswith(b"\r\n"), data[-20:]
    return data[:-2].split(b"\r\n")


def disk():
    """Every folder and file under the test root, files with their bytes, and the program's two
    INI files in the Windows directory."""
    found = {}
    for root, folders, files in os.walk(host_path(TEST_ROOT_WIN)):
        for folder in folders:
            found[os.path.join(root, folder) + "/"] = None
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                found[os.path.join(root, name)] = f.read()
    for name in ("tarnel.ini", "tnstat.ini"):
        path = os.path.join(WINDOWS_DIR, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                found[path] = f.read()
    return found


class LinkCase(Case):
    """A case that follows links: the scheme is registered first."""

    def setUp(self):
        super().setUp()
        # Any run registers the scheme: this one opens the main window, closed at once.
        s = self.s
        s.write_settings()
        s.start()
        self.assertEqual(s.close_main(s.main_window()), 0)

    def follow(self, address):
        """Hands the address to the shell, as a browser does; start.exe waits for the program."""
        return self.s.start("/wait", address, program="start")


class Links(LinkCase):
    def test_a_connect_link_writes_its_server_file_once_and_starts_quake_on_it(self):
        s = self.s
        self.follow("tarnel://connect/127.0.0.1:26001/My%20Server")
        self.assertEqual(s.wait_exit(), 0)
        [run] = s.quake_runs()
        self.assertEqual(run["command_line"], QUAKE_WIN + " +exec tnrun.cfg")
        self.assertEqual(lines(s.read_bytes(SCRIPTS + "tnrun.cfg"))[-2:],
                         [b"port 26001", b"connect 127.0.0.1"])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "My Server.tn"), LINKED_FILE)
        self.assertEqual(s.read_ini("tnstat.ini"), {KEY: {"Connects": "1"}})

        # Another link to the same server, under another name and in capitals, reuses the file.
        self.follow("TARNEL://Connect/127.0.0.1:26001/Another%20Name/")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(len(s.quake_runs()), 2)
        self.assertEqual(s.listdir(SERVERS_WIN), ["My Server.tn", "favourites.html"])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "My Server.tn"), LINKED_FILE)
        self.assertEqual(s.read_ini("tnstat.ini"), {KEY: {"Connects": "2"}})
        page = s.read_bytes(SERVERS_WIN + "favourites.html")
        self.assertIn(b'<A HREF="tarnel://check/127.0.0.1:26001/My%20Server">', page)
        self.assertIn(b'<font color="#C0C0C0" size="1" face="Arial">2</font>', page)

    def test_a_check_link_writes_the_file_and_starts_no_quake(self):
        s = self.s
        self.follow("tarnel://check/127.0.0.1:26001/My%20Server")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.quake_runs(), [])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "My Server.tn"), LINKED_FILE)
        self.assertEqual(s.read_ini("tnstat.ini"), {KEY: {"Connects": "0"}})

    def test_a_hostile_address_shows_one_box_and_changes_nothing_on_disk(self):
        s = self.s
        addresses = [
            "tarnel://connect/127.0.0.1:26001/%22%0Aquit",
            "tarnel://connect/127.0.0.1:26001/a%00b",
            "tarnel://connect/127.0.0.1:26001/a;quit",
            "tarnel://connect/127.0.0.1:26001/+exec%20x.cfg",
            "tarnel://connect/127.0.0.1:26001/a?b=c",
            "tarnel://connect/127.0.0.1:0",
            "tarnel://connect/127.0.0.1:65536",
            "tarnel://connect/127.0.0.1:26000x",
            "tarnel://connect/me:secret@127.0.0.1:26001",
            "tarnel://connect/[::1]:26001",
            "tarnel://join/127.0.0.1:26001",
            "tarnel://connect/" + "a" * 254,
        ]
        for address in addresses:
            with self.subTest(address):
                before = disk()
                self.follow(address)
                box = s.msgbox("Warning", keep=True)
                if address == addresses[0]:
                    s.screenshot("link-refused")
                if address == addresses[-1]:
                    s.screenshot("link-refused-long")
                # Shortened to 200 characters, in lines of 64 that keep the box on the screen.
                shown = address if len(address) <= 200 else address[:197] + "..."
                shown = "\n".join(shown[i:i + 64] for i in range(0, len(shown), 64))
                self.assertEqual((box["text"], box["icon"], box["buttons"]),
                                 ("This is not a server link:\n" + shown, "warning", ["OK"]))
                s.msgbox("Warning")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.quake_runs(), [])
                self.assertEqual(disk(), before)


class NewServerFiles(LinkCase):
    """The name of a new server file is one the system itself takes as new: another server's file
    is never written over, whatever spelling or alias reaches it."""

    OTHER = b"Eclair Friday\r\n10.1.1.1\r\n26000\r\n"

    def write_server(self, name, data):
        with open(os.path.join(self.s.host(SERVERS_WIN), name), "wb") as f:
            f.write(data)

    def server_files(self):
        return [n for n in self.s.listdir(SERVERS_WIN) if n.endswith(".tn")]

    def test_a_name_in_another_letter_case_or_a_short_alias_never_replaces_another_file(self):
        s = self.s
        self.write_server("Éclair.tn", self.OTHER)
        self.follow("tarnel://check/127.0.0.1:9/%C3%A9clair")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_bytes(SERVERS_WIN + "Éclair.tn"), self.OTHER)
        self.assertEqual(s.read_bytes(SERVERS_WIN + "éclair (2).tn"),
                         b"\xe9clair\r\n127.0.0.1\r\n9\r\n")

        friday = b"Friday\r\n10.2.2.2\r\n26000\r\n"
        self.write_server("Friday Deathmatch Server.tn", friday)
        alias = short_name(SERVERS_WIN + "Friday Deathmatch Server.tn")
        stem = alias.rsplit(".", 1)[0]
        self.follow("tarnel://connect/127.0.0.1:26001/" + stem)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_bytes(SERVERS_WIN + "Friday Deathmatch Server.tn"), friday)
        self.assertEqual(s.read_bytes(SERVERS_WIN + stem + " (2).tn"),
                         stem.encode() + b"\r\n127.0.0.1\r\n26001\r\n")
        self.assertEqual(sorted(self.server_files()),
                         sorted(["Éclair.tn", "éclair (2).tn", "Friday Deathmatch Server.tn",
                                 stem + " (2).tn"]))

    def test_links_followed_at_once_get_a_file_per_server(self):
        s = self.s
        # One name for two servers: two files. Then both servers again at once: no new file.
        for round in (1, 2):
            first = self.follow("tarnel://connect/127.0.0.1:26001/Same")
            second = self.follow("tarnel://connect/127.0.0.1:26002/Same")
            self.assertEqual((first.wait(60), second.wait(60)), (0, 0))
            self.assertEqual(sorted(self.server_files()), ["Same (2).tn", "Same.tn"], round)
        ports = sorted(lines(s.read_bytes(SERVERS_WIN + name))[2]
                       for name in ("Same.tn", "Same (2).tn"))
        self.assertEqual(ports, [b"26001", b"26002"])

    def test_device_names_are_filed_under_safe_names_and_the_road_ends(self):
        s = self.s
        cases = (("COM1", "_COM1.tn"), ("COM%C2%B9", "_COM¹.tn"), ("CONIN$", "_CONIN$.tn"),
                 ("lpt0", "_lpt0.tn"))
        for port, (encoded, name) in enumerate(cases, 26001):
            with self.subTest(name):
                self.follow("tarnel://connect/127.0.0.1:%d/%s" % (port, encoded))
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(lines(s.read_bytes(SERVERS_WIN + name))[1:],
                                 [b"127.0.0.1", str(port).encode()])
        self.assertEqual(len(self.server_files()), len(cases))

    def test_an_address_split_by_a_quote_is_refused_whole(self):
        s = self.s
        before = disk()
        self.follow('tarnel://connect/127.0.0.1:26402/a" /E')
        box = s.msgbox("Warning", keep=True)
        self.assertEqual(box["text"],
                         "This is not a server link:\ntarnel://connect/127.0.0.1:26402/a /E")
        s.msgbox("Warning")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(disk(), before)
        self.assertEqual(s.quake_runs(), [])


class FriendLinks(LinkCase):
    def test_a_friend_is_written_only_after_a_yes_and_hostile_names_are_refused(self):
        s = self.s
        address = "tarnel://friend/%3Cscript%3E%20%5BBob%5D"
        settings = s.read_bytes("C:\\windows\\tarnel.ini")
        self.follow(address)
        box = s.msgbox("Question", button="No")
        self.assertEqual(box["text"], "Add <script> [Bob] to your friends?")
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.read_bytes("C:\\windows\\tarnel.ini"), settings)

        self.follow(address)
        s.msgbox("Question", button="Yes")
        self.assertEqual(s.wait_exit(), 0)
        friends = s.read_ini("tarnel.ini").get("Friends")
        self.assertEqual(friends, {"<script> %5BBob%5D": ""})

        self.follow("tarnel://unfriend/%3Cscript%3E%20%5BBob%5D/")
        box = s.msgbox("Question", button="Yes")
        self.assertEqual(box["text"], "Remove <script> [Bob] from your friends?")
        self.assertEqual(s.wait_exit(), 0)
        self.assertFalse(s.read_ini("tarnel.ini").get("Friends"))

        # A longer address than the shell hands over is the reader's unit cases' (10 KB).
        for hostile in ("tarnel://friend/a%0A%5BSettings%5D", "tarnel://friend/a%00b",
                        "tarnel://friend/" + "a" * 100, "tarnel://friend/%FF%FE",
                        "tarnel://friend/%20%2A%20"):
            with self.subTest(hostile[:40]):
                before = disk()
                self.follow(hostile)
                box = s.msgbox("Warning", keep=True)
                self.assertTrue(box["text"].startswith("This is not a server link:"),
                                box["text"])
                s.msgbox("Warning")
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(disk(), before)
