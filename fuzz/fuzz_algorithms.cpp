// Fuzz target over the outline algorithms as the glyph tools reach them:
// Hidden Lines, Contouring and the T-Disconnector through the outline
// library's tool glue. The input is decoded into a small outline and the
// tools' parameters:
//
//   byte 0      bit 0 quadratic (else cubic), bit 1 coordinates in eighths
//   byte 1      Hidden Lines operation (tool code; any value)
//   byte 2      contour selection, one bit per contour modulo 8 (0: all)
//   byte 3      units per em, an index into a small table
//   byte 4      T-Disconnector overlap
//   byte 5      Contouring options: keep original, cut corners, keep baseline
//   bytes 6-9   two anchor point numbers (16-bit, taken modulo the points)
//   bytes 10-21 Contouring distances, three x then three y (signed 16-bit)
//   bytes 22-23 Contouring factors in 64ths
//
// then contours, each a point count byte followed by that many points of a
// flag byte (bit 0 on the curve, bit 1 smooth) and signed 16-bit x and y.
// The contours are drawn through the outline builder, so that the buffer
// has the form every glyph the editor holds has: cubic contours are made of
// whole lines and curves, quadratic ones of on and off points with the
// start repeated at the end. Counts are bounded so that an input costs about
// the same whatever it claims to hold.
#include "fuzz/fuzz_targets.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_tool_glue.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kHeaderBytes = 24;
constexpr size_t kPointBytes = 5;
constexpr int kMaxContours = 48;
constexpr int kMaxPoints = 1500;
constexpr int kFlagOnCurve = 1;
constexpr int kFlagSmooth = 2;
constexpr int kInputQuadratic = 1;
constexpr int kInputEighths = 2;
constexpr int kUnitsPerEm[8] = {1000, 2048, 15000, 256, 16, 1, 0, 4096};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool has(size_t n) const { return size - at >= n; }
    uint8_t byte() { return has(1) ? data[at++] : 0; }
    int16_t word()
    {
        uint16_t lo = byte(), hi = byte();
        return int16_t(uint16_t(lo | (hi << 8)));
    }
};

struct InputPoint {
    int flags;
    float x, y;
};

// A cubic contour from on and off points: off points between two on points
// become one curve (the first and last off point its controls), a lone off
// point both controls; no off point makes a line.
void drawCubic(PXB_BUFFER* b, const std::vector<InputPoint>& pts)
{
    size_t first = 0;
    while (first < pts.size() && !(pts[first].flags & kFlagOnCurve))
        ++first;
    if (first == pts.size())
        first = 0;
    pxb_move_to(b, pts[first].x, pts[first].y);
    std::vector<InputPoint> controls;
    for (size_t step = 1; step <= pts.size(); ++step) {
        const InputPoint& p = pts[(first + step) % pts.size()];
        const bool closing = step == pts.size();
        if (!(p.flags & kFlagOnCurve) && !closing) {
            controls.push_back(p);
            continue;
        }
        const InputPoint& to = closing ? pts[first] : p;
        if (controls.empty()) {
            if (!closing)
                pxb_append_point(b, to.x, to.y, (to.flags & kFlagSmooth) ? PXB_KIND_SMOOTH : PXB_KIND_ON);
        } else {
            const InputPoint& c1 = controls.front();
            const InputPoint& c2 = controls.back();
            pxb_curve_to(b, c1.x, c1.y, c2.x, c2.y, to.x, to.y);
        }
        controls.clear();
    }
    pxb_close_contour(b);
}

// A TrueType-style contour: the points as they come, the start repeated at
// the end with its own kind.
void drawQuadratic(PXB_BUFFER* b, const std::vector<InputPoint>& pts)
{
    pxb_move_to(b, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        pxb_append_point(b, pts[i].x, pts[i].y, (pts[i].flags & kFlagOnCurve) ? PXB_KIND_ON : PXB_KIND_CONTROL);
    pxb_append_point(b, pts[0].x, pts[0].y, (pts[0].flags & kFlagOnCurve) ? PXB_KIND_ON : PXB_KIND_CONTROL);
}

struct Input {
    int flags = 0, operation = 0, selection = 0, units = 1000, overlap = 0, options = 0;
    int anchor[2] = {0, 0};
    CN_PARAM contouring{};
    std::vector<std::vector<InputPoint>> contours;
};

Input decode(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    Input in;
    in.flags = r.byte();
    in.operation = r.byte();
    in.selection = r.byte();
    in.units = kUnitsPerEm[r.byte() & 7];
    in.overlap = r.byte();
    in.options = r.byte();
    in.anchor[0] = uint16_t(r.word());
    in.anchor[1] = uint16_t(r.word());
    for (float& d : in.contouring.distance_x)
        d = r.word();
    for (float& d : in.contouring.distance_y)
        d = r.word();
    in.contouring.factor_x = r.byte() / 64.0f;
    in.contouring.factor_y = r.byte() / 64.0f;
    in.contouring.keep_original = in.options & 1;
    in.contouring.cut_corners = (in.options >> 1) & 1;
    in.contouring.keep_baseline = (in.options >> 2) & 1;
    in.contouring.remove_overlaps = (in.options >> 3) & 1;
    const float unit = (in.flags & kInputEighths) ? 0.125f : 1.0f;
    int points = 0;
    r.at = kHeaderBytes < size ? kHeaderBytes : size;
    while (r.has(1) && int(in.contours.size()) < kMaxContours && points < kMaxPoints) {
        int n = r.byte();
        std::vector<InputPoint> contour;
        for (int i = 0; i < n && r.has(kPointBytes) && points < kMaxPoints; ++i, ++points) {
            InputPoint p;
            p.flags = r.byte();
            p.x = r.word() * unit;
            p.y = r.word() * unit;
            contour.push_back(p);
        }
        if (!contour.empty())
            in.contours.push_back(std::move(contour));
    }
    return in;
}

struct BufferOwner {
    PXB_BUFFER* b = pxb_new();
    ~BufferOwner() { pxb_delete(&b); }
};

void draw(PXB_BUFFER* b, const Input& in)
{
    const bool quadratic = in.flags & kInputQuadratic;
    pxb_begin(b);
    for (const auto& contour : in.contours) {
        if (quadratic)
            drawQuadratic(b, contour);
        else
            drawCubic(b, contour);
    }
    pxb_end(b);
    pxb_set_outline_kind(b, quadratic ? PXB_OUTLINE_QUADRATIC : PXB_OUTLINE_CUBIC);
    pxb_set_units_per_em(b, in.units);
}

std::vector<int32_t> contourMask(PXB_BUFFER* b, int selection)
{
    std::vector<int32_t> mask(size_t(pxb_contour_count(b)) + 1, 0);
    for (size_t c = 0; c < mask.size(); ++c)
        mask[c] = selection == 0 || (selection >> (c % 8)) & 1;
    return mask;
}

void runHiddenLines(const Input& in)
{
    BufferOwner o;
    draw(o.b, in);
    std::vector<int32_t> mask = contourMask(o.b, in.selection);
    if (pxb_set_selection(o.b, mask.data(), PXB_SELECT_CONTOURS) == PXB_OK)
        pxb_hidden_lines(o.b, in.operation);
}

void runContouring(const Input& in)
{
    BufferOwner o;
    draw(o.b, in);
    std::vector<int32_t> mask = contourMask(o.b, in.selection);
    pxb_contouring(o.b, pxb_units_per_em(o.b, 15000), &in.contouring, mask.data());
}

void runTDisconnector(const Input& in)
{
    BufferOwner o;
    draw(o.b, in);
    int count = pxb_point_count(o.b);
    if (count <= 0)
        return;
    std::vector<int32_t> flags(size_t(count), 0);
    flags[size_t(in.anchor[0] % count)] = 1;
    flags[size_t(in.anchor[1] % count)] = 1;
    const int capacity = pxb_capacity(o.b);
    pxb_t_disconnector(pxb_outline_kind(o.b), &count, pxb_point_kinds(o.b), pxb_x_coords(o.b), pxb_y_coords(o.b),
                       &capacity, flags.data(), in.overlap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Input in = decode(data, size);
    runHiddenLines(in);
    runContouring(in);
    runTDisconnector(in);
    return 0;
}
