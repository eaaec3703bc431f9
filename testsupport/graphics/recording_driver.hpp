// A recording driver for the tests of the graphics layers: installed in
// place of the screen window's device (gripSetDriver), it keeps the lines
// drawn (moves and draws of the point items, in window coordinates) and the
// hardware texts with the point they start at; asked for its data, it
// answers 0.2 metres per normalised-device unit. The graph library's tests
// and the drawing library's tests read what a picture sent from it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace kestra::graphtest {

inline constexpr int kScreenCode = 72;

// One line drawn: from (x0, y0) to (x1, y1), with the line type in force.
struct DrawnLine {
  float x0, y0, x1, y1;
  int lineType;
};

// One hardware text: its characters, the point it starts at and the end of
// its base line.
struct DrawnText {
  std::string text;
  float x, y;
  float endX = 0, endY = 0;
};

struct GraphRecorder {
  std::vector<DrawnLine> lines;
  std::vector<DrawnText> texts;
  std::array<float, 2> position{0, 0};
  std::array<float, 2> textPoint{0, 0};
  std::array<float, 2> textEnd{0, 0};
  int lineType = 1;
  float metresPerUnit = 0.2F;  // the device's answer: metres per normalised-device unit

  static GraphRecorder& instance();
  // The driver entry: answers the package's control requests and records
  // the output items.
  static void drive(int operation);

  void clear() {
    lines.clear();
    texts.clear();
  }
};

}  // namespace kestra::graphtest
