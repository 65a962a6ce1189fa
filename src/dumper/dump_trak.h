// 'trak' (track kerning) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_frame.h"

#include <memory>
#include <vector>

struct TrakTrack {
    int32_t track = 0;
    uint16_t nameIndex = 0;
    uint16_t offset = 0;
    std::vector<int16_t> values;   // one per point size
};

struct TrakData {
    uint16_t nTracks = 0;
    uint16_t nSizes = 0;
    uint32_t sizeTableOffset = 0;
    std::vector<TrakTrack> tracks;
    std::vector<int32_t> sizes;
};

struct TrakTable {
    int32_t version = 0;
    uint16_t format = 0;
    uint16_t horizOffset = 0;
    uint16_t vertOffset = 0;
    uint16_t reserved = 0;
    std::unique_ptr<TrakData> horizontal;
    std::unique_ptr<TrakData> vertical;
};

// 0, 7002 or 7006 (a count or offset reaching past the table).
DumpResult ExtIntTrakTable(const uint8_t* bytes, uint32_t length, TrakTable** table);
void freeTrakTable(TrakTable** table);

// 0, 37, 10, 40 or a decoder code.
DumpResult dumpTrakTable(SfntFont* font, const char* dumpPath);
