// A caption laid out once against QPainter::drawText of the same text in
// the same rectangle: the same pixels, at fractional positions, in
// rectangles wider and narrower than the text and too low for it (drawText
// clips there), in the alignments the glyph pictures use, on devices of
// two resolutions; and the width that decides the caption's rectangle.
#include "glyphview/QZEBffCaptionLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(CaptionLayout, SetsTheTextPixelsDrawTextSets)
{
    const int alignments[] = {
        Qt::AlignLeft | Qt::AlignRight,                          // the glyph caption's
        Qt::AlignHCenter | Qt::AlignBottom,                      // a cell's status line
        Qt::AlignLeft | Qt::AlignVCenter,
        Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
    };
    const QRectF rects[] = {
        QRectF(10, 12, 90, 30),      // room to spare
        QRectF(20.25, 30.5, 14, 30), // narrower than the text
        QRectF(5.75, 40.4, 120, 6),  // lower than the text
        QRectF(-3.5, 2.6, 60, 20),   // over the image's edge
    };
    int compared = 0;
    for (const double dpi : {96.0, 144.0}) {
        for (const double points : {7.0, 9.25, 12.0}) {
            for (const QString& text : {QStringLiteral("12345"), QStringLiteral("65534 (uni4E00)"),
                                        QStringLiteral("0x4E00:0xFE01:19968"), QStringLiteral("7")}) {
                QImage expected(160, 80, QImage::Format_ARGB32_Premultiplied);
                expected.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
                expected.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
                QImage drawn = expected;
                QFont font;
                font.setPointSizeF(points);
                QZEBffCaptionLayout caption;
                for (const int alignment : alignments) {
                    for (const QRectF& r : rects) {
                        SCOPED_TRACE(QStringLiteral("%1 dpi, %2 pt, '%3', alignment %4, rect %5 %6 %7 %8")
                                         .arg(dpi).arg(points).arg(text).arg(alignment)
                                         .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                                         .toStdString());
                        expected.fill(Qt::white);
                        drawn.fill(Qt::white);
                        QPainter reference(&expected);
                        reference.setFont(font);
                        reference.setPen(QColor(40, 90, 160));
                        reference.drawText(r, alignment, text);
                        reference.end();
                        QPainter painter(&drawn);
                        painter.setFont(font);
                        painter.setPen(QColor(40, 90, 160));
                        caption.prepare(text, painter.font(), painter.device());
                        EXPECT_EQ(caption.width(), QFontMetricsF(painter.font(), &drawn).horizontalAdvance(text));
                        EXPECT_TRUE(caption.draw(&painter, r, alignment));
                        painter.end();
                        EXPECT_TRUE(drawn == expected);
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * 3 * 4 * 4 * 4);
}

TEST(CaptionLayout, LeavesToDrawTextWhatItWouldLayOutOtherwise)
{
    // Text drawText breaks, shifts or reorders: the caller draws it so.
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QZEBffCaptionLayout caption;
    for (const QString& text : {QStringLiteral("12\n34"), QStringLiteral(" 12"), QStringLiteral("12 "),
                                QStringLiteral("a&b"), QStringLiteral("\u05D0\u05D1 12"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        caption.prepare(text, painter.font(), painter.device());
        EXPECT_EQ(caption.width(), QFontMetricsF(painter.font(), &image).horizontalAdvance(text));
        EXPECT_FALSE(caption.draw(&painter, QRectF(0, 0, 100, 40), Qt::AlignLeft | Qt::AlignRight));
    }
    caption.prepare(QStringLiteral("12"), painter.font(), painter.device());
    EXPECT_FALSE(caption.draw(&painter, QRectF(0, 0, 100, 40), Qt::AlignLeft | Qt::TextWordWrap));
}
