#include "glyphrepo/tth_encode.h"

#include "glyphrepo/tth_hint_text.h"
#include "glyphrepo/tth_generate.h"
#include "sfnt/sfnt_glyf.h"
#include "sfnt/sfnt_malloc_holder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t kStatusOk = 0;
constexpr int16_t kStatusMemory = 7002;    // the codec library's out-of-memory code
constexpr int16_t kStatusBadData = 7006;   // not representable in the glyph format

// Simple-glyph point flags.
constexpr uint8_t kOnCurve = 0x01;
constexpr uint8_t kXShort = 0x02;
constexpr uint8_t kYShort = 0x04;
constexpr uint8_t kRepeat = 0x08;
constexpr uint8_t kXSameOrPositive = 0x10;
constexpr uint8_t kYSameOrPositive = 0x20;

constexpr int kControlKind = 14;
constexpr int kKindBits = 0x000F;   // the generator keeps its marks above these while it runs
constexpr int kMaxRepeat = 255;
constexpr size_t kHeaderSize = 10;

constexpr bool fits16(int32_t v) { return v >= -32768 && v <= 32767; }

// Half away from zero, as every float of the description is rounded; false
// for a value that 16 bits cannot hold (or no number at all), which would
// otherwise wrap into another shape.
bool roundTo16(float value, int32_t lowest, int32_t highest, int32_t* out)
{
    if (!std::isfinite(value))
        return false;
    const double v = value;
    const double r = v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
    if (r < lowest || r > highest)
        return false;
    *out = int32_t(r);
    return true;
}

bool round16(float value, int32_t* out) { return roundTo16(value, -32768, 32767, out); }

uint8_t* put16(uint8_t* at, int32_t v)
{
    at[0] = uint8_t(uint16_t(v) >> 8);
    at[1] = uint8_t(v);
    return at + 2;
}

// Run-length packing of the flags in one pass: a run of equal flags becomes
// the flag once, the flag twice, or the flag with the repeat bit and a count.
class FlagPacker {
public:
    explicit FlagPacker(uint8_t* out) : out_(out) {}

    void add(uint8_t flag)
    {
        if (last_ && flag == *last_ && repeats_ < kMaxRepeat) {
            ++repeats_;
            return;
        }
        close();
        last_ = out_;
        *out_++ = flag;
    }

    // Ends the pending run; two equal bytes cost no more than flag + count.
    void close()
    {
        if (repeats_ == 1) {
            *out_++ = *last_;
        } else if (repeats_ >= 2) {
            *last_ |= kRepeat;
            *out_++ = uint8_t(repeats_);
        }
        repeats_ = 0;
    }

    uint8_t* end() const { return out_; }

private:
    uint8_t* out_;
    uint8_t* last_ = nullptr;
    int repeats_ = 0;
};

// The flag bits and coordinate bytes of one delta on one axis.
uint8_t deltaFlag(int32_t delta, uint8_t shortBit, uint8_t sameBit)
{
    if (delta == 0)
        return sameBit;
    if (delta >= -255 && delta <= 255)
        return uint8_t(shortBit | (delta > 0 ? sameBit : 0));
    return 0;
}

uint8_t* putDelta(uint8_t* at, int32_t delta)
{
    if (delta == 0)
        return at;
    if (delta >= -255 && delta <= 255) {
        *at++ = uint8_t(delta > 0 ? delta : -delta);
        return at;
    }
    return put16(at, delta);
}

// Contours must each hold a start and its closing repeat, in order and
// within the points; anything else cannot become a valid glyph.
bool contourEndsUsable(const PXB_GLYPH_DESC* glyph, uint32_t contours)
{
    if (!glyph->end_points || !glyph->x || !glyph->y || !glyph->kinds)
        return false;
    int64_t first = 0;
    for (uint32_t c = 0; c < contours; ++c) {
        const int64_t end = glyph->end_points[c];
        if (end <= first || end >= int64_t(glyph->point_count))
            return false;
        first = end + 1;
    }
    return true;
}

// The TrueType points of contour c in order: the closing point (which
// carries the start's position and real kind), then the inner points.
template <typename Visit>
void walkTrueTypePoints(const PXB_GLYPH_DESC* glyph, uint32_t contours, Visit visit)
{
    int32_t first = 0;
    for (uint32_t c = 0; c < contours; ++c) {
        const int32_t end = glyph->end_points[c];
        if (!visit(end))
            return;
        for (int32_t i = first + 1; i < end; ++i)
            if (!visit(i))
                return;
        first = end + 1;
    }
}

struct RoundedMetrics {
    int32_t advance, lsb, xMin, xMax, yMin, yMax;
};

bool roundMetrics(const PXB_GLYPH_DESC* glyph, RoundedMetrics* m)
{
    // The advance goes to 'hmtx' unsigned; the record keeps its 16 bits.
    return roundTo16(glyph->advance_width, 0, 65535, &m->advance) && round16(glyph->left_side_bearing, &m->lsb) &&
           round16(glyph->xmin, &m->xMin) && round16(glyph->xmax, &m->xMax) && round16(glyph->ymin, &m->yMin) &&
           round16(glyph->ymax, &m->yMax);
}

// Runs the generator or the hint text writer; the program bytes, if any,
// come back malloc'ed with their length in the record.
int16_t makeProgram(PXB_HINT_SET* hints, PXB_GLYPH_DESC* glyph, int16_t mode, TthGlyphRecord* record,
                    uint8_t** program)
{
    *program = nullptr;
    if (mode != 0) {
        const int16_t status = tthGenerateHintText(hints, glyph, record);
        record->instructionLength = 0;
        record->stackElements = 0;
        return status;
    }
    const int16_t status = tthGenerateInstructions(hints, glyph, program, record);
    if (status != kStatusOk) {
        std::free(*program);
        *program = nullptr;
    } else if (!*program) {
        record->instructionLength = 0;
    }
    return status;
}

} // namespace

int16_t tthEncodeGlyph(PXB_HINT_SET* hints, PXB_GLYPH_DESC* glyph, int16_t mode, TthGlyphRecord* record)
{
    if (!glyph || !record)
        return kStatusBadData;
    record->glyphBytes = nullptr;
    record->glyphLength = 0;

    RoundedMetrics m{};
    if (!roundMetrics(glyph, &m))
        return kStatusBadData;
    const uint32_t contours = glyph->point_count < 2 ? 0 : glyph->contour_count;
    // numberOfContours is signed 16 bits, point numbers unsigned 16 bits.
    if (contours > 32767 || (contours && !contourEndsUsable(glyph, contours)))
        return kStatusBadData;
    const uint32_t points = contours ? uint32_t(glyph->end_points[contours - 1]) + 1 - contours : 0;
    if (points > 65535)
        return kStatusBadData;

    SfntMallocHolder<uint8_t> program;
    size_t reserve = 0;
    if (contours) {
        const int16_t status = makeProgram(hints, glyph, mode, record, program.out());
        if (status != kStatusOk)
            return status;
        reserve = kHeaderSize + 2 * size_t(contours) + 2 + record->instructionLength + 5 * size_t(points);
        reserve += reserve & 1;
    } else {
        m.lsb = 0;
        record->instructionLength = 0;
    }
    // The points are written where they are and the box is their own. A
    // bearing that differs from xMin stays as it is: readers place the glyph
    // at xMin less the bearing, so the glyph keeps both its points (which
    // instructions and anchors measure) and its place.
    record->charNumber = glyph->char_number;
    record->advanceWidth = int16_t(uint16_t(m.advance));
    record->leftSideBearing = int16_t(m.lsb);
    record->xMin = int16_t(contours ? m.xMin : 0);
    record->yMin = int16_t(m.yMin);
    record->xMax = int16_t(m.xMax);
    record->yMax = int16_t(m.yMax);
    record->pointCount = uint16_t(points);
    record->contourCount = uint16_t(contours);
    record->compositePoints = 0;
    record->compositeContours = 0;
    if (reserve == 0)
        return kStatusOk;

    SfntMallocHolder<uint8_t> block(static_cast<uint8_t*>(std::malloc(reserve)));
    const SfntMallocHolder<int16_t> dx(static_cast<int16_t*>(std::malloc(sizeof(int16_t) * points)));
    const SfntMallocHolder<int16_t> dy(static_cast<int16_t*>(std::malloc(sizeof(int16_t) * points)));
    if (!block || !dx || !dy)
        return kStatusMemory;

    uint8_t* at = block.get();
    at = put16(at, int32_t(contours));
    at = put16(at, m.xMin);
    at = put16(at, m.yMin);
    at = put16(at, m.xMax);
    at = put16(at, m.yMax);
    for (uint32_t c = 0; c < contours; ++c)
        at = put16(at, glyph->end_points[c] - int32_t(c) - 1);
    at = put16(at, record->instructionLength);
    if (record->instructionLength) {
        std::memcpy(at, program.get(), record->instructionLength);
        at += record->instructionLength;
    }

    FlagPacker flags(at);
    uint32_t n = 0;
    int32_t lastX = 0, lastY = 0;
    bool fits = true;
    walkTrueTypePoints(glyph, contours, [&](int32_t i) {
        int32_t x = 0, y = 0;
        if (!round16(glyph->x[i], &x) || !round16(glyph->y[i], &y))
            return fits = false;
        // A delta beyond 16 bits would be read back as another position.
        const int32_t deltaX = x - lastX, deltaY = y - lastY;
        if (!fits16(x) || !fits16(deltaX) || !fits16(deltaY))
            return fits = false;
        dx[n] = int16_t(deltaX);
        dy[n] = int16_t(deltaY);
        ++n;
        lastX = x;
        lastY = y;
        const uint8_t on = (glyph->kinds[i] & kKindBits) != kControlKind ? kOnCurve : 0;
        flags.add(uint8_t(on | deltaFlag(deltaX, kXShort, kXSameOrPositive) |
                          deltaFlag(deltaY, kYShort, kYSameOrPositive)));
        return true;
    });
    if (!fits)
        return kStatusBadData;
    flags.close();
    at = flags.end();
    for (uint32_t i = 0; i < n; ++i)
        at = putDelta(at, dx[i]);
    for (uint32_t i = 0; i < n; ++i)
        at = putDelta(at, dy[i]);
    size_t length = size_t(at - block.get());
    if (length & 1)
        block[length++] = 0;
    record->glyphBytes = block.release();
    record->glyphLength = uint32_t(length);
    return kStatusOk;
}

int tthEncodeGlyphBytes(PXB_GLYPH_DESC* glyph, PXB_HINT_SET* hints, int mode, uint8_t** bytes, uint32_t* length)
{
    TthGlyphRecord record{};
    const int status = tthEncodeGlyph(hints, glyph, int16_t(mode), &record);
    std::free(record.hintText);
    if (status != kStatusOk) {
        std::free(record.glyphBytes);
        record.glyphBytes = nullptr;
        record.glyphLength = 0;
    }
    if (bytes)
        *bytes = record.glyphBytes;
    else
        std::free(record.glyphBytes);
    if (length)
        *length = record.glyphLength;
    return status;
}

void tthInstallGlyphEncoder()
{
    SfntSetGlyphEncoder(&tthEncodeGlyphBytes);
}
