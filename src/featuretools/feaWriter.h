// The feature file writer: turns the decoded 'GSUB', 'GPOS', 'GDEF' and 'BASE'
// records of one font into an Adobe feature file that a feature compiler reads
// back into equivalent tables.
//
// Procedural code over the table codec's plain records, writing to a C stream.
// Progress goes to the standard output, troubles to the standard error stream;
// a shape that the feature file syntax cannot carry is written as a comment.
// Every index taken from a table (glyph ids, lookup indices, feature indices,
// class values) is checked against what it indexes before it is used.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

struct SfntLayout;
struct LookupListTable;
struct LookupTable;
struct FeatureListTable;
struct ScriptListTable;
struct CoverageTable;
union ClassDefTable;
struct GdefTable;
struct BaseTable;
struct AnchorTable;
struct SubTableStruct;
struct DeviceTable;

// Table kinds.
enum : int { FEA_TABLE_GSUB = 1, FEA_TABLE_GPOS = 2 };

// What every writer needs besides its record: the stream, the glyph names by
// glyph id, and the GDEF classes that lookup flags refer to.
struct FeaWriterContext {
    FILE* file = nullptr;
    const char* const* glyphNames = nullptr;
    uint32_t glyphCount = 0;
    // Mark attachment classes (GDEF) by class value, and the mark filtering
    // sets (GDEF MarkGlyphSetsDef) by index; both may be empty.
    std::vector<std::vector<uint16_t>> markAttachClasses;
    std::vector<std::vector<uint16_t>> markGlyphSets;
    // Glyph ids met at or above the glyph count (written as glyph 0).
    uint32_t badGlyphs = 0;
    // Subtables the file does not carry (formats the decoder did not keep).
    uint32_t skippedSubtables = 0;
    // Lookup flags naming a mark attachment class or filtering set that
    // 'GDEF' does not hold (written without it, noted in the file).
    uint32_t missingFlagClasses = 0;
    // 'GSUB' ligature lookups with one-glyph ligatures, which the syntax
    // cannot put in a ligature lookup: those go to a companion lookup written
    // right after, named wherever the lookup is named.
    std::set<uint32_t> singleLigatureLookups;
    // The 'GSUB' table's bytes, for the subtables the decoder keeps no record of.
    const uint8_t* gsubBytes = nullptr;
    uint32_t gsubLength = 0;
    // Progress of a long export: asked before each lookup block with the
    // number of blocks written so far; false cancels the writing, and no
    // further lookup block is written.
    std::function<bool(uint32_t lookupsWritten)> progress;
    uint32_t lookupsWritten = 0;
    bool cancelled = false;
};

// Whether the writer goes on to the next lookup block (asks ctx.progress).
bool FeaWriterContinues(FeaWriterContext& ctx);

// Lookup usage: which feature and scripts reach each lookup.
struct FeaLookupInfo {
    uint32_t lookupType = 0;
    std::string typeName;
    uint32_t lookupFlag = 0;
    uint32_t subTableCount = 0;
    uint32_t featureTag = 0; // last feature naming the lookup; 0 for none
    std::string featureTagText;
    std::vector<std::string> scripts;
};

struct FeaLookupInfoList {
    int tableKind = 0;
    std::vector<FeaLookupInfo> lookups;
};

// The feature tree: feature, script, language, lookup indices.
struct FeaLanguageEntry {
    std::string tag;
    bool required = false; // the language's required feature
    std::vector<uint16_t> lookups;
};
struct FeaScriptEntry {
    std::string tag;
    std::vector<FeaLanguageEntry> languages;
};
struct FeaFeatureEntry {
    std::string tag;
    std::vector<FeaScriptEntry> scripts;
};
struct FeaFeatureList {
    int tableKind = 0;
    std::vector<FeaFeatureEntry> features;
};

struct ExpandedClassDefinition {
    std::vector<uint16_t> glyphs;  // listed glyphs in table order
    std::vector<uint16_t> classes; // their class values
    uint16_t maxClass = 0;
    std::vector<uint16_t> class0Glyphs; // glyphs below the glyph count not listed
    // The same, looked up: the glyphs of each class value (0 to maxClass, in
    // table order, each once) and the class value of each glyph below the
    // glyph count (the first listing counts).
    std::vector<std::vector<uint16_t>> byClass;
    std::vector<uint16_t> classOfGlyph;
};

// Tag as four characters, trailing blanks kept.
std::string FeaTagText(uint32_t tag);

void FillFeaLookupInfo(const FeatureListTable& features, const LookupListTable& lookups,
                       const ScriptListTable& scripts, FeaLookupInfoList& list);
void FillFeaFeatureList(FeaFeatureList& tree, const ScriptListTable& scripts,
                        const FeatureListTable& features, FILE* file);
void AddFeaFeatureLookups(FeaFeatureList& tree, const std::string& feature, const std::string& script,
                          const std::string& language, const uint16_t* lookups, uint32_t count,
                          bool required = false);
void dumpFeatureBlocks2fea(const FeaFeatureList& tree, uint16_t lookupCount, FILE* file,
                           const std::set<uint32_t>* companions = nullptr);
// The lookup names that stand for lookup index: its own and, for a ligature
// lookup with one-glyph ligatures, its companion's.
std::vector<std::string> FeaLookupNames(int tableKind, uint32_t index, const std::set<uint32_t>* companions);
const char* GetFeatureFriendlyName(const char* tag);

std::vector<uint16_t> ExpandCoverageTable(const CoverageTable* coverage);
// Null format or table gives an empty expansion with every glyph in class 0.
ExpandedClassDefinition ExpandClassDefinitionTable(uint16_t format, const ClassDefTable* classDef,
                                                   uint32_t glyphCount);
// Class value of a glyph in an expansion (0 when not listed).
uint16_t FeaClassOf(const ExpandedClassDefinition& expanded, uint16_t glyph);
// Glyphs of one class, in table order (class 0: ascending).
const std::vector<uint16_t>& FeaClassGlyphs(const ExpandedClassDefinition& expanded, uint16_t value);

// Writing pieces.
void FeaWriteGlyph(FeaWriterContext& ctx, uint32_t glyph); // "\name "
void FeaWriteGlyphList(FeaWriterContext& ctx, const std::vector<uint16_t>& glyphs); // "[\a \b ]"
void FeaWriteClassDefinition(FeaWriterContext& ctx, const std::string& name, const std::vector<uint16_t>& glyphs);
std::string FeaLookupName(int tableKind, uint32_t index);
void FeaWriteAnchor(FeaWriterContext& ctx, const AnchorTable* anchor, bool present);
void FeaWriteDevice(FeaWriterContext& ctx, const DeviceTable* device);

// One 'GSUB' or 'GPOS' section: language system (when asked), lookup blocks
// and feature blocks.
void dumpLayoutSection2fea(const SfntLayout& layout, int tableKind, FeaWriterContext& ctx,
                           bool writeLanguageSystem);

// Lookup bodies.
void dumpLookupTableGSUB2fea(uint32_t lookupIndex, const LookupListTable& lookups, const LookupTable& lookup,
                             FeaWriterContext& ctx);
void dumpLookupTableGPOS2fea(uint32_t lookupIndex, const LookupListTable& lookups, const LookupTable& lookup,
                             FeaWriterContext& ctx);
// The contextual GPOS and GSUB subtables (types 5/6 of GSUB, 7/8 of GPOS).
void dumpContextSubtable2fea(int tableKind, uint32_t lookupIndex, uint32_t subtableIndex,
                             const LookupListTable& lookups, uint16_t lookupType, uint16_t format,
                             const void* data, FeaWriterContext& ctx);
// One-glyph ligatures of a 'GSUB' ligature lookup: whether it has any, and
// writing them as the single substitutions they are.
bool FeaHasSingleLigatures(const LookupTable& lookup);
void dumpSingleLigatures2fea(const LookupTable& lookup, FeaWriterContext& ctx);

// The same for records of the other table's layout: rules of ruleKind from
// records of recordKind (the contextual records of both tables share their
// byte layout).
void dumpContextRecords2fea(int ruleKind, int recordKind, uint32_t lookupIndex, uint32_t subtableIndex,
                            const LookupListTable& lookups, uint16_t lookupType, uint16_t format, const void* data,
                            FeaWriterContext& ctx);
// Lookup indices that the contextual rules of a lookup name.
std::vector<uint16_t> FeaReferencedLookups(int tableKind, const LookupTable& lookup);
// The contextual 'GSUB' subtables the table codec keeps no record of
// (formats 1 and 3 of type 5, format 1 of type 6), decoded from the table's
// bytes into the 'GPOS' records of the same layout and handed to visit.
// False when there are no bytes or they do not show such a subtable there.
bool FeaVisitRawGsubContext(const FeaWriterContext& ctx, uint32_t lookupIndex, uint32_t subtableIndex,
                            uint16_t lookupType, const std::function<void(uint16_t gposType, const SubTableStruct& sub)>& visit);
// The lookups that those subtables name.
std::vector<uint16_t> FeaRawGsubReferences(const FeaWriterContext& ctx, uint32_t lookupIndex, const LookupTable& lookup);

void dumpGDEF2fea(const GdefTable* gdef, FeaWriterContext& ctx);
void dumpBASE2fea(const BaseTable* base, FeaWriterContext& ctx);

// The mark glyph sets of a raw 'GDEF' table (version 1.2 and later); empty
// for an earlier version or a damaged table.
std::vector<std::vector<uint16_t>> FeaReadMarkGlyphSets(const uint8_t* bytes, uint32_t length);
