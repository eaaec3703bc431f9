// Axes drawn at a power of ten, for data beyond what the drawing library's
// single precision and its missing-data marker leave it.
#include "app/displays/frame/axis_scales.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/displays/frame/graph_setup.hpp"
#include "base/text/blank_text.hpp"
#include "plots/graph_data/graph_options.hpp"

namespace kestra::displays {

// Works from the exponent of the magnitude: 3e25 has log10 25.5, floor 25, so the factor is 1e-25
// and the value is drawn as 3. Zero, non-finite values and those strictly between 1e-20 and 1e20
// get exactly 1.0, which scaleAxis tests for.
double drawingScale(double magnitude) {
  constexpr double kLargest = 1e20;
  constexpr double kSmallest = 1e-20;
  if (!std::isfinite(magnitude) || magnitude == 0.0 || (magnitude < kLargest && magnitude > kSmallest))
    return 1.0;
  // Subnormal magnitudes (below 1e-308) take the largest factor a double
  // holds, 1e308, rather than an infinite one.
  return std::pow(10.0, std::min(-std::floor(std::log10(magnitude)), 308.0));
}

// Infinities and NaN are skipped, so an empty span yields the size of atLeast, or 0 when that is
// not finite; drawingScale turns 0 into 1.
double largestMagnitude(std::span<const double> values, double atLeast) {
  double largest = std::isfinite(atLeast) ? std::abs(atLeast) : 0.0;
  for (const double v : values) {
    if (std::isfinite(v)) largest = std::max(largest, std::abs(v));
  }
  return largest;
}

double axisScale(std::string_view axis, double magnitude) {
  bool fixed = false;
  float lo = 0.0F;
  float hi = 0.0F;
  float step = 0.0F;
  DWOALM("GET", axis, fixed, lo, hi, step);
  // Fixed limits replace the data's magnitude, so axisScale has to run before scaleAxis overwrites
  // them with scaled ones.
  if (fixed) magnitude = std::max(std::abs(lo), std::abs(hi));
  return drawingScale(magnitude);
}

std::string scaledTitle(std::string_view title, double scale) {
  // The exponent is that of the scale negated, the power that restores real values: 1e-25 gives (x
  // 1E+25).
  std::array<char, 32> factor{};
  std::snprintf(factor.data(), factor.size(), "(x 1E%+03d)",
                static_cast<int>(std::lround(-std::log10(scale))));
  const std::string_view kept = trimBlanks(title);
  return kept.empty() ? std::string(factor.data()) : std::string(kept) + " " + factor.data();
}

void scaleAxis(std::string_view axis, double scale) {
  if (scale == 1.0) return;
  bool fixed = false;
  float lo = 0.0F;
  float hi = 0.0F;
  float step = 0.0F;
  DWOALM("GET", axis, fixed, lo, hi, step);
  if (fixed) {
    lo = static_cast<float>(lo * scale);
    hi = static_cast<float>(hi * scale);
    step = static_cast<float>(step * scale);
    DWOALM("PUT", axis, fixed, lo, hi, step);
  }
  std::string title(80, ' ');
  DWOATI("GET", axis, title);
  putAxisTitle(axis, scaledTitle(title, scale));
}

float drawingValue(double v) {
  // NaN fails this comparison too, so like infinities and oversized values it becomes the marker,
  // signed by its sign bit.
  if (std::abs(v) < kMissingData) return static_cast<float>(v);
  return std::signbit(v) ? -kMissingData : kMissingData;
}

}  // namespace kestra::displays
