// 'feat' (feature name) listing: decoder, record and printer, and the name
// lookup that the extended-table listings print names with.
#pragma once

#include "dumper/dump_frame.h"

#include <string>
#include <vector>

struct FeatSetting {
    uint16_t setting = 0;
    int16_t nameIndex = 0;
};

struct FeatName {
    uint16_t feature = 0;
    uint16_t nSettings = 0;
    uint32_t settingTable = 0;
    uint16_t featureFlags = 0;
    int16_t nameIndex = 0;
    std::vector<FeatSetting> settings;
};

struct FeatSetRecord {
    uint16_t pairCount = 0;
    int16_t nameIndex = 0;
    uint32_t offset = 0;
    std::vector<uint16_t> pairs;   // feature type, feature setting, ...
};

struct FeatTable {
    int32_t version = 0;
    uint16_t featureNameCount = 0;
    uint16_t featureSetCount = 0;
    uint32_t featureSetOffset = 0;
    std::vector<FeatName> names;
    std::vector<FeatSetRecord> sets;
};

// 0, 7002 or 7006 (a count or offset reaching past the table).
DumpResult ExtIntFeatTable(const uint8_t* bytes, uint32_t length, FeatTable** table);
void freeFeatTable(FeatTable** table);

// 0, 29, 10, 40 or a decoder code.
DumpResult dumpFeatTable(SfntFont* font, const char* dumpPath);
