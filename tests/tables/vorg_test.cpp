// The 'VORG' node: header and origin list on a real collection font, the
// entry count kept in the header through list operations, fixup, and rows
// copied between fonts.
#include "tables_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "fontfile/QZEBffOTFFieldList.h"

using namespace tables_test;

namespace {

using Rows = std::vector<std::pair<int, int>>;

std::vector<uint8_t> vorgTable(const Rows& rows, int16_t defaultOrigin = 880)
{
    vorna::test::Bytes b;
    // The header takes 8 bytes and ends with the row count, taken from rows so that the two agree.
    // Each row adds 4 bytes, an unsigned glyph index and a signed origin.
    b.u16(1).u16(0).s16(defaultOrigin).u16(uint16_t(rows.size()));
    for (const auto& [glyph, y] : rows)
        b.u16(uint16_t(glyph)).s16(y);
    return b;
}

QZEBffOTFFieldList* listOf(QZEBffOTF* file, const char* font = "/OTF")
{
    // The font argument selects a font inside a collection, such as "/TTC/OTF1". A missing table
    // gives null.
    return qobject_cast<QZEBffOTFFieldList*>(file->findNode(QByteArray(font) + "/VORG/vertOriginYMetrics"));
}

Rows shownRows(QZEBffOTF* file)
{
    Rows rows;
    QZEBffOTFFieldList* list = listOf(file);
    // A missing list gives no rows. The values are read by path, so the same helper serves an
    // edited file and a reopened one.
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        const QByteArray at = "/OTF/VORG/vertOriginYMetrics#" + QByteArray::number(i);
        rows.emplace_back(QZEBff::integerAt(file, at + "/GID"), QZEBff::integerAt(file, at + "/Y"));
    }
    return rows;
}

} // namespace

TEST(VorgNode, TreeOfACollectionFontAndEditSaved)
{
    auto font = OpenFont::copyOf("NotoSansCJK-Regular.ttc");
    ASSERT_TRUE(font && font->file);
    EXPECT_EQ(font->names("/TTC/OTF1/VORG"), (QStringList{"Header", "vertOriginYMetrics"}));
    EXPECT_EQ(font->names("/TTC/OTF1/VORG/Header"),
              (QStringList{"majorVersion", "minorVersion", "defaultVerticalOrigin", "numVertOriginYMetrics"}));
    QZEBffOTFFieldList* list = listOf(font->file.get(), "/TTC/OTF1");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0u);
    EXPECT_EQ(int(list->count()), font->integer("/TTC/OTF1/VORG/Header/numVertOriginYMetrics"));
    // The count follows the list and cannot be typed, whereas the origins in the rows can.
    EXPECT_NE(font->value("/TTC/OTF1/VORG/Header/numVertOriginYMetrics")->access(), QZEBffNode::AccessWrite);
    EXPECT_EQ(font->value("/TTC/OTF1/VORG/vertOriginYMetrics#0/Y")->access(), QZEBffNode::AccessWrite);

    const int origin = font->integer("/TTC/OTF1/VORG/Header/defaultVerticalOrigin");
    // The lowest 16-bit value shows that the sign survives both saving and reading.
    font->value("/TTC/OTF1/VORG/vertOriginYMetrics#0/Y")->changeInteger(-32768);
    // The new origin is derived from the one read, so it differs from it whatever the font holds.
    font->value("/TTC/OTF1/VORG/Header/defaultVerticalOrigin")->changeInteger(origin - 1);
    font->save();
    auto reread = font->reopen();
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF1/VORG/vertOriginYMetrics#0/Y"), -32768);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF1/VORG/Header/defaultVerticalOrigin"), origin - 1);
}

TEST(VorgNode, ListOperationsKeepTheHeaderCount)
{
    Rows ten;
    // Glyphs run from 0 to 27 in steps of 3, below the 40 given to the font, and every origin is
    // different. A wrong row removed would show in the comparison.
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(i * 3, 800 + i);
    OpenFont font(minimalFont({{"VORG", vorgTable(ten)}}, 40));
    ASSERT_NE(font.file, nullptr);
    QZEBffOTFFieldList* list = listOf(font.file.get());
    ASSERT_NE(list, nullptr);
    // The selection includes both ends: rows 2, 3 and 4 go and 7 of the 10 remain.
    list->remove(QZEBffSelection("/OTF/VORG/vertOriginYMetrics", 2, 4), 1, true);
    EXPECT_EQ(list->count(), 7u);
    EXPECT_EQ(font.integer("/OTF/VORG/Header/numVertOriginYMetrics"), 7);
    font.save();
    auto reread = font.reopen();
    ASSERT_NE(reread, nullptr);
    Rows expected = ten;
    // The end of an erase range is exclusive, so +5 here matches the inclusive 4 of the selection.
    expected.erase(expected.begin() + 2, expected.begin() + 5);
    EXPECT_EQ(shownRows(reread.get()), expected);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/VORG/Header/numVertOriginYMetrics"), 7);
}

TEST(VorgNode, EmptyListGrowsAndFixupOrdersGlyphs)
{
    OpenFont empty(minimalFont({{"VORG", vorgTable({})}}));
    QZEBffOTFFieldList* list = listOf(empty.file.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 0u);
    // Growing an empty list has no row to start from; the new row holds zeros and the header count
    // must become 1.
    list->grow(QZEBffSelection("/OTF/VORG/vertOriginYMetrics"), 1, true);
    EXPECT_EQ(shownRows(empty.file.get()), (Rows{{0, 0}}));
    EXPECT_EQ(empty.integer("/OTF/VORG/Header/numVertOriginYMetrics"), 1);

    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        // The rows are out of order and glyph 5 occurs twice. Level 3 only sorts them, to 3, 5, 5.
        // Level 4 also drops the duplicate, which leaves 3, 5.
        OpenFont font(minimalFont({{"VORG", vorgTable({{5, 10}, {3, 20}, {5, 30}})}}, 8));
        QZEBffOTFFieldList* rows = listOf(font.file.get());
        ASSERT_NE(rows, nullptr);
        rows->fixup(QZEBffSelection("/OTF/VORG/vertOriginYMetrics"), level, true);
        const Rows shown = shownRows(font.file.get());
        // Only the glyphs are compared, so the test does not fix which of the two origins of glyph
        // 5, 10 or 30, is kept.
        std::vector<int> glyphs;
        for (const auto& row : shown)
            glyphs.push_back(row.first);
        EXPECT_EQ(glyphs, (level == 3 ? std::vector<int>{3, 5, 5} : std::vector<int>{3, 5}));
        // The header count has to follow the rows that fixup drops.
        EXPECT_EQ(font.integer("/OTF/VORG/Header/numVertOriginYMetrics"), int(glyphs.size()));
    }
}

TEST(VorgNode, RowsCopiedIntoAnotherFont)
{
    OpenFont from(minimalFont({{"VORG", vorgTable({{7, 70}, {9, 90}})}}, 20));
    OpenFont to(minimalFont({{"VORG", vorgTable({{1, 10}})}}, 20));
    QZEBClipboard clipboard;
    // Rows 0 to 1, both included, are the whole list of the source font.
    ASSERT_TRUE(listOf(from.file.get())->copy(&clipboard, QZEBffSelection("/OTF/VORG/vertOriginYMetrics", 0, 1)));
    // The target has a single row, so row 1 is the place just past its end and the paste appends.
    // The copied rows keep their glyph numbers 7 and 9.
    listOf(to.file.get())->paste(&clipboard, QZEBffSelection("/OTF/VORG/vertOriginYMetrics", 1, 1), 1, true);
    EXPECT_EQ(shownRows(to.file.get()), (Rows{{1, 10}, {7, 70}, {9, 90}}));
    EXPECT_EQ(to.integer("/OTF/VORG/Header/numVertOriginYMetrics"), 3);
    to.save();
    auto reread = to.reopen();
    EXPECT_EQ(shownRows(reread.get()), (Rows{{1, 10}, {7, 70}, {9, 90}}));
}
