"""A check asks every favourite too, under Wine: thirty server files on 127.0.0.1 of the test run's
own network namespace (23 answering from a farm of responders, 3 silent, 4 closed ports) beside
the checked server, a real dedicated server. The status page shows the checked server's details
and one table of every favourite, each with its map and host name or its state, every link at
least 4.5:1 on its background in Chromium; the road ends on time."""

import os
import re
import time

from harness import LOGS, SERVERS_WIN, WORK_DIR, host_path, log_file
from page_rows import link_contrast, read_rows
from quake_peers import GameServer, free_udp_port
from server_farm import Farm, host_name, kind, players
from test_check import CheckCase, server_file, summary

FARM_SIZE = 30


def free_port_run(count):
    """The first of `count` consecutive ports that nothing on the loopback uses now."""
    for _ in range(20):
        first = free_udp_port()
        if first + count < 65536:
            return first
    raise RuntimeError("no free run of ports")


class EveryFavourite(CheckCase):
    def test_the_page_lists_every_favourite_with_its_answer_or_its_state(self):
        s = self.s
        # In its own protocol: the table shows the dialect each server answered in.
        server = GameServer(os.path.join(WORK_DIR, "game"), os.path.join(LOGS, "game-server.log"),
                            "Real <DP>", kind="darkplaces")
        self.addCleanup(server.stop)
        first = free_port_run(FARM_SIZE)
        log = open(os.path.join(LOGS, "farm.log"), "ab")
        self.addCleanup(log.close)
        farm = Farm(first, FARM_SIZE, log)
        self.addCleanup(farm.stop)
        s.makedirs(SERVERS_WIN)
        for index in range(FARM_SIZE):
            path = os.path.join(host_path(SERVERS_WIN), "farm%02d.tn" % index)
            with open(path, "wb") as f:
                f.write(server_file("Farm <%02d>" % index, "127.0.0.1", first + index))
        texts, page, elapsed = self.check("Real & checked", "127.0.0.1", server.port, "favourites")

        self.assertRegex(summary(texts), r"^tiny, 0/8 players, \d+ ms \(DarkPlaces\)$")
        self.assert_on_time(elapsed)
        self.assertIn("<td>tiny</td>", page)
        self.assertIn("24 of 31 servers answered", page)
        table = page[page.index("servers answered"):]
        for index in range(FARM_SIZE):
            row = [line for line in table.splitlines()
                   if "<strong>Farm &lt;%02d&gt;</strong>" % index in line]
            self.assertEqual(len(row), 1, "farm %d has one row" % index)
            state = {"answering": "<td>e1m1</td>", "silent": ">no answer<",
                     "closed": ">port closed<"}[kind(index)]
            self.assertIn(state, row[0], "farm %d" % index)
            if kind(index) == "answering":
                self.assertIn("<td>%s</td><td>127.0.0.1:%d</td><td>NetQuake</td>" %
                              (host_name(index), first + index), row[0])
        checked = [line for line in table.splitlines() if "Real &amp; checked" in line]
        self.assertEqual(len(checked), 1)
        self.assertIn("<td>Real &lt;DP&gt;</td><td>127.0.0.1:%d</td><td>DarkPlaces, darkplaces"
                      "</td><td>id1</td><td></td><td>tiny</td>" % server.port, checked[0])
        rows, headings = read_rows(page)
        self.assertEqual(headings, ["Status of Real & checked", "Your favourite servers"])
        self.assertEqual(len(rows), FARM_SIZE + 1)
        self.assertLess(page.index("Check again"), page.index("<td>tiny</td>"))
        with log_file("chromium.log") as log:
            links = link_contrast(page, LOGS, log)
        # Check again, find, the status service, two per row, and again at the foot.
        self.assertGreaterEqual(len(links), 2 * (FARM_SIZE + 1) + 5)
        for link in links:
            self.assertGreaterEqual(min(link["link"], link["visited"]), 4.5, link)
        self.assertIsNone(server.process.poll(), "the server still runs")


class AllAtOnce(CheckCase):
    def test_4096_favourites_that_all_answer_at_once(self):
        s = self.s
        count = 4096
        first = free_port_run(count)
        log = open(os.path.join(LOGS, "farm-4096.log"), "ab")
        self.addCleanup(log.close)
        farm = Farm(first, count, log, all_answer=True)
        self.addCleanup(farm.stop)
        s.makedirs(SERVERS_WIN)
        # The checked server's file joins these in the server directory: 4,096 files in all.
        for index in range(count - 1):
            path = os.path.join(host_path(SERVERS_WIN), "farm%04d.tn" % index)
            with open(path, "wb") as f:
                f.write(server_file("Farm %04d" % index, "127.0.0.1", first + index))
        checked = count - 1
        # With the table of every favourite the page may hold 4 MB.
        texts, page, elapsed = self.check("Checked", "127.0.0.1", first + checked, "all-4096",
                                          max_page=4 * 1024 * 1024)
        farm.stop()

        self.assertRegex(summary(texts), r"^e1m1, %d/8 players, \d+ ms \(NetQuake\)$" %
                         players(checked))
        self.assert_on_time(elapsed)
        self.assertIn("%d of %d servers answered" % (count, count), page)
        self.assertNotIn("not asked in time", page)
        # In the table: the search bar above it offers to hide servers with "no answer".
        self.assertNotIn("no answer", page[page.index("servers answered"):])
        self.assertNotIn("more server files were not asked", page)
        # Nothing is asked again once its answer is in: at most one try after the answered one.
        self.assertIsNotNone(farm.asked)
        self.assertEqual(len(farm.asked), count)
        self.assertEqual(min(farm.asked), 1)
        self.assertLessEqual(max(farm.asked), 2)
        pings = sorted(int(p) for p in re.findall(r"<td>(\d+) ms\??</td>", page))
        print("pings on the table: median %d ms, max %d ms" % (pings[len(pings) // 2], pings[-1]))
