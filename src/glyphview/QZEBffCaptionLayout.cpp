#include "glyphview/QZEBffCaptionLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Flags under which drawText does more than place one line in the
// rectangle: wrapping, mnemonics, tabs, justification, line variants.
constexpr int unsupportedFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::TextShowMnemonic
                                 | Qt::TextHideMnemonic | Qt::TextExpandTabs | Qt::TextJustificationForced
                                 | Qt::TextDontPrint | Qt::AlignJustify | Qt::TextSingleLine;

// Text drawText would lay out differently from its characters as they
// are: line breaks, tabs, mnemonic marks, length variants, leading and
// trailing spaces (drawText moves a right-aligned line by the width of the
// leading ones and counts the trailing ones in), and right-to-left
// or other bidirectional text (left to right, the text reads so whether the
// painter's direction is left to right or automatic).
bool plainOneLine(const QString& text)
{
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == '&' || u == 0x9C || u == QChar::LineSeparator || u == QChar::ParagraphSeparator
            || u >= 0x0590)
            return false;
    }
    return true;
}

} // namespace

QZEBffCaptionLayout::QZEBffCaptionLayout() = default;
QZEBffCaptionLayout::~QZEBffCaptionLayout() = default;

void QZEBffCaptionLayout::prepare(const QString& newText, const QFont& newFont, const QPaintDevice* device)
{
    const int x = device ? device->logicalDpiX() : 0, y = device ? device->logicalDpiY() : 0;
    if (layout && newText == text && newFont == font && x == dpiX && y == dpiY)
        return;
    text = newText;
    font = newFont;
    dpiX = x;
    dpiY = y;
    layout = std::make_unique<QTextLayout>(text, font, device);
    // As drawText sets its layout up for one unwrapped line.
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    naturalWidth = 0;
    height = 0;
    drawable = plainOneLine(text);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        // drawText places the line by its ascent and descent as they are
        // (QTextLine::height() rounds their sum up).
        height = line.ascent() + line.descent();
        naturalWidth = line.naturalTextWidth();
    }
    // The whole text on the one line.
    if (layout->createLine().isValid())
        drawable = false;
    layout->endLayout();
    if (!drawable)
        naturalWidth = device ? QFontMetricsF(font, device).horizontalAdvance(text)
                              : QFontMetricsF(font).horizontalAdvance(text);
}

bool QZEBffCaptionLayout::draw(QPainter* painter, const QRectF& rect, int alignment) const
{
    if (!painter || !layout || !drawable || (alignment & unsupportedFlags)
        || painter->layoutDirection() == Qt::RightToLeft || painter->font() != font
        || !painter->device() || painter->device()->logicalDpiX() != dpiX
        || painter->device()->logicalDpiY() != dpiY)
        return false;
    // Placed as drawText places a line: at the rectangle's top, bottom or
    // middle, and at its left, right (winning over left, as drawText has
    // it) or centre.
    double yoff = 0, xoff = 0;
    if (alignment & Qt::AlignBottom)
        yoff = rect.height() - height;
    else if (alignment & Qt::AlignVCenter)
        yoff = (rect.height() - height) / 2;
    if (alignment & Qt::AlignRight)
        xoff = rect.width() - naturalWidth;
    else if (alignment & Qt::AlignHCenter)
        xoff = (rect.width() - naturalWidth) / 2;
    const QRectF bounds(rect.x() + xoff, rect.y() + yoff, naturalWidth, height);
    const bool clip = !(alignment & Qt::TextDontClip) && !rect.contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    const QTextLine line = layout->lineAt(0);
    double advance = line.horizontalAdvance();
    xoff = 0;
    if (alignment & Qt::AlignRight)
        xoff = rect.width() - advance;
    else if (alignment & Qt::AlignHCenter)
        xoff = (rect.width() - advance) / 2;
    line.draw(painter, QPointF(rect.x() + xoff, rect.y() + yoff));
    if (clip)
        painter->restore();
    return true;
}
