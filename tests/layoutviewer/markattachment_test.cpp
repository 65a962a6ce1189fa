// The mark attachment sub-view on a freshly opened real font: the mark is
// drawn where its anchor meets the base anchor of its class, as fontTools
// reads the two anchors.
#include "../fontfile/fontfile_fixtures.h"

#include "glyphview/QZEBffText.h"
#include "layoutviewer/OTFGPOSDisplay4.h"
#include "layoutviewer/OTFLayoutDisplay.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString picturePath(const QString& name)
{
    const QString dir = QDir::current().filePath(QStringLiteral("layoutviewer-pictures"));
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// The base anchor of the mark's class minus the mark anchor, as fontTools
// reads lookup 3 (mark-to-base) of Noto Sans for the two glyph names.
QString fontToolsOffset(const QString& path, const QString& mark, const QString& base)
{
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
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput().trimmed());
}

TEST(MarkAttachmentView, TheMarkAnchorMeetsTheBaseAnchor)
{
    const QString path = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(path.isEmpty());
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(0);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(3);
    viewer.selectSubTableView(2);
    QLayout* layout = viewer.imageview->layout();
    auto* view = qobject_cast<OTFGPOSDisplay4*>(layout->count() ? layout->itemAt(0)->widget() : nullptr);
    ASSERT_NE(view, nullptr);

    const int mark = view->m_mark_combo->findText(QStringLiteral("acutecomb"));
    const int base = view->m_base_combo->findText(QStringLiteral("a"));
    ASSERT_GE(mark, 0);
    ASSERT_GE(base, 0);
    view->m_mark_combo->setCurrentIndex(mark);
    view->selectMarkGlyph(mark);
    view->m_base_combo->setCurrentIndex(base);
    view->selectBaseGlyph(base);
    EXPECT_TRUE(view->m_mark_group->title().startsWith(QStringLiteral("Mark Glyph (#%1,").arg(mark)))
        << view->m_mark_group->title().toStdString();
    EXPECT_NE(view->m_xbase_edit->text(), "null");

    const auto& items = view->picture()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].glyphId, int(view->baseGlyph()));
    EXPECT_EQ(items[1].glyphId, int(view->markGlyph()));
    const QString offset = QStringLiteral("%1 %2").arg(items[1].xPlacement).arg(items[1].yPlacement);
    EXPECT_EQ(offset, fontToolsOffset(path, QStringLiteral("acutecomb"), QStringLiteral("a")));

    viewer.resize(900, 700);
    viewer.show();
    EXPECT_TRUE(viewer.grab().toImage().save(picturePath("mark-attachment.png")));
}

} // namespace
