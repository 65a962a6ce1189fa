// Listings of the hinting tables 'cvt ', 'fpgm' and 'prep', and the
// instruction items that the glyph listing shares.
#pragma once

#include "dumper/dump_frame.h"

DumpResult dumpCvtTable(SfntFont* font, const char* dumpPath);
DumpResult dumpFpgmTable(SfntFont* font, const char* dumpPath);
DumpResult dumpPrepTable(SfntFont* font, const char* dumpPath);

// Writes the instructions of a block as items of 14 places, five to a line
// behind three blanks: each text, then the values it pushed, the last
// first. keepCount lets the value count run on through the block (the glyph
// listing), so that only the first 2048 values of the block are listed;
// otherwise every instruction lists all of its own values. No line end
// follows the last item.
void dumpInstructionItems(DumpFile& out, const uint8_t* code, uint32_t length, bool keepCount);
