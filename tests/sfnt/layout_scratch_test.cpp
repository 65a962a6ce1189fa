// A reverse chained single substitution read alone: the record when its own
// fields lie whole in the bytes, nothing when a count or field is cut, and
// cut coverages left to their own reader.
#include "sfnt/sfnt_layout_scratch.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

namespace {

TEST(LayoutScratch, ReverseChainRecordNeedsItsOwnFieldsWhole)
{
    // Format 1, coverage offset, one backtrack coverage, no lookahead, two
    // substitutes; both coverages of format 1.
    std::vector<uint8_t> bytes = {0, 1, 0, 16, 0, 1, 0, 24, 0, 0, 0, 2, 0, 7, 0, 8, // header (16 bytes)
                                  0, 1, 0, 2, 0, 5, 0, 6,                           // input coverage at 16
                                  0, 1, 0, 1, 0, 3};                                // backtrack coverage at 24
    SfntReverseChainRecord holder;
    ASSERT_TRUE(holder.read(SfntCursor(bytes.data(), bytes.size())));
    const ReverseChainSingleSubstFormat1Subtable& r = holder.get();
    ASSERT_EQ(r.GlyphCount, 2);
    EXPECT_EQ(r.Substitute[0], 7);
    EXPECT_EQ(r.Substitute[1], 8);
    ASSERT_EQ(r.BacktrackGlyphCount, 1);
    EXPECT_EQ(r.BacktrackCoverages[0].CoverageFormat, 1);
    EXPECT_EQ(r.LookaheadGlyphCount, 0);
    ASSERT_NE(r.Coverage, nullptr);
    EXPECT_EQ(r.Coverage->CoverageFormat, 1);

    // Any cut inside the record's own fields refuses it; a cut inside the
    // coverages does not (they are read as far as they go).
    for (size_t length = 0; length < bytes.size(); ++length) {
        SfntReverseChainRecord cut;
        EXPECT_EQ(cut.read(SfntCursor(bytes.data(), length)), length >= 16) << "length " << length;
    }

    // Another format is no record.
    bytes[1] = 2;
    EXPECT_FALSE(holder.read(SfntCursor(bytes.data(), bytes.size())));
}

} // namespace
