// Every listing over cut and corrupted copies of real tables: no read out of
// bounds (the tests run under AddressSanitizer), a result code either way.
#include "dumper/dump_cmap.h"
#include "dumper/dump_ebdt.h"
#include "dumper/dump_glyph.h"
#include "dumper/dump_glyphnumbers.h"
#include "dumper/dump_hdmx.h"
#include "dumper/dump_head.h"
#include "dumper/dump_kern.h"
#include "dumper/dump_name.h"
#include "dumper/dump_os2.h"
#include "dumper/dump_program.h"
#include "dumper/dump_shortchar.h"
#include "dumper/dump_var.h"
#include "dumper/dump_vdmx.h"
#include "dumper/dump_vert.h"
#include "listing_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace vorna::test;

namespace {

using Listing = DumpResult (*)(SfntFont*, const char*);

// Runs the glyph listing for a few low ids and a high one. Only the result for glyph 1000 is
// returned; the earlier calls matter for what they read, not for their codes.
DumpResult glyphs(SfntFont* font, const char* path)
{
    DumpResult last = DUMP_OK;
    for (uint16_t g : {0, 1, 2, 3, 36, 1000})
        last = dumpGlyph(font, path, g);
    return last;
}

// Gives the number lookup the signature of a listing so that it can stand in the table of readers.
// It ignores the path, which is why it is not among the cases that expect an open failure.
DumpResult numbers(SfntFont* font, const char*)
{
    uint16_t glyph = 36;
    int32_t zeb = 0, uni = 0, zebv = 0;
    int16_t qd = 0;
    uint16_t sjis = 0;
    return glyphCharacterNumbers(font, &glyph, &zeb, &qd, &sjis, &uni, &zebv);
}

// Every glyph id: a corrupted strike may claim any range.
DumpResult bitmaps(SfntFont* font, const char* path)
{
    // The range takes in every 16-bit glyph id.
    return dumpEBDTTable(font, path, 0, 65536);
}

// The listings that read each table.
const std::map<std::string, std::vector<Listing>>& readers()
{
    // Serves two purposes: its keys are the tags copied from the small font, and its values are
    // the listings to run when that table is damaged. Each tag used in a source must have an entry
    // here, or the lookup with at() throws. Three-letter tags keep their trailing space.
    static const std::map<std::string, std::vector<Listing>> map = {
        {"cmap", {dumpCmapTable, dumpPostTable, numbers, dumpShortCharacterListing}},
        {"head", {dumpHeadTable, dumpLocaTable, glyphs}},
        {"hhea", {dumpHheaTable, dumpHmtxTable, dumpShortCharacterListing}},
        {"hmtx", {dumpHmtxTable, dumpShortCharacterListing}},
        {"maxp", {dumpMaxpTable, dumpHmtxTable, dumpHdmxTable, dumpVmtxTable}},
        {"loca", {dumpLocaTable, glyphs, dumpShortCharacterListing}},
        {"glyf", {glyphs, dumpShortCharacterListing}},
        {"name", {dumpNameTable, dumpNameTableText}},
        {"OS/2", {dumpOS2Table}},
        {"post", {dumpPostTable}},
        {"kern", {dumpKernTable}},
        {"hdmx", {dumpHdmxTable}},
        {"LTSH", {dumpLTSHTable}},
        {"VDMX", {dumpVDMXTable}},
        {"gasp", {dumpGaspTable}},
        {"cvt ", {dumpCvtTable}},
        {"fpgm", {dumpFpgmTable}},
        {"prep", {dumpPrepTable}},
        {"vhea", {dumpVheaTable, dumpVmtxTable}},
        {"vmtx", {dumpVmtxTable}},
        {"VORG", {dumpVORGTable}},
        {"EBLC", {dumpEBLCTable, bitmaps}},
        {"EBDT", {dumpEBLCTable, bitmaps}},
        {"fvar", {dumpFvarTable}},
        {"gvar", {dumpGvarTable}},
    };
    return map;
}

// Returns a copy, so the bytes stay valid after the font they came from is freed. A table that is
// absent or has no data gives an empty vector.
std::vector<uint8_t> tableOf(SfntFont* font, const std::string& tag)
{
    const SfntTableEntry* e = dumpFindTable(font, SfntStringToTag(tag.c_str()));
    return e && e->data ? std::vector<uint8_t>(e->data, e->data + e->length) : std::vector<uint8_t>();
}

using Tables = std::map<std::string, std::vector<uint8_t>>;

// Small sources keep the listings short: a TrueType font of few glyphs with
// the hinting and kerning tables of DejaVu Sans, and the vertical tables of
// the first Noto CJK font.
std::vector<Tables> sources(const RealFonts& real)
{
    // The order matters, because the open-failure test picks sources by position: small TrueType
    // font, CJK, bitmap, variable.
    std::vector<Tables> out;
    SfntFont* small = nullptr;
    const std::string smallPath = fontPath("NotoSansOgham-Regular.ttf");
    // A missing font fails the test but does not stop it, so the other sources are still built and
    // used.
    EXPECT_FALSE(smallPath.empty());
    if (!smallPath.empty() && SfntRead(&small, smallPath.c_str()) == 0) {
        Tables t;
        for (const auto& [tag, listings] : readers())
            if (auto bytes = tableOf(small, tag); !bytes.empty()) t[tag] = bytes;
        // These replace whatever the small font had under the same tags, and may be empty if the
        // first real font lacks them. That font must exist, since front() on an empty list is
        // undefined.
        for (const char* tag : {"kern", "cvt ", "fpgm", "prep", "gasp"})
            t[tag] = tableOf(real.fonts().front().second, tag);
        out.push_back(t);
        SfntFree(&small);
    }
    for (auto& [name, font] : real.fonts()) {
        // Each font with CJK in its name adds a source, so the later check for four sources holds
        // only when there is exactly one.
        if (name.find("CJK") == std::string::npos)
            continue;
        Tables t;
        for (const char* tag : {"vhea", "vmtx", "VORG", "maxp", "head", "OS/2"})
            t[tag] = tableOf(font, tag);
        out.push_back(t);
    }
    // The embedded bitmap tables of a bitmap-only font: none of the outline
    // fonts has them.
    SfntFont* bitmaps = nullptr;
    const std::string bitmapPath = fontPath("terminus-normal.otb");
    EXPECT_FALSE(bitmapPath.empty()) << "terminus-normal.otb (fonts-terminus-otb) is not installed";
    if (!bitmapPath.empty() && SfntRead(&bitmaps, bitmapPath.c_str()) == 0) {
        Tables t;
        for (const char* tag : {"EBLC", "EBDT", "maxp", "head"})
            t[tag] = tableOf(bitmaps, tag);
        // An empty table would be skipped by the damage tests without a word, so its absence is
        // reported here.
        EXPECT_FALSE(t["EBLC"].empty() || t["EBDT"].empty());
        out.push_back(t);
        SfntFree(&bitmaps);
    }
    // The variation tables of a variable font.
    SfntFont* variable = nullptr;
    const std::string variablePath = fontPath("Inter.var.ttf");
    EXPECT_FALSE(variablePath.empty()) << "Inter.var.ttf (fonts-inter-variable) is not installed";
    if (!variablePath.empty() && SfntRead(&variable, variablePath.c_str()) == 0) {
        Tables t;
        for (const char* tag : {"fvar", "gvar"})
            t[tag] = tableOf(variable, tag);
        EXPECT_FALSE(t["fvar"].empty() || t["gvar"].empty());
        out.push_back(t);
        SfntFree(&variable);
    }
    return out;
}

// A font of the source's tables, one of them replaced; every listing that
// reads that table runs on it.
void runWith(const Tables& source, const std::string& tag, const std::vector<uint8_t>& bytes, const std::string& path)
{
    MemFont font;
    for (const auto& [other, table] : source)
        font.add(other.c_str(), other == tag ? bytes : table);
    for (Listing listing : readers().at(tag)) {
        // Removes what the listing before left, so that each one starts without a dump file.
        std::remove(path.c_str());
        const DumpResult rc = listing(font.font(), path.c_str());
        // Any known code will do, since damaged bytes may still decode: 0, a code from 1 up to the
        // message count, or one from 7001 to 7999. Negative values and everything between these
        // ranges fail.
        EXPECT_TRUE(rc == DUMP_OK || (rc > 0 && rc < DUMP_MESSAGE_COUNT) || (rc > 7000 && rc < 8000)) << tag << " " << rc;
    }
}

} // namespace

// Cuts one table at a time and leaves the others whole, so that a listing gets past its other
// tables and reaches the short one.
TEST(HostileTables, CutTables)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    for (const auto& source : sources(real)) {
        for (const auto& [tag, table] : source) {
            for (size_t cut : {size_t(0), size_t(1), size_t(3), size_t(7), size_t(13), size_t(37), table.size() / 3,
                               table.size() - 1}) {
                // Skips lengths that would not shorten the table: one of 36 bytes is cut to 0, 1,
                // 3, 7, 13, 12 and 35, but not to 37. For an empty table size() - 1 wraps to the
                // largest size_t, and this test drops that too.
                if (cut < table.size())
                    runWith(source, tag, std::vector<uint8_t>(table.begin(), table.begin() + cut), path);
            }
        }
    }
}

TEST(HostileTables, CorruptedBytes)
{
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path();
    // The fixed seed gives the same damage on every run with the same fonts, so a failure can be
    // repeated.
    std::mt19937 random(20261216);
    for (const auto& source : sources(real)) {
        for (const auto& [tag, table] : source) {
            // Also keeps the remainders below from dividing by zero.
            if (table.empty())
                continue;
            for (int round = 0; round < 12; ++round) {
                // A fresh copy for each round, so damage does not pile up: at most eight bytes
                // differ from the real table.
                auto bytes = table;
                // Corrupt the first bytes, where the counts and offsets are,
                // and a few anywhere.
                for (int k = 0; k < 4; ++k) {
                    // For a table shorter than 64 bytes the index is taken from its real size.
                    bytes[random() % std::min<size_t>(bytes.size(), 64)] = static_cast<uint8_t>(random());
                    bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
                }
                runWith(source, tag, bytes, path);
            }
        }
    }
}

TEST(HostileTables, UnopenableDumpFileFreesEverything)
{
    // Every listing whose tables decode stops with 10 when the dump file
    // cannot be opened; the leak checker sees that nothing decoded is kept.
    RealFonts real;
    DumpDir dir;
    const std::string path = dir.path("no/such/folder/dump.txt");
    const auto all = sources(real);
    // Has to stop the test, because the cases below index the sources from 0 to 3.
    ASSERT_EQ(all.size(), 4u);
    // Each number is the position of the source whose tables the listing needs. The bitmap listing
    // also runs on source 0, which has no bitmap tables, and must still report the open failure.
    const std::vector<std::pair<int, Listing>> cases = {
        {0, dumpCmapTable}, {0, dumpHeadTable}, {0, dumpHheaTable}, {0, dumpHmtxTable}, {0, dumpMaxpTable},
        {0, dumpLocaTable}, {0, dumpNameTable}, {0, dumpNameTableText}, {0, dumpOS2Table}, {0, dumpPostTable},
        {0, dumpKernTable}, {0, dumpGaspTable}, {0, dumpCvtTable}, {0, dumpFpgmTable}, {0, dumpPrepTable},
        {0, dumpShortCharacterListing}, {0, glyphs}, {0, bitmaps}, {1, dumpVheaTable}, {1, dumpVmtxTable},
        {1, dumpVORGTable}, {2, dumpEBLCTable}, {2, bitmaps}, {3, dumpFvarTable}, {3, dumpGvarTable},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        MemFont font;
        // The tables go in undamaged, so decoding succeeds and the dump file is the only thing
        // that can fail.
        for (const auto& [tag, table] : all[cases[i].first])
            font.add(tag.c_str(), table);
        EXPECT_EQ(cases[i].second(font.font(), path.c_str()), DUMP_ERR_OPEN) << i;
    }
}
