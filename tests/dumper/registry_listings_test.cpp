// The tag table of the listings.
#include "dumper/dump_registry.h"

#include "aat_fixture.h"
#include "support/TestFonts.h"

#include <set>

using namespace vorna::test;

namespace {

// Packs four characters with the first in the highest byte, so "GDEF" gives 0x47444546. The text
// must have at least four characters, and a short tag needs its blank, as in "cvt ". The casts to
// uint8_t keep a character above 0x7F from spreading its sign bit into the other bytes.
uint32_t tagOf(const char* t)
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8)
         | uint8_t(t[3]);
}

// A source of glyph names that answers for any glyph. Its "named" prefix does not occur in a plain
// listing, which lets a test tell the two apart.
bool numberedNames(void*, int32_t glyph, char* buffer, size_t capacity)
{
    std::snprintf(buffer, capacity, "named%d", static_cast<int>(glyph));
    return true;
}

} // namespace

TEST(ListingRegistry, EveryTagOnceWithOneRoutine)
{
    int count = 0;
    const DumpListing* listings = dumpListings(&count);
    ASSERT_GT(count, 0);
    std::set<uint32_t> tags;
    for (int i = 0; i < count; ++i) {
        const DumpListing& l = listings[i];
        EXPECT_TRUE(tags.insert(l.tag).second);
        // Addresses are compared, so the lookup must return the entry of this same array and not a
        // copy. A repeated tag would fail here as well as in the set above.
        EXPECT_EQ(&l, dumpListingForTag(l.tag));
        // Exactly one of the two pointers is set: the test fails if both are null or both are
        // present.
        EXPECT_NE(l.routine == nullptr, l.glyphRange == nullptr);
        const bool layout = l.tag == tagOf("GDEF") || l.tag == tagOf("GPOS") || l.tag == tagOf("GSUB");
        EXPECT_EQ(layout, l.glyphNames);
    }
    // The loop above only examines entries that exist, so this list catches a tag that has dropped
    // out of the table.
    for (const char* t : {"head", "hhea", "hmtx", "maxp", "loca", "hdmx", "LTSH", "name", "OS/2", "post", "cmap",
                          "kern", "VDMX", "gasp", "cvt ", "fpgm", "prep", "glyf", "EBLC", "EBDT", "BASE", "GDEF",
                          "VORG", "vhea", "vmtx", "GSUB", "GPOS", "mort", "just", "bsln", "fdsc", "feat", "lcar",
                          "opbd", "prop", "trak", "fvar", "gvar", "cvar"})
        EXPECT_NE(nullptr, dumpListingForTag(tagOf(t))) << t;
    EXPECT_EQ(nullptr, dumpListingForTag(tagOf("zzzz")));

    MemFont font;
    DumpPath path;
    // An unknown tag and a known tag whose table is absent give different codes. The latter is the
    // code of that table, and in neither case is a file created.
    EXPECT_EQ(DUMP_ERR_BAD_INDEX, dumpTableListing(font.font(), tagOf("zzzz"), path.c_str()));
    EXPECT_EQ(DUMP_NO_TRAK, dumpTableListing(font.font(), tagOf("trak"), path.c_str()));
    EXPECT_FALSE(path.exists());
}

TEST(ListingRegistry, EveryTableOfRealFontsListsCleanly)
{
    for (const char* name : {"DejaVuSans.ttf", "NotoSans-Regular.ttf"}) {
        const std::string file = fontPath(name);
        ASSERT_FALSE(file.empty()) << name;
        SfntFont* font = nullptr;
        ASSERT_EQ(0, SfntRead(&font, file.c_str()));
        DumpPath path;
        ASSERT_EQ(0, dumpListingHeader(font, path.c_str()));
        int listed = 0;
        for (uint16_t i = 0; i < font->directory->numTables; ++i) {
            const uint32_t tag = font->directory->entries[i].tag;
            // Real fonts hold tables that have no listing. They are passed over, and the minimum
            // count below keeps the test from passing on skips alone.
            if (!dumpListingForTag(tag))
                continue;
            EXPECT_EQ(0, dumpTableListing(font, tag, path.c_str())) << name << " " << std::hex << tag;
            // The glyph names used by one listing must be gone when it returns, or the next one
            // would print them.
            EXPECT_EQ(nullptr, dumpGlyphNameTable());
            ++listed;
        }
        EXPECT_GE(listed, 10) << name;
        SfntFree(&font);
    }
}

TEST(ListingRegistry, LayoutListingsPrintTheSourcesGlyphNames)
{
    SfntFont* font = nullptr;
    ASSERT_EQ(0, SfntRead(&font, fontPath("DejaVuSans.ttf").c_str()));
    DumpPath named;
    // The listing with names runs first, so the plain one after it also proves that the name
    // source was not kept: its glyphs are back to the "<GID" form.
    ASSERT_EQ(0, dumpTableListing(font, tagOf("GSUB"), named.c_str(), numberedNames, nullptr));
    EXPECT_EQ(nullptr, dumpGlyphNameTable());
    EXPECT_NE(std::string::npos, named.text().find("<named"));
    DumpPath plain;
    ASSERT_EQ(0, dumpTableListing(font, tagOf("GSUB"), plain.c_str()));
    EXPECT_EQ(std::string::npos, plain.text().find("<named"));
    EXPECT_NE(std::string::npos, plain.text().find("<GID"));
    SfntFree(&font);
}
