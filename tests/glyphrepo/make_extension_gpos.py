#!/usr/bin/python3
"""Writes a name-keyed CFF font whose 'GPOS' is 20 extension lookups of
about 6.5 KB each (compiled by feaLib, each subtable then wrapped in an
extension as `useExtension` asks): the table lies far
beyond a 16-bit offset's reach of its first subtables. Each lookup kerns
pairs of single glyphs (coverage ranges) and classes of glyph ranges, so
that a glyph inserted inside a range splits coverage and class ranges.

usage: make_extension_gpos.py output.otf
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib.tables import otTables

count = 700
names = [".notdef"] + ["g%d" % i for i in range(1, count)]

fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x4E00 + i: name for i, name in enumerate(names) if i})
charstrings = {}
for i, name in enumerate(names):
    pen = T2CharStringPen(500, None)
    if i:
        pen.moveTo((50, 0))
        pen.lineTo((450, 0))
        pen.lineTo((250, 300 + i % 400))
        pen.closePath()
    charstrings[name] = pen.getCharString()
fb.setupCFF("VornaExtensionKern", {"FullName": "Vorna Extension Kern"}, charstrings, {})
fb.setupHorizontalMetrics({n: (500, 50) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Vorna Extension Kern", "styleName": "Regular"})
fb.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
fb.setupPost()

lines = ["languagesystem DFLT dflt;"]
for lookup in range(20):
    lines.append("lookup kern%d useExtension {" % lookup)
    # Single pairs: first glyphs 1 to 600 (one coverage range), second
    # glyphs near them.
    for first in range(1, 601, 1):
        for step in (1 + lookup % 3, 40 + lookup):
            lines.append("  pos g%d g%d %d;" % (first, first + step, -(first % 50) - lookup - 1))
    lines.append("  subtable;")
    # Classes of glyph ranges.
    left = "[%s]" % " ".join("g%d" % g for g in range(10 + lookup, 300))
    right = "[%s]" % " ".join("g%d" % g for g in range(300, 650 - lookup))
    lines.append("  pos %s %s %d;" % (left, right, -(lookup + 5)))
    lines.append("} kern%d;" % lookup)
lines.append("feature kern {")
for lookup in range(20):
    lines.append("  lookup kern%d;" % lookup)
lines.append("} kern;")
addOpenTypeFeaturesFromString(fb.font, "\n".join(lines) + "\n")
for lookup in fb.font["GPOS"].table.LookupList.Lookup:
    if lookup.LookupType == 9:
        continue
    wrapped = []
    for subtable in lookup.SubTable:
        extension = otTables.ExtensionPos()
        extension.Format = 1
        extension.ExtensionLookupType = lookup.LookupType
        extension.ExtSubTable = subtable
        wrapped.append(extension)
    lookup.SubTable = wrapped
    lookup.LookupType = 9
fb.save(sys.argv[1])
