// A horizontal and a vertical line through the mouse position, painted over
// the items of every view of the scene.
#pragma once

#include "grapheditor/QZEBGraphicsEditorGroundItem.h"

#include <QPointF>

class QZEBGraphicsCrossHairs : public QZEBGraphicsEditorGroundItem
{
public:
    QZEBGraphicsCrossHairs() = default;

    void paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view) override;

    // Scene coordinates.
    QPointF position;
};
