# Compares the 'GDEF' of a font whose layout tables went through a feature
# file with the original's, and prints the feature tags of the original's
# 'GSUB' and 'GPOS' (one a line, blanks kept) for the shaping that follows.
# Arguments: the original, the imported font, the font's index in its
# collection. Exit status 1 with the differences on the standard error when
# the tables differ.
import sys

from fontTools.ttLib import TTFont

original, imported, number = sys.argv[1], sys.argv[2], int(sys.argv[3])
o = TTFont(original, fontNumber=number, lazy=True)
f = TTFont(imported, fontNumber=number, lazy=True)


def gdef(font):
    return font["GDEF"].table if "GDEF" in font else None


def class_def(table, name):
    d = getattr(table, name, None) if table is not None else None
    return {g: v for g, v in (d.classDefs.items() if d is not None else []) if v}


def counts(classes):
    out = {}
    for value in classes.values():
        out[value] = out.get(value, 0) + 1
    return dict(sorted(out.items()))


def glyph_sets(table):
    sets = getattr(table, "MarkGlyphSetsDef", None) if table is not None else None
    return sorted(sorted(c.glyphs) for c in (sets.Coverage if sets is not None else []))


def attach_points(table):
    attach = getattr(table, "AttachList", None) if table is not None else None
    if attach is None:
        return {}
    return {g: p.PointIndex for g, p in zip(attach.Coverage.glyphs, attach.AttachPoint)}


def carets(table):
    carets = getattr(table, "LigCaretList", None) if table is not None else None
    if carets is None:
        return {}
    out = {}
    for g, lig in zip(carets.Coverage.glyphs, carets.LigGlyph):
        out[g] = [(c.Format, c.CaretValuePoint if c.Format == 2 else c.Coordinate) for c in lig.CaretValue]
    return out


a, b = gdef(o), gdef(f)
problems = []
for name in ("GlyphClassDef", "MarkAttachClassDef"):
    x, y = class_def(a, name), class_def(b, name)
    if x != y:
        moved = sorted(g for g in set(x) | set(y) if x.get(g) != y.get(g))[:8]
        problems.append("GDEF %s: original classes %s, imported %s; glyphs that differ: %s"
                        % (name, counts(x), counts(y), moved))
for name, read in (("MarkGlyphSets", glyph_sets), ("AttachList", attach_points), ("LigCaretList", carets)):
    if read(a) != read(b):
        problems.append("GDEF %s differs: original %.300s, imported %.300s" % (name, read(a), read(b)))

tags = set()
for tag in ("GSUB", "GPOS"):
    if tag in o and o[tag].table.FeatureList is not None:
        tags.update(r.FeatureTag for r in o[tag].table.FeatureList.FeatureRecord)
sys.stdout.write("".join(tag + "\n" for tag in sorted(tags)))
if problems:
    sys.stderr.write("\n".join(problems) + "\n")
    sys.exit(1)
