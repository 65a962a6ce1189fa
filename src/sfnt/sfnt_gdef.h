// The 'GDEF' table: a read form that mirrors the table with its offsets
// (GdefTable, used by the dumper and the feature export) and the glyph-indexed
// record (SfntGdef) the table node shows. Decoded only: the table is saved
// with the bytes it was read from.
#pragma once

#include "sfnt/sfnt_layoutlists.h"

#include <cstdint>

struct AttachPointTable {
    uint16_t PointCount;
    uint16_t* PointIndex;
};

struct AttachListTable {
    uint16_t CoverageOffset; // from the attach list
    CoverageTable* Coverage;
    uint16_t GlyphCount;
    uint16_t* AttachPointOffsets;
    AttachPointTable* AttachPoints;
};

struct CaretValueTable {
    uint16_t CaretValueFormat;
    int16_t Coordinate;       // formats 1 and 3
    uint16_t CaretValuePoint; // format 2
    uint16_t DeviceOffset;    // format 3, from the caret value
    DeviceTable Device;       // format 3; all zero when the offset is 0
};

struct LigGlyphTable {
    uint16_t CaretCount;
    uint16_t* CaretValueOffsets; // from the ligature glyph table
    CaretValueTable* CaretValues;
};

struct LigCaretListTable {
    uint16_t CoverageOffset;
    CoverageTable* Coverage; // absent when LigGlyphCount is 0
    uint16_t LigGlyphCount;
    uint16_t* LigGlyphOffsets;
    LigGlyphTable* LigGlyphs;
};

struct GdefTable {
    uint32_t Version;
    uint16_t GlyphClassDefOffset;
    uint16_t GlyphClassDefFormat;
    ClassDefTable* GlyphClassDef;
    uint16_t AttachListOffset;
    AttachListTable AttachList;
    uint16_t LigCaretListOffset;
    LigCaretListTable* LigCaretList;
    uint16_t MarkAttachClassDefOffset;
    uint16_t MarkAttachClassDefFormat;
    ClassDefTable* MarkAttachClassDef;
};

struct GdefAttachEntry {
    uint16_t Glyph;
    uint16_t PointCount;
    uint16_t* PointIndex;
};

struct GdefCaret {
    int16_t CaretValueFormat;
    int16_t Coordinate;
    DeviceDeltaList Device;
    int16_t PointIndex; // -1 unless format 2
};

struct GdefLigCaretEntry {
    uint16_t Glyph;
    uint16_t CaretCount;
    GdefCaret* Carets;
};

struct SfntGdef {
    uint32_t Version;
    ClassPairList GlyphClassList;
    uint16_t AttachCount;
    GdefAttachEntry* Attach;
    uint16_t LigCaretCount;
    GdefLigCaretEntry* LigCarets;
    ClassPairList MarkAttachClassList;
};

SfntResult fillGdefTable(const uint8_t* bytes, uint32_t length, GdefTable** gdef);
void freeGdefTable(GdefTable** gdef);
SfntResult SfntExtIntGdef(const uint8_t* bytes, uint32_t length, SfntGdef** gdef);
void SfntFreeGdef(SfntGdef** gdef);

SfntResult fillAttachPoint(SfntCursor bytes, AttachPointTable* point);
SfntResult fillLigCaretList(SfntCursor bytes, GdefTable* gdef);
SfntResult fillLigGlyph(SfntCursor bytes, LigGlyphTable* ligGlyph);
SfntResult fillCaretValueTable(SfntCursor bytes, CaretValueTable* caret);
