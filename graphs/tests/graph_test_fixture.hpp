// The fixture of the graph library's tests: the graphics package restarted
// (and with it both libraries' first-use flags), the output unit connected to
// a file of a fresh folder (the package's error blocks, read back with
// outputLines), and a recording driver in place of the screen's device that
// keeps the lines drawn (moves and draws of the point items, in window
// coordinates, which are the page coordinates on the default window and
// viewport) and the hardware texts with the point they start at; asked for
// its data, it answers 0.2 metres per normalised-device unit.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"
#include "graphs/frame/graph_state.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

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

  static GraphRecorder& instance() {
    static GraphRecorder recorder;
    return recorder;
  }

  static void drive(int operation) {
    GraphRecorder& self = instance();
    GRIPSTATE& s = gripState();
    if (operation == GRIP_CONTROL) {
      if ((s.control.controlWord & 127) == GRIP_CTL_OPEN_PARAMETERS) {
        s.control.datum(4) = 4;
        s.control.datum(5) = 0;
        s.control.datum(6) = 1;
      } else if ((s.control.controlWord & 127) == GRIP_CTL_STATUS) {
        s.control.datum(1) = 0;
      } else if ((s.control.controlWord & 127) == GRIP_CTL_DEVICE_DATA) {
        s.item.setReal(4, self.metresPerUnit);
      }
      return;
    }
    if (operation != GRIP_OUTPUT) return;
    const std::int32_t word = s.item.word(1);
    const int type = word & 15;
    const int cls = (word >> 4) & 15;
    if (type == GRIP_ITEM_POINT) {
      const float x = std::bit_cast<float>(s.item.word(2));
      const float y = std::bit_cast<float>(s.item.word(3));
      if (cls == 3) self.lines.push_back({self.position[0], self.position[1], x, y, self.lineType});
      if (cls == 1 || cls == 3) self.position = {x, y};
      if (cls == 1) self.textPoint = {x, y};
      if (cls == 5) self.textEnd = {x, y};
    } else if (type == GRIP_ITEM_SETTING && cls == 1) {
      self.lineType = word >> 8;
    } else if (type == GRIP_ITEM_TEXT) {
      const int n = word >> 8;
      std::string text;
      for (int i = 0; i < n; ++i) {
        const std::int32_t w = s.item.word(2 + i / 2);
        text.push_back(static_cast<char>(i % 2 == 0 ? (w >> 8) & 255 : w & 255));
      }
      self.texts.push_back({text, self.textPoint[0], self.textPoint[1], self.textEnd[0], self.textEnd[1]});
    }
  }

  void clear() {
    lines.clear();
    texts.clear();
  }
};

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gripSetDriver(gripDeviceNumber(kScreenCode), &GraphRecorder::drive);
    ASSERT_EQ(testsupport::connectUnit(6, output), platform::IOS_OK);
    GRIPRST();
    recorder() = GraphRecorder{};
  }
  void TearDown() override {
    platform::unitClose(6);
    gripSetDriver(gripDeviceNumber(kScreenCode), nullptr);
  }

  // The screen device opened and picture 1 begun, nothing recorded yet.
  void openPicture() {
    NITDEV(kScreenCode);
    BGNPIC(1);
    recorder().clear();
  }

  std::vector<std::string> outputLines() { return testsupport::unitLines(6, output); }
  GraphRecorder& recorder() { return GraphRecorder::instance(); }
  GRAPHSTATE& graph() { return graphState(); }

  testsupport::TempFolder folder{"graphs"};
  std::string output = (folder / "output.txt").string();
};

// Fatal paths are checked in a child process: its reports go to standard
// error, where the death test reads them.
inline void reportsToStandardError() {
  int input = 5;
  int error = 0;
  UTIOUNITS(1, input, error);
}

// The regular expression of an error block's first lines: error number,
// severity, and (after the call number) routine, argument and value.
inline std::string errorBlockPattern(int error, int severity, int routine, int argument, int value) {
  return "GRIP ERROR +" + std::to_string(error) + "\n \\* SEVERITY +" + std::to_string(severity) +
         "\n.*\n \\* ROUTINE NO. +" + std::to_string(routine) + "\n \\* ARGUMENT NO. +" +
         std::to_string(argument) + "\n \\* VALUE +" + std::to_string(value);
}

}  // namespace kestra::graphtest
