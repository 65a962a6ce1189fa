// The GDEF and BASE table blocks of a feature file, and the mark glyph sets
// of a raw 'GDEF' table that lookup flags refer to.
#include "featuretools/feaWriter.h"

#include "sfnt/sfnt_basetab.h"
#include "sfnt/sfnt_gdef.h"
#include "sfnt/sfnt_layout.h"

namespace {

// Turns decoded GDEF and BASE tables into feature file text on ctx.file, and reads mark glyph sets
// straight from raw GDEF bytes. The GDEF export writes its glyph class definitions ahead of the
// table block, because the block refers to them by the names in this array. The BASE export passes
// each axis that is present to one shared helper. The raw reader writes no text: it returns its
// sets in table order, so a set's position in the result is its index.
const char* const kGlyphClassNames[4] = {"SIMPLE", "LIGATURES", "MARKS", "COMPONENT"};

// Version of GDEF from which the header holds the mark glyph sets offset.
constexpr uint32_t kGdefVersionMarkGlyphSets = 0x00010002;
// Mark glyph sets: more than the 16-bit set index can name are never read.
constexpr uint32_t kMaxMarkGlyphSets = 0xFFFF;
// Glyphs held over all mark glyph sets: far more than real sets hold, and a
// bound on a damaged table whose sets name large coverages over and over.
constexpr size_t kMaxMarkGlyphSetEntries = size_t(1) << 22;

// The script lines are gathered before any is written: the list heading must not appear without
// entries, and only the last entry may end in a semicolon. Comments about unusable scripts
// therefore come out ahead of the heading.
void writeAxis(const char* name, const BaseAxisTable& axis, FeaWriterContext& ctx)
{
    if (!axis.BaseTagListOffset || !axis.BaseTagCount || !axis.BaselineTags) {
        std::fprintf(ctx.file, "#   %s without baseline tags is not exported\n", name);
        return;
    }
    std::fprintf(ctx.file, "    %s.BaseTagList", name);
    for (uint32_t i = 0; i < axis.BaseTagCount; ++i)
        std::fprintf(ctx.file, " %s", FeaTagText(axis.BaselineTags[i]).c_str());
    std::fputs(";\n", ctx.file);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < axis.BaseScriptCount && axis.BaseScriptRecords; ++i) {
        const BaseScriptRecord& record = axis.BaseScriptRecords[i];
        const BaseScriptTable& script = record.Script;
        // The compiler wants one coordinate per baseline tag.
        if (!script.BaseValuesOffset || script.BaseCoordCount != axis.BaseTagCount || !script.BaseCoords ||
            script.DefaultIndex >= axis.BaseTagCount) {
            std::fprintf(ctx.file, "#   script %s of %s has no usable baseline values\n",
                         FeaTagText(record.BaseScriptTag).c_str(), name);
            continue;
        }
        // The line holds the script tag, its default baseline tag, then the coordinates in tag
        // list order. With tags ideo and romn, DefaultIndex 1 and coordinates -120 and 0, a latn
        // record gives "latn romn -120 0". The DefaultIndex check above keeps this lookup within
        // BaselineTags.
        std::string text = "       " + FeaTagText(record.BaseScriptTag) + " " +
                           FeaTagText(axis.BaselineTags[script.DefaultIndex]);
        for (uint32_t c = 0; c < script.BaseCoordCount; ++c) {
            text += ' ';
            text += std::to_string(script.BaseCoords[c].Coordinate);
        }
        records.push_back(text);
    }
    if (records.empty())
        return;
    std::fprintf(ctx.file, "    %s.BaseScriptList\n", name);
    // Three records end in ",", "," and ";".
    for (size_t i = 0; i < records.size(); ++i)
        std::fprintf(ctx.file, "%s%s\n", records[i].c_str(), i + 1 < records.size() ? "," : ";");
}

} // namespace

void dumpGDEF2fea(const GdefTable* gdef, FeaWriterContext& ctx)
{
    if (!gdef)
        return;
    std::fputs("#\n# Export of the GDEF table\n#\n\n", ctx.file);
    // Remembers which class definitions were really written, so that the GlyphClassDef statement
    // never names an undefined class.
    bool present[4] = {false, false, false, false};
    if (gdef->GlyphClassDefOffset && gdef->GlyphClassDef) {
        const ExpandedClassDefinition e =
            ExpandClassDefinitionTable(gdef->GlyphClassDefFormat, gdef->GlyphClassDef, ctx.glyphCount);
        // Class value v takes name v - 1, so value 3 becomes @MARKS. Glyphs of class 0 are
        // unclassified and get no definition.
        for (uint16_t v = 1; v <= 4; ++v) {
            const std::vector<uint16_t> glyphs = FeaClassGlyphs(e, v);
            if (glyphs.empty())
                continue;
            present[v - 1] = true;
            FeaWriteClassDefinition(ctx, std::string("@") + kGlyphClassNames[v - 1], glyphs);
        }
        std::fputs("\n\n", ctx.file);
    }
    // A compiler numbers mark attachment classes itself and keeps only
    // those a lookup flag names; the font's classes, with their values, go
    // into comment lines that the import's compiler script reads back.
    for (size_t c = 1; c < ctx.markAttachClasses.size() && !FeaStopped(ctx); ++c) {
        if (ctx.markAttachClasses[c].empty())
            continue;
        // The class number is written out because empty classes are skipped: if only 1 and 3 have
        // glyphs, the lines still say 1 and 3.
        std::fprintf(ctx.file, "# mark attachment class: %u", unsigned(c));
        for (uint16_t g : ctx.markAttachClasses[c])
            std::fprintf(ctx.file, " %s", FeaGlyphText(ctx, g).c_str());
        std::fputs("\n", ctx.file);
    }
    std::fputs("table GDEF {\n\n", ctx.file);
    if (gdef->GlyphClassDefOffset && gdef->GlyphClassDef) {
        std::fputs("    GlyphClassDef ", ctx.file);
        // The position in the statement tells the classes apart, so an absent class still leaves
        // its comma. With only simple glyphs and marks the result is "@SIMPLE, , @MARKS, ;".
        for (int v = 0; v < 4; ++v) {
            if (present[v])
                std::fprintf(ctx.file, "@%s", kGlyphClassNames[v]);
            std::fputs(v < 3 ? ", " : ";\n\n", ctx.file);
        }
    }
    if (gdef->AttachListOffset) {
        const AttachListTable& list = gdef->AttachList;
        const std::vector<uint16_t> glyphs = ExpandCoverageTable(list.Coverage, ctx.glyphCount);
        // Entry i belongs to the i-th covered glyph. An entry without points is skipped but still
        // uses up its index, and the loop ends at the shorter of the two lists.
        for (size_t i = 0; i < glyphs.size() && i < list.GlyphCount && list.AttachPoints; ++i) {
            const AttachPointTable& point = list.AttachPoints[i];
            if (!point.PointCount || !point.PointIndex)
                continue;
            std::fputs("    Attach ", ctx.file);
            FeaWriteGlyph(ctx, glyphs[i]);
            for (uint32_t k = 0; k < point.PointCount; ++k)
                std::fprintf(ctx.file, "%u ", unsigned(point.PointIndex[k]));
            std::fputs(";\n", ctx.file);
        }
        std::fputs("\n", ctx.file);
    }
    if (gdef->LigCaretListOffset && gdef->LigCaretList) {
        const LigCaretListTable& list = *gdef->LigCaretList;
        const std::vector<uint16_t> glyphs = ExpandCoverageTable(list.Coverage, ctx.glyphCount);
        for (size_t j = 0; j < glyphs.size() && j < list.LigGlyphCount && list.LigGlyphs; ++j) {
            const LigGlyphTable& lig = list.LigGlyphs[j];
            // Must come before the caret format is chosen, which reads CaretValues[0].
            if (!lig.CaretCount || !lig.CaretValues)
                continue;
            // A device table only refines a position: carets with one are
            // written by their coordinate.
            const bool byIndex = lig.CaretValues[0].CaretValueFormat == 2;
            std::fputs(byIndex ? "    LigatureCaretByIndex " : "    LigatureCaretByPos ", ctx.file);
            FeaWriteGlyph(ctx, glyphs[j]);
            for (uint32_t k = 0; k < lig.CaretCount; ++k) {
                const CaretValueTable& caret = lig.CaretValues[k];
                std::fprintf(ctx.file, "%d ", byIndex ? int(caret.CaretValuePoint) : int(caret.Coordinate));
            }
            std::fputs(";\n", ctx.file);
        }
        std::fputs("\n", ctx.file);
    }
    std::fputs("} GDEF;\n\n", ctx.file);
}

// A null table writes nothing. Otherwise the block is always opened and closed, with a comment
// line standing in for an axis whose offset is zero.
void dumpBASE2fea(const BaseTable* base, FeaWriterContext& ctx)
{
    if (!base)
        return;
    std::fputs("#\n# Export of the BASE table\n#\n\n", ctx.file);
    std::fputs("table BASE { \n\n", ctx.file);
    if (base->HorizAxisOffset)
        writeAxis("HorizAxis", base->HorizAxis, ctx);
    else
        std::fputs("#   No Horizontal Axis Table found\n", ctx.file);
    if (base->VertAxisOffset)
        writeAxis("VertAxis", base->VertAxis, ctx);
    else
        std::fputs("#   No Vertical Axis Table found\n", ctx.file);
    std::fputs("} BASE;\n\n", ctx.file);
}

// A set whose coverage cannot be read stays in the result as an empty entry, since dropping it
// would shift the index of every later set. Only a truncated offset array ends the list early.
std::vector<std::vector<uint16_t>> FeaReadMarkGlyphSets(const uint8_t* bytes, uint32_t length, uint32_t glyphCount)
{
    std::vector<std::vector<uint16_t>> sets;
    size_t held = 0;
    SfntCursor table(bytes, length);
    const uint32_t version = table.u32();
    if (!table.ok() || version < kGdefVersionMarkGlyphSets)
        return sets;
    // The 4-byte version and four 16-bit offsets come first, which puts this offset at byte 12.
    // Zero means the font has no sets.
    const uint16_t offset = table.at(12).u16();
    if (!offset)
        return sets;
    SfntCursor def = table.at(offset);
    const uint16_t format = def.u16();
    const uint16_t count = def.u16();
    if (!def.ok() || format != 1)
        return sets;
    for (uint32_t i = 0; i < count && i < kMaxMarkGlyphSets; ++i) {
        // Read on every pass, even when the set will be left empty, because this moves the cursor
        // to the next offset.
        const uint32_t coverageOffset = def.u32();
        if (!def.ok())
            break;
        CoverageTable coverage{};
        std::vector<uint16_t> glyphs;
        // Coverage offsets count from the start of the sets table: offset 64 plus coverageOffset
        // 16 reads at byte 80. The sum is 64-bit so that a huge coverageOffset cannot wrap back
        // into the table. The limit is tested before expansion, so the total can pass it by at
        // most one set.
        if (held < kMaxMarkGlyphSetEntries && uint64_t(offset) + coverageOffset < length &&
            ExtIntCoverageTable(table.at(uint64_t(offset) + coverageOffset), &coverage) == SFNT_OK)
            glyphs = ExpandCoverageTable(&coverage, glyphCount);
        held += glyphs.size();
        // Runs whether or not the coverage was read, which relies on the zero initialisation
        // above.
        freeCoverageTable(&coverage);
        sets.push_back(glyphs);
    }
    return sets;
}
