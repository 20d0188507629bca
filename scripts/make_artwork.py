#!/usr/bin/env python3
# Draws all of the program's pictures and icons from simple shapes and its own pixel fonts, and writes
# them into assets/ through imagefiles.py; standard library only, deterministic: a rerun rewrites the same bytes.
"""Regenerates the artwork in assets/: python3 scripts/make_artwork.py"""

import collections
import math
import os

import imagefiles

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "assets")


# ----------------------------------------------------------------------------------------------
# Pictures: a grid of RGB colours, drawn in floats and rounded only when written.


class Picture:
    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width = width
        self.height = height
        self.px = [[tuple(colour) for _ in range(width)] for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.px[y][x]

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.px[y][x] = tuple(colour)

    def blend(self, x, y, colour, alpha):
        if alpha <= 0 or not self.inside(x, y):
            return
        alpha = min(alpha, 1.0)
        old = self.px[y][x]
        self.px[y][x] = tuple(o + (c - o) * alpha for o, c in zip(old, colour))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.px[y][x] = tuple(colour)

    def hline(self, x0, x1, y, colour):
        self.rect(x0, y, x1, y + 1, colour)

    def vline(self, x, y0, y1, colour):
        self.rect(x, y0, x + 1, y1, colour)

    def bevel(self, x0, y0, x1, y1, light, dark):
        """A one-pixel raised edge around the box x0..x1-1, y0..y1-1."""
        self.hline(x0, x1, y0, light)
        self.vline(x0, y0, y1, light)
        self.hline(x0, x1, y1 - 1, dark)
        self.vline(x1 - 1, y0, y1, dark)

    def stamp(self, x0, y0, rows, legend):
        """Draws a small character map; characters missing from the legend stay untouched."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in legend:
                    self.set(x0 + dx, y0 + dy, legend[ch])

    def rounded(self):
        return [[tuple(max(0, min(255, int(c + 0.5))) for c in p) for p in row] for row in self.px]

    def paint(self, colour_at):
        """Every pixel from a function of its coordinates."""
        for y in range(self.height):
            for x in range(self.width):
                self.px[y][x] = colour_at(x, y)


class ScaledPicture(Picture):
    """A picture drawn in the units of its 1x size onto a grid `scale` times as fine: each unit
    rectangle covers the pixels between its scaled edges, so lines stay sharp at any scale.
    `real` is the pixel grid; `paint` draws a function of unit coordinates at every real pixel."""

    class Row:
        def __init__(self, pic, y):
            self.pic, self.y = pic, y

        def __getitem__(self, x):
            return self.pic.get(x, self.y)

        def __setitem__(self, x, colour):
            self.pic.set(x, self.y, colour)

    class Rows:
        def __init__(self, pic):
            self.pic = pic

        def __getitem__(self, y):
            return ScaledPicture.Row(self.pic, y)

    def __init__(self, width, height, colour=(0, 0, 0), scale=1.0):
        self.width, self.height, self.scale = width, height, scale
        self.real = Picture(self.edge(width), self.edge(height), colour)
        self.px = ScaledPicture.Rows(self)

    def edge(self, value):
        return int(math.floor(value * self.scale + 0.5))

    def get(self, x, y):
        return self.real.get(min(self.edge(x), self.real.width - 1), min(self.edge(y), self.real.height - 1))

    def set(self, x, y, colour):
        self.rect(x, y, x + 1, y + 1, colour)

    def blend(self, x, y, colour, alpha):
        for py in range(self.edge(y), self.edge(y + 1)):
            for px in range(self.edge(x), self.edge(x + 1)):
                self.real.blend(px, py, colour, alpha)

    def rect(self, x0, y0, x1, y1, colour):
        self.real.rect(self.edge(x0), self.edge(y0), self.edge(x1), self.edge(y1), colour)

    def paint(self, colour_at):
        for py in range(self.real.height):
            for px in range(self.real.width):
                self.real.px[py][px] = colour_at((px + 0.5) / self.scale - 0.5, (py + 0.5) / self.scale - 0.5)

    def rounded(self):
        return self.real.rounded()


def canvas(width, height, colour=(0, 0, 0), scale=1.0):
    """The 1x picture itself, or one drawn at a finer scale."""
    if scale == 1.0:
        return Picture(width, height, colour)
    return ScaledPicture(width, height, colour, scale)


def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def gradient(stops, t):
    """The colour at t along (position, colour) stops given in rising order; flat beyond the ends."""
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return lerp(c0, c1, (t - t0) / float(t1 - t0))
    return stops[-1][1]


def scaled(colour, factor):
    return tuple(c * factor for c in colour)


# ----------------------------------------------------------------------------------------------
# Noise from an integer hash: the same numbers on every machine and every Python version.


def hash01(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) / 4294967296.0


def value_noise(x, y, seed):
    xi, yi = math.floor(x), math.floor(y)
    fx, fy = x - xi, y - yi
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = hash01(xi, yi, seed) + (hash01(xi + 1, yi, seed) - hash01(xi, yi, seed)) * sx
    bottom = hash01(xi, yi + 1, seed) + (hash01(xi + 1, yi + 1, seed) - hash01(xi, yi + 1, seed)) * sx
    return top + (bottom - top) * sy


def fbm(x, y, seed, octaves=3):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for octave in range(octaves):
        total += value_noise(x, y, seed + octave * 17) * amplitude
        norm += amplitude
        x, y, amplitude = x * 2.03, y * 2.03, amplitude * 0.5
    return total / norm


# ----------------------------------------------------------------------------------------------
# Pixel fonts: '#' is ink. Glyphs differ in width; rows are all of one glyph's width.

SMALL_FONT = {  # 5 rows
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "G": [".###", "#...", "#.##", "#..#", ".##."],
    "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["#", "#", "#", "#", "#"],
    "J": ["..#", "..#", "..#", "#.#", ".#."],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", ".##."],
    "P": ["##.", "#.#", "##.", "#..", "#.."],
    "Q": [".##.", "#..#", "#..#", "#.#.", ".#.#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"],
    "S": [".##", "#..", ".#.", "..#", "##."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."],
    "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
    "Z": ["###", "..#", ".#.", "#..", "###"],
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["##.", "..#", ".#.", "#..", "###"],
    "3": ["##.", "..#", ".#.", "..#", "##."],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "##.", "..#", "##."],
    "6": [".##", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "##."],
    ".": [".", ".", ".", ".", "#"],
    ":": [".", "#", ".", "#", "."],
    "-": ["...", "...", "###", "...", "..."],
    "]": ["##", ".#", ".#", ".#", "##"],
    "_": ["...", "...", "...", "...", "###"],
    " ": ["..", "..", "..", "..", ".."],
}

TALL_FONT = {  # 7 rows
    "A": [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "####"],
    "F": ["####", "#...", "#...", "###.", "#...", "#...", "#..."],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..##", "...#", "...#", "...#", "...#", "#..#", ".##."],
    "K": ["#..#", "#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"],
    "N": ["#..#", "##.#", "##.#", "#.##", "#.##", "#..#", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "Q": [".##.", "#..#", "#..#", "#..#", "#..#", "#.#.", ".#.#"],
    "R": ["###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"],
    "S": [".###", "#...", "#...", ".##.", "...#", "...#", "###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "V": ["#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#..", "..#.."],
    " ": ["...", "...", "...", "...", "...", "...", "..."],
}


def text_width(font, text, scale=1):
    return (sum(len(font[ch][0]) + 1 for ch in text) - 1) * scale


def draw_text(pic, font, text, x, y, colour, scale=1, shadow=None):
    """Draws text with its top-left corner at x, y; shadow is a colour one scaled pixel right and down."""
    if shadow is not None:
        draw_text(pic, font, text, x + scale, y + scale, shadow, scale)
    for ch in text:
        glyph = font[ch]
        for gy, row in enumerate(glyph):
            for gx, ink in enumerate(row):
                if ink == "#":
                    pic.rect(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
        x += (len(glyph[0]) + 1) * scale
    return x


def coverage(shapes, x, y, samples=4):
    """How much of pixel x, y the shapes cover, 0..1, from samples x samples points inside it."""
    hits = 0
    for j in range(samples):
        for i in range(samples):
            if any(s(x + (i + 0.5) / samples, y + (j + 0.5) / samples) for s in shapes):
                hits += 1
    return hits / float(samples * samples)


# ----------------------------------------------------------------------------------------------
# The title letters: shapes in a box 36 units high (baseline at 36), drawn at any size with
# anti-aliasing. Thick stems and thin hairlines, flat feet, for a carved, old-style look.


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    return inside


def ring(cx, cy, rxo, ryo, rxi, ryi, keep=lambda dx, dy: True):
    def inside(x, y):
        dx, dy = x - cx, y - cy
        outer = (dx / rxo) ** 2 + (dy / ryo) ** 2 <= 1.0
        inner = (dx / rxi) ** 2 + (dy / ryi) ** 2 < 1.0
        return outer and not inner and keep(dx, dy)

    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


TITLE_GLYPHS = {  # letter: (advance width, shapes)
    "T": (30, [rect(0, 0, 30, 6), rect(11.5, 0, 18.5, 36), rect(0, 0, 3, 11), rect(27, 0, 30, 11),
               rect(7, 32, 23, 36)]),
    "A": (35, [polygon([(14, 0), (18, 0), (7, 36), (2, 36)]), polygon([(15, 0), (22, 0), (34, 36), (26, 36)]),
               rect(8, 22, 27, 26), rect(0, 33, 10, 36), rect(23, 33, 36, 36)]),
    "R": (32, [rect(2, 0, 9, 36), rect(0, 0, 18, 5), rect(2, 17, 18, 21),
               ring(18, 10.5, 10, 10.5, 4.5, 5.5, lambda dx, dy: dx >= 0),
               polygon([(13, 21), (20, 21), (31, 36), (23, 36)]), rect(0, 33, 12, 36)]),
    "N": (33, [rect(2, 0, 6.5, 36), rect(26.5, 0, 31, 36), polygon([(2, 0), (9.5, 0), (31, 36), (23.5, 36)]),
               rect(0, 0, 9.5, 3), rect(0, 33, 9, 36), rect(23, 0, 33, 3)]),
    "E": (28, [rect(2, 0, 9, 36), rect(0, 0, 26, 5), rect(2, 16, 21, 20), rect(0, 31, 27, 36),
               rect(23, 0, 26, 10), rect(24, 26, 27, 36), rect(18, 13, 21, 23)]),
    "L": (27, [rect(2, 0, 9, 36), rect(0, 0, 12, 3), rect(0, 31, 27, 36), rect(24, 25, 27, 36)]),
    "a": (25, [ring(11, 25.5, 10.5, 10.5, 4.8, 5.8), rect(16, 13, 22.5, 36), rect(16, 33, 25, 36)]),
    "r": (22, [rect(1, 12, 7.5, 36), rect(0, 33, 11, 36), rect(0, 12, 7.5, 15),
               ring(15, 24, 11, 12, 6, 7.5, lambda dx, dy: dy <= -2 and dx <= 4), ellipse(19, 17, 3.2, 3.2)]),
    "n": (27, [rect(1, 12, 7.5, 36), rect(18, 24, 24.5, 36), ring(13, 24, 11.5, 12, 5.5, 7.5, lambda dx, dy: dy <= 0),
               rect(0, 33, 10, 36), rect(16, 33, 26, 36), rect(0, 12, 7.5, 15)]),
    "e": (26, [ring(12.5, 24, 12, 12, 6.5, 7.5, lambda dx, dy: not (dx > 2 and 2 < dy < 7.5)),
               rect(1, 22, 24, 26)]),
    "l": (11, [rect(2, 0, 8.5, 36), rect(0, 0, 8.5, 3), rect(0, 33, 11, 36)]),
}
TITLE_SPACING = 3


def title_width(text, cap_height):
    units = sum(TITLE_GLYPHS[ch][0] for ch in text) + TITLE_SPACING * (len(text) - 1)
    return units * cap_height / 36.0


def title_mask(width, height, text, left, top, cap_height):
    """Coverage (0..1) of the title text over a width x height grid, its cap line at top."""
    scale = cap_height / 36.0
    mask = [[0.0] * width for _ in range(height)]
    pen = left
    for ch in text:
        advance, shapes = TITLE_GLYPHS[ch]

        def placed(x, y, pen=pen, shapes=shapes):
            return any(shape((x - pen) / scale, (y - top) / scale) for shape in shapes)

        x0, x1 = int(pen - 2 * scale) - 1, int(pen + (advance + 2) * scale) + 2
        for py in range(max(int(top - scale) - 1, 0), min(int(top + 37 * scale) + 2, height)):
            for px in range(max(x0, 0), min(x1, width)):
                mask[py][px] = max(mask[py][px], coverage([placed], px, py))
        pen += (advance + TITLE_SPACING) * scale
    return mask


def mask_at(mask, x, y):
    if 0 <= y < len(mask) and 0 <= x < len(mask[0]):
        return mask[y][x]
    return 0.0


def paint_title(pic, mask, top_colour, bottom_colour, outline, shadow, top, bottom, shadow_offset=3):
    """Lays a carved title over the picture: drop shadow, dark rim, graded fill, lit upper-left edges."""
    h, w = len(mask), len(mask[0])
    for y in range(h):
        for x in range(w):
            pic.blend(x, y, shadow, 0.8 * mask_at(mask, x - shadow_offset, y - shadow_offset))
    for y in range(h):
        for x in range(w):
            rim = max(mask_at(mask, x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            pic.blend(x, y, outline, rim)
    for y in range(h):
        fill = lerp(top_colour, bottom_colour, (y - top) / float(max(bottom - top, 1)))
        for x in range(w):
            m = mask[y][x]
            if m <= 0:
                continue
            lit = m - mask_at(mask, x - 1, y - 1)
            dim = m - mask_at(mask, x + 1, y + 1)
            colour = fill
            if lit > 0.5:
                colour = lerp(fill, (255, 250, 235), 0.55)
            elif dim > 0.5:
                colour = scaled(fill, 0.72)
            pic.blend(x, y, colour, m)


# ----------------------------------------------------------------------------------------------
# The emblem: a ring around an arrowhead pointing up.


def emblem_shapes(cx, cy, radius):
    r = radius
    arrow = [(0, -0.52), (0.44, 0.36), (0, 0.14), (-0.44, 0.36)]
    return [ring(cx, cy, r, r, r * 0.75, r * 0.75), polygon([(cx + r * dx, cy + r * dy) for dx, dy in arrow])]


# ----------------------------------------------------------------------------------------------
# Colour reduction: median cut over the colours used, then the nearest entry for each pixel.


def median_cut(pixels, limit):
    counts = {}
    for row in pixels:
        for p in row:
            counts[p] = counts.get(p, 0) + 1
    if len(counts) <= limit:
        return pixels
    boxes = [sorted(counts.items())]

    def spread(box):
        ranges = [max(c[0][k] for c in box) - min(c[0][k] for c in box) for k in range(3)]
        widest = max(range(3), key=lambda k: ranges[k])
        return ranges[widest] * math.sqrt(sum(c[1] for c in box)), widest

    while len(boxes) < limit:
        splittable = [b for b in boxes if len(b) > 1]
        if not splittable:
            break
        box = max(splittable, key=lambda b: spread(b)[0])
        channel = spread(box)[1]
        box.sort(key=lambda c: (c[0][channel], c[0]))
        half, acc, cut = sum(c[1] for c in box) / 2.0, 0, 1
        for i, (_, n) in enumerate(box[:-1]):
            acc += n
            if acc >= half:
                cut = i + 1
                break
        boxes.remove(box)
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(sum(c[k] * n for c, n in box) / total + 0.5) for k in range(3)))
    nearest = {}
    for colour in counts:
        nearest[colour] = min(palette, key=lambda p: (sum((a - b) ** 2 for a, b in zip(colour, p)), p))
    return [[nearest[p] for p in row] for row in pixels]


def save(art):
    """Writes one file after checking that its own header keeps to the limits it must meet."""
    facts = imagefiles.header_facts(art.name, art.data)
    wanted = (art.width, art.height, art.bits_per_pixel, len(art.images) if art.images else 1)
    if (facts[0], facts[1], facts[2], facts[4]) != wanted or facts[3] > art.max_colours:
        raise ValueError("%s: %dx%d, %d bits, %d colours, %d images; wanted %dx%d, %d bits, at most %d colours, "
                         "%d images" % ((art.name,) + facts + wanted[:3] + (art.max_colours, wanted[3])))
    with open(os.path.join(ASSETS, art.name), "wb") as f:
        f.write(art.data)


# ----------------------------------------------------------------------------------------------
# The status picture: a dusty sky over a rocky valley between two dark halls, the title across
# the middle and the credits along the bottom.

STATUS_SIZE = (268, 99)


def status_picture(scale=1.0):
    w, h = STATUS_SIZE
    pic = canvas(w, h, scale=scale)
    sky_stops = [(0, (156, 126, 86)), (22, (138, 108, 72)), (44, (92, 66, 42)), (70, (58, 40, 26))]

    def sky(x, y):
        base = gradient(sky_stops, y)
        calm = min(1.0, max(0.0, (y - 14) / 14.0))
        streak = fbm(x / 38.0, y / 5.0, 1) - 0.5
        return scaled(base, 1.0 + streak * (0.05 + 0.20 * calm))

    pic.paint(sky)

    # Far crags: two ridges, the nearer one darker.
    for seed, level, depth, colour in ((3, 52, 12, (78, 56, 36)), (5, 64, 10, (52, 36, 23))):
        for x in range(w):
            top = level - depth * fbm(x / 26.0, 0.5, seed)
            for y in range(max(int(top), 0), h):
                grain = fbm(x / 3.0, y / 3.0, seed + 40) - 0.5
                pic.px[y][x] = scaled(colour, 1.0 + grain * 0.35)

    # Two dark halls framing the valley: towers with pointed roofs and lit arched windows.
    hall = (34, 24, 16)
    for x0, x1, top in ((0, 30, 44), (14, 42, 34), (226, 268, 30), (238, 258, 22)):
        pic.rect(x0, top, x1, h, hall)
        for y in range(top + 3, h):
            for x in range(x0, x1):
                if y % 4 == 0 or (x + (y // 4) % 2 * 3) % 6 == 0:
                    pic.px[y][x] = (42, 30, 20)
        mid, half = (x0 + x1) / 2.0, (x1 - x0) / 2.0
        for y in range(top - int(half * 0.9), top):
            reach = half * (y - (top - half * 0.9)) / (half * 0.9)
            pic.rect(int(mid - reach + 0.5), y, int(mid + reach + 0.5), y + 1, hall)
        for x in range(x0, x1, 4):
            pic.rect(x, top, x + 2, top + 2, (46, 33, 22))
    for wx, wy in ((20, 50), (30, 50), (244, 40), (250, 40), (232, 56), (252, 60)):
        for y in range(wy - 3, wy + 7):
            for x in range(wx - 2, wx + 2):
                arch = y >= wy or abs(x + 0.5 - wx) <= (y - (wy - 3)) * 0.7 + 0.4
                if arch:
                    glow = 1.0 - (y - wy + 3) / 14.0
                    pic.px[y][x] = lerp((120, 60, 20), (230, 150, 60), glow)
    for cx, cy in ((20, 50), (30, 50), (247, 40), (232, 56), (252, 60)):
        for y in range(cy - 12, cy + 14):
            for x in range(cx - 12, cx + 12):
                d = math.hypot(x + 0.5 - cx, (y + 0.5 - cy) * 1.2)
                if pic.inside(x, y) and d > 3:
                    pic.blend(x, y, (200, 110, 40), 0.16 * max(0.0, 1.0 - d / 12.0))

    # Rocky ground with scattered stones, then a dark floor strip under the credits.
    for x in range(w):
        top = 80 - 4 * fbm(x / 14.0, 2.5, 9)
        for y in range(int(top), h):
            grain = fbm(x / 2.5, y / 2.0, 11) - 0.5
            pic.px[y][x] = scaled((44, 31, 20), 1.0 + grain * 0.5)
    stones = [(int(hash01(i, 1, 21) * w), 81 + int(hash01(i, 2, 21) * 8), 2 + int(hash01(i, 3, 21) * 4))
              for i in range(26)]
    for sx, sy, r in stones:
        for y in range(sy - r, sy + r + 1):
            for x in range(sx - 2 * r, sx + 2 * r + 1):
                d = ((x - sx) / (2.0 * r)) ** 2 + ((y - sy) / float(r)) ** 2
                if d <= 1.0 and pic.inside(x, y):
                    light = 0.5 - 0.5 * ((x - sx) / (2.0 * r) + (y - sy) / float(r))
                    pic.px[y][x] = lerp((40, 28, 18), (92, 70, 48), light)
    for y in range(89, h):
        for x in range(w):
            pic.px[y][x] = lerp(pic.px[y][x], (22, 15, 9), 0.6 + 0.4 * (y - 89) / 10.0)

    cap = 34
    left = (w - title_width("TARNEL", cap)) / 2.0
    top = 30
    # The title at the finer grid's own resolution.
    grid = getattr(pic, "real", pic)
    mask = title_mask(grid.width, grid.height, "TARNEL", left * scale, top * scale, cap * scale)
    paint_title(grid, mask, (246, 234, 206), (190, 160, 114), (26, 16, 9), (14, 9, 5), top * scale,
                (top + cap) * scale, int(3 * scale + 0.5))

    credits = "TARNEL 2.0 - QUAKE SERVER SHORTCUTS - MADE BY THE TARNEL TEAM"
    x = (w - text_width(SMALL_FONT, credits)) // 2
    draw_text(pic, SMALL_FONT, credits, x, 92, (218, 200, 164), shadow=(8, 5, 2))
    return median_cut(pic.rounded(), 50)


# ----------------------------------------------------------------------------------------------
# The three help pictures: small screens in the classic grey window style.

WHITE, BLACK = (255, 255, 255), (0, 0, 0)
SILVER, GREY, DARK = (192, 192, 192), (128, 128, 128), (64, 64, 64)
NAVY, TEAL = (0, 0, 128), (0, 128, 128)


def window_frame(pic, x0, y0, x1, y1):
    """A raised window box with a navy caption and its three small buttons; returns the client top."""
    pic.rect(x0, y0, x1, y1, SILVER)
    pic.bevel(x0, y0, x1, y1, SILVER, BLACK)
    pic.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, WHITE, GREY)
    pic.rect(x0 + 2, y0 + 2, x1 - 2, y0 + 9, NAVY)
    pic.rect(x0 + 4, y0 + 4, x0 + 5, y0 + 7, (255, 255, 0))
    pic.hline(x0 + 7, x0 + 7 + (x1 - x0) // 3, y0 + 5, WHITE)
    for i in range(3):
        bx = x1 - 3 - (i + 1) * 6
        pic.rect(bx, y0 + 3, bx + 5, y0 + 8, SILVER)
        pic.bevel(bx, y0 + 3, bx + 5, y0 + 8, WHITE, DARK)
    return y0 + 9


SHORTCUT_ICON = [
    "kkkkkk..",
    "kwwwwkk.",
    "kwwwwkwk",
    "kwwwwkkk",
    "kwrrrrwk",
    "kwrwwrwk",
    "kwwrrwwk",
    "kwwwwwwk",
    "kkkkkkkk",
]


def help_folder_picture(scale=1.0):
    pic = canvas(81, 68, TEAL, scale)
    top = window_frame(pic, 0, 0, 74, 68)
    for i, width in enumerate((5, 4, 5, 6)):
        pic.hline(4 + i * 9, 4 + i * 9 + width, top + 3, BLACK)
    pic.rect(2, top + 6, 72, 66, WHITE)
    pic.hline(2, 72, top + 6, GREY)
    legend = {"k": BLACK, "w": WHITE, "r": (200, 0, 0)}
    selected = {"k": NAVY, "w": (128, 128, 255), "r": (100, 0, 128)}
    for row in range(4):
        for col in range(4):
            x, y = 6 + col * 17, top + 9 + row * 14
            chosen = (row, col) == (1, 1)
            pic.stamp(x + 2, y, SHORTCUT_ICON, selected if chosen else legend)
            label = 4 + (row * 3 + col * 5) % 7
            lx = x + 6 - label // 2
            if chosen:
                pic.rect(lx - 1, y + 10, lx + label + 1, y + 13, NAVY)
                pic.hline(lx, lx + label, y + 11, WHITE)
            else:
                pic.hline(lx, lx + label, y + 11, DARK)
    # The context menu, opened on the chosen shortcut, with one item lit under the pointer.
    mx0, my0, mx1, my1 = 30, 27, 79, 68
    pic.rect(mx0, my0, mx1, my1, SILVER)
    pic.bevel(mx0, my0, mx1, my1, SILVER, BLACK)
    pic.bevel(mx0 + 1, my0 + 1, mx1 - 1, my1 - 1, WHITE, GREY)
    items = [16, 19, 20, 18, None, 24, 24, 24]
    y = my0 + 3
    for i, width in enumerate(items):
        if width is None:
            pic.hline(mx0 + 3, mx1 - 3, y + 1, GREY)
            pic.hline(mx0 + 3, mx1 - 3, y + 2, WHITE)
            y += 4
            continue
        lit = i == 1
        if lit:
            pic.rect(mx0 + 3, y, mx1 - 3, y + 5, NAVY)
        pic.rect(mx0 + 6, y + 2, mx0 + 6 + width, y + 3 + (1 if i == 0 else 0), WHITE if lit else BLACK)
        y += 5
    cursor = ["k.....", "kk....", "kwk...", "kwwk..", "kwwwk.", "kwwwwk", "kwwkkk", "kk.kw.", "k...kw"]
    pic.stamp(58, my0 + 10, cursor, {"k": BLACK, "w": WHITE})
    return pic.rounded()


def help_browser_picture(scale=1.0):
    pic = canvas(81, 68, TEAL, scale)
    top = window_frame(pic, 0, 0, 81, 68)
    for i, width in enumerate((4, 4, 5, 7, 5)):
        pic.hline(4 + i * 9, 4 + i * 9 + width, top + 3, BLACK)
    # Toolbar: back, forward, stop, reload, home.
    ty = top + 6
    pic.hline(2, 79, ty, GREY)
    pic.hline(2, 79, ty + 1, WHITE)
    green, red, blue, brown = (0, 150, 0), (210, 20, 20), (40, 90, 200), (150, 100, 40)
    arrows = {
        "back": ["...g.", "..gg.", ".gggg", "..gg.", "...g."],
        "fwd": [".g...", ".gg..", "gggg.", ".gg..", ".g..."],
        "stop": [".rrr.", "rrrrr", "rrwrr", "rrrrr", ".rrr."],
        "reload": [".bbb.", "b...b", "b..bb", "b...b", ".bbb."],
        "home": ["..h..", ".hhh.", "hhhhh", ".h.h.", ".hhh."],
    }
    legend = {"g": green, "r": red, "w": WHITE, "b": blue, "h": brown}
    for i, name in enumerate(("back", "fwd", "stop", "reload", "home")):
        bx = 4 + i * 10
        pic.bevel(bx, ty + 3, bx + 9, ty + 12, WHITE, GREY)
        pic.stamp(bx + 2, ty + 5, arrows[name], legend)
    ay = ty + 14
    pic.rect(3, ay, 78, ay + 6, WHITE)
    pic.bevel(3, ay, 78, ay + 6, GREY, WHITE)
    pic.hline(6, 40, ay + 3, DARK)
    # The page: a heading, a line of text, then a list of underlined links with small file icons.
    py0 = ay + 8
    pic.rect(2, py0, 73, 66, WHITE)
    pic.bevel(2, py0, 73, 66, GREY, WHITE)
    pic.rect(73, py0, 79, 66, (224, 224, 224))
    pic.rect(73, py0, 79, py0 + 5, SILVER)
    pic.bevel(73, py0, 79, py0 + 5, WHITE, GREY)
    pic.rect(73, py0 + 8, 79, py0 + 16, SILVER)
    pic.bevel(73, py0 + 8, 79, py0 + 16, WHITE, GREY)
    pic.rect(6, py0 + 3, 38, py0 + 6, (128, 0, 0))
    pic.hline(6, 62, py0 + 8, SILVER)
    pic.hline(6, 48, py0 + 10, SILVER)
    link_blue = (0, 0, 238)
    for i, width in enumerate((30, 42, 24, 36)):
        y = py0 + 14 + i * 5
        pic.rect(6, y - 1, 9, y + 2, (200, 0, 0))
        pic.hline(12, 12 + width, y, (80, 80, 255))
        pic.hline(12, 12 + width, y + 1, link_blue)
    return pic.rounded()


CONSOLE_SERVERS = [  # key, name, address
    ("F1", "FRAG HALL", "10.0.0.7"),
    ("F2", "RUSTY PIT", "10.0.0.9"),
    ("F3", "THE CRYPT", "10.0.1.2"),
    ("F4", "LAVA BASE", "10.0.2.5"),
    ("F5", "LAN PARTY", "10.0.3.1"),
]


def help_console_picture(scale=1.0):
    w, h = 98, 68
    pic = canvas(w, h, scale=scale)
    for y in range(h):
        for x in range(w):
            grain = fbm(x / 4.0, y / 4.0, 31)
            pic.px[y][x] = lerp((18, 11, 6), (52, 34, 20), grain * grain * 1.6)
    gold, orange = (236, 184, 72), (214, 120, 36)
    draw_text(pic, SMALL_FONT, "TARNEL SERVER LIST", 2, 2, gold, shadow=BLACK)
    for i, (key, name, address) in enumerate(CONSOLE_SERVERS):
        y = 12 + i * 7
        draw_text(pic, SMALL_FONT, key, 2, y, gold, shadow=BLACK)
        draw_text(pic, SMALL_FONT, name, 13, y, orange, shadow=BLACK)
        draw_text(pic, SMALL_FONT, address, 56, y, orange, shadow=BLACK)
    draw_text(pic, SMALL_FONT, "]_", 2, 49, gold, shadow=BLACK)
    draw_text(pic, SMALL_FONT, "2.0", w - 14, 49, orange)
    # The console's lower edge, and a glimpse of the dark hall beneath it.
    pic.rect(0, 56, w, 57, (150, 96, 40))
    pic.rect(0, 57, w, 58, (90, 56, 24))
    for y in range(58, h):
        depth = y - 50.0
        for x in range(w):
            across = (x - 40) / depth
            if abs(across) > 3.0:
                base = (30, 21, 13) if (y + (x // 5) % 2 * 2) % 4 else (22, 15, 9)
            else:
                base = lerp((48, 34, 22), (96, 70, 44), (depth - 8) / 9.0)
                if abs(across * 2 - round(across * 2)) < 0.5 / depth * 2 or y in (60, 63, 67):
                    base = scaled(base, 0.7)
            pic.px[y][x] = base
    return median_cut(pic.rounded(), 32)


# ----------------------------------------------------------------------------------------------
# The icons.


PICTURE_SCALES = (150, 200)  # beside the 1x pictures, for screens of 144 and 192 DPI
ICON_SIZES = (32, 16, 20, 24, 40, 48, 64, 256)  # the 32 first: the size the windows ask for


def samples_for(size):
    """Coverage samples per pixel side: fine at small sizes, where every pixel shows."""
    return 4 if size <= 48 else (2 if size <= 64 else 1)


def at_size(shapes, size):
    """Shapes drawn for a 32-unit icon, as they fall on a size x size grid."""
    unit = 32.0 / size
    return [lambda x, y, shape=shape: shape(x * unit, y * unit) for shape in shapes]


def emblem_icon(size=32):
    """The sixteen standard colours: the red emblem, outlined, on nothing."""
    palette = [BLACK, (128, 0, 0), (0, 128, 0), (128, 128, 0), NAVY, (128, 0, 128), TEAL, SILVER, GREY,
               (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), WHITE]
    shapes = at_size(emblem_shapes(16, 16, 15.0), size)
    samples = samples_for(size)
    rim = max(1, size // 32)
    pixels = [[BLACK] * size for _ in range(size)]
    inked = [[coverage(shapes, x, y, samples) >= 0.5 for x in range(size)] for y in range(size)]
    opaque = [[False] * size for _ in range(size)]

    def ink(x, y):
        return 0 <= x < size and 0 <= y < size and inked[y][x]

    for y in range(size):
        for x in range(size):
            if inked[y][x]:
                # Lit from the upper left: yellow on the lit rims of that half, deep red on the far rims.
                lit_edge = not ink(x - rim, y - rim)
                shade_edge = not ink(x + rim, y + rim)
                if lit_edge and x + y < 26 * size / 32.0:
                    pixels[y][x] = (255, 255, 0)
                elif shade_edge:
                    pixels[y][x] = (128, 0, 0)
                else:
                    pixels[y][x] = (255, 0, 0)
                opaque[y][x] = True
            elif any(ink(x + dx, y + dy) for dx in range(-rim, rim + 1) for dy in range(-rim, rim + 1)):
                opaque[y][x] = True
    return pixels, opaque, palette


def capsule_chain(points, radius):
    """A limb: round-ended thick segments through the given joints."""
    def inside(x, y):
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= radius * radius:
                return True
        return False

    return inside


OUTLINE = (22, 14, 8)

# A runner facing right, mid-stride: (shape, colour, outlined against what lies behind it), back to front.
RUNNER_PARTS = [
    (capsule_chain([(10.5, 21.5), (6.5, 25.5), (2.5, 23.5)], 1.5), (84, 62, 36), False),  # far leg
    (capsule_chain([(2.5, 23.5), (1.2, 22.3)], 1.4), (58, 38, 20), False),  # its boot
    (capsule_chain([(12.5, 16.5), (8.5, 19), (6, 16.5)], 1.2), (110, 80, 46), False),  # far arm
    (capsule_chain([(12.8, 15), (10.5, 21.5)], 2.6), (158, 118, 66), False),  # body
    (capsule_chain([(11, 21.5), (16, 24.5), (15.5, 29.5)], 1.6), (124, 92, 52), True),  # near leg
    (capsule_chain([(15.5, 29.8), (19.5, 29.8)], 1.3), (64, 42, 22), False),  # its boot
    (capsule_chain([(13.5, 16.5), (17.5, 19.5), (20, 16)], 1.2), (170, 130, 76), True),  # near arm
    (ellipse(20.2, 15.7, 1.5, 1.5), (226, 176, 128), False),  # fist
    (ellipse(13.8, 11, 3.3, 3.3), (226, 176, 128), True),  # head
    (lambda x, y: ellipse(13.8, 11, 3.3, 3.3)(x, y) and (y < 9.8 or x < 13.2), (88, 60, 32), False),  # hair
]
RUNNER_EYE = (15, 11)


def runner_icon(size=32):
    """The running figure, with the emblem small at the upper right; outlines one pixel wide per 32."""
    pic = Picture(size, size)
    opaque = [[False] * size for _ in range(size)]
    samples = samples_for(size)
    line = max(1, size // 32)

    def near(x, y, reach):
        return [(x + dx, y + dy) for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)
                if abs(dx) + abs(dy) <= reach and (dx or dy) and pic.inside(x + dx, y + dy)]

    def lay(shapes, colour, separate):
        shapes = at_size(shapes, size)
        mask = {(x, y) for y in range(size) for x in range(size) if coverage(shapes, x, y, samples) >= 0.5}
        if separate:
            for x, y in mask:
                for n in near(x, y, line):
                    if n not in mask and opaque[n[1]][n[0]]:
                        pic.set(n[0], n[1], OUTLINE)
        for x, y in mask:
            pic.set(x, y, colour)
            opaque[y][x] = True

    for shape, colour, separate in RUNNER_PARTS:
        lay([shape], colour, separate)
    eye = size / 32.0
    pic.rect(int(RUNNER_EYE[0] * eye), int(RUNNER_EYE[1] * eye), int(RUNNER_EYE[0] * eye) + line,
             int(RUNNER_EYE[1] * eye) + line, OUTLINE)
    lay([ellipse(26, 6, 5.5, 5.5)], (70, 8, 4), False)
    lay(emblem_shapes(26, 6, 5.5), (232, 44, 20), False)
    # Light from above: paler pixels wherever those above are empty.
    for y in reversed(range(1, size)):
        for x in range(size):
            lit = any(y - d < 0 or not opaque[y - d][x] for d in range(1, line + 1))
            if opaque[y][x] and lit and pic.get(x, y) != OUTLINE:
                pic.set(x, y, lerp(pic.get(x, y), (255, 236, 190), 0.4))
    edge = [(x, y) for y in range(size) for x in range(size)
            if not opaque[y][x] and any(opaque[ny][nx] for nx, ny in near(x, y, line))]
    for x, y in edge:
        pic.set(x, y, OUTLINE)
        opaque[y][x] = True
    return pic.rounded(), opaque


# ----------------------------------------------------------------------------------------------
# The favourites page's banner and its two button pictures: warm colours on black.


def banner_picture():
    w, h = 395, 67
    pic = Picture(w, h)
    shapes = emblem_shapes(34, 33, 27.0)
    for y in range(h):
        for x in range(70):
            cov = coverage(shapes, x, y)
            if cov > 0:
                pic.blend(x, y, lerp((255, 120, 60), (150, 10, 0), (x + y - 20) / 80.0), cov)
    cap, left, top = 40, 78, 4
    mask = title_mask(w, h, "Tarnel", left, top, cap)
    paint_title(pic, mask, (255, 226, 120), (214, 70, 16), (70, 16, 4), (40, 10, 4), top, top + cap, 2)
    subtitle = "FAVOURITE QUAKE SERVERS"
    draw_text(pic, TALL_FONT, subtitle, left + 2, 50, (232, 160, 70), scale=2, shadow=(90, 30, 8))
    rule_x = left + 8 + text_width(TALL_FONT, subtitle, 2)
    for x in range(rule_x, w - 8):
        pic.blend(x, 56, (200, 70, 20), 1.0 - (x - rule_x) / float(w - 8 - rule_x))
    return median_cut(pic.rounded(), 64)


def button_picture(word, top_colour, bottom_colour):
    pic = Picture(20, 10)
    x = (20 - text_width(TALL_FONT, word)) // 2
    draw_text(pic, TALL_FONT, word, x, 1, WHITE)
    for y in range(1, 8):
        for px in range(20):
            if pic.get(px, y) == WHITE:
                pic.set(px, y, lerp(top_colour, bottom_colour, (y - 1) / 6.0))
    pic.hline(x, x + text_width(TALL_FONT, word), 9, scaled(bottom_colour, 0.5))
    return pic.rounded()


# ----------------------------------------------------------------------------------------------


# One written file: what the program expects of it, the pixels drawn (with, for an icon, where it is
# opaque) and the file's bytes.
# An icon file holds several sizes: `images` lists each as (size, pixels, opaque), the first one the
# image the other fields describe.
Artwork = collections.namedtuple("Artwork", "name width height bits_per_pixel max_colours pixels opaque data images",
                                 defaults=(None,))


def icon_artwork(name, draw, bits_per_pixel, max_colours):
    """Every size of one icon: colour-mapped images, the 256-pixel one as PNG."""
    images, encoded = [], []
    for size in ICON_SIZES:
        drawn = draw(size)
        pixels, opaque, palette = drawn if len(drawn) == 3 else drawn + (None,)
        images.append((size, pixels, opaque))
        encoded.append(imagefiles.png_icon_image(pixels, opaque) if size == 256 else
                       imagefiles.ico_image(pixels, opaque, bits_per_pixel, palette))
    first = images[0]
    return Artwork(name, first[0], first[0], bits_per_pixel, max_colours, first[1], first[2],
                   imagefiles.ico_file(encoded), images)


def artwork():
    """Draws every picture and icon and encodes each into its file, in the order they are written."""
    status, folder, browser, console = (status_picture(), help_folder_picture(), help_browser_picture(),
                                        help_console_picture())
    banner = banner_picture()
    join = button_picture("JOIN", (150, 255, 120), (30, 160, 30))
    info = button_picture("INFO", (255, 230, 120), (230, 110, 20))
    return [
        Artwork("status.bmp", 268, 99, 8, 50, status, None, imagefiles.bmp_bytes(status, 50)),
        Artwork("help1.bmp", 81, 68, 8, 25, folder, None, imagefiles.bmp_bytes(folder, 25)),
        Artwork("help2.bmp", 81, 68, 8, 32, browser, None, imagefiles.bmp_bytes(browser, 32)),
        Artwork("help3.bmp", 98, 68, 8, 32, console, None, imagefiles.bmp_bytes(console, 32)),
    ] + [
        Artwork("%s-%d.bmp" % (stem, percent), len(pixels[0]), len(pixels), 8, colours, pixels, None,
                imagefiles.bmp_bytes(pixels, colours))
        for percent in PICTURE_SCALES
        for stem, draw, colours in (("status", status_picture, 50), ("help1", help_folder_picture, 25),
                                    ("help2", help_browser_picture, 32), ("help3", help_console_picture, 32))
        for pixels in (draw(percent / 100.0),)
    ] + [
        icon_artwork("tarnel.ico", runner_icon, 8, 256),
        icon_artwork("form.ico", emblem_icon, 4, 16),
        Artwork("servers.GIF", 395, 67, 8, 256, banner, None, imagefiles.gif_bytes(banner)),
        Artwork("join.gif", 20, 10, 8, 256, join, None, imagefiles.gif_bytes(join)),
        Artwork("info.gif", 20, 10, 8, 256, info, None, imagefiles.gif_bytes(info)),
    ]


def main():
    for art in artwork():
        save(art)


if __name__ == "__main__":
    main()
