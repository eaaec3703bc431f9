// The drawing library on the screen device with the recording driver of the
// graphics layers in place of the screen window: what a drawing sends (lines and
// hardware texts in window coordinates) is kept for the test to read, and
// the device answers 0.2 metres per normalised-device unit.
#pragma once

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/tests/plots_test_fixture.hpp"
#include "testsupport/graphics/recording_driver.hpp"

namespace kestra::plotstest {

class PlotsScreenFixture : public PlotsTest {
 protected:
  void SetUp() override {
    gripSetDriver(gripDeviceNumber(graphtest::kScreenCode), &graphtest::GraphRecorder::drive);
    recorder() = graphtest::GraphRecorder{};
    PlotsTest::SetUp();
    ASSERT_EQ(init(), 0);
    int status = -9;
    DWSDEV(graphtest::kScreenCode, status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    gripSetDriver(gripDeviceNumber(graphtest::kScreenCode), nullptr);
    PlotsTest::TearDown();
  }
  graphtest::GraphRecorder& recorder() { return graphtest::GraphRecorder::instance(); }
};

}  // namespace kestra::plotstest
