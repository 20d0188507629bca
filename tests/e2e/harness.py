#!/usr/bin/env python3
"""End-to-end harness: the real 64-bit tarnel.exe under Wine and Xvfb, driven by tndriver.exe.

One Wine prefix and one Xvfb serve a whole test run. `setup` creates them, every case first resets
what the program and the previous case may have left in the prefix, and `teardown` ends wineserver
and Xvfb. The cases themselves are the test_*.py files beside this one.

    harness.py setup          create the prefix and start Xvfb (prints the time it took)
    harness.py teardown       end wineserver and Xvfb, leaving no process behind
    harness.py list           the ids of all cases, one per line
    harness.py run CASE_ID    run one case (unittest id, e.g. test_startup.FirstRun.test_prompts)

Environment (each has a default for a run from the source tree after `make build`):
    TARNEL_SOURCE_DIR   the source tree
    TARNEL_WIN64_DIR    the 64-bit build: tarnel.exe, tests/e2e/win32/tndriver.exe, quakestub.exe
    TARNEL_E2E_WORK     prefix, logs and screenshots
"""

import contextlib
import ctypes
import json
import re
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

# The cases import this module; keep the source tree free of compiled copies.
sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("TARNEL_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
WIN64_DIR = os.environ.get("TARNEL_WIN64_DIR", os.path.join(SOURCE_DIR, "build", "mingw-x64"))
WORK_DIR = os.environ.get("TARNEL_E2E_WORK", os.path.join(SOURCE_DIR, "build", "native", "e2e"))

PREFIX = os.path.join(WORK_DIR, "prefix")
LOGS = os.path.join(WORK_DIR, "logs")
SCREENSHOTS = os.path.join(WORK_DIR, "screenshots")
STATE_FILE = os.path.join(WORK_DIR, "state.json")
DRIVE_C = os.path.join(PREFIX, "drive_c")
WINDOWS_DIR = os.path.join(DRIVE_C, "windows")

PROGRAM_DIR_WIN = "C:\\tarnel\\"
PROGRAM_WIN = PROGRAM_DIR_WIN + "tarnel.exe"
TEST_ROOT_WIN = "C:\\tn\\"
INBOX_WIN = TEST_ROOT_WIN + "in\\"
SERVERS_WIN = TEST_ROOT_WIN + "servers\\"
DEFAULT_SERVER_DIR_WIN = "C:\\program\\tarnel\\servers\\"
QUAKE_WIN = TEST_ROOT_WIN + "quake\\quake.exe"
PROGRAM_ASSETS = ["servers.GIF", "join.gif", "info.gif", "Tarnel.url"]

MAIN_CAPTION = "Tarnel - Configure"
# The main window's fields by their place in its layout table: left, top, width, height.
MAIN_FIELDS = {
    "heading": (16, 5, 177, 28),
    "command_line": (8, 140, 121, 21),
    "server_name": (48, 40, 145, 21),
    "server_ip": (48, 64, 145, 21),
    "server_port": (48, 88, 49, 21),
    "server_dir": (8, 180, 137, 21),
}

SCREEN = "1024x768x24"
# Generous: a loaded machine can take several seconds to start a program under Wine.
DRIVER_TIMEOUT_MS = 20000
# The window class of the program's message boxes and input prompts.
DIALOG_CLASS = "#32770"


def wine_env():
    env = dict(os.environ)
    env.update(
        WINEPREFIX=PREFIX,
        WINEDEBUG="-all",
        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
        QUAKESTUB_LOG=win_path(os.path.join(LOGS, "quake.log")),
    )
    state = read_state()
    if state:
        env["DISPLAY"] = ":%d" % state["display"]
    return env


def win_path(host_path):
    """The Windows path under which Wine shows a host path."""
    host_path = os.path.abspath(host_path)
    if host_path == DRIVE_C:
        return "C:\\"
    if host_path.startswith(DRIVE_C + os.sep):
        return "C:\\" + os.path.relpath(host_path, DRIVE_C).replace("/", "\\")
    return "Z:" + host_path.replace("/", "\\")


def host_path(windows_path):
    """The host path of a C: path inside the prefix."""
    assert windows_path[:3].upper() == "C:\\", windows_path
    return os.path.join(DRIVE_C, *[p for p in windows_path[3:].split("\\") if p])


def read_state():
    try:
        with open(STATE_FILE) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def helper_exe(name):
    return os.path.join(WIN64_DIR, "tests", "e2e", "win32", name)


def log_file(name):
    os.makedirs(LOGS, exist_ok=True)
    return open(os.path.join(LOGS, name), "ab")


def run_wine(args, timeout=120, log="wine.log"):
    with log_file(log) as out:
        return subprocess.run(["wine"] + args, env=wine_env(), stdout=out, stderr=out,
                              stdin=subprocess.DEVNULL, timeout=timeout).returncode


def short_name(windows_path):
    """The 8.3 alias the system gives a file, as `dir /x` lists it."""
    folder, name = windows_path.rsplit("\\", 1)
    out = subprocess.run(["wine", "cmd", "/c", "dir", "/x", folder + "\\"], env=wine_env(),
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         stdin=subprocess.DEVNULL, timeout=120).stdout.decode("latin-1")
    for line in out.splitlines():
        if line.rstrip().endswith(" " + name):
            alias = line.rstrip()[:-len(name) - 1].split()[-1]
            assert "~" in alias, line
            return alias
    raise AssertionError("%s not listed by dir /x:\n%s" % (name, out))


# --- the test run: prefix and display -------------------------------------------------------------


def process_alive(pid, name):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return name.encode() in f.read().split(b"\0")[0]
    except OSError:
        return False


def teardown():
    """Ends wineserver (and with it every Wine process of the prefix) and Xvfb."""
    if os.path.isdir(PREFIX):
        subprocess.run(["wineserver", "-k"], env=wine_env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["wineserver", "-w"], env=wine_env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    state = read_state()
    if state and process_alive(state["xvfb_pid"], "Xvfb"):
        os.kill(state["xvfb_pid"], signal.SIGTERM)
        for _ in range(100):
            if not process_alive(state["xvfb_pid"], "Xvfb"):
                break
            time.sleep(0.05)
    with contextlib.suppress(FileNotFoundError):
        os.remove(STATE_FILE)


def start_xvfb():
    """Starts Xvfb on a display it picks itself, so that parallel runs never collide, in a network
    namespace of its own with only the loopback up: the test run's network (see enter_network)."""
    read_end, write_end = os.pipe()
    with log_file("xvfb.log") as out:
        xvfb = subprocess.Popen(
            ["unshare", "-n", "sh", "-c", 'ip link set lo up && exec "$@"', "sh",
             "Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=out, stderr=out, stdin=subprocess.DEVNULL,
            start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start; see " + os.path.join(LOGS, "xvfb.log"))
    return xvfb.pid, int(display)


CLONE_NEWNET = 0x40000000


def enter_network(state):
    """Moves this process into the test run's network namespace, the one Xvfb was started in.

    Every Wine process, wineserver (which makes the program's sockets) and every peer of a case
    then share one loopback, and a packet to any other address (the 192.168.x and 10.x of the
    test files) fails at once as "network unreachable" instead of leaving the machine."""
    target = "/proc/%d/ns/net" % state["xvfb_pid"]
    if os.stat(target).st_ino == os.stat("/proc/self/ns/net").st_ino:
        return
    libc = ctypes.CDLL(None, use_errno=True)
    fd = os.open(target, os.O_RDONLY)
    try:
        if libc.setns(fd, CLONE_NEWNET) != 0:
            raise OSError(ctypes.get_errno(), "cannot enter the test run's network namespace "
                          "(the end-to-end tests run as root)")
    finally:
        os.close(fd)


def write_registry():
    # Managed=N: Wine draws the window frames itself (there is no window manager), so the
    # screenshots show captions. The browser list makes winebrowser call the stub. A stock prefix
    # opens local pages with winebrowser too, but ours is made with mshtml switched off, which
    # leaves ".html" unassociated: put that back.
    browser = '\\"/bin/sh\\" \\"%s\\" \\"%s\\"' % (os.path.join(HERE, "stub_browser.sh"),
                                                    os.path.join(LOGS, "browser.log"))
    reg = "\r\n".join([
        "REGEDIT4",
        "",
        "[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]",
        '"Managed"="N"',
        "",
        "[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]",
        '"Browsers"="%s"' % browser,
        "",
        "[HKEY_CLASSES_ROOT\\.html]",
        '@="htmlfile"',
        "",
        "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]",
        '"ShowCrashDialog"=dword:00000000',
        "",
    ])
    path = os.path.join(DRIVE_C, "e2e.reg")
    with open(path, "w") as f:
        f.write(reg)
    if run_wine(["regedit", "/S", win_path(path)]) != 0:
        raise RuntimeError("regedit failed")


def setup():
    for needed in (os.path.join(WIN64_DIR, "tarnel.exe"), helper_exe("tndriver.exe"),
                   helper_exe("quakestub.exe")):
        if not os.path.isfile(needed):
            raise RuntimeError("missing %s: build the 64-bit program first (make build)" % needed)
    teardown()
    started = time.monotonic()
    for folder in (PREFIX, LOGS, SCREENSHOTS):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    xvfb_pid, display = start_xvfb()
    with open(STATE_FILE, "w") as f:
        json.dump({"xvfb_pid": xvfb_pid, "display": display}, f)
    enter_network(read_state())
    # A persistent wineserver keeps the prefix warm between cases; teardown ends it. Like every
    # Wine process it must not hold on to our output, which CTest waits on to close.
    with log_file("wine.log") as out:
        subprocess.run(["wineserver", "-p"], env=wine_env(), stdout=out, stderr=out,
                       stdin=subprocess.DEVNULL, check=True)
    if run_wine(["wineboot", "-i"], timeout=300) != 0:
        raise RuntimeError("wineboot failed; see " + os.path.join(LOGS, "wine.log"))
    write_registry()
    print("prefix created in %.1f s (display :%d)" % (time.monotonic() - started, display))


# --- one case ---------------------------------------------------------------------------------------


def parse_ini(data):
    """Sections and keys of an INI file as the private-profile functions write it."""
    sections = {}
    current = None
    for line in data.decode("latin-1").splitlines():
        if line.startswith("[") and line.rstrip().endswith("]"):
            current = sections.setdefault(line.strip()[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current[key] = value
    return sections


def make_ini(sections):
    lines = []
    for section, keys in sections.items():
        lines.append("[%s]" % section)
        lines.extend("%s=%s" % (key, value) for key, value in keys.items())
        lines.append("")
    return "\r\n".join(lines).encode("latin-1")


class DriverError(AssertionError):
    pass


class Session:
    """The prefix as one case sees it: reset at the start, the program started and driven."""

    def __init__(self, name):
        state = read_state()
        if not state or not process_alive(state["xvfb_pid"], "Xvfb"):
            raise RuntimeError("no test run: call `harness.py setup` first (ctest does)")
        enter_network(state)
        self.name = name.replace("/", "_")
        self.program = None
        self.started = time.monotonic()
        self.reset()

    # Paths

    def host(self, windows_path):
        return host_path(windows_path)

    def windows_file(self, name):
        return os.path.join(WINDOWS_DIR, name)

    # Reset

    def reset(self):
        self.kill_programs()
        for ini in ("tarnel.ini", "tnstat.ini", "tnseen.txt", "tnseen.tx~"):
            path = self.windows_file(ini)
            if os.path.isdir(path):
                make_writable(path)
                shutil.rmtree(path)
            elif os.path.lexists(path):
                make_writable(path)
                os.remove(path)
        test_root = host_path(TEST_ROOT_WIN)
        if os.path.exists(test_root):
            make_writable(test_root)
            shutil.rmtree(test_root)
        for folder in (INBOX_WIN, SERVERS_WIN, TEST_ROOT_WIN + "quake\\id1\\"):
            os.makedirs(host_path(folder))
        # The server directory that the first-run prompt offers, so that a run on the defaults
        # can write its favourites page there.
        shutil.rmtree(host_path(DEFAULT_SERVER_DIR_WIN), ignore_errors=True)
        os.makedirs(host_path(DEFAULT_SERVER_DIR_WIN))
        shutil.copy(helper_exe("quakestub.exe"), host_path(QUAKE_WIN))
        program_dir = host_path(PROGRAM_DIR_WIN)
        shutil.rmtree(program_dir, ignore_errors=True)
        os.makedirs(program_dir)
        shutil.copy(os.path.join(WIN64_DIR, "tarnel.exe"), program_dir)
        for asset in PROGRAM_ASSETS:
            shutil.copy(os.path.join(SOURCE_DIR, "assets", asset), program_dir)
        # A mouse left resting on a control by the case before would call up a tool tip, which can
        # lie over a message box that a case reads.
        self.driver("park-mouse")
        for log in ("quake.log", "browser.log"):
            with contextlib.suppress(FileNotFoundError):
                os.remove(os.path.join(LOGS, log))

    def kill_programs(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait(30)
        # A program left by an earlier, aborted case.
        if self.driver("list", check=False).get("processes"):
            run_wine(["taskkill", "/f", "/im", "tarnel.exe"], timeout=30)

    def finish(self):
        """Ends the case: a screenshot of what is still shown, then no program left running."""
        if self.program and self.program.poll() is None:
            self.screenshot("left-open-" + self.name.split(".")[-1])
        self.kill_programs()

    # Files

    def write_settings(self, command_line=QUAKE_WIN, server_dir=SERVERS_WIN):
        keys = {}
        if command_line is not None:
            keys["Command Line"] = command_line
        if server_dir is not None:
            keys["Tn-dir"] = server_dir
        self.write_ini("tarnel.ini", {"Settings": keys})

    def write_ini(self, name, sections):
        with open(self.windows_file(name), "wb") as f:
            f.write(make_ini(sections))

    def read_ini(self, name):
        """The sections of an INI file of the Windows directory, or None when it is missing."""
        try:
            with open(self.windows_file(name), "rb") as f:
                return parse_ini(f.read())
        except FileNotFoundError:
            return None

    def write_input(self, name, data):
        """Writes a file into the inbox folder and returns its Windows path."""
        path = host_path(INBOX_WIN + name)
        with open(path, "wb") as f:
            f.write(data)
        return INBOX_WIN + name

    def makedirs(self, windows_path):
        os.makedirs(host_path(windows_path), exist_ok=True)

    def listdir(self, windows_path):
        return sorted(os.listdir(host_path(windows_path)))

    def read_bytes(self, windows_path):
        with open(host_path(windows_path), "rb") as f:
            return f.read()

    def quake_runs(self):
        return read_json_lines(os.path.join(LOGS, "quake.log"))

    def browser_addresses(self):
        try:
            with open(os.path.join(LOGS, "browser.log")) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    # The program

    def start(self, *args, program=PROGRAM_WIN, wrapper=()):
        """Starts tarnel.exe (or the copy at `program`) with these arguments, as Wine quotes them
        into a command line; under `wrapper`, a command that ends by running its arguments."""
        out = log_file(self.name + ".wine.log")
        self.program = subprocess.Popen(list(wrapper) + ["wine", program] + list(args),
                                        env=wine_env(),
                                        stdout=out, stderr=out, stdin=subprocess.DEVNULL,
                                        cwd=DRIVE_C)
        out.close()
        return self.program

    def wait_exit(self, timeout=30):
        """The program's exit code once it has ended; fails the case when it does not end."""
        try:
            return self.program.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError("tarnel.exe still runs after %d s: %s" %
                              (timeout, json.dumps(self.windows())))

    def running(self):
        return self.program is not None and self.program.poll() is None

    # The driver

    def driver(self, *args, timeout_ms=DRIVER_TIMEOUT_MS, check=True):
        command = ["wine", helper_exe("tndriver.exe"), "--timeout", str(timeout_ms)]
        command += [str(a) for a in args]
        # Now and then Wine ends the driver before it says anything, with nothing in its log;
        # the command is given once more before that counts as a failure.
        for attempt in (1, 2):
            with log_file(self.name + ".driver.log") as err:
                done = subprocess.run(command, env=wine_env(), stdout=subprocess.PIPE,
                                      stderr=err, stdin=subprocess.DEVNULL,
                                      timeout=timeout_ms / 1000 + 30)
            try:
                answer = json.loads(done.stdout.decode("ascii").strip().splitlines()[-1])
                break
            except (ValueError, IndexError):
                if attempt == 2:
                    raise DriverError("tndriver %s: no answer (exit %d)" % (args[0],
                                                                           done.returncode))
        if check and not answer.get("ok"):
            raise DriverError("tndriver %s: %s" % (" ".join(map(str, args)),
                                                   json.dumps(answer, indent=1)))
        return answer

    def windows(self, visible_only=True):
        shown = self.driver("list", "--max-text", "300")["windows"]
        return [w for w in shown if w["visible"] or not visible_only]

    def wait_window(self, caption, timeout_ms=DRIVER_TIMEOUT_MS, **options):
        args = ["wait-window", "--caption", caption]
        for key, value in options.items():
            args += ["--" + key.replace("_", "-"), value]
        return self.driver(*args, timeout_ms=timeout_ms)["window"]

    def prompt(self, caption, text=None, button="OK", keep=False):
        """Answers an input prompt; returns the prompt as it showed before the answer."""
        args = ["prompt", "--caption", caption, "--button", button]
        if text is not None:
            args += ["--text", text]
        if keep:
            args.append("--keep")
        return self.driver(*args)["window"]

    def msgbox(self, caption=None, button="OK", keep=False, timeout_ms=DRIVER_TIMEOUT_MS):
        """Reads a message box (caption, text, icon, buttons) and presses its button."""
        args = ["msgbox", "--button", button]
        if caption is not None:
            args += ["--caption", caption]
        if keep:
            args.append("--keep")
        return self.driver(*args, timeout_ms=timeout_ms)

    def main_window(self, timeout_ms=DRIVER_TIMEOUT_MS):
        return self.wait_window(MAIN_CAPTION, timeout_ms=timeout_ms)

    def close_main(self, window):
        """Closes the main window as its close button does; returns the program's exit code."""
        self.close(window)
        return self.wait_exit()

    def boxes(self):
        return [w for w in self.windows() if w["class"] == DIALOG_CLASS]

    def set_text(self, control, text):
        return self.driver("set-text", "--hwnd", control["hwnd"], "--text", text)["control"]

    def focus(self, control):
        return self.driver("focus", "--hwnd", control["hwnd"])["control"]

    def click(self, control):
        self.driver("click", "--hwnd", control["hwnd"])

    def mouse_click(self, window, x, y):
        """A real click at a point of the window's client area."""
        self.driver("mouse-click", "--hwnd", window["hwnd"], "--at", "%d,%d" % (x, y))

    def program_windows(self, window_class):
        """The program's top-level windows of one class, hidden ones included."""
        shown = self.driver("list", "--max-text", "300", "--all")["windows"]
        return [w for w in shown if w["class"] == window_class]

    def close(self, window):
        self.driver("close", "--hwnd", window["hwnd"])

    def refresh(self, window):
        """The window as it is now."""
        for shown in self.driver("list", "--max-text", "300", "--all")["windows"]:
            if shown["hwnd"] == window["hwnd"]:
                return shown
        raise DriverError("window %s is gone" % window["caption"])

    @contextlib.contextmanager
    def hold_open(self, windows_path):
        """Keeps a file open with no sharing, so that every other open of it fails."""
        command = ["wine", helper_exe("tndriver.exe"), "hold", "--path", windows_path,
                   "--timeout", "120000"]
        with log_file(self.name + ".driver.log") as err:
            holder = subprocess.Popen(command, env=wine_env(), stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=err)
        try:
            answer = json.loads(holder.stdout.readline().decode("ascii"))
            if not answer.get("ok"):
                raise DriverError("cannot hold %s: %s" % (windows_path, answer))
            yield
        finally:
            holder.stdin.close()
            holder.wait(30)

    def screenshot(self, label, window=None):
        """Saves the screen (or one window of it) as screenshots/<label>.png."""
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, label + ".png")
        command = ["import", "-display", wine_env()["DISPLAY"], "-window", "root"]
        if window is not None:
            command += ["-crop", "%dx%d+%d+%d" % (window["width"], window["height"],
                                                  window["left"], window["top"])]
        subprocess.run(command + [path], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        return path


def control_ids():
    """The program's control ids by name, read from its resource header."""
    with open(os.path.join(SOURCE_DIR, "src", "resources.h")) as f:
        text = f.read()
    ids = {}
    for body in re.findall(r"enum \w+ : int \{(.*?)\};", text, re.S):
        value = None
        for item in [i.strip() for i in body.split(",") if i.strip()]:
            name, _, start = item.partition("=")
            value = int(start) if start.strip() else value + 1
            ids[name.strip()] = value
    return ids


def child(window, name):
    """The control of `window` whose id is named `name` in the resource header."""
    wanted = control_ids()[name]
    for c in window["controls"]:
        if c["id"] == wanted:
            return c
    raise AssertionError("%s has no control %s (id %d)" % (window["caption"], name, wanted))


def control(window, name):
    """The main window's control `name`, found by its place in the layout table."""
    place = MAIN_FIELDS[name]
    for child in window["controls"]:
        if (child["left"], child["top"], child["width"], child["height"]) == place:
            return child
    raise AssertionError("no control at the place of %s %s in %s" % (
        name, place, [(c["class"], c["text"][:40], c["left"], c["top"], c["width"], c["height"])
                      for c in window["controls"]]))


SS_TYPEMASK = 0x1F
SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP, SS_OWNERDRAW = 0x0, 0x1, 0x2, 0xC, 0xD
BS_TYPEMASK = 0xF
BS_OWNERDRAW = 0xB
# A push button's text keeps clear of its edges; an outlined label's outline is one pixel each side.
BUTTON_EDGES = (4, 2)
OUTLINE = 2


def text_extent(probed):
    """The room a control's text needs, from the fit probe's measures in the control's own font
    (wrapped at its width where it wraps); None for a control without a text to fit."""
    c = probed
    if not c["text"]:
        return None
    kind = c["class"].lower()
    if kind == "static":
        style = c["style"] & SS_TYPEMASK
        if style in (SS_LEFT, SS_CENTER, SS_RIGHT):
            return c["wrapped_width"], c["wrapped_height"]
        if style == SS_LEFTNOWORDWRAP:
            return c["line_width"], c["line_height"]
        if style == SS_OWNERDRAW:
            return c["line_width"] + OUTLINE, c["line_height"]
        return None
    if kind == "button":
        edges = (2, 0) if c["style"] & BS_TYPEMASK == BS_OWNERDRAW else BUTTON_EDGES
        return c["line_width"] + edges[0], c["line_height"] + edges[1]
    return None


def moved_without_need(window, probe, layout, pushed_down=False):
    """The controls of `window` that do not stand at their layout place (name: (left, top, width,
    height)) although their text would fit that place: a control may take more room only for a
    text that needs it, as Wine's wider faces do. With `pushed_down`, a control may also lie lower
    or reach further down than its place, where a wrapped text above it took more lines."""
    probed = {c["id"]: c for c in probe["controls"]}
    ids = control_ids()
    wrong = []
    for name, place in layout.items():
        c = child(window, name)
        shown = (c["left"], c["top"], c["width"], c["height"])
        if shown == place:
            continue
        if pushed_down and (shown[0], shown[2]) == (place[0], place[2]) and shown[1] >= place[1] \
                and shown[1] + shown[3] >= place[1] + place[3]:
            continue
        need = text_extent(probed[ids[name]])
        if need is None or (need[0] <= place[2] and need[1] <= place[3]):
            wrong.append("%s at %s, not %s" % (name, shown, place))
    return wrong


def field_texts(window):
    return {name: control(window, name)["text"] for name in MAIN_FIELDS}


def dialog_parts(dialog):
    """An input prompt's prompt text, edit field and buttons (by their text)."""
    statics = [c for c in dialog["controls"] if c["class"].lower() == "static"]
    edits = [c for c in dialog["controls"] if c["class"].lower() == "edit"]
    buttons = {c["text"]: c for c in dialog["controls"] if c["class"].lower() == "button"}
    assert len(statics) == 1 and len(edits) == 1, dialog
    return statics[0]["text"], edits[0], buttons


def make_writable(path):
    for root, dirs, files in os.walk(path):
        for name in dirs + files:
            with contextlib.suppress(OSError):
                os.chmod(os.path.join(root, name), 0o755)
    with contextlib.suppress(OSError):
        os.chmod(path, 0o755)


def read_json_lines(path):
    try:
        with open(path, "rb") as f:
            return [json.loads(line) for line in f.read().decode("ascii").splitlines() if line]
    except FileNotFoundError:
        return []


class Case(unittest.TestCase):
    """A case with its own Session; the program never outlives it."""

    maxDiff = None

    def setUp(self):
        self.s = Session(self.id())
        self.addCleanup(self.s.finish)


# --- command line ----------------------------------------------------------------------------------


def all_case_ids():
    loader = unittest.TestLoader()
    suite = loader.discover(HERE, pattern="test_*.py", top_level_dir=HERE)
    ids = []

    def walk(item):
        if isinstance(item, unittest.TestSuite):
            for child in item:
                walk(child)
        else:
            ids.append(item.id())

    walk(suite)
    return ids


def main(argv):
    if len(argv) < 2 or argv[1] not in ("setup", "teardown", "list", "run"):
        print(__doc__)
        return 2
    if argv[1] == "setup":
        setup()
    elif argv[1] == "teardown":
        teardown()
    elif argv[1] == "list":
        for case_id in all_case_ids():
            print(case_id)
    else:
        sys.path.insert(0, HERE)
        suite = unittest.TestLoader().loadTestsFromNames(argv[2:])
        started = time.monotonic()
        result = unittest.TextTestRunner(verbosity=2).run(suite)
        print("case time %.1f s" % (time.monotonic() - started))
        return 0 if result.wasSuccessful() else 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
