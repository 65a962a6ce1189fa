#!/usr/bin/env python3
"""Judges a font the program saved against the font it was opened from, with fontTools and OTS:

    save_agrees.py ORIGINAL SAVED --edited NAME,... [--index N] [--vertical]

Prints one line per fault and exits 1 when there is any:
  - a glyph not named in --edited whose outline (every coordinate as fontTools reads it) or
    'hmtx' / 'vmtx' row changed; a named glyph that did not change;
  - a font-wide value ('maxp' maxPoints, maxContours, maxCompositePoints, maxCompositeContours,
    maxComponentElements, maxComponentDepth; 'head' xMin, yMin, xMax, yMax; 'hhea'
    advanceWidthMax, minLeftSideBearing, minRightSideBearing, xMaxExtent; the CFF FontBBox)
    other than fontTools' recalculation from the saved glyphs where that recalculation differs
    from the original's, or other than the original held where it does not;
  - an edited TrueType glyph whose left side bearing is not its xMin;
  - with --vertical, an edited glyph whose vertical origin ('vmtx' top side bearing above its
    top: 'glyf' yMax, or the charstring's highest point rounded up) moved, and for a TrueType
    font, where HarfBuzz' hb-shape is installed, one that it lays out at another vertical offset
    (HarfBuzz takes a CFF glyph's vertical origin from 'VORG' or the ascender, not from 'vmtx');
  - in a collection, a table of another font that changed (but 'head' checkSumAdjustment and
    modified);
  - OTS refusing the saved font.
"""
import argparse, math, shutil, subprocess, sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection, TTFont


def load(path, index):
    with open(path, "rb") as f:
        collection = f.read(4) == b"ttcf"
    font = TTFont(path, fontNumber=index, lazy=False) if collection else TTFont(path, lazy=False)
    return font, (TTCollection(path) if collection else None)


def drawing(font, name):
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def needs(font):
    """The values fontTools writes when it recalculates on a save (run, then undone)."""
    vals, head = {}, font["head"]
    kept_head = {k: getattr(head, k) for k in ("xMin", "yMin", "xMax", "yMax")}
    if "glyf" in font:
        maxp = font["maxp"]
        keys = ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
                "maxComponentElements", "maxComponentDepth")
        kept = {k: getattr(maxp, k) for k in keys}
        maxp.recalc(font)
        vals.update({"maxp." + k: getattr(maxp, k) for k in keys})
        vals.update({"head." + k: getattr(head, k) for k in kept_head})
        for k, v in kept.items():
            setattr(maxp, k, v)
    if "CFF " in font:
        gs, box = font.getGlyphSet(), None
        for name in font.getGlyphOrder():
            bp = BoundsPen(gs)
            gs[name].draw(bp)
            if bp.bounds:
                b = bp.bounds
                box = b if box is None else (min(box[0], b[0]), min(box[1], b[1]), max(box[2], b[2]), max(box[3], b[3]))
        r = [math.floor(box[0]), math.floor(box[1]), math.ceil(box[2]), math.ceil(box[3])]
        vals["CFF FontBBox"] = r
        vals.update({"head." + k: v for k, v in zip(("xMin", "yMin", "xMax", "yMax"), r)})
    for k, v in kept_head.items():
        setattr(head, k, v)
    hhea = font["hhea"]
    keys = ("advanceWidthMax", "minLeftSideBearing", "minRightSideBearing", "xMaxExtent")
    kept = {k: getattr(hhea, k) for k in keys}
    hhea.recalc(font)
    vals.update({"hhea." + k: getattr(hhea, k) for k in keys})
    for k, v in kept.items():
        setattr(hhea, k, v)
    return vals


def held(font):
    vals = {}
    if "glyf" in font:
        for k in ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours",
                  "maxComponentElements", "maxComponentDepth"):
            vals["maxp." + k] = getattr(font["maxp"], k)
    for k in ("xMin", "yMin", "xMax", "yMax"):
        vals["head." + k] = getattr(font["head"], k)
    if "CFF " in font:
        vals["CFF FontBBox"] = [round(v) for v in font["CFF "].cff.topDictIndex[0].FontBBox]
    for k in ("advanceWidthMax", "minLeftSideBearing", "minRightSideBearing", "xMaxExtent"):
        vals["hhea." + k] = getattr(font["hhea"], k)
    return vals


def top(font, name):
    if "glyf" in font:
        g = font["glyf"][name]
        return g.yMax if g.numberOfContours else None
    pen = ControlBoundsPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return math.ceil(pen.bounds[3]) if pen.bounds else None


def vertical_offset(path, index, font, name):
    """HarfBuzz' y offset of the glyph in top-to-bottom layout, or None."""
    exe = shutil.which("hb-shape")
    codes = [c for c, n in font.getBestCmap().items() if n == name]
    if not exe or not codes:
        return None
    out = subprocess.run([exe, "--direction=ttb", "--no-glyph-names", "--no-clusters", "--no-advances",
                          f"--face-index={index}", path, chr(codes[0])], capture_output=True, text=True).stdout
    return out.strip()


def comparable(tag, data):
    return data[:8] + bytes(4) + data[12:28] + bytes(8) + data[36:] if tag == "head" else data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("original")
    ap.add_argument("saved")
    ap.add_argument("--edited", default="")
    ap.add_argument("--index", type=int, default=0)
    ap.add_argument("--vertical", action="store_true")
    a = ap.parse_args()
    edited = set(filter(None, a.edited.split(",")))
    orig, ocoll = load(a.original, a.index)
    saved, scoll = load(a.saved, a.index)
    faults = []
    if ocoll and scoll:
        for i, (fo, fs) in enumerate(zip(ocoll.fonts, scoll.fonts)):
            for tag in fo.keys() if i != a.index else ():
                if tag != "GlyphOrder" and comparable(tag, fo.getTableData(tag)) != comparable(tag, fs.getTableData(tag)):
                    faults.append(f"font {i} of the collection: '{tag}' changed")
    if orig.getGlyphOrder() != saved.getGlyphOrder():
        faults.append("the glyph order changed")
    for name in orig.getGlyphOrder():
        same = drawing(orig, name) == drawing(saved, name) and orig["hmtx"][name] == saved["hmtx"][name]
        if "vmtx" in orig and name not in edited:
            same = same and orig["vmtx"][name] == saved["vmtx"][name]
        if name not in edited:
            if not same:
                faults.append(f"glyph {name} was not edited but changed")
            continue
        if same:
            faults.append(f"edited glyph {name} did not change")
        if "glyf" in saved and saved["head"].flags & 2:
            g = saved["glyf"][name]
            if g.numberOfContours and saved["hmtx"][name][1] != g.xMin:
                faults.append(f"edited glyph {name}: left side bearing {saved['hmtx'][name][1]} but xMin {g.xMin}")
        if a.vertical and "vmtx" in orig:
            to, ts = top(orig, name), top(saved, name)
            oo = None if to is None else to + orig["vmtx"][name][1]
            so = None if ts is None else ts + saved["vmtx"][name][1]
            if oo != so:
                faults.append(f"edited glyph {name}: vertical origin moved from {oo} to {so}")
            if "glyf" in saved:
                vo, vs = vertical_offset(a.original, a.index, orig, name), vertical_offset(a.saved, a.index, saved, name)
                if vo != vs:
                    faults.append(f"edited glyph {name}: hb-shape --direction=ttb lays it out at {vs}, was {vo}")
    want_o, want_s, have_o, have_s = needs(orig), needs(saved), held(orig), held(saved)
    for key, want in want_s.items():
        expected = want if want != want_o[key] else have_o[key]
        if have_s[key] != expected:
            faults.append(f"{key} is {have_s[key]}, expected {expected} (the original held {have_o[key]}, "
                          f"its glyphs needed {want_o[key]}, the saved ones need {want})")
    exe = shutil.which("ots-sanitize")
    if exe:
        args = [exe, a.saved, "/dev/null"] + ([str(a.index)] if scoll else [])
        if subprocess.run(args, capture_output=True).returncode != 0:
            faults.append("OTS refuses the saved font")
    for f in faults:
        print("FAULT:", f)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
