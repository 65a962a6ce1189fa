#!/usr/bin/env python3
# Reads one kerning pair of a saved font with fontTools, an independent
# reader: kern_fonttools.py FONT SUBTABLE LEFT_GID RIGHT_GID VALUE
# Exit 0 when the pair is there with that value, 1 otherwise, 2 on bad use.
import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 6:
        return 2
    path, subtable, left, right, value = sys.argv[1], *map(int, sys.argv[2:])
    font = TTFont(path)
    pairs = font["kern"].kernTables[subtable].kernTable
    key = (font.getGlyphName(left), font.getGlyphName(right))
    found = pairs.get(key)
    if found != value:
        print("pair %s: %r, expected %d" % (key, found, value))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
