/*
 * Converts between font units and view coordinates, and fits text and mark sizes to the painter's
 * world matrix. Each axis is mapped as (font + o) / u * s + t, and the way back undoes these steps
 * in reverse. Calibrate needs the painter and the vertical scale set beforehand; the text methods
 * then use the matrix it leaves.
 */
#include "glyphmodel/QZEBffCharTransform.h"

#include <QLineF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double quotient(double a, double b) { return b == 0 ? 0 : a / b; }

// The tolerance is relative to the smaller value, so a comparison with 0 would accept only an
// exact 0. This is why isIdentity adds 1 to the terms that should be 0.
bool nearlyEqual(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::min(std::fabs(a), std::fabs(b));
}

// Grows linearly from small to large as the em grows from 80 to 800 points.
double pointSizeRamp(double emPoints, double small, double large)
{
    if (emPoints <= 80)
        return small;
    if (emPoints >= 800)
        return large;
    // At 440 points, halfway along, this gives the mean of small and large.
    return (800 * small - 80 * large + emPoints * (large - small)) / 720;
}

} // namespace

// With ux 1000, sx 500, ox 0 and tx 10, font 200 becomes view 110, and toFontX turns 110 back into
// 200.
double QZEBffCharTransform::toViewX(double x) const { return quotient(x + ox, ux) * sx + tx; }
double QZEBffCharTransform::toViewY(double y) const { return quotient(y + oy, uy) * sy + ty; }
double QZEBffCharTransform::toFontX(double x) const { return quotient(x - tx, sx) * ux - ox; }
double QZEBffCharTransform::toFontY(double y) const { return quotient(y - ty, sy) * uy - oy; }

void QZEBffCharTransform::updateSigns()
{
    signX = ux * sx < 0 ? -1 : 1;
    // The test is reversed against signX; a product of 0 gives 1 on both axes.
    signY = uy * sy > 0 ? -1 : 1;
}

QTransform QZEBffCharTransform::mapMatrix(const QTransform& m, bool* ok) const
{
    if (!isRegular()) {
        if (ok)
            *ok = false;
        return QTransform();
    }
    const QTransform a(sx / ux, 0, 0, sy / uy, sx * ox / ux + tx, sy * oy / uy + ty);
    if (ok)
        *ok = true;
    // Qt applies the left factor first: font to view, then m, then back to font. With sx 500 and
    // ux 1000, a view shift of 50 becomes 100 font units.
    return a * m * a.inverted();
}

bool QZEBffCharTransform::isIdentity(const QTransform& m)
{
    return nearlyEqual(m.m11(), 1) && nearlyEqual(m.m22(), 1) && nearlyEqual(m.m12() + 1, 1)
        && nearlyEqual(m.m21() + 1, 1) && nearlyEqual(m.dx() + 1, 1) && nearlyEqual(m.dy() + 1, 1);
}

void QZEBffCharTransform::drawText(const QPointF& p, const QString& text) const
{
    if (!painter)
        return;
    if (isIdentity(textMatrix)) {
        painter->drawText(p, text);
        return;
    }
    painter->save();
    // Moving the origin to p first lets the world matrix still place the text, while textMatrix
    // cancels its scaling and rotation.
    painter->translate(p);
    painter->setWorldTransform(textMatrix, true);
    painter->drawText(QPointF(0, 0), text);
    painter->restore();
}

void QZEBffCharTransform::drawTextInRect(const QRectF& r, int alignment, const QString& text) const
{
    if (!painter)
        return;
    if (isIdentity(textMatrix)) {
        painter->drawText(r, alignment, text);
        return;
    }
    painter->save();
    painter->setWorldTransform(textMatrix, true);
    // The rectangle is mapped backwards because textMatrix will be applied to it again on drawing.
    painter->drawText(textMatrix.inverted().mapRect(r).normalized(), alignment, text);
    painter->restore();
}

void QZEBffCharTransform::calibrate()
{
    if (!painter || !painter->device()) {
        perPixelX = perPixelY = perMmX = perMmY = perPointX = perPointY = markSize = 0;
        textMatrix = QTransform();
        return;
    }
    // Read before resetTransform, which clears the world matrix as well.
    const QTransform world = painter->worldTransform();
    const QTransform inverse = world.inverted();
    // Window and viewport go back to the device so that the world matrix
    // alone maps view units onto device pixels.
    painter->resetTransform();
    painter->setWorldTransform(world);
    textMatrix = QTransform(inverse.m11(), inverse.m12(), inverse.m21(), inverse.m22(), 0, 0);
    const QPointF origin = inverse.map(QPointF(0, 0));
    // The length of one device pixel in view units; measuring from the mapped origin takes the
    // translation out.
    perPixelX = QLineF(origin, inverse.map(QPointF(1, 0))).length();
    perPixelY = QLineF(origin, inverse.map(QPointF(0, 1))).length();
    const QPaintDevice* device = painter->device();
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    if (dpiX >= 1)
        perMmX = dpiX * perPixelX / 25.4;
    if (dpiY >= 1)
        perMmY = dpiY * perPixelY / 25.4;
    perPointX = perMmX * 25.4 / 72;
    perPointY = perMmY * 25.4 / 72;
    // The em height in points sets the mark size, from half a point for small glyphs to two points
    // for large ones.
    const double em = perPointY != 0 ? std::fabs(sy) / perPointY : 0;
    markSize = pointSizeRamp(em, 0.5 * perPointY, 2 * perPointY);
}

QRectF QZEBffCharTransform::validRect(const QRectF& r)
{
    QRectF n = r.normalized();
    constexpr double smallest = std::numeric_limits<double>::min();
    if (n.width() == 0)
        n.setWidth(smallest);
    if (n.height() == 0)
        n.setHeight(smallest);
    return n;
}
