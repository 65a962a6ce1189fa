// Listings shared by the OpenType layout tables: the line writer of the
// nested listings, coverage tables, class definitions, device tables,
// anchors, script and feature lists, and the lookup lists (their subtables
// are listed through otlListSubtable(), dump_otl_subtable.h).
//
// All routines write on a dump stream that the table routine has opened and
// closes; glyph names come from the glyph-name table (dump_glyphnames.h).
#pragma once

#include "dumper/dump_sink.h"
#include "sfnt/sfnt_layout.h"
#include "sfnt/sfnt_layout_describe.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct SfntTableEntry;

enum {
    GSUB_LOOKUP_TYPE_SINGLE = 1,
    GSUB_LOOKUP_TYPE_MULTIPLE = 2,
    GSUB_LOOKUP_TYPE_ALTERNATE = 3,
    GSUB_LOOKUP_TYPE_LIGATURE = 4,
    GSUB_LOOKUP_TYPE_CONTEXT = 5,
    GSUB_LOOKUP_TYPE_CHAINING_CONTEXT = 6,
    GSUB_LOOKUP_TYPE_EXTENSION = 7,
};

enum {
    GPOS_LOOKUP_TYPE_SINGLE_ADJUSTMENT = 1,
    GPOS_LOOKUP_TYPE_PAIR_ADJUSTMENT = 2,
    GPOS_LOOKUP_TYPE_CURSIVE_ATTACHMENT = 3,
    GPOS_LOOKUP_TYPE_MARK_TO_BASE_ATTACHMENT = 4,
    GPOS_LOOKUP_TYPE_MARK_TO_LIGATURE_ATTACHMENT = 5,
    GPOS_LOOKUP_TYPE_MARK_TO_MARK_ATTACHMENT = 6,
    GPOS_LOOKUP_TYPE_CONTEXT_POSITIONING = 7,
    GPOS_LOOKUP_TYPE_CHAINED_CONTEXT_POSITIONING = 8,
    GPOS_LOOKUP_TYPE_EXTENSION = 9,
};

// ---- line writer of the nested listings --------------------------------

// lead blanks, the formatted text, "\n", flush.
void otlLine(FILE* fp, int lead, const char* format, ...) __attribute__((format(printf, 3, 4)));
// lead blanks and the formatted text, no line end.
void otlPiece(FILE* fp, int lead, const char* format, ...) __attribute__((format(printf, 3, 4)));
// "\n" and flush.
void otlEndLine(FILE* fp);
// count empty lines.
void otlBlank(FILE* fp, int count = 1);

// The head of a layout table listing: the title between star lines of its
// width, then the offset and length of the table, all lead blanks in.
void otlWriteBanner(FILE* fp, const char* title, const SfntTableEntry* entry, int lead = 4);
// The version and list offsets of a 'GSUB' or 'GPOS' header.
void otlWriteLayoutOffsets(FILE* fp, const SfntLayout* layout);

// A tag as text: its four bytes, most significant first; a NUL byte inside
// ends the text early.
const char* otlTagText(uint32_t tag, char buffer[5]);

// ---- covered glyphs ----------------------------------------------------

// Walks the glyphs a coverage covers by coverage index, in the order of its
// stored ranges, without rescanning for every index. Indices past the covered
// glyphs give -1, as the codec's coverage lookup does.
class OtlCoverageGlyphs {
public:
    explicit OtlCoverageGlyphs(const CoverageTable* coverage);
    // Number of covered glyphs (0 for an unknown format or a null coverage).
    int64_t count() const { return count_; }
    int32_t glyph(int64_t index);

private:
    const CoverageTable* coverage_;
    int64_t count_ = 0;
    // Position of the format-2 walk: the range and the coverage index of its
    // first glyph.
    uint32_t range_ = 0;
    int64_t rangeBase_ = 0;
};

// Covered glyphs listed by a listing at most: a coverage cannot cover more
// distinct glyphs, and overlapping ranges of hostile data could claim
// billions.
constexpr int64_t OTL_MAX_COVERED = 65536;

// ---- shared structures -------------------------------------------------

void dumpCoverageTable(const CoverageTable* coverage, FILE* fp, int indent);
void dumpCoverageTable8(const CoverageTable* coverage, FILE* fp);
int16_t dumpClassDefinitionTableIndent(uint16_t format, const ClassDefTable* classDef, FILE* fp, int indent);
int16_t dumpClassDefinitionTable(uint16_t format, const ClassDefTable* classDef, FILE* fp);
int16_t dumpDeviceTable(const DeviceTable* device, FILE* fp, int indent);
void dumpAnchorTable(const AnchorTable* anchor, FILE* fp, int indent);

// ---- script, feature and lookup lists ----------------------------------

int16_t dumpScriptList(const ScriptListTable* list, FILE* fp);
int16_t dumpScriptTable(const ScriptTable* script, FILE* fp);
int16_t dumpLangSysTable(const LangSysTable* langSys, FILE* fp);
int16_t dumpDefaultLangSysTable(const LangSysTable* langSys, FILE* fp);
int16_t dumpFeatureList(const FeatureListTable* list, FILE* fp);
int16_t dumpFeatureTable(const FeatureTable* feature, FILE* fp);
int16_t featureRecordTag(const FeatureListTable* list, uint16_t index, char buffer[5]);

int16_t dumpGPOSFeaturesAndLookups(const FeatureListTable* features, const LookupListTable* lookups, FILE* fp);
int16_t dumpGSUBFeaturesAndLookups(const FeatureListTable* features, const LookupListTable* lookups, FILE* fp);
int16_t dumpGPOSFeatureLookups(const FeatureTable* feature, const LookupListTable* lookups, FILE* fp);
int16_t dumpGSUBFeatureLookups(const FeatureTable* feature, const LookupListTable* lookups, FILE* fp);
int16_t dumpGSUBLookupList(const LookupListTable* lookups, FILE* fp);
int16_t dumpGPOSLookupList(const LookupListTable* lookups, FILE* fp);
int16_t dumpLookupListOffsets(const LookupListTable* lookups, FILE* fp);
int16_t dumpGSUBLookup(const LookupTable* lookup, FILE* fp);
int16_t dumpGPOSLookup(const LookupTable* lookup, FILE* fp);
int16_t dumpLookupSubtableOffsets(const LookupTable* lookup, uint16_t index, FILE* fp);

// ---- record access -----------------------------------------------------

// The format record of a subtable entry, or an all-zero record of that kind
// when the reader made none, so that a listing prints empty counts instead of
// following a null pointer.
template <typename T>
const T& otlRecord(const void* data)
{
    static const T empty{};
    return data ? *static_cast<const T*>(data) : empty;
}

// Entry i of an array the record owns, or 0 when the array is missing.
template <typename T>
T otlAt(const T* array, int64_t index)
{
    return array ? array[index] : T{};
}

// Sub-records are held inside some records and owned through a pointer by
// others; these give a pointer either way.
inline const CoverageTable* otlPtr(const CoverageTable& c) { return &c; }
inline const CoverageTable* otlPtr(const CoverageTable* c) { return c; }
inline const AnchorTable* otlPtr(const AnchorTable& a) { return &a; }
inline const AnchorTable* otlPtr(const AnchorTable* a) { return a; }
inline const DeviceTable* otlPtr(const DeviceTable& d) { return &d; }
inline const DeviceTable* otlPtr(const DeviceTable* d) { return d; }

// The texts of a class set listing.
struct OtlClassSetTexts {
    const char* title;
    const char* underline;
    const char* ruleCountLine;  // "...ClassRuleCnt %d "
    const char* ruleOffsetLine; // "...ClassRule[%d] (offset) : %d"
    const char* end;
};

// The texts of the class-based (format 2) context listings, which 'GSUB' and
// 'GPOS' share but for the names of their records.
struct OtlClassContextTexts {
    const char* title;
    const char* underline;
    const char* format1;       // the line that replaces a format-1 listing
    const char* format2;
    const char* formatLine;    // "...Format: %d"
    const char* setCountLine;  // "...ClassSetCnt: %d"
    const char* setOffsetLine; // "...ClassSet[%d] (offset) : %d"
    const char* setFollows;    // "Dump of ...[%d] follows:"
    const char* setNone;       // "No ... for ...[%d]."
    OtlClassSetTexts set;       // its end also ends the class rule
    const char* ruleTitle;
    const char* recordCountLine; // "...Count %d "
};

// The texts of the table's class-based context listings.
const OtlClassContextTexts& otlClassContextTexts(sfntlayout::LayoutTableKind table);

// The fields of a format-2 context subtable the listing prints.
struct OtlClassContext {
    uint16_t format;
    uint16_t coverageOffset;
    uint16_t classDefOffset;
    uint16_t classDefFormat;
    uint16_t setCount;
    const CoverageTable* coverage;
    const ClassDefTable* classDef;
    const uint16_t* setOffsets; // 0 for a class without rules
    bool hasSets;               // the reader made the class sets
};

void otlDumpClassContextHeader(FILE* fp, const OtlClassContextTexts& x, const OtlClassContext& t);

// The format-2 subtable: its header, the set offsets and dumpSet(k) for
// every class set with rules.
template <typename DumpSet>
void otlDumpClassContext(FILE* fp, const OtlClassContextTexts& x, const OtlClassContext& t, DumpSet dumpSet)
{
    otlDumpClassContextHeader(fp, x, t);
    for (uint32_t k = 0; k < t.setCount; ++k)
        otlLine(fp, 16, x.setOffsetLine, static_cast<int>(k), otlAt(t.setOffsets, k));
    for (uint32_t k = 0; k < t.setCount; ++k) {
        if (otlAt(t.setOffsets, k) != 0 && t.hasSets) {
            otlLine(fp, 16, x.setFollows, static_cast<int>(k));
            dumpSet(k);
        } else {
            otlLine(fp, 16, x.setNone, static_cast<int>(k));
        }
    }
}

// A class set (of a context or chaining context subtable): its rule count and, when the reader made the rules, every
// rule offset followed by dumpRule(r, indent + 8).
template <typename DumpRule>
void otlDumpClassSet(FILE* fp, int indent, const OtlClassSetTexts& x, uint16_t ruleCount, const uint16_t* ruleOffsets,
                     bool hasRules, DumpRule dumpRule)
{
    otlLine(fp, indent, "%s", x.title);
    otlLine(fp, indent, "%s", x.underline);
    otlLine(fp, indent, x.ruleCountLine, ruleCount);
    for (uint32_t r = 0; hasRules && r < ruleCount; ++r) {
        otlLine(fp, indent + 4, x.ruleOffsetLine, static_cast<int>(r), otlAt(ruleOffsets, r));
        dumpRule(r, indent + 8);
    }
    otlLine(fp, indent, "%s", x.end);
}

// A class rule: its counts, the input classes after the first glyph and the
// lookup records.
void otlDumpClassRule(FILE* fp, int indent, const OtlClassContextTexts& x, uint16_t glyphCount, uint16_t recordCount,
                      const uint16_t* classes, const SubstLookupRecord* records);

// The format-3 chaining listing shared by 'GSUB' and 'GPOS': the backtrack,
// input and lookahead coverages, the count line of the lookup records and one
// line per record.
void otlDumpChainFormat3(FILE* fp, uint16_t backtrackCount, const CoverageTable* backtrack, uint16_t inputCount,
                         const CoverageTable* input, uint16_t lookaheadCount, const CoverageTable* lookahead,
                         const char* countLine, const char* recordLine, uint16_t recordCount,
                         const SubstLookupRecord* records);
