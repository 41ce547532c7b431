#!/usr/bin/env python3
"""Draws the pictures of the 3D model windows: the subsystem tree images (3000: 16 x 16 each, by
element kind 0-9, mask colour RGB(0, 128, 128)) and the rotate, pan and idle cursors (4583, 4582,
4584). Run from this folder; writes PNG files."""
import struct
import zlib

MASK = (0, 128, 128)


def png(path, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(c for p in pixels[y * w:(y + 1) * w] for c in p) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def tree_images():
    n = 10
    w, h = 16 * n, 16
    px = [MASK + (255,)] * (w * h)
    def put(i, x, y, c):
        px[y * w + i * 16 + x] = c + (255,)
    plate, cavity, group = (60, 110, 200), (90, 170, 90), (200, 160, 60)
    for kind in range(n):
        if kind <= 4:  # plates and shells: a slanted panel
            for y in range(4, 12):
                for x in range(2 + (12 - y) // 2, 12 + (12 - y) // 2):
                    put(kind, x, y, plate)
            if kind > 1:  # curved shells: a second line
                for x in range(3, 14):
                    put(kind, x, 13, plate)
        elif kind <= 7:  # cavities: a box outline
            for x in range(3, 13):
                put(kind, x, 3, cavity)
                put(kind, x, 12, cavity)
            for y in range(3, 13):
                put(kind, 3, y, cavity)
                put(kind, 12, y, cavity)
        else:  # the root and the groups: a folder
            for y in range(5, 13):
                for x in range(2, 14):
                    put(kind, x, y, group)
            for x in range(2, 7):
                put(kind, x, 4, group)
    png("model3d_tree.png", w, h, px)


def cursor(path, draw):
    w = h = 32
    px = [(0, 0, 0, 0)] * (w * h)
    def put(x, y, c=(0, 0, 0, 255)):
        if 0 <= x < w and 0 <= y < h:
            px[y * w + x] = c
    draw(put)
    png(path, w, h, px)


def rotate(put):
    import math
    for a in range(0, 300, 3):
        r = math.radians(a)
        put(int(16 + 10 * math.cos(r)), int(16 + 10 * math.sin(r)))
    for d in range(4):
        put(26 - d, 16 - d)
        put(26 + d, 16 - d)


def pan(put):
    for i in range(4, 29):
        put(i, 16)
        put(16, i)
    for d in range(4):
        for (x, y, dx, dy) in ((4, 16, 1, 1), (28, 16, -1, 1), (16, 4, 1, 1), (16, 28, 1, -1)):
            put(x + d * dx, y + d * dy)
            put(x + d * dx if (x, y) in ((16, 4), (16, 28)) else x + d * dx, y - d * dy if (x, y) in ((4, 16), (28, 16)) else y + d * dy)
        put(16 - d, 4 + d)
        put(16 - d, 28 - d)


def idle(put):
    for i in range(8, 25):
        put(i, i)
        put(i, 32 - i)


tree_images()
cursor("model3d_rotate.png", rotate)
cursor("model3d_pan.png", pan)
cursor("model3d_idle.png", idle)
