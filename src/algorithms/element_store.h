// The element store of the overlap-removal package: closed contours of
// elements, each a straight line or a circular arc, in two sets (set 2
// follows set 1). Element k starts at (elx, ely) and ends where element k + 1
// starts; the last element of a contour ends at the start of the contour's
// first element. Elements and contours count from 1, as the package's
// routines do; every append is bounded by the store's capacity.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Elements: half as many again as the package has points (the least room;
// the store grows with the outline it is given, reserveElements).
enum : int { ELEMENT_CAPACITY = 45000, ELEMENT_CONTOUR_CAPACITY = 500, ELEMENT_NESTING_CAPACITY = 30 };

// Element kinds; the box phase adds ELEMENT_NEAR_OTHER_SET to a set-2
// element whose box meets set 1's box.
enum : int { ELEMENT_LINE = 0, ELEMENT_ARC = 1, ELEMENT_NEAR_OTHER_SET = 10 };

// Whether an element kind, marked near the other set or not, is an arc.
inline bool isArcKind(int kind)
{
    return kind != ELEMENT_LINE && kind != ELEMENT_LINE + ELEMENT_NEAR_OTHER_SET;
}

// Operation codes.
enum : int { OVERLAP_INTERSECTION = 0, OVERLAP_ONE_MINUS_TWO = 1, OVERLAP_TWO_MINUS_ONE = 2, OVERLAP_UNION = 3 };

class ElementStore {
public:
    int hlop = OVERLAP_UNION;  // operation code
    int ne = 0;                // elements held
    int nc = 0;                // contours held
    std::array<int, 3> setend{};  // setend[s]: last contour of set s (1, 2)
    int setcase = 3;           // 0 both sets hold contours, 1 set 1 empty, 2 set 2 empty, 3 both empty
    int nlayer = 1;            // nesting layers the pair filter distinguishes

    // Element k, from 1.
    float& elx(int k) { return elx_[std::size_t(k - 1)]; }
    float& ely(int k) { return ely_[std::size_t(k - 1)]; }
    float& elcx(int k) { return elcx_[std::size_t(k - 1)]; }
    float& elcy(int k) { return elcy_[std::size_t(k - 1)]; }
    // Signed radius: above 0 counter-clockwise (y up), 0 or less clockwise.
    float& elr(int k) { return elr_[std::size_t(k - 1)]; }
    int& elkind(int k) { return elkind_[std::size_t(k - 1)]; }
    // The Sordan kind of the point where the element starts; 0 for the
    // junction inside an arc pair.
    int& elpkind(int k) { return elpkind_[std::size_t(k - 1)]; }
    // cend(c): last element of contour c; cend(0) = 0.
    int& cend(int c) { return cend_[std::size_t(c)]; }
    float elx(int k) const { return elx_[std::size_t(k - 1)]; }
    float ely(int k) const { return ely_[std::size_t(k - 1)]; }
    float elcx(int k) const { return elcx_[std::size_t(k - 1)]; }
    float elcy(int k) const { return elcy_[std::size_t(k - 1)]; }
    float elr(int k) const { return elr_[std::size_t(k - 1)]; }
    int elkind(int k) const { return elkind_[std::size_t(k - 1)]; }
    int elpkind(int k) const { return elpkind_[std::size_t(k - 1)]; }
    int cend(int c) const { return cend_[std::size_t(c)]; }

    // Contour and set tables of the box and area phases, contour c from 1.
    float& cxmax(int c) { return cxmax_[std::size_t(c - 1)]; }
    float& cxmin(int c) { return cxmin_[std::size_t(c - 1)]; }
    float& cymax(int c) { return cymax_[std::size_t(c - 1)]; }
    float& cymin(int c) { return cymin_[std::size_t(c - 1)]; }
    float& carea(int c) { return carea_[std::size_t(c - 1)]; }
    float cxmax(int c) const { return cxmax_[std::size_t(c - 1)]; }
    float cxmin(int c) const { return cxmin_[std::size_t(c - 1)]; }
    float cymax(int c) const { return cymax_[std::size_t(c - 1)]; }
    float cymin(int c) const { return cymin_[std::size_t(c - 1)]; }
    float carea(int c) const { return carea_[std::size_t(c - 1)]; }
    // setbox(s, i), set s 1 or 2: i = 1 largest x, 2 smallest x, 3 largest
    // y, 4 smallest y.
    float& setbox(int s, int i) { return setbox_[std::size_t(s - 1)][std::size_t(i - 1)]; }
    float setbox(int s, int i) const { return setbox_[std::size_t(s - 1)][std::size_t(i - 1)]; }

    // Nesting of contour c within its set: the number of contours that
    // contain it, those contours (j from 1 to cdepth), the innermost of them,
    // the sense its depth calls for and its layer.
    int& cdepth(int c) { return cdepth_[std::size_t(c - 1)]; }
    int& cinside(int j, int c) { return cinside_[std::size_t(c - 1)][std::size_t(j - 1)]; }
    int& cparent(int c) { return cparent_[std::size_t(c - 1)]; }
    int& csense(int c) { return csense_[std::size_t(c - 1)]; }
    int& clayer(int c) { return clayer_[std::size_t(c - 1)]; }
    int cdepth(int c) const { return cdepth_[std::size_t(c - 1)]; }
    int cinside(int j, int c) const { return cinside_[std::size_t(c - 1)][std::size_t(j - 1)]; }
    int cparent(int c) const { return cparent_[std::size_t(c - 1)]; }
    int csense(int c) const { return csense_[std::size_t(c - 1)]; }
    int clayer(int c) const { return clayer_[std::size_t(c - 1)]; }

    // Set 1 is contours 1 .. set1_last, set 2 the rest; setcase follows.
    void divideSets(int set1_last);
    int firstContour(int s) const { return s == 1 ? 1 : setend[1] + 1; }

    void clear();
    // Appends an element to the open contour; status 1 when the store is full
    // (nothing stored).
    int addLine(float x, float y, int point_kind);
    int addArc(float x, float y, float centre_x, float centre_y, float radius, int point_kind);
    // Ends the open contour at the last element added; status 1 when the
    // contour table is full or the contour holds no element.
    int closeContour();

    int firstElement(int c) const { return cend(c - 1) + 1; }
    int lastElement(int c) const { return cend(c); }
    // The contour that holds element k (0 when none does).
    int contourOf(int k) const;
    // Where element k ends: the start of the next element of its contour, or
    // of the contour's first element.
    void endPoint(int k, float* x, float* y) const;
    // Signed area of contour c, counter-clockwise positive: the polygon of
    // the element ends plus the circular segment each arc adds to its chord.
    double contourArea(int c) const;
    // The box of element k, an arc's bulge included: an arc whose ends lie on
    // opposite sides of a centre line reaches the circle's extreme there.
    // arc tells whether the element counts as an arc.
    void elementBox(int k, bool arc, float* xmin, float* xmax, float* ymin, float* ymax) const;

    // Elements the store can hold; room for at least elements more is made.
    int capacity() const { return int(elx_.size()); }
    void reserveElements(int elements);

private:
    int add(int kind, float x, float y, float centre_x, float centre_y, float radius, int point_kind);

    std::vector<float> elx_ = std::vector<float>(ELEMENT_CAPACITY), ely_ = elx_, elcx_ = elx_, elcy_ = elx_,
                       elr_ = elx_;
    std::vector<int> elkind_ = std::vector<int>(ELEMENT_CAPACITY), elpkind_ = elkind_;
    std::array<int, ELEMENT_CONTOUR_CAPACITY + 1> cend_{};
    std::array<float, ELEMENT_CONTOUR_CAPACITY> cxmax_{}, cxmin_{}, cymax_{}, cymin_{}, carea_{};
    std::array<std::array<float, 4>, 2> setbox_{};
    std::array<int, ELEMENT_CONTOUR_CAPACITY> cdepth_{}, cparent_{}, csense_{}, clayer_{};
    std::array<std::array<int, ELEMENT_NESTING_CAPACITY>, ELEMENT_CONTOUR_CAPACITY> cinside_{};
    // The contour contourOf found last.
    mutable int lastContour_ = 0;
};
