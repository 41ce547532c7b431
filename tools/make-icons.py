#!/usr/bin/env python3
"""Draws the tool-bar strips (TOOLBAR 608 and 609, the network bar 3011, the sensor window's bar
109, the measurement window's bars 103 and 110), the data-tree icons (BITMAP 3004-3007), the
measurement tree's icons (BITMAP 3002), the sensor kinds (BITMAP 3010), the sensor window's tab
icons (ICON 6001, 6089, 6015, 6097) and the command log's row images (BITMAP 3009) of
resources/images as pictograms of what each button does and each element is.

The standard actions (new, open, save, undo, copy, paste, delete, properties, find and zoom,
refresh, options, output) are the public-domain Tango icons kept in resources/images/tango (from
Debian's tango-icon-theme); the domain commands and element kinds (solve, model, result,
network, 3D, experiment, ...) are drawn here with a few shapes, rendered four times finer and
averaged down.

Run from anywhere: python3 tools/make-icons.py. Uses the standard library only.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "resources", "images")
TANGO = os.path.join(IMAGES, "tango")

SILVER = (192, 192, 192)  # the tool bars' background, shown as the bar's own face
TEAL = (0, 128, 128)      # the image lists' mask colour

# Colours of the drawings.
INK = (46, 52, 54)
PLATE = (52, 101, 164)
PLATE_LIGHT = (114, 159, 207)
CAVITY = (78, 154, 6)
CAVITY_LIGHT = (138, 226, 52)
RED = (204, 0, 0)
ORANGE = (245, 121, 0)
YELLOW = (237, 212, 0)
PURPLE = (117, 80, 123)
GREY = (136, 138, 133)
LIGHT = (238, 238, 236)
WHITE = (255, 255, 255)
BROWN = (143, 89, 2)


# ---- PNG in and out ------------------------------------------------------------------------------

def read_png(path):
    """RGBA rows of an 8-bit, non-interlaced PNG (colour types 2 and 6)."""
    data = open(path, "rb").read()
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and interlace == 0, path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append([tuple(line[x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ()) for x in range(w)])
    return rows


def write_png(path, rows):
    raw = b"".join(b"\0" + b"".join(struct.pack("BBB", *c[:3]) for c in row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---- drawing -------------------------------------------------------------------------------------

class Canvas:
    """An RGBA picture in a 16 x 16 unit space, drawn SS times finer than its pixels."""
    SS = 4

    def __init__(self, size):
        self.size = size
        self.n = size * self.SS
        self.k = self.n / 16.0
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * self.n for _ in range(self.n)]

    def _blend(self, x, y, c, a=1.0):
        r, g, b, da = self.px[y][x]
        sa = a
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        mix = lambda s, d: (s * sa + d * da * (1 - sa)) / oa
        self.px[y][x] = (mix(c[0], r), mix(c[1], g), mix(c[2], b), oa)

    def poly(self, pts, c):
        """Fills a polygon (even-odd)."""
        q = [(x * self.k, y * self.k) for x, y in pts]
        ys = [p[1] for p in q]
        y0, y1 = max(0, int(min(ys))), min(self.n - 1, int(max(ys)) + 1)
        for y in range(y0, y1 + 1):
            cy = y + 0.5
            xs = []
            for i in range(len(q)):
                (ax, ay), (bx, by) = q[i], q[(i + 1) % len(q)]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(max(0, int(math.ceil(xs[i] - 0.5))), min(self.n, int(math.floor(xs[i + 1] - 0.5)) + 1)):
                    self._blend(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c)

    def circle(self, cx, cy, r, c):
        self.poly([(cx + r * math.cos(t * math.pi / 16), cy + r * math.sin(t * math.pi / 16)) for t in range(32)], c)

    def line(self, x0, y0, x1, y1, w, c):
        dx, dy = x1 - x0, y1 - y0
        d = math.hypot(dx, dy) or 1
        nx, ny = -dy / d * w / 2, dx / d * w / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], c)
        self.circle(x0, y0, w / 2, c)
        self.circle(x1, y1, w / 2, c)

    def path(self, pts, w, c, closed=False):
        for i in range(len(pts) - (0 if closed else 1)):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
            self.line(ax, ay, bx, by, w, c)

    def box(self, x0, y0, x1, y1, fill, edge=INK, w=1.0):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + w, y0 + w, x1 - w, y1 - w, fill)

    def ring(self, cx, cy, r, w, c):
        self.arc(cx, cy, r, 0, 360, w, c)

    def arc(self, cx, cy, r, a0, a1, w, c, head=False):
        steps = max(4, int(abs(a1 - a0) / 12))
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
                cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]
        self.path(pts, w, c)
        if head:
            t = math.radians(a1)
            ex, ey = cx + r * math.cos(t), cy + r * math.sin(t)
            s = 1 if a1 > a0 else -1
            tx, ty = -math.sin(t) * s, math.cos(t) * s  # the direction of travel
            nx, ny = math.cos(t), math.sin(t)
            h = w * 2.2
            self.poly([(ex + tx * h, ey + ty * h), (ex + nx * h, ey + ny * h), (ex - nx * h, ey - ny * h)], c)

    def arrow(self, x0, y0, x1, y1, w, c):
        dx, dy = x1 - x0, y1 - y0
        d = math.hypot(dx, dy) or 1
        ux, uy = dx / d, dy / d
        h = w * 2.4
        self.line(x0, y0, x1 - ux * h, y1 - uy * h, w, c)
        self.poly([(x1, y1), (x1 - ux * h - uy * h, y1 - uy * h + ux * h), (x1 - ux * h + uy * h, y1 - uy * h - ux * h)], c)

    def image(self, rows, x0=0, y0=0):
        """Lays a picture of whole pixels (RGBA rows) at pixel x0, y0."""
        s = self.SS
        for y, row in enumerate(rows):
            for x, p in enumerate(row):
                if p[3] == 0:
                    continue
                for sy in range(s):
                    for sx in range(s):
                        X, Y = (x0 + x) * s + sx, (y0 + y) * s + sy
                        if 0 <= X < self.n and 0 <= Y < self.n:
                            self._blend(X, Y, p[:3], p[3] / 255.0)

    def pixels(self, mask, under):
        """The picture at its size: covered pixels over `under`, the rest the mask colour."""
        s = self.SS
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc, alpha = [0.0, 0.0, 0.0], 0.0
                for sy in range(s):
                    for sx in range(s):
                        r, g, b, a = self.px[y * s + sy][x * s + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        alpha += a
                a = alpha / (s * s)
                if a < 0.15:
                    row.append(mask)
                    continue
                col = [acc[i] / alpha for i in range(3)]
                row.append(tuple(int(round(col[i] * a + under[i] * (1 - a))) for i in range(3)))
            out.append(row)
        return out


def tango(name):
    return read_png(os.path.join(TANGO, name + ".png"))


# ---- the pictograms (16 x 16 units) -------------------------------------------------------------

def plate(c, x=2, y=5, w=9, h=6, fill=PLATE_LIGHT):
    """A plate seen at a slant."""
    c.poly([(x + 3, y), (x + w + 3, y), (x + w, y + h), (x, y + h)], PLATE)
    c.poly([(x + 3.9, y + 1), (x + w + 1.6, y + 1), (x + w - 0.6, y + h - 1), (x + 1.5, y + h - 1)], fill)


def model(c):
    """Two plates joined at an edge over a room: the SEA model."""
    c.poly([(1.5, 8), (9, 8), (9, 14.5), (1.5, 14.5)], CAVITY)
    c.poly([(2.5, 9), (8, 9), (8, 13.5), (2.5, 13.5)], CAVITY_LIGHT)
    c.poly([(1.5, 6.5), (5, 1.5), (14.5, 1.5), (11, 6.5)], PLATE)
    c.poly([(3.3, 5.6), (5.8, 2.4), (12.8, 2.4), (10.4, 5.6)], PLATE_LIGHT)
    c.poly([(11, 6.5), (14.5, 1.5), (14.5, 10), (11, 14.5)], PLATE)
    c.line(1.5, 7.2, 11, 7.2, 0.7, INK)


def cube(c, x=2, y=2, s=11):
    """A wire cube: the 3D model."""
    d = s * 0.38
    front = [(x, y + d), (x + s - d, y + d), (x + s - d, y + s), (x, y + s)]
    c.poly(front, PLATE_LIGHT)
    c.poly([(x, y + d), (x + d, y), (x + s, y), (x + s - d, y + d)], (184, 207, 231))
    c.poly([(x + s - d, y + d), (x + s, y), (x + s, y + s - d), (x + s - d, y + s)], PLATE)
    c.path(front, 1.0, INK, closed=True)
    c.path([(x, y + d), (x + d, y), (x + s, y), (x + s, y + s - d), (x + s - d, y + s)], 1.0, INK)
    c.line(x + s - d, y + d, x + s, y, 1.0, INK)


def network(c, hot=None):
    """Subsystems (dots) joined by their couplings (lines)."""
    nodes = [(3.5, 3.5), (12.5, 4), (8, 8.5), (3.5, 13), (12.5, 12.5)]
    links = [(0, 2), (1, 2), (2, 3), (2, 4), (0, 1), (3, 4)]
    for a, b in links:
        col = RED if hot and (a, b) in hot else GREY
        c.line(*nodes[a], *nodes[b], 1.6 if hot and (a, b) in hot else 1.0, col)
    for i, (x, y) in enumerate(nodes):
        c.circle(x, y, 2.3, INK)
        c.circle(x, y, 1.5, PLATE_LIGHT if i != 2 else CAVITY_LIGHT)


def result(c):
    """A bar chart: solved energies per band."""
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    for i, h in enumerate((4, 7, 10, 8, 5)):
        c.rect(3 + i * 2.2, 13 - h, 4.6 + i * 2.2, 13, (PLATE, CAVITY, ORANGE, RED, PURPLE)[i])
    c.line(2.5, 13.2, 13.5, 13.2, 0.7, INK)


def spectrum(c, colour=PLATE):
    """A curve over the bands: a spectrum or a loss factor."""
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    c.line(3, 3, 3, 13, 0.7, INK)
    c.line(3, 13, 13.5, 13, 0.7, INK)
    c.path([(3.5, 5), (5.5, 7.5), (7.5, 6.5), (9.5, 10), (11.5, 9), (13, 11.5)], 1.3, colour)


def experiment(c):
    """An accelerometer on a plate with its signal: measured data."""
    c.poly([(1, 12), (12, 12), (15, 15), (4, 15)], PLATE)
    c.rect(5, 8, 9, 12, GREY)
    c.rect(5.8, 8.8, 8.2, 11.2, LIGHT)
    c.path([(9, 9.5), (11, 9.5), (12, 7)], 0.9, INK)
    c.path([(1, 4.5), (2.5, 1.8), (4, 7.2), (5.5, 2.2), (7, 6), (8.5, 3.5), (10, 4.5)], 1.1, RED)


def sensor(c):
    """A sensor with the waves it picks up."""
    c.rect(3, 6, 9, 12, GREY)
    c.rect(4, 7, 8, 11, LIGHT)
    c.circle(6, 9, 1.2, INK)
    c.rect(5, 12, 7, 14.5, INK)
    c.arc(6, 9, 6.0, -60, 60, 1.0, ORANGE)
    c.arc(6, 9, 8.3, -50, 50, 1.0, ORANGE)


def solve(c):
    """A gear turning: the solver."""
    cx, cy = 8, 8
    pts = []
    for i in range(16):
        t = i * math.pi / 8
        r = 6.8 if i % 2 == 0 else 5.0
        for dt in (-0.16, 0.16):
            pts.append((cx + r * math.cos(t + dt), cy + r * math.sin(t + dt)))
    c.poly(pts, GREY)
    c.circle(cx, cy, 4.4, (186, 189, 182))
    c.circle(cx, cy, 2.0, WHITE)


def table(c, red=False):
    c.box(1.5, 2, 14.5, 14, WHITE, GREY, 0.8)
    c.rect(2.3, 2.8, 13.7, 5, PLATE_LIGHT)
    for x in (5.5, 9.5):
        c.line(x, 2.8, x, 13.2, 0.6, GREY)
    for y in (5, 8, 11):
        c.line(2.3, y, 13.7, y, 0.6, GREY)
    if red:
        c.rect(5.8, 8.3, 9.2, 10.7, RED)
        c.rect(9.8, 11.3, 13.4, 13.3, RED)


def tree(c):
    """A hierarchy: the project's data tree."""
    c.rect(2, 2, 7, 5, PLATE)
    c.line(4, 5, 4, 13, 0.9, INK)
    for y in (8.5, 13):
        c.line(4, y, 8, y, 0.9, INK)
        c.rect(8, y - 1.5, 14, y + 1.5, CAVITY_LIGHT if y < 10 else ORANGE)


def folder(c, colour=YELLOW):
    c.poly([(1.5, 3.5), (6, 3.5), (7.5, 5), (14.5, 5), (14.5, 13.5), (1.5, 13.5)], BROWN)
    c.poly([(2.3, 6), (13.7, 6), (13.7, 12.7), (2.3, 12.7)], colour)


def document(c, lines=True):
    c.poly([(3, 1.5), (10, 1.5), (13, 4.5), (13, 14.5), (3, 14.5)], GREY)
    c.poly([(3.8, 2.3), (9.6, 2.3), (12.2, 4.9), (12.2, 13.7), (3.8, 13.7)], WHITE)
    if lines:
        for y in (6, 8, 10, 12):
            c.line(5.3, y, 10.7, y, 0.7, GREY)


def database(c, colour=PLATE):
    for y in (11, 7.5, 4):
        c.poly([(2.5, y), (13.5, y), (13.5, y + 3.5), (2.5, y + 3.5)], colour)
        c.circle(8, y + 3.5, 0.1, colour)
    for y in (4, 7.5, 11):
        c.line(2.5, y + 3.5, 13.5, y + 3.5, 0.6, WHITE)
    c.rect(2.5, 2.2, 13.5, 4, PLATE_LIGHT)


def plus(c, x=12, y=12, s=3.2, colour=CAVITY):
    c.circle(x, y, s + 0.6, WHITE)
    c.line(x - s + 0.6, y, x + s - 0.6, y, 1.6, colour)
    c.line(x, y - s + 0.6, x, y + s - 0.6, 1.6, colour)


def minus(c, x=12, y=12, s=3.2, colour=RED):
    c.circle(x, y, s + 0.6, WHITE)
    c.line(x - s + 0.6, y, x + s - 0.6, y, 1.6, colour)


def refresh_mark(c, x=11.5, y=11.5, r=3.2, colour=CAVITY):
    c.circle(x, y, r + 1.2, WHITE)
    c.arc(x, y, r, -200, 60, 1.2, colour, head=True)


def clock(c, x=11.5, y=11.5, r=3.6):
    c.circle(x, y, r + 0.5, INK)
    c.circle(x, y, r - 0.3, WHITE)
    c.line(x, y, x, y - r + 1.2, 0.8, INK)
    c.line(x, y, x + r - 1.5, y, 0.8, INK)


def star(c, x=12, y=4, r=3.6, colour=YELLOW):
    pts = []
    for i in range(10):
        t = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(t), y + rr * math.sin(t)))
    c.poly(pts, BROWN)
    c.poly([(x + (px - x) * 0.75, y + (py - y) * 0.75) for px, py in pts], colour)


def digits(c, x, y):
    """A small "1.2": values only."""
    c.rect(x - 0.5, y - 0.5, x + 7.5, y + 5.5, WHITE)
    c.path([(x + 0.5, y + 1.2), (x + 1.5, y), (x + 1.5, y + 5)], 0.9, PLATE)
    c.rect(x + 2.8, y + 4.1, x + 3.8, y + 5, PLATE)
    c.path([(x + 4.8, y + 0.8), (x + 6, y), (x + 7, y + 0.8), (x + 7, y + 2), (x + 4.8, y + 5), (x + 7.2, y + 5)], 0.9, PLATE)


def source(c):
    """Power fed into a plate: the input-power source."""
    plate(c, 2, 8, 10, 6)
    c.arrow(3, 1.5, 7.5, 9.5, 1.6, RED)
    c.path([(10, 2), (11.5, 4.5), (10, 7)], 1.0, ORANGE)
    c.path([(12.5, 1.5), (14.5, 4.5), (12.5, 7.5)], 1.0, ORANGE)


def output_window(c):
    c.box(1.5, 2, 14.5, 14, WHITE, GREY, 0.8)
    c.rect(2.3, 2.8, 13.7, 4.6, PLATE)
    for y, w in ((7, 8), (9.5, 10), (12, 6)):
        c.line(3.5, y, 3.5 + w, y, 0.9, INK)


def rotate(c):
    c.arc(8, 8, 5.5, 200, 520, 1.5, PLATE, head=True)
    c.circle(8, 8, 1.6, INK)


def pan(c):
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        c.arrow(8, 8, 8 + dx * 6.8, 8 + dy * 6.8, 1.2, PLATE)
    c.circle(8, 8, 1.6, INK)


def light(c):
    c.circle(8, 6.5, 4.6, BROWN)
    c.circle(8, 6.5, 3.8, YELLOW)
    c.rect(6, 10.5, 10, 14, GREY)
    c.line(6, 12, 10, 12, 0.6, LIGHT)
    for t in range(-150, 40, 45):
        r = math.radians(t)
        c.line(8 + 5.6 * math.cos(r), 6.5 + 5.6 * math.sin(r), 8 + 7.2 * math.cos(r), 6.5 + 7.2 * math.sin(r), 0.9, ORANGE)


def arrange(c):
    for x in (3.5, 12.5):
        for y in (3.5, 12.5):
            c.line(x, y, 8, 8, 0.8, GREY)
    for x in (3.5, 12.5):
        for y in (3.5, 12.5):
            c.circle(x, y, 2.0, INK)
            c.circle(x, y, 1.3, PLATE_LIGHT)
    c.circle(8, 8, 2.0, INK)
    c.circle(8, 8, 1.3, CAVITY_LIGHT)


def levels(c):
    for i, (w, col) in enumerate(((11, RED), (8, ORANGE), (5, CAVITY))):
        c.rect(2.5, 2.5 + i * 4, 2.5 + w, 5.5 + i * 4, col)
    c.line(2, 1.5, 2, 14.5, 0.9, INK)


def link(c):
    c.line(4, 12, 12, 4, 1.6, RED)
    for x, y in ((4, 12), (12, 4)):
        c.circle(x, y, 2.6, INK)
        c.circle(x, y, 1.8, PLATE_LIGHT)


def power_flow(c):
    c.arrow(1.5, 5, 14, 5, 2.0, RED)
    c.arrow(1.5, 11, 10, 11, 1.4, ORANGE)


def update(c):
    model(c)
    c.circle(5, 4.5, 4.2, WHITE)
    c.arrow(5, 1, 5, 8, 1.5, RED)


def hybrid(c):
    c.rect(1.5, 9, 14.5, 14.5, PLATE)
    c.path([(1.5, 5), (3.5, 2), (5.5, 7), (7.5, 2.5), (9.5, 6.5)], 1.1, RED)
    c.circle(12.5, 4.5, 3.1, INK)
    c.circle(12.5, 4.5, 2.3, YELLOW)
    c.line(12.5, 7.6, 12.5, 9, 1.0, INK)


def cavity(c):
    c.box(2, 4, 12, 14, CAVITY_LIGHT, CAVITY, 1.0)
    c.path([(2, 4), (5, 1.5), (14.5, 1.5), (14.5, 11), (12, 14)], 1.0, CAVITY)
    c.line(12, 4, 14.5, 1.5, 1.0, CAVITY)


def accelerometer(c):
    """A sensor block fixed on a surface, its cable leading away."""
    c.rect(1, 12.5, 15, 14.5, PLATE)
    c.rect(4, 5, 11, 12.5, INK)
    c.rect(4.9, 5.9, 10.1, 11.6, (186, 189, 182))
    c.rect(5.8, 6.8, 9.2, 8.2, LIGHT)
    c.path([(11, 7.5), (13, 7.5), (14.5, 3.5), (14.5, 1)], 1.0, INK)


def microphone(c):
    """A measuring microphone: the capsule on its slim body."""
    c.circle(8, 4.5, 3.4, INK)
    c.circle(8, 4.5, 2.6, (186, 189, 182))
    for x in (6.6, 8, 9.4):
        c.line(x, 2.5, x, 6.5, 0.5, GREY)
    c.poly([(6.2, 7.5), (9.8, 7.5), (9, 14.5), (7, 14.5)], INK)
    c.poly([(6.9, 8.2), (9.1, 8.2), (8.5, 13.8), (7.5, 13.8)], GREY)


def impact_hammer(c):
    """A hammer with its force-sensing tip."""
    c.line(3, 14, 10, 6, 1.8, BROWN)
    c.poly([(7, 3.5), (11, -0.5), (15, 3.5), (11, 7.5)], INK)
    c.poly([(8.2, 3.5), (11, 0.7), (13.8, 3.5), (11, 6.3)], (186, 189, 182))
    c.circle(7.3, 3.3, 1.3, RED)


def loudspeaker(c):
    """A loudspeaker sending out sound."""
    c.rect(1.5, 5.5, 5, 10.5, INK)
    c.poly([(5, 5.5), (9.5, 1.5), (9.5, 14.5), (5, 10.5)], INK)
    c.poly([(5.8, 6.1), (8.7, 3.3), (8.7, 12.7), (5.8, 9.9)], (186, 189, 182))
    c.arc(9.5, 8, 2.8, -50, 50, 1.0, ORANGE)
    c.arc(9.5, 8, 5.2, -45, 45, 1.0, ORANGE)


def into_database(c):
    """A green arrow into a database: reading a sensor database in."""
    database(c)
    c.circle(11.5, 5, 4.0, WHITE)
    c.arrow(11.5, 1.2, 11.5, 8.6, 1.5, CAVITY)


# ---- the strips ------------------------------------------------------------------------------------

def tango_button(name, then=None):
    def draw(c):
        c.image(tango(name))
        if then:
            then(c)
    return draw


def lens_mark(mark):
    def draw(c):
        c.image(tango("edit-find"))
        mark(c, 6.0, 6.0, 2.4)
    return draw


def both(*parts):
    def draw(c):
        for p in parts:
            p(c)
    return draw


TOOLBAR = [  # TOOLBAR 608, in the order of its buttons
    tango_button("document-new"),         # 57600 new project
    tango_button("document-open"),        # 57601 open project
    tango_button("document-save"),        # 57603 save project
    tango_button("edit-undo"),            # 57643 undo
    tango_button("edit-copy"),            # 57634 copy
    tango_button("edit-copy", lambda c: digits(c, 7.5, 9.5)),  # 2039 copy values only
    tango_button("edit-paste"),           # 57637 paste
    tango_button("edit-delete"),          # 2034 delete
    tango_button("document-properties"),  # 2071 properties
    cube,                                 # 2134 the 3D model window
    output_window,                        # 2130 the output window
    network,                              # 2135 the networks
    both(model, refresh_mark),            # 2627 reload the analytical model
    source,                               # 2643 the input-power source
    both(experiment, plus),               # 2670 add the experiment pairs
    sensor,                               # 2150 the sensors
    tree,                                 # 2640 to the project's tree
    both(experiment, clock),              # 2015 waiting experiments
    both(model, star),                    # 2692 make the initial model
    lambda c: table(c, red=True),         # 2207 the error table
]

TOOLBAR2 = [  # TOOLBAR 609
    both(cube, lambda c: refresh_mark(c, 11.5, 11.5, 3.0, PLATE)),  # 2115 reset the view
    lens_mark(plus),                      # 2109 zoom in
    lens_mark(minus),                     # 2110 zoom out
    rotate,                               # 2138 rotate
    pan,                                  # 2139 pan
    tango_button("preferences-system"),   # 2084 options
    light,                                # 2137 lighting
]

NETWORKBAR = [  # 3011: recompute, find, arrange, levels, add, add connected, link, dominant
    tango_button("view-refresh"),         # paths, power flow, update, manual hybrid process
    tango_button("edit-find"),
    arrange,
    levels,
    both(lambda c: (c.circle(6, 6, 3.4, INK), c.circle(6, 6, 2.6, PLATE_LIGHT)), plus),
    both(lambda c: (c.line(3, 3, 7, 8, 1.0, GREY), c.line(10, 2, 7, 8, 1.0, GREY),
                    c.circle(7, 8, 2.8, INK), c.circle(7, 8, 2.0, CAVITY_LIGHT),
                    c.circle(3, 3, 1.8, INK), c.circle(10, 2, 1.8, INK)), plus),
    link,
    lambda c: network(c, hot={(0, 2), (2, 4)}),
    power_flow,
    update,
    hybrid,
]


SENSORBAR = [  # TOOLBAR 109 of the sensor window
    tango_button("document-new"),         # 2148 new sensor
    tango_button("document-properties"),  # 2071 edit the sensor
    tango_button("edit-delete"),          # 2151 delete the sensor
    tango_button("document-open"),        # 2210 import a sensor list
    into_database,                        # 2153 import a sensor database
    tango_button("document-save"),        # 2154 export the sensor database
    tango_button("view-refresh"),         # 2695 recalculate
]

SENSOR_KINDS = [  # BITMAP 3010: image i the sensor list i; image 0 any sensor
    sensor,
    accelerometer,                        # 1 accelerometers
    microphone,                           # 2 microphones
    impact_hammer,                        # 3 impact hammers
    loudspeaker,                          # 4 loudspeakers
]


# ---- the measurement window, the command log -----------------------------------------------------

def wave(c, colour=RED, y=8.0, amp=4.0, x0=1.5, x1=14.5, decay=0.0):
    """A signal over time; with decay it dies away."""
    pts = []
    n = 40
    for i in range(n + 1):
        t = i / n
        a = amp * math.exp(-decay * t)
        pts.append((x0 + (x1 - x0) * t, y - a * math.sin(t * 4.5 * math.pi)))
    c.path(pts, 1.1, colour)


def record(c, colour=RED):
    """The red dot of a recording: start measuring."""
    c.circle(8, 8, 6.2, INK)
    c.circle(8, 8, 5.2, colour)
    c.circle(6.5, 6.3, 1.4, (239, 41, 41))


def knob(c):
    """Sliders of the input gain."""
    for x, h in ((4, 9), (8, 5), (12, 11)):
        c.line(x, 2, x, 14, 1.0, GREY)
        c.rect(x - 2, h - 1.2, x + 2, h + 1.2, PLATE)
        c.rect(x - 1.3, h - 0.5, x + 1.3, h + 0.5, PLATE_LIGHT)


def daq_box(c):
    """The acquisition box with its input sockets."""
    c.box(1.5, 4.5, 14.5, 12.5, (186, 189, 182), INK, 0.9)
    for x in (4, 7, 10):
        c.circle(x, 8.5, 1.3, INK)
    c.rect(12, 7, 13.3, 10, CAVITY)


def arrow_mark(c, out=True, colour=CAVITY):
    """A small arrow at the lower right: out of (True) or into the picture."""
    c.circle(11.8, 11.8, 4.0, WHITE)
    if out:
        c.arrow(9.2, 11.8, 15, 11.8, 1.4, colour)
    else:
        c.arrow(15, 11.8, 9.2, 11.8, 1.4, colour)


def text_file(c):
    document(c)
    c.rect(4.5, 3.5, 8, 4.5, INK)


def cross(c, x=8, y=8, r=5.0, colour=RED, w=2.0):
    c.line(x - r, y - r, x + r, y + r, w, colour)
    c.line(x - r, y + r, x + r, y - r, w, colour)


def tick(c, x=11.5, y=11.5, colour=CAVITY):
    c.circle(x, y, 4.0, WHITE)
    c.path([(x - 2.6, y), (x - 0.8, y + 2.0), (x + 2.8, y - 2.4)], 1.5, colour)


def two_curves(c):
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    c.path([(3, 5), (6, 7.5), (9, 6), (13, 9)], 1.2, PLATE)
    c.path([(3, 8.5), (6, 10.5), (9, 9.5), (13, 12.5)], 1.2, ORANGE)


def decay(c):
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    wave(c, RED, 8, 5, 2.5, 13.5, decay=3.0)


def peak_bars(c, colour=PLATE, mark=None):
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    for i, h in enumerate((5, 9, 7, 10.5)):
        c.rect(3 + i * 2.8, 13.2 - h, 4.8 + i * 2.8, 13.2, colour)
    if mark:
        mark(c)


def volt_mark(c):
    c.path([(9.2, 2.8), (11.2, 7.4), (13.2, 2.8)], 1.1, RED)


def integral(c):
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    pts = [(2.5, 13.2)] + [(2.5 + i * 0.55, 13.2 - 8 * math.sin(i / 20 * math.pi) * (0.6 + 0.4 * math.cos(i / 4)))
                           for i in range(21)] + [(13.5, 13.2)]
    c.poly(pts, PLATE_LIGHT)
    c.path(pts[1:-1], 1.0, PLATE)


def picture(c):
    c.box(1.5, 3, 14.5, 13.5, (114, 159, 207), INK, 0.8)
    c.poly([(2.3, 12.7), (6.5, 7), (9.5, 10.5), (11, 9), (13.7, 12.7)], CAVITY)
    c.circle(11, 6, 1.5, YELLOW)


def sea_params(c):
    """The SEA results of a measurement: an energy bar chart with a wave mark."""
    result(c)
    experiment_mark(c)


def tapping(c):
    """An excitation by the hammer: the hammer over a plate."""
    plate(c, 1, 9, 11, 5)
    c.line(4, 1.5, 9, 7, 1.5, BROWN)
    c.poly([(8, 5), (11, 2), (14, 5), (11, 8)], INK)
    c.circle(8.6, 5.6, 1.1, RED)


def shaker(c):
    """A continuous excitation: the loudspeaker over a plate."""
    plate(c, 1, 10, 11, 4.5)
    c.rect(3, 3.5, 5.5, 7, INK)
    c.poly([(5.5, 3.5), (8.5, 1), (8.5, 9.5), (5.5, 7)], INK)
    c.arc(8.5, 5.3, 2.6, -50, 50, 0.9, ORANGE)
    c.arc(8.5, 5.3, 4.6, -45, 45, 0.9, ORANGE)


def data_set(c):
    """One tap or repeat: a few stacked records."""
    for i, col in enumerate((PLATE, CAVITY, RED)):
        y = 3 + i * 4
        c.box(1.5, y, 14.5, y + 3.6, WHITE, GREY, 0.6)
        c.path([(2.5, y + 1.8), (5, y + 0.6), (7.5, y + 3), (10, y + 0.9), (13.5, y + 1.8)], 0.8, col)


def force_record(c):
    """The hammer's force pulse."""
    c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
    c.path([(2.5, 12.5), (6, 12.5), (7.3, 3), (8.6, 12.5), (13.5, 12.5)], 1.2, RED)


def response(colour):
    def draw(c):
        c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8)
        wave(c, colour, 8, 4.5, 2.5, 13.5, decay=2.0)
    return draw


def small(draw, scale=0.62, dx=0.0, dy=0.0):
    """A drawing made smaller, for a mark in a corner."""
    def out(c):
        sub = Canvas(16)
        draw(sub)
        k = scale
        s = c.SS
        for y in range(sub.n):
            for x in range(sub.n):
                r, g, b, a = sub.px[y][x]
                if a <= 0:
                    continue
                X = int(x * k + dx * s)
                Y = int(y * k + dy * s)
                if 0 <= X < c.n and 0 <= Y < c.n:
                    c._blend(X, Y, (r, g, b), a)
    return out


def on_sensor(kind_draw):
    """A response record with the sensor that made it in the lower right."""
    return both(response(PLATE), lambda c: c.rect(8.5, 8.5, 15.5, 15.5, WHITE), small(kind_draw, 0.45, 8.5, 8.5))


def pv2(c):
    """The squared-response check: two curves that should agree."""
    two_curves(c)
    tick(c)


MEASUREBAR = [  # TOOLBAR 103, in the order of its buttons
    record,                               # 2013 start the acquisition
    knob,                                 # 2019 gain setting
    both(daq_box, lambda c: small(solve, 0.5, 8, 8)(c)),  # 2023 acquisition settings
    tango_button("edit-delete"),          # 2034 delete measured data
    both(text_file, lambda c: arrow_mark(c, True)),   # 2051 write data sets to text
    both(text_file, lambda c: arrow_mark(c, False, PLATE)),  # 2096 read data sets from text
    tango_button("document-properties"),  # 2071 properties
    tango_button("preferences-system"),   # 2084 calculation options
    both(lambda c: spectrum(c), lambda c: small(tango_button("preferences-system"), 0.55, 7.2, 7.2)(c)),  # 2610 display
    lambda c: table(c, red=True),         # 2218 data check
    both(data_set, clock),                # 2593 repeat estimates
    decay,                                # 2081 decay rates
    two_curves,                           # 2208 loading-point comparison
    both(lambda c: document(c), lambda c: c.path([(4.5, 11), (6.5, 8), (8.5, 9.5), (11, 5.5)], 1.1, RED)),  # 2599 TF report
    sensor,                               # 2150 sensors
    sea_params,                           # 2012 SEA parameters
    both(lambda c: spectrum(c, PLATE), lambda c: arrow_mark(c, True)),   # 2648 export transfer functions
    both(lambda c: spectrum(c, ORANGE), lambda c: arrow_mark(c, True)),  # 2717 export auto spectra
    both(lambda c: spectrum(c, PURPLE), lambda c: arrow_mark(c, True)),  # 2718 export cross spectra
    lambda c: (c.box(1.5, 1.5, 14.5, 14.5, LIGHT, GREY, 0.8), cross(c, 8, 8, 4.0, RED, 2.0)),  # 2635 close
]

MEASUREBAR2 = [  # TOOLBAR 110: what the data view and the diagnosis view show
    lambda c: (c.box(1.5, 1.5, 14.5, 14.5, WHITE, GREY, 0.8), wave(c, RED, 8, 4.5, 2.5, 13.5, decay=1.5)),  # 2091
    lambda c: spectrum(c, PLATE),         # 2090 spectrum
    lambda c: peak_bars(c, PLATE, volt_mark),  # 2213 maximum voltage
    lambda c: peak_bars(c, ORANGE),       # 2214 maximum value
    integral,                             # 2215 integral value
]

MEASURE_TREE = [  # BITMAP 3002: image i the element kind i of the measurement tree
    experiment,                           # 0 measured project
    tapping,                              # 1 excitation by taps
    data_set,                             # 2 data set
    response(PLATE),                      # 3 channel record
    force_record,                         # 4 force of the hammer
    sea_params,                           # 5 SEA results
    lambda c: spectrum(c, GREY),          # 6 SEA parameter
    lambda c: spectrum(c, RED),           # 7 energies
    lambda c: spectrum(c, ORANGE),        # 8 loss factors
    shaker,                               # 9 continuous excitation
    lambda c: spectrum(c, PURPLE),        # 10 coherences
    on_sensor(accelerometer),             # 11 accelerometer response
    on_sensor(microphone),                # 12 microphone response
    both(on_sensor(microphone), lambda c: c.circle(3.5, 3.5, 1.6, RED)),  # 13 driving point
    lambda c: spectrum(c, BROWN),         # 14 parameter
    lambda c: spectrum(c, CAVITY),        # 15 modal densities
    lambda c: spectrum(c, GREY),          # 16 parameter
    lambda c: folder(c),                  # 17 pictures folder
    picture,                              # 18 picture
    lambda c: spectrum(c, RED),           # 19 response energies
    lambda c: spectrum(c, RED),           # 20 energies
    lambda c: spectrum(c, PLATE),         # 21 tensile moduli
    response(CAVITY),                     # 22 response
    on_sensor(loudspeaker),               # 23 loudspeaker drive
    pv2,                                  # 24 squared-response check
]

SENSOR_TABS = [  # ICON 6001, 6089, 6015, 6097: the sensor window's tabs
    ("sensor-acc.png", accelerometer),
    ("sensor-mic.png", microphone),
    ("sensor-hammer.png", impact_hammer),
    ("sensor-speaker.png", loudspeaker),
]

COMMAND_LOG = [  # BITMAP 3009: image n the command index n of the command log
    lambda c: (tree(c), plus(c)),                         # 0 add item
    lambda c: (tree(c), minus(c)),                        # 1 delete item
    lambda c: (table(c), c.rect(5.8, 8.3, 9.2, 10.7, ORANGE)),  # 2 change value
    output_window,                                        # 3 show window
    lambda c: (folder(c), arrow_mark(c, False, CAVITY)),  # 4 import data
    lambda c: (folder(c), arrow_mark(c, True, PLATE)),    # 5 export data
    tango_button("preferences-system"),                   # 6 change option
    solve,                                                # 7 solve
    update,                                               # 8 update model
    source,                                               # 9 input power
    both(experiment, plus),                               # 10 new measurement
    tango_button("document-open"),                        # 11 open project
    lambda c: (folder(c), cross(c, 11.5, 11.5, 2.6, RED, 1.5)),  # 12 close project
    tango_button("document-save"),                        # 13 save project
    tango_button("edit-copy"),                            # 14 duplicate item
    lambda c: (document(c, False), c.line(5, 11.5, 11, 5.5, 1.4, ORANGE), c.rect(4.2, 12.2, 5.8, 13.2, INK)),  # 15 rename
    lambda c: None,                                       # 16 none
]


def strip(draws, w, h, path, mask=SILVER, under=(224, 224, 224)):
    """Buttons on the bar's face (`mask` SILVER) or list images on the mask colour (TEAL)."""
    rows = [[] for _ in range(h)]
    for draw in draws:
        c = Canvas(16)
        draw(c)
        px = c.pixels(mask, under)
        # 16 x 15 buttons: the icon's top row goes (the pictures leave their top row or two clear).
        px = px[16 - h:]
        for y in range(h):
            rows[y].extend(px[y][:w])
    write_png(path, rows)


# ---- the data tree's icons, by element kind -------------------------------------------------------

def kind_drawing(kind):
    if kind == 0:
        return folder                                        # the project
    if kind in (1, 48):
        return model if kind == 1 else both(model, lambda c: experiment_mark(c))  # analytical, hybrid
    if kind == 6:
        return experiment                                    # experimental data
    if 23 <= kind <= 30:
        return both(lambda c: folder(c, (252, 233, 79)), lambda c: sensor_mark(c))  # experiment sets
    if kind == 51:
        return result
    if kind == 61:
        return lambda c: table(c)                            # work data
    if kind in (37, 44):
        return lambda c: database(c, PLATE if kind == 37 else CAVITY)
    if kind == 49:
        return lambda c: network(c)                          # global CLFs
    if kind == 68:
        return document                                      # a document in a container
    if kind == 69:
        return lambda c: document(c, True)                   # text pad
    if kind == 21:
        return model                                         # model data
    if kind == 11:
        return cube                                          # subsystems of the model
    if kind in (13, 14, 15, 16):
        return lambda c: plate(c, 1.5, 4.5, 11, 7)
    if kind == 18:
        return cavity
    if kind in (50, 58, 59, 67, 91, 93, 95):
        return both(lambda c: database(c, ORANGE), lambda c: None)  # loss-factor and ratio data
    if kind == 60:
        return source                                        # input power
    if kind == 55:
        return lambda c: network(c, hot={(0, 2), (2, 4)})    # dominant paths
    if kind == 56:
        return power_flow                                    # contributions
    if kind in (2, 31, 89):
        return lambda c: table(c)                            # matrices
    if kind in (3, 4, 5, 35, 36, 41, 42, 43, 45, 52, 53, 54, 57, 62, 63, 64, 66, 82, 83, 86, 87, 90, 94):
        colour = RED if kind in (5, 52, 53, 54) else ORANGE if kind in (36, 42, 43, 82, 83, 86, 94) else PLATE
        return lambda c: spectrum(c, colour)
    return lambda c: folder(c, (233, 185, 110))              # groups and sets


def experiment_mark(c):
    c.circle(4, 4, 3.2, WHITE)
    c.path([(1.5, 4.5), (2.5, 2.3), (3.7, 5.8), (4.9, 2.5), (6.3, 4.5)], 0.9, RED)


def sensor_mark(c):
    c.rect(9, 8, 13, 12, GREY)
    c.rect(9.8, 8.8, 12.2, 11.2, LIGHT)
    c.path([(1, 2), (0, 0)], 0.1, GREY)


def tree_bitmaps():
    for size, name in ((32, "large"), (16, "small")):
        for part in (1, 2):
            rows = [[] for _ in range(size)]
            for i in range(64):
                c = Canvas(size)
                kind_drawing((part - 1) * 64 + i)(c)
                px = c.pixels(TEAL, WHITE)
                for y in range(size):
                    rows[y].extend(px[y])
            write_png(os.path.join(IMAGES, "tree-%s-%d.png" % (name, part)), rows)


if __name__ == "__main__":
    strip(TOOLBAR, 16, 15, os.path.join(IMAGES, "toolbar.png"))
    strip(TOOLBAR2, 16, 15, os.path.join(IMAGES, "toolbar2.png"))
    strip(NETWORKBAR, 16, 15, os.path.join(IMAGES, "networkbar.png"))
    strip(SENSORBAR, 16, 15, os.path.join(IMAGES, "sensorbar.png"))
    strip(SENSOR_KINDS, 16, 16, os.path.join(IMAGES, "sensorkinds.png"), TEAL, WHITE)
    tree_bitmaps()
    strip(MEASUREBAR, 16, 15, os.path.join(IMAGES, "measurebar.png"))
    strip(MEASUREBAR2, 16, 15, os.path.join(IMAGES, "measurebar2.png"))
    strip(MEASURE_TREE, 16, 16, os.path.join(IMAGES, "measure-tree.png"), TEAL, WHITE)
    strip(COMMAND_LOG, 16, 16, os.path.join(IMAGES, "cmdlog.png"), TEAL, WHITE)
    for name, draw in SENSOR_TABS:
        strip([draw], 16, 16, os.path.join(IMAGES, name), TEAL, WHITE)
