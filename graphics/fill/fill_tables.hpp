// The built-in cell patterns that the fill indexes 3..10 name, and the
// folding of any other index onto 3..10 (the hatch angles, spacing and
// origin are in the polygon group of GRIPSTATE).
#pragma once

#include <array>

namespace kestra {

inline constexpr int kFirstFillIndex = 3;
inline constexpr int kLastFillIndex = 10;
inline constexpr int kFillStyleCount = kLastFillIndex - kFirstFillIndex + 1;

// A repeated cell pattern: width x height cell values, row by row with row 1
// at the top; 0 is an empty cell, other values are drawn in the device's
// colour for that value.
struct FillPattern {
  int width;
  int height;
  std::array<int, 16> cells;
};

// Fill index 3..10 as it is; below 3 gives 3; above 10 cycles through 3..10
// again (11 is 3, 19 is 3, ...).
int foldFillIndex(int index);

// Cell pattern of a fill index (folded first).
const FillPattern& fillPattern(int index);

}  // namespace kestra
