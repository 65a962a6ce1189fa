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


if __name__ == "__main__":
    sys.exit(main())
