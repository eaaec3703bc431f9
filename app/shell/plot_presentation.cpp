#include "app/shell/plot_presentation.hpp"

#include <utility>

namespace kestra {
namespace {

PlotPresentation headless() {
  PlotPresentation p;
  p.init = [](std::string_view, std::string_view, std::string_view, int) { return 0; };
  p.newDisplay = [](std::string_view, std::string_view) { return 0; };
  p.putWindowPlacement = [](const std::array<float, 4>&) { return 0; };
  p.messageLevel = [](int) {};
  p.exit = [] {};
  return p;
}

PlotPresentation& current() {
  static PlotPresentation routines = headless();
  return routines;
}

}  // namespace

void setPlotPresentation(PlotPresentation routines) {
  PlotPresentation p = headless();
  if (routines.init) p.init = std::move(routines.init);
  if (routines.newDisplay) p.newDisplay = std::move(routines.newDisplay);
  if (routines.putWindowPlacement) p.putWindowPlacement = std::move(routines.putWindowPlacement);
  if (routines.messageLevel) p.messageLevel = std::move(routines.messageLevel);
  if (routines.exit) p.exit = std::move(routines.exit);
  current() = std::move(p);
}

const PlotPresentation& plotPresentation() { return current(); }

}  // namespace kestra
