// The allowance of a table listing: a 'GPOS' or 'GSUB' whose damaged counts
// name the same large parts over and over lists no more than a multiple of
// the table's length, and says where it stops; real tables list whole.
#include "dumper/dump_budget.h"
#include "dumper/dump_gpos.h"
#include "dumper/dump_gsub.h"
#include "dumper/dump_registry.h"
#include "layout_support.h"
#include "support/SfntBuilder.h"
#include "support/TestFonts.h"

#include <gtest/gtest.h>

using namespace layouttest;

namespace {

constexpr uint32_t kLength = 3500;
// Where every record's offset points, from the script and feature lists.
constexpr uint16_t kShared = 62;

// The script and feature lists start at byte 10 and count 0xFFFF records,
// which the reader cuts to what fits. Every word past the counts is the
// offset kShared, so the records all name one script whose default
// language system counts 0xFFFF feature indices: about 580 scripts of 1,700
// indices each, two lines an index.
std::vector<uint8_t> damagedLayoutTable()
{
    vorna::test::Bytes t;
    t.u32(0x00010000).u16(10).u16(10).u16(0);
    t.u16(0xFFFF);
    while (t.size() < 10u + kShared)
        t.u16(kShared);
    // The script: its default language system right behind it and no other;
    // as a feature, no lookups.
    t.u16(4).u16(0);
    t.u16(0).u16(0xFFFF).u16(0xFFFF);
    while (t.size() < kLength)
        t.u16(kShared);
    return t.data();
}

uint32_t tagOf(const char* t)
{
    return SFNT_TAG(t[0], t[1], t[2], t[3]);
}

// Counts what it takes, up to a limit far past the allowance.
class CountingSink : public DumpSink {
public:
    explicit CountingSink(size_t limit) : limit_(limit) {}
    bool take(const char* data, size_t n) override
    {
        if (n > limit_ - held.size()) {
            stopped_ = true;
            return false;
        }
        held.append(data, n);
        return true;
    }
    bool stopped() const override { return stopped_; }
    std::string held;

private:
    size_t limit_;
    bool stopped_ = false;
};

struct DamagedCase {
    const char* tag;
    DumpListingRoutine routine;
};

const DamagedCase kDamaged[] = {{"GPOS", dumpGPOSTable}, {"GSUB", dumpGSUBTable}};

} // namespace

TEST(ListingBudget, RepeatedPartsListNoMoreThanAMultipleOfTheTable)
{
    const std::vector<uint8_t> table = damagedLayoutTable();
    ASSERT_EQ(table.size(), kLength);
    const uint64_t allowance = DumpListingBudget::allowance(kLength, 0);
    // Room for the closing line beyond the allowance.
    const uint64_t bound = allowance + 512;
    ASSERT_LT(bound, 1100u * kLength + (uint64_t(1) << 20));
    for (const DamagedCase& c : kDamaged) {
        SCOPED_TRACE(c.tag);
        MemFont font;
        font.add(c.tag, table);
        // Unbounded, the walk writes on and on: here it stops at 8 times
        // the allowance.
        {
            const std::string path = dumpPath("budget_unbounded.txt");
            CountingSink sink(size_t(8 * allowance));
            DumpSinkBinding binding(path.c_str(), &sink);
            c.routine(font.font(), path.c_str());
            EXPECT_TRUE(sink.stopped());
        }
        // To a file, and into the dump window's sink.
        const std::string path = dumpPath("budget_file.txt");
        EXPECT_EQ(dumpTableListing(font.font(), tagOf(c.tag), path.c_str()), DUMP_OK);
        const std::string file = readText(path);
        EXPECT_LE(file.size(), bound);
        EXPECT_GT(file.size(), allowance);
        EXPECT_TRUE(contains(file, "Number of Script Records: "));
        EXPECT_TRUE(contains(file, std::string("[NOTE] The listing of the '") + c.tag + "' table stops here"));

        const std::string bound_path = dumpPath("budget_sink.txt");
        CountingSink window(size_t(16) << 20);
        {
            DumpSinkBinding binding(bound_path.c_str(), &window);
            EXPECT_EQ(dumpTableListing(font.font(), tagOf(c.tag), bound_path.c_str()), DUMP_OK);
        }
        EXPECT_FALSE(window.stopped());
        EXPECT_EQ(window.held, file);
    }
}

// Tables of real fonts list whole, as their routines list them.
TEST(ListingBudget, RealTablesListWhole)
{
    const std::string file = vorna::test::fontPath("DejaVuSans.ttf");
    ASSERT_FALSE(file.empty());
    SfntFont* font = nullptr;
    ASSERT_EQ(SfntRead(&font, file.c_str()), 0);
    for (const char* tag : {"GSUB", "cmap", "hmtx"}) {
        SCOPED_TRACE(tag);
        const std::string whole = dumpPath("budget_whole.txt");
        const std::string budgeted = dumpPath("budget_budgeted.txt");
        ASSERT_EQ(dumpListingForTag(tagOf(tag))->glyphNames, std::string(tag) == "GSUB");
        ASSERT_EQ(fillDumpGlyphNamesFrom(nullptr, nullptr), 0);
        dumpListingForTag(tagOf(tag))->routine(font, whole.c_str());
        freeDumpGlyphNames();
        EXPECT_EQ(dumpTableListing(font, tagOf(tag), budgeted.c_str()), DUMP_OK);
        EXPECT_EQ(readText(budgeted), readText(whole));
        EXPECT_GT(readText(whole).size(), 10000u);
    }
    SfntFree(&font);
}
