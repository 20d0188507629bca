#!/usr/bin/env python3
# Decodes every bitmap, icon and GIF in assets/ with ImageMagick, a decoder of its own, and compares
# sizes, colours and pixels with what scripts/make_artwork.py draws. Usage: decode_artwork.py SOURCE_DIR
"""The artwork as another program reads it."""

import os
import shutil
import subprocess
import sys
import unittest

SOURCE_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__),
                                                                                      os.pardir, os.pardir))
ASSETS = os.path.join(SOURCE_DIR, "assets")
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts"))
import make_artwork  # noqa: E402  (found through the path above)

BLACK, SILVER, TEAL, NAVY = (0, 0, 0), (192, 192, 192), (0, 128, 128), (0, 0, 128)
CLEAR = None  # a transparent pixel of an icon

# What the program's windows and page expect of each file: format, size, most colours, and a few
# pixels whose colour follows from the picture itself (frames, corners, the underline of a button),
# so a file read upside down or through the wrong palette entry shows.
EXPECTED = {
    "status.bmp": ("BMP3", 268, 99, 50, {}),
    "help1.bmp": ("BMP3", 81, 68, 25, {(0, 0): SILVER, (73, 0): BLACK, (0, 67): BLACK, (78, 2): TEAL,
                                       (80, 67): TEAL, (2, 2): NAVY}),
    "help2.bmp": ("BMP3", 81, 68, 32, {(0, 0): SILVER, (80, 0): BLACK, (0, 67): BLACK, (2, 2): NAVY}),
    "help3.bmp": ("BMP3", 98, 68, 32, {}),
    # The same drawn at 1.5x and 2x: each edge scaled and rounded.
    "status-150.bmp": ("BMP3", 402, 149, 50, {}),
    "help1-150.bmp": ("BMP3", 122, 102, 25, {(0, 0): SILVER, (121, 101): TEAL}),
    "help2-150.bmp": ("BMP3", 122, 102, 32, {(0, 0): SILVER}),
    "help3-150.bmp": ("BMP3", 147, 102, 32, {}),
    "status-200.bmp": ("BMP3", 536, 198, 50, {}),
    "help1-200.bmp": ("BMP3", 162, 136, 25, {(0, 0): SILVER, (1, 1): SILVER, (161, 135): TEAL}),
    "help2-200.bmp": ("BMP3", 162, 136, 32, {(0, 0): SILVER, (161, 0): BLACK}),
    "help3-200.bmp": ("BMP3", 196, 136, 32, {}),
    # Every size an icon file holds; the fixed pixels are those of its first, 32-pixel image.
    "tarnel.ico": ("ICO", 32, 32, 256, {(0, 0): CLEAR, (31, 31): CLEAR}),
    "form.ico": ("ICO", 32, 32, 16, {(0, 0): CLEAR, (16, 0): BLACK, (16, 1): (255, 255, 0), (16, 30): (128, 0, 0),
                                     (16, 16): (255, 0, 0)}),
    "servers.GIF": ("GIF", 395, 67, 256, {(0, 0): BLACK, (394, 66): BLACK}),
    "join.gif": ("GIF", 20, 10, 256, {(1, 0): BLACK, (0, 9): BLACK, (1, 9): (15, 80, 15), (18, 9): (15, 80, 15),
                                      (19, 9): BLACK}),
    "info.gif": ("GIF", 20, 10, 256, {(1, 0): BLACK, (0, 9): BLACK, (1, 9): (115, 55, 10), (18, 9): (115, 55, 10),
                                      (19, 9): BLACK}),
}


def identify(path):
    """One row per image in the file: format, frame width and height, canvas width and height, offsets,
    distinct colours."""
    out = subprocess.run(["identify", "-format", "%m %w %h %W %H %X %Y %k\n", path],
                         check=True, capture_output=True, text=True).stdout
    return [row.split() for row in out.splitlines() if row.strip()]


def decode(path, width, height):
    """The pixels as rows of (r, g, b, a)."""
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    if len(data) != width * height * 4:
        raise AssertionError("%s decodes to %d bytes, not %dx%d RGBA pixels" % (path, len(data), width, height))
    return [[tuple(data[(y * width + x) * 4:(y * width + x) * 4 + 4]) for x in range(width)] for y in range(height)]


class DecodedArtwork(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.drawn = {art.name: art for art in make_artwork.artwork()}

    def test_every_picture_in_assets_is_checked(self):
        pictures = {name for name in os.listdir(ASSETS) if name.lower().endswith((".bmp", ".ico", ".gif"))}
        self.assertEqual(pictures, set(EXPECTED))
        self.assertEqual(set(self.drawn), set(EXPECTED))

    def test_assets_are_what_the_script_writes_now(self):
        for name, art in self.drawn.items():
            with self.subTest(name), open(os.path.join(ASSETS, name), "rb") as f:
                self.assertTrue(f.read() == art.data, "assets/%s is stale: run scripts/make_artwork.py" % name)

    def test_decoded_files_show_the_drawn_pixels(self):
        for name, (kind, width, height, max_colours, fixed) in EXPECTED.items():
            with self.subTest(name):
                path = os.path.join(ASSETS, name)
                art = self.drawn[name]
                drawn = art.images or [(width, art.pixels, art.opaque)]
                images = identify(path)
                self.assertEqual(len(images), len(drawn), "one image per size drawn")
                self.assertEqual((art.width, art.height), (width, height), "the first image")
                for index, ((fmt, w, h, canvas_w, canvas_h, off_x, off_y, colours), (size, pixels_drawn, opaque)) \
                        in enumerate(zip(images, drawn)):
                    size_w, size_h = (width, height) if index == 0 else (size, size)
                    self.assertEqual(fmt, "PNG" if size == 256 and art.images else kind)
                    self.assertEqual((int(w), int(h), int(canvas_w), int(canvas_h)), (size_w, size_h, size_w, size_h))
                    self.assertEqual((int(off_x), int(off_y)), (0, 0))
                    self.check_pixels("%s[%d]" % (path, index), size_w, size_h, pixels_drawn, opaque,
                                      fixed if index == 0 else {}, max_colours, int(colours))

    def check_pixels(self, path, width, height, drawn, opaque, fixed, max_colours, colours):
        pixels = decode(path, width, height)
        wanted = [[(p + (255,)) if opaque is None or opaque[y][x] else None
                   for x, p in enumerate(row)] for y, row in enumerate(drawn)]
        for (x, y), colour in fixed.items():
            got = pixels[y][x]
            self.assertEqual(got[3] if colour is None else got, 0 if colour is None else colour + (255,),
                             "%s: pixel %d,%d" % (path, x, y))
        for y in range(height):
            for x in range(width):
                got = pixels[y][x]
                if wanted[y][x] is None:
                    self.assertEqual(got[3], 0, "%s: pixel %d,%d should be transparent" % (path, x, y))
                else:
                    self.assertEqual(got, wanted[y][x], "%s: pixel %d,%d" % (path, x, y))

        opaque_colours = {p for row in wanted for p in row if p is not None}
        self.assertLessEqual(len(opaque_colours), max_colours)
        transparent = any(p is None for row in wanted for p in row)
        self.assertEqual(colours, len(opaque_colours) + (1 if transparent else 0), "distinct colours")


def main():
    missing = [name for name in ("identify", "convert") if shutil.which(name) is None]
    if missing:
        sys.exit("ImageMagick's %s is missing: run scripts/setup.sh" % " and ".join(missing))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
