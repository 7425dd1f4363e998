#!/usr/bin/env python3
"""Draws the demo web application's point-of-interest panoramas as JPEG files.

The points of interest of scenes/Item_Poi.json and scenes/AR_Poi.json name their
panoramas relative to the web application ("panoramas/church.jpg"), which the app serves
from its loopback server. This script draws them: webapp/panoramas/church.jpg,
excavation.jpg and baptistery.jpg, each 4096x2048 (sharp on a phone, where a quarter of the
width fills the screen; well inside the app's image limit of 8192x4096) and equirectangular (longitude across, 0 degrees straight
ahead in the middle and 90 to the right; latitude up the rows), with its own sky, a
horizon, a few shapes and its name written in the sky in four directions, so that each
is told apart at a glance.

Standard library only (a small baseline JPEG encoder is part of it; the drawing and the
transform run on every core), and the output is the same on every run:
python3 tools/panoramas/make_panoramas.py
"""
import math
import multiprocessing
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "webapp", "panoramas")
WIDTH, HEIGHT = 4096, 2048
QUALITY = 85

# ---- a baseline JPEG encoder (4:2:0, one Huffman table pair for all components) ------------

ZIGZAG = [
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
]
LUMA_Q = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
]
CHROMA_Q = [17, 18, 24, 47] + [99] * 4 + [18, 21, 26, 66] + [99] * 4 + [24, 26, 56] + [99] * 5 + \
    [47, 66] + [99] * 6 + [99] * 32
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALS = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALS = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA,
]
# Every symbol the encoder can emit has a code: the DC categories 0..11, and end of block,
# sixteen zeros and (run 0..15, size 1..10) for the AC coefficients.
assert sum(DC_BITS) == len(DC_VALS) and sum(AC_BITS) == len(AC_VALS)
assert sorted(AC_VALS) == sorted([0x00, 0xF0] + [r << 4 | s for r in range(16) for s in range(1, 11)])

DCT = [[(math.sqrt(0.5) if u == 0 else 1.0) * 0.5 * math.cos((2 * x + 1) * u * math.pi / 16)
        for x in range(8)] for u in range(8)]


def scaled_table(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [max(1, min(255, (q * scale + 50) // 100)) for q in table]


def huffman_codes(bits, vals):
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        self.acc = (self.acc << length) | (value & ((1 << length) - 1))
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # byte stuffing
        self.acc &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)  # pad with ones


def fdct_quantize(block, qtable):
    """The 8x8 block (64 level-shifted samples, rows first) transformed and quantised, in
    zigzag order."""
    rows = [[sum(DCT[u][x] * block[y * 8 + x] for x in range(8)) for u in range(8)] for y in range(8)]
    coef = [0.0] * 64
    for v in range(8):
        cv = DCT[v]
        for u in range(8):
            coef[v * 8 + u] = sum(cv[y] * rows[y][u] for y in range(8))
    return [int(round(coef[z] / qtable[z])) for z in ZIGZAG]


def category(value):
    value = abs(value)
    n = 0
    while value:
        n += 1
        value >>= 1
    return n


def encode_block(writer, zz, previous_dc, dc_codes, ac_codes):
    diff = zz[0] - previous_dc
    size = category(diff)
    writer.write(*dc_codes[size])
    if size:
        writer.write(diff if diff > 0 else diff + (1 << size) - 1, size)
    run = 0
    for k in range(1, 64):
        value = zz[k]
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*ac_codes[0xF0])
            run -= 16
        size = category(value)
        writer.write(*ac_codes[(run << 4) | size])
        writer.write(value if value > 0 else value + (1 << size) - 1, size)
        run = 0
    if run:
        writer.write(*ac_codes[0x00])
    return zz[0]


def marker(kind, payload):
    return struct.pack(">BBH", 0xFF, kind, len(payload) + 2) + payload


def transform_band(args):
    """The quantised blocks (zigzag order) of one band of 16 rows, macroblock by macroblock:
    four luma blocks, then Cb and Cr averaged over 2x2 pixels."""
    rows, lq_zz, cq_zz = args
    ys, cbs, crs = [], [], []
    for row in rows:
        ys.append([0.299 * r + 0.587 * g + 0.114 * b - 128 for r, g, b in row])
        cbs.append([-0.168736 * r - 0.331264 * g + 0.5 * b for r, g, b in row])
        crs.append([0.5 * r - 0.418688 * g - 0.081312 * b for r, g, b in row])
    blocks = []
    for mx in range(0, len(rows[0]), 16):
        for by, bx in ((0, 0), (0, 8), (8, 0), (8, 8)):
            block = [ys[by + y][mx + bx + x] for y in range(8) for x in range(8)]
            blocks.append(fdct_quantize(block, lq_zz))
        for plane in (cbs, crs):
            block = []
            for y in range(8):
                top, bottom = plane[2 * y], plane[2 * y + 1]
                for x in range(8):
                    i = mx + 2 * x
                    block.append((top[i] + top[i + 1] + bottom[i] + bottom[i + 1]) / 4)
            blocks.append(fdct_quantize(block, cq_zz))
    return blocks


def encode_jpeg(width, height, rgb, quality, pool):
    """Baseline JPEG bytes of `rgb` (rows top first, (r, g, b) tuples); width and height
    multiples of 16."""
    assert width % 16 == 0 and height % 16 == 0
    lq, cq = scaled_table(LUMA_Q, quality), scaled_table(CHROMA_Q, quality)
    lq_zz = [lq[z] for z in ZIGZAG]  # the transform's output comes in zigzag order
    cq_zz = [cq[z] for z in ZIGZAG]
    bands = pool.map(transform_band, [(rgb[y:y + 16], lq_zz, cq_zz) for y in range(0, height, 16)])
    dc_codes, ac_codes = huffman_codes(DC_BITS, DC_VALS), huffman_codes(AC_BITS, AC_VALS)
    writer = BitWriter()
    dc = [0, 0, 0]
    for blocks in bands:
        for k, zz in enumerate(blocks):
            c = max(0, k % 6 - 3)  # per macroblock: Y Y Y Y Cb Cr
            dc[c] = encode_block(writer, zz, dc[c], dc_codes, ac_codes)
    writer.flush()
    out = bytearray(b"\xFF\xD8")
    out += marker(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += marker(0xDB, bytes([0]) + bytes(lq_zz) + bytes([1]) + bytes(cq_zz))
    out += marker(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]))
    out += marker(0xC4, bytes([0x00]) + bytes(DC_BITS) + bytes(DC_VALS) +
                  bytes([0x10]) + bytes(AC_BITS) + bytes(AC_VALS))
    out += marker(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    out += writer.out
    out += b"\xFF\xD9"
    return bytes(out)


# ---- drawing in longitude and latitude --------------------------------------------------

FONT = {  # 5x7 capitals, top row first
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "X": ["10001", "01010", "00100", "00100", "00100", "01010", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
}
# The name is written four times round the sky, on the diagonals, clear of the main shapes
# straight ahead (within 15 degrees of it), each copy at most as wide as a phone held
# upright sees (about 36 degrees), so that one copy can be read whole.
LABEL_CELL = 1.4  # degrees per font pixel, at most: a long name is written smaller
LABEL_LAT = 30.0  # the label's middle
LABEL_LONS = (45.0, 135.0, -135.0, -45.0)
LABEL_WIDTH = 34.0  # the widest a label may be, in degrees on the sphere


def lerp(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def label_hit(text, lon, lat):
    """Whether (lon, lat) falls on a glyph of `text` written around LABEL_LAT at one of
    LABEL_LONS; widths are measured on the sphere, so the letters keep their shape."""
    cols = len(text) * 6 - 1
    cell = min(LABEL_CELL, LABEL_WIDTH / cols)
    v = (LABEL_LAT + 3.5 * cell - lat) / cell
    if not 0 <= v < 7:
        return False
    for centre in LABEL_LONS:
        d = (lon - centre + 180.0) % 360.0 - 180.0
        u = d * math.cos(math.radians(lat)) / cell + cols / 2
        if 0 <= u < cols:
            k, col = divmod(int(u), 6)
            if col < 5 and FONT[text[k]][int(v)][col] == "1":
                return True
    return False


def in_triangle(px, py, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def wrap(lon, centre):
    return (lon - centre + 180.0) % 360.0 - 180.0


def church(lon, lat):
    """Blue day sky, green hills, a white church with a red roof and a tower ahead, firs."""
    if label_hit("CHURCH", lon, lat):
        return (255, 255, 255)
    hill = 3.0 + 2.0 * math.sin(math.radians(lon * 2 + 20)) + 1.2 * math.sin(math.radians(lon * 5))
    x = wrap(lon, -1.5)
    # The church: nave, roof, tower with a spire, a dark door.
    if -3 <= x <= 1.5 and 9 <= lat <= 12 and abs(x + 0.7) <= 0.9 and lat <= 11:
        return (70, 50, 40)
    if -12 <= x <= 4 and hill - 1 <= lat <= 12:
        return (245, 242, 232)
    if in_triangle(x, lat, (-13, 12), (5, 12), (-4, 19)):
        return (180, 50, 40)
    if 4 <= x <= 10 and hill - 1 <= lat <= 24:
        return (235, 232, 220)
    if in_triangle(x, lat, (3.5, 24), (10.5, 24), (7, 34)):
        return (150, 40, 35)
    for centre in (-40.0, -28.0, 30.0, 45.0, 120.0, 150.0, -130.0):
        t = wrap(lon, centre)
        if in_triangle(t, lat, (-3, hill - 1), (3, hill - 1), (0, hill + 12)):
            return (30, 90, 45)
    if lat < hill:
        t = min(1.0, max(0.0, -lat / 60.0))
        return lerp((95, 160, 70), (50, 100, 40), t)
    t = min(1.0, lat / 80.0)
    sky = lerp((200, 225, 250), (40, 100, 200), t)
    d = math.hypot(wrap(lon, -60.0) * math.cos(math.radians(lat)), lat - 45.0)
    if d < 5.0:
        return (255, 250, 215)
    return lerp(sky, (255, 245, 210), max(0.0, 1.0 - d / 20.0) ** 2)


def excavation(lon, lat):
    """Pale overcast sky, a meadow, a dug-out pit ahead with the footings of old walls in
    it, survey poles with red and white bands around it, a white tent to the left."""
    if label_hit("EXCAVATION", lon, lat):
        return (45, 50, 70)  # dark on the pale sky
    x = wrap(lon, 0.0)
    # Survey poles on the pit's rim.
    for centre in (-48.0, -20.0, 20.0, 48.0):
        if abs(x - centre) < 0.6 and -2.0 <= lat <= 9.0:
            return (200, 40, 35) if int((lat + 2.0) / 2.2) % 2 == 0 else (245, 245, 240)
    # The tent: a triangle on the horizon.
    t = wrap(lon, -70.0)
    if in_triangle(t, lat, (-10, 0.5), (10, 0.5), (0, 11)):
        return (240, 240, 232) if t < 0 or lat > 4 else (210, 210, 200)
    if lat < 0:
        e = (x / 55.0) ** 2 + ((lat + 28.0) / 24.0) ** 2
        if e < 1.0:
            # Footings: a grid of grey stone walls in the brown pit.
            gx, gy = (x + 55.0) % 18.0, (lat + 52.0) % 11.0
            if gx < 2.2 or gy < 1.6:
                return (150, 145, 135) if (int(x) + int(lat)) % 3 else (130, 125, 118)
            return lerp((120, 85, 55), (90, 62, 40), min(1.0, e))
        if e < 1.12:
            return (160, 120, 80)  # the spoil heaped on the rim
        return lerp((110, 150, 75), (70, 110, 50), min(1.0, -lat / 60.0))
    t = min(1.0, lat / 80.0)
    sky = lerp((225, 225, 220), (150, 160, 175), t)
    # Two soft clouds.
    for cx, cy, rx, ry in ((40.0, 18.0, 22.0, 5.0), (120.0, 26.0, 30.0, 6.0)):
        d = (wrap(lon, cx) / rx) ** 2 + ((lat - cy) / ry) ** 2
        if d < 1.0:
            sky = lerp(sky, (248, 248, 246), 1.0 - d)
    return sky


def baptistery(lon, lat):
    """Warm evening sky, a paved square, an eight-sided baptistery with a dome ahead and a
    round stone font with water in front of it."""
    if label_hit("BAPTISTRY", lon, lat):
        return (255, 255, 255)
    x = wrap(lon, 0.0)
    # The building: walls with pilasters and two dark windows, a shallow roof, a dome.
    if -14 <= x <= 14 and 0 <= lat <= 14:
        if abs(abs(x) - 5.0) < 1.2 and 5 <= lat <= 10:
            return (60, 45, 40)
        if abs(abs(x) - 9.5) < 0.5 or abs(x) < 0.5:
            return (200, 175, 140)
        return (225, 200, 160)
    if in_triangle(x, lat, (-16, 14), (16, 14), (0, 17)):
        return (170, 90, 60)
    if lat >= 16 and math.hypot(x / 9.0, (lat - 16.0) / 8.0) < 1.0:
        return (190, 110, 75)
    if lat < 0:
        # The font: a stone rim round the water, seen from close by.
        e = (x / 30.0) ** 2 + ((lat + 38.0) / 16.0) ** 2
        if e < 0.72:
            return lerp((60, 130, 170), (140, 190, 210), e / 0.72)
        if e < 1.0:
            return (205, 195, 175)
        # Paving: square slabs with light joints.
        gx, gy = (lon + 180.0) % 15.0, (-lat) % 8.0
        if gx < 0.6 or gy < 0.6:
            return (185, 175, 160)
        return lerp((150, 135, 115), (120, 105, 90), min(1.0, -lat / 70.0))
    t = min(1.0, lat / 75.0)
    sky = lerp((250, 200, 150), (70, 110, 170), t)
    d = math.hypot(wrap(lon, 110.0) * math.cos(math.radians(lat)), lat - 8.0)
    if d < 5.0:
        return (255, 235, 180)
    return lerp(sky, (255, 220, 160), max(0.0, 1.0 - d / 22.0) ** 2)


DRAWINGS = {"church": church, "excavation": excavation, "baptistery": baptistery}


def render_row(args):
    name, y = args
    draw = DRAWINGS[name]
    lat = 90.0 - (y + 0.5) / HEIGHT * 180.0
    row = []
    for xpix in range(WIDTH):
        lon = (xpix + 0.5) / WIDTH * 360.0 - 180.0
        r, g, b = draw(lon, lat)
        row.append((int(r), int(g), int(b)))
    return row


def main():
    os.makedirs(OUT, exist_ok=True)
    with multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for name in ("church", "excavation", "baptistery"):
            rows = pool.map(render_row, [(name, y) for y in range(HEIGHT)], chunksize=16)
            data = encode_jpeg(WIDTH, HEIGHT, rows, QUALITY, pool)
            path = os.path.join(OUT, name + ".jpg")
            with open(path, "wb") as f:
                f.write(data)
            print("%s: %d bytes" % (os.path.relpath(path), len(data)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
