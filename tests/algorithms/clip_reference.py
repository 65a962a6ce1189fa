#!/usr/bin/env python3
"""Independent reference for the overlap-removal tests.

Reads one JSON request on standard input and writes the answer as lines of
words:

- {"mode": "clip", "op": k, "operands": [[polygon, ...], ...], "result": [polygon, ...]}
  Combines the operands (each filled even-odd) from left to right with
  operation k (0 intersection, 1 first minus second, 2 second minus first,
  3 union) with pyclipper, and measures the result polygons against it: the
  lines "area A", "contours N", "our_area A", "xor A" (the area of the
  symmetric difference of reference and result, the result filled
  even-odd) and "xor_nonzero A" (the same with the result filled nonzero,
  as a renderer fills it).
- {"mode": "glyphs", "font": path, "glyphs": [name, ...]}
  The outlines of the glyphs as read by fontTools, quadratic curves raised
  to cubic ones: "upm N", then per glyph "glyph name" followed by its
  contours as "M x y", "L x y" and "C x1 y1 x2 y2 x3 y3" lines; with
  "quadratic": true, quadratic segments stay "Q x1 y1 x2 y2" lines.

Exit status 3 when pyclipper or fontTools is missing.
"""
import json
import sys

SCALE = 64.0


def clip(req):
    try:
        import pyclipper
    except ImportError:
        sys.exit(3)

    def add(pc, polys, kind):
        paths = ([(int(round(x * SCALE)), int(round(y * SCALE))) for x, y in p] for p in polys)
        return add_int(pc, [path for path in paths if len(path) >= 3], kind)

    def add_int(pc, paths, kind):
        added = False
        for path in paths:
            try:
                pc.AddPath(path, kind, True)
                added = True
            except pyclipper.ClipperException:
                pass
        return added

    def normal(polys, fill=pyclipper.PFT_EVENODD):
        pc = pyclipper.Pyclipper()
        if not add(pc, polys, pyclipper.PT_SUBJECT):
            return []
        return pc.Execute(pyclipper.CT_UNION, fill, fill)

    def xor_with(reference, paths):
        pc = pyclipper.Pyclipper()
        have = add_int(pc, reference, pyclipper.PT_SUBJECT)
        have = add_int(pc, paths, pyclipper.PT_CLIP) or have
        return pc.Execute(pyclipper.CT_XOR, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO) if have else []

    def area(paths):
        return abs(sum(pyclipper.Area(p) for p in paths)) / (SCALE * SCALE)

    op = req["op"]
    acc = normal(req["operands"][0])
    for operand in req["operands"][1:]:
        other = normal(operand)
        subject, clipper = (other, acc) if op == 2 else (acc, other)
        kind = {0: pyclipper.CT_INTERSECTION, 1: pyclipper.CT_DIFFERENCE,
                2: pyclipper.CT_DIFFERENCE, 3: pyclipper.CT_UNION}[op]
        pc = pyclipper.Pyclipper()
        if not add_int(pc, subject, pyclipper.PT_SUBJECT):
            acc = [] if op != 3 else other
            continue
        add_int(pc, clipper, pyclipper.PT_CLIP)
        acc = pc.Execute(kind, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)
    ours = normal(req["result"])
    # The result as a renderer's nonzero fill paints it: a hole that runs
    # the same way as its outer contour is painted solid.
    painted = normal(req["result"], pyclipper.PFT_NONZERO)
    return "area %.6f\ncontours %d\nour_area %.6f\nxor %.6f\nxor_nonzero %.6f\n" % (
        area(acc), len(acc), area(ours), area(xor_with(acc, ours)), area(xor_with(acc, painted)))


def glyphs(req):
    try:
        from fontTools.ttLib import TTFont
        from fontTools.pens.basePen import BasePen
    except ImportError:
        sys.exit(3)

    class Recorder(BasePen):
        def __init__(self, glyph_set):
            super().__init__(glyph_set)
            self.contours = []

        def _moveTo(self, p):
            self.contours.append([["M", p[0], p[1]]])

        def _lineTo(self, p):
            self.contours[-1].append(["L", p[0], p[1]])

        def _curveToOne(self, p1, p2, p3):
            self.contours[-1].append(["C", p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]])

        def _qCurveToOne(self, p1, p2):
            if quadratic:
                self.contours[-1].append(["Q", p1[0], p1[1], p2[0], p2[1]])
            else:
                super()._qCurveToOne(p1, p2)

        def _closePath(self):
            pass

    quadratic = req.get("quadratic", False)
    # A collection (.ttc) gives the font it is asked for, the first by default.
    font = TTFont(req["font"], fontNumber=req.get("number", 0))
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap() or {}
    lines = ["upm %d" % font["head"].unitsPerEm]
    for name in req["glyphs"]:
        pen = Recorder(glyph_set)
        glyph = cmap.get(int(name[2:], 16)) if name.startswith("U+") else name
        if glyph is None or glyph not in glyph_set:
            continue
        glyph_set[glyph].draw(pen)
        lines.append("glyph " + name)
        for contour in pen.contours:
            for step in contour:
                lines.append(" ".join([step[0]] + ["%.4f" % v for v in step[1:]]))
    return "\n".join(lines) + "\n"


def main():
    req = json.load(sys.stdin)
    answer = clip(req) if req["mode"] == "clip" else glyphs(req)
    sys.stdout.write(answer)


if __name__ == "__main__":
    main()
