// The previews of the lookup sub-views open at the top of their scene: a
// tall font at a large size fills more than the view, and the glyphs reach
// above their baseline into negative scene coordinates.
#include "../fontfile/fontfile_fixtures.h"

#include "grapheditor/QZEBffTextView.h"
#include "layoutviewer/OTFLayoutDisplay.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Noto Sans Arabic: a glyph box of 1.9 em, 360 pixels at 160 ppem.
const char* const kTallFont = "NotoSansArabic-Regular.ttf";

struct PreviewCase {
    const char* what;
    int table; // combo item: 0 GPOS, 1 GSUB
    int lookup;
};

const PreviewCase kPreviews[] = {
    {"substitution", 1, 0},
    {"single adjustment", 0, 1},
    {"contextual", 0, 0},
};

void chooseLookup(OTFLayoutDisplay& viewer, const PreviewCase& c)
{
    viewer.selectLayout(c.table);
    viewer.selectScript(0);
    viewer.selectFeature(0);
    viewer.selectLookup(c.lookup);
}

// The view shows the top of a scene taller than itself.
void expectAtTop(QZEBffTextView* view)
{
    const QRectF scene = view->sceneRect();
    ASSERT_GT(scene.height(), view->viewport()->height()) << scene.height();
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->minimum())
        << "scene " << scene.top() << " to " << scene.bottom() << ", range " << view->verticalScrollBar()->minimum()
        << " to " << view->verticalScrollBar()->maximum() << ", view height " << view->viewport()->height();
    EXPECT_LE(view->mapToScene(0, 0).y(), scene.top() + 1);
}

TEST(PreviewScroll, EveryPreviewOpensAtTheTopOfItsScene)
{
    auto font = fontfile_test::open(fontfile_test::fontOrFail(kTallFont));
    ASSERT_NE(font, nullptr);
    for (const PreviewCase& c : kPreviews) {
        SCOPED_TRACE(c.what);
        // As the user goes: the window shows the font, then the lookup is
        // chosen and its sub-view page opened.
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.resize(900, 640);
        viewer.show();
        viewer.selectSubTableView(0);
        viewer.setOTF(font.get(), 0);
        QCoreApplication::processEvents();
        chooseLookup(viewer, c);
        viewer.selectSubTableView(2);
        QCoreApplication::processEvents();
        auto* view = viewer.findChild<QZEBffTextView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        // The scene is taller than the view, so the view can open anywhere.
        ASSERT_LT(view->sceneRect().top(), 0);
        expectAtTop(view);
    }
}

// The viewer remembers its sub-view page, so the Tools menu can open it on
// the Image page: the preview is drawn before the window shows, and the
// view then takes sizes it cannot hold it at. A view that grows past its
// scene has nothing to scroll and rests at 0; when it shrinks again, the
// preview must open at its top, not at 0 with the first line cut off (the
// first showing of the window on an X display goes through such sizes; a
// user who makes the window taller and smaller again does likewise).
TEST(PreviewScroll, APreviewDrawnBeforeTheWindowShowsStaysAtItsTopThroughResizes)
{
    auto font = fontfile_test::open(fontfile_test::fontOrFail(kTallFont));
    ASSERT_NE(font, nullptr);
    for (const PreviewCase& c : kPreviews) {
        SCOPED_TRACE(c.what);
        OTFLayoutDisplay viewer(nullptr, Qt::Window);
        viewer.selectSubTableView(2);
        viewer.setOTF(font.get(), 0);
        chooseLookup(viewer, c);
        viewer.resize(900, 640);
        viewer.show();
        QCoreApplication::processEvents();
        auto* view = viewer.findChild<QZEBffTextView*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible());
        const QRectF scene = view->sceneRect();
        ASSERT_LT(scene.top(), 0);
        viewer.resize(900, 640 + int(scene.height()) + 200);
        QCoreApplication::processEvents();
        ASSERT_GE(view->viewport()->height(), scene.height()) << "the view holds the whole scene";
        viewer.resize(900, 640);
        QCoreApplication::processEvents();
        expectAtTop(view);

        // Once the user has scrolled, the view keeps the place he chose.
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int chosen = view->verticalScrollBar()->value();
        ASSERT_GT(chosen, view->verticalScrollBar()->minimum());
        viewer.resize(910, 640);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->verticalScrollBar()->value(), chosen);
    }
}

} // namespace
