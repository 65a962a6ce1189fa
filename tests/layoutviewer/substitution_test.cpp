// The substitution sub-view: every substitution of a lookup, its replaced
// and replacing glyphs, agreeing with what the lookup engine does.
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffXNode.h"
#include "layoutviewer/OTFGSUBDisplay4.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/lookupEngine.h"
#include "sfnt/sfnt_glyphrun.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Makes the viewer's choices from the outside in (table, script, feature, lookup, view) and hands
// back the widget that then fills the image area. The result is null when that area is empty or
// holds another kind of view, so callers assert it before use.
OTFGSUBDisplay4* showLookup(OTFLayoutDisplay& viewer, int lookup)
{
    viewer.selectLayout(viewer.m_layout_combo->count() - 1);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(lookup);
    viewer.selectSubTableView(2);
    QLayout* layout = viewer.imageview->layout();
    return qobject_cast<OTFGSUBDisplay4*>(layout->count() ? layout->itemAt(0)->widget() : nullptr);
}

TEST(SubstitutionView, EveryLigatureIsWhatTheEngineMakesOfItsComponents)
{
    auto file = fontfile_test::open(fontfile_test::fontOrFail("NotoSans-Regular.ttf"));
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    OTFGSUBDisplay4* view = showLookup(viewer, 38); // 'liga'
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_title_label->text(), "(38) Ligature Substitution");
    ASSERT_EQ(view->substitutionCount(), 5);
    QZEBffXNode lookups(file->findNode("/OTF/GSUB/LookupList"));
    for (int i = 0; i < view->substitutionCount(); ++i) {
        // The scroll value picks the substitution, and the subtitle and both glyph lists follow
        // it, so it is set before any of them is read.
        view->m_text_scroll->setValue(i);
        EXPECT_TRUE(view->m_subtitle_label->text().startsWith(QStringLiteral("(0,%1) ").arg(i)));
        ASSERT_GE(view->inputGlyphs().size(), 2u);
        ASSERT_EQ(view->outputGlyphs().size(), 1u);
        // Between making the run and freeing it only EXPECT checks are used: a failing ASSERT
        // would return from the test at once and leak the run.
        GlyphRun* run = GlyphRunNew();
        GlyphRunSetLength(run, uint32_t(view->inputGlyphs().size()));
        for (size_t g = 0; g < view->inputGlyphs().size(); ++g)
            GlyphRunSetGlyph(run, uint32_t(g), int32_t(view->inputGlyphs()[g]));
        // Applied at position 0, the lookup must use up the whole run: two or more components go
        // in and one glyph is left, the same one the view names.
        EXPECT_TRUE(ApplyLookup(lookups, 38, run, 0));
        EXPECT_EQ(GlyphRunLength(run), 1u);
        EXPECT_EQ(GlyphRunGlyph(run, 0), int32_t(view->outputGlyphs()[0]));
        GlyphRunFree(&run);
        // The preview: the components, then the ligature one line lower.
        ASSERT_EQ(view->m_text_view->lineCount(), 2);
        EXPECT_EQ(size_t(view->m_text_view->glyphCount(0)), view->inputGlyphs().size());
        ASSERT_EQ(view->m_text_view->glyphCount(1), 1);
        EXPECT_EQ(view->m_text_view->glyphItem(1, 0)->charIndex, view->outputGlyphs()[0]);
    }
}

TEST(SubstitutionView, MultipleSubstitutionByNothing)
{
    using namespace layout_test;
    // One lookup of type 2 with flag 0: glyph 12 is replaced by nothing, glyph 13 by 13 and 14.
    LayoutFont font({{"GSUB", layoutTable({{2, 0, {glyphSets({12, 13}, {{}, {13, 14}})}}})}});
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    OTFGSUBDisplay4* view = showLookup(viewer, 0);
    ASSERT_NE(view, nullptr);
    // An empty replacement still counts as a substitution, so glyph 12 is shown first, without
    // scrolling, and glyph 13 comes at scroll value 1.
    ASSERT_EQ(view->substitutionCount(), 2);
    EXPECT_EQ(view->inputGlyphs(), std::vector<uint32_t>{12});
    EXPECT_TRUE(view->outputGlyphs().empty());
    view->m_text_scroll->setValue(1);
    EXPECT_EQ(view->inputGlyphs(), std::vector<uint32_t>{13});
    EXPECT_EQ(view->outputGlyphs(), (std::vector<uint32_t>{13, 14}));
}

} // namespace
