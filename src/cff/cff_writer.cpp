#include "cff/cff_writer.h"

#include "cff/cff_charstring.h"
#include "cff/cff_format.h"
#include "sfnt/sfnt_recalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

// Named, not anonymous: CffWriter, declared in the header and so seen by other
// files, holds these, and must hold no type that only this file can name.
namespace cffwriter {

enum class State { Idle, Set, Font, Ended };

enum OpKind : uint8_t { OP_MOVE, OP_LINE, OP_CURVE, OP_FLEX, OP_HINTMASK, OP_CNTRMASK };

struct PathOp {
    OpKind kind;
    uint32_t group;  // masks: the group index
    // As the reader delivered them: a charstring's 16.16 numbers and their
    // sums are exact in a double, so that a glyph read and written again
    // keeps every coordinate (a float holds 24 bits, too few for a
    // fraction beyond 256 units).
    double v[13];
};

struct Stem {
    double e0, e1;
    bool vert;
    bool operator<(const Stem& o) const
    {
        if (vert != o.vert) return vert < o.vert;
        if (e0 != o.e0) return e0 < o.e0;
        return e1 < o.e1;
    }
    bool operator==(const Stem& o) const { return vert == o.vert && e0 == o.e0 && e1 == o.e1; }
};

struct Glyph {
    std::string name;
    bool hasName = false;
    bool isCid = false;
    uint16_t cid = 0;
    uint8_t fd = 0;
    std::vector<uint8_t> codes;
    double width = 0;
    bool outOfRange = false;  // a number of its charstring does not fit 16.16
    uint32_t bodyOffset = 0;  // in the scratch stream
    uint32_t bodyLength = 0;
};

} // namespace cffwriter

using namespace cffwriter;

namespace {

// Charstring numbers: integers in their shortest form, fractions as 16.16.
// False, and nothing written, for a number no charstring can hold: a wrapped
// value would move the point elsewhere without a word.
bool putNumber(std::vector<uint8_t>& out, int64_t fixed)
{
    if (fixed < INT32_MIN || fixed > INT32_MAX)
        return false;
    if (fixed % 65536 == 0 && CffPutShortInt(out, int32_t(fixed / 65536)))
        return true;
    uint32_t f = uint32_t(int32_t(fixed));
    out.insert(out.end(), {255, uint8_t(f >> 24), uint8_t(f >> 16), uint8_t(f >> 8), uint8_t(f)});
    return true;
}

// Values far beyond the 16.16 range (and NaN) map to one that putNumber refuses.
int64_t toFixed(double v)
{
    constexpr int64_t kBeyond = int64_t(1) << 40;
    if (!(std::fabs(v) < 1e9))
        return kBeyond;
    return int64_t(std::llround(v * 65536.0));
}

void putOp(std::vector<uint8_t>& out, int op)
{
    if (op >= 1200) {
        out.push_back(12);
        out.push_back(uint8_t(op - 1200));
    } else {
        out.push_back(uint8_t(op));
    }
}

} // namespace

struct CffWriter {
    CffMemCallbacks mem{};
    CffStreamCallbacks stm{};
    long options = 0;
    State state = State::Idle;
    void* temp = nullptr;
    uint32_t tempLength = 0;

    std::vector<Glyph> glyphs;
    // The glyph being received.
    bool inGlyph = false;
    std::vector<PathOp> ops;
    std::vector<std::vector<Stem>> hintGroups;
    std::vector<std::vector<Stem>> counterGroups;
    std::vector<uint8_t> body;

    std::vector<uint8_t> font;  // the finished CFF
    // Delivery place of the glyph a font end refused with CFF_ERR_RANGE.
    int32_t refusedGlyph = -1;
};

namespace {

CffWriter* writerOf(CffGlyphCallbacks* cb) { return static_cast<CffWriter*>(cb->direct_ctx); }

void glyphEnd(CffGlyphCallbacks* cb);

int glyphBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    CffWriter* w = writerOf(cb);
    if (w && w->inGlyph) {
        // The previous glyph never ended (its source failed part way): keep
        // what it delivered as a complete charstring.
        glyphEnd(cb);
    }
    cb->info = info;
    if (!w || w->state != State::Font || !info)
        return CFF_GLYPH_FAIL;
    Glyph g;
    g.isCid = (info->flags & CFF_GLYPH_CID) != 0;
    g.cid = info->cid;
    g.fd = info->iFD;
    if (info->gname.ptr) {
        g.name = info->gname.ptr;
        g.hasName = true;
    }
    if (!g.isCid && !g.hasName)
        return CFF_GLYPH_FAIL;
    // A chain is at most one node per code; a longer one has a loop.
    int guard = 0;
    for (const CffEncoding* e = &info->encoding; e && guard < 256; e = e->next, ++guard)
        if (e->code >= 0 && e->code <= 255 &&
            std::find(g.codes.begin(), g.codes.end(), uint8_t(e->code)) == g.codes.end())
            g.codes.push_back(uint8_t(e->code));
    w->glyphs.push_back(std::move(g));
    w->inGlyph = true;
    w->ops.clear();
    w->hintGroups.clear();
    w->counterGroups.clear();
    return CFF_GLYPH_CONTINUE;
}

void glyphWidth(CffGlyphCallbacks* cb, double hAdv)
{
    CffWriter* w = writerOf(cb);
    if (w->inGlyph)
        w->glyphs.back().width = hAdv;
}

void addOp(CffWriter* w, OpKind kind, std::initializer_list<double> values)
{
    if (!w->inGlyph)
        return;
    PathOp op{kind, 0, {}};
    size_t i = 0;
    for (double v : values)
        op.v[i++] = v;
    w->ops.push_back(op);
}

void glyphMove(CffGlyphCallbacks* cb, double x, double y) { addOp(writerOf(cb), OP_MOVE, {x, y}); }
void glyphLine(CffGlyphCallbacks* cb, double x, double y) { addOp(writerOf(cb), OP_LINE, {x, y}); }
void glyphCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3)
{
    addOp(writerOf(cb), OP_CURVE, {x1, y1, x2, y2, x3, y3});
}
void glyphFlex(CffGlyphCallbacks* cb, double depth, double x1, double y1, double x2, double y2, double x3, double y3,
               double x4, double y4, double x5, double y5, double x6, double y6)
{
    addOp(writerOf(cb), OP_FLEX, {x1, y1, x2, y2, x3, y3, x4, y4, x5, y5, x6, y6, depth});
}

void glyphStem(CffGlyphCallbacks* cb, int flags, double e0, double e1)
{
    CffWriter* w = writerOf(cb);
    if (!w->inGlyph || !(w->options & CFF_WRITE_HINTS))
        return;
    Stem s{e0, e1, (flags & CFF_STEM_VERT) != 0};
    if (flags & CFF_STEM_CNTR) {
        if ((flags & CFF_STEM_NEW_GROUP) || w->counterGroups.empty()) {
            w->counterGroups.emplace_back();
            PathOp op{OP_CNTRMASK, uint32_t(w->counterGroups.size() - 1), {}};
            w->ops.push_back(op);
        }
        w->counterGroups.back().push_back(s);
        return;
    }
    if ((flags & CFF_STEM_NEW_HINTS) || w->hintGroups.empty()) {
        w->hintGroups.emplace_back();
        PathOp op{OP_HINTMASK, uint32_t(w->hintGroups.size() - 1), {}};
        w->ops.push_back(op);
    }
    w->hintGroups.back().push_back(s);
}

void glyphGenop(CffGlyphCallbacks*, int, const double*, int) {}
void glyphSeac(CffGlyphCallbacks*, double, double, int, int) {}

// The stem declarations and masks of a glyph, or nothing when it has no
// hints or more than a charstring may declare.
struct HintPlan {
    std::vector<Stem> stems;  // sorted, horizontal first
    bool masks = false;
};

HintPlan planHints(const CffWriter* w)
{
    HintPlan plan;
    for (const auto* groups : {&w->hintGroups, &w->counterGroups})
        for (const auto& g : *groups)
            plan.stems.insert(plan.stems.end(), g.begin(), g.end());
    std::sort(plan.stems.begin(), plan.stems.end());
    plan.stems.erase(std::unique(plan.stems.begin(), plan.stems.end()), plan.stems.end());
    if (plan.stems.size() > size_t(CFF_HINT_LIMIT))
        plan.stems.clear();
    plan.masks = w->hintGroups.size() > 1 || !w->counterGroups.empty();
    return plan;
}

void putMask(std::vector<uint8_t>& out, const HintPlan& plan, const std::vector<Stem>& group)
{
    size_t bytes = (plan.stems.size() + 7) / 8;
    size_t at = out.size();
    out.resize(at + bytes, 0);
    for (const Stem& s : group) {
        size_t i = size_t(std::lower_bound(plan.stems.begin(), plan.stems.end(), s) - plan.stems.begin());
        out[at + i / 8] |= uint8_t(0x80 >> (i % 8));
    }
}

// Encodes the received glyph without its width: the width goes in front
// when the font is built, as the first operand of the first operator, so
// that operator never takes more than 46 operands here. False when a number
// does not fit a charstring.
bool encodeBody(CffWriter* w, std::vector<uint8_t>& out)
{
    out.clear();
    bool fits = true;
    auto number = [&](int64_t fixed) { fits = putNumber(out, fixed) && fits; };
    HintPlan plan = planHints(w);
    if (!plan.stems.empty()) {
        for (bool vert : {false, true}) {
            int64_t edge = 0;
            int args = 0;
            for (const Stem& s : plan.stems) {
                if (s.vert != vert)
                    continue;
                int64_t e0 = toFixed(s.e0), e1 = toFixed(s.e1);
                number(e0 - edge);
                number(e1 - e0);
                edge = e1;
                args += 2;
                if (args >= 44) {
                    putOp(out, vert ? (plan.masks ? 23 : 3) : (plan.masks ? 18 : 1));
                    args = 0;
                    edge = 0;
                }
            }
            if (args)
                putOp(out, vert ? (plan.masks ? 23 : 3) : (plan.masks ? 18 : 1));
        }
    }
    int64_t cx = 0, cy = 0;
    bool moved = false;
    size_t i = 0;
    auto delta = [&](double x, double y) {
        int64_t fx = toFixed(x), fy = toFixed(y);
        number(fx - cx);
        number(fy - cy);
        cx = fx;
        cy = fy;
    };
    while (i < w->ops.size()) {
        const PathOp& op = w->ops[i];
        if (op.kind == OP_HINTMASK || op.kind == OP_CNTRMASK) {
            if (plan.masks && !plan.stems.empty()) {
                putOp(out, op.kind == OP_HINTMASK ? 19 : 20);
                putMask(out, plan, op.kind == OP_HINTMASK ? w->hintGroups[op.group] : w->counterGroups[op.group]);
            }
            ++i;
            continue;
        }
        if (op.kind == OP_MOVE) {
            delta(op.v[0], op.v[1]);
            putOp(out, 21);
            moved = true;
            ++i;
            continue;
        }
        if (!moved) {
            // A path must open with a move; an outline that does not gets one at the origin.
            number(-cx);
            number(-cy);
            putOp(out, 21);
            cx = cy = 0;
            moved = true;
        }
        if (op.kind == OP_FLEX) {
            for (int k = 0; k < 12; k += 2)
                delta(op.v[k], op.v[k + 1]);
            number(toFixed(op.v[12]));
            putOp(out, CffEscaped(35));
            ++i;
            continue;
        }
        // Runs of lines or curves share one operator.
        OpKind kind = op.kind;
        int per = kind == OP_LINE ? 2 : 6;
        int maxRun = kind == OP_LINE ? 22 : 7;
        int run = 0;
        while (i < w->ops.size() && w->ops[i].kind == kind && run < maxRun) {
            for (int k = 0; k < per; k += 2)
                delta(w->ops[i].v[k], w->ops[i].v[k + 1]);
            ++i;
            ++run;
        }
        putOp(out, kind == OP_LINE ? 5 : 8);
    }
    putOp(out, 14);
    return fits;
}

void glyphEnd(CffGlyphCallbacks* cb)
{
    CffWriter* w = writerOf(cb);
    cb->info = nullptr;
    if (!w->inGlyph)
        return;
    w->inGlyph = false;
    Glyph& g = w->glyphs.back();
    g.outOfRange = !encodeBody(w, w->body);
    g.bodyOffset = w->tempLength;
    g.bodyLength = uint32_t(w->body.size());
    if (w->temp && w->stm.write(&w->stm, w->temp, w->body.size(), reinterpret_cast<const char*>(w->body.data())) ==
                       w->body.size())
        w->tempLength += uint32_t(w->body.size());
    else
        g.bodyLength = UINT32_MAX;  // reported when the font is built
}

// String INDEX under construction.
struct Strings {
    std::vector<std::string> custom;
    std::unordered_map<std::string, uint32_t> sids;
    uint32_t sid(const std::string& s)
    {
        int standard = CffStandardSid(s.c_str());
        if (standard >= 0)
            return uint32_t(standard);
        auto it = sids.find(s);
        if (it != sids.end())
            return it->second;
        uint32_t id = uint32_t(391 + custom.size());
        custom.push_back(s);
        sids.emplace(s, id);
        return id;
    }
};

bool isAbsentMarker(const CffField& f, const void* defaults)
{
    switch (f.kind) {
    case CFF_FIELD_SID:
        return true;
    case CFF_FIELD_INT:
        return *static_cast<const int32_t*>(defaults) == -1;
    case CFF_FIELD_FLOAT:
        return *static_cast<const float*>(defaults) == -1.0f;
    case CFF_FIELD_LONGS:
    case CFF_FIELD_FLOATS:
    case CFF_FIELD_DELTAS:
        return true;
    default:
        return false;
    }
}

size_t fieldSize(const CffField& f)
{
    switch (f.kind) {
    case CFF_FIELD_SID: return sizeof(CffString);
    case CFF_FIELD_INT:
    case CFF_FIELD_BOOL:
    case CFF_FIELD_FLOAT: return 4;
    case CFF_FIELD_BBOX: return 16;
    default: return 4 + 4 * size_t(f.capacity);
    }
}

// Strings and arrays have nothing to write when empty.
bool hasValue(const CffField& f, const void* value)
{
    if (f.kind == CFF_FIELD_SID)
        return static_cast<const CffString*>(value)->ptr != nullptr;
    if (f.kind == CFF_FIELD_LONGS || f.kind == CFF_FIELD_FLOATS || f.kind == CFF_FIELD_DELTAS)
        return *static_cast<const int32_t*>(value) > 0;
    return true;
}

bool sameAsDefault(const CffField& f, const void* value, const void* defaults)
{
    if (f.kind == CFF_FIELD_SID)
        return static_cast<const CffString*>(value)->ptr == nullptr;
    if (f.kind == CFF_FIELD_LONGS || f.kind == CFF_FIELD_FLOATS || f.kind == CFF_FIELD_DELTAS)
        return *static_cast<const int32_t*>(value) <= 0;
    return std::memcmp(value, defaults, fieldSize(f)) == 0;
}

// Whether a value that equals its default is still written: one the font
// read spelled out is (kept as it was); else as the options say.
struct DefaultsRule {
    bool omit = false;      // CFF_WRITE_OMIT_DEFAULTS
    bool fromFont = false;  // the records were read from a font (CFF_TOP_READ)
};

bool writesDefault(const DefaultsRule& rule, CffPresentMask present, size_t field, bool absentMarker)
{
    if (rule.fromFont)
        return (present >> field) & 1;
    return !rule.omit && !absentMarker;
}

// Writes the fields of the accepted records (bit 1 << CffFieldRecord).
void putFields(std::vector<uint8_t>& out, unsigned accept, const CffTopDictRecord* top, const CffFontDictRecord* fd,
               Strings& strings, const DefaultsRule& rule)
{
    static const CffTopDictRecord kTopDefaults = [] {
        CffTopDictRecord t;
        CffInitTopDict(&t);
        return t;
    }();
    static const CffFontDictRecord kFontDefaults = [] {
        CffFontDictRecord f;
        CffInitFontDict(&f);
        return f;
    }();
    size_t count;
    const CffField* fields = CffFields(&count);
    auto* topRw = const_cast<CffTopDictRecord*>(top);
    auto* fdRw = const_cast<CffFontDictRecord*>(fd);
    for (size_t i = 0; i < count; ++i) {
        const CffField& f = fields[i];
        if (!(accept & (1u << f.record)))
            continue;
        const void* value = CffFieldPlace(f, topRw, fdRw);
        const void* defaults = CffFieldPlace(f, const_cast<CffTopDictRecord*>(&kTopDefaults),
                                             const_cast<CffFontDictRecord*>(&kFontDefaults));
        const bool topLevel = f.record == CFF_IN_TOP || f.record == CFF_IN_CID_TOP;
        const CffPresentMask present = topLevel ? (top ? top->present : 0) : fd->present;
        if (sameAsDefault(f, value, defaults) &&
            (!hasValue(f, value) || !writesDefault(rule, present, i, isAbsentMarker(f, defaults))))
            continue;
        switch (f.kind) {
        case CFF_FIELD_SID: {
            const char* text = static_cast<const CffString*>(value)->ptr;
            if (f.op == CffEscaped(21)) {
                // FSType rides in the PostScript string.
                continue;
            }
            CffPutDictNumber(out, strings.sid(text));
            break;
        }
        case CFF_FIELD_INT:
        case CFF_FIELD_BOOL:
            CffPutDictNumber(out, *static_cast<const int32_t*>(value));
            break;
        case CFF_FIELD_FLOAT:
            CffPutDictNumber(out, *static_cast<const float*>(value));
            break;
        case CFF_FIELD_BBOX:
            for (int k = 0; k < 4; ++k)
                CffPutDictNumber(out, static_cast<const float*>(value)[k]);
            break;
        case CFF_FIELD_LONGS: {
            const int32_t* cnt = static_cast<const int32_t*>(value);
            int n = std::min<int>(*cnt, f.capacity);
            for (int k = 0; k < n; ++k)
                CffPutDictNumber(out, cnt[1 + k]);
            break;
        }
        case CFF_FIELD_FLOATS:
        case CFF_FIELD_DELTAS: {
            const int32_t* cnt = static_cast<const int32_t*>(value);
            const float* values = reinterpret_cast<const float*>(cnt + 1);
            int n = std::min<int>(*cnt, f.capacity);
            double prev = 0;
            for (int k = 0; k < n; ++k) {
                // Deltas of the float values as the user sees them, so that
                // the reader's sums give them back.
                double v = values[k];
                CffPutDictNumber(out, f.kind == CFF_FIELD_DELTAS ? double(float(v - prev)) : v);
                prev = f.kind == CFF_FIELD_DELTAS ? prev + double(float(v - prev)) : v;
            }
            break;
        }
        }
        CffPutDictOp(out, f.op);
    }
}

// The PostScript string with FSType set as the record says.
std::string postScriptWithFsType(const CffTopDictRecord* top)
{
    std::string ps = top->PostScript.ptr ? top->PostScript.ptr : "";
    size_t at = ps.find("/FSType");
    if (at != std::string::npos) {
        size_t end = ps.find("def", at);
        end = end == std::string::npos ? ps.size() : end + 3;
        while (end < ps.size() && ps[end] == ' ')
            ++end;
        ps.erase(at, end - at);
    }
    if (top->FSType != -1)
        ps = "/FSType " + std::to_string(top->FSType) + " def" + (ps.empty() ? "" : " ") + ps;
    return ps;
}

struct Layout {
    uint32_t charset = 0, encoding = 0, fdSelect = 0, charStrings = 0, fdArray = 0;
    std::vector<uint32_t> privateOffsets;
    std::vector<uint32_t> privateSizes;
};

std::vector<uint8_t> buildTopDict(const CffTopDictRecord* top, bool cid, const Layout& at, Strings& strings,
                                  const DefaultsRule& rule)
{
    std::vector<uint8_t> d;
    if (cid) {
        CffPutDictNumber(d, strings.sid(top->Registry.ptr ? top->Registry.ptr : "Adobe"));
        CffPutDictNumber(d, strings.sid(top->Ordering.ptr ? top->Ordering.ptr : "Identity"));
        CffPutDictNumber(d, top->Supplement < 0 ? 0 : top->Supplement);
        CffPutDictOp(d, CffEscaped(30));
    }
    unsigned accept = (1u << CFF_IN_TOP) | (cid ? (1u << CFF_IN_CID_TOP) : (1u << CFF_IN_FONT));
    const CffFontDictRecord* fd0 = top->FDArray.cnt > 0 && top->FDArray.array ? &top->FDArray.array[0] : nullptr;
    CffFontDictRecord fallback;
    CffInitFontDict(&fallback);
    putFields(d, accept, top, fd0 ? fd0 : &fallback, strings, rule);
    std::string ps = postScriptWithFsType(top);
    if (!ps.empty()) {
        CffPutDictNumber(d, strings.sid(ps));
        CffPutDictOp(d, CffEscaped(21));
    }
    CffPutDictInt5(d, int32_t(at.charset));
    CffPutDictOp(d, 15);
    // The Standard Encoding is the default and needs no entry.
    if (!cid && at.encoding != CFF_ENCODING_STANDARD) {
        CffPutDictInt5(d, int32_t(at.encoding));
        CffPutDictOp(d, 16);
    }
    CffPutDictInt5(d, int32_t(at.charStrings));
    CffPutDictOp(d, 17);
    if (cid) {
        CffPutDictInt5(d, int32_t(at.fdArray));
        CffPutDictOp(d, CffEscaped(36));
        CffPutDictInt5(d, int32_t(at.fdSelect));
        CffPutDictOp(d, CffEscaped(37));
    } else {
        CffPutDictInt5(d, int32_t(at.privateSizes.empty() ? 0 : at.privateSizes[0]));
        CffPutDictInt5(d, int32_t(at.privateOffsets.empty() ? 0 : at.privateOffsets[0]));
        CffPutDictOp(d, 18);
    }
    return d;
}

std::vector<uint8_t> buildPrivate(const CffFontDictRecord* fd, double defaultWidth, double nominalWidth,
                                  Strings& strings, const DefaultsRule& rule)
{
    std::vector<uint8_t> d;
    putFields(d, 1u << CFF_IN_PRIVATE, nullptr, fd, strings, rule);
    if (defaultWidth != 0 || (rule.fromFont && (fd->present & CFF_PRESENT_DEFAULT_WIDTH))) {
        CffPutDictNumber(d, defaultWidth);
        CffPutDictOp(d, 20);
    }
    if (nominalWidth != 0 || (rule.fromFont && (fd->present & CFF_PRESENT_NOMINAL_WIDTH))) {
        CffPutDictNumber(d, nominalWidth);
        CffPutDictOp(d, 21);
    }
    return d;
}

std::vector<uint8_t> buildFontDict(const CffFontDictRecord* fd, uint32_t privateSize, uint32_t privateOffset,
                                   Strings& strings, const DefaultsRule& rule)
{
    std::vector<uint8_t> d;
    if (fd->FontName.ptr) {
        CffPutDictNumber(d, strings.sid(fd->FontName.ptr));
        CffPutDictOp(d, CffEscaped(38));
    }
    putFields(d, 1u << CFF_IN_FONT, nullptr, fd, strings, rule);
    CffPutDictInt5(d, int32_t(privateSize));
    CffPutDictInt5(d, int32_t(privateOffset));
    CffPutDictOp(d, 18);
    return d;
}

// charset: format 0 or 2, whichever is smaller.
std::vector<uint8_t> buildCharset(const std::vector<uint16_t>& ids)
{
    std::vector<uint8_t> out;
    size_t n = ids.size();
    std::vector<std::pair<uint16_t, uint16_t>> ranges;  // first, nLeft
    for (size_t g = 1; g < n; ++g) {
        if (!ranges.empty() && ranges.back().second < 65535 &&
            uint32_t(ranges.back().first) + ranges.back().second + 1 == ids[g])
            ++ranges.back().second;
        else
            ranges.emplace_back(ids[g], 0);
    }
    if (ranges.size() * 4 < (n > 0 ? n - 1 : 0) * 2) {
        out.push_back(2);
        for (auto& r : ranges)
            out.insert(out.end(), {uint8_t(r.first >> 8), uint8_t(r.first), uint8_t(r.second >> 8), uint8_t(r.second)});
    } else {
        out.push_back(0);
        for (size_t g = 1; g < n; ++g)
            out.insert(out.end(), {uint8_t(ids[g] >> 8), uint8_t(ids[g])});
    }
    return out;
}

// The Encoding of a name-keyed font: a predefined one when it gives every
// glyph exactly its codes, else formats 0 or 1, which give glyphs 1 to n one
// code each in glyph order. A glyph without a code among them (a row grown or
// pasted in) gets code 0, which no custom Encoding uses for a character and
// fontTools reads, as it writes it, as "no code". Supplements, which fontTools
// and OTS refuse, carry only what the formats cannot: a glyph's second and
// later codes, code 0 itself, and the codes of glyphs beyond the format's
// reach.
struct EncodingPlan {
    int predefined = -1;         // CFF_ENCODING_STANDARD, CFF_ENCODING_EXPERT or -1: bytes below
    std::vector<uint8_t> bytes;
};

// Which codes of the glyphs a predefined encoding must give: all of them, or
// those of glyphs it gives a code under their own names (a glyph that took
// its codes under another name, pasted over a coded glyph or renamed, then
// goes without them).
enum class CodesKept { All, OwnNames };

// Whether a predefined encoding maps exactly the codes the glyphs carry,
// looked up as readers do: the code's SID names the first glyph of that name.
bool matchesPredefined(const std::vector<Glyph>& glyphs, const std::vector<uint16_t>& sids,
                       uint16_t (*sidOfCode)(uint8_t), CodesKept kept = CodesKept::All)
{
    std::vector<int32_t> wanted(256, -1);
    size_t given = 0, left = 0;
    for (size_t g = 1; g < glyphs.size(); ++g) {
        // A glyph with a code under its own name keeps every code (a second
        // one it had from the start stays, in a supplement).
        const auto& codes = glyphs[g].codes;
        const bool keeps = kept == CodesKept::All ||
                           std::any_of(codes.begin(), codes.end(), [&](uint8_t c) { return sidOfCode(c) == sids[g]; });
        for (uint8_t c : codes) {
            if (keeps)
                wanted[c] = int32_t(g);
            ++(keeps ? given : left);
        }
    }
    // An encoding that would leave out as many codes as it gives is not the
    // font's (an Encoding of other names matches none of its codes).
    if (kept == CodesKept::OwnNames && left >= given)
        return false;
    std::unordered_map<uint16_t, int32_t> firstOfSid;
    for (size_t g = glyphs.size(); g-- > 1;)
        firstOfSid[sids[g]] = int32_t(g);
    for (int c = 0; c < 256; ++c) {
        uint16_t sid = sidOfCode(uint8_t(c));
        auto it = sid ? firstOfSid.find(sid) : firstOfSid.end();
        if ((it == firstOfSid.end() ? -1 : it->second) != wanted[c])
            return false;
    }
    return true;
}

constexpr uint8_t kNoCode = 0;     // what formats 0 and 1 give a glyph without a code
constexpr size_t kMaxCodes = 255;  // of format 0; also the most ranges of format 1 and supplements

EncodingPlan buildEncoding(const std::vector<Glyph>& glyphs, const std::vector<uint16_t>& sids)
{
    EncodingPlan plan;
    if (matchesPredefined(glyphs, sids, CffStandardEncodingSid)) {
        plan.predefined = CFF_ENCODING_STANDARD;
        return plan;
    }
    if (matchesPredefined(glyphs, sids, CffExpertEncodingSid)) {
        plan.predefined = CFF_ENCODING_EXPERT;
        return plan;
    }
    // Each glyph's lowest code other than code 0 goes in the format; -1: none.
    std::vector<int> first(glyphs.size(), -1);
    size_t last = 0;  // the last glyph with such a code
    for (size_t g = 1; g < glyphs.size(); ++g) {
        for (uint8_t c : glyphs[g].codes)
            if (c != kNoCode && (first[g] < 0 || c < first[g]))
                first[g] = c;
        if (first[g] >= 0)
            last = g;
    }
    bool gaps = false;
    for (size_t g = 1; g <= last; ++g)
        gaps = gaps || first[g] < 0;

    // Format 1: runs of consecutive codes on consecutive glyphs; a glyph
    // without a code is a run of its own at code 0, which fontTools reads as
    // a code, so the format serves such glyphs only where format 0 cannot.
    std::vector<std::pair<uint8_t, uint8_t>> ranges;  // first code, codes left
    for (size_t g = 1; g <= last; ++g) {
        const int code = first[g];
        if (code >= 0 && !ranges.empty() && first[g - 1] >= 0 && ranges.back().second < 255 &&
            ranges.back().first + ranges.back().second + 1 == code)
            ++ranges.back().second;
        else
            ranges.emplace_back(code < 0 ? kNoCode : uint8_t(code), 0);
    }
    const bool format0 = last <= kMaxCodes;
    const bool format1 = ranges.size() <= kMaxCodes && (!format0 || (!gaps && 2 * ranges.size() < last));
    // Glyphs 1 to covered take their first code from the format.
    const size_t covered = format1 || format0 ? last : kMaxCodes;

    std::vector<std::pair<uint8_t, uint16_t>> sups;
    for (size_t g = 1; g < glyphs.size(); ++g)
        for (uint8_t c : glyphs[g].codes)
            if (g > covered || c != first[g])
                sups.emplace_back(c, sids[g]);
    std::sort(sups.begin(), sups.end());
    sups.erase(std::unique(sups.begin(), sups.end()), sups.end());
    // Supplements are refused by fontTools and OTS. A font of a predefined
    // Encoding whose codes went to glyphs of other names (coded glyphs far
    // beyond the formats' reach, as in most large Latin fonts) keeps its
    // Encoding, and those glyphs go without the codes: 'cmap' carries them.
    if (!sups.empty()) {
        using Predefined = std::pair<int, uint16_t (*)(uint8_t)>;
        for (auto [kind, sidOfCode] : {Predefined{CFF_ENCODING_STANDARD, CffStandardEncodingSid},
                                       Predefined{CFF_ENCODING_EXPERT, CffExpertEncodingSid}})
            if (matchesPredefined(glyphs, sids, sidOfCode, CodesKept::OwnNames)) {
                plan.predefined = kind;
                return plan;
            }
    }
    if (sups.size() > kMaxCodes)
        sups.resize(kMaxCodes);

    const uint8_t supplementBit = sups.empty() ? 0 : 0x80;
    std::vector<uint8_t>& out = plan.bytes;
    if (format1) {
        out.push_back(uint8_t(1 | supplementBit));
        out.push_back(uint8_t(ranges.size()));
        for (auto& r : ranges)
            out.insert(out.end(), {r.first, r.second});
    } else {
        out.push_back(supplementBit);
        out.push_back(uint8_t(covered));
        for (size_t g = 1; g <= covered; ++g)
            out.push_back(first[g] < 0 ? kNoCode : uint8_t(first[g]));
    }
    if (!sups.empty()) {
        out.push_back(uint8_t(sups.size()));
        for (auto& sup : sups)
            out.insert(out.end(), {sup.first, uint8_t(sup.second >> 8), uint8_t(sup.second)});
    }
    return plan;
}

std::vector<uint8_t> buildFdSelect(const std::vector<Glyph>& glyphs)
{
    std::vector<std::pair<uint16_t, uint8_t>> ranges;
    for (size_t g = 0; g < glyphs.size(); ++g)
        if (ranges.empty() || ranges.back().second != glyphs[g].fd)
            ranges.emplace_back(uint16_t(g), glyphs[g].fd);
    std::vector<uint8_t> out;
    if (ranges.size() * 3 + 4 < glyphs.size()) {
        out.push_back(3);
        out.push_back(uint8_t(ranges.size() >> 8));
        out.push_back(uint8_t(ranges.size()));
        for (auto& r : ranges)
            out.insert(out.end(), {uint8_t(r.first >> 8), uint8_t(r.first), r.second});
        out.push_back(uint8_t(glyphs.size() >> 8));
        out.push_back(uint8_t(glyphs.size()));
    } else {
        out.push_back(0);
        for (const Glyph& g : glyphs)
            out.push_back(g.fd);
    }
    return out;
}

// The most frequent width of the glyphs of one font dictionary.
double commonWidth(const std::vector<Glyph>& glyphs, uint8_t fd)
{
    std::map<double, uint32_t> counts;
    for (const Glyph& g : glyphs)
        if (g.fd == fd)
            ++counts[g.width];
    double best = 0;
    uint32_t bestCount = 0;
    for (auto& c : counts)
        if (c.second > bestCount) {
            best = c.first;
            bestCount = c.second;
        }
    return best;
}

// Whether every width of font dictionary fd's glyphs is its default width or
// a charstring number away from the nominal one.
bool widthsFit(const std::vector<Glyph>& glyphs, uint8_t fd, double defaultWidth, double nominalWidth)
{
    for (const Glyph& g : glyphs) {
        if (g.fd != fd || g.width == defaultWidth)
            continue;
        const int64_t step = toFixed(g.width - nominalWidth);
        if (step < INT32_MIN || step > INT32_MAX)
            return false;
    }
    return true;
}

int buildFont(CffWriter* w, const CffTopDictRecord* top)
{
    if (w->inGlyph) {
        CffGlyphCallbacks cb = CffWriteGlyphCallbacks;
        cb.direct_ctx = w;
        glyphEnd(&cb);
    }
    bool cid = (top->flags & CFF_TOP_CID) != 0;
    DefaultsRule defaultsRule;
    defaultsRule.omit = (w->options & CFF_WRITE_OMIT_DEFAULTS) != 0;
    defaultsRule.fromFont = (top->flags & CFF_TOP_READ) != 0;
    std::vector<Glyph>& glyphs = w->glyphs;
    if (glyphs.empty()) {
        // A font needs its .notdef.
        Glyph g;
        g.name = ".notdef";
        g.hasName = true;
        g.isCid = cid;
        std::vector<uint8_t> body{14};
        g.bodyOffset = w->tempLength;
        g.bodyLength = 1;
        if (!w->temp || w->stm.write(&w->stm, w->temp, 1, reinterpret_cast<const char*>(body.data())) != 1)
            return CFF_ERR_STREAM;
        w->tempLength += 1;
        glyphs.push_back(g);
    }
    if (glyphs.size() > 65535)
        return CFF_ERR_TOO_BIG;
    if (cid && !(w->options & CFF_WRITE_KEEP_ORDER))
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.cid < b.cid; });
    uint32_t fdCount = cid ? uint32_t(std::max(1, std::min(256, int(top->FDArray.cnt)))) : 1;
    uint32_t maxCid = 0;
    for (Glyph& g : glyphs) {
        if (g.bodyLength == UINT32_MAX)
            return CFF_ERR_STREAM;
        if (cid && !g.isCid)
            return CFF_ERR_GLYPH_CID;
        if (!cid && !g.hasName)
            return CFF_ERR_GLYPH_NAME;
        if (g.outOfRange) {
            w->refusedGlyph = int32_t(&g - glyphs.data());
            return CFF_ERR_RANGE;
        }
        if (g.fd >= fdCount)
            g.fd = uint8_t(fdCount - 1);
        if (!cid)
            g.fd = 0;
        maxCid = std::max<uint32_t>(maxCid, g.cid);
    }

    // The scratch stream holds every glyph's charstring body.
    const uint8_t* bodies = nullptr;
    if (w->tempLength > 0) {
        char* p = nullptr;
        if (w->stm.seek(&w->stm, w->temp, 0) != 0 || w->stm.read(&w->stm, w->temp, &p) < w->tempLength || !p)
            return CFF_ERR_STREAM;
        bodies = reinterpret_cast<const uint8_t*>(p);
    }

    Strings strings;
    std::vector<uint16_t> ids(glyphs.size());
    for (size_t g = 0; g < glyphs.size(); ++g) {
        uint32_t id = cid ? glyphs[g].cid : strings.sid(glyphs[g].name);
        if (id > 65535)
            return CFF_ERR_TOO_BIG;
        ids[g] = uint16_t(id);
    }

    CffFontDictRecord fallback;
    CffInitFontDict(&fallback);
    auto fontDict = [&](uint32_t i) -> const CffFontDictRecord* {
        return int32_t(i) < top->FDArray.cnt && top->FDArray.array ? &top->FDArray.array[i] : &fallback;
    };
    CffTopDictRecord topCopy = *top;
    if (cid && topCopy.CIDCount <= int32_t(maxCid))
        topCopy.CIDCount = int32_t(maxCid + 1);
    if (cid && !topCopy.FDArray.array) {
        topCopy.FDArray.cnt = 1;
        topCopy.FDArray.array = &fallback;
    }

    // Charstrings with their widths in front.
    std::vector<double> defaults(fdCount), nominals(fdCount);
    std::vector<std::vector<uint8_t>> privates(fdCount);
    for (uint32_t i = 0; i < fdCount; ++i) {
        // A font's own widths stay while every width can be written against
        // them (an edited one may not), so the Private DICT says what it said.
        const CffPrivateDictRecord& own = fontDict(i)->Private;
        if (defaultsRule.fromFont && widthsFit(glyphs, uint8_t(i), own.defaultWidthX, own.nominalWidthX)) {
            defaults[i] = own.defaultWidthX;
            nominals[i] = own.nominalWidthX;
        } else {
            defaults[i] = nominals[i] = commonWidth(glyphs, uint8_t(i));
        }
        privates[i] = buildPrivate(fontDict(i), defaults[i], nominals[i], strings, defaultsRule);
    }
    std::vector<uint32_t> csEnds;
    csEnds.reserve(glyphs.size());
    std::vector<uint8_t> widthBytes;
    uint64_t csTotal = 0;
    for (const Glyph& g : glyphs) {
        widthBytes.clear();
        if (g.width != defaults[g.fd] && !putNumber(widthBytes, toFixed(g.width - nominals[g.fd]))) {
            w->refusedGlyph = int32_t(&g - glyphs.data());
            return CFF_ERR_RANGE;
        }
        csTotal += widthBytes.size() + g.bodyLength;
        if (csTotal > 0xfffffff0u)
            return CFF_ERR_TOO_BIG;
        csEnds.push_back(uint32_t(csTotal));
    }

    std::vector<uint8_t> charset = buildCharset(ids);
    EncodingPlan encodingPlan = cid ? EncodingPlan() : buildEncoding(glyphs, ids);
    std::vector<uint8_t>& encoding = encodingPlan.bytes;
    std::vector<uint8_t> fdSelect = cid ? buildFdSelect(glyphs) : std::vector<uint8_t>();

    std::string fontName;
    if (cid)
        fontName = top->CIDFontName.ptr ? top->CIDFontName.ptr : (fontDict(0)->FontName.ptr ? fontDict(0)->FontName.ptr : "");
    else
        fontName = fontDict(0)->FontName.ptr ? fontDict(0)->FontName.ptr : "";
    if (fontName.empty())
        fontName = "Untitled";

    // Every dictionary is measured with its offsets in the fixed 5-byte
    // form, so the sizes do not depend on where things land.
    Layout layout;
    // Any custom offset is written in the 5-byte form; the placeholder only
    // keeps the Encoding entry in the first measure.
    layout.encoding = encodingPlan.predefined >= 0 ? uint32_t(encodingPlan.predefined) : CFF_ENCODING_EXPERT + 1;
    layout.privateOffsets.assign(fdCount, 0);
    layout.privateSizes.assign(fdCount, 0);
    for (uint32_t i = 0; i < fdCount; ++i)
        layout.privateSizes[i] = uint32_t(privates[i].size());
    std::vector<std::vector<uint8_t>> fontDicts;
    if (cid)
        for (uint32_t i = 0; i < fdCount; ++i)
            fontDicts.push_back(buildFontDict(fontDict(i), 0, 0, strings, defaultsRule));
    std::vector<uint8_t> topDict = buildTopDict(&topCopy, cid, layout, strings, defaultsRule);

    std::vector<uint8_t> head{1, 0, 4, 4};
    std::vector<uint8_t> nameIndex, topIndex, stringIndex, gsubrIndex{0, 0};
    CffPutIndex(nameIndex, {fontName});
    CffPutIndex(topIndex, {std::string(topDict.begin(), topDict.end())});
    CffPutIndex(stringIndex, strings.custom);
    uint64_t pos = head.size() + nameIndex.size() + topIndex.size() + stringIndex.size() + gsubrIndex.size();
    layout.charset = uint32_t(pos);
    pos += charset.size();
    layout.encoding = encodingPlan.predefined >= 0 ? uint32_t(encodingPlan.predefined) : uint32_t(pos);
    pos += encoding.size();
    layout.fdSelect = uint32_t(pos);
    pos += fdSelect.size();
    layout.charStrings = uint32_t(pos);
    std::vector<uint8_t> csIndexHead;
    CffPutIndexOffsets(csIndexHead, csEnds);
    pos += csIndexHead.size() + csTotal;
    layout.fdArray = uint32_t(pos);
    std::vector<uint8_t> fdIndex;
    if (cid) {
        std::vector<std::string> items;
        for (auto& d : fontDicts)
            items.emplace_back(d.begin(), d.end());
        CffPutIndex(fdIndex, items);
        pos += fdIndex.size();
    }
    for (uint32_t i = 0; i < fdCount; ++i) {
        layout.privateOffsets[i] = uint32_t(pos);
        pos += privates[i].size();
    }
    if (pos > 0x7fffffff)
        return CFF_ERR_TOO_BIG;

    // Second pass with the offsets; the sizes stay as measured.
    Strings check = strings;
    topDict = buildTopDict(&topCopy, cid, layout, check, defaultsRule);
    topIndex.clear();
    CffPutIndex(topIndex, {std::string(topDict.begin(), topDict.end())});
    if (cid) {
        fdIndex.clear();
        std::vector<std::string> items;
        for (uint32_t i = 0; i < fdCount; ++i) {
            auto d = buildFontDict(fontDict(i), layout.privateSizes[i], layout.privateOffsets[i], check, defaultsRule);
            items.emplace_back(d.begin(), d.end());
        }
        CffPutIndex(fdIndex, items);
    }

    std::vector<uint8_t>& out = w->font;
    out.clear();
    out.reserve(size_t(pos));
    for (const auto* part : {&head, &nameIndex, &topIndex, &stringIndex, &gsubrIndex, &charset, &encoding, &fdSelect,
                             &csIndexHead})
        out.insert(out.end(), part->begin(), part->end());
    for (const Glyph& g : glyphs) {
        widthBytes.clear();
        if (g.width != defaults[g.fd])
            putNumber(widthBytes, toFixed(g.width - nominals[g.fd]));
        out.insert(out.end(), widthBytes.begin(), widthBytes.end());
        if (g.bodyLength)
            out.insert(out.end(), bodies + g.bodyOffset, bodies + g.bodyOffset + g.bodyLength);
    }
    out.insert(out.end(), fdIndex.begin(), fdIndex.end());
    for (auto& p : privates)
        out.insert(out.end(), p.begin(), p.end());
    if (out.size() != pos)
        return CFF_ERR_STATE;
    return CFF_OK;
}

} // namespace

const CffGlyphCallbacks CffWriteGlyphCallbacks = {
    nullptr,    nullptr,   nullptr,   glyphBegin, glyphWidth, glyphMove, glyphLine,
    glyphCurve, glyphStem, glyphFlex, glyphGenop, glyphSeac,  glyphEnd,
};

CffWriter* CffWriteNew(CffMemCallbacks* mem, CffStreamCallbacks* stm, uint32_t version)
{
    if (!stm || !stm->open || !stm->write || !stm->read || !stm->seek ||
        (version >> 16) != (CFF_WRITE_VERSION >> 16) || (version & 0xffff) > (CFF_WRITE_VERSION & 0xffff))
        return nullptr;
    void* block = mem && mem->manage ? mem->manage(mem, nullptr, sizeof(CffWriter)) : std::malloc(sizeof(CffWriter));
    if (!block)
        return nullptr;
    CffWriter* w = new (block) CffWriter();
    if (mem)
        w->mem = *mem;
    w->stm = *stm;
    return w;
}

void CffWriteFree(CffWriter* w)
{
    if (!w)
        return;
    CffMemCallbacks mem = w->mem;
    w->~CffWriter();
    if (mem.manage)
        mem.manage(&mem, w, 0);
    else
        std::free(w);
}

int CffWriteBeginSet(CffWriter* w, long options)
{
    if (!w)
        return CFF_ERR_STATE;
    w->options = options;
    w->state = State::Set;
    w->glyphs.clear();
    w->font.clear();
    return CFF_OK;
}

int CffWriteBeginFont(CffWriter* w, const void*)
{
    if (!w || w->state != State::Set)
        return CFF_ERR_STATE;
    w->temp = w->stm.open(&w->stm, CFF_STREAM_TEMP, 0);
    if (!w->temp)
        return CFF_ERR_STREAM;
    w->tempLength = 0;
    w->glyphs.clear();
    w->inGlyph = false;
    w->refusedGlyph = -1;
    w->state = State::Font;
    return CFF_OK;
}

int CffWriteEndFont(CffWriter* w, const CffTopDictRecord* top)
{
    if (!w || w->state != State::Font || !top)
        return CFF_ERR_STATE;
    int res = buildFont(w, top);
    if (w->stm.close)
        w->stm.close(&w->stm, w->temp);
    w->temp = nullptr;
    w->glyphs.clear();
    w->glyphs.shrink_to_fit();
    w->state = res == CFF_OK ? State::Ended : State::Set;
    return res;
}

int CffWriteEndSet(CffWriter* w)
{
    if (!w || w->state != State::Ended) {
        if (w)
            w->state = State::Idle;
        return CFF_ERR_STATE;
    }
    w->state = State::Idle;
    void* out = w->stm.open(&w->stm, CFF_STREAM_OUTPUT, 0);
    if (!out)
        return CFF_ERR_STREAM;
    size_t written = w->stm.write(&w->stm, out, w->font.size(), reinterpret_cast<const char*>(w->font.data()));
    if (w->stm.close)
        w->stm.close(&w->stm, out);
    bool ok = written == w->font.size();
    w->font.clear();
    w->font.shrink_to_fit();
    return ok ? CFF_OK : CFF_ERR_STREAM;
}

const char* CffWriteErrorText(int code) { return CffErrorText(code); }

int32_t CffWriteRefusedGlyph(const CffWriter* w) { return w ? w->refusedGlyph : -1; }
