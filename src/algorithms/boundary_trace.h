// The boundary tracing of the overlap removal: from the meeting points of
// the two contour sets to the list of result contours. The rows of the
// intersection table are ordered along each contour, zones where contours
// touch are merged, every zone end learns on which side of the other contour
// its contour runs on, switch codes mark where the result changes from one
// contour to the other, the result paths are traced through them, and the
// contours that meet nothing are kept or dropped whole.
//
// All tables count from 1 like the package's routines; every write is
// bounded by its table's size, a full table failing with status 1.
#pragma once

#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"
#include "algorithms/trace_order.h"

#include <array>
#include <cstddef>

enum : int {
    TRACE_ZONES = 1000,        // zone-list entries per side, and pair-list entries
    TRACE_RESULT_ROWS = 2000,  // switch rows of all traced paths
    TRACE_RESULTS = 500,       // result contours
};

// Point types the tracing writes into the intersection table besides those
// of the intersection search.
enum : int {
    TRACE_DISABLED = 0,        // a zone end inside a merged zone, or of coincident contours
    TRACE_TAKEN_OUT_LOWER = 7, // ends of a zone taken out of a chain
    TRACE_TAKEN_OUT_UPPER = 8,
    TRACE_SWITCH_CROSSING = 20,  // the crossing point of a clean crossing the result turns at
    TRACE_SWITCH_FIRST = 21,     // 21 .. 24: zone ends the result turns at
    TRACE_SWITCH_LAST = 24,
    TRACE_USED = 10,             // added to a switch type once the tracer passed it
};

class BoundaryTrace {
public:
    BoundaryTrace(ElementStore& store, IntersectionTable& table, TraceOrder& order)
        : st(store), tb(table), od(order)
    {
    }

    ElementStore& st;
    IntersectionTable& tb;
    TraceOrder& od;

    int nipg = 0;  // largest group number of the table

    // Per contour: marks of merging and switch codes; the contour enclosing a
    // contour kept whole in the result.
    int& cswcnt(int c) { return cswcnt_[std::size_t(c)]; }
    int& cencl(int c) { return cencl_[std::size_t(c)]; }

    // The zone list of side s.
    int& zlgrp(int k, int s) { return zlgrp_[std::size_t(s - 1)][std::size_t(k)]; }
    int& zlopen(int k, int s) { return zlopen_[std::size_t(s - 1)][std::size_t(k)]; }
    int& zlclose(int k, int s) { return zlclose_[std::size_t(s - 1)][std::size_t(k)]; }
    std::array<int, 3> nzl{};
    std::array<int, 3> zlchain{};
    int& czlfst(int c) { return czlfst_[std::size_t(c)]; }
    int& czllst(int c) { return czllst_[std::size_t(c)]; }

    int& grpstat(int g) { return grpstat_[std::size_t(g)]; }

    // Result list: traced paths first, then contours kept whole.
    int ntr = 0, nres = 0, nrow = 0;
    int& resrow(int i) { return resrow_[std::size_t(i)]; }
    int& resend(int k) { return resend_[std::size_t(k)]; }
    int resrow(int i) const { return resrow_[std::size_t(i)]; }
    int resend(int k) const { return resend_[std::size_t(k)]; }

    // Row accessors, side s = 1 or 2.
    int& type(int r, int s);
    int& code(int r, int s);
    int& group(int r, int s);
    int element(int r, int s) const;
    int contour(int r, int s) const;
    float px(int r, int s) const;
    float py(int r, int s) const;
    float dist(int r, int s) const;
    // The row at position j of side s's order, and the row of group g's end
    // w. A position or group the tables do not hold (only a table that
    // contradicts itself asks for one) gives the first row, so that no
    // lookup leaves the tables.
    int rowAt(int j, int s) const
    {
        const int r = j >= 1 && j <= INTERSECTION_ROWS ? od.ipord(j, s) : 1;
        return r >= 1 && r <= INTERSECTION_ROWS ? r : 1;
    }
    int endRow(int g, int w, int s) const
    {
        return rowAt(validGroup(g) && (w == 1 || w == 2) ? od.ipgpos(g, w, s) : 0, s);
    }
    bool validGroup(int g) const { return g >= 1 && g <= TRACE_GROUPS; }

    // Elements of a contour, walked with wrapping.
    int nextElement(int e) const;
    int previousElement(int e) const;

    // Pair list of the zone merging.
    struct PairZone {
        int grp = 0, clu = 0, size = 0;
        int dlo[2] = {0, 0}, dhi[2] = {0, 0}, cnt[2] = {0, 0};
    };
    std::array<PairZone, TRACE_ZONES + 1> pz{};
    int npz = 0;

private:
    std::array<int, ELEMENT_CONTOUR_CAPACITY + 1> cswcnt_{}, cencl_{}, czlfst_{}, czllst_{};
    std::array<std::array<int, TRACE_ZONES + 1>, 2> zlgrp_{}, zlopen_{}, zlclose_{};
    std::array<int, TRACE_GROUPS + 1> grpstat_{};
    std::array<int, TRACE_RESULT_ROWS + 1> resrow_{};
    std::array<int, TRACE_RESULTS + 1> resend_{};
};

// The driver: status 0, or 1 when a step fails.
void bndtrace_(BoundaryTrace& bt, int* status);

// Zone merging of one set-1 contour with one set-2 contour.
void zonemerge_(BoundaryTrace& bt, const int* c1, const int* c2, int* status);
// Length along side s's contour from the row at position p1 to that at p2.
void contdist_(BoundaryTrace& bt, const int* p1, const int* p2, const int* s, float* dist);

// Zone chains, side classification, undecided zone ends.
void zonechain_(BoundaryTrace& bt, int* status);
void sideclass_(BoundaryTrace& bt);
void sideprobe_(BoundaryTrace& bt, int* status);
void cornertan_(BoundaryTrace& bt, const int* c, const int* e, float tx[2], float ty[2], int* flag);

// Zone status, chained zones, switch codes.
void grpstat_(BoundaryTrace& bt);
void chainpick_(BoundaryTrace& bt);
void chainorder_(BoundaryTrace& bt);
void switchcode_(BoundaryTrace& bt);
void setcodes_(BoundaryTrace& bt, const int* g, const int v[2], const int* clear);
void chainprobe_(BoundaryTrace& bt, const int* s, const int* k, int* res);
void nestrel_(BoundaryTrace& bt, const int* a, const int* b, int* res);
void chainends_(BoundaryTrace& bt, const int* ga, const int* gb, const int* s, const int* mode, int* res);
void chainseq_(BoundaryTrace& bt, const int* s, const int* k, const int* pick);

// Result paths and contours kept whole.
void restrace_(BoundaryTrace& bt, int* status);
void wholecont_(BoundaryTrace& bt, int* status);

// Side s's sample point between two zone ends of contour cs, as the undecided
// zone ends and the chain probe take it: from the end in row own to the end
// in row found, forwards or backwards along the contour; own_at_vertex and
// found_at_vertex tell which of them was moved onto the vertex the two
// elements share.
void zonesample_(BoundaryTrace& bt, int s, int own, int found, bool forwards, bool own_at_vertex,
                 bool found_at_vertex, float* x, float* y);
