# Writes a small TrueType font whose glyph names a feature file cannot carry
# as they are: one with a blank, one with a line feed, each ahead of a glyph
# that really has the name left of the blank or line feed, and a glyph really
# named like the replacement another glyph would get.
#
# Glyphs: 0 .notdef, 1 "A V", 2 A (U+0041), 3 V (U+0056), 4 "x\ny", 5 x
# (U+0078), 6 glyph00001 (U+0067 g); every advance 500.
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

NAMES = [".notdef", "A V", "A", "V", "x\ny", "x", "glyph00001"]
CMAP = {0x41: "A", 0x56: "V", 0x78: "x", 0x67: "glyph00001"}


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(NAMES)
builder.setupCharacterMap(CMAP)
builder.setupGlyf({name: box() for name in NAMES})
builder.setupHorizontalMetrics({name: (500, 50) for name in NAMES})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Names", "styleName": "Regular"})
builder.setupOS2()
builder.setupPost()
builder.save(sys.argv[1])
