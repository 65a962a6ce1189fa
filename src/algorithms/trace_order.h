// The first step of the boundary tracing: the operation's signs, and the
// rows of the intersection table ordered along each side's contours, with
// where each contour's rows and each group's ends come in that order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>

class ElementStore;
class IntersectionTable;

enum : int { TRACE_GROUPS = 1500 };

// Whether a point type (of either sign) is the lower or the upper end of a
// zone: of a clean crossing zone (10, 11) or of any other zone (15, 16).
inline bool isZoneLowerEnd(int type)
{
    const int t = std::abs(type);
    return t == 10 || t == 15;
}
inline bool isZoneUpperEnd(int type)
{
    const int t = std::abs(type);
    return t == 11 || t == 16;
}
// The sign of a signed point type or code, 0 counting as positive.
inline int typeSign(int v)
{
    return v < 0 ? -1 : 1;
}

class TraceOrder {
public:
    // sgn[s], s = 1, 2: +1 keeps the parts of set s outside the other set,
    // -1 those inside.
    std::array<int, 3> sgn{};
    // ipord(j, s): the row that comes j-th along the contours of side s.
    int& ipord(int j, int s) { return ipord_[std::size_t(s - 1)][std::size_t(j - 1)]; }
    int ipord(int j, int s) const { return ipord_[std::size_t(s - 1)][std::size_t(j - 1)]; }
    // ipgpos(g, w, s): position in ipord(., s) of group g's upper end (w 2) or
    // of its other row (w 1).
    int& ipgpos(int g, int w, int s) { return ipgpos_[std::size_t(s - 1)][std::size_t(w - 1)][std::size_t(g - 1)]; }
    int ipgpos(int g, int w, int s) const
    {
        return ipgpos_[std::size_t(s - 1)][std::size_t(w - 1)][std::size_t(g - 1)];
    }
    // First and last position of contour c's rows in its own side's order;
    // 0 when it has none.
    int& cipfst(int c) { return cipfst_[std::size_t(c - 1)]; }
    int& ciplst(int c) { return ciplst_[std::size_t(c - 1)]; }
    int cipfst(int c) const { return cipfst_[std::size_t(c - 1)]; }
    int ciplst(int c) const { return ciplst_[std::size_t(c - 1)]; }

private:
    std::array<std::array<int, 2000>, 2> ipord_{};
    std::array<std::array<std::array<int, TRACE_GROUPS>, 2>, 2> ipgpos_{};
    std::array<int, 500> cipfst_{}, ciplst_{};
};

// The signs of operation hlop (0 intersection, 1 "1 - 2", 2 "2 - 1", 3
// union; values beyond act as the nearest).
void operationSigns(int hlop, TraceOrder& order);
// ipord(., s): the rows of side s by element and distance, zone by zone.
void ipsort_(const IntersectionTable& table, const int* s, TraceOrder& order);
// Both sides ordered, with the contours' first and last positions and the
// groups' positions.
void orderRows(const ElementStore& store, const IntersectionTable& table, TraceOrder& order);
