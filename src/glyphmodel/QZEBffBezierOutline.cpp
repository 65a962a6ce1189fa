/*
 * Builds and copies cubic outlines and moves their points while keeping curves smooth where they
 * meet. A drag is converted to font units, adjusts neighbouring points according to the kind of
 * the dragged one, and only then writes the point itself. A contour's last point repeats its
 * first, so moving the last carries the first along.
 */
#include "glyphmodel/QZEBffBezierOutline.h"

#include "glyphmodel/QZEBffCharTransform.h"

#include "app/postMessage.h"
#include "outline/pxb_buffer.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// The translation context is QZEBffOutline, not this class's name, so the texts must be listed
// under that context.
QString tr(const char* text) { return QCoreApplication::translate("QZEBffOutline", text); }

} // namespace

QZEBffBezierOutline::QZEBffBezierOutline(int count, const float* x, const float* y, const int16_t* kinds,
                                         double advance, double lsb, int unitsPerEm)
    : QZEBffOutline(count, x, y, kinds, advance, lsb, unitsPerEm, PXB_OUTLINE_CUBIC)
{
    bezierData = outlineBuffer;
}

QZEBffOutline* QZEBffBezierOutline::clone() const
{
    const PXB_BUFFER* b = outlineBuffer;
    auto* copy = new QZEBffBezierOutline(b->point_count, b->x, b->y, b->kinds, b->advance_width,
                                         b->left_side_bearing, pxb_units_per_em(b, 15000));
    finishClone(copy);
    return copy;
}

void QZEBffBezierOutline::movePoint(int index, double viewX, double viewY, QZEBffCharTransform* t)
{
    if (!canEdit())
        return;
    PXB_BUFFER* b = outlineBuffer;
    const float nx = float(t->toFontX(viewX)), ny = float(t->toFontY(viewY));
    int first = -1, last = -1;
    // A contour of fewer than three points has no neighbours to keep in line.
    if (contourEndsOfPoint(index, &first, &last) && last < b->point_count) {
        const float ddx = nx - b->x[index], ddy = ny - b->y[index];
        // Wrapping skips the repeated point: in a contour from 0 to 6, point 0 has 5 before it and
        // point 6 has 1 after it.
        const int prev = index == first ? last - 1 : index - 1;
        const int next = index == last ? first + 1 : index + 1;
        const bool neighbours = last - first >= 2;
        auto warnOrder = [&] {
            postMessage(tr("[WARNING] invalid bezier point order in character %1.").arg(charNumber()), true);
        };
        switch (b->kinds[index]) {
        case PXB_KIND_START:
            postMessage(tr("[WARNING] possibly open contour in character %1.").arg(charNumber()), true);
            break;
        case PXB_KIND_CONTROL: {
            if (!neighbours) {
                warnOrder();
                break;
            }
            // Controls come in pairs between on-curve points. If the previous point is a control
            // too, this is the second of the pair and its anchor follows; otherwise the anchor
            // precedes.
            const bool second = b->kinds[prev] == PXB_KIND_CONTROL;
            const int anchor = second ? next : prev;
            if (index == last || b->kinds[anchor] == PXB_KIND_CONTROL) {
                warnOrder();
                break;
            }
            int opposite;
            if (anchor == prev)
                opposite = anchor == first ? last - 1 : anchor - 1;
            else if (anchor == last)
                opposite = first + 1;
            else
                opposite = anchor + 1;
            // Without a control on the far side there is nothing to keep in line.
            if (b->kinds[opposite] != PXB_KIND_CONTROL)
                break;
            const double ax = b->x[anchor], ay = b->y[anchor];
            const double dNew = std::hypot(nx - ax, ny - ay);
            const double dOpp = std::hypot(b->x[opposite] - ax, b->y[opposite] - ay);
            // A zero length gives no direction and would divide by zero, so the opposite control
            // falls onto the anchor. Otherwise it keeps its own distance: with the anchor at
            // (0,0), the new point at (3,4) and a distance of 10, it goes to (-6,-8).
            if (dNew == 0 || dOpp == 0) {
                b->x[opposite] = float(ax);
                b->y[opposite] = float(ay);
            } else {
                b->x[opposite] = float(ax + (ax - nx) * dOpp / dNew);
                b->y[opposite] = float(ay + (ay - ny) * dOpp / dNew);
            }
            break;
        }
        case PXB_KIND_SMOOTH:
            if (!neighbours || index - first < 3 || (index != last && last - index < 3)) {
                warnOrder();
                break;
            }
            // Shifting both neighbours by the same amount keeps the tangent through this point
            // unchanged.
            b->x[prev] += ddx;
            b->y[prev] += ddy;
            b->x[next] += ddx;
            b->y[next] += ddy;
            break;
        default:
            break;
        }
        // Also reached after a warning: the point still moves, just without its neighbours.
        b->x[index] = nx;
        b->y[index] = ny;
        if (index == last) {
            b->x[first] = nx;
            b->y[first] = ny;
        }
    }
    pointsChanged();
}
