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
  std::string number(kTextWidth - kLabelWidth, ' ');
  STRAPPDBL(number, 0, value);
  texts[static_cast<std::size_t>(textCount++)] = text + number;
  return true;
}

GraphPointStore& graphPoints() {
  static GraphPointStore store;
  return store;
}

}  // namespace kestra
