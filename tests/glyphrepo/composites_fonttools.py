#!/usr/bin/env python3
# Compares the composite glyphs of a saved font with those of the font it was
# saved from, by glyph name, with fontTools as an independent reader:
#   composites_fonttools.py ORIGINAL SAVED
# Every composite of the saved font must use the components (names and
# offsets) its namesake uses in the original. Exit 0 when all do, 1 when one
# differs or no composite is left, 2 on bad use.
import sys

from fontTools.ttLib import TTFont


def components(glyph):
    return [(c.glyphName, getattr(c, "x", None), getattr(c, "y", None)) for c in glyph.components]


def main():
    if len(sys.argv) != 3:
        return 2
    original, saved = TTFont(sys.argv[1]), TTFont(sys.argv[2])
    before, after = original["glyf"], saved["glyf"]
    compared = 0
    for name in saved.getGlyphOrder():
        glyph = after[name]
        if not glyph.isComposite():
            continue
        if name not in before or components(before[name]) != components(glyph):
            print("%s: %r, before %r" % (name, components(glyph),
                                         components(before[name]) if name in before else None))
            return 1
        compared += 1
    print("%d composites compared" % compared)
    return 0 if compared else 1


if __name__ == "__main__":
    sys.exit(main())
