// The 'hmtx' and 'vmtx' nodes: rows expanded from the long records, the
// long-record count kept in the header table, edits written back and read
// by fontTools, and the rows of CFF fonts.
#include "metric_fixtures.h"

#include "datatree/QZEBClipboard.h"
#include "datatree/QZEBffSelection.h"
#include "tables/QZEBffHmtxEntryList.h"
#include "tables/QZEBffMetricTableNode.h"
#include "tables/QZEBffVmtxEntryList.h"

#include <QPointer>

#include <cstdlib>

using namespace tables_test;

namespace {

using Rows = std::vector<std::pair<int, int>>;

// Looks the list up by path, with font naming the font's node in the tree. qobject_cast gives null
// both for a path that leads nowhere and for a node of another class, so the tests assert the
// result before they use it.
QZEBffHmtxEntryList* hmtxList(QZEBffOTF* file, const char* font = "/OTF")
{
    return qobject_cast<QZEBffHmtxEntryList*>(file->findNode(QByteArray(font) + "/hmtx/List"));
}

// Reads the rows through the tree's value nodes, not from the list's array, so a comparison covers
// what a user of the tree would see. Without a list the result is empty, which fails against the
// expected rows instead of crashing.
Rows shownRows(QZEBffOTF* file)
{
    Rows rows;
    QZEBffHmtxEntryList* list = hmtxList(file);
    for (uint32_t i = 0; list && i < list->count(); ++i) {
        const QByteArray at = "/OTF/hmtx/List#" + QByteArray::number(i);
        rows.emplace_back(QZEBff::integerAt(file, at + "/advanceWidth"),
                          QZEBff::integerAt(file, at + "/leftSideBearing"));
    }
    return rows;
}

} // namespace

TEST(MetricNodes, HmtxTreeOfARealFontAndAnEditReadByFontTools)
{
    auto font = OpenFont::copyOf("DejaVuSans.ttf");
    ASSERT_TRUE(font && font->file);
    QZEBffHmtxEntryList* list = hmtxList(font->file.get());
    ASSERT_NE(list, nullptr);
    const int glyphs = font->integer("/OTF/maxp/Struct/numGlyphs");
    EXPECT_EQ(int(list->count()), glyphs);
    EXPECT_EQ(list->elementNames(), (QList<QByteArray>{"advanceWidth", "leftSideBearing"}));
    EXPECT_EQ(font->names("/OTF/hmtx/List#36"), (QStringList{"advanceWidth", "leftSideBearing"}));
    EXPECT_EQ(font->value("/OTF/hmtx/List#36/advanceWidth")->access(), QZEBffNode::AccessWrite);
    EXPECT_NE(font->file->findNode("/OTF/hmtx")->editFlags() & QZEBffNode::EditRemove, 0u);
    EXPECT_EQ(list->editFlags(), 0u);
    // Whatever the long-record count, the header keeps the one the rows need.
    EXPECT_LE(int(list->longMetricCount()), font->integer("/OTF/hhea/Struct/numberLongMetrics"));

    // The macro leaves the test here when python3 or fontTools is absent. What needs no fontTools
    // is therefore checked above it; the edit and the save below are skipped as well.
    SKIP_WITHOUT_FONTTOOLS();
    // The first glyph, the one edited below, and the last. If the table has short records, the
    // last glyph is one whose advance has to be repeated from the last long record.
    for (int glyph : {0, 36, glyphs - 1}) {
        SCOPED_TRACE(glyph);
        const QByteArray at = "/OTF/hmtx/List#" + QByteArray::number(glyph);
        // Spelled like Python prints a tuple, advance first and a comma with one space between,
        // because the comparison with fontTools is one of strings.
        const std::string shown = "(" + std::to_string(font->integer(at + "/advanceWidth")) + ", " +
                                  std::to_string(font->integer(at + "/leftSideBearing")) + ")";
        EXPECT_EQ(fontTools(font->path, "f['hmtx'][f.getGlyphName(" + std::to_string(glyph) + ")]"), shown);
    }
    // Both fields of one row are changed before the save; the negative bearing shows that the sign
    // survives the 16-bit field.
    font->value("/OTF/hmtx/List#36/advanceWidth")->changeInteger(1234);
    font->value("/OTF/hmtx/List#36/leftSideBearing")->changeInteger(-77);
    // Checked before the save: the header table follows an edit of the rows at once and does not
    // wait for the file to be written.
    EXPECT_EQ(font->integer("/OTF/hhea/Struct/numberLongMetrics"), int(list->longMetricCount()));
    font->save();
    EXPECT_EQ(fontTools(font->path, "f['hmtx'][f.getGlyphName(36)]"), "(1234, -77)");
    EXPECT_EQ(fontTools(font->path, "f['hhea'].numberOfHMetrics"),
              std::to_string(font->integer("/OTF/hhea/Struct/numberLongMetrics")));
}

// The count is what remains after the trailing run of equal advances is cut down to its first row.
// Glyphs after that row repeat its advance and need just a bearing.
TEST(MetricNodes, LongMetricCountOfTheRows)
{
    struct Case {
        std::vector<int> advances;
        int expected;
    };
    // {500, 600, 600, 600} needs 2, as rows 2 and 3 repeat row 1. In {500, 600, 700, 600} the last
    // advance occurs earlier but differs from its neighbour, so all 4 stay long. A single row, or
    // rows that are all equal, still need 1, since there must be an advance to repeat.
    for (const Case& c : {Case{{500, 600, 600, 600}, 2}, Case{{500, 600, 700, 600}, 4}, Case{{640}, 1},
                          Case{{600, 600, 600}, 1}}) {
        SCOPED_TRACE(c.expected);
        Rows rows;
        for (int advance : c.advances)
            rows.emplace_back(advance, 10);
        // Each row is stored as a long record, so the header states the number of rows. An
        // expected count below that can come only from comparing the advances.
        OpenFont font(metricFont(rows, uint16_t(rows.size())));
        QZEBffHmtxEntryList* list = hmtxList(font.file.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->longMetricCount(), c.expected);
    }
}

TEST(MetricNodes, ShortRecordsExpandAndAnEditWidensTheTable)
{
    // Two long records for five glyphs: the last three repeat the advance.
    OpenFont font(metricFont({{500, 1}, {600, 2}, {600, 3}, {600, 4}, {600, 5}}, 2));
    ASSERT_NE(font.file, nullptr);
    EXPECT_EQ(shownRows(font.file.get()), (Rows{{500, 1}, {600, 2}, {600, 3}, {600, 4}, {600, 5}}));

    // A bearing leaves the count as it is: the header table is not touched.
    font.value("/OTF/hmtx/List#3/leftSideBearing")->changeInteger(-4);
    // The edited table is marked as changed while 'hhea' is not: the advances are the same, so the
    // count of 2 still holds and there is nothing to write to the header.
    EXPECT_TRUE(font.file->findNode("/OTF/hmtx")->isChanged());
    EXPECT_FALSE(font.file->findNode("/OTF/hhea")->isChanged());
    // Puts the bearing back to 4, which the comparison after the save expects for this row.
    font.value("/OTF/hmtx/List#3/leftSideBearing")->changeInteger(4);

    // The last glyph gets its own advance: every glyph needs a long record.
    font.value("/OTF/hmtx/List#4/advanceWidth")->changeInteger(700);
    // With 700 after 600 the trailing run is the last row alone, so the count rises from 2 to 5
    // and the three short rows become long ones.
    EXPECT_EQ(font.integer("/OTF/hhea/Struct/numberLongMetrics"), 5);
    font.save();
    // Five long records of 4 bytes each, an advance and a bearing; no trailing bearings are left.
    EXPECT_EQ(tableBytes(font.path, "hmtx").size(), 20);
    auto reread = font.reopen();
    EXPECT_EQ(shownRows(reread.get()), (Rows{{500, 1}, {600, 2}, {600, 3}, {600, 4}, {700, 5}}));

    // And back: the rows compress again to two long records.
    font.file->findNode("/OTF/hmtx/List#4");
    font.value("/OTF/hmtx/List#4/advanceWidth")->changeInteger(600);
    EXPECT_EQ(font.integer("/OTF/hhea/Struct/numberLongMetrics"), 2);
    font.save();
    // Two long records of 4 bytes and three bearings of 2 bytes make 14.
    EXPECT_EQ(tableBytes(font.path, "hmtx").size(), 2 * 4 + 3 * 2);
}

// A count of 0 leaves no advance for the glyphs to repeat, and 4 is more than the three glyphs.
// The table must be refused in both cases, and the failure must stay visible on its node.
TEST(MetricNodes, InconsistentLongMetricCountsLeaveNoRows)
{
    for (uint16_t longMetrics : {uint16_t(0), uint16_t(4)}) {
        SCOPED_TRACE(longMetrics);
        // Set up before the font is opened, so that the error is caught whenever the table gets
        // converted.
        vorna::test::MessageCapture messages;
        // Three glyphs; the 'hmtx' bytes are long enough for either count.
        vorna::test::SfntBuilder b;
        b.add("head", vorna::test::SfntBuilder::minimalHead());
        b.add("hhea", vorna::test::SfntBuilder::minimalHhea(longMetrics));
        b.add("maxp", vorna::test::SfntBuilder::minimalMaxp(3));
        b.add("hmtx", std::vector<uint8_t>(16, 0));
        OpenFont font(b.sortTags(true).build());
        ASSERT_NE(font.file, nullptr);
        // The node of the table is still there, as the next check reads its status, but it has no
        // children.
        EXPECT_TRUE(font.names("/OTF/hmtx").isEmpty());
        EXPECT_EQ(font.file->findNode("/OTF/hmtx")->status(), QZEBffNode::StatusFailed);
        EXPECT_TRUE(messages.contains(
            "[ERROR] Extern to intern conversion of 'hmtx' table failed with error code 7006."));
    }
}

// A row's index is its glyph, so sorting or dropping rows would give glyphs the metrics of others.
// The rows are out of order by advance and by bearing, so that a sort by either would show.
TEST(MetricNodes, RowsStayInGlyphOrderAndOnlyAGlyphClipboardPastes)
{
    OpenFont font(metricFont({{300, 3}, {100, 1}, {200, 2}}, 3));
    QZEBffHmtxEntryList* list = hmtxList(font.file.get());
    ASSERT_NE(list, nullptr);
    for (int level : {0, 3, 4, 5}) {
        list->fixup(QZEBffSelection("/OTF/hmtx/List"), level, true);
        EXPECT_EQ(shownRows(font.file.get()), (Rows{{300, 3}, {100, 1}, {200, 2}})) << level;
    }
    // No edit flags: rows cannot be removed, copied or added from the tree.
    QZEBClipboard clipboard;
    EXPECT_FALSE(list->canRemove(&clipboard, QZEBffSelection("/OTF/hmtx/List", 0, 0)));
    EXPECT_FALSE(list->canGrow(QZEBffSelection("/OTF/hmtx/List", 0, 0)));

    // The glyph copy's clipboard holds five entries; entry 1 has the rows.
    const uint16_t row[2] = {900, uint16_t(-9)};
    for (unsigned entries : {1u, 5u}) {
        // setData adds an entry with each call, so without clearing the second round would hold
        // six entries, not five.
        clipboard.clear();
        for (unsigned i = 0; i < entries; ++i)
            clipboard.setData(row, sizeof row, "/OTF/hmtx/List");
        list->paste(&clipboard, QZEBffSelection("/OTF/hmtx/List"), 1, true);
    }
    // Judges both pastes together: just one row was appended, so the clipboard with a single entry
    // changed nothing.
    EXPECT_EQ(shownRows(font.file.get()), (Rows{{300, 3}, {100, 1}, {200, 2}, {900, -9}}));
}

TEST(MetricNodes, ReplacedRowsFollowTheGlyphCount)
{
    OpenFont font(metricFont({{500, 0}, {500, 0}}, 1));
    QZEBffHmtxEntryList* list = hmtxList(font.file.get());
    ASSERT_NE(list, nullptr);
    font.file->findNode("/OTF/hmtx/List#1");
    // The array is handed to replaceItems and neither freed nor used here afterwards.
    auto* rows = static_cast<SfntHmtxMetric*>(std::calloc(10, sizeof(SfntHmtxMetric)));
    for (int i = 0; i < 10; ++i)
        rows[i] = SfntHmtxMetric{uint16_t(400 + 10 * i), int16_t(i)};
    // The glyph count is raised along with the rows, because the rows are encoded for the count
    // that 'maxp' states at the save.
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 10);
    list->replaceItems(rows, 10);
    EXPECT_EQ(list->count(), 10u);
    // The advances run from 400 to 490 in steps of 10, so no two neighbours are equal and all ten
    // rows need a long record.
    EXPECT_EQ(font.integer("/OTF/hhea/Struct/numberLongMetrics"), 10);
    EXPECT_EQ(font.integer("/OTF/hmtx/List#9/advanceWidth"), 490);
    font.save();
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/hmtx/List#9/leftSideBearing"), 9);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/hhea/Struct/numberLongMetrics"), 10);
}

TEST(MetricNodes, GlyphQueriesFollowTheCountEditedAndDecodedAgain)
{
    // The font remembers the count's node: an edit of the value, and the
    // table's nodes built again, both reach the glyph queries.
    OpenFont font(metricFont({{500, 1}, {600, 2}}, 2));
    EXPECT_EQ(font.file->glyphCount(0), 2);
    // The glyph index comes first and the font second. An index below the count comes back
    // unchanged; with the count at 1, index 1 gives -1.
    EXPECT_EQ(font.file->validCharIndex(1, 0), 1);
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 1);
    EXPECT_EQ(font.file->glyphCount(0), 1);
    EXPECT_EQ(font.file->validCharIndex(1, 0), -1);
    QZEBffNode* maxp = font.file->findNode("/OTF/maxp");
    ASSERT_NE(maxp, nullptr);
    // A QPointer turns null when its object is deleted, which proves that unload destroyed the old
    // node. Without that proof the queries below could still be answered from it.
    const QPointer<QZEBffNode> former(font.file->findNode("/OTF/maxp/Struct/numGlyphs"));
    ASSERT_FALSE(former.isNull());
    maxp->unload();
    ASSERT_TRUE(former.isNull()) << "the table's nodes went";
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 4);
    EXPECT_EQ(font.integer("/OTF/maxp/Struct/numGlyphs"), 4);
    EXPECT_EQ(font.file->glyphCount(0), 4);
    EXPECT_EQ(font.file->validCharIndex(3, 0), 3);
}

TEST(MetricNodes, GlyphCountChangedApartFromTheRowsIsWrittenFitted)
{
    // The rows are encoded for the glyph count the font states at the save,
    // never read beyond their array.
    OpenFont font(metricFont({{500, 1}, {600, 2}}, 2));
    // Changes the table so that the save encodes it again; the advances 510 and 600 still need two
    // long records.
    font.value("/OTF/hmtx/List#0/advanceWidth")->changeInteger(510);
    QZEBff::setIntegerAt(font.file.get(), "/OTF/maxp/Struct/numGlyphs", 4);
    font.save();
    // Four glyphs: two long records, then two bearings for the glyphs that have no row, 12 bytes
    // in all. Those two repeat the last long advance, 600, and get the bearing 0.
    EXPECT_EQ(tableBytes(font.path, "hmtx").size(), 2 * 4 + 2 * 2);
    auto reread = font.reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/hmtx/List#3/advanceWidth"), 600);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/OTF/hmtx/List#3/leftSideBearing"), 0);
}

TEST(MetricNodes, CffRowsAreReadOnlyUntilTheGlyphIsEdited)
{
    auto font = OpenFont::copyOf("NotoSansCJK-Regular.ttc");
    ASSERT_TRUE(font && font->file);
    // Checked apart from the access, since value gives null for a missing node and the lines below
    // dereference it.
    ASSERT_NE(font->value("/TTC/OTF1/hmtx/List#5/advanceWidth"), nullptr);
    // No glyph of an unedited CFF font has been edited in the repository.
    EXPECT_NE(font->value("/TTC/OTF1/hmtx/List#5/advanceWidth")->access(), QZEBffNode::AccessWrite);
    EXPECT_NE(font->value("/TTC/OTF1/hmtx/List#5/leftSideBearing")->access(), QZEBffNode::AccessWrite);
    // The counterpart: a font without a 'CFF ' table has its metrics writable from the start.
    OpenFont trueType(metricFont({{500, 1}}, 1));
    EXPECT_EQ(trueType.value("/OTF/hmtx/List#0/advanceWidth")->access(), QZEBffNode::AccessWrite);
}

TEST(MetricNodes, VmtxOfACollectionFontEditedAndReadByFontTools)
{
    auto font = OpenFont::copyOf("NotoSansCJK-Regular.ttc");
    ASSERT_TRUE(font && font->file);
    auto* list = qobject_cast<QZEBffVmtxEntryList*>(font->file->findNode("/TTC/OTF1/vmtx/List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(int(list->count()), font->integer("/TTC/OTF1/maxp/Struct/numGlyphs"));
    EXPECT_EQ(font->names("/TTC/OTF1/vmtx/List#100"), (QStringList{"advanceHeight", "topSideBearing"}));
    // Read before the edit, to show after the save that changing the bearing left the other field
    // of the row alone.
    const int advance = font->integer("/TTC/OTF1/vmtx/List#100/advanceHeight");
    font->value("/TTC/OTF1/vmtx/List#100/topSideBearing")->changeInteger(-123);
    EXPECT_EQ(font->integer("/TTC/OTF1/vhea/Struct/numberOfLongVerMetrics"), int(list->longMetricCount()));
    font->save();
    auto reread = font->reopen();
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF1/vmtx/List#100/topSideBearing"), -123);
    EXPECT_EQ(QZEBff::integerAt(reread.get(), "/TTC/OTF1/vmtx/List#100/advanceHeight"), advance);

    SKIP_WITHOUT_FONTTOOLS();
    // The font number stays at its default of 0, the first font of the collection.
    EXPECT_EQ(fontTools(font->path, "f['vmtx'][f.getGlyphName(100)]"), "(" + std::to_string(advance) + ", -123)");
}

// The vertical counterpart of a long-record count of 0. The font's 'hmtx' is valid, so the refusal
// concerns 'vmtx' alone.
TEST(MetricNodes, VmtxWithoutLongRecordsIsRefused)
{
    vorna::test::Bytes vhea;
    // Version 1.1, 30 bytes of zeros and the long-record count, 36 bytes in all. The count is the
    // last field and is 0, so the two glyphs have no advance height to take.
    vhea.u32(0x00011000).zeros(30).u16(0);
    OpenFont font(metricFont({{500, 1}, {500, 2}}, 1, {{"vhea", vhea.data()}, {"vmtx", std::vector<uint8_t>(4, 0)}}));
    ASSERT_NE(font.file, nullptr);
    EXPECT_TRUE(font.names("/OTF/vmtx").isEmpty());
    EXPECT_EQ(font.file->findNode("/OTF/vmtx")->status(), QZEBffNode::StatusFailed);
}
