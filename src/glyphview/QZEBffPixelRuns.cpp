#include "glyphview/QZEBffPixelRuns.h"

#include <QImage>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

// The plain dash pattern of a one-pixel pen: dashes of four pixels, gaps
// of two, counted from the pixel the line starts at.
constexpr int dashPixels = 4;
constexpr int dashPeriod = 6;

// The stroker clips lines this close to the device's border and rounds
// them anew.
constexpr int borderMargin = 2;

} // namespace

QZEBffPixelRuns::QZEBffPixelRuns(QPainter* p)
    : painter(p)
{
    QPaintEngine* engine = painter ? painter->paintEngine() : nullptr;
    QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    if (!target || engine->type() != QPaintEngine::Raster)
        return;
    const QTransform& device = painter->deviceTransform();
    if (device.type() > QTransform::TxTranslate || device.dx() != std::floor(device.dx())
        || device.dy() != std::floor(device.dy()) || painter->testRenderHint(QPainter::Antialiasing)
        || painter->opacity() != 1 || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    plain = true;
    dx = int(device.dx());
    dy = int(device.dy());
    deviceWidth = target->width();
    deviceHeight = target->height();
    if (target->devType() != QInternal::Image || painter->hasClipping())
        return;
    const auto* image = static_cast<const QImage*>(target);
    const QImage::Format format = image->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32
        && format != QImage::Format_RGB32)
        return;
    const QRegion clip = engine->systemClip();
    if (!clip.isEmpty() && clip.rectCount() != 1)
        return;
    writable = clip.isEmpty() ? image->rect() : clip.boundingRect() & image->rect();
    // The engine writes into the image's data as it is, shared or not.
    bits = const_cast<uchar*>(image->constBits());
    stride = image->bytesPerLine();
}

bool QZEBffPixelRuns::strokesFloors(const QPen& pen, const QRectF& area) const
{
    const bool plainDashes = pen.style() == Qt::DashLine && pen.dashOffset() == 0;
    if (!plain || (pen.style() != Qt::SolidLine && !plainDashes) || pen.widthF() != 0
        || pen.capStyle() == Qt::FlatCap || pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
        return false;
    const QRectF shown = area.translated(dx, dy);
    return shown.left() >= borderMargin && shown.top() >= borderMargin
           && shown.right() <= deviceWidth - borderMargin && shown.bottom() <= deviceHeight - borderMargin;
}

void QZEBffPixelRuns::fill(const QRect& r, const QColor& colour)
{
    const QRect shown = r.translated(dx, dy);
    if (!bits || !writable.contains(shown)) {
        painter->fillRect(r, colour);
        return;
    }
    // Opaque over anything: the colour itself.
    const QRgb value = colour.rgba();
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + stride * y) + shown.left();
        std::fill(row, row + shown.width(), value);
    }
}

void QZEBffPixelRuns::drawBox(const QRectF& box, const QPen& pen)
{
    // A box of four runs where the stroker would set its pixels one at a
    // time, a few hundred for each cell of a grid page.
    if (!(box.width() >= 1 && box.height() >= 1) || painter->brush().style() != Qt::NoBrush
        || pen.style() != Qt::SolidLine || !strokesFloors(pen, box)) {
        painter->drawRect(box);
        return;
    }
    const QColor colour = pen.color();
    const int left = int(std::floor(box.left())), top = int(std::floor(box.top()));
    const int right = int(std::floor(box.right())), bottom = int(std::floor(box.bottom()));
    fill(QRect(left, top, right - left + 1, 1), colour);
    if (bottom > top)
        fill(QRect(left, bottom, right - left + 1, 1), colour);
    if (bottom - top > 1) {
        fill(QRect(left, top + 1, 1, bottom - top - 1), colour);
        if (right > left)
            fill(QRect(right, top + 1, 1, bottom - top - 1), colour);
    }
}

void QZEBffPixelRuns::drawLine(const QLineF& line, const QPen& pen)
{
    // The stroker sets the pixels from the floor of one end to the floor of
    // the other: all of them in a solid pen, in dashes from the first end
    // on in a dashed one.
    const bool level = line.y1() == line.y2(), upright = line.x1() == line.x2();
    if (level == upright || !strokesFloors(pen, QRectF(line.p1(), line.p2()).normalized())) {
        painter->drawLine(line);
        return;
    }
    const int x1 = int(std::floor(line.x1())), x2 = int(std::floor(line.x2()));
    const int y1 = int(std::floor(line.y1())), y2 = int(std::floor(line.y2()));
    const QColor colour = pen.color();
    if (pen.style() == Qt::SolidLine) {
        fill(QRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1), colour);
        return;
    }
    const int length = level ? std::abs(x2 - x1) + 1 : std::abs(y2 - y1) + 1;
    const int step = (level ? x2 - x1 : y2 - y1) < 0 ? -1 : 1;
    for (int start = 0; start < length; start += dashPeriod) {
        const int count = std::min(dashPixels, length - start);
        const int first = (level ? x1 : y1) + step * start;
        const int low = std::min(first, first + step * (count - 1));
        fill(level ? QRect(low, y1, count, 1) : QRect(x1, low, 1, count), colour);
    }
}
