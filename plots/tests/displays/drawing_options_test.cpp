// The device-initialisation options by device type and the scale-adjustment
// mode of a GRAPH display.
#include "plots/displays/drawing_options.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plots/displays/displays.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

class DrawingOptionsTest : public PlotsTest {};

TEST_F(DrawingOptionsTest, OptionsFollowTheDeviceType) {
  ASSERT_EQ(init(), 0);
  PICTORSTATE& p = pictor();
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
    DWWNOP(c.code, 50, options, n);
    EXPECT_EQ(std::vector<int>(options.begin(), options.begin() + n), c.options) << c.code;
  }
  p.devices.PLTSCL = 2;
  std::array<int, 50> options{};
  int n = 0;
  DWWNOP(90, 50, options, n);
  EXPECT_EQ(options[5], 564);
  EXPECT_EQ(options[6], 390);
  // No more than the caller's room.
  DWWNOP(72, 4, options, n);
  EXPECT_EQ(n, 4);
}

TEST_F(DrawingOptionsTest, AdjustmentModeOfTheSelectedGraphDisplay) {
  ASSERT_EQ(init(), 0);
  std::string mode = "Adjust";
  DWOGAD("PUT", mode);
  EXPECT_TRUE(said("No graph display is selected")) << messages();
  int status = 0;
  DWNDIS("GRAPH", "G", status);
  DWSDIS("GRAPH", "G", status);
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

}  // namespace
}  // namespace kestra
