// The phases of the overlap removal that prepare the two contour sets of an
// element store before their meeting points are searched: boxes of contours
// and sets (marking the set-2 elements that can meet set 1) and the signed
// areas of the contours.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

class ElementStore;

// The element boxes (largest x, smallest x, largest y, smallest y) the box
// phase took, by element number, each with whether it was taken as an
// arc's: the search for meeting points needs most of them again.
struct ELEMENT_BOXES {
    std::vector<std::array<float, 4>> box;
    std::vector<signed char> arc;  // -1 where no box was taken
    // Element k's box taken as an arc's or a line's, where the list holds it.
    const float* find(int k, bool as_arc) const
    {
        if (k < 0 || std::size_t(k) >= arc.size() || arc[std::size_t(k)] != (as_arc ? 1 : 0))
            return nullptr;
        return box[std::size_t(k)].data();
    }
};

// Contour boxes, set boxes grown by 1.0, and ELEMENT_NEAR_OTHER_SET added to
// every set-2 element whose box meets set 1's box; the element boxes go to
// boxes when given.
void setboxes_(ElementStore& store, ELEMENT_BOXES* boxes = nullptr);
// Twice the signed area of every contour (counter-clockwise positive), when
// both sets hold contours; of the contours c with (*only)[c] set alone when
// only is given.
void setareas_(ElementStore& store, const std::vector<char>* only = nullptr);
// For every contour, the contours of its own set that contain it, the
// innermost of them and the sense and layer its depth calls for; status 1
// when a contour lies in more than 30 contours, or when it runs along
// another so closely that no point of it off the other can be found.
void setnest_(ElementStore& store, int* status);
// Midpoint of the element from (x0, y0) to (x1, y1): for an arc (kind 1 or
// 11) of signed radius r moved onto the arc.
void elmid_(const float* x0, const float* y0, const float* x1, const float* y1, const float* r, const int* kind,
            float* mx, float* my);

// Whether two boxes (largest x, smallest x, largest y, smallest y) overlap;
// boxes that only touch do.
inline bool boxesOverlap(const float a[4], const float b[4])
{
    return !(a[0] < b[1] || b[0] < a[1] || a[2] < b[3] || b[2] < a[3]);
}
