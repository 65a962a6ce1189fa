"""Compares a rewritten CFF font with its original through fontTools.

    cff_fonttools_compare.py ORIGINAL WRITTEN STEP [SKIP]

Reads both 'CFF ' tables (the first font of a collection), checks that the
written one has the original's charset and Encoding, and draws every
STEP-th glyph of both with a recording pen (glyph SKIP is left out, an
edited glyph). Prints one line per difference, at most ten, and exits 1
when there is any; 0 when both agree.
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def load(path):
    font = TTFont(path, fontNumber=0, lazy=True)
    return font["CFF "].cff


def encoding_of(top):
    if hasattr(top, "ROS"):
        return None
    encoding = top.Encoding
    return encoding if isinstance(encoding, str) else list(encoding)


def drawn(top, name):
    pen = RecordingPen()
    top.CharStrings[name].draw(pen)
    # Coordinates to 1/1000 of a unit: the charstrings give 1/65536 steps.
    return [(op, [tuple(round(v, 3) for v in point) for point in points]) for op, points in pen.value]


def main():
    original, written, step = sys.argv[1], sys.argv[2], int(sys.argv[3])
    skip = int(sys.argv[4]) if len(sys.argv) > 4 else -1
    a, b = load(original)[0], load(written)[0]
    problems = []
    if a.charset != b.charset:
        problems.append("charset differs")
    try:
        if encoding_of(a) != encoding_of(b):
            problems.append(("Encoding differs: %r" % (encoding_of(b),))[:200])
    except Exception as error:  # fontTools refuses what it cannot read
        problems.append("Encoding unreadable: %r" % error)
    names = a.charset
    for gid in range(0, len(names), step):
        if gid == skip or gid >= len(b.charset):
            continue
        if drawn(a, names[gid]) != drawn(b, b.charset[gid]):
            problems.append("glyph %d (%s) draws differently" % (gid, names[gid]))
        if len(problems) >= 10:
            break
    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
