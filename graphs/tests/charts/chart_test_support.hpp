// Helpers of the chart tests: looking up the lines the recording device
// received.
#pragma once

#include <cmath>
#include <vector>

#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::charttest {

// Whether a line from (x0, y0) to (x1, y1) was drawn, in either direction.
inline bool drewLine(const std::vector<graphtest::DrawnLine>& lines, float x0, float y0, float x1, float y1,
                     float tolerance = 1e-5F) {
  const auto near = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
  for (const graphtest::DrawnLine& l : lines) {
    if (near(l.x0, x0) && near(l.y0, y0) && near(l.x1, x1) && near(l.y1, y1)) return true;
    if (near(l.x0, x1) && near(l.y0, y1) && near(l.x1, x0) && near(l.y1, y0)) return true;
  }
  return false;
}

// Whether the outline of the box from (x0, y0) to (x1, y1) was drawn.
inline bool drewBox(const std::vector<graphtest::DrawnLine>& lines, float x0, float y0, float x1, float y1) {
  return drewLine(lines, x0, y0, x1, y0) && drewLine(lines, x1, y0, x1, y1) &&
         drewLine(lines, x1, y1, x0, y1) && drewLine(lines, x0, y1, x0, y0);
}

// The lines with a point strictly inside the box (lo, hi) at both ends.
inline int linesWithin(const std::vector<graphtest::DrawnLine>& lines, float xlo, float ylo, float xhi,
                       float yhi) {
  int count = 0;
  for (const graphtest::DrawnLine& l : lines) {
    const bool a = l.x0 > xlo && l.x0 < xhi && l.y0 > ylo && l.y0 < yhi;
    const bool b = l.x1 > xlo && l.x1 < xhi && l.y1 > ylo && l.y1 < yhi;
    count += a && b ? 1 : 0;
  }
  return count;
}

}  // namespace kestra::charttest
