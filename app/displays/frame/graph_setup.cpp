// Titles, axis titles, plot texts and curves handed to the drawing library for
// the selected GRAPH display.
#include "app/displays/frame/graph_setup.hpp"

#include <string>
#include <vector>

#include "app/displays/frame/display_frame.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/graph_options.hpp"
#include "plots/graphs/graph_drawing.hpp"

namespace kestra {
namespace {

// A curve the drawing library could not take is said, so that a graph
// without it is not taken for the whole.
int defined(int status) {
  if (status != 0) {
    MSGPUT("The graph's values cannot be stored for drawing.");
    MSGUSE(102);
  }
  return status;
}

}  // namespace

void putGraphTitle(int LINE, std::string_view TEXT) {
  std::string text(TEXT);
  DWOTIT("PUT", LINE, text);
}

void putAxisTitle(std::string_view AXIS, std::string_view TEXT) {
  std::string text(TEXT);
  DWOATI("PUT", AXIS, text);
}

void putLegendTitle(std::string_view TEXT) {
  std::string text(TEXT);
  DWOLTI("PUT", text);
}

void putPlotTexts(std::span<const std::string> TEXTS) {
  std::vector<std::string> texts(TEXTS.begin(), TEXTS.end());
  DWOPTX("PUT", texts);
}

void putContourLevels(float LOW, float HIGH, float STEP) { DWOCON("PUT", LOW, HIGH, STEP); }

int defineCurve(std::span<const float> X, std::span<const float> Y, std::string_view LEGEND,
                std::string_view KIND) {
  int idx = -1, idy = -1, curve = -1, status = 0;
  DWNCUR(X, Y, LEGEND, KIND, idx, idy, curve, status);
  return defined(status);
}

int defineSurface(std::span<const float> X, std::span<const float> Y, std::span<const float> Z,
                  std::string_view LEGEND, std::string_view KIND) {
  int idx = -1, idy = -1, idz = -1, curve = -1, status = 0;
  DWNCU3(X, Y, Z, LEGEND, KIND, idx, idy, idz, curve, status);
  return defined(status);
}

void blankProgramTitles() {
  for (const char* key : {"TITLE PROG 1", "TITLE PROG 2", "TITLE PROG 3", "TITLE PROG 4"}) DACHTC(key, " ");
}

}  // namespace kestra
