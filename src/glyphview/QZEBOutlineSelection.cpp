/*
 * Computes the overlap and the inverse of index selections directly on their range lists, without
 * visiting single indices.
 */
#include "glyphview/QZEBOutlineSelection.h"

#include <algorithm>

QZEBOutlineSelection QZEBOutlineSelection::intersection(const QZEBOutlineSelection& a,
                                                        const zebselection<unsigned long>& b)
{
    // Both range lists are sorted and merged: one pass over the two.
    std::vector<range_type> both;
    const auto& ra = a.ranges();
    const auto& rb = b.ranges();
    size_t i = 0, j = 0;
    while (i < ra.size() && j < rb.size()) {
        // Ranges include both ends: {2-5, 8-9} with {4-8} gives {4-5, 8-8}.
        const index_type lo = std::max(ra[i].first, rb[j].first);
        const index_type hi = std::min(ra[i].second, rb[j].second);
        if (lo <= hi)
            both.emplace_back(lo, hi);
        // The range ending first cannot meet anything further on, so it is the one to leave.
        if (ra[i].second < rb[j].second)
            ++i;
        else
            ++j;
    }
    return QZEBOutlineSelection(both, a.mode);
}

QZEBOutlineSelection QZEBOutlineSelection::complement(const zebselection<unsigned long>& s)
{
    // The result is always in point mode.
    QZEBOutlineSelection result(s.ranges(), OutlineSelectPoints);
    result.invert();
    return result;
}
