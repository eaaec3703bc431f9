// What the application's graphs hand to the drawing library between opening
// and closing the graph display: titles, axis titles, plot texts and curves
// of the selected GRAPH display.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Graph title LINE (1..8).
void putGraphTitle(int LINE, std::string_view TEXT);
// Axis title of AXIS ("X", "Y" or "Z").
void putAxisTitle(std::string_view AXIS, std::string_view TEXT);
void putLegendTitle(std::string_view TEXT);
void putPlotTexts(std::span<const std::string> TEXTS);
// Contour levels of the last curve added.
void putContourLevels(float LOW, float HIGH, float STEP);

// An x/y curve of KIND; the definer's status (0 defined).
int defineCurve(std::span<const float> X, std::span<const float> Y, std::string_view LEGEND,
                std::string_view KIND);
// An x/y/z curve of KIND ("Surface" or "Contour"); the definer's status.
int defineSurface(std::span<const float> X, std::span<const float> Y, std::span<const float> Z,
                  std::string_view LEGEND, std::string_view KIND);

// Blanks "TITLE PROG 1" to "TITLE PROG 4": every graph ends so, whatever
// happened, so that the next one starts without another's titles.
void blankProgramTitles();

// Blanks the program titles when it goes out of scope.
class ProgramTitlesBlanker {
 public:
  ProgramTitlesBlanker() = default;
  ProgramTitlesBlanker(const ProgramTitlesBlanker&) = delete;
  ProgramTitlesBlanker& operator=(const ProgramTitlesBlanker&) = delete;
  ~ProgramTitlesBlanker() { blankProgramTitles(); }
};

}  // namespace kestra
