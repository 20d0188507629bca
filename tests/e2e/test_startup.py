"""Start-up of the real program under Wine: the first-run prompts, the settings file, the main
window for a new server, saving the settings on close, an unwritable settings file, and the check
road that opens the server's status page with the outside status address on it."""

import contextlib
import os
import time

from harness import (INBOX_WIN, MAIN_CAPTION, QUAKE_WIN, SERVERS_WIN, Case, control, dialog_parts,
                     field_texts)
from test_main_window import host_file_address, wait_until

COMMAND_PROMPT = "Exe-file does not exists!"
DIRECTORY_PROMPT = "Please enter your default server-directory."
DEFAULT_COMMAND = "c:\\quake\\q95.bat"
DEFAULT_DIRECTORY = "c:\\program\\tarnel\\servers\\"
BS_TYPEMASK = 0xF
BS_DEFPUSHBUTTON = 0x1
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
SCREEN_CENTRE = (512, 384)
VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
STATUS_PAGE = "http://status.tarnel.net/server.php?server=192.168.0.10&port=26000&refresh=18"


class FirstRun(Case):
    def test_prompts_offer_defaults_and_closing_saves_the_answers(self):
        s = self.s
        s.start()
        for caption, prompt, default, label in [
            (COMMAND_PROMPT, "Enter quake command line:", DEFAULT_COMMAND,
             "first-run-command-prompt"),
            (DIRECTORY_PROMPT, "Enter server-directory:", DEFAULT_DIRECTORY,
             "first-run-directory-prompt"),
        ]:
            dialog = s.prompt(caption, keep=True)
            s.screenshot(label, dialog)
            text, edit, buttons = dialog_parts(dialog)
            self.assertEqual(text, prompt)
            self.assertEqual(edit["text"], default)
            self.assertEqual(edit["selection"], [0, len(default)], "default text selected")
            self.assertTrue(edit["focused"])
            self.assertEqual(edit["limit"], 255)
            self.assertEqual(sorted(buttons), ["Cancel", "OK"])
            self.assertEqual(buttons["OK"]["style"] & BS_TYPEMASK, BS_DEFPUSHBUTTON)
            centre = (dialog["left"] + dialog["width"] // 2, dialog["top"] + dialog["height"] // 2)
            self.assertLessEqual(abs(centre[0] - SCREEN_CENTRE[0]), 2, "centred: %s" % (centre,))
            self.assertLessEqual(abs(centre[1] - SCREEN_CENTRE[1]), 2, "centred: %s" % (centre,))
            self.assertIsNone(s.read_ini("tarnel.ini"))
            s.prompt(caption)

        window = s.main_window()
        s.screenshot("main-window-new-server", window)
        self.assertEqual((window["left"], window["top"]), (142, 108))
        self.assertEqual((window["client_width"], window["client_height"]), (204, 234))
        frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
        self.assertEqual(window["style"] & frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                         "fixed single border, system menu and minimize only")
        self.assertEqual(field_texts(window), {
            "heading": "New server ()",
            "command_line": DEFAULT_COMMAND,
            "server_name": "",
            "server_ip": "",
            "server_port": "26000",
            "server_dir": DEFAULT_DIRECTORY,
        })
        self.assertEqual(control(window, "heading")["class"].lower(), "static")
        self.assertTrue(control(window, "server_name")["focused"])
        self.assertIsNone(s.read_ini("tarnel.ini"), "nothing is saved before the window closes")

        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_ini("tarnel.ini"), {
            "Settings": {"Command Line": DEFAULT_COMMAND, "Tn-dir": DEFAULT_DIRECTORY}})

    def test_cancel_gives_the_default_and_an_empty_directory_is_asked_again(self):
        s = self.s
        s.start()
        s.prompt(COMMAND_PROMPT, text="d:\\typed\\but\\cancelled.bat", button="Cancel")
        s.prompt(DIRECTORY_PROMPT, text="")
        again = s.prompt(DIRECTORY_PROMPT, keep=True)
        self.assertEqual(dialog_parts(again)[1]["text"], DEFAULT_DIRECTORY)
        s.prompt(DIRECTORY_PROMPT, text="C:\\tn\\servers")

        window = s.main_window()
        self.assertEqual(control(window, "command_line")["text"], DEFAULT_COMMAND)
        self.assertEqual(control(window, "server_dir")["text"], "C:\\tn\\servers\\")
        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_ini("tarnel.ini"), {
            "Settings": {"Command Line": DEFAULT_COMMAND, "Tn-dir": "C:\\tn\\servers\\"}})

    def test_first_run_on_a_server_file_uses_the_answers_and_saves_nothing(self):
        s = self.s
        path = s.write_input("dm.tn", VALID_SERVER)
        s.start(path)
        s.prompt(COMMAND_PROMPT, text=QUAKE_WIN)
        # Typed without the trailing backslash, which start-up adds before the copy.
        s.prompt(DIRECTORY_PROMPT, text=SERVERS_WIN.rstrip("\\"))
        self.assertEqual(s.wait_exit(30), 0)
        self.assertEqual(s.read_bytes(SERVERS_WIN + "dm.tn"), VALID_SERVER)
        self.assertIsNone(s.read_ini("tarnel.ini"))


class Settings(Case):
    def test_settings_file_fills_the_fields_and_prompts_only_for_what_is_missing(self):
        # Longer than the system's first buffer twice over: read whole, so that closing the window
        # does not save it back cut.
        long_command = "C:\\" + "q" * 4996 + ".exe"
        rows = [
            # case, settings in tarnel.ini, prompts answered, command_line, server_dir
            ("both", {"Command Line": QUAKE_WIN, "Tn-dir": SERVERS_WIN}, [], QUAKE_WIN,
             SERVERS_WIN),
            ("no trailing backslash", {"Command Line": QUAKE_WIN, "Tn-dir": "C:\\tn\\servers"},
             [], QUAKE_WIN, SERVERS_WIN),
            ("no command line", {"Tn-dir": SERVERS_WIN}, [(COMMAND_PROMPT, "e:\\q\\q.exe")],
             "e:\\q\\q.exe", SERVERS_WIN),
            ("empty directory", {"Command Line": QUAKE_WIN, "Tn-dir": ""},
             [(DIRECTORY_PROMPT, INBOX_WIN)], QUAKE_WIN, INBOX_WIN),
            ("5000 characters", {"Command Line": long_command, "Tn-dir": SERVERS_WIN}, [],
             long_command, SERVERS_WIN),
        ]
        s = self.s
        for label, settings, answers, command_line, directory in rows:
            with self.subTest(label):
                s.reset()
                s.write_ini("tarnel.ini", {"Settings": settings})
                s.start()
                for caption, answer in answers:
                    s.prompt(caption, text=answer)
                window = s.wait_window(MAIN_CAPTION, max_text="10000")
                command_field = control(window, "command_line")
                self.assertEqual(command_field["text_length"], len(command_line), "its length")
                self.assertEqual(command_field["text"], command_line)
                self.assertEqual(control(window, "server_dir")["text"], directory)
                self.assertEqual(s.close_main(window), 0)
                self.assertEqual(s.read_ini("tarnel.ini")["Settings"],
                                 {"Command Line": command_line, "Tn-dir": directory})

    def test_closing_saves_the_fields_as_they_stand(self):
        s = self.s
        s.write_settings()
        s.start()
        window = s.main_window()
        command_line = "D:\\Games\\Quake\\glquake.exe -width 800"
        s.set_text(control(window, "command_line"), command_line)
        s.set_text(control(window, "server_dir"), "E:\\my servers\\")
        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_ini("tarnel.ini"), {
            "Settings": {"Command Line": command_line, "Tn-dir": "E:\\my servers\\"}})

    def test_leaving_the_server_directory_field_adds_the_trailing_backslash(self):
        s = self.s
        s.write_settings()
        s.start()
        window = s.main_window()
        for typed, shown in [("c:\\x", "c:\\x\\"), ("c:\\y\\", "c:\\y\\")]:
            with self.subTest(typed):
                s.set_text(control(window, "server_dir"), typed)
                s.focus(control(window, "server_dir"))
                self.assertEqual(control(s.refresh(window), "server_dir")["text"], typed)
                s.focus(control(window, "server_name"))
                self.assertEqual(control(s.refresh(window), "server_dir")["text"], shown)
        self.assertEqual(s.close_main(window), 0)
        self.assertEqual(s.read_ini("tarnel.ini")["Settings"]["Tn-dir"], "c:\\y\\")

    def test_unwritable_settings_file_keeps_the_window_open_until_it_can_be_written(self):
        s = self.s
        ini = s.windows_file("tarnel.ini")

        @contextlib.contextmanager
        def directory_in_its_place():
            os.mkdir(ini)
            yield
            os.rmdir(ini)

        @contextlib.contextmanager
        def held_open_by_another_program():
            s.write_settings()
            with s.hold_open("C:\\windows\\tarnel.ini"):
                yield

        for label, blocked in [("directory", directory_in_its_place),
                               ("held-open", held_open_by_another_program)]:
            with self.subTest(label):
                s.reset()
                with blocked():
                    s.start()
                    # Neither kind can be read either, so the first-run prompts come.
                    s.prompt(COMMAND_PROMPT, text=QUAKE_WIN)
                    s.prompt(DIRECTORY_PROMPT, text=SERVERS_WIN)
                    window = s.main_window()
                    s.close(window)
                    box = s.msgbox(caption="Tarnel", keep=True)
                    s.screenshot("error-unwritable-settings-" + label)
                    s.msgbox(caption="Tarnel")
                    self.assertEqual((box["text"], box["icon"], box["buttons"]),
                                     ("Unable to write to tarnel.ini.", "error", ["OK"]))
                    self.assertTrue(s.refresh(window)["visible"], "the close is abandoned")
                    self.assertTrue(s.running())
                self.assertEqual(s.close_main(window), 0)
                self.assertEqual(s.read_ini("tarnel.ini"), {
                    "Settings": {"Command Line": QUAKE_WIN, "Tn-dir": SERVERS_WIN}})


class CheckRoad(Case):
    def test_check_opens_the_status_page_and_starts_no_quake(self):
        s = self.s
        for switch in ["/C", "/c"]:
            with self.subTest(switch):
                s.reset()
                s.write_settings()
                settings = s.read_bytes("C:\\windows\\tarnel.ini")
                path = s.write_input("dm.tn", VALID_SERVER)
                started = time.monotonic()
                s.start(path, switch)
                self.assertEqual(s.wait_exit(30), 0)
                self.assertGreaterEqual(time.monotonic() - started, 5.0, "the 5000 ms wait")
                # In the test run's network namespace the server's network cannot be reached.
                # The shell hands the page over on its own time, after the program may have ended.
                wait_until(lambda: s.browser_addresses(), what="the status page in the browser")
                self.assertEqual(s.browser_addresses(),
                                 [host_file_address(SERVERS_WIN + "status.html")])
                self.assertIn(b"cannot be reached from this computer.",
                              s.read_bytes(SERVERS_WIN + "status.html"))
                self.assertIn(STATUS_PAGE.encode(), s.read_bytes(SERVERS_WIN + "status.html"))
                self.assertEqual(s.quake_runs(), [])
                self.assertEqual(s.read_ini("tnstat.ini"),
                                 {"192.168.0.10:26000": {"Connects": "0"}})
                self.assertEqual(s.read_bytes("C:\\windows\\tarnel.ini"), settings,
                                 "a one-shot run saves no settings")
