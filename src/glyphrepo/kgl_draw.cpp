#include "glyphrepo/kgl_draw.h"

#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "outline/pxb_build.h"
#include "outline/pxb_transform.h"
#include "sfnt/sfnt_records.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Buffer indices of the numbered TrueType points: every contour carries a
// closing repeat of its start point, which has no number. Points are only
// appended while a glyph is drawn, so the numbering grows with the buffer
// instead of being counted again for every point-matched component.
class PointNumbers {
public:
    // Numbers the points whose successor exists by now.
    void update(PXB_BUFFER* buffer)
    {
        const int n = pxb_point_count(buffer);
        const int16_t* kinds = pxb_point_kinds(buffer);
        for (; settled_ + 1 < n; ++settled_)
            if (kinds[settled_ + 1] != PXB_KIND_START || kinds[settled_] == PXB_KIND_START)
                numbered_.push_back(settled_);
        count_ = n;
        // The last point closes its contour, unless it is a start alone.
        lastIsStart_ = n > 0 && kinds[n - 1] == PXB_KIND_START;
    }
    // Buffer index of point `number` among the numbered points from `from`
    // up to `to` (exclusive); -1 when there are not so many.
    int at(int from, int to, uint32_t number) const
    {
        const auto lo = std::lower_bound(numbered_.begin(), numbered_.end(), from);
        const auto hi = std::lower_bound(lo, numbered_.end(), to);
        if (number < uint32_t(hi - lo))
            return *(lo + number);
        if (number == uint32_t(hi - lo) && to >= count_ && lastIsStart_)
            return count_ - 1;
        return -1;
    }

private:
    std::vector<int> numbered_;
    int settled_ = 0;
    int count_ = 0;
    bool lastIsStart_ = false;
};

// One drawing of a glyph with its component tree.
struct DrawPath {
    KglRepository* repository;
    PXB_BUFFER* buffer;
    int start;                    // the buffer's points before the drawing
    std::vector<int32_t> glyphs;  // composites on the way down, for the cycle test
    uint32_t visits = 0;          // components followed so far
    bool cut = false;             // a limit left a component out
    // Each glyph's bytes are decoded once per drawing, however often a
    // tree repeats it.
    std::unordered_map<int32_t, SfntGlyphHolder> decoded;
    PointNumbers numbers;

    DrawPath(KglRepository* r, PXB_BUFFER* b) : repository(r), buffer(b), start(pxb_point_count(b)) {}
    DrawPath(const DrawPath&) = delete;
    DrawPath& operator=(const DrawPath&) = delete;
    int decode(int32_t glyph, const SfntGlyph** record)
    {
        *record = nullptr;
        if (auto found = decoded.find(glyph); found != decoded.end()) {
            *record = found->second.get();
            return 0;
        }
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        int rc = kglGetGlyphBytes(repository, glyph, &bytes, &length);
        if (rc)
            return rc;
        SfntGlyphHolder g;
        rc = SfntExtIntGlyph(bytes, length, g.out());
        if (rc)
            return rc;
        *record = g.get();
        decoded.emplace(glyph, std::move(g));
        return 0;
    }
    // A composite stops taking components at the point limit of the format
    // or when the drawing has spent its visits.
    bool full() const
    {
        return pxb_point_count(buffer) - start >= KGL_COMPOSITE_POINT_LIMIT || visits >= KGL_COMPONENT_VISIT_LIMIT;
    }
};

int drawGlyf(int32_t glyph, DrawPath& path);

int drawComposite(int32_t glyph, const SfntGlyph* decoded, DrawPath& path)
{
    PXB_BUFFER* buffer = path.buffer;
    path.glyphs.push_back(glyph);
    int compositeStart = pxb_point_count(buffer);
    const SfntCompositeGlyph* composite = decoded->composite;
    const uint16_t components = composite ? composite->componentCount : 0;
    for (uint16_t k = 0; k < components; ++k) {
        if (path.full()) {
            path.cut = true;
            break;
        }
        const SfntGlyphComponent& c = composite->components[k];
        float a, b, cc, d, e, f;
        SfntGlyphComponentTransform(&c, &a, &b, &cc, &d, &e, &f);
        bool cycle = false;
        for (int32_t g : path.glyphs)
            cycle = cycle || g == int32_t(c.glyphIndex);
        if (cycle)
            continue;
        if (int(path.glyphs.size()) > KGL_COMPONENT_DEPTH_LIMIT) {
            path.cut = true;
            continue;
        }
        ++path.visits;
        int before = pxb_point_count(buffer);
        drawGlyf(c.glyphIndex, path);
        int after = pxb_point_count(buffer);
        if (after <= before)
            continue;
        if (c.flags & SFNT_ARGS_ARE_XY_VALUES) {
            // A scaled offset (Apple's convention, flag 0x800 without 0x1000)
            // is the offset times the scale of each axis.
            if ((c.flags & 0x0800) && !(c.flags & 0x1000)) {
                e *= std::sqrt(a * a + b * b);
                f *= std::sqrt(cc * cc + d * d);
            }
            pxb_transform_range(buffer, before, after - 1, false, a, b, cc, d, e, f);
            continue;
        }
        // Point-matched placement: the component moves so that its point
        // argument2 (after its transformation) lands on point argument1 of
        // the composite drawn so far.
        pxb_transform_range(buffer, before, after - 1, false, a, b, cc, d, 0, 0);
        path.numbers.update(buffer);
        const int parent = path.numbers.at(compositeStart, before, uint16_t(c.argument1));
        const int child = path.numbers.at(before, after, uint16_t(c.argument2));
        if (parent >= 0 && child >= 0) {
            const float* x = pxb_x_coords(buffer);
            const float* y = pxb_y_coords(buffer);
            float dx = x[parent] - x[child];
            float dy = y[parent] - y[child];
            pxb_transform_range(buffer, before, after - 1, false, 1, 0, 0, 1, dx, dy);
        }
    }
    path.glyphs.pop_back();
    return 0;
}

int drawGlyf(int32_t glyph, DrawPath& path)
{
    const SfntGlyph* decoded = nullptr;
    int rc = path.decode(glyph, &decoded);
    if (rc)
        return rc;
    if (decoded->numberOfContours >= 0)
        return decoded->simple ? SfntGlyphDrawContours(path.buffer, decoded->simple) : 0;
    return drawComposite(glyph, decoded, path);
}

// ---- CFF drawing callbacks: direct context the buffer ----

PXB_BUFFER* bufferOf(CffGlyphCallbacks* cb) { return static_cast<PXB_BUFFER*>(cb->direct_ctx); }

int drawBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    cb->info = info;
    return CFF_GLYPH_CONTINUE;
}

void kglPxbGlyphWidth(CffGlyphCallbacks* cb, double width)
{
    PXB_BUFFER* b = bufferOf(cb);
    pxb_set_metrics(b, pxb_char_number(b), width, pxb_left_side_bearing(b));
}

// A contour whose charstring steps do not quite add up ends a few 1/65536
// units from its start (4 to 16 of them in Linux Libertine), where the
// designer closed it: that end is the start, so the buffer adds no closing
// line of its own. Real closing lines are a good part of a unit long or more.
constexpr float kClosingTolerance = 1.0f / 1024;

void closeWithinPrecision(PXB_BUFFER* b)
{
    if (!b || b->status || !(b->flags & PXB_FLAG_CONTOUR_OPEN))
        return;
    const int start = b->open_contour_start, last = b->point_count - 1;
    if (last <= start || start < 0)
        return;
    float* x = pxb_x_coords(b);
    float* y = pxb_y_coords(b);
    if (std::fabs(x[last] - x[start]) <= kClosingTolerance && std::fabs(y[last] - y[start]) <= kClosingTolerance) {
        x[last] = x[start];
        y[last] = y[start];
    }
}

void drawMove(CffGlyphCallbacks* cb, double x, double y)
{
    closeWithinPrecision(bufferOf(cb));
    pxb_move_to(bufferOf(cb), x, y);
}
void drawLine(CffGlyphCallbacks* cb, double x, double y) { pxb_line_to(bufferOf(cb), x, y); }
void drawCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3)
{
    pxb_curve_to(bufferOf(cb), x1, y1, x2, y2, x3, y3);
}
void drawStem(CffGlyphCallbacks*, int, double, double) {}

void kglPxbGlyphFlex(CffGlyphCallbacks* cb, double, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                     double y4, double x5, double y5, double x6, double y6)
{
    pxb_curve_to(bufferOf(cb), x1, y1, x2, y2, x3, y3);
    pxb_curve_to(bufferOf(cb), x4, y4, x5, y5, x6, y6);
}

void drawGenop(CffGlyphCallbacks*, int, const double*, int) {}
void drawSeac(CffGlyphCallbacks*, double, double, int, int) {}

void kglPxbGlyphEnd(CffGlyphCallbacks* cb)
{
    cb->info = nullptr;
    PXB_BUFFER* b = bufferOf(cb);
    closeWithinPrecision(b);
    pxb_update_header(b, false, false);
    pxb_set_metrics(b, pxb_char_number(b), pxb_advance_width(b), pxb_xmin(b));
}

} // namespace

namespace {

int drawGlyfDataGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer, bool* cut)
{
    DrawPath path(repository, buffer);
    const int rc = drawGlyf(glyph, path);
    if (repository)
        repository->componentVisits = path.visits;
    if (cut)
        *cut = path.cut;
    return rc;
}

int drawGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer, bool* cut)
{
    pxb_begin(buffer);
    int rc = 0;
    switch (kglGetType(repository)) {
    case KGL_SOURCE_GLYF:
        pxb_set_outline_kind(buffer, PXB_OUTLINE_QUADRATIC);
        rc = drawGlyfDataGlyph(repository, glyph, buffer, cut);
        break;
    case KGL_SOURCE_CFF:
    case KGL_SOURCE_CFF_CID: {
        pxb_set_outline_kind(buffer, PXB_OUTLINE_CUBIC);
        rc = 1;
        KglGlyph* g = kglGlyph(repository, glyph);
        KglCffFont* font = g ? kglCffSource(repository, g->sourceIndex) : nullptr;
        if (buffer && font)
            rc = kglCffDrawGlyph(font, uint16_t(g->sourceGlyph), buffer);
        break;
    }
    default:
        break;
    }
    pxb_end(buffer);
    return rc ? rc : pxb_status(buffer);
}

} // namespace

int kglPxbDrawGlyfDataGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer)
{
    return drawGlyfDataGlyph(repository, glyph, buffer, nullptr);
}

int kglCffDrawGlyph(KglCffFont* font, uint16_t tag, PXB_BUFFER* buffer)
{
    if (!font || !buffer)
        return 0;
    kglCffForgetGlyph(font);
    CffGlyphCallbacks block{buffer,    nullptr,  nullptr,         drawBegin, kglPxbGlyphWidth, drawMove,
                            drawLine,  drawCurve, drawStem,       kglPxbGlyphFlex, drawGenop, drawSeac,
                            kglPxbGlyphEnd};
    kglCffSetGlyphCallbacks(font, &block);
    return CffReadGetGlyphByTag(kglCffReader(font), tag, kglCffGlyphCallbacks(font));
}

int kglDrawGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer)
{
    return drawGlyph(repository, glyph, buffer, nullptr);
}

int kglDrawWholeGlyph(KglRepository* repository, int32_t glyph, PXB_BUFFER* buffer)
{
    bool cut = false;
    const int rc = drawGlyph(repository, glyph, buffer, &cut);
    return rc ? rc : cut ? KGL_DRAW_LIMIT_MET : 0;
}
