// Boxes filed in a grid, so that the boxes that may meet a given one are
// found without testing every box. A box lies in every cell it reaches; the
// cell of a coordinate never decreases with it, so two boxes that meet (as
// closed intervals) share a cell. A box of too many cells, or not of finite
// numbers, answers every query. The answers come in the order of the boxes,
// with a few that do not meet: the caller tests each as it would without
// the grid, in the same order.
#pragma once

#include <vector>

struct GridBox {
    float x0, x1, y0, y1;
};

class BoxGrid {
public:
    // Ranges of fewer boxes are searched box by box.
    static const int SMALLEST = 48;

    // boxes[i] is the box numbered first + i.
    BoxGrid(const GridBox* boxes, int count, int first);

    // The boxes numbered lo to hi that may meet box b, in increasing order.
    const std::vector<int>& near(const GridBox& b, int lo, int hi);
    // The same, for a b that is the very box filed as number filed: the
    // cells it was filed in are the cells near would find for it.
    const std::vector<int>& nearFiled(const GridBox& b, int filed, int lo, int hi);

private:
    int cell(float v, double v0, double scale) const;
    bool span(const GridBox& b, int* c) const;
    const std::vector<int>& nearCells(const int* c, int lo, int hi);

    int first_, side_ = 1;
    float x0_ = 0, y0_ = 0;
    // x0_ and y0_ and the last cell's number, as cell takes them.
    double ox_ = 0, oy_ = 0, top_ = 0;
    double sx_ = 0, sy_ = 0;
    std::vector<int> start_, filed_, always_, found_;
    // Columns and rows of each box, as span gave them; a box in no cell
    // (always_) has none.
    std::vector<int> spans_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};
