// The 'GPOS' listings and the single and pair adjustment record listings.
#include "dumper/dump_gpos.h"

#include "dumper/dump_glyphnames.h"
#include "dumper/dump_otl.h"
#include "dumper/dump_otl_subtable.h"
#include "sfnt/sfnt_records.h"

// Needs a found table entry and a decoded layout, so otlListGpos calls it only after otlReadGpos
// has succeeded.
void otlWriteGposHeader(FILE* fp, const SfntTableEntry* entry, const SfntLayout* layout)
{
    otlWriteBanner(fp, "*  'GPOS' - Glyph Positioning Table  *", entry);
    otlWriteLayoutOffsets(fp, layout);
    otlBlank(fp);
}

// A null font gives the same code as a font without the table. On success the entry points at the
// raw table and the holder has the decoded layout.
DumpResult otlReadGpos(SfntFont* font, SfntTableEntry** entry, SfntGposHolder& layout)
{
    if (!font || !SfntFindTable(font, SFNT_TAG('G', 'P', 'O', 'S'), entry))
        return DUMP_NO_GPOS;
    return SfntExtIntGpos((*entry)->data, (*entry)->length, layout.out());
}

// The part of a 'GPOS' listing that stays the same, with listLists printing what follows the
// script list. The file belongs to the caller and is left open on success, so that more can be
// written before it is closed. The decoded layout lives only until this function returns, so
// listLists must not keep references to it.
DumpResult otlListGpos(SfntFont* font, const char* dumpPath, DumpFile& file,
                       void (*listLists)(const SfntLayout& layout, FILE* fp))
{
    SfntTableEntry* entry = nullptr;
    SfntGposHolder layout;
    // The table is read before the file is opened, so a missing or unreadable 'GPOS' leaves the
    // dump path untouched. The short form of the test works because success is 0.
    if (DumpResult status = otlReadGpos(font, &entry, layout))
        return status;
    if (!file.open(dumpPath))
        return DUMP_ERR_OPEN;
    FILE* fp = file.stream();
    otlWriteGposHeader(fp, entry, layout.get());
    dumpScriptList(&layout->ScriptList, fp);
    listLists(*layout, fp);
    otlBlank(fp);
    return DUMP_OK;
}

DumpResult dumpGPOSTable(SfntFont* font, const char* dumpPath)
{
    DumpFile file;
    // The lambda captures nothing, which lets it convert to the plain function pointer that
    // otlListGpos takes.
    if (DumpResult status = otlListGpos(font, dumpPath, file, [](const SfntLayout& layout, FILE* fp) {
            dumpGPOSFeaturesAndLookups(&layout.FeatureList, &layout.LookupList, fp);
        }))
        return status;
    return file.close();
}

// ---- value records -----------------------------------------------------

namespace {

// The label is itself a format string and must hold exactly one %d, as dumpSingleValues passes it
// one value.
struct ValueField {
    uint16_t bit;
    const char* word;    // dumpValueRecord
    const char* label;   // single adjustment listings
};

// The rows must stay in ascending bit order, because the values are stored in that order and both
// loops pair them by position.
const ValueField kValueFields[8] = {
    {0x0001, "Xplacement", "XPLACEMENT: %d"}, {0x0002, "Yplacement", "YPLACEMENT: %d"},
    {0x0004, "Xadvance", "XADVANCE:   %d"},   {0x0008, "Yadvance", "YADVANCE:   %d"},
    {0x0010, "Xpladevice", "XPLADEVICE: %d"}, {0x0020, "Ypladevice", "YPLADEVICE: %d"},
    {0x0040, "Xadvdev", "XADVDEV:    %d"},    {0x0080, "Yadvdev", "YADVDEV:    %d"},
};

// The value lines of the single adjustment listings at the given lead.
void dumpSingleValues(FILE* fp, int lead, uint16_t valueFormat, const int16_t* values)
{
    if (!values)
        return;
    // Values are packed: only fields whose bit is set take a place. Format 0x0005 with values 10
    // and 20 prints 10 as XPLACEMENT and 20 as XADVANCE.
    int next = 0;
    for (const ValueField& field : kValueFields)
        if (valueFormat & field.bit)
            otlLine(fp, lead, field.label, values[next++]);
}

// The value array a cell holds, or null.
const int16_t* cellValues(const ValueCell* cell)
{
    return cell ? *cell : nullptr;
}

} // namespace

// Reads the same packed values as dumpSingleValues but puts the caller's prefix before each. Null
// values print nothing, so a pair record without a cell for one side needs no test by the caller.
void dumpValueRecord(FILE* fp, const char* prefix, uint16_t valueFormat, const int16_t* values)
{
    if (!values)
        return;
    int next = 0;
    for (const ValueField& field : kValueFields)
        if (valueFormat & field.bit)
            otlLine(fp, 0, "%s %s %d", prefix, field.word, values[next++]);
}

// ---- single adjustment -------------------------------------------------

// Both formats share the record; the format tells how many value records it
// holds.
void otlListRecord(const OtlSubtableListing& at, const SinglePosSubtable& t)
{
    FILE* fp = at.fp;
    OtlCoverageGlyphs covered(t.Coverage);
    int64_t n = covered.count();
    // Limits the glyphs printed, not the count: the heading of format 1 still gives the full n.
    int64_t listed = n < OTL_MAX_COVERED ? n : OTL_MAX_COVERED;
    if (at.format == 1) {
        otlLine(fp, 1, "%s", "");
        otlLine(fp, 8, "For the following %lld GlyphID(s):", static_cast<long long>(n));
        // The lead of each glyph line is written ahead, here for the first and at the end of each
        // turn for the next. The piece after the loop finishes the one left over, so even an empty
        // coverage gives a complete line.
        otlPiece(fp, 5, "%s", "");
        for (int64_t k = 0; k < listed && !dumpStopped(fp); ++k) {
            int32_t g = covered.glyph(k);
            otlPiece(fp, 0, " %5d <%s>", g, dumpGlyphName(g));
            otlEndLine(fp);
            otlPiece(fp, 5, "%s", "");
        }
        otlPiece(fp, 0, " ");
        otlEndLine(fp);
        otlLine(fp, 1, "%s", "");
        otlLine(fp, 8, "the following Positioning must be done:");
        otlLine(fp, 1, "%s", "");
        // In format 1 all covered glyphs share the first value record.
        dumpSingleValues(fp, 8, t.ValueFormat, t.Values ? t.Values[0] : nullptr);
        otlLine(fp, 1, "%s", "");
    } else {
        for (int64_t k = 0; k < listed && !dumpStopped(fp); ++k) {
            int32_t g = covered.glyph(k);
            otlLine(fp, 12, "Positioning for GlyphID %d <%s>", g, dumpGlyphName(g));
            // Glyphs past ValueCount have no value record.
            if (t.Values && k < t.ValueCount)
                dumpSingleValues(fp, 12, t.ValueFormat, t.Values[k]);
            otlLine(fp, 1, "%s", "");
        }
    }
}

// ---- pair adjustment ---------------------------------------------------

int16_t dumpPairPosSubtable(const SubTableStruct* sub, FILE* fp)
{
    // Fixes the table kind and lookup type for a caller that has only the subtable. sub must not
    // be null, and the result is 0 in every case.
    otlListSubtable(fp, sfntlayout::LayoutTableKind::Gpos, GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT, *sub);
    return 0;
}

void otlListRecord(const OtlSubtableListing& at, const PairPosFormat1Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 8, "Dump of the PairPositionFormat1Subtable");
    otlLine(fp, 8, "---------------------------------------");
    otlLine(fp, 8, "pPPF1ST->ValueFormat1 %d", t.ValueFormat1);
    otlLine(fp, 8, "pPPF1ST->ValueFormat2 %d", t.ValueFormat2);
    otlLine(fp, 8, "pPPF1ST->PairSetCount %d", t.PairSetCount);
    OtlCoverageGlyphs covered(t.Coverage);
    // Counts on across the pair sets, so numbers do not restart for a new left glyph. It is wide
    // because two 16-bit counts can multiply to more than an int holds.
    long long pair = 0;
    for (uint32_t s = 0; t.PairSets && s < t.PairSetCount && !dumpStopped(fp); ++s) {
        const PairSetTable& set = t.PairSets[s];
        // Pair set s belongs to the glyph at coverage index s, so the left glyph is fetched once
        // per set and the right one comes from each record.
        int32_t left = covered.glyph(s);
        for (uint32_t r = 0; set.PairValueRecords && r < set.PairValueCount && !dumpStopped(fp); ++r) {
            const PairValueRecord& rec = set.PairValueRecords[r];
            ++pair;
            otlLine(fp, 12, "Pair # %lld: Left char. %d <%s> / Right char. %d <%s>", pair, left, dumpGlyphName(left),
                    rec.SecondGlyph, dumpGlyphName(rec.SecondGlyph));
            dumpValueRecord(fp, "                Position left char: ", t.ValueFormat1, cellValues(rec.Value1));
            dumpValueRecord(fp, "                Position right char: ", t.ValueFormat2, cellValues(rec.Value2));
        }
    }
}

void otlListRecord(const OtlSubtableListing& at, const PairPosFormat2Subtable& t)
{
    FILE* fp = at.fp;
    otlLine(fp, 8, "Short Listing of the PAIR_POS_FORMAT_2_SUBTABLE");
    otlLine(fp, 8, "(Coverage table lists all possible LEFT glyphs)");
    otlLine(fp, 8, "-----------------------------------------------");
    dumpCoverageTable8(t.Coverage, fp);
    otlLine(fp, 9, "ValueFormat1: %d", t.ValueFormat1);
    otlLine(fp, 9, "ValueFormat2: %d", t.ValueFormat2);
    // These two lines print the offsets of the class definitions; their contents follow at the end
    // of the listing.
    otlLine(fp, 9, "ClassDef1:    %d", t.ClassDef1Offset);
    otlLine(fp, 9, "ClassDef2:    %d", t.ClassDef2Offset);
    otlLine(fp, 9, "Class1Count:    %d", t.Class1Count);
    otlLine(fp, 9, "Class2Count:    %d", t.Class2Count);
    otlLine(fp, 8, "NOTE: The above listing of the PAIR_POS_FORMAT_2_SUBTABLE in not yet complete !");
    // The format goes along with the pointer, and the left side's classes come before the right
    // side's.
    dumpClassDefinitionTable(t.ClassDef1Format, t.ClassDef1, fp);
    dumpClassDefinitionTable(t.ClassDef2Format, t.ClassDef2, fp);
}
