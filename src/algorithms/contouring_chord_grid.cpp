#include "algorithms/contouring_chord_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace contouring_detail {

const int64_t CN_GRID_TABLE_CELLS = int64_t(1) << 16;
const int64_t CN_GRID_CELLS_PER_ENTRY = 4;
// A bound computed in doubles, grown by this much, holds whatever the
// roundings of the values it bounds (sums of up to millions of terms).
const double CN_BOUND_MARGIN = 1.0 + 1e-6;

ChordGrid::ChordGrid(const std::vector<std::pair<Point, Point>>& chords, double cell, double margin)
{
    auto length = [](Point a, Point b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); };
    // A chord is no longer than the sum of its sides (with CN_BOUND_MARGIN
    // for the roundings of both): where the sums bound the mean length and a
    // chord's length below what they are compared with, the lengths
    // themselves are not needed.
    auto sides = [](Point a, Point b) { return std::fabs(double(b.x) - a.x) + std::fabs(double(b.y) - a.y); };
    const double least = std::max({cell, 2 * margin, 1e-3});
    double sideTotal = 0;
    for (const auto& [a, b] : chords)
        sideTotal += sides(a, b);
    const bool meanBounded = sideTotal * CN_BOUND_MARGIN < 4 * least * double(chords.size());
    double total = 0;
    if (!meanBounded)
        for (const auto& [a, b] : chords)
            total += length(a, b);
    const double mean = chords.empty() || meanBounded ? 0.0 : total / double(chords.size());
    cell_ = std::max(least, mean / 4);
    margin_ = margin;
    // A chord no longer than a cell is filed by its box; a longer one step
    // by step, each cell once.
    std::vector<std::pair<int64_t, int>> filing;
    filing.reserve(chords.size());
    for (size_t k = 0; k < chords.size(); ++k) {
        const Point a = chords[k].first, b = chords[k].second;
        if (sides(a, b) * CN_BOUND_MARGIN <= cell_ || length(a, b) <= cell_) {
            box(a, b, 0, [&](int64_t key) { filing.emplace_back(key, int(k)); });
            continue;
        }
        // The cells of one chord may come in any order: the filing is
        // ordered by cell and, within a cell, by chord.
        walk(a, b, cell_ / 4, [&](int64_t key) { filing.emplace_back(key, int(k)); }, true);
    }
    if (!filing.empty()) {
        int64_t c0 = column(filing[0].first), c1 = c0, r0 = row(filing[0].first), r1 = r0;
        for (const auto& entry : filing) {
            c0 = std::min(c0, column(entry.first));
            c1 = std::max(c1, column(entry.first));
            r0 = std::min(r0, row(entry.first));
            r1 = std::max(r1, row(entry.first));
        }
        const int64_t limit = std::max(CN_GRID_TABLE_CELLS, CN_GRID_CELLS_PER_ENTRY * int64_t(filing.size()));
        const int64_t cols = c1 - c0 + 1, rows = r1 - r0 + 1;
        if (cols <= limit && rows <= limit && cols * rows <= limit) {
            // A counting sort into the table: the filing lists each chord's
            // cells in the order of the chords, so every cell keeps its
            // chords in that order, as the sorted filing does.
            col0_ = c0;
            row0_ = r0;
            cols_ = cols;
            rows_ = rows;
            // Each cell's count goes two entries on, so that after the sum
            // starts_[i + 1] is where cell i begins, and filing a chord
            // there moves it on to where cell i + 1 begins: once all are
            // filed, starts_[i] is where cell i begins (no copy of the
            // starts to fill from).
            starts_.assign(size_t(cols * rows + 2), 0);
            auto index = [&](int64_t key) { return size_t((column(key) - c0) * rows + (row(key) - r0)); };
            for (const auto& entry : filing)
                ++starts_[index(entry.first) + 2];
            for (size_t i = 2; i < starts_.size(); ++i)
                starts_[i] += starts_[i - 1];
            chords_.resize(filing.size());
            for (const auto& [key, k] : filing)
                chords_[size_t(starts_[index(key) + 1]++)] = k;
            return;
        }
    }
    std::sort(filing.begin(), filing.end());
    keys_.reserve(filing.size());
    chords_.reserve(filing.size());
    for (const auto& [key, k] : filing) {
        keys_.push_back(key);
        chords_.push_back(k);
    }
}

std::span<const int> ChordGrid::filed(int64_t key) const
{
    if (!starts_.empty()) {
        const int64_t c = column(key) - col0_, r = row(key) - row0_;
        if (c < 0 || c >= cols_ || r < 0 || r >= rows_)
            return {};
        const size_t i = size_t(c * rows_ + r);
        return {chords_.data() + starts_[i], size_t(starts_[i + 1] - starts_[i])};
    }
    const auto [lo, hi] = std::equal_range(keys_.begin(), keys_.end(), key);
    return {chords_.data() + (lo - keys_.begin()), size_t(hi - lo)};
}

} // namespace contouring_detail
