// The arithmetic of a pie chart: boundary angles, rounded percentages and
// sector outlines, kept apart from the library state.
#include "graphs/charts/pie_numbers.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace kestra {

namespace {

// The magnitude of a segment value; a value that is not a number or not
// finite is a missing segment.
double pieMagnitude(float value) { return std::isfinite(value) ? std::abs(static_cast<double>(value)) : 0.0; }

// Mark set on a rounding remainder once its segment was corrected, so that
// the same segment is not corrected twice.
constexpr int kPieCorrected = 10000;

}  // namespace

double pieMagnitudeSum(std::span<const float> values, int n) {
  n = std::clamp(n, 0, static_cast<int>(values.size()));
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += pieMagnitude(values[i]);
  return sum;
}

double pieBoundaryAngles(std::span<const float> values, int n, std::span<float> angles) {
  n = std::clamp(n, 0, std::min(static_cast<int>(values.size()), static_cast<int>(angles.size()) - 1));
  const double sum = pieMagnitudeSum(values, n);
  if (n <= 0 || !(sum > 0.0) || !std::isfinite(sum)) return 0.0;
  const double perRadian = sum / (2 * std::numbers::pi);
  angles[0] = 0.0f;
  double reached = 0.0;
  for (int i = 1; i <= n; ++i) {
    reached += pieMagnitude(values[i - 1]) / perRadian;
    // The sign of a value travels with its angle; the pie is drawn from the
    // magnitudes.
    const float angle = static_cast<float>(reached);
    angles[i] = values[i - 1] < 0.0f ? -angle : angle;
  }
  angles[n] = static_cast<float>(2 * std::numbers::pi);
  return perRadian;
}

void piePercentages(std::span<const float> values, int n, int decimals, bool sum, std::span<float> percent) {
  n = std::clamp(
      n, 0, std::min({static_cast<int>(values.size()), static_cast<int>(percent.size()), kPieMaxSegments}));
  decimals = std::clamp(decimals, 0, 4);
  const double total = pieMagnitudeSum(values, n);
  if (n <= 0 || !(total > 0.0) || !std::isfinite(total)) return;
  const int scale = static_cast<int>(std::lround(std::pow(10.0, decimals)));
  std::array<int, kPieMaxSegments> units{};
  std::array<int, kPieMaxSegments> remainder{};
  int unitSum = 0;
  for (int i = 0; i < n; ++i) {
    const double exact = pieMagnitude(values[i]) / total * 100.0 * scale;
    units[i] = static_cast<int>(exact + 0.5);
    remainder[i] = static_cast<int>((exact - units[i]) * 1000.0);
    unitSum += units[i];
  }
  if (sum) {
    const int excess = unitSum - 100 * scale;
    const int sign = excess > 0 ? 1 : -1;
    for (int step = 0; step < std::abs(excess); ++step) {
      int pick = 0;
      for (int i = 1; i < n; ++i) {
        if (remainder[i] * sign < remainder[pick] * sign) pick = i;
      }
      units[pick] -= sign;
      remainder[pick] = kPieCorrected * sign;
    }
  }
  for (int i = 0; i < n; ++i) percent[i] = static_cast<float>(units[i]) / static_cast<float>(scale);
}

int pieArcCount(int count, float tolerance, float windowWidth, float r, float sweep, int maxPoints) {
  int k = count;
  if (k <= 1) {
    const double t = std::max(static_cast<double>(tolerance), 30 * 1.0e-5 * windowWidth);
    k = 0;
    if (0.5 * r >= t && t > 0.0) {
      const double tangent = std::sqrt((2 * r - t) * t) / (r - t);
      if (tangent <= 0.4816) {
        k = static_cast<int>(std::min(3.1415901 / std::atan(tangent) + 0.9999, 1.0e6));
      }
    }
    k = std::max(k, 7);
  }
  double wanted = k * std::abs(static_cast<double>(sweep)) / 6.2831998 + 0.99999;
  if (!(wanted < maxPoints)) wanted = maxPoints;
  return std::max(3, std::min(static_cast<int>(wanted), maxPoints));
}

}  // namespace kestra
