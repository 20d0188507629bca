"""The setup and its uninstaller against what a user's machine may hold: an install record that
names other files and folders (any of the user's programs can edit it), links in place of the
program's files, files the user changed before an update, the previous release's install, a disk
that fills up half-way, and install folders whose names a command shell would read."""

import ctypes
import os
import shutil
import subprocess

from harness import host_path, log_file, win_path, wine_env
from test_installer import (FOLDERS_KEY, FILES_KEY, KEPT_FILES, NOT_WRITTEN, PROGRAM_FOLDER, SETUP,
                            TARNEL_UNINSTALL_KEY, VALID_SERVER, SetupCase, default_folder, export,
                            exports, import_values, reg_text, stamp, tarnel_differences,
                            user_folder)
from test_main_window import start_menu_group, wait_until

from check_dist import folder_files

GAMES_WIN = "C:\\tn\\Games\\Tarnel"
SETUP_WIN = win_path(SETUP)
SETUP_IMAGE = os.path.basename(SETUP)
# NSIS ends the caption with a blank.
SETUP_CAPTION = "Tarnel 2.0 Setup "
KEPT_BOX = ("Tarnel 2.0 is installed. These files of the install folder changed since the setup "
            "wrote them and were kept as they are:\r\n\r\n%s\r\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def windows_relpath(path, start):
    return os.path.relpath(path, start).replace("/", "\\")


class RecordAndLinks(SetupCase):
    def test_a_record_naming_files_and_folders_elsewhere_removes_nothing_outside_the_install(self):
        self.install()
        folder = default_folder()
        # The user's files, each recorded under a name that leads to it, with its true stamp.
        victims = {
            "win.ini": host_path("C:\\windows\\win.ini"),
            "notes": user_folder("Documents", "notes.txt"),
            "outside": host_path("C:\\tn\\notes.txt"),
        }
        write(victims["notes"], b"my notes")
        self.addCleanup(os.remove, victims["notes"])
        write(victims["outside"], b"other notes")
        if not os.path.exists(victims["win.ini"]):
            write(victims["win.ini"], b"[windows]\r\n")
        data = {path: read(path) for path in victims.values()}
        import_values(FILES_KEY, {
            windows_relpath(victims["win.ini"], folder): stamp(victims["win.ini"]),
            windows_relpath(victims["notes"], folder): stamp(victims["notes"]),
            "C:\\tn\\notes.txt": stamp(victims["outside"]),
        })
        # Empty folders of the user's, listed after the folders the setup made.
        empty = [host_path("C:\\tn\\Empty"), user_folder("Documents", "Empty")]
        made = len(export(FOLDERS_KEY, must_exist=True)[FOLDERS_KEY.lower()])
        for number, path in enumerate(empty, made + 1):
            os.makedirs(path)
            self.addCleanup(shutil.rmtree, path, ignore_errors=True)
            import_values(FOLDERS_KEY, {str(number): win_path(path)})

        self.uninstall()
        self.assertEqual({path: read(path) for path in victims.values()}, data)
        self.assertEqual([os.path.isdir(path) for path in empty], [True, True])
        self.assertFalse(os.path.exists(folder), "the install itself is removed all the same")

    def test_links_in_place_of_the_programs_files_are_never_followed(self):
        folder = host_path(GAMES_WIN)
        self.install(GAMES_WIN)
        # A picture of the user's elsewhere, of the same size and time as the setup's info.gif,
        # and a symbolic link to it in the setup's place.
        picture = host_path("C:\\tn\\Mine\\picture.gif")
        os.makedirs(os.path.dirname(picture))
        shutil.copy2(os.path.join(folder, "info.gif"), picture)
        os.remove(os.path.join(folder, "info.gif"))
        os.symlink(picture, os.path.join(folder, "info.gif"))
        # A second name of the setup's join.gif, in the user's folder.
        other_name = host_path("C:\\tn\\Mine\\join.gif")
        os.link(os.path.join(folder, "join.gif"), other_name)
        mine = folder_files(os.path.dirname(picture))

        # The update keeps the link, writes nothing through it, and puts a new join.gif in place
        # of the old one rather than writing into the file the user's name shares.
        self.install(GAMES_WIN, expect=KEPT_FILES)
        self.assertEqual(os.readlink(os.path.join(folder, "info.gif")), picture)
        self.assertEqual(folder_files(os.path.dirname(picture)), mine)
        self.assertEqual(os.stat(other_name).st_nlink, 1)
        self.assertNotIn("info.gif", self.record())

        os.remove(other_name)
        os.link(os.path.join(folder, "join.gif"), other_name)
        self.uninstall()
        self.assertEqual(folder_files(os.path.dirname(picture)), mine)
        self.assertEqual(os.stat(other_name).st_nlink, 1, "only the install folder's name went")
        # Wine follows every file link it opens, so no system call removes one as itself here:
        # the link stays, and with it the folder.
        self.assertEqual(os.listdir(folder), ["info.gif"])


class Updates(SetupCase):
    def test_an_update_keeps_the_files_the_user_changed_byte_for_byte(self):
        folder = default_folder()
        self.install()
        with open(os.path.join(folder, "Tarnel.url"), "ab") as f:
            f.write(b"; my note\r\n")
        write(os.path.join(folder, "info.gif"), b"my picture")
        changed = {name: read(os.path.join(folder, name)) for name in ("Tarnel.url", "info.gif")}

        self.install(expect=KEPT_FILES)
        installed = folder_files(folder)
        program = folder_files(PROGRAM_FOLDER)
        self.assertEqual(sorted(installed), sorted(list(program) + ["uninstall.exe"]))
        for name, data in program.items():
            self.assertEqual(installed[name], changed.get(name, data), name)
        self.assertEqual(sorted(self.record()), ["join.gif", "servers.GIF", "tarnel.exe",
                                                 "uninstall.exe"])
        self.assertEqual(self.entry()['"DisplayVersion"'], '"2.0"')

        self.uninstall()
        self.assertEqual(folder_files(folder), changed)

    def setup_button(self, text):
        window = self.s.driver("--image", SETUP_IMAGE, "wait-window", "--caption",
                               SETUP_CAPTION)["window"]
        [button] = [c for c in window["controls"] if c["text"] == text]
        return button

    def test_an_update_with_its_pages_names_the_kept_file_in_a_box(self):
        s = self.s
        folder = default_folder()
        self.install()
        write(os.path.join(folder, "info.gif"), b"my picture")

        s.start(program=SETUP_WIN)
        s.click(self.setup_button("&Install"))
        box = s.driver("--image", SETUP_IMAGE, "msgbox", "--button", "OK", "--keep")
        s.screenshot("setup-kept-files")
        self.assertEqual(box["text"], KEPT_BOX % (win_path(folder) + "\\info.gif"))
        s.driver("--image", SETUP_IMAGE, "msgbox", "--button", "OK")
        # The finish page would start the program: not here.
        s.click(self.setup_button("&Run Tarnel 2.0"))
        s.click(self.setup_button("&Finish"))
        self.assertEqual(s.wait_exit(), KEPT_FILES)
        self.assertEqual(read(os.path.join(folder, "info.gif")), b"my picture")

    def test_the_previous_releases_install_is_updated_in_place(self):
        folder = host_path(GAMES_WIN)
        # The previous release's install: its folder and entry, without a record; the user's
        # server directory inside it.
        for name, data in folder_files(PROGRAM_FOLDER).items():
            write(os.path.join(folder, name), data)
        write(os.path.join(folder, "tarnel.exe"), b"the previous program")
        write(os.path.join(folder, "uninstall.exe"), b"the previous uninstaller")
        write(os.path.join(folder, "servers", "dm.tn"), VALID_SERVER)
        import_values(TARNEL_UNINSTALL_KEY, {
            "DisplayName": "Tarnel", "DisplayVersion": "1.0", "Publisher": "Tarnel",
            "DisplayIcon": GAMES_WIN + "\\tarnel.exe", "InstallLocation": GAMES_WIN,
            "UninstallString": '"%s\\uninstall.exe"' % GAMES_WIN,
            "QuietUninstallString": '"%s\\uninstall.exe" /S' % GAMES_WIN,
            "NoModify": 1, "NoRepair": 1})

        # No folder chosen: the setup takes the one the entry names.
        self.install()
        self.assert_program_folder(folder, extra=["servers/dm.tn"])
        self.assertEqual(self.entry()['"DisplayVersion"'], '"2.0"')
        self.assertEqual(sorted(self.record()), sorted(list(folder_files(PROGRAM_FOLDER)) +
                                                       ["uninstall.exe"]))

        self.uninstall()
        self.assertEqual(folder_files(folder), {"servers/dm.tn": VALID_SERVER})


# Install folders whose names cmd would expand or split.
ODD_FOLDERS = [
    ("percent_signs", "C:\\tn\\Games\\50% %OS% %PATH%\\Tarnel"),
    ("shell_characters_and_letters_outside_the_code_page",
     "C:\\tn\\Games\\a&b ^c 'q' (x);y \u00dcn\u00ef\u4e2d\\Tarnel"),
]


class QuietUninstall(SetupCase):
    def check_odd_folder(self, folder_win):
        before = exports()
        self.install(folder_win)
        self.assert_program_folder(host_path(folder_win))
        self.uninstall()
        self.assertFalse(os.path.exists(host_path("C:\\tn\\Games")), "the folders the setup made")
        self.assertFalse(os.path.exists(start_menu_group()))
        self.assertEqual(tarnel_differences(before, exports()), [])


    def test_the_uninstaller_started_bare_removes_all_once_its_copy_ends(self):
        folder_win = ODD_FOLDERS[0][1]
        self.install(folder_win)
        # NSIS's own road: the uninstaller starts its temporary copy and ends at once.
        self.assertEqual(self.run_line('"%s\\uninstall.exe" /S' % folder_win), 0)
        wait_until(lambda: not os.path.exists(host_path("C:\\tn\\Games")) and self.entry() == {},
                   timeout=60, what="the uninstaller's copy to remove the install")
        self.assertFalse(os.path.exists(start_menu_group()))


def odd_folder_case(folder_win):
    return lambda self: self.check_odd_folder(folder_win)


for name, folder_win in ODD_FOLDERS:
    setattr(QuietUninstall, "test_quiet_uninstall_from_a_folder_with_" + name,
            odd_folder_case(folder_win))


CLONE_NEWNS = 0x00020000
SMALL_WIN = "C:\\tn\\Small"

# A drive that fills up during the setup: (case, the room it has, what the stopped setup leaves:
# "nothing" or "a working uninstaller").
FULL_DISKS = [
    ("room_for_the_uninstaller_alone", "300k", "a working uninstaller"),
    ("no_room_for_the_uninstaller", "64k", "nothing"),
]


class FullDisk(SetupCase):
    """The install folder on a small tmpfs mounted in a mount namespace of this case's own, where
    the prefix's wineserver runs meanwhile (it opens the files), so that nothing outside sees it."""

    def mount_small_drive(self, size):
        libc = ctypes.CDLL(None, use_errno=True)
        host_namespace = os.open("/proc/self/ns/mnt", os.O_RDONLY)
        self.addCleanup(self.leave_namespace, libc, host_namespace)
        self.stop_wineserver()
        if libc.unshare(CLONE_NEWNS) != 0:
            raise OSError(ctypes.get_errno(), "unshare of the mount namespace")
        subprocess.run(["mount", "--make-rprivate", "/"], check=True)
        self.small = host_path(SMALL_WIN)
        os.makedirs(self.small, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + size, "tarnel-small", self.small],
                       check=True)

    def make_room(self):
        subprocess.run(["mount", "-o", "remount,size=64m", self.small], check=True)

    def stop_wineserver(self):
        for switch in ("-k", "-w"):
            subprocess.run(["wineserver", switch], env=wine_env(), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)

    def leave_namespace(self, libc, host_namespace):
        """Back in the machine's mount namespace, with the prefix's wineserver kept running there
        as the run's set-up left it."""
        self.stop_wineserver()
        if libc.setns(host_namespace, CLONE_NEWNS) != 0:
            raise OSError(ctypes.get_errno(), "setns back to the mount namespace")
        os.close(host_namespace)
        with log_file("wine.log") as out:
            subprocess.run(["wineserver", "-p"], env=wine_env(), stdout=out, stderr=out,
                           stdin=subprocess.DEVNULL, check=True)

    def check_full_disk(self, size, leaves):
        self.mount_small_drive(size)
        folder_win = SMALL_WIN + "\\Tarnel"
        folder = host_path(folder_win)
        before = exports()

        self.install(folder_win, expect=NOT_WRITTEN)
        if leaves == "nothing":
            self.assertFalse(os.path.exists(folder))
            self.assertEqual(tarnel_differences(before, exports()), [])
            self.assertFalse(os.path.exists(start_menu_group()))
        else:
            # No half-written file: the uninstaller, whole, and its entry.
            self.assertEqual(os.listdir(folder), ["uninstall.exe"])
            self.assertEqual(reg_text(self.entry()['"InstallLocation"']), folder_win)
            self.uninstall()
            self.assertFalse(os.path.exists(folder))
            self.assertEqual(tarnel_differences(before, exports()), [])
            self.install(folder_win, expect=NOT_WRITTEN)

        # With room again, the setup makes the install whole.
        self.make_room()
        self.install(folder_win)
        self.assert_program_folder(folder)
        self.assertEqual(self.entry()['"DisplayVersion"'], '"2.0"')
        self.uninstall()
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(tarnel_differences(before, exports()), [])


def full_disk_case(size, leaves):
    return lambda self: self.check_full_disk(size, leaves)


for name, size, leaves in FULL_DISKS:
    setattr(FullDisk, "test_a_setup_stopped_by_a_full_disk_with_" + name,
            full_disk_case(size, leaves))
