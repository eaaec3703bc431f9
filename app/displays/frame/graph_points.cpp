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

bool GraphPointStore::addText(std::string_view label, double value) {
  if (textCount >= kTextRoom) return false;
  std::string text(kLabelWidth, ' ');
  text.replace(0, std::min<std::size_t>(label.size(), kLabelWidth), label.substr(0, kLabelWidth));
  // The number in the "Pretty" form, with fewer digits when the default
  // eleven do not fit: cut at the field's end, -0.0043342065702 would show
  // as -4.3342065702, its exponent lost.
  constexpr int field = kTextWidth - kLabelWidth;
  std::string number(static_cast<std::size_t>(STR_DBL_WORK), ' ');
  int length = STR_DBL_WORK;
  for (int digits = 11; digits >= 1 && length > field; --digits) {
    int width = STR_DBL_WORK;
    number.assign(static_cast<std::size_t>(STR_DBL_WORK), ' ');
    STRDBLTXT(value, "Left", "Pretty", digits, number, width, length);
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
