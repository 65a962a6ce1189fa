// A user drags one point of a TrueType glyph in the glyph editor window and
// saves. The glyphs keep a redundant on-curve point and (all but one) a
// stored 'glyf' box that disagrees with their points, as some shipped fonts
// do. The saved file is compared with the file before the edit: the same
// number of points, every point but the dragged one where it was, and a box
// recomputed from the points.
#include "tool_rig.h"

#include "glyphtools/KestoCharacterMainWindow.h"
#include "glyphview/stale_box_font.h"
#include "sfnt/sfnt_glyf.h"
#include "support/SfntBuilder.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>

#include FT_OUTLINE_H

namespace {

using stale_box::Point;

// A glyph of a saved TrueType file as its bytes hold it.
struct StoredGlyph {
    int xMin = 0;
    std::vector<Point> points;
};

uint32_t wordAt(const QByteArray& b, int at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size && at + i < b.size(); ++i)
        v = v << 8 | uint8_t(b[at + i]);
    return v;
}

StoredGlyph storedGlyph(const QString& path, unsigned glyph)
{
    StoredGlyph out;
    const QByteArray head = tables_test::tableBytes(path, "head");
    const QByteArray loca = tables_test::tableBytes(path, "loca");
    const QByteArray glyf = tables_test::tableBytes(path, "glyf");
    const bool longOffsets = head.size() >= 54 && wordAt(head, 50, 2) == 1;
    const int size = longOffsets ? 4 : 2;
    const uint32_t from = wordAt(loca, int(glyph) * size, size) * (longOffsets ? 1 : 2);
    const uint32_t to = wordAt(loca, int(glyph + 1) * size, size) * (longOffsets ? 1 : 2);
    if (to <= from || to > uint32_t(glyf.size()))
        return out;
    SfntGlyph* g = nullptr;
    if (SfntExtIntGlyph(reinterpret_cast<const uint8_t*>(glyf.constData()) + from, to - from, &g) == SFNT_OK && g
        && g->simple) {
        out.xMin = g->xMin;
        int x = 0, y = 0;
        for (uint32_t i = 0; i < g->simple->pointCount; ++i) {
            x += g->simple->points[i].dx;
            y += g->simple->points[i].dy;
            out.points.push_back({x, y, (g->simple->points[i].flags & SFNT_FLAG_ON_CURVE) != 0});
        }
    }
    SfntFreeGlyph(&g);
    return out;
}

// FreeType's unhinted points at one pixel per font unit, relative to the
// glyph's origin: where a reader of the file puts them.
std::vector<std::pair<long, long>> placedPoints(const QString& path, unsigned glyph)
{
    std::vector<std::pair<long, long>> points;
    FT_Face face = nullptr;
    if (FT_New_Face(freetypeLibrary, path.toLocal8Bit().constData(), 0, &face))
        return points;
    if (!FT_Set_Pixel_Sizes(face, face->units_per_EM, face->units_per_EM)
        && !FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) {
        const FT_Outline& o = face->glyph->outline;
        for (int i = 0; i < o.n_points; ++i)
            points.emplace_back(std::lround(o.points[i].x / 64.0), std::lround(o.points[i].y / 64.0));
    }
    FT_Done_Face(face);
    return points;
}

class StaleBoxEditorSession : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(StaleBoxEditorSession, DraggingOnePointMovesOnlyThatPoint)
{
    const unsigned glyph = GetParam();
    const stale_box::Glyph stored = stale_box::glyphs()[glyph - 1];
    SCOPED_TRACE(testing::Message() << "stored xMin " << stored.storedXMin << ", lsb " << stored.lsb
                                    << ", points from x " << stale_box::realXMin(stored));
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("stale-box-session-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stale-box.ttf"));
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), stale_box::font()));
    const StoredGlyph before = storedGlyph(path, glyph);
    ASSERT_EQ(before.points.size(), stored.points.size());
    ASSERT_EQ(before.xMin, stored.storedXMin);
    const auto placedBefore = placedPoints(path, glyph);
    ASSERT_EQ(placedBefore.size(), stored.points.size());

    std::unique_ptr<QZEBffOTF> file = tables_test::open(path);
    ASSERT_NE(file, nullptr);
    KestoCharacterMainWindow window;
    window.setFontInfo(file.get());
    window.setCharInfo(glyph);
    window.resize(1000, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QZEBffCharacterItem* item = window.glyphItem();
    ASSERT_NE(item->outline, nullptr);
    const PXB_BUFFER* b = item->outline->buffer();

    // The editor shows the points where the file has them.
    const Point dragged = stored.points[1];
    int index = -1;
    for (int i = 0; i < item->outline->pointCount(); ++i)
        if (b->x[i] == float(dragged.x) && b->y[i] == float(dragged.y))
            index = i;
    ASSERT_GE(index, 0) << "point (" << dragged.x << ", " << dragged.y << ") in the editor";

    // A click takes the point, a drag moves it sideways.
    QWidget* port = window.characterView()->viewport();
    auto inView = [&](int i) {
        const QPointF scene = item->mapToScene(item->glyphTransform().toView(b->x[i], b->y[i]));
        return window.characterView()->mapFromScene(scene);
    };
    const QPoint from = inView(index);
    QTest::mouseClick(port, Qt::LeftButton, {}, from);
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, from + QPoint(20, 0));
    QTest::mouseMove(port, from + QPoint(40, 0));
    QTest::mouseRelease(port, Qt::LeftButton, {}, from + QPoint(40, 0));
    const long movedX = std::lround(b->x[index]);
    ASSERT_GT(movedX, dragged.x + 5);
    ASSERT_EQ(std::lround(b->y[index]), dragged.y);

    file->store();
    ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);
    file.reset();

    const StoredGlyph after = storedGlyph(path, glyph);
    ASSERT_EQ(after.points.size(), before.points.size()) << "every point kept, the redundant one too";
    // The points stay as they were, whatever the stored box and bearing, and
    // the glyph keeps its place from the origin, so a reader draws it as
    // before.
    int smallest = after.points.front().x;
    for (size_t i = 0; i < after.points.size(); ++i) {
        SCOPED_TRACE(i);
        const Point& was = before.points[i];
        const Point& now = after.points[i];
        smallest = std::min(smallest, now.x);
        EXPECT_EQ(now.on, was.on);
        EXPECT_EQ(now.y, was.y);
        EXPECT_EQ(now.x, i == 1 ? int(movedX) : was.x);
    }
    EXPECT_EQ(after.xMin, smallest) << "the box is the points' own";
    const auto placedAfter = placedPoints(path, glyph);
    ASSERT_EQ(placedAfter.size(), placedBefore.size());
    for (size_t i = 0; i < placedAfter.size(); ++i) {
        if (i != 1) {
            EXPECT_EQ(placedAfter[i], placedBefore[i]) << i;
        }
    }
}

// The whole glyph moved a unit by Select All and an arrow key: every point,
// the redundant one too, is saved, each a unit further right.
TEST_P(StaleBoxEditorSession, MovingEveryPointKeepsEveryPoint)
{
    const unsigned glyph = GetParam();
    const stale_box::Glyph stored = stale_box::glyphs()[glyph - 1];
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("stale-box-session-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stale-box.ttf"));
    ASSERT_TRUE(vorna::test::writeFile(path.toStdString(), stale_box::font()));
    const StoredGlyph before = storedGlyph(path, glyph);
    const auto placedBefore = placedPoints(path, glyph);

    std::unique_ptr<QZEBffOTF> file = tables_test::open(path);
    ASSERT_NE(file, nullptr);
    KestoCharacterMainWindow window;
    window.setFontInfo(file.get());
    window.setCharInfo(glyph);
    window.resize(1000, 720);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAction* selectAll = nullptr;
    if (auto* menu = window.findChild<QMenu*>("&Edit.0.0"))
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String("Select All"))
                selectAll = a;
    ASSERT_NE(selectAll, nullptr);
    selectAll->trigger();
    window.characterView()->setFocus();
    QTest::keyClick(window.characterView(), Qt::Key_Right);

    file->store();
    ASSERT_EQ(file->lastWriteStatus(), SFNT_OK);
    file.reset();

    const StoredGlyph after = storedGlyph(path, glyph);
    ASSERT_EQ(after.points.size(), before.points.size());
    for (size_t i = 0; i < after.points.size(); ++i) {
        EXPECT_EQ(after.points[i].x, before.points[i].x + 1) << i;
        EXPECT_EQ(after.points[i].y, before.points[i].y) << i;
    }
    const auto placedAfter = placedPoints(path, glyph);
    ASSERT_EQ(placedAfter.size(), placedBefore.size());
    for (size_t i = 0; i < placedAfter.size(); ++i)
        EXPECT_EQ(placedAfter[i], std::make_pair(placedBefore[i].first + 1, placedBefore[i].second)) << i;
}

// 1: box right of the points, 2: left of them, 3: stale box with the
// points' own bearing, 4: true box.
INSTANTIATE_TEST_SUITE_P(Glyphs, StaleBoxEditorSession, ::testing::Values(1u, 2u, 3u, 4u));

} // namespace
