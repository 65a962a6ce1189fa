// Text of a name ID from the font's 'name' table, as the extended-table
// listings print it.
#pragma once

#include "dumper/dump_frame.h"

#include <string>

// The 8-bit text of the first name record with this name ID, whatever its
// platform, encoding and language; characters from 128 up become blanks.
// The text is empty when nothing matched or on failure. 0, 11 (no 'name'
// table) or the code of the 'name' decoder.
DumpResult findNameString(SfntFont* font, int nameId, std::string* text);
