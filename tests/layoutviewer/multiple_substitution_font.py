#!/usr/bin/python3
"""Writes a small TrueType font whose only lookup is a multiple substitution
('ccmp': a -> b c, d -> e e e), for the lookup engine's comparison with
HarfBuzz: none of the installed test fonts has a multiple substitution.

    multiple_substitution_font.py OUTPUT
"""
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
names = [".notdef", "a", "b", "c", "d", "e"]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({ord(ch): ch for ch in "abcde"})
def box():
    p = TTGlyphPen(None); p.moveTo((100,0)); p.lineTo((100,500)); p.lineTo((400,500)); p.lineTo((400,0)); p.closePath(); return p.glyph()
fb.setupGlyf({n: box() for n in names})
fb.setupHorizontalMetrics({n: (500, 100) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Multi", "styleName": "Regular"})
fb.setupOS2(); fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, "feature ccmp { sub a by b c; sub d by e e e; } ccmp;")
fb.save(sys.argv[1])
