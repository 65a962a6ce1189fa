#!/usr/bin/python3
"""Writes a font in the shape of large Latin CFF fonts: name-keyed CFF under
the Standard Encoding (no Encoding entry in the Top DICT), 330 glyphs, most
of the coded ones far beyond glyph 255 with uncoded glyphs between them, and
'cmap' giving every glyph a code.

Glyphs: .notdef, space, A, B, C, then u1 to u280 (uncoded), then percent,
ampersand, u281, endash, emdash, u282, quoteleft, quoteright, a to z (some
with uncoded alternates between them).

usage: make_standard_cff.py output.otf
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

letters = [chr(c) for c in range(ord("a"), ord("z") + 1)]
names = [".notdef", "space", "A", "B", "C"] + ["u%d" % i for i in range(1, 281)]
names += ["percent", "ampersand", "u281", "endash", "emdash", "u282", "quoteleft", "quoteright"]
for i, letter in enumerate(letters):
    names.append(letter)
    if i % 5 == 4:
        names.append("%s.alt" % letter)
unicodes = {"space": 0x20, "A": 0x41, "B": 0x42, "C": 0x43, "percent": 0x25, "ampersand": 0x26,
            "endash": 0x2013, "emdash": 0x2014, "quoteleft": 0x2018, "quoteright": 0x2019}
unicodes.update({letter: ord(letter) for letter in letters})
cmap = {code: name for name, code in unicodes.items()}
for i, name in enumerate(names):
    if name not in unicodes and name != ".notdef":
        cmap[0xE000 + i] = name

fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap(cmap)
charstrings = {}
advances = {}
for i, name in enumerate(names):
    advances[name] = 400 + i
    x0, x1, y1 = 30 + i % 40, 300 + i, 200 + i
    pen = T2CharStringPen(advances[name], None)
    if name != "space":
        pen.moveTo((x0, 0))
        pen.lineTo((x1, 0))
        pen.curveTo((x1, y1 / 2), (x1 - 20, y1), ((x0 + x1) / 2, y1))
        pen.lineTo((x0, y1))
        pen.closePath()
    charstrings[name] = pen.getCharString()
fb.setupCFF("VornaStandardLatin", {"FullName": "Vorna Standard Latin"}, charstrings, {})
fb.setupHorizontalMetrics({n: (advances[n], 30) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Vorna Standard Latin", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
fb.save(sys.argv[1])
