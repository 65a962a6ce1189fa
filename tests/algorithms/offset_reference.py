#!/usr/bin/python3
"""Reference offset for the contouring tests, by pyclipper.

Reads one JSON request from standard input:
  {"original": [polygon, ...], "distance": d, "result": [polygon, ...],
   "mitred": 0 or 1, "nonzero": 0 or 1}
where a polygon is a list of [x, y] points. The original is filled as the
contouring tool reads a glyph: a contour lying inside an odd number of
others is a hole, whatever its direction, and overlapping contours of one depth are
united; with "nonzero" 1, as a font draws it (the nonzero rule, each contour
by its own direction, a contour crossing itself painted in every loop). That region is offset by d (round joins, or mitred ones without a
limit when "mitred" is 1; negative shrinks) and
compared with the result (filled by the even-odd rule).
Writes "area A", "contours N", "perimeter P" (of the reference), "our_area
B" and "xor C" (the area of the symmetric difference), then one line
"ring K x1 y1 ... xK yK" per boundary contour of the original region.

Exit status 3 when pyclipper is missing.
"""
import json
import sys

SCALE = 64.0
MITRE_LIMIT = 1000.0


def main():
    try:
        import pyclipper
    except ImportError:
        sys.exit(3)
    req = json.load(sys.stdin)

    def paths(polys):
        out = []
        for p in polys:
            path = [(int(round(x * SCALE)), int(round(y * SCALE))) for x, y in p]
            if len(path) >= 3:
                out.append(path)
        return out

    def even_odd(polys):
        pc = pyclipper.Pyclipper()
        try:
            pc.AddPaths(paths(polys), pyclipper.PT_SUBJECT, True)
        except pyclipper.ClipperException:
            return []
        return pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_EVENODD, pyclipper.PFT_EVENODD)

    def area(polys):
        return sum(pyclipper.Area(p) for p in polys) / (SCALE * SCALE)

    def samples(ring):
        # The vertices and seven points along every edge: the vertices of a
        # crossbar can all lie in the legs it crosses.
        out = []
        for i in range(len(ring)):
            (x0, y0), (x1, y1) = ring[i - 1], ring[i]
            out.extend((int(x0 + (x1 - x0) * k / 8), int(y0 + (y1 - y0) * k / 8)) for k in range(8))
        return out

    def box(ring):
        xs = [x for x, _ in ring]
        ys = [y for _, y in ring]
        return min(xs), min(ys), max(xs), max(ys)

    def box_within(inner, outer):
        return inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3]

    def nested(points, other):
        # Inside when none of its points lies outside and one lies inside:
        # a contour that only overlaps another (a cedilla drawn into its c, a
        # crossbar across the legs of an A) is not nested in it.
        inside = False
        for pt in points:
            vote = pyclipper.PointInPolygon(pt, other)
            if vote == 0:
                return False
            inside = inside or vote == 1
        return inside

    def by_nesting(polys):
        rings = paths(polys)
        boxes = [box(ring) for ring in rings]
        oriented = []
        for i, ring in enumerate(rings):
            depth = 0
            points = None
            for j, other in enumerate(rings):
                # A vertex beyond the other's box lies outside the other.
                if j == i or not box_within(boxes[i], boxes[j]):
                    continue
                if points is None:
                    points = samples(ring)
                depth += 1 if nested(points, other) else 0
            outer = depth % 2 == 0
            oriented.append(ring if pyclipper.Orientation(ring) == outer else ring[::-1])
        pc = pyclipper.Pyclipper()
        try:
            pc.AddPaths(oriented, pyclipper.PT_SUBJECT, True)
        except pyclipper.ClipperException:
            return []
        return pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_POSITIVE, pyclipper.PFT_POSITIVE)

    def nonzero(polys):
        pc = pyclipper.Pyclipper()
        try:
            pc.AddPaths(paths(polys), pyclipper.PT_SUBJECT, True)
        except pyclipper.ClipperException:
            return []
        return pc.Execute(pyclipper.CT_UNION, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)

    original = nonzero(req["original"]) if req.get("nonzero", 0) else by_nesting(req["original"])
    mitred = bool(req.get("mitred", 0))
    # A mitre as long as the corner asks: the contouring tool cuts none off.
    off = pyclipper.PyclipperOffset(MITRE_LIMIT if mitred else 2.0, 0.05 * SCALE)
    off.AddPaths(original, pyclipper.JT_MITER if mitred else pyclipper.JT_ROUND, pyclipper.ET_CLOSEDPOLYGON)
    reference = off.Execute(req["distance"] * SCALE)
    ours = even_odd(req["result"])

    def combine(kind):
        if not reference or not ours:
            return []
        pc = pyclipper.Pyclipper()
        pc.AddPaths(reference, pyclipper.PT_SUBJECT, True)
        pc.AddPaths(ours, pyclipper.PT_CLIP, True)
        return pc.Execute(kind, pyclipper.PFT_NONZERO, pyclipper.PFT_NONZERO)

    # The symmetric difference as union minus intersection: Clipper's own
    # XOR of coincident edges can report the whole shape.
    xor = abs(area(combine(pyclipper.CT_UNION))) - abs(area(combine(pyclipper.CT_INTERSECTION)))
    if not reference or not ours:
        xor = abs(area(reference)) + abs(area(ours))
    perimeter = 0.0
    for p in reference:
        for i in range(len(p)):
            (x0, y0), (x1, y1) = p[i - 1], p[i]
            perimeter += ((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / SCALE
    print("area", abs(area(reference)))
    print("contours", len(reference))
    print("perimeter", perimeter)
    print("our_area", abs(area(ours)))
    print("xor", xor)
    for ring in original:
        print("ring", len(ring), " ".join("%.4f %.4f" % (x / SCALE, y / SCALE) for x, y in ring))


if __name__ == "__main__":
    main()
