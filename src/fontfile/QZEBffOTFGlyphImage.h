// Glyph images: FreeType renderings of a font's own glyphs and the turning of
// packed bitmap rows into 8-bit grey images.
#pragma once

#include <cstddef>
#include <cstdint>

class QImage;
class QZEBffOTFMainNode;

// Render flags of glyph images and outlines.
enum QZEBffRenderFlags : int {
    RenderGridFit = 0x2,
    RenderGrey = 0x4,
    RenderBitmapFirst = 0x10000,
    RenderBitmapBlocFirst = 0x20000,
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
