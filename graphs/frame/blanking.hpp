// The graph library's list of blanking areas: polygons in page coordinates
// where lines should not be drawn, such as the boxes around contour labels,
// and the package's blanking dispatcher that adds to it. Nothing in the
// system switches the blanking test on, so no drawing consults the list.
#pragma once

#include <span>

namespace kestra {

// Adds the polygon of n page points as a blanking area: its bounding box and
// its points are stored. Answers 0 when added, 1 when the list is full (100
// areas, or fewer than n + 2 of the 1000 entries free), which is reported
// once, as warning 67, until the next set-up of the library; 1 also, without
// a report, for a polygon without points (n below 1, or more than the
// tables hold).
int BLAADD(std::span<const float> x, std::span<const float> y, int n);

// The blanking dispatcher: a mode other than 0 adds the polygon through
// BLAADD and answers 0, whatever BLAADD answered; mode 0 is the blanking
// test of the polygon, which answers 1 (free): the test is never switched
// on.
int BLACHK(std::span<const float> x, std::span<const float> y, int n, int mode);

}  // namespace kestra
