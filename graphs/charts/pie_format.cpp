#include "graphs/charts/pie_format.hpp"

#include <algorithm>
#include <cmath>

#include "graphics/text/number_texts.hpp"

namespace kestra {

namespace {

// The field a label number is written into.
constexpr int kPieNumberField = 20;

// The label format of one value: its decimal exponent and significant
// digits (at most 5) decide between an integer, fixed-point and exponent
// form.
std::array<int, 3> pieValueFormat(float value) {
  const double v = std::abs(static_cast<double>(value));
  if (!(v >= 1.0e-30) || !std::isfinite(v)) return {0, 0, 0};
  const double logarithm = std::log10(v) + 1.0e-4;
  int e = static_cast<int>(logarithm);
  if (v < 1.0 && logarithm != std::trunc(logarithm)) e -= 1;
  double x = v * std::pow(10.0, -e);
  double t = 1.0e-4;
  int k = 1;
  while (true) {
    const double fraction = x - std::floor(x);
    if (fraction < t || fraction > 1 - t) break;
    t *= 10;
    x *= 10;
    ++k;
    if (k == 6) break;
  }
  k = std::min(k, 5);
  const int decimals = std::max(k - e - 1, 0);
  const int whole = std::max(e + 1, 1) + (value < 0 ? 1 : 0);
  const int limit = k + 5;
  if (whole <= limit && decimals == 0) return {1, whole, 0};
  if (whole + decimals + 1 <= limit) return {2, whole + decimals + 1, decimals};
  return {3, limit == 6 ? 7 : limit, k == 1 ? 1 : k - 1};
}

}  // namespace

std::array<int, 3> pieAutomaticFormat(std::span<const float> values) {
  std::array<int, 3> format{0, 0, 0};
  for (float v : values) {
    const std::array<int, 3> one = pieValueFormat(v);
    for (std::size_t i = 0; i < 3; ++i) format[i] = std::max(format[i], one[i]);
  }
  return format;
}

std::string pieNumberText(float value, const std::array<int, 3>& format) {
  std::array<char, kPieNumberField> field{};
  field.fill(' ');
  const int width = std::clamp(format[1], 0, kPieNumberField);
  const int decimals = std::clamp(format[2], 0, kPieNumberField - 2);
  int first = 0;
  if (format[0] == 1) {
    const double rounded = std::round(static_cast<double>(value));
    if (std::abs(rounded) < 2.0e9) {
      first = IFMTXT(static_cast<int>(rounded), 10, field);
    } else {
      // Too large for an integer: stars, as any number that does not fit.
      field.fill('*');
    }
  } else if (format[0] == 3) {
    first = RFMTXT(value, 'E', decimals, field);
  } else {
    first = RFMTXT(value, 'F', decimals, field);
    // A short field keeps the number in it by leaving out a leading zero.
    if (first >= 0 && width - decimals == 1 && value > 0 && value < 1 && field[first] == '0') ++first;
    if (first >= 0 && width - decimals == 2 && value < 0 && value > -1 && field[first] == '-' &&
        field[first + 1] == '0') {
      field[first + 1] = '-';
      ++first;
    }
  }
  first = std::max(first, 0);
  first = std::min(first, kPieNumberField - width);
  return std::string(field.begin() + first, field.end());
}

}  // namespace kestra
