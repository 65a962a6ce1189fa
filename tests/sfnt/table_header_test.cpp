/*
 * Checks that the header-like tables and the name table survive decoding to a native record and
 * encoding back to bytes. Most tests follow one path: a table from a real font or built by hand is
 * decoded into a heap record, some fields are read or changed, the record is encoded into a Block,
 * and the bytes are compared with the input. Others pass lengths or counts that do not fit and
 * expect an error code with the output pointer left null. Lengths are exact, while the encoded
 * block also has zero padding up to a multiple of four, which some tests read past the reported
 * length.
 */
#include "sfnt/sfnt_head.h"
#include "sfnt/sfnt_name.h"
#include "sfnt/sfnt_os2.h"

#include "support/SfntBuilder.h"
#include "sfnt/table_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace vorna::test;

namespace {

// Decodes a table, encodes the record and returns the written bytes, leaving in status the result
// of the last step that ran. The record is released with a plain free, so this fits record types
// that live in one heap block. maxp takes its arguments in another order and needs a glyph count,
// and name owns more than one block, so both are handled by hand in the tests.
template <class Record, class Decode, class Encode>
std::vector<uint8_t> roundTrip(const std::vector<uint8_t>& table, Decode decode, Encode encode, SfntResult* status)
{
    Record* record = nullptr;
    *status = decode(table.data(), uint32_t(table.size()), &record);
    // A failed decode leaves nothing to encode. The empty vector also makes a comparison with a
    // non-empty table fail, so callers may skip the status check.
    if (*status != SFNT_OK)
        return {};
    Block out;
    *status = encode(record, &out.data, &out.length);
    std::free(record);
    return out.bytes();
}

TEST(HeaderTables, RealFontsRoundTrip)
{
    // The four single fonts and every font of the CJK collection.
    ASSERT_GE(testFonts().size(), 5u);
    // The last entry must come from the collection; otherwise the loop could pass without having
    // tried a font whose tables are found through a collection.
    EXPECT_NE(testFonts().back().name.find(".ttc#"), std::string::npos);
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        SfntResult r;
        auto head = bytesOf(findTable(f.font, "head"));
        // SfntHead loses data by design, so the expected bytes are edited below before they are
        // compared.
        auto out = roundTrip<SfntHead>(head, SfntExtIntHead, SfntIntExtHead, &r);
        ASSERT_EQ(r, SFNT_OK);
        // The high halves of the two dates are not kept.
        std::memset(head.data() + 20, 0, 4);
        std::memset(head.data() + 28, 0, 4);
        EXPECT_EQ(out, head);

        auto hhea = bytesOf(findTable(f.font, "hhea"));
        EXPECT_EQ(roundTrip<SfntHhea>(hhea, SfntExtIntHhea, SfntIntExtHhea, &r), hhea);

        auto maxp = bytesOf(findTable(f.font, "maxp"));
        SfntMaxp* m = nullptr;
        ASSERT_EQ(SfntExtIntMaxp(maxp.data(), &m, uint32_t(maxp.size())), SFNT_OK);
        Block mb;
        // The encoder writes the glyph count it is passed, not the one in the record, so the
        // record's own count is handed back to get equal bytes.
        ASSERT_EQ(SfntIntExtMaxp(m, m->numGlyphs, &mb.data, &mb.length), SFNT_OK);
        EXPECT_EQ(mb.bytes(), maxp);
        SfntFreeMaxp(&m);
        EXPECT_EQ(m, nullptr);

        auto os2 = bytesOf(findTable(f.font, "OS/2"));
        auto os2Out = roundTrip<SfntOs2>(os2, SfntExtIntOs2, SfntIntExtOs2, &r);
        ASSERT_EQ(r, SFNT_OK);
        // The encoder writes the length the version calls for, so a table with extra bytes at its
        // end comes back shorter. The written part must then be an exact prefix of the source.
        ASSERT_LE(os2Out.size(), os2.size());
        EXPECT_TRUE(std::equal(os2Out.begin(), os2Out.end(), os2.begin()));

        // vhea and PCLT are optional, and a table that is not found converts to false here.
        if (TableBytes vhea = findTable(f.font, "vhea")) {
            auto v = bytesOf(vhea);
            EXPECT_EQ(roundTrip<SfntVhea>(v, SfntExtIntVhea, SfntIntExtVhea, &r), v);
        }
        if (TableBytes pclt = findTable(f.font, "PCLT")) {
            auto p = bytesOf(pclt);
            EXPECT_EQ(roundTrip<SfntPclt>(p, SfntExtIntPclt, SfntIntExtPclt, &r), p);
        }
    }
}

TEST(HeaderTables, HeadDropsHighDateWords)
{
    // The fields add up to 54 bytes: 20 before the dates, 16 for the two 8-byte dates and 18 after
    // them. The high date words sit at offsets 20 and 28, the low ones at 24 and 32, and the four
    // values differ so that a mix-up shows.
    Bytes t;
    t.u32(0x00010000).u32(0x00018000).u32(0x12345678).u32(0x5F0F3CF5).u16(3).u16(2048);
    t.u32(0xAAAAAAAA).u32(0x11111111).u32(0xBBBBBBBB).u32(0x22222222);
    t.s16(-5).s16(-6).s16(100).s16(200).u16(1).u16(8).s16(2).s16(1).s16(0);
    SfntHead* head = nullptr;
    ASSERT_EQ(SfntExtIntHead(t.data().data(), uint32_t(t.size()), &head), SFNT_OK);
    EXPECT_EQ(head->created, 0x11111111u);
    EXPECT_EQ(head->modified, 0x22222222u);
    EXPECT_EQ(head->checkSumAdjustment, 0x12345678u);
    EXPECT_EQ(head->xMin, -5);
    EXPECT_EQ(head->indexToLocFormat, 1);
    Block out;
    ASSERT_EQ(SfntIntExtHead(head, &out.data, &out.length), SFNT_OK);
    ASSERT_EQ(out.length, 54u);
    EXPECT_EQ(SfntGetULong(out.data + 20), 0u);
    EXPECT_EQ(SfntGetULong(out.data + 24), 0x11111111u);
    EXPECT_EQ(SfntGetULong(out.data + 28), 0u);
    // 54 bytes are padded to 56, so these two bytes belong to the block although the length does
    // not count them.
    EXPECT_EQ(SfntGetUShort(out.data + 54), 0u);  // padding
    SfntFreeHead(&head);
    EXPECT_EQ(head, nullptr);
    // The first call cleared the pointer, so this one checks that releasing a null record is
    // harmless.
    SfntFreeHead(&head);
}

TEST(HeaderTables, MaxpKeepsItsSourceLength)
{
    // The 0x00005000 form is just a version and a glyph count, 6 bytes in all. Fields beyond it,
    // such as maxPoints, read as zero in the record.
    Bytes shortMaxp;
    shortMaxp.u32(0x00005000).u16(7);
    SfntMaxp* m = nullptr;
    ASSERT_EQ(SfntExtIntMaxp(shortMaxp.data().data(), &m, 6), SFNT_OK);
    EXPECT_EQ(m->maxPoints, 0);
    m->version = 0x00010000;  // a version change does not lengthen it
    Block out;
    ASSERT_EQ(SfntIntExtMaxp(m, 42, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.length, 6u);
    // The count passed to the encoder, 42, replaces the 7 that was decoded.
    EXPECT_EQ(SfntGetUShort(out.data + 4), 42);
    // Padding again: 6 bytes are rounded up to 8.
    EXPECT_EQ(SfntGetUShort(out.data + 6), 0);
    SfntFreeMaxp(&m);

    // The long form with an unchanged glyph count must come back byte for byte.
    auto full = SfntBuilder::minimalMaxp(9, true);
    ASSERT_EQ(SfntExtIntMaxp(full.data(), &m, uint32_t(full.size())), SFNT_OK);
    Block out32;
    ASSERT_EQ(SfntIntExtMaxp(m, 9, &out32.data, &out32.length), SFNT_OK);
    EXPECT_EQ(out32.bytes(), full);
    SfntFreeMaxp(&m);
}

TEST(HeaderTables, ShortTablesAreRefused)
{
    // One zero buffer serves the whole test. The lengths passed stay within its 95 bytes, so a
    // refusal must come from the length check and not from the end of the buffer.
    std::vector<uint8_t> zeros(95, 0);
    SfntHead* head = nullptr;
    // One byte less than the 54 a head table needs; hhea at 35 and PCLT at 53 are likewise one
    // short.
    EXPECT_EQ(SfntExtIntHead(zeros.data(), 53, &head), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(head, nullptr);
    SfntHhea* hhea = nullptr;
    EXPECT_EQ(SfntExtIntHhea(zeros.data(), 35, &hhea), SFNT_ERR_BAD_DATA);
    SfntVhea* vhea = nullptr;
    // An empty table given as a null pointer must be refused by its length before anything is
    // read.
    EXPECT_EQ(SfntExtIntVhea(nullptr, 0, &vhea), SFNT_ERR_BAD_DATA);
    SfntMaxp* maxp = nullptr;
    // A zero version is not the 0x00005000 of the short form, so 31 bytes are too few here; 5
    // bytes are too few even for the short form.
    EXPECT_EQ(SfntExtIntMaxp(zeros.data(), &maxp, 31), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(SfntExtIntMaxp(zeros.data(), &maxp, 5), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(maxp, nullptr);
    // OS/2 by version: a version-2 table needs 96 bytes.
    zeros[1] = 2;
    SfntOs2* os2 = nullptr;
    EXPECT_EQ(SfntExtIntOs2(zeros.data(), 95, &os2), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(os2, nullptr);
    SfntPclt* pclt = nullptr;
    EXPECT_EQ(SfntExtIntPclt(zeros.data(), 53, &pclt), SFNT_ERR_BAD_DATA);
}

TEST(HeaderTables, Os2LengthFollowsVersion)
{
    // A version-0 table ends before the code page ranges. The decoder gives both the value 1, so
    // that a later change to version 1 has something to write.
    std::vector<uint8_t> v0(78, 0);
    SfntOs2* os2 = nullptr;
    ASSERT_EQ(SfntExtIntOs2(v0.data(), 78, &os2), SFNT_OK);
    EXPECT_EQ(os2->ulCodePageRange1, 1u);
    EXPECT_EQ(os2->ulCodePageRange2, 1u);
    struct Case { uint16_t version; uint32_t length; };
    // The same record is encoded each time with just its version changed, and the versions go down
    // as well as up, so the length cannot come from the source table or from the previous encode.
    // This is the opposite of maxp, which keeps its source length.
    for (Case c : {Case{1, 86}, Case{0, 78}, Case{2, 96}, Case{4, 96}, Case{5, 100}, Case{6, 100}}) {
        os2->version = c.version;
        Block out;
        ASSERT_EQ(SfntIntExtOs2(os2, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(out.length, c.length) << c.version;
        if (c.version == 1) {
            // Version 1 adds 8 bytes to the 78 of version 0, at offsets 78 and 82, and they carry
            // the defaults set by the decoder.
            EXPECT_EQ(SfntGetULong(out.data + 78), 1u);
            EXPECT_EQ(SfntGetULong(out.data + 82), 1u);
        }
    }
    SfntFreeOs2(&os2);
}

TEST(HeaderTables, Os2VersionFiveAndLaterRoundTrip)
{
    // Version 5 adds the optical point sizes (bytes 96 to 99); a later
    // version keeps whatever follows them as read.
    struct Case { uint16_t version; uint32_t length; };
    // The lengths 107 and 120 leave 7 and 20 bytes after the version-5 fields, which the record
    // has to carry along unread.
    for (Case c : {Case{5, 100}, Case{6, 100}, Case{6, 107}, Case{0x7FFF, 120}}) {
        SCOPED_TRACE(c.version);
        std::vector<uint8_t> table(c.length);
        // Multiplying by an odd number gives each of the up to 120 positions a different byte
        // value, so a lost, moved or swapped byte shows in the comparison. The version and the
        // point sizes are then written over the pattern.
        for (uint32_t i = 0; i < c.length; ++i)
            table[i] = uint8_t(3 * i + 1);
        SfntPutUShort(c.version, table.data());
        SfntPutUShort(720, table.data() + 96);
        SfntPutUShort(1440, table.data() + 98);
        SfntOs2* os2 = nullptr;
        ASSERT_EQ(SfntExtIntOs2(table.data(), c.length, &os2), SFNT_OK);
        EXPECT_EQ(os2->usLowerOpticalPointSize, 720);
        EXPECT_EQ(os2->usUpperOpticalPointSize, 1440);
        EXPECT_EQ(os2->ulCodePageRange1, SfntGetULong(table.data() + 78));
        EXPECT_EQ(os2->usMaxContext, SfntGetUShort(table.data() + 94));
        Block out;
        ASSERT_EQ(SfntIntExtOs2(os2, &out.data, &out.length), SFNT_OK);
        EXPECT_EQ(out.bytes(), table);
        // Only the 107-byte case has padding to look at, one byte up to 108; the other lengths are
        // already multiples of four.
        for (uint32_t i = out.length; i < SfntPad4(out.length); ++i)
            EXPECT_EQ(out.data[i], 0);
        SfntFreeOs2(&os2);
        EXPECT_EQ(os2, nullptr);
    }
    // A version-5 table needs its 100 bytes.
    std::vector<uint8_t> shortV5(99, 0);
    // The version is big-endian, so the low byte at index 1 makes it 5.
    shortV5[1] = 5;
    SfntOs2* os2 = nullptr;
    EXPECT_EQ(SfntExtIntOs2(shortV5.data(), 99, &os2), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(os2, nullptr);
}

// A name table from (platform, encoding, language, name, string bytes).
struct NameFixture {
    // The four words are written in this order at the start of a 12-byte record. The text holds
    // the bytes as they stand in the table, so platform 3 strings are given big-endian.
    uint16_t platform, encoding, language, nameId;
    std::vector<uint8_t> text;
};

// Writes the records in the order given, without sorting them or sharing equal strings, so it can
// build both unsorted input and the exact output expected from the encoder.
std::vector<uint8_t> nameTable(const std::vector<NameFixture>& records, uint16_t format = 0)
{
    Bytes t;
    // The third word is where string storage starts: after the 6-byte header and 12 bytes a
    // record, so 42 for three records.
    t.u16(format).u16(uint32_t(records.size())).u16(6 + 12 * uint32_t(records.size()));
    uint32_t offset = 0;
    for (const NameFixture& r : records) {
        // String offsets count from the start of storage. The first is 0, and each later one is
        // the sum of the lengths before it.
        t.u16(r.platform).u16(r.encoding).u16(r.language).u16(r.nameId).u16(uint32_t(r.text.size())).u16(offset);
        offset += uint32_t(r.text.size());
    }
    // The strings must follow in the same order as the records, because the offsets above were
    // added up in that order.
    for (const NameFixture& r : records)
        t.raw(r.text);
    return t.data();
}

TEST(NameTable, UnicodeStringsAreNativeUnitsAndRecordsAreSorted)
{
    auto table = nameTable({{3, 1, 0x409, 1, {0x00, 0x41, 0x00}},  // odd last byte kept
                            {1, 0, 0, 1, {'M', 'a', 'c'}},
                            {3, 1, 0x409, 0, {0x00, 0x42}}});
    SfntName* name = nullptr;
    ASSERT_EQ(SfntExtIntName(table.data(), uint32_t(table.size()), &name), SFNT_OK);
    // Decoding keeps the order of the table: record 0 is still the first one given, though it
    // sorts last.
    ASSERT_EQ(name->numberOfRecords, 3);
    uint16_t unit;
    // Copied out as a native word, so 0x0041 is expected on a host of either byte order. The odd
    // third byte is no full unit and stays as it was.
    std::memcpy(&unit, name->records[0].nameString, 2);
    EXPECT_EQ(unit, 0x0041);
    EXPECT_EQ(name->records[0].nameString[2], 0x00);
    // Platform 1 text is single bytes and must not be swapped in pairs.
    EXPECT_EQ(std::memcmp(name->records[1].nameString, "Mac", 3), 0);

    Block out;
    ASSERT_EQ(SfntIntExtName(name, &out.data, &out.length), SFNT_OK);
    // The encoder sorts by platform, encoding, language and then name, and lays the strings out in
    // that order too: offsets 0, 3 and 5 here.
    auto expected = nameTable({{1, 0, 0, 1, {'M', 'a', 'c'}},
                               {3, 1, 0x409, 0, {0x00, 0x42}},
                               {3, 1, 0x409, 1, {0x00, 0x41, 0x00}}});
    EXPECT_EQ(out.bytes(), expected);
    SfntFreeName(&name);
    EXPECT_EQ(name, nullptr);
}

TEST(NameTable, Refusals)
{
    SfntName* name = nullptr;
    auto format1 = nameTable({}, 1);
    EXPECT_EQ(SfntExtIntName(format1.data(), uint32_t(format1.size()), &name), SFNT_ERR_NAME_FORMAT);
    EXPECT_EQ(name, nullptr);
    // An empty name table gets the format error, where the other header tables answer with the
    // bad-data one.
    EXPECT_EQ(SfntExtIntName(nullptr, 0, &name), SFNT_ERR_NAME_FORMAT);

    // A string that runs past the table, and a count of records past it.
    auto table = nameTable({{1, 0, 0, 1, {'a', 'b'}}});
    // The string should fill bytes 18 and 19, but the table now ends after 19 bytes.
    table.pop_back();
    EXPECT_EQ(SfntExtIntName(table.data(), uint32_t(table.size()), &name), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(name, nullptr);
    Bytes counted;
    // 100 records would need 1206 bytes, and the table has 6.
    counted.u16(0).u16(100).u16(1206);
    EXPECT_EQ(SfntExtIntName(counted.data().data(), uint32_t(counted.size()), &name), SFNT_ERR_BAD_DATA);

    // String storage whose offsets no longer fit 16 bits.
    SfntName big{};
    SfntNameRecord records[3] = {};
    std::vector<uint8_t> text(40000, 'x');
    for (int i = 0; i < 3; ++i) {
        // The records point at one shared buffer, yet the encoder writes the string once for each
        // of them, which is what makes the storage grow. Everything here is owned by the test, so
        // SfntFreeName must not be called on it.
        records[i] = {1, 0, 0, uint16_t(i), 40000, text.data()};
    }
    big.numberOfRecords = 2;
    big.records = records;
    Block ok;
    EXPECT_EQ(SfntIntExtName(&big, &ok.data, &ok.length), SFNT_OK);  // second string starts at 40000
    EXPECT_EQ(ok.length, 6u + 24u + 80000u);
    // The third string would start at 80000, which is over 65535. With two records the storage was
    // just as far over in size, but only starts are stored as offsets, and 40000 fits.
    big.numberOfRecords = 3;
    Block out;
    EXPECT_EQ(SfntIntExtName(&big, &out.data, &out.length), SFNT_ERR_BAD_DATA);
    // A refused encode hands out no block, so the caller has nothing to release.
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(out.length, 0u);
}

TEST(NameTable, RealFontsDecodeEncodeDecode)
{
    for (const TestFont& f : testFonts()) {
        SCOPED_TRACE(f.name);
        TableBytes t = findTable(f.font, "name");
        ASSERT_TRUE(t);
        SfntName* first = nullptr;
        ASSERT_EQ(SfntExtIntName(t.data, t.length, &first), SFNT_OK);
        Block out;
        ASSERT_EQ(SfntIntExtName(first, &out.data, &out.length), SFNT_OK);
        SfntName* second = nullptr;
        ASSERT_EQ(SfntExtIntName(out.data, out.length, &second), SFNT_OK);
        ASSERT_EQ(second->numberOfRecords, first->numberOfRecords);
        // The encoder wrote sorted records, so the first set is sorted as well before the two are
        // compared index by index. Bytes are not compared with the font, whose string storage may
        // be laid out differently.
        qsort(first->records, first->numberOfRecords, sizeof(SfntNameRecord), SfntCompareNameRecord);
        for (uint32_t i = 0; i < first->numberOfRecords; ++i) {
            const SfntNameRecord& a = first->records[i];
            const SfntNameRecord& b = second->records[i];
            EXPECT_EQ(SfntCompareNameRecord(&a, &b), 0);
            // This must stop the test on a mismatch, since the memcmp below reads that many bytes
            // from both strings.
            ASSERT_EQ(a.length, b.length);
            EXPECT_EQ(std::memcmp(a.nameString, b.nameString, a.length), 0);
        }
        SfntFreeName(&first);
        SfntFreeName(&second);
    }
}

TEST(HeaderTables, PcltEveryByteSurvives)
{
    std::vector<uint8_t> table(54);
    // The bytes run from 0x80 to 0xB5, so each has its top bit set and a wrong sign extension in
    // any field would change the output.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = uint8_t(0x80 + i);
    SfntPclt* pclt = nullptr;
    ASSERT_EQ(SfntExtIntPclt(table.data(), 54, &pclt), SFNT_OK);
    EXPECT_EQ(pclt->Version, int32_t(0x80818283));
    // Byte 50 is 0xB2, which is -78 in the signed field.
    EXPECT_EQ(pclt->StrokeWeight, int8_t(0x80 + 50));
    Block out;
    ASSERT_EQ(SfntIntExtPclt(pclt, &out.data, &out.length), SFNT_OK);
    EXPECT_EQ(out.bytes(), table);
    std::free(pclt);
}

} // namespace
