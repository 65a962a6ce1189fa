// A point dragged in a freshly opened glyph editor repaints only the stretch
// of outline that moved: every pixel that differs between a full picture of
// the view before a mouse move and one after it lies in the region painted
// for that move, and that region is less than half the view.
#include "tool_rig.h"

#include "glyphtools/KestoCharacterMainWindow.h"

#include <QAction>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>

namespace {

// Collects the regions of the paint events a widget receives.
class DragRepaintRecorder : public QObject
{
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

QPoint dragRepaintPointInView(KestoCharacterMainWindow* window, int index)
{
    QZEBffCharacterItem* item = window->glyphItem();
    const PXB_BUFFER* b = item->outline->buffer();
    const QPointF scene = item->mapToScene(item->glyphTransform().toView(b->x[index], b->y[index]));
    return window->characterView()->mapFromScene(scene);
}

struct DragRepaintCase {
    const char* font;
    uint32_t code;
    int point; // -1: the middle point of the glyph
    int showFlags; // shown besides the editor's own
    bool contours; // the drag moves the whole of the glyph's smallest contour
};

TEST(DragRepaint, OnlyTheMovedCurvesRepaintAndNothingStaleIsLeft)
{
    const DragRepaintCase cases[] = {
        {"DejaVuSans.ttf", 'B', -1, 0, false},
        {"DejaVuSans.ttf", 'B', 0, 0, false}, // a contour's first point: its closing curve moves too
        {"DejaVuSans.ttf", 'B', -1, ShowNumbers, false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0x9B31, -1, 0, false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0x9B31, -1, ShowNumbers, true},
    };
    for (const DragRepaintCase& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " point " + std::to_string(c.point) + " flags "
                     + std::to_string(c.showFlags) + (c.contours ? " contours" : ""));
        std::unique_ptr<tables_test::OpenFont> font = copyFont(c.font);
        ASSERT_TRUE(font && font->file);
        auto window = std::make_unique<KestoCharacterMainWindow>();
        window->setFontInfo(font->file.get());
        window->setCharInfo(uint(font->file->mainNode(0)->glyphOfCode(c.code)));
        window->resize(1000, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QWidget* port = window->characterView()->viewport();
        QZEBffCharacterItem* item = window->glyphItem();
        if (c.showFlags) {
            item->saveBoundingRect();
            item->setShowFlags(item->showFlags() | c.showFlags);
            item->announceChange();
        }
        if (c.contours)
            window->scene()->findChild<QAction*>("Select Contours.0.0")->trigger();
        QApplication::processEvents();
        int point = c.point >= 0 ? c.point : item->outline->pointCount() / 2;
        if (c.contours) {
            int smallest = item->outline->pointCount();
            for (int k = 0; k < item->outline->contourCount(); ++k) {
                int first = 0, last = 0;
                if (item->outline->contourPointRange(k, &first, &last) && last - first < smallest) {
                    smallest = last - first;
                    point = first + 1;
                }
            }
        }
        const QPoint from = dragRepaintPointInView(window.get(), point);
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QApplication::processEvents();
        const float startX = window->glyphItem()->outline->buffer()->x[point];
        const float neighbourX = window->glyphItem()->outline->buffer()->x[point - (point > 0 ? 1 : 0)];
        const QRect all = port->rect();
        for (const QPoint step : {QPoint(12, 6), QPoint(30, -10), QPoint(4, 40), QPoint(0, 0)}) {
            const QImage before = port->grab().toImage();
            DragRepaintRecorder recorder;
            port->installEventFilter(&recorder);
            QTest::mouseMove(port, from + step);
            QApplication::processEvents();
            port->removeEventFilter(&recorder);
            if (c.contours && step.x() != 0) {
                EXPECT_NE(window->glyphItem()->outline->buffer()->x[point - 1], neighbourX);
            }
            const QImage after = port->grab().toImage();
            ASSERT_EQ(before.size(), after.size());
            int stale = 0;
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y) && !recorder.painted.contains(QPoint(x, y)))
                        ++stale;
            EXPECT_EQ(stale, 0);
            qint64 area = 0;
            for (const QRect& r : recorder.painted)
                area += qint64(r.width()) * r.height();
            EXPECT_LT(area, qint64(all.width()) * all.height() / 2);
        }
        QTest::mouseRelease(port, Qt::LeftButton, {}, from);
        EXPECT_EQ(window->glyphItem()->outline->buffer()->x[point], startX);
    }
}

} // namespace
