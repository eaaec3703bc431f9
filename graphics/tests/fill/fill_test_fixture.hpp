// The fixture of the polygon and colour tests: the package restarted with
// the core tests' recording driver on the screen's device number, answering
// a pixel size in its device data, and the output items read back as type,
// class, value and data.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::filltest {

struct SentItem {
  int type;
  int cls;
  int value;
  std::vector<std::int32_t> data;

  float real(std::size_t i) const { return std::bit_cast<float>(data.at(i)); }
};

// NDC size of one device pixel that the fill tests' device answers (reals 5
// and 7 of its device data): 1024 pixels per unit, exact in binary.
inline constexpr float kFillPixelSize = 1.0F / 1024.0F;

// The recording driver, answering the device-data request with the pixel
// size.
inline void fillTestDrive(int operation) {
  griptest::RecordingDriver::drive(operation);
  GRIPSTATE& s = gripState();
  if (operation == GRIP_CONTROL && (s.control.controlWord & 127) == GRIP_CTL_DEVICE_DATA) {
    s.item.setReal(5, kFillPixelSize);
    s.item.setReal(7, kFillPixelSize);
  }
}

class FillTest : public griptest::GripTest {
 protected:
  void SetUp() override {
    griptest::GripTest::SetUp();
    gripSetDriver(gripDeviceNumber(griptest::kScreenCode), &fillTestDrive);
  }

  // Opens the screen with these capability bits, begins picture 1 and
  // forgets what the device received so far.
  void openWith(int capabilities) {
    driver().capabilities = capabilities;
    NITDEV(griptest::kScreenCode);
    BGNPIC(1);
    driver().calls.clear();
  }

  // The output items the device received since the last clear.
  std::vector<SentItem> items() const {
    std::vector<SentItem> out;
    for (const griptest::DriverCall& call : griptest::RecordingDriver::instance().of(GRIP_OUTPUT)) {
      const std::int32_t word = call.item.at(0);
      out.push_back({word & 15, (word >> 4) & 15, static_cast<int>(static_cast<std::uint32_t>(word) >> 8),
                     std::vector<std::int32_t>(call.item.begin() + 1, call.item.end())});
    }
    return out;
  }
};

}  // namespace kestra::filltest
