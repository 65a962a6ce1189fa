// The mark attachment sub-view on a freshly opened real font: the mark is
// drawn where its anchor meets the base anchor of its class, as fontTools
// reads the two anchors.
#include "../fontfile/fontfile_fixtures.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"
#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFGPOSDisplay4.h"
#include "layoutviewer/OTFGPOSDisplay4Function.h"
#include "layoutviewer/OTFLayoutDisplay.h"

#include "layoutviewer_pictures.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using layoutviewer_test::keptPicture;

// The base anchor of the mark's class minus the mark anchor, as fontTools
// reads lookup 3 (mark-to-base) of Noto Sans for the two glyph names.
QString fontToolsOffset(const QString& path, const QString& mark, const QString& base)
{
    // The glyph names and the font path travel as arguments, so the script text never changes. A
    // glyph's position in a coverage list is also the index of its record, and the mark's class
    // picks one anchor out of the base record. With a base anchor of (300, 500) and a mark anchor
    // of (100, 480) the script prints "200 20".
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "from fontTools.ttLib import TTFont\n"
                                 "f = TTFont(sys.argv[1])\n"
                                 "s = f['GPOS'].table.LookupList.Lookup[3].SubTable[0]\n"
                                 "m = s.MarkArray.MarkRecord[s.MarkCoverage.glyphs.index(sys.argv[2])]\n"
                                 "b = s.BaseArray.BaseRecord[s.BaseCoverage.glyphs.index(sys.argv[3])]\n"
                                 "a = b.BaseAnchor[m.Class]\n"
                                 "print(a.XCoordinate - m.MarkAnchor.XCoordinate, a.YCoordinate - "
                                 "m.MarkAnchor.YCoordinate)\n"),
                  path, mark, base});
    // A script that fails before printing leaves the output empty, and the caller's comparison
    // with two numbers then fails.
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput().trimmed());
}

TEST(MarkAttachmentView, TheMarkAnchorMeetsTheBaseAnchor)
{
    const QString path = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(path.isEmpty());
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);
    // Declared after the font file and so destroyed before it; setOTF gets only a raw pointer.
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(0);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    // The same index as Lookup[3] in the script of fontToolsOffset; the two must change together.
    viewer.selectLookup(3);
    viewer.selectSubTableView(2);
    QLayout* layout = viewer.imageview->layout();
    // An empty layout gives a null pointer, which qobject_cast passes on, so the assertion below
    // reports it instead of a crash.
    auto* view = qobject_cast<OTFGPOSDisplay4*>(layout->count() ? layout->itemAt(0)->widget() : nullptr);
    ASSERT_NE(view, nullptr);

    // findText gives -1 for a name that is not in the list, hence the checks for at least 0 before
    // the indices are used.
    const int mark = view->m_mark_combo->findText(QStringLiteral("acutecomb"));
    const int base = view->m_base_combo->findText(QStringLiteral("a"));
    ASSERT_GE(mark, 0);
    ASSERT_GE(base, 0);
    view->m_mark_combo->setCurrentIndex(mark);
    // setCurrentIndex does not emit activated(), which Qt keeps for a choice by the user. The
    // direct call makes the selection take place whichever signal the sub-view listens to.
    view->selectMarkGlyph(mark);
    view->m_base_combo->setCurrentIndex(base);
    view->selectBaseGlyph(base);
    // The comma ends the number: for index 1 the title must start with "Mark Glyph (#1,", which
    // "#12," does not match.
    EXPECT_TRUE(view->m_mark_group->title().startsWith(QStringLiteral("Mark Glyph (#%1,").arg(mark)))
        << view->m_mark_group->title().toStdString();
    // toInt() turns "null" into 0, which would pass for a coordinate further down.
    EXPECT_NE(view->m_xbase_edit->text(), "null");

    // The anchors the sub-view reads are those fontTools reads, and the
    // picture puts the mark's anchor on the base's.
    const int xb = view->m_xbase_edit->text().toInt(), yb = view->m_ybase_edit->text().toInt();
    const int xm = view->m_xmark_edit->text().toInt(), ym = view->m_ymark_edit->text().toInt();
    // Both sides subtract the mark from the base and join x and y with one space, so the strings
    // can be compared directly.
    EXPECT_EQ(QStringLiteral("%1 %2").arg(xb - xm).arg(yb - ym),
              fontToolsOffset(path, QStringLiteral("acutecomb"), QStringLiteral("a")));
    // The base is item 0 and the mark item 1 of the same line.
    ASSERT_EQ(view->m_text_view->glyphCount(0), 2);
    QZEBffCharacterItem* baseItem = view->m_text_view->glyphItem(0, 0);
    QZEBffCharacterItem* markItem = view->m_text_view->glyphItem(0, 1);
    EXPECT_EQ(baseItem->charIndex, view->baseGlyph());
    EXPECT_EQ(markItem->charIndex, view->markGlyph());
    // Each anchor goes from font units through its glyph's transform into item coordinates, then
    // into the scene, the one system the two items share. The qualified name picks the glyph's
    // transform, as a graphics item has a transform() too.
    const QPointF baseAnchor = baseItem->mapToScene(baseItem->QZEBffCharacter::transform.toView(xb, yb));
    const QPointF markAnchor = markItem->mapToScene(markItem->QZEBffCharacter::transform.toView(xm, ym));
    EXPECT_NEAR(baseAnchor.x(), markAnchor.x(), 1e-6);
    EXPECT_NEAR(baseAnchor.y(), markAnchor.y(), 1e-6);
    // Rules out a transform that sends every point to one place, with which the two checks above
    // would pass as well.
    EXPECT_NE(baseAnchor, baseItem->mapToScene(baseItem->QZEBffCharacter::transform.toView(0, 0)));

    // The picture's scene takes the mouse through the sub-view's function.
    auto* scene = qobject_cast<QZEBGraphicsEditorScene*>(view->m_text_view->scene());
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->functions().size(), 1);
    EXPECT_NE(qobject_cast<OTFGPOSDisplay4Function*>(scene->functions().front()), nullptr);
    EXPECT_EQ(scene->functions().front()->eventAttributes(), QZEBGraphicsEditorFunction::AllMouseAttributes);

    viewer.resize(900, 700);
    viewer.show();
    EXPECT_TRUE(viewer.grab().toImage().save(keptPicture("mark-attachment.png")));
}

} // namespace
