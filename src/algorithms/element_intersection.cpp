#include "algorithms/element_intersection.h"

#include <cmath>
#include <utility>

namespace {

const float BAND = 0.1f;              // half-width of an element's band
const float DEGENERATE_SQ = 0.0001f;  // squared length below which a line is a point
const float PARALLEL = 0.000001f;     // determinant (or cosine) below which lines are parallel (perpendicular)
const float CAPTURE_SQ = 0.01f;       // squared radius about a point element

struct Line {
    float sx, sy;   // start
    float ux, uy;   // unit direction
    float length;
};

// The position and end code of one end of a zone on one element.
struct ZoneEnd {
    float pos;
    int code;
};

// How a zone end beyond the other element's caps is replaced.
enum Clip { CLIP_NONE = 0, CLIP_START = SECT_END_START_CAP, CLIP_END = SECT_END_END_CAP };

// Gives the points first .. first + count - 1 of one zone (its lower end,
// its crossing points, its upper end) their types and groups: the ends share
// the group next_group, each crossing takes the next one. A zone of three
// points without touch is a clean crossing; in any other zone a crossing is
// rejected when it lies outside the zone on one element: inside that element
// but beyond the zone's ends, or before (beyond) the element while the zone's
// end there was not moved onto its start (end).
void typeZone(SECT_RESULT& r, int first, int count, bool touch, int* next_group)
{
    const int last = first + count - 1;
    const int group = *next_group;
    r.ptgrp[first] = r.ptgrp[last] = group;
    for (int p = first + 1; p < last; ++p)
        r.ptgrp[p] = group + (p - first);
    *next_group = group + count - 1;
    if (count == 3 && !touch) {
        r.pttype[first] = SECT_CLEAN_LOWER;
        r.pttype[first + 1] = SECT_CROSSING;
        r.pttype[last] = SECT_CLEAN_UPPER;
        return;
    }
    r.pttype[first] = SECT_ZONE_LOWER;
    r.pttype[last] = SECT_ZONE_UPPER;
    auto moved = [](int code, int base) { return code > base && code <= base + SECT_END_END_CAP; };
    for (int p = first + 1; p < last; ++p) {
        bool outside = false;
        for (int e = 0; e < 2; ++e) {
            int code = r.ptend[p][e];
            float pos = r.ptdist[p][e];
            if (code == SECT_INSIDE && (pos < r.ptdist[first][e] || pos > r.ptdist[last][e]))
                outside = true;
            if (code == SECT_BEFORE_START && !moved(r.ptend[first][e], SECT_END_MOVED_TO_START))
                outside = true;
            if (code == SECT_BEYOND_END && !moved(r.ptend[last][e], SECT_END_MOVED_TO_END))
                outside = true;
        }
        r.pttype[p] = outside ? SECT_REJECTED : SECT_ZONE_CROSSING;
    }
}

class LineLine {
public:
    LineLine(const Line& l1, const Line& l2, SECT_RESULT* r) : e_{l1, l2}, r_(r) {}
    void run();

private:
    // The lines through the two points, of directions u1 and u2 with the
    // dominant component of u1 chosen once: positions t along the first and
    // u along the second.
    void cross(float ax, float ay, float bx, float by, float* t, float* u) const;
    float capPosition(int e, Clip clip) const;
    void output(ZoneEnd lower[2], ZoneEnd upper[2], bool parallel, float tc, float uc);

    Line e_[2];
    SECT_RESULT* r_;
    bool dominantX_ = true;
    float q_ = 0;
    float det_ = 0;
};

void LineLine::cross(float ax, float ay, float bx, float by, float* t, float* u) const
{
    const Line& a = e_[0];
    const Line& b = e_[1];
    float wx = bx - ax, wy = by - ay;
    float wc = dominantX_ ? wx : wy, wo = dominantX_ ? wy : wx;
    float u1c = dominantX_ ? a.ux : a.uy;
    float u2c = dominantX_ ? b.ux : b.uy;
    *u = (wo - q_ * wc) / det_;
    *t = (u2c * *u + wc) / u1c;
}

// Where element e's centre line crosses the cap line of the other element:
// the perpendicular to it 0.1 before its start or 0.1 beyond its end.
float LineLine::capPosition(int e, Clip clip) const
{
    const Line& self = e_[e];
    const Line& other = e_[1 - e];
    float k = self.ux * other.ux + self.uy * other.uy;
    float along = (other.sx - self.sx) * other.ux + (other.sy - self.sy) * other.uy;
    return clip == CLIP_START ? (along - BAND) / k : (along + other.length + BAND) / k;
}

void LineLine::output(ZoneEnd lower[2], ZoneEnd upper[2], bool parallel, float tc, float uc)
{
    SECT_RESULT& r = *r_;
    bool touch = false;
    ZoneEnd low[2], high[2];
    for (int e = 0; e < 2; ++e) {
        low[e] = lower[e];
        if (low[e].pos < BAND) {
            low[e] = {0, SECT_END_MOVED_TO_START + lower[e].code};
            touch = true;
        } else if (low[e].code > SECT_END_RIGHT_EDGE) {
            touch = true;
        }
        high[e] = upper[e];
        if (e_[e].length - BAND < high[e].pos) {
            high[e] = {e_[e].length, SECT_END_MOVED_TO_END + upper[e].code};
            touch = true;
        } else if (high[e].code > SECT_END_RIGHT_EDGE) {
            touch = true;
        }
    }
    auto put_end = [&](int p, const ZoneEnd ends[2]) {
        for (int e = 0; e < 2; ++e) {
            r.ptx[p][e] = e_[e].sx + ends[e].pos * e_[e].ux;
            r.pty[p][e] = e_[e].sy + ends[e].pos * e_[e].uy;
            r.ptdist[p][e] = ends[e].pos;
            r.ptend[p][e] = ends[e].code;
        }
    };
    int n = 0;
    put_end(n++, low);
    if (!parallel) {
        float pos[2] = {tc, uc};
        int code[2];
        for (int e = 0; e < 2; ++e)
            code[e] = pos[e] < 0 ? SECT_BEFORE_START : pos[e] > e_[e].length ? SECT_BEYOND_END : SECT_INSIDE;
        if (code[0] == SECT_INSIDE || code[1] == SECT_INSIDE) {
            for (int e = 0; e < 2; ++e) {
                r.ptx[n][e] = e_[0].sx + tc * e_[0].ux;
                r.pty[n][e] = e_[0].sy + tc * e_[0].uy;
                r.ptdist[n][e] = pos[e];
                r.ptend[n][e] = code[e];
                if (code[e] != SECT_INSIDE)
                    touch = true;
            }
            ++n;
        }
    }
    put_end(n++, high);
    r.npt = n;
    int group = 1;
    typeZone(r, 0, n, touch, &group);
}

void LineLine::run()
{
    const Line& l1 = e_[0];
    const Line& l2 = e_[1];
    // 3: crossing or parallel.
    dominantX_ = !(std::fabs(l1.uy) > std::fabs(l1.ux));
    float u1c = dominantX_ ? l1.ux : l1.uy, u1o = dominantX_ ? l1.uy : l1.ux;
    float u2c = dominantX_ ? l2.ux : l2.uy, u2o = dominantX_ ? l2.uy : l2.ux;
    q_ = u1o / u1c;
    det_ = u2c * q_ - u2o;
    bool parallel = std::fabs(det_) <= PARALLEL;

    // 2: band edges, through the start shifted along the left normal.
    float n1x = -l1.uy * BAND, n1y = l1.ux * BAND;
    float n2x = -l2.uy * BAND, n2y = l2.ux * BAND;

    ZoneEnd zone1[2], zone2[2];
    Clip clip1[2] = {CLIP_NONE, CLIP_NONE}, clip2[2] = {CLIP_NONE, CLIP_NONE};
    float tc = 0, uc = 0;
    if (!parallel) {
        // 4: five crossings of centre and edge lines.
        float ta, ua, tb, ub, td, ud, te, ue;
        cross(l1.sx, l1.sy, l2.sx + n2x, l2.sy + n2y, &ta, &ua);
        cross(l1.sx, l1.sy, l2.sx - n2x, l2.sy - n2y, &tb, &ub);
        if ((ua <= -BAND && ub <= -BAND) || (ua >= l2.length + BAND && ub >= l2.length + BAND) || (ta <= 0 && tb <= 0)
            || (ta >= l1.length && tb >= l1.length))
            return;
        cross(l1.sx, l1.sy, l2.sx, l2.sy, &tc, &uc);
        cross(l1.sx + n1x, l1.sy + n1y, l2.sx, l2.sy, &td, &ud);
        cross(l1.sx - n1x, l1.sy - n1y, l2.sx, l2.sy, &te, &ue);
        if ((td <= -BAND && te <= -BAND) || (td >= l1.length + BAND && te >= l1.length + BAND))
            return;
        auto code_for = [](int edge_code, float other_pos, float other_length) {
            return other_pos <= 0 ? SECT_END_START_CAP : other_pos >= other_length ? SECT_END_END_CAP : edge_code;
        };
        auto clip_for = [](float other_pos, float other_length) {
            return other_pos <= -BAND ? CLIP_START : other_pos >= other_length + BAND ? CLIP_END : CLIP_NONE;
        };
        zone1[0] = {ta, code_for(SECT_END_LEFT_EDGE, ua, l2.length)};
        zone1[1] = {tb, code_for(SECT_END_RIGHT_EDGE, ub, l2.length)};
        zone2[0] = {ud, code_for(SECT_END_LEFT_EDGE, td, l1.length)};
        zone2[1] = {ue, code_for(SECT_END_RIGHT_EDGE, te, l1.length)};
        clip1[0] = clip_for(ua, l2.length);
        clip1[1] = clip_for(ub, l2.length);
        clip2[0] = clip_for(td, l1.length);
        clip2[1] = clip_for(te, l1.length);
    } else {
        // 5: parallel lines meet only within the band, from cap to cap.
        float d = (l2.sy - l1.sy) * l1.ux - (l2.sx - l1.sx) * l1.uy;
        if (std::fabs(d) >= BAND)
            return;
        zone1[0] = zone1[1] = zone2[0] = zone2[1] = {0, 0};
        clip1[0] = clip2[0] = CLIP_START;
        clip1[1] = clip2[1] = CLIP_END;
    }
    // 6: zone ends beyond the other element's caps move onto the caps.
    if (clip1[0] || clip1[1] || clip2[0] || clip2[1]) {
        float k = l1.ux * l2.ux + l1.uy * l2.uy;
        if (std::fabs(k) <= PARALLEL)
            return;
        for (int s = 0; s < 2; ++s) {
            if (clip1[s])
                zone1[s] = {capPosition(0, clip1[s]), int(clip1[s])};
            if (clip2[s])
                zone2[s] = {capPosition(1, clip2[s]), int(clip2[s])};
        }
    }
    // 7: ascending on each element, and inside it.
    ZoneEnd* zones[2] = {zone1, zone2};
    ZoneEnd lower[2], upper[2];
    for (int e = 0; e < 2; ++e) {
        ZoneEnd* z = zones[e];
        if (z[1].pos < z[0].pos)
            std::swap(z[0], z[1]);
        if (z[1].pos <= 0 || z[0].pos >= e_[e].length)
            return;
        lower[e] = z[0];
        upper[e] = z[1];
    }
    // 8: the points.
    output(lower, upper, parallel, tc, uc);
}

} // namespace

void linlinsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3, const float* y3,
                 const float* x4, const float* y4, SECT_RESULT* result)
{
    SECT_RESULT& r = *result;
    r.npt = 0;
    // 1: directions, and elements that are points.
    float d1x = *x2 - *x1, d1y = *y2 - *y1, q1 = d1x * d1x + d1y * d1y;
    float d2x = *x4 - *x3, d2y = *y4 - *y3, q2 = d2x * d2x + d2y * d2y;
    bool point1 = q1 < DEGENERATE_SQ;
    bool point2 = q2 <= DEGENERATE_SQ;
    Line l1{*x1, *y1, 1, 0, 0}, l2{*x3, *y3, 1, 0, 0};
    if (!point1) {
        l1.length = std::sqrt(q1);
        l1.ux = d1x / l1.length;
        l1.uy = d1y / l1.length;
    }
    if (!point2) {
        l2.length = std::sqrt(q2);
        l2.ux = d2x / l2.length;
        l2.uy = d2y / l2.length;
    }
    auto zone_of_two = [&]() {
        r.npt = 2;
        r.pttype[0] = SECT_ZONE_LOWER;
        r.pttype[1] = SECT_ZONE_UPPER;
        r.ptgrp[0] = r.ptgrp[1] = 1;
    };
    if (point1 && point2) {
        float dx = *x3 - *x1, dy = *y3 - *y1;
        if (dx * dx + dy * dy >= CAPTURE_SQ)
            return;
        const float px[2][2] = {{*x1, *x3}, {*x2, *x4}}, py[2][2] = {{*y1, *y3}, {*y2, *y4}};
        for (int p = 0; p < 2; ++p)
            for (int e = 0; e < 2; ++e) {
                r.ptx[p][e] = px[p][e];
                r.pty[p][e] = py[p][e];
                r.ptdist[p][e] = 0;
                r.ptend[p][e] = p == 0 ? SECT_END_MOVED_TO_START + 1 : SECT_END_MOVED_TO_END + 2;
            }
        zone_of_two();
        return;
    }
    if (point1 || point2) {
        // A point against a line: the circle of the band's radius about the
        // point cuts the line.
        int pe = point1 ? 0 : 1, le = 1 - pe;
        const Line& line = point1 ? l2 : l1;
        float px = point1 ? *x1 : *x3, py = point1 ? *y1 : *y3;
        float h = line.ux * (py - line.sy) - line.uy * (px - line.sx);
        if (std::fabs(h) > BAND)
            return;
        float s = line.ux * (px - line.sx) + line.uy * (py - line.sy);
        float w = std::sqrt(CAPTURE_SQ - h * h);
        if (s + w <= 0 || line.length <= s - w)
            return;
        ZoneEnd low{s - w, SECT_END_START_CAP}, high{s + w, SECT_END_START_CAP};
        if (s - w <= BAND)
            low = {0, SECT_END_MOVED_TO_START + SECT_END_START_CAP};
        if (line.length - BAND <= s + w)
            high = {line.length, SECT_END_MOVED_TO_END + SECT_END_START_CAP};
        const ZoneEnd ends[2] = {low, high};
        for (int p = 0; p < 2; ++p) {
            r.ptx[p][le] = line.sx + ends[p].pos * line.ux;
            r.pty[p][le] = line.sy + ends[p].pos * line.uy;
            r.ptdist[p][le] = ends[p].pos;
            r.ptend[p][le] = ends[p].code;
            r.ptx[p][pe] = px;
            r.pty[p][pe] = py;
            r.ptdist[p][pe] = 0;
            r.ptend[p][pe] = p == 0 ? SECT_END_MOVED_TO_START + 1 : SECT_END_MOVED_TO_END + 2;
        }
        zone_of_two();
        return;
    }
    LineLine(l1, l2, result).run();
}
