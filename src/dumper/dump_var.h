// Variation table listings: 'fvar' (axes and named instances),
// 'gvar' (header, shared tuples and glyph offsets) and 'cvar' (header and tuples).
#pragma once

#include "dumper/dump_frame.h"

#include <vector>

// 'fvar' and 'gvar' as OpenType (and Apple) lay them out.
struct FvarAxis {
    uint32_t axisTag = 0;
    int32_t minValue = 0;
    int32_t defaultValue = 0;
    int32_t maxValue = 0;
    uint16_t flags = 0;
    uint16_t nameID = 0;
};

struct FvarInstance {
    uint16_t nameID = 0;                // subfamilyNameID
    uint16_t flags = 0;
    std::vector<int32_t> coordinates;   // axisCount Fixed values
    bool hasPostScriptNameID = false;   // instanceSize leaves room for it
    uint16_t postScriptNameID = 0;
};

struct FvarTable {
    int32_t version = 0;                // majorVersion.minorVersion
    uint16_t offsetToData = 0;          // axesArrayOffset
    uint16_t countSizePairs = 0;        // the reserved field, 2
    uint16_t axisCount = 0;
    uint16_t axisSize = 0;
    uint16_t instanceCount = 0;
    uint16_t instanceSize = 0;
    std::vector<FvarAxis> axes;
    std::vector<FvarInstance> instances;
};

struct GvarTable {
    int32_t version = 0;                // majorVersion.minorVersion
    uint16_t axisCount = 0;
    uint16_t sharedTupleCount = 0;
    uint32_t sharedTuplesOffset = 0;
    uint16_t glyphCount = 0;
    uint16_t flags = 0;                 // bit 0: 32-bit glyph offsets
    uint32_t dataArrayOffset = 0;       // glyphVariationDataArrayOffset
    std::vector<int16_t> sharedTuples;  // axisCount F2Dot14 per tuple
    std::vector<uint32_t> offsets;      // glyphCount + 1, in bytes
};

struct CvarTuple {
    uint16_t tupleSize = 0;
    uint16_t tupleIndex = 0;
    std::vector<uint8_t> data;
};

struct CvarTable {
    int32_t version = 0;
    uint16_t cvtCount = 0;
    uint16_t variationCount = 0;
    std::vector<CvarTuple> tuples;
};

// Each: 0, 7002 or 7006 (a count, size or offset reaching past the table).
DumpResult ExtIntFvarTable(const uint8_t* bytes, uint32_t length, FvarTable** table);
DumpResult ExtIntGvarTable(const uint8_t* bytes, uint32_t length, GvarTable** table);
DumpResult ExtIntCvarTable(const uint8_t* bytes, uint32_t length, CvarTable** table);
void freeFvarTable(FvarTable** table);
void freeGvarTable(GvarTable** table);
void freeCvarTable(CvarTable** table);

// 0, the table-missing code (33, 32, 31), 10, 40 or a decoder code.
DumpResult dumpFvarTable(SfntFont* font, const char* dumpPath);
DumpResult dumpGvarTable(SfntFont* font, const char* dumpPath);
DumpResult dumpCvarTable(SfntFont* font, const char* dumpPath);
