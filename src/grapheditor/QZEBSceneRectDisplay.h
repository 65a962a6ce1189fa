// The ground painted behind a glyph editor's items: the area outside the
// scene rectangle pale blue, the scene rectangle itself as a white sheet.
#pragma once

#include "grapheditor/QZEBGraphicsEditorGroundItem.h"

class QZEBSceneRectDisplay : public QZEBGraphicsEditorGroundItem
{
public:
    // How much Qt::blue is brightened for the ground outside the sheet.
    static constexpr int GroundLightness = 190;

    QZEBSceneRectDisplay() = default;

    void paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view) override;
};
