/*
 * Turns a drawing kind into a pen, brush or text font. Colours come from the style through one
 * kind-to-colour table, with the load status choosing between warning and error colours. Line
 * widths and text sizes are worked out in points through the transform. The functions keep no
 * state, so they can be called in any order.
 */
#include "glyphview/QZEBffDrawingKinds.h"

#include "glyphview/QZEBffCharStyle.h"
#include "glyphmodel/QZEBffCharTransform.h"

#include <cmath>

namespace {

int colourOfKind(int kind, int status)
{
    // Indexed by the drawing kind, so the order must follow the enum from 0 to 20; status text,
    // 21, is handled before the lookup.
    static const int entries[] = {
        ColourDefault,       ColourInfoText,      ColourCharBox,       ColourBaseline,      ColourBaseline,
        ColourAscDsc,        ColourTypoAscDsc,    ColourWinAscDsc,     ColourSideBearings,  ColourSideBearings,
        ColourImage,         ColourOutline,       ColourSelection,     ColourPointStart,    ColourPointAnchor,
        ColourPointSoftAnchor, ColourPointControl, ColourHinting,      ColourPointNumber,   ColourClosedAnchor,
        ColourClosedNumber,
    };
    if (kind == DrawStatusText)
        return status >= 0 && status <= 3 ? ColourWarnText : ColourErrorText;
    return kind > 0 && kind < DrawStatusText ? entries[kind] : ColourDefault;
}

// Grows linearly from small to large as the em grows from 80 to 800 points.
double rampedSize(double emPoints, double small, double large)
{
    if (emPoints <= 80)
        return small;
    if (emPoints >= 800)
        return large;
    // Straight line through both limits: with sizes 6 and 9, an em of 440 gives (4800 - 720 +
    // 1320) / 720 = 7.5.
    return (800 * small - 80 * large + emPoints * (large - small)) / 720;
}

} // namespace

// At 600 pixels per inch a pixel is 0.12 pt, so lines become 0.3 pt wide; at 96 it is 0.75 pt and
// they stay cosmetic. Selection lines are 2 pt wide on either device.
QPen penForKind(int kind, const QZEBffCharStyle& style, const QZEBffCharTransform& t, int status)
{
    const QColor colour = style.showFlags & ShowBlack ? QColor(Qt::black) : style.colours[colourOfKind(kind, status)];
    double width = 0;  // cosmetic: one device pixel
    // On devices finer than 0.3 pt per pixel a cosmetic line would vanish.
    if (t.perPointY > 0 && t.perPixelY / t.perPointY < 0.3)
        width = 0.3 * t.perPointY;
    if (kind == DrawSelection)
        width = 2 * t.perPointY;
    const bool dashed = kind >= DrawBaseline && kind <= DrawWinAscDsc;
    return QPen(QBrush(colour), width, dashed ? Qt::DashLine : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QBrush brushForKind(int kind, const QZEBffCharStyle& style, int status)
{
    if (kind != DrawImage)
        return QBrush(Qt::NoBrush);
    // Tested before ShowBlack, so a glyph with status 0 is filled in the image colour whatever
    // that flag says.
    if (status == 0)
        return QBrush(style.colours[ColourImage]);
    if (style.showFlags & ShowBlack)
        return QBrush(Qt::black);
    return QBrush(style.colours[status >= 1 && status <= 3 ? ColourWarnText : ColourErrorText]);
}

QFont textFontForKind(int kind, const QZEBffCharTransform& t)
{
    QFont font;
    // Without a usable point size the em counts as 0, which gives the smallest text. Kinds that
    // are not text keep the default font.
    const double em = t.perPointY > 0 ? std::fabs(t.sy) / t.perPointY : 0;
    if (kind == DrawPointNumber || kind == DrawClosedNumber)
        font.setPointSizeF(rampedSize(em, 6, 9));
    else if (kind == DrawInfoText || kind == DrawStatusText)
        font.setPointSizeF(rampedSize(em, 7, 12));
    return font;
}
