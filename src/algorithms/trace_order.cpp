/*
 * Sorts the rows of an intersection table along the contours of each of two sides and notes where
 * contours and groups lie in that order. For each side orderRows first calls ipsort_, then walks
 * the sorted positions to fill the contour and group tables that zonemerge_ reads. Rows, sides,
 * contours, groups and positions count from 1.
 */
#include "algorithms/trace_order.h"

#include "algorithms/element_intersection.h"
#include "algorithms/element_store.h"
#include "algorithms/intersection_search.h"

#include <algorithm>
#include <vector>

void operationSigns(int hlop, TraceOrder& order)
{
    // For hlop 1 the pair {1, -1} keeps set 1's parts outside set 2 and set 2's parts inside set
    // 1.
    static const int signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    int op = std::clamp(hlop, 0, 3);
    order.sgn[1] = signs[op][0];
    order.sgn[2] = signs[op][1];
}

// An insertion sort that places whole zones: the table has to list the rows of a zone together,
// lower end first and upper end last.
void ipsort_(const IntersectionTable& table, const int* side, TraceOrder& order)
{
    const int s = *side, m = s - 1;
    auto el = [&](int row) { return table.row(row).ipel[m]; };
    auto dist = [&](int row) { return table.row(row).ipt[m]; };
    auto key_less = [&](int a, int b) { return el(a) < el(b) || (el(a) == el(b) && dist(a) < dist(b)); };
    std::vector<int> ordered;
    ordered.reserve(std::size_t(table.nip));
    int row = 1;
    while (row <= table.nip) {
        // A zone: its lower end, its crossing points, its upper end. A run
        // that the table ends before its upper end counts as a zone too.
        const int lower = row;
        int upper = row + 1;
        while (upper <= table.nip && !isZoneUpperEnd(table.row(upper).ipd[m]))
            ++upper;
        if (upper > table.nip)
            upper = table.nip;
        std::vector<int> crossings;
        for (int r = lower + 1; r < upper; ++r)
            crossings.push_back(r);
        // Only a pair is put in order of distance; any other number of crossings keeps the table's
        // order.
        if (crossings.size() == 2 && dist(crossings[1]) < dist(crossings[0]))
            std::swap(crossings[0], crossings[1]);
        row = upper + 1;
        const bool has_upper = upper > lower;
        if (ordered.empty()) {
            ordered.push_back(lower);
            ordered.insert(ordered.end(), crossings.begin(), crossings.end());
            if (has_upper)
                ordered.push_back(upper);
            continue;
        }
        const int n = int(ordered.size());
        // The lower end goes before rows of an equal key, the upper end after
        // them; the crossing points between, by distance.
        int pl = 0;
        // Zones may interleave. With distances 0.2 and 0.6 already placed on an element, a zone
        // from 0.4 to 0.8 gets pl = 1 and pu = 2, which gives 0.2, 0.4, 0.6, 0.8.
        for (int i = 0; i < n; ++i)
            if (key_less(ordered[std::size_t(i)], lower))
                pl = i + 1;
        int pu = n;
        if (has_upper) {
            for (int i = pl; i < n; ++i) {
                int other = ordered[std::size_t(i)];
                if (el(other) > el(upper) || dist(other) > dist(upper)) {
                    pu = i;
                    break;
                }
            }
        }
        std::vector<int> at(crossings.size());
        // Each crossing is searched from the place of the one before, so the positions never
        // decrease and one pass below can merge them.
        int floor = pl;
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            int pc = pu;
            for (int i = floor; i < pu; ++i)
                if (dist(ordered[std::size_t(i)]) > dist(crossings[k])) {
                    pc = i;
                    break;
                }
            at[k] = pc;
            floor = pc;
        }
        std::vector<int> next;
        next.reserve(ordered.size() + 4);
        next.insert(next.end(), ordered.begin(), ordered.begin() + pl);
        next.push_back(lower);
        int from = pl;
        for (std::size_t k = 0; k < crossings.size(); ++k) {
            next.insert(next.end(), ordered.begin() + from, ordered.begin() + at[k]);
            next.push_back(crossings[k]);
            from = at[k];
        }
        next.insert(next.end(), ordered.begin() + from, ordered.begin() + pu);
        if (has_upper)
            next.push_back(upper);
        next.insert(next.end(), ordered.begin() + pu, ordered.end());
        ordered.swap(next);
    }
    for (std::size_t j = 0; j < ordered.size(); ++j)
        order.ipord(int(j) + 1, s) = ordered[j];
}

void orderRows(const ElementStore& store, const IntersectionTable& table, TraceOrder& order)
{
    // Cleared first, because 0 marks a contour without rows and lets the first position be set
    // just once.
    for (int c = 1; c <= ELEMENT_CONTOUR_CAPACITY; ++c)
        order.cipfst(c) = order.ciplst(c) = 0;
    for (int s = 1; s <= 2; ++s) {
        ipsort_(table, &s, order);
        for (int j = 1; j <= table.nip; ++j) {
            const IntersectionTable::Row& row = table.row(order.ipord(j, s));
            int c = row.ipcn[s - 1];
            if (c < 1 || c > store.nc)
                continue;
            if (order.cipfst(c) == 0)
                order.cipfst(c) = j;
            order.ciplst(c) = j;
            // The two sides keep separate group numbers, so the position is filed under the number
            // belonging to side s.
            int g = s == 1 ? row.ipg : row.ipg2;
            if (g >= 1 && g <= TRACE_GROUPS)
                order.ipgpos(g, isZoneUpperEnd(row.ipd[s - 1]) ? 2 : 1, s) = j;
        }
    }
}
