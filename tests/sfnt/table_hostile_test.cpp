// Every decoder over cut and corrupted copies of real tables: each either
// decodes or refuses, and never reads outside the bytes it was given (the
// sanitizers watch the reads).
#include "sfnt/sfnt_cmap.h"
#include "sfnt/sfnt_cvtgasp.h"
#include "sfnt/sfnt_ebdt.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_kern.h"
#include "sfnt/sfnt_metrics.h"
#include "sfnt/sfnt_name.h"
#include "sfnt/sfnt_os2.h"
#include "sfnt/sfnt_post.h"

#include "sfnt/table_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

using namespace vorna::test;

namespace {

// Decodes the bytes in an exact-size heap block, so that any read past the
// end is caught, and releases what it got.
using Decoder = std::function<SfntResult(const uint8_t*, uint32_t)>;

void decodeExact(const Decoder& decode, const std::vector<uint8_t>& bytes)
{
    uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    SfntResult r = decode(bytes.empty() ? nullptr : block, uint32_t(bytes.size()));
    EXPECT_TRUE(r == SFNT_OK || r >= 7000) << r;
    std::free(block);
}

template <class Record>
Decoder simple(SfntResult (*decode)(const uint8_t*, uint32_t, Record**), void (*release)(Record**))
{
    return [=](const uint8_t* b, uint32_t n) {
        Record* record = nullptr;
        SfntResult r = decode(b, n, &record);
        release(&record);
        return r;
    };
}

// A table of the bitmap-only font of the test set: the outline fonts have
// no embedded bitmap tables.
std::vector<uint8_t> bitmapFontTable(const char* tag)
{
    const std::string path = fontPath("terminus-normal.otb");
    EXPECT_FALSE(path.empty()) << "terminus-normal.otb (fonts-terminus-otb) is not installed";
    SfntFont* font = nullptr;
    std::vector<uint8_t> bytes;
    if (!path.empty() && SfntRead(&font, path.c_str()) == SFNT_OK)
        if (TableBytes b = findTable(font, tag))
            bytes = bytesOf(b);
    SfntFree(&font);
    return bytes;
}

struct Target {
    const char* tag;
    Decoder decode;
};

std::vector<Target> targets()
{
    return {
        {"head", simple<SfntHead>(SfntExtIntHead, SfntFreeHead)},
        {"hhea", simple<SfntHhea>(SfntExtIntHhea, SfntFreeHhea)},
        {"vhea", simple<SfntVhea>(SfntExtIntVhea, SfntFreeVhea)},
        {"maxp", [](const uint8_t* b, uint32_t n) { SfntMaxp* m = nullptr; auto r = SfntExtIntMaxp(b, &m, n); SfntFreeMaxp(&m); return r; }},
        {"OS/2", simple<SfntOs2>(SfntExtIntOs2, SfntFreeOs2)},
        {"name", simple<SfntName>(SfntExtIntName, SfntFreeName)},
        {"kern", simple<SfntKern>(SfntExtIntKern, SfntFreeKern)},
        {"gasp", simple<SfntGasp>(SfntExtIntGasp, SfntFreeGasp)},
        {"VORG", simple<SfntVorg>(SfntExtIntVorg, SfntFreeVorg)},
        {"post", simple<SfntPost>(SfntExtIntPost, SfntFreePost)},
        {"EBLC", simple<SfntEblc>(SfntExtIntEblc, SfntFreeEblc)},
        {"EBDT", [](const uint8_t* b, uint32_t n) { SfntEbdt* e = nullptr; auto r = SfntExtIntEbdt(b, &e, n); SfntFreeEbdt(&e); return r; }},
        {"cvt ", [](const uint8_t* b, uint32_t n) { SfntCvt* c = nullptr; auto r = SfntExtIntCvt(b, &c, n); SfntFreeCvt(&c); return r; }},
        {"cmap", [](const uint8_t* b, uint32_t n) { SfntCmap* c = nullptr; auto r = SfntExtIntCmap(b, &c, n); SfntFreeCmap(&c); return r; }},
        {"hmtx", [](const uint8_t* b, uint32_t n) { SfntHmtxMetric* m = nullptr; auto r = SfntExtIntHmtx(b, n, 40, 20, &m); SfntFreeHmtx(&m); return r; }},
        {"vmtx", [](const uint8_t* b, uint32_t n) { SfntVmtx* v = nullptr; auto r = SfntExtIntVmtx(b, n, &v, 40, 20); SfntFreeVmtx(&v); return r; }},
        {"loca", [](const uint8_t* b, uint32_t n) { SfntLoca* l = nullptr; auto r = SfntExtIntLoca(b, n, -1, &l); SfntFreeLoca(&l); return SfntFailed(r) || r == SFNT_OK ? r : SfntResult(SFNT_OK); }},
    };
}

TEST(HostileTables, CutAndCorruptedRealTables)
{
    uint32_t seed = 2026;
    auto next = [&] { seed = seed * 1664525 + 1013904223; return seed >> 8; };
    std::vector<Target> list = targets();
    for (const Target& t : list) {
        SCOPED_TRACE(t.tag);
        // One font per table kind is enough: the cuts and flips do the work.
        std::vector<uint8_t> original;
        for (const TestFont& f : testFonts())
            if (TableBytes b = findTable(f.font, t.tag)) {
                original = bytesOf(b);
                break;
            }
        if (original.empty())
            original = bitmapFontTable(t.tag);
        // Every kind has a real table to cut: a missing one is a set-up fault.
        if (original.empty()) {
            ADD_FAILURE() << "no test font has the table";
            continue;
        }
        // Large tables are cut down to a prefix: the headers and first records
        // are where the offsets and counts are.
        if (original.size() > 4096)
            original.resize(4096);
        for (uint32_t cut = 0; cut < original.size() && cut < 160; ++cut)
            decodeExact(t.decode, std::vector<uint8_t>(original.begin(), original.begin() + cut));
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes = original;
            for (int flips = 1 + int(next() % 4); flips > 0; --flips)
                bytes[next() % bytes.size()] = uint8_t(next());
            decodeExact(t.decode, bytes);
        }
    }
}

TEST(HostileTables, CorruptedGlyphs)
{
    uint32_t seed = 7;
    auto next = [&] { seed = seed * 1664525 + 1013904223; return seed >> 8; };
    for (const TestFont& f : testFonts()) {
        TableBytes glyf = findTable(f.font, "glyf");
        TableBytes locaBytes = findTable(f.font, "loca");
        if (!glyf)
            continue;
        SfntLoca* loca = nullptr;
        ASSERT_EQ(SfntExtIntLoca(locaBytes.data, locaBytes.length, -1, &loca), SFNT_OK);
        for (uint32_t g = 0; g + 1 < loca->count && g < 400; ++g) {
            std::vector<uint8_t> bytes(glyf.data + loca->offsets[g], glyf.data + loca->offsets[g + 1]);
            if (bytes.empty())
                continue;
            bytes[next() % bytes.size()] = uint8_t(next());
            decodeExact([](const uint8_t* b, uint32_t n) {
                SfntGlyph* glyph = nullptr;
                SfntResult r = SfntExtIntGlyph(b, n, &glyph);
                SfntFreeGlyph(&glyph);
                uint16_t count = 0;
                SfntGlyfInstructions(b, n, &count);
                SfntGlyfNumberOfPoints(b, n);
                SfntGlyfComponentCount(b, n);
                return r;
            }, bytes);
        }
        SfntFreeLoca(&loca);
        return;
    }
}

} // namespace
