// The result contours of the overlap removal after the tracing: their boxes,
// which contains which, and the order they are written in (every outer
// contour followed by the contours nested in it). A traced result contour is
// a closed path of pieces that alternate between the two sets; the walk
// along those pieces is shared with the emission.
#pragma once

#include "algorithms/boundary_trace.h"

#include <array>
#include <cstddef>
#include <vector>

// One stretch of a piece that lies on a single element of its contour,
// oriented in the direction of travel (an arc walked backwards turns the
// other way: its radius changes sign).
struct PIECE_PART {
    float x0, y0, x1, y1;
    int element;
    bool arc;
    float cx, cy, r;
};

// A piece of a traced result contour: from row A to row B along side s's
// contour, in direction d (+1 forwards).
struct RESULT_PIECE {
    int s = 1, a = 0, b = 0, d = 1;
    bool straight = false;      // taken as the straight line from A to B
    bool one_element = false;   // A and B on one element, B directly after A
    std::vector<int> vertices;  // the source points passed, in order (element starts)
    std::vector<PIECE_PART> parts;
};

// The chords of a traced contour's parts as one closed chain (each part's
// end joined to the next part's start, the last to the first), for a point
// test that counts crossings in place of summing angles. Each link keeps
// its box grown by the test's guard distance, and an arc's circle.
struct CHORD_LINK {
    float x0, y0, x1, y1;
    float xlo, xhi, ylo, yhi;
    bool arc;
    float cx, cy, r;
    float reach;  // a little more than the arc's radius
};

struct CHORD_CHAIN {
    bool usable = false;  // the crossings tell what the angle sum does (see chainWinding)
    std::vector<CHORD_LINK> links;
};

class ResultOrder {
public:
    explicit ResultOrder(BoundaryTrace& trace) : bt(trace) {}
    BoundaryTrace& bt;

    float& rxmax(int k) { return box_[std::size_t(k)][0]; }
    float& rxmin(int k) { return box_[std::size_t(k)][1]; }
    float& rymax(int k) { return box_[std::size_t(k)][2]; }
    float& rymin(int k) { return box_[std::size_t(k)][3]; }
    int& rdepth(int k) { return rdepth_[std::size_t(k)]; }
    int& rinside(int j, int k) { return rinside_[std::size_t(k)][std::size_t(j)]; }
    int& rparent(int k) { return rparent_[std::size_t(k)]; }
    int& rorder(int i) { return rorder_[std::size_t(i)]; }
    int norder = 0;

    // The pieces of traced contour k, in path order.
    std::vector<RESULT_PIECE> pieces(int k);
    // The same pieces, gathered once per tracing: the boxes, the nesting
    // and the emission each walk every traced contour, and the walk was the
    // larger part of their cost. forgetPieces starts a new tracing (resbox_
    // calls it, and the trace must not change until the emission is done).
    const std::vector<RESULT_PIECE>& tracedPieces(int k);
    // The chain of their chords, made once per tracing as well: the nesting
    // tests a point against each traced contour whose box holds its own.
    const CHORD_CHAIN& tracedChords(int k);
    void forgetPieces();

private:
    std::vector<std::vector<RESULT_PIECE>> traced_;
    std::vector<char> gathered_;
    std::vector<CHORD_CHAIN> chains_;
    std::vector<char> chained_;
    std::array<std::array<float, 4>, TRACE_RESULTS + 1> box_{};
    std::array<int, TRACE_RESULTS + 1> rdepth_{}, rparent_{}, rorder_{};
    std::array<std::array<int, ELEMENT_NESTING_CAPACITY + 1>, TRACE_RESULTS + 1> rinside_{};
};

void resbox_(ResultOrder& ro);
void resnest_(ResultOrder& ro, int* status);
void restest_(ResultOrder& ro, const int* k, float* px, float* py);
void resinside_(ResultOrder& ro, const float* px, const float* py, const int* k, int* res);
void sameel_(BoundaryTrace& bt, const int* rowa, const int* rowb, const int* s, const int* mode, int* res);
void chainnb_(BoundaryTrace& bt, const int* ga, const int* gb, const int* s, int* res);
void subtend_(const float* x1, const float* y1, const float* x2, const float* y2, const float* r, const float* cx,
              const float* cy, const int* kind, const float* px, const float* py, float* angle);
