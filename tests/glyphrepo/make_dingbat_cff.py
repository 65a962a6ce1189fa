#!/usr/bin/python3
"""Writes a dingbats font in the shape such fonts have: name-keyed CFF, 200
glyphs (.notdef, a1 to a199) with names no predefined Encoding knows, and a
custom Encoding that codes them from 0x20 on in an order of their own
(format 0, with glyph a100 left without a code in the middle and the last
glyph after the coded ones), 'cmap' giving the same glyphs at U+F000 plus the
code.

usage: make_dingbat_cff.py output.otf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

names = [".notdef"] + ["a%d" % i for i in range(1, 200)]
uncoded = {"a100", "a199"}
# Codes 0x20 to 0xFF, each once, not in glyph order (the format stays 0).
pool = [c for c in range(0x20, 0x100)]
pool = pool[1::2] + pool[0::2]
codes = {}
for name in names[1:]:
    if name not in uncoded:
        codes[name] = pool.pop(0)

fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0xF000 + code: name for name, code in codes.items()})
charstrings = {}
advances = {}
for i, name in enumerate(names):
    advances[name] = 500 + 2 * i
    x0, x1, y1 = 40 + i % 30, 460 + i, 300 + 2 * i
    pen = T2CharStringPen(advances[name], None)
    pen.moveTo((x0, 0))
    pen.lineTo((x1, 0))
    pen.curveTo((x1, y1 / 2), (x1 - 20, y1), ((x0 + x1) / 2, y1))
    pen.lineTo((x0, y1))
    pen.closePath()
    charstrings[name] = pen.getCharString()
fb.setupCFF("VornaDingbats", {"FullName": "Vorna Dingbats"}, charstrings, {})
encoding = [".notdef"] * 256
for name, code in codes.items():
    encoding[code] = name
fb.font["CFF "].cff.topDictIndex[0].Encoding = encoding
fb.setupHorizontalMetrics({n: (advances[n], 40) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Vorna Dingbats", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
