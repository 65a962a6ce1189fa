#!/usr/bin/env python3
"""Draws the glyph editor's tool icons (24 x 24 PNG) into resources/glyphtools.

Plain shapes, drawn with a tiny rasteriser so that no imaging library is
needed: run it again after changing a drawing.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 24
INK = (40, 40, 40, 255)
BLUE = (30, 90, 200, 255)
RED = (200, 40, 40, 255)
GREEN = (30, 150, 60, 255)


class Icon:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c=INK, w=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(w):
                for dy in range(w):
                    self.dot(x + dx - w // 2, y + dy - w // 2, c)

    def poly(self, pts, c=INK, w=2, closed=True):
        for a, b in zip(pts, pts[1:] + (pts[:1] if closed else [])):
            self.line(*a, *b, c=c, w=w)

    def fill(self, pts, c=INK):
        for y in range(SIZE):
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= y + 0.5 < y1) or (y1 <= y + 0.5 < y0):
                    xs.append(x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.dot(x, y, c)

    def rect(self, x0, y0, x1, y1, c=INK, w=2):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c, w)

    def box(self, x0, y0, x1, y1, c=INK):
        self.fill([(x0, y0), (x1 + 1, y0), (x1 + 1, y1 + 1), (x0, y1 + 1)], c)

    def arc(self, cx, cy, r, a0, a1, c=INK, w=2):
        n = 40
        pts = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy - r * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        self.poly(pts, c, w, closed=False)

    def png(self):
        raw = b"".join(b"\0" + b"".join(struct.pack("4B", *p) for p in row) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def arrow_head(i, x, y, dx, dy, c):
    # A small triangle pointing along (dx, dy).
    px, py = -dy, dx
    i.fill([(x + dx * 4, y + dy * 4), (x + px * 3, y + py * 3), (x - px * 3, y - py * 3)], c)


def icons():
    d = {}

    def make(name):
        i = Icon()
        d[name] = i
        return i

    i = make("cn"); i.rect(8, 8, 15, 15); i.rect(3, 3, 20, 20, BLUE)
    i = make("hl"); i.box(3, 3, 13, 13, BLUE); i.box(9, 9, 20, 20, INK)
    i = make("senserotation"); i.arc(12, 12, 8, 30, 330, BLUE); arrow_head(i, 19, 8, 0, -1, BLUE)
    i = make("italic"); i.fill([(8, 20), (12, 3), (16, 3), (12, 20)])
    i = make("tdiscon"); i.box(3, 3, 20, 7); i.box(10, 10, 13, 20); i.line(2, 9, 21, 9, RED, 1)
    i = make("merge"); i.rect(2, 6, 9, 13); i.rect(14, 6, 21, 13, BLUE); i.line(9, 18, 14, 18, GREEN); arrow_head(i, 14, 18, 1, 0, GREEN)
    i = make("review"); [i.line(4, y, 19, y) for y in (6, 11, 16)]; i.line(14, 18, 17, 21, GREEN); i.line(17, 21, 22, 13, GREEN)
    i = make("resequence"); i.box(3, 3, 20, 6, BLUE); i.box(3, 10, 20, 13); i.box(3, 17, 20, 20)
    i = make("mirror"); i.fill([(3, 19), (10, 19), (10, 5)], INK); i.fill([(21, 19), (14, 19), (14, 5)], BLUE); i.line(12, 2, 12, 21, RED, 1)
    i = make("hammer"); i.box(4, 3, 19, 8); i.box(10, 9, 13, 21)
    i = make("scale"); i.rect(3, 10, 13, 20); i.rect(3, 3, 20, 20, BLUE, 1); i.line(9, 14, 18, 5, GREEN); arrow_head(i, 18, 5, 1, -1, GREEN)
    i = make("rotate"); i.arc(12, 12, 8, 60, 360, INK); arrow_head(i, 16, 5, -1, 0, INK)
    i = make("affine"); i.poly([(3, 20), (8, 4), (21, 4), (16, 20)], BLUE)
    i = make("undo"); i.arc(13, 13, 7, 0, 180, INK); arrow_head(i, 6, 14, 0, 1, INK)
    i = make("redo"); i.arc(11, 13, 7, 0, 180, INK); arrow_head(i, 18, 14, 0, 1, INK)
    i = make("delete"); i.line(5, 5, 18, 18, RED, 3); i.line(18, 5, 5, 18, RED, 3)
    i = make("cut"); i.arc(7, 17, 3, 0, 360); i.arc(16, 17, 3, 0, 360); i.line(8, 14, 16, 3); i.line(15, 14, 7, 3)
    i = make("copy"); i.rect(3, 3, 13, 15); i.rect(9, 8, 20, 20, BLUE)
    i = make("paste"); i.rect(5, 5, 18, 21); i.box(9, 2, 14, 6, BLUE)
    i = make("new"); i.rect(5, 3, 18, 20); i.line(8, 12, 15, 12, GREEN); i.line(11, 8, 11, 16, GREEN)
    i = make("background"); i.box(8, 3, 20, 16, (170, 170, 170, 255)); i.rect(3, 8, 15, 21, INK)
    i = make("switch"); i.rect(3, 8, 20, 15, INK); i.box(12, 10, 18, 13, GREEN)
    i = make("previous"); i.fill([(16, 4), (16, 19), (6, 11.5)], BLUE)
    i = make("next"); i.fill([(7, 4), (7, 19), (17, 11.5)], BLUE)
    i = make("selpoint"); i.rect(9, 9, 14, 14, RED)
    i = make("selcont"); i.rect(4, 4, 19, 19, RED)
    i = make("selgroup"); i.rect(3, 3, 20, 20, RED); i.rect(9, 9, 14, 14, RED)
    i = make("selchar"); i.box(4, 4, 19, 19, RED)
    i = make("selall"); i.rect(2, 2, 21, 21, RED, 1); i.box(6, 6, 17, 17, INK)
    i = make("quickmode"); i.fill([(5, 3), (5, 18), (9, 14), (12, 20), (14, 19), (11, 13), (16, 13)])
    i = make("shiftsmooth"); i.arc(12, 20, 9, 20, 160, BLUE); i.rect(10, 9, 14, 13, RED)
    return d


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources", "glyphtools")
    os.makedirs(target, exist_ok=True)
    for name, icon in sorted(icons().items()):
        with open(os.path.join(target, name + ".png"), "wb") as f:
            f.write(icon.png())


if __name__ == "__main__":
    main()
