#!/usr/bin/env python3
"""Builds hidden-lines-glyphs.ttf: glyphs of shipped fonts that Hidden Lines
went wrong on, from the JSON beside this script (points as 'glyf' holds
them), so that the tests read them the way a font hands them over.

    python3 make_hidden_lines_font.py   # writes hidden-lines-glyphs.ttf here
"""
import json
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen, TTGlyphPointPen

HERE = os.path.dirname(os.path.abspath(__file__))
# Glyph name -> source file.
GLYPHS = {
    "barOverCounter1": "bar-over-counter-1.json",
    "barOverCounter2": "bar-over-counter-2.json",
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "hidden-lines-glyphs.ttf")
    upm = None
    glyphs, metrics = {".notdef": None}, {".notdef": (500, 0)}
    for name, file in GLYPHS.items():
        with open(os.path.join(HERE, file)) as f:
            d = json.load(f)
        upm = upm or d["unitsPerEm"]
        assert d["unitsPerEm"] == upm and d["outline"] == "quadratic"
        glyphs[name] = d
        metrics[name] = (d["advance"], d["lsb"])
    fb = FontBuilder(upm, isTTF=True)
    order = list(glyphs)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0xE000 + i: n for i, n in enumerate(order[1:])})
    built = {}
    for name in order:
        pen = TTGlyphPen(None)
        if glyphs[name]:
            # Points as they stand: the point pen keeps on/off flags and
            # starting points, so the glyph reads back as the font held it.
            ppen = TTGlyphPointPen(None)
            for contour in glyphs[name]["contours"]:
                ppen.beginPath()
                for x, y, on in contour:
                    ppen.addPoint((x, y), "qcurve" if on else None)
                ppen.endPath()
            built[name] = ppen.glyph()
        else:
            built[name] = pen.glyph()
    fb.setupGlyf(built)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=upm, descent=-upm // 4)
    fb.setupNameTable({"familyName": "Hidden Lines Glyphs", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(out)


if __name__ == "__main__":
    main()
