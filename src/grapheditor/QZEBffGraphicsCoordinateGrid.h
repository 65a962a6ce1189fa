// Dashed grid lines at every whole scene unit (one em in the glyph editor)
// behind the items; zoomed in far enough, every crossing is labelled with
// its coordinates.
#pragma once

#include "grapheditor/QZEBGraphicsEditorGroundItem.h"

class QZEBffGraphicsCoordinateGrid : public QZEBGraphicsEditorGroundItem
{
public:
    // Grid steps in scene units; only their sizes count (the sign of y
    // tells that font y grows upward).
    static constexpr double StepX = 1.0;
    static constexpr double StepY = -1.0;
    // Crossings are labelled once one step covers more than 50 points.
    static constexpr double LabelPointsPerStep = 0.02;
    // More lines than this in one direction cannot be told apart: none are
    // drawn rather than spending time on a blur.
    static constexpr double MaximumLines = 4096;
    // Lightening of Qt's blue for the grid pen.
    static constexpr int GridLightness = 150;

    QZEBffGraphicsCoordinateGrid() = default;

    void paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view) override;
};
