"""The server rows of servers.html and status.html read as a script would: each <tr
class="server">'s data attributes and the names in its player list, and what headless Chromium
computes of every link's colour against its background, visited or not."""

import html.parser
import json
import os
import re
import shutil
import subprocess


class RowReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows = []
        self.headings = []
        self.player = None
        self.heading = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "tr" and "server" in (attrs.get("class") or "").split():
            self.rows.append({"attrs": attrs, "players": [], "full": False})
        elif tag == "span" and attrs.get("class") == "player" and self.rows:
            self.player = [attrs.get("data-kind"), ""]
        elif tag == "strong" and attrs.get("class") == "full" and self.rows:
            self.rows[-1]["full"] = True
        elif tag in ("h1", "h2"):
            self.heading = ""

    def handle_data(self, data):
        if self.player is not None:
            self.player[1] += data
        if self.heading is not None:
            self.heading += data

    def handle_endtag(self, tag):
        if tag == "span" and self.player is not None:
            self.rows[-1]["players"].append(tuple(self.player))
            self.player = None
        elif tag in ("h1", "h2") and self.heading is not None:
            self.headings.append(self.heading)
            self.heading = None


def read_rows(page):
    """The page's rows (attributes, (kind, name) of each player, marked full) and headings."""
    reader = RowReader()
    reader.feed(page)
    return reader.rows, reader.headings


# Run in the page once it is drawn: for each link, its colour as computed and the one the page's
# own a:visited rule gives it (a browser never tells a page which links were visited), each
# against the first opaque background behind it, as WCAG's contrast ratio.
CONTRAST_SCRIPT = """<script>
function rgb(text) { return (text.match(/[\\d.]+/g) || []).map(Number); }
function lum(c) { return c.slice(0, 3).map(v => v / 255).map(v => v <= 0.03928 ? v / 12.92 :
    Math.pow((v + 0.055) / 1.055, 2.4)).reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0); }
function ratio(a, b) { const x = lum(a), y = lum(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); }
function back(e) { for (; e; e = e.parentElement) { const c = rgb(getComputedStyle(e).backgroundColor);
    if (c.length == 3 || c[3] > 0) return c; } return [255, 255, 255]; }
let visited = null;
for (const sheet of document.styleSheets) for (const rule of sheet.cssRules)
    if (rule.selectorText && rule.selectorText.split(',').map(s => s.trim()).includes('a:visited'))
        visited = rgb(rule.style.color);
const out = [];
for (const a of document.querySelectorAll('a[href]')) {
    const b = back(a);
    out.push({text: a.textContent.slice(0, 40), link: ratio(rgb(getComputedStyle(a).color), b),
              visited: visited ? ratio(visited, b) : 0});
}
const pre = document.createElement('pre'); pre.id = 'contrast-result';
pre.textContent = JSON.stringify(out); document.body.appendChild(pre);
</script>"""


def link_contrast(page, work_dir, log):
    """Every link of the page with its contrast, as headless Chromium computes it."""
    copy = os.path.join(work_dir, "contrast-%d.html" % os.getpid())
    with open(copy, "w", encoding="utf-8") as f:
        f.write(page.replace("</body>", CONTRAST_SCRIPT + "</body>"))
    chromium = shutil.which("chromium")
    if not chromium:
        raise AssertionError("chromium is missing")
    done = subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                           "--virtual-time-budget=5000", "--dump-dom", "file://" + copy],
                          stdout=subprocess.PIPE, stderr=log, stdin=subprocess.DEVNULL,
                          timeout=120, check=True)
    found = re.search(r'<pre id="contrast-result">(.*?)</pre>', done.stdout.decode("utf-8"),
                      re.S)
    if not found:
        raise AssertionError("Chromium ran no measuring script")
    return json.loads(html.unescape(found.group(1)))
