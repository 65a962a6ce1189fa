// 'OS/2' and 'post' listings.
#pragma once

#include "dumper/dump_frame.h"

// The 32-byte 'post' header.
struct PostHeader {
    int32_t formatType;         // Fixed
    int32_t italicAngle;        // Fixed
    int16_t underlinePosition;
    int16_t underlineThickness;
    uint32_t isFixedPitch;
    uint32_t minMemType42;
    uint32_t maxMemType42;
    uint32_t minMemType1;
    uint32_t maxMemType1;
};

// 0, 7002, or 7006 for a table shorter than 32 bytes (nothing stored then).
DumpResult ExtIntPostHeader(const uint8_t* bytes, uint32_t length, PostHeader** header);
void freePostHeader(PostHeader** header);

DumpResult dumpOS2Table(SfntFont* font, const char* dumpPath);
DumpResult dumpPostTable(SfntFont* font, const char* dumpPath);
