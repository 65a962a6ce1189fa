/*
 * Loads the metrics, outline and image of one glyph from a font file node and keeps them as lazily
 * built caches in view coordinates. setFontInfo clears the glyph, so setCharInfo has to follow it;
 * that call settles the status and gives a glyph that cannot be shown the placeholder figure.
 * Changes of flags, pixel size or placement just mark outlineDirty, imageDirty or pathDirty, and
 * updateOutline, cachedImage and cachedOutlinePath do the work on demand. updateOutline must run
 * before cachedOutlinePath, which traces whatever outline is held at that moment.
 */
#include "glyphview/QZEBffCharacter.h"

#include "datatree/QZEBffFile.h"
#include "datatree/QZEBffValidator.h"
#include "glyphmodel/QZEBffBezierOutline.h"
#include "glyphmodel/QZEBffFont.h"
#include "glyphmodel/QZEBffOutline.h"
#include "glyphview/QZEBffCaptionLayout.h"
#include "outline/pxb_buffer.h"

#include "app/QZEBSettings.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <limits>

// Static, so switching it affects all characters in the process at once.
bool QZEBffCharacter::fastDisplayMode = false;

namespace {

// The context string is the key under which translations are stored; changing it would orphan the
// translated texts.
QString tr(const char* text) { return QCoreApplication::translate("QZEBffCharacter", text); }

// File kinds of the font files (the kinds whose node implements the font
// interface).
bool isFontKind(int kind) { return kind >= 4 && kind <= 10; }

// Half away from zero.
int roundHalfAway(double v)
{
    // NaN, infinities and values outside int give 0, because lround followed by the cast has no
    // defined result for them. Callers take 0 as "no usable size". In range, 2.5 becomes 3 and
    // -2.5 becomes -3.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<int>::max()))
        return 0;
    return int(std::lround(v));
}

// Beyond this many pixels per em an image is not worth rendering (its bytes
// grow with the square of the size); the filled outline stands in.
constexpr int largestImagePpem = 2048;
// FreeType takes pixel sizes up to this value.
constexpr int largestOutlinePpem = 0xFFFF;

// Coordinates are in the 15000-unit design em and are scaled by placeholderOutline; kind is handed
// unchanged to QZEBffBezierOutline.
struct PlaceholderPoint {
    int16_t kind;
    int16_t x;
    int16_t y;
};

// The placeholder figure: a ring, two eyes, a downturned mouth and five
// drops, on a design em of 15000 units.
constexpr PlaceholderPoint placeholderPoints[] = {
{12, 5000, 9999}, {14, 7761, 9999}, {14, 9999, 7761}, {13, 9999, 5000}, {14, 9999, 2239}, {14, 7761, 0}, 
{13, 5000, 0}, {14, 2239, 0}, {14, 0, 2239}, {13, 0, 5000}, {14, 0, 7761}, {14, 2239, 9999}, 
{13, 5000, 9999}, {12, 6847, 2123}, {13, 6740, 2043}, {14, 6057, 2700}, {14, 5691, 2874}, {13, 4994, 2874}, 
{14, 4317, 2874}, {14, 3932, 2689}, {13, 3260, 2043}, {13, 3153, 2123}, {14, 3716, 2932}, {14, 4239, 3251}, 
{13, 5004, 3251}, {14, 5759, 3251}, {14, 6277, 2934}, {13, 6847, 2123}, {12, 3983, 6353}, {13, 3983, 6177}, 
{13, 3415, 6177}, {14, 3463, 6115}, {14, 3479, 6070}, {13, 3479, 6002}, {14, 3479, 5847}, {14, 3355, 5723}, 
{13, 3201, 5723}, {14, 3049, 5723}, {14, 2924, 5848}, {13, 2924, 6002}, {14, 2924, 6068}, {14, 2941, 6114}, 
{13, 2989, 6177}, {13, 2067, 6177}, {13, 2067, 6353}, {13, 3983, 6353}, {12, 7933, 6353}, {13, 7933, 6177}, 
{13, 7011, 6177}, {14, 7059, 6114}, {14, 7076, 6068}, {13, 7076, 6002}, {14, 7076, 5848}, {14, 6951, 5723}, 
{13, 6799, 5723}, {14, 6645, 5723}, {14, 6521, 5847}, {13, 6521, 6002}, {14, 6521, 6070}, {14, 6537, 6115}, 
{13, 6585, 6177}, {13, 6017, 6177}, {13, 6017, 6353}, {13, 7933, 6353}, {12, 5000, 9500}, {14, 2515, 9500}, 
{14, 500, 7485}, {13, 500, 5000}, {14, 500, 2515}, {14, 2515, 500}, {13, 5000, 500}, {14, 7485, 500}, 
{14, 9500, 2515}, {13, 9500, 5000}, {14, 9500, 7485}, {14, 7485, 9500}, {13, 5000, 9500}, {12, 6615, 4702}, 
{14, 6764, 4579}, {14, 6816, 4497}, {13, 6816, 4384}, {14, 6816, 4268}, {14, 6728, 4178}, {13, 6615, 4178}, 
{14, 6507, 4178}, {14, 6413, 4268}, {13, 6413, 4371}, {14, 6413, 4469}, {14, 6419, 4480}, {13, 6615, 4702}, 
{12, 6287, 5257}, {14, 6436, 5134}, {14, 6488, 5052}, {13, 6488, 4939}, {14, 6488, 4823}, {14, 6400, 4733}, 
{13, 6287, 4733}, {14, 6179, 4733}, {14, 6085, 4823}, {13, 6085, 4926}, {14, 6085, 5024}, {14, 6091, 5035}, 
{13, 6287, 5257}, {12, 5972, 4336}, {14, 6121, 4213}, {14, 6173, 4131}, {13, 6173, 4018}, {14, 6173, 3902}, 
{14, 6085, 3812}, {13, 5972, 3812}, {14, 5864, 3812}, {14, 5770, 3902}, {13, 5770, 4005}, {14, 5770, 4103}, 
{14, 5776, 4114}, {13, 5972, 4336}, {12, 3514, 5345}, {14, 3663, 5222}, {14, 3715, 5140}, {13, 3715, 5027}, 
{14, 3715, 4911}, {14, 3627, 4821}, {13, 3514, 4821}, {14, 3406, 4821}, {14, 3312, 4911}, {13, 3312, 5014}, 
{14, 3312, 5112}, {14, 3318, 5123}, {13, 3514, 5345}, {12, 2707, 4702}, {14, 2856, 4579}, {14, 2908, 4497}, 
{13, 2908, 4384}, {14, 2908, 4268}, {14, 2820, 4178}, {13, 2707, 4178}, {14, 2599, 4178}, {14, 2505, 4268}, 
{13, 2505, 4371}, {14, 2505, 4469}, {14, 2511, 4480}, {13, 2707, 4702}, 
};

} // namespace

// The virtual setFontInfo and setCharInfo run as this class's own versions here, since a derived
// part does not exist yet. The new object ends up with default metrics, StatusNoFont and the
// placeholder figure.
QZEBffCharacter::QZEBffCharacter()
    : captionLayout(std::make_unique<QZEBffCaptionLayout>())
{
    outlinePath.setFillRule(Qt::WindingFill);
    // Translated once per object: a language change at run time does not reach characters that
    // already exist. The four texts follow the order of the status values 1 to 4.
    statusTexts[0] = tr("no font selected");
    statusTexts[1] = tr("no glyph selected");
    statusTexts[2] = tr("glyph %1 not in font");
    statusTexts[3] = tr("failed to load glyph %1");
    transform.calibrate();
    setFontInfo(nullptr, 0);
}

// Image and outline are owned through raw pointers, which is also why copying is deleted. The file
// and its font are borrowed: whoever removes the file node has to reset this object first.
QZEBffCharacter::~QZEBffCharacter()
{
    delete image;
    delete outline;
}

// --- font and glyph

void QZEBffCharacter::setFontInfo(QZEBffFile* newFile, unsigned newFontIndex)
{
    file = newFile;
    fontIndex = newFontIndex;
    // font is the same object as file seen through its font interface, so both become invalid
    // together. The kind is tested first and the cast can still yield null.
    font = file && isFontKind(file->fileKind()) ? dynamic_cast<QZEBffFont*>(file) : nullptr;
    bool loaded = false;
    if (font) {
        double em = 0;
        loaded = font->fontMetrics(fontIndex, &em, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &ascender, &descender,
                                   &typoAscender, &typoDescender, &winAscent, &winDescent, &fontProperties);
        // A font without a usable em is drawn on the common one.
        unitsPerEm = em > 0 && std::isfinite(em) ? em : 1000;
    }
    // A file that is no font and a font whose metrics fail to load end alike: font is null, so the
    // status becomes StatusNoFont although file stays set. The defaults overwrite whatever a
    // failed fontMetrics call may have left behind.
    if (!loaded) {
        font = nullptr;
        fontProperties = 0;
        unitsPerEm = 1000;
        QZEBffFont::defaultFontMetrics(&unitsPerEm, &fontXMin, &fontYMin, &fontXMax, &fontYMax, &ascender,
                                       &descender, &typoAscender, &typoDescender, &winAscent, &winDescent);
    }
    // A glyph index means nothing in another font, so the glyph is dropped. Callers set the new
    // one afterwards.
    setCharInfo(unsigned(-1));
}

// Returns -1 both when no glyph is set and when the font does not know charIndex. It asks the font
// each time, so loops should keep the result.
int QZEBffCharacter::glyphId() const
{
    return font && charIndex != unsigned(-1) ? font->validCharIndex(charIndex, fontIndex) : -1;
}

// Gates the outline reloads in setShowFlags, setPixelSize and placementChanged: without this
// property a loaded outline is kept when size or render mode changes.
bool QZEBffCharacter::fontRendersImages() const { return font && (fontProperties & 0x10000); }

void QZEBffCharacter::setCharInfo(unsigned newCharIndex)
{
    // Everything belonging to the previous glyph is cleared before the status is decided, so a
    // failing lookup cannot leave old metrics or anchors behind.
    charIndex = newCharIndex;
    delete outline;
    outline = nullptr;
    imageOnly = false;
    anchors.clear();
    lsb = rsb = tsb = bsb = xMin = yMin = xMax = yMax = 0;
    // The glyph id is looked up once: a grid page sets some eighty glyphs.
    const int gid = font && charIndex != unsigned(-1) ? font->validCharIndex(charIndex, fontIndex) : -1;
    // The order matters: each test relies on the earlier ones having failed, and glyphMetrics is
    // reached only with a font and a valid gid.
    if (!font)
        status = StatusNoFont;
    else if (charIndex == unsigned(-1))
        status = StatusNoGlyph;
    else if (gid == -1)
        status = StatusNotInFont;
    else
        status = StatusShown;
    if (status == StatusShown && !font->glyphMetrics(fontIndex, gid, &lsb, &rsb, &tsb, &bsb, &xMin, &yMin, &xMax, &yMax))
        status = StatusLoadFailed;
    // Built at once because it also sets the box that placement and the rectangles use.
    // markAllDirty below makes updateOutline build it again on its next run.
    if (status != StatusShown)
        placeholderOutline();
    // An empty name leaves just the glyph index as caption, or no caption without a glyph. A
    // caller that wants a name or code shown sets it after this call.
    setGlyphName(QString());
    markAllDirty();
}

// The vertical advance is held and bsb absorbs the change: with tsb 100, height 700 and bsb 200
// the sum is 1000, so a new height of 750 gives bsb 150. Horizontally the outline's own advance
// width counts.
void QZEBffCharacter::takeOutlineMetrics()
{
    const double oldAdvance = lsb + (xMax - xMin) + rsb;
    const double oldVertical = tsb + (yMax - yMin) + bsb;
    if (outline && outline->buffer()) {
        PXB_BUFFER* b = outline->buffer();
        pxb_bbox(b, &xMin, &xMax, &yMin, &yMax);
        lsb = pxb_left_side_bearing(b);
        rsb = pxb_advance_width(b) - lsb - (xMax - xMin);
    } else {
        // Without an outline the box collapses to nothing and rsb takes over its width, so the
        // glyph still advances as far as before.
        xMin = xMax = yMin = yMax = 0;
        rsb = oldAdvance - lsb;
    }
    bsb = oldVertical - tsb - (yMax - yMin);
}

// Takes ownership of the outline. Passing the one already held is allowed and rereads its metrics
// after an edit; the comparison keeps it from being deleted first.
void QZEBffCharacter::setOutline(QZEBffOutline* newOutline)
{
    if (newOutline != outline)
        delete outline;
    outline = newOutline;
    takeOutlineMetrics();
    outlineDirty = false;
    pathDirty = true;
}

// Replaces metrics and outline together. In a font of 1000 units per em the scale is 1/15, so the
// figure is 666.6 units wide and high, with all bearings zero.
void QZEBffCharacter::placeholderOutline()
{
    const double scale = unitsPerEm / placeholderEm;
    const double c = placeholderSize * scale;
    lsb = rsb = tsb = bsb = xMin = yMin = 0;
    xMax = yMax = c;
    constexpr int n = int(sizeof placeholderPoints / sizeof placeholderPoints[0]);
    float x[n], y[n];
    int16_t kinds[n];
    for (int i = 0; i < n; ++i) {
        kinds[i] = placeholderPoints[i].kind;
        x[i] = float(placeholderPoints[i].x * scale);
        y[i] = float(placeholderPoints[i].y * scale);
    }
    delete outline;
    outline = new QZEBffBezierOutline(n, x, y, kinds, c, 0, int(unitsPerEm));
    outlineDirty = false;
    pathDirty = true;
}

// Does nothing unless outlineDirty is set. A status other than StatusShown brings the placeholder
// without asking the font again, so a failed glyph is retried only after setCharInfo.
void QZEBffCharacter::updateOutline()
{
    if (!outlineDirty)
        return;
    if (status >= StatusNoFont && status <= StatusLoadFailed) {
        placeholderOutline();
        return;
    }
    delete outline;
    outline = nullptr;
    imageOnly = false;
    // An explicit size wins, then the view scale: a scale of 24 at 0.5 per pixel gives 48 pixels
    // per em. Without a known pixel density the em itself serves, one pixel per font unit.
    auto ppemOf = [this](int explicitSize, double scale, double perPixel) {
        if (explicitSize >= 1)
            return explicitSize;
        if (perPixel > 0)
            return roundHalfAway(std::fabs(scale / perPixel));
        return int(unitsPerEm);
    };
    int ppemX = std::min(ppemOf(pixelSizeX, transform.sx, transform.perPixelX), largestOutlinePpem);
    int ppemY = std::min(ppemOf(pixelSizeY, transform.sy, transform.perPixelY), largestOutlinePpem);
    // Font units per pixel: an em of 2048 at 16 pixels gives 128. A size that rounded to 0 gives
    // scale 0, which keeps the font from being asked and avoids a division by zero.
    const double scaleX = ppemX >= 1 ? unitsPerEm / ppemX : 0;
    const double scaleY = ppemY >= 1 ? unitsPerEm / ppemY : 0;
    // Bits 20 and 21 of the show flags select the render mode, giving 0, 2, 4 or 6; cachedImage
    // derives its mode the same way, so image and outline agree.
    if (font && scaleX > 0 && scaleY > 0)
        outline = font->glyphOutline(fontIndex, glyphId(), ppemX, ppemY, scaleX, scaleY,
                                     ((style.showFlags >> 20) & 3) * 2);
    // Cleared before the result is looked at, so a glyph without an outline is not loaded again on
    // each call.
    outlineDirty = false;
    pathDirty = true;
    if (outline) {
        status = StatusShown;
        // An edited glyph may not have its box stored yet: its outline knows.
        if (!(xMax > xMin && yMax > yMin) && outline->pointCount() > 0) {
            // The advance is taken from the old values before the box changes. With an empty box,
            // lsb 50 and rsb 550 it is 600; a box from 50 to 500 then leaves rsb 100.
            const double advance = lsb + (xMax - xMin) + rsb;
            pxb_bbox(outline->buffer(), &xMin, &xMax, &yMin, &yMax);
            rsb = advance - lsb - (xMax - xMin);
        }
        return;
    }
    // A bitmap-only font has images but no outlines: the glyph stays shown
    // when the font has an image for it. A glyph of an outline font that
    // gives no outline (beyond the point or nesting limits, damaged) failed
    // to load, however FreeType may render it.
    double dx = 0, dy = 0;
    const bool bitmapsOnly = fontProperties & QZEBffFont::PropertyBitmapsOnly;
    // Rendered just to learn whether an image exists, then deleted. cachedImage makes the one to
    // draw, at the real scale and with the same two flags, so it searches the way this probe did.
    QImage* probe = font && bitmapsOnly && ppemX >= 1 && ppemY >= 1
                        ? font->glyphImage(fontIndex, charIndex, std::min(ppemX, largestImagePpem),
                                           std::min(ppemY, largestImagePpem), 1, 1,
                                           ImageBitmapFirst | ImageNearestStrike, &dx, &dy)
                        : nullptr;
    imageOnly = probe != nullptr;
    delete probe;
    status = imageOnly ? StatusShown : StatusLoadFailed;
}

// --- caption

bool QZEBffCharacter::setGlyphName(const QString& name)
{
    QString text;
    if (charIndex != unsigned(-1)) {
        text = QString::number(charIndex);
        if (!name.isEmpty())
            text += QStringLiteral(" (") + name + QLatin1Char(')');
    }
    if (text == caption)
        return false;
    caption = text;
    return true;
}

bool QZEBffCharacter::setGlyphCode(unsigned code, unsigned variationSelector, int codeBytes, int varselBytes,
                                   bool hex)
{
    // The byte count picks the integer type that formats the value and is clamped to the 1 to 4
    // bytes used here.
    auto number = [hex](unsigned value, int bytes) {
        const int type = QZEBff::integerType(std::clamp(bytes, 1, 4), false);
        QZEBffValidator validator(nullptr, type, hex ? QZEBffValidator::Hexadecimal : QZEBffValidator::Decimal, 4);
        return validator.integerToText(int(value));
    };
    // A part with a byte count of 0 is left out, so a code without variation selector reads
    // code:index. The glyph index comes last and stays decimal even when hex is set.
    QStringList parts;
    if (codeBytes > 0)
        parts << number(code, codeBytes);
    if (varselBytes > 0)
        parts << number(variationSelector, varselBytes);
    parts << QString::number(charIndex);
    const QString text = parts.join(QLatin1Char(':'));
    if (text == caption)
        return false;
    caption = text;
    return true;
}

// --- colours, style and flags

QColor QZEBffCharacter::glyphColor() const { return style.colours[ColourImage]; }

// Replaces the alpha as well, unlike setGlyphColor.
bool QZEBffCharacter::setGlyphColorRgba(const QColor& colour)
{
    if (style.colours[ColourImage] == colour)
        return false;
    style.colours[ColourImage] = colour;
    return true;
}

// Alpha is neither compared nor changed: an entry at opacity 128 stays at 128 whatever alpha the
// given colour has.
bool QZEBffCharacter::setGlyphColor(const QColor& colour)
{
    QColor& entry = style.colours[ColourImage];
    if (entry.red() == colour.red() && entry.green() == colour.green() && entry.blue() == colour.blue())
        return false;
    entry = QColor(colour.red(), colour.green(), colour.blue(), entry.alpha());
    return true;
}

bool QZEBffCharacter::setGlyphOpacity(int alpha)
{
    // Out-of-range values are clamped before the comparison, so 300 on an already opaque colour
    // counts as no change.
    alpha = std::clamp(alpha, 0, 255);
    QColor& entry = style.colours[ColourImage];
    if (entry.alpha() == alpha)
        return false;
    entry.setAlpha(alpha);
    return true;
}

bool QZEBffCharacter::setStyle(const QZEBffCharStyle& newStyle)
{
    if (style == newStyle)
        return false;
    // The old flags are put back so that setShowFlags sees the difference and marks the caches.
    // Had they been overwritten with the rest, its XOR would be 0 and a stale image or outline
    // would stay.
    const int oldFlags = style.showFlags;
    style = newStyle;
    style.showFlags = oldFlags;
    setShowFlags(newStyle.showFlags);
    return true;
}

void QZEBffCharacter::syncStyleSettings(const QString& prefix, int save, const QZEBffCharStyle* defaults)
{
    // Works on a copy so that loaded values pass through setStyle and its cache marking. When
    // loading, the defaults, or else the current style, are the starting values; when saving,
    // defaults are ignored.
    QZEBffCharStyle s = style;
    if (!save && defaults)
        s = *defaults;
    QZEBSettings::syncCharacterSettings(prefix, s.colours, &s.showFlags, save != 0);
    if (!save)
        setStyle(s);
}

bool QZEBffCharacter::setShowFlag(bool on, int bits)
{
    return setShowFlags(on ? style.showFlags | bits : style.showFlags & ~bits);
}

bool QZEBffCharacter::setShowFlags(int flags)
{
    // XOR leaves exactly the bits that differ, so setting flags to their present value costs
    // nothing and returns false.
    const int changed = style.showFlags ^ flags;
    if (!changed)
        return false;
    style.showFlags = flags;
    if (fontRendersImages() && (changed & ShowRenderBits))
        markAllDirty();
    // The bitmap sources decide which image the font hands over.
    if (changed & (ShowBitmaps | ShowBlocBitmaps))
        imageDirty = pathDirty = true;
    return true;
}

// A size below 1 on an axis makes that axis follow the view scale. A grid-fitted outline depends
// on its pixel size and is reloaded; other outlines are merely traced again.
void QZEBffCharacter::setPixelSize(int x, int y)
{
    pixelSizeX = x;
    pixelSizeY = y;
    imageDirty = pathDirty = true;
    if (fontRendersImages() && (style.showFlags & ShowGridFit))
        outlineDirty = true;
}

// --- placement

void QZEBffCharacter::placementChanged()
{
    imageDirty = pathDirty = true;
    // With explicit sizes on both axes the outline does not depend on the view. If either is
    // missing, a grid-fitted one has to be loaded again at the new scale.
    if (!(pixelSizeX >= 1 && pixelSizeY >= 1) && fontRendersImages() && (style.showFlags & ShowGridFit))
        outlineDirty = true;
}

// Places the glyph at a pen position in a run. View y grows downwards, hence the negated scaleY.
void QZEBffCharacter::setTransform(double x, double y, double scaleX, double scaleY)
{
    const double u = unitsPerEm;
    const double left = std::min(xMin, xMin - lsb - xPlacement);
    const double right = std::max(xMax, xMax + rsb + xAdvance - xPlacement);
    // Centres the glyph's extent in the em: from 0 to 600 in an em of 1000 gives ox 200. tx below
    // takes this offset out again; at scaleX 20 that is 200 * 20 / 1000 = 4 view units, so the
    // glyph starts at x.
    transform.ox = (u - (right - left)) / 2 - left;
    transform.sx = scaleX;
    transform.sy = -scaleY;
    transform.ux = transform.uy = u;
    transform.oy = yPlacement;
    transform.updateSigns();
    transform.tx = x - ((xMin - lsb - xPlacement) + transform.ox) * scaleX / (u != 0 ? u : 1);
    transform.ty = y;
    // In vertical setting y is the top of the glyph's cell. sy is negative, so the term moves
    // down: tsb 100 and yMax 800 at scale 20 put ty 18 below y.
    if (style.showFlags & ShowVertical)
        transform.ty = y - (tsb + yMax) * transform.sy / (u != 0 ? u : 1);
    placementChanged();
}

// Sets scale and position only; ox, oy and the em come from updateMetricsTransform, and both are
// needed for a complete transform.
void QZEBffCharacter::fitToRect(const QRectF& rect, int zoomIndex)
{
    const double u = unitsPerEm;
    // zoomIndex is the percentage of the rectangle left free: 10 scales to 0.9. At 100 the scale
    // reaches 0.
    const double f = (100.0 - zoomIndex) / 100.0;
    const double h = fontYMax - fontYMin;
    const double e = f * rect.width();
    // Size of the em at which the font's full height fits; a font box without height falls back to
    // the width. A 100 by 80 rectangle with a box from -200 to 1000 and em 1000 gives 66.7 against
    // 100, and the smaller one is used.
    const double r = h != 0 ? u * f * rect.height() / h : e;
    const double s = std::min(e, r);
    transform.sx = s;
    transform.sy = -s;
    transform.updateSigns();
    transform.tx = rect.x() - (s - rect.width()) / 2;
    // Centres the font box vertically; yPlacement cancels out. In the example above with descender
    // -200 this is 73.3 + 6.7 = 80, the bottom of the rectangle.
    transform.ty = rect.y() + (rect.height() + s) / 2
                   + (u != 0 ? s * ((fontYMax + fontYMin) / 2 - yPlacement - (descender - yPlacement + u / 2)) / u : 0);
    placementChanged();
}

// Depends on the metrics of the current glyph, so it has to run again after they change. It marks
// no cache dirty; that is left to the placement calls.
void QZEBffCharacter::updateMetricsTransform()
{
    const double u = unitsPerEm;
    transform.ux = transform.uy = u;
    transform.updateSigns();
    const double left = std::min(xMin, xMin - lsb - xPlacement);
    const double right = std::max(xMax, xMax + rsb + xAdvance - xPlacement);
    transform.ox = (u - (right - left)) / 2 - left;
    transform.oy = yPlacement - descender;
}

// --- caches

QImage* QZEBffCharacter::cachedImage(double* dx, double* dy)
{
    if ((style.showFlags & ShowImage) && imageDirty) {
        // Also resets the magnification to 1, which the large-zoom case below relies on for glyphs
        // that do not need it.
        discardImage();
        if (font) {
            auto ppemOf = [](int explicitSize, double scale, double perPixel) {
                if (explicitSize >= 1)
                    return explicitSize;
                return perPixel > 0 ? roundHalfAway(std::fabs(scale / perPixel)) : 0;
            };
            const int ppemX = ppemOf(pixelSizeX, transform.sx, transform.perPixelX);
            const int ppemY = ppemOf(pixelSizeY, transform.sy, transform.perPixelY);
            // View units per image pixel: a view scale of 48 at an explicit 12 pixels per em gives
            // 4.
            double scaleX = ppemX > 0 ? std::fabs(transform.sx / ppemX) : 0;
            double scaleY = ppemY > 0 ? std::fabs(transform.sy / ppemY) : 0;
            // A large pixel size under a large zoom would magnify the image
            // to far more pixels than any view shows (gigabytes): such an
            // image is kept at its pixel size and magnified as it is drawn,
            // only where the view shows it.
            if (ppemX * scaleX > largestImagePpem || ppemY * scaleY > largestImagePpem) {
                // For example 100 pixels per em at scale 30 would need 3000 pixels, above 2048:
                // the image is made at 100 and 30 is kept as its magnification.
                imageMagnificationX = scaleX;
                imageMagnificationY = scaleY;
                scaleX = scaleY = 1;
            }
            // Huge sizes (a hostile pixel size) leave the image out; the
            // filled outline stands in.
            if (scaleX > 0 && scaleY > 0 && ppemX <= largestImagePpem && ppemY <= largestImagePpem) {
                int flags = ((style.showFlags >> 20) & 3) * 2;
                if (style.showFlags & ShowBitmaps)
                    flags |= ImageBitmapFirst;
                if (imageOnly)
                    flags |= ImageBitmapFirst | ImageNearestStrike;
                if (style.showFlags & ShowBlocBitmaps)
                    flags |= ImageBlocBitmapFirst;
                image = font->glyphImage(fontIndex, charIndex, ppemX, ppemY, scaleX, scaleY, flags, &imageDx,
                                         &imageDy);
                // The font returns offsets for the image as rendered; multiplying brings them to
                // view units when the magnification was held back.
                imageDx *= imageMagnificationX;
                imageDy *= imageMagnificationY;
            }
        }
        // Cleared even when no image came out, so a failing glyph is not rendered again at each
        // paint.
        imageDirty = false;
    }
    if (dx)
        *dx = imageDx;
    if (dy)
        *dy = imageDy;
    return image;
}

QPainterPath QZEBffCharacter::cachedOutlinePath()
{
    if (pathDirty) {
        outlinePath = outline ? outline->outlinePath(&transform, nullptr, nullptr) : QPainterPath();
        // The assignment above replaced the whole path including its fill rule, so the rule has to
        // be set again.
        outlinePath.setFillRule(Qt::WindingFill);
        pathDirty = false;
    }
    return outlinePath;
}

void QZEBffCharacter::discardImage()
{
    delete image;
    image = nullptr;
    imageDx = imageDy = 0;
    imageMagnificationX = imageMagnificationY = 1;
}

// Leaves the dirty flags alone: updateOutline loads a new outline only once outlineDirty is set.
void QZEBffCharacter::discardOutline()
{
    delete outline;
    outline = nullptr;
}

// --- rectangles

QRectF QZEBffCharacter::glyphBoxRect() const
{
    return QZEBffCharTransform::validRect(QRectF(transform.toView(xMin, yMax), transform.toView(xMax, yMin)));
}

QRectF QZEBffCharacter::charBoxRect() const
{
    const double left = xMin - lsb - xPlacement;
    const double right = xMax + rsb + xAdvance - xPlacement;
    const int flags = style.showFlags;
    QPointF topLeft, bottomRight;
    // Vertical setting takes precedence over the advance box. With neither flag the cell is one em
    // wide from tx, whatever the glyph's advance, so cells of a font share one width.
    if (flags & ShowVertical) {
        topLeft = transform.toView(left, yMax + tsb - yPlacement);
        bottomRight = transform.toView(right, yMin - bsb - yAdvance - yPlacement);
    } else if (flags & ShowAdvanceBox) {
        topLeft = transform.toView(left, fontYMax - yPlacement);
        bottomRight = transform.toView(right, fontYMin - yPlacement);
    } else {
        topLeft = QPointF(transform.tx, transform.toViewY(fontYMax - yPlacement));
        bottomRight = QPointF(transform.tx + transform.sx, transform.toViewY(fontYMin - yPlacement));
    }
    return QZEBffCharTransform::validRect(QRectF(topLeft, bottomRight));
}

QRectF QZEBffCharacter::metricsLinesRect() const
{
    QRectF r = charBoxRect();
    const int flags = style.showFlags;
    // Extends the rectangle up or down to a line and never shrinks it; the horizontal extent is
    // untouched.
    auto widenTo = [&r, this](double fontY) {
        const double y = transform.toViewY(fontY);
        r.setTop(std::min(r.top(), y));
        r.setBottom(std::max(r.bottom(), y));
    };
    // winDescent counts downwards as a positive number, so it is negated to match the other
    // values, which are positions on an upward axis.
    const struct {
        int bit;
        double value;
    } lines[] = {{ShowAscender, ascender},         {ShowDescender, descender},
                 {ShowTypoAscender, typoAscender}, {ShowTypoDescender, typoDescender},
                 {ShowWinAscender, winAscent},     {ShowWinDescender, -winDescent}};
    for (const auto& line : lines)
        if (flags & line.bit)
            widenTo(line.value - yPlacement);
    if (flags & ShowVerticalBearings) {
        widenTo(yMax + tsb - yPlacement);
        widenTo(yMin - bsb - yAdvance - yPlacement);
    }
    if (flags & ShowHorizontalBearings) {
        const double x = transform.toViewX(xMin - lsb - xPlacement);
        r.setLeft(std::min(r.left(), x));
        r.setRight(std::max(r.right(), x));
    }
    return QZEBffCharTransform::validRect(r);
}

// --- widget helper

void QZEBffCharacter::setWhiteBackground(QWidget* widget)
{
    if (!widget)
        return;
    // Without this Qt does not fill a plain child widget from its own palette.
    widget->setAutoFillBackground(true);
    // A copy, which has no effect until setPalette. The Disabled group keeps its brush, so a
    // disabled widget is not turned white.
    QPalette p = widget->palette();
    p.setBrush(QPalette::Active, QPalette::Window, QBrush(Qt::white));
    p.setBrush(QPalette::Inactive, QPalette::Window, QBrush(Qt::white));
    widget->setPalette(p);
}
