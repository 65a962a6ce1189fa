// Painting a glyph: the tinted image, the outline stroke, the filled glyph,
// the caption, the status text and the selection, with the annotation
// layers in between; the rectangles that painting covers.
#include "glyphview/QZEBffCharacter.h"

#include "app/postMessage.h"
#include "glyphview/QZEBffCaptionLayout.h"
#include "glyphview/QZEBffDrawingKinds.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "outline/pxb_buffer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QString tr(const char* text) { return QCoreApplication::translate("QZEBffCharacter", text); }

constexpr int cellStatusAlignment = 0x1244;  // word wrap, no clip, bottom, centred
constexpr int plainStatusAlignment = 0x1284; // word wrap, no clip, centred both ways
constexpr int infoTextAlignment = 3;
// Layers drawn from the outline.
constexpr int OutlineLayers = ShowOutline | ShowPoints | ShowNumbers | ShowFilled | ShowHinting;

} // namespace

void QZEBffCharacter::penFor(int kind) { pen = penForKind(kind, style, transform, status); }
void QZEBffCharacter::brushFor(int kind) { brush = brushForKind(kind, style, status); }
void QZEBffCharacter::textFontFor(int kind) { textFont = textFontForKind(kind, transform); }

void QZEBffCharacter::draw(QPainter* painter, const QPalette& newPalette, const QPixmap* background)
{
    if (!painter)
        return;
    suppressMessageWindows();
    painter->save();
    transform.painter = painter;
    transform.calibrate();
    palette = newPalette;
    const bool antialiasing = painter->testRenderHint(QPainter::Antialiasing);
    const bool textAntialiasing = painter->testRenderHint(QPainter::TextAntialiasing);
    const int flags = style.showFlags;
    // A picture of the rendered image alone needs no outline (a grid of
    // glyph images loads none); the image layer loads it when the image is
    // missing.
    if (status != StatusShown || (flags & OutlineLayers) || !(flags & ShowImage))
        updateOutline();
    switch (status) {
    case StatusShown:
        if (flags & ShowFilled) {
            painter->setRenderHint(QPainter::Antialiasing, !fastDisplayMode && (flags & ShowAntialiased));
            drawFilledGlyph(painter);
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else {
            if (flags & ShowImage)
                drawImage(painter, background);
            // A glyph without an image turns to its outline, and may learn
            // only now that it failed to load: it says so in this drawing,
            // which may be the only one its view makes.
            if (status == StatusLoadFailed) {
                drawStatusText(painter, statusTexts[status - 1].arg(charIndex));
                break;
            }
            if (flags & ShowOutline)
                drawOutlineStroke(painter);
        }
        DrawCharBox(painter);
        if (flags & ShowInfoText)
            drawInfoText(painter);
        if (flags & ShowHinting)
            drawStemHints(painter);
        if (flags & ShowPoints)
            drawPoints(painter);
        if (flags & ShowNumbers)
            drawPointNumbers(painter);
        if (flags & ShowAnchors) {
            drawAnchorMarks(painter);
            drawAnchorNumbers(painter);
        }
        painter->setRenderHint(QPainter::Antialiasing, !fastDisplayMode);
        drawSelection(painter);
        painter->setRenderHint(QPainter::Antialiasing, false);
        break;
    case StatusNoFont:
    case StatusNoGlyph:
        drawStatusText(painter, statusTexts[status - 1]);
        break;
    case StatusNotInFont:
    case StatusLoadFailed:
        drawStatusText(painter, statusTexts[status - 1].arg(charIndex));
        break;
    default:
        break;
    }
    transform.painter = nullptr;
    transform.calibrate();
    painter->setRenderHint(QPainter::Antialiasing, antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing, textAntialiasing);
    painter->restore();
    restoreMessageWindows();
}

void QZEBffCharacter::drawImage(QPainter* painter, const QPixmap* background)
{
    double dx = 0, dy = 0;
    QImage* glyph = cachedImage(&dx, &dy);
    if (!glyph && outlineDirty) {
        // No rendering: the outline decides (a font of bitmaps alone has an
        // image after all, any other glyph is filled from its outline).
        updateOutline();
        if (status != StatusShown)
            return;
        if (imageOnly) {
            imageDirty = true;
            glyph = cachedImage(&dx, &dy);
        }
    }
    if (glyph) {
        const QPointF p(transform.toViewX(0) + dx, transform.toViewY(0) - dy);
        QColor c = glyphColor();
        const int alpha = c.alpha();
        c.setAlpha(255);
        drawTintedImage(painter, c, alpha, p, glyph, background);
    } else if (xMax > xMin && yMax > yMin) {
        const int flags = style.showFlags;
        style.showFlags &= ~ShowOutline;
        painter->setRenderHint(QPainter::Antialiasing, !fastDisplayMode && (flags & ShowGrayScale));
        drawFilledGlyph(painter);
        painter->setRenderHint(QPainter::Antialiasing, false);
        style.showFlags = flags;
    }
}

void QZEBffCharacter::drawTintedImage(QPainter* painter, QColor c, int alpha, const QPointF& position,
                                      const QImage* glyph, const QPixmap* background)
{
    if (!painter || !glyph || glyph->depth() != 8)
        return;
    const QTransform inverse = painter->worldTransform().inverted();
    const int ix = int(std::lround(position.x()));
    const int iy = int(std::lround(position.y()));
    const double mx = imageMagnificationX, my = imageMagnificationY;
    const qint64 shownWidth = std::llround(glyph->width() * mx), shownHeight = std::llround(glyph->height() * my);
    if (!(mx > 0 && my > 0) || shownWidth > std::numeric_limits<int>::max() / 2
        || shownHeight > std::numeric_limits<int>::max() / 2)
        return;
    const QRect imageRect(ix, iy, int(shownWidth), int(shownHeight));
    const QRect visible = inverse.mapRect(QRectF(painter->window())).toAlignedRect();
    const QRect r = imageRect & visible;
    if (r.isEmpty())
        return;
    // The image pixel under each view column and row of the visible part:
    // the work follows the view, whatever the magnification.
    auto sourceIndices = [](int first, int count, int origin, double magnification, int size) {
        std::vector<int> index(static_cast<size_t>(count));
        for (int k = 0; k < count; ++k)
            index[size_t(k)] =
                std::clamp(int(std::floor((first + k - origin + 0.5) / magnification)), 0, size - 1);
        return index;
    };
    const bool unmagnified = mx == 1 && my == 1;
    // Unmagnified, the visible columns are one run of the image's.
    const std::vector<int> columns =
        unmagnified && !background ? std::vector<int>() : sourceIndices(r.left(), r.width(), ix, mx, glyph->width());
    const std::vector<int> rows = sourceIndices(r.top(), r.height(), iy, my, glyph->height());
    QImage out(r.size(), QImage::Format_ARGB32_Premultiplied);
    if (background) {
        QPixmap part(r.size());
        QPainter p(&part);
        p.drawPixmap(QPoint(0, 0), *background, r);
        p.end();
        out = part.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (out.depth() != 32) {
        postMessage(tr("[WARNING] Image depth %1 not supported.").arg(out.depth()), true);
        return;
    }
    const int red = c.red(), green = c.green(), blue = c.blue();
    alpha = std::clamp(alpha, 0, 255);
    // One colour per grey level, worked out once per colour: a grid page
    // tints some hundred thousand pixels of 80 images in one colour.
    struct Tint
    {
        int red = -1, green = -1, blue = -1, alpha = -1;
        std::array<int, 256> cover;
        std::array<QRgb, 256> tinted;
    };
    thread_local Tint tint;
    if (tint.red != red || tint.green != green || tint.blue != blue || tint.alpha != alpha) {
        tint.red = red;
        tint.green = green;
        tint.blue = blue;
        tint.alpha = alpha;
        for (int v = 0; v < 256; ++v) {
            const int f = alpha * v / 255;
            tint.cover[size_t(v)] = f;
            tint.tinted[size_t(v)] = qRgba(red * f / 255, green * f / 255, blue * f / 255, f);
        }
    }
    const std::array<int, 256>& cover = tint.cover;
    const std::array<QRgb, 256>& tinted = tint.tinted;
    const uchar* sourceBits = glyph->constBits();
    const qsizetype sourceStride = glyph->bytesPerLine();
    uchar* targetBits = out.bits();
    const qsizetype targetStride = out.bytesPerLine();
    const int firstColumn = r.left() - ix;
    for (int j = 0; j < r.height(); ++j) {
        const uchar* source = sourceBits + sourceStride * rows[size_t(j)];
        auto* target = reinterpret_cast<QRgb*>(targetBits + targetStride * j);
        if (!background) {
            if (unmagnified) {
                source += firstColumn;
                for (int i = 0; i < r.width(); ++i)
                    target[i] = tinted[source[i]];
            } else {
                for (int i = 0; i < r.width(); ++i)
                    target[i] = tinted[source[columns[size_t(i)]]];
            }
            continue;
        }
        for (int i = 0; i < r.width(); ++i) {
            const int f = cover[source[columns[size_t(i)]]];
            const QRgb b = target[i];
            target[i] = qRgba(red * f / 255 + qRed(b) * (255 - f) / 255, green * f / 255 + qGreen(b) * (255 - f) / 255,
                              blue * f / 255 + qBlue(b) * (255 - f) / 255, 255);
        }
    }
    painter->drawImage(r.topLeft(), out);
}

void QZEBffCharacter::drawOutlineStroke(QPainter* painter)
{
    if (!transform.isRegular() || !outline || !outline->drawingBuffer())
        return;
    PXB_BUFFER* b = outline->drawingBuffer();
    const int n = pxb_point_count(b);
    if (n < 1)
        return;
    penFor(DrawOutline);
    brushFor(DrawOutline);
    painter->setPen(pen);
    painter->setBrush(brush);
    const int16_t* kinds = pxb_point_kinds(b);
    const float* xs = pxb_x_coords(b);
    const float* ys = pxb_y_coords(b);
    QPointF q, controls[2];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF v = transform.toView(xs[i], ys[i]);
        switch (kinds[i]) {
        case PXB_KIND_START:
            q = v;
            k = 0;
            break;
        case PXB_KIND_CONTROL:
            if (k == 2) {
                postMessage(tr("[WARNING] Invalid sequence of bezier points in glyph %1.").arg(charIndex), true);
                break;
            }
            controls[k++] = v;
            break;
        case PXB_KIND_ON:
        case PXB_KIND_SMOOTH:
            if (k == 1) {
                postMessage(tr("[WARNING] Invalid sequence of bezier points in glyph %1.").arg(charIndex), true);
                break;
            }
            if (k == 2) {
                QPainterPath segment(q);
                segment.cubicTo(controls[0], controls[1], v);
                painter->strokePath(segment, pen);
            } else {
                painter->drawLine(QLineF(q, v));
            }
            q = v;
            k = 0;
            break;
        default:
            postMessage(tr("[WARNING] Invalid point type %1 in glyph %2.").arg(kinds[i]).arg(charIndex), true);
            break;
        }
    }
}

void QZEBffCharacter::drawFilledGlyph(QPainter* painter)
{
    const QPainterPath path = cachedOutlinePath();
    pen = QPen(Qt::NoPen);
    brush = QBrush(Qt::NoBrush);
    const int flags = style.showFlags;
    if (status != StatusShown) {
        brushFor(DrawImage);
    } else {
        if (flags & ShowOutline)
            penFor(DrawOutline);
        if (flags & ShowImage)
            brushFor(DrawImage);
    }
    if (status != StatusShown || (flags & (ShowImage | ShowOutline))) {
        painter->setPen(pen);
        painter->setBrush(brush);
        painter->drawPath(path);
    }
}

void QZEBffCharacter::drawInfoText(QPainter* painter)
{
    if (caption.isEmpty())
        return;
    textFontFor(DrawInfoText);
    penFor(DrawInfoText);
    brushFor(DrawInfoText);
    painter->setFont(textFont);
    painter->setPen(pen);
    painter->setBrush(brush);
    QRectF r = charBoxRect();
    // Measured and drawn from one layout: the text is shaped once.
    captionLayout->prepare(caption, painter->font(), painter->device());
    const double w = captionLayout->width();
    const double e = (transform.perPointX * w - r.width()) * 0.5;
    if (e > 0)
        r.adjust(-e, 0, e, 0);
    const QPaintEngine* engine = painter->paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster && QZEBffCharTransform::isIdentity(transform.textMatrix)
        && captionLayout->draw(painter, r, infoTextAlignment))
        return;
    transform.drawTextInRect(r, infoTextAlignment, caption);
}

void QZEBffCharacter::drawStatusText(QPainter* painter, const QString& text)
{
    const bool cell = style.showFlags & ShowCellMode;
    if (cell) {
        painter->setRenderHint(QPainter::Antialiasing, !fastDisplayMode && (style.showFlags & ShowAntialiased));
        drawFilledGlyph(painter);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    textFontFor(DrawStatusText);
    penFor(DrawStatusText);
    brushFor(DrawStatusText);
    painter->setFont(textFont);
    painter->setPen(pen);
    painter->setBrush(brush);
    transform.drawTextInRect(charBoxRect(), cell ? cellStatusAlignment : plainStatusAlignment, text);
}

QRectF QZEBffCharacter::boundingRect()
{
    QRectF r = glyphBoxRect() | charBoxRect() | metricsLinesRect();
    const QRectF a = anchorsRect();
    if (!a.isNull())
        r |= a;
    const int flags = style.showFlags;
    double margin = 0;
    if (flags & 0x1C00C)
        margin = 0.2;
    else if (flags & 0x3F72)
        margin = 0.02;
    const double mx = margin * std::fabs(transform.sx);
    const double my = margin * std::fabs(transform.sy);
    return r.adjusted(-mx, -my, mx, my);
}

QRectF QZEBffCharacter::selectionRect()
{
    updateOutline();
    QRectF r;
    if (status == StatusShown && outline) {
        QZEBOutlineSelection s = outline->currentSelection();
        const int mode = s.mode;
        for (;;) {
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            outline->selectionBounds(&x0, &x1, &y0, &y1);
            r = QRectF(transform.toView(x0, y1), transform.toView(x1, y0)).normalized();
            if ((r.width() > 0 && r.height() > 0) || s.isEmpty() || s.mode >= OutlineSelectCharacter)
                break;
            s.mode = s.mode < OutlineSelectContours ? OutlineSelectContours : s.mode + 1;
            outline->setSelection(s);
        }
        s.mode = mode;
        outline->setSelection(s);
    }
    if (!(r.width() > 0 && r.height() > 0))
        r = glyphBoxRect();
    if (!(r.width() > 0 && r.height() > 0))
        r = charBoxRect();
    return r;
}
