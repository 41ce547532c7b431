#!/usr/bin/env python3
"""Draws the arrows of the dialogs' move buttons: up and down (icons 6077 and 6080, also the
layer moves of the new-trim dialog), left and right (6079 and 6078) and their doubled forms
(6081 and 6082) of the merge order dialog: 16 x 16, dark triangles on a transparent background.
Run from this folder; writes PNG files."""
import struct
import zlib


def save_png(path, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def arrow(up):
    clear, ink = (0, 0, 0, 0), (32, 32, 96, 255)
    rows = [[clear] * 16 for _ in range(16)]
    # A triangle eight rows high (rows 4 to 11) whose base is 15 pixels wide.
    for i in range(8):
        y = 4 + i if up else 11 - i
        for x in range(7 - i, 8 + i + 1):
            if 0 <= x < 16:
                rows[y][x] = ink
    return rows


def sideways(left, count):
    clear, ink = (0, 0, 0, 0), (32, 32, 96, 255)
    rows = [[clear] * 16 for _ in range(16)]
    # One triangle eight columns deep, or two of six columns side by side.
    depth = 8 if count == 1 else 6
    starts = [4] if count == 1 else [2, 8]
    for start in starts:
        for i in range(depth):
            x = start + i if left else start + depth - 1 - i
            for y in range(7 - i, 8 + i + 1):
                if 0 <= y < 16:
                    rows[y][x] = ink
    return rows


save_png("arrow-up.png", arrow(True))
save_png("arrow-down.png", arrow(False))
save_png("arrow-left.png", sideways(True, 1))
save_png("arrow-right.png", sideways(False, 1))
save_png("arrow-left-double.png", sideways(True, 2))
save_png("arrow-right-double.png", sideways(False, 2))
