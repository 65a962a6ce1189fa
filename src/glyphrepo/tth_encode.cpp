#include "glyphrepo/tth_encode.h"
#include "sfnt/sfnt_glyf.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& out, int32_t v)
{
    out.push_back(uint8_t(uint16_t(v) >> 8));
    out.push_back(uint8_t(v));
}

bool fits16(int64_t v) { return v >= -32768 && v <= 32767; }

} // namespace

int tthEncodeGlyph(PXB_GLYPH_DESC* glyph, PXB_HINT_SET*, int, TTH_GLYPH_RESULT* result)
{
    if (!glyph || !result)
        return PXB_ERR_MEMORY;
    result->bytes = nullptr;
    result->length = 0;
    int32_t n = glyph->numPoints;
    if (glyph->numContours > 32767 || n > 65535 || (n && (!glyph->x || !glyph->y || !glyph->kinds)))
        return PXB_ERR_EMPTY_CONTOUR;
    std::vector<int32_t> x(n), y(n);
    for (int32_t i = 0; i < n; ++i) {
        int64_t px = std::llround(glyph->x[i]), py = std::llround(glyph->y[i]);
        if (!fits16(px) || !fits16(py))
            return PXB_ERR_EMPTY_CONTOUR;
        x[i] = int32_t(px);
        y[i] = int32_t(py);
    }
    std::vector<uint8_t> out;
    put16(out, glyph->numContours);
    put16(out, glyph->xMin);
    put16(out, glyph->yMin);
    put16(out, glyph->xMax);
    put16(out, glyph->yMax);
    for (int32_t c = 0; c < glyph->numContours; ++c)
        put16(out, glyph->endPoints[c]);
    put16(out, 0);  // no instructions
    std::vector<uint8_t> flags, xs, ys;
    int32_t lastX = 0, lastY = 0;
    for (int32_t i = 0; i < n; ++i) {
        uint8_t flag = glyph->kinds[i] == PXB_KIND_CONTROL ? 0 : 1;
        int32_t dx = x[i] - lastX, dy = y[i] - lastY;
        if (!fits16(dx) || !fits16(dy))
            return PXB_ERR_EMPTY_CONTOUR;
        lastX = x[i];
        lastY = y[i];
        if (dx == 0) {
            flag |= 0x10;
        } else if (dx >= -255 && dx <= 255) {
            flag |= 0x02 | (dx > 0 ? 0x10 : 0);
            xs.push_back(uint8_t(dx > 0 ? dx : -dx));
        } else {
            put16(xs, dx);
        }
        if (dy == 0) {
            flag |= 0x20;
        } else if (dy >= -255 && dy <= 255) {
            flag |= 0x04 | (dy > 0 ? 0x20 : 0);
            ys.push_back(uint8_t(dy > 0 ? dy : -dy));
        } else {
            put16(ys, dy);
        }
        flags.push_back(flag);
    }
    out.insert(out.end(), flags.begin(), flags.end());
    out.insert(out.end(), xs.begin(), xs.end());
    out.insert(out.end(), ys.begin(), ys.end());
    if (out.size() & 1)
        out.push_back(0);
    result->bytes = static_cast<uint8_t*>(std::malloc(out.size()));
    if (!result->bytes)
        return PXB_ERR_MEMORY;
    std::memcpy(result->bytes, out.data(), out.size());
    result->length = uint32_t(out.size());
    return PXB_OK;
}

int tthEncodeGlyphBytes(PXB_GLYPH_DESC* glyph, PXB_HINT_SET* hints, int mode, uint8_t** bytes, uint32_t* length)
{
    TTH_GLYPH_RESULT result{};
    const int status = tthEncodeGlyph(glyph, hints, mode, &result);
    if (status != 0) {
        std::free(result.bytes);
        result = {};
    }
    if (bytes)
        *bytes = result.bytes;
    else
        std::free(result.bytes);
    if (length)
        *length = result.length;
    return status;
}

void tthInstallGlyphEncoder()
{
    SfntSetGlyphEncoder(&tthEncodeGlyphBytes);
}
