// Every decoder over cut and corrupted copies of real tables: each either
// decodes or refuses, and never reads outside the bytes it was given (the
// sanitizers watch the reads).
#include "sfnt/sfnt_codec.h"
#include "sfnt/sfnt_record.h"
#include "sfnt/sfnt_glyf.h"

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

// Every codec of the library, with counts that fit the cut tables.
Decoder decoderOf(const SfntCodec& codec)
{
    return [&codec](const uint8_t* b, uint32_t n) {
        SfntCodecContext context;
        context.numGlyphs = 40;
        context.numberOfHMetrics = 20;
        context.numberOfVMetrics = 20;
        SfntCodecRecord record(codec);
        return record.decode(b, n, &context);
    };
}

TEST(HostileTables, CutAndCorruptedRealTables)
{
    uint32_t seed = 2026;
    auto next = [&] { seed = seed * 1664525 + 1013904223; return seed >> 8; };
    int count = 0;
    const SfntCodec* codecs = SfntCodecs(&count);
    for (int i = 0; i < count; ++i) {
        char tag[5];
        SfntTagToString(codecs[i].tag, tag);
        const Decoder decode = decoderOf(codecs[i]);
        SCOPED_TRACE(tag);
        // One font per table kind is enough: the cuts and flips do the work.
        std::vector<uint8_t> original;
        for (const TestFont& f : testFonts())
            if (TableBytes b = findTable(f.font, tag)) {
                original = bytesOf(b);
                break;
            }
        if (original.empty())
            continue;
        // Large tables are cut down to a prefix: the headers and first records
        // are where the offsets and counts are.
        if (original.size() > 4096)
            original.resize(4096);
        for (uint32_t cut = 0; cut < original.size() && cut < 160; ++cut)
            decodeExact(decode, std::vector<uint8_t>(original.begin(), original.begin() + cut));
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> bytes = original;
            for (int flips = 1 + int(next() % 4); flips > 0; --flips)
                bytes[next() % bytes.size()] = uint8_t(next());
            decodeExact(decode, bytes);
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
