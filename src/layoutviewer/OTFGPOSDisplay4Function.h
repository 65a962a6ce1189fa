// The editor function of the mark attachment picture: it takes the mouse
// events of the picture's scene so that a click or drag there neither
// selects nor moves the glyph items, which only show the anchors.
#pragma once

#include "grapheditor/QZEBGraphicsEditorFunction.h"

class OTFGPOSDisplay4Function : public QZEBGraphicsEditorFunction
{
    Q_OBJECT

public:
    explicit OTFGPOSDisplay4Function(QZEBGraphicsEditorScene* scene = nullptr);
    ~OTFGPOSDisplay4Function() override;

    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
};
