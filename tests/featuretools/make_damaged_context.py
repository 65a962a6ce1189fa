# Makes a small font whose chaining contextual substitution is damaged the
# way that once made the export run for minutes: every input position names
# one coverage, and that coverage is a range record over all 65536 glyph ids
# of a font of a few glyphs.
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

POSITIONS = 60

target = sys.argv[1]
names = [".notdef", "a", "b", "c", "d"]
builder = FontBuilder(1000, isTTF=True)
builder.setupGlyphOrder(names)
builder.setupCharacterMap({ord(n): n for n in names[1:]})
pen = TTGlyphPen(None)
pen.moveTo((0, 0))
pen.lineTo((0, 500))
pen.lineTo((400, 500))
pen.closePath()
box = pen.glyph()
builder.setupGlyf({n: box for n in names})
builder.setupHorizontalMetrics({n: (500, 0) for n in names})
builder.setupHorizontalHeader(ascent=800, descent=-200)
builder.setupNameTable({"familyName": "Damaged", "styleName": "Regular"})
builder.setupOS2()
builder.setupPost()
rule = " ".join(["[a b c]'"] * POSITIONS)
addOpenTypeFeaturesFromString(
    builder.font,
    "languagesystem DFLT dflt;\nlookup SWAP { sub a by d; } SWAP;\n"
    "feature calt { sub %s lookup SWAP; } calt;\n" % rule.replace("'", "'", 1),
)
builder.font.save(target)
data = bytearray(open(target, "rb").read())
# The shared coverage: format 1 of the glyphs 1, 2, 3 becomes format 2 with
# one range from 0 to 65535, the same ten bytes.
plain = bytes([0, 1, 0, 3, 0, 1, 0, 2, 0, 3])
damaged = bytes([0, 2, 0, 1, 0, 0, 0xFF, 0xFF, 0, 0])
at = data.find(plain)
assert at > 0
data[at:at + len(plain)] = damaged
# The table checksums no longer match; readers here do not insist on them.
open(target, "wb").write(bytes(data))
