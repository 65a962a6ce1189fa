// Batch listings: fixed series of tables of one font into one dump file,
// each failed listing reported on the standard output.
#pragma once

#include "dumper/dump_frame.h"

// Appends the directory and the required tables. The code of
// dumpTableDirectory when it fails, else 0.
DumpResult dumpRequiredTables(SfntFont* font, const char* dumpPath);
// Starts the file with the listing header and lists the optional tables.
// The code of dumpListingHeader when it fails, else 0.
DumpResult dumpOptionalTables(SfntFont* font, const char* dumpPath);
// Starts the file with the listing header and lists the extended layout and
// variation tables. The code of dumpListingHeader when it fails, else 0.
DumpResult dumpExtendedTables(SfntFont* font, const char* dumpPath);
