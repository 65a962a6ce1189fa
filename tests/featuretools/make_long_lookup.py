# Makes a copy of a font whose 'GPOS' is one kerning lookup that writes for a
# long while: eight subtables (all one class pair subtable, 150 x 200 classes
# of kerning values), some 240000 rules in one lookup block. The table is laid
# out byte by byte: fontTools' objects for it would take half a minute.
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

CLASS1, CLASS2, SUBTABLES = 150, 200, 8


def u16(*values):
    return struct.pack(">%dH" % len(values), *values)


records = b"".join(struct.pack(">h", -(1 + (a + b) % 50)) for a in range(CLASS1) for b in range(CLASS2))
coverage = u16(2, 1, 1, CLASS1, 0)  # glyphs 1 to 150
class1 = u16(1, 1, CLASS1) + u16(*range(CLASS1))
class2 = u16(1, 200, CLASS2 - 1) + u16(*range(1, CLASS2))  # glyphs 200 to 398
at = 16 + len(records)
subtable = (u16(2, at, 4, 0, at + len(coverage), at + len(coverage) + len(class1), CLASS1, CLASS2) + records +
            coverage + class1 + class2)
script_list = u16(1) + b"DFLT" + u16(8) + u16(4, 0) + u16(0, 0xFFFF, 1, 0)
feature_list = u16(1) + b"kern" + u16(8) + u16(0, 1, 0)
lookup = u16(2, 0, SUBTABLES) + u16(*([6 + 2 * SUBTABLES] * SUBTABLES))
lookup_list = u16(1, 4) + lookup + subtable
gpos = struct.pack(">L", 0x00010000) + u16(10, 10 + len(script_list), 10 + len(script_list) + len(feature_list))
gpos += script_list + feature_list + lookup_list

font = TTFont(sys.argv[1])
for tag in ("GSUB", "GPOS", "GDEF", "BASE"):
    if tag in font:
        del font[tag]
table = DefaultTable("GPOS")
table.data = gpos
font["GPOS"] = table
font.save(sys.argv[2])
