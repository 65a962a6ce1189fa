// The chord geometry the contouring repairs share: crossings, feet and gaps
// of chords, and the crossings, area and width of closed polylines.
#pragma once

#include <vector>

namespace contouring_detail {

struct Point {
    float x, y;
};

bool chordscross(Point a, Point b, Point c, Point d, float* px = nullptr, float* py = nullptr);
Point chordfoot(Point p, Point a, Point b);
double chordgap(Point a, Point b, Point c, Point d);
int cnlinecrossings(const std::vector<Point>& line, int limit, int* first = nullptr, int* second = nullptr);
bool cnlinecrossing(const std::vector<Point>& line, int* first, int* second);
bool cnlinecrosses(const std::vector<Point>& line);
double cnarea(const std::vector<Point>& line);
double cnperimeter(const std::vector<Point>& line);
double cnmeanwidth(const std::vector<Point>& line);

} // namespace contouring_detail
