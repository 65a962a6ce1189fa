// The pair adjustment sub-view on the viewer's Image page: an edit of a
// value reaches the saved font as fontTools reads it, a lookup without
// subtables leaves no line edit bound to the lookup shown before, and a
// sub-view replaced by a message keeps its settings.
#include "../layouttables/gpos_fixtures.h"
#include "../layouttables/layout_fixtures.h"

#include "app/QZEBSettings.h"
#include "datatree/QZEBffMediator.h"
#include "glyphview/QZEBffText.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFGPOSDisplay1.h"
#include "layoutviewer/OTFGPOSDisplay3.h"
#include "layoutviewer/OTFLayoutDisplay.h"

#include "layoutviewer_pictures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Gives the widget that currently fills the Image page, or null when its layout is empty. Choosing
// another lookup can replace that widget, so the tests call this again after a change instead of
// relying on the earlier pointer.
QWidget* imageWidget(OTFLayoutDisplay& viewer)
{
    QLayout* layout = viewer.imageview->layout();
    return layout->count() ? layout->itemAt(0)->widget() : nullptr;
}

// Makes the lookup with that LookupList index current (feature "<any>").
void showLookup(OTFLayoutDisplay& viewer, int lookup)
{
    // The layout table has to be current already: tests on installed fonts call selectLayout(0)
    // first, those on a font built with GPOS alone go without. Script comes before feature and
    // feature before lookup, from the widest choice to the narrowest.
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(lookup);
    viewer.selectSubTableView(2);
}

using layoutviewer_test::keptPicture;

// Follows one value all the way: typed into the field, committed, stored to disk, then read back
// by a separate program, so an error shared by the viewer's own reading and writing cannot hide.
TEST(PairAdjustmentView, AnEditedAdvanceIsSavedAsFontToolsReadsIt)
{
    registerLayoutTableNodes();
    const QString installed = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(installed.isEmpty());
    // The test writes to the font, so it works on a copy. The directory is declared before the
    // file object and is therefore removed after that object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NotoSans-Regular.ttf"));
    ASSERT_TRUE(QFile::copy(installed, path));
    // QFile::copy takes over the permissions of the source, and an installed font is often
    // read-only for the user; without this the store below could fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);

    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(0);
    showLookup(viewer, 2); // 'kern': glyph pairs, then class pairs
    auto* view = qobject_cast<OTFGPOSDisplay1*>(imageWidget(viewer));
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->adjustmentCount(), 100);
    EXPECT_EQ(view->m_title_label->text(), "(2) Pair Adjustment");
    EXPECT_TRUE(view->m_subtitle_label->text().startsWith("SubTable#0, PosFormat 1 (glyph index based)"))
        << view->m_subtitle_label->text().toStdString();
    // Glyph numbers of the pair on show. They are kept for the script, which turns them into glyph
    // names through the font's glyph order.
    const int first = view->m_glyph1_edit->text().toInt();
    const int second = view->m_glyph2_edit->text().toInt();
    EXPECT_EQ(view->previewGlyph1(), first);
    EXPECT_EQ(view->previewGlyph2(), second);
    // The window has not been shown yet, so isVisible() would be false here; isVisibleTo() asks
    // whether the field would appear along with the sub-view.
    ASSERT_TRUE(view->m_xadv1_edit->isVisibleTo(view));

    view->m_xadv1_edit->setText(QStringLiteral("-77"));
    // setText() does not emit editingFinished(), which a line edit sends on Return or loss of
    // focus, so the test emits it to commit the value.
    emit view->m_xadv1_edit->editingFinished();
    file->store();
    ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);

    QProcess python;
    // Lookup type 9 is an extension that wraps the real subtable, so the script unwraps it first.
    // The first glyph's coverage index selects its pair set, and the second glyph is searched for
    // within that set. A missing pair raises an error: nothing is printed, the comparison fails,
    // and the error text appears in the failure message.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "from fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "order = f.getGlyphOrder()\n"
                                 "l = f['GPOS'].table.LookupList.Lookup[2]\n"
                                 "s = l.SubTable[0]\n"
                                 "if l.LookupType == 9: s = s.ExtSubTable\n"
                                 "first, second = order[int(sys.argv[2])], order[int(sys.argv[3])]\n"
                                 "i = s.Coverage.glyphs.index(first)\n"
                                 "r = [p for p in s.PairSet[i].PairValueRecord if p.SecondGlyph == second][0]\n"
                                 "print(r.Value1.XAdvance)\n"),
                  path, QString::number(first), QString::number(second)});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.readAllStandardOutput().trimmed(), "-77") << python.readAllStandardError().toStdString();

    // The picture of the edited pair, for a person to look at.
    viewer.resize(900, 700);
    viewer.show();
    EXPECT_TRUE(viewer.grab().toImage().save(keptPicture("pair-adjustment.png")));
}

// GPOS lookups: 0 pair adjustment 10 11, 1 pair adjustment without
// subtables, 2 cursive attachment (no sub-view).
std::vector<uint8_t> gposTable()
{
    using gpos_test::Value;
    // The third number is the horizontal advance. It is the one field that value format 0x0004
    // stores, and the -50 the tests below expect in the XAdvance field.
    const Value adv{0, 0, -50, 0, 0, 0, 0, 0};
    return layout_test::layoutTable({
        {2, 0, {gpos_test::pairPos1(0x0004, 0, {{10, {{11, adv, {}}}}})}},
        {2, 0, {}},
        {3, 0, {gpos_test::cursivePos({{10, {1, 0, 0}, {1, 500, 0}}})}},
    });
}

// The font is built so that lookup 0 has a single pair and lookup 1 has none. Going from 0 to 1
// reuses the sub-view, so any binding left over would let an edit change lookup 0.
TEST(PairAdjustmentView, ALookupWithoutSubtablesBindsNothingOfTheOneBefore)
{
    layout_test::LayoutFont font({{"GPOS", gposTable()}});
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    showLookup(viewer, 0);
    auto* view = qobject_cast<OTFGPOSDisplay1*>(imageWidget(viewer));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_xadv1_edit->text(), "-50");
    // Shows that mediators exist while a pair is on show, which gives the check for their absence
    // after the switch its meaning.
    EXPECT_FALSE(view->findChildren<QZEBffMediator*>().isEmpty());

    viewer.selectLookup(1);
    ASSERT_EQ(imageWidget(viewer), view); // the same sub-view serves the next pair lookup
    EXPECT_EQ(view->adjustmentCount(), 0);
    EXPECT_TRUE(view->findChildren<QZEBffMediator*>().isEmpty());
    // Repeats the commit of an ordinary edit with nothing bound. Had a binding survived, XAdv1 of
    // lookup 0 would now read -99 instead of -50.
    view->m_xadv1_edit->setText(QStringLiteral("-99"));
    emit view->m_xadv1_edit->editingFinished();
    EXPECT_EQ(QZEBff::integerAt(font.file.get(), "/OTF/GPOS/LookupList#0/SubTable#0/Positioning/GIDPairValues#0/XAdv1"),
              -50);
}

TEST(PairAdjustmentView, ASubViewReplacedByAMessageKeepsItsSettings)
{
    layout_test::LayoutFont font({{"GPOS", gposTable()}});
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    showLookup(viewer, 0);
    auto* view = qobject_cast<OTFGPOSDisplay1*>(imageWidget(viewer));
    ASSERT_NE(view, nullptr);
    // Picks a size that differs from the present one, which may come from saved settings: 200
    // becomes 208, anything else becomes 200. Without a real change the later checks could pass on
    // an old value.
    const int ppem = view->m_ppem_spinbox->value() == 200 ? 208 : 200;
    view->m_ppem_spinbox->setValue(ppem);
    // Lookup 2 is the cursive one, so a message label takes the place of the sub-view; the old
    // pointer is not used again until it is reassigned below.
    viewer.selectLookup(2);
    auto* label = qobject_cast<QLabel*>(imageWidget(viewer));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Sorry, no display available for 'GPOS' lookup type 3.");
    EXPECT_EQ(QZEBSettings::value(QStringLiteral("/display/layout/adjustment/ppem")).toInt(), ppem);
    // The next pair adjustment sub-view starts with that size.
    viewer.selectLookup(0);
    view = qobject_cast<OTFGPOSDisplay1*>(imageWidget(viewer));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_ppem_spinbox->value(), ppem);
}

} // namespace

namespace {

// Also checks that the preview is rebuilt when the writing direction changes.
TEST(SingleAdjustmentView, TakesThePlaceOfThePairViewAndPreviewsTwoLines)
{
    auto file = fontfile_test::open(fontfile_test::fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(0);
    showLookup(viewer, 6); // 'kern': pair adjustment
    auto* pairs = qobject_cast<OTFGPOSDisplay1*>(imageWidget(viewer));
    ASSERT_NE(pairs, nullptr);
    // qobject_cast would accept a derived class too; the class name pins the exact one. Wrapping
    // one side in std::string compares the text, not two pointers.
    EXPECT_EQ(pairs->metaObject()->className(), std::string("OTFGPOSDisplay1"));
    viewer.selectLookup(7); // 'palt': single adjustment, one value per glyph
    auto* single = qobject_cast<OTFGPOSDisplay3*>(imageWidget(viewer));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->m_title_label->text(), "(7) Single Adjustment");
    // isHidden() reports the widget's own hidden state, so it works though the window was never
    // shown.
    EXPECT_TRUE(single->m_glyph2_group->isHidden());
    // Two lines on the glyph text view: the glyph, and below it the same
    // glyph with the value record shown in the fields.
    QZEBffTextView* view = single->m_text_view;
    ASSERT_EQ(view->lineCount(), 2);
    ASSERT_EQ(view->glyphCount(0), 1);
    ASSERT_EQ(view->glyphCount(1), 1);
    QZEBffCharacterItem* plain = view->glyphItem(0, 0);
    QZEBffCharacterItem* adjusted = view->glyphItem(1, 0);
    EXPECT_EQ(plain->charIndex, adjusted->charIndex);
    EXPECT_EQ(int(plain->charIndex), single->previewGlyph1());
    // The upper line carries no adjustment, while the lower one must repeat the numbers in the
    // fields.
    EXPECT_EQ(plain->xPlacement, 0);
    EXPECT_EQ(int(adjusted->xPlacement), single->m_xplc1_edit->text().toInt());
    EXPECT_EQ(int(adjusted->xAdvance), single->m_xadv1_edit->text().toInt());
    // Scene y grows downwards, so the larger y is the lower line.
    EXPECT_GT(adjusted->scenePos().y(), plain->scenePos().y());
    EXPECT_TRUE(single->m_text_view->isVisibleTo(single));
    // Written vertically, the adjusted glyph stands beside the plain one.
    single->m_ver_radio->setChecked(true);
    ASSERT_EQ(view->glyphCount(1), 1);
    // The items are fetched again because the change of direction may have rebuilt the scene.
    plain = view->glyphItem(0, 0);
    adjusted = view->glyphItem(1, 0);
    EXPECT_GT(adjusted->scenePos().x(), plain->scenePos().x());
    EXPECT_EQ(adjusted->scenePos().y(), plain->scenePos().y());
}

// Noto Sans lookup 1 widens seven combining marks by 50 units with one
// value record (PosFormat 1, ValueFormat XAdvance): every entry previews its
// own mark on both lines of the text view, only the second one widened.
TEST(SingleAdjustmentView, EveryEntryOfARealLookupPreviewsItsGlyphInTheTextView)
{
    auto file = fontfile_test::open(fontfile_test::fontOrFail("NotoSans-Regular.ttf"));
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(0);
    showLookup(viewer, 1);
    auto* single = qobject_cast<OTFGPOSDisplay3*>(imageWidget(viewer));
    ASSERT_NE(single, nullptr);
    // The order matters: entry n of the subtable is compared with marks[n], and the glyph numbers
    // and names hold for this font's glyph order.
    const struct {
        int gid;
        const char* name;
    } marks[] = {{2992, "uni0308"}, {2997, "uni0302"}, {2998, "uni030C"}, {2999, "uni0306"},
                 {3001, "tildecomb"}, {3002, "uni0304"}, {3008, "uni0311"}};
    // An assertion, as the loop below runs over exactly seven entries; they are numbered from 0,
    // so the scroll bar ends at 6.
    ASSERT_EQ(single->adjustmentCount(), 7);
    EXPECT_EQ(single->m_scrollBar->maximum(), 6);
    QZEBffTextView* view = single->m_text_view;
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        // If the bar already stands at 0, setValue(0) emits nothing, and the first pass checks the
        // preview as it was opened.
        single->m_scrollBar->setValue(n);
        EXPECT_EQ(single->m_subtitle_label->text(),
                  QStringLiteral("SubTable#0, PosFormat 1 (one value for all glyphs), GIDValues#%1.").arg(n));
        EXPECT_EQ(single->m_glyph1_combo->currentText(), marks[n].name);
        EXPECT_EQ(single->m_xadv1_edit->text(), "50");
        EXPECT_FALSE(single->m_xadv1_edit->isHidden());
        // The value format holds no XPlacement, so that field stays hidden while XAdvance is
        // shown.
        EXPECT_TRUE(single->m_xplc1_edit->isHidden());
        EXPECT_TRUE(single->m_hor_radio->isChecked());
        ASSERT_EQ(view->lineCount(), 2);
        ASSERT_EQ(view->glyphCount(0), 1);
        ASSERT_EQ(view->glyphCount(1), 1);
        QZEBffCharacterItem* plain = view->glyphItem(0, 0);
        QZEBffCharacterItem* adjusted = view->glyphItem(1, 0);
        EXPECT_EQ(int(plain->charIndex), marks[n].gid);
        EXPECT_EQ(int(adjusted->charIndex), marks[n].gid);
        // xAdvance here is the adjustment added to the glyph, not its width: 0 on the plain line,
        // 50 on the adjusted one.
        EXPECT_EQ(plain->xAdvance, 0);
        EXPECT_EQ(adjusted->xAdvance, 50);
        EXPECT_GT(adjusted->scenePos().y(), plain->scenePos().y());
    }
}

} // namespace
