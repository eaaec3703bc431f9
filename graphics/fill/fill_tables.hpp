// The built-in fill styles: the hatch angles and the cell patterns that the
// fill indexes 3..10 name, and the folding of any higher index onto them.
#pragma once

#include <array>

namespace kestra {

inline constexpr int kFirstFillIndex = 3;
inline constexpr int kLastFillIndex = 10;
inline constexpr int kFillStyleCount = kLastFillIndex - kFirstFillIndex + 1;

// Distance between hatch lines and the point every hatch family passes
// through, in window coordinates.
inline constexpr float kHatchSpacing = 0.01f;
inline constexpr float kHatchOriginX = 0.0f;
inline constexpr float kHatchOriginY = 0.0f;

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

// Hatch angle in radians of a fill index (folded first).
float hatchAngle(int index);

// Cell pattern of a fill index (folded first).
const FillPattern& fillPattern(int index);

}  // namespace kestra
