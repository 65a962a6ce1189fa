#include "fontfile/QZEBffOTFGlyphImage.h"

#include "app/postMessage.h"
#include "fontfile/QZEBffOTFMainNode.h"
#include "fontfile/QZEBffOTFTabNode.h"
#include "sfnt/sfnt_ebdt.h"

#include <QCoreApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

QImage* imageFromBitmap(int width, int rows, const uint8_t* bits, size_t bitsLength, int depth, int stride,
                        int64_t rowBits, int direction, double scaleX, double scaleY)
{
    if (!bits || width < 1 || rows < 1 || depth < 1 || depth > 8 || stride < depth || rowBits < 0)
        return nullptr;
    // Every bit the pixels read must lie inside the data.
    const uint64_t lastBit = uint64_t(rowBits) * uint64_t(rows - 1) + uint64_t(stride) * uint64_t(width);
    if (lastBit > uint64_t(bitsLength) * 8)
        return nullptr;
    auto image = new QImage(width, rows, QImage::Format_Indexed8);
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // White to black over the 256 grey levels, shared by every image.
    static const QList<QRgb> colours = [] {
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(255 - i, 255 - i, 255 - i);
        return table;
    }();
    image->setColorTable(colours);
    const unsigned maxValue = (1u << depth) - 1;
    int source = direction < 0 ? rows - 1 : 0;
    for (int y = 0; y < rows; ++y, source += direction < 0 ? -1 : 1) {
        uchar* line = image->scanLine(y);
        // Whole-byte grey rows (FreeType's renderings) copy as they are.
        if (depth == 8 && stride == 8 && rowBits % 8 == 0) {
            std::memcpy(line, bits + uint64_t(rowBits) / 8 * uint64_t(source), size_t(width));
            continue;
        }
        for (int k = 0; k < width; ++k) {
            const uint64_t end = uint64_t(rowBits) * uint64_t(source) + uint64_t(stride) * uint64_t(k + 1) - 1;
            const uint64_t start = end + 1 - uint64_t(depth);
            unsigned value = 0;
            for (uint64_t bit = start; bit <= end; ++bit)
                value = (value << 1) | ((bits[bit >> 3] >> (7 - (bit & 7))) & 1u);
            line[k] = uchar(value * 255 / maxValue);
        }
    }
    if (scaleX == 1 && scaleY == 1)
        return image;
    const int w = int(std::lround(scaleX * width));
    const int h = int(std::lround(scaleY * rows));
    if (w < 1 || h < 1) {
        delete image;
        return nullptr;
    }
    auto* scaled = new QImage(image->scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    delete image;
    return scaled;
}

QImage* renderGlyphImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                         double scaleY, int flags, double* dx, double* dy)
{
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    if (!main || glyph == unsigned(-1))
        return nullptr;
    FT_Face face = main->face();
    if (!face)
        return nullptr;
    FT_Error error = FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppemY));
    if (error) {
        postMessage(QCoreApplication::translate("QZEBffOTFMainNode",
                                                "[ERROR] Setting FT char size to %1,%2 failed with error code %3.")
                        .arg(ppemX)
                        .arg(ppemY)
                        .arg(int(error)),
                    true);
        return nullptr;
    }
    FT_Int32 load = FT_LOAD_NO_BITMAP;
    if (!(flags & RenderGridFit))
        load |= FT_LOAD_NO_HINTING;
    if (!(flags & RenderGrey))
        load |= FT_LOAD_MONOCHROME;
    // FreeType addresses the glyphs of a CFF font inside an sfnt by glyph id,
    // CID-keyed or not; only a bare CID font would take CIDs.
    error = FT_Load_Glyph(face, FT_UInt(glyph), load);
    if (error) {
        std::printf("[ERROR] Loading FT glyph index %u failed with error code %d.\n", glyph, int(error));
        std::fflush(stdout);
        return nullptr;
    }
    // A glyph whose outline the program cannot hold is not shown from
    // FreeType's image either: it failed to load, in every view of it, and
    // no tool could work on what the image shows. Rendered as FT_LOAD_RENDER
    // would render it.
    const FT_Outline& outline = face->glyph->outline;
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE
        && !QZEBffOTFMainNode::holdsOutline(outline.n_points, outline.n_contours))
        return nullptr;
    error = FT_Render_Glyph(face->glyph, (load & FT_LOAD_MONOCHROME) ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL);
    if (error) {
        std::printf("[ERROR] Rendering FT glyph index %u failed with error code %d.\n", glyph, int(error));
        std::fflush(stdout);
        return nullptr;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    QImage* image = nullptr;
    if (bitmap.rows > 0 && bitmap.width > 0 && bitmap.pitch != 0) {
        const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
        const int depth = grey ? 8 : 1;
        const int64_t pitch = std::abs(bitmap.pitch);
        // FreeType's buffer starts at the top row for either sign of pitch
        // when read through the pointer it gives; the rows lie pitch apart.
        image = imageFromBitmap(int(bitmap.width), int(bitmap.rows), bitmap.buffer, size_t(pitch) * bitmap.rows,
                                depth, depth, pitch * 8, bitmap.pitch > 0 ? 1 : -1, scaleX, scaleY);
    }
    if (dx)
        *dx = face->glyph->bitmap_left * scaleX;
    if (dy)
        *dy = face->glyph->bitmap_top * scaleY;
    return image;
}

SfntEblcGlyph* findBitmapGlyph(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY,
                               SfntEblcStrike** strike, int kind)
{
    if (strike)
        *strike = nullptr;
    if (!main || glyph == unsigned(-1) || glyph > 0xFFFF || ppemX < 0 || ppemX > 255 || ppemY < 0 || ppemY > 255)
        return nullptr;
    SfntEblc* eblc = main->eblcIntern(kind);
    if (!eblc)
        return nullptr;
    return SfntEblcFindGlyph(eblc, strike, uint16_t(glyph), uint8_t(ppemX), uint8_t(ppemY));
}

namespace {

// Bits between the starts of two rows: whole bytes for the byte-aligned
// image formats, none for the bit-aligned ones; 0 for formats without
// bitmap rows of their own (the component formats).
int rowAlignment(uint16_t imageFormat)
{
    switch (imageFormat) {
    case 1:
    case 6:
        return 8;
    case 2:
    case 5:
    case 7:
        return 1;
    default:
        return 0;
    }
}

} // namespace

QImage* bitmapGlyphImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                         double scaleY, double* dx, double* dy, int kind)
{
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    SfntEblcStrike* strike = nullptr;
    SfntEblcGlyph* entry = findBitmapGlyph(main, glyph, ppemX, ppemY, &strike, kind);
    if (!entry || !strike)
        return nullptr;
    if (entry->indexFormat != 1 && entry->indexFormat != 2 && entry->indexFormat != 3 && entry->indexFormat != 5)
        postMessage(QCoreApplication::translate("QZEBffOTFMainNode",
                                                "[ERROR] embedded bitmap index format %1 not supported "
                                                "(gid=%2,xem=%3,yem=%4).")
                        .arg(entry->indexFormat)
                        .arg(glyph)
                        .arg(ppemX)
                        .arg(ppemY),
                    true);
    // The image is read from the data record as it is now, by offset, never
    // through the entry's link: that record may have been decoded again
    // since the location table linked its entries. The metrics stored in
    // front of the image are taken from there too.
    const SfntEbdt* ebdt = main->ebdtIntern(kind);
    uint8_t metrics[8];
    std::memcpy(metrics, entry->metrics, sizeof metrics);
    const uint8_t* bits = nullptr;
    size_t bitsLength = 0;
    if (ebdt && ebdt->data && entry->metricsSize <= entry->size &&
        uint64_t(entry->offset) + entry->size <= ebdt->size) {
        const uint8_t* start = ebdt->data + entry->offset;
        if (entry->metricsSize >= 5)
            std::memcpy(metrics, start, 5);
        if (entry->metricsSize >= 8)
            std::memcpy(metrics + 5, start + 5, 3);
        bits = start + entry->metricsSize;
        bitsLength = entry->size - entry->metricsSize;
    }
    const int height = metrics[0];
    const int width = metrics[1];
    const int depth = strike->bitDepth;
    const int alignment = rowAlignment(entry->imageFormat);
    QImage* image = nullptr;
    if (bits && alignment && depth > 0) {
        const int64_t bitsPerRow = int64_t(width) * depth;
        const int64_t rowBits = alignment * ((bitsPerRow + alignment - 1) / alignment);
        image = imageFromBitmap(width, height, bits, bitsLength, depth, depth, rowBits, 1, scaleX, scaleY);
    }
    if (dx)
        *dx = int8_t(metrics[2]) * scaleX;
    if (dy)
        *dy = int8_t(metrics[3]) * scaleY;
    return image;
}

QImage* nearestStrikeImage(QZEBffOTFMainNode* main, unsigned glyph, int ppemX, int ppemY, double scaleX,
                           double scaleY, double* dx, double* dy, int kind)
{
    if (dx)
        *dx = 0;
    if (dy)
        *dy = 0;
    if (!main || glyph > 0xFFFF || ppemX <= 0 || ppemY <= 0)
        return nullptr;
    // The bitmap tables are decoded on first use here: a glyph display may
    // ask before anyone opened their nodes.
    for (QZEBffOTFTabNode* node : {main->eblcNode(kind), main->ebdtNode(kind)})
        if (node && !node->isLoaded())
            node->load();
    SfntEblc* eblc = main->eblcIntern(kind);
    if (!eblc)
        return nullptr;
    const SfntEblcStrike* best = nullptr;
    for (uint32_t i = 0; i < eblc->count; ++i) {
        const SfntEblcStrike& s = eblc->strikes[i];
        if (s.ppemX == 0 || s.ppemY == 0 || !SfntEblcStrikeFindGlyph(&eblc->strikes[i], uint16_t(glyph)))
            continue;
        if (!best || std::abs(int(s.ppemY) - ppemY) < std::abs(int(best->ppemY) - ppemY))
            best = &s;
    }
    if (!best)
        return nullptr;
    const double fx = double(ppemX) / best->ppemX;
    const double fy = double(ppemY) / best->ppemY;
    return bitmapGlyphImage(main, glyph, best->ppemX, best->ppemY, scaleX * fx, scaleY * fy, dx, dy, kind);
}
