/*
 * Checks the kern codec on both header layouts, and the cvt and gasp codecs beside it. Tables are
 * built word by word or taken from real fonts, decoded into native records, sometimes edited in
 * place, and encoded again for a byte comparison. Edits to a decoded kern show which fields the
 * encoder obeys: version and format select the layout, while the search words of format 0 are
 * worked out afresh from the pair count. Each record is released through its own free function,
 * which clears the pointer for the next decode.
 */
#include "sfnt/sfnt_cvtgasp.h"
#include "sfnt/sfnt_kern.h"

#include "sfnt/table_fixture.h"
#include "support/SfntBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace vorna::test;

namespace {

// Builds a format-0 body: an 8-byte header and 6 bytes a pair, so 26 bytes for three pairs. The
// three search words stay zero to show that the encoder computes them. Pair i is (i + 1, i + 2)
// with value -i - 10, in rising order of left glyph.
Bytes format0Body(uint32_t nPairs)
{
    Bytes b;
    b.u16(nPairs).u16(0).u16(0).u16(0);
    for (uint32_t i = 0; i < nPairs; ++i)
        b.u16(i + 1).u16(i + 2).s16(-int32_t(i) - 10);
    return b;
}

TEST(KernTable, Version0Format0)
{
    Bytes t;
    auto body = format0Body(3);
    // A version-0 subtable header takes 6 bytes and its length includes them, 32 here. With the
    // 4-byte table header the whole is 36 bytes.
    t.u16(0).u16(1).u16(0).u16(6 + uint32_t(body.size())).u16(0x0001).raw(body);
    SfntKern* kern = nullptr;
    ASSERT_EQ(SfntExtIntKern(t.data().data(), uint32_t(t.size()), &kern), SFNT_OK);
    ASSERT_EQ(kern->nTables, 1u);
    // The reference points into kern, so it must not be used once SfntFreeKern has run.
    SfntKernSubtable& s = kern->subtables[0];
    EXPECT_EQ(s.format, 0);
    EXPECT_EQ(SfntKernFormat0Header(&s)->nPairs, 3);
    EXPECT_EQ(SfntKernPairs(&s)[2].value, -12);
    Block out;
    ASSERT_EQ(SfntIntExtKern(kern, &out.data, &out.length), SFNT_OK);
    ASSERT_EQ(out.length, 36u);
    // The largest power of two not above 3 pairs is 2, which gives 6 * 2 = 12, its exponent 1, and
    // 6 * (3 - 2) = 6 for the pair left over.
    EXPECT_EQ(SfntGetUShort(out.data + 12), 12);  // searchRange
    EXPECT_EQ(SfntGetUShort(out.data + 14), 1);   // entrySelector
    EXPECT_EQ(SfntGetUShort(out.data + 16), 6);   // rangeShift

    // The format field decides the written coverage's high byte.
    s.format = 2;
    // For formats other than 0 the encoder goes by the stored length, so it is set to match the
    // data the subtable still holds: header, pair header and three pairs.
    s.length = 6 + 8 + 18;
    Block retyped;
    ASSERT_EQ(SfntIntExtKern(kern, &retyped.data, &retyped.length), SFNT_OK);
    // The low byte keeps the flags that were read, and the high byte is the new format.
    EXPECT_EQ(SfntGetUShort(retyped.data + 8), 0x0201);

    // Version 1: 32-bit header fields and an end marker after the pairs.
    s.format = 0;
    kern->version = 1;
    Block v1;
    ASSERT_EQ(SfntIntExtKern(kern, &v1.data, &v1.length), SFNT_OK);
    // 8 bytes of table header, 8 of subtable header, 26 of body and 6 of marker. The marker
    // therefore starts at 42.
    ASSERT_EQ(v1.length, 48u);
    EXPECT_EQ(std::vector<uint8_t>(v1.data + 42, v1.data + 48), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));
    SfntFreeKern(&kern);

    // Read back: the next subtable starts after the marker.
    Bytes two;
    // The first subtable is taken over as written, 40 bytes with its marker, and a 12-byte one is
    // put behind it. A decoder that stepped over the pairs but not the marker would read the
    // second header 6 bytes too early.
    two.u32(0x00010000).u32(2).raw(std::vector<uint8_t>(v1.data + 8, v1.data + 48));
    // In version 1 the format is in the low byte of the coverage word, not the high byte as in
    // version 0.
    two.u32(8 + 4).u16(0x0002).u16(0).u16(0xABCD).u16(0x1234);
    ASSERT_EQ(SfntExtIntKern(two.data().data(), uint32_t(two.size()), &kern), SFNT_OK);
    ASSERT_EQ(kern->nTables, 2u);
    EXPECT_EQ(kern->subtables[1].format, 2);
    uint16_t word;
    std::memcpy(&word, kern->subtables[1].data, 2);
    EXPECT_EQ(word, 0xABCD);
    Block back;
    ASSERT_EQ(SfntIntExtKern(kern, &back.data, &back.length), SFNT_OK);
    EXPECT_EQ(back.bytes(), two.data());
    SfntFreeKern(&kern);
}

TEST(KernTable, Refusals)
{
    SfntKern* kern = nullptr;
    Bytes v2;
    v2.u16(2).u16(0);
    EXPECT_EQ(SfntExtIntKern(v2.data().data(), 4, &kern), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(kern, nullptr);

    // Pairs past the table end, and more subtables than bytes.
    Bytes t;
    auto body = format0Body(3);
    t.u16(0).u16(1).u16(0).u16(6 + uint32_t(body.size())).u16(0x0001).raw(body);
    // One byte short, so the value of the third pair is cut in half.
    EXPECT_EQ(SfntExtIntKern(t.data().data(), uint32_t(t.size()) - 1, &kern), SFNT_ERR_BAD_DATA);
    Bytes many;
    // Multiplied by any record size that is a multiple of 4, this count wraps to 0 in 32 bits, so
    // it has to be held against the 8 bytes present without such a product.
    many.u32(0x00010000).u32(0x40000000);
    EXPECT_EQ(SfntExtIntKern(many.data().data(), 8, &kern), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(kern, nullptr);

    // A version-0 subtable of another format whose length does not fit 16
    // bits cannot be written: no reader could find its end.
    Bytes other;
    other.u16(0).u16(1).u16(0).u16(6 + 2).u16(0x0201).u16(0xABCD);
    ASSERT_EQ(SfntExtIntKern(other.data().data(), uint32_t(other.size()), &kern), SFNT_OK);
    // Only the length field is raised; the data is still 2 bytes long. The refusal must come
    // before the body is read.
    kern->subtables[0].length = 0x10000;
    Block out;
    EXPECT_EQ(SfntIntExtKern(kern, &out.data, &out.length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(out.data, nullptr);
    SfntFreeKern(&kern);
}

TEST(KernTable, LargeVersion0Format0SubtableWrapsItsLength)
{
    // 10921 pairs: 14 + 6 * 10921 = 65540 bytes, written as length 4 like
    // other font tools do; readers step over the pairs by their count. A
    // format-2 subtable follows, to show that its start is found.
    auto bigBody = format0Body(10921);
    Bytes t;
    // A length of 4 is even less than the 6-byte subtable header, so it cannot be used to find the
    // next subtable. The real size has to come from the pair count.
    t.u16(0).u16(2).u16(0).u16(4).u16(0x0001).raw(bigBody);
    t.u16(0).u16(6 + 2).u16(0x0200).u16(0xABCD);
    SfntKern* kern = nullptr;
    ASSERT_EQ(SfntExtIntKern(t.data().data(), uint32_t(t.size()), &kern), SFNT_OK);
    ASSERT_EQ(kern->nTables, 2u);
    EXPECT_EQ(SfntKernPairs(&kern->subtables[0])[10920].left, 10921);
    EXPECT_EQ(kern->subtables[1].format, 2);
    Block out;
    // The warning goes to standard output, so the capture is placed around the encode alone.
    testing::internal::CaptureStdout();
    SfntResult written = SfntIntExtKern(kern, &out.data, &out.length);
    std::string said = testing::internal::GetCapturedStdout();
    // Released before the assertions, so that a failed one does not leave the record behind.
    SfntFreeKern(&kern);
    ASSERT_EQ(written, SFNT_OK);
    EXPECT_EQ(said, "[WARNING] 'kern' subtable of 10921 pairs is longer than 65535 bytes; its length field wraps.\n");
    ASSERT_EQ(out.length, t.size());
    EXPECT_EQ(SfntGetUShort(out.data + 6), 4);
    // Written as read, apart from the binary-search words computed anew.
    std::vector<uint8_t> expected = t.data();
    // 8192 is the largest power of two not above 10921, with exponent 13. The three words become
    // 49152, 13 and 16374, in place of the zeros in the input.
    SfntPutUShort(6 * 8192, &expected[12]);
    SfntPutUShort(13, &expected[14]);
    SfntPutUShort(6 * (10921 - 8192), &expected[16]);
    EXPECT_EQ(out.bytes(), expected);

    // The pair count read back is bounded by the table.
    EXPECT_EQ(SfntExtIntKern(out.data, out.length - 9, &kern), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(kern, nullptr);
}

TEST(KernTable, StateTableWordsConvertBothWays)
{
    // A version-1 format-1 body: header words, class table, two rows of two
    // states, an entry table and a value table.
    Bytes body;
    // The offsets count from the start of this body: 10 bytes of header words, 6 of class table, 4
    // of state rows and 4 of entries lead to 10, 16, 20 and 24. They tell the codec which parts
    // are words and which are single bytes.
    body.u16(2).u16(10).u16(16).u16(20).u16(24);   // stateSize, class, state, entry, value
    body.u16(5).u16(2).u8(1).u8(2);                // firstGlyph, nGlyphs, classes
    body.u8(0).u8(1).u8(1).u8(0);                  // state rows
    body.u16(0x0102).u16(0x0304);                  // entries
    body.u16(0xFFF0);                              // values
    Bytes t;
    t.u32(0x00010000).u32(1).u32(8 + uint32_t(body.size())).u16(0x8001).u16(0).raw(body);
    SfntKern* kern = nullptr;
    ASSERT_EQ(SfntExtIntKern(t.data().data(), uint32_t(t.size()), &kern), SFNT_OK);
    uint16_t entry;
    // Offset 20 is the first entry, a word that must be in host order after decoding.
    std::memcpy(&entry, kern->subtables[0].data + 20, 2);
    EXPECT_EQ(entry, 0x0102);
    // Had the class bytes been swapped as a word, the 2 of the second glyph would stand here.
    EXPECT_EQ(kern->subtables[0].data[14], 1);  // class bytes unconverted
    Block out;
    ASSERT_EQ(SfntIntExtKern(kern, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), t.data());
    SfntFreeKern(&kern);
}

TEST(KernTable, RealFontsRoundTrip)
{
    // kern is optional in a font, so the count keeps the test from passing when no font has one.
    int seen = 0;
    for (const TestFont& f : testFonts()) {
        TableBytes t = findTable(f.font, "kern");
        if (!t)
            continue;
        SCOPED_TRACE(f.name);
        ++seen;
        SfntKern* kern = nullptr;
        ASSERT_EQ(SfntExtIntKern(t.data, t.length, &kern), SFNT_OK);
        Block out;
        ASSERT_EQ(SfntIntExtKern(kern, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(out.bytes(), bytesOf(t));
        SfntFreeKern(&kern);
    }
    EXPECT_GT(seen, 0);
}

TEST(CvtGasp, CodecsAndSorting)
{
    // Three 16-bit values and an odd seventh byte. The decoder drops that byte, so 6 bytes are
    // written and the two after them are padding.
    const uint8_t cvtBytes[] = {0x00, 0x10, 0xFF, 0xFE, 0x01, 0x00, 0x7F};
    SfntCvt* cvt = nullptr;
    ASSERT_EQ(SfntExtIntCvt(cvtBytes, &cvt, 7), SFNT_OK);
    ASSERT_EQ(cvt->count, 3u);
    EXPECT_EQ(cvt->values[1], -2);
    Block out;
    ASSERT_EQ(SfntIntExtCvt(cvt, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), std::vector<uint8_t>(cvtBytes, cvtBytes + 6));
    EXPECT_EQ(out.data[6], 0);
    EXPECT_EQ(out.data[7], 0);
    SfntFreeCvt(&cvt);
    EXPECT_EQ(cvt, nullptr);

    Bytes g;
    // The range ending at 0xFFFF is put first on purpose. The encoder keeps the order it finds, so
    // the bytes match before the sort, and putting ranges in order is left to the caller.
    g.u16(1).u16(2).u16(0xFFFF).u16(15).u16(8).u16(2);
    SfntGasp* gasp = nullptr;
    ASSERT_EQ(SfntExtIntGasp(g.data().data(), 12, &gasp), SFNT_OK);
    Block gb;
    ASSERT_EQ(SfntIntExtGasp(gasp, &gb.data, &gb.length), SFNT_OK);
    EXPECT_EQ(gb.bytes(), g.data());
    qsort(gasp->ranges, gasp->numRanges, sizeof(SfntGaspRange), SfntCompareGaspRange);
    EXPECT_EQ(gasp->ranges[0].rangeMaxPPEM, 8);
    SfntFreeGasp(&gasp);
    // 4 bytes of header and two 4-byte ranges need 12.
    EXPECT_EQ(SfntExtIntGasp(g.data().data(), 11, &gasp), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(gasp, nullptr);
}

TEST(CvtGasp, RealFontsRoundTrip)
{
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        // Table tags have four characters, so the space belongs to this one.
        if (TableBytes t = findTable(f.font, "cvt ")) {
            SfntCvt* cvt = nullptr;
            ASSERT_EQ(SfntExtIntCvt(t.data, &cvt, t.length), SFNT_OK);
            Block out;
            ASSERT_EQ(SfntIntExtCvt(cvt, &out.data, &out.length), SFNT_OK);
            EXPECT_EQ(out.bytes(), bytesOf(t));
            SfntFreeCvt(&cvt);
        }
        if (TableBytes t = findTable(f.font, "gasp")) {
            SfntGasp* gasp = nullptr;
            ASSERT_EQ(SfntExtIntGasp(t.data, t.length, &gasp), SFNT_OK);
            Block out;
            ASSERT_EQ(SfntIntExtGasp(gasp, &out.data, &out.length), SFNT_OK);
            EXPECT_EQ(out.bytes(), bytesOf(t));
            SfntFreeGasp(&gasp);
        }
    }
}

} // namespace
