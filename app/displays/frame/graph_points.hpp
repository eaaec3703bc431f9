// The graph point store: the points of one curve at a time, its legend and
// the plot texts of the graph, shared by the application's graph routines.
// Its rooms are fixed: a graph routine thins or refuses data that do not fit
// rather than writing past them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kestra {

struct GraphPointStore {
  static constexpr int kRoom = 499;
  static constexpr int kLegendWidth = 60;
  static constexpr int kTextRoom = 20;
  static constexpr int kTextWidth = 26;
  // A plot text: the label in the first 13 columns, the number in the last.
  static constexpr int kLabelWidth = 13;

  int count = 0;
  std::array<float, kRoom> x{};
  std::array<float, kRoom> y{};
  std::string legend = std::string(kLegendWidth, ' ');
  int textCount = 0;
  std::array<std::string, kTextRoom> texts{};

  // Forgets the points, the legend and the plot texts.
  void clear();
  // Forgets the points only (the next curve of the same graph).
  void clearPoints();
  // Appends a point; false (nothing stored) when the store is full.
  bool addPoint(float px, float py);
  // The legend, cut or blank-filled to its width.
  void setLegend(std::string_view text);
  // Appends a plot text: LABEL in columns 1 to 13, VALUE written
  // left-adjusted in columns 14 to 26; false when the texts are full.
  bool addText(std::string_view label, double value);
};

// The application's one store.
GraphPointStore& graphPoints();

}  // namespace kestra
