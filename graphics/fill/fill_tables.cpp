// The built-in hatch angles and cell patterns of the fill indexes 3..10.
#include "graphics/fill/fill_tables.hpp"

#include <numbers>

namespace kestra {

namespace {

// Index 3..10 at position 0..7: multiples of pi/8, so that the eight
// families together cover the half circle.
constexpr std::array<float, kFillStyleCount> kHatchAngles = {
    0.75f * std::numbers::pi_v<float>,  0.5f * std::numbers::pi_v<float>,
    0.25f * std::numbers::pi_v<float>,  0.0f,
    0.875f * std::numbers::pi_v<float>, 0.625f * std::numbers::pi_v<float>,
    0.375f * std::numbers::pi_v<float>, 0.125f * std::numbers::pi_v<float>};

constexpr std::array<FillPattern, kFillStyleCount> kFillPatterns = {{
    {2, 2, {0, 1, 1, 0}},
    {2, 2, {0, 1, 0, 1}},
    {2, 2, {1, 2, 3, 4}},
    {4, 4, {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
    {4, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
    {4, 4, {0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
    {4, 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {4, 4, {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0}},
}};

}  // namespace

int foldFillIndex(int index) {
  if (index < kFirstFillIndex) return kFirstFillIndex;
  if (index > kLastFillIndex) return (index - 11) % kFillStyleCount + kFirstFillIndex;
  return index;
}

float hatchAngle(int index) {
  return kHatchAngles[static_cast<size_t>(foldFillIndex(index) - kFirstFillIndex)];
}

const FillPattern& fillPattern(int index) {
  return kFillPatterns[static_cast<size_t>(foldFillIndex(index) - kFirstFillIndex)];
}

}  // namespace kestra
