// 'just' (justification) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_aat.h"

#include <memory>
#include <vector>

struct JustWidthDeltaCluster {
    uint32_t justClass = 0;
    int32_t beforeGrowLimit = 0;
    int32_t beforeShrinkLimit = 0;
    int32_t afterGrowLimit = 0;
    int32_t afterShrinkLimit = 0;
    uint16_t growFlags = 0;
    uint16_t shrinkFlags = 0;
};

struct JustAction {
    uint16_t actionClass = 0;
    uint16_t actionType = 0;
    uint32_t actionLength = 0;
    // type 0
    int32_t lowerLimit = 0;
    int32_t upperLimit = 0;
    uint16_t order = 0;
    std::vector<uint16_t> glyphs;   // type 0: decomposed glyphs; type 1: the glyph; type 2: three words
};

struct JustPostcompensation {
    uint16_t lookupFormat = 0;
    AatLookupTable lookup;
    uint32_t actionCount = 0;
    std::vector<JustAction> actions;
};

struct JustCategory {
    uint16_t justClassTableOffset = 0;
    uint16_t wdcTableOffset = 0;
    uint16_t pcTableOffset = 0;
    uint16_t lookupFormat = 0;
    AatLookupTable classLookup;
    std::vector<JustWidthDeltaCluster> clusters;
    std::unique_ptr<JustPostcompensation> postcompensation;
};

struct JustTable {
    int32_t version = 0;
    uint16_t format = 0;
    uint16_t horizOffset = 0;
    uint16_t vertOffset = 0;
    std::unique_ptr<JustCategory> horizontal;
    std::unique_ptr<JustCategory> vertical;
};

// 0, 7002 or 7006 (a count or offset reaching past the table).
DumpResult ExtIntJustTable(const uint8_t* bytes, uint32_t length, JustTable** table);
void freeJustTable(JustTable** table);

// 0, 41, 10, 40 or a decoder code.
DumpResult dumpJustTable(SfntFont* font, const char* dumpPath);
