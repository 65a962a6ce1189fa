// Pens, brushes and text fonts of the drawing kinds on screens and printers.
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphview/QZEBffDrawingKinds.h"

#include <gtest/gtest.h>

namespace {

// A transform as calibrated on a device of the given resolution with one
// view unit per device pixel.
QZEBffCharTransform device(double dpi, double emPoints = 100)
{
    // Resolution becomes pixels per millimetre and per point through the 25.4 mm and 72 points of
    // an inch. At 96 dpi a point is 1.333 pixels, so the default em of 100 points gives sy =
    // -133.33, negative because device y grows downwards.
    QZEBffCharTransform t;
    t.perPixelX = t.perPixelY = 1;
    t.perMmX = t.perMmY = dpi / 25.4;
    t.perPointX = t.perPointY = dpi / 72;
    t.sy = -emPoints * t.perPointY;
    return t;
}

} // namespace

TEST(DrawingKinds, PenWidthsFollowTheDevice)
{
    const QZEBffCharStyle style;
    // Widths are in points and are compared after scaling by perPointY: 0.3 points at 600 dpi must
    // come out as 2.5 pixels. The outline rows place its change from cosmetic to 0.3 points above
    // 200 dpi and no later than 300, while the selection keeps 2 points even at 96 dpi.
    const struct {
        int kind;
        double dpi;
        double widthPoints;  // 0: cosmetic
    } cases[] = {
        {DrawCharBox, 96, 0}, {DrawCharBox, 600, 0.3}, {DrawSelection, 600, 2}, {DrawSelection, 96, 2},
        {DrawOutline, 300, 0.3}, {DrawOutline, 200, 0},
    };
    for (const auto& c : cases) {
        const QZEBffCharTransform t = device(c.dpi);
        const QPen pen = penForKind(c.kind, style, t, 0);
        EXPECT_NEAR(pen.widthF(), c.widthPoints * t.perPointY, 1e-9) << c.kind << " at " << c.dpi;
        EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    }
    // Without a calibrated device nothing divides by zero.
    EXPECT_EQ(penForKind(DrawOutline, style, QZEBffCharTransform(), 0).widthF(), 0);
}

TEST(DrawingKinds, ColoursLinesAndBlack)
{
    QZEBffCharStyle style;
    const QZEBffCharTransform t = device(96);
    EXPECT_EQ(penForKind(DrawOutline, style, t, 0).color(), style.colours[ColourOutline]);
    EXPECT_EQ(penForKind(DrawTypoAscDsc, style, t, 0).style(), Qt::DashLine);
    EXPECT_EQ(penForKind(DrawSideBearings, style, t, 0).style(), Qt::SolidLine);
    // The last argument is a severity. These two lines fix the step from warning to error colour
    // between 3 and 4; the brush checks further down use 2 and 7, either side of it.
    EXPECT_EQ(penForKind(DrawStatusText, style, t, 3).color(), style.colours[ColourWarnText]);
    EXPECT_EQ(penForKind(DrawStatusText, style, t, 4).color(), style.colours[ColourErrorText]);
    // Kinds with no colour of their own, below or beyond the known ones, fall back to the default
    // colour.
    EXPECT_EQ(penForKind(0, style, t, 0).color(), style.colours[ColourDefault]);
    EXPECT_EQ(penForKind(99, style, t, 0).color(), style.colours[ColourDefault]);

    EXPECT_EQ(brushForKind(DrawOutline, style, 0).style(), Qt::NoBrush);
    EXPECT_EQ(brushForKind(DrawImage, style, 0).color(), style.colours[ColourImage]);
    EXPECT_EQ(brushForKind(DrawImage, style, 2).color(), style.colours[ColourWarnText]);
    EXPECT_EQ(brushForKind(DrawImage, style, 7).color(), style.colours[ColourErrorText]);

    style.showFlags |= ShowBlack;
    // Green makes the exception visible: a black image colour would pass whether or not ShowBlack
    // spared it. Only the plain image is spared, since severity 7 still turns black.
    style.colours[ColourImage] = Qt::green;
    EXPECT_EQ(penForKind(DrawOutline, style, t, 0).color(), QColor(Qt::black));
    EXPECT_EQ(brushForKind(DrawImage, style, 0).color(), QColor(Qt::green)) << "the image colour stays";
    EXPECT_EQ(brushForKind(DrawImage, style, 7).color(), QColor(Qt::black));
}

TEST(DrawingKinds, TextSizesRampWithTheEm)
{
    // The sizes fit a straight ramp from 80 to 800 em points, held level outside it. At 440,
    // halfway, numbers get 7.5 between 6 and 9, and texts 9.5 between 7 and 12.
    const struct {
        int kind;
        double em;
        double points;
    } cases[] = {
        {DrawPointNumber, 50, 6}, {DrawPointNumber, 440, 7.5}, {DrawClosedNumber, 900, 9},
        {DrawInfoText, 80, 7},    {DrawStatusText, 440, 9.5},  {DrawInfoText, 800, 12},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(textFontForKind(c.kind, device(96, c.em)).pointSizeF(), c.points, 1e-9) << c.kind << " " << c.em;
    // A kind that draws no text gets the application's default font size, whatever the em.
    EXPECT_EQ(textFontForKind(DrawOutline, device(96, 440)).pointSizeF(), QFont().pointSizeF());
}
