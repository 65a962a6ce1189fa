// 'name' listings and the dumper's own 'name' decoder into 8-bit texts.
#pragma once

#include "dumper/dump_frame.h"
#include "sfnt/sfnt_name.h"

// One UTF-16 code unit as a Windows-1252 byte; '*' for what it lacks.
uint8_t unicodeToWinAnsi(uint16_t unit);

// Decodes 'name' into records whose strings are zero-terminated 8-bit texts
// (Microsoft-platform strings through unicodeToWinAnsi, others as bytes);
// record lengths are 0. 0, 7002, 7015 (no bytes or format not 0) or 7006 (a
// record or string outside the table). On failure the partial record stays
// at *name, numberOfRecords counting the complete ones.
DumpResult ExtIntNameTable(const uint8_t* bytes, uint32_t length, SfntName** name);

// Listing of every record with its bytes shown as characters and hex.
DumpResult dumpNameTable(SfntFont* font, const char* dumpPath);
// Listing of every record with its string as one line of text.
DumpResult dumpNameTableText(SfntFont* font, const char* dumpPath);
