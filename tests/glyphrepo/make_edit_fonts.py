#!/usr/bin/env python3
"""Builds the small fonts the editor-save tests edit, with fontTools, into a folder:

    make_edit_fonts.py FOLDER

  tt.ttf    TrueType with vertical metrics and a composite ("oo"); its 'head' yMin (-500) and 'hhea'
            minLeftSideBearing (-40) are lower than its glyphs need, as a font may hold them.
  cff.otf   name-keyed CFF with vertical metrics whose glyphs sit on fractional 16.16
            coordinates (357.3755035 among them), which a float cannot hold.
  pair.ttc  a collection of two TrueType fonts like tt.ttf.
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont

ORDER = [".notdef", "T", "o", "bar", "space", "oo"]
CMAP = {ord("T"): "T", ord("o"): "o", ord("|"): "bar", 32: "space", 0x221E: "oo"}
ADVANCE = {".notdef": 500, "T": 1200, "o": 600, "bar": 300, "space": 250, "oo": 1200}


def draw_t(pen, d=0.0):
    pen.moveTo((100 + d, 1300))
    pen.lineTo((1100 + d, 1300))
    pen.lineTo((1100 + d, 1150))
    pen.lineTo((680 + d, 1150))
    pen.lineTo((680 + d, 0))
    pen.lineTo((520 + d, 0))
    pen.lineTo((520 + d, 1150))
    pen.lineTo((100 + d, 1150))
    pen.closePath()


def draw_box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def truetype(name):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    glyphs = {}
    for g in ORDER:
        pen = TTGlyphPen(glyphs)
        if g == ".notdef":
            draw_box(pen, 50, 0, 450, 700)
        elif g == "T":
            draw_t(pen)
        elif g == "o":
            pen.moveTo((300, 0))
            pen.qCurveTo((550, 0), (550, 250))
            pen.qCurveTo((550, 500), (300, 500))
            pen.qCurveTo((50, 500), (50, 250))
            pen.qCurveTo((50, 0), (300, 0))
            pen.closePath()
        elif g == "bar":
            draw_box(pen, 100, -200, 200, 900)
        elif g == "oo":
            # A composite of two 'o': its 'maxp' values follow the component.
            pen.addComponent("o", (1, 0, 0, 1, 0, 0))
            pen.addComponent("o", (1, 0, 0, 1, 600, 0))
        glyphs[g] = pen.glyph()
    fb.setupGlyf(glyphs)
    for g in ORDER:
        glyphs[g].recalcBounds(fb.font["glyf"])
    metrics = {g: (ADVANCE[g], getattr(glyphs[g], "xMin", 0)) for g in ORDER}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=900, descent=-200)
    vmetrics = {g: (1000, 880 - getattr(glyphs[g], "yMax", 0)) for g in ORDER}
    fb.setupVerticalMetrics(vmetrics)
    fb.setupVerticalHeader(ascent=500, descent=-500)
    fb.setupNameTable({"familyName": name, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    return fb.font


def cff():
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap(CMAP)
    charstrings = {}
    bounds = {}
    for g in ORDER:
        pen = T2CharStringPen(ADVANCE[g], None, roundTolerance=0)
        if g == ".notdef":
            draw_box(pen, 50, 0, 450, 700)
        elif g == "T":
            draw_t(pen, 0.25)
        elif g == "o":
            pen.moveTo((300.5, 0.125))
            pen.curveTo((450.75, 0.125), (550.0625, 100.3755035), (550.0625, 250.5))
            pen.curveTo((550.0625, 400.25), (450.75, 500.1254883), (300.5, 500.1254883))
            pen.curveTo((150.25, 500.1254883), (50.3125, 400.25), (50.3125, 250.5))
            pen.curveTo((50.3125, 100.3755035), (150.25, 0.125), (300.5, 0.125))
            pen.closePath()
        elif g == "oo":
            draw_box(pen, 100, 0, 1100, 500)
        elif g == "bar":
            pen.moveTo((100.5, -200.25))
            pen.lineTo((100.5, 900.75))
            pen.lineTo((357.3755035, 900.75))
            pen.lineTo((357.3755035, -200.25))
            pen.closePath()
        charstrings[g] = pen.getCharString()
    fb.setupCFF("EditFontCFF", {"FullName": "Edit Font CFF"}, charstrings, {})
    font = fb.font
    from fontTools.pens.boundsPen import BoundsPen
    import math
    cs = font["CFF "].cff.topDictIndex[0].CharStrings
    for g in ORDER:
        bp = BoundsPen(None)
        cs[g].draw(bp)
        bounds[g] = bp.bounds
    fb.setupHorizontalMetrics({g: (ADVANCE[g], math.floor(bounds[g][0]) if bounds[g] else 0) for g in ORDER})
    fb.setupHorizontalHeader(ascent=900, descent=-200)
    fb.setupVerticalMetrics({g: (1000, 880 - (math.ceil(bounds[g][3]) if bounds[g] else 0)) for g in ORDER})
    fb.setupVerticalHeader(ascent=500, descent=-500)
    fb.setupNameTable({"familyName": "Edit Font CFF", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    return font


def main():
    folder = sys.argv[1]
    tt = truetype("Edit Font TT")
    tt.save(folder + "/tt.ttf")
    # Values a font may hold lower than its glyphs need: a save keeps them
    # while the edits leave the needs as they were.
    tt = TTFont(folder + "/tt.ttf")
    tt["head"].yMin = -500
    tt["hhea"].minLeftSideBearing = -40
    tt.recalcBBoxes = False
    tt.save(folder + "/tt.ttf")
    cff().save(folder + "/cff.otf")
    pair = TTCollection()
    pair.fonts = [TTFont(folder + "/tt.ttf"), truetype("Edit Font TT Two")]
    pair.save(folder + "/pair.ttc")


if __name__ == "__main__":
    main()
