// Glyph images: FreeType renderings of a font's own glyphs and the turning of
// packed bitmap rows into 8-bit grey images.
#pragma once

#include <cstddef>
#include <cstdint>

class QImage;
class QZEBffOTFMainNode;
struct SfntEblcGlyph;
struct SfntEblcStrike;

// Render flags of glyph images and outlines.
enum QZEBffRenderFlags : int {
    RenderGridFit = 0x2,
    RenderGrey = 0x4,
    RenderBitmapFirst = 0x10000,
    RenderBitmapBlocFirst = 0x20000,
    // A font without outlines: its nearest strike, scaled, at any size.
    RenderNearestStrike = 0x40000,
};

// A new image of the glyph rendered by FreeType at the pixel sizes, scaled so
// that one pixel covers scaleX x scaleY units; dx, dy the bitmap's left and
// top in the same units. Null when the glyph cannot be rendered or is blank.
QImage* renderGlyphImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                         double scaleY, int flags, double* dx, double* dy);

// An 8-bit indexed grey image (index i is grey 255 - i) of rows x width
// pixels of depth bits, each stride bits apart, rows rowBits apart, read
// from bits (bitsLength bytes) starting with the first row (direction +1) or
// the last (-1). Null when an argument is out of range or a row would reach
// past bitsLength. Scaled without smoothing unless both scales are 1.
QImage* imageFromBitmap(int width, int rows, const uint8_t* bits, size_t bitsLength, int depth, int stride,
                        int64_t rowBits, int direction, double scaleX, double scaleY);

// The index entry of a glyph in the embedded bitmap strike of ppemX x ppemY
// of a bitmap table kind (QZEBffOTFMainNode::BitmapKind), with its strike.
// Null for glyph -1, before the location node has been loaded, or when the
// strike or the glyph is missing.
SfntEblcGlyph* findBitmapGlyph(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY,
                               SfntEblcStrike** strike, int kind);

// A new image of a glyph's embedded bitmap, scaled like renderGlyphImage;
// dx, dy its left and top bearings in the same units. Null when there is no
// entry, no decoded data table, or the image's rows do not lie inside the
// glyph's data.
QImage* bitmapGlyphImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                         double scaleY, double* dx, double* dy, int kind);

// The glyph's bitmap from the strike nearest to ppemY that holds it, scaled
// to ppemX x ppemY (the only image a font without outlines has at other
// sizes). Null without such a strike.
QImage* nearestStrikeImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                           double scaleY, double* dx, double* dy, int kind);
