/*
 * Pins down a set of 32-bit index ranges and the node selection that pairs such a set with a node
 * path. Ranges enter through add, an array, text or binary pairs, and each route has to end in the
 * same form: sorted, merged, with no two ranges touching. That form is what lets the tests compare
 * results with plain equality. The later tests take the set out again as text or bytes and check
 * how path and first range behave on copy and reset.
 */
#include "datatree/QZEBffSelection.h"
#include "datatree/zebselection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Sel = zebselection<unsigned long>;
using Ranges = std::vector<Sel::range_type>;

// Feeds the ranges to add one at a time in list order, so the result is already normalised and may
// hold fewer ranges than the list.
Sel make(std::initializer_list<Sel::range_type> ranges)
{
    Sel s;
    for (const auto& r : ranges)
        s.add(r.first, r.second);
    return s;
}

TEST(SelectionTest, IndicesAre32BitWhateverTheWidthOfLong)
{
    // unsigned long has 64 bits on many platforms, yet an index has to stay at four bytes, because
    // the binary form stores each range as two 32-bit words.
    static_assert(sizeof(Sel::index_type) == 4);
    Sel s;
    EXPECT_EQ(s.lowerBound(), 0u);
    EXPECT_EQ(s.upperBound(), 0xffffffffu);
}

TEST(SelectionTest, AddingNormalisesToSortedMergedRanges)
{
    struct Case {
        Ranges add;
        Ranges expected;
    };
    // Bounds are inclusive, so 5-7 and 8-9 touch and become 5-9, while 5-7 and 9 leave out 8 and
    // stay apart. With the upper bound present, computing last + 1 in 32 bits would give 0, which
    // the final two rows guard against.
    const Case cases[] = {
        {{{5, 7}, {8, 9}}, {{5, 9}}},                     // touching ranges merge
        {{{5, 7}, {9, 9}}, {{5, 7}, {9, 9}}},             // a gap keeps them apart
        {{{7, 3}}, {{3, 7}}},                             // reversed bounds
        {{{10, 12}, {1, 2}, {3, 4}}, {{1, 4}, {10, 12}}}, // sorted and merged
        {{{1, 10}, {2, 3}}, {{1, 10}}},                   // contained range absorbed
        {{{0, 0xffffffff}, {4, 4}}, {{0, 0xffffffff}}},   // no wrap at the upper bound
        {{{0xfffffff0, 0xffffffff}, {0xfffffff5, 0xfffffff6}}, {{0xfffffff0, 0xffffffff}}},
    };
    for (const Case& c : cases) {
        Sel s;
        for (const auto& r : c.add)
            s.add(r.first, r.second);
        EXPECT_EQ(s.ranges(), c.expected);
    }
    // The array constructor has to normalise as add does: 9-8 is turned into 8-9, and 1 and 2 join
    // to 1-2.
    Sel fromArray(Ranges{{9, 8}, {1, 1}, {2, 2}});
    EXPECT_EQ(fromArray.ranges(), (Ranges{{1, 2}, {8, 9}}));

    // Adding a whole selection merges range by range: 3 extends 1-2 to 1-3, and 6-7 stays separate
    // because 4 and 5 are absent.
    Sel a = make({{1, 2}});
    a.add(make({{3, 3}, {6, 7}}));
    EXPECT_EQ(a.ranges(), (Ranges{{1, 3}, {6, 7}}));
}

TEST(SelectionTest, InvertIsTheComplementWithinTheBounds)
{
    // The gaps around 2-3 and 7 are 0-1, 4-6 and 8 up to the bound. Inverting twice must restore
    // the start exactly.
    Sel s = make({{2, 3}, {7, 7}});
    const Sel original = s;
    s.invert();
    EXPECT_EQ(s.ranges(), (Ranges{{0, 1}, {4, 6}, {8, 0xffffffff}}));
    s.invert();
    EXPECT_EQ(s.ranges(), original.ranges());

    // The empty set and the full range are each other's complement, so neither may be treated as a
    // case with nothing to do.
    Sel empty;
    empty.invert();
    EXPECT_EQ(empty.ranges(), (Ranges{{0, 0xffffffff}}));
    empty.invert();
    EXPECT_TRUE(empty.isEmpty());

    // With both bounds selected there is no gap before the first range or after the last; stepping
    // past either end would wrap and produce a false range.
    Sel edges = make({{0, 0}, {0xffffffff, 0xffffffff}});
    edges.invert();
    EXPECT_EQ(edges.ranges(), (Ranges{{1, 0xfffffffe}}));
}

TEST(SelectionTest, TextForm)
{
    // The argument of toString picks the form: -1 gives decimal, 1 to 3 give hexadecimal with two
    // digits per byte, and 0 or a width as large as 9 gives eight digits. A single index is
    // written without a dash.
    Sel s = make({{1, 1}, {3, 4}});
    EXPECT_STREQ(s.toString(-1), "1, 3 - 4");
    EXPECT_STREQ(s.toString(0), "0x00000001, 0x00000003 - 0x00000004");
    Sel t = make({{3, 7}, {12, 12}});
    EXPECT_STREQ(t.toString(-1), "3 - 7, 12");
    Sel u = make({{0x20, 0x7e}});
    EXPECT_STREQ(u.toString(1), "0x20 - 0x7e");
    EXPECT_STREQ(u.toString(2), "0x0020 - 0x007e");
    EXPECT_STREQ(u.toString(3), "0x000020 - 0x00007e");
    EXPECT_STREQ(u.toString(9), "0x00000020 - 0x0000007e");
    EXPECT_STREQ(Sel().toString(-1), "");
    Sel big = make({{0xfffffffe, 0xffffffff}});
    EXPECT_STREQ(big.toString(-1), "4294967294 - 4294967295");
}

TEST(SelectionTest, ReadingTheTextForm)
{
    using Items = std::vector<std::string>;
    // before is the selection already held, to show that reading adds to it; unread lists the
    // items that were refused, as trimmed text.
    struct Case {
        Ranges before;
        const char* text;
        Ranges expected;
        Items unread;
    };
    // Items are judged one by one, so a bad one is left out whole and its neighbours still count.
    // Numbers follow C prefixes: 010 is 8, and 0400-0477 is 256-319, or 0x100-0x13f.
    const Case cases[] = {
        {{}, "Glyphs: 0x10-0x12, 7, 010", {{7, 8}, {16, 18}}, {}}, // label skipped, octal 010
        {{}, "5 6, 9", {{9, 9}}, {"5 6"}},                          // second number without '-'
        {{}, "-3, 4", {{4, 4}}, {"-3"}},                            // '-' before the first number
        {{}, "5 -", {{5, 5}}, {}},                                  // '-' without a second number
        {{}, "3000000000", {}, {"3000000000"}},                     // beyond 31 bits
        {{}, "1 - 2 - 3, 8", {{8, 8}}, {"1 - 2 - 3"}},              // second '-'
        {{}, "x, 2", {{2, 2}}, {"x"}},                              // not a number
        {{}, "ff, 0xff", {{255, 255}}, {"ff"}},                     // hex digits need 0x
        {{}, "9 - 4", {{4, 9}}, {}},                                // reversed range
        {{}, "a: b: 1,,2 ,", {{1, 2}}, {}},                         // last ':' and empty items
        {{}, "  3 -7  ,12", {{3, 7}, {12, 12}}, {}},
        {{}, "1, 2 x", {{1, 1}}, {"2 x"}},                          // malformed last item
        {{}, "0041-005A , 0400-0477", {{0x100, 0x13f}}, {"0041-005A"}}, // leading zeros are octal
        {{{1, 1}}, "2", {{1, 2}}, {}},                              // adds to what is there
        {{{1, 1}}, "", {{1, 1}}, {}},
    };
    // Each text is read twice, without and with a list for refused items, since asking for the
    // list must not change which ranges are taken.
    for (const Case& c : cases) {
        Sel s(c.before);
        s.fromString(c.text);
        EXPECT_EQ(s.ranges(), c.expected) << c.text;
        Sel named(c.before);
        Items unread;
        named.fromString(c.text, &unread);
        EXPECT_EQ(named.ranges(), c.expected) << c.text;
        EXPECT_EQ(unread, c.unread) << c.text;
    }
    // A null text leaves the selection as it was, just like an empty one.
    Sel s = make({{4, 4}});
    s.fromString(nullptr);
    EXPECT_EQ(s.ranges(), (Ranges{{4, 4}}));

    // Round trip through the text form.
    Sel r = make({{0, 3}, {9, 9}, {100, 2000}});
    Sel back;
    back.fromString(r.toString(-1));
    EXPECT_EQ(back.ranges(), r.ranges());
    // The 0x prefix matters here: 9 is written as 0x0009, and without the prefix its leading zeros
    // would mark it as octal.
    Sel hex;
    hex.fromString(r.toString(2));
    EXPECT_EQ(hex.ranges(), r.ranges());
}

TEST(SelectionTest, BinaryFormHasEightBytesPerRange)
{
    // A null buffer asks for the size only: two ranges of eight bytes make 16.
    Sel s = make({{1, 2}, {5, 9}});
    unsigned bytes = 0;
    s.getRanges(nullptr, &bytes);
    EXPECT_EQ(bytes, 16u);

    // Eight bytes cannot hold the 16 needed, so nothing is copied, not even the first pair, and
    // the count comes back as 0.
    uint32_t small[2] = {0xdead, 0xbeef};
    bytes = 8;
    s.getRanges(small, &bytes);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(small[0], 0xdeadu);

    uint32_t out[4] = {};
    bytes = sizeof out;
    s.getRanges(out, &bytes);
    EXPECT_EQ(bytes, 16u);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[1], 2u);
    EXPECT_EQ(out[2], 5u);
    EXPECT_EQ(out[3], 9u);

    // A byte count of 12 reads one whole pair; pairs are ordered and merged.
    const uint32_t in[4] = {7, 3, 100, 200};
    // 12 / 8 gives one whole pair, so 7, 3 is read as 3-7 and 100, 200 is ignored. The earlier
    // 50-60 disappears, as setRanges replaces where add extends.
    unsigned twelve = 12;
    Sel t = make({{50, 60}});
    t.setRanges(in, &twelve);
    EXPECT_EQ(t.ranges(), (Ranges{{3, 7}}));
    const uint32_t touching[4] = {5, 6, 1, 4};
    unsigned sixteen = 16;
    t.setRanges(touching, &sixteen);
    EXPECT_EQ(t.ranges(), (Ranges{{1, 6}}));
    // Null data clears the selection even though the count still says 16.
    t.setRanges(nullptr, &sixteen);
    EXPECT_TRUE(t.isEmpty());
}

TEST(SelectionTest, NodeSelection)
{
    // The bounds arrive reversed and are put in order, so first is 2 and last is 4.
    QZEBffSelection a("/OTF/cmap/List", 4, 2);
    EXPECT_STREQ(a.nodepath(), "/OTF/cmap/List");
    EXPECT_EQ(a.first(), 2u);
    EXPECT_EQ(a.last(), 4u);

    // unsigned(-1) stands for no index. One such bound is enough to leave the selection without a
    // range, and both first and last then return it.
    QZEBffSelection none("/x", 3, unsigned(-1));
    EXPECT_FALSE(none.hasRange());
    EXPECT_EQ(none.first(), unsigned(-1));
    EXPECT_EQ(none.last(), unsigned(-1));

    QZEBffSelection empty(nullptr, 1, 1);
    EXPECT_STREQ(empty.nodepath(), "");

    // first and last are the bounds of the first range only.
    a.indices().add(0, 0);
    a.indices().add(8, 9);
    EXPECT_EQ(a.first(), 0u);
    EXPECT_EQ(a.last(), 0u);
    QZEBffSelection copy(a);
    EXPECT_STREQ(copy.nodepath(), "/OTF/cmap/List");
    EXPECT_EQ(copy.indices().ranges(), a.indices().ranges());

    // set replaces path and indices together; nothing of the copied ranges survives.
    copy.set("/y", 7, 7);
    EXPECT_STREQ(copy.nodepath(), "/y");
    EXPECT_EQ(copy.indices().ranges(), (Ranges{{7, 7}}));
    copy.set(nullptr, unsigned(-1), 3);
    EXPECT_STREQ(copy.nodepath(), "");
    EXPECT_FALSE(copy.hasRange());
    // The copy is independent of its source.
    EXPECT_STREQ(a.nodepath(), "/OTF/cmap/List");
}

} // namespace
