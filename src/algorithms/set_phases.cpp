#include "algorithms/set_phases.h"

#include "algorithms/element_store.h"

#include <algorithm>
#include <cmath>

namespace {

const float EMPTY_BOX = 1e20f;
const float SET_MARGIN = 1.0f;

bool isArcKind(int kind)
{
    return kind != ELEMENT_LINE && kind != ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET;
}

} // namespace

void setboxes_(ElementStore& store)
{
    for (int s = 1; s <= 2; ++s) {
        int first = store.firstContour(s), last = store.setend[std::size_t(s)];
        if (last < first)
            continue;
        float set[4] = {-EMPTY_BOX, EMPTY_BOX, -EMPTY_BOX, EMPTY_BOX};
        const bool mark = s == 2 && store.setcase != 1;
        float set1[4] = {store.setbox(1, 1), store.setbox(1, 2), store.setbox(1, 3), store.setbox(1, 4)};
        for (int c = first; c <= last; ++c) {
            float box[4] = {-EMPTY_BOX, EMPTY_BOX, -EMPTY_BOX, EMPTY_BOX};
            for (int k = store.firstElement(c); k <= store.lastElement(c); ++k) {
                float e[4];
                store.elementBox(k, isArcKind(store.elkind(k)), &e[1], &e[0], &e[3], &e[2]);
                box[0] = std::max(box[0], e[0]);
                box[1] = std::min(box[1], e[1]);
                box[2] = std::max(box[2], e[2]);
                box[3] = std::min(box[3], e[3]);
                if (mark && store.elkind(k) < ELEMENT_NEAR_OTHER_SET && boxesOverlap(e, set1))
                    store.elkind(k) += ELEMENT_NEAR_OTHER_SET;
            }
            store.cxmax(c) = box[0];
            store.cxmin(c) = box[1];
            store.cymax(c) = box[2];
            store.cymin(c) = box[3];
            set[0] = std::max(set[0], box[0]);
            set[1] = std::min(set[1], box[1]);
            set[2] = std::max(set[2], box[2]);
            set[3] = std::min(set[3], box[3]);
        }
        store.setbox(s, 1) = set[0] + SET_MARGIN;
        store.setbox(s, 2) = set[1] - SET_MARGIN;
        store.setbox(s, 3) = set[2] + SET_MARGIN;
        store.setbox(s, 4) = set[3] - SET_MARGIN;
    }
}

void setareas_(ElementStore& store)
{
    if (store.setcase != 0)
        return;
    for (int c = 1; c <= store.setend[2]; ++c) {
        double mx = (double(store.cxmax(c)) + store.cxmin(c)) / 2, my = (double(store.cymax(c)) + store.cymin(c)) / 2;
        double sum = 0;
        int first = store.firstElement(c), last = store.lastElement(c);
        for (int k = first; k <= last; ++k) {
            int start = k == first ? last : k - 1;
            int end = k == first ? first : k;
            // The pair runs from the start of element `start` to the start of
            // the element after it.
            double px = store.elx(start), py = store.ely(start), qx = store.elx(end), qy = store.ely(end);
            sum += (px - mx) * (qy - my) - (py - my) * (qx - mx);
            if (!isArcKind(store.elkind(start)))
                continue;
            double cx = store.elcx(start), cy = store.elcy(start), r = store.elr(start);
            double w = (px - cx) * (qy - cy) - (py - cy) * (qx - cx);
            double t = r * r;
            if (t <= 0)
                continue;
            // An arc whose ends stray from its circle may not push the sine
            // beyond 1.
            sum += t * std::asin(std::clamp(w / t, -1.0, 1.0)) - w;
        }
        store.carea(c) = float(sum);
    }
}

void elmid_(const float* x0, const float* y0, const float* x1, const float* y1, const float* r, const int* kind,
            float* mx, float* my)
{
    *mx = (*x0 + *x1) / 2;
    *my = (*y0 + *y1) / 2;
    if (*kind != ELEMENT_ARC && *kind != ELEMENT_ARC + ELEMENT_NEAR_OTHER_SET)
        return;
    float dx = *x1 - *x0, dy = *y1 - *y0, sq = dx * dx + dy * dy;
    if (sq < 1e-7f)
        return;
    float c = std::sqrt(sq), ux = dx / c, uy = dy / c;
    float rad = 4 * *r * *r - sq;
    float t = std::fabs(*r) - (rad > 0 ? std::sqrt(rad) / 2 : 0);
    t = std::copysign(t, *r);
    *mx += t * uy;
    *my -= t * ux;
}
