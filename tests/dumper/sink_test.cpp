// Listings written into a sink bound to their path: the sink gets what the
// file would, and once it takes no more the listings stop walking their
// tables, so that a table whose offsets name one large part many times over
// costs no more than the sink's bound.
#include "layout_support.h"

#include "dumper/dump_frame.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_sink.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace layouttest;

namespace {

// Holds up to `limit` bytes, or stops after `calls` pieces (a cancel), and
// counts what is offered after it stopped.
class SinkTestSink : public DumpSink {
public:
    explicit SinkTestSink(size_t limit, size_t calls = size_t(-1)) : limit_(limit), calls_(calls) {}

    bool take(const char* data, size_t n) override
    {
        if (stopped_) {
            offeredAfterStop += n;
            return false;
        }
        if (calls_-- == 0 || n > limit_ - held.size()) {
            held.append(data, std::min(n, limit_ - held.size()));
            stopped_ = true;
            return false;
        }
        held.append(data, n);
        return true;
    }
    bool stopped() const override { return stopped_; }

    std::string held;
    size_t offeredAfterStop = 0;

private:
    size_t limit_;
    size_t calls_;
    bool stopped_ = false;
};

// A 'GPOS' of a few hundred bytes whose feature records all name one feature,
// whose lookup indices all name one single adjustment over a coverage range
// of `covered` glyphs: its listing repeats that lookup features x indices
// times, about 1.3 MB each for the whole glyph range.
std::vector<uint8_t> repeatingGpos(int features, int indices, uint32_t covered)
{
    auto coverage = piece();
    coverage->u16s({2, 1, 0, covered - 1, 0});
    auto single = piece();
    single->u16(1).off(coverage).u16(0x0001).s16(-7);
    auto feature = piece();
    feature->u16(0).u16(uint32_t(indices));
    for (int i = 0; i < indices; ++i)
        feature->u16(0);
    auto list = piece();
    list->u16(uint32_t(features));
    for (int i = 0; i < features; ++i)
        list->tag("kern").off(feature);
    return layoutTable(emptyList(), list, lookupList({{1, 0, {single}}}));
}

} // namespace

TEST(DumpSinkListing, SinkGetsWhatTheFileGets)
{
    MemFont font;
    font.add("GPOS", repeatingGpos(2, 2, 10));
    const std::string path = dumpPath("sink_same.txt");
    ASSERT_EQ(dumpTableDirectory(font.font(), path.c_str()), DUMP_OK);
    ASSERT_EQ(dumpGPOSTable(font.font(), path.c_str()), DUMP_OK);
    const std::string file = readText(path);
    ASSERT_GT(file.size(), 1000u);

    const std::string bound = dumpPath("sink_bound.txt");
    SinkTestSink sink(size_t(1) << 30);
    {
        DumpSinkBinding binding(bound.c_str(), &sink);
        EXPECT_EQ(dumpTableDirectory(font.font(), bound.c_str()), DUMP_OK);
        EXPECT_EQ(dumpGPOSTable(font.font(), bound.c_str()), DUMP_OK);
    }
    EXPECT_EQ(sink.held, file);
    EXPECT_FALSE(sink.stopped());
    EXPECT_FALSE(std::filesystem::exists(bound)) << "nothing goes to the file of a bound path";
    // The binding ends with its scope.
    EXPECT_EQ(dumpSinkOf(bound.c_str()), nullptr);
}

TEST(DumpSinkListing, RepeatingGposStopsAtTheBound)
{
    // 4 x 4 listings of a 65,536-glyph lookup: about 21 MB from 124 bytes.
    const std::vector<uint8_t> table = repeatingGpos(4, 4, 65536);
    ASSERT_LT(table.size(), 200u);
    MemFont font;
    font.add("GPOS", table);
    const size_t limit = size_t(1) << 20;

    struct Case {
        const char* name;
        size_t limit;
        size_t calls;
    } cases[] = {{"bound", limit, size_t(-1)}, {"cancelled", size_t(1) << 30, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dumpPath("sink_stop.txt");
        SinkTestSink sink(c.limit, c.calls);
        {
            DumpSinkBinding binding(path.c_str(), &sink);
            // Stopping at the sink's bound is no failure of the listing.
            EXPECT_EQ(dumpGPOSTable(font.font(), path.c_str()), DUMP_OK);
            EXPECT_TRUE(dumpPathStopped(path.c_str()));
        }
        EXPECT_TRUE(sink.stopped());
        EXPECT_LE(sink.held.size(), c.limit);
        EXPECT_TRUE(contains(sink.held, "For the following 65536 GlyphID(s):"));
        // The walk ends within a line or a stream buffer of the stop, not
        // after the remaining 20 MB.
        EXPECT_LT(sink.offeredAfterStop, size_t(16) << 10);
    }
}
