#include "grapheditor/QZEBGraphicsCrossHairs.h"

#include <QPainter>

void QZEBGraphicsCrossHairs::paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view)
{
    if (!painter || !view)
        return;
    // The painter's pen, one pixel wide at any zoom (a scene unit is an em).
    QPen pen = painter->pen();
    pen.setCosmetic(true);
    painter->save();
    painter->setPen(pen);
    painter->drawLine(QPointF(exposed.x(), position.y()), QPointF(exposed.x() + exposed.width(), position.y()));
    painter->drawLine(QPointF(position.x(), exposed.y()), QPointF(position.x(), exposed.y() + exposed.height()));
    painter->restore();
}
