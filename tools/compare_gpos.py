#!/usr/bin/env python3
"""Compares a written 'GPOS' table with the one of a font, read by fontTools.

Usage: compare_gpos.py FONT WRITTEN_GPOS [FONT_NUMBER]

FONT is the font (or collection) the table was read from, WRITTEN_GPOS the
bytes the writer produced for it. Scripts, features (with their parameters)
and every lookup are compared after extension subtables are unwrapped, so a
lookup written as an extension lookup compares equal to the same lookup
written directly. Prints the first differences and exits with 1 when there
are any, with 0 when the tables say the same.
"""
import io
import sys

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTCollection, TTFont, newTable


def xml_of(table, font):
    out = io.BytesIO()
    writer = XMLWriter(out)
    table.toXML(writer, font)
    return out.getvalue().decode("utf-8")


def unwrapped(lookup):
    subtables = []
    for sub in lookup.SubTable:
        if lookup.LookupType == 9:
            sub = sub.ExtSubTable
        subtables.append(sub)
    return subtables


def lookup_type(lookup):
    if lookup.LookupType == 9 and lookup.SubTable:
        return lookup.SubTable[0].ExtensionLookupType
    return lookup.LookupType


def describe(gpos, font):
    parts = []
    table = gpos.table
    if table.ScriptList:
        parts.append(("scripts", xml_of(table.ScriptList, font)))
    if table.FeatureList:
        parts.append(("features", xml_of(table.FeatureList, font)))
    if table.LookupList:
        for i, lookup in enumerate(table.LookupList.Lookup):
            head = "type %d flag %d set %s" % (lookup_type(lookup), lookup.LookupFlag,
                                               getattr(lookup, "MarkFilteringSet", None))
            body = [xml_of(sub, font) for sub in unwrapped(lookup)]
            parts.append(("lookup %d" % i, head + "\n" + "\n".join(body)))
    return parts


def main():
    path, written = sys.argv[1], sys.argv[2]
    number = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    if path.lower().endswith((".ttc", ".otc")):
        font = TTCollection(path).fonts[number]
    else:
        font = TTFont(path)
    original = describe(font["GPOS"], font)
    table = newTable("GPOS")
    with open(written, "rb") as f:
        table.decompile(f.read(), font)
    again = describe(table, font)
    differences = 0
    if len(original) != len(again):
        print("parts: %d in the font, %d written" % (len(original), len(again)))
        differences += 1
    for (name, a), (_, b) in zip(original, again):
        if a != b:
            differences += 1
            if differences <= 5:
                print("%s differs" % name)
    if differences:
        print("%d differences" % differences)
        return 1
    print("same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
