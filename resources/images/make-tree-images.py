#!/usr/bin/env python3
"""Draws the icons of the data tree (BITMAP 3004 and 3005 at 32 x 32, 3006 and 3007 at 16 x 16):
image i is the icon of element kind i, 64 images per bitmap, on the mask colour RGB(0, 128, 128).
Run from this folder; writes PNG files."""
import struct
import zlib

GLYPHS = {  # 3 x 5 glyphs
    'A': ["###", "#.#", "###", "#.#", "#.#"], 'B': ["##.", "#.#", "##.", "#.#", "##."],
    'C': ["###", "#..", "#..", "#..", "###"], 'D': ["##.", "#.#", "#.#", "#.#", "##."],
    'E': ["###", "#..", "##.", "#..", "###"], 'G': ["###", "#..", "#.#", "#.#", "###"],
    'I': ["###", ".#.", ".#.", ".#.", "###"], 'L': ["#..", "#..", "#..", "#..", "###"],
    'M': ["#.#", "###", "###", "#.#", "#.#"], 'N': ["##.", "#.#", "#.#", "#.#", "#.#"],
    'P': ["###", "#.#", "###", "#..", "#.."], 'R': ["##.", "#.#", "##.", "#.#", "#.#"],
    'S': ["###", "#..", "###", "..#", "###"], 'T': ["###", ".#.", ".#.", ".#.", ".#."],
    'U': ["#.#", "#.#", "#.#", "#.#", "###"], 'W': ["#.#", "#.#", "###", "###", "#.#"],
    'X': ["#.#", "#.#", ".#.", "#.#", "#.#"], '?': ["###", "..#", ".##", "...", ".#."],
}
TEAL = (0, 128, 128)
WHITE = (255, 255, 255)
DARK = (30, 30, 30)

# kind -> (label, colour, shape); shape: "box" a data set, "doc" a document, "graph" a spectrum.
KINDS = {0: ("P", (40, 80, 170), "box"), 1: ("A", (0, 130, 70), "box"), 48: ("H", (0, 150, 90), "box"),
         6: ("E", (210, 120, 0), "box"), 51: ("R", (190, 40, 40), "box"), 61: ("W", (100, 100, 100), "box"),
         37: ("DB", (0, 140, 160), "box"), 44: ("DB", (0, 110, 140), "box"), 49: ("G", (120, 80, 20), "box"),
         68: ("C", (80, 80, 160), "doc"), 69: ("T", (60, 60, 60), "doc"), 21: ("M", (0, 100, 60), "box"),
         11: ("S", (0, 100, 60), "box")}
for k in (50, 58, 59, 60, 67, 91, 93, 95):
    KINDS[k] = ("U", (120, 60, 170), "box")
for k in range(23, 31):
    KINDS[k] = ("X", (200, 110, 20), "box")
for k in (2, 3, 4, 5, 31, 35, 36, 41, 42, 43, 45, 52, 53, 54, 55, 56, 57, 62, 63, 64, 66, 82, 83, 86, 87, 89, 90, 94):
    KINDS[k] = ("", (40, 120, 200), "graph")
H = 'H'
GLYPHS[H] = ["#.#", "#.#", "###", "#.#", "#.#"]


def icon(px, x0, size, kind):
    label, colour, shape = KINDS.get(kind, ("", (150, 150, 150), "box"))
    s = size
    m = 1 if s == 16 else 2

    def put(x, y, c):
        if 0 <= x < s and 0 <= y < s:
            px[y][x0 + x] = c

    def rect(a, b, c, d, col):
        for y in range(b, d + 1):
            for x in range(a, c + 1):
                put(x, y, col)
    if shape == "graph":
        rect(m, m, s - 1 - m, s - 1 - m, WHITE)
        for x in range(m, s - m):
            put(x, s - 1 - m, DARK)
        for y in range(m, s - m):
            put(m, y, DARK)
        pts = [(m + 1 + i, s - 2 - m - ((i * 7) % (s - 2 * m - 3))) for i in range(s - 2 * m - 2)]
        for x, y in pts:
            put(x, y, colour)
            put(x, y + 1, colour)
        return
    if shape == "doc":
        rect(m + 1, m, s - 2 - m, s - 1 - m, WHITE)
        for y in range(m, s - m):
            put(m + 1, y, DARK)
            put(s - 2 - m, y, DARK)
        for x in range(m + 1, s - 1 - m):
            put(x, m, DARK)
            put(x, s - 1 - m, DARK)
    else:
        rect(m, m, s - 1 - m, s - 1 - m, colour)
        for x in range(m, s - m):
            put(x, m, DARK)
            put(x, s - 1 - m, DARK)
        for y in range(m, s - m):
            put(m, y, DARK)
            put(s - 1 - m, y, DARK)
    scale = 1 if s == 16 else 3
    ink = DARK if shape == "doc" else WHITE
    width = len(label) * 4 * scale - scale
    x = (s - width) // 2
    y = (s - 5 * scale) // 2
    for ch in label:
        for gy, row in enumerate(GLYPHS.get(ch, GLYPHS['?'])):
            for gx, bit in enumerate(row):
                if bit == '#':
                    rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1, y + gy * scale + scale - 1, ink)
        x += 4 * scale


def save(px, path):
    raw = b''.join(b'\0' + b''.join(struct.pack('BBB', *c) for c in row) for row in px)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', len(px[0]), len(px), 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


for size, name in ((32, "large"), (16, "small")):
    for part in (1, 2):
        px = [[TEAL] * (size * 64) for _ in range(size)]
        for i in range(64):
            icon(px, i * size, size, (part - 1) * 64 + i)
        save(px, f"tree-{name}-{part}.png")
