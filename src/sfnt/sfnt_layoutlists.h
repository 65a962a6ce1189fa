// Flattened layout lists: row-by-row copies of 'GSUB' and 'GPOS' subtables
// (and of device tables and class definitions) that the layout table nodes,
// the glyph run and the GDEF codec work on. A list owns copies of everything
// it holds and is independent of the record it was built from.
//
// Two calling forms: "fill" builders take the caller's list header and leave
// it empty on failure; "allocating" builders (GPOS/GSUB lookup lists) store a
// fresh header through the pointer first and null it on failure.
#pragma once

#include "sfnt/sfnt_layout.h"

#include <cstdint>

struct CoverageIndexList {
    uint16_t Count;
    uint16_t* Glyphs;
};

// One glyph list per class; row 0 holds the glyphs no class names.
struct GlyphClassDefinitionLayoutIndexListList {
    uint16_t Count;
    CoverageIndexList* Rows;
};

struct DeviceDelta {
    uint16_t PpemSize;
    int8_t Delta;
};

struct DeviceDeltaList {
    uint16_t Count;
    DeviceDelta* Rows;
};

struct ClassPair {
    uint16_t Glyph;
    uint16_t Class;
};

struct ClassPairList {
    uint32_t Count;
    ClassPair* Rows;
};

struct GPOSLut1GIDValue {
    uint16_t Glyph;
    ValueRecord Value;
};

struct GPOSLut1GIDValueList {
    uint32_t Count;
    uint16_t ValueFormat;
    uint16_t PosFormat;
    GPOSLut1GIDValue* Rows;
};

struct GPOSLut2Pair {
    uint16_t First; // glyph (format 1) or class 1 (format 2)
    ValueRecord Value1;
    uint16_t Second; // SecondGlyph (format 1) or class 2 (format 2)
    ValueRecord Value2;
};

struct GPOSLut2PairList {
    uint32_t Count;
    uint16_t ValueFormat1;
    uint16_t ValueFormat2;
    GPOSLut2Pair* Rows;
};

// The values of one anchor; the delta lists are filled for format 3 only,
// AnchorPoint is -1 unless the format is 2.
struct GPOSAnchorValue {
    uint16_t AnchorFormat;
    int16_t XCoordinate;
    int16_t YCoordinate;
    DeviceDeltaList XDevice;
    DeviceDeltaList YDevice;
    int16_t AnchorPoint;
};

struct GPOSAnchorRow {
    uint16_t Class;
    GPOSAnchorValue Anchor;
};

struct GPOSLut3Row {
    uint16_t Glyph;
    GPOSAnchorValue Entry;
    GPOSAnchorValue Exit;
};

struct GPOSLut3List {
    uint16_t Count;
    GPOSLut3Row* Rows;
};

struct GPOSMarkArrayRow {
    uint16_t Glyph;
    uint16_t Class;
    GPOSAnchorValue Anchor;
};

struct GPOSMarkArrayList {
    uint32_t Count;
    GPOSMarkArrayRow* Rows;
};

struct GPOSBaseArrayRow {
    uint16_t Glyph;
    uint32_t AnchorCount;
    GPOSAnchorRow* Anchors;
};

struct GPOSBaseArrayList {
    uint32_t Count;
    GPOSBaseArrayRow* Rows;
};

struct GPOSLigComponent {
    uint32_t AnchorCount;
    GPOSAnchorRow* Anchors;
};

struct GPOSLigArrayRow {
    uint16_t Glyph;
    uint32_t ComponentCount;
    GPOSLigComponent* Components;
};

struct GPOSLigArrayList {
    uint32_t Count;
    GPOSLigArrayRow* Rows;
};

struct GSUBLut1GIDSUB {
    uint16_t Glyph;
    uint16_t Substitute;
};

struct GSUBLut1GIDSUBList {
    uint32_t Count;
    GSUBLut1GIDSUB* Rows;
};

struct GSUBLut4Ligature {
    uint16_t LigGlyph;
    uint16_t ComponentCount; // CompCount
    uint16_t* Components;    // the first is the coverage glyph
};

struct GSUBLut4LigatureList {
    uint32_t Count;
    GSUBLut4Ligature* Rows;
};

struct Fmt2ContextRule {
    uint16_t ClassCount; // GlyphCount
    uint16_t* Classes;   // the class set's index, then the rule's classes
    uint16_t LookupRecordCount;
    SubstLookupRecord* LookupRecords;
};

struct Fmt2ContextRuleList {
    uint32_t Count;
    Fmt2ContextRule* Rows;
};

struct Fmt2ChainContextRule {
    uint16_t BacktrackCount;
    uint16_t* Backtrack;
    uint16_t InputCount;
    uint16_t* Input;
    uint16_t LookaheadCount;
    uint16_t* Lookahead;
    uint16_t LookupRecordCount;
    SubstLookupRecord* LookupRecords;
};

struct Fmt2ChainContextRuleList {
    uint32_t Count;
    Fmt2ChainContextRule* Rows;
};

struct Fmt3ChainContext {
    GlyphClassDefinitionLayoutIndexListList Backtrack;
    GlyphClassDefinitionLayoutIndexListList Input;
    GlyphClassDefinitionLayoutIndexListList Lookahead;
    uint16_t LookupRecordCount;
    SubstLookupRecord* LookupRecords;
};

// Fill form.
SfntResult CoverageIndexListAlloc(const CoverageTable* coverage, CoverageIndexList* list);
SfntResult GlyphClassDefinitionLayoutIndexListListAlloc(const ClassDefTable* classDef, uint16_t format,
                                                        uint32_t glyphCount,
                                                        GlyphClassDefinitionLayoutIndexListList* list);
SfntResult ClassDefPairListAlloc(const ClassDefTable* classDef, uint16_t format, ClassPairList* list);
SfntResult DeviceDeltaListAlloc(const DeviceTable* device, DeviceDeltaList* list);
SfntResult GPOSLut7Fmt2ContextRuleListAlloc(const ContextPosFormat2Subtable* subtable, Fmt2ContextRuleList* list);
SfntResult GSUBLut5Fmt2ContextRuleListAlloc(const ContextSubstFormat2Subtable* subtable, Fmt2ContextRuleList* list);
SfntResult GPOSLut8Fmt2ChainContextRuleListAlloc(const ChainContextPosFormat2Subtable* subtable,
                                                 Fmt2ChainContextRuleList* list);
SfntResult GSUBLut6Fmt2ChainContextRuleListAlloc(const ChainContextSubstFormat2Subtable* subtable,
                                                 Fmt2ChainContextRuleList* list);
SfntResult GPOSLut8Fmt3ChainContextAlloc(const ChainContextPosFormat3Subtable* subtable, Fmt3ChainContext* list);
SfntResult GSUBLut6Fmt3ChainContextAlloc(const ChainContextSubstFormat3Subtable* subtable, Fmt3ChainContext* list);

// Allocating form.
SfntResult GPOSLut1GIDValueListAlloc(const SubTableStruct* subtable, GPOSLut1GIDValueList** list);
SfntResult GPOSLut2PairListAlloc(const void* subtable, int format, GPOSLut2PairList** list);
SfntResult GPOSLut3ListAlloc(const CursivePosFormat1Subtable* subtable, GPOSLut3List** list);
SfntResult GPOSMarkArrayListAlloc(const CoverageTable* markCoverage, const MarkArrayTable* markArray,
                                  GPOSMarkArrayList** list);
SfntResult GPOSBaseArrayListAlloc(const CoverageTable* baseCoverage, uint16_t classCount,
                                  const BaseArrayTable* baseArray, GPOSBaseArrayList** list);
SfntResult GPOSLigArrayListAlloc(const CoverageTable* ligatureCoverage, uint16_t classCount,
                                 const LigatureArrayTable* ligatureArray, GPOSLigArrayList** list);
SfntResult GSUBLut1GIDSUBListAlloc(const SubTableStruct* subtable, GSUBLut1GIDSUBList** list);
SfntResult GSUBLut4LigatureListAlloc(const LigatureSubstFormat1Subtable* subtable, GSUBLut4LigatureList** list);

// Free routines: fill form empties the header, allocating form nulls the pointer.
void CoverageIndexListFree(CoverageIndexList* list);
void GlyphClassDefinitionLayoutIndexListListFree(GlyphClassDefinitionLayoutIndexListList* list);
void DeviceDeltaListFree(DeviceDeltaList* list);
void ClassDefPairListFree(ClassPairList* list);
void Fmt2ContextRuleListFree(Fmt2ContextRuleList* list);
void Fmt2ChainContextRuleListFree(Fmt2ChainContextRuleList* list);
void Fmt3ChainContextFree(Fmt3ChainContext* list);
void GPOSLut1GIDValueListFree(GPOSLut1GIDValueList** list);
void GPOSLut2PairListFree(GPOSLut2PairList** list);
void GPOSLut3ListFree(GPOSLut3List** list);
void GPOSMarkArrayListFree(GPOSMarkArrayList** list);
void GPOSBaseArrayListFree(GPOSBaseArrayList** list);
void GPOSLigArrayListFree(GPOSLigArrayList** list);
void GSUBLut1GIDSUBListFree(GSUBLut1GIDSUBList** list);
void GSUBLut4LigatureListFree(GSUBLut4LigatureList** list);

// Index of a glyph in a list sorted ascending (binary search), -1 when absent.
int GlyphIndexListFind(const CoverageIndexList* list, uint16_t glyph);
