// The glyph scene and its glyph item: the rectangle snapped to whole ems
// with a spare em, the item's placement and show flags, the order of
// destruction, separate histories per glyph and the empty editor on screen.
#include "editor_fixtures.h"

#include "grapheditor/QZEBffCharacterItem.h"
#include "grapheditor/QZEBffCharacterScene.h"
#include "grapheditor/QZEBffCharacterView.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// One em per scene unit with font y growing with scene y (the view turns
// it up); the horizontal offset is the glyph's own centring.
void expectPlacedAtOrigin(const QZEBffCharacterItem& item)
{
    EXPECT_EQ(item.glyphTransform().sx, 1.0);
    EXPECT_EQ(item.glyphTransform().sy, 1.0);
    EXPECT_EQ(item.glyphTransform().ty, 0.0);
    QZEBffCharacter plain;
    plain.setTransform(0, 0, 1.0, -1.0);
    EXPECT_EQ(item.glyphTransform().tx, plain.transform.tx);
}

} // namespace

TEST(GlyphScene, RectangleSnapsOutwardToWholeEms)
{
    QZEBffCharacterScene scene;
    const QRectF empty(0, 0, 0, -1);
    scene.setSceneRect(empty);
    scene.extendSceneRect(QRectF());
    EXPECT_EQ(scene.sceneRect(), QRectF(-1, -1, 3, 3));

    scene.setSceneRect(empty);
    scene.extendSceneRect(QRectF(0.05, -0.2, 0.5, 0.9));
    EXPECT_EQ(scene.sceneRect(), QRectF(-1, -2, 3, 4));
    scene.extendSceneRect(QRectF(-0.5, -1.5, 2, 3));
    EXPECT_EQ(scene.sceneRect(), QRectF(-1, -2, 3, 4));
    scene.extendSceneRect(QRectF(1.5, 0, 1.0, 1.0));
    EXPECT_EQ(scene.sceneRect(), QRectF(-2, -3, 6, 6));

    // Numbers gone wild leave the rectangle as it was.
    const double inf = std::numeric_limits<double>::infinity();
    scene.extendSceneRect(QRectF(0, 0, inf, 1));
    scene.extendSceneRect(QRectF(std::nan(""), 0, 1, 1));
    EXPECT_EQ(scene.sceneRect(), QRectF(-2, -3, 6, 6));

    // Handed back to Qt, the rectangle follows the items; the item that
    // covers the scene then covers itself instead of asking forever.
    scene.setSceneRect(QRectF());
    EXPECT_EQ(scene.glyphItem->boundingRect(), scene.glyphItem->glyphRect());
}

TEST(GlyphScene, OwnsOneGlyphItemAboveTheOthers)
{
    QStringList log;
    auto scene = std::make_unique<QZEBffCharacterScene>();
    QZEBffCharacterItem* item = scene->glyphItem;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->scene(), scene.get());
    EXPECT_EQ(item->zValue(), 2000);
    EXPECT_EQ(item->showFlags(), 0xA6439F);
    expectPlacedAtOrigin(*item);

    // The item covers the scene rectangle, which holds the glyph's own.
    const QRectF covered = item->boundingRect();
    EXPECT_TRUE(covered.contains(scene->sceneRect()));
    EXPECT_TRUE(scene->sceneRect().contains(item->glyphRect()));

    // A new glyph keeps the placement, and a function hears of changes.
    auto* function = new LoggingFunction(&log, "f", scene.get());
    item->setCharInfo(3);
    expectPlacedAtOrigin(*item);
    item->setFontInfo(nullptr, 0);
    expectPlacedAtOrigin(*item);
    item->saveBoundingRect();
    item->announceChange();
    EXPECT_EQ(log, QStringList{"f:itemChanged"});

    // Functions go first, while the item they may look at still lives.
    bool itemAliveWhenFunctionLeft = false;
    QZEBffCharacterScene* dying = scene.get();
    QObject::connect(dying, &QZEBGraphicsEditorScene::functionChanged,
                     [&](QZEBGraphicsEditorFunction*, bool removed) {
                         if (removed)
                             itemAliveWhenFunctionLeft = !dying->items().isEmpty();
                     });
    QObject::connect(function, &QObject::destroyed, [&] { log << "f gone"; });
    scene.reset();
    EXPECT_TRUE(itemAliveWhenFunctionLeft);
    EXPECT_EQ(log.last(), "f gone");
}

TEST(GlyphScene, GlyphsKeepSeparateHistories)
{
    QZEBffCharacterScene scene;
    auto entry = std::make_unique<QZEBClipboard>();
    entry->setObjectName(QStringLiteral("delete selection"));
    entry->setData("x", 1, "version");
    scene.undoStore.entriesOf(5).push_back(std::move(entry));
    EXPECT_EQ(scene.undoStore.top(5)->objectName(), QStringLiteral("delete selection"));
    EXPECT_EQ(scene.undoStore.top(7)->count(), 0u);
    EXPECT_EQ(scene.undoStore.count(7), 0);
    EXPECT_EQ(scene.redoStore.count(5), 0);
}

TEST(GlyphScene, EmptyEditorOnScreen)
{
    QZEBffCharacterScene scene;
    QZEBffCharacterView view(&scene);
    const double ppm = view.viewport()->logicalDpiX() / 25.4;
    EXPECT_DOUBLE_EQ(view.transform().m11(), 150 * ppm);
    EXPECT_LT(view.transform().m22(), 0);
    view.resize(400, 300);
    view.setZoomFactor(0.3);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_TRUE(shot.save(QDir::current().absoluteFilePath(QStringLiteral("glyph_editor_empty.png"))));
    // Something is drawn: not every pixel has the colour of the first.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; y += 3) {
        for (int x = 0; x < shot.width() && !varied; x += 3)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    }
    EXPECT_TRUE(varied);
}
