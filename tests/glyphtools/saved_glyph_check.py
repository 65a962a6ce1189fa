#!/usr/bin/python3
"""Judges one edited glyph of a saved font against the font it was saved
from, with fontTools as the reader (not the program's own):

    saved_glyph_check.py ORIGINAL SAVED GLYPH [--inside X,Y]... [--outside X,Y]... [--same-points]

Prints "ok", or one line per fault:
  - another glyph whose outline (every coordinate as read) or metrics changed;
  - a contour of the glyph with fewer than three points or no area at the
    coordinates the font holds;
  - a TrueType glyph whose left side bearing is not its xMin, where 'head'
    flags bit 1 says the two are one;
  - a point given with --inside that the glyph does not fill, or one given
    with --outside that it fills (nonzero);
  - with --same-points: the glyph's points (as a set, every coordinate) or
    its control box not those of the original (a tool that keeps every
    point must leave the glyph where it was).
"""
import argparse
import sys

from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def recording(font, name):
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def contours(value):
    out, current = [], []
    for op, args in value:
        current.append((op, args))
        if op in ("closePath", "endPath"):
            out.append(current)
            current = []
    if current:
        out.append(current)
    return out


def points(value):
    return sorted(set(p for _, args in value for p in args if p is not None))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("original")
    ap.add_argument("saved")
    ap.add_argument("glyph")
    ap.add_argument("--inside", action="append", default=[])
    ap.add_argument("--outside", action="append", default=[])
    ap.add_argument("--same-points", action="store_true")
    a = ap.parse_args()
    before, after = TTFont(a.original), TTFont(a.saved)
    faults = []
    for name in before.getGlyphOrder():
        if name == a.glyph:
            continue
        if recording(before, name) != recording(after, name) or before["hmtx"][name] != after["hmtx"][name]:
            faults.append("glyph %s changed" % name)
    value = recording(after, a.glyph)
    for i, contour in enumerate(contours(value)):
        pen = AreaPen()
        count = 0
        for op, args in contour:
            getattr(pen, op)(*args)
            count += len([p for p in args if p is not None])
        if count < 3 or pen.value == 0:
            faults.append("contour %d: %d points, area %g" % (i, count, pen.value))
    if "glyf" in after:
        g = after["glyf"][a.glyph]
        lsb_is_xmin = after["head"].flags & 2
        if lsb_is_xmin and g.numberOfContours and after["hmtx"][a.glyph][1] != g.xMin:
            faults.append("lsb %d, xMin %d" % (after["hmtx"][a.glyph][1], g.xMin))
    for spec, want in [(s, True) for s in a.inside] + [(s, False) for s in a.outside]:
        x, y = (float(v) for v in spec.split(","))
        pen = PointInsidePen(after.getGlyphSet(), (x, y), evenOdd=False)
        after.getGlyphSet()[a.glyph].draw(pen)
        if pen.getResult() != want:
            faults.append("(%g, %g) %s" % (x, y, "not filled" if want else "filled"))
    if a.same_points:
        old = recording(before, a.glyph)
        if points(old) != points(value):
            faults.append("points differ")
        boxes = []
        for font in (before, after):
            pen = ControlBoundsPen(font.getGlyphSet())
            font.getGlyphSet()[a.glyph].draw(pen)
            boxes.append(pen.bounds)
        if boxes[0] != boxes[1]:
            faults.append("control box %s, was %s" % (boxes[1], boxes[0]))
    print("\n".join(faults) if faults else "ok")


if __name__ == "__main__":
    sys.exit(main())
