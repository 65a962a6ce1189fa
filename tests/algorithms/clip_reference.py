#!/usr/bin/env python3
"""Independent reference for the overlap-removal tests.

Reads one JSON request on standard input and writes the answer as lines of
words:

- {"mode": "clip", "op": k, "operands": [[polygon, ...], ...], "result": [polygon, ...]}
  Combines the operands (each filled even-odd) from left to right with
  operation k (0 intersection, 1 first minus second, 2 second minus first,
  3 union) with pyclipper, and measures the result polygons against it: the
  lines "area A", "perimeter P" (of the reference), "contours N",
  "split_contours N" and "merged_contours N"
  (the most and the fewest contours the same region takes where contours
  touch themselves or one another at a point, or slivers of less than a
  square unit are left out), "our_area A", "xor A" (the area of the
  symmetric difference of reference and result, the result filled
  even-odd), "xor_nonzero A" (the same with the result filled nonzero,
  as a renderer fills it) and "ambiguous 0 or 1".
  With "glyphs": [[polygon, ...], ...] in place of "operands", the
  operands are formed of the glyphs' shapes as the Hidden Lines tool forms
  them (operands_of), with boxes grown by "slack" (the tool's one internal
  unit, 1/15000 em, in the glyphs' units; 1 when not given); "ambiguous 1"
  then says that shapes lie about that far apart, so that the grouping may
  go either way.
- {"mode": "glyphs", "font": path, "glyphs": [name, ...]}
  The outlines of the glyphs as read by fontTools, quadratic curves raised
  to cubic ones: "upm N", then per glyph "glyph name" followed by its
  contours as "M x y", "L x y" and "C x1 y1 x2 y2 x3 y3" lines; with
  "quadratic": true, quadratic segments stay "Q x1 y1 x2 y2" lines; with
  "names": true, each glyph is preceded by "name asked font_name" (the
  font's name of a glyph asked for as U+XXXX).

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

    def touches(paths):
        # Vertices that lie within a twentieth of a unit of an edge that does
        # not end at them: of their own contour (the contour touches itself)
        # and the pairs of contours that touch so. The edges are sorted into
        # a grid of cells, so that a vertex meets only the edges near it (a
        # large glyph's result has tens of thousands of both).
        near = 0.05 * SCALE
        edges = []
        for b, q in enumerate(paths):
            n = len(q)
            for j in range(n):
                edges.append((b, j, n, q[j], q[(j + 1) % n]))
        if not edges:
            return 0, 0
        xs = [p[0] for q in paths for p in q]
        ys = [p[1] for q in paths for p in q]
        cell = max(max(xs) - min(xs), max(ys) - min(ys), 1) / 256.0
        grid = {}
        for e in edges:
            (x0, y0), (x1, y1) = e[3], e[4]
            for gx in range(int((min(x0, x1) - near) // cell), int((max(x0, x1) + near) // cell) + 1):
                for gy in range(int((min(y0, y1) - near) // cell), int((max(y0, y1) + near) // cell) + 1):
                    grid.setdefault((gx, gy), []).append(e)
        own, pairs = 0, set()
        for a, p in enumerate(paths):
            for i, (x, y) in enumerate(p):
                met = set()  # each contour counts once for a vertex
                for b, j, n, (x0, y0), (x1, y1) in grid.get((int(x // cell), int(y // cell)), ()):
                    if b in met or (b == a and (j == i or (j + 1) % n == i)):
                        continue
                    if min(x0, x1) - near > x or max(x0, x1) + near < x or min(y0, y1) - near > y \
                            or max(y0, y1) + near < y:
                        continue
                    dx, dy = x1 - x0, y1 - y0
                    length = (dx * dx + dy * dy) ** 0.5
                    if length == 0 or abs((x - x0) * dy - (y - y0) * dx) / length > near:
                        continue
                    t = ((x - x0) * dx + (y - y0) * dy) / (length * length)
                    if -0.001 < t < 1.001:
                        met.add(b)
                        if b == a:
                            own += 1
                        else:
                            pairs.add((min(a, b), max(a, b)))
        return own, len(pairs)

    def area(paths):
        return abs(sum(pyclipper.Area(p) for p in paths)) / (SCALE * SCALE)

    op = req["op"]
    ambiguous[0] = False
    if "glyphs" in req:
        req["operands"] = operands_of(req["glyphs"], pyclipper, req.get("slack", 1.0))
    # Each operand as a renderer paints it (nonzero fill): a contour that
    # runs the way of the contour around it (a bar across a counter) is
    # painted over it, not cut out of it.
    acc = normal(req["operands"][0], pyclipper.PFT_NONZERO) if req["operands"] else []
    for operand in req["operands"][1:]:
        other = normal(operand, pyclipper.PFT_NONZERO)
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
    # Where a contour of the reference touches itself at a point (two holes
    # that meet at a corner) the result may as well have two contours.
    perimeter = sum(sum(((p[i][0] - p[i - 1][0]) ** 2 + (p[i][1] - p[i - 1][1]) ** 2) ** 0.5 for i in range(len(p)))
                    for p in acc) / SCALE
    own, pairs = touches(acc) if len(ours) != len(acc) else (0, 0)
    # Slivers of less than a square unit (where a cusp touches a curve) may
    # be left out.
    slivers = sum(1 for p in acc if abs(pyclipper.Area(p)) < SCALE * SCALE)
    split, merged = len(acc) + own, len(acc) - pairs - slivers
    # The result as a renderer's nonzero fill paints it: a hole that runs
    # the same way as its outer contour is painted solid.
    painted = normal(req["result"], pyclipper.PFT_NONZERO)
    lines = [("area", area(acc)), ("perimeter", perimeter), ("contours", len(acc)), ("split_contours", split),
             ("merged_contours", merged), ("our_area", area(ours)), ("xor", area(xor_with(acc, ours))),
             ("xor_nonzero", area(xor_with(acc, painted))), ("ambiguous", ambiguous[0])]
    return "".join("%s %s\n" % (word, ("%.6f" % v) if isinstance(v, float) else int(v)) for word, v in lines)


ambiguous = [False]


def operands_of(glyph_list, pyclipper, slack):
    """The operands the Hidden Lines tool forms of the contours of several
    glyphs listed one glyph after the other: each glyph's contours make shapes
    (a contour at even depth among the glyph's own contours with the contours
    directly inside it, its holes); the shapes, in the order of their outer
    contours, go to the first operand none of whose shapes' boxes (grown by
    the slack, the tool's one internal unit) their box meets, but a shape inside a hole of another shape of its
    glyph (an island) stays with that shape. Each operand is a list of
    polygons."""

    def box(poly):
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        return min(xs), min(ys), max(xs), max(ys)

    def votes(inner, outer):
        # Where the vertices and edge midpoints of inner lie: 1 in outer, 0
        # outside, -1 on it.
        path = [(int(round(x * SCALE)), int(round(y * SCALE))) for x, y in outer]
        out = []
        for i in range(len(inner)):
            (x0, y0), (x1, y1) = inner[i - 1], inner[i]
            for k in (0, 0.5):
                pt = (int(round((x0 + (x1 - x0) * k) * SCALE)), int(round((y0 + (y1 - y0) * k) * SCALE)))
                out.append(pyclipper.PointInPolygon(pt, path))
        return out

    def inside(inner, outer):
        v = votes(inner, outer)
        return 1 in v and 0 not in v

    def outside(inner, outer):
        # Apart: not even touching.
        return all(v == 0 for v in votes(inner, outer))

    def box_within(a, b):
        return b[0] <= a[0] + slack and a[2] - slack <= b[2] and b[1] <= a[1] + slack and a[3] - slack <= b[3]

    shapes = []  # (place in the listing, box, polygons, encloser shape or None)
    index = 0
    for contours in glyph_list:
        polys = [p for p in contours if len(p) >= 3]
        area = [abs(pyclipper.Area([(int(x * SCALE), int(y * SCALE)) for x, y in p])) for p in polys]
        parent = []
        for i, p in enumerate(polys):
            around = [j for j, q in enumerate(polys) if j != i and area[j] > area[i] and inside(p, q)]
            parent.append(min(around, key=lambda j: area[j]) if around else None)
        depth = []
        for i in range(len(polys)):
            d, j = 0, parent[i]
            while j is not None and d <= len(polys):
                d, j = d + 1, parent[j]
            depth.append(d)
        own = {}
        for i in sorted(range(len(polys)), key=lambda i: depth[i]):
            p = polys[i]
            if depth[i] % 2 == 0:
                encloser = own.get(parent[parent[i]]) if depth[i] > 0 else None
                own[i] = len(shapes)
                # An island is listed with its encloser, wherever the font lists it.
                key = (shapes[encloser][0][0], depth[i], index + i) if encloser is not None else (index + i, 0, 0)
                shapes.append([key, box(p), [p], encloser, [index + i]])
        for i, p in enumerate(polys):
            if depth[i] % 2 == 1:
                shapes[own[parent[i]]][2].append(p)
                shapes[own[parent[i]]][4].append(index + i)
        index += len(polys)
    order = sorted(range(len(shapes)), key=lambda k: shapes[k][0])
    renumber = {old: new for new, old in enumerate(order)}
    shapes = [shapes[k][:3] + [None if shapes[k][3] is None else renumber[shapes[k][3]], shapes[k][4]] for k in order]
    # A shape listed directly after another shape, within its box but
    # outside it (in a bay of it), goes with it.
    for k, shape in enumerate(shapes):
        before = k - 1
        if shape[3] is None and k > 0 and box_within(shape[1], shapes[before][1]) \
                and outside(shape[2][0], shapes[before][2][0]) and outside(shapes[before][2][0], shape[2][0]):
            shape[3] = before

    def gap(a, b):
        return max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])

    def meet(a, b):
        g = gap(a, b)
        # Boxes the slack apart, give or take the arcs the tool draws the
        # curves with, may go either way: the grouping is then not certain.
        if abs(g - slack) < 0.6:
            ambiguous[0] = True
        return g <= slack

    operands = []  # lists of shape numbers
    placed = {}
    ambiguous[0] = False
    for k, shape in enumerate(shapes):
        if shape[3] is not None and shape[3] in placed:
            target = placed[shape[3]]
        else:
            target = 0
            while target < len(operands) and any(meet(shape[1], shapes[o][1]) for o in operands[target]):
                target += 1
        if target == len(operands):
            operands.append([])
        operands[target].append(k)
        placed[k] = target
    return [[p for o in operand for p in shapes[o][2]] for operand in operands]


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
        if req.get("names"):
            lines.append("name %s %s" % (name, glyph))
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
