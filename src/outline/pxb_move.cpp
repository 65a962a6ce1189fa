/*
 * Moves selected outline points by a shift while keeping curves smooth around them. The two buffer
 * entry points at the end fetch the selection flags and use one of two methods: a plain shift that
 * realigns neighbouring control points, or a stretch that scales the adjoining curves towards a
 * fixed end and then smooths the joints. A contour's last point repeats its start, so both copies
 * must move together, and the last copy carries the point's real kind. Point indexes are 1-based
 * in methods ending in an underscore and in smoothStep, 0-based elsewhere.
 */
#include "outline/pxb_move.h"

#include "outline/outline_search.h"
#include "outline/pxb_buffer.h"
#include "outline/pxb_contour.h"
#include "outline/pxb_memory.h"

#include <cmath>
#include <vector>

namespace {

int contoursOf(const int16_t* table)
{
    // The count follows from the split: CONTOUR_TABLE_HEAD + 3 * CONTOUR_WORDS means 3 contours.
    return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

void rebuild(int count, const int16_t* kinds, const float* x, const float* y, int16_t* table, int capacity)
{
    int status = 0;
    qdmxq_(kinds, x, y, &count, table, &capacity, &status);
}

} // namespace

// Steps around a closed contour, counting the start and its closing copy as one point. The result
// is never first, because the closing copy stands for it. With first 1 and last 5, forward goes 4,
// 5, 2 and backward goes 2, 5, 4. The index is read before the result is written, so callers may
// pass the same variable for both.
void stepind_(const int* first, const int* last, const int* direction, const int* index, int* result)
{
    int f = *first, l = *last, i = *index;
    if (*direction == 1) {
        *result = (i > f && i < l) ? i + 1 : f + 1;
        return;
    }
    if (i > f && i < l)
        *result = i - 1 == f ? l : i - 1;
    else
        *result = l - 1;
}

// Changes the flags in place so that a later shift keeps the curve shape: control points next to a
// selected on-curve point are selected with it. Control points themselves pass nothing on. Null
// flags mean no selection.
void extend_selection(const int16_t* kinds, const float*, const float*, const int16_t* table, int32_t* flags)
{
    if (!flags)
        return;
    int contours = contoursOf(table);
    for (int c = 1; c <= contours; ++c) {
        int dir, depth, F, L, st = 0;
        getcont_(table, &c, &dir, &depth, &F, &L, &st);
        int f = F - 1, l = L - 1;
        if (st || l <= f)
            continue;
        // Either copy of the start point selects the other, otherwise the contour would open when
        // only one moved.
        if (flags[f])
            flags[l] = 1;
        if (flags[l])
            flags[f] = 1;
        // The walk begins after the start because the closing copy at l stands for it, with the
        // real kind.
        for (int j = f + 1; j <= l; ++j) {
            if (!flags[j])
                continue;
            int next = j == l ? f + 1 : j + 1, prev = j - 1;
            bool pc = kinds[prev] == PXB_KIND_CONTROL, nc = kinds[next] == PXB_KIND_CONTROL;
            if (kinds[j] == PXB_KIND_ON) {
                if (pc) flags[prev] = 1;
                if (nc) flags[next] = 1;
            } else if (kinds[j] == PXB_KIND_SMOOTH) {
                if (pc && nc) {
                    flags[prev] = flags[next] = 1;
                } else if (nc && flags[next] && !flags[prev]) {
                    // A smooth point between a line and a curve moves without its control point
                    // here; the shift then places that control point on the line's new direction.
                    flags[next] = 0;
                } else if (pc && flags[prev] && !flags[next]) {
                    flags[prev] = 0;
                }
            }
        }
    }
}

// Returns 1 for a kind other than 2 or 4, otherwise 0. For kind 2 the points are moved in index
// order and neighbours are corrected at once, so later steps work on coordinates already changed.
int shift_selected_points(int kind, int count, int16_t* kinds, float* x, float* y, int, float dx, float dy,
                          int16_t* table, int table_capacity, int32_t* flags)
{
    if (kind != 2 && kind != 4)
        return 1;
    if (!flags)
        return 0;  // nothing is selected
    // Kind 4 takes the bare shift, without extending the selection or realigning neighbours.
    if (kind == 4) {
        for (int i = 0; i < count; ++i)
            if (flags[i]) {
                x[i] += dx;
                y[i] += dy;
            }
        rebuild(count, kinds, x, y, table, table_capacity);
        return 0;
    }
    extend_selection(kinds, x, y, table, flags);
    auto dist = [&](int a, int b) { return std::hypot(x[a] - x[b], y[a] - y[b]); };
    for (int i = 0; i < count; ++i) {
        if (!flags[i])
            continue;
        int f, l, c;
        if (find_contour(i, table, &f, &l, &c)) {
            x[i] += dx;
            y[i] += dy;
            continue;
        }
        int next = i == l ? f + 1 : i + 1;
        int prev = i == f ? l - 1 : i - 1;
        // A contour of a single point has no neighbours to realign.
        if (next > l || prev < f) {
            x[i] += dx;
            y[i] += dy;
            continue;
        }
        // The start's own entry holds the start kind, so the real kind is taken from the closing
        // copy.
        int prevKind = prev == f ? kinds[l] : kinds[prev];
        float oldX = x[i], oldY = y[i];
        x[i] += dx;
        y[i] += dy;
        // A smooth start is left out on purpose of the tests: its neighbours are realigned when
        // the loop reaches the closing copy.
        bool cornerLike = kinds[i] == PXB_KIND_CONTROL || kinds[i] == PXB_KIND_ON || (kinds[i] == PXB_KIND_START && kinds[l] == PXB_KIND_ON);
        if (cornerLike) {
            if (kinds[next] == PXB_KIND_SMOOTH && !flags[next]) {
                int nn = next == l ? f + 1 : next + 1;
                if (flags[nn]) {
                    // The smooth point lies between two selected points, so it joins the selection
                    // and takes the shift when the loop reaches it later.
                    flags[next] = 1;
                } else if (kinds[nn] != PXB_KIND_CONTROL) {
                    float d, ux, uy, fx, fy;
                    int where;
                    // Beyond the smooth point lies a straight segment that stays put. The moved
                    // point is projected onto that segment's line, so the joint does not bend.
                    lineproj_(&x[i], &y[i], &x[next], &y[next], &x[nn], &y[nn], &d, &ux, &uy, &fx, &fy, &where);
                    x[i] = fx;
                    y[i] = fy;
                } else {
                    float a = dist(next, i);
                    if (a > 0) {
                        // The far control point is put opposite the moved one at its old distance
                        // from the smooth point. With the smooth point at (10, 0), the moved one
                        // at (4, -8) and a distance of 5, s is 5 / 10 and the far one lands on
                        // (13, 4).
                        float s = dist(nn, next) / a;
                        x[nn] = x[next] + (x[next] - x[i]) * s;
                        y[nn] = y[next] + (y[next] - y[i]) * s;
                        // The closing copy has moved, so the start must follow to keep the contour
                        // closed.
                        if (nn == l) {
                            x[f] = x[nn];
                            y[f] = y[nn];
                        }
                    }
                }
            }
            // The same three cases on the side before the point.
            if (prevKind == PXB_KIND_SMOOTH && !flags[prev]) {
                int pp = prev == f ? l - 1 : prev - 1;
                if (flags[pp]) {
                    flags[prev] = 1;
                } else if (kinds[pp] != PXB_KIND_CONTROL) {
                    float d, ux, uy, fx, fy;
                    int where;
                    lineproj_(&x[i], &y[i], &x[prev], &y[prev], &x[pp], &y[pp], &d, &ux, &uy, &fx, &fy, &where);
                    x[i] = fx;
                    y[i] = fy;
                } else {
                    float a = dist(prev, i);
                    if (a > 0) {
                        float s = dist(pp, prev) / a;
                        x[pp] = x[prev] + (x[prev] - x[i]) * s;
                        y[pp] = y[prev] + (y[prev] - y[i]) * s;
                        if (pp == f) {
                            x[l] = x[pp];
                            y[l] = y[pp];
                        }
                    }
                }
            }
        } else if (kinds[i] == PXB_KIND_SMOOTH) {
            bool nc = kinds[next] == PXB_KIND_CONTROL, pc = prevKind == PXB_KIND_CONTROL;
            if (nc && !pc && !flags[prev] && !flags[next]) {
                // The line from prev now has a new direction, so the control point is laid along
                // it at its old length, measured from the position before the shift. With prev at
                // (0, 0), the point moved to (3, 4) and a length of 10, it lands on (9, 12).
                float L = std::hypot(x[next] - oldX, y[next] - oldY), len, ux, uy;
                unitvec_(&x[prev], &y[prev], &x[i], &y[i], &len, &ux, &uy);
                x[next] = x[i] + ux * L;
                y[next] = y[i] + uy * L;
                int pp = prev == f ? l - 1 : prev - 1;
                // The line has also turned at its other end; a control point beyond a smooth point
                // there swings round to stay in line, with its length kept.
                if (kinds[prev] == PXB_KIND_SMOOTH && kinds[pp] == PXB_KIND_CONTROL) {
                    float m = dist(prev, pp);
                    x[pp] = x[prev] - ux * m;
                    y[pp] = y[prev] - uy * m;
                }
            } else if (nc && !pc && flags[prev] && !flags[next]) {
                // Both ends of the line are selected, so its direction holds and the control point
                // only needs the same shift.
                x[next] += dx;
                y[next] += dy;
            } else if (pc && !nc && flags[next] && !flags[prev]) {
                x[prev] += dx;
                y[prev] += dy;
            } else if (pc && !nc && !flags[prev] && !flags[next]) {
                // Mirror case: the line follows the point and the control point comes before it.
                float L = std::hypot(x[prev] - oldX, y[prev] - oldY), len, ux, uy;
                unitvec_(&x[next], &y[next], &x[i], &y[i], &len, &ux, &uy);
                x[prev] = x[i] + ux * L;
                y[prev] = y[i] + uy * L;
                int nn = next == l ? f + 1 : next + 1;
                if (kinds[next] == PXB_KIND_SMOOTH && kinds[nn] == PXB_KIND_CONTROL) {
                    float m = dist(next, nn);
                    x[nn] = x[next] - ux * m;
                    y[nn] = y[next] - uy * m;
                }
            }
        }
    }
    rebuild(count, kinds, x, y, table, table_capacity);
    return 0;
}

// Makes a point smooth by turning its control points onto one common tangent; the point itself
// stays in place. Status is 0 only when this was done, and 1 when there is no control point to
// turn or a neighbour is too close.
void resmooth_(int16_t* kinds, float* x, float* y, const int* point, const int* first, const int* last, int* status)
{
    *status = 1;
    int f = *first, l = *last, s = *point == f ? l : *point;
    auto K = [&](int i) -> int16_t& { return kinds[i - 1]; };
    auto X = [&](int i) -> float& { return x[i - 1]; };
    auto Y = [&](int i) -> float& { return y[i - 1]; };
    int prev = s == l ? l - 1 : s - 1, next = s == l ? f + 1 : s + 1;
    bool acts = ((K(s) == PXB_KIND_ON || K(s) == PXB_KIND_SMOOTH) && K(prev) == PXB_KIND_CONTROL) || K(next) == PXB_KIND_CONTROL;
    if (!acts)
        return;
    float d1 = std::hypot(X(s) - X(prev), Y(s) - Y(prev)), d2 = std::hypot(X(next) - X(s), Y(next) - Y(s));
    // A neighbour less than one unit away gives no dependable direction.
    if (d1 < 1 || d2 < 1)
        return;
    float g1 = std::atan2(Y(s) - Y(prev), X(s) - X(prev)), g2 = std::atan2(Y(next) - Y(s), X(next) - X(s));
    float a1x = std::cos(g1), a1y = std::sin(g1), a2x = std::cos(g2), a2y = std::sin(g2), tx, ty;
    bool pc = K(prev) == PXB_KIND_CONTROL, nc = K(next) == PXB_KIND_CONTROL;
    if (pc && nc) {
        float sx = a1x + a2x, sy = a1y + a2y, len = std::hypot(sx, sy);
        // With two control points the tangent halves the angle between both directions. Opposite
        // directions cancel out, and the vertical is used to avoid dividing by almost zero.
        tx = len < 0.001f ? 0 : sx / len;
        ty = len < 0.001f ? 1 : sy / len;
    } else if (pc) {
        // A straight segment on one side dictates the tangent, since only control points may turn.
        tx = a2x;
        ty = a2y;
    } else {
        tx = a1x;
        ty = a1y;
    }
    float gt = std::atan2(ty, tx);
    K(s) = PXB_KIND_SMOOTH;
    if (pc) {
        // The new length is the old one projected onto the tangent. For directions (1, 0) and (0,
        // 1) with lengths of 10, the tangent is at 45 degrees, the lengths become 7.07, and prev
        // goes from (-10, 0) to (-5, -5) relative to the point.
        float delta = angdiff_(&g1, &gt);
        X(prev) = X(s) - tx * d1 * std::cos(delta);
        Y(prev) = Y(s) - ty * d1 * std::cos(delta);
    }
    if (nc) {
        float delta = angdiff_(&g2, &gt);
        X(next) = X(s) + tx * d2 * std::cos(delta);
        Y(next) = Y(s) + ty * d2 * std::cos(delta);
    }
    *status = 0;
}

// Moves one point to (tx, ty) and scales the curves on each side so that they still end at a fixed
// point further along. On return marks holds 1 for points that moved, which smoothStep uses to
// find joints to smooth. Marks outside this contour are not touched.
void stretchmove_(int16_t* kinds, float* x, float* y, const int* first, const int* last, const float* tx,
                  const float* ty, const int* point, int32_t* marks)
{
    int f = *first, l = *last, p = *point;
    auto K = [&](int i) { return kinds[i - 1]; };
    auto X = [&](int i) -> float& { return x[i - 1]; };
    auto Y = [&](int i) -> float& { return y[i - 1]; };
    for (int i = f; i <= l; ++i)
        marks[i - 1] = 0;
    marks[p - 1] = 1;
    for (int dir : {-1, 1}) {
        int nb;
        stepind_(&f, &l, &dir, &p, &nb);
        // A straight segment on this side needs no scaling: it simply follows the point.
        if (K(nb) != PXB_KIND_CONTROL)
            continue;
        // Walks over control points to the next point on the curve and counts the steps; a count
        // of 1 means a straight segment. The limit ends the walk on a contour made of control
        // points alone.
        auto onCurveBeyond = [&](int from, int* steps) {
            int i = from, n = 0;
            do {
                stepind_(&f, &l, &dir, &i, &i);
                ++n;
            } while (K(i) == PXB_KIND_CONTROL && n < l - f + 1);
            *steps = n;
            return i;
        };
        int steps;
        int c = onCurveBeyond(nb, &steps);
        float D1x = X(c) - X(p), D1y = Y(c) - Y(p);
        int a = c;
        for (int guard = 0; guard < l - f + 1; ++guard) {
            int m;
            int b = onCurveBeyond(a, &m);
            // The stretch stops before a straight segment or when it has come round to the moved
            // point.
            if (m == 1 || b == p)
                break;
            float D2x = X(b) - X(a), D2y = Y(b) - Y(a);
            // The next curve must run on in the same direction in both x and y; a turn back or a
            // level chord ends the stretch.
            if (D1x * D2x <= 0 || D1y * D2y <= 0)
                break;
            // The curve is accepted before its end is tested, so a corner at b becomes the fixed
            // end.
            a = b;
            int beyond;
            stepind_(&f, &l, &dir, &b, &beyond);
            if (K(beyond) != PXB_KIND_CONTROL)
                break;
            int bi = b == f ? l : b, angleAt = bi;
            float angle = 0;
            // At the closing copy the following point is first + 1, not last + 1, so the turn is
            // worked out here from the two adjoining segments.
            if (bi == l) {
                float d1x = X(l) - X(l - 1), d1y = Y(l) - Y(l - 1), d2x = X(f + 1) - X(f), d2y = Y(f + 1) - Y(f);
                angle = std::fabs(std::atan2(d1x * d2y - d1y * d2x, d1x * d2x + d1y * d2y));
            } else {
                ptangle_(kinds, x, y, &angleAt, &angleAt, &angle);
            }
            // The limit is 10 degrees in radians.
            if (angle > 0.1745329f)
                break;
        }
        int R = a;
        float V1x = X(R) - X(p), V1y = Y(R) - Y(p), V2x = X(R) - *tx, V2y = Y(R) - *ty;
        // Without extent in x or y there is no scale to compute, so this side keeps its shape.
        if (V1x == 0 || V1y == 0)
            continue;
        // The scale takes the moved point exactly to its target and leaves R in place. With the
        // point at (0, 0), R at (100, 50) and target (20, 0), sx is 0.8 and sy is 1, so a control
        // point at (50, 40) goes to (60, 40).
        float sx = V2x / V1x, sy = V2y / V1y;
        int i = p;
        for (int guard = 0; guard < l - f + 1; ++guard) {
            stepind_(&f, &l, &dir, &i, &i);
            if (i == R || (i == f && R == l) || (i == l && R == f))
                break;
            X(i) = X(R) + (X(i) - X(R)) * sx;
            Y(i) = Y(R) + (Y(i) - Y(R)) * sy;
            marks[i - 1] = 1;
            // The step never returns the start, so it is updated along with its closing copy.
            if (i == l) {
                X(f) = X(l);
                Y(f) = Y(l);
                marks[f - 1] = 1;
            }
        }
    }
    // The point moves last because both sides measure their scale from its old position.
    X(p) = *tx;
    Y(p) = *ty;
    if (p == f || p == l) {
        X(f) = X(l) = *tx;
        Y(f) = Y(l) = *ty;
    }
}

namespace {

// Stretches around one point, then restores the joints the stretch bent. The marks from
// stretchmove_ limit the smoothing to what moved.
void smoothStep(int16_t* kinds, float* x, float* y, int F, int L, int p, float dx, float dy, int32_t* marks)
{
    float tx = x[p - 1] + dx, ty = y[p - 1] + dy;
    stretchmove_(kinds, x, y, &F, &L, &tx, &ty, &p, marks);
    for (int j = F; j <= L; ++j) {
        int st;
        int next = j == L ? F + 1 : j + 1, prev = j == F ? L - 1 : j - 1;
        if (kinds[j - 1] == PXB_KIND_SMOOTH && marks[j - 1])
            resmooth_(kinds, x, y, &j, &F, &L, &st);
        else if (kinds[j - 1] == PXB_KIND_CONTROL && marks[j - 1]) {
            // The fixed end of a stretch is not marked, yet the control point beside it has moved,
            // so smooth neighbours of a marked control point are treated too.
            if (kinds[next - 1] == PXB_KIND_SMOOTH)
                resmooth_(kinds, x, y, &next, &F, &L, &st);
            if (kinds[prev - 1] == PXB_KIND_SMOOTH)
                resmooth_(kinds, x, y, &prev, &F, &L, &st);
        }
    }
}

} // namespace

// Returns 1 only when memory runs out. An index outside the outline, or in a contour of one point,
// changes nothing and returns 0.
int shift_point_smooth(int, int count, int16_t* kinds, float* x, float* y, int, float dx, float dy, int16_t* table,
                       int, int index)
{
    int32_t* marks = static_cast<int32_t*>(pxb_zalloc(sizeof(int32_t) * size_t(count > 0 ? count : 1)));
    if (!marks)
        return 1;
    int f, l, c;
    if (index >= 0 && index < count && !find_contour(index, table, &f, &l, &c) && l > f)
        smoothStep(kinds, x, y, f + 1, l + 1, index + 1, dx, dy, marks);
    free_and_null(&marks);
    return 0;
}

int shift_points_smooth(int kind, int count, int16_t* kinds, float* x, float* y, int, float dx, float dy,
                        int16_t* table, int table_capacity, int32_t* flags)
{
    int32_t* marks = static_cast<int32_t*>(pxb_zalloc(sizeof(int32_t) * size_t(count > 0 ? count : 1)));
    if (!marks)
        return 1;
    extend_selection(kinds, x, y, table, flags);
    int result = 0;
    if (flags && kind == 2) {
        for (int i = 0; i < count; ++i) {
            int f, l, c;
            // Control points are skipped because the stretch carries them, and the start because
            // its closing copy moves both; treating it too would apply the shift twice.
            if (!flags[i] || kinds[i] == PXB_KIND_CONTROL || kinds[i] == PXB_KIND_START || find_contour(i, table, &f, &l, &c) || l <= f)
                continue;
            smoothStep(kinds, x, y, f + 1, l + 1, i + 1, dx, dy, marks);
        }
    } else if (flags && kind == 4) {
        for (int i = 0; i < count; ++i)
            if (flags[i]) {
                x[i] += dx;
                y[i] += dy;
            }
    } else if (kind != 2 && kind != 4) {
        result = 1;
    }
    rebuild(count, kinds, x, y, table, table_capacity);
    free_and_null(&marks);
    return result;
}

int pxb_shift_selected_points(PXB_BUFFER* b, float dx, float dy)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_alloc_arrays(b))
        return b->status;
    // The flags count only in point selection mode; in other modes null is passed and nothing
    // moves.
    int32_t* flags = pxb_selection_mode(b) == PXB_SELECT_POINTS ? b->selection : nullptr;
    return shift_selected_points(pxb_outline_kind(b), b->point_count, b->kinds, b->x, b->y, b->capacity, dx, dy,
                                 b->contour_table, b->contour_table_size, flags);
}

int pxb_shift_selected_points_smooth(PXB_BUFFER* b, float dx, float dy)
{
    if (!b)
        return PXB_ERR_NO_BUFFER;
    if (pxb_alloc_arrays(b))
        return b->status;
    int32_t* flags = pxb_selection_mode(b) == PXB_SELECT_POINTS ? b->selection : nullptr;
    int selected = 0, which = -1;
    for (int i = 0; flags && i < b->point_count; ++i)
        if (flags[i]) {
            ++selected;
            which = i;
        }
    // A single selected point goes directly to the stretch, without extending the selection, so a
    // lone control point can be moved too. A start selected with its closing copy counts as two
    // and takes the general path.
    if (selected == 1)
        return shift_point_smooth(pxb_outline_kind(b), b->point_count, b->kinds, b->x, b->y, b->capacity, dx, dy,
                                  b->contour_table, b->contour_table_size, which);
    return shift_points_smooth(pxb_outline_kind(b), b->point_count, b->kinds, b->x, b->y, b->capacity, dx, dy,
                               b->contour_table, b->contour_table_size, flags);
}
