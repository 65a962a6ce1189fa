// The annotation layers of a glyph picture: metrics lines and boxes, point
// marks with handle lines, point numbers, stem hints and anchor marks.
#include "glyphview/QZEBffCharacter.h"

#include "app/postMessage.h"
#include "glyphview/QZEBffDrawingKinds.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/QZEBffPixelRuns.h"
#include "glyphview/QZEBffPointMark.h"
#include "glyphview/outlineDrawing.h"
#include "glyphmodel/QZEBffStemHints.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_transform.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffCharacter", text); }

// Font property bits.
constexpr int QuadraticMarks = 0x1;
constexpr int CubicMarks = 0x2;
constexpr int OwnMarks = 0x4;
constexpr int NumberClosingPoints = 0x8;
constexpr int VerticalMetrics = 0x10;

constexpr int AnchorMark = 101;

int roundHalfAway(double v) { return std::isfinite(v) && std::fabs(v) < INT_MAX ? int(std::lround(v)) : 0; }

} // namespace

void QZEBffCharacter::DrawCharBox(QPainter* painter)
{
    const QZEBffCharTransform& t = transform;
    if (!painter || !t.isRegular()) {
        postMessage(tr("[WARNING] no valid input for QZEBffCharacter::DrawCharBox()."), true);
        return;
    }
    const int flags = style.showFlags;
    const QRectF cb = charBoxRect();
    const double x0 = cb.left(), y0 = cb.top(), x1 = cb.left() + cb.width(), y1 = cb.top() + cb.height();
    const long double X0 = t.toViewX(xMin - (xPlacement + lsb));
    const long double X1 = t.toViewX(xMax + rsb + xAdvance - xPlacement);
    const long double Yb = t.toViewY(-yPlacement);
    const long double Yt = t.toViewY(yMax + tsb - yPlacement);
    const long double Yd = t.toViewY(yMin - (yAdvance + bsb + yPlacement));
    const long double L = 10.0L * t.markSize;
    auto use = [&](int kind) {
        penFor(kind);
        brushFor(kind);
        painter->setPen(pen);
        painter->setBrush(brush);
    };
    QZEBffPixelRuns runs(painter);
    auto line = [this, &runs](long double ax, long double ay, long double bx, long double by) {
        runs.drawLine(QLineF(double(ax), double(ay), double(bx), double(by)), pen);
    };
    if (flags & ShowAnyBox) {
        use(::DrawCharBox);
        runs.drawBox(cb, pen);
        if (!(flags & ShowVertical)) {
            use(DrawBaseline);
            line(x0, Yb, x1, Yb);
            if (fontProperties & VerticalMetrics) {
                use(DrawBaseline2);
                line(X0, y1, X0, y0);
            }
        }
    }
    if (flags & ShowHorizontalBearings) {
        use(DrawSideBearings);
        const long double T = 0.5L * t.signX * L;
        const long double YA = Yb + L * t.signY;
        const long double YB = Yb - L * t.signY;
        line(X0 - T, YA, X0, YA);
        line(X0, YA, X0, YB);
        line(X1, YA, X1, YB);
        line(X1, YA, X1 + T, YA);
    }
    if ((flags & ShowVerticalBearings) && (fontProperties & VerticalMetrics)) {
        use(DrawSideBearings2);
        const long double XL = X0 - L * t.signX;
        const long double XR = X0 + L * t.signX;
        const long double T = 0.5L * t.signY * L;
        line(XL, Yt - T, XL, Yt);
        line(XL, Yt, XR, Yt);
        line(XL, Yd + T, XL, Yd);
        line(XL, Yd, XR, Yd);
    }
    auto metricLines = [&](int kind, int upperBit, double upper, int lowerBit, double lower) {
        if (!(flags & (upperBit | lowerBit)))
            return;
        use(kind);
        if (flags & upperBit)
            line(x0, t.toViewY(upper), x1, t.toViewY(upper));
        if (flags & lowerBit)
            line(x0, t.toViewY(lower), x1, t.toViewY(lower));
    };
    metricLines(DrawAscDsc, ShowAscender, ascender - yPlacement, ShowDescender, descender - yPlacement);
    metricLines(DrawTypoAscDsc, ShowTypoAscender, typoAscender - yPlacement, ShowTypoDescender,
                typoDescender - yPlacement);
    metricLines(DrawWinAscDsc, ShowWinAscender, winAscent - yPlacement, ShowWinDescender,
                -(winDescent + yPlacement));
}

void QZEBffCharacter::drawPoints(QPainter* painter)
{
    painter->setBrush(Qt::NoBrush);
    if (fontProperties & QuadraticMarks) {
        drawQuadraticPoints(painter);
    } else if (fontProperties & CubicMarks) {
        drawCubicPoints(painter);
    } else if ((fontProperties & OwnMarks) && outline) {
        penFor(DrawPointStart);
        painter->setPen(pen);
        drawOutlineMarks(painter, *outline, transform, style);
    }
}

void QZEBffCharacter::drawQuadraticPoints(QPainter* painter) { drawCubicPoints(painter); }

void QZEBffCharacter::drawCubicPoints(QPainter* painter)
{
    if (!transform.isRegular() || !outline || !outline->buffer())
        return;
    PXB_BUFFER* b = outline->buffer();
    const int n = pxb_point_count(b);
    if (n < 1)
        return;
    // Handle lines belong to cubic outlines only.
    const bool handles = !(fontProperties & QuadraticMarks) && (fontProperties & CubicMarks);
    const int16_t* kinds = pxb_point_kinds(b);
    const float* xs = pxb_x_coords(b);
    const float* ys = pxb_y_coords(b);
    auto usePen = [&](int kind) {
        penFor(kind);
        painter->setPen(pen);
    };
    double px = 0, py = 0;
    int previousKind = 0;
    for (int i = 0; i < n; ++i) {
        const int kind = kinds[i];
        const double x = xs[i], y = ys[i];
        switch (kind) {
        case PXB_KIND_START: {
            usePen(DrawPointStart);
            float inX = 0, inY = 0, outX = 0, outY = 0;
            const int orientation = pxb_point_tangents(b, i, &inX, &inY, &outX, &outY);
            drawStartMark(painter, x, y, inX, inY, outX, outY, orientation, i);
            break;
        }
        case PXB_KIND_ON:
        case PXB_KIND_SMOOTH:
            usePen(kind == PXB_KIND_ON ? DrawPointAnchor : DrawPointSoftAnchor);
            drawMarkAt(painter, x, y, kind);
            if (handles && previousKind == PXB_KIND_CONTROL) {
                usePen(DrawPointControl);
                drawLineAt(painter, px, py, x, y);
            }
            break;
        case PXB_KIND_CONTROL:
            usePen(DrawPointControl);
            drawMarkAt(painter, x, y, PXB_KIND_CONTROL);
            if (handles && previousKind != PXB_KIND_CONTROL)
                drawLineAt(painter, px, py, x, y);
            break;
        default:
            postMessage(tr("[WARNING] invalid point type %1 in glyph %2.").arg(kind).arg(charIndex), true);
            continue;
        }
        px = x;
        py = y;
        previousKind = kind;
    }
}

void QZEBffCharacter::drawStartMark(QPainter* painter, double x, double y, double inX, double inY, double outX,
                                    double outY, int orientation, int pointIndex)
{
    if (orientation == 0) {
        drawMarkAt(painter, x, y, PXB_KIND_START);
        return;
    }
    double sx = inX + outX, sy = inY + outY;
    const double length = std::hypot(sx, sy);
    if (length > 0) {
        sx /= length;
        sy /= length;
    }
    PointMarkContext context{painter, &transform, &style, float(transform.markSize)};
    drawPointMark(&context, 0, pointIndex, PXB_KIND_START, float(x), float(y), float(sx), float(sy), float(outX),
                  float(outY), float(orientation));
}

void QZEBffCharacter::drawMarkAt(QPainter* painter, double x, double y, int kind)
{
    const QPointF v = transform.toView(x, y);
    if (transform.perPixelX == 1 && transform.perPixelY == 1) {
        drawMarkPixels(painter, v, kind);
        return;
    }
    const double m = transform.markSize;
    switch (kind) {
    case PXB_KIND_START:
        painter->drawRect(QRectF(v.x() - 4 * m, v.y() - 4 * m, 8 * m, 8 * m));
        break;
    case AnchorMark:
        painter->drawLine(QLineF(v.x() - 4 * m, v.y(), v.x() + 4 * m, v.y()));
        painter->drawLine(QLineF(v.x(), v.y() - 4 * m, v.x(), v.y() + 4 * m));
        [[fallthrough]];
    case PXB_KIND_CONTROL:
        painter->drawEllipse(QRectF(v.x() - 2 * m, v.y() - 2 * m, 4 * m, 4 * m));
        break;
    default:
        painter->drawRect(QRectF(v.x() - 2 * m, v.y() - 2 * m, 4 * m, 4 * m));
        break;
    }
}

void QZEBffCharacter::drawMarkPixels(QPainter* painter, const QPointF& v, int kind)
{
    const int vx = roundHalfAway(v.x()), vy = roundHalfAway(v.y());
    const int e = roundHalfAway(2 * transform.markSize);
    switch (kind) {
    case PXB_KIND_START:
        painter->drawRect(QRect(vx - 2 * e, vy - 2 * e, 4 * e, 4 * e));
        break;
    case AnchorMark:
        painter->drawLine(QLine(vx - 2 * e, vy, vx + 2 * e, vy));
        painter->drawLine(QLine(vx, vy - 2 * e, vx, vy + 2 * e));
        [[fallthrough]];
    case PXB_KIND_CONTROL:
        painter->drawEllipse(QRect(vx - e, vy - e, 2 * e, 2 * e));
        break;
    default:
        painter->drawRect(QRect(vx - e, vy - e, 2 * e, 2 * e));
        break;
    }
}

void QZEBffCharacter::drawLineAt(QPainter* painter, double x1, double y1, double x2, double y2)
{
    const QPointF a = transform.toView(x1, y1), b = transform.toView(x2, y2);
    if (transform.perPixelX == 1 && transform.perPixelY == 1)
        painter->drawLine(QLine(roundHalfAway(a.x()), roundHalfAway(a.y()), roundHalfAway(b.x()), roundHalfAway(b.y())));
    else
        painter->drawLine(QLineF(a, b));
}

void QZEBffCharacter::drawPointNumbers(QPainter* painter)
{
    if (!transform.isRegular() || !outline || !outline->buffer())
        return;
    PXB_BUFFER* b = outline->buffer();
    const int count = pxb_point_count(b);
    if (count < 1)
        return;
    textFontFor(DrawPointNumber);
    penFor(DrawPointNumber);
    brushFor(DrawPointNumber);
    painter->setFont(textFont);
    painter->setPen(pen);
    painter->setBrush(brush);
    const int16_t* kinds = pxb_point_kinds(b);
    const float* xs = pxb_x_coords(b);
    const float* ys = pxb_y_coords(b);
    int number = 0;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1 || kinds[i + 1] == PXB_KIND_START) {
            if (fontProperties & NumberClosingPoints)
                ++number;
            continue;
        }
        drawNumberAt(xs[i], ys[i], number++);
    }
}

void QZEBffCharacter::drawNumberAt(double x, double y, int number)
{
    transform.drawText(transform.toView(x, y), QString::number(number));
}

void QZEBffCharacter::drawStemHints(QPainter* painter)
{
    if (!font || fontIndex == unsigned(-1) || charIndex == unsigned(-1))
        return;
    const QZEBffStemHints& stems = QZEBffStemHints::accessors();
    KglStemInfo* info = stems.complete() ? font->glyphStemInfo(fontIndex, int(charIndex)) : nullptr;
    if (!info) {
        std::printf("*** stem info not available ***\n");
        std::fflush(stdout);
        return;
    }
    std::printf("*** begin stem info for gid = %u ***\n", charIndex);
    stems.print(info);
    std::printf("*** end stem info for gid = %u ***\n\n", charIndex);
    std::fflush(stdout);
    penFor(DrawHinting);
    painter->setPen(pen);
    const QZEBffCharTransform& t = transform;
    const double xa = t.sx * -0.5 + t.tx, xb = t.sx * 1.5 + t.tx;
    const double ya = t.sy * 1.5 + t.ty, yb = t.sy * -0.5 + t.ty;
    const float* h = stems.horizontalStems(info);
    for (uint32_t i = 0; h && i < stems.horizontalCount(info); ++i)
        painter->drawLine(QLineF(xa, t.toViewY(h[i]), xb, t.toViewY(h[i])));
    const float* v = stems.verticalStems(info);
    for (uint32_t i = 0; v && i < stems.verticalCount(info); ++i)
        painter->drawLine(QLineF(t.toViewX(v[i]), ya, t.toViewX(v[i]), yb));
    stems.release(&info);
}

void QZEBffCharacter::drawAnchorMarks(QPainter* painter)
{
    if (!transform.isRegular() || anchors.empty())
        return;
    penFor(DrawClosedAnchor);
    brushFor(DrawClosedAnchor);
    painter->setPen(pen);
    painter->setBrush(brush);
    for (const Anchor& a : anchors)
        drawMarkAt(painter, a.x, a.y, AnchorMark);
}

void QZEBffCharacter::drawAnchorNumbers(QPainter* painter)
{
    if (!transform.isRegular() || anchors.empty())
        return;
    textFontFor(DrawClosedNumber);
    penFor(DrawClosedNumber);
    brushFor(DrawClosedNumber);
    painter->setFont(textFont);
    painter->setPen(pen);
    painter->setBrush(brush);
    for (const Anchor& a : anchors)
        drawNumberAt(a.x, a.y, a.number);
}

QRectF QZEBffCharacter::anchorsRect() const
{
    if (!(style.showFlags & ShowAnchors) || anchors.empty())
        return QRectF();
    int x0 = anchors[0].x, x1 = x0, y0 = anchors[0].y, y1 = y0;
    for (const Anchor& a : anchors) {
        x0 = std::min(x0, a.x);
        x1 = std::max(x1, a.x);
        y0 = std::min(y0, a.y);
        y1 = std::max(y1, a.y);
    }
    return QZEBffCharTransform::validRect(QRectF(transform.toView(x0, y1), transform.toView(x1, y0)));
}
