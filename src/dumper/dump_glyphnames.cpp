#include "dumper/dump_glyphnames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Null while no table is filled.
char (*dumpGlyphNames)[DUMP_GLYPH_NAME_SIZE] = nullptr;

} // namespace

const char (*dumpGlyphNameTable())[DUMP_GLYPH_NAME_SIZE]
{
    return dumpGlyphNames;
}

int16_t fillDumpGlyphNamesFrom(DumpGlyphNameSource source, void* context)
{
    if (!dumpGlyphNames) {
        dumpGlyphNames = static_cast<char (*)[DUMP_GLYPH_NAME_SIZE]>(
            std::calloc(DUMP_GLYPH_NAME_COUNT, DUMP_GLYPH_NAME_SIZE));
        if (!dumpGlyphNames)
            return 7002;
    }
    // A name source may write up to its capacity without a terminator, so it
    // gets one byte more than an entry holds and longer names are refused.
    char name[DUMP_GLYPH_NAME_SIZE + 2];
    for (int32_t glyph = 0; glyph < DUMP_GLYPH_NAME_COUNT; ++glyph) {
        char* entry = dumpGlyphNames[glyph];
        bool own = false;
        if (source) {
            std::memset(name, 0, sizeof name);
            if (source(context, glyph, name, sizeof name - 1)) {
                size_t length = strnlen(name, sizeof name);
                own = length > 0 && length < DUMP_GLYPH_NAME_SIZE;
            }
        }
        if (own)
            std::memcpy(entry, name, DUMP_GLYPH_NAME_SIZE);
        else
            std::snprintf(entry, DUMP_GLYPH_NAME_SIZE, "GID%d", static_cast<int>(glyph));
        entry[DUMP_GLYPH_NAME_SIZE - 1] = '\0';
    }
    return 0;
}

void freeDumpGlyphNames()
{
    std::free(dumpGlyphNames);
    dumpGlyphNames = nullptr;
}

const char* dumpGlyphName(int32_t glyph)
{
    if (glyph < 0 || glyph >= DUMP_GLYPH_NAME_COUNT)
        return "?";
    if (dumpGlyphNames)
        return dumpGlyphNames[glyph];
    // One line may print several names; a small ring keeps them apart.
    static char ring[4][DUMP_GLYPH_NAME_SIZE];
    static unsigned next = 0;
    char* buffer = ring[next++ % 4];
    std::snprintf(buffer, DUMP_GLYPH_NAME_SIZE, "GID%d", static_cast<int>(glyph));
    return buffer;
}
