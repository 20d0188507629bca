"""The main window of the real program under Wine: every control where its layout puts it, the tab
order, focus and hints; Save through the system's save dialog; Show and the home page button in
the stub browser; Add through the Program Manager conversation that Wine's shell answers."""

import glob
import os
import shutil
import time
import urllib.parse

from harness import (DRIVE_C, INBOX_WIN, MAIN_CAPTION, PREFIX, PROGRAM_DIR_WIN, SERVERS_WIN,
                     TEST_ROOT_WIN, Case, child, control_ids, moved_without_need)

WS_TABSTOP = 0x00010000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_EX_CLIENTEDGE = 0x00000200
BS_TYPEMASK = 0xF
BS_PUSHBUTTON = 0x0
BS_OWNERDRAW = 0xB
VK_TAB = 0x09
VK_SPACE = 0x20

# name, class, left, top, width, height, text, tab order, hint; in layout order, so that a later
# control lies above an earlier one.
LAYOUT = [
    ("kCommandLineLabel", "Static", 8, 124, 119, 14, "Quake command line:", None, None),
    ("kServerNameLabel", "Static", 8, 40, 33, 13, "Name", None, None),
    ("kServerIpLabel", "Static", 26, 67, 17, 13, "IP ", None, None),
    ("kServerPortLabel", "Static", 16, 91, 24, 13, "Port", None, None),
    ("kHeadingLabel", "Static", 16, 5, 177, 28, "New server ()", None, None),
    ("kServerLine", "Static", 8, 112, 185, 9, "", None, None),
    ("kFooterLine", "Static", 8, 208, 185, 9, "", None, None),
    ("kAddLabel", "Static", 152, 124, 35, 14, "Win95:", None, None),
    ("kAddLine", "Static", 139, 128, 9, 33, "", None, None),
    ("kHomePageButton", "Button", 8, 212, 89, 17, "tarnel v2.0", None, None),
    ("kServerDirLabel", "Static", 8, 164, 132, 14, "Default server-directory", None, None),
    ("kCommandLineField", "Edit", 8, 140, 121, 21, "C:\\tn\\quake\\quake.exe", 4,
     "Enter the commandline for quake (ie. c:\\quake\\q95.bat)"),
    ("kServerNameField", "Edit", 48, 40, 145, 21, "", 0, "Enter name of the server"),
    ("kServerIpField", "Edit", 48, 64, 145, 21, "", 1, "Enter IP adress to server"),
    ("kServerPortField", "Edit", 48, 88, 49, 21, "26000", 2,
     "Enter portnumber to server (ie. 26000)"),
    ("kSaveButton", "Button", 104, 88, 89, 21, "&Save", 3, "Save the current server"),
    ("kAboutButton", "Button", 150, 212, 43, 17, "&About", 7, "About Tarnel"),
    ("kAddButton", "Button", 150, 140, 43, 21, "&Add", 5,
     "Add Tarnel-group and icons to start-menu."),
    ("kHelpButton", "Button", 106, 212, 43, 17, "&Help!", 6, "About Tarnel"),
    ("kServerDirField", "Edit", 8, 180, 137, 21, "C:\\tn\\servers\\", 8,
     "Enter the default server-directory (ex. c:\\tarnel\\servers\\)"),
    ("kShowButton", "Button", 150, 180, 43, 21, "S&how", 9,
     "Show your personal quake favourites. (HTML-file is generated on startup!)"),
]

SAVE_CAPTION = "Save server-shortcut as.."
READ_ONLY_BOX = 1040  # the dialog's "Open as read-only" check box
FILE_TYPES = 1136  # the dialog's list of file types
MISSING_FIELDS = "You have not entered all needed information!"
VALID_SERVER = b"Deathmatch\r\n192.168.0.10\r\n26000\r\n"
HOME_PAGE = "http://www.tarnel.net/"
DDE_ERROR = "Error when establishing DDE-link with progman!"


def wait_until(condition, timeout=20.0, what="the condition"):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timeout waiting for %s" % what)
        time.sleep(0.2)


def host_file_address(windows_path):
    """What Wine's browser launcher hands on for a page on drive C: its host path, percent-encoded."""
    host = os.path.join(PREFIX, "dosdevices", "c:", *windows_path[3:].split("\\"))
    return "file://" + urllib.parse.quote(host, safe="/:")


def start_menu_group():
    """The host folder of the "Tarnel" group in the prefix's Start menu, whether it exists or not."""
    [programs] = glob.glob(os.path.join(DRIVE_C, "users", "*", "AppData", "Roaming", "Microsoft",
                                        "Windows", "Start Menu", "Programs"))
    return os.path.join(programs, "Tarnel")


class MainWindowCase(Case):
    def open_window(self, *args):
        self.s.write_settings()
        self.s.start(*args)
        return self.s.main_window()

    def fill(self, window, name, ip, port):
        for field, text in (("kServerNameField", name), ("kServerIpField", ip),
                            ("kServerPortField", port)):
            self.s.set_text(child(window, field), text)

    def save_dialog(self, window):
        """Clicks Save and returns the save dialog as it first shows, left open."""
        self.s.click(child(window, "kSaveButton"))
        return self.s.wait_window(SAVE_CAPTION)

    def answer_save(self, typed=None, button="Save"):
        self.s.prompt(SAVE_CAPTION, text=typed, button=button)


class Layout(MainWindowCase):
    def test_every_control_stands_as_the_layout_table_says(self):
        s = self.s
        window = self.open_window()
        s.screenshot("main-window", window)
        self.assertEqual((window["left"], window["top"]), (142, 108))
        self.assertEqual((window["client_width"], window["client_height"]), (204, 234))
        frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
        self.assertEqual(window["style"] & frame, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)

        names = {number: name for name, number in control_ids().items()}
        shown = [(names.get(c["id"]), c["class"], c["text"]) for c in window["controls"]]
        wanted = [(row[0], row[1], row[6]) for row in LAYOUT]
        # The list runs from the top of the z-order down.
        self.assertEqual(shown, wanted[::-1])
        # At its place, or given more room where Wine's wider face needs it.
        probe = s.driver("fit", "--caption", MAIN_CAPTION)["probe"]
        self.assertEqual(moved_without_need(window, probe, {row[0]: row[2:6] for row in LAYOUT}), [])
        for name, cls, _, _, _, _, _, tab_order, _ in LAYOUT:
            with self.subTest(name):
                control = child(window, name)
                self.assertEqual(bool(control["style"] & WS_TABSTOP), tab_order is not None)
                if cls == "Button":
                    kind = BS_OWNERDRAW if name == "kHomePageButton" else BS_PUSHBUTTON
                    self.assertEqual(control["style"] & BS_TYPEMASK, kind, "no default button")
                if cls == "Edit":
                    self.assertTrue(control["exstyle"] & WS_EX_CLIENTEDGE)
                    self.assertGreater(control["limit"], 255, "no length limit of its own")
        self.assertEqual(window["focus"], child(window, "kServerNameField")["hwnd"])

    def test_tab_goes_round_the_fields_and_buttons_in_their_order(self):
        s = self.s
        window = self.open_window()
        names = {child(window, name)["hwnd"]: name for name, *_ in LAYOUT}
        ring = [row[0] for row in sorted((row for row in LAYOUT if row[7] is not None),
                                         key=lambda row: row[7])]

        def press_tab(*shift):
            before = s.refresh(window)["focus"]

            def moved():
                focus = s.refresh(window)["focus"]
                return focus if focus not in (before, "0x0") else None

            s.driver("key", "--vk", VK_TAB, *shift)
            return names[wait_until(moved, 5, "the focus to move")]

        self.assertEqual(names[window["focus"]], ring[0])
        self.assertEqual([press_tab() for _ in ring], ring[1:] + ring[:1])
        self.assertEqual(press_tab("--shift"), ring[-1])

    def test_fields_and_buttons_show_their_hints_and_nothing_else_does(self):
        s = self.s
        window = self.open_window()
        hinted = [(name, hint) for name, *_, hint in LAYOUT if hint is not None]
        unhinted = ["kHeadingLabel", "kServerLine", "kAddLine", "kHomePageButton"]
        for name, hint in hinted + [(name, None) for name in unhinted]:
            with self.subTest(name):
                wait = 2500 if hint else 1500
                shown = s.driver("hint", "--hwnd", child(window, name)["hwnd"], "--wait", wait)
                self.assertEqual(shown["hint"], hint)


class AccessKeys(MainWindowCase):
    """Alt and an underlined letter, pressed as a user presses them."""

    def press(self, window, letter, focus_on=None):
        """Alt+letter; waits for the focus to land on focus_on, when given."""
        self.s.driver("key", "--vk", ord(letter), "--alt")
        if focus_on is not None:
            target = child(window, focus_on)["hwnd"]
            wait_until(lambda: self.s.refresh(window)["focus"] == target, 10,
                       "the focus on " + focus_on)

    def test_a_letter_of_one_button_presses_it_and_a_shared_letter_goes_round_its_buttons(self):
        s = self.s
        window = self.open_window()
        self.fill(window, "Demo", "10.0.0.1", "26000")
        s.focus(child(window, "kServerNameField"))
        self.press(window, "S")
        s.wait_window(SAVE_CAPTION)
        self.answer_save(button="Cancel")
        [help_window] = s.program_windows("TForm3")
        # Add and About share A, Help! and Show share H: each press moves the focus to the next
        # of them after the focus, presses none, and so no window comes up meanwhile.
        for letter, button in [("A", "kAddButton"), ("A", "kAboutButton"), ("H", "kShowButton"),
                               ("H", "kHelpButton")]:
            with self.subTest(letter + " to " + button):
                self.press(window, letter, focus_on=button)
        time.sleep(1)
        self.assertEqual(s.browser_addresses(), [])
        self.assertFalse(s.refresh(help_window)["visible"])
        self.assertEqual([w["caption"] for w in s.windows()
                          if w["class"] in ("TForm2", "TForm3", "#32770")], [])
        s.driver("key", "--vk", VK_SPACE)
        wait_until(lambda: s.refresh(help_window)["visible"], 10, "the help window")
        # The help window's own Close.
        self.press(help_window, "C")
        wait_until(lambda: not s.refresh(help_window)["visible"], 10, "the help window hidden")


class Save(MainWindowCase):
    def test_a_server_saved_under_a_name_without_extension_gets_tn(self):
        s = self.s
        window = self.open_window()
        self.fill(window, "Demo", "10.0.0.1", "26000")
        dialog = self.save_dialog(window)
        time.sleep(1)  # the folder view fills in after the dialog shows
        s.screenshot("main-window-save-dialog", dialog)
        [name] = [c for c in dialog["controls"] if c["class"] == "Edit"]
        self.assertEqual(name["text"], "Demo")
        self.assertEqual(dialog["owner"], window["hwnd"])
        [types] = [c for c in dialog["controls"] if c["id"] == FILE_TYPES]
        self.assertEqual(types["text"], "Tarnel savings")
        [read_only] = [c for c in dialog["controls"] if c["id"] == READ_ONLY_BOX]
        self.assertFalse(read_only["visible"])
        self.answer_save(TEST_ROOT_WIN + "Demo")
        saved = TEST_ROOT_WIN + "Demo.tn"
        wait_until(lambda: os.path.exists(s.host(saved)), what=saved)
        self.assertEqual(s.read_bytes(saved), b"Demo\r\n10.0.0.1\r\n26000\r\n")
        self.assertEqual(s.boxes(), [])
        window = s.refresh(window)
        self.assertEqual(child(window, "kHeadingLabel")["text"], "New server ()")
        self.assertEqual(s.listdir(SERVERS_WIN), ["favourites.html"])

    def test_fields_of_blanks_are_written_as_they_are(self):
        s = self.s
        window = self.open_window()
        self.fill(window, " ", "  ", " 27500 ")
        self.save_dialog(window)
        self.answer_save(TEST_ROOT_WIN + "blanks")
        saved = TEST_ROOT_WIN + "blanks.tn"
        wait_until(lambda: os.path.exists(s.host(saved)), what=saved)
        self.assertEqual(s.read_bytes(saved), b" \r\n  \r\n 27500 \r\n")

    def test_a_window_on_a_file_proposes_its_path_and_replaces_it_without_a_question(self):
        s = self.s
        path = s.write_input("dm.tn", VALID_SERVER)
        window = self.open_window(path, "/E")
        self.fill(window, "Changed", "10.1.1.1", "27500")
        # Saved elsewhere first, so that the dialog's own idea of a folder points away from the
        # file's.
        self.save_dialog(window)
        self.answer_save(TEST_ROOT_WIN + "elsewhere")
        wait_until(lambda: os.path.exists(s.host(TEST_ROOT_WIN + "elsewhere.tn")), what="elsewhere")
        self.assertEqual(s.read_bytes(path), VALID_SERVER)

        dialog = self.save_dialog(window)
        [name] = [c for c in dialog["controls"] if c["class"] == "Edit"]
        self.assertEqual(name["text"], "dm.tn")
        self.answer_save()
        wait_until(lambda: s.read_bytes(path) != VALID_SERVER, what="the file replaced")
        self.assertEqual(s.read_bytes(path), b"Changed\r\n10.1.1.1\r\n27500\r\n")
        self.assertEqual(s.boxes(), [])
        self.assertEqual(s.read_bytes(SERVERS_WIN + "dm.tn"), VALID_SERVER, "the copy stays")
        self.assertEqual(s.listdir(INBOX_WIN), ["dm.tn"])

    def test_a_save_the_system_refuses_leaves_the_old_file_whole_and_no_temporary_file(self):
        s = self.s
        path = s.write_input("dm.tn", VALID_SERVER)
        window = self.open_window(path, "/E")
        self.fill(window, "Changed", "10.1.1.1", "27500")
        # Another program holds the file: the new one is written beside it, and the rename over
        # it is refused.
        with s.hold_open(path):
            self.save_dialog(window)
            self.answer_save()
            box = s.msgbox("Tarnel")
        # Wine refuses the replacement as access denied; Windows may call it a sharing violation.
        self.assertIn(box["text"], ("File access denied.", "I/O error 32."))
        self.assertEqual(box["icon"], "error")
        self.assertEqual(s.read_bytes(path), VALID_SERVER)
        self.assertEqual(s.listdir(INBOX_WIN), ["dm.tn"])
        self.assertTrue(s.running())

    def test_cancel_writes_nothing(self):
        s = self.s
        window = self.open_window()
        self.fill(window, "Demo", "10.0.0.1", "26000")
        before = sorted(os.walk(s.host(TEST_ROOT_WIN)))
        self.save_dialog(window)
        self.answer_save(TEST_ROOT_WIN + "cancelled", button="Cancel")
        time.sleep(1)
        self.assertEqual(sorted(os.walk(s.host(TEST_ROOT_WIN))), before)
        self.assertEqual(s.boxes(), [])

    def test_an_empty_field_is_warned_about_and_no_dialog_opens(self):
        s = self.s
        window = self.open_window()
        for label, fields in [("name", ("", "10.0.0.1", "26000")),
                              ("ip", ("Demo", "", "26000")),
                              ("port", ("Demo", "10.0.0.1", ""))]:
            with self.subTest(label):
                self.fill(window, *fields)
                s.click(child(window, "kSaveButton"))
                box = s.msgbox(caption="Warning")
                self.assertEqual((box["text"], box["icon"], box["buttons"]),
                                 (MISSING_FIELDS, "warning", ["OK"]))
                time.sleep(1)
                self.assertEqual([w["caption"] for w in s.windows() if w["class"] == "#32770"],
                                 [])
        self.assertTrue(s.running())


class Addresses(MainWindowCase):
    def test_show_and_the_home_page_button_reach_the_browser(self):
        s = self.s
        window = self.open_window()
        s.click(child(window, "kShowButton"))
        favourites = host_file_address(SERVERS_WIN + "favourites.html")
        wait_until(lambda: s.browser_addresses() == [favourites], what="the favourites page")
        s.click(child(window, "kHomePageButton"))
        wait_until(lambda: len(s.browser_addresses()) == 2, what="the home page")
        self.assertEqual(s.browser_addresses(), [favourites, HOME_PAGE])

    def test_show_clicked_straight_after_typing_the_directory_sees_its_backslash(self):
        s = self.s
        window = self.open_window()
        other = TEST_ROOT_WIN + "my servers\\"
        s.makedirs(other)
        with open(s.host(other + "favourites.html"), "w") as page:
            page.write("<html></html>")
        directory = child(window, "kServerDirField")
        s.set_text(directory, other.rstrip("\\"))
        s.focus(directory)
        show = child(window, "kShowButton")
        s.mouse_click(window, show["left"] + show["width"] // 2, show["top"] + show["height"] // 2)
        expected = host_file_address(other + "favourites.html")
        wait_until(lambda: s.browser_addresses() == [expected], what="the favourites page")
        self.assertEqual(child(s.refresh(window), "kServerDirField")["text"], other)


    def test_the_tool_button_takes_a_click_but_not_the_focus(self):
        s = self.s
        window = self.open_window()
        directory = child(window, "kServerDirField")
        s.set_text(directory, "C:\\typed")
        s.focus(directory)
        button = child(window, "kHomePageButton")
        s.mouse_click(window, button["left"] + 10, button["top"] + button["height"] // 2)
        wait_until(lambda: s.browser_addresses() == [HOME_PAGE], what="the home page")
        window = s.refresh(window)
        s.screenshot("main-window-tool-button-under-mouse", window)
        self.assertEqual(window["focus"], directory["hwnd"])
        self.assertEqual(child(window, "kServerDirField")["text"], "C:\\typed",
                         "the focus never left the field")


class ProgramGroup(MainWindowCase):
    def fresh_group(self):
        """The Start-menu group, gone before the case and again after it."""
        group = start_menu_group()
        shutil.rmtree(group, ignore_errors=True)
        self.addCleanup(shutil.rmtree, group, True)
        return group

    def assert_shortcuts(self, group, items):
        """Exactly these shortcuts in the group, each with its target and title."""
        wait_until(lambda: os.path.isdir(group) and sorted(os.listdir(group)) == sorted(items),
                   what="the three shortcuts")
        for name, target in items.items():
            with self.subTest(name):
                with open(os.path.join(group, name), "rb") as f:
                    link = f.read()
                self.assertIn(target.encode("latin-1") + b"\0", link)
                self.assertIn(name[:-4].encode("utf-16-le"), link)

    def test_add_makes_the_tarnel_group_with_its_three_shortcuts(self):
        s = self.s
        group = self.fresh_group()
        window = self.open_window()
        # Wine's shell refuses an item whose file is missing; start-up has written the page.
        self.assertTrue(os.path.isfile(s.host(SERVERS_WIN + "favourites.html")))
        s.click(child(window, "kAddButton"))
        items = {
            "Tarnel v2.0.lnk": "C:\\tarnel\\tarnel.exe",
            "Tarnel web.lnk": "C:\\tarnel\\Tarnel.url",
            "Tarnel favourites.lnk": SERVERS_WIN + "favourites.html",
        }
        self.assert_shortcuts(group, items)
        self.assertEqual(s.boxes(), [])
        self.assertEqual(s.close_main(window), 0)

    def test_each_command_the_shell_refuses_shows_the_dde_error(self):
        s = self.s
        group = self.fresh_group()
        window = self.open_window()
        # Wine's shell refuses an item whose file is missing: without the page, the third item.
        os.remove(s.host(SERVERS_WIN + "favourites.html"))
        s.click(child(window, "kAddButton"))
        box = s.msgbox(keep=True)
        s.screenshot("main-window-dde-refused")
        self.assertEqual((box["text"], box["icon"], box["buttons"]),
                         (DDE_ERROR, "information", ["OK"]))
        s.msgbox()
        wait_until(lambda: os.path.isdir(group) and len(os.listdir(group)) == 2,
                   what="the two shortcuts the shell made")
        time.sleep(1)
        self.assertEqual(s.boxes(), [], "one refusal, one box")
        self.assertEqual(sorted(os.listdir(group)), ["Tarnel v2.0.lnk", "Tarnel web.lnk"])
        self.assertEqual(s.close_main(window), 0)

    def test_add_from_a_folder_with_brackets_and_blanks_makes_all_three_shortcuts(self):
        s = self.s
        group = self.fresh_group()
        # Where a 32-bit program goes on 64-bit Windows.
        folder = "C:\\Program Files (x86)\\Tarnel v2, (test)\\"
        shutil.rmtree(s.host(folder), ignore_errors=True)
        self.addCleanup(shutil.rmtree, s.host(folder), True)
        shutil.copytree(s.host(PROGRAM_DIR_WIN), s.host(folder))
        s.write_settings()
        s.start(program=folder + "tarnel.exe")
        window = s.main_window()
        s.click(child(window, "kAddButton"))
        items = {
            "Tarnel v2.0.lnk": folder + "tarnel.exe",
            "Tarnel web.lnk": folder + "Tarnel.url",
            "Tarnel favourites.lnk": SERVERS_WIN + "favourites.html",
        }
        self.assert_shortcuts(group, items)
        self.assertEqual(s.boxes(), [])
        self.assertEqual(s.close_main(window), 0)
