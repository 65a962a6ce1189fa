/*
 * Builds a transformation by dragging a frame, keeping the result as the item's own matrix. The
 * constructor takes frame and outline path from the glyph; grabHandle then finds the zone under
 * the pointer and stores drag mode, grab point and matrix, and dragHandle computes each new matrix
 * from that stored state, not from the previous move. Rounding therefore does not add up, and
 * returning to the grab point undoes the drag. Scales and shears are worked out in frame
 * coordinates, moves and rotations in scene coordinates. The cursor code uses the same zone and
 * mode lookup as the grab.
 */
#include "grapheditor/QZEBAffineTemplate.h"

#include "glyphmodel/QZEBffOutline.h"
#include "grapheditor/QZEBEditorImages.h"
#include "grapheditor/QZEBffCharacterItem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <cmath>

namespace {

// The frame's margin around the frame rectangle, as a share of its size.
constexpr double Margin = 0.02;
// Handles are a tenth of the frame in each direction.
constexpr double HandleShare = 0.1;
// The centre mark never grows beyond this many device pixels.
constexpr double MaximumMarkPixels = 32;
// Divisors smaller than this share of the frame's size count as zero: the
// quotient would throw the frame far beyond any glyph.
constexpr double DivisorTolerance = 1e-9;

const QColor OutlineColour(255, 128, 0);
const QColor FrameColour(255, 64, 0);

// Same test as the glyph tools use: a determinant this small against 1
// cannot be inverted without the numbers running away.
bool invertible(const QZEBMatrix& m)
{
    const double det = m.determinant();
    // A mirror with determinant -1 gives a bound of 0 and passes, 1e-13 fails against about 1e-12,
    // and NaN fails because the comparison is false.
    return std::fabs(det) > 1e-12 * std::min(std::fabs(det + 1), 1.0);
}

// Whether a drag mode scales in x and in y, and about which point.
struct ScaleRule {
    bool x;
    bool y;
    bool fixedAtRight;  // fixed point at x + w, else at x
    bool fixedAtBottom; // fixed point at y + h, else at y
};

// Indexed by drag mode minus 1, so the order must follow the mode numbers. Mode 4, for instance,
// scales x alone and holds the edge at x + w.
const ScaleRule scaleRules[8] = {
    {true, true, true, true},   // 1
    {false, true, true, true},  // 2
    {true, true, false, true},  // 3
    {true, false, true, true},  // 4
    {true, false, false, true}, // 5
    {true, true, true, false},  // 6
    {false, true, true, false}, // 7
    {true, true, false, false}, // 8
};

} // namespace

QZEBAffineTemplate::QZEBAffineTemplate(QZEBffCharacterItem* glyph, int kind, QGraphicsItem* parent,
                                       QGraphicsScene* scene)
    : QZEBGraphicsEditorItem(parent, scene), kind(kind)
{
    deviceTransform.updateSigns();
    deviceTransform.calibrate();
    if (!glyph)
        return;
    glyph->updateOutline();
    // Each early return leaves the frame rectangle or the path empty, so the item exists but has
    // no outline to show.
    if (glyph->status != QZEBffCharacter::StatusShown || !glyph->outline)
        return;
    frameRect = glyph->selectionRect();
    if (!(frameRect.width() > 0 && frameRect.height() > 0))
        return;
    deviceTransform = glyph->glyphTransform();
    QZEBffOutline* outline = glyph->outline;
    // This compares enumerator order: modes up to OutlineSelectPoints clip the path to the frame,
    // later ones take it whole.
    const bool clipToFrame = outline->currentSelection().mode <= OutlineSelectPoints;
    outlinePath = outline->outlinePath(&deviceTransform, outline->selectedContourMask(),
                                       clipToFrame ? &frameRect : nullptr);
}

QZEBAffineTemplate::~QZEBAffineTemplate() = default;

QRectF QZEBAffineTemplate::boundingRect() const
{
    // A frame of 1 by 2 at the origin gives (-0.02, -0.04, 1.04, 2.08). The centre mark needs no
    // extra room, as it is never larger than the frame's shorter side.
    const double w = frameRect.width();
    const double h = frameRect.height();
    return QRectF(frameRect.x() - Margin * w, frameRect.y() - Margin * h, (1 + 2 * Margin) * w,
                  (1 + 2 * Margin) * h);
}

void QZEBAffineTemplate::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!painter)
        return;
    // The painter is lent to the transform for this call only; it is taken back before returning,
    // so that no pointer to a finished painter stays behind.
    deviceTransform.painter = painter;
    deviceTransform.calibrate();
    painter->save();
    // One pixel whatever the zoom: the frame's units are ems.
    QPen pen(OutlineColour);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outlinePath);
    pen.setColor(FrameColour);
    painter->setPen(pen);
    painter->drawRect(frameRect);
    if (isRotatable()) {
        double m = std::min(frameRect.width(), frameRect.height());
        const double u = deviceTransform.perPixelX;
        // With a frame of 0.5 by 0.5 and 0.01 units per pixel the mark would span 50 pixels, so m
        // becomes 0.32. The arms are then 0.32 long and the circle is 0.16 across.
        if (u != 0 && m / u > MaximumMarkPixels)
            m = MaximumMarkPixels * u;
        const QPointF c = frameRect.center();
        painter->drawEllipse(QRectF(c.x() - m / 4, c.y() - m / 4, m / 2, m / 2));
        painter->drawLine(QPointF(c.x() - m / 2, c.y()), QPointF(c.x() + m / 2, c.y()));
        painter->drawLine(QPointF(c.x(), c.y() - m / 2), QPointF(c.x(), c.y() + m / 2));
    }
    deviceTransform.painter = nullptr;
    deviceTransform.calibrate();
    painter->restore();
}

int QZEBAffineTemplate::handleHitCode(double x, double y, double w, double h, double hw, double hh, double px,
                                      double py)
{
    const double I = x + hw + (w - 2 * hw) / 3;
    const double H = x + hw + 2 * (w - 2 * hw) / 3;
    const double V = y + hh + (h - 2 * hh) / 3;
    const double U = y + hh + 2 * (h - 2 * hh) / 3;

    // The bands along y and y + h are tested before the sides, so a corner is reported as a corner
    // and not as part of a side. With the frame above, (50, 5) answers 6 and (5, 5) answers 2.
    const bool topBand = y - hh <= py && py <= y + hh;
    const bool bottomBand = !topBand && y + h - hh <= py && py <= y + h + hh;
    if (topBand || bottomBand) {
        if (px < x - hw)
            return -1;
        if (px <= x + hw)
            return topBand ? 2 : 4;
        if (px < I)
            return topBand ? 10 : 16;
        if (px <= H)
            return topBand ? 6 : 9;
        if (px < x + w - hw)
            return topBand ? 11 : 17;
        if (px <= x + w + hw)
            return topBand ? 3 : 5;
        return -1;
    }
    // Past the two bands, what is not strictly between them lies outside the frame.
    if (!(y + hh < py && py < y + h - hh))
        return -1;
    const bool leftBand = x - hw <= px && px <= x + hw;
    const bool rightBand = x + w - hw <= px && px <= x + w + hw;
    if (leftBand || rightBand) {
        if (py < V)
            return leftBand ? 12 : 13;
        if (py <= U)
            return leftBand ? 7 : 8;
        return leftBand ? 14 : 15;
    }
    // The centre cell must be tested before the inner area, which contains it.
    if (V <= py && py <= U && I <= px && px <= H)
        return 0;
    if (x + hw < px && px < x + w - hw)
        return 1;
    return -1;
}

int QZEBAffineTemplate::dragModeFor(int hitCode) const
{
    // Index hitCode + 1.
    static const int firstMapping[19] = {9, 10, 10, 1, 3, 6, 8, 2, 4, 5, 7, 13, 13, 11, 12, 11, 12, 14, 14};
    // A hit code of 2, the corner at (x, y), reads entry 3 and gives mode 1, which scales about
    // the opposite corner. Codes out of range give no drag.
    int mode = hitCode >= -1 && hitCode <= 17 ? firstMapping[hitCode + 1] : NoDrag;
    // A frame that cannot scale turns by whichever part is grabbed, if it can rotate at all.
    const int rotateOrNothing = isRotatable() ? RotateDrag : NoDrag;
    if (!isRotatable() && mode == RotateDrag)
        mode = NoDrag;
    if (!isScalable() && mode == MoveDrag)
        mode = rotateOrNothing;
    if (!isScalable() && mode >= 1 && mode <= 8)
        mode = rotateOrNothing;
    if (!isAffine() && mode >= 11 && mode <= 14) {
        if (!isScalable()) {
            mode = rotateOrNothing;
        } else {
            // Without shearing, the outer thirds of an edge act like its middle: mode 11 becomes
            // 4, which scales from the same side.
            static const int scaleInstead[4] = {4, 5, 2, 7};
            mode = scaleInstead[mode - 11];
        }
    }
    return mode;
}

void QZEBAffineTemplate::setItemMatrix(const QZEBMatrix& m)
{
    // A matrix that is not finite would poison every later drag and the
    // outline it is applied to.
    if (!m.isFinite())
        return;
    // The false replaces the item's transform; combining would apply the earlier drag steps again.
    setTransform(m.toTransform(), false);
}

void QZEBAffineTemplate::grabHandle(const QPointF& scenePos)
{
    // Cleared first, so that after a grab refused for a matrix without inverse, dragHandle does
    // nothing.
    dragMode = NoDrag;
    const QZEBMatrix m = itemMatrix();
    if (!invertible(m))
        return;
    grabPoint = scenePos;
    grabMatrix = m;
    // This reaches frame coordinates only while the item's matrix is its whole mapping to the
    // scene, that is, with no position offset and no transformed parent.
    const QPointF p = m.inverted().map(scenePos);
    const double w = frameRect.width();
    const double h = frameRect.height();
    dragMode = dragModeFor(handleHitCode(frameRect.x(), frameRect.y(), w, h, w * HandleShare, h * HandleShare,
                                         p.x(), p.y()));
}

bool QZEBAffineTemplate::nearZero(double divisor) const
{
    // The tiny last value keeps the size above zero for an empty frame. The negated comparison
    // below also makes a NaN divisor count as zero.
    const double size = std::max({std::fabs(frameRect.width()), std::fabs(frameRect.height()), 1e-300});
    return !(std::fabs(divisor) > DivisorTolerance * size);
}

QZEBMatrix QZEBAffineTemplate::scaleAbout(const QPointF& s, const QPointF& r, int mode) const
{
    const ScaleRule& rule = scaleRules[mode - 1];
    // The fixed line of each axis. An axis the rule leaves out gets factor 1, so its fixed line
    // has no effect.
    const double a = rule.fixedAtRight ? frameRect.x() + frameRect.width() : frameRect.x();
    const double c = rule.fixedAtBottom ? frameRect.y() + frameRect.height() : frameRect.y();
    if ((rule.x && nearZero(r.x() - a)) || (rule.y && nearZero(r.y() - c)))
        return grabMatrix;
    // In mode 4 with a frame from 0 to 1, a is 1; dragging from 0 to -0.5 gives -1.5 / -1 = 1.5
    // and an offset of -0.5, so 0 moves to -0.5 while 1 stays.
    const double bx = rule.x ? (s.x() - a) / (r.x() - a) : 1;
    const double by = rule.y ? (s.y() - c) / (r.y() - c) : 1;
    // The scale stands on the left because it acts in frame coordinates, before grabMatrix takes
    // the result to the scene.
    return QZEBMatrix(bx, 0, 0, by, a * (1 - bx), c * (1 - by)) * grabMatrix;
}

QZEBMatrix QZEBAffineTemplate::shearAbout(const QPointF& s, const QPointF& r, int mode) const
{
    if (mode == 11 || mode == 12) {
        const double cx = frameRect.x() + frameRect.width() / 2;
        if (nearZero(s.x() - cx))
            return grabMatrix;
        // The slope is chosen so that the grabbed height arrives at the pointer. With cx 0.5, a
        // grab at (1, 0.3) and the pointer at (1, 0.5), b is 0.4: the right edge shifts by 0.2,
        // the left by -0.2, and the centre line stays.
        const double b = (s.y() - r.y()) / (s.x() - cx);
        return QZEBMatrix(1, b, 0, 1, 0, -cx * b) * grabMatrix;
    }
    const double cy = frameRect.y() + frameRect.height() / 2;
    if (nearZero(s.y() - cy))
        return grabMatrix;
    const double b = (s.x() - r.x()) / (s.y() - cy);
    return QZEBMatrix(1, 0, b, 1, -cy * b, 0) * grabMatrix;
}

QZEBMatrix QZEBAffineTemplate::moveBy(const QPointF& p, const QPointF& g) const
{
    // Standing on the right, the shift is applied after grabMatrix, so the frame follows the
    // pointer in scene units even when scaled or rotated.
    return grabMatrix * QZEBMatrix(1, 0, 0, 1, p.x() - g.x(), p.y() - g.y());
}

QZEBMatrix QZEBAffineTemplate::rotateAbout(const QPointF& p, const QPointF& g) const
{
    const QPointF P = grabMatrix.map(frameRect.center());
    // Only directions from the centre count, not distances. With the centre at (0, 0), a grab at
    // (1, 0) and the pointer at (0, 1), alpha is 90 degrees and the matrix takes (1, 0) to (0, 1).
    const double alpha = std::atan2(-(g.y() - P.y()), g.x() - P.x()) - std::atan2(-(p.y() - P.y()), p.x() - P.x());
    const double c = std::cos(alpha);
    const double s = std::sin(alpha);
    return grabMatrix * QZEBMatrix(c, s, -s, c, P.x() * (1 - c) + P.y() * s, P.y() * (1 - c) - P.x() * s);
}

bool QZEBAffineTemplate::dragHandle(const QPointF& scenePos)
{
    const QZEBMatrix before = itemMatrix();
    if (dragMode < 1 || dragMode > 14)
        return false;
    bool ok = false;
    const QZEBMatrix inverse = grabMatrix.inverted(&ok);
    if (!ok)
        return false;
    // Both points go through the inverse of the grab matrix; the current matrix already contains
    // part of the drag and would distort the ratios.
    const QPointF s = inverse.map(scenePos);
    const QPointF r = inverse.map(grabPoint);
    QZEBMatrix next;
    if (dragMode <= 8)
        next = scaleAbout(s, r, dragMode);
    else if (dragMode == RotateDrag)
        next = rotateAbout(scenePos, grabPoint);
    else if (dragMode == MoveDrag)
        next = moveBy(scenePos, grabPoint);
    else
        next = shearAbout(s, r, dragMode);
    // A frame squashed flat or thrown to infinity could never be grabbed
    // again and would carry its numbers into the outline: keep the last
    // good matrix instead.
    if (!next.isFinite() || !invertible(next))
        return false;
    setItemMatrix(next);
    return itemMatrix() != before;
}

void QZEBAffineTemplate::updateCursors(const QPointF& scenePos)
{
    QGraphicsScene* own = scene();
    const QZEBMatrix m = itemMatrix();
    if (!own || !invertible(m))
        return;
    const QPointF p = m.inverted().map(scenePos);
    const double w = frameRect.width();
    const double h = frameRect.height();
    // The lookup matches grabHandle, so the cursor shows the drag that pressing here would start.
    const int mode = dragModeFor(
        handleHitCode(frameRect.x(), frameRect.y(), w, h, w * HandleShare, h * HandleShare, p.x(), p.y()));
    for (QGraphicsView* view : own->views())
        updateViewCursor(view, mode);
}

void QZEBAffineTemplate::updateViewCursor(QGraphicsView* view, int dragMode)
{
    if (!view)
        return;
    // Indexed by drag mode; entries 0 and 9 only fill places, since those modes take other
    // branches below.
    static const Qt::CursorShape shapes[15] = {
        Qt::ArrowCursor,     Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::ArrowCursor,
        Qt::SizeAllCursor,   Qt::SizeVerCursor,   Qt::SizeVerCursor, Qt::SizeHorCursor,   Qt::SizeHorCursor,
    };
    QWidget* target = view->viewport();
    if (dragMode == RotateDrag)
        target->setCursor(QZEBEditorImages::rotateCursor());
    else if (dragMode >= 1 && dragMode <= 14)
        target->setCursor(shapes[dragMode]);
    else
        target->unsetCursor();
}
