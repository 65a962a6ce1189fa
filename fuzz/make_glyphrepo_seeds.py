#!/usr/bin/python3
"""Writes the seeds of fuzz_glyphrepo into fuzz/corpus_glyphrepo: a few
glyphs of the test fonts (simple and composite TrueType glyphs in both loca
formats, with and without metrics, name-keyed and CID-keyed CFF), each as a
series of tables (4-byte tag, 4-byte big-endian length, the bytes).

Run with the system Python (python3-fonttools): /usr/bin/python3 fuzz/make_glyphrepo_seeds.py
"""
import io
import os
import struct
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus_glyphrepo")


def tables(pairs):
    return b"".join(struct.pack(">4sI", tag.encode("latin-1"), len(data)) + data for tag, data in pairs)


def subset_font(path, text, font_number=0):
    font = TTFont(path, fontNumber=font_number)
    options = subset.Options()
    options.notdef_outline = True
    options.hinting = True
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern"]
    s = subset.Subsetter(options)
    s.populate(text=text)
    s.subset(font)
    out = io.BytesIO()
    font.save(out)
    return TTFont(io.BytesIO(out.getvalue()))


def raw(font, tag):
    return font.reader[tag] if tag in font.reader else b""


def long_loca(loca, head):
    words = struct.unpack(">%dH" % (len(loca) // 2), loca)
    head = bytearray(head)
    head[50:52] = struct.pack(">h", 1)
    return struct.pack(">%dI" % len(words), *[w * 2 for w in words]), bytes(head)


def write(name, pairs):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(tables(pairs))


def main():
    os.makedirs(OUT, exist_ok=True)
    dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    liberation = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"
    cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"

    # Simple glyphs and composites (accented letters), short offsets.
    f = subset_font(dejavu, "Ao\u00c5\u00e9\u01fa")
    glyf, loca, head = raw(f, "glyf"), raw(f, "loca"), raw(f, "head")
    write("dejavu-composites-short", [("head", head), ("maxp", raw(f, "maxp")), ("loca", loca), ("glyf", glyf),
                                      ("hmtx", raw(f, "hmtx"))])
    # The same glyphs with long offsets and no metrics.
    long, long_head = long_loca(loca, head)
    write("dejavu-composites-long", [("head", long_head), ("loca", long), ("glyf", glyf)])

    # Hinted glyphs with instructions.
    f = subset_font(liberation, "g&\u00fc")
    write("liberation-hinted", [("head", raw(f, "head")), ("maxp", raw(f, "maxp")), ("loca", raw(f, "loca")),
                                ("glyf", raw(f, "glyf")), ("hmtx", raw(f, "hmtx"))])

    # CID-keyed CFF with vertical metrics.
    f = subset_font(cjk, "\u4e00\u6c38\u3042")
    pairs = [("CFF ", raw(f, "CFF "))]
    if "vmtx" in f.reader:
        pairs.append(("vmtx", raw(f, "vmtx")))
    write("notocjk-cid-cff", pairs + [("hmtx", raw(f, "hmtx"))])

    # Name-keyed CFF: the CFF writer's own output of the CFF seed corpus.
    with open(os.path.join(HERE, "corpus_cff", "basic-written.cff"), "rb") as g:
        write("basic-name-keyed-cff", [("CFF ", g.read())])


def nested_composite(levels, leaf_points):
    """A glyph drawn through a chain of composites, each placing the glyph
    below it twice at the same spot (as a fuzzer builds one): a few bytes
    that draw the leaf's contour as often as the drawing limits allow, every
    copy on the others. Returns the tables (short loca, no metrics)."""
    xs = [p[0] for p in leaf_points]
    ys = [p[1] for p in leaf_points]
    n = len(leaf_points)
    leaf = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys)) + struct.pack(">HH", n - 1, 0)
    leaf += bytes([0x01] * n)  # on-curve points, 2-byte coordinates
    last = (0, 0)
    dx, dy = b"", b""
    for x, y in leaf_points:
        dx += struct.pack(">h", x - last[0])
        dy += struct.pack(">h", y - last[1])
        last = (x, y)
    leaf += dx + dy
    glyphs = [leaf + b"\0" * (len(leaf) % 2)]
    ARGS_ARE_WORDS, ARGS_ARE_XY, MORE = 0x0001, 0x0002, 0x0020
    for level in range(1, levels + 1):
        g = struct.pack(">hhhhh", -1, min(xs), min(ys), max(xs), max(ys))
        g += struct.pack(">HHhh", ARGS_ARE_WORDS | ARGS_ARE_XY | MORE, level - 1, 0, 0)
        g += struct.pack(">HHhh", ARGS_ARE_WORDS | ARGS_ARE_XY, level - 1, 0, 0)
        glyphs.append(g)
    offsets = [0]
    for g in glyphs:
        offsets.append(offsets[-1] + len(g))
    loca = struct.pack(">%dH" % len(offsets), *[o // 2 for o in offsets])
    head = bytearray(54)
    head[12:16] = struct.pack(">I", 0x5F0F3CF5)
    head[18:20] = struct.pack(">H", 1000)
    maxp = struct.pack(">IH", 0x00005000, len(glyphs))
    return [("head", bytes(head)), ("maxp", maxp), ("loca", loca), ("glyf", b"".join(glyphs))]


def write_found():
    """The inputs found by fuzzing that the seeds alone do not cover (they
    go to corpus_glyphrepo/found, which the regression run reads too)."""
    path = os.path.join(OUT, "found", "nested-composite-40-levels")
    with open(path, "wb") as f:
        f.write(tables(nested_composite(40, [(0, 0), (0, 700), (500, 700), (500, 0)])))


if __name__ == "__main__":
    if sys.argv[1:] == ["--found"]:
        sys.exit(write_found())
    sys.exit(main())
