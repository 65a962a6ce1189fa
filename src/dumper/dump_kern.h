// 'kern' listing: pairs of format 0, the state table of format 1.
#pragma once

#include "dumper/dump_frame.h"

DumpResult dumpKernTable(SfntFont* font, const char* dumpPath);
