/*
 * Holds a glyph as two library buffers, one that is edited and a cubic one that is drawn, and
 * makes the second follow the first. The edits here pass canEdit, write into the edited buffer and
 * end in pointsChanged, which refreshes the header and then calls the virtual updateBezierData;
 * rebuildDrawingCopy is the helper for that step. Point lookup and selection use the edited
 * buffer, while contourPath and the nesting test use the drawing copy, so a point index of one
 * buffer must not be used on the other.
 */
#include "glyphmodel/QZEBffOutline.h"

#include "glyphmodel/QZEBffCharTransform.h"

#include "app/postMessage.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_transform.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffOutline", text); }

// Presets both ends to -1 so that a refused contour leaves no stale range. The last index is
// inclusive: a start of 4 and a count of 3 give 4 to 6.
bool contourRange(PXB_BUFFER* buffer, int contour, int limit, int* first, int* last)
{
    *first = -1;
    *last = -1;
    int start = 0, count = 0;
    if (!buffer || contour < 0 || contour >= limit
        || !pxb_contour_info(buffer, contour, false, nullptr, nullptr, nullptr, &count, &start))
        return false;
    *first = start;
    *last = start + count - 1;
    return *first != -1 && *last != -1;
}

} // namespace

const char* const QZEBffOutline::outlineTypeNames[4] = {"UnknownOutline", "QuadraticSplineOutline",
                                                         "BezierOutline", "SordanOutline"};

// The drawing copy stays null here. A virtual call from this constructor would reach only the
// empty updateBezierData of this class, so a derived kind has to build the copy itself.
QZEBffOutline::QZEBffOutline(int count, const float* x, const float* y, const int16_t* kinds, double advance,
                             double lsb, int unitsPerEm, int outlineKind)
{
    outlineBuffer = pxb_new();
    bool ok = outlineBuffer != nullptr;
    if (ok) {
        // The steps stop at the first failure. The object exists even then, which is why other
        // methods test outlineBuffer again.
        ok = pxb_set_points(outlineBuffer, count, kinds, x, y) == PXB_OK
            && pxb_set_metrics(outlineBuffer, -1, advance, lsb) == PXB_OK
            && pxb_set_units_per_em(outlineBuffer, unitsPerEm) == PXB_OK;
        pxb_set_outline_kind(outlineBuffer, outlineKind);
    }
    if (!ok)
        postMessage(tr("[ERROR] QZEBffOutline constructor failed."), true);
}

QZEBffOutline::~QZEBffOutline()
{
    // Both pointers may name the same buffer; it is then deleted once, through bezierData.
    if (outlineBuffer != bezierData)
        pxb_delete(&outlineBuffer);
    pxb_delete(&bezierData);
}

const char* QZEBffOutline::typeName() const
{
    const int type = outlineType();
    // A type outside 0 to 3 falls back to the first name, so a derived class with another number
    // cannot index past the table.
    return outlineTypeNames[type >= 0 && type < 4 ? type : 0];
}

std::vector<QZEBffPointInfo> QZEBffOutline::pointInfos() const
{
    return std::vector<QZEBffPointInfo>(size_t(pointCount()));
}


int QZEBffOutline::pointCount() const { return outlineBuffer ? outlineBuffer->point_count : 0; }

int QZEBffOutline::charNumber() const { return pxb_char_number(outlineBuffer); }

int QZEBffOutline::contourCount() const { return outlineBuffer ? pxb_contour_count(outlineBuffer) : 0; }

int QZEBffOutline::contourOfPoint(int index) const
{
    return outlineBuffer ? pxb_contour_of_point(outlineBuffer, index) : -1;
}

bool QZEBffOutline::contourPointRange(int contour, int* first, int* last) const
{
    return contourRange(outlineBuffer, contour, contourCount(), first, last);
}

bool QZEBffOutline::drawingContourPointRange(int contour, int* first, int* last) const
{
    // The limit is the contour count of the edited buffer, so a contour number must mean the same
    // contour in both buffers. Only the point ranges may differ.
    return contourRange(bezierData, contour, contourCount(), first, last);
}

bool QZEBffOutline::contourEndsOfPoint(int index, int* first, int* last) const
{
    const int contour = contourOfPoint(index);
    if (contour < 0) {
        *first = -1;
        *last = -1;
        return false;
    }
    return contourPointRange(contour, first, last);
}

bool QZEBffOutline::contourInsideContour(int a, int b) const
{
    // Of the library's answers only -1 counts as inside; without a drawing copy nothing is inside
    // anything.
    return bezierData && pxb_contour_in_contour(bezierData, a, b) == -1;
}

int QZEBffOutline::findPoint(double viewX, double viewY, const QZEBffCharTransform* t, double tolerance) const
{
    const int n = pointCount();
    if (n <= 0 || !t->isRegular())
        return -1;
    const double fx = t->toFontX(viewX), fy = t->toFontY(viewY);
    // Brings the view tolerance to font units with the horizontal factors: a tolerance of 4 with
    // ux 1000 and sx 500 gives 8, so the squared limit starts at 64.
    const double r = tolerance * t->ux / t->sx;
    double best = r * r;
    int found = -1;
    for (int i = 0; i < n; ++i) {
        const double dx = outlineBuffer->x[i] - fx, dy = outlineBuffer->y[i] - fy;
        const double d = dx * dx + dy * dy;
        // Accepting equality lets a point exactly at the tolerance count and lets the later point
        // win a tie. Of two coincident contour ends the last is therefore found, which is the one
        // movePoint needs to carry the first along.
        if (d <= best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// Walks the points of one contour in the drawing copy and collects control points until an
// on-curve point uses them. Start, control, control, on becomes a moveTo and one cubicTo; an
// on-curve point with no control waiting becomes a line. An irregular transform or an unknown
// contour gives an empty path.
QPainterPath QZEBffOutline::contourPath(int contour, const QZEBffCharTransform* t) const
{
    QPainterPath path;
    int first = -1, last = -1;
    if (!t->isRegular() || !drawingContourPointRange(contour, &first, &last))
        return path;
    const PXB_BUFFER* b = bezierData;
    // The contour table may be stale against a shortened buffer.
    last = std::min(last, b->point_count - 1);
    QPointF start, lastDrawn, controls[2];
    bool drewAny = false;
    int pending = 0;
    auto warnSequence = [&] {
        postMessage(tr("[WARNING] Invalid sequence of bezier points in glyph %1.").arg(charNumber()), true);
    };
    for (int i = first; i <= last; ++i) {
        const QPointF p = t->toView(b->x[i], b->y[i]);
        switch (b->kinds[i]) {
        case PXB_KIND_START:
            path.moveTo(p);
            start = p;
            pending = 0;
            break;
        case PXB_KIND_ON:
        case PXB_KIND_SMOOTH:
            if (pending == 0) {
                path.lineTo(p);
            } else if (pending == 2) {
                path.cubicTo(controls[0], controls[1], p);
                pending = 0;
            } else {
                // One control alone makes no cubic. The point is skipped and the control stays
                // pending, so a following control fills the second slot.
                warnSequence();
                break;
            }
            lastDrawn = p;
            drewAny = true;
            break;
        case PXB_KIND_CONTROL:
            // A third control in a row is dropped; this test also keeps pending from running past
            // the two slots.
            if (pending == 2) {
                warnSequence();
                break;
            }
            controls[pending++] = p;
            break;
        default:
            postMessage(tr("[WARNING] Invalid point type %1 in glyph %2.").arg(b->kinds[i]).arg(charNumber()),
                        true);
            break;
        }
    }
    // Adds the closing line when controls were left over, nothing was drawn or the last point is
    // not the start. If the clamp above emptied the range, start was never set and no line may be
    // drawn to it.
    if (last >= first && (pending > 0 || !drewAny || lastDrawn != start))
        path.lineTo(start);
    path.closeSubpath();
    return path;
}

QPainterPath QZEBffOutline::outlinePath(const QZEBffCharTransform* t, const int32_t* mask, const QRectF* clip) const
{
    QPainterPath result;
    const int n = contourCount();
    for (int c = 0; c < n; ++c) {
        // A null mask means all contours; otherwise it needs one entry for each contour of the
        // edited buffer.
        if (mask && mask[c] == 0)
            continue;
        QPainterPath path = contourPath(c, t);
        // The clip rectangle is in view coordinates, because contourPath has already mapped the
        // points.
        if (clip) {
            QPainterPath box;
            box.addRect(*clip);
            path = path.intersected(box);
        }
        result.addPath(path);
    }
    return result;
}

bool QZEBffOutline::canEdit() const
{
    return isEditable() && outlineBuffer && outlineBuffer->kinds && outlineBuffer->x && outlineBuffer->y
        && outlineBuffer->capacity >= outlineBuffer->point_count;
}

void QZEBffOutline::pointsChanged()
{
    // The header comes first because rebuildDrawingCopy starts from a copy of this buffer and
    // would otherwise take over the old contour data.
    pxb_update_header(outlineBuffer, false, true);
    updateBezierData();
}

void QZEBffOutline::movePoint(int index, double viewX, double viewY, QZEBffCharTransform* t)
{
    if (!canEdit())
        return;
    const float x = float(t->toFontX(viewX)), y = float(t->toFontY(viewY));
    int first = -1, last = -1;
    if (contourEndsOfPoint(index, &first, &last)) {
        outlineBuffer->x[index] = x;
        outlineBuffer->y[index] = y;
        // The first and last points of a closed contour coincide, so moving the last must move the
        // first or the contour would open.
        if (index == last) {
            outlineBuffer->x[first] = x;
            outlineBuffer->y[first] = y;
        }
    }
    pointsChanged();
}

void QZEBffOutline::translate(float dx, float dy)
{
    if (!canEdit())
        return;
    pxb_translate(outlineBuffer, false, dx, dy);
    pointsChanged();
}

void QZEBffOutline::setSelection(const QZEBOutlineSelection& s)
{
    QZEBOutlineSelection within;
    const int n = pointCount();
    // Clips the selection to existing points: with 10 points a range of 8 to 15 becomes 8 to 9. No
    // points need their own branch, since n - 1 would wrap to the largest unsigned value.
    if (n > 0)
        within = QZEBOutlineSelection::intersection(s, QZEBOutlineSelection({{0u, uint32_t(n - 1)}}));
    else
        within = QZEBOutlineSelection();
    // The mode is set separately, so it survives even when no range is left.
    within.mode = s.mode;
    selection = within;
}

// Creates the drawing buffer on first use, copies the edited buffer into it and converts it in
// place. Each step runs only if the one before succeeded, so after false the drawing copy may be
// half made. The edited buffer itself is not converted.
bool QZEBffOutline::rebuildDrawingCopy(int (*convert)(PXB_BUFFER*, int), int fallbackUnits, bool updateHeader)
{
    if (!bezierData)
        bezierData = pxb_new();
    bool ok = bezierData && pxb_copy(bezierData, outlineBuffer) == PXB_OK
        && convert(bezierData, pxb_units_per_em(outlineBuffer, fallbackUnits)) == PXB_OK;
    if (ok && updateHeader)
        ok = pxb_update_header(bezierData, false, true) == PXB_OK;
    if (!ok)
        postMessage(tr("[ERROR] update bezier data failed."), true);
    return ok;
}

void QZEBffOutline::finishClone(QZEBffOutline* copy) const
{
    // Going through setSelection clips the ranges to the points of the copy, so the copy must
    // already have its points.
    copy->setSelection(selection);
}
