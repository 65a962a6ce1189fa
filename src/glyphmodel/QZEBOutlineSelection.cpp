#include "glyphmodel/QZEBOutlineSelection.h"

#include <algorithm>
#include <cstring>

QZEBOutlineSelection QZEBOutlineSelection::intersection(const QZEBOutlineSelection& a,
                                                        const zebselection<unsigned long>& b)
{
    // Both range lists are sorted and merged: one pass over the two.
    std::vector<range_type> both;
    const auto& ra = a.ranges();
    const auto& rb = b.ranges();
    size_t i = 0, j = 0;
    while (i < ra.size() && j < rb.size()) {
        const index_type lo = std::max(ra[i].first, rb[j].first);
        const index_type hi = std::min(ra[i].second, rb[j].second);
        if (lo <= hi)
            both.emplace_back(lo, hi);
        if (ra[i].second < rb[j].second)
            ++i;
        else
            ++j;
    }
    return QZEBOutlineSelection(both, a.mode);
}

QZEBOutlineSelection QZEBOutlineSelection::complement(const zebselection<unsigned long>& s)
{
    QZEBOutlineSelection result(s.ranges(), OutlineSelectPoints);
    result.invert();
    return result;
}

void QZEBOutlineSelection::serialize(uint32_t* data, unsigned* size) const
{
    const size_t rangeBytes = 8 * ranges_.size();
    const unsigned needed = unsigned(rangeBytes + 4);
    if (!data) {
        *size = needed;
        return;
    }
    const size_t capacity = *size;
    if (capacity < needed) {
        // Half a form is worse than none: the reader would take the first
        // range words for the mode.
        *size = 0;
        return;
    }
    // The form may sit at any byte offset of an outline's form.
    auto* p = reinterpret_cast<unsigned char*>(data);
    for (const range_type& r : ranges_) {
        const uint32_t pair[2] = {r.first, r.second};
        std::memcpy(p, pair, 8);
        p += 8;
    }
    const int32_t m = mode;
    std::memcpy(p, &m, 4);
    *size = needed;
}

void QZEBOutlineSelection::deserialize(const uint32_t* data, unsigned* size)
{
    if (!data || *size < 4) {
        *size = 0;
        return;
    }
    const unsigned pairs = (*size - 4) / 8;
    std::vector<range_type> stored;
    stored.reserve(pairs);
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (unsigned i = 0; i < pairs; ++i) {
        uint32_t pair[2];
        std::memcpy(pair, p + 8 * size_t(i), 8);
        stored.emplace_back(std::min(pair[0], pair[1]), std::max(pair[0], pair[1]));
    }
    ranges_ = std::move(stored);
    normalize();
    // The mode is the last int32 of the form, wherever the pairs end.
    int32_t m = 0;
    std::memcpy(&m, p + (*size - 4), 4);
    mode = m;
}
