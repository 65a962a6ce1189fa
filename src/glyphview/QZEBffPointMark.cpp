/*
 * Draws one small figure for one outline point: the kind picks colour and shape, the tangents and
 * the orientation place it. All lengths are multiples of markSize in view units, so the figure
 * keeps its size at each zoom. Missing context or a mark size of zero draws nothing.
 */
#include "glyphview/QZEBffPointMark.h"

#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"

#include "outline/pxb_buffer.h"

#include <QLineF>
#include <QPainter>

int drawPointMark(void* context, int, int, int kind, float x, float y, float inX, float inY, float outX,
                  float outY, float orientation)
{
    const auto* c = static_cast<const PointMarkContext*>(context);
    if (!c || !c->painter || !c->transform || !c->style || !(c->markSize > 0))
        return 0;
    const QZEBffCharTransform& t = *c->transform;
    const double m = c->markSize;
    const QPointF p = t.toView(x, y);
    // View directions: y runs the other way on a flipped axis.
    const QPointF tIn(t.signX * inX, -t.signY * inY);
    const QPointF tOut(t.signX * outX, -t.signY * outY);
    const QPointF nIn(-tIn.y(), tIn.x());
    const QPointF nOut(-tOut.y(), tOut.x());
    // Mirroring one axis would turn the normal to the contour's other side; the product of the
    // signs turns it back. Tangent (1, 0), orientation 1: normal (0, 1), mark below. With signX -1
    // the normal is (0, -1) and s is -1: still below.
    const double s = orientation * t.signX * t.signY;
    const QPointF at = p + s * m * nIn;

    int entry = -1;
    switch (kind) {
    case PXB_KIND_START: entry = ColourPointStart; break;
    case PXB_KIND_ON: entry = ColourPointAnchor; break;
    case PXB_KIND_CONTROL: entry = ColourPointControl; break;
    case PXB_KIND_SMOOTH: entry = ColourPointSoftAnchor; break;
    default: return 0;
    }
    QPen pen = c->painter->pen();
    pen.setColor(c->style->colours[entry]);
    c->painter->setPen(pen);

    auto line = [&](const QPointF& a, const QPointF& b) { c->painter->drawLine(QLineF(a, b)); };
    switch (kind) {
    // A stem away from the contour, a shaft along the outgoing tangent and a crossbar one mark
    // before its tip.
    case PXB_KIND_START: {
        const QPointF q = at + 5 * s * m * nIn;
        const QPointF r = q + 7.5 * m * tOut;
        line(at, q);
        line(q, r);
        line(r - m * tOut - s * m * nOut, r - m * tOut + s * m * nOut);
        break;
    }
    case PXB_KIND_ON:
        line(at + 5 * s * m * nIn, at + 10 * s * m * nIn);
        break;
    case PXB_KIND_CONTROL:
        line(at, at + 2 * s * m * nIn);
        break;
    case PXB_KIND_SMOOTH:
        line(at, at + 2 * m * tIn + 5 * s * m * nIn);
        line(at, at - 2 * m * tIn + 5 * s * m * nIn);
        break;
    }
    return 0;
}
