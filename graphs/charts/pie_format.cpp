// The number formats of pie labels: choosing the automatic format of the
// segment values and writing one value in a format.
#include "graphs/charts/pie_format.hpp"

#include <algorithm>

#include "graphs/axes/labels.hpp"

namespace kestra {

namespace {

// The field a label number is taken from.
constexpr int kPieNumberField = 20;

}  // namespace

std::array<int, 3> pieAutomaticFormat(std::span<const float> values) {
  std::array<int, 3> format{0, 0, 0};
  for (float v : values) {
    std::array<int, 3> one{};
    NICFMT(0.0F, 0.0F, v, one[0], one[1], one[2]);
    for (std::size_t i = 0; i < 3; ++i) format[i] = std::max(format[i], one[i]);
  }
  return format;
}

std::string pieNumberText(float value, const std::array<int, 3>& format) {
  GraphLabelBuffer buffer{};
  int first = 1;
  float extent = 0;
  NUMTXT(value, format[0], format[1], format[2], first, buffer, extent);
  // The number fills positions first..30 (1-based) of the buffer.
  const int used = GRAPH_LABEL_WIDTH + 1 - std::clamp(first, 1, GRAPH_LABEL_WIDTH);
  const int taken = std::min(std::max(format[1], used), kPieNumberField);
  return std::string(buffer.end() - taken, buffer.end());
}

}  // namespace kestra
