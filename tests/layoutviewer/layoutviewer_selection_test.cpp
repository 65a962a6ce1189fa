// The viewer's combos on fixture fonts: what the first fill selects, what a
// language system lists, and the Image page's messages.
#include "../layouttables/substitution_fixtures.h"

#include "layoutviewer/OTFLayoutDisplay.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QString imageText(OTFLayoutDisplay& viewer)
{
    QLayout* layout = viewer.imageview->layout();
    auto* label = qobject_cast<QLabel*>(layout->count() ? layout->itemAt(0)->widget() : nullptr);
    return label ? label->text() : QString();
}

QStringList items(QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

TEST(LayoutViewerSelection, AFontWithOnlyGsub)
{
    using namespace layout_test;
    // Lookup 1 is a reverse chaining substitution, for which there is no
    // sub-view.
    LayoutFont font({{"GSUB", layoutTable({{1, 0, {singleSubstArray({10}, {20})}}, {8, 0, {}}})}});
    ASSERT_NE(font.file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(font.file.get(), 0);
    EXPECT_EQ(viewer.m_layout_combo->count(), 1);
    EXPECT_EQ(viewer.currentLayoutTag(), "GSUB");
    // The first script, its default language system, the first feature and
    // its first lookup.
    EXPECT_EQ(viewer.currentScriptIndex(), 0);
    EXPECT_EQ(viewer.m_language_combo->currentText(), "<default>");
    EXPECT_EQ(viewer.currentLangSysIndex(), 0);
    EXPECT_EQ(viewer.currentFeatureIndex(), 0);
    EXPECT_TRUE(viewer.m_feature_combo->currentText().startsWith("(0) 'liga'"))
        << viewer.m_feature_combo->currentText().toStdString();
    EXPECT_EQ(viewer.currentLookupIndex(), 0);
    ASSERT_EQ(items(viewer.m_language_combo).size(), 3); // <any>, <default>, 'TRK '
    EXPECT_TRUE(viewer.m_language_combo->itemText(2).startsWith("'TRK '"));

    // The 'TRK ' language system lists the same feature; its lookups too.
    viewer.selectLanguage(2);
    EXPECT_EQ(viewer.currentLangSysIndex(), 1); // LangSysList element 0
    EXPECT_EQ(viewer.currentFeatureIndex(), 0);
    EXPECT_EQ(viewer.m_lookup_combo->count(), 2);

    viewer.selectLookup(1);
    viewer.selectSubTableView(2);
    EXPECT_EQ(imageText(viewer), "Sorry, no display available for 'GSUB' lookup type 8.");
}

TEST(LayoutViewerSelection, AFontWithoutLayoutTables)
{
    auto file = fontfile_test::open([] {
        static QTemporaryDir dir;
        const QString path = dir.filePath("plain.ttf");
        fontfile_test::writeFile(path, fontfile_test::minimalFont({}, 4));
        return path;
    }());
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    EXPECT_EQ(viewer.m_layout_combo->count(), 0);
    EXPECT_EQ(viewer.currentLayoutTag(), "");
    EXPECT_EQ(items(viewer.m_script_combo), QStringList{"<any>"});
    EXPECT_EQ(viewer.m_lookup_combo->count(), 0);
    viewer.selectSubTableView(2);
    EXPECT_EQ(imageText(viewer), "Sorry, no 'GPOS' or 'GSUB' table in this font.");
}

} // namespace
