#include "grapheditor/QZEBffGraphicsCoordinateGrid.h"

#include "glyphmodel/QZEBffCharTransform.h"

#include <QPainter>
#include <cmath>

void QZEBffGraphicsCoordinateGrid::paint(QPainter* painter, const QRectF& exposed, QZEBGraphicsEditorView* view)
{
    if (!painter || !view)
        return;
    const double dx = std::fabs(StepX);
    const double dy = std::fabs(StepY);
    const double x = exposed.x();
    const double y = exposed.y();
    const double w = exposed.width();
    const double h = exposed.height();
    const double x0 = std::floor(x / dx) * dx;
    const double x1 = std::ceil((x + w) / dx) * dx;
    const double y0 = std::floor(y / dy) * dy;
    const double y1 = std::ceil((y + h) / dy) * dy;
    // A rectangle from a printer or a wild zoom must not make the loops
    // endless: non-finite or too many lines draw nothing.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)
        || (x1 - x0) / dx > MaximumLines || (y1 - y0) / dy > MaximumLines)
        return;

    painter->save();
    QPen pen;
    pen.setColor(QColor(Qt::blue).lighter(GridLightness));
    pen.setStyle(Qt::DashLine);
    // One pixel whatever the zoom: a pen one scene unit wide would cover a
    // whole grid cell.
    pen.setCosmetic(true);
    painter->setPen(pen);
    // Counted steps, so that rounding cannot add or drop a line.
    const int columns = int(std::lround((x1 - x0) / dx));
    const int rows = int(std::lround((y1 - y0) / dy));
    for (int i = 0; i <= columns; ++i) {
        const double X = x0 + i * dx;
        painter->drawLine(QPointF(X, y + h), QPointF(X, y));
    }
    for (int j = 0; j <= rows; ++j) {
        const double Y = y0 + j * dy;
        painter->drawLine(QPointF(x, Y), QPointF(x + w, Y));
    }

    QZEBffCharTransform transform;
    transform.updateSigns();
    transform.calibrate();
    transform.painter = painter;
    transform.calibrate();
    if (transform.perPointY / dy < LabelPointsPerStep) {
        for (int i = 0; i <= columns; ++i) {
            const double X = x0 + i * dx;
            for (int j = 0; j <= rows; ++j) {
                const double Y = y0 + j * dy;
                transform.drawText(QPointF(X, Y), QStringLiteral("(%1,%2)").arg(X, 0, 'g').arg(Y, 0, 'g'));
            }
        }
    }
    painter->restore();
}
