"""The setup under Wine (tarnel-setup-x64.exe, the 64-bit twin of the product's setup, since this
machine runs no 32-bit code): installed silently for the current user, the program run from its
installed folder, then removed by its uninstaller, which leaves the registry as it found it and
keeps the user's data."""

import glob
import os
import shutil
import sys
import tempfile

from harness import (DRIVE_C, SERVERS_WIN, SOURCE_DIR, Case, child, host_path, run_wine,
                     win_path)
from test_main_window import start_menu_group, wait_until

sys.path.insert(0, os.path.join(SOURCE_DIR, "tests", "dist"))
from check_dist import folder_files  # noqa: E402

DIST_DIR = os.environ.get("TARNEL_DIST_DIR", os.path.join(SOURCE_DIR, "build", "dist"))
SETUP = os.path.join(DIST_DIR, "tarnel-setup-x64.exe")
# The folder the 64-bit setup packs, as `make build` leaves it.
PROGRAM_FOLDER = os.path.join(os.path.dirname(DIST_DIR), "windows-x64")

UNINSTALL_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
TARNEL_UNINSTALL_KEY = UNINSTALL_KEY + "\\Tarnel"
# Where the registration can land: the classes root (Wine keeps it in the machine's classes) and
# the user's classes.
CLASSES_KEYS = ["HKEY_LOCAL_MACHINE\\Software\\Classes", "HKEY_CURRENT_USER\\Software\\Classes"]
REGISTRATION_KEYS = [".tn", "Tarnel.server", "tarnel",
                     "MIME\\Database\\Content Type\\application/x-tarnel"]
OPEN_COMMAND = "HKEY_LOCAL_MACHINE\\Software\\Classes\\Tarnel.server\\shell\\Open\\Command"
SCRIPTS_WIN = "C:\\tn\\quake\\id1\\"
VALID_SERVER = b"Deathmatch\r\n127.0.0.1\r\n26000\r\n"


def user_folder(*parts):
    """A host path in the prefix's user profile (the one user Wine made, not Public)."""
    [profile] = [p for p in glob.glob(os.path.join(DRIVE_C, "users", "*"))
                 if os.path.basename(p) != "Public" and not os.path.islink(p)]
    return os.path.join(profile, *parts)


def default_folder():
    """The setup's default folder; asked only once the prefix exists, never when cases are listed."""
    return user_folder("AppData", "Local", "Programs", "Tarnel")


def uninstaller_copies_running():
    """The uninstaller's copies still running: NSIS runs the uninstaller from a copy in a "~nsu"
    folder of the temporary folder (which stays until the next start of Windows)."""
    running = []
    for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(cmdline, "rb") as f:
                program = f.read().split(b"\0")[0]
        except OSError:
            continue
        if b"\\~nsu" in program:
            running.append(program)
    return running


def parse_reg(text):
    """A .reg export as {key: {value name: data as written}}, keys in lower case; continued lines
    joined."""
    keys = {}
    current = None
    pending = ""
    for line in text.splitlines():
        line = pending + line.strip() if pending else line
        if line.endswith("\\") and current is not None and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1].lower(), {})
        elif current is not None and "=" in line:
            name, _, data = line.partition("=")
            current[name] = data
    return keys


def export(key, must_exist=False):
    """`wine reg export` of a key as parse_reg gives it; {} when the key is missing."""
    with tempfile.TemporaryDirectory(dir=DRIVE_C) as folder:
        path = os.path.join(folder, "export.reg")
        if run_wine(["reg", "export", key, win_path(path), "/y"], timeout=60,
                    log="setup.reg.log") != 0:
            if must_exist:
                raise AssertionError("wine reg export %s failed" % key)
            return {}
        with open(path, "rb") as f:
            data = f.read()
    text = data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("latin-1")
    return parse_reg(text)


def exports():
    """Everything the program or the setup may write: both classes keys and the uninstall entries."""
    return {key: export(key) for key in CLASSES_KEYS + [UNINSTALL_KEY]}


def registration_of(classes, root=CLASSES_KEYS[0]):
    """The keys of the registration in an export of a classes key."""
    prefix = root.lower() + "\\"
    names = [name.lower() for name in REGISTRATION_KEYS]
    return {key: values for key, values in classes.items()
            if any(key[len(prefix):] == name or key[len(prefix):].startswith(name + "\\")
                   for name in names)}


def differences(before, after):
    """What changed between two sets of exports, key by key: "+key", "-key", "~key"."""
    changed = []
    for root in sorted(set(before) | set(after)):
        old, new = before.get(root, {}), after.get(root, {})
        for key in sorted(set(old) | set(new)):
            if key not in old:
                changed.append("+" + key)
            elif key not in new:
                changed.append("-" + key)
            elif old[key] != new[key]:
                changed.append("~%s %r -> %r" % (key, old[key], new[key]))
    return changed


class SetupAndUninstaller(Case):
    def setUp(self):
        super().setUp()
        if not os.path.isfile(SETUP):
            raise AssertionError("missing %s: run make dist first" % SETUP)
        self.clean_machine()
        self.addCleanup(self.clean_machine)

    def clean_machine(self):
        """A prefix where Tarnel was never installed nor registered, as a new user's machine is:
        the earlier cases' copy registered itself at every run."""
        for root in CLASSES_KEYS:
            for key in REGISTRATION_KEYS:
                run_wine(["reg", "delete", root + "\\" + key, "/f"], timeout=60,
                         log="setup.reg.log")
        run_wine(["reg", "delete", TARNEL_UNINSTALL_KEY, "/f"], timeout=60, log="setup.reg.log")
        for folder in [default_folder(), start_menu_group(), host_path("C:\\tn\\Games")] + \
                glob.glob(user_folder("Temp", "~nsu*")):
            shutil.rmtree(folder, ignore_errors=True)

    # Setup and uninstaller

    def install(self, *args):
        self.assertEqual(run_wine([SETUP, "/S"] + list(args), timeout=180,
                                  log=self.s.name + ".setup.log"), 0)

    def uninstall(self, folder):
        """Runs the entry's quiet uninstall command, as a package manager would, and waits for the
        uninstaller's copy in the temporary folder to finish."""
        entry = export(TARNEL_UNINSTALL_KEY)[TARNEL_UNINSTALL_KEY.lower()]
        command = entry['"QuietUninstallString"']
        uninstaller = win_path(os.path.join(folder, "uninstall.exe"))
        self.assertEqual(command, '"\\"%s\\" /S"' % uninstaller.replace("\\", "\\\\"))
        self.assertEqual(run_wine([uninstaller, "/S"], timeout=120,
                                  log=self.s.name + ".setup.log"), 0)
        # The uninstaller runs on from a copy of itself, and deletes its entry last.
        wait_until(lambda: not export(TARNEL_UNINSTALL_KEY), timeout=60,
                   what="the uninstall entry to go")
        wait_until(lambda: not uninstaller_copies_running(), timeout=30,
                   what="the uninstaller's copy to end")

    def installed_program(self, folder):
        return win_path(os.path.join(folder, "tarnel.exe"))

    def assert_program_folder(self, folder, extra=()):
        expected = folder_files(PROGRAM_FOLDER)
        installed = folder_files(folder)
        self.assertEqual(sorted(installed), sorted(list(expected) + ["uninstall.exe"] + list(extra)))
        for name, data in expected.items():
            self.assertEqual(installed[name], data, name)

    # The user's data

    def user_data(self):
        """The server directory, both INI files and Quake's scripts, byte for byte."""
        data = {"servers": folder_files(host_path(SERVERS_WIN)),
                "scripts": folder_files(host_path(SCRIPTS_WIN))}
        for ini in ("tarnel.ini", "tnstat.ini"):
            with open(self.s.windows_file(ini), "rb") as f:
                data[ini] = f.read()
        return data

    def use_program(self, program):
        """One launch of a server file, then Add in the main window."""
        s = self.s
        s.write_settings()
        server = s.write_input("dm.tn", VALID_SERVER)
        s.start(server, program=program)
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(len(s.quake_runs()), 1)
        s.start(program=program)
        window = s.main_window()
        s.click(child(window, "kAddButton"))
        group = start_menu_group()
        wait_until(lambda: os.path.isdir(group) and len(os.listdir(group)) == 3,
                   what="the three shortcuts")
        self.assertEqual(s.close_main(window), 0)

    def test_install_use_and_uninstall_leave_the_registry_as_it_was_and_keep_the_users_data(self):
        before = exports()
        self.install()

        self.assert_program_folder(default_folder())
        program = self.installed_program(default_folder())
        entry = export(TARNEL_UNINSTALL_KEY)[TARNEL_UNINSTALL_KEY.lower()]
        folder = win_path(default_folder()).replace("\\", "\\\\")
        self.assertEqual({name: data for name, data in entry.items() if name != '"EstimatedSize"'}, {
            '"DisplayName"': '"Tarnel"',
            '"DisplayVersion"': '"2.0"',
            '"Publisher"': '"Tarnel"',
            '"DisplayIcon"': '"%s\\\\tarnel.exe"' % folder,
            '"InstallLocation"': '"%s"' % folder,
            '"UninstallString"': '"\\"%s\\\\uninstall.exe\\""' % folder,
            '"QuietUninstallString"': '"\\"%s\\\\uninstall.exe\\" /S"' % folder,
            '"NoModify"': "dword:00000001",
            '"NoRepair"': "dword:00000001",
        })
        size_kb = int(entry['"EstimatedSize"'].split(":")[1], 16)
        installed = sum(len(d) for d in folder_files(default_folder()).values())
        self.assertLessEqual(abs(size_kb - installed // 1024), 1)
        # The setup ran the program to register it: the commands name the installed program.
        command = export(OPEN_COMMAND)[OPEN_COMMAND.lower()]["@"]
        self.assertEqual(command, '"\\"%s\\" \\"%%1\\""' % program.replace("\\", "\\\\"))
        self.assertEqual(os.listdir(start_menu_group()), ["Tarnel v2.0.lnk"])

        self.use_program(program)
        data = self.user_data()
        self.uninstall(default_folder())

        self.assertFalse(os.path.exists(os.path.dirname(default_folder())), "made by the setup")
        self.assertFalse(os.path.exists(start_menu_group()))
        self.assertEqual(differences(before, exports()), [])
        self.assertEqual(self.user_data(), data)

    def test_unregister_leaves_a_file_type_another_program_took_over(self):
        s = self.s
        self.install()
        program = self.installed_program(default_folder())
        other = '"C:\\Other\\other.exe" "%1"'
        run_wine(["reg", "add", OPEN_COMMAND, "/ve", "/d", other, "/f"], log="setup.reg.log")
        taken = registration_of(export(CLASSES_KEYS[0], must_exist=True))
        self.assertIn("hkey_local_machine\\software\\classes\\tarnel", taken)

        s.start("/unregister", program=program)
        self.assertEqual(s.wait_exit(), 0)
        left = registration_of(export(CLASSES_KEYS[0], must_exist=True))
        scheme = "hkey_local_machine\\software\\classes\\tarnel"
        file_type = {key: values for key, values in taken.items()
                     if key != scheme and not key.startswith(scheme + "\\")}
        self.assertEqual(left, file_type, "the file type stays whole, the scheme goes")

        self.uninstall(default_folder())
        self.assertEqual(registration_of(export(CLASSES_KEYS[0], must_exist=True)), file_type)
        self.assertFalse(os.path.exists(default_folder()))

    def test_a_second_setup_updates_the_folder_in_place_and_the_uninstaller_keeps_the_users_files(self):
        s = self.s
        folder_win = "C:\\tn\\Games\\Tarnel"
        folder = host_path(folder_win)
        self.install("/D=" + folder_win)
        self.assert_program_folder(folder)
        # The user keeps the server directory in the program folder.
        servers_win = folder_win + "\\servers\\"
        s.makedirs(servers_win)
        with open(host_path(servers_win + "dm.tn"), "wb") as f:
            f.write(VALID_SERVER)
        s.write_settings(server_dir=servers_win)
        s.start(program=self.installed_program(folder))
        self.assertEqual(s.close_main(s.main_window()), 0)
        servers = folder_files(host_path(servers_win))
        self.assertEqual(sorted(servers), ["dm.tn", "favourites.html"])
        # An older program's picture, which the second setup replaces.
        with open(os.path.join(folder, "servers.GIF"), "wb") as f:
            f.write(b"old")

        self.install()
        self.assertFalse(os.path.exists(default_folder()))
        self.assert_program_folder(folder, extra=["servers/dm.tn", "servers/favourites.html"])
        self.assertEqual(folder_files(host_path(servers_win)), servers)

        self.uninstall(folder)
        self.assertEqual(folder_files(folder), {"servers/" + name: data
                                                for name, data in servers.items()})
