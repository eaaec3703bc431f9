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
#include "testsupport/graphics/recording_driver.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::graphtest {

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
