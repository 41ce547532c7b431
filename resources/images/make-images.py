#!/usr/bin/env python3
"""Draws the pictures of the language resources: the project-history images (3017), the splash picture (3012) and the drag cursors of the tree windows (4421-4423). Run from this folder; writes PNG files."""
import struct
import zlib

FONT = {  # 5 x 7 glyphs, rows top to bottom, '#' set
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'D': ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'I': [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'N': ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    'X': ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    'Y': ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    '1': ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    '2': [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    '3': ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    '+': [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    '-': [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    '?': [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    ' ': ["....."] * 7,
}


class Image:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def text(self, x, y, s, c, scale=1, gap=1):
        for ch in s:
            glyph = FONT.get(ch, FONT['?'])
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '#':
                        self.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += (5 + gap) * scale

    def save(self, path):
        raw = b''.join(b'\0' + b''.join(struct.pack('BBB', *c) for c in row) for row in self.px)
        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
        png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
        with open(path, 'wb') as f:
            f.write(png)


SILVER = (192, 192, 192)
TEAL = (0, 128, 128)
COLOURS = [(32, 96, 192), (0, 140, 70), (200, 120, 0), (170, 40, 40), (110, 60, 160), (0, 130, 150), (90, 90, 90)]


def strip(labels, w, h, background, path):
    img = Image(w * len(labels), h, background)
    for i, label in enumerate(labels):
        x0 = i * w
        c = COLOURS[i % len(COLOURS)]
        img.rect(x0 + 1, 1, x0 + w - 2, h - 2, c)
        img.frame(x0 + 1, 1, x0 + w - 2, h - 2, (20, 20, 20))
        tw = len(label) * 4 - 1
        small = {k: [r[0] + r[2] + r[4] for r in v] for k, v in FONT.items()}  # 3-wide glyphs
        x = x0 + (w - tw) // 2
        for ch in label:
            glyph = small.get(ch, small['?'])
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '#':
                        img.set(x + gx, (h - 7) // 2 + gy, (255, 255, 255))
            x += 4
    img.save(path)


# The tool bars (608, 609, 3011, 109, 103, 110), the data tree's and the measurement tree's icons,
# the sensor kinds (3010), the sensor window's tab icons and the command-log images (3009) are
# drawn by tools/make-icons.py.
# Project-history images: one per program kind (0 QYX, 1 QVRPP, 2 QVR, 3 this program).
strip(["Y", "P", "Q", "K"], 16, 16, TEAL, "history.png")

# Splash: a gradient with the product name; the program writes the version below y = 160.
splash = Image(480, 300, (0, 0, 0))
for y in range(300):
    t = y / 299
    c = (int(16 + 10 * t), int(40 + 70 * t), int(96 + 40 * t))
    for x in range(480):
        splash.px[y][x] = c
splash.text(72, 48, "KELVOR2", (255, 255, 255), scale=8, gap=1)
splash.text(150, 126, "HYBRID SEA", (200, 230, 255), scale=3, gap=1)
splash.rect(40, 150, 440, 151, (200, 230, 255))
splash.save("splash.png")


# Drag cursors (32 x 32, transparent, hot spot at the arrow's tip): dragging, dragging with
# Shift held (a plus sign) and no drop here (a barred circle).
def cursor(path, mark):
    w = h = 32
    px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            px[y][x] = c
    black, white = (0, 0, 0, 255), (255, 255, 255, 255)
    for y in range(17):  # the arrow: a white wedge with a black outline
        for x in range(y // 2 + 1 if y < 12 else 12 - (y - 12)):
            put(x, y, white)
        put(0, y, black)
        put(y // 2 + 1 if y < 12 else 12 - (y - 12), y, black)
    for x in range(7):
        put(x + 6, 12, black)
    if mark == "copy":
        for i in range(16, 29):
            put(i, 22, black)
            put(22, i, black)
    elif mark == "nodrop":
        for y in range(14, 31):
            for x in range(12, 30):
                d = (x - 21) ** 2 + (y - 22) ** 2
                if 49 <= d <= 72 or (abs((x - 21) - (y - 22)) <= 1 and d <= 49):
                    put(x, y, (200, 0, 0, 255))
    raw = b''.join(b'\0' + b''.join(struct.pack('BBBB', *c) for c in row) for row in px)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


cursor("drag.png", None)
cursor("dragcopy.png", "copy")
cursor("nodrop.png", "nodrop")
