#include "glyphrepo/tth_encode.h"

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
    int64_t n = glyph->point_count;
    int64_t contours = glyph->contour_count;
    if (contours > 32767 || (n && (!glyph->x || !glyph->y || !glyph->kinds)) || (contours && !glyph->end_points))
        return PXB_ERR_EMPTY_CONTOUR;
    // Each contour's last point repeats its start and carries the start's
    // on-curve state: drop it and give that state to the start.
    std::vector<int32_t> x, y, ends;
    std::vector<uint8_t> onCurve;
    int64_t first = 0;
    for (int64_t c = 0; c < contours; ++c) {
        int64_t last = glyph->end_points[c];
        if (last < first || last >= n)
            return PXB_ERR_EMPTY_CONTOUR;
        bool closing = last > first && glyph->x[last] == glyph->x[first] && glyph->y[last] == glyph->y[first];
        int64_t end = closing ? last - 1 : last;
        for (int64_t i = first; i <= end; ++i) {
            int64_t px = std::llround(glyph->x[i]), py = std::llround(glyph->y[i]);
            if (!fits16(px) || !fits16(py))
                return PXB_ERR_EMPTY_CONTOUR;
            x.push_back(int32_t(px));
            y.push_back(int32_t(py));
            int kind = (i == first && closing) ? glyph->kinds[last] : glyph->kinds[i];
            onCurve.push_back(kind == PXB_KIND_CONTROL ? 0 : 1);
        }
        ends.push_back(int32_t(x.size()) - 1);
        first = last + 1;
    }
    if (x.size() > 65535)
        return PXB_ERR_EMPTY_CONTOUR;
    std::vector<uint8_t> out;
    put16(out, int32_t(contours));
    put16(out, int32_t(std::lround(glyph->xmin)));
    put16(out, int32_t(std::lround(glyph->ymin)));
    put16(out, int32_t(std::lround(glyph->xmax)));
    put16(out, int32_t(std::lround(glyph->ymax)));
    for (int32_t e : ends)
        put16(out, e);
    put16(out, 0);  // no instructions
    std::vector<uint8_t> flags, xs, ys;
    int32_t lastX = 0, lastY = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        uint8_t flag = onCurve[i];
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
