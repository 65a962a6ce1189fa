// One line of caption text laid out once, for measuring and then drawing:
// QPainter::drawText shapes the text anew on every call, and a caption
// that is measured before it is drawn would be shaped twice per paint.
// Drawn, it sets the pixels QPainter::drawText(rect, alignment, text) sets
// for the same painter, rectangle, alignment and text (one line, no
// wrapping, mnemonics, tabs or surrounding spaces; the painter's world
// matrix as it is); draw() refuses what it cannot draw so, and the caller
// falls back to drawText.
#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QPaintDevice;
class QPainter;
class QRectF;
class QTextLayout;

class QZEBffCaptionLayout
{
public:
    QZEBffCaptionLayout();
    ~QZEBffCaptionLayout();
    QZEBffCaptionLayout(const QZEBffCaptionLayout&) = delete;
    QZEBffCaptionLayout& operator=(const QZEBffCaptionLayout&) = delete;

    // Lays `text` out in `font` as drawn on `device`, unless it is so laid
    // out already.
    void prepare(const QString& text, const QFont& font, const QPaintDevice* device);
    // The natural width of the prepared text (QFontMetricsF's horizontal
    // advance of it), in the device's pixels.
    double width() const { return naturalWidth; }
    // Draws the prepared text as `painter->drawText(rect, alignment, text)`
    // would; false, drawing nothing, where it cannot.
    bool draw(QPainter* painter, const QRectF& rect, int alignment) const;

private:
    QString text;
    QFont font;
    int dpiX = 0, dpiY = 0;
    bool drawable = false;
    double naturalWidth = 0;
    double height = 0;
    std::unique_ptr<QTextLayout> layout;
};
