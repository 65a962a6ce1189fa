// The textual attachment sub-view lays a whole mark attachment lookup out:
// each subtable's marks, then its bases one row lower, with their anchors.
#include "../layouttables/gpos_fixtures.h"
#include "../layouttables/layout_fixtures.h"

#include "datatree/QZEBffList.h"
#include "glyphview/QZEBffText.h"
#include "layoutviewer/OTFGPOSDisplay2.h"

#include <gtest/gtest.h>

namespace {

TEST(TextualAttachmentView, MarksThenBasesPerSubtable)
{
    using gpos_test::Anchor;
    const std::vector<gpos_test::Mark> marks = {{30, 0, {1, 10, 20}}, {31, 1, {1, 11, 21}}, {32, 0, {1, 12, 22}}};
    const std::vector<gpos_test::Base> bases = {{10, {{1, 100, 200}, {1, 101, 201}}}, {11, {{1, 110, 210}, {0}}}};
    layout_test::LayoutFont font({{"GPOS", layout_test::layoutTable({
                                               {4, 0,
                                                {gpos_test::markBasePos(2, marks, bases),
                                                 gpos_test::markBasePos(1, {{33, 0, {1, 5, 6}}}, {{12, {{1, 7, 8}}}})}},
                                               {1, 0, {gpos_test::singlePos1({10}, 0x0004, {})}},
                                           })}});
    ASSERT_NE(font.file, nullptr);
    auto* lookups = qobject_cast<QZEBffList*>(font.file->findNode("/OTF/GPOS/LookupList"));
    ASSERT_NE(lookups, nullptr);
    OTFGPOSDisplay2 view(nullptr, {});
    ASSERT_TRUE(lookups->selectElement(0));
    view.setLookup(lookups);
    const auto& items = view.glyphRun()->items();
    std::vector<int> glyphs;
    for (const auto& item : items)
        glyphs.push_back(item.glyphId);
    // Subtable 0: three marks, two bases; subtable 1's mark continues the
    // base row, its base starts the next row.
    EXPECT_EQ(glyphs, (std::vector<int>{30, 31, 32, 10, 11, 33, 12}));
    ASSERT_EQ(items.size(), 7u);
    const double em = items[1].x - items[0].x;
    EXPECT_GT(em, 0);
    EXPECT_DOUBLE_EQ(items[3].x, items[0].x);
    EXPECT_GT(items[3].y, items[0].y);
    EXPECT_DOUBLE_EQ(items[5].x, items[0].x + 2 * em);
    EXPECT_DOUBLE_EQ(items[5].y, items[3].y);
    EXPECT_DOUBLE_EQ(items[6].x, items[0].x);
    EXPECT_GT(items[6].y, items[5].y);

    // A single adjustment lookup is not shown: the area stays empty.
    ASSERT_TRUE(lookups->selectElement(1));
    view.setLookup(lookups);
    EXPECT_TRUE(view.glyphRun()->items().empty());
    EXPECT_TRUE(view.isHidden());
}

} // namespace
