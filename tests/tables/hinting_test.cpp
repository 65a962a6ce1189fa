// The 'gasp' and 'cvt ' nodes: their trees, the range fixup rules, the
// range count kept in the header, and tables written back.
#include "tables_fixtures.h"

#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFFieldList.h"
#include "sfnt/sfnt_cvtgasp.h"

using namespace tables_test;

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Writes the rows just as given, in order and with repeats, so a test can feed the list an
// unsorted or unclosed table. Two rows make 4 + 2 * 4 = 12 bytes, each number big-endian.
std::vector<uint8_t> gaspTable(const Ranges& rows)
{
    vorna::test::Bytes b;
    b.u16(1).u16(uint16_t(rows.size()));
    for (const auto& [ppem, behaviour] : rows)
        b.u16(uint16_t(ppem)).u16(uint16_t(behaviour));
    return b;
}

// Reads the rows through the tree's value nodes instead of the table bytes, so it shows unsaved
// edits. A list that is not found gives no rows, which then fails the comparison with the expected
// ones.
Ranges shownRanges(OpenFont& font)
{
    Ranges rows;
    auto* list = qobject_cast<QZEBffOTFFieldList*>(font.file->findNode("/OTF/gasp/List"));
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        const QByteArray at = "/OTF/gasp/List#" + QByteArray::number(i);
        rows.emplace_back(font.integer(at + "/rangeMaxPPEM"), font.integer(at + "/rangeGaspBehaviour"));
    }
    return rows;
}

} // namespace

TEST(GaspNode, TreeOfARealFontAndEditSaved)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    ASSERT_NE(font->file->findNode("/OTF/gasp"), nullptr);
    EXPECT_EQ(font->names("/OTF/gasp"), (QStringList{"Header", "List"}));
    EXPECT_EQ(font->names("/OTF/gasp/Header"), (QStringList{"version", "numRanges"}));
    const Ranges before = shownRanges(*font);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(int(before.size()), font->integer("/OTF/gasp/Header/numRanges"));
    EXPECT_TRUE(font->value("/OTF/gasp/List#0/rangeGaspBehaviour")->isHex());
    // The count follows the list and must not be typed in, or header and rows could disagree.
    EXPECT_NE(font->value("/OTF/gasp/Header/numRanges")->access(), QZEBffNode::AccessWrite);

    font->value("/OTF/gasp/List#0/rangeGaspBehaviour")->changeInteger(0x000F);
    font->save();
    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/gasp/List#0/rangeGaspBehaviour"), 0x000F);
    // The neighbouring field of the edited row must come back unchanged.
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/gasp/List#0/rangeMaxPPEM"), before[0].first);
}

TEST(GaspNode, FixupSortsClosesAndDropsDuplicates)
{
    struct Case {
        Ranges rows;
        int level;
        Ranges expected;
    };
    // Level 2 keeps the rows as they are, level 3 sorts by size, and level 4 also drops repeated
    // sizes and raises the last size to 0xFFFF. So 300, 8, 16 becomes 8, 16, 0xFFFF at level 4,
    // the last row keeping its behaviour 0xF. A list of one row is not closed: {100, 2} stays even
    // at level 4.
    const Case cases[] = {
        {{{300, 0xF}, {8, 2}, {16, 1}}, 3, {{8, 2}, {16, 1}, {300, 0xF}}},
        {{{300, 0xF}, {8, 2}, {16, 1}}, 4, {{8, 2}, {16, 1}, {0xFFFF, 0xF}}},
        {{{8, 2}, {12, 3}, {20, 1}}, 4, {{8, 2}, {12, 3}, {0xFFFF, 1}}},
        {{{8, 2}, {8, 2}, {20, 1}}, 4, {{8, 2}, {0xFFFF, 1}}},
        {{{100, 2}}, 4, {{100, 2}}},
        {{{20, 1}, {8, 2}}, 2, {{20, 1}, {8, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", first " << c.rows[0].first);
        OpenFont font(minimalFont({{"gasp", gaspTable(c.rows)}}));
        ASSERT_NE(font.file, nullptr);
        auto* list = qobject_cast<QZEBffOTFFieldList*>(font.file->findNode("/OTF/gasp/List"));
        ASSERT_NE(list, nullptr);
        list->fixup(QZEBffSelection("/OTF/gasp/List"), c.level, true);
        EXPECT_EQ(shownRanges(font), c.expected);
        // Dropped rows must also leave the header count: three rows with 8 twice end as 2.
        EXPECT_EQ(font.integer("/OTF/gasp/Header/numRanges"), int(c.expected.size()));
    }

    // Of equal sizes one survives, whichever behaviour it has.
    OpenFont font(minimalFont({{"gasp", gaspTable({{8, 2}, {0xFFFF, 1}, {0xFFFF, 3}})}}));
    auto* list = qobject_cast<QZEBffOTFFieldList*>(font.file->findNode("/OTF/gasp/List"));
    ASSERT_NE(list, nullptr);
    list->fixup(QZEBffSelection("/OTF/gasp/List"), 4, true);
    const Ranges shown = shownRanges(font);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].first, 0xFFFF);
}

TEST(GaspNode, EmptiedAndRegrownListKeepsTheCount)
{
    OpenFont font(minimalFont({{"gasp", gaspTable({{8, 2}, {0xFFFF, 3}})}}));
    auto* list = qobject_cast<QZEBffOTFFieldList*>(font.file->findNode("/OTF/gasp/List"));
    ASSERT_NE(list, nullptr);
    // The selection's last row is included, so 0 to 1 empties the list of two.
    list->remove(QZEBffSelection("/OTF/gasp/List", 0, 1), 1, true);
    EXPECT_EQ(list->count(), 0u);
    EXPECT_EQ(font.integer("/OTF/gasp/Header/numRanges"), 0);
    list->grow(QZEBffSelection("/OTF/gasp/List"), 1, true);
    // The first row made in an empty list starts at 0xFFFF with behaviour 0, so it is a closed
    // list already.
    EXPECT_EQ(shownRanges(font), (Ranges{{0xFFFF, 0}}));
    EXPECT_EQ(font.integer("/OTF/gasp/Header/numRanges"), 1);
    font.save();
    // The length is passed because the literal holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(tableBytes(font.path, "gasp"), QByteArray("\x00\x01\x00\x01\xFF\xFF\x00\x00", 8));
}

TEST(CvtNode, ValuesShownSignedAndNotEditable)
{
    vorna::test::Bytes cvt;
    // Seven bytes: three 16-bit values and one byte left over, which must not count as a fourth.
    // 0xFFF6 is 65526, or 65526 - 65536 = -10 when read as signed.
    cvt.u16(0xFFF6).u16(100).u16(0x7FFF).u8(0x55);
    OpenFont font(minimalFont({{"cvt ", cvt}}));
    ASSERT_NE(font.file, nullptr);
    QZEBffNode* node = font.file->findNode("/OTF/cvt ");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->editFlags() & QZEBffNode::EditRemove, 0u);
    auto* list = qobject_cast<QZEBffOTFFieldList*>(font.file->findNode("/OTF/cvt /List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3u);
    EXPECT_EQ(list->editFlags(), 0u);
    EXPECT_EQ(font.integer("/OTF/cvt /List#0/Value"), -10);
    EXPECT_EQ(font.integer("/OTF/cvt /List#2/Value"), 0x7FFF);
    EXPECT_NE(font.value("/OTF/cvt /List#1/Value")->access(), QZEBffNode::AccessWrite);

    // Written again, the odd byte is gone and the values are kept.
    node->setChanged(true);
    font.value("/OTF/head/Struct/unitsPerEm")->changeInteger(2000);
    font.save();
    // Three big-endian words, 6 bytes of the 7 that went in.
    EXPECT_EQ(tableBytes(font.path, "cvt "), QByteArray("\xFF\xF6\x00\x64\x7F\xFF", 6));
}

TEST(CvtNode, RealFontShowsTheTable)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    const QByteArray cvt = tableBytes(font->path, "cvt ");
    // Must come before the reads of cvt[0] and cvt[1] below, which need a table that is not empty.
    if (cvt.isEmpty())
        GTEST_SKIP() << "no 'cvt ' table in this font";
    auto* list = qobject_cast<QZEBffOTFFieldList*>(font->file->findNode("/OTF/cvt /List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), uint32_t(cvt.size() / 2));
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended before the two
    // are joined; the outer int16_t then gives the word its sign.
    EXPECT_EQ(font->integer("/OTF/cvt /List#0/Value"), int16_t((uint8_t(cvt[0]) << 8) | uint8_t(cvt[1])));
}
