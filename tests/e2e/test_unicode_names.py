"""Names in any script under Wine in a Western (cp1252) prefix: a server file whose path lies
outside the code page opens from a Unicode command line and counts its launches, the favourites
page shows its name in UTF-8 and links to its file, server files in UTF-16 and UTF-8 read without
stray bytes, and counts that older runs kept under cp1252 names go on."""

import os
import shutil
import subprocess
import urllib.parse

from harness import (INBOX_WIN, LOGS, SCREENSHOTS, SERVERS_WIN, TEST_ROOT_WIN, Case, host_path,
                     log_file)

NAME = "\u0421\u0435\u0440\u0432\u0435\u0440 \u03a9"
KEY = "192.168.0.10:26000"
SERVER_LINES = NAME + "\r\n192.168.0.10\r\n26000\r\n"
SCRIPTS = TEST_ROOT_WIN + "quake\\id1\\"


class UnicodeNames(Case):
    def launch(self, *args):
        self.s.start(*args)
        self.assertEqual(self.s.wait_exit(), 0)

    def page(self):
        return self.s.read_bytes(SERVERS_WIN + "favourites.html")

    def test_a_path_outside_the_code_page_opens_counts_and_shows_on_the_page(self):
        s = self.s
        s.write_settings()
        path = s.write_input(NAME + ".tn", b"\xef\xbb\xbf" + SERVER_LINES.encode("utf-8"))
        self.assertTrue(path.startswith(INBOX_WIN))
        # Connected to the server, then with the server list: each launch counts.
        for args, count in (([path], "1"), (["/N", path], "2")):
            self.launch(*args)
            self.assertEqual(s.read_ini("tnstat.ini")[KEY], {"Connects": count})
            if count == "1":
                launch = s.read_bytes(SCRIPTS + "tnrun.cfg")
                self.assertIn(b"connect 192.168.0.10", launch)
                self.assertNotIn(b"\xef\xbb\xbf", launch)
        self.assertEqual(len(s.quake_runs()), 2)
        # The copy in the server directory keeps the name, and the page shows it and links to it.
        self.assertIn(NAME + ".tn", s.listdir(SERVERS_WIN))
        page = self.page()
        self.assertIn(b"charset=utf-8", page)
        self.assertIn(NAME.encode("utf-8"), page)
        link = ("file://" + SERVERS_WIN + NAME + ".tn").encode("utf-8")
        encoded = b"file://" + urllib.parse.quote(SERVERS_WIN + NAME + ".tn",
                                                  safe="\\:/ ").encode("ascii")
        self.assertNotIn(link, page)
        self.assertIn(b'<A HREF="' + encoded + b'"', page)
        opened = urllib.parse.unquote(encoded[len(b"file://"):].decode("ascii"))
        self.assertTrue(os.path.isfile(host_path(opened)), opened)
        self.screenshot_page(page)

    def screenshot_page(self, page):
        """The page as headless Chromium shows it, saved beside the screenshots."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        copy = os.path.join(LOGS, "unicode-favourites.html")
        with open(copy, "wb") as f:
            f.write(page)
        shot = os.path.join(SCREENSHOTS, "unicode-favourites-page.png")
        chromium = shutil.which("chromium")
        self.assertIsNotNone(chromium, "chromium is missing")
        with log_file("chromium.log") as err:
            subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                            "--window-size=800,300", "--screenshot=" + shot,
                            "file://" + copy], stdout=err, stderr=err,
                           stdin=subprocess.DEVNULL, timeout=120, check=True)
        self.assertTrue(os.path.getsize(shot) > 0)

    def test_server_files_in_utf16_and_utf8_read_without_stray_bytes(self):
        s = self.s
        s.write_settings()
        forms = [
            ("le.tn", b"\xff\xfe" + SERVER_LINES.encode("utf-16-le")),
            ("be.tn", b"\xfe\xff" + SERVER_LINES.encode("utf-16-be")),
            ("bom8.tn", b"\xef\xbb\xbf" + SERVER_LINES.encode("utf-8")),
        ]
        for file_name, data in forms:
            with self.subTest(form=file_name):
                self.launch(s.write_input(file_name, data))
                page = self.page()
                row = page[page.index(file_name.encode("ascii")):]
                row = row[:row.index(b"\r\n")]
                self.assertIn(b"</strong>" + NAME.encode("utf-8") + b" </font>", row)
                self.assertNotIn(b"\x00", row)
                self.assertNotIn(b"\xef\xbb\xbf", row)
                launch = s.read_bytes(SCRIPTS + "tnrun.cfg")
                self.assertNotIn(b"\x00", launch)
                self.assertIn(b"connect 192.168.0.10", launch)

    def test_counts_kept_under_cp1252_names_go_on(self):
        s = self.s
        s.write_settings()
        key = "caf\xe9.lan:26000"
        s.write_ini("tnstat.ini", {key: {"Connects": "4"}})
        self.launch(s.write_input("cafe.tn", "Caf\xe9\r\ncaf\xe9.lan\r\n26000\r\n"
                                  .encode("cp1252")))
        self.assertEqual(s.read_ini("tnstat.ini"), {key: {"Connects": "5"}})
        self.assertIn(b"\r\n[caf\xe9.lan:26000]\r\n".lstrip(b"\r\n"),
                      s.read_bytes("C:\\windows\\tnstat.ini"))
