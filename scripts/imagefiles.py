# Writes pictures (rows of RGB tuples) as Windows bitmaps, icons and GIFs, and reads back what a
# written file's header claims; standard library only. The drawing lives in make_artwork.py.
"""The image file writers of scripts/make_artwork.py."""

import struct
import zlib


def palette_of(pixels):
    """The colours used, darkest first, and each pixel as an index into them."""
    used = sorted({p for row in pixels for p in row}, key=lambda c: (c[0] * 299 + c[1] * 587 + c[2] * 114, c))
    index = {c: i for i, c in enumerate(used)}
    return used, [[index[p] for p in row] for row in pixels]


def require_colours(count, limit):
    if count > limit:
        raise ValueError("%d colours, at most %d allowed" % (count, limit))


def bmp_bytes(pixels, max_colours):
    """An uncompressed 8-bit bottom-up Windows bitmap whose palette is exactly the colours used."""
    height, width = len(pixels), len(pixels[0])
    palette, indices = palette_of(pixels)
    require_colours(len(palette), max_colours)
    stride = (width + 3) & ~3
    bits = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(indices))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(bits), 3780, 3780, len(palette), 0)
    return header + info + table + bits


def ico_image(pixels, opaque, bits_per_pixel, palette=None):
    """One image of an icon file: a bits_per_pixel colour image and its AND mask (set where not
    opaque), as (width, height, colour count, bits per pixel, bytes). Without a palette the colours
    used make one; black comes first, for the transparent pixels."""
    height, width = len(pixels), len(pixels[0])
    size = 1 << bits_per_pixel
    if palette is None:
        used = sorted({p for y, row in enumerate(pixels) for x, p in enumerate(row) if opaque[y][x]})
        palette = [(0, 0, 0)] + [c for c in used if c != (0, 0, 0)]
    require_colours(len(palette), size)
    index = {c: i for i, c in enumerate(palette)}
    palette = list(palette) + [(0, 0, 0)] * (size - len(palette))
    rows = []
    stride = ((width * bits_per_pixel + 31) // 32) * 4
    for y in reversed(range(height)):
        row = [index[pixels[y][x]] if opaque[y][x] else index[(0, 0, 0)] for x in range(width)]
        if bits_per_pixel == 8:
            packed = bytes(row)
        else:
            packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, width, 2))
        rows.append(packed + b"\0" * (stride - len(packed)))
    xor_bits = b"".join(rows)
    and_stride = ((width + 31) // 32) * 4
    and_rows = []
    for y in reversed(range(height)):
        bits = bytearray(and_stride)
        for x in range(width):
            if not opaque[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(bytes(bits))
    and_bits = b"".join(and_rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bits_per_pixel, 0,
                       len(xor_bits) + len(and_bits), 0, 0, 0, 0)
    return width, height, size, bits_per_pixel, info + table + xor_bits + and_bits


def png_bytes(pixels, opaque):
    """A 32-bit RGBA PNG, transparent where not opaque: the form of an icon's 256-pixel image."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for x in range(width)
                                  for v in pixels[y][x] + ((255,) if opaque[y][x] else (0,)))
                   for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + \
        chunk(b"IEND", b"")


def png_icon_image(pixels, opaque):
    height, width = len(pixels), len(pixels[0])
    return width, height, 0, 32, png_bytes(pixels, opaque)


def ico_file(images):
    """An icon file of several images, each as ico_image or png_icon_image gives it, in this order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, data = [], []
    for width, height, colours, bits, image in images:
        entries.append(struct.pack("<BBBBHHII", width % 256, height % 256, colours % 256, 0, 1, bits, len(image),
                                   offset))
        data.append(image)
        offset += len(image)
    return directory + b"".join(entries) + b"".join(data)


def ico_bytes(pixels, opaque, bits_per_pixel, palette=None):
    """A one-image icon."""
    return ico_file([ico_image(pixels, opaque, bits_per_pixel, palette)])


def lzw_codes(indices, min_code_size):
    """GIF's variable-width LZW: yields (code, width) pairs, a clear code first and again when the table fills."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table, next_code, width = {}, end + 1, min_code_size + 1
    yield clear, width
    prefix = indices[0]
    for k in indices[1:]:
        if (prefix, k) in table:
            prefix = table[(prefix, k)]
            continue
        yield prefix, width
        if next_code < 4095:
            table[(prefix, k)] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            yield clear, width
            table, next_code, width = {}, end + 1, min_code_size + 1
        prefix = k
    yield prefix, width
    yield end, width


def gif_bytes(pixels, max_colours=256):
    height, width = len(pixels), len(pixels[0])
    palette, indices = palette_of(pixels)
    require_colours(len(palette), max_colours)
    depth = max(1, (len(palette) - 1).bit_length())
    palette = palette + [(0, 0, 0)] * ((1 << depth) - len(palette))
    min_code_size = max(2, depth)
    acc, nbits, data = 0, 0, bytearray()
    for code, code_width in lzw_codes([i for row in indices for i in row], min_code_size):
        acc |= code << nbits
        nbits += code_width
        while nbits >= 8:
            data.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 0xFF)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + bytes(data[i:i + 255]) for i in range(0, len(data), 255))
    screen = struct.pack("<6sHHBBB", b"GIF89a", width, height, 0x80 | ((depth - 1) << 4) | (depth - 1), 0, 0)
    table = b"".join(bytes(c) for c in palette)
    image = struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
    return screen + table + image + bytes([min_code_size]) + blocks + b"\0;"


def header_facts(name, data):
    """Reads back what a written file claims: (width, height, bits per pixel, palette size, images)."""
    kind = name.lower().rsplit(".", 1)[1]
    if kind == "bmp":
        _, width, height, _, bits, compression, _, _, _, colours, _ = struct.unpack_from("<IiiHHIIiiII", data, 14)
        if data[:2] != b"BM" or compression != 0:
            raise ValueError("%s: not an uncompressed bitmap" % name)
        return width, height, bits, colours, 1
    if kind == "ico":
        _, kind_code, images = struct.unpack_from("<HHH", data, 0)
        offset = struct.unpack_from("<I", data, 6 + 12)[0]
        _, width, height, _, bits, _, _, _, _, _, _ = struct.unpack_from("<IiiHHIIiiII", data, offset)
        if kind_code != 1:
            raise ValueError("%s: not an icon" % name)
        return width, height // 2, bits, 1 << bits, images
    signature, width, height, packed = struct.unpack_from("<6sHHB", data, 0)
    if signature != b"GIF89a" or not packed & 0x80:
        raise ValueError("%s: not a GIF with a global colour table" % name)
    return width, height, 8, 2 << (packed & 7), 1
