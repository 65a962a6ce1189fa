// Pictures of the sub-views not photographed elsewhere, on real fonts, left
// in the build folder for a person to look at.
#include "../fontfile/fontfile_fixtures.h"

#include "datatree/QZEBffList.h"
#include "layoutviewer/OTFGPOSDisplay2.h"
#include "layoutviewer/OTFGSUBDisplay1.h"
#include "layoutviewer/OTFLayoutDisplay.h"

#include "layoutviewer_pictures.h"

#include <QDir>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using layoutviewer_test::keptPicture;

TEST(SubViewPictures, SubstitutionSingleAdjustmentGlyphPairAndTextualAttachment)
{
    auto noto = fontfile_test::open(fontfile_test::fontOrFail("NotoSans-Regular.ttf"));
    auto cjk = fontfile_test::open(fontfile_test::fontOrFail("NotoSansCJK-Regular.ttc"));
    ASSERT_NE(noto, nullptr);
    ASSERT_NE(cjk, nullptr);
    struct Shot {
        // A borrowed pointer: noto and cjk keep the fonts open until the test ends, after the
        // viewers and sub-views that use them are gone.
        QZEBffOTF* file;
        int table;
        int lookup;
        const char* name;
    };
    for (const Shot& s : {Shot{noto.get(), 1, 38, "substitution.png"}, Shot{cjk.get(), 0, 7, "single-adjustment.png"}}) {
        // Each shot gets a fresh viewer, so no selection made for one font carries over to the
        // next.
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.setOTF(s.file, 0);
        viewer.selectLayout(s.table);
        viewer.selectScript(0);
        viewer.selectFeature(0);
        viewer.selectLookup(s.lookup);
        viewer.selectSubTableView(2);
        viewer.resize(900, 640);
        viewer.show();
        // save() returns false when the picture cannot be written, and that is what fails here; no
        // pixels are compared.
        EXPECT_TRUE(viewer.grab().toImage().save(keptPicture(QString::fromLatin1(s.name))));
    }

    // The two sub-views the viewer does not choose, shown on their own.
    auto* gsub = qobject_cast<QZEBffList*>(noto->findNode("/OTF/GSUB/LookupList"));
    auto* gpos = qobject_cast<QZEBffList*>(noto->findNode("/OTF/GPOS/LookupList"));
    ASSERT_TRUE(gsub && gpos);
    OTFGSUBDisplay1 pair(nullptr, {});
    // setLookup receives only the list, so the lookup is chosen by moving the list's current
    // element first. In the other order the view would be set up from whatever element was current
    // before.
    ASSERT_TRUE(gsub->selectElement(38));
    pair.setLookup(gsub);
    pair.m_scrollBar2->setValue(1);
    pair.resize(640, 460);
    pair.show();
    EXPECT_TRUE(pair.grab().toImage().save(keptPicture("glyph-pair-substitution.png")));
    OTFGPOSDisplay2 textual(nullptr, {});
    // The positioning list keeps its own current element, so it needs its own selection before the
    // view is set up.
    ASSERT_TRUE(gpos->selectElement(3));
    textual.setLookup(gpos);
    textual.resize(900, 500);
    textual.show();
    EXPECT_TRUE(textual.grab().toImage().save(keptPicture("textual-attachment.png")));
}

} // namespace
