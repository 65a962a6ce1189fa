// Glyph outlines of a font's own glyphs, loaded through FreeType into the
// main node's work buffers in the point kinds of the outline library.
#include "fontfile/QZEBffOTFMainNode.h"

#include "fontfile/QZEBffOTFGlyphImage.h"
#include "fontfile/QZEBffOTFGlyphStore.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_convert.h"

#include FT_OUTLINE_H

#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

enum : int16_t { KindStart = 12, KindOn = 13, KindControl = 14 };

// Words of the contour table the smooth marks work on.
constexpr int smoothTableWords = 10000;

} // namespace

// Fills the work buffers with the plain contours, before faceOutline completes them for the
// outline kind. pointCount is zeroed first and set last, so a failed load never leaves the
// previous glyph's points counted.
bool QZEBffOTFMainNode::loadFaceGlyph(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY,
                                      bool hinting)
{
    pointCount = 0;
    FT_Face f = face();
    if (!f)
        return false;
    // At one pixel per font unit, an unhinted outline with scale 1 comes out in font units.
    if (ppemX == 0)
        ppemX = f->units_per_EM;
    if (ppemY == 0)
        ppemY = ppemX;
    FT_Error error = FT_Set_Pixel_Sizes(f, FT_UInt(ppemX), FT_UInt(ppemY));
    if (error) {
        std::printf("[ERROR] Setting FT pixel sizes to %d,%d failed with error code %d.\n", ppemX, ppemY, error);
        return false;
    }
    // FreeType addresses the glyphs of a CFF font inside an sfnt by glyph
    // id, CID-keyed or not (as the images do).
    const unsigned index = glyph;
    error = FT_Load_Glyph(f, FT_UInt(index), hinting ? FT_LOAD_NO_BITMAP : FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error) {
        std::printf("[ERROR] Loading FT glyph index %u failed with error code %d.\n", index, error);
        return false;
    }
    facePpemY = ppemY;
    // FreeType gives these in 1/64 pixel: 640 at scaleX 2 becomes 20.
    faceAdvance = f->glyph->metrics.horiAdvance * scaleX / 64;
    faceBearingX = f->glyph->metrics.horiBearingX * scaleX / 64;
    const FT_Outline& outline = f->glyph->outline;
    if (!holdsOutline(outline.n_points, outline.n_contours))
        return false;
    int n = 0;
    int start = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        // The first point is written twice, so points 0 to 3 take five slots (0 1 2 3 0), which is
        // end - start + 2. The check comes before any write of the contour.
        const int end = outline.contours[c];
        // A hostile font may list contour ends out of order.
        if (end < start || end >= outline.n_points || n + (end - start + 2) > maxOutlinePoints) {
            pointCount = 0;
            return false;
        }
        auto put = [&](int i, int16_t kind) {
            pointKinds[n] = kind;
            pointX[n] = float(outline.points[i].x * scaleX / 64);
            pointY[n] = float(outline.points[i].y * scaleY / 64);
            ++n;
        };
        // Bit 0 marks a point on the curve. Quadratic and cubic control points both become
        // KindControl.
        auto tagKind = [&](int i) { return (outline.tags[i] & 1) ? KindOn : KindControl; };
        put(start, KindStart);
        for (int i = start + 1; i <= end; ++i)
            put(i, tagKind(i));
        // Closes the contour and records the first point's real kind, which KindStart hides.
        put(start, tagKind(start));
        start = end + 1;
    }
    pointCount = int16_t(n);
    return true;
}

// The pointers handed out are the node's own buffers: the caller must not free them, and the next
// outline load overwrites them.
bool QZEBffOTFMainNode::faceOutline(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY,
                                    bool hinting, int* count, float** x, float** y, int16_t** kinds)
{
    *count = 0;
    *x = *y = nullptr;
    *kinds = nullptr;
    // outlineFlags wins when it is not zero; otherwise outlineFormat decides.
    const uint32_t flags = outlineFlags() ? outlineFlags() : outlineFormat();
    if (flags == OTFOutlineNone || !(flags & (OTFOutlineTrueType | OTFOutlineCff)))
        return false;
    if (!loadFaceGlyph(glyph, ppemX, ppemY, scaleX, scaleY, hinting))
        return false;
    int n = pointCount;
    if (n > 0 && (flags & OTFOutlineTrueType)) {
        // TrueType leaves out the on-curve point midway between two control points: controls at x
        // 0 and 10 imply one at 5. The call can change n, which must still fit the int16_t
        // pointCount.
        if (add_implied_points(&n, pointKinds.get(), pointX.get(), pointY.get(), maxOutlinePoints) != 0 || n < 0
            || n > 32767) {
            pointCount = 0;
            return false;
        }
        pointCount = int16_t(n);
    } else if (n > 0) {
        // Zeroed scratch space, freed on return. Running out of memory gives false rather than an
        // exception.
        std::unique_ptr<int16_t[]> table(new (std::nothrow) int16_t[smoothTableWords]());
        if (!table) {
            pointCount = 0;
            return false;
        }
        const int size = smoothTableWords;
        int status = 0;
        // Every argument goes by address, hence the local size. mark_smooth_points takes the same
        // table and so has to come after.
        qdmxq_(pointKinds.get(), pointX.get(), pointY.get(), &n, table.get(), &size, &status);
        mark_smooth_points(pointKinds.get(), pointX.get(), pointY.get(), table.get());
    }
    *count = pointCount;
    *x = pointX.get();
    *y = pointY.get();
    *kinds = pointKinds.get();
    return true;
}

bool QZEBffOTFMainNode::glyphOutlineData(unsigned glyph, int ppemX, int ppemY, double scaleX, double scaleY,
                                         int flags, int* count, float** x, float** y, int16_t** kinds)
{
    // Zero or more is a glyph index for the FreeType face; a negative value sends the request to
    // the store.
    const int stored = storedGlyphIndex(glyph);
    QZEBffOTFGlyphStore* store = glyphStore();
    if (stored >= 0 || !store)
        return faceOutline(unsigned(stored), ppemX, ppemY, scaleX, scaleY, (flags & RenderGridFit) != 0, count, x,
                           y, kinds);
    // Repository outlines are in font units, unhinted at every size.
    *count = 0;
    *x = *y = nullptr;
    *kinds = nullptr;
    int16_t n = 0;
    if (!store->glyphPoints(int(glyph), maxOutlinePoints, &n, pointX.get(), pointY.get(), pointKinds.get()))
        return false;
    pointCount = n;
    if (ppemY == 0)
        ppemY = ppemX;
    // The sizes do not touch the store's points; they only settle facePpemY. With both at zero it
    // becomes units_per_EM, or 1000 without a face.
    if (ppemY == 0) {
        FT_Face f = face();
        ppemY = f ? int(f->units_per_EM) : 1000;
    }
    facePpemY = ppemY;
    *count = n;
    *x = pointX.get();
    *y = pointY.get();
    *kinds = pointKinds.get();
    return true;
}

int QZEBffOTFMainNode::storedGlyphIndex(unsigned glyph)
{
    // An index no glyph has: FreeType refuses it.
    constexpr int noGlyph = INT32_MAX;
    QZEBffOTFGlyphStore* store = glyphStore();
    // Tested before the conversion to int, which would turn a glyph of unsigned(-1) negative. With
    // a store the answer is -1; without one it is an index the face load fails on.
    if (glyph > unsigned(INT32_MAX))
        return store ? -1 : noGlyph;
    if (!store)
        return int(glyph);
    // A glyph that findEditedGlyph returns as itself is drawn from the store; others are
    // translated to their index in the face.
    if (store->findEditedGlyph(int(glyph), 0) == int(glyph))
        return -1;
    return store->storedGlyphIndex(int(glyph));
}
