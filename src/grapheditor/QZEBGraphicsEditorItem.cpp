#include "grapheditor/QZEBGraphicsEditorItem.h"

#include "grapheditor/QZEBGraphicsEditorScene.h"

#include <QGraphicsView>

#include <algorithm>

namespace {

bool isValidRect(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

} // namespace

QZEBGraphicsEditorItem::QZEBGraphicsEditorItem(QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsItem(parent), knownRect(0, 0, 0, 0)
{
    if (scene && !parent)
        scene->addItem(this);
}

QZEBGraphicsEditorItem::~QZEBGraphicsEditorItem() = default;

bool QZEBGraphicsEditorItem::saveBoundingRect()
{
    // The scene's index must hear of the coming change of bounds.
    prepareGeometryChange();
    knownRect = boundingRect();
    return true;
}

QRectF QZEBGraphicsEditorItem::changedRect() const
{
    QRectF u = boundingRect();
    if (isValidRect(u) && isValidRect(knownRect))
        u = u.united(knownRect);
    else if (!isValidRect(u))
        u = knownRect;
    return u;
}

void QZEBGraphicsEditorItem::repaintItem()
{
    const QRectF u = changedRect();
    if (auto* editorScene = dynamic_cast<QZEBGraphicsEditorScene*>(scene()))
        editorScene->update(mapToScene(u).boundingRect());
    knownRect = boundingRect();
}

void QZEBGraphicsEditorItem::repaintItemPart(const QRectF& rect, double margin)
{
    auto* editorScene = dynamic_cast<QZEBGraphicsEditorScene*>(scene());
    if (!editorScene)
        return;
    const QRectF s = mapToScene(rect).boundingRect();
    // The margin is in pixels: the widest scene distance a pixel spans in
    // any view of the scene.
    double perPixel = 0;
    for (QGraphicsView* view : editorScene->views()) {
        const QTransform inverse = view->viewportTransform().inverted();
        const QRectF unit = inverse.mapRect(QRectF(0, 0, 1, 1));
        perPixel = std::max({perPixel, unit.width(), unit.height()});
    }
    const double m = margin * perPixel;
    editorScene->update(s.adjusted(-m, -m, m, m));
    knownRect = boundingRect();
}

void QZEBGraphicsEditorItem::announceChange()
{
    const QRectF u = changedRect();
    if (auto* editorScene = dynamic_cast<QZEBGraphicsEditorScene*>(scene()))
        editorScene->itemChanged(this, u);
    knownRect = QRectF(0, 0, 0, 0);
}

QRectF QZEBGraphicsEditorItem::sceneCoveringRect(const QRectF& rect) const
{
    QRectF p(0, 0, 0, 0);
    // A scene without a rectangle of its own asks its items for their
    // bounds, which would ask the scene again: then the item covers itself.
    if (scene() && !coveringScene) {
        coveringScene = true;
        p = scene()->sceneRect();
        coveringScene = false;
    }
    if (isValidRect(p))
        p = mapFromScene(p).boundingRect();
    if (!isValidRect(p))
        return rect;
    return isValidRect(rect) ? p.united(rect) : p;
}
