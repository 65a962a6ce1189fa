"""Compares a font with its copy after glyph rows were removed or inserted.

The old font's glyphs are named by the new font's name at their new index,
and everything is compared in those names, so that renumbering is invisible
and a glyph index left behind shows up as another glyph: every code of every 'cmap'
subtable maps to the glyph (name and outline) it mapped to before, unless that
glyph was removed; the metrics and 'kern' pairs follow their glyphs; the
glyph classes of 'GDEF' and every lookup of 'GSUB' and 'GPOS' hold the same
glyphs, less the removed ones (and the rules that needed them). Prints "ok",
or the first differences.

Grown rows (count rows copied in right behind themselves, at position) are
an insertion whose new glyphs draw as the glyphs they copy, with their
advances: components included, which name the same glyphs as the
originals' do.

A replacement (glyphs pasted over first..last) keeps the places: the first
pasted glyphs take the indices of replaced ones, so what named a replaced
glyph names the pasted glyph in its place (whose outline and metrics are its
own); replaced glyphs left over count as removed, pasted glyphs left over as
inserted behind the places.

usage: renumber_check.py old new remove first last
       renumber_check.py old new insert position count
       renumber_check.py old new grow position count
       renumber_check.py old new replace first last pasted
"""
import logging
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.ttLib import TTFont

# Notes on odd header fields of the fixtures are no finding.
logging.getLogger("fontTools").setLevel(logging.ERROR)
old = TTFont(sys.argv[1])
new = TTFont(sys.argv[2])
mode, a, b = sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
position, count = a, b
old_order, new_order = old.getGlyphOrder(), new.getGlyphOrder()
places = set()
if mode == "replace":
    pasted = int(sys.argv[6])
    replaced = b - a + 1
    kept = min(pasted, replaced)
    expected_count = len(old_order) + pasted - replaced
    new_index = [i if i < a + kept else None if i <= b else i + pasted - replaced for i in range(len(old_order))]
    places = {old_order[i] for i in range(a, a + kept)}
elif mode == "remove":
    expected_count = len(old_order) - (b - a + 1)
    new_index = [i if i < a else None if i <= b else i - (b - a + 1) for i in range(len(old_order))]
else:
    expected_count = len(old_order) + b
    new_index = [i if i < a else i + b for i in range(len(old_order))]
rename = {g: (new_order[j] if j is not None and j < len(new_order) else None) for g, j in zip(old_order, new_index)}
removed = {g for g, n in rename.items() if n is None}
problems = []


def check(label, a, b):
    if a != b and len(problems) < 20:
        problems.append("%s:\n  expected %r\n  found    %r" % (label, a, b))


if len(new_order) != expected_count:
    problems.append("glyph count %d" % len(new_order))

# Names in the old font are translated to the new one's (None: removed);
# the new font's names stand for themselves.
T = {"old": lambda g: rename.get(g), "new": lambda g: g}


def outline(font, name):
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    return pen.value


# 'cmap': code -> glyph, and the glyph's outline.
for sa, sb in zip(old["cmap"].tables, new["cmap"].tables):
    if not hasattr(sa, "cmap"):
        continue
    want = {c: rename[g] for c, g in sa.cmap.items() if rename.get(g)}
    got = {c: g for c, g in sb.cmap.items() if g != ".notdef" or want.get(c) == ".notdef"}
    check("cmap %d/%d" % (sa.platformID, sa.platEncID), want, got)
new_cmap = new.getBestCmap()
for code, name in sorted(old.getBestCmap().items()):
    if rename.get(name) and name not in places and outline(old, name) != outline(new, new_cmap.get(code, ".notdef")):
        check("outline of U+%04X" % code, rename[name], new_cmap.get(code))


# Per-glyph metrics and 'kern' pairs follow their glyphs.
for tag in ("hmtx", "vmtx"):
    if tag in old:
        check(tag, {rename[g]: m for g, m in old[tag].metrics.items() if rename.get(g) and g not in places},
              {g: m for g, m in new[tag].metrics.items()
               if g in set(rename.values()) and g not in {rename[p] for p in places}})
if "kern" in old:
    for i, (ka, kb) in enumerate(zip(old["kern"].kernTables, new["kern"].kernTables)):
        check("kern subtable %d" % i,
              {(rename[l], rename[r]): v for (l, r), v in ka.kernTable.items() if rename.get(l) and rename.get(r)},
              dict(kb.kernTable))


# A name-keyed CFF font's Encoding: code -> glyph, as readers resolve it.
def cff_codes(font, t):
    if "CFF " not in font:
        return None
    from fontTools.encodings.StandardEncoding import StandardEncoding
    top = font["CFF "].cff.topDictIndex[0]
    if hasattr(top, "ROS"):
        return None
    encoding = top.Encoding
    if encoding == "ExpertEncoding":
        return encoding
    names = StandardEncoding if encoding == "StandardEncoding" else encoding
    order = set(font.getGlyphOrder())
    return {code: t(name) for code, name in enumerate(names) if name in order and name != ".notdef" and t(name)}


old_codes = cff_codes(old, T["old"])
if mode == "replace" and isinstance(old_codes, dict) and "CFF " in new and \
        new["CFF "].cff.topDictIndex[0].Encoding == "StandardEncoding":
    # Under the Standard Encoding a pasted glyph of another name goes
    # without the code of the glyph it replaced ('cmap' keeps it).
    from fontTools.encodings.StandardEncoding import StandardEncoding
    pasted_names = {rename[p] for p in places}
    old_codes = {c: g for c, g in old_codes.items() if g not in pasted_names or StandardEncoding[c] == g}
check("CFF Encoding", old_codes, cff_codes(new, T["new"]))


def xml(obj, font):
    """A record without glyph names (values, anchors, classes) as plain data."""
    if isinstance(obj, (list, tuple)):
        return [xml(x, font) for x in obj]
    if hasattr(obj, "__dict__"):
        return sorted((k, xml(v, font)) for k, v in vars(obj).items() if not k.startswith("_"))
    return obj


def describe(side, font, table, lookupType, st):
    """A subtable as plain data in glyph names, removed glyphs left out."""
    t = T[side]

    def names(glyphs):
        return [t(g) for g in glyphs if t(g)]

    def cov(c):
        return names(c.glyphs) if c else []

    def classes(cd):
        return {t(g): c for g, c in (cd.classDefs.items() if cd else []) if t(g)}

    def by_glyph(glyphs, records, value=lambda r: xml(r, font)):
        return {t(g): value(r) for g, r in zip(glyphs, records) if t(g)}

    if table == "GSUB" and lookupType == 7 or table == "GPOS" and lookupType == 9:
        return describe(side, font, table, st.ExtensionLookupType, st.ExtSubTable)
    if table == "GSUB":
        if lookupType == 1:
            return {t(g): t(s) for g, s in st.mapping.items() if t(g)}
        if lookupType in (2, 3):
            d = st.mapping if lookupType == 2 else st.alternates
            return {t(g): [t(x) for x in s] for g, s in d.items() if t(g)}
        if lookupType == 4:
            return {t(g): sorted((t(l.LigGlyph), tuple(t(c) for c in l.Component)) for l in ligs
                                 if all(t(c) for c in l.Component))
                    for g, ligs in st.ligatures.items() if t(g)}
        if lookupType == 8:
            return (by_glyph(st.Coverage.glyphs, st.Substitute, t),
                    [cov(c) for c in st.BacktrackCoverage], [cov(c) for c in st.LookAheadCoverage])
    else:
        if lookupType == 1:
            if st.Format == 1:
                return cov(st.Coverage), xml(st.Value, font)
            return by_glyph(st.Coverage.glyphs, st.Value)
        if lookupType == 2:
            if st.Format == 1:
                return {(t(g), t(p.SecondGlyph)): (xml(p.Value1, font), xml(p.Value2, font))
                        for g, ps in zip(st.Coverage.glyphs, st.PairSet) if t(g)
                        for p in ps.PairValueRecord if t(p.SecondGlyph)}
            return (cov(st.Coverage), classes(st.ClassDef1), classes(st.ClassDef2),
                    [xml(r, font) for r in st.Class1Record])
        if lookupType == 3:
            return by_glyph(st.Coverage.glyphs, st.EntryExitRecord)
        if lookupType in (4, 5, 6):
            first, records = (("MarkCoverage", "MarkArray") if lookupType != 6 else ("Mark1Coverage", "Mark1Array"))
            second = {4: ("BaseCoverage", "BaseArray", "BaseRecord"),
                      5: ("LigatureCoverage", "LigatureArray", "LigatureAttach"),
                      6: ("Mark2Coverage", "Mark2Array", "Mark2Record")}[lookupType]
            return (by_glyph(getattr(st, first).glyphs, getattr(st, records).MarkRecord),
                    by_glyph(getattr(st, second[0]).glyphs, getattr(getattr(st, second[1]), second[2])))
    # Context and chained context rules: glyph sequences, coverages, classes.
    if st.Format == 3:
        return [[cov(c) for c in getattr(st, name, [])]
                for name in ("Coverage", "BacktrackCoverage", "InputCoverage", "LookAheadCoverage")]
    if st.Format == 2:
        sets = [getattr(st, n) for n in ("SubClassSet", "PosClassSet", "ChainSubClassSet", "ChainPosClassSet")
                if hasattr(st, n)][0]
        return (cov(st.Coverage),
                [classes(getattr(st, n, None)) for n in ("ClassDef", "BacktrackClassDef", "InputClassDef",
                                                          "LookAheadClassDef")],
                [xml(x, font) for x in sets])
    rulesets = [getattr(st, n) for n in ("SubRuleSet", "PosRuleSet", "ChainSubRuleSet", "ChainPosRuleSet")
                if hasattr(st, n)][0]
    out = {}
    for g, rs in zip(st.Coverage.glyphs, rulesets):
        if not t(g) or rs is None:
            continue
        rules = []
        for r in [getattr(rs, n) for n in ("SubRule", "PosRule", "ChainSubRule", "ChainPosRule") if hasattr(rs, n)][0]:
            seqs = [list(getattr(r, n)) for n in ("Backtrack", "Input", "LookAhead") if hasattr(r, n)]
            if all(t(x) for seq in seqs for x in seq):
                rules.append([[t(x) for x in seq] for seq in seqs])
        out[t(g)] = rules
    return out


for tag in ("GSUB", "GPOS"):
    if tag not in old:
        continue
    la, lb = old[tag].table.LookupList.Lookup, new[tag].table.LookupList.Lookup
    check(tag + " lookups", len(la), len(lb))
    for i, (a, b) in enumerate(zip(la, lb)):
        check("%s lookup %d subtables" % (tag, i), len(a.SubTable), len(b.SubTable))
        for j, (sa, sb) in enumerate(zip(a.SubTable, b.SubTable)):
            check("%s lookup %d subtable %d" % (tag, i, j), describe("old", old, tag, a.LookupType, sa),
                  describe("new", new, tag, b.LookupType, sb))

if "GDEF" in old:
    ga, gb = old["GDEF"].table, new["GDEF"].table
    for name in ("GlyphClassDef", "MarkAttachClassDef"):
        ca, cb = getattr(ga, name, None), getattr(gb, name, None)
        check("GDEF " + name, {rename[g]: c for g, c in (ca.classDefs.items() if ca else []) if rename.get(g)},
              dict(cb.classDefs) if cb else {})
    for name, field in (("AttachList", "AttachPoint"), ("LigCaretList", "LigGlyph")):
        la, lb = getattr(ga, name, None), getattr(gb, name, None)
        if la:
            check("GDEF " + name,
                  {rename[g]: xml(r, old) for g, r in zip(la.Coverage.glyphs, getattr(la, field)) if rename.get(g)},
                  {g: xml(r, new) for g, r in zip(lb.Coverage.glyphs, getattr(lb, field))})

if "MATH" in old:
    def math(side, font):
        t = T[side]
        table = font["MATH"].table
        info, variants = table.MathGlyphInfo, table.MathVariants
        out = {}

        def by_glyph(name, coverage, records):
            if coverage:
                out[name] = {t(g): xml(r, font) for g, r in zip(coverage.glyphs, records) if t(g)}

        if info:
            if info.MathItalicsCorrectionInfo:
                by_glyph("italics", info.MathItalicsCorrectionInfo.Coverage,
                         info.MathItalicsCorrectionInfo.ItalicsCorrection)
            if info.MathTopAccentAttachment:
                by_glyph("accents", info.MathTopAccentAttachment.TopAccentCoverage,
                         info.MathTopAccentAttachment.TopAccentAttachment)
            if info.ExtendedShapeCoverage:
                out["extended"] = [t(g) for g in info.ExtendedShapeCoverage.glyphs if t(g)]
            if info.MathKernInfo:
                by_glyph("kerns", info.MathKernInfo.MathKernCoverage, info.MathKernInfo.MathKernInfoRecords)
        if variants:
            for name in ("Vert", "Horiz"):
                coverage = getattr(variants, name + "GlyphCoverage")
                if not coverage:
                    continue
                out[name] = {t(g): ([(t(v.VariantGlyph), v.AdvanceMeasurement) for v in c.MathGlyphVariantRecord
                                     if t(v.VariantGlyph)],
                                    [t(p.glyph) for p in c.GlyphAssembly.PartRecords] if c.GlyphAssembly else None)
                             for g, c in zip(coverage.glyphs, getattr(variants, name + "GlyphConstruction")) if t(g)}
        return out

    check("MATH", math("old", old), math("new", new))

if mode == "grow":
    glyphs = new.getGlyphSet()

    def drawn(name):
        pen = DecomposingRecordingPen(glyphs)
        glyphs[name].draw(pen)
        return pen.value

    for k in range(count):
        copy, original = new_order[position + k], new_order[position - count + k]
        check("copy %s of %s" % (copy, original), (drawn(original), new["hmtx"][original]),
              (drawn(copy), new["hmtx"][copy]))

print("ok" if not problems else "\n".join(problems))
