// The font interface's glyph queries on the CID-keyed Noto CJK collection as
// a user first opens it: glyph metrics as the glyph, 'hmtx' and 'vmtx' rows
// show them, without moving the rows a view has selected, and the CID code
// list from the charset without running a charstring.
#include "tables/tables_fixtures.h"

#include "datatree/QZEBffList.h"
#include "datatree/QZEBffValue.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "glyphrepo/QZEBffKGLNode.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_glyphs.h"
#include "glyphrepo/kgl_repository.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "sfnt/sfnt_cmap.h"

#include <gtest/gtest.h>

using namespace tables_test;

namespace {

// Registers both sets of node classes before the font is opened. The result can be null, so each
// test checks the pointer and its file before going on.
std::unique_ptr<OpenFont> openCjk()
{
    registerTableNodes();
    registerGlyphRepositoryNodes();
    return OpenFont::copyOf("NotoSansCJK-Regular.ttc");
}

// Gives null both for a path that leads nowhere and for a node that is not a list, so one check
// covers both. The main node itself must not be null.
QZEBffList* list(QZEBffNode* main, const char* path) { return qobject_cast<QZEBffList*>(main->findNode(path)); }

// Reads one field by moving the list's selection to the row, and leaves it there; a caller that
// needs the old selection must set it again. A null list, a row that cannot be selected and a
// missing field all give -99999, which no 16-bit metric can equal.
double rowValue(QZEBffList* rows, unsigned index, const char* field)
{
    if (!rows || !rows->selectElement(index))
        return -99999;
    QZEBffValue* value = rows->valueChild(field);
    return value ? double(value->integer()) : -99999;
}

} // namespace

TEST(GlyphMetricsCjk, MetricsAreTheRowsValuesAndLeaveTheRowsSelection)
{
    std::unique_ptr<OpenFont> font = openCjk();
    ASSERT_TRUE(font && font->file);
    QZEBffOTFMainNode* main = font->file->mainNode(0);
    ASSERT_NE(main, nullptr);
    QZEBffList* glyphs = list(main, "CFF /GlyphInfo");
    QZEBffList* hmtx = list(main, "hmtx/List");
    QZEBffList* vmtx = list(main, "vmtx/List");
    ASSERT_TRUE(glyphs && hmtx && vmtx);
    // An edited glyph shows the box of its outline.
    auto* node = dynamic_cast<QZEBffKGLNode*>(main->cffGlyphStore());
    ASSERT_NE(node, nullptr);
    // The corners (100, -20), (500, -20) and (300, 700) give a box with left 100, bottom -20,
    // right 500 and top 700.
    PXB_BUFFER* triangle = pxb_new();
    pxb_begin(triangle);
    pxb_set_outline_kind(triangle, PXB_OUTLINE_CUBIC);
    pxb_move_to(triangle, 100, -20);
    pxb_line_to(triangle, 500, -20);
    pxb_line_to(triangle, 300, 700);
    pxb_end(triangle);
    pxb_set_metrics(triangle, -1, 1000, 100);
    // The edit goes straight into the repository, not through the node. The triangle still belongs
    // to the test, which deletes it next.
    ASSERT_EQ(kglSetPxb(node->loadedRepository(), 1234, triangle), 0);
    pxb_delete(&triangle);

    // Row 5 is none of the glyphs asked for below, so a query that moved a selection to its own
    // glyph would show.
    for (QZEBffList* rows : {glyphs, hmtx, vmtx})
        ASSERT_TRUE(rows->selectElement(5));
    for (int g : {0, 1, 1234, 40000, 65534}) {
        SCOPED_TRACE(g);
        double v[8];
        ASSERT_TRUE(font->file->glyphMetrics(0, g, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]));
        // A view's selected rows stay where they were.
        EXPECT_EQ(glyphs->current(), 5);
        EXPECT_EQ(hmtx->current(), 5);
        EXPECT_EQ(vmtx->current(), 5);
        // From here on rowValue() moves the rows, so the selection checks have to stand above this
        // line.
        const double xMin = rowValue(glyphs, g, "left"), yMin = rowValue(glyphs, g, "bottom");
        const double xMax = rowValue(glyphs, g, "right"), yMax = rowValue(glyphs, g, "top");
        const double lsb = rowValue(hmtx, g, "leftSideBearing"), tsb = rowValue(vmtx, g, "topSideBearing");
        EXPECT_EQ(v[4], xMin);
        EXPECT_EQ(v[5], yMin);
        EXPECT_EQ(v[6], xMax);
        EXPECT_EQ(v[7], yMax);
        EXPECT_EQ(v[0], lsb);
        // The right bearing is what the advance leaves after the left bearing and the box width.
        // An advance of 1000, a bearing of 100 and a box from 100 to 500 would give 1000 - 100 -
        // 500 + 100 = 500.
        EXPECT_EQ(v[1], rowValue(hmtx, g, "advanceWidth") - lsb - xMax + xMin);
        EXPECT_EQ(v[2], tsb);
        EXPECT_EQ(v[3], rowValue(vmtx, g, "advanceHeight") - tsb - yMax + yMin);
        if (g == 1234) {
            // Fixed numbers for the edited glyph: the comparisons above would also hold if query
            // and rows both still showed the stored outline. The width is 500 - 100 = 400.
            EXPECT_EQ(v[5], -20);
            EXPECT_EQ(v[6] - v[4], 400);
        }
        // rowValue() left the lists on glyph g; the next pass expects row 5 again.
        for (QZEBffList* rows : {glyphs, hmtx, vmtx})
            ASSERT_TRUE(rows->selectElement(5));
    }
}

TEST(GlyphMetricsCjk, CidCodeListComesFromTheCharsetWithoutRunningCharstrings)
{
    std::unique_ptr<OpenFont> font = openCjk();
    ASSERT_TRUE(font && font->file);
    QZEBffOTFMainNode* main = font->file->mainNode(0);
    ASSERT_NE(main, nullptr);
    auto* node = dynamic_cast<QZEBffKGLNode*>(main->cffGlyphStore());
    ASSERT_NE(node, nullptr);
    CffReader* reader = kglCffReader(kglFirstCffSource(node->loadedRepository()));
    ASSERT_NE(reader, nullptr);
    // Taken after the repository is fetched, so that reads made while loading it do not count
    // against the code list.
    const uint64_t before = CffReadOperationCount(reader);

    int count = 0, codeBytes = 0, selectorBytes = 0, kind = 0;
    bool hex = true;
    SfntCmapMapItem* table = nullptr;
    ASSERT_TRUE(font->file->encodingCodes(0, 0, &count, &table, &codeBytes, &selectorBytes, &kind, &hex));
    // Must stop the test on a mismatch, because the loop below indexes the table up to 65534.
    ASSERT_EQ(count, 65535);
    EXPECT_FALSE(hex);
    // The collection's CIDs are its glyph indices.
    for (int g : {0, 1, 1234, 65534}) {
        EXPECT_EQ(table[g].code, uint32_t(g));
        EXPECT_EQ(table[g].glyph, g);
    }
    // The call hands the array over to its caller, who releases it with delete[].
    delete[] table;
    EXPECT_EQ(CffReadOperationCount(reader), before);
}
