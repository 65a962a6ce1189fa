"""Prints the closed contours of every glyph of a CFF font as fontTools draws them.

    cff_fonttools_points.py FONT

For each glyph a line "G <gid>", then one line "C x y on x y on ..." per
contour: the recording pen's points (curve controls with on = 0), and the
start point once more when the contour ends elsewhere (more than 1/100 of
a unit away): the closing line a closed contour implies.
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def closed(points):
    (sx, sy, _), (lx, ly, _) = points[0], points[-1]
    if abs(lx - sx) > 0.01 or abs(ly - sy) > 0.01:
        points.append((sx, sy, 1))
    return "C " + " ".join("%.4f %.4f %d" % p for p in points)


def main():
    top = TTFont(sys.argv[1], fontNumber=0, lazy=True)["CFF "].cff[0]
    lines = []
    for gid, name in enumerate(top.charset):
        pen = RecordingPen()
        top.CharStrings[name].draw(pen)
        lines.append("G %d" % gid)
        points = []
        for op, args in pen.value:
            if op == "moveTo":
                if points:
                    lines.append(closed(points))
                points = [(args[0][0], args[0][1], 1)]
            elif op == "lineTo":
                points.append((args[0][0], args[0][1], 1))
            elif op == "curveTo":
                points += [(args[0][0], args[0][1], 0), (args[1][0], args[1][1], 0), (args[2][0], args[2][1], 1)]
            elif op in ("closePath", "endPath") and points:
                lines.append(closed(points))
                points = []
        if points:
            lines.append(closed(points))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
