// The device-initialisation options by device type and the scale-adjustment
// mode of a GRAPH display.
#include "plots/displays/drawing_options.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

// Neither the options nor the viewport needs an open plot file. The tests write the device and
// drawing fields directly, or put a small driver in place of a real one.
class DrawingOptionsTest : public PlotsTest {};

// Each row gives the whole option list for one code. Where a plot file is used, the list starts
// with its descriptor; 72 takes the window's four bounds instead, and 21 and 56 have no options.
// The full code matters for the third option: 335 gives 3 there, while 35 and 135 give 2.
TEST_F(DrawingOptionsTest, OptionsFollowTheDeviceType) {
  ASSERT_EQ(init(), 0);
  PICTORSTATE& p = pictor();
  // No file is open behind this number. It only has to be recognisable as the first option in the
  // rows below.
  p.devices.PLTFD = 17;
  p.devices.PLTSCL = 5;  // the options use code 4 at most: 282 x 195 mm
  p.drawing.PLTCOL = 1;
  p.devices.WSWIN = {10, 110, 20, 90};
  const struct {
    int code;
    std::vector<int> options;
  } cases[] = {
      {9, {17, 0, 1}},
      {87, {17, 0, 1}},
      {13, {17}},
      {335, {17, 1, 3, 0, 0, 28, 19, 1}},
      {35, {17, 1, 2, 0, 0, 28, 19, 1}},
      {135, {17, 1, 2, 0, 0, 28, 19, 1}},
      {72, {0, 0, 10, 110, 20, 90, 0, 1, 0, 15}},
      {80, {17, 0, 1, 5}},
      {90, {17, 0, 1, 0, 0, 282, 195}},
      {93, {17, 0, 0, 0, 1, 282, 195, 0}},
      {21, {}},
      {56, {}},
  };
  for (const auto& c : cases) {
    std::array<int, 50> options{};
    int n = -1;
    // DWWNOP answers the number of options in n, and only that many entries are compared, so a
    // list that is too long or too short fails as well.
    DWWNOP(c.code, 50, options, n);
    EXPECT_EQ(std::vector<int>(options.begin(), options.begin() + n), c.options) << c.code;
  }
  // Code 2 doubles both sides of code 4: 282 x 195 becomes 564 x 390. The sizes are the sixth and
  // seventh options of device 90.
  p.devices.PLTSCL = 2;
  std::array<int, 50> options{};
  int n = 0;
  DWWNOP(90, 50, options, n);
  EXPECT_EQ(options[5], 564);
  EXPECT_EQ(options[6], 390);
  // No more than the caller's room.
  DWWNOP(72, 4, options, n);
  // Device 72 has ten options. With room for four, the count answered is the number stored and not
  // the number wanted.
  EXPECT_EQ(n, 4);
}

// The calls pass "PUT", "p", "get" and "G", so neither the letter case nor the full word is
// required. "Query" is refused, and so is an unknown mode, which leaves the stored one as it was.
TEST_F(DrawingOptionsTest, AdjustmentModeOfTheSelectedGraphDisplay) {
  ASSERT_EQ(init(), 0);
  std::string mode = "Adjust";
  DWOGAD("PUT", mode);
  EXPECT_TRUE(said("No graph display is selected")) << messages();
  int status = 0;
  DWNDIS("GRAPH", "G", status);
  DWSDIS("GRAPH", "G", status);
  // Emptied first, so that "Adjust" below is the mode a new display starts with and not the text
  // left from the refused call.
  mode.clear();
  DWOGAD("get", mode);
  EXPECT_EQ(mode, "Adjust");
  mode = "fixed";
  DWOGAD("p", mode);
  EXPECT_EQ(pictor().graph(2).GADJST, 0);
  DWOGAD("G", mode);
  EXPECT_EQ(mode, "Fixed");
  clearLines();
  mode = "Loose";
  DWOGAD("PUT", mode);
  EXPECT_TRUE(said("DWOGAD called with illegal CADJ: Loose"));
  EXPECT_EQ(pictor().graph(2).GADJST, 0);
  DWOGAD("Query", mode);
  EXPECT_TRUE(said("DWOGAD called with unimplemented option: Query"));
}

// A device answering the four real data items (1.4, 1.0, 1.0, 0.2).
void answeringDevice(int operation) {
  GRIPSTATE& s = gripState();
  // Drawing operations are ignored, so this driver serves only to answer questions about the
  // device.
  if (operation != GRIP_CONTROL) return;
  // The request number sits in the low seven bits of the control word; higher bits are masked off
  // before the comparison.
  const int request = s.control.controlWord & 127;
  if (request == GRIP_CTL_OPEN_PARAMETERS) {
    s.control.datum(4) = 4;
    s.control.datum(5) = 0;
    s.control.datum(6) = 1;
  } else if (request == GRIP_CTL_STATUS) {
    s.control.datum(1) = 0;
  } else if (request == GRIP_CTL_DEVICE_DATA) {
    s.item.setReal(1, 1.4F);
    s.item.setReal(2, 1.0F);
    s.item.setReal(3, 1.0F);
    s.item.setReal(4, 0.2F);
  }
}

// The scale h is 0.195 / 0.2 = 0.975. For code 90 the page is centred on 0.7, half of the 1.4 the
// driver answers, which gives x from about 0.239 to 1.126 and y from 0.029 to 0.917. Code 21 gets
// a unit square at the right end, 1.4 - 1.0 = 0.4 to 1.4, and 72 the plain unit square.
TEST_F(DrawingOptionsTest, DeviceViewportFromThePageAndTheDevicesData) {
  ASSERT_EQ(init(), 0);
  // The page's short side of code 4 is 195 mm; d4 = 0.2 m per unit.
  const double h = 0.195 / 0.2;
  const struct {
    int code;
    std::array<double, 4> viewport;
  } cases[] = {
      {72, {0, 1, 0, 1}},
      {90, {(0.7 - 0.455) * h, (0.7 + 0.455) * h, 0.03 * h, 0.94 * h}},
      {93, {(0.7 - 0.43) * h, (0.7 + 0.43) * h, 0.0, 0.86 * h}},
      {13, {(0.65 - 0.5) * h, (0.65 + 0.5) * h, 0.0, 1.0 * h}},  // a = min(1.4, 1.3)
      {21, {0.4, 1.4, 0.0, 1.0}},
  };
  for (const auto& c : cases) {
    int status = 0;
    DWSDEV(c.code, status);
    ASSERT_EQ(status, 0);
    const int type = c.code % 100;
    if (type != 72) {
      // The driver has to be in place before NITDEV opens the device, since the device's data come
      // from its answers.
      gripSetDriver(gripDeviceNumber(type), &answeringDevice);
      NITDEV(type);
    }
    std::array<float, 4> viewport{};
    DWWDVP(c.code, viewport);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(viewport[k], c.viewport[k], 1e-5) << c.code << " " << k;
    if (type != 72) {
      // Released while the driver is still set, and only then is the driver taken out, so that no
      // later test finds it under this device number.
      RLSDEV(type);
      gripSetDriver(gripDeviceNumber(type), nullptr);
    }
  }
}

}  // namespace
}  // namespace kestra
