// The glyph pair substitution sub-view: the two scroll bars of single and
// multiple substitutions and the titles of the two cells.
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffList.h"
#include "layoutviewer/OTFGSUBDisplay1.h"

#include <QGroupBox>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Drives the view without the surrounding viewer: a lookup is selected in the font's node list and
// handed over, then the scroll bars are moved and glyphs and titles read back. In a single
// substitution both bars run over the same pairs. In a multiple substitution the first bar picks
// the input glyph and the second one glyph of its output.
TEST(GlyphPairView, SingleAndMultipleSubstitutions)
{
    using namespace layout_test;
    LayoutFont font({{"GSUB", layoutTable({
                                  {1, 0, {singleSubstArray({10, 11, 12}, {20, 21, 22})}},
                                  {2, 0, {glyphSets({12, 13}, {{}, {13, 14, 15}})}},
                              })}});
    ASSERT_NE(font.file, nullptr);
    auto* lookups = qobject_cast<QZEBffList*>(font.file->findNode("/OTF/GSUB/LookupList"));
    ASSERT_NE(lookups, nullptr);
    OTFGSUBDisplay1 view(nullptr, {});

    // The row is selected before setLookup(), which receives the list and not a row number.
    ASSERT_TRUE(lookups->selectElement(0));
    view.setLookup(lookups);
    // Three pairs give the positions 0 to 2.
    EXPECT_EQ(view.m_scrollBar1->maximum(), 2);
    EXPECT_EQ(view.m_scrollBar2->maximum(), 2);
    EXPECT_EQ(view.shownGlyph1(), 10);
    EXPECT_EQ(view.shownGlyph2(), 20);
    // Either scroll bar moves the other along.
    view.m_scrollBar2->setValue(2);
    EXPECT_EQ(view.m_scrollBar1->value(), 2);
    EXPECT_EQ(view.shownGlyph1(), 12);
    EXPECT_EQ(view.shownGlyph2(), 22);
    EXPECT_TRUE(view.m_charGroup1->title().startsWith("replace: (12) '")) << view.m_charGroup1->title().toStdString();
    EXPECT_TRUE(view.m_charGroup2->title().startsWith("with: (22) '"));

    ASSERT_TRUE(lookups->selectElement(1));
    view.setLookup(lookups);
    // The bar stood at 2; a new lookup starts at its first glyph again.
    EXPECT_EQ(view.m_scrollBar1->value(), 0);
    // Glyph 12 has an empty output, so there is nothing to scroll through.
    EXPECT_TRUE(view.m_scrollBar2->isHidden());
    EXPECT_EQ(view.m_charGroup2->title(), "output is empty");
    view.m_scrollBar1->setValue(1);
    EXPECT_FALSE(view.m_scrollBar2->isHidden());
    EXPECT_EQ(view.m_scrollBar2->maximum(), 2);
    EXPECT_EQ(view.shownGlyph1(), 13);
    view.m_scrollBar2->setValue(2);
    // Position 2 of the output 13, 14, 15 is glyph 15.
    EXPECT_EQ(view.shownGlyph2(), 15);
    EXPECT_TRUE(view.m_charGroup2->title().startsWith("output 2: (15) '")) << view.m_charGroup2->title().toStdString();
}

} // namespace
