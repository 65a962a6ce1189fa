// The viewer's sub-views and report on hostile lookups: parts that offsets
// repeat make a small table say millions of entries; what the viewer shows
// of them is bounded by the table's size and says where it stops.
#include "../layouttables/substitution_fixtures.h"

#include "datatree/QZEBffXNode.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFGPOSDisplay3.h"
#include "layoutviewer/OTFGSUBDisplay4.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "layoutviewer/lookupViewSupport.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "sfnt/sfnt_font.h"

#include <QComboBox>
#include <QLabel>
#include <QTextBrowser>
#include <QLayout>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace layout_test;

// A ligature substitution of `sets` coverage glyphs whose sets are one set
// of `ligatures` ligatures that are one ligature of `components` components:
// a few bytes each, sets x ligatures entries of `components` glyphs.
std::vector<uint8_t> repeatedLigatures(uint16_t sets, uint16_t ligatures, uint16_t components)
{
    Bytes b;
    const uint32_t setsAt = 6 + 2u * sets;
    const uint32_t coverageAt = setsAt + 2 + 2u * ligatures;
    b.u16(1).u16(coverageAt).u16(sets);
    for (uint16_t i = 0; i < sets; ++i)
        b.u16(setsAt);
    b.u16(ligatures);
    const uint32_t ligatureFromSet = coverageAt + 10 - setsAt;
    for (uint16_t i = 0; i < ligatures; ++i)
        b.u16(ligatureFromSet);
    b.u16(2).u16(1).u16(0).u16(uint32_t(sets - 1)).u16(0);  // coverage: one range
    b.u16(3).u16(components);
    for (uint16_t i = 1; i < components; ++i)
        b.u16(4);
    return b;
}

QWidget* showLookup(OTFLayoutDisplay& viewer, int lookup, int page)
{
    viewer.selectLayout(viewer.m_layout_combo->count() - 1);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(lookup);
    viewer.selectSubTableView(page);
    QLayout* layout = viewer.imageview->layout();
    return layout->count() ? layout->itemAt(0)->widget() : nullptr;
}

constexpr int kReportPage = 1;
constexpr int kImagePage = 2;

} // namespace

// 4000 coverage glyphs share one set of 4000 ligatures that are one ligature
// of 4000 components (24 KB): the preview shows the first glyphs of the line
// and says how many it left out; the report stops with its note, its rows
// bounded and the components of a row counted against them.
TEST(BoundedViews, ALongLigatureIsPreviewedAndReportedInPart)
{
    LayoutFont font({{"GSUB", layoutTable({{4, 0, {repeatedLigatures(4000, 4000, 4000)}}})}}, 5000);
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    auto* view = qobject_cast<OTFGSUBDisplay4*>(showLookup(viewer, 0, kImagePage));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->substitutionCount(), 0);
    EXPECT_EQ(view->inputGlyphs().size(), 4000u);
    EXPECT_EQ(size_t(view->m_text_view->glyphCount(0)), kMaxPreviewGlyphs);
    EXPECT_TRUE(view->m_subtitle_label->text().endsWith(
        QStringLiteral(" - the preview shows the first %1 glyphs of a line; %2 more are left out.")
            .arg(kMaxPreviewGlyphs)
            .arg(4000 - kMaxPreviewGlyphs)))
        << view->m_subtitle_label->text().toStdString();

    showLookup(viewer, 0, kReportPage);
    const QString report = viewer.m_subtable_browser->toPlainText();
    EXPECT_TRUE(report.contains("The report stops here.")) << report.left(1000).toStdString();
    EXPECT_LT(report.size(), 200'000);
}

// Offsets that repeat one set of ligatures for every coverage glyph make
// millions of entries of a few kilobytes: the list stops at an allowance the
// table's size sets, and the subtitle says so.
TEST(BoundedViews, RepeatedSetsAreListedUpToTheAllowance)
{
    LayoutFont font({{"GSUB", layoutTable({{4, 0, {repeatedLigatures(4000, 4000, 1)}}})}}, 5000);
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    auto* view = qobject_cast<OTFGSUBDisplay4*>(showLookup(viewer, 0, kImagePage));
    ASSERT_NE(view, nullptr);
    const auto* main = qobject_cast<QZEBffOTFMainNode*>(font.file->mainNode(0));
    ASSERT_NE(main, nullptr);
    SfntTableEntry* gsub = nullptr;
    ASSERT_TRUE(SfntFindTable(main->font(), SfntStringToTag("GSUB"), &gsub));
    const size_t allowance = LayoutViewEntryAllowance(gsub->length);
    EXPECT_EQ(size_t(view->substitutionCount()), allowance);
    EXPECT_TRUE(view->m_subtitle_label->text().contains(
        QStringLiteral(" - the list stops after %1 substitutions, an allowance for a table of this size; ")
            .arg(allowance)))
        << view->m_subtitle_label->text().toStdString();
}

// A 'GPOS' lookup whose 20,000 subtable offsets all name one single
// adjustment of 4,000 glyphs (40 KB): the adjustments listed, and the
// subtables visited for them, stop at the allowance, and the subtitle says so.
TEST(BoundedViews, RepeatedSubtablesAreListedUpToTheAllowance)
{
    Bytes single;  // format 1, one value for the glyphs 0 to 3999
    single.u16(1).u16(8).u16(4).u16(10).u16(2).u16(1).u16(0).u16(3999).u16(0);
    std::vector<std::vector<uint8_t>> subtables(19999);  // empty: every offset names the next part
    subtables.push_back(single);
    LayoutFont font({{"GPOS", layoutTable({{1, 0, subtables}})}}, 5000);
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    auto* view = qobject_cast<OTFGPOSDisplay3*>(showLookup(viewer, 0, kImagePage));
    ASSERT_NE(view, nullptr);
    const auto* main = qobject_cast<QZEBffOTFMainNode*>(font.file->mainNode(0));
    ASSERT_NE(main, nullptr);
    SfntTableEntry* gpos = nullptr;
    ASSERT_TRUE(SfntFindTable(main->font(), SfntStringToTag("GPOS"), &gpos));
    const size_t allowance = LayoutViewEntryAllowance(gpos->length);
    ASSERT_GT(view->adjustmentCount(), 0);
    EXPECT_LT(size_t(view->adjustmentCount()), allowance);
    EXPECT_TRUE(view->m_subtitle_label->text().contains(
        QStringLiteral(" - the list stops after %1 adjustments, an allowance for a table of this size; ")
            .arg(view->adjustmentCount())))
        << view->m_subtitle_label->text().toStdString();
}
