// The distance from a point to the nearest edge of a set of polylines,
// through a grid of buckets: the contouring checks measure thousands of
// result points against outlines of thousands of edges, and measuring every
// edge for every point made those checks most of the folder's test time
// (more so under the sanitizers). The answer is the same minimum the full
// search finds: every edge that can be nearer than the best one found is
// measured.
#pragma once

#include "outline_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace algorithms_test {

// The distance from p to the segment a-b.
inline double distanceToSegment(Point p, Point a, Point b)
{
    const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.first - a.first) * dx + (p.second - a.second) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

class SegmentGrid {
public:
    explicit SegmentGrid(const std::vector<Polygon>& lines)
    {
        for (const Polygon& q : lines)
            for (std::size_t i = 0; i + 1 < q.size(); ++i)
                segments_.push_back({q[i], q[i + 1]});
        if (segments_.empty())
            return;
        double x1 = segments_[0].a.first, x2 = x1, y1 = segments_[0].a.second, y2 = y1;
        for (const Segment& s : segments_)
            for (const Point& p : {s.a, s.b}) {
                x1 = std::min(x1, p.first);
                x2 = std::max(x2, p.first);
                y1 = std::min(y1, p.second);
                y2 = std::max(y2, p.second);
            }
        // About one edge a bucket on average, at most 256 buckets a side.
        const double extent = std::max({x2 - x1, y2 - y1, 1.0});
        const double side = std::clamp(std::sqrt(double(segments_.size())), 1.0, 256.0);
        cell_ = extent / side;
        x0_ = x1;
        y0_ = y1;
        columns_ = int((x2 - x1) / cell_) + 1;
        rows_ = int((y2 - y1) / cell_) + 1;
        buckets_.assign(std::size_t(columns_) * std::size_t(rows_), {});
        stamp_.assign(segments_.size(), 0);
        for (std::size_t k = 0; k < segments_.size(); ++k) {
            const Segment& s = segments_[k];
            const int c1 = column(std::min(s.a.first, s.b.first)), c2 = column(std::max(s.a.first, s.b.first));
            const int r1 = row(std::min(s.a.second, s.b.second)), r2 = row(std::max(s.a.second, s.b.second));
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c)
                    buckets_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)].push_back(k);
        }
    }

    // The distance from p to the nearest edge; a huge value without edges.
    double distance(Point p) const
    {
        double best = std::numeric_limits<double>::max();
        if (segments_.empty())
            return best;
        // The point's bucket, taken as if the grid went on beyond its border.
        const int pc = int(std::floor((p.first - x0_) / cell_)), pr = int(std::floor((p.second - y0_) / cell_));
        ++query_;
        const auto measure = [&](int r, int c) {
            if (r < 0 || c < 0 || r >= rows_ || c >= columns_)
                return;
            for (std::size_t k : buckets_[std::size_t(r) * std::size_t(columns_) + std::size_t(c)])
                if (stamp_[k] != query_) {
                    stamp_[k] = query_;
                    best = std::min(best, distanceToSegment(p, segments_[k].a, segments_[k].b));
                }
        };
        const int reach = std::max({std::abs(pc), std::abs(pr), std::abs(pc - columns_ + 1), std::abs(pr - rows_ + 1)});
        for (int ring = 0; ring <= reach; ++ring) {
            // The buckets ring buckets away: the top and bottom rows, then
            // the two sides between them.
            for (int c = pc - ring; c <= pc + ring; ++c) {
                measure(pr - ring, c);
                if (ring)
                    measure(pr + ring, c);
            }
            for (int r = pr - ring + 1; r <= pr + ring - 1; ++r) {
                measure(r, pc - ring);
                measure(r, pc + ring);
            }
            // Every edge not yet measured lies in a bucket more than ring
            // buckets away from the point's.
            if (best <= ring * cell_)
                break;
        }
        return best;
    }

private:
    struct Segment {
        Point a, b;
    };
    int column(double x) const { return std::clamp(int((x - x0_) / cell_), 0, columns_ - 1); }
    int row(double y) const { return std::clamp(int((y - y0_) / cell_), 0, rows_ - 1); }

    std::vector<Segment> segments_;
    mutable std::vector<unsigned> stamp_;
    mutable unsigned query_ = 0;
    std::vector<std::vector<std::size_t>> buckets_;
    double cell_ = 1, x0_ = 0, y0_ = 0;
    int columns_ = 0, rows_ = 0;
};

} // namespace algorithms_test
