# Makes the small fonts the glyph copy tests need and no installed font has:
#   cyclic <out.ttf>    TrueType, whose composites "loopA" and "loopB" use
#                       each other, and "ring" uses itself
#   longname <out.otf>  CFF, with a glyph whose name is 300 characters long
#   longttf <out.ttf>   TrueType, with a glyph whose 'post' name has the
#                       longest length a 'post' table holds, 255 characters
#   deep <out.ttf>      TrueType, whose composite "d40" nests 40 levels deep
#   crowded <out.ttf>   TrueType with 65,533 glyphs, two short of the limit
#   topcodes <out.ttf>  TrueType whose format 4 subtable ends at U+FFE5 and
#                       whose format 12 subtable reaches U+20001: the last
#                       row of each is the one a careless insert overwrites
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def square(pen, size):
    pen.moveTo((100, 0))
    pen.lineTo((100, size))
    pen.lineTo((100 + size, size))
    pen.lineTo((100 + size, 0))
    pen.closePath()


def composite(*parts):
    glyph = Glyph()
    glyph.numberOfContours = -1
    glyph.components = []
    for name in parts:
        c = GlyphComponent()
        c.glyphName, c.x, c.y, c.flags = name, 0, 0, 0x4
        glyph.components.append(c)
    glyph.xMin, glyph.yMin, glyph.xMax, glyph.yMax = 100, 0, 600, 500
    return glyph


def cyclic(path):
    order = [".notdef", "box", "loopA", "loopB", "ring"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "box", 0x42: "loopA"})
    pen = TTGlyphPen(None)
    square(pen, 500)
    box = pen.glyph()
    box.xMin, box.yMin, box.xMax, box.yMax = 100, 0, 600, 500
    glyphs = {".notdef": Glyph(), "box": box, "loopA": composite("box", "loopB"),
              "loopB": composite("loopA"), "ring": composite("ring")}
    fb.setupGlyf(glyphs, calcGlyphBounds=False)
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Cyclic", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font.recalcBBoxes = False
    fb.font["maxp"].maxComponentDepth = 1
    fb.save(path)


def longname(path):
    long = "l" + "o" * 298 + "ng"
    order = [".notdef", "box", long]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "box", 0x42: long})
    strings = {}
    for name, size in ((".notdef", 300), ("box", 500), (long, 400)):
        pen = T2CharStringPen(600, None)
        square(pen, size)
        strings[name] = pen.getCharString()
    fb.setupCFF("LongName-Regular", {"FullName": "LongName"}, strings, {})
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LongName", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def longttf(path):
    long = "l" + "o" * 253 + "g"
    order = [".notdef", long]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: long})
    pen = TTGlyphPen(None)
    square(pen, 500)
    fb.setupGlyf({".notdef": Glyph(), long: pen.glyph()})
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "LongTT", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def deep(path):
    order = [".notdef"] + ["d%d" % i for i in range(41)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "d40"})
    pen = TTGlyphPen(None)
    square(pen, 500)
    glyphs = {".notdef": Glyph(), "d0": pen.glyph()}
    for i in range(1, 41):
        glyphs["d%d" % i] = composite("d%d" % (i - 1))
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Deep", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def crowded(path):
    order = [".notdef", "box"] + ["g%d" % i for i in range(2, 65533)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "box"})
    pen = TTGlyphPen(None)
    square(pen, 500)
    glyphs = {name: Glyph() for name in order}
    glyphs["box"] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({g: (600, 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Crowded", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    fb.save(path)


def topcodes(path):
    codes = {0x41: "A", 0x42: "B", 0xFFE5: "yen", 0x20000: "cjk1", 0x20001: "cjk2"}
    order = [".notdef", "A", "B", "yen", "cjk1", "cjk2", "spare"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(codes)
    pen = TTGlyphPen(None)
    square(pen, 500)
    box = pen.glyph()
    fb.setupGlyf({name: (box if name != ".notdef" else Glyph()) for name in order})
    fb.setupHorizontalMetrics({g: (600, 100) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "TopCodes", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


{"cyclic": cyclic, "longname": longname, "longttf": longttf, "deep": deep, "crowded": crowded,
 "topcodes": topcodes}[sys.argv[1]](sys.argv[2])
