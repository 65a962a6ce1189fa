// The 'GSUB' listing: header, script list, lookup list; and the listings of
// the single, multiple, alternate and ligature substitution records.
#include "dumper/dump_gsub.h"

#include "dumper/dump_glyphnames.h"
#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"
#include "sfnt/sfnt_records.h"


// Prints the 'GSUB' table as text, together with the records that replace glyphs directly: single,
// multiple, alternate and ligature substitution. dumpGSUBTable finds and decodes the table, opens
// the dump, and then writes header, script list and lookup list, returning early with its own code
// when a step fails. The otlListRecord overloads each print one decoded record. Except for single
// format 1 they depend on coverage order: entry i of the array belongs to the i-th covered glyph.
DumpResult dumpGSUBTable(SfntFont* font, const char* dumpPath)
{
    SfntTableEntry* entry = nullptr;
    // A null font gives the same result as a font without 'GSUB'. It is tested first, so
    // SfntFindTable() is not called with it.
    if (!font || !SfntFindTable(font, SFNT_TAG('G', 'S', 'U', 'B'), &entry))
        return DUMP_NO_GSUB;
    SfntGsubHolder layout;
    SfntResult status = SfntExtIntGsub(entry->data, entry->length, layout.out());
    if (status != 0)
        return status;
    // The dump is opened only after the table has been decoded, so a missing or unreadable table
    // does not touch the file at dumpPath.
    DumpFile file;
    if (!file.open(dumpPath))
        return DUMP_ERR_OPEN;
    FILE* fp = file.stream();
    otlWriteBanner(fp, "*  'GSUB' - Glyph Substitution Table  *", entry);
    otlWriteLayoutOffsets(fp, layout.get());
    otlBlank(fp, 3);
    otlLine(fp, 0, "========================================================");
    otlBlank(fp);
    dumpScriptList(&layout->ScriptList, fp);
    otlBlank(fp, 2);
    otlLine(fp, 0, "========================================================");
    otlBlank(fp);
    dumpGSUBLookupList(&layout->LookupList, fp);
    otlBlank(fp);
    // The result of closing is returned, so a failure reported there is not lost.
    return file.close();
}

// Passes the lookup type on to otlListSubtable(). sub must not be null, and the result is 0
// whatever was printed.
int16_t dumpSingleSubstSubtable(const SubTableStruct* sub, FILE* fp)
{
    otlListSubtable(fp, sfntlayout::LayoutTableKind::Gsub, GSUB_LOOKUP_TYPE_SINGLE, *sub);
    return 0;
}

void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat1Subtable& t)
{
    // The delta is shown as a signed number because it may lead to a lower glyph id: the stored
    // bits 0xFFFD print as -3, which maps glyph 40 to glyph 37.
    otlLine(at.fp, 16, "Add to original GlyphID to get substitute GlyphID %d", static_cast<int16_t>(t.DeltaGlyphID));
}

void otlListRecord(const OtlSubtableListing& at, const SingleSubstFormat2Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 16, "Number of GlyphIDs in the Substitute array: %d", t.GlyphCount);
    otlBlank(fp);
    // Substitute holds only the new ids; the old ones come from the coverage. With covered glyphs
    // 10 and 12 and substitutes 50 and 51, entry 1 reads as glyph 12 replaced by glyph 51.
    OtlCoverageGlyphs covered(otlPtr(t.Coverage));
    for (uint32_t i = 0; t.Substitute && i < t.GlyphCount && !dumpStopped(fp); ++i) {
        int32_t g = covered.glyph(i);
        uint16_t s = t.Substitute[i];
        otlLine(fp, 16, "# %d: sub GID %d <%s> by GID %d <%s>", static_cast<int>(i), g, dumpGlyphName(g), s,
                dumpGlyphName(s));
    }
    otlBlank(fp);
}

namespace {

void dumpSequenceTable(const SequenceTable& s, FILE* fp)
{
    otlLine(fp, 16, "List of the Sequence Table ");
    otlLine(fp, 16, "---------------------------");
    otlLine(fp, 16, "GlyphCount %d", s.GlyphCount);
    for (uint32_t j = 0; s.Substitute && j < s.GlyphCount; ++j)
        otlLine(fp, 4, "Substitute %d\n", s.Substitute[j]);
}

} // namespace

// One covered glyph is replaced by a whole sequence. The sequences are printed by index without
// naming their glyph, so the coverage is listed first: sequence i belongs to its i-th glyph.
void otlListRecord(const OtlSubtableListing& at, const MultipleSubstFormat1Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 16, "Offset to Coverage table: %d", t.CoverageOffset);
    otlLine(fp, 16, "SequenceCount %d", t.SequenceCount);
    dumpCoverageTable8(otlPtr(t.Coverage), fp);
    otlLine(fp, 1, "Dump of the Sequence Tables follows.");
    for (uint32_t i = 0; t.Sequences && i < t.SequenceCount && !dumpStopped(fp); ++i) {
        otlLine(fp, 4, "Sequence[%d] = %d\n", static_cast<int>(i), otlAt(t.SequenceOffsets, i));
        dumpSequenceTable(t.Sequences[i], fp);
    }
}

void otlListRecord(const OtlSubtableListing& at, const AlternateSubstFormat1Subtable& t)
{
    FILE* fp = at.fp;
    OtlCoverageGlyphs covered(otlPtr(t.Coverage));
    // There should be one alternate set per covered glyph. A mismatch is reported but does not end
    // the listing, which goes on by AlternateSetCount.
    if (covered.count() != t.AlternateSetCount)
        otlLine(fp, 0, "Number of coverage values %lld does not match number of AlternateSets %d ! ",
                static_cast<long long>(covered.count()), t.AlternateSetCount);
    for (uint32_t i = 0; t.AlternateSets && i < t.AlternateSetCount && !dumpStopped(fp); ++i) {
        const AlternateSetTable& set = t.AlternateSets[i];
        int32_t g = covered.glyph(i);
        otlLine(fp, 12, "Substitute GlyphID %d <%s> by one of these %d IDs:", g, dumpGlyphName(g), set.GlyphCount);
        // The alternates are choices, not a sequence: just one of them replaces the glyph, which
        // is why each is printed on a line of its own with its name.
        for (uint32_t j = 0; set.Alternate && j < set.GlyphCount; ++j)
            otlLine(fp, 16, "%8d <%s>", set.Alternate[j], dumpGlyphName(set.Alternate[j]));
    }
    otlLine(fp, 0, " ");
    otlLine(fp, 0, " ");
}

// Ligatures are grouped by their first glyph. Set i belongs to the i-th covered glyph, and each
// ligature in it starts with that glyph.
void otlListRecord(const OtlSubtableListing& at, const LigatureSubstFormat1Subtable& t)
{
    FILE* fp = at.fp;
    OtlCoverageGlyphs covered(otlPtr(t.Coverage));
    for (uint32_t i = 0; t.LigatureSets && i < t.LigSetCount && !dumpStopped(fp); ++i) {
        const LigatureSetTable& set = t.LigatureSets[i];
        int32_t g = covered.glyph(i);
        for (uint32_t j = 0; set.Ligatures && j < set.LigatureCount && !dumpStopped(fp); ++j) {
            const LigatureTable& lig = set.Ligatures[j];
            otlLine(fp, 16, "Substitute ligature with GlyphID %d <%s> by these %d IDs:", lig.LigGlyph,
                    dumpGlyphName(lig.LigGlyph), lig.CompCount);
            // The first component comes from the coverage, as the ligature's own array leaves it
            // out. It has to be printed here for the list to match the announced count.
            otlLine(fp, 19, "%d <%s>", g, dumpGlyphName(g));
            // CompCount includes the first component, so a count of 3 prints the covered glyph,
            // Component[0] and Component[1]. Written as k + 1, the test also holds for a count of
            // 0, where it prints nothing from the array.
            for (uint32_t k = 0; lig.Component && k + 1 < lig.CompCount; ++k)
                otlLine(fp, 19, "%d <%s> ", lig.Component[k], dumpGlyphName(lig.Component[k]));
        }
    }
    otlLine(fp, 0, " ");
    otlLine(fp, 0, " ");
}
