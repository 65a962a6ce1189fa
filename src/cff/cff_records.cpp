/*
 * Supplies the error texts, the initial values of the font records and a ready-made set of glyph
 * callbacks that measures a glyph instead of drawing it. The measuring callbacks share one
 * CffGlyphMetrics block, reached through the direct context: begin clears it, width and path calls
 * accumulate floats in it, and end turns these into integers. Curves rely on the current point
 * left by the call before, so path calls must arrive in drawing order.
 */
#include "cff/cff_records.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

const char* const kErrorTexts[CFF_ERR_COUNT] = {
    "no error",
    "out of memory",
    "stream error",
    "interface version not supported",
    "not a CFF font",
    "INDEX or offset outside the data",
    "bad DICT data",
    "bad charset, encoding or FDSelect",
    "bad charstring",
    "charstring operand stack overflow or underflow",
    "subroutines nested too deep",
    "subroutine number out of range",
    "no such glyph",
    "call out of order",
    "glyph has no name",
    "glyph has no CID",
    "font too big for the CFF format",
    "glyph delivery stopped",
    "coordinate or width beyond the charstring number range",
};

void growBounds(CffGlyphMetrics* m, float x, float y)
{
    // The first point becomes the whole box; growing from the zeroed fields would wrongly take in
    // the origin.
    if (!m->havePoint) {
        m->fLeft = m->fRight = x;
        m->fBottom = m->fTop = y;
        m->havePoint = 1;
        return;
    }
    if (x < m->fLeft) m->fLeft = x;
    if (x > m->fRight) m->fRight = x;
    if (y < m->fBottom) m->fBottom = y;
    if (y > m->fTop) m->fTop = y;
}

// Extremes of one coordinate of a cubic: the roots of its derivative.
void cubicExtremes(float p0, float p1, float p2, float p3, double* t, int* n)
{
    // Coefficients of the derivative divided by 3, which leaves its roots unchanged. For 0, 1, 1,
    // 0 they are a = 0, b = -2, c = 1, so the linear branch gives t = 0.5, where the curve reaches
    // 0.75.
    double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    double b = 2.0 * (p0 - 2.0 * p1 + p2);
    double c = p1 - p0;
    *n = 0;
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) {
            double r = -c / b;
            if (r > 0 && r < 1) t[(*n)++] = r;
        }
        return;
    }
    double d = b * b - 4 * a * c;
    // Without a real root the coordinate runs one way only, and the end points already bound it.
    if (d < 0)
        return;
    double s = std::sqrt(d);
    // Roots at or beyond 0 and 1 are dropped because the caller adds the end points itself. At
    // most two remain, which is the room t has.
    for (double r : {(-b + s) / (2 * a), (-b - s) / (2 * a)})
        if (r > 0 && r < 1) t[(*n)++] = r;
}

double cubicAt(double p0, double p1, double p2, double p3, double t)
{
    double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

CffGlyphMetrics* metricsOf(CffGlyphCallbacks* cb) { return static_cast<CffGlyphMetrics*>(cb->direct_ctx); }

int metricsBegin(CffGlyphCallbacks* cb, CffGlyphInfo* info)
{
    CffGlyphMetrics* m = metricsOf(cb);
    cb->info = info;
    // The flags are the caller's input and must survive the clearing; results of the previous
    // glyph do not.
    int32_t flags = m->flags;
    std::memset(m, 0, sizeof(*m));
    m->flags = flags;
    return CFF_GLYPH_CONTINUE;
}

void metricsWidth(CffGlyphCallbacks* cb, double w) { metricsOf(cb)->fWidth = w; }

void metricsMove(CffGlyphCallbacks* cb, double x, double y)
{
    CffGlyphMetrics* m = metricsOf(cb);
    m->x0 = x;
    m->y0 = y;
    growBounds(m, x, y);
}

void metricsLine(CffGlyphCallbacks* cb, double x, double y) { metricsMove(cb, x, y); }

void metricsCurve(CffGlyphCallbacks* cb, double x1, double y1, double x2, double y2, double x3, double y3)
{
    CffGlyphMetrics* m = metricsOf(cb);
    double t[2];
    int n;
    cubicExtremes(m->x0, x1, x2, x3, t, &n);
    // Passing y3, which the end point adds anyway, lets this call widen the box in x alone.
    for (int i = 0; i < n; ++i)
        growBounds(m, float(cubicAt(m->x0, x1, x2, x3, t[i])), y3);
    cubicExtremes(m->y0, y1, y2, y3, t, &n);
    for (int i = 0; i < n; ++i)
        growBounds(m, x3, float(cubicAt(m->y0, y1, y2, y3, t[i])));
    // Must come last: x0 and y0 are the curve's start until this replaces them.
    metricsMove(cb, x3, y3);
}

void metricsEnd(CffGlyphCallbacks* cb)
{
    CffGlyphMetrics* m = metricsOf(cb);
    cb->info = nullptr;
    if (m->havePoint) {
        // Rounding outward keeps the outline inside: -0.5 to 10.2 becomes -1 to 11.
        m->left = int32_t(std::floor(m->fLeft));
        m->bottom = int32_t(std::floor(m->fBottom));
        m->right = int32_t(std::ceil(m->fRight));
        m->top = int32_t(std::ceil(m->fTop));
    } else {
        m->left = m->bottom = m->right = m->top = 0;
    }
    m->width = int32_t(std::lround(m->fWidth));
}

} // namespace

const char* CffErrorText(int code)
{
    return code >= 0 && code < CFF_ERR_COUNT ? kErrorTexts[code] : "unknown error";
}

CffString* CffTopDictStrings(CffTopDictRecord* top, int index)
{
    CffString* fields[CFF_TOP_STRING_COUNT] = {
        &top->version,     &top->Notice,   &top->Copyright, &top->FullName,   &top->FamilyName,  &top->Weight,
        &top->CIDFontName, &top->Registry, &top->Ordering,  &top->PostScript, &top->BaseFontName,
    };
    return index >= 0 && index < CFF_TOP_STRING_COUNT ? fields[index] : nullptr;
}

void CffInitFontDict(CffFontDictRecord* fd)
{
    // Pointers are overwritten, not freed, so a filled record must give up its memory first.
    std::memset(fd, 0, sizeof(*fd));
    fd->FontName.impl = -1;
    fd->FontMatrix.cnt = 0;
    CffPrivateDictRecord& p = fd->Private;
    p.BlueScale = 0.039625f;
    p.BlueShift = 7;
    p.BlueFuzz = 1;
    p.StdHW = -1;
    p.StdVW = -1;
    p.ExpansionFactor = 0.06f;
}

void CffInitTopDict(CffTopDictRecord* top)
{
    std::memset(top, 0, sizeof(*top));
    // Runs after the clearing, which would otherwise reset these words to 0.
    for (int i = 0; i < CFF_TOP_STRING_COUNT; ++i)
        CffTopDictStrings(top, i)->impl = -1;
    top->UnderlinePosition = -100;
    top->UnderlineThickness = 50;
    top->UniqueID = -1;
    top->FSType = -1;
    top->Supplement = -1;
    top->CIDCount = 8720;
    top->UIDBase = -1;
    top->CharstringType = 2;
    top->glyphCount = -1;
}

void CffInitGlyphInfo(CffGlyphInfo* info)
{
    std::memset(info, 0, sizeof(*info));
    info->gname.impl = -1;
    info->encoding.code = -1;
}

// Entries are positional and must follow the member order of CffGlyphCallbacks. Use a writable
// copy with the direct context set, since begin and end store into the block.
const CffGlyphCallbacks CffGlyphMetricsCallbacks = {
    nullptr,      nullptr,     nullptr, metricsBegin, metricsWidth, metricsMove, metricsLine,
    metricsCurve, nullptr,     nullptr, nullptr,      nullptr,      metricsEnd,
};
