// The meeting points between the two contour sets of an element store, found
// element pair by element pair behind cheap box tests, and the yes/no test
// whether two contours meet.
#pragma once

#include <array>
#include <cstddef>

class ElementStore;
struct ELEMENT_BOXES;

enum : int { INTERSECTION_ROWS = 2000 };

// One row per stored point; column 0 belongs to the set-1 element, column 1
// to the set-2 element.
class IntersectionTable {
public:
    int nip = 0;
    struct Row {
        float ipx[2], ipy[2];
        float ipt[2];   // position along the element
        int ipd[2];     // point type
        int ipe[2];     // end code
        int ipg, ipg2;  // group number
        int ipel[2];    // element numbers
        int ipcn[2];    // contour numbers
    };
    // Row r, from 1.
    Row& row(int r) { return rows_[std::size_t(r - 1)]; }
    const Row& row(int r) const { return rows_[std::size_t(r - 1)]; }

private:
    std::array<Row, INTERSECTION_ROWS> rows_{};
};

// Every meeting point of set 1 with the marked elements of set 2 (run
// setboxes_ first); status 1 when the table would need more than 2000 rows
// (the rows stored so far remain). boxes, when given, are the element boxes
// setboxes_ took of the store as it is.
void setsect_(const ElementStore& store, IntersectionTable& table, int* status,
              const ELEMENT_BOXES* boxes = nullptr);
// meets 1 when any element of contour ca meets any element of contour cb.
void contsect_(const ElementStore& store, const int* ca, const int* cb, int* meets);
