"""A server directory holding files that are no server files, beside five good favourites, under
Wine: names of devices (a port, the auxiliary device, a port with a superscript digit), a 64 MB
file without a line break and a 2 GB sparse file. The check, the ordinary start and a launch each
end on time, the checked server is asked, each such file is an "unreadable file", and the
program's memory stays small."""

import os
import threading
import time

from harness import LOGS, SERVERS_WIN, Case, host_path
from server_farm import Farm
from test_check import CheckCase, server_file, summary
from test_check_favourites import free_port_run

GOOD = 5
HAZARDS = ["COM1.tn", "AUX.tn", "com\u00b9.tn", "big.tn", "sparse.tn"]
MEGABYTE = 1024 * 1024
MAX_MEMORY = 64 * MEGABYTE
# From the program's start to its main window or its end, on a loaded machine under Wine.
START_LIMIT = 15.0


class PeakMemory:
    """The process's peak resident memory, sampled until it ends."""

    def __init__(self, pid):
        self.peak = 0
        self.pid = pid
        self.thread = threading.Thread(target=self.sample, daemon=True)
        self.thread.start()

    def sample(self):
        while True:
            try:
                with open("/proc/%d/status" % self.pid) as f:
                    for line in f:
                        if line.startswith("VmHWM:"):
                            self.peak = max(self.peak, int(line.split()[1]) * 1024)
            except OSError:
                return
            time.sleep(0.05)

    def result(self):
        self.thread.join(30)
        return self.peak


def write_hazards(s):
    folder = host_path(SERVERS_WIN)
    for name in HAZARDS[:3]:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(server_file("Device", "127.0.0.1", 1))
    with open(os.path.join(folder, "big.tn"), "wb") as f:
        f.write(b"n" * (64 * MEGABYTE))
    with open(os.path.join(folder, "sparse.tn"), "wb") as f:
        f.truncate(2048 * MEGABYTE)


class ServerDirectoryHazards(CheckCase):
    def setUp(self):
        super().setUp()
        first = free_port_run(GOOD + 1)
        log = open(os.path.join(LOGS, "farm.log"), "ab")
        self.addCleanup(log.close)
        # Port `first` is the checked server; the next five are the good favourites.
        self.farm = Farm(first, GOOD + 1, log)
        self.addCleanup(self.farm.stop)
        self.first = first
        s = self.s
        s.makedirs(SERVERS_WIN)
        for index in range(1, GOOD + 1):
            with open(os.path.join(host_path(SERVERS_WIN), "good%d.tn" % index), "wb") as f:
                f.write(server_file("Good %d" % index, "127.0.0.1", first + index))
        write_hazards(s)

    def start_measured(self, *args):
        self.s.start(*args)
        return PeakMemory(self.s.program.pid)

    def assert_hazards_unread(self, peak):
        self.assertLess(peak, MAX_MEMORY, "peak memory %.1f MB" % (peak / MEGABYTE))
        # Every hazard is where it was, as it was.
        folder = host_path(SERVERS_WIN)
        self.assertEqual(os.path.getsize(os.path.join(folder, "big.tn")), 64 * MEGABYTE)
        self.assertEqual(os.path.getsize(os.path.join(folder, "sparse.tn")), 2048 * MEGABYTE)

    def test_the_check_asks_the_checked_server_and_lists_each_hazard_as_unreadable(self):
        s = self.s
        original_start = s.start
        measured = []

        def start(*args, **options):
            process = original_start(*args, **options)
            measured.append(PeakMemory(process.pid))
            return process

        s.start = start
        texts, page, elapsed = self.check("Checked", "127.0.0.1", self.first, "hazards")
        self.assert_on_time(elapsed)
        self.assertRegex(summary(texts), r"^e1m1, 0/8 players, \d+ ms \(NetQuake\)$")
        table = page[page.index("servers answered") - 20:]
        self.assertIn("%d of %d servers answered" % (GOOD + 1, GOOD + 1 + len(HAZARDS)), table)
        for name in HAZARDS:
            shown = name.encode("utf-8").decode("latin-1")
            rows = [line for line in table.splitlines() if "<strong>%s</strong>" % shown in line]
            self.assertEqual(len(rows), 1, name)
            self.assertIn(">unreadable file<", rows[0], name)
        for index in range(1, GOOD + 1):
            rows = [line for line in table.splitlines() if "<strong>Good %d</strong>" % index in line]
            self.assertEqual(len(rows), 1, index)
            self.assertIn("<td>e1m1</td>", rows[0])
        self.assert_hazards_unread(measured[0].result())

    def test_the_ordinary_start_opens_its_window_and_counts_the_hazards_out(self):
        s = self.s
        s.write_settings()
        started = time.monotonic()
        memory = self.start_measured()
        window = s.main_window()
        self.assertLess(time.monotonic() - started, START_LIMIT, "the main window on time")
        self.assertEqual(s.close_main(window), 0)
        page = s.read_bytes(SERVERS_WIN + "favourites.html")
        for index in range(1, GOOD + 1):
            self.assertIn(b"</strong>Good %d </font>" % index, page)
        self.assertIn(b"%d server files could not be read and are not listed." % len(HAZARDS),
                      page)
        self.assert_hazards_unread(memory.result())

    def test_a_launch_starts_quake_and_ends(self):
        s = self.s
        s.write_settings()
        started = time.monotonic()
        memory = self.start_measured(s.write_input("dm.tn", server_file("Dm", "127.0.0.1",
                                                                        self.first)))
        self.assertEqual(s.wait_exit(30), 0)
        self.assertLess(time.monotonic() - started, 5.0 + START_LIMIT, "the launch ends on time")
        self.assertEqual(len(s.quake_runs()), 1)
        self.assertEqual(s.read_ini("tnstat.ini")["127.0.0.1:%d" % self.first],
                         {"Connects": "1"})
        self.assert_hazards_unread(memory.result())


class OpenedDirectly(Case):
    def test_a_file_too_big_for_a_server_file_gets_its_box_and_is_not_copied(self):
        s = self.s
        s.write_settings()
        path = s.write_input("big.tn", b"n" * (64 * MEGABYTE))
        memory = PeakMemory(s.start(path).pid)
        box = s.msgbox("Warning", keep=True)
        self.assertEqual(box["text"], "This is too big for a server file (over 64 KB):\r" + path)
        s.screenshot("too-big-box")
        s.msgbox("Warning")
        # The file was no launch: the main window is the user's way on.
        self.assertEqual(s.close_main(s.main_window()), 0)
        self.assertEqual(s.quake_runs(), [])
        self.assertNotIn("big.tn", s.listdir(SERVERS_WIN))
        self.assertIsNone(s.read_ini("tnstat.ini"))
        self.assertLess(memory.result(), MAX_MEMORY)
