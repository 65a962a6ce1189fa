// The glyph combo filled from a glyph list node of a real font: one item per
// element, named from that font, with the glyph id as item data.
#include "../layouttables/layout_fixtures.h"

#include "datatree/QZEBff.h"
#include "datatree/QZEBffList.h"
#include "fontfile/QZEBffOTF.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "layoutviewer/lookupViewSupport.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(ViewSupportListCombo, GlyphClassListOfNotoSans)
{
    registerLayoutTableNodes();
    const QString path = fontfile_test::fontOrFail("NotoSans-Regular.ttf");
    ASSERT_FALSE(path.isEmpty());
    auto file = fontfile_test::open(path);
    ASSERT_NE(file, nullptr);
    auto* list = qobject_cast<QZEBffList*>(file->findNode("/OTF/GDEF/GlyphClassDef"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 2u);

    QComboBox combo;
    FillListGlyphCombo(&combo, list, "GID", false, false);
    ASSERT_EQ(combo.count(), int(list->count()));
    EXPECT_TRUE(combo.isEnabled());
    auto* main = QZEBffOTF::mainNodeOf(list, 0);
    ASSERT_NE(main, nullptr);
    for (int i : {0, combo.count() - 1}) {
        ASSERT_TRUE(list->selectElement(unsigned(i)));
        const unsigned gid = unsigned(QZEBff::integerAt(list, "GID"));
        EXPECT_EQ(combo.itemData(i).toUInt(), gid);
        QString name;
        main->glyphNameInfo(name, gid, false);
        EXPECT_EQ(combo.itemText(i), name);
    }

    // A refill that keeps the current name; appending doubles the items.
    combo.setCurrentIndex(2);
    const QString kept = combo.currentText();
    FillListGlyphCombo(&combo, list, "GID", false, true);
    EXPECT_EQ(combo.currentText(), kept);
    FillListGlyphCombo(&combo, list, "GID", true, false);
    EXPECT_EQ(combo.count(), 2 * int(list->count()));

    // A field the elements lack gives no items and a disabled combo.
    FillListGlyphCombo(&combo, list, "NoSuchField", false, false);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.isEnabled());
}

} // namespace
