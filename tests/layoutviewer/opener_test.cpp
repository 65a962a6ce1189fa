// The viewer as the program opens it from the Tools menu: on a freshly
// opened font, as a window of its own that closes with the font file.
#include "../browser/programWindow.h"

#include "layoutviewer/OTFLayoutDisplay.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

VORNA_TEST_APPLICATION_FACTORY(browser_test::createProgramApplication)

namespace {

class LayoutViewerOpener : public browser_test::ProgramWindow {};

TEST_F(LayoutViewerOpener, TheToolsMenuOpensTheViewerOnTheFontAndClosingTheFileClosesIt)
{
    QZEBffFile* file = open(copyOf(QString::fromStdString(vorna::test::fontPath("NotoSans-Regular.ttf")),
                                   "noto.ttf"));
    ASSERT_NE(file, nullptr);
    QPointer<QWidget> widget = browser_test::window()->openLayoutViewer(file, 0);
    ASSERT_NE(widget, nullptr);
    auto* viewer = qobject_cast<OTFLayoutDisplay*>(widget.data());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->windowTitle().contains("GPOS/GSUB Viewer")) << viewer->windowTitle().toStdString();
    EXPECT_EQ(viewer->currentLayoutTag(), "GPOS");
    EXPECT_GT(viewer->m_lookup_combo->count(), 0);

    closeEverything();
    browser_test::settle();
    EXPECT_TRUE(widget.isNull());
}

} // namespace
