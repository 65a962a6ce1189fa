// Listings of the vertical layout tables 'VORG', 'vhea' and 'vmtx'.
#pragma once

#include "dumper/dump_frame.h"

// Writes a line of its own for a font without 'VORG' and returns 0.
DumpResult dumpVORGTable(SfntFont* font, const char* dumpPath);
DumpResult dumpVheaTable(SfntFont* font, const char* dumpPath);
DumpResult dumpVmtxTable(SfntFont* font, const char* dumpPath);
