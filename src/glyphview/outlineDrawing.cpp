/*
 * Draws over a glyph outline with the painter's current pen and brush, converting model points to
 * view positions through the transform it is given. Marks go through a callback run over the
 * outline buffer, while the selection is drawn as point squares or as whole contour paths,
 * depending on its mode.
 */
#include "glyphview/outlineDrawing.h"

#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/QZEBffCharStyle.h"
#include "glyphview/QZEBffPointMark.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_transform.h"

#include <QPainter>

void drawOutlineMarks(QPainter* painter, const QZEBffOutline& outline, const QZEBffCharTransform& transform,
                      const QZEBffCharStyle& style)
{
    if (!painter || outline.outlineType() != QZEBffOutline::SordanType)
        return;
    // The mark callback takes its context as mutable pointers; it only reads them.
    PointMarkContext context{painter, const_cast<QZEBffCharTransform*>(&transform),
                             const_cast<QZEBffCharStyle*>(&style), float(transform.markSize)};
    pxb_sordan_point_tangents(outline.buffer(), &context, &drawPointMark);
}

void drawOutlineSelection(QPainter* painter, const QZEBffOutline& outline, const QZEBffCharTransform& transform)
{
    const QZEBOutlineSelection& selection = outline.currentSelection();
    if (!painter || selection.isEmpty())
        return;
    if (selection.mode == OutlineSelectPoints) {
        const PXB_BUFFER* b = outline.buffer();
        const uint32_t n = uint32_t(outline.pointCount());
        // Squares are centred on their points: a mark size of 1.5 gives a side of 6, reaching 3 to
        // each side.
        const double side = 4 * transform.markSize;
        for (const auto& r : selection.ranges()) {
            // Ranges include both ends; the test against n keeps a range that reaches past the
            // last point from reading beyond the buffer.
            for (uint32_t i = r.first; i <= r.second && i < n; ++i) {
                const QPointF p = transform.toView(b->x[i], b->y[i]);
                painter->drawRect(QRectF(p.x() - side / 2, p.y() - side / 2, side, side));
                if (i == r.second)
                    break;
            }
        }
        return;
    }
    const zebselection<unsigned long> contours = outline.selectedContours();
    for (const auto& r : contours.ranges()) {
        for (uint32_t c = r.first; c <= r.second; ++c) {
            painter->drawPath(outline.contourPath(int(c), &transform));
            // Leaving before the increment matters at the largest uint32_t: c would wrap to 0 and
            // the loop would never end.
            if (c == r.second)
                break;
        }
    }
}
