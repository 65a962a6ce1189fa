#include "algorithms/intersection_search.h"

#include "algorithms/box_grid.h"
#include "algorithms/element_intersection.h"
#include "algorithms/element_store.h"
#include "algorithms/set_phases.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

const float GROW = 1.0f;

void grow(float box[4])
{
    box[0] += GROW;
    box[1] -= GROW;
    box[2] += GROW;
    box[3] -= GROW;
}

void elementBoxOf(const ElementStore& s, int k, bool arc, float box[4])
{
    s.elementBox(k, arc, &box[1], &box[0], &box[3], &box[2]);
}

void contourBoxOf(const ElementStore& s, int c, float box[4])
{
    box[0] = s.cxmax(c);
    box[1] = s.cxmin(c);
    box[2] = s.cymax(c);
    box[3] = s.cymin(c);
}

// Runs the primitive for elements K and J, K an arc when k_arc, J when
// j_arc; swapped tells that column 0 of the result belongs to J.
void meet(const ElementStore& s, int K, bool k_arc, int J, bool j_arc, SECT_RESULT* r, bool* swapped)
{
    float kx1 = s.elx(K), ky1 = s.ely(K), kx2, ky2, jx1 = s.elx(J), jy1 = s.ely(J), jx2, jy2;
    s.endPoint(K, &kx2, &ky2);
    s.endPoint(J, &jx2, &jy2);
    float kcx = s.elcx(K), kcy = s.elcy(K), kr = s.elr(K), jcx = s.elcx(J), jcy = s.elcy(J), jr = s.elr(J);
    *swapped = false;
    if (k_arc && j_arc)
        arcarcsect_(&kx1, &ky1, &kx2, &ky2, &kcx, &kcy, &kr, &jx1, &jy1, &jx2, &jy2, &jcx, &jcy, &jr, r);
    else if (j_arc)
        linarcsect_(&kx1, &ky1, &kx2, &ky2, &jx1, &jy1, &jx2, &jy2, &jcx, &jcy, &jr, r);
    else if (k_arc) {
        linarcsect_(&jx1, &jy1, &jx2, &jy2, &kx1, &ky1, &kx2, &ky2, &kcx, &kcy, &kr, r);
        *swapped = true;
    } else
        linlinsect_(&kx1, &ky1, &kx2, &ky2, &jx1, &jy1, &jx2, &jy2, r);
}

} // namespace

void setsect_(const ElementStore& s, IntersectionTable& table, int* status, const ELEMENT_BOXES* boxes)
{
    // An element's box as the box phase took it, where it took it the same
    // way.
    auto boxOf = [&](int k, bool arc, float box[4]) {
        const float* known = boxes ? boxes->find(k, arc) : nullptr;
        if (known)
            std::copy_n(known, 4, box);
        else
            elementBoxOf(s, k, arc, box);
    };
    *status = 0;
    table.nip = 0;
    if (s.setcase >= 1)
        return;
    int group_base = 0;
    float set2[4] = {s.setbox(2, 1), s.setbox(2, 2), s.setbox(2, 3), s.setbox(2, 4)};
    // The boxes of set 2's elements near set 1, taken once: each is tested
    // against every element of set 1 whose box meets its contour's, and
    // computing them anew there made the search quadratic in box
    // computations on glyphs with long contours.
    const int set2First = s.setend[2] > s.setend[1] ? s.firstElement(s.setend[1] + 1) : 1;
    const int set2Last = s.setend[2] > s.setend[1] ? s.lastElement(s.setend[2]) : 0;
    std::vector<std::array<float, 4>> set2Boxes(size_t(std::max(set2Last - set2First + 1, 0)));
    for (int J = set2First; J <= set2Last; ++J) {
        const int kind = s.elkind(J);
        if (kind >= ELEMENT_NEAR_OTHER_SET)
            boxOf(J, kind != ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET, set2Boxes[size_t(J - set2First)].data());
    }
    // A contour of set 2 with many elements near set 1 gets a grid of those
    // elements' boxes, made on its first search: an element of set 1 is
    // tried only against the elements whose boxes may meet its own, in the
    // order of the walk over all of them. The elements away from set 1 are
    // passed over by the walk whatever the grid answers, so neither the
    // grid nor the walk holds them: the accumulated result a group is
    // united with lies mostly away from the group.
    struct NearElements {
        bool listed = false;
        std::vector<int> elements;  // in increasing order
        std::unique_ptr<BoxGrid> grid;
    };
    std::vector<NearElements> nearOf(size_t(std::max(s.setend[2] - s.setend[1], 0)));
    auto nearElementsOf = [&](int j) -> NearElements& {
        NearElements& ne = nearOf[size_t(j - s.setend[1] - 1)];
        if (!ne.listed) {
            ne.listed = true;
            for (int J = s.firstElement(j); J <= s.lastElement(j); ++J)
                if (s.elkind(J) >= ELEMENT_NEAR_OTHER_SET)
                    ne.elements.push_back(J);
            const int m = int(ne.elements.size());
            if (m >= BoxGrid::SMALLEST) {
                std::vector<GridBox> boxes;
                boxes.reserve(size_t(m));
                for (int J : ne.elements) {
                    const float* b = set2Boxes[size_t(J - set2First)].data();
                    boxes.push_back({b[1], b[0], b[3], b[2]});
                }
                ne.grid = std::make_unique<BoxGrid>(boxes.data(), m, 0);
            }
        }
        return ne;
    };
    std::vector<int> candidates, tried;
    candidates.reserve(ELEMENT_CONTOUR_CAPACITY);
    for (int i = 1; i <= s.setend[1]; ++i) {
        float ibox[4];
        contourBoxOf(s, i, ibox);
        if (!boxesOverlap(ibox, set2))
            continue;
        grow(ibox);
        candidates.clear();
        for (int j = s.setend[1] + 1; j <= s.setend[2]; ++j) {
            float jbox[4];
            contourBoxOf(s, j, jbox);
            if (boxesOverlap(jbox, ibox))
                candidates.push_back(j);
        }
        if (candidates.empty())
            continue;
        for (int K = s.firstElement(i); K <= s.lastElement(i); ++K) {
            const bool k_arc = s.elkind(K) == ELEMENT_ARC;
            float kbox[4];
            boxOf(K, s.elkind(K) != ELEMENT_LINE, kbox);
            if (!boxesOverlap(kbox, set2))
                continue;
            grow(kbox);
            for (int j : candidates) {
                float jbox[4];
                contourBoxOf(s, j, jbox);
                if (!boxesOverlap(jbox, kbox))
                    continue;
                NearElements& ne = nearElementsOf(j);
                if (ne.elements.empty())
                    continue;
                const std::vector<int>* walk = &ne.elements;
                if (ne.grid) {
                    tried.clear();
                    for (int at : ne.grid->near({kbox[1], kbox[0], kbox[3], kbox[2]}, 0, int(ne.elements.size()) - 1))
                        tried.push_back(ne.elements[size_t(at)]);
                    walk = &tried;
                }
                for (int J : *walk) {
                    int kind = s.elkind(J);
                    if (!boxesOverlap(set2Boxes[size_t(J - set2First)].data(), kbox))
                        continue;
                    SECT_RESULT r;
                    bool swapped;
                    meet(s, K, k_arc, J, kind == ELEMENT_ARC + ELEMENT_NEAR_OTHER_SET, &r, &swapped);
                    const int c1 = swapped ? 1 : 0, c2 = 1 - c1;
                    int pair_max = 0;
                    for (int p = 0; p < r.npt; ++p) {
                        int type = r.pttype[p];
                        if (type == SECT_REJECTED || type == SECT_ZONE_CROSSING) {
                            // The zones after it move down by one number.
                            if (p + 4 <= r.npt)
                                for (int q = p + 2; q < r.npt; ++q)
                                    --r.ptgrp[q];
                            continue;
                        }
                        if (table.nip >= INTERSECTION_ROWS) {
                            *status = 1;
                            return;
                        }
                        ++table.nip;
                        IntersectionTable::Row& row = table.row(table.nip);
                        int g = group_base + r.ptgrp[p];
                        if (g > pair_max)
                            pair_max = g;
                        const int cols[2] = {c1, c2};
                        for (int m = 0; m < 2; ++m) {
                            row.ipx[m] = r.ptx[p][cols[m]];
                            row.ipy[m] = r.pty[p][cols[m]];
                            row.ipt[m] = r.ptdist[p][cols[m]];
                            row.ipe[m] = r.ptend[p][cols[m]];
                            row.ipd[m] = type;
                        }
                        row.ipg = row.ipg2 = g;
                        row.ipcn[0] = i;
                        row.ipcn[1] = j;
                        row.ipel[0] = K;
                        row.ipel[1] = J;
                    }
                    if (r.npt > 0)
                        group_base = pair_max;
                }
            }
        }
    }
}

void contsect_(const ElementStore& s, const int* ca, const int* cb, int* meets)
{
    *meets = 0;
    int a = *ca, b = *cb;
    if (a < 1 || a > s.nc || b < 1 || b > s.nc)
        return;
    auto count = [&](int c) { return s.lastElement(c) - s.firstElement(c) + 1; };
    int outer = count(a) > count(b) ? a : b;
    int inner = outer == a ? b : a;
    // The inner contour's box, from its elements. The boxes of its elements
    // are taken once here: the walk below tests each of them against every
    // element of the outer contour, and computing them anew there made the
    // test quadratic in box computations on glyphs with long contours.
    const int innerFirst = s.firstElement(inner), innerLast = s.lastElement(inner);
    std::vector<std::array<float, 4>> innerBoxes(size_t(std::max(innerLast - innerFirst + 1, 0)));
    float ibox[4] = {-1e20f, 1e20f, -1e20f, 1e20f};
    for (int J = innerFirst; J <= innerLast; ++J) {
        float e[4];
        elementBoxOf(s, J, s.elkind(J) % ELEMENT_NEAR_OTHER_SET == ELEMENT_ARC, e);
        ibox[0] = e[0] > ibox[0] ? e[0] : ibox[0];
        ibox[1] = e[1] < ibox[1] ? e[1] : ibox[1];
        ibox[2] = e[2] > ibox[2] ? e[2] : ibox[2];
        ibox[3] = e[3] < ibox[3] ? e[3] : ibox[3];
        std::array<float, 4>& box = innerBoxes[size_t(J - innerFirst)];
        elementBoxOf(s, J, s.elkind(J) != ELEMENT_LINE, box.data());
    }
    grow(ibox);
    for (int K = s.firstElement(outer); K <= s.lastElement(outer); ++K) {
        bool k_arc = s.elkind(K) == ELEMENT_ARC;
        float kbox[4];
        elementBoxOf(s, K, s.elkind(K) != ELEMENT_LINE, kbox);
        if (!boxesOverlap(kbox, ibox))
            continue;
        grow(kbox);
        for (int J = innerFirst; J <= innerLast; ++J) {
            bool j_arc = s.elkind(J) == ELEMENT_ARC;
            if (!boxesOverlap(innerBoxes[size_t(J - innerFirst)].data(), kbox))
                continue;
            SECT_RESULT r;
            bool swapped;
            meet(s, K, k_arc, J, j_arc, &r, &swapped);
            if (r.npt > 0) {
                *meets = 1;
                return;
            }
        }
    }
}
