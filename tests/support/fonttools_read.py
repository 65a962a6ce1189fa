#!/usr/bin/env python3
"""Prints what fontTools, an independent reader, makes of a saved font.

Usage: fonttools_read.py FONT FONT_NUMBER EXPRESSION

EXPRESSION is evaluated with the font as `f` (every table it names is
decompiled, so a table fontTools cannot read fails the run) and its value is
printed with str(). Exit status 2 when fontTools raises.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    path, number, expression = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    try:
        f = TTFont(path, fontNumber=number, lazy=False)
        value = eval(expression, {"f": f})
    except Exception as error:  # a reader failure is the test's failure
        print("fontTools: %s: %s" % (type(error).__name__, error), file=sys.stderr)
        return 2
    print(value)
    return 0


if __name__ == "__main__":
    sys.exit(main())
