// 'VDMX' listing with the dumper's decoder, and the 'gasp' listing.
#pragma once

#include "dumper/dump_frame.h"

struct VdmxRatio {
    uint8_t bCharSet;
    uint8_t xRatio;
    uint8_t yStartRatio;
    uint8_t yEndRatio;
};

struct VdmxEntry {
    uint16_t yPelHeight;
    int16_t yMax;
    int16_t yMin;
};

struct VdmxGroup {
    uint16_t recs;
    uint8_t startsz;
    uint8_t endsz;
    VdmxEntry* entries;   // recs, owned
};

struct VdmxTable {
    uint16_t version;
    uint16_t numRecs;
    uint16_t numRatios;
    VdmxRatio* ratios;    // numRatios, owned
    uint16_t* offsets;    // numRatios, owned
    VdmxGroup* groups;    // numRatios (ratios sharing an offset get a copy each), owned
};

// 0, 7002, or 7006 for ratios, offsets or groups outside the table. The
// partial record stays at *vdmx on failure.
DumpResult ExtIntVdmxTable(const uint8_t* bytes, uint32_t length, VdmxTable** vdmx);
void freeVdmxTable(VdmxTable** vdmx);

DumpResult dumpVDMXTable(SfntFont* font, const char* dumpPath);
DumpResult dumpGaspTable(SfntFont* font, const char* dumpPath);
