#!/usr/bin/env python3
# A TrueType collection of two fonts that share every table but 'name', and
# its check with fontTools as an independent reader:
#   shared_collection.py make SOURCE.ttf OUT.ttc
#   shared_collection.py check SAVED.ttc COUNT0 COUNT1
# make keeps a few glyphs of a TrueType SOURCE (one of them a composite), or
# the whole of a CFF one, so that both fonts hold the same 'maxp', 'head',
# 'hhea', 'hmtx', 'loca', 'glyf' or 'CFF ' and 'post' blocks. check reads
# every font and wants its glyph count in 'maxp', 'hmtx', 'vmtx', 'loca' or
# the CFF charstrings, and 'post' alike, equal to the count given, and no
# more long metrics in 'hhea' than glyphs. Exit 0 when all agree, 1 when one does
# not, 2 on bad use.
import struct
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def make(source, out):
    options = subset.Options()
    options.glyph_names = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    fonts = []
    for family in ("Shared One", "Shared Two"):
        font = TTFont(source)
        if "glyf" in font:
            subsetter = subset.Subsetter(options)
            subsetter.populate(text="ABCD\u00c1")
            subsetter.subset(font)
        font["name"].setName(family, 1, 3, 1, 0x409)
        fonts.append(font)
    collection = TTCollection()
    collection.fonts = fonts
    collection.save(out, shareTables=True)
    return 0


def postCount(data):
    # The glyph count a version 2 'post' holds itself; the others name none.
    if struct.unpack(">I", data[:4])[0] != 0x20000:
        return None
    return struct.unpack(">H", data[32:34])[0]


def check(path, counts):
    collection = TTCollection(path)
    if len(collection.fonts) != len(counts):
        print("%d fonts, wanted %d" % (len(collection.fonts), len(counts)))
        return 1
    for index, (font, wanted) in enumerate(zip(collection.fonts, counts)):
        seen = {
            "maxp": font["maxp"].numGlyphs,
            "order": len(font.getGlyphOrder()),
            "hmtx": len(font["hmtx"].metrics),
            "post": postCount(font.reader["post"]),
        }
        if "vmtx" in font:
            seen["vmtx"] = len(font["vmtx"].metrics)
        if "glyf" in font:
            seen["loca"] = len(font["loca"]) - 1
            # Every glyph decodes: a wrong count shows as a short or long read.
            glyf = font["glyf"]
            for name in font.getGlyphOrder():
                glyf[name].recalcBounds(glyf)
        else:
            seen["charstrings"] = len(font["CFF "].cff.topDictIndex[0].CharStrings)
        metrics = font["hhea"].numberOfHMetrics
        if any(value not in (wanted, None) for value in seen.values()) or not 0 < metrics <= wanted:
            print("font %d: %r, %d long metrics, wanted %d" % (index, seen, metrics, wanted))
            return 1
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "make":
        return make(sys.argv[2], sys.argv[3])
    if len(sys.argv) >= 4 and sys.argv[1] == "check":
        return check(sys.argv[2], [int(n) for n in sys.argv[3:]])
    return 2


if __name__ == "__main__":
    sys.exit(main())
