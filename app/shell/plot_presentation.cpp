/*
 * Keeps one program-wide set of plotting routines and lets it be replaced as a whole. Until
 * something is installed, the set is the headless one: its start-up and closing calls do nothing,
 * those with a status return 0, and its graph calls put a message and set status 1. Installing
 * lays the given routines over a fresh headless set, so a caller can invoke a member without first
 * testing whether it is empty.
 */
#include "app/shell/plot_presentation.hpp"

#include <utility>

#include "base/messages/messages.hpp"

namespace kestra {
namespace {

int noGraphs() {
  MSGPUT("Graphs of results are not available in this program");
  MSGUSE(102);
  return 1;
}

// Fills every member, because calling an empty std::function throws; a member added to the struct
// needs a default here and a line in setPlotPresentation.
PlotPresentation headless() {
  PlotPresentation p;
  p.init = [](std::string_view, std::string_view, std::string_view, int) { return 0; };
  p.newDisplay = [](std::string_view, std::string_view) { return 0; };
  p.putWindowPlacement = [](const std::array<float, 4>&) { return 0; };
  p.messageLevel = [](int) {};
  p.exit = [] {};
  p.DISPLDIS = [](std::string_view, int, int& status) { status = noGraphs(); };
  p.DISPLIMP = [](std::span<const int>, int& status) { status = noGraphs(); };
  p.DISPLPS1 = [](std::string_view, int, std::span<const std::string>, std::span<const double>,
                  std::span<const int>, int& status) { status = noGraphs(); };
  p.DISPLPS2 = [](std::string_view, std::span<const std::string>, int, std::span<const double>,
                  std::span<const int>, int& status) { status = noGraphs(); };
  return p;
}

// The local static is built on first call, so the set is ready even for a caller that runs during
// static initialisation.
PlotPresentation& current() {
  static PlotPresentation routines = headless();
  return routines;
}

}  // namespace

// Starts from the headless set, not the one in force: installing only exit after an earlier call
// gave init puts init back to its headless form.
void setPlotPresentation(PlotPresentation routines) {
  PlotPresentation p = headless();
  if (routines.init) p.init = std::move(routines.init);
  if (routines.newDisplay) p.newDisplay = std::move(routines.newDisplay);
  if (routines.putWindowPlacement) p.putWindowPlacement = std::move(routines.putWindowPlacement);
  if (routines.messageLevel) p.messageLevel = std::move(routines.messageLevel);
  if (routines.exit) p.exit = std::move(routines.exit);
  if (routines.DISPLDIS) p.DISPLDIS = std::move(routines.DISPLDIS);
  if (routines.DISPLIMP) p.DISPLIMP = std::move(routines.DISPLIMP);
  if (routines.DISPLPS1) p.DISPLPS1 = std::move(routines.DISPLPS1);
  if (routines.DISPLPS2) p.DISPLPS2 = std::move(routines.DISPLPS2);
  current() = std::move(p);
}

const PlotPresentation& plotPresentation() { return current(); }

void displaysNotAvailable(std::string_view /*ACTION*/, int& STATUS) {
  MSGPUT("Displays are not available in this program");
  MSGUSE(102);
  STATUS = 1;
}

}  // namespace kestra
