// Variation table listings: 'fvar' (axes, tuples and named instances),
// 'gvar' (header and glyph offset arrays) and 'cvar' (header and tuples).
#pragma once

#include "dumper/dump_frame.h"

#include <vector>

struct FvarAxis {
    uint32_t axisTag = 0;
    int32_t minValue = 0;
    int32_t defaultValue = 0;
    int32_t maxValue = 0;
    uint16_t flags = 0;
    uint16_t nameID = 0;
};

struct FvarInstance {
    uint16_t nameID = 0;
    std::vector<int32_t> coordinates;   // axisCount, sign-extended
};

struct FvarTable {
    int32_t version = 0;
    uint16_t offsetToData = 0;
    uint16_t countSizePairs = 0;
    uint16_t axisCount = 0;
    uint16_t axisSize = 0;
    uint16_t tupleCount = 0;
    uint16_t tupleSize = 0;
    uint16_t instanceCount = 0;
    uint16_t instanceSize = 0;
    std::vector<FvarAxis> axes;
    std::vector<int32_t> tuples;        // axisCount per tuple, sign-extended
    std::vector<FvarInstance> instances;
};

struct GvarTable {
    int32_t version = 0;
    uint16_t flags = 0;
    uint16_t glyphCount = 0;
    uint16_t indexShift = 0;
    uint16_t baseOffsetCount = 0;
    std::vector<int32_t> baseOffsets;
    std::vector<uint16_t> offsets;      // glyphCount + 1, when fewer base offsets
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

// Each: 0, 7002 or 7006 (a count or offset reaching past the table).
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
