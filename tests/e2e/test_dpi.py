"""Every window at 96, 120, 144 and 192 DPI under Wine: each label's and button's text measured in
the font the control really has (by a probe hooked into the program) lies whole inside the control,
every control inside its window, and the layout is scaled by the window's DPI; a window told of a
new DPI moves to the suggested place and lays itself out as one made at that DPI."""

from harness import MAIN_CAPTION, Case, child, control_ids, run_wine, text_extent
from test_main_window import SAVE_CAPTION
from test_startup import COMMAND_PROMPT, DIRECTORY_PROMPT

# Wine 8 reads the DPI of a new process from the user's "LogPixels" (and, without it, from the
# same value under HKEY_CURRENT_CONFIG\Software\Fonts).
DPI_KEY = "HKCU\\Control Panel\\Desktop"
DPIS = (96, 120, 144, 192)
HELP_CAPTION = "tarnel Info and Help"
STATUS_CAPTION = "Tarnel - loading.."
WARNING_CAPTION = "Warning"

def set_dpi(dpi):
    if run_wine(["reg", "add", DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                 "/f"]) != 0:
        raise RuntimeError("reg add failed")


def scaled(value, dpi):
    """A 96-DPI length at `dpi`, rounded as the program rounds (halves away from zero)."""
    return (value * dpi + 48) // 96


def cut_texts(probe):
    """The controls whose text does not fit them, and those outside the window, in words."""
    faults = []
    for c in probe["controls"]:
        if not c["visible"]:
            continue
        box = "%s %r %dx%d" % (c["class"], c["text"], c["client_width"], c["client_height"])
        if c["left"] < 0 or c["top"] < 0 or c["right"] > probe["client_width"] or \
                c["bottom"] > probe["client_height"]:
            faults.append("%s at %d,%d-%d,%d lies outside the client area %dx%d" % (
                box, c["left"], c["top"], c["right"], c["bottom"], probe["client_width"],
                probe["client_height"]))
        need = text_extent(c)
        if need and (need[0] > c["client_width"] or need[1] > c["client_height"]):
            faults.append("%s needs %dx%d (%s %d px)" % (box, need[0], need[1], c["face"],
                                                        c["font_height"]))
    return faults


class EveryWindowAtEveryDpi(Case):
    def tearDown(self):
        set_dpi(96)

    def probe(self, caption):
        answer = self.s.driver("fit", "--caption", caption)
        return answer["window"], answer["probe"]

    def assert_whole(self, caption, dpi):
        window, probe = self.probe(caption)
        self.assertEqual(probe["window_dpi"], dpi, caption)
        self.assertEqual(cut_texts(probe), [], "%s at %d DPI" % (caption, dpi))
        return window, probe

    def check(self, dpi):
        s = self.s
        set_dpi(dpi)
        # The first run's prompts, built in memory, then a message box.
        s.start()
        self.assert_whole(COMMAND_PROMPT, dpi)
        s.prompt(COMMAND_PROMPT)
        self.assert_whole(DIRECTORY_PROMPT, dpi)
        s.prompt(DIRECTORY_PROMPT)

        window, probe = self.assert_whole(MAIN_CAPTION, dpi)
        if dpi in (96, 192):
            s.screenshot("main-window-%d-dpi" % dpi, window)
        self.assertGreaterEqual(window["client_width"], scaled(204, dpi))
        self.assertEqual(window["client_height"], scaled(234, dpi))
        for name in ("kServerNameField", "kServerIpField", "kCommandLineField", "kServerDirField"):
            field = child(window, name)
            self.assertEqual(field["height"], scaled(21, dpi), name)
        fonts = {c["id"]: c["font_height"] for c in probe["controls"]}
        # Its font is the layout's 11 pixels scaled: the cell is at least that high.
        self.assertGreaterEqual(fonts[control_ids()["kSaveButton"]], scaled(11, dpi))

        s.click(child(window, "kSaveButton"))
        self.assert_whole(WARNING_CAPTION, dpi)
        s.msgbox(WARNING_CAPTION)
        for name, text in (("kServerNameField", "Demo"), ("kServerIpField", "10.0.0.1")):
            s.set_text(child(window, name), text)
        s.click(child(window, "kSaveButton"))
        s.wait_window(SAVE_CAPTION)
        self.assert_whole(MAIN_CAPTION, dpi)  # the save dialog's owner, while it is open
        s.prompt(SAVE_CAPTION, button="Cancel")

        s.click(child(window, "kHelpButton"))
        s.wait_window(HELP_CAPTION)
        help_window, _ = self.assert_whole(HELP_CAPTION, dpi)
        if dpi == 192:
            s.screenshot("help-window-192-dpi", help_window)
        self.assertEqual(child(help_window, "kHelpCloseButton")["top"], scaled(2, dpi))

        s.click(child(window, "kAboutButton"))
        s.wait_window(STATUS_CAPTION)
        status, _ = self.assert_whole(STATUS_CAPTION, dpi)
        if dpi == 192:
            s.screenshot("status-window-192-dpi", status)
        picture = child(status, "kStatusImage")
        self.assertEqual((status["client_width"], status["client_height"]),
                         (picture["width"], picture["height"]))
        self.assertEqual((picture["width"], picture["height"]), (scaled(268, dpi), scaled(99, dpi)))

    def test_at_96_dpi(self):
        self.check(96)

    def test_at_120_dpi(self):
        self.check(120)

    def test_at_144_dpi(self):
        self.check(144)

    def test_at_192_dpi(self):
        self.check(192)


def layout_of(window):
    return {c["id"]: (c["left"], c["top"], c["width"], c["height"]) for c in window["controls"]}


class NewDpi(Case):
    def tearDown(self):
        set_dpi(96)

    def test_a_window_told_of_a_new_dpi_moves_there_and_lays_out_as_one_made_at_it(self):
        s = self.s
        s.write_settings()
        set_dpi(192)
        s.start()
        made = s.main_window()
        s.close_main(made)

        set_dpi(96)
        s.start()
        before = s.main_window()
        moved = s.driver("dpi-change", "--caption", MAIN_CAPTION, "--dpi", "192", "--at",
                         "50,60")["window"]
        self.assertEqual((moved["left"], moved["top"]), (50, 60))
        self.assertEqual((moved["width"], moved["height"]), (made["width"], made["height"]))
        self.assertEqual(layout_of(moved), layout_of(made))
        self.assertNotEqual(layout_of(moved), layout_of(before))
        # Its texts were measured again in the new fonts.
        probe = s.driver("fit", "--caption", MAIN_CAPTION)["probe"]
        self.assertEqual(cut_texts(probe), [])
        fonts = {c["id"]: c["font_height"] for c in probe["controls"]}
        self.assertGreaterEqual(fonts[control_ids()["kSaveButton"]], scaled(11, 192))
