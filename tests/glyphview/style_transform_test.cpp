// Colour style presets and storage, the device transform's mapping and
// calibration, and the matrix recognisers.
#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"
#include "glyphmodel/QZEBffMatrixTests.h"

#include "app/QZEBSettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A painter on an image of the given resolution, the transform calibrated
// on it with sy view units per em.
struct CalibratedPainter {
    // Declared before the painter so that it is destroyed after it. A QPainter must not outlive
    // the device it is painting on.
    QImage image;
    QPainter painter;
    // Keeps a pointer to the painter member above, so it is usable only as long as this object
    // lives.
    QZEBffCharTransform t;
    CalibratedPainter(double dpi, double sy) : image(8, 8, QImage::Format_ARGB32)
    {
        // QImage stores its resolution as whole dots per metre. For 72 dpi that is 72 / 0.0254 =
        // 2834.6, rounded to 2835.
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        painter.begin(&image);
        t.sy = sy;
        t.painter = &painter;
        // Comes last because calibration depends on the painter, its device resolution and sy, all
        // of which have to be in place by then.
        t.calibrate();
    }
};

} // namespace

TEST(CharStyle, PaledMovesAThirdToWhite)
{
    // Each channel moves a third of its distance to 255: 192 gains 63 / 3 = 21 and becomes 213,
    // and 0 becomes 85. The third row shows that the alpha of 10 is not kept, as the result is
    // opaque.
    const struct {
        QColor in;
        QColor out;
    } cases[] = {
        {QColor(0, 0, 0), QColor(85, 85, 85)},
        {QColor(255, 192, 0), QColor(255, 213, 85)},
        {QColor(255, 255, 255, 10), QColor(255, 255, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QZEBffCharStyle::paled(c.in), c.out) << c.in.name().toStdString();
}

TEST(CharStyle, PresetsSetFlagsAndColours)
{
    QZEBffCharStyle zero(0), one(1), two(2), other(7);
    EXPECT_EQ(zero.showFlags, 0x20C091);
    EXPECT_EQ(one.showFlags, 0xA643AF);
    EXPECT_EQ(two.showFlags, 0xA600A3);
    EXPECT_TRUE(other == zero) << "an unknown preset is preset 0";
    EXPECT_EQ(zero.colours[ColourOutline], QColor(Qt::red));
    EXPECT_EQ(zero.colours[ColourSelection], QColor(255, 192, 0));
    EXPECT_EQ(zero.colours[ColourPointControl], QColor(Qt::red).lighter(150));
    EXPECT_EQ(one.colours[ColourImage].alpha(), 196);
    EXPECT_EQ(two.colours[ColourDefault], QColor(85, 85, 85));

    // Applying preset 1 again starts from preset 0's colours: still 196.
    one.colours[ColourImage].setAlpha(50);
    one.applyPreset(1);
    EXPECT_EQ(one.colours[ColourImage].alpha(), 196);
}

TEST(CharStyle, EqualityCoversFlagsAndEveryColour)
{
    QZEBffCharStyle a, b;
    EXPECT_TRUE(a == b);
    // Flipping the bit makes the flags differ whether or not the preset had it set, so the check
    // does not depend on the preset's contents.
    b.showFlags ^= ShowOutline;
    EXPECT_FALSE(a == b);
    // Makes the two styles equal again, so that the colour changed next is the only difference the
    // comparison can find.
    b = a;
    b.colours[ColourErrorText] = Qt::cyan;
    EXPECT_TRUE(a != b);
}

TEST(CharStyle, SettingsRoundTripUnderPrefix)
{
    QZEBffCharStyle saved(2);
    saved.showFlags = 0x1234;
    saved.colours[ColourHinting] = QColor(1, 2, 3);
    saved.sync("/test/glyphview/style", true);
    EXPECT_EQ(QZEBSettings::value("/test/glyphview/style/char/showflags").toInt(), 0x1234);
    // Starts from a different preset than the saved style, so equality after loading can only come
    // from the stored values. The second argument of sync selects the direction: true writes,
    // false reads.
    QZEBffCharStyle loaded(0);
    loaded.sync("/test/glyphview/style", false);
    EXPECT_TRUE(loaded == saved);
}

TEST(CharTransform, MapsBothWaysAndGuardsZero)
{
    QZEBffCharTransform t;
    t.sx = 200;
    t.sy = -200;
    t.tx = 10;
    t.ty = 300;
    t.ux = t.uy = 1000;
    t.ox = 50;
    t.oy = -20;
    // The offset is added before scaling: (450 + 50) * 200 / 1000 + 10 = 110 for x and (520 - 20)
    // * -200 / 1000 + 300 = 200 for y. The way back undoes the steps in reverse order.
    const QPointF v = t.toView(450, 520);
    EXPECT_DOUBLE_EQ(v.x(), 110);
    EXPECT_DOUBLE_EQ(v.y(), 200);
    const QPointF f = t.toFont(v.x(), v.y());
    EXPECT_DOUBLE_EQ(f.x(), 450);
    EXPECT_DOUBLE_EQ(f.y(), 520);

    // x loses its divisor for the way to the view and y its scale for the way back, so each
    // direction is tested against its own division by zero.
    t.ux = 0;
    t.sy = 0;
    EXPECT_DOUBLE_EQ(t.toViewX(450), 10) << "zero divisor: quotient 0";
    EXPECT_DOUBLE_EQ(t.toFontY(77), 20) << "zero scale: quotient 0, minus oy";
}

TEST(CharTransform, SignsFollowScalesAndDivisors)
{
    QZEBffCharTransform t;
    // Font y grows upward and view y downward, so a negative sy is the normal case and yields a
    // signY of 1. For x the sign follows the scale directly.
    t.sy = -1;
    t.updateSigns();
    EXPECT_EQ(t.signX, 1);
    EXPECT_EQ(t.signY, 1);
    t.sx = -1;
    t.sy = 1;
    t.updateSigns();
    EXPECT_EQ(t.signX, -1);
    EXPECT_EQ(t.signY, -1);
}

TEST(CharTransform, MapMatrixExpressesViewTransformInFontUnits)
{
    QZEBffCharTransform t;
    t.sx = 100;
    t.sy = -100;
    t.ux = t.uy = 1000;
    t.tx = 5;
    t.ty = 400;
    bool ok = false;
    // A shift of 10 view units right and 10 up on screen.
    const QTransform font = t.mapMatrix(QTransform::fromTranslate(10, -10), &ok);
    EXPECT_TRUE(ok);
    const QPointF p = font.map(QPointF(250, 250));
    EXPECT_NEAR(p.x(), 350, 1e-9);
    EXPECT_NEAR(p.y(), 350, 1e-9);

    // Without a usable y divisor the view matrix cannot be expressed in font units. The caller
    // gets an identity matrix and learns of the failure through the flag alone.
    t.uy = 0;
    EXPECT_TRUE(t.mapMatrix(QTransform::fromScale(2, 2), &ok).isIdentity());
    EXPECT_FALSE(ok);
    t.mapMatrix(QTransform(), nullptr);  // a null flag is allowed
}

TEST(CharTransform, CalibrationFollowsResolutionAndEmSize)
{
    // 72 dpi: one pixel is one point. Mark size ramps from 0.5 pt at an em
    // of 80 pt to 2 pt at 800 pt.
    const struct {
        double sy;
        double mark;
    } cases[] = {{-40, 0.5}, {80, 0.5}, {440, 1.25}, {800, 2}, {2000, 2}};
    // The ramp is linear between its ends: 440 lies halfway from 80 to 800, so the mark is 0.5 +
    // 0.5 * 1.5 = 1.25 points. Outside that span the size stays at 0.5 or 2.
    for (const auto& c : cases) {
        CalibratedPainter cp(72, c.sy);
        EXPECT_NEAR(cp.t.perPixelX, 1, 1e-12);
        EXPECT_NEAR(cp.t.perPointY, 1, 1e-3);
        EXPECT_NEAR(cp.t.markSize, c.mark * cp.t.perPointY, 1e-9) << c.sy;
    }

    CalibratedPainter scaled(144, -100);
    scaled.painter.scale(2, 4);
    // The constructor calibrated before the painter was scaled, so the factors have to be computed
    // again. A scale of 4 makes one pixel a quarter of a unit, and the text matrix takes the same
    // 0.25 to cancel the stretch.
    scaled.t.calibrate();
    EXPECT_NEAR(scaled.t.perPixelX, 0.5, 1e-12);
    EXPECT_NEAR(scaled.t.perPixelY, 0.25, 1e-12);
    EXPECT_NEAR(scaled.t.perMmY, 144 * 0.25 / 25.4, 1e-2);
    EXPECT_NEAR(scaled.t.textMatrix.m22(), 0.25, 1e-12);
    EXPECT_EQ(scaled.t.textMatrix.dx(), 0);

    QZEBffCharTransform none;
    // Fields are filled with leftovers first, so the zeros and the identity expected below show
    // that calibrating without a painter resets them and does not merely return early.
    none.perMmX = 3;
    none.textMatrix = QTransform::fromScale(2, 2);
    none.calibrate();
    EXPECT_EQ(none.perMmX, 0);
    EXPECT_EQ(none.markSize, 0);
    EXPECT_TRUE(none.textMatrix.isIdentity());
}

TEST(CharTransform, TextNeedsAPainter)
{
    QZEBffCharTransform t;
    // There is no painter at this point, so both calls must return without drawing.
    t.drawText(QPointF(1, 1), "x");
    t.drawTextInRect(QRectF(0, 0, 5, 5), Qt::AlignCenter, "x");

    // A mirrored world matrix: the text is drawn upright all the same, so
    // its ink lies above the baseline point on the image.
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(0, 60);
    painter.scale(1, -1);
    t.painter = &painter;
    // Has to follow the translate and scale, since the text matrix is derived from the painter's
    // world matrix. Under that matrix y = 30 stays at image row 30, which is the row the count
    // below splits at.
    t.calibrate();
    EXPECT_FALSE(QZEBffCharTransform::isIdentity(t.textMatrix));
    t.drawText(QPointF(10, 30), "MMM");
    painter.end();
    int inkAbove = 0, inkBelow = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (y < 30 ? inkAbove : inkBelow)++;
    EXPECT_GT(inkAbove, 0);
    // Capital M has no descender, so upright text leaves nothing below its baseline. Text drawn
    // upside down would put its ink there instead.
    EXPECT_EQ(inkBelow, 0);
}

TEST(CharTransform, IdentityTestIsRelative)
{
    EXPECT_TRUE(QZEBffCharTransform::isIdentity(QTransform()));
    // A deviation of 1e-13 in the scale or 1e-17 in the shift still counts as identity, while 1e-9
    // and 1e-6 do not. Rounding noise is forgiven, but small real changes are seen.
    EXPECT_TRUE(QZEBffCharTransform::isIdentity(QTransform(1 + 1e-13, 0, 0, 1, 1e-17, 0)));
    EXPECT_FALSE(QZEBffCharTransform::isIdentity(QTransform(1 + 1e-9, 0, 0, 1, 0, 0)));
    EXPECT_FALSE(QZEBffCharTransform::isIdentity(QTransform(1, 0, 0, 1, 1e-6, 0)));
}

TEST(CharTransform, ValidRectIsNeverEmpty)
{
    // The negative height runs from y = 5 up to y = 1, so the normalised rectangle starts at 1
    // with height 4. The zero width is widened slightly, because QRectF treats a rectangle without
    // width as empty.
    const QRectF r = QZEBffCharTransform::validRect(QRectF(10, 5, 0, -4));
    EXPECT_GT(r.width(), 0);
    EXPECT_EQ(r.top(), 1);
    EXPECT_EQ(r.height(), 4);
    EXPECT_FALSE(r.isEmpty());
    const QRectF flat = QZEBffCharTransform::validRect(QRectF(0, 0, 3, 0));
    EXPECT_GT(flat.height(), 0);
}

TEST(MatrixTests, RecogniseScaleTranslationRotation)
{
    double sx, sy, dx, dy;
    EXPECT_TRUE(isScaleAndTranslation(QTransform(2, 0, 0, 3, 4, 5), &sx, &sy, &dx, &dy));
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(dy, 5);
    // Even a shear of 1e-20 is refused, so this test is exact and not relative like isIdentity. On
    // refusal the outputs are reset to a scale of 1 and a shift of 0 instead of keeping the values
    // of the call before.
    EXPECT_FALSE(isScaleAndTranslation(QTransform(2, 1e-20, 0, 3, 4, 5), &sx, &sy, &dx, &dy));
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(dx, 0);

    EXPECT_TRUE(isTranslation(QTransform::fromTranslate(7, -2), &dx, &dy));
    EXPECT_EQ(dx, 7);
    EXPECT_FALSE(isTranslation(QTransform(2, 0, 0, 1, 7, -2), &dx, &dy));
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);

    double angle, cx, cy;
    // This matrix sends (x, y) to (10 - y, x), a quarter turn. Its fixed point solves x = 10 - y
    // and y = x, which gives (5, 5).
    EXPECT_TRUE(isRotation(QTransform(0, 1, -1, 0, 10, 0), &angle, &cx, &cy));
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(cx, 5, 1e-12);
    EXPECT_NEAR(cy, 5, 1e-12);
    // The centre is the rotation's fixed point.
    QTransform r;
    // QTransform applies the step added last to a point first: the centre goes to the origin, the
    // turn follows, and the shift is then undone. The result is a turn about (30, -20).
    r.translate(30, -20);
    r.rotate(37);
    r.translate(-30, 20);
    ASSERT_TRUE(isRotation(r, &angle, &cx, &cy));
    const QPointF fixed = r.map(QPointF(cx, cy));
    EXPECT_NEAR(fixed.x(), cx, 1e-9);
    EXPECT_NEAR(fixed.y(), cy, 1e-9);
    // A pure shift counts as a rotation by zero. It has no fixed point, so no centre can be
    // computed from it.
    EXPECT_TRUE(isRotation(QTransform::fromTranslate(3, 4), &angle, &cx, &cy));
    EXPECT_EQ(cx, 0) << "no turn: the centre stays at the origin";
    EXPECT_FALSE(isRotation(QTransform::fromScale(2, 2), &angle, &cx, &cy));
    // The two off-diagonal entries are equal, whereas a rotation needs them opposite in sign, so
    // this is a shear and not a turn.
    EXPECT_FALSE(isRotation(QTransform(1, 0.5, 0.5, 1, 0, 0), &angle, &cx, &cy));
}

TEST(MatrixTests, PolygonSense)
{
    // The sense is that of a y axis pointing up: the cross products of these corners sum to +200,
    // twice the area, which means counter-clockwise. On a screen with y pointing down the same
    // corners would appear clockwise.
    const QPolygon ccw({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)});
    QPolygon cw = ccw;
    std::reverse(cw.begin(), cw.end());
    EXPECT_FALSE(isClockwisePolygon(ccw));
    EXPECT_TRUE(isClockwisePolygon(cw));
    EXPECT_FALSE(isClockwisePolygon(QPolygon()));
}
