// The object graph under the layout table writer: identical objects kept
// once, offsets laid out to fit, shared objects copied where one copy cannot
// be reached, 32-bit offsets leading to spaces of their own.
#include "sfnt/sfnt_objectgraph.h"

#include <gtest/gtest.h>

namespace {

uint32_t leaf(SfntObjectGraph& g, uint16_t value, uint32_t words = 1)
{
    SfntObjectGraph::Builder b(g);
    for (uint32_t i = 0; i < words; ++i)
        b.u16(value);
    return b.finish();
}

uint16_t be16(const std::vector<uint8_t>& d, size_t at) { return static_cast<uint16_t>((d[at] << 8) | d[at + 1]); }

} // namespace

TEST(ObjectGraph, IdenticalObjectsAreKeptOnce)
{
    SfntObjectGraph g;
    uint32_t a = leaf(g, 7), b = leaf(g, 7), c = leaf(g, 8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Parents with the same bytes but other children differ.
    SfntObjectGraph::Builder p1(g), p2(g), p3(g);
    p1.offset16(a);
    p2.offset16(c);
    p3.offset16(b);
    uint32_t i1 = p1.finish(), i2 = p2.finish(), i3 = p3.finish();
    EXPECT_NE(i1, i2);
    EXPECT_EQ(i1, i3);
    // An object asked not to be shared gets a place of its own.
    SfntObjectGraph::Builder own(g);
    own.u16(7);
    EXPECT_NE(own.finish(false), a);

    SfntObjectGraph::Builder root(g);
    root.offset16(i1);
    root.offset16(i2);
    root.offset16(i3);
    std::vector<uint8_t> out;
    ASSERT_TRUE(g.layout(root.finish(), 1000, out, nullptr));
    // root (6), i1 (2), i2 (2), a (2), c (2): a written once.
    EXPECT_EQ(out.size(), 14u);
    EXPECT_EQ(be16(out, 0), be16(out, 4));
    EXPECT_EQ(be16(out, 6 + be16(out, 6)), 7);
}

TEST(ObjectGraph, SharedObjectOutOfReachIsCopied)
{
    // Two 40000-byte parents share one child: it cannot lie within 65535
    // bytes of both.
    SfntObjectGraph g;
    uint32_t shared = leaf(g, 0x5555, 4);
    auto big = [&](uint16_t fill) {
        SfntObjectGraph::Builder b(g);
        b.offset16(shared);
        for (int i = 0; i < 20000; ++i)
            b.u16(fill);
        return b.finish();
    };
    uint32_t a = big(1), b = big(2);
    SfntObjectGraph::Builder root(g);
    root.offset16(a);
    root.offset16(b);
    std::vector<uint8_t> out;
    SfntObjectGraph::Overflow overflow;
    ASSERT_TRUE(g.layout(root.finish(), 1000000, out, &overflow));
    size_t pa = be16(out, 0), pb = be16(out, 2);
    size_t ca = pa + be16(out, pa), cb = pb + be16(out, pb);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(be16(out, ca), 0x5555);
    EXPECT_EQ(be16(out, cb), 0x5555);
}

TEST(ObjectGraph, OverflowAndCapacityAndSpaces)
{
    // One parent of 70000 bytes before its only child: nothing cures it.
    SfntObjectGraph g;
    uint32_t child = leaf(g, 1);
    SfntObjectGraph::Builder big(g);
    big.offset16(child);
    for (int i = 0; i < 35000; ++i)
        big.u16(0);
    uint32_t parent = big.finish();
    SfntObjectGraph::Builder root(g);
    root.offset16(parent, true);
    uint32_t r = root.finish();
    std::vector<uint8_t> out;
    SfntObjectGraph::Overflow overflow;
    EXPECT_FALSE(g.layout(r, 1000000, out, &overflow));
    EXPECT_EQ(overflow.holder, parent);
    EXPECT_EQ(overflow.target, child);
    EXPECT_EQ(overflow.space, r);
    EXPECT_EQ(overflow.group, parent);

    // Too large for the capacity: no overflow named.
    uint32_t small = leaf(g, 3, 10);
    EXPECT_FALSE(g.layout(small, 19, out, &overflow));
    EXPECT_EQ(overflow.holder, SfntObjectGraph::kNone);
    EXPECT_TRUE(g.layout(small, 20, out, &overflow));

    // Behind a 32-bit offset the parent lies in a space of its own, and the
    // 16-bit offset to a child both spaces use is to a copy in each.
    SfntObjectGraph::Builder wide(g);
    wide.offset16(child);
    wide.offset32(parent);
    wide.offset16(child);
    ASSERT_FALSE(g.layout(wide.finish(), 1000000, out, &overflow)); // the parent still overflows
    SfntObjectGraph h;
    uint32_t c2 = leaf(h, 9);
    SfntObjectGraph::Builder inner(h);
    inner.offset16(c2);
    uint32_t in = inner.finish();
    SfntObjectGraph::Builder outer(h);
    outer.offset16(c2);
    outer.offset32(in);
    ASSERT_TRUE(h.layout(outer.finish(), 1000, out, &overflow));
    // outer (6), c2 (2) | inner (2), c2 again (2)
    ASSERT_EQ(out.size(), 12u);
    uint32_t far = (uint32_t(be16(out, 2)) << 16) | be16(out, 4);
    EXPECT_EQ(far, 8u);
    EXPECT_EQ(be16(out, 8 + be16(out, 8)), 9);
    EXPECT_EQ(be16(out, 8 + be16(out, 8)) , be16(out, be16(out, 0)));
}
