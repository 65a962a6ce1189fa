// Short character listing: one line per glyph with its Unicode value,
// contour and point counts, metrics and bounding box.
#pragma once

#include "dumper/dump_frame.h"

DumpResult dumpShortCharacterListing(SfntFont* font, const char* dumpPath);
