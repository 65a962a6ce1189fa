#!/usr/bin/python3
"""Builds the small fonts of the glyph fixtures here (one glyph each, as
JSON: "quadratic" contours as 'glyf' holds them, or a "cubic" charstring
path) with fontTools, so that the glyph reaches the program as a font hands
it over. Run from this folder; the fonts are committed beside it.

    offcurve-start-o.json  -> offcurve-start-o.ttf   glyph 'o'
    gothic-T.json          -> gothic-T.ttf           glyph 'T'
    cff-control-left.json  -> cff-control-left.otf   glyph 'a'
"""
import json
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

FONTS = [("offcurve-start-o", "o"), ("gothic-T", "T"), ("cff-control-left", "a")]


def quadratic_glyph(contours):
    """A 'glyf' glyph holding the points as given: a pen would move a
    contour's start onto the curve, which is what the fixture must not have."""
    g = Glyph()
    coords, flags, ends = [], [], []
    for contour in contours:
        for x, y, on in contour:
            coords.append((x, y))
            flags.append(1 if on else 0)
        ends.append(len(coords) - 1)
    g.coordinates = GlyphCoordinates(coords)
    g.flags = bytearray(flags)
    g.endPtsOfContours = ends
    g.numberOfContours = len(ends)
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    return g


def build(stem, name):
    with open(stem + ".json") as f:
        fixture = json.load(f)
    upm, advance = fixture["unitsPerEm"], fixture["advance"]
    cubic = fixture["outline"] == "cubic"
    fb = FontBuilder(upm, isTTF=not cubic)
    fb.setupGlyphOrder([".notdef", name])
    fb.setupCharacterMap({ord(name): name})
    if cubic:
        pen = T2CharStringPen(advance, None)
        for step in fixture["path"]:
            op, args = step[0], [tuple(a) for a in step[1:]]
            getattr(pen, op)(*args)
        empty = T2CharStringPen(500, None)
        fb.setupCFF(stem, {"FullName": stem}, {".notdef": empty.getCharString(), name: pen.getCharString()}, {})
    else:
        fb.setupGlyf({".notdef": TTGlyphPen(None).glyph(), name: quadratic_glyph(fixture["contours"])})
    metrics = {".notdef": (500, 0), name: (advance, fixture["lsb"])}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=int(upm * 0.8), descent=-int(upm * 0.2))
    fb.setupNameTable({"familyName": stem, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=int(upm * 0.8), usWinAscent=int(upm * 0.8), usWinDescent=int(upm * 0.2))
    fb.setupPost()
    fb.save(stem + (".otf" if cubic else ".ttf"))


for stem, name in FONTS:
    build(stem, name)
