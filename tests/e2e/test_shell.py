"""The shell integration and the favourites page of the real program under Wine: every run
registers the ".tn" file type with quoted commands, and writes the page of the server directory,
keeping the earlier page when it cannot finish."""

import os
import shutil
import subprocess

from harness import (DRIVE_C, PROGRAM_WIN, SERVERS_WIN, Case, host_path, log_file, run_wine,
                     wine_env)

VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
MOVED_DIR_WIN = "C:\\Program Files\\Tarnel Moved\\"
COMMANDS = [("Start Quake", " /N"), ("Check Server", " /C"), ("Edit Server", " /E")] + [
    ("Bind to F%d-key" % n, " /F%d" % n) for n in range(1, 6)]


def reg_query(key):
    """The values of one registry key as {name: (type, data)}; None when the key is missing."""
    done = subprocess.run(["wine", "reg", "query", key], env=wine_env(), capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=60)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.decode("latin-1").splitlines():
        if line.startswith("    "):
            name, kind, data = (line.strip().split("    ", 2) + ["", ""])[:3]
            values[name] = (kind, data)
    return values


def registration(program):
    """The values as the program writes them, for a program at this path."""
    expected = {
        "HKCR\\.tn": {"(Default)": ("REG_SZ", "Tarnel.server"),
                      "Content Type": ("REG_SZ", "application/x-tarnel")},
        "HKCR\\MIME\\Database\\Content Type\\application/x-tarnel": {
            "Extension": ("REG_SZ", ".tn")},
        "HKCR\\Tarnel.server": {"(Default)": ("REG_SZ", "Tarnel server"),
                                "EditFlags": ("REG_BINARY", "00000100")},
        "HKCR\\Tarnel.server\\shell\\Open": {"(Default)": ("REG_SZ", "Play Quake on server!")},
        "HKCR\\Tarnel.server\\shell\\Open\\Command": {
            "(Default)": ("REG_SZ", '"%s" "%%1"' % program)},
        "HKCR\\tarnel": {"(Default)": ("REG_SZ", "URL:Tarnel server link"),
                          "URL Protocol": ("REG_SZ", "")},
        "HKCR\\tarnel\\DefaultIcon": {"(Default)": ("REG_SZ", program + ",0")},
        "HKCR\\tarnel\\shell\\open\\command": {
            "(Default)": ("REG_SZ", '"%s" /U "%%1"' % program)},
    }
    for verb, switch in COMMANDS:
        expected["HKCR\\Tarnel.server\\shell\\%s\\Command" % verb] = {
            "(Default)": ("REG_SZ", '"%s" "%%1"%s' % (program, switch))}
    return expected


class Registration(Case):
    def check_registration(self, program, extra=None):
        for key, values in registration(program).items():
            found = reg_query(key)
            self.assertIsNotNone(found, key)
            for name, value in values.items():
                self.assertEqual(found.get(name), value, "%s %s" % (key, name))
            for name, value in (extra or {}).get(key, {}).items():
                self.assertEqual(found.get(name), value, "%s %s (someone else's)" % (key, name))

    def run_program(self, program, *args):
        with log_file(self.s.name + ".wine.log") as out:
            return subprocess.run(["wine", program] + list(args), env=wine_env(), stdout=out,
                                  stderr=out, stdin=subprocess.DEVNULL, cwd=DRIVE_C,
                                  timeout=120).returncode

    def test_every_run_registers_with_quoted_commands_and_keeps_what_others_added(self):
        s = self.s
        s.write_settings()
        self.assertEqual(self.run_program(PROGRAM_WIN, "/N"), 0)
        self.check_registration(PROGRAM_WIN)
        other = {"HKCR\\.tn": {"PerceivedType": ("REG_SZ", "text")}}
        run_wine(["reg", "add", "HKCR\\.tn", "/v", "PerceivedType", "/d", "text", "/f"])
        self.assertEqual(self.run_program(PROGRAM_WIN, "/N"), 0)
        self.check_registration(PROGRAM_WIN, other)

        # A program moved to a folder with blanks registers its new path, quoted.
        os.makedirs(host_path(MOVED_DIR_WIN), exist_ok=True)
        shutil.copy(host_path(PROGRAM_WIN), host_path(MOVED_DIR_WIN))
        moved = MOVED_DIR_WIN + "tarnel.exe"
        self.assertEqual(self.run_program(moved, "/N"), 0)
        self.check_registration(moved, other)
        shutil.rmtree(host_path(MOVED_DIR_WIN))


class FavouritesPage(Case):
    def test_lists_hidden_and_read_only_files(self):
        s = self.s
        s.write_settings()
        for name, attribute in [("hidden.tn", "+h"), ("locked.tn", "+r"), ("plain.tn", None)]:
            with open(s.host(SERVERS_WIN + name), "wb") as f:
                f.write(b"%s\r\n10.0.0.1\r\n26000\r\n" % name.encode())
            if attribute:
                run_wine(["attrib", attribute, SERVERS_WIN + name])
        s.start()
        window = s.main_window()
        page = s.read_bytes(SERVERS_WIN + "favourites.html")
        for name in (b"hidden.tn", b"locked.tn", b"plain.tn"):
            self.assertIn(b"file://" + SERVERS_WIN.encode() + name + b'">', page)
        self.assertEqual(page.count(b"[Times launched: </font>"), 3)
        self.assertEqual(s.close_main(window), 0)

    # A server file held open is only left out (see test_reliability); a page that cannot be
    # replaced is an error.
    def test_a_page_that_cannot_be_replaced_is_kept_and_leaves_no_temporary_file(self):
        s = self.s
        s.write_settings()
        with open(s.host(SERVERS_WIN + "dm.tn"), "wb") as f:
            f.write(VALID_SERVER)
        earlier = b"the earlier page\r\n"
        with open(s.host(SERVERS_WIN + "favourites.html"), "wb") as f:
            f.write(earlier)
        with s.hold_open(SERVERS_WIN + "favourites.html"):
            s.start()
            box = s.msgbox("Tarnel", keep=True)
            # Wine refuses the rename over a file open without sharing with access denied.
            self.assertEqual((box["text"], box["icon"]), ("File access denied.", "error"))
            s.msgbox("Tarnel")
            window = s.main_window()
        self.assertEqual(s.read_bytes(SERVERS_WIN + "favourites.html"), earlier)
        self.assertEqual(s.listdir(SERVERS_WIN), ["dm.tn", "favourites.html"])
        self.assertEqual(s.close_main(window), 0)

    def test_a_server_directory_that_does_not_exist_shows_the_error(self):
        s = self.s
        s.write_settings(server_dir="C:\\tn\\nowhere\\")
        s.start()
        box = s.msgbox("Tarnel", keep=True)
        self.assertEqual((box["text"], box["icon"]), ("Invalid filename.", "error"))
        s.msgbox("Tarnel")
        window = s.main_window()
        self.assertFalse(os.path.exists(s.host("C:\\tn\\nowhere")))
        self.assertEqual(s.close_main(window), 0)
