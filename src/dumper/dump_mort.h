// 'mort' (glyph metamorphosis) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_aat.h"

#include <vector>

struct MortFeature {
    uint16_t featureType = 0;
    uint16_t featureSetting = 0;
    uint32_t enableFlags = 0;
    uint32_t disableFlags = 0;
};

struct MortSubtable {
    uint16_t length = 0;
    uint16_t coverage = 0;
    uint32_t subFeatureFlags = 0;
    uint16_t format = 0;               // coverage & 7
    uint16_t lookupFormat = 0;         // format 4
    AatLookupTable lookup;                // format 4
    bool hasStateTable = false;        // format 1
    StateTable stateTable;             // format 1
    uint16_t substitutionOffset = 0;   // format 1
    uint16_t substitution[4] = {};     // format 1: NewState, Flags, MarkOffset, CurrentOffset
};

struct MortChain {
    uint32_t defaultFlags = 0;
    uint32_t chainLength = 0;
    uint16_t nFeatureEntries = 0;
    uint16_t nSubtables = 0;
    std::vector<MortFeature> features;
    std::vector<MortSubtable> subtables;
};

struct MortTable {
    int32_t version = 0;
    uint32_t nChains = 0;
    std::vector<MortChain> chains;
};

// 0, 7002 or 7006 (a count, length or offset reaching past the table).
DumpResult ExtIntMortTable(const uint8_t* bytes, uint32_t length, MortTable** table);
void freeMortTable(MortTable** table);

// Lookup printer of the non-contextual subtables: dumpLookupTable with the
// trimmed-array format and the glyphs' character numbers in format 6.
DumpResult dumpMortLookupTable(SfntFont* font, DumpFile* stream, const char* dumpPath, const AatLookupTable& table,
                               uint16_t count);

// 0, 25, 10, 40 or a decoder code.
DumpResult dumpMortTable(SfntFont* font, const char* dumpPath);
