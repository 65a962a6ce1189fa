#!/usr/bin/python3
"""Writes data/small-cff.otf: a name-keyed CFF font of four glyphs
(.notdef, A, B, C) with 'hmtx', 'vmtx', 'cmap' and a version 3 'post', for
the tests of the CFF glyph repository through the font object."""
import os
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

names = [".notdef", "A", "B", "C"]
advances = {".notdef": 500, "A": 600, "B": 620, "C": 640}
boxes = {".notdef": (50, 0, 450, 700), "A": (40, 0, 560, 700), "B": (60, -10, 580, 710), "C": (30, 0, 610, 650)}

fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x43: "C"})
charstrings = {}
for name in names:
    x0, y0, x1, y1 = boxes[name]
    pen = T2CharStringPen(advances[name], None)
    pen.moveTo((x0, y0))
    pen.lineTo((x1, y0))
    pen.curveTo((x1, (y0 + y1) / 2), (x1 - 20, y1), ((x0 + x1) / 2, y1))
    pen.lineTo((x0, y1))
    pen.closePath()
    charstrings[name] = pen.getCharString()
fb.setupCFF("SmallCff-Regular", {"FullName": "Small Cff"}, charstrings, {})
fb.setupHorizontalMetrics({n: (advances[n], boxes[n][0]) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupVerticalMetrics({n: (1000, 1000 - boxes[n][3]) for n in names})
fb.setupVerticalHeader(ascent=500, descent=-500)
fb.setupNameTable({"familyName": "Small Cff", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "small-cff.otf")
fb.save(out)

# data/small-cid.otf, the CID-keyed counterpart (glyphs 0 to 5 of Noto Sans
# CJK, names and licence kept), was made with:
#   python3 -m fontTools.subset NotoSansCJK-Regular.ttc --font-number=0 \
#       --gids=0-5 --output-file=data/small-cid.otf --notdef-outline \
#       --layout-features='' --name-IDs='*' \
#       --drop-tables+=GSUB,GPOS,GDEF,BASE,VORG,vhea,vmtx
