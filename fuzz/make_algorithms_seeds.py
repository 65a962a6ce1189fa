#!/usr/bin/python3
"""Writes the seeds of fuzz_algorithms into fuzz/corpus_algorithms: glyphs of
DejaVu Sans and Liberation Serif (as quadratic outlines, and raised to cubic
ones) and small shapes, each with tool parameters in front (the layout is
described at the top of fuzz/fuzz_algorithms.cpp).

Run with the system Python (python3-fonttools): /usr/bin/python3 fuzz/make_algorithms_seeds.py
"""
import os
import struct

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus_algorithms")
ON, SMOOTH = 1, 2
QUADRATIC, EIGHTHS = 1, 2


def header(flags=0, op=0, selection=0, upm_index=0, overlap=20, options=0b101, anchors=(0, 1),
           dx=(20, 0, 0), dy=(20, 0, 0), factors=(64, 64)):
    return struct.pack("<BBBBBBHH3h3hBB", flags, op, selection, upm_index, overlap, options, anchors[0],
                       anchors[1], *dx, *dy, *factors)


def body(contours):
    out = b""
    for pts in contours:
        out += struct.pack("<B", len(pts))
        for flag, x, y in pts:
            out += struct.pack("<Bhh", flag, int(round(x)), int(round(y)))
    return out


class CubicPen(BasePen):
    """Collects contours as (flag, x, y) with quadratic curves raised to cubic ones."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append([(ON, p[0], p[1])])

    def _lineTo(self, p):
        self.contours[-1].append((ON, p[0], p[1]))

    def _curveToOne(self, p1, p2, p3):
        self.contours[-1] += [(0, p1[0], p1[1]), (0, p2[0], p2[1]), (ON, p3[0], p3[1])]

    def _closePath(self):
        c = self.contours[-1]
        if len(c) > 1 and c[-1][1:] == c[0][1:]:
            c.pop()


def quadratic_contours(glyph, glyf):
    coords, ends, flags = glyph.getCoordinates(glyf)
    contours, start = [], 0
    for end in ends:
        contours.append([(ON if flags[i] & 1 else 0, coords[i][0], coords[i][1]) for i in range(start, end + 1)])
        start = end + 1
    return contours


def glyph_seeds(path, names, tag):
    font = TTFont(path)
    glyf = font["glyf"]
    gs = font.getGlyphSet()
    upm = {1000: 0, 2048: 1}.get(font["head"].unitsPerEm, 0)
    for i, name in enumerate(names):
        g = glyf[name]
        quad = quadratic_contours(g, glyf)
        npts = sum(len(c) for c in quad)
        if not quad or sum(len(c) for c in quad) > 600:
            continue
        pen = CubicPen(gs)
        gs[name].draw(pen)
        op = i % 4
        anchors = (i % max(npts, 1), (i * 7 + 3) % max(npts, 1))
        write(f"{tag}_{name}_quad", header(QUADRATIC, op, 0, upm, anchors=anchors) + body(quad))
        write(f"{tag}_{name}_cubic", header(0, op, 0, upm, anchors=anchors, dx=(40, 0, 0), dy=(30, 0, 0))
              + body(pen.contours))
        # The glyph with a shifted copy of itself: two operands that overlap.
        adv = font["hmtx"][name][0] // 3
        shifted = [[(f, x + adv, y + 50) for f, x, y in c] for c in quad]
        write(f"{tag}_{name}_quad_pair", header(QUADRATIC, 0, 0, upm) + body(quad + shifted))


def write(name, data):
    with open(os.path.join(OUT, name.replace(".", "_")), "wb") as f:
        f.write(data)


def square(x, y, s, cw=False):
    pts = [(x, y), (x + s, y), (x + s, y + s), (x, y + s)]
    if cw:
        pts.reverse()
    return [(ON, px, py) for px, py in pts]


def main():
    os.makedirs(OUT, exist_ok=True)
    glyph_seeds("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                ["A", "B", "O", "a", "e", "g", "o", "x", "eight", "percent", "at", "ampersand", "Oslash", "aring"],
                "dejavu")
    glyph_seeds("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                ["A", "B", "Q", "a", "g", "s", "w", "ae", "dollar", "Euro"], "liberation")
    two = [square(0, 0, 100), square(50, 50, 100)]
    for op in range(4):
        write(f"squares_overlap_op{op}", header(0, op) + body(two))
    write("square_hole_overlap", header(0, 0) + body([square(0, 0, 300), square(100, 100, 100, True),
                                                       square(200, 200, 300)]))
    write("squares_touching_edge", header(0, 0) + body([square(0, 0, 100), square(100, 0, 100)]))
    write("squares_same", header(0, 1) + body([square(0, 0, 100), square(0, 0, 100)]))
    write("square_eighths", header(EIGHTHS, 3, upm_index=4) + body([square(0, 0, 3), square(1, 1, 3)]))
    write("triangle_t_cut", header(0, 0, overlap=10, anchors=(1, 4))
          + body([[(ON, 0, 0), (ON, 200, 0), (ON, 100, 200)], square(50, 50, 300)]))
    write("bad_operation", header(0, 77) + body(two))
    write("degenerate_points", header(0, 0) + body([[(ON, 5, 5)], [(ON, 5, 5), (ON, 5, 5)], [(0, 1, 1)]]))
    write("quad_ring", header(QUADRATIC, 0, upm_index=1)
          + body([[(0, 300, 124), (0, 124, 300), (0, -124, 300), (0, -300, 124), (0, -300, -124),
                   (0, -124, -300), (0, 124, -300), (0, 300, -124)], square(100, -50, 400)]))


if __name__ == "__main__":
    main()
