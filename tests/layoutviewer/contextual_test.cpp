// The contextual sub-view: its contexts, its glyph rows and the result line
// the lookup engine makes of a rule, on real fonts and on fixtures.
#include "../layouttables/gpos_fixtures.h"
#include "../layouttables/substitution_fixtures.h"

#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFContextualDisplay.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "support/MessageCapture.h"

#include "layoutviewer_pictures.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

OTFContextualDisplay* showLookup(OTFLayoutDisplay& viewer, int table, int lookup)
{
    viewer.selectLayout(table);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(lookup);
    viewer.selectSubTableView(2);
    QLayout* layout = viewer.imageview->layout();
    return qobject_cast<OTFContextualDisplay*>(layout->count() ? layout->itemAt(0)->widget() : nullptr);
}

std::vector<int> glyphsOf(const std::vector<OTFContextualDisplay::PreviewGlyph>& line)
{
    std::vector<int> out;
    for (const auto& g : line)
        out.push_back(g.glyph);
    return out;
}

TEST(ContextualView, CoverageAndClassContextsOfRealFonts)
{
    struct Case {
        const char* font;
        int lookup;
        size_t contexts;
        const char* subtitle;
    };
    // Noto Sans 'ccmp' lookup 3: two coverage-based subtables; DejaVu Sans
    // 'ccmp' lookup 3: one class-based subtable.
    const Case cases[] = {
        {"NotoSans-Regular.ttf", 3, 2, "SubTable#0, SubstFormat 3 (glyph coverage based)."},
        {"DejaVuSans.ttf", 3, 0, "SubTable#0, SubstFormat 2 (glyph class based), ClassRules#0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        auto file = fontfile_test::open(fontfile_test::fontOrFail(c.font));
        ASSERT_NE(file, nullptr);
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.setOTF(file.get(), 0);
        OTFContextualDisplay* view = showLookup(viewer, 1, c.lookup);
        ASSERT_NE(view, nullptr);
        if (c.contexts)
            EXPECT_EQ(view->contextList().size(), c.contexts);
        else
            EXPECT_GT(view->contextList().size(), 0u);
        EXPECT_EQ(view->m_subtitle_label->text(), c.subtitle);
        EXPECT_FALSE(view->m_input_groupbox->isHidden());
        // Line 1 is the input after the rule: the records substituted the
        // first input glyph, and all of them applied.
        const auto& input = view->line(0);
        const auto& result = view->line(1);
        ASSERT_FALSE(result.empty());
        EXPECT_NE(glyphsOf(input), glyphsOf(result));
        bool applied = false;
        for (const auto& g : result)
            applied = applied || g.colour == OTFContextualDisplay::appliedColour;
        EXPECT_TRUE(applied);

        if (std::string(c.font) == "NotoSans-Regular.ttf") {
            viewer.resize(900, 600);
            viewer.show();
            EXPECT_TRUE(viewer.grab().toImage().save(layoutviewer_test::keptPicture("contextual.png")));
        }
    }
}

TEST(ContextualView, ResultLinesOfFixtureRules)
{
    using namespace layout_test;
    using gpos_test::Value;
    const Value adv{0, 0, 7, 0, 0, 0, 0, 0};
    // GSUB: 0 single 10->20, 1 ligature 10 11 -> 50, 2 chaining context on
    // 10 11 with lookahead 12 applying the ligature; 3 the same applying 0
    // and then a mark-to-base lookup of GSUB's numbering that is no lookup.
    const auto gsub = layoutTable({
        {1, 0, {singleSubstArray({10}, {20})}},
        {4, 0, {ligatureSubst({10}, {{{50, {11}}}})}},
        {6, 0, {chainCoverageContext({{9}}, {{10}, {11}}, {{12}}, {{0, 1}})}},
    });
    // GPOS: 0 single adjustment, 1 mark-to-base, 2 chaining context on 10 11
    // applying 0 at 0, then 1 at 1.
    const auto gpos = layoutTable({
        {1, 0, {gpos_test::singlePos1({10}, 0x0004, adv)}},
        {4, 0, {gpos_test::markBasePos(1, {{30, 0, {1, 0, 0}}}, {{10, {{1, 100, 200}}}})}},
        {8, 0, {chainCoverageContext({}, {{10}, {11}}, {}, {{0, 0}, {1, 1}})}},
    });
    LayoutFont font({{"GSUB", gsub}, {"GPOS", gpos}});
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);

    // The ligature makes line 1 one glyph shorter: the lookahead moves left.
    OTFContextualDisplay* view = showLookup(viewer, 1, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(glyphsOf(view->line(0)), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(glyphsOf(view->line(1)), (std::vector<int>{9, 50, 12}));
    EXPECT_EQ(view->line(1)[1].colour, OTFContextualDisplay::appliedColour);
    // The glyph text view holds both lines as drawn, line 1 below line 0.
    ASSERT_EQ(view->m_text_view->lineCount(), 2);
    for (int line = 0; line < 2; ++line) {
        ASSERT_EQ(view->m_text_view->glyphCount(line), int(view->line(line).size()));
        for (int column = 0; column < view->m_text_view->glyphCount(line); ++column)
            EXPECT_EQ(int(view->m_text_view->glyphItem(line, column)->charIndex), view->line(line)[column].glyph);
    }
    EXPECT_GT(view->m_text_view->glyphItem(1, 0)->scenePos().y(), view->m_text_view->glyphItem(0, 0)->scenePos().y());

    // A record naming a lookup the engine does not apply: red result, and the
    // engine says why.
    vorna::test::MessageCapture messages;
    view = showLookup(viewer, 0, 2);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_backtrack_groupbox->isHidden());
    EXPECT_EQ(glyphsOf(view->line(1)), (std::vector<int>{10, 11}));
    EXPECT_EQ(view->line(1)[0].colour, OTFContextualDisplay::failedColour);
    EXPECT_EQ(view->line(1)[0].xAdvance, 7);
    EXPECT_TRUE(messages.lines().contains("[WARNING] Don't know how to apply a positioning lookup of type 4."))
        << messages.lines().join('\n').toStdString();
}

} // namespace
