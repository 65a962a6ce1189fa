#!/usr/bin/python3
"""Compares the 'GPOS' tables of two fonts as fontTools decodes them.

    gpos_compare.py ORIGINAL SAVED [FONT_NUMBER]

Extension lookups are replaced by the lookups they wrap, so that a table
written with or without them compares equal. Prints one line per differing
line of the two XML dumps ("- old" and "+ new") and exits with 0 when the
dumps have the same number of lines, 2 when they do not, 1 on a read failure.
"""
import io
import sys

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTFont


def unwrap_extensions(table):
    for lookup in table.LookupList.Lookup:
        if lookup.LookupType == 9 and lookup.SubTable:
            inner = [sub.ExtSubTable for sub in lookup.SubTable]
            lookup.LookupType = inner[0].LookupType
            lookup.SubTable = inner
            lookup.SubTableCount = len(inner)


def dump(path, number):
    font = TTFont(path, fontNumber=number, lazy=False)
    gpos = font["GPOS"]
    unwrap_extensions(gpos.table)
    out = io.BytesIO()
    writer = XMLWriter(out, newlinestr="\n")
    gpos.toXML(writer, font)
    return out.getvalue().decode("utf-8").splitlines()


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 1
    number = int(sys.argv[3]) if len(sys.argv) > 3 else -1
    try:
        old = dump(sys.argv[1], number)
        new = dump(sys.argv[2], number)
    except Exception as error:  # the caller only needs to know it failed
        print("read failed: %s" % error)
        return 1
    if len(old) != len(new):
        print("line counts differ: %d %d" % (len(old), len(new)))
        return 2
    for a, b in zip(old, new):
        if a != b:
            print("- " + a.strip())
            print("+ " + b.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
