"""The keystroke of the pages' search in headless Chromium: servers.html's shape with 4,096
servers and 30,000 players, a player's name typed letter by letter; each keystroke timed from the
input event to the page laid out again, and the rows shown checked against the servers where that
name plays. Goal: 50 ms or less.

Run as: filter_bench.py FILTER_BAR_TOOL WORK_DIR (make bench-pages runs it in a network namespace)."""

import os
import random
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pages"))
from fixture import chromium_driver, page  # noqa: E402

SERVERS = 4096
PLAYERS = 30000
GOAL_MS = 50.0
TYPED = "Wanderer"

KEYSTROKE = """
var field = document.getElementById('f-q');
var start = performance.now();
field.value = arguments[0];
field.dispatchEvent(new Event('input', {bubbles: true}));
document.body.offsetHeight;
return performance.now() - start;
"""


def farm(rng):
    servers = []
    names = ["player%05d" % n for n in range(PLAYERS)]
    per = [PLAYERS // SERVERS + (1 if n < PLAYERS % SERVERS else 0) for n in range(SERVERS)]
    at = 0
    for n in range(SERVERS):
        players = names[at:at + per[n]]
        at += per[n]
        servers.append({"name": "Server %d" % n, "address": "10.%d.%d.1:27500" % (n // 250, n % 250),
                        "map": rng.choice(["dm2", "dm4", "dm6", "e1m1", "ctf1"]),
                        "mod": rng.choice(["ktx", "fortress", "ctf", "id1", ""]),
                        "mode": rng.choice(["duel", "2on2", "4on4", "ffa", ""]),
                        "dialect": rng.choice(["QuakeWorld", "DarkPlaces", "NetQuake"]),
                        "players": players, "bots": 0, "max": 16, "ping": rng.randint(5, 300),
                        "state": "answered"})
    playing = sorted(rng.sample(range(SERVERS), 3))
    for n in playing:
        servers[n]["players"][0] = TYPED
    return servers, ["Server %d" % n for n in playing]


def main():
    tool, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    servers, playing = farm(random.Random(36))
    path = os.path.abspath(os.path.join(work, "filter-bench.html"))
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(page(tool, servers))
    browser = chromium_driver()
    try:
        browser.set_script_timeout(60)
        browser.get("file://" + path)
        first, times, cleared = [], [], []
        for round_ in range(5):
            first.append(browser.execute_script(KEYSTROKE, TYPED[:1].lower()))
            for length in range(2, len(TYPED) + 1):
                times.append(browser.execute_script(KEYSTROKE, TYPED[:length].lower()))
            cleared.append(browser.execute_script(KEYSTROKE, ""))
        shown = browser.execute_script(
            "return Array.from(document.querySelectorAll('tr.server'))"
            ".filter(function (r) { return !r.hidden; }).length;")
        browser.execute_script(KEYSTROKE, TYPED.lower())
        names = browser.execute_script(
            "return Array.from(document.querySelectorAll('tr.server'))"
            ".filter(function (r) { return !r.hidden; }).map(function (r) { return r.dataset.name; });")
    finally:
        browser.quit()
    players = sum(len(s["players"]) for s in servers)
    print("filter bar, %d servers, %d players, %.1f MB page" %
          (len(servers), players, os.path.getsize(path) / 1e6))
    print("  first letter, from every row shown to the few that match: median %.0f ms, worst %.0f ms"
          % (statistics.median(first), max(first)))
    print("  each further letter: median %.1f ms, worst %.1f ms over %d keystrokes" %
          (statistics.median(times), max(times), len(times)))
    print("  the field emptied, every row shown again: median %.0f ms" % statistics.median(cleared))
    times = first + times
    print("  rows shown with the field empty: %d; for %r: %s" % (shown, TYPED, ", ".join(names)))
    right = names == playing and shown == len(servers)
    print("  rows: " + ("right" if right else "WRONG, expected " + ", ".join(playing)))
    print("  goal (every keystroke within %.0f ms): %s" %
          (GOAL_MS, "met" if max(times) <= GOAL_MS else "MISSED"))
    ok = right and max(times) <= GOAL_MS
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
