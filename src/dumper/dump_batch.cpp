/*
 * Lists a fixed series of tables of one font into one dump path. Each public function first writes
 * the directory or the listing header and gives up if that fails, then passes its own step list to
 * runSeries. From there on a failing table only produces a diagnostic, so a result of 0 does not
 * mean that every table was listed. Each step runs inside its own DumpListingBudget.
 */
#include "dumper/dump_batch.h"

#include "dumper/dump_budget.h"
#include "dumper/dump_name.h"
#include "dumper/dump_registry.h"
#include "sfnt/sfnt_diagnostics.h"

#include <cstdio>

namespace {

// The two names differ where the tag is padded: 'cvt' is shown in messages, while the key is "cvt
// " with its space. The key needs four characters, because runSeries reads exactly key[0] to
// key[3].
struct Step {
    const char* tag;    // the tag as the message names it
    const char* key;    // the table tag
    DumpListingRoutine routine;   // null: the listing of the tag in the registry
};

// Runs each step; a failure prints its line and the series goes on. A tag
// whose listing the dumper lacks counts as a failure with code 1.
template <size_t N>
void runSeries(SfntFont* font, const char* dumpPath, const Step (&steps)[N], const char* message)
{
    for (const Step& s : steps) {
        DumpResult r = DUMP_ERR_BAD_INDEX;
        // Packs the key with its first character highest: "head" becomes 0x68656164. The casts to
        // uint8_t keep a negative char from spreading its sign into the upper bytes.
        const uint32_t tag = (uint32_t(uint8_t(s.key[0])) << 24) | (uint32_t(uint8_t(s.key[1])) << 16)
                           | (uint32_t(uint8_t(s.key[2])) << 8) | uint8_t(s.key[3]);
        // Must exist before the routine runs, since it catches what is written to this path. It
        // ends with the loop pass, so a closing note lands before the next table's output.
        DumpListingBudget budget(font, tag, dumpPath);
        if (s.routine) {
            r = s.routine(font, dumpPath);
        } else {
            if (const DumpListing* listing = dumpListingForTag(tag); listing && listing->routine)
                r = listing->routine(font, dumpPath);
        }
        if (r != DUMP_OK)
            SfntDiagnostic(message, s.tag, static_cast<int>(r));
    }
}

// Both texts are formats for runSeries and must keep taking a string and then an int.
const char* const kError = "\n>>> ERROR during listing '%s' table (%d) !\n";
const char* const kInfo = "\n>>> INFO:  can't list '%s' table (%d) !\n";

} // namespace

DumpResult dumpRequiredTables(SfntFont* font, const char* dumpPath)
{
    if (DumpResult r = dumpTableDirectory(font, dumpPath))
        return r;
    static const Step steps[] = {
        {"cmap", "cmap", nullptr}, {"head", "head", nullptr}, {"hhea", "hhea", nullptr},
        {"hmtx", "hmtx", nullptr}, {"loca", "loca", nullptr}, {"maxp", "maxp", nullptr},
        {"name", "name", dumpNameTableText}, {"post", "post", nullptr}, {"OS/2", "OS/2", nullptr},
    };
    runSeries(font, dumpPath, steps, kError);
    return DUMP_OK;
}

DumpResult dumpOptionalTables(SfntFont* font, const char* dumpPath)
{
    if (DumpResult r = dumpListingHeader(font, dumpPath))
        return r;
    static const Step steps[] = {
        {"cvt", "cvt ", nullptr}, {"fpgm", "fpgm", nullptr}, {"hdmx", "hdmx", nullptr}, {"kern", "kern", nullptr},
        {"LTSH", "LTSH", nullptr}, {"prep", "prep", nullptr}, {"VDMX", "VDMX", nullptr}, {"mort", "mort", nullptr},
        {"vhea", "vhea", nullptr}, {"vmtx", "vmtx", nullptr},
    };
    runSeries(font, dumpPath, steps, kInfo);
    return DUMP_OK;
}

DumpResult dumpExtendedTables(SfntFont* font, const char* dumpPath)
{
    if (DumpResult r = dumpListingHeader(font, dumpPath))
        return r;
    static const Step steps[] = {
        {"bsln", "bsln", nullptr}, {"cvar", "cvar", nullptr}, {"fdsc", "fdsc", nullptr}, {"feat", "feat", nullptr},
        {"fvar", "fvar", nullptr}, {"gvar", "gvar", nullptr}, {"just", "just", nullptr}, {"lcar", "lcar", nullptr},
        {"opbd", "opbd", nullptr}, {"prop", "prop", nullptr}, {"trak", "trak", nullptr}, {"vhea", "vhea", nullptr},
        {"vmtx", "vmtx", nullptr},
    };
    runSeries(font, dumpPath, steps, kInfo);
    return DUMP_OK;
}
