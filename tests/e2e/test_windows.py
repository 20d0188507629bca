"""The status and help windows of the real program under Wine: where they stand, what they show,
how clicks close or hide them. (The status window of the one-shot road is seen by the stand-in
for Quake: see test_launch.py.)"""

import time

from harness import Case, child, moved_without_need

WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_BORDER = 0x00800000
WS_THICKFRAME = 0x00040000
WS_SYSMENU = 0x00080000
WS_MINIMIZEBOX = 0x00020000
WS_MAXIMIZEBOX = 0x00010000
WS_EX_TOPMOST = 0x00000008
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768

HELP_TEXTS = {
    "kHelpTitle": "There are three forms of using tarnel:",
    "kFavouritesHeading": "Your favourites-quakeservers",
    "kFavouritesText": "Everytime you connect to a quake-server, the server is added to your "
                       "personal quake-servers-list. A HTML-file is generated (favourites.html). "
                       "TIPS! Add favourites.html to your bookmarks, so you can reach them easier!",
    "kLinkHeading": "Internet shortcut",
    "kLinkText": "On a webpage, you can link to a tarnel server-file to let the user be just one "
                 "click away from ex. your clan's official quakeserver. You are also able to "
                 "build tarnel-serverlists, with the best servers gathered on one place.",
    "kBindHeading": "Server to key bindments",
    "kBindText": "If you want to be able to play quake on different servers, one handy thing is "
                 "to bind servers to the F1-F5-keys in quake. Just right-click on a "
                 "tarnel-server-file and select bind to a F-key. ",
    "kBindKeysText": "When you are in quake, just press the selected key to connect to the "
                     "specified server, or press F6 for a server-list.",
    "kHelpCloseButton": "&Close",
}

# name: left, top, width, height
HELP_PLACES = {
    "kLinkSectionFrame": (3, 120, 393, 89),
    "kBindSectionFrame": (3, 216, 393, 113),
    "kFavouritesSectionFrame": (3, 24, 393, 89),
    "kHelpTitle": (4, 4, 236, 13),
    "kFavouritesHeading": (136, 26, 138, 13),
    "kFavouritesText": (136, 42, 249, 63),
    "kLinkHeading": (8, 120, 77, 13),
    "kLinkText": (8, 136, 241, 65),
    "kBindHeading": (136, 216, 114, 13),
    "kBindText": (136, 232, 249, 57),
    "kBindKeysText": (136, 288, 249, 41),
    "kFavouritesImage": (32, 30, 81, 68),
    "kLinkImage": (280, 130, 81, 68),
    "kBindImage": (32, 234, 81, 68),
    "kHelpCloseButton": (320, 2, 75, 17),
}


def place(control):
    return (control["left"], control["top"], control["width"], control["height"])


def main_button(window, name):
    return child(window, name)


class HelpWindow(Case):
    def help_window(self):
        [window] = self.s.program_windows("TForm3")
        return window

    def test_created_hidden_with_its_layout_and_texts(self):
        s = self.s
        s.write_settings()
        s.start()
        s.main_window()
        window = self.help_window()
        self.assertFalse(window["visible"])
        self.assertEqual(window["caption"], "tarnel Info and Help")
        # Taller only where Wine's wider face wraps a text into more lines.
        self.assertEqual((window["left"], window["top"], window["width"]), (643, 174, 411))
        self.assertGreaterEqual(window["height"], 362)
        for flag in (WS_CAPTION, WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX):
            self.assertTrue(window["style"] & flag, hex(flag))
        for name, text in HELP_TEXTS.items():
            self.assertEqual(child(window, name)["text"], text, name)
        # At its place, or given more room where Wine's wider face needs it.
        probe = s.driver("fit", "--hwnd", window["hwnd"])["probe"]
        self.assertEqual(moved_without_need(window, probe, HELP_PLACES, pushed_down=True), [])
        # Later controls lie above earlier ones: the list runs from the top of the z-order down.
        order = [c["id"] for c in window["controls"]]
        close = child(window, "kHelpCloseButton")["id"]
        frame = child(window, "kLinkSectionFrame")["id"]
        self.assertLess(order.index(close), order.index(frame))

    def test_help_shows_it_close_and_the_title_bar_hide_it_and_it_comes_back_as_left(self):
        s = self.s
        s.write_settings()
        s.start()
        main = s.main_window()
        s.click(main_button(main, "kHelpButton"))
        window = s.wait_window("tarnel Info and Help")
        # Its designed place reaches past the right edge of this screen: it moves onto it.
        self.assertEqual((window["left"], window["top"]), (SCREEN_WIDTH - 411, 174))
        s.screenshot("help-window", window)
        s.click(child(window, "kHelpCloseButton"))
        s.driver("wait-gone", "--hwnd", window["hwnd"])
        self.assertFalse(self.help_window()["visible"])
        s.click(main_button(main, "kHelpButton"))
        again = s.wait_window("tarnel Info and Help")
        self.assertEqual(again["hwnd"], window["hwnd"])
        self.assertEqual((again["left"], again["top"]), (window["left"], window["top"]))
        s.close(again)
        s.driver("wait-gone", "--hwnd", window["hwnd"])
        self.assertTrue(s.running(), "hiding the help window does not end the program")
        self.assertEqual(s.close_main(main), 0)


class StatusWindow(Case):
    def check_status_window(self, window):
        self.assertEqual((window["width"], window["height"]), (268, 99))
        self.assertEqual((window["left"], window["top"]),
                         ((SCREEN_WIDTH - 268) // 2, (SCREEN_HEIGHT - 99) // 2))
        self.assertTrue(window["style"] & WS_POPUP)
        self.assertFalse(window["style"] & (WS_CAPTION | WS_BORDER | WS_THICKFRAME))
        self.assertTrue(window["exstyle"] & WS_EX_TOPMOST)
        places = {"kStatusText": (0, 3, 265, 13), "kStatusVersion": (8, 8, 33, 13),
                  "kStatusProgress": (0, 17, 265, 13), "kStatusImage": (0, 0, 268, 99)}
        # At its place, or given more room where Wine's wider face needs it.
        probe = self.s.driver("fit", "--hwnd", window["hwnd"])["probe"]
        self.assertEqual(moved_without_need(window, probe, places), [])

    def test_about_opens_one_that_ver_leaves_open_and_a_click_on_the_picture_hides(self):
        s = self.s
        s.write_settings()
        s.start()
        main = s.main_window()
        s.click(main_button(main, "kAboutButton"))
        window = s.wait_window("Tarnel - loading..", **{"class": "TForm2"})
        self.check_status_window(window)
        self.assertEqual(window["caption"], "Tarnel - loading..")
        self.assertEqual(child(window, "kStatusText")["text"], "")
        self.assertEqual(child(window, "kStatusVersion")["text"], "ver 2.0")
        s.screenshot("status-window-about", window)
        s.mouse_click(window, 20, 14)  # on "ver 2.0"
        time.sleep(0.5)
        self.assertTrue(s.refresh(window)["visible"], "a click on ver 2.0 does nothing")
        s.mouse_click(window, 134, 60)
        s.driver("wait-gone", "--hwnd", window["hwnd"])
        self.assertTrue(s.running(), "an about picture closed only hides")
        s.click(main_button(main, "kAboutButton"))
        second = s.wait_window("Tarnel - loading..", **{"class": "TForm2"})
        self.assertNotEqual(second["hwnd"], window["hwnd"], "each About makes a new window")
        self.assertEqual(s.close_main(main), 0)
