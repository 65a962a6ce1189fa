// Records of the OpenType layout tables 'GSUB' and 'GPOS' and the helpers
// shared by their readers: coverage tables, class definitions, device tables,
// anchors and value records.
//
// Records are plain zero-filled structs allocated with zebmalloc and released
// by the free routines below; a record owns everything its pointers reach.
// Offsets are kept as read, next to the part they lead to. "Held" parts are
// embedded, "owned" parts are separately allocated.
//
// Every reader takes an SfntCursor over the structure it reads (positioned at
// 0, bounded by the end of the table), so no offset or count can lead a read
// outside the table: a structure that does not fit is kept empty or cut short.
#pragma once

#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_cursor.h"

#include <cstdint>

// ---------------------------------------------------------------------------
// Coverage tables

struct RangeRecord {
    uint16_t Start;
    uint16_t End;
    uint16_t StartCoverageIndex;
};

struct CoverageFormat1Table {
    uint16_t GlyphCount;
    uint16_t* GlyphArray;
};

struct CoverageFormat2Table {
    uint16_t RangeCount;
    RangeRecord* RangeRecords;
};

struct CoverageTable {
    uint16_t CoverageFormat;
    void* Data; // CoverageFormat1Table or CoverageFormat2Table, null otherwise
};

// ---------------------------------------------------------------------------
// Class definitions: one owned record whose first field tells its layout.
// Users keep the offset, a copy of the format and the record's address.

struct ClassRangeRecord {
    uint16_t Start;
    uint16_t End;
    uint16_t Class;
};

struct ClassDefFormat1Table {
    uint16_t ClassFormat; // 1
    uint16_t StartGlyph;
    uint16_t GlyphCount;
    uint16_t* ClassValueArray;
};

struct ClassDefFormat2Table {
    uint16_t ClassFormat; // 2
    uint16_t ClassRangeCount;
    ClassRangeRecord* ClassRangeRecords;
};

union ClassDefTable {
    uint16_t ClassFormat;
    ClassDefFormat1Table Format1;
    ClassDefFormat2Table Format2;
};

// ---------------------------------------------------------------------------
// Device tables, anchors, value records

struct DeviceTable {
    uint16_t StartSize;
    uint16_t EndSize;
    uint16_t DeltaFormat;
    uint16_t* DeltaValue; // packed words, ExtIntDeviceTable() of them
};

struct AnchorTable {
    uint16_t AnchorFormat;
    int16_t XCoordinate;
    int16_t YCoordinate;
    uint16_t AnchorPoint;    // format 2
    uint16_t XDeviceOffset;  // format 3, from the anchor
    uint16_t YDeviceOffset;
    DeviceTable* XDevice;    // format 3 only, zero-filled where the offset is 0
    DeviceTable* YDevice;
};

// ValueFormat bits in field order; bits above 0x0080 are ignored.
enum : uint16_t {
    VALUE_XPLACEMENT = 0x0001,
    VALUE_YPLACEMENT = 0x0002,
    VALUE_XADVANCE = 0x0004,
    VALUE_YADVANCE = 0x0008,
    VALUE_XPLADEVICE = 0x0010,
    VALUE_YPLADEVICE = 0x0020,
    VALUE_XADVDEVICE = 0x0040,
    VALUE_YADVDEVICE = 0x0080,
};

// The full form of a value record. The compact form kept in the records is a
// value array (int16_t*, one entry per selected bit); a value cell is the
// slot (int16_t*) holding the address of such an array.
struct ValueRecord {
    int16_t XPlacement;
    int16_t YPlacement;
    int16_t XAdvance;
    int16_t YAdvance;
    int16_t XPlaDevice;
    int16_t YPlaDevice;
    int16_t XAdvDevice;
    int16_t YAdvDevice;
};

typedef int16_t* ValueCell;

// DeltaFormat of a VariationIndex table: a variable font's device table,
// which holds an outer and an inner index in place of StartSize and EndSize
// and no delta words.
const uint16_t DEVICE_VARIATION_INDEX = 0x8000;

// The device (or VariationIndex) tables that the value records of one table
// point at, each kept once under its offset as read from that table, sorted
// by offset. Value arrays keep the offsets as read in their device fields:
// they stay the keys into this list through every copy a node makes of them,
// and the writer looks the tables up by them.
struct ValueDeviceRecord {
    uint16_t Offset;
    DeviceTable Device;
};

struct ValueDeviceList {
    uint32_t Count;
    ValueDeviceRecord* Records;
};

// The device table a value record's device field leads to; null for 0 or an
// offset the list does not hold.
const DeviceTable* SfntFindValueDevice(const ValueDeviceList* list, uint16_t offset);
void SfntFreeValueDevices(ValueDeviceList* list); // contents only

// Number of fields a ValueFormat selects (0 to 8).
int SfntValueFormatSize(uint16_t valueFormat);

// ---------------------------------------------------------------------------
// Script, feature and lookup lists

struct LangSysTable {
    uint16_t LookupOrder;
    uint16_t ReqFeatureIndex;
    uint16_t FeatureCount;
    uint16_t* FeatureIndex;
};

struct LangSysRecord {
    uint32_t LangSysTag;
    uint16_t LangSysOffset; // from the script table
    LangSysTable LangSys;
};

struct ScriptTable {
    uint16_t DefaultLangSysOffset; // 0: no default language system
    uint16_t LangSysCount;
    LangSysRecord* LangSysRecords;
    LangSysTable DefaultLangSys;
};

struct ScriptRecord {
    uint32_t ScriptTag;
    uint16_t ScriptOffset; // from the script list
    ScriptTable Script;
};

struct ScriptListTable {
    uint16_t ScriptCount;
    ScriptRecord* ScriptRecords;
};

// The parameter block of a 'size', 'ssXX' or 'cvXX' feature; which fields
// count follows from the feature's tag (Kind).
enum : uint16_t {
    FEATURE_PARAMS_SIZE = 1,
    FEATURE_PARAMS_STYLISTIC_SET = 2,
    FEATURE_PARAMS_CHARACTER_VARIANT = 3,
};

struct FeatureParamsTable {
    uint16_t Kind;
    // 'size'
    uint16_t DesignSize;
    uint16_t SubfamilyIdentifier;
    uint16_t SubfamilyNameID;
    uint16_t RangeStart;
    uint16_t RangeEnd;
    // 'ssXX' and 'cvXX' (Version is the format word of 'cvXX')
    uint16_t Version;
    uint16_t UINameID;            // 'ssXX'; FeatUILabelNameID of 'cvXX'
    uint16_t TooltipTextNameID;   // 'cvXX'
    uint16_t SampleTextNameID;
    uint16_t NumNamedParameters;
    uint16_t FirstParamUILabelNameID;
    uint16_t CharCount;
    uint32_t* Characters;         // CharCount 24-bit code points
};

// Kind of parameter block a feature tag carries, 0 for none.
uint16_t SfntFeatureParamsKind(uint32_t featureTag);

struct FeatureTable {
    uint16_t FeatureParams; // offset as read, from the feature table
    uint16_t LookupCount;
    uint16_t* LookupListIndex;
    FeatureParamsTable* Params; // owned; null when absent or not understood
};

struct FeatureRecord {
    uint32_t FeatureTag;
    uint16_t FeatureOffset; // from the feature list
    FeatureTable Feature;
};

struct FeatureListTable {
    uint16_t FeatureCount;
    FeatureRecord* FeatureRecords;
};

struct SubTableStruct {
    uint16_t SubTableOffset; // from the lookup table
    uint16_t SubstFormat;    // first word of the subtable
    void* Data;              // format record, null when not read
};

enum : uint16_t { LOOKUP_FLAG_USE_MARK_FILTERING_SET = 0x0010 };

struct LookupTable {
    uint16_t LookupType;
    uint16_t LookupFlag;
    uint16_t SubTableCount;
    SubTableStruct* SubTables;
    // Index of the mark filtering set stored after the subtable offsets when
    // LookupFlag has 0x0010; kept so that writing the lookup keeps its flag
    // meaningful.
    uint16_t MarkFilteringSet;
};

struct LookupListTable {
    uint16_t LookupCount;
    uint16_t* LookupOffsets; // from the lookup list
    LookupTable* Lookups;
};

struct SfntLayout {
    uint32_t Version;
    uint16_t ScriptListOffset;
    ScriptListTable ScriptList;
    uint16_t FeatureListOffset;
    FeatureListTable FeatureList;
    uint16_t LookupListOffset;
    LookupListTable LookupList;
};

struct SubstLookupRecord {
    uint16_t SequenceIndex;
    uint16_t LookupListIndex;
};
typedef SubstLookupRecord PosLookupRecord;

// ---------------------------------------------------------------------------
// GSUB format records

struct SingleSubstFormat1Subtable {
    uint16_t CoverageOffset;
    CoverageTable Coverage;
    int16_t DeltaGlyphID;
};

struct SingleSubstFormat2Subtable {
    uint16_t CoverageOffset;
    CoverageTable Coverage;
    uint16_t GlyphCount;
    uint16_t* Substitute;
};

struct SequenceTable {
    uint16_t GlyphCount;
    uint16_t* Substitute; // null when GlyphCount is 0
};

struct MultipleSubstFormat1Subtable {
    uint16_t SubstFormat;
    uint16_t CoverageOffset;
    CoverageTable Coverage;
    uint16_t SequenceCount;
    uint16_t* SequenceOffsets;
    SequenceTable* Sequences;
};

struct AlternateSetTable {
    uint16_t GlyphCount;
    uint16_t* Alternate;
};

struct AlternateSubstFormat1Subtable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t AlternateSetCount;
    uint16_t* AlternateSetOffsets;
    AlternateSetTable* AlternateSets;
};

struct LigatureTable {
    uint16_t LigGlyph;
    uint16_t CompCount;  // components including the first
    uint16_t* Component; // CompCount entries: the second and later, then 0
};

struct LigatureSetTable {
    uint16_t LigatureCount;
    uint16_t* LigatureOffsets; // from the ligature set
    LigatureTable* Ligatures;
};

struct LigatureSubstFormat1Subtable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t LigSetCount;
    uint16_t* LigatureSetOffsets;
    LigatureSetTable* LigatureSets;
};

// Context and chained context rules by class, and their format-2 subtables,
// have one layout in 'GSUB' and 'GPOS': one record each serves both tables,
// under the names of either (the lookup records are the same too). Context
// positioning of format 1 keeps its glyph rule sets in the same records.

struct ClassRuleTable {
    uint16_t GlyphCount; // input length including the first glyph
    uint16_t SubstCount;
    uint16_t* Class;     // GlyphCount - 1 classes
    SubstLookupRecord* SubstLookupRecords;
};

struct ClassRuleSetTable {
    uint16_t SubClassRuleCnt;
    uint16_t* SubClassRuleOffsets; // from the class set
    ClassRuleTable* SubClassRules;
};

struct ClassContextFormat2Subtable {
    uint16_t SubstFormat;
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t ClassDefOffset;
    uint16_t ClassDefFormat;
    ClassDefTable* ClassDef;
    uint16_t SubClassSetCnt;
    uint16_t* SubClassSetOffsets; // 0 for a class without rules
    ClassRuleSetTable* pSubClassSetTable;
};

struct ChainClassRuleTable {
    uint16_t BacktrackGlyphCount;
    uint16_t* Backtrack;
    uint16_t InputGlyphCount; // including the first glyph
    uint16_t* Input;          // InputGlyphCount - 1 classes
    uint16_t LookaheadGlyphCount;
    uint16_t* LookAhead;
    uint16_t SubstCount;
    SubstLookupRecord* SubstLookupRecords;
};

struct ChainClassRuleSetTable {
    uint16_t ChainSubClassRuleCnt;
    uint16_t* ChainSubClassRuleOffsets;
    ChainClassRuleTable* ChainSubClassRules;
};

struct ChainClassContextFormat2Subtable {
    uint16_t SubstFormat;
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t BacktrackClassDefOffset;
    uint16_t BacktrackClassDefFormat;
    ClassDefTable* BacktrackClassDef;
    uint16_t InputClassDefOffset;
    uint16_t InputClassDefFormat;
    ClassDefTable* InputClassDef;
    uint16_t LookaheadClassDefOffset;
    uint16_t LookaheadClassDefFormat;
    ClassDefTable* LookaheadClassDef;
    uint16_t ChainSubClassSetCnt;
    uint16_t* ChainSubClassSetOffsets;
    ChainClassRuleSetTable* pChainSubClassSetTable;
};

using SubClassRuleTable = ClassRuleTable;
using SubClassSetTable = ClassRuleSetTable;
using ContextSubstFormat2Subtable = ClassContextFormat2Subtable;
using ChainSubClassRuleTable = ChainClassRuleTable;
using ChainSubClassSetTable = ChainClassRuleSetTable;
using ChainContextSubstFormat2Subtable = ChainClassContextFormat2Subtable;
using PosClassRuleTable = ClassRuleTable;
using PosClassSetTable = ClassRuleSetTable;
using ContextPosFormat2Subtable = ClassContextFormat2Subtable;
using ChainPosClassRuleTable = ChainClassRuleTable;
using ChainPosClassSetTable = ChainClassRuleSetTable;
using ChainContextPosFormat2Subtable = ChainClassContextFormat2Subtable;

// Nothing of a format-3 context substitution is read.
struct ContextSubstFormat3Subtable {
    uint16_t Unused;
};

struct ChainContextSubstFormat3Subtable {
    uint16_t BacktrackGlyphCount;
    uint16_t* BacktrackCoverageOffsets;
    CoverageTable* BacktrackCoverages;
    uint16_t InputGlyphCount;
    uint16_t* InputCoverageOffsets;
    CoverageTable* InputCoverages;
    uint16_t LookaheadGlyphCount;
    uint16_t* LookaheadCoverageOffsets;
    CoverageTable* LookaheadCoverages;
    uint16_t SubstCount;
    SubstLookupRecord* SubstLookupRecords;
};

// GSUB type 7 and GPOS type 9.
struct ExtensionFormat1Subtable {
    uint16_t ExtensionLookupType;
    uint32_t ExtensionOffset; // from the extension subtable
    SubTableStruct* Inner;    // null when the inner type is not supported
};

// ---------------------------------------------------------------------------
// GPOS format records

struct SinglePosSubtable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t ValueFormat;
    uint16_t ValueCount; // format 2; 0 in format 1
    ValueCell* Values;   // one cell in format 1, ValueCount in format 2
    ValueDeviceList Devices; // offsets from the subtable
};

struct PairValueRecord {
    uint16_t SecondGlyph;
    ValueCell* Value1; // owned cell holding an owned value array
    ValueCell* Value2;
};

struct PairSetTable {
    uint16_t PairValueCount;
    PairValueRecord* PairValueRecords;
    ValueDeviceList Devices; // offsets from the pair set
    // The cells of the records as read and their value arrays lie in this
    // one block of ValueBlockSize bytes, freed with the set (null: each
    // record owns its cells and arrays). A cell or array put in a record
    // later lies outside it and is freed alone.
    void* ValueBlock;
    size_t ValueBlockSize;
};

struct PairPosFormat1Subtable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t ValueFormat1;
    uint16_t ValueFormat2;
    uint16_t PairSetCount;
    uint16_t* PairSetOffsets;
    PairSetTable* PairSets;
};

struct Class2Record {
    ValueCell Value1; // null when ValueFormat1 is 0
    ValueCell Value2;
};

struct PairPosFormat2Subtable {
    uint16_t SubstFormat;
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t ValueFormat1;
    uint16_t ValueFormat2;
    uint16_t ClassDef1Offset;
    uint16_t ClassDef2Offset;
    uint16_t Class1Count;
    uint16_t Class2Count;
    Class2Record** Class1Records; // Class1Count rows of Class2Count records
    uint16_t ClassDef1Format;
    ClassDefTable* ClassDef1;
    uint16_t ClassDef2Format;
    ClassDefTable* ClassDef2;
    ValueDeviceList Devices; // offsets from the subtable
    // The value arrays of the records as read lie in this one block of
    // ValueBlockSize values, freed with the subtable (null: each record
    // owns its arrays). An array put in a record later lies outside it and
    // is freed alone.
    int16_t* ValueBlock;
    uint32_t ValueBlockSize;
};

struct EntryExitRecord {
    uint16_t EntryAnchorOffset; // from the subtable, 0 for none
    uint16_t ExitAnchorOffset;
    AnchorTable EntryAnchor;
    AnchorTable ExitAnchor;
};

struct CursivePosFormat1Subtable {
    uint16_t SubstFormat;
    uint16_t CoverageOffset;
    CoverageTable Coverage;
    uint16_t EntryExitCount;
    EntryExitRecord* EntryExitRecords;
};

struct MarkRecord {
    uint16_t Class;
    uint16_t MarkAnchorOffset; // from the mark array
    AnchorTable MarkAnchor;
};

struct MarkArrayTable {
    uint16_t MarkCount;
    MarkRecord* MarkRecords;
};

struct BaseAnchorRecord {
    uint16_t BaseAnchorOffset; // from the base array, 0 for none
    AnchorTable BaseAnchor;
};

struct BaseArrayTable {
    uint16_t BaseCount;
    BaseAnchorRecord** BaseRecords; // BaseCount rows of ClassCount records
};

// Mark-to-base (type 4) and mark-to-mark (type 6).
struct MarkBasePosFormat1Subtable {
    uint16_t MarkCoverageOffset;
    CoverageTable* MarkCoverage;
    uint16_t BaseCoverageOffset;
    CoverageTable* BaseCoverage;
    uint16_t ClassCount;
    uint16_t MarkArrayOffset;
    uint16_t BaseArrayOffset;
    MarkArrayTable MAT;
    BaseArrayTable BAT;
};

struct ComponentRecord {
    uint16_t* LigatureAnchorOffsets; // ClassCount, from the attach table
    AnchorTable* LigatureAnchors;    // ClassCount
};

struct LigatureAttachTable {
    uint16_t ComponentCount;
    ComponentRecord* ComponentRecords;
};

struct LigatureArrayTable {
    uint16_t LigCount;
    uint16_t* LigatureAttachOffsets; // from the ligature array
    LigatureAttachTable* LigatureAttaches;
};

struct MarkLigPosFormat1Subtable {
    uint16_t MarkCoverageOffset;
    CoverageTable* MarkCoverage;
    uint16_t LigatureCoverageOffset;
    CoverageTable* LigatureCoverage;
    uint16_t ClassCount;
    uint16_t MarkArrayOffset;
    uint16_t LigatureArrayOffset;
    MarkArrayTable MAT;
    LigatureArrayTable LArrT;
};

// Context positioning of format 1: rule sets per covered glyph; the rules
// have the layout of the class rules with glyphs in place of classes.
struct ContextPosFormat1Subtable {
    uint16_t SubstFormat; // 1
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t PosRuleSetCount;
    uint16_t* PosRuleSetOffsets; // 0 for a glyph without rules
    PosClassSetTable* PosRuleSets;
};

// Context positioning of format 3: one coverage per input position.
struct ContextPosFormat3Subtable {
    uint16_t SubstFormat; // 3
    uint16_t GlyphCount;
    uint16_t* CoverageOffsets;
    CoverageTable* Coverages;
    uint16_t SubstCount;
    PosLookupRecord* SubstLookupRecords;
};

// Chained context positioning of format 1: rule sets per covered glyph,
// rules laid out as the chained class rules with glyphs for classes.
struct ChainContextPosFormat1Subtable {
    uint16_t SubstFormat; // 1
    uint16_t CoverageOffset;
    CoverageTable* Coverage;
    uint16_t ChainPosRuleSetCount;
    uint16_t* ChainPosRuleSetOffsets;
    ChainPosClassSetTable* ChainPosRuleSets;
};

struct ChainContextPosFormat3Subtable {
    uint16_t SubstFormat; // 3
    uint16_t BacktrackGlyphCount;
    uint16_t* BacktrackCoverageOffsets;
    CoverageTable* BacktrackCoverages;
    uint16_t InputGlyphCount;
    uint16_t* InputCoverageOffsets;
    CoverageTable* InputCoverages;
    uint16_t LookaheadGlyphCount;
    uint16_t* LookaheadCoverageOffsets;
    CoverageTable* LookaheadCoverages;
    uint16_t SubstCount;
    PosLookupRecord* SubstLookupRecords;
};

// ---------------------------------------------------------------------------
// Lookup type numbers

enum : uint16_t {
    GSUB_LOOKUP_SINGLE = 1,
    GSUB_LOOKUP_MULTIPLE = 2,
    GSUB_LOOKUP_ALTERNATE = 3,
    GSUB_LOOKUP_LIGATURE = 4,
    GSUB_LOOKUP_CONTEXT = 5,
    GSUB_LOOKUP_CHAINING_CONTEXT = 6,
    GSUB_LOOKUP_EXTENSION = 7,
    GSUB_LOOKUP_REVERSE_CHAINING_SINGLE = 8, // not kept in the decoded record

    GPOS_LOOKUP_SINGLE = 1,
    GPOS_LOOKUP_PAIR = 2,
    GPOS_LOOKUP_CURSIVE = 3,
    GPOS_LOOKUP_MARK_TO_BASE = 4,
    GPOS_LOOKUP_MARK_TO_LIGATURE = 5,
    GPOS_LOOKUP_MARK_TO_MARK = 6,
    GPOS_LOOKUP_CONTEXT = 7,
    GPOS_LOOKUP_CHAINED_CONTEXT = 8,
    GPOS_LOOKUP_EXTENSION = 9,
};

// ---------------------------------------------------------------------------
// Shared helpers

// Coverage tables. The coverage record itself belongs to its owner.
SfntResult ExtIntCoverageTable(SfntCursor bytes, CoverageTable* coverage);
void GetNumberOfCoverageValues(const CoverageTable* coverage, int* count);
void GetSingleCoverageValue(const CoverageTable* coverage, int index, int* glyph);
int freeCoverageTable(CoverageTable* coverage);
void PrintCoverageTable(const CoverageTable* coverage);

// Class definitions. ExtIntClassDefTab leaves *classDef unchanged for a
// format it does not know; it returns the position behind what it read.
uint64_t ExtIntClassDefTab(SfntCursor bytes, ClassDefTable** classDef);
int freeClassDefTable(ClassDefTable* classDef, uint16_t format);

// Device tables.
SfntResult fillDeviceTable(SfntCursor bytes, DeviceTable* device);
uint32_t ExtIntDeviceTable(uint32_t sizeCount, uint16_t deltaFormat, SfntResult* status);
// Number of packed words a device record holds (0 for an unknown format).
uint32_t SfntDeviceWordCount(const DeviceTable* device);
void SfntFreeDeviceTable(DeviceTable* device); // contents only

// Value records.
void SfntPackValueRecord(ValueCell* cell, uint16_t valueFormat, const ValueRecord* record);
void SfntUnpackValueRecord(ValueRecord* record, uint16_t valueFormat, const ValueCell* cell);
void PrintValueRecord(const char* label, uint16_t valueFormat, const ValueCell* cell);

// Lookups: replaces extension lookups (7 for GSUB, 9 for GPOS) by the lookups
// they wrap. Subtables whose wrapped type differs from the first subtable's
// are emptied with a diagnostic, since one lookup holds one type.
void SfntResolveExtensionLookups(LookupListTable* lookupList, uint16_t extensionType);

// ---------------------------------------------------------------------------
// Readers. The entry points take the table bytes and their length.

SfntResult SfntExtIntGsub(const uint8_t* bytes, uint32_t length, SfntLayout** layout);
SfntResult SfntExtIntGpos(const uint8_t* bytes, uint32_t length, SfntLayout** layout);

SfntResult fillScriptList(SfntCursor bytes, ScriptListTable* list);
SfntResult fillScriptTable(SfntCursor bytes, ScriptTable* script);
SfntResult fillLangSysTable(SfntCursor bytes, LangSysTable* langSys);
SfntResult fillFeatureList(SfntCursor bytes, FeatureListTable* list);
SfntResult fillFeatureTable(SfntCursor bytes, FeatureTable* feature);

// GSUB lookups and subtables.
SfntResult fillLookupList(SfntCursor bytes, LookupListTable* list);
SfntResult fillLookupTable(SfntCursor bytes, LookupTable* lookup);
SfntResult fillSubTableSingle(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableMultiple(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableAlternate(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableLigature(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableContext(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableChainContext(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSubTableExtension(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillSequenceTable(SfntCursor bytes, SequenceTable* sequence);
SfntResult fillSubClassSet(SfntCursor bytes, SubClassSetTable* set);
SfntResult fillSubClassRule(SfntCursor bytes, SubClassRuleTable* rule);
SfntResult fillChainSubClassSet(SfntCursor bytes, ChainSubClassSetTable* set);
SfntResult fillChainSubClassRule(SfntCursor bytes, ChainSubClassRuleTable* rule);

// GPOS lookups and subtables.
SfntResult fillLookupListGpos(SfntCursor bytes, LookupListTable* list);
SfntResult fillLookupTableGpos(SfntCursor bytes, LookupTable* lookup);
SfntResult fillSinglePosSubTab(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillPairPosSubTab(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillCursivePosSubTab(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillMarkToBaseSubTab(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillMarkToLigatureSubTab(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillContextualPositioningSubtable(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillChainedContextualPositioningSubtable(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillPosTableExtension(SfntCursor bytes, SubTableStruct* sub);
SfntResult fillPosClassSet(SfntCursor bytes, PosClassSetTable* set);
SfntResult fillPosClassRule(SfntCursor bytes, PosClassRuleTable* rule);
SfntResult fillChainPosClassSet(SfntCursor bytes, ChainPosClassSetTable* set);
SfntResult fillChainPosClassRule(SfntCursor bytes, ChainPosClassRuleTable* rule);

// Reads a value record at the cursor's position into a fresh value array
// stored in the cell; the cursor moves behind the bytes read.
void ExtIntValueRecord(SfntCursor& bytes, uint16_t valueFormat, ValueCell* cell);
SfntResult get_anchor_table_values_new(SfntCursor bytes, AnchorTable* anchor);
// Reads one entry/exit record at the position of 'record'; anchors are read
// from the subtable. The record cursor moves to the next record.
void fillEntryExitRecord(SfntCursor& record, SfntCursor subtable, EntryExitRecord* entry);

// ---------------------------------------------------------------------------
// Free routines

void SfntFreeGsub(SfntLayout** layout);
void SfntFreeGpos(SfntLayout** layout);
SfntResult freeSubTableGsub(SubTableStruct* sub, uint16_t lookupType);
SfntResult freeSubTableGpos(SubTableStruct* sub, uint16_t lookupType);

// ---------------------------------------------------------------------------
// Writer: encodes a GPOS record, identical blocks written once. Mode 0
// writes each lookup with its own type (7023 when an offset cannot be made
// to fit); mode 1 turns lookups into extension lookups one at a time where
// their offsets overflow; mode 2 writes every lookup as an extension lookup.
// Pair adjustment subtables too large for their own offsets are split in
// every mode. On entry *length holds the capacity; on success *buffer holds
// the table and *length its length rounded up to 4.
SfntResult SfntIntExtGposExtended(int mode, SfntLayout* layout, uint8_t** buffer, uint32_t* length);
