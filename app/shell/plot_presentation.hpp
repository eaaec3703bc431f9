// The plot presentation as the opening and the exit of a model use it: its
// start with the program's identification, the display "GRAPH", the screen
// window's placement, its message level and the closing of its plot files.
//
// The plot presentation and the graphics screen device are not part of this
// program yet, and line mode draws nothing: until they land, each of these
// calls succeeds and does nothing, so that a model opens and closes as it
// will with them. The graphics library installs its own routines here.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

struct PlotPresentation {
  // DWINIT: program name, version, plot-label text, plot-file unit; status.
  std::function<int(std::string_view program, std::string_view version, std::string_view label, int unit)>
      init;
  // DWNDIS: creates the display of that kind and name; status.
  std::function<int(std::string_view kind, std::string_view name)> newDisplay;
  // DWOWWS "PUT": the screen window's placement (left, right, bottom, top);
  // status.
  std::function<int(const std::array<float, 4>& placement)> putWindowPlacement;
  // MSGLEV: the graphics package's message level.
  std::function<void(int level)> messageLevel;
  // DWEXIT: closes the displays' plot files.
  std::function<void()> exit;

  // The graphs of a parameter study's results (the entries of
  // PrintResultReports of the result commands). Line mode draws no graphs:
  // the headless routines say so ("Graphs of results are not available in
  // this program", severity 102) and answer status 1, so that no display is
  // remembered as made.
  std::function<void(std::string_view action, int kase, int& status)> DISPLDIS;
  std::function<void(std::span<const int> cases, int& status)> DISPLIMP;
  std::function<void(std::string_view kind, int cases, std::span<const std::string> names,
                     std::span<const double> values, std::span<const int> flags, int& status)>
      DISPLPS1;
  std::function<void(std::string_view kind, std::span<const std::string> names, int cases,
                     std::span<const double> values, std::span<const int> flags, int& status)>
      DISPLPS2;
};

// The callback of the display dialogs (CBDISP, CBPLDI, CBPLEV, CBPLOT,
// CBPLRE) while the plot presentation is not part of the program: every
// action says "Displays are not available in this program" (severity 102)
// and answers status 1, so that no display command is taken as done.
void displaysNotAvailable(std::string_view ACTION, int& STATUS);

// Installs the routines; an empty member keeps the headless one.
void setPlotPresentation(PlotPresentation routines);
// The routines in force (every member set).
const PlotPresentation& plotPresentation();

}  // namespace kestra
