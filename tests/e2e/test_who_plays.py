"""Who plays where: Find Servers under Wine on a farm of real servers (darkplaces-server with its
own bots and a scripted player, bots only on a full one; mvdsv) and stand-ins of the engines no
package brings (FTE over getstatus, mvdsv with KTX and a spectator), all registered with the
stand-in masters. Every player the servers report is on servers.html under the right server, with
humans, bots and spectators counted as the server told them, each server's mod, mode and engine
as it reported them, full servers marked and ordered; each case is read by QStat (-P -R) from the
same server too. In Chromium every link of the page is at least 4.5:1 on its background."""

import os
import subprocess
import time

from game_stand_ins import StandInServer
from harness import LOGS, WORK_DIR, log_file
from masters import DarkPlacesMaster, QuakeWorldMaster
from page_rows import link_contrast, read_rows
from quake_peers import QSTAT_TYPES, GameServer, ScriptedPlayer
from test_find import FindCase, masters_section


def qstat_full(port, dialect):
    """QStat's -P -R view: players counted, rules, and each player's name."""
    done = subprocess.run(["quakestat", "-P", "-R", "-raw", "\t", QSTAT_TYPES[dialect],
                           "127.0.0.1:%d" % port], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=30, check=True)
    lines = [line for line in done.stdout.decode("latin-1").splitlines() if line]
    summary = lines[0].split("\t")
    rules = dict(pair.split("=", 1) for pair in lines[1].split("\t") if "=" in pair)
    # QuakeWorld: userid, name, frags...; getstatus: name, frags, ping.
    name_field = 1 if dialect == "QuakeWorld" else 0
    names = sorted(line.split("\t")[name_field] for line in lines[2:])
    return {"players": int(summary[5]), "rules": rules, "names": names}


class WhoPlays(FindCase):
    def test_every_player_is_under_its_server_with_mod_mode_and_engine_as_qstat_reads_them(self):
        qw_master = QuakeWorldMaster(LOGS)
        self.addCleanup(qw_master.stop)
        dp_master = DarkPlacesMaster(LOGS)
        self.addCleanup(dp_master.stop)

        def real(label, **options):
            server = GameServer(os.path.join(WORK_DIR, "who-" + label),
                                os.path.join(LOGS, "who-%s.log" % label), **options)
            self.addCleanup(server.stop)
            return server

        def stand_in(layout, rules, players, master):
            server = StandInServer(layout, rules, players)
            self.addCleanup(server.stop)
            server.register(master)
            return server

        bots_and_one = real("bots", host_name="Bots and one", kind="darkplaces-quake",
                            master=dp_master.port, bots=[("Bot Alpha", 3), ("Bot Beta", 0)])
        player = ScriptedPlayer(bots_and_one.port, "Ranger", 4, 13)
        self.addCleanup(player.stop)
        bots_only = real("full-of-bots", host_name="Bots only", kind="darkplaces",
                         max_players=4, master=dp_master.port,
                         bots=[("B%d" % n, n) for n in range(4)])
        mvdsv = real("mvdsv", host_name="Empty mvdsv", kind="mvdsv", master=qw_master.port)
        fte = stand_in("fte", {"gamename": "FTE-Quake", "*version": "FTE SVN 6303",
                               "*gamedir": "fortress", "sv_maxclients": "16",
                               "mapname": "2fort5", "hostname": "FTE fort", "teamplay": "1"},
                       [{"name": "Alice", "frags": 12, "ping": 30, "team": "blue"},
                        {"name": "Bob <b>", "frags": 3, "ping": 45, "team": "red"}],
                       dp_master.port)
        ktx = stand_in("qw", {"*version": "MVDSV 0.36", "*gamedir": "ktx", "mode": "2on2",
                              "maxclients": "4", "maxspectators": "4", "map": "dm2",
                              "hostname": "KTX 2on2", "deathmatch": "3", "teamplay": "2"},
                       [{"name": n, "frags": f, "ping": 25} for n, f in
                        (("one", 5), ("two", 4), ("three", 1), ("four", 0))] +
                       [{"name": "\\s\\Watcher", "frags": -9999, "ping": -30}],
                       qw_master.port)
        qw_master.wait_for(2)
        dp_master.wait_for(3)
        # The scripted player is on before anyone asks.
        time.sleep(1.5)

        # label, port, dialect; then what the page says: mod, mode, engine, humans, bots,
        # spectators, max, state, and the (kind, name) of every player.
        cases = [
            ("darkplaces, bots and a player", bots_and_one.port, "DarkPlaces",
             ("id1", "", "darkplaces", 1, 2, 0, 8, "answered"),
             [("bot", "Bot Alpha"), ("bot", "Bot Beta"), ("human", "Ranger")]),
            ("darkplaces full of bots", bots_only.port, "DarkPlaces",
             ("id1", "", "darkplaces", 0, 4, 0, 4, "full"),
             [("bot", "B0"), ("bot", "B1"), ("bot", "B2"), ("bot", "B3")]),
            ("mvdsv, no one", mvdsv.port, "QuakeWorld",
             ("", "ffa", "mvdsv", 0, 0, 0, 8, "empty"), []),
            ("FTE over getstatus", fte.port, "DarkPlaces",
             ("fortress", "team", "FTE", 2, 0, 0, 16, "answered"),
             [("human", "Alice"), ("human", "Bob <b>")]),
            ("mvdsv with KTX, full, a spectator", ktx.port, "QuakeWorld",
             ("ktx", "2on2", "mvdsv", 4, 0, 1, 4, "full"),
             [("human", "one"), ("human", "two"), ("human", "three"), ("human", "four"),
              ("spectator", "Watcher")]),
        ]
        seen_by_qstat = {label: qstat_full(port, dialect)
                         for label, port, dialect, _, _ in cases}
        # Past the servers' flood second after QStat's queries.
        time.sleep(1.2)

        _, page, elapsed = self.find("who-plays", masters_section(
            "127.0.0.1:%d" % qw_master.port, "127.0.0.1:%d" % dp_master.port,
            "DarkPlaces-Quake FTE-Quake"))

        self.assert_on_time(elapsed)
        rows, headings = read_rows(page)
        by_address = {row["attrs"]["data-address"]: row for row in rows}
        for label, port, dialect, facts, players in cases:
            with self.subTest(label):
                row = by_address["127.0.0.1:%d" % port]
                attrs = row["attrs"]
                mod, mode, engine, humans, bots, spectators, most, state = facts
                self.assertEqual(
                    (attrs["data-mod"], attrs["data-mode"], attrs["data-engine"],
                     int(attrs["data-players"]), int(attrs["data-bots"]),
                     int(attrs["data-spectators"]), int(attrs["data-max"]),
                     attrs["data-state"], attrs["data-dialect"]),
                    facts + (dialect,))
                self.assertEqual(sorted(row["players"]), sorted(players))
                self.assertEqual(row["full"], state == "full")
                qstat = seen_by_qstat[label]
                # QStat counts bots as players and leaves spectators out.
                self.assertEqual(qstat["players"], humans + bots)
                rules = qstat["rules"]
                self.assertEqual(mod, rules.get("*gamedir", rules.get("modname", "")))
                self.assertEqual(mode or None, rules.get("mode", mode or None))
                self.assertEqual(bots, int(rules.get("bots", 0)))
                version = rules.get("*version", "")
                self.assertEqual(engine == "FTE", version.startswith("FTE"))
                self.assertEqual(engine == "mvdsv", version.startswith("MVDSV"))
                if label != "FTE over getstatus":
                    # QStat takes FTE's team (the first quoted field) for the name.
                    self.assertEqual(qstat["names"], sorted(name for _, name in players))
                else:
                    self.assertEqual(qstat["names"], ["blue", "red"])
        # Humans joinable by ping, humans full, bots only, no one.
        order = [row["attrs"]["data-address"] for row in rows]
        ranks = [order.index("127.0.0.1:%d" % server.port)
                 for server in (ktx, bots_only, mvdsv)]
        self.assertEqual(ranks, sorted(ranks))
        self.assertLess(max(order.index("127.0.0.1:%d" % s.port) for s in (bots_and_one, fte)),
                        ranks[0])
        self.assertIn("Quake servers the master servers list", headings)
        self.assertIn("5 servers from 2 masters, 5 answered, 7 players", page)
        self.assertLess(page.index("Find more servers"), page.index('class="server"'))
        with log_file("chromium.log") as log:
            links = link_contrast(page, LOGS, log)
        self.assertGreater(len(links), 10)
        for link in links:
            self.assertGreaterEqual(min(link["link"], link["visited"]), 4.5, link)
