/*
 * Finds where two outline elements, each a straight line or a circular arc with a tolerance band
 * 0.1 to either side, run into each other. Three entry points handle line-line, line-arc and
 * arc-arc pairs; they fill a SECT_RESULT whose column 0 belongs to the first element and column 1
 * to the second, and npt 0 means no meeting. A meeting is reported as one or two zones, each
 * written as a lower end, the exact crossings and an upper end. Positions are distances along a
 * line, but signed chords from the start on an arc. The solvers work in fixed steps that leave
 * their findings in members for the next step, and typeZone finally classifies the points of each
 * zone.
 */
#include "algorithms/element_intersection.h"

#include <cmath>
#include <utility>

namespace {

// Each element acts as a strip that also reaches 0.1 past its ends, where cap lines close it. A
// zone covers the stretch in which one centre line or circle runs inside the other's strip, and a
// zone end within 0.1 of its own element's end is snapped onto that end.
const float BAND = 0.1f;              // half-width of an element's band
// This is 0.01 squared. Elements whose ends lie closer together than that have no usable
// direction, so they take the separate point branches instead of being divided by a tiny length.
const float DEGENERATE_SQ = 0.0001f;  // squared length below which a line is a point
const float PARALLEL = 0.000001f;     // determinant (or cosine) below which lines are parallel (perpendicular)
// This is 0.1 squared. Apart from the capture circle of a point, it is the least squared half
// chord that counts when circles, band edges and lines are intersected: a common chord of 0.2 or
// less is treated as a graze and yields no crossing.
const float CAPTURE_SQ = 0.01f;       // squared radius about a point element

struct Line {
    float sx, sy;   // start
    float ux, uy;   // unit direction
    float length;
};

// The position and end code of one end of a zone on one element.
struct ZoneEnd {
    float pos;
    // While a zone is being computed this is the edge or cap of the other element that ends it.
    // When the end is snapped onto its own element's start or end, the matching SECT_END_MOVED
    // base is added, so the original code stays recoverable.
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
    // With four points and next_group at 1, the two ends get group 1, the crossings 2 and 3, and
    // next_group becomes 4. With no crossings the ends still use up one group, so the zones of one
    // result do not share numbers.
    const int group = *next_group;
    r.ptgrp[first] = r.ptgrp[last] = group;
    for (int p = first + 1; p < last; ++p)
        r.ptgrp[p] = group + (p - first);
    *next_group = group + count - 1;
    // A zone that lost its crossing has only two points and so cannot be clean, even without
    // touch. It falls through to the zone types below, where the loop then finds nothing to
    // classify.
    if (count == 3 && !touch) {
        r.pttype[first] = SECT_CLEAN_LOWER;
        r.pttype[first + 1] = SECT_CROSSING;
        r.pttype[last] = SECT_CLEAN_UPPER;
        return;
    }
    r.pttype[first] = SECT_ZONE_LOWER;
    r.pttype[last] = SECT_ZONE_UPPER;
    // Tests whether a code is the given base plus one of the edge or cap codes, that is, whether
    // the zone end was snapped. The test relies on the end cap having the highest of those codes.
    auto moved = [](int code, int base) { return code > base && code <= base + SECT_END_END_CAP; };
    for (int p = first + 1; p < last; ++p) {
        bool outside = false;
        // Failing on one element is enough to reject a crossing, because it must be plausible on
        // both elements to count as a real meeting.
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

// Solver for two proper lines. run() picks the dominant axis and sets q_ and det_ before anything
// calls cross(), collects one zone per element, and passes both to output(). When the lines do not
// meet it returns early and leaves npt at the 0 set by the caller.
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
    // Set once per pair from the first line's direction. Its larger component is at least about
    // 0.707, so dividing by it is stable and q_ stays within -1 to 1.
    bool dominantX_ = true;
    float q_ = 0;
    // The sine between the directions divided by the first line's dominant component, with a sign.
    // It is a divisor in cross(), so that method may be called only after the parallel test has
    // failed.
    float det_ = 0;
};

void LineLine::cross(float ax, float ay, float bx, float by, float* t, float* u) const
{
    // Solves a + t * u1 = b + u * u2. Eliminating t through the slope q_ gives u, and the dominant
    // component then gives t. For a line along x from (0, 0) and one along y from (5, -3), q_ is
    // 0, det_ is -1 and w is (5, -3), which gives u = 3 and t = 5.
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
    // The projection of a point at position x onto the other line's direction is k * x - along,
    // measured from the other's start. Setting it to -0.1 or to length + 0.1 and solving for x
    // gives the cap crossing. The caller must have made sure that k is not close to 0. For lines
    // along x starting at 0 and 4, along is 4 and the start cap is met at 3.9.
    float k = self.ux * other.ux + self.uy * other.uy;
    float along = (other.sx - self.sx) * other.ux + (other.sy - self.sy) * other.uy;
    return clip == CLIP_START ? (along - BAND) / k : (along + other.length + BAND) / k;
}

void LineLine::output(ZoneEnd lower[2], ZoneEnd upper[2], bool parallel, float tc, float uc)
{
    // Snaps the zone ends and writes the rows. Take two lines on the x axis from 0 to 10 and from
    // 4 to 20: the zone on the first runs from 3.9 to 20.1, so its lower end stays at 3.9 with a
    // cap code while its upper end becomes 10 with a moved code. Either fact alone sets touch,
    // which keeps the zone from being typed as a clean crossing.
    SECT_RESULT& r = *r_;
    bool touch = false;
    ZoneEnd low[2], high[2];
    for (int e = 0; e < 2; ++e) {
        low[e] = lower[e];
        // The element's own end lies inside the zone or within 0.1 of it, so the zone starts at
        // position 0. The old code is kept as an offset because typeZone must recognise the move.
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
        // At a zone end each column holds a point on its own centre line, so the two coordinates
        // generally differ. Only a crossing row has the same coordinates in both columns.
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
        // tc and uc are the positions of the centre line crossing on the first and second line.
        // They are meaningless for parallel lines, where run() passes zeros, hence the guard.
        float pos[2] = {tc, uc};
        int code[2];
        for (int e = 0; e < 2; ++e)
            code[e] = pos[e] < 0 ? SECT_BEFORE_START : pos[e] > e_[e].length ? SECT_BEYOND_END : SECT_INSIDE;
        // A crossing is written when it lies within at least one of the elements. If it is outside
        // the other one, the row still goes out but touch is set, and typeZone decides whether it
        // counts.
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
    // Slope of the first line against its dominant axis. Both this and det_ have to be in place
    // before the first cross() call below.
    q_ = u1o / u1c;
    det_ = u2c * q_ - u2o;
    bool parallel = std::fabs(det_) <= PARALLEL;

    // 2: band edges, through the start shifted along the left normal.
    float n1x = -l1.uy * BAND, n1y = l1.ux * BAND;
    // The normals have length 0.1, so adding one to a start gives a point on the left band edge,
    // and subtracting it gives one on the right edge.
    float n2x = -l2.uy * BAND, n2y = l2.ux * BAND;

    ZoneEnd zone1[2], zone2[2];
    Clip clip1[2] = {CLIP_NONE, CLIP_NONE}, clip2[2] = {CLIP_NONE, CLIP_NONE};
    float tc = 0, uc = 0;
    if (!parallel) {
        // 4: five crossings of centre and edge lines.
        float ta, ua, tb, ub, td, ud, te, ue;
        // ta and tb are where the first centre line passes the second's left and right edges, with
        // ua and ub the matching positions on the second. For a line along x of length 10 from the
        // origin and an upward line from (5, -3), ta is 4.9 and tb is 5.1, a zone 0.2 long around
        // the crossing at 5.
        cross(l1.sx, l1.sy, l2.sx + n2x, l2.sy + n2y, &ta, &ua);
        cross(l1.sx, l1.sy, l2.sx - n2x, l2.sy - n2y, &tb, &ub);
        // Both crossings must fail on the same side before the pair is given up. If one lies
        // before the start and the other beyond the end, the stretch between them still passes
        // over the element.
        if ((ua <= -BAND && ub <= -BAND) || (ua >= l2.length + BAND && ub >= l2.length + BAND) || (ta <= 0 && tb <= 0)
            || (ta >= l1.length && tb >= l1.length))
            return;
        cross(l1.sx, l1.sy, l2.sx, l2.sy, &tc, &uc);
        // The same with the roles exchanged: td and te are positions on the first line, ud and ue
        // the zone ends on the second.
        cross(l1.sx + n1x, l1.sy + n1y, l2.sx, l2.sy, &td, &ud);
        cross(l1.sx - n1x, l1.sy - n1y, l2.sx, l2.sy, &te, &ue);
        if ((td <= -BAND && te <= -BAND) || (td >= l1.length + BAND && te >= l1.length + BAND))
            return;
        // A crossing past the other element's true end is coded as a cap although it may still lie
        // on the extended edge. Only when it is a full 0.1 past that end does clip_for also
        // request that its position be moved, so a result in between keeps its edge position with
        // a cap code.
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
        // Placeholders only. All four clip flags are set right after, so step 6 replaces each of
        // these ends with a cap crossing and a valid code.
        zone1[0] = zone1[1] = zone2[0] = zone2[1] = {0, 0};
        clip1[0] = clip2[0] = CLIP_START;
        clip1[1] = clip2[1] = CLIP_END;
    }
    // 6: zone ends beyond the other element's caps move onto the caps.
    if (clip1[0] || clip1[1] || clip2[0] || clip2[1]) {
        // Cosine between the lines. When it is practically 0, each line runs parallel to the
        // other's caps and never reaches them, and capPosition would divide by it.
        float k = l1.ux * l2.ux + l1.uy * l2.uy;
        if (std::fabs(k) <= PARALLEL)
            return;
        for (int s = 0; s < 2; ++s) {
            // The Clip enumerators are defined with the cap codes as values, so the clip can be
            // stored directly as the end code.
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
        // Which edge is met first depends on the crossing direction. In the example of the upward
        // line the left edge is met at 3.1 and the right one at 2.9, so the ends change places,
        // and each carries its code along.
        if (z[1].pos < z[0].pos)
            std::swap(z[0], z[1]);
        // The zone has to overlap the element itself, not merely its extension, on both elements.
        // One miss is enough to drop the pair.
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
    // The length starts at 0 and the direction at (1, 0); both are replaced only for elements that
    // are long enough to be lines.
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
        // Indexed by result row, then element: the lower row takes the start points and the upper
        // row the end points, so even tiny elements return their own coordinates.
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
        // Signed distance of the point from the line; s below is the position of its foot along
        // the line.
        float h = line.ux * (py - line.sy) - line.uy * (px - line.sx);
        if (std::fabs(h) > BAND)
            return;
        float s = line.ux * (px - line.sx) + line.uy * (py - line.sy);
        // Half the length the capture circle cuts from the line. A point 0.06 off the line gives
        // the root of 0.01 - 0.0036, which is 0.08, so the zone reaches 0.08 to either side of the
        // foot.
        float w = std::sqrt(CAPTURE_SQ - h * h);
        if (s + w <= 0 || line.length <= s - w)
            return;
        // Both ends carry the start cap code, since a point element has no left or right edge to
        // name. Ends near or past the line's own ends are then snapped like those of other zones.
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
            // A point element has no extent, so both rows place it at 0, and only the codes tell
            // its start from its end.
            r.ptdist[p][pe] = 0;
            r.ptend[p][pe] = p == 0 ? SECT_END_MOVED_TO_START + 1 : SECT_END_MOVED_TO_END + 2;
        }
        zone_of_two();
        return;
    }
    LineLine(l1, l2, result).run();
}

namespace {

const float NEAR_CENTRE = 1.0f;   // a line this close to an arc's centre skips the sector test
// Stands for infinity while ray crossings are compared. It is large enough to lose each comparison
// with a real coordinate, yet stays finite in float.
const float UNBOUNDED = 1e20f;    // a position without bound
// This is 0.001 squared. Arc positions with a shorter chord count as exactly at the start, where
// the sign of the side test would be mere rounding noise.
const float CHORD_ZERO_SQ = 1e-6f;

struct Vec {
    float x, y;
};

// Positive when b lies counter-clockwise of a within half a turn. The sector, side and travel
// order tests further down rest on this sign.
inline float crossOf(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
inline float dotOf(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// One end of a zone on one element, or a crossing point.
struct ZonePoint {
    // Distance along a line, or signed chord from the start of an arc.
    float pos;
    int code;
    Vec at;
};

// One zone of a line-arc meeting: its ends on the line (column 0) and the
// arc (column 1), and the crossing points that belong to it.
struct LineArcZone {
    bool present = false;
    ZonePoint lower[2];
    ZonePoint upper[2];
    int crossings = 0;
    Vec crossing[2];
    float crossingPos[2][2];  // [crossing][element]
};

// Solver for a line against an arc. run() derives the shared geometry, then sectorSpan() limits
// the line to the arc's sector, lineZones() intersects the line with the ring around the arc, and
// arcZones() intersects the arc with the line's strip. Each step may cancel a zone by clearing its
// present flag. The sector tests combine two half-planes, so they describe arcs of less than half
// a turn only.
class LineArc {
public:
    LineArc(Vec p1, Vec p2, Vec a1, Vec a2, Vec c, float radius, SECT_RESULT* r);
    void run();

private:
    // Signed chord from the arc's start; negative behind the start radial.
    float arcPosition(Vec point, float zero_sq) const;
    bool clockwiseOf(Vec radial, Vec point) const { return crossOf(radial, {point.x - c_.x, point.y - c_.y}) < 0; }
    void pointLine();
    void pointArc();
    void bothPoints();
    bool sectorSpan();
    bool lineZones();
    bool arcZones();
    void crossings();
    void output();
    Vec onLine(float pos) const { return {p1_.x + pos * u_.x, p1_.y + pos * u_.y}; }

    Vec p1_, p2_, a1_, a2_, c_;
    float radius_;
    SECT_RESULT* result_;
    // The ring's radii are the arc's radius plus and minus 0.1, and lc_ is the straight distance
    // between the arc's ends. lc_ serves as the arc's length because arc positions are chords too.
    float r_ = 0, rOut_ = 0, rIn_ = 0, lc_ = 0;
    // 1 for a counter-clockwise arc (positive radius), otherwise 2. It is also used to compute end
    // codes: o_ is the inner edge, 3 - o_ the outer edge, and o_ + 2 and 5 - o_ are the caps at
    // the first and second end in counter-clockwise order. Renumbering the end codes would break
    // this.
    int o_ = 1;
    // m1_ and m2_ are the true end radials in counter-clockwise order whatever the direction of
    // travel, and q1_ and q2_ are the same rays turned outwards to widen the sector.
    Vec m1_{}, m2_{}, q1_{}, q2_{};
    // The line, when it is one.
    float length_ = 0;
    Vec u_{1, 0};
    // h_ is the signed distance of the centre from the line, positive when the centre is on the
    // left, and p_ is the position of its foot. The line meets a circle of radius R about the
    // centre at p_ plus and minus the root of R * R - h_ * h_.
    float h_ = 0, p_ = 0;
    bool linePoint_ = false, arcPoint_ = false;
    float d1sq_ = 0, d2sq_ = 0;
    // The sector's span along the line.
    float tlo_ = 0, thi_ = 0;
    int clo_ = 0, chi_ = 0;
    // True when the line cuts right through the ring, which gives two separate zones. False means
    // it only runs along the ring, with one zone around the foot of the centre.
    bool cut_ = false;
    LineArcZone zones_[2];
};

LineArc::LineArc(Vec p1, Vec p2, Vec a1, Vec a2, Vec c, float radius, SECT_RESULT* r)
    : p1_(p1), p2_(p2), a1_(a1), a2_(a2), c_(c), radius_(radius), result_(r)
{
}

float LineArc::arcPosition(Vec point, float zero_sq) const
{
    // The chord grows steadily for up to half a turn from the start, so comparing chords orders
    // points along the arc. The side of the start radial supplies the sign, read against the
    // direction of travel.
    float dx = point.x - a1_.x, dy = point.y - a1_.y, sq = dx * dx + dy * dy;
    if (sq < zero_sq)
        return 0;
    float chord = std::sqrt(sq);
    float side = crossOf({a1_.x - c_.x, a1_.y - c_.y}, {point.x - c_.x, point.y - c_.y});
    bool behind = o_ == 1 ? side < 0 : side > 0;
    return behind ? -chord : chord;
}

void LineArc::run()
{
    SECT_RESULT& r = *result_;
    r.npt = 0;
    r_ = std::fabs(radius_);
    rOut_ = r_ + BAND;
    rIn_ = r_ - BAND;
    o_ = radius_ > 0 ? 1 : 2;
    float lcx = a2_.x - a1_.x, lcy = a2_.y - a1_.y, lc_sq = lcx * lcx + lcy * lcy;
    lc_ = std::sqrt(lc_sq);
    // Unit radials of the ends in counter-clockwise order, and the sector
    // widened by 0.1 unit of arc at each end.
    Vec s1{(a1_.x - c_.x) / r_, (a1_.y - c_.y) / r_}, s2{(a2_.x - c_.x) / r_, (a2_.y - c_.y) / r_};
    m1_ = o_ == 1 ? s1 : s2;
    m2_ = o_ == 1 ? s2 : s1;
    // The widening uses the small-angle forms of sine and cosine. With radius 10, t is 0.01, cs is
    // 0.99995 and sn is 0.01. q1_ is turned clockwise and q2_ counter-clockwise.
    float t = BAND / r_, cs = 1 - t * t / 2, sn = t;
    q1_ = {m1_.x * cs + m1_.y * sn, -m1_.x * sn + m1_.y * cs};
    q2_ = {m2_.x * cs - m2_.y * sn, m2_.x * sn + m2_.y * cs};

    // 1: classification.
    float dx = p2_.x - p1_.x, dy = p2_.y - p1_.y, q = dx * dx + dy * dy;
    if (q >= DEGENERATE_SQ) {
        length_ = std::sqrt(q);
        u_ = {dx / length_, dy / length_};
        Vec w{c_.x - p1_.x, c_.y - p1_.y};
        h_ = crossOf(u_, w);
        p_ = dotOf(u_, w);
        // The whole infinite line passes outside the ring, so neither the sector nor the ends need
        // a look.
        if (rOut_ <= std::fabs(h_))
            return;
    } else {
        linePoint_ = true;
    }
    arcPoint_ = lc_sq < DEGENERATE_SQ;
    if (linePoint_ && arcPoint_)
        return bothPoints();
    if (linePoint_)
        return pointLine();
    if (arcPoint_)
        return pointArc();

    // 5: quick rejections.
    d1sq_ = (c_.x - p1_.x) * (c_.x - p1_.x) + (c_.y - p1_.y) * (c_.y - p1_.y);
    d2sq_ = (c_.x - p2_.x) * (c_.x - p2_.x) + (c_.y - p2_.y) * (c_.y - p2_.y);
    // A disc is convex: with both line ends inside the inner edge, the whole line is inside it and
    // never reaches the ring.
    if (d1sq_ <= rIn_ * rIn_ && d2sq_ <= rIn_ * rIn_)
        return;
    // With the foot of the centre off the line, the nearest point to the centre is one of the
    // line's ends. If both ends are outside the ring, so is everything between them.
    if ((p_ <= 0 || length_ <= p_) && d1sq_ >= rOut_ * rOut_ && d2sq_ >= rOut_ * rOut_)
        return;
    // The order is fixed. lineZones() needs the span and codes from sectorSpan(), and arcZones()
    // needs cut_ and the present flags from lineZones().
    if (!sectorSpan() || !lineZones() || !arcZones())
        return;
    crossings();
    output();
}

// A two-point zone whose column e is a point element: its start, then its
// end, at position 0 with the codes of an end moved to its own start and end.
void putPointColumn(SECT_RESULT& r, int e, Vec start, Vec end)
{
    r.ptx[0][e] = start.x;
    r.pty[0][e] = start.y;
    r.ptx[1][e] = end.x;
    r.pty[1][e] = end.y;
    r.ptdist[0][e] = r.ptdist[1][e] = 0;
    r.ptend[0][e] = SECT_END_MOVED_TO_START + SECT_END_LEFT_EDGE;
    r.ptend[1][e] = SECT_END_MOVED_TO_END + SECT_END_RIGHT_EDGE;
}

void putZoneOfTwo(SECT_RESULT& r)
{
    r.npt = 2;
    r.pttype[0] = SECT_ZONE_LOWER;
    r.pttype[1] = SECT_ZONE_UPPER;
    r.ptgrp[0] = r.ptgrp[1] = 1;
}

void putColumn(SECT_RESULT& r, int p, int e, const ZonePoint& z)
{
    r.ptx[p][e] = z.at.x;
    r.pty[p][e] = z.at.y;
    r.ptdist[p][e] = z.pos;
    r.ptend[p][e] = z.code;
}

// One zone of an element pair as it is written out: its ends on both
// elements (column 0 and 1) and its crossing points.
struct ZoneOut {
    ZonePoint low[2], high[2];
    int crossings = 0;
    Vec crossing[2];
    float crossingPos[2][2];  // [crossing][element]
};

// How far from an element's ends a zone end must lie to stay where it is:
// the line-arc pair keeps only ends strictly inside those limits, the
// arc-arc pair also ends on them.
enum class EndLimits { STRICT, INCLUSIVE };

// Writes one zone from point n on: an end within the band of its element's
// start or end moves onto it (a touching zone), crossing points outside both
// elements are left out, and the zone's points are typed and grouped.
void putZone(SECT_RESULT& r, int* n, int* group, bool touch, ZoneOut z, const float lengths[2], const Vec starts[2],
             const Vec ends[2], EndLimits limits)
{
    const int first = *n;
    const bool strict = limits == EndLimits::STRICT;
    for (int e = 0; e < 2; ++e) {
        ZonePoint& low = z.low[e];
        ZonePoint& high = z.high[e];
        if (low.code > SECT_END_RIGHT_EDGE || high.code > SECT_END_RIGHT_EDGE)
            touch = true;
        const bool low_stays = strict ? low.pos > BAND : low.pos >= BAND;
        if (!low_stays) {
            low = {0, low.code + SECT_END_MOVED_TO_START, starts[e]};
            touch = true;
        }
        // An upper end that is not positive on an arc means that it lies more than half a turn
        // past the start, since the callers have dropped zones with both ends at or before the
        // start. It therefore counts as beyond the arc and moves to the end, not back to the
        // start.
        const bool high_stays = strict ? high.pos > 0 && high.pos < lengths[e] - BAND
                                       : high.pos >= 0 && high.pos <= lengths[e] - BAND;
        if (!high_stays) {
            high = {lengths[e], high.code + SECT_END_MOVED_TO_END, ends[e]};
            touch = true;
        }
        // Row n receives the lower ends here and is advanced only after both columns are written.
        // The crossings and the upper ends follow in the same way.
        putColumn(r, *n, e, low);
    }
    ++*n;
    for (int k = 0; k < z.crossings; ++k) {
        int code[2];
        for (int e = 0; e < 2; ++e) {
            const float pos = z.crossingPos[k][e];
            code[e] = pos <= 0 ? SECT_BEFORE_START : pos >= lengths[e] ? SECT_BEYOND_END : SECT_INSIDE;
        }
        // The zone stays even when its crossing is left out; with two rows it can then only be
        // typed as a zone without a crossing.
        if (code[0] != SECT_INSIDE && code[1] != SECT_INSIDE)
            continue;
        for (int e = 0; e < 2; ++e) {
            putColumn(r, *n, e, {z.crossingPos[k][e], code[e], z.crossing[k]});
            if (code[e] != SECT_INSIDE)
                touch = true;
        }
        ++*n;
    }
    for (int e = 0; e < 2; ++e)
        putColumn(r, *n, e, z.high[e]);
    ++*n;
    typeZone(r, first, *n - first, touch, group);
}

// 2: the line is a point, within the ring and the widened sector.
void LineArc::pointLine()
{
    Vec dv{p1_.x - c_.x, p1_.y - c_.y};
    float dsq = dotOf(dv, dv);
    // The point sits practically on the centre, so no direction towards the arc can be formed.
    if (dsq < CHORD_ZERO_SQ)
        return;
    float d = std::sqrt(dsq);
    if (d <= rIn_ || rOut_ <= d || crossOf(q1_, dv) <= 0 || crossOf(q2_, dv) >= 0)
        return;
    Vec v{dv.x / d, dv.y / d};
    // The foot of the point on the arc. The capture circle is intersected with the tangent there
    // instead of the arc, which differs very little over at most 0.1. A point 0.06 off the arc
    // gives s = 0.08.
    Vec f{c_.x + r_ * v.x, c_.y + r_ * v.y};
    float ssq = CAPTURE_SQ - (r_ - d) * (r_ - d);
    if (ssq <= CHORD_ZERO_SQ)
        return;
    float s = std::sqrt(ssq);
    // Tangent in the arc's direction of travel, so that g1 comes before g2 along the arc for
    // either turning sense.
    Vec travel = o_ == 1 ? Vec{-v.y, v.x} : Vec{v.y, -v.x};
    Vec g1{f.x - s * travel.x, f.y - s * travel.y}, g2{f.x + s * travel.x, f.y + s * travel.y};
    float s1 = arcPosition(g1, CHORD_ZERO_SQ), s2 = arcPosition(g2, CHORD_ZERO_SQ);
    if (s1 >= lc_ || (s1 <= 0 && s2 <= 0))
        return;
    ZonePoint low{s1, SECT_END_START_CAP, g1}, high{s2, SECT_END_START_CAP, g2};
    if (s1 <= BAND)
        low = {0, SECT_END_MOVED_TO_START + SECT_END_START_CAP, a1_};
    // A negative s2 with s1 still positive has passed half a turn from the start, so it is treated
    // as past the end.
    if (lc_ - BAND <= s2 || s2 < 0)
        high = {lc_, SECT_END_MOVED_TO_END + SECT_END_START_CAP, a2_};
    SECT_RESULT& r = *result_;
    putColumn(r, 0, 1, low);
    putColumn(r, 1, 1, high);
    putPointColumn(r, 0, p1_, p2_);
    putZoneOfTwo(r);
}

// 3: the arc is a point, within the line's band.
void LineArc::pointArc()
{
    // The arc's start represents the whole tiny arc. The rest mirrors the point and line case,
    // with the foot at s and wd as half the captured length.
    Vec w{a1_.x - p1_.x, a1_.y - p1_.y};
    float h = crossOf(u_, w);
    if (std::fabs(h) > BAND)
        return;
    float wd = std::sqrt(CAPTURE_SQ - h * h), s = dotOf(u_, w);
    if (length_ <= s - wd || s + wd <= 0)
        return;
    ZonePoint low{s - wd, SECT_END_START_CAP, onLine(s - wd)}, high{s + wd, SECT_END_START_CAP, onLine(s + wd)};
    if (s - wd <= BAND)
        low = {0, SECT_END_MOVED_TO_START + SECT_END_START_CAP, p1_};
    if (length_ - BAND <= s + wd)
        high = {length_, SECT_END_MOVED_TO_END + SECT_END_START_CAP, p2_};
    SECT_RESULT& r = *result_;
    putColumn(r, 0, 0, low);
    putColumn(r, 1, 0, high);
    putPointColumn(r, 1, a1_, a2_);
    putZoneOfTwo(r);
}

// 4: both are points.
void LineArc::bothPoints()
{
    float dx = a1_.x - p1_.x, dy = a1_.y - p1_.y;
    if (dx * dx + dy * dy >= CAPTURE_SQ)
        return;
    putPointColumn(*result_, 0, p1_, p2_);
    putPointColumn(*result_, 1, a1_, a2_);
    putZoneOfTwo(*result_);
}

// 6: the positions along the line between which it lies inside the arc's
// widened sector; false when no point can come of it.
bool LineArc::sectorSpan()
{
    // rk is the distance from the centre along each widened ray to the line, tk the matching
    // position on the line. The starting values leave the span open when the rays are not tested.
    float rk[2] = {UNBOUNDED, UNBOUNDED}, tk[2] = {-UNBOUNDED, UNBOUNDED};
    if (std::fabs(h_) >= NEAR_CENTRE) {
        bool dominant_x = !(std::fabs(u_.y) > std::fabs(u_.x));
        float uc = dominant_x ? u_.x : u_.y, uo = dominant_x ? u_.y : u_.x;
        float q = uo / uc;
        Vec w{c_.x - p1_.x, c_.y - p1_.y};
        float wc = dominant_x ? w.x : w.y, wo = dominant_x ? w.y : w.x;
        const Vec rays[2] = {q1_, q2_};
        for (int k = 0; k < 2; ++k) {
            float qc = dominant_x ? rays[k].x : rays[k].y, qo = dominant_x ? rays[k].y : rays[k].x;
            float det = qc * q - qo;
            // A line parallel to a ray is treated as meeting its backward extension infinitely far
            // away. The branch for backward meetings below then turns tk round to the proper side.
            if (std::fabs(det) <= PARALLEL) {
                rk[k] = -UNBOUNDED;
                tk[k] = dotOf(u_, rays[k]) > 0 ? -UNBOUNDED : UNBOUNDED;
            } else {
                rk[k] = (wo - q * wc) / det;
                tk[k] = (qc * rk[k] + wc) / uc;
            }
        }
        // If the line meets both rays only behind the centre, it has no part inside the sector.
        if (rk[0] < 0 && rk[1] < 0)
            return false;
        int behind = rk[0] <= 0 ? 0 : rk[1] <= 0 ? 1 : -1;
        if (behind >= 0) {
            // The line meets only the backward extension of that ray.
            rk[behind] = UNBOUNDED;
            // The line enters the sector through the other ray and stays inside without end, on
            // the side away from the backward meeting. If the other ray is met at 3 and the
            // backward extension at 8, the span runs from minus infinity to 3.
            tk[behind] = tk[1 - behind] < tk[behind] ? -UNBOUNDED : UNBOUNDED;
        } else if (rk[0] < rIn_ && rk[1] < rIn_) {
            // The part of the line in the sector lies between two points inside the inner circle,
            // so it never gets as far out as the ring.
            return false;
        }
        // Cap codes for the first and second ray. They swap with the direction of travel, because
        // the first ray in counter-clockwise order is the start only for a counter-clockwise arc.
        int code[2] = {o_ + 2, 5 - o_};
        int lo = tk[0] <= tk[1] ? 0 : 1;
        tlo_ = tk[lo];
        thi_ = tk[1 - lo];
        clo_ = code[lo];
        chi_ = code[1 - lo];
    } else {
        tlo_ = -UNBOUNDED;
        thi_ = UNBOUNDED;
    }
    if (thi_ <= 0 || length_ <= tlo_)
        return false;
    // Looks for a ray met inside the inner circle at a point well within the line. If the line's
    // end on the sector side is inside that circle too, the whole part in the sector is enclosed
    // by the inner edge and cannot reach the ring.
    int k = rk[1] < rIn_ ? 1 : rk[0] < rIn_ ? 0 : -1;
    if (k >= 0 && BAND < tk[k] && tk[k] < length_ - BAND) {
        if ((tlo_ < 0 && d1sq_ < rIn_ * rIn_) || (length_ < thi_ && d2sq_ < rIn_ * rIn_))
            return false;
    }
    // Distance to the centre is smallest at p_. With p_ outside the span and both rays met beyond
    // the outer edge, the line stays outside the ring throughout the sector.
    if (rOut_ < rk[0] && rOut_ < rk[1] && (thi_ < p_ || p_ < tlo_))
        return false;
    return true;
}

// 7: where the line runs through the ring, limited to the sector.
bool LineArc::lineZones()
{
    float hh = h_ * h_;
    float ah = std::fabs(h_);
    // Both tests must pass: the line has to cross the inner edge, and the arc has to cross the far
    // edge of the line's strip. For radius 10 and distance 6 both hold, and the zones span 7.87 to
    // 8.12 on either side of p_. At distance 9.95 the inner edge is missed, and one zone reaches
    // 1.73 to each side.
    cut_ = rIn_ * rIn_ - hh > CAPTURE_SQ && r_ * r_ - (ah + BAND) * (ah + BAND) > CAPTURE_SQ;
    if (rOut_ * rOut_ - hh <= CAPTURE_SQ)
        return false;
    float so = std::sqrt(rOut_ * rOut_ - hh);
    // For a counter-clockwise arc the inner edge is on its left, which is why these codes depend
    // on o_.
    const int outer = 3 - o_, inner = o_;
    if (!cut_) {
        zones_[0].lower[0] = {p_ - so, outer, {}};
        zones_[0].upper[0] = {p_ + so, outer, {}};
        zones_[0].present = true;
        zones_[1].present = false;
    } else {
        float si = std::sqrt(rIn_ * rIn_ - hh);
        zones_[0].lower[0] = {p_ - so, outer, {}};
        zones_[0].upper[0] = {p_ - si, inner, {}};
        zones_[1].lower[0] = {p_ + si, inner, {}};
        zones_[1].upper[0] = {p_ + so, outer, {}};
        zones_[0].present = zones_[1].present = true;
    }
    bool any = false;
    for (LineArcZone& z : zones_) {
        if (!z.present)
            continue;
        ZonePoint& a = z.lower[0];
        ZonePoint& b = z.upper[0];
        // First the zone must overlap the sector's span; only then are its ends cut to that span,
        // taking the cap code of the ray that cut them.
        if (!(a.pos < thi_ && tlo_ < b.pos)) {
            z.present = false;
            continue;
        }
        if (a.pos < tlo_)
            a = {tlo_, clo_, {}};
        if (b.pos > thi_)
            b = {thi_, chi_, {}};
        // Tested after the cut, because a zone overlapping the line may no longer do so once it is
        // limited to the sector.
        if (!(a.pos < length_ && b.pos > 0)) {
            z.present = false;
            continue;
        }
        for (ZonePoint* e : {&a, &b}) {
            e->at = onLine(e->pos);
            if (e->code >= SECT_END_START_CAP)
                continue;
            // These ends still lie on a ring edge, but past the true end radial, in the margin
            // that the widened rays added. They keep their position and take the cap code, just as
            // code_for does for two lines.
            if (clockwiseOf(m1_, e->at))
                e->code = o_ + 2;
            else if (crossOf(m2_, {e->at.x - c_.x, e->at.y - c_.y}) > 0)
                e->code = 5 - o_;
        }
        any = true;
    }
    return any;
}

// 8: where the arc runs through the line's band.
bool LineArc::arcZones()
{
    float ah = std::fabs(h_);
    // Unit normal of the line pointing away from the arc's centre. The near edge of the strip is
    // the one towards the centre, and the far edge is the other.
    Vec n = h_ >= 0 ? Vec{u_.y, -u_.x} : Vec{-u_.y, u_.x};
    float near_sq = r_ * r_ - (ah - BAND) * (ah - BAND);
    if (near_sq <= CAPTURE_SQ)
        return false;
    // Half chords of the arc's circle on the strip's near and far edges. For radius 10 and
    // distance 6 these are 8.074 and 7.924, so the first zone runs from p_ - 8.074 to p_ - 7.924.
    float sa = std::sqrt(near_sq);
    float sb = cut_ ? std::sqrt(r_ * r_ - (ah + BAND) * (ah + BAND)) : 0;
    enum Edge { FAR, NEAR, START_CAP, END_CAP };
    struct Crossing {
        // Measured along the line for FAR and NEAR, but along the normal from the line for the two
        // caps. The switch below has to read it accordingly.
        float pos;
        Edge edge;
    };
    Crossing ends[2][2];
    if (!cut_) {
        ends[0][0] = {p_ - sa, NEAR};
        ends[0][1] = {p_ + sa, NEAR};
    } else {
        ends[0][0] = {p_ - sa, NEAR};
        ends[0][1] = {p_ - sb, FAR};
        ends[1][0] = {p_ + sb, FAR};
        ends[1][1] = {p_ + sa, NEAR};
    }
    const int far_code = h_ >= 0 ? SECT_END_RIGHT_EDGE : SECT_END_LEFT_EDGE;
    const int near_code = h_ >= 0 ? SECT_END_LEFT_EDGE : SECT_END_RIGHT_EDGE;
    bool any = false;
    for (int zi = 0; zi < 2; ++zi) {
        LineArcZone& z = zones_[zi];
        if (!z.present)
            continue;
        Crossing& lo = ends[zi][0];
        Crossing& hi = ends[zi][1];
        if (lo.pos >= length_ + BAND || hi.pos <= -BAND) {
            z.present = false;
            continue;
        }
        // Ends beyond the caps move onto the cap lines, where the circle
        // crosses them.
        auto cap = [&](float offset, Crossing& c, Edge edge) {
            float sq = r_ * r_ - offset * offset;
            // The circle meets the cap line at the root of sq from the centre, and subtracting the
            // centre's distance gives the offset from the line. With radius 10, distance 6 and p_
            // = 7.95, the near end at -0.124 moves to the cap, where offset 8.05 gives 5.933 - 6 =
            // -0.067, just on the centre side. If the cap is only grazed, the end stays where it
            // was.
            if (sq > CAPTURE_SQ)
                c = {std::sqrt(sq) - ah, edge};
        };
        if (lo.pos < -BAND)
            cap(p_ + BAND, lo, START_CAP);
        if (hi.pos > length_ + BAND)
            cap(p_ - length_ - BAND, hi, END_CAP);
        ZonePoint pts[2];
        for (int k = 0; k < 2; ++k) {
            const Crossing& c = k == 0 ? lo : hi;
            ZonePoint& zp = pts[k];
            switch (c.edge) {
            case FAR:
            case NEAR: {
                float side = c.edge == FAR ? BAND : -BAND;
                zp.at = {p1_.x + side * n.x + c.pos * u_.x, p1_.y + side * n.y + c.pos * u_.y};
                zp.code = c.edge == FAR ? far_code : near_code;
                // Ends up to 0.1 beyond the line are still on the strip's edge, so they keep their
                // point and change only the code.
                if (c.pos < 0)
                    zp.code = SECT_END_START_CAP;
                else if (c.pos > length_)
                    zp.code = SECT_END_END_CAP;
                break;
            }
            case START_CAP:
                zp.at = {p1_.x - BAND * u_.x + c.pos * n.x, p1_.y - BAND * u_.y + c.pos * n.y};
                zp.code = SECT_END_START_CAP;
                break;
            case END_CAP:
                zp.at = {p2_.x + BAND * u_.x + c.pos * n.x, p2_.y + BAND * u_.y + c.pos * n.y};
                zp.code = SECT_END_END_CAP;
                break;
            }
            zp.pos = arcPosition(zp.at, CHORD_ZERO_SQ);
        }
        // In the arc's sense of travel.
        Vec first{pts[0].at.x - c_.x, pts[0].at.y - c_.y}, second{pts[1].at.x - c_.x, pts[1].at.y - c_.y};
        float turn = crossOf(first, second);
        // The two points were found in the line's order. They are put in the arc's order here, so
        // column 1 may run against column 0 in the same zone.
        if (o_ == 1 ? turn < 0 : turn > 0)
            std::swap(pts[0], pts[1]);
        // Dropped when the zone starts at or past the arc's end, or when both of its ends are at
        // or before its start.
        if (pts[0].pos >= lc_ || (pts[0].pos <= 0 && pts[1].pos <= 0)) {
            z.present = false;
            continue;
        }
        z.lower[1] = pts[0];
        z.upper[1] = pts[1];
        any = true;
    }
    return any;
}

// 9: the exact crossings of the line with the arc's circle.
void LineArc::crossings()
{
    for (LineArcZone& z : zones_)
        z.crossings = 0;
    float sq = r_ * r_ - h_ * h_;
    // A half chord of at most 0.1 is a graze: the zone is still reported, only without crossings.
    if (sq <= CAPTURE_SQ)
        return;
    float s = std::sqrt(sq);
    const float m[2] = {p_ - s, p_ + s};
    for (int k = 0; k < 2; ++k) {
        // With two zones each receives the crossing on its own side of p_. With a single zone both
        // crossings go into it: at radius 10 and distance 9.95 they lie about 1 to either side of
        // p_.
        LineArcZone& z = zones_[cut_ ? k : 0];
        Vec g = onLine(m[k]);
        // Arc positions of crossings count a chord of up to 1e-3 as 0.
        float dx = g.x - a1_.x, dy = g.y - a1_.y;
        float arc = dx * dx + dy * dy <= CHORD_ZERO_SQ ? 0 : arcPosition(g, 0);
        z.crossing[z.crossings] = g;
        z.crossingPos[z.crossings][0] = m[k];
        z.crossingPos[z.crossings][1] = arc;
        ++z.crossings;
    }
}

// 10: the points, zone by zone.
void LineArc::output()
{
    SECT_RESULT& r = *result_;
    const float lengths[2] = {length_, lc_};
    const Vec starts[2] = {p1_, a1_}, ends[2] = {p2_, a2_};
    int n = 0;
    int group = 1;
    for (const LineArcZone& z : zones_) {
        if (!z.present)
            continue;
        ZoneOut out;
        for (int e = 0; e < 2; ++e) {
            out.low[e] = z.lower[e];
            out.high[e] = z.upper[e];
        }
        out.crossings = z.crossings;
        for (int k = 0; k < z.crossings; ++k) {
            out.crossing[k] = z.crossing[k];
            out.crossingPos[k][0] = z.crossingPos[k][0];
            out.crossingPos[k][1] = z.crossingPos[k][1];
        }
        // A zone that only runs along the ring counts as touching from the outset, so it is never
        // typed as a clean crossing.
        putZone(r, &n, &group, !cut_, out, lengths, starts, ends, EndLimits::STRICT);
    }
    r.npt = n;
}

} // namespace

// The first element is the line from point 1 to point 2, the second the arc from point 3 to point
// 4 about (cx, cy). The sign of r gives the direction, positive for counter-clockwise.
void linarcsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* x3, const float* y3,
                 const float* x4, const float* y4, const float* cx, const float* cy, const float* r,
                 SECT_RESULT* result)
{
    result->npt = 0;
    LineArc(Vec{*x1, *y1}, Vec{*x2, *y2}, Vec{*x3, *y3}, Vec{*x4, *y4}, Vec{*cx, *cy}, *r, result).run();
}

namespace {

// How two circles lie to each other.
enum Relation { CROSSING = 0, EXTERNAL_TOUCH = 1, INTERNAL_TOUCH = 2, COINCIDENT = 3, CONCENTRIC = 4 };

const float ON_CENTRE_LINE = 0.01f;  // sine below which an arc end lies on the centre line

struct Arc {
    Vec s, e, c;
    float radius;  // signed
    float r;
    float rout, rin;          // single precision
    // The chord computations in bandCrossings() subtract squares of nearly equal size, so they use
    // these values. The rounded ones serve the plain comparisons.
    double routD, rinD;       // double precision
    float routSq, rinSq;
    int outerCode, innerCode; // end codes of crossing this arc's outer and inner band edge
    float chord;              // L_e
    float chordSq;
    bool ccw;
    bool point;
    Vec ru1, ru2, qu1, qu2;   // unit radials of the ends in counter-clockwise order, and the widened rays
    // Cap of the arc's end that comes first in counter-clockwise order. For a clockwise arc that
    // is its end point, hence the exchange.
    int firstEndCode() const { return ccw ? SECT_END_START_CAP : SECT_END_END_CAP; }
    int secondEndCode() const { return ccw ? SECT_END_END_CAP : SECT_END_START_CAP; }
};

Arc makeArc(Vec s, Vec e, Vec c, float radius)
{
    Arc a{};
    a.s = s;
    a.e = e;
    a.c = c;
    a.radius = radius;
    a.r = std::fabs(radius);
    a.ccw = radius > 0;
    a.routD = double(a.r) + double(BAND);
    a.rinD = double(a.r) - double(BAND);
    a.rout = float(a.routD);
    a.rin = float(a.rinD);
    a.routSq = float(a.routD * a.routD);
    a.rinSq = float(a.rinD * a.rinD);
    a.outerCode = a.ccw ? SECT_END_RIGHT_EDGE : SECT_END_LEFT_EDGE;
    a.innerCode = a.ccw ? SECT_END_LEFT_EDGE : SECT_END_RIGHT_EDGE;
    float dx = e.x - s.x, dy = e.y - s.y;
    a.chordSq = dx * dx + dy * dy;
    a.point = a.chordSq <= DEGENERATE_SQ;
    a.chord = a.point ? 0 : std::sqrt(a.chordSq);
    Vec first = a.ccw ? s : e, second = a.ccw ? e : s;
    // A zero radius yields zero radials instead of a division by zero, and arcarcsect_ then turns
    // the pair away before they are used.
    float inv = a.r > 0 ? 1 / a.r : 0;
    a.ru1 = {(first.x - c.x) * inv, (first.y - c.y) * inv};
    a.ru2 = {(second.x - c.x) * inv, (second.y - c.y) * inv};
    float t = a.r > 0 ? BAND / a.r : 0, cs = 1 - t * t / 2, sn = t;
    a.qu1 = {a.ru1.x * cs + a.ru1.y * sn, -a.ru1.x * sn + a.ru1.y * cs};
    a.qu2 = {a.ru2.x * cs - a.ru2.y * sn, a.ru2.x * sn + a.ru2.y * cs};
    return a;
}

// Sector position of a direction from arc o's centre: 1 inside the widened
// sector, 2 clockwise of its first ray, 3 counter-clockwise of its second,
// 4 both.
int sectorPosition(const Arc& o, Vec offset)
{
    // A direction exactly on a ray counts as inside. Both tests can be true at once only for
    // directions roughly opposite to the sector, as the sector is taken to be under half a turn.
    bool before = crossOf(o.qu1, offset) < 0;
    bool after = crossOf(o.qu2, offset) > 0;
    return before && after ? 4 : before ? 2 : after ? 3 : 1;
}

// Signed chord (or its square) from the arc's start: negative behind it.
float signedChordSq(const Arc& a, Vec p)
{
    // The square is returned so that callers can compare it with chordSq first and take the root
    // only for zones they keep.
    float dx = p.x - a.s.x, dy = p.y - a.s.y;
    float sq = dx * dx + dy * dy;
    float side = crossOf({a.s.x - a.c.x, a.s.y - a.c.y}, {p.x - a.c.x, p.y - a.c.y});
    bool behind = a.ccw ? side < 0 : side > 0;
    return behind ? -sq : sq;
}

float signedRoot(float v, float zero)
{
    // Takes the root of the size and puts the sign back, so -4 becomes -2. Sizes below zero
    // collapse to 0.
    float m = std::fabs(v);
    if (m < zero)
        return 0;
    return v < 0 ? -std::sqrt(m) : std::sqrt(m);
}

struct BandChord {
    // Position of a common chord of two circles along the centre line, measured from the bigger
    // arc's centre; half is its half length to each side. counts is false for a graze, and half is
    // then 0.
    double x = 0;
    double half = 0;
    bool counts = false;
};

// A zone on one arc: its two points.
struct ArcZone {
    bool present = false;
    ZonePoint pt[2];
    // Whether the point was really found. A zone with a missing point is dropped in cutArc().
    bool has[2] = {false, false};
};

// Solver for two arcs, worked out in a frame whose axis ud_ points from the bigger circle's centre
// to the smaller one's. While proper_ holds there is one zone on each side of that axis, indexed
// by side; otherwise one zone at index 0 straddles the axis. The steps must run in the order of
// run(): relate() fixes the frame, bandCrossings() may still change the relation, and cutArc()
// relies on both the portions and the zone points.
class ArcArc {
public:
    ArcArc(const Arc& a1, const Arc& a2, SECT_RESULT* result) : arc_{a1, a2}, result_(result) {}
    void run();

private:
    enum Side { LEFT = 0, RIGHT = 1 };
    struct Portion {
        bool present = false;
        float v0 = 0, v1 = 0;
    };

    bool relate();
    void sidePortions();
    bool zoneTest();
    void pointAgainstArc(int point_arc);
    bool bandCrossings();
    bool zonePoints();
    bool cutZones();
    void cutArc(int e);
    bool replaceAtRay(int e, ZonePoint* point, int k, bool always_outer) const;
    bool orderAndPositions();
    void crossings();
    void output();
    Vec chordPoint(const BandChord& c, Side side) const
    {
        Vec n = side == LEFT ? nl_ : nr_;
        return {float(arc_[big_].c.x + c.x * ud_.x + c.half * n.x), float(arc_[big_].c.y + c.x * ud_.y + c.half * n.y)};
    }
    // Band chords: [arc big/small][edge 1 outer / 2 inner of the other arc].
    const BandChord& edgeChord(int e, int edge) const { return chords_[e == big_ ? 0 : 1][edge]; }

    Arc arc_[2];
    SECT_RESULT* result_;
    int big_ = 0, small_ = 1;
    double d_ = 0;
    Vec ud_{1, 0}, nl_{0, 1}, nr_{0, -1};
    Relation relation_ = CROSSING;
    // True for two separate crossings. It is cleared when a band edge is missed and set again when
    // a straddling zone is split in two.
    bool proper_ = true;
    Portion portion_[2][2];  // [arc][side]
    bool candidate_[2] = {false, false};
    BandChord chords_[2][2];
    ArcZone zones_[2][2];    // [arc][zone]
    bool split_[2] = {false, false};
    // Kept for internal touches only: the sum of 1 and 2 for the replaced zone points 0 and 1, or
    // 4 after a split. cutZones() uses it to decide which half an undivided partner belongs to.
    int record_[2] = {0, 0};
    // -1 until the first zone of that arc has been examined. The value depends only on the arc
    // pair, so it is the same for both sides.
    int fixedMode_[2] = {-1, -1};
    int crossingCount_[2] = {0, 0};
    Vec crossing_[2][2];
};

// 1: the relation of the two circles; false when they cannot meet.
bool ArcArc::relate()
{
    const Arc& a1 = arc_[0];
    const Arc& a2 = arc_[1];
    big_ = a2.r > a1.r ? 1 : 0;
    small_ = 1 - big_;
    const Arc& big = arc_[big_];
    const Arc& small = arc_[small_];
    float dx = small.c.x - big.c.x, dy = small.c.y - big.c.y;
    float dsq = dx * dx + dy * dy;
    if (dsq > DEGENERATE_SQ) {
        float d = std::sqrt(dsq);
        d_ = d;
        ud_ = {dx / d, dy / d};
        nl_ = {-ud_.y, ud_.x};
        nr_ = {ud_.y, -ud_.x};
        // Either the circles are further apart than the band, or the smaller lies wholly inside
        // the bigger one's inner edge.
        if (a1.r + BAND + a2.r <= d || small.r + d <= big.rin)
            return false;
        relation_ = CROSSING;
        // Later tests override earlier ones. With radii 10 and 6, a distance of 15.95 is an
        // external touch (15.9 is reached) and 4.05 an internal one (10.05 is within 10.1). Radii
        // 10 and 9.97 at distance 0.05 first pass as an internal touch and then become coincident,
        // as 9.95 is below 9.97.
        if (a1.r + a2.r - BAND <= d)
            relation_ = EXTERNAL_TOUCH;
        if (small.r + d <= big.rout)
            relation_ = INTERNAL_TOUCH;
        if (big.rin + d <= small.r)
            relation_ = COINCIDENT;
    } else {
        relation_ = CONCENTRIC;
        // The axis keeps its default direction here. Steps that divide by d_ are skipped for this
        // relation.
        d_ = 0;
        if (small.r <= big.rin)
            return false;
    }
    proper_ = relation_ == CROSSING;
    return true;
}

// 2: each arc's portions on the two sides of the centre line, as squared
// distances of their ends from the other arc's centre.
void ArcArc::sidePortions()
{
    for (int e = 0; e < 2; ++e) {
        const Arc& a = arc_[e];
        const Arc& o = arc_[1 - e];
        Vec first = a.ccw ? a.s : a.e, second = a.ccw ? a.e : a.s;
        auto sq = [&](Vec p) { return (p.x - o.c.x) * (p.x - o.c.x) + (p.y - o.c.y) * (p.y - o.c.y); };
        float A = sq(first), B = sq(second);
        float dd = float(d_);
        // Squared distance from the other centre where this arc's circle meets the centre line
        // behind (minus) and ahead (plus). For the bigger arc with radius 10 and d_ = 8 these are
        // 324 and 4.
        float minus_ud = e == big_ ? (a.r + dd) * (a.r + dd) : (dd - a.r) * (dd - a.r);
        float plus_ud = e == big_ ? (dd - a.r) * (dd - a.r) : (a.r + dd) * (a.r + dd);
        Portion* p = portion_[e];
        p[LEFT] = p[RIGHT] = Portion{};
        // The first end is on the left of the axis. If the second is on the right, the arc passes
        // the backward crossing of the axis on its way, so both portions meet there. An arc that
        // goes from right to left passes the forward crossing instead. On one side the distance to
        // the other centre changes steadily, so v0 and v1 bound the whole portion.
        if (crossOf(a.ru1, ud_) < 0) {
            if (crossOf(a.ru2, ud_) > 0) {
                p[LEFT] = {true, A, minus_ud};
                p[RIGHT] = {true, minus_ud, B};
            } else {
                p[LEFT] = {true, A, B};
            }
        } else {
            if (crossOf(a.ru2, ud_) < 0) {
                p[RIGHT] = {true, A, plus_ud};
                p[LEFT] = {true, plus_ud, B};
            } else {
                p[RIGHT] = {true, A, B};
            }
        }
    }
}

// 3: the sides where both arcs run within each other's reach.
bool ArcArc::zoneTest()
{
    bool shared = false;
    for (int side = 0; side < 2; ++side)
        shared = shared || (portion_[0][side].present && portion_[1][side].present);
    auto end_on_line = [&](const Arc& a) {
        return std::fabs(crossOf(a.ru1, ud_)) <= ON_CENTRE_LINE || std::fabs(crossOf(a.ru2, ud_)) <= ON_CENTRE_LINE;
    };
    // Touching arcs may both end at the touch, one on each side of the axis, and then share no
    // side. They go through without candidates, which only the CROSSING branch of zonePoints()
    // reads.
    if (!proper_ && !shared && end_on_line(arc_[0]) && end_on_line(arc_[1]))
        return true;
    bool any = false;
    for (int side = 0; side < 2; ++side) {
        bool ok = portion_[0][side].present && portion_[1][side].present;
        for (int e = 0; e < 2 && ok; ++e) {
            const Portion& p = portion_[e][side];
            const Arc& o = arc_[1 - e];
            // Both ends outside the other's ring, or both inside its inner edge, mean that the
            // portion never enters the ring, because the distance between them is steady.
            if ((p.v0 >= o.routSq && p.v1 >= o.routSq) || (p.v0 <= o.rinSq && p.v1 <= o.rinSq))
                ok = false;
        }
        candidate_[side] = ok;
        any = any || ok;
    }
    return any;
}

// 4: one arc is a point against the other, a proper arc.
void ArcArc::pointAgainstArc(int point_arc)
{
    SECT_RESULT& r = *result_;
    const Arc& pa = arc_[point_arc];
    const Arc& a = arc_[1 - point_arc];
    // Same construction as for a point against an arc in the line case: foot on the arc, capture
    // along its tangent, positions as chords. The point arc's start represents the point.
    Vec dv{pa.s.x - a.c.x, pa.s.y - a.c.y};
    float dsq = dotOf(dv, dv);
    if (dsq < CHORD_ZERO_SQ)
        return;
    float dist = std::sqrt(dsq);
    if (dist <= a.rin || a.rout <= dist || crossOf(a.qu1, dv) <= 0 || crossOf(a.qu2, dv) >= 0)
        return;
    Vec v{dv.x / dist, dv.y / dist};
    Vec f{a.c.x + a.r * v.x, a.c.y + a.r * v.y};
    float ssq = CAPTURE_SQ - (a.r - dist) * (a.r - dist);
    if (ssq <= CHORD_ZERO_SQ)
        return;
    float s = std::sqrt(ssq);
    Vec travel = a.ccw ? Vec{-v.y, v.x} : Vec{v.y, -v.x};
    Vec g1{f.x - s * travel.x, f.y - s * travel.y}, g2{f.x + s * travel.x, f.y + s * travel.y};
    float p1 = signedRoot(signedChordSq(a, g1), CHORD_ZERO_SQ), p2 = signedRoot(signedChordSq(a, g2), CHORD_ZERO_SQ);
    if (p1 >= a.chord || (p1 <= 0 && p2 <= 0))
        return;
    ZonePoint low{p1, SECT_END_START_CAP, g1}, high{p2, SECT_END_START_CAP, g2};
    if (p1 <= BAND)
        low = {0, SECT_END_MOVED_TO_START + SECT_END_START_CAP, a.s};
    if (a.chord - BAND <= p2 || p2 < 0)
        high = {a.chord, SECT_END_MOVED_TO_END + SECT_END_START_CAP, a.e};
    int col = 1 - point_arc;
    putColumn(r, 0, col, low);
    putColumn(r, 1, col, high);
    putPointColumn(r, point_arc, pa.s, pa.e);
    putZoneOfTwo(r);
}

// 5: where each arc's circle crosses the other's band edges; the relation is
// refined on the way.
bool ArcArc::bandCrossings()
{
    const Arc& big = arc_[big_];
    const Arc& small = arc_[small_];
    double k = 0.5 / d_, dd = d_ * d_;
    auto chord = [&](double a, double b) {
        BandChord c;
        // Standard two-circle formula for radius a about the bigger centre and b about the
        // smaller. With radii 10 and 6 at distance 12, the smaller arc's outer edge gives 8.616
        // and its inner edge 8.716. d_ is above 0 here, since concentric circles do not come this
        // way.
        c.x = (a * a + dd - b * b) * k;
        double h = a * a - c.x * c.x;
        c.counts = h > CAPTURE_SQ;
        c.half = c.counts ? std::sqrt(h) : 0;
        return c;
    };
    chords_[0][0] = chord(big.r, small.routD);
    chords_[0][1] = chord(big.r, small.rinD);
    chords_[1][0] = chord(big.routD, small.r);
    chords_[1][1] = chord(big.rinD, small.r);
    if (!chords_[0][0].counts) {
        // With no common chord, a positive x means that the bigger circle is outside the smaller
        // one's outer edge. A negative x means that it lies entirely within that edge, so the
        // circles run side by side.
        if (chords_[0][0].x > 0)
            return false;
        relation_ = COINCIDENT;
        proper_ = false;
        return true;
    }
    if (proper_ && !chords_[0][1].counts) {
        // The bigger circle enters the smaller one's band but not its inner edge, so it merely
        // touches. Whether the smaller centre is outside or inside the bigger circle tells the
        // kind.
        relation_ = big.r < d_ ? EXTERNAL_TOUCH : INTERNAL_TOUCH;
        proper_ = false;
    }
    if (relation_ != INTERNAL_TOUCH && !chords_[1][0].counts) {
        // The checks build on each other: a relation set by the check before is tested here
        // against the bigger arc's band, and a contradiction means that there is no meeting.
        if (relation_ == EXTERNAL_TOUCH)
            return false;
        relation_ = INTERNAL_TOUCH;
        proper_ = false;
    }
    if (relation_ != EXTERNAL_TOUCH && !chords_[1][1].counts) {
        if (relation_ == INTERNAL_TOUCH && chords_[1][1].x > 0)
            return false;
        // A negative x puts the bigger arc's inner edge wholly inside the smaller circle, which
        // makes the circles coincident.
        relation_ = chords_[1][1].x < 0 ? COINCIDENT : EXTERNAL_TOUCH;
        proper_ = false;
    }
    return true;
}

// 6: the two points of each arc's zones where it crosses the other's band
// edges, with the end codes of those edges or of the other arc's ends.
bool ArcArc::zonePoints()
{
    for (int e = 0; e < 2; ++e) {
        const Arc& o = arc_[1 - e];
        auto code_at = [&](Vec p, int edge_code) {
            Vec off{p.x - o.c.x, p.y - o.c.y};
            // Compared with the true radials, not the widened ones, so a point in the margin
            // already gets the cap code.
            if (crossOf(o.ru1, off) < 0)
                return o.firstEndCode();
            if (crossOf(o.ru2, off) > 0)
                return o.secondEndCode();
            return edge_code;
        };
        auto set = [&](ArcZone& z, int i, const BandChord& c, Side side, int edge_code) {
            Vec p = chordPoint(c, side);
            z.pt[i] = {0, code_at(p, edge_code), p};
            z.has[i] = c.counts;
        };
        if (relation_ == CROSSING) {
            for (int side = 0; side < 2; ++side) {
                ArcZone& z = zones_[e][side];
                z = ArcZone{};
                if (!candidate_[side])
                    continue;
                z.present = true;
                set(z, 0, edgeChord(e, 0), Side(side), o.outerCode);
                set(z, 1, edgeChord(e, 1), Side(side), o.innerCode);
            }
        } else if (relation_ == EXTERNAL_TOUCH || relation_ == INTERNAL_TOUCH) {
            ArcZone& z = zones_[e][0];
            z = ArcZone{};
            zones_[e][1] = ArcZone{};
            // External touch: each arc meets the other's outer edge; internal:
            // the big arc the small one's outer edge, the small arc the big
            // one's inner edge.
            int edge = (relation_ == INTERNAL_TOUCH && e == small_) ? 1 : 0;
            // The one edge that is crossed gives both points of the zone: index 0 on the left of
            // the axis, index 1 on the right.
            const BandChord& c = edgeChord(e, edge);
            if (!c.counts)
                continue;
            z.present = true;
            int code = edge == 0 ? o.outerCode : o.innerCode;
            set(z, 0, c, LEFT, code);
            set(z, 1, c, RIGHT, code);
        } else {
            zones_[e][0] = ArcZone{};
            zones_[e][1] = ArcZone{};
            // Circles this close have no useful edge crossings. The zone is only marked here, and
            // cutArc() supplies its ends from the other arc's end rays.
            zones_[e][0].present = true;
        }
    }
    return true;
}

// Moves a zone point of arc e onto the ray k (1 or 2) of the other arc's
// widened sector, where e's circle crosses it within the other's band.
bool ArcArc::replaceAtRay(int e, ZonePoint* point, int k, bool always_outer) const
{
    const Arc& a = arc_[e];
    const Arc& o = arc_[1 - e];
    Vec ray = k == 1 ? o.qu1 : o.qu2;
    Vec between{arc_[small_].c.x - arc_[big_].c.x, arc_[small_].c.y - arc_[big_].c.y};
    // Points on the ray at distance x from o's centre lie on arc e's circle when x is p plus or
    // minus w. q is the distance of e's centre from the ray; its sign is lost in the square, so
    // either order of the centres will do.
    float p = dotOf(ray, {a.c.x - o.c.x, a.c.y - o.c.y});
    float q = crossOf(ray, between);
    float sq = a.r * a.r - q * q;
    if (sq <= CAPTURE_SQ)
        return false;
    float w = std::sqrt(sq);
    const float candidates[2] = {p + w, p - w};
    int counted = 0;
    float distance = 0;
    for (int i = 0; i < 2; ++i) {
        bool counts = (o.rin < candidates[i] && candidates[i] < o.rout) || (i == 0 && always_outer);
        if (counts) {
            ++counted;
            distance = candidates[i];
        }
    }
    // Exactly one candidate has to qualify, otherwise the choice would be ambiguous and the point
    // is left as it was. With radius 10 for both and the centres 0.05 apart along the ray, the
    // candidates are 10.05 and -9.95, and only the first lies between 9.9 and 10.1.
    if (counted != 1)
        return false;
    int code = k == 1 ? o.firstEndCode() : o.secondEndCode();
    *point = {0, code, {o.c.x + distance * ray.x, o.c.y + distance * ray.y}};
    return true;
}

// 7 for arc e: its zones cut back to where the other arc runs.
void ArcArc::cutArc(int e)
{
    const Arc& a = arc_[e];
    const Arc& o = arc_[1 - e];
    if (relation_ == CONCENTRIC) {
        ArcZone& z = zones_[e][0];
        z.pt[0] = {0, o.firstEndCode(), {a.c.x + a.r * o.qu1.x, a.c.y + a.r * o.qu1.y}};
        z.pt[1] = {0, o.secondEndCode(), {a.c.x + a.r * o.qu2.x, a.c.y + a.r * o.qu2.y}};
        z.has[0] = z.has[1] = true;
        return;
    }
    if (relation_ == COINCIDENT) {
        ArcZone& z = zones_[e][0];
        z.has[0] = replaceAtRay(e, &z.pt[0], 1, true);
        z.has[1] = replaceAtRay(e, &z.pt[1], 2, true);
        if (!z.has[0] || !z.has[1])
            z.present = false;
        return;
    }
    for (int zi = 0; zi < 2; ++zi) {
        ArcZone& z = zones_[e][zi];
        if (!z.present)
            continue;
        if (!z.has[0] || !z.has[1]) {
            z.present = false;
            continue;
        }
        if (proper_) {
            const Portion& op = portion_[1 - e][zi];
            // The other arc runs from outside this arc's ring to inside it on this side, so it
            // passes the whole width and the zone needs no cutting.
            if ((op.v0 >= a.routSq && op.v1 <= a.rinSq) || (op.v0 <= a.rinSq && op.v1 >= a.routSq))
                continue;
        }
        Vec off[2] = {{z.pt[0].at.x - o.c.x, z.pt[0].at.y - o.c.y}, {z.pt[1].at.x - o.c.x, z.pt[1].at.y - o.c.y}};
        // Index of the zone point that comes first counter-clockwise about the other centre. That
        // point can only be cut by ray 1, the other one only by ray 2.
        int first = 0;
        int mode = 0;
        if (proper_) {
            // The size of D works out as 0.2 * o.r / d_; radii 10 and 6 at distance 12 give -0.1
            // on the bigger arc. Below 0.3 the zone is short and the cross product orders its
            // points. For larger values the angle may approach half a turn, so the order is taken
            // from the side and the sign of D.
            double D = edgeChord(e, 0).x - edgeChord(e, 1).x;
            bool second_clockwise = crossOf(off[0], off[1]) < 0;
            if ((std::fabs(D) < 0.3 && second_clockwise)
                || (std::fabs(D) >= 0.3 && ((zi == LEFT && D < 0) || (zi == RIGHT && D > 0))))
                first = 1;
            if (fixedMode_[e] < 0)
                fixedMode_[e] = std::fabs(D) > 1.9 * o.r ? 1 : 0;
            mode = fixedMode_[e];
        } else {
            // Index 0 is the left point. Seen from the smaller centre, an external touch lies
            // backwards along the axis, where counter-clockwise runs from left to right. In the
            // other touches it lies forwards, and the right point comes first.
            first = (relation_ == EXTERNAL_TOUCH && e == big_) ? 0 : 1;
            if (relation_ == INTERNAL_TOUCH) {
                const Arc& big = arc_[big_];
                const Arc& small = arc_[small_];
                // The chord is close to the other arc's centre or behind it, so the zone covers
                // about half a turn or more there and both ends may be inside the sector while its
                // middle is not.
                if ((e == small_ && edgeChord(e, 1).x < 0.1 * big.r)
                    || (e == big_ && edgeChord(e, 0).x - d_ < 0.1 * small.r))
                    mode = 2;
            }
        }
        const int f = first, s = 1 - first;
        const int pf = sectorPosition(o, off[f]), ps = sectorPosition(o, off[s]);
        int replaced = 0;
        bool drop = false, keep = false, direction_test = false, both_inside = false;
        bool replace_f = false, replace_s = false;
        // Decision by where the first and the second point lie: inside, before ray 1, after ray 2,
        // or both. A point that overshoots its own ray is moved onto it. Combinations that a short
        // zone cannot produce while meeting the sector are dropped in mode 0 and examined further
        // in the wide modes.
        if (pf == 1 && ps == 1) {
            if (mode == 0)
                keep = true;
            else
                direction_test = both_inside = true;
        } else if (pf == 1 && ps == 2) {
            if (mode == 0)
                drop = true;
            else
                replace_s = true;
        } else if (pf == 1 && (ps == 3 || ps == 4)) {
            replace_s = true;
        } else if (pf == 3 && ps == 1) {
            if (mode == 0)
                drop = true;
            else
                replace_f = true;
        } else if ((pf == 2 || pf == 4) && ps == 1) {
            replace_f = true;
        } else if (pf == 2 && ps == 3) {
            replace_f = replace_s = true;
        } else if (mode == 0) {
            drop = true;
        } else if ((pf == 4 && ps == 3) || (pf == 2 && ps == 4)) {
            replace_f = replace_s = true;
        } else if ((pf != 3 || ps == 3) && (ps != 2 || pf == 2)) {
            direction_test = true;
        } else {
            drop = true;
        }
        if (direction_test) {
            // A direction from the other centre through the zone's interior: along the axis for a
            // wide internal touch, towards the zone's side otherwise. Its sector position shows
            // what the two ends cannot.
            Vec dir = mode == 2 ? ud_ : (zi == LEFT ? nl_ : nr_);
            int v = sectorPosition(o, dir);
            if (both_inside) {
                if (v == 1) {
                    keep = true;
                } else if (mode == 1) {
                    drop = true;
                } else {
                    // Split: this zone keeps point 1 and ends at ray 1, a
                    // second zone starts at the former point 2 and ends at
                    // ray 2.
                    ArcZone second = z;
                    // Has to come before the next replacement, which overwrites the point that the
                    // second zone starts from.
                    second.pt[0] = z.pt[1];
                    bool ok1 = replaceAtRay(e, &z.pt[1], 1, true);
                    bool ok2 = replaceAtRay(e, &second.pt[1], 2, true);
                    z.present = ok1;
                    second.present = ok2;
                    zones_[e][1] = second;
                    split_[e] = true;
                    replaced = 4;
                    if (relation_ == INTERNAL_TOUCH)
                        record_[e] = replaced;
                    return;
                }
            } else if (v == sectorPosition(o, off[0])) {
                // The interior lies on the same side of the sector as the ends, so the zone passes
                // it by. A different position means that the sector lies within the zone, and both
                // ends are cut to its rays.
                drop = true;
            } else {
                replace_f = replace_s = true;
            }
        }
        if (drop) {
            z.present = false;
            continue;
        }
        if (keep)
            continue;
        // Adds 1 for point 0 and 2 for point 1, whichever of them is first. When the replacement
        // fails, the point stays on the band edge and is not recorded.
        if (replace_f && replaceAtRay(e, &z.pt[f], 1, false))
            replaced += f + 1;
        if (replace_s && replaceAtRay(e, &z.pt[s], 2, false))
            replaced += s + 1;
        if (relation_ == INTERNAL_TOUCH)
            record_[e] = replaced;
    }
}

bool ArcArc::cutZones()
{
    for (int e = 0; e < 2; ++e)
        cutArc(e);
    if (split_[0] || split_[1]) {
        for (int e = 0; e < 2; ++e) {
            if (split_[e])
                continue;
            // The undivided arc offers its zone to both halves. If just one of its points was cut
            // by a ray, only the half with the other point is real: record 1 means that point 0
            // was replaced, so slot 0 is cleared.
            zones_[e][1] = zones_[e][0];
            if (record_[e] == 1 || record_[e] == 2)
                zones_[e][record_[e] - 1].present = false;
        }
        // Each half now contains one side's crossing, so crossings() has to distribute them by
        // side, and output() no longer presets touch.
        proper_ = true;
    }
    bool any = false;
    for (int zi = 0; zi < 2; ++zi) {
        // A zone needs a stretch on both arcs, so from here on the flags of the two arcs agree and
        // output() can look at the first arc only.
        bool both = zones_[0][zi].present && zones_[1][zi].present;
        zones_[0][zi].present = zones_[1][zi].present = both;
        any = any || both;
    }
    return any;
}

// 8: zone points in each arc's sense of travel, with their positions.
bool ArcArc::orderAndPositions()
{
    bool any = false;
    for (int zi = 0; zi < 2; ++zi) {
        if (!zones_[0][zi].present)
            continue;
        bool keep = true;
        float values[2][2];
        for (int e = 0; e < 2; ++e) {
            const Arc& a = arc_[e];
            ArcZone& z = zones_[e][zi];
            // Each arc sorts its own pair of points, so point 0 of one arc need not lie near point
            // 0 of the other.
            Vec o0{z.pt[0].at.x - a.c.x, z.pt[0].at.y - a.c.y}, o1{z.pt[1].at.x - a.c.x, z.pt[1].at.y - a.c.y};
            float turn = crossOf(o0, o1);
            if (a.ccw ? turn < 0 : turn > 0)
                std::swap(z.pt[0], z.pt[1]);
            values[e][0] = signedChordSq(a, z.pt[0].at);
            values[e][1] = signedChordSq(a, z.pt[1].at);
            // The zone must begin before the arc's end and have some part after its start. Failure
            // on either arc removes the zone from both.
            if (!(values[e][0] < a.chordSq && (values[e][0] > 0 || values[e][1] > 0)))
                keep = false;
        }
        if (!keep) {
            zones_[0][zi].present = zones_[1][zi].present = false;
            continue;
        }
        for (int e = 0; e < 2; ++e)
            for (int i = 0; i < 2; ++i)
                zones_[e][zi].pt[i].pos = signedRoot(values[e][i], CHORD_ZERO_SQ);
        any = true;
    }
    return any;
}

// 9: the crossings of the two circles.
void ArcArc::crossings()
{
    crossingCount_[0] = crossingCount_[1] = 0;
    // Common centres have no distinct crossings, and d_ is 0, which the next step divides by.
    if (relation_ == CONCENTRIC)
        return;
    const Arc& big = arc_[big_];
    const Arc& small = arc_[small_];
    double k = 0.5 / d_;
    double x = (double(big.r) * big.r + d_ * d_ - double(small.r) * small.r) * k;
    double hsq = double(big.r) * big.r - x * x;
    if (hsq < CAPTURE_SQ)
        return;
    double h = std::sqrt(hsq);
    for (int side = 0; side < 2; ++side) {
        Vec n = side == LEFT ? nl_ : nr_;
        Vec g{float(big.c.x + x * ud_.x + h * n.x), float(big.c.y + x * ud_.y + h * n.y)};
        // One crossing for each side's zone, or both in zone 0 when it straddles the axis. With
        // radii 10 and 6 at distance 12 they lie at 8.667 along the axis and 4.989 to either side.
        int zi = proper_ ? side : 0;
        crossing_[zi][crossingCount_[zi]++] = g;
    }
}

// 10: the points, zone by zone.
void ArcArc::output()
{
    SECT_RESULT& r = *result_;
    const float lengths[2] = {arc_[0].chord, arc_[1].chord};
    const Vec starts[2] = {arc_[0].s, arc_[1].s}, ends[2] = {arc_[0].e, arc_[1].e};
    int n = 0, group = 1;
    for (int zi = 0; zi < 2; ++zi) {
        if (!zones_[0][zi].present)
            continue;
        ZoneOut out;
        for (int e = 0; e < 2; ++e) {
            out.low[e] = zones_[e][zi].pt[0];
            out.high[e] = zones_[e][zi].pt[1];
        }
        out.crossings = crossingCount_[zi];
        for (int k = 0; k < crossingCount_[zi]; ++k) {
            out.crossing[k] = crossing_[zi][k];
            // The same point gets its own signed chord on each arc, by which putZone() then judges
            // whether it is before, on or beyond that arc.
            for (int e = 0; e < 2; ++e)
                out.crossingPos[k][e] = signedRoot(signedChordSq(arc_[e], crossing_[zi][k]), CHORD_ZERO_SQ);
        }
        putZone(r, &n, &group, !proper_, out, lengths, starts, ends, EndLimits::INCLUSIVE);
    }
    r.npt = n;
}

void ArcArc::run()
{
    SECT_RESULT& r = *result_;
    r.npt = 0;
    if (!relate())
        return;
    // Relies on the order of the Relation enumerators: the crossing and the two touches come first
    // and share the tests based on sides. The other two have no meaningful axis to divide the arcs
    // by.
    if (relation_ <= INTERNAL_TOUCH) {
        sidePortions();
        if (!zoneTest())
            return;
    }
    // 4: arcs that are points.
    if (arc_[0].point && arc_[1].point) {
        float dx = arc_[1].s.x - arc_[0].s.x, dy = arc_[1].s.y - arc_[0].s.y;
        if (dx * dx + dy * dy >= CAPTURE_SQ)
            return;
        putPointColumn(r, 0, arc_[0].s, arc_[0].e);
        putPointColumn(r, 1, arc_[1].s, arc_[1].e);
        putZoneOfTwo(r);
        return;
    }
    if (arc_[0].point || arc_[1].point)
        return pointAgainstArc(arc_[0].point ? 0 : 1);
    if (relation_ <= INTERNAL_TOUCH && !bandCrossings())
        return;
    // orderAndPositions() works on zones that cutZones() has already matched between the arcs. The
    // crossings are computed last, because a split decides into which zone each one goes.
    if (!zonePoints() || !cutZones() || !orderAndPositions())
        return;
    crossings();
    output();
}

} // namespace

// The first arc runs from point 1 to point 2 about (cx1, cy1), the second from point 3 to point 4
// about (cx2, cy2), each with a signed radius that is positive for counter-clockwise.
void arcarcsect_(const float* x1, const float* y1, const float* x2, const float* y2, const float* cx1,
                 const float* cy1, const float* r1, const float* x3, const float* y3, const float* x4, const float* y4,
                 const float* cx2, const float* cy2, const float* r2, SECT_RESULT* result)
{
    result->npt = 0;
    Arc a1 = makeArc({*x1, *y1}, {*x2, *y2}, {*cx1, *cy1}, *r1);
    Arc a2 = makeArc({*x3, *y3}, {*x4, *y4}, {*cx2, *cy2}, *r2);
    // An arc needs a radius: without one it cannot be measured against.
    if (!(a1.r > 0) || !(a2.r > 0) || !std::isfinite(a1.r) || !std::isfinite(a2.r))
        return;
    ArcArc(a1, a2, result).run();
}
