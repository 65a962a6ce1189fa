#include "algorithms/box_grid.h"

#include <algorithm>
#include <cmath>

namespace {

// Boxes per cell of the grid, and the most cells a box is filed in.
const double BOXES_PER_CELL = 2.0;
const int LARGEST_SPAN = 64;
// Answers of up to this many boxes are put in order by insertion.
const size_t SHORT_ANSWER = 32;
// The first column of a box's span before filing when the box is not of
// finite numbers: no cell number is negative.
const int NOT_FINITE = -1;

bool finite(const GridBox& b)
{
    return std::isfinite(b.x0) && std::isfinite(b.x1) && std::isfinite(b.y0) && std::isfinite(b.y1);
}

} // namespace

BoxGrid::BoxGrid(const GridBox* boxes, int count, int first) : first_(first), seen_(size_t(std::max(count, 0)), 0)
{
    // The grid covers the boxes' centres, so that a huge box does not crowd
    // the others into one cell; boxes beyond it fall into its edge cells.
    x0_ = y0_ = INFINITY;
    float x1 = -INFINITY, y1 = -INFINITY;
    // A box not of finite numbers is marked in its span here, so that the
    // filing below need not test its numbers again.
    spans_.assign(4 * size_t(std::max(count, 0)), 0);
    for (int i = 0; i < count; ++i)
        if (!finite(boxes[i])) {
            spans_[4 * size_t(i)] = NOT_FINITE;
        } else {
            const float cx = boxes[i].x0 / 2 + boxes[i].x1 / 2, cy = boxes[i].y0 / 2 + boxes[i].y1 / 2;
            x0_ = std::min(x0_, cx);
            x1 = std::max(x1, cx);
            y0_ = std::min(y0_, cy);
            y1 = std::max(y1, cy);
        }
    side_ = std::max(1, int(std::sqrt(double(std::max(count, 0)) / BOXES_PER_CELL)));
    sx_ = x1 > x0_ ? double(side_) / (double(x1) - x0_) : 0;
    sy_ = y1 > y0_ ? double(side_) / (double(y1) - y0_) : 0;
    ox_ = x0_;
    oy_ = y0_;
    top_ = side_ - 1;
    // Two walks: the count per cell, then the boxes in their cells.
    start_.assign(size_t(side_) * size_t(side_) + 1, 0);
    for (int i = 0; i < count; ++i) {
        int* c = &spans_[4 * size_t(i)];
        if (c[0] == NOT_FINITE || !span(boxes[i], c) || (c[1] - c[0] + 1) * (c[3] - c[2] + 1) > LARGEST_SPAN) {
            always_.push_back(first + i);
            c[0] = 1, c[1] = 0;  // in no cell
            continue;
        }
        for (int r = c[2]; r <= c[3]; ++r)
            for (int k = c[0]; k <= c[1]; ++k)
                ++start_[size_t(r) * size_t(side_) + size_t(k) + 1];
    }
    for (size_t k = 1; k < start_.size(); ++k)
        start_[k] += start_[k - 1];
    filed_.resize(size_t(start_.back()));
    std::vector<int> next(start_.begin(), start_.end() - 1);
    for (int i = 0; i < count; ++i) {
        const int* c = &spans_[4 * size_t(i)];
        for (int r = c[2]; r <= c[3]; ++r)
            for (int k = c[0]; k <= c[1]; ++k)
                filed_[size_t(next[size_t(r) * size_t(side_) + size_t(k)]++)] = first + i;
    }
}

const std::vector<int>& BoxGrid::near(const GridBox& b, int lo, int hi)
{
    int c[4];
    if (!finite(b) || !span(b, c)) {
        found_.clear();
        for (int e = lo; e <= hi; ++e)
            found_.push_back(e);
        return found_;
    }
    return nearCells(c, lo, hi);
}

const std::vector<int>& BoxGrid::nearFiled(const GridBox& b, int filed, int lo, int hi)
{
    const size_t at = 4 * size_t(filed - first_);
    // A box filed in cells is finite and has a span; its span is the one
    // near takes again from the same numbers.
    if (filed < first_ || at >= spans_.size() || spans_[at] > spans_[at + 1])
        return near(b, lo, hi);
    return nearCells(&spans_[at], lo, hi);
}

const std::vector<int>& BoxGrid::nearCells(const int* c, int lo, int hi)
{
    found_.clear();
    if (always_.empty() && c[0] == c[1] && c[2] == c[3]) {
        // One cell, which lists each of its boxes once, in order.
        const size_t at = size_t(c[2]) * size_t(side_) + size_t(c[0]);
        for (int j = start_[at]; j < start_[at + 1]; ++j) {
            const int e = filed_[size_t(j)];
            if (e > hi)
                break;
            if (e >= lo)
                found_.push_back(e);
        }
        return found_;
    }
    ++stamp_;
    auto take = [&](int e) {
        if (e >= lo && e <= hi && seen_[size_t(e - first_)] != stamp_) {
            seen_[size_t(e - first_)] = stamp_;
            found_.push_back(e);
        }
    };
    // always_ and every cell list their boxes in increasing order: the rest
    // of a list lies beyond hi once one box does, and an answer drawn from
    // one list is in order already.
    int lists = 0;
    auto walk = [&](const int* from, const int* to) {
        const size_t before = found_.size();
        for (const int* e = from; e != to && *e <= hi; ++e)
            take(*e);
        if (found_.size() != before)
            ++lists;
    };
    walk(always_.data(), always_.data() + always_.size());
    for (int r = c[2]; r <= c[3]; ++r)
        for (int k = c[0]; k <= c[1]; ++k) {
            const size_t at = size_t(r) * size_t(side_) + size_t(k);
            walk(filed_.data() + start_[at], filed_.data() + start_[at + 1]);
        }
    if (lists > 1) {
        // The boxes are distinct, so any sort gives the one order; the few
        // of a usual answer come nearly in order already, where inserting
        // them one by one costs less than a general sort.
        if (found_.size() <= SHORT_ANSWER) {
            for (size_t i = 1; i < found_.size(); ++i) {
                const int e = found_[i];
                size_t j = i;
                for (; j > 0 && found_[j - 1] > e; --j)
                    found_[j] = found_[j - 1];
                found_[j] = e;
            }
        } else {
            std::sort(found_.begin(), found_.end());
        }
    }
    return found_;
}

int BoxGrid::cell(float v, double v0, double scale) const
{
    const double at = (double(v) - v0) * scale;
    if (!(at > 0))
        return 0;
    return at >= top_ ? side_ - 1 : int(at);
}

// Columns c[0] .. c[1] and rows c[2] .. c[3] of a box.
bool BoxGrid::span(const GridBox& b, int* c) const
{
    if (side_ == 1) {
        // A grid of one cell: every coordinate falls in it.
        c[0] = c[1] = c[2] = c[3] = 0;
        return true;
    }
    c[0] = cell(b.x0, ox_, sx_);
    c[1] = cell(b.x1, ox_, sx_);
    c[2] = cell(b.y0, oy_, sy_);
    c[3] = cell(b.y1, oy_, sy_);
    return c[0] <= c[1] && c[2] <= c[3];
}
