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

#include "sfnt/sfnt_budget.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct SfntLayout;
struct LookupListTable;
struct LookupTable;
struct FeatureListTable;
struct FeatureParamsTable;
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
    // The mark attachment classes defined so far (at the file's top level,
    // once each: the FDK's compiler takes at most 15 class names in lookup
    // flags, however many lookups name them).
    std::set<uint16_t> definedAttachClasses;
    // Glyph ids met at or above the glyph count (written as glyph 0).
    uint32_t badGlyphs = 0;
    // Subtables the file does not carry (formats the decoder did not keep).
    uint32_t skippedSubtables = 0;
    // Lookup flags naming a mark attachment class or filtering set that
    // 'GDEF' does not hold (written without it, noted in the file).
    uint32_t missingFlagClasses = 0;
    // Contextual rules whose lookup records do not run in the order of their
    // positions, which the syntax cannot say (written in position order).
    uint32_t reorderedRules = 0;
    // Values and anchors that vary with the font's variation axes (a
    // variation index in place of a device table): written with their
    // default value.
    uint32_t variedValues = 0;
    // Shapes that the FDK's compiler (makeotf) has no syntax for while
    // fontTools' has: anchors with device tables, and one-glyph rules of a
    // multiple substitution lookup that has longer ones (makeotf reads them
    // as single substitutions). Written for fontTools, with a comment at
    // each.
    uint32_t fdkDeviceAnchors = 0;
    // Value records with device tables, which makeotf's value record syntax
    // has no place for.
    uint32_t fdkDeviceValues = 0;
    // Name blocks (featureNames, cvParameters) without a Windows default
    // name (platform 3, encoding 1, language 0x0409), which makeotf requires.
    uint32_t fdkNoDefaultNames = 0;
    uint32_t fdkOneGlyphSequences = 0;
    // 'aalt' lookups of a kind other than single or alternate substitution,
    // which an 'aalt' block can only list by name (makeotf refuses that).
    uint32_t fdkAaltLookups = 0;
    // Glyphs whose first 'aalt' alternate fontTools' feaLib alone builds
    // otherwise (it merges the feature's lookups and orders alternates by
    // glyph index): no form of the file keeps them for it.
    uint32_t feaLibAaltGlyphs = 0;
    // 'aalt' features whose lookups the font applies after (or as) lookups
    // of other features: compilers put the lookups they build of 'aalt''s
    // rules first, so that with 'aalt' and those features on their builds
    // apply them in another order.
    uint32_t aaltBeforeOthers = 0;
    // Language statements of a required feature ("required").
    uint32_t fdkRequired = 0;
    // Whether every lookup block of the table being written says
    // useExtension: the FDK's compiler lays the subtables of extension
    // lookups before all others, so that once one lookup is an extension the
    // 16-bit offsets of the others overflow.
    bool extensionLookups = false;
    // 'aalt' and 'size' features in language systems other than the default
    // one alone: noted in comments that only the import's compile reads.
    uint32_t placedFeatures = 0;
    // Rule statements written so far: a lookup block that gets none is empty,
    // and a contextual rule may not name an empty lookup.
    uint64_t rulesWritten = 0;
    // Lookups left out of the file as their blocks hold no rule (every rule
    // never matches, or nothing could be read): features list them nowhere.
    uint32_t emptyLookups = 0;
    // The language systems declared at the file's start ("languagesystem"),
    // as script and language tags: those of 'aalt', whose block takes no
    // script statements, or DFLT dflt alone. With more than DFLT dflt, every
    // other feature opens with its script and language, so that its rules go
    // to the systems the font gives them and no further.
    std::vector<std::pair<std::string, std::string>> languageSystems;
    // The lookup names that a contextual rule uses for a lookup index: those
    // of the first block written for it that holds rules (none when every
    // block is empty). A lookup that a rule names before its own place in
    // the lookup order is written a second time for the rules.
    std::map<uint32_t, std::vector<std::string>> ruleLookupNames;
    // What the names of the mark classes of the lookup being written end
    // with: empty for its own definition, the suffix of a second definition
    // for the rules. The syntax makes mark classes global, so that each
    // definition needs classes of its own.
    std::string markClassSuffix;
    // Set while a lookup block is written: ends the block and opens the
    // next block of the same lookup, for subtables that one block cannot
    // hold together.
    std::function<void()> splitBlock;
    // 'GSUB' ligature lookups with one-glyph ligatures, which the syntax
    // cannot put in a ligature lookup: those go to a companion lookup written
    // right after, named wherever the lookup is named.
    std::set<uint32_t> singleLigatureLookups;
    // The size the file may reach: a damaged table whose records name the
    // same large parts over and over would otherwise write without end. Once
    // it is reached, stopped is set and the writers write no more.
    uint64_t sizeLimit = UINT64_MAX;
    bool stopped = false;
    // The font's name records as feature file "name" statements, by name id,
    // for the names of stylistic sets and character variants.
    std::map<uint16_t, std::vector<std::string>> nameStatements;
    // The 'GSUB' table's bytes, for the subtables the decoder keeps no record of.
    const uint8_t* gsubBytes = nullptr;
    uint32_t gsubLength = 0;
    // What the readings of those subtables may allocate over the whole
    // export, as one reading of the table may: a damaged table whose
    // subtables name one large part over and over cannot make them allocate
    // without bound. Set at the first reading.
    mutable std::optional<SfntReadBudget> gsubBudget;
    // Progress of a long export: asked before each lookup block and, within
    // a block, every kFeaProgressIntervalMs at most between rules (one lookup
    // can write for seconds), with the number of rules written so far (a
    // count of lookups would stand still through a long one); false cancels
    // the writing, and the writers stop.
    std::function<bool(uint64_t rulesWritten)> progress;
    bool cancelled = false;
    std::chrono::steady_clock::time_point lastProgress{};
};

// The tag of the feature that keeps a table's language systems without
// features (which no compiler makes of itself): one no shaper applies
// unasked, beginning with a capital as private tags do.
constexpr const char* kFeaKeeperTag = "LSYS";

// How often at most the writer asks the progress within a lookup block:
// often enough for the windows to paint smoothly.
constexpr int kFeaProgressIntervalMs = 20;

// Whether the writer goes on to the next lookup block (asks ctx.progress).
bool FeaWriterContinues(FeaWriterContext& ctx);
// Asks ctx.progress when kFeaProgressIntervalMs have passed since it was last
// asked; a cancel sets ctx.cancelled.
void FeaWriterKeepsUp(FeaWriterContext& ctx);

// About how many rule statements a lookup writes (its pairs, glyphs, marks,
// bases, ligatures, rules; one for a subtable the estimate does not read),
// for the progress of the export.
uint64_t FeaEstimatedRules(int tableKind, const LookupTable& lookup);
// The language systems of 'aalt' in a 'GSUB' layout, script and language
// tags in the font's order with DFLT dflt first; empty without 'aalt'.
std::vector<std::pair<std::string, std::string>> FeaAaltLanguageSystems(const SfntLayout& gsub);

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
    // The parameters of a 'ssXX' or 'cvXX' feature (its first record that
    // has them), or null.
    const FeatureParamsTable* params = nullptr;
};
struct FeaFeatureList {
    int tableKind = 0;
    std::vector<FeaFeatureEntry> features;
    // The font's name records as feature file "name" statements, by name id;
    // null or missing ids write no names.
    const std::map<uint16_t, std::vector<std::string>>* nameStatements = nullptr;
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
// blockNames: the blocks written for each lookup index (a lookup may be
// written as several; one whose blocks hold no rule is listed nowhere); a
// lookup without an entry is listed by its name. aaltRules writes the rules
// of a lookup of 'aalt' in the feature block and says whether it could (a
// lookup of a kind the block cannot hold as rules is listed by name); null
// lists every lookup by name. A feature that lists nothing and has no
// parameters writes no block (an empty one is a syntax error to makeotf);
// its tag goes to leftOut when given.
// Returns the number of "required" statements written, which the FDK's
// compiler (makeotf 3.6) refuses; each has a note.
uint32_t dumpFeatureBlocks2fea(const FeaFeatureList& tree, uint16_t lookupCount, FeaWriterContext& ctx,
                               const std::map<uint32_t, std::vector<std::string>>* blockNames = nullptr,
                               const std::function<bool(uint16_t lookup)>& aaltRules = nullptr,
                               std::set<std::string>* leftOut = nullptr);
// The lookup names that stand for lookup index: its own and, for a ligature
// lookup with one-glyph ligatures, its companion's.
std::vector<std::string> FeaLookupNames(int tableKind, uint32_t index, const std::set<uint32_t>* companions);
const char* GetFeatureFriendlyName(const char* tag);

// A glyph count that bounds nothing: every 16-bit glyph id names a glyph.
constexpr uint32_t kFeaAnyGlyphCount = 0x10000;
// The covered glyphs in coverage index order. Range records are cut at the
// glyph count (ids past it name no glyph, and a sorted coverage holds them
// last), and the expansion stops at 65536 entries, all that coverage
// indices can address: a damaged range costs no more than the font's glyphs.
std::vector<uint16_t> ExpandCoverageTable(const CoverageTable* coverage, uint32_t glyphCount = kFeaAnyGlyphCount);
// Null format or table gives an empty expansion with every glyph in class 0.
// Glyph ids at or past the glyph count name no glyph and are left out; a
// glyph is listed once (its first range counts), so that overlapping ranges
// cost no more than the glyph count.
ExpandedClassDefinition ExpandClassDefinitionTable(uint16_t format, const ClassDefTable* classDef,
                                                   uint32_t glyphCount);
// Class value of a glyph in an expansion (0 when not listed).
uint16_t FeaClassOf(const ExpandedClassDefinition& expanded, uint16_t glyph);
// Glyphs of one class, in table order (class 0: ascending).
const std::vector<uint16_t>& FeaClassGlyphs(const ExpandedClassDefinition& expanded, uint16_t value);

// Whether the writers stop: the file, with pending bytes about to be written,
// has passed its size limit (or failed a write). Writers ask between rules,
// rows and subtables.
bool FeaStopped(FeaWriterContext& ctx, uint64_t pending = 0);

// Writing pieces.
void FeaStartRule(FeaWriterContext& ctx, const char* text); // the rule's start, counted
std::string FeaGlyphText(FeaWriterContext& ctx, uint32_t glyph); // "\name"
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
// One-glyph ligatures of a 'GSUB' ligature lookup: whether it has any, and
// writing them as the single substitutions they are.
bool FeaHasSingleLigatures(const LookupTable& lookup);
// Whether a 'GSUB' ligature lookup has a ligature of two or more glyphs.
bool FeaHasLongLigatures(const LookupTable& lookup);
void dumpSingleLigatures2fea(const LookupTable& lookup, FeaWriterContext& ctx);
// The ligatures of a lookup met so far, as a trie of their glyphs. A shaper
// tries a glyph's ligatures in subtable order and, within a set, in the
// set's order, and applies the first that matches; a compiler orders a
// block's ligatures longest first. A ligature that an earlier one is a
// prefix of (or equal to) never applies and is left out; with those left
// out, longest first means what the font's order means, in one block.
struct FeaLigatureTrie {
    std::map<std::pair<uint32_t, uint16_t>, uint32_t> edges; // (node, glyph) to node
    std::vector<char> ends = std::vector<char>(1, 0);         // whether a ligature ends at a node; 0 is the root
};
// False when an earlier ligature of the trie is a prefix of sequence;
// otherwise records sequence.
bool FeaAddLigature(FeaLigatureTrie& trie, const std::vector<uint16_t>& sequence);

// A contextual subtable of recordKind's records written as rules of
// ruleKind (the contextual records of both tables share their byte layout:
// the 'GSUB' ones the decoder keeps none of are read as 'GPOS' records).
void dumpContextRecords2fea(int ruleKind, int recordKind, uint32_t lookupIndex, uint32_t subtableIndex,
                            const LookupListTable& lookups, uint16_t lookupType, const SubTableStruct& sub,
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

// The records of a raw 'name' table as "name" statements of a feature file
// by name id: Windows Unicode records, else Macintosh Roman ones, with the
// escapes the syntax wants. Empty for a damaged table.
std::map<uint16_t, std::vector<std::string>> FeaNameStatements(const uint8_t* bytes, uint32_t length);
void dumpBASE2fea(const BaseTable* base, FeaWriterContext& ctx);

// The mark glyph sets of a raw 'GDEF' table (version 1.2 and later); empty
// for an earlier version or a damaged table.
std::vector<std::vector<uint16_t>> FeaReadMarkGlyphSets(const uint8_t* bytes, uint32_t length,
                                                       uint32_t glyphCount = kFeaAnyGlyphCount);
