// The graph point store: one curve's points, its legend and the graph's plot
// texts, in fixed rooms that a graph routine fills without overrunning.
#include "app/displays/frame/graph_points.hpp"

#include <algorithm>

#include "base/text/fixed_text.hpp"

namespace kestra {

void GraphPointStore::clear() {
  clearPoints();
  legend.assign(kLegendWidth, ' ');
  textCount = 0;
  texts.fill(std::string());
}

void GraphPointStore::clearPoints() {
  count = 0;
  x.fill(0.0F);
  y.fill(0.0F);
}

bool GraphPointStore::addPoint(float px, float py) {
  if (count >= kRoom) return false;
  x[static_cast<std::size_t>(count)] = px;
  y[static_cast<std::size_t>(count)] = py;
  ++count;
  return true;
}

void GraphPointStore::setLegend(std::string_view text) {
  legend.assign(kLegendWidth, ' ');
  legend.replace(0, std::min(text.size(), legend.size()), text.substr(0, legend.size()));
}

namespace {

// The significant digits of a plot text's number: those the reports print.
constexpr int kTextDigits = 6;

// VALUE in the "Pretty" form with DIGITS significant digits. That form
// gives its exponent form a digit more (one before the point and DIGITS
// after it), and writes a three-digit exponent without its letter
// ("1.0+300"): the exponent form is written with a digit fewer, and the
// letter is put back.
std::string prettyNumber(double value, int digits) {
  std::string number;
  for (int d = digits; d >= digits - 1 && d >= 1; --d) {
    number.assign(static_cast<std::size_t>(STR_DBL_WORK), ' ');
    int width = STR_DBL_WORK;
    int length = 0;
    STRDBLTXT(value, "Left", "Pretty", d, number, width, length);
    number.resize(static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t point = number.find('.');
    const std::size_t sign = number.find_first_of("+-", point == std::string::npos ? 1 : point);
    const bool exponent = number.find('E') != std::string::npos || (sign != std::string::npos && sign > 0);
    if (!exponent) break;
    if (number.find('E') == std::string::npos) number.insert(sign, "E");
  }
  return number;
}

}  // namespace

bool GraphPointStore::addText(std::string_view label, double value) {
  if (textCount >= kTextRoom) return false;
  std::string text(kLabelWidth, ' ');
  text.replace(0, std::min<std::size_t>(label.size(), kLabelWidth), label.substr(0, kLabelWidth));
  // The number in the "Pretty" form to the six significant digits the
  // reports print, with fewer when they do not fit: cut at the field's end,
  // -0.0043342065702 would show as -4.3342065702, its exponent lost.
  constexpr int field = kTextWidth - kLabelWidth;
  std::string number;
  for (int digits = kTextDigits; digits >= 1; --digits) {
    number = prettyNumber(value, digits);
    if (static_cast<int>(number.size()) <= field) break;
  }
  number.resize(static_cast<std::size_t>(field), ' ');
  texts[static_cast<std::size_t>(textCount++)] = text + number;
  return true;
}

GraphPointStore& graphPoints() {
  static GraphPointStore store;
  return store;
}

}  // namespace kestra
