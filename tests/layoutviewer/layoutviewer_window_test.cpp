// The GPOS/GSUB viewer on freshly opened real fonts: the combos narrow the
// table down to every lookup, each page of each lookup builds, and the
// window is photographed for a person to look at.
#include "../fontfile/fontfile_fixtures.h"

#include "app/freetypeLibrary.h"
#include "datatree/QZEBff.h"
#include "dictionary/QZEBffOTFNodeDict.h"
#include "glyphrepo/glyphRepositoryNodes.h"
#include "layouttables/layoutTableNodes.h"
#include "layoutviewer/OTFLayoutDisplay.h"
#include "tables/tableNodes.h"

#include "layoutviewer_pictures.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The fonts of every test of the program open as the program opens them:
// FreeType started, table, layout and glyph nodes registered, and the node
// dictionary that names scripts, features and lookup types installed.
class LayoutViewerEnvironment : public ::testing::Environment
{
public:
    // The FreeType library and the node dictionary are created only while their global pointers
    // are still null, so one that already exists in the process is kept. The register calls have
    // no such guard, and the fixture below calls registerLayoutTableNodes() again, so that
    // function has to bear being called twice.
    void SetUp() override
    {
        if (!freetypeLibrary)
            FT_Init_FreeType(&freetypeLibrary);
        registerTableNodes();
        registerLayoutTableNodes();
        registerGlyphRepositoryNodes();
        if (!QZEBff::nodeDictionary)
            QZEBff::nodeDictionary = new QZEBffOTFNodeDict(nullptr);
    }
};
// GoogleTest takes ownership of the environment, so it must not be deleted here. The variable
// exists to make the registration run during static initialization; SetUp() itself runs later,
// before the first test.
const auto* const layoutViewerEnvironment = ::testing::AddGlobalTestEnvironment(new LayoutViewerEnvironment);

using layoutviewer_test::keptPicture;

class LayoutViewerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerLayoutTableNodes(); }

    // Gives null when no path was found, so callers check the result before they hand file.get()
    // to a viewer.
    std::unique_ptr<QZEBffOTF> open(const char* name)
    {
        const QString path = fontfile_test::fontOrFail(name);
        return path.isEmpty() ? nullptr : fontfile_test::open(path);
    }
};

TEST_F(LayoutViewerWindow, FirstFillSelectsTheFirstOfEverything)
{
    auto file = open("NotoSans-Regular.ttf");
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    // GPOS comes first and GSUB second; selectLayout(1) further down relies on that order.
    ASSERT_EQ(viewer.m_layout_combo->count(), 2);
    EXPECT_EQ(viewer.currentLayoutTag(), "GPOS");
    EXPECT_EQ(viewer.m_script_combo->itemText(0), "<any>");
    // Item 0 of the combo is "<any>", yet the index reported is 0: the first script sits at combo
    // position 1, one ahead of its index in the table. Choosing "<any>" itself is reported as -1,
    // as the feature check below shows.
    EXPECT_EQ(viewer.currentScriptIndex(), 0);
    EXPECT_GE(viewer.currentFeatureIndex(), 0);
    EXPECT_GE(viewer.currentLookupIndex(), 0);
    EXPECT_TRUE(viewer.m_lookup_combo->itemText(0).startsWith("("));
    EXPECT_TRUE(viewer.windowTitle().contains("GPOS/GSUB Viewer")) << viewer.windowTitle().toStdString();

    // Feature "<any>": every lookup of the table, numbered from 0.
    viewer.selectScript(0);
    viewer.selectFeature(0);
    EXPECT_EQ(viewer.currentFeatureIndex(), -1);
    EXPECT_TRUE(viewer.m_lookup_combo->itemText(0).startsWith("(0) "));
    viewer.selectLayout(1);
    EXPECT_EQ(viewer.currentLayoutTag(), "GSUB");
}

TEST_F(LayoutViewerWindow, EveryLookupShowsItsThreePages)
{
    struct Font {
        const char* name;
        int index;
    };
    // The last entry is a collection, opened at face 2, so the viewer is also tried on a face
    // other than the first.
    for (const Font& font : {Font{"NotoSans-Regular.ttf", 0}, Font{"DejaVuSans.ttf", 0},
                             Font{"NotoSansCJK-Regular.ttc", 2}}) {
        SCOPED_TRACE(font.name);
        auto file = open(font.name);
        ASSERT_NE(file, nullptr);
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.setOTF(file.get(), uint(font.index));
        for (int table = 0; table < viewer.m_layout_combo->count(); ++table) {
            viewer.selectLayout(table);
            viewer.selectScript(0);
            viewer.selectFeature(0);
            const int lookups = viewer.m_lookup_combo->count();
            EXPECT_GT(lookups, 0);
            // With script and feature both at "<any>" the combo lists the lookups from 0 without
            // gaps, so l serves as combo position and as lookup index.
            for (int l = 0; l < lookups; ++l) {
                viewer.selectLookup(l);
                EXPECT_EQ(viewer.currentLookupIndex(), l);
                for (int page : {2, 1, 0})
                    viewer.selectSubTableView(page);
                const QString report = viewer.m_subtable_browser->toHtml();
                // The comma after the number is part of the match: without it, "(index=1" would
                // also be found in the report of lookup 10.
                EXPECT_TRUE(report.contains(QStringLiteral("(index=%1,type=").arg(l)))
                    << viewer.currentLayoutTag().toStdString() << " lookup " << l;
                // Still one item after many lookups, so building the Image page has to replace the
                // former content instead of adding to it.
                EXPECT_EQ(viewer.imageview->layout()->count(), 1);
            }
        }
    }
}

TEST_F(LayoutViewerWindow, Screenshot)
{
    auto file = open("NotoSans-Regular.ttf");
    ASSERT_NE(file, nullptr);
    OTFLayoutDisplay viewer(nullptr, Qt::Window);
    viewer.setOTF(file.get(), 0);
    viewer.selectLayout(1);
    // The script stays at the first one, so a combo position need not equal a lookup index; the
    // loop finds the lookup by the number in its label.
    viewer.selectFeature(0);
    // The ligature lookup of 'liga' on the Report page.
    for (int i = 0; i < viewer.m_lookup_combo->count(); ++i)
        if (viewer.m_lookup_combo->itemText(i).startsWith("(38) "))
            viewer.selectLookup(i);
    viewer.selectSubTableView(1);
    viewer.show();
    const QImage shot = viewer.grab().toImage();
    // The check is that the file could be written; what the picture shows is left to the person
    // looking at it.
    EXPECT_TRUE(shot.save(keptPicture("layout-viewer-report.png")));
    viewer.selectSubTableView(0);
    EXPECT_TRUE(viewer.grab().toImage().save(keptPicture("layout-viewer-data.png")));
}

} // namespace
