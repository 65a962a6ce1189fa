#!/usr/bin/python3
"""Reference offset for the contouring tests, by pyclipper.

Reads one JSON request from standard input:
  {"original": [polygon, ...], "distance": d, "result": [polygon, ...]}
where a polygon is a list of [x, y] points. The original is filled by the
even-odd rule (its nesting decides what is a hole), offset by d (round
joins; negative shrinks), and compared with the result (also even-odd).
Writes "area A", "contours N", "perimeter P" (of the reference), "our_area
B" and "xor C" (the area of the symmetric difference).

Exit status 3 when pyclipper is missing.
"""
import json
import sys

SCALE = 64.0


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

    original = even_odd(req["original"])
    off = pyclipper.PyclipperOffset(2.0, 0.05 * SCALE)
    off.AddPaths(original, pyclipper.JT_ROUND, pyclipper.ET_CLOSEDPOLYGON)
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


if __name__ == "__main__":
    main()
