#include "algorithms/contouring_nest.h"
#include "algorithms/contour_nesting.h"
#include "algorithms/contouring_constants.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace contouring_detail {

int cntablecount(const int16_t* table)
{
    return (contour_get_split(table) - CONTOUR_TABLE_HEAD) / CONTOUR_WORDS;
}

// Exact nesting depths of a working outline. A refinement that could not
// run leaves the standard depths, which serve as well; only a table without
// room fails.
int cnnest(bool sordan, int16_t* kinds, float* x, float* y, int n, int16_t* table, int tableSize)
{
    int status = 0;
    if (sordan)
        cnsordnest_(kinds, x, y, &n, table, &tableSize, &status);
    else
        qdmbegenau(kinds, x, y, &n, table, &tableSize, &status);
    return status == CN_STATUS_FULL ? int(CN_STATUS_FULL) : 0;
}

// Whether the boxes of two outer contours (even depth) of a cubic outline
// overlap or touch along a stretch: only then can the contours overlap or
// share an edge. Boxes that meet at a corner alone leave contours that can
// at most touch at that point (the squares of a checkerboard), which shrink
// apart as they are; united, they would make one outline pinched at every
// such point.
bool cnoutersmeet(const int16_t* table, const float* x, const float* y, int n)
{
    struct Box {
        float x0, x1, y0, y1;
    };
    std::vector<Box> boxes;
    const int contours = cntablecount(table);
    for (int c = 1; c <= contours; ++c) {
        int direction = 0, depth = 0, first = 0, last = 0, st = 0;
        getcont_(table, &c, &direction, &depth, &first, &last, &st);
        if (st || depth % 2 != 0 || first < 1 || last > n || last - first < 2)
            continue;
        Box b{x[first - 1], x[first - 1], y[first - 1], y[first - 1]};
        for (int i = first; i <= last; ++i) {
            b.x0 = std::min(b.x0, x[i - 1]);
            b.x1 = std::max(b.x1, x[i - 1]);
            b.y0 = std::min(b.y0, y[i - 1]);
            b.y1 = std::max(b.y1, y[i - 1]);
        }
        for (const Box& o : boxes) {
            const float width = std::min(b.x1, o.x1) - std::max(b.x0, o.x0);
            const float height = std::min(b.y1, o.y1) - std::max(b.y0, o.y0);
            if (width >= 0 && height >= 0 && (width > 0 || height > 0))
                return true;
        }
        boxes.push_back(b);
    }
    return false;
}

} // namespace contouring_detail
