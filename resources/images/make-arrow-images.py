#!/usr/bin/env python3
"""Draws the layer-move arrows of the new-trim dialog (icons 6077 up and 6080 down): 16 x 16,
a dark triangle on a transparent background. Run from this folder; writes PNG files."""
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


save_png("arrow-up.png", arrow(True))
save_png("arrow-down.png", arrow(False))
