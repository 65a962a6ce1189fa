// 'fdsc' (font descriptors) listing: decoder, record and printer.
#pragma once

#include "dumper/dump_frame.h"

#include <vector>

struct FdscDescriptor {
    uint32_t tag = 0;
    int32_t value = 0;
};

struct FdscTable {
    int32_t version = 0;
    uint32_t descriptorCount = 0;
    std::vector<FdscDescriptor> descriptors;
};

// 0, 7002 or 7006 (a count reaching past the table).
DumpResult ExtIntFdscTable(const uint8_t* bytes, uint32_t length, FdscTable** table);
void freeFdscTable(FdscTable** table);

// 0, 28, 10, 40 or a decoder code.
DumpResult dumpFdscTable(SfntFont* font, const char* dumpPath);
