#include "glyphrepo/kgl_glyphs.h"

#include "cff/cff_format.h"
#include "glyphrepo/kgl_cff_font.h"
#include "glyphrepo/kgl_draw.h"
#include "glyphrepo/kgl_glyf_writer.h"
#include "glyphrepo/kgl_holders.h"
#include "outline/pxb_buffer.h"
#include "sfnt/sfnt_base.h"
#include "sfnt/sfnt_recalc.h"
#include "sfnt/sfnt_records.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

PXB_BUFFER* kglGetPxb(KglRepository* repository, int32_t glyph)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    return g ? g->edited : nullptr;
}

int kglSetPxb(KglRepository* repository, int32_t glyph, const PXB_BUFFER* buffer)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g)
        return 1;
    if (g->edited) {
        if (pxb_compare(g->edited, buffer) == 0)
            return -1;
        int rc = pxb_copy(g->edited, buffer);
        if (rc)
            return rc;
    } else {
        g->edited = pxb_clone(buffer);
        if (!g->edited)
            return 2;
    }
    return pxb_update_header(g->edited, false, true);
}

int kglRevertGlyph(KglRepository* repository, int32_t glyph)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g)
        return 1;
    if (!g->edited)
        return -1;
    pxb_delete(&g->edited);
    return 0;
}

int32_t kglFindEditedGlyph(KglRepository* repository, int32_t glyph, int direction)
{
    if (direction == 0) {
        KglGlyph* g = kglGlyph(repository, glyph);
        return g && g->edited ? glyph : -1;
    }
    uint32_t n = kglGlyphCount(repository);
    if (n == 0)
        return -1;
    if (direction > 0) {
        int64_t from = glyph < 0 ? 0 : int64_t(glyph) + 1;
        for (int64_t i = from; i < int64_t(n); ++i)
            if (repository->glyphs[i].edited)
                return int32_t(i);
        return -1;
    }
    if (glyph == 0)
        return -1;
    int64_t from = glyph < 0 || uint32_t(glyph) > n ? int64_t(n) - 1 : int64_t(glyph) - 1;
    for (int64_t i = from; i >= 0; --i)
        if (repository->glyphs[i].edited)
            return int32_t(i);
    return -1;
}

void kglGetGlyphInfo(KglRepository* repository, int32_t glyph, int32_t* sourceGlyph, int32_t* sourceIndex,
                     const char** name, int32_t* cid, int32_t* fd, int32_t* advance, int32_t* left, int32_t* bottom,
                     int32_t* right, int32_t* top)
{
    int32_t sg = -1, si = -1, c = -1, f = 0, adv = 0, l = 0, b = 0, r = 0, t = 0;
    const char* n = nullptr;
    KglGlyph* g = kglGlyph(repository, glyph);
    if (g) {
        n = g->name;
        if (n)
            c = kglParseCidName(n);
        f = g->fdOverride;
        sg = g->sourceGlyph;
        si = g->sourceIndex;
        if (si >= 0 && uint32_t(si) < repository->sourceCount) {
            int32_t kind = repository->sources[si].kind;
            if (kind == KGL_SOURCE_GLYF) {
                SfntGlyphValueHolder decoded;
                if (kglGetGlyfGlyph(repository, glyph, decoded.get()) == 0) {
                    l = decoded->xMin;
                    b = decoded->yMin;
                    r = decoded->xMax;
                    t = decoded->yMax;
                }
            } else if (kglIsCffKind(kind)) {
                // The identity comes from the charset; only the metrics run
                // the charstring, and only when they are asked for.
                KglCffFont* font = kglCffSource(repository, si);
                const CffGlyphInfo* info =
                    sg >= 0 && sg <= 0xFFFF ? kglCffGlyphIdentity(font, uint16_t(sg)) : nullptr;
                if (info) {
                    if (!g->name) {
                        if (c == -1)
                            c = kglCffInfoCid(info);
                        n = kglCffInfoName(info);
                    }
                    if (f == -1)
                        f = kglCffInfoFd(info);
                }
                const bool wantMetrics = advance || left || bottom || right || top;
                if (info && wantMetrics && kglCffSelectGlyph(font, uint16_t(sg)) == 0) {
                    const CffGlyphMetrics* m = kglCffGlyphMetrics(font);
                    adv = m->width;
                    l = m->left;
                    b = m->bottom;
                    r = m->right;
                    t = m->top;
                }
            }
        }
        if (g->edited) {
            PXB_BUFFER* e = g->edited;
            adv = int32_t(pxb_advance_width(e));
            // An edited glyph is written with its points where they are, a
            // charstring as a 'glyf' record: CFF renderers draw the
            // outline's own coordinates, so its bearing is its left edge.
            const double x = pxb_xmin(e);
            l = int32_t(x);
            b = int32_t(pxb_ymin(e));
            r = int32_t(x + (pxb_xmax(e) - pxb_xmin(e)));
            t = int32_t(pxb_ymax(e));
        }
    }
    const struct {
        int32_t* out;
        int32_t value;
    } outs[] = {{sourceGlyph, sg}, {sourceIndex, si}, {cid, c},   {fd, f},    {advance, adv},
                {left, l},         {bottom, b},       {right, r}, {top, t}};
    for (const auto& o : outs)
        if (o.out)
            *o.out = o.value;
    if (name)
        *name = n;
}

int kglGetGlyphCid(KglRepository* repository, int32_t glyph)
{
    if (glyph < 0 || glyph > 0xFFFF)
        return -1;
    return kglCffCidOfGlyph(kglFirstCffSource(repository), uint16_t(glyph));
}

void kglSetGlyphName(KglRepository* repository, int32_t glyph, const char* name, int32_t fd)
{
    KglGlyph* g = kglGlyph(repository, glyph);
    if (!g)
        return;
    const char* current = nullptr;
    int32_t currentFd = -1;
    kglGetGlyphInfo(repository, glyph, nullptr, nullptr, &current, nullptr, &currentFd, nullptr, nullptr, nullptr,
                    nullptr, nullptr);
    if (!name) {
        std::free(g->name);
        g->name = nullptr;
    } else if (!current || std::strcmp(current, name) != 0) {
        char* copy = strdup(name);
        if (copy) {
            std::free(g->name);
            g->name = copy;
        }
    }
    if (fd == -1)
        g->fdOverride = -1;
    else if (!(currentFd != -1 && fd == currentFd))
        g->fdOverride = fd;
}

void kglClearGlyphNames(KglRepository* repository, uint32_t first, uint32_t last)
{
    if (!repository || kglClampRange(repository->glyphCount, &first, &last) == 0)
        return;
    for (uint32_t i = first; i <= last; ++i) {
        std::free(repository->glyphs[i].name);
        repository->glyphs[i].name = nullptr;
    }
}

// ---- component references of stored TrueType glyphs ----

namespace {

// Byte offsets of the component records of a composite glyph's bytes (none
// for a simple or empty glyph); a record running past the bytes ends the list.
std::vector<uint32_t> componentRecords(const uint8_t* bytes, uint32_t length)
{
    std::vector<uint32_t> offsets;
    constexpr uint32_t kHeader = 10;
    if (!bytes || length < kHeader || SfntGlyfNumberOfContours(bytes, length) >= 0)
        return offsets;
    for (uint64_t at = kHeader; at + 4 <= length;) {
        const uint32_t size = SfntGlyfComponentSize(bytes + at);
        if (at + size > length)
            break;
        offsets.push_back(uint32_t(at));
        if (!(SfntGetUShort(bytes + at) & SFNT_MORE_COMPONENTS))
            break;
        at += size;
    }
    return offsets;
}

// The stored bytes of an unedited glyph of a glyf source, writable: the
// source's copy belongs to the repository. Edited glyphs are encoded from
// their outline and refer to no components.
uint8_t* storedGlyfBytes(KglRepository* r, uint32_t glyph, uint32_t* length)
{
    *length = 0;
    const KglGlyph& g = r->glyphs[glyph];
    KglGlyfData* data = g.edited ? nullptr : kglGlyfSource(r, g.sourceIndex);
    const uint8_t* bytes = nullptr;
    if (!data || g.sourceGlyph < 0 || kglGlyfDataGlyph(data, uint32_t(g.sourceGlyph), &bytes, length) != 0)
        return nullptr;
    return bytes ? data->glyf + (bytes - data->glyf) : nullptr;
}

// Moves the component references of the glyphs outside skipFirst..skipLast
// that lie in from..below-1 by delta. Composites refer to their components
// by glyph index, so references follow glyphs that are removed or inserted
// before them; references beyond the glyphs lead nowhere and stay so. A
// glyph's bytes are patched once, also when two records show the same
// stored glyph.
// The glyphs visited are begin..end-1 without skipFirst..skipLast.
void moveComponentReferences(KglRepository* r, uint32_t begin, uint32_t end, uint32_t skipFirst, uint32_t skipLast,
                             uint32_t from, uint32_t below, int64_t delta)
{
    std::unordered_set<const uint8_t*> patched;
    for (uint32_t i = begin; i < end && i < r->glyphCount; ++i) {
        if (i >= skipFirst && i <= skipLast)
            continue;
        uint32_t length = 0;
        uint8_t* bytes = storedGlyfBytes(r, i, &length);
        if (!bytes || !patched.insert(bytes).second)
            continue;
        for (uint32_t at : componentRecords(bytes, length)) {
            const uint16_t c = SfntGlyfComponentGlyph(bytes + at);
            const int64_t moved = int64_t(c) + delta;
            if (c >= from && c < below && moved >= 0 && moved <= 0xFFFF)
                SfntPutUShort(uint16_t(moved), bytes + at + 2);
        }
    }
}

void renumberComponents(KglRepository* r, uint32_t skipFirst, uint32_t skipLast, uint32_t from, uint32_t below,
                        int64_t delta)
{
    moveComponentReferences(r, 0, r->glyphCount, skipFirst, skipLast, from, below, delta);
}

} // namespace

bool kglFindComponentUser(KglRepository* repository, uint32_t first, uint32_t last, int32_t* user,
                          int32_t* component)
{
    return kglFindComponentUserOutside(repository, first, last, first, last, user, component);
}

bool kglFindComponentUserOutside(KglRepository* repository, uint32_t first, uint32_t last, uint32_t skipFirst,
                                 uint32_t skipLast, int32_t* user, int32_t* component)
{
    const uint32_t n = kglGlyphCount(repository);
    if (kglClampRange(n, &first, &last) == 0)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        if (i >= skipFirst && i <= skipLast)
            continue;
        uint32_t length = 0;
        const uint8_t* bytes = storedGlyfBytes(repository, i, &length);
        for (uint32_t at : componentRecords(bytes, length)) {
            const uint16_t c = SfntGlyfComponentGlyph(bytes + at);
            if (c >= first && c <= last) {
                if (user)
                    *user = int32_t(i);
                if (component)
                    *component = c;
                return true;
            }
        }
    }
    return false;
}

int kglDeleteGlyphs(KglRepository* repository, uint32_t first, uint32_t last)
{
    if (!repository)
        return 0;
    const uint32_t n = repository->glyphCount;
    uint32_t count = kglClampRange(n, &first, &last);
    if (count == 0)
        return 0;
    if (kglFindComponentUser(repository, first, last, nullptr, nullptr))
        return KGL_STATUS_COMPONENT_IN_USE;
    renumberComponents(repository, first, last, last + 1, n, -int64_t(count));
    kglFreeGlyphRange(repository->glyphs, repository->glyphCount, first, last);
    return kglSpliceGlyphs(repository, first, -int32_t(count));
}

int kglInsertGlyf(KglRepository* repository, uint32_t position, const uint8_t* glyf, int32_t glyfLength,
                  const uint8_t* loca, int32_t locaLength, int16_t locaFormat, const void* records,
                  uint32_t recordCount)
{
    if (!repository || (glyfLength && !glyf) || !loca || locaLength == 0)
        return 0;
    KglGlyfDataHolder data;
    int rc = kglGlyfDataCreate(glyf, glyfLength, loca, locaLength, locaFormat, data.out());
    if (rc)
        return rc;
    rc = kglAddSource(repository, data.get(), KGL_SOURCE_GLYF);
    if (rc)
        return rc;
    // The repository's new source owns the data.
    const KglGlyfData* added = data.release();
    const uint32_t n = repository->glyphCount, count = kglGlyfDataGlyphCount(added);
    const uint32_t at = position < n ? position : n;
    rc = kglSpliceSourceGlyphs(repository, at, count, 0, records, recordCount);
    // The glyphs that were there refer to the glyphs from the position on
    // by their new indices; the inserted glyphs keep the references of
    // the font they were copied from.
    if (rc == 0 && count)
        renumberComponents(repository, at, at + count - 1, at, n, count);
    return rc;
}

void kglFollowInsertionInCopies(KglRepository* repository, uint32_t first, uint32_t count)
{
    if (!repository || count == 0 || uint64_t(first) + count > repository->glyphCount)
        return;
    const uint32_t before = repository->glyphCount - count;
    // The copies alone, nothing skipped among them.
    moveComponentReferences(repository, first, first + count, 1, 0, first, before, count);
}

int kglSettleReplacement(KglRepository* repository, uint32_t first, uint32_t replaced, uint32_t inserted)
{
    if (!repository || replaced == 0 || uint64_t(first) + replaced + inserted > repository->glyphCount)
        return 1;
    const uint32_t n = repository->glyphCount;
    const uint32_t kept = replaced < inserted ? replaced : inserted;
    const uint32_t lastPasted = first + replaced + inserted - 1;
    // Only the glyphs that stay count as users: the replaced glyphs go and
    // the pasted ones refer to the font they were copied from.
    if (kept < replaced &&
        kglFindComponentUserOutside(repository, first + kept, first + replaced - 1, first, lastPasted, nullptr, nullptr))
        return KGL_STATUS_COMPONENT_IN_USE;
    // The pasted glyphs take the places of the replaced ones: component
    // references and Encoding codes that named a place name the glyph now
    // in it.
    for (uint32_t i = 0; i < kept; ++i)
        std::swap(repository->glyphs[first + i], repository->glyphs[first + replaced + i]);
    const uint32_t gone = first + kept;
    renumberComponents(repository, first, lastPasted, gone + replaced, n, -int64_t(replaced));
    kglFreeGlyphRange(repository->glyphs, n, gone, gone + replaced - 1);
    return kglSpliceGlyphs(repository, gone, -int32_t(replaced));
}

// ---- the component walk ----

namespace {

struct WalkSums {
    int32_t* contours;
    int32_t* points;
    int32_t* depth;
};

void raise(int32_t* out, int32_t value)
{
    if (out && *out < value)
        *out = value;
}

// Point and contour sums stop at what the format can count: 'maxp' holds
// them in 16 bits, and point numbers of a composite end at 65535.
constexpr int32_t kCountLimit = 0xFFFF;

int32_t capped(int64_t value) { return value > kCountLimit ? kCountLimit : int32_t(value); }

void addCapped(int32_t* sum, int32_t value)
{
    if (sum)
        *sum = capped(int64_t(*sum) + value);
}

std::vector<uint16_t> componentGlyphs(const uint8_t* bytes, uint32_t length)
{
    std::vector<uint16_t> glyphs;
    for (uint32_t at : componentRecords(bytes, length))
        glyphs.push_back(SfntGlyfComponentGlyph(bytes + at));
    return glyphs;
}

// level: nesting level of this glyph as a composite (1 for the walk's own
// glyph). path carries the glyphs on the way down when the caller gives no
// counters, so that a cycle ends either way.
int walk(KglRepository* r, int32_t glyph, uint16_t* counters, std::vector<int32_t>& path, uint32_t& visits, int level,
         const WalkSums& sums, int32_t* instructions, int32_t* components, int32_t* xMin, int32_t* yMin,
         int32_t* xMax, int32_t* yMax)
{
    if (r->glyphCount == 0)
        return SFNT_ERR_BAD_DATA;
    const uint8_t* bytes = nullptr;
    uint32_t length = 0;
    int rc = kglGetGlyphBytes(r, glyph, &bytes, &length);
    if (rc)
        return rc;
    if (length != 0 && length < 12)
        return SFNT_ERR_BAD_DATA;
    if (counters)
        ++counters[glyph];
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SfntGlyfBoundingBox(bytes, length, &x0, &y0, &x1, &y1);
    const std::pair<int32_t*, int16_t> bounds[] = {{xMin, x0}, {yMin, y0}, {xMax, x1}, {yMax, y1}};
    for (const auto& b : bounds)
        if (b.first)
            *b.first = b.second;
    if (instructions) {
        uint16_t n = 0;
        SfntGlyfInstructions(bytes, length, &n);
        *instructions += n;
    }
    int16_t contours = SfntGlyfNumberOfContours(bytes, length);
    if (contours > 0) {
        addCapped(sums.contours, contours);
        addCapped(sums.points, int32_t(SfntGlyfNumberOfPoints(bytes, length)));
    } else if (contours < 0) {
        if (components)
            *components = 0;
        raise(sums.depth, level);
        // The bytes may be the write buffer, which a descent into an edited
        // component replaces: walk a copy of the component list.
        const std::vector<uint16_t> children = componentGlyphs(bytes, length);
        path.push_back(glyph);
        for (uint16_t child : children) {
            if (counters && child < r->glyphCount && counters[child] != 0) {
                ++counters[child];
                continue;
            }
            bool onPath = false;
            for (int32_t p : path)
                onPath = onPath || p == int32_t(child);
            if (onPath || level >= KGL_COMPONENT_DEPTH_LIMIT || visits >= KGL_COMPONENT_VISIT_LIMIT)
                continue;
            ++visits;
            walk(r, child, counters, path, visits, level + 1, sums, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            if (components)
                ++*components;
        }
        path.pop_back();
    }
    if (counters)
        --counters[glyph];
    return 0;
}

} // namespace

int kglWalkGlyph(KglRepository* repository, int32_t glyph, uint16_t* counters, int32_t* contours, int32_t* points,
                 int32_t* instructions, int32_t* components, int32_t* depth, int32_t* xMin, int32_t* yMin,
                 int32_t* xMax, int32_t* yMax)
{
    if (!repository)
        return 1;
    std::vector<int32_t> path;
    uint32_t visits = 0;
    const int rc = walk(repository, glyph, counters, path, visits, 1, WalkSums{contours, points, depth}, instructions,
                        components, xMin, yMin, xMax, yMax);
    repository->componentVisits = visits;
    return rc;
}

bool kglIsComponentOf(KglRepository* repository, int32_t glyph, int32_t candidate)
{
    uint32_t n = kglGlyphCount(repository);
    if (kglGetType(repository) != KGL_SOURCE_GLYF || n == 0 || glyph < 0 || candidate < 0 || uint32_t(glyph) >= n ||
        uint32_t(candidate) >= n)
        return false;
    std::vector<uint16_t> counters(n, 0);
    counters[candidate] = 1;
    kglWalkGlyph(repository, glyph, counters.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
    return counters[candidate] > 1;
}

namespace {

// What a glyph's tree adds where the glyph is used as a component.
struct TreeSums {
    int32_t contours = 0;
    int32_t points = 0;
    int32_t depth = 0;  // composite nesting: 0 simple, 1 composite of simple glyphs, ...
};

// The component trees of all glyphs of a font, each glyph's tree summed
// once and kept: a hostile chain of glyphs each built from copies of the
// next costs one visit per component record, not one per path. The visits
// of the whole font share one budget.
class FontTrees {
public:
    explicit FontTrees(KglRepository* r) : r_(r), state_(r->glyphCount, kUnseen), sums_(r->glyphCount) {}

    uint32_t visits() const { return visits_; }

    // The sums of the glyph's tree.
    TreeSums tree(uint32_t glyph)
    {
        if (glyph >= r_->glyphCount)
            return {};
        if (state_[glyph] != kDone) {
            push(glyph);
            run();
        }
        return sums_[glyph];
    }

private:
    enum : uint8_t { kUnseen, kOpen, kDone };
    struct Frame {
        uint32_t glyph;
        std::vector<uint16_t> children;
        size_t next = 0;
        TreeSums sums;
        bool composite = false;
    };

    void push(uint32_t glyph)
    {
        Frame f{glyph, {}, 0, {}, false};
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        // The bytes may be the write buffer, which the next edited glyph
        // replaces: the frame keeps its own list of components.
        if (kglGetGlyphBytes(r_, int32_t(glyph), &bytes, &length) == 0 && (length == 0 || length >= 12)) {
            const int16_t contours = SfntGlyfNumberOfContours(bytes, length);
            if (contours > 0) {
                f.sums.contours = contours;
                f.sums.points = capped(SfntGlyfNumberOfPoints(bytes, length));
            } else if (contours < 0) {
                f.composite = true;
                f.children = componentGlyphs(bytes, length);
            }
        }
        state_[glyph] = kOpen;
        stack_.push_back(std::move(f));
    }

    void add(TreeSums& to, const TreeSums& from)
    {
        to.contours = capped(int64_t(to.contours) + from.contours);
        to.points = capped(int64_t(to.points) + from.points);
        to.depth = std::max(to.depth, from.depth);
    }

    // Depth first without recursion: a chain as long as the glyph count
    // needs no stack of calls.
    void run()
    {
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            if (f.next < f.children.size()) {
                const uint16_t c = f.children[f.next++];
                // Glyphs on the current path close a cycle; components
                // beyond the glyphs or past the budget add nothing.
                if (c >= r_->glyphCount || state_[c] == kOpen || visits_ >= KGL_FONT_VISIT_LIMIT)
                    continue;
                ++visits_;
                if (state_[c] == kDone)
                    add(f.sums, sums_[c]);
                else
                    push(c);
                continue;
            }
            TreeSums done = f.sums;
            if (f.composite)
                done.depth = capped(int64_t(done.depth) + 1);
            sums_[f.glyph] = done;
            state_[f.glyph] = kDone;
            stack_.pop_back();
            if (!stack_.empty())
                add(stack_.back().sums, done);
        }
    }

    KglRepository* r_;
    std::vector<uint8_t> state_;
    std::vector<TreeSums> sums_;
    std::vector<Frame> stack_;
    uint32_t visits_ = 0;
};

} // namespace

int kglRecalcGlyfValues(KglRepository* repository, int32_t* values, int32_t* glyphIds)
{
    SfntRecalcInit(values, glyphIds);
    if (kglGetType(repository) != KGL_SOURCE_GLYF)
        return 0;
    const uint32_t n = repository->glyphCount;
    std::unique_ptr<FontTrees> trees;
    try {
        trees = std::make_unique<FontTrees>(repository);
    } catch (...) {
        return SFNT_ERR_MEMORY;
    }
    for (uint32_t i = 0; i < n; ++i) {
        // What counts at the top only: bounds, instructions and the
        // components the glyph takes (a reference back to itself is none).
        // An empty glyph (or one whose bytes cannot be had) has no box: it
        // counts for the advances alone, as readers recalculate the values.
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint16_t instructions = 0;
        int32_t components = 0;
        const bool drawn = kglGetGlyphBytes(repository, int32_t(i), &bytes, &length) == 0 && length >= 12;
        if (drawn) {
            SfntGlyfBoundingBox(bytes, length, &x0, &y0, &x1, &y1);
            SfntGlyfInstructions(bytes, length, &instructions);
            for (uint16_t c : componentGlyphs(bytes, length))
                components += c != i ? 1 : 0;
        }
        const TreeSums tree = trees->tree(i);
        const int32_t id = int32_t(i);
        if (tree.depth) {
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_COMPOSITE_CONTOURS, tree.contours, id);
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_COMPOSITE_POINTS, tree.points, id);
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_COMPONENTS, components, id);
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_COMPONENT_RECURSION, tree.depth, id);
        } else {
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_CONTOURS, tree.contours, id);
            SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_POINTS, tree.points, id);
        }
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_MAX_SIZE_OF_INSTRUCTIONS, instructions, id);
        const KglGlyph& g = repository->glyphs[i];
        int32_t adv = kglMetricAdvance(g.hMetric), lsb = kglMetricBearing(g.hMetric);
        int32_t advH = kglMetricAdvance(g.vMetric), tsb = kglMetricBearing(g.vMetric);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_WIDTH_MAX, adv, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_ADVANCE_HEIGHT_MAX, advH, id);
        if (!drawn)
            continue;
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_X_MIN, x0, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_Y_MIN, y0, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_X_MAX, x1, id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_Y_MAX, y1, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_LSB, lsb, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_RSB, adv - lsb - (x1 - x0), id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_X_MAX_EXTENT, lsb + (x1 - x0), id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_TSB, tsb, id);
        SfntRecalcMin(values, glyphIds, SFNT_RECALC_MIN_BSB, advH - tsb - (y1 - y0), id);
        SfntRecalcMax(values, glyphIds, SFNT_RECALC_Y_MAX_EXTENT, tsb + (y1 - y0), id);
    }
    repository->componentVisits = trees->visits();
    return 0;
}

// ---- metric words ----

static int getMetrics(KglRepository* r, bool vertical, uint32_t** words, uint32_t* count)
{
    *words = nullptr;
    *count = 0;
    if (!r || r->glyphCount == 0)
        return 0;
    *count = r->glyphCount;
    *words = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * r->glyphCount));
    if (!*words)
        return 1;
    for (uint32_t i = 0; i < r->glyphCount; ++i)
        (*words)[i] = vertical ? r->glyphs[i].vMetric : r->glyphs[i].hMetric;
    return 0;
}

int kglGetHMetrics(KglRepository* r, uint32_t** words, uint32_t* count) { return getMetrics(r, false, words, count); }
int kglGetVMetrics(KglRepository* r, uint32_t** words, uint32_t* count) { return getMetrics(r, true, words, count); }

static void setMetrics(KglRepository* r, bool vertical, uint32_t first, const uint32_t* words, uint32_t count)
{
    if (!r || !words)
        return;
    for (uint32_t i = 0; i < count && uint64_t(first) + i < r->glyphCount; ++i)
        (vertical ? r->glyphs[first + i].vMetric : r->glyphs[first + i].hMetric) = words[i];
}

void kglSetHMetrics(KglRepository* r, uint32_t first, const uint32_t* words, uint32_t count)
{
    setMetrics(r, false, first, words, count);
}
void kglSetVMetrics(KglRepository* r, uint32_t first, const uint32_t* words, uint32_t count)
{
    setMetrics(r, true, first, words, count);
}

int kglLongMetricCount(uint32_t n, uint32_t length, uint32_t* shortCount, uint32_t* longCount)
{
    if (length % 2)
        return 1;
    uint64_t w = length / 2;
    if (w <= n || w > 2 * uint64_t(n))
        return 2;
    if (longCount)
        *longCount = uint32_t(w - n);
    if (shortCount)
        *shortCount = uint32_t(2 * uint64_t(n) - w);
    return 0;
}

static int loadTable(KglRepository* r, const uint8_t* bytes, uint32_t length, bool vertical)
{
    uint32_t n = r->glyphCount, shortCount = 0, longCount = 0;
    int rc = kglLongMetricCount(n, length, &shortCount, &longCount);
    if (rc)
        return rc;
    auto u16 = [&](uint32_t at) { return uint16_t((bytes[at] << 8) | bytes[at + 1]); };
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t advance;
        int16_t bearing;
        if (i < longCount) {
            advance = u16(4 * i);
            bearing = int16_t(u16(4 * i + 2));
        } else {
            advance = u16(4 * (longCount - 1));
            bearing = int16_t(u16(4 * longCount + 2 * (i - longCount)));
        }
        (vertical ? r->glyphs[i].vMetric : r->glyphs[i].hMetric) = kglMetricWord(advance, bearing);
    }
    return 0;
}

int kglLoadMetrics(KglRepository* repository, const uint8_t* hmtx, uint32_t hmtxLength, const uint8_t* vmtx,
                   uint32_t vmtxLength)
{
    if (!repository)
        return 1;
    if (hmtx) {
        int rc = loadTable(repository, hmtx, hmtxLength, false);
        if (rc)
            return rc;
    }
    if (vmtx)
        return loadTable(repository, vmtx, vmtxLength, true);
    return 0;
}

static bool fitsU16(int64_t v) { return v >= 0 && v <= 0xFFFF; }
static bool fitsS16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

int kglRecalcMetrics(KglRepository* repository, int flags)
{
    if (!repository || flags == 0)
        return 0;
    int status = 0;
    for (uint32_t i = 0; i < repository->glyphCount; ++i) {
        int32_t si = -1, fd = 0, adv = 0, l = 0, b = 0, r = 0, t = 0;
        kglGetGlyphInfo(repository, int32_t(i), nullptr, &si, nullptr, nullptr, &fd, &adv, &l, &b, &r, &t);
        KglCffFont* font = kglCffSource(repository, si);
        CffFontDictRecord* dict = font && kglCffTopDict(font) ? kglCffFontDict(font, fd < 0 ? 0 : fd) : nullptr;
        int64_t advance, bearing, height, topBearing;
        if (dict) {
            advance = adv;
            bearing = l;
            height = 1000;
            if (dict->FontMatrix.cnt > 3 && dict->FontMatrix.array[3] > 0)
                height = std::llround(1.0 / dict->FontMatrix.array[3]);
            topBearing = int64_t(dict ? kglCffTopDict(font)->FontBBox[3] - float(t) : 0);
        } else {
            advance = 2048;
            bearing = int16_t(2048 + l - r) / 2;
            height = 2048;
            topBearing = int16_t(2048 + b - t) / 2;
        }
        KglGlyph& g = repository->glyphs[i];
        if (flags & KGL_METRICS_H) {
            if (fitsU16(advance) && fitsS16(bearing))
                g.hMetric = kglMetricWord(uint16_t(advance), int16_t(bearing));
            else
                status = SFNT_ERR_BAD_DATA;
        }
        if (flags & KGL_METRICS_V) {
            if (fitsU16(height) && fitsS16(topBearing))
                g.vMetric = kglMetricWord(uint16_t(height), int16_t(topBearing));
            else
                status = SFNT_ERR_BAD_DATA;
        }
    }
    return status;
}

// ---- predefined charsets and encodings ----

static const char* glyphName(KglRepository* repository, int32_t glyph)
{
    const char* name = nullptr;
    kglGetGlyphInfo(repository, glyph, nullptr, nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    return name;
}

bool kglCharsetMatches(KglRepository* repository, const char* (*nameOf)(uint16_t), uint32_t count)
{
    uint32_t n = kglGlyphCount(repository);
    if (n > count)
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const char* name = glyphName(repository, int32_t(i));
        const char* expected = nameOf(uint16_t(i));
        if (!name || !expected || std::strcmp(name, expected) != 0)
            return false;
    }
    return true;
}

int kglCffCharsetKind(KglRepository* repository)
{
    int kind = 0;
    if (kglCharsetMatches(repository, CffIsoAdobeCharsetName, CffIsoAdobeCharsetCount()))
        kind |= KGL_CHARSET_ISOADOBE;
    if (kglCharsetMatches(repository, CffExpertCharsetName, CffExpertCharsetCount()))
        kind |= KGL_CHARSET_EXPERT;
    if (kglCharsetMatches(repository, CffExpertSubsetCharsetName, CffExpertSubsetCharsetCount()))
        kind |= KGL_CHARSET_EXPERT_SUBSET;
    return kind;
}

bool kglEncodingMatches(KglRepository* repository, uint16_t (*sidOf)(uint8_t))
{
    if (!repository)
        return false;
    for (int code = 0; code < KGL_ENCODING_SIZE; ++code) {
        int32_t glyph = repository->encoding[code];
        const char* name = glyph >= 0 ? glyphName(repository, glyph) : nullptr;
        if (!name)
            name = ".notdef";
        uint16_t sid = sidOf(uint8_t(code));
        const char* expected = sid ? CffStandardString(sid) : nullptr;
        if (!expected)
            expected = ".notdef";
        if (std::strcmp(name, expected) != 0)
            return false;
    }
    return true;
}

int kglCffEncodingKind(KglRepository* repository)
{
    if (kglEncodingMatches(repository, CffStandardEncodingSid))
        return KGL_ENCODING_STANDARD;
    if (kglEncodingMatches(repository, CffExpertEncodingSid))
        return KGL_ENCODING_EXPERT;
    return 0;
}
