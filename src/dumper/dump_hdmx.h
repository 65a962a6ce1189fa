// Device metric listings 'hdmx' and 'LTSH' with the dumper's decoders.
#pragma once

#include "dumper/dump_frame.h"

struct HdmxDeviceRecord {
    uint8_t pixelSize;
    uint8_t maxWidth;
    uint8_t* widths;            // numGlyphs widths, owned
};

struct HdmxTable {
    uint16_t version;
    uint16_t numRecords;
    uint16_t numGlyphs;         // from 'maxp': the length of every width array
    uint32_t sizeDeviceRecord;
    HdmxDeviceRecord* records;  // numRecords, owned
};

struct LtshTable {
    uint16_t version;
    uint16_t numGlyphs;
    uint8_t* yPels;             // numGlyphs, owned
};

// 0, 7002, or 7006 when the records do not fit the table. The partial
// record stays at *hdmx on failure.
DumpResult ExtIntHdmxTable(const uint8_t* bytes, uint32_t length, HdmxTable** hdmx, uint16_t numGlyphs);
void freeHdmxTable(HdmxTable** hdmx);
DumpResult ExtIntLtshTable(const uint8_t* bytes, uint32_t length, LtshTable** ltsh);
void freeLtshTable(LtshTable** ltsh);

DumpResult dumpHdmxTable(SfntFont* font, const char* dumpPath);
DumpResult dumpLTSHTable(SfntFont* font, const char* dumpPath);
