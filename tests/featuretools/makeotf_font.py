# Makes the FDK's makeotf build of a feature file comparable with the
# original font, by glyph name: makeotf orders the glyphs its own way and
# makes a 'cmap' of its own from the glyph names, so its build gets the
# original's 'cmap' and metrics, and shaping compares glyph names. (Its
# layout tables stay in its own glyph order: moved into the original, their
# coverages would no longer be sorted.)
# Arguments: the original, makeotf's build, the font to write. Prints the
# features of the original that reach, directly or through contextual
# rules, a rule that applies its lookups out of the order of their
# positions (one a line): what the feature file cannot say.
import sys

from fontTools.ttLib import TTFont

original, built, target = sys.argv[1], sys.argv[2], sys.argv[3]
o, m = TTFont(original), TTFont(built)
if sorted(o.getGlyphOrder()) != sorted(m.getGlyphOrder()):
    missing = sorted(set(o.getGlyphOrder()) ^ set(m.getGlyphOrder()))[:8]
    sys.exit("makeotf's build has other glyphs than the original: %s" % missing)
for tag in ("cmap", "hmtx", "hhea", "vmtx", "vhea", "VORG"):
    if tag in m and tag not in o:
        del m[tag]
    if tag in o:
        m[tag] = o[tag]
m.save(target)


def records(table):
    """The lookup records of each rule of a subtable, walked generically."""
    found = []

    def walk(value):
        if isinstance(value, list):
            if value and all(hasattr(v, "SequenceIndex") for v in value):
                found.append([(v.SequenceIndex, v.LookupListIndex) for v in value])
                return
            for v in value:
                walk(v)
        elif hasattr(value, "__dict__"):
            for v in vars(value).values():
                walk(v)

    walk(table)
    return found


reaching = set()
for tag in ("GSUB", "GPOS"):
    if tag not in o or o[tag].table.LookupList is None:
        continue
    table = o[tag].table
    lookups = table.LookupList.Lookup
    nested, unordered = {}, set()
    contextual = (5, 6) if tag == "GSUB" else (7, 8)
    extension = 7 if tag == "GSUB" else 9
    for i, lookup in enumerate(lookups):
        nested[i] = set()
        subtables = lookup.SubTable
        kind = lookup.LookupType
        if kind == extension:
            subtables = [s.ExtSubTable for s in subtables]
            kind = lookup.SubTable[0].ExtensionLookupType if lookup.SubTable else 0
        if kind not in contextual:
            continue
        for rule in records(subtables):
            nested[i].update(index for _, index in rule)
            if [at for at, _ in rule] != sorted(at for at, _ in rule):
                unordered.add(i)
    for record in table.FeatureList.FeatureRecord if table.FeatureList else []:
        seen, todo = set(), list(record.Feature.LookupListIndex)
        while todo:
            i = todo.pop()
            if i in seen or i not in nested:
                continue
            seen.add(i)
            todo.extend(nested[i])
        if seen & unordered:
            reaching.add(record.FeatureTag)
sys.stdout.write("".join(tag + "\n" for tag in sorted(reaching)))
