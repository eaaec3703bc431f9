// The fixture of the graphics package's core tests: the package restarted,
// the output unit connected to a file of a fresh folder (read back with
// outputLines), and the recording driver put in place of the screen's device
// number (type 72) and of the command file's (type 8).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/tests/core/recording_driver.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::griptest {

inline constexpr int kScreenCode = 72;
inline constexpr int kCommandFileCode = 8;

class GripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecordingDriver::instance().reset();
    gripSetDriver(gripDeviceNumber(kScreenCode), &RecordingDriver::drive);
    gripSetDriver(gripDeviceNumber(kCommandFileCode), &RecordingDriver::drive);
    ASSERT_EQ(testsupport::connectUnit(6, output), platform::IOS_OK);
    GRIPRST();
  }
  void TearDown() override {
    platform::unitClose(6);
    gripSetDriver(gripDeviceNumber(kScreenCode), nullptr);
    gripSetDriver(gripDeviceNumber(kCommandFileCode), nullptr);
  }

  std::vector<std::string> outputLines() { return testsupport::unitLines(6, output); }
  RecordingDriver& driver() { return RecordingDriver::instance(); }
  GRIPSTATE& state() { return gripState(); }

  testsupport::TempFolder folder{"grip"};
  std::string output = (folder / "output.txt").string();
};

// Fatal paths are checked in a child process: its reports go to standard
// error, where the death test reads them.
inline void reportsToStandardError() {
  int input = 5;
  int error = 0;
  UTIOUNITS(1, input, error);
}

}  // namespace kestra::griptest
