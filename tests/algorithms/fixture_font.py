#!/usr/bin/python3
"""Builds a one-glyph test font from a glyph of data/glyphs/, with fontTools.

Reads one JSON request from standard input:
  {"glyph": name of a file of data/glyphs/ without ".json", "font": path}
and writes a font at path with ".ttf" or ".otf" added holding that glyph as
"glyph" (and .notdef): a TrueType font whose 'glyf' holds the points as
listed (a contour may start on a control point), or a CFF font whose
charstring draws the path. Writes "font" and the font's path. Exit status 3 when fontTools is missing.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    try:
        from fontTools.fontBuilder import FontBuilder
        from fontTools.pens.t2CharStringPen import T2CharStringPen
        from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
        from fontTools.ttLib.tables import ttProgram
    except ImportError:
        sys.exit(3)
    req = json.load(sys.stdin)
    with open(os.path.join(HERE, "data", "glyphs", req["glyph"] + ".json")) as f:
        data = json.load(f)
    upm = data["unitsPerEm"]
    quadratic = data["outline"] == "quadratic"
    fb = FontBuilder(upm, isTTF=quadratic)
    order = [".notdef", "glyph"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0xE000: "glyph"})
    advance = data.get("advance", upm)
    lsb = data.get("lsb", 0)
    if quadratic:
        glyph = Glyph()
        points = [p for c in data["contours"] for p in c]
        glyph.coordinates = GlyphCoordinates([(p[0], p[1]) for p in points])
        glyph.flags = bytearray(1 if p[2] else 0 for p in points)
        ends, at = [], 0
        for c in data["contours"]:
            at += len(c)
            ends.append(at - 1)
        glyph.endPtsOfContours = ends
        glyph.numberOfContours = len(ends)
        glyph.program = ttProgram.Program()
        glyph.program.fromBytecode(b"")
        empty = Glyph()
        fb.setupGlyf({".notdef": empty, "glyph": glyph})
        # The glyph's box and side bearing as fontTools computes them.
        glyf = fb.font["glyf"]
        glyf["glyph"].recalcBounds(glyf)
        lsb = glyf["glyph"].xMin
    else:
        pen = T2CharStringPen(advance, None)
        for step in data["path"]:
            op, args = step[0], [tuple(a) for a in step[1:]]
            if op == "moveTo":
                pen.moveTo(*args)
            elif op == "lineTo":
                pen.lineTo(*args)
            elif op == "curveTo":
                pen.curveTo(*args)
            elif op == "closePath":
                pen.closePath()
        notdef = T2CharStringPen(advance, None)
        fb.setupCFF("Fixture", {"FullName": "Fixture"}, {".notdef": notdef.getCharString(), "glyph": pen.getCharString()}, {})
    fb.setupHorizontalMetrics({".notdef": (advance, 0), "glyph": (advance, lsb)})
    fb.setupHorizontalHeader(ascent=upm * 4 // 5, descent=-(upm // 5))
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    path = req["font"] + (".ttf" if quadratic else ".otf")
    fb.save(path)
    print("font", path)


if __name__ == "__main__":
    main()
