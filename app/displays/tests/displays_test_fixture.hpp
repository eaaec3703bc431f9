// The fixture of the displays' tests: a new model open with its settings,
// the drawing library started as the program's opening starts it (the
// application's graph display created), the display device set to the
// PostScript file device and plot files named "plot" in the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database/settings/settings_scalar.hpp"
#include "plots/displays/displays.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra::displaystest {

inline constexpr int kPostScript = 90;

class DisplaysTest : public plotstest::PlotsTest {
 protected:
  void SetUp() override {
    PlotsTest::SetUp();
    newModel();
    ASSERT_EQ(init(), 0);
    int status = -9;
    DWNDIS("GRAPH", "GRAPH COMMON", status);
    ASSERT_EQ(status, 0) << messages();
    DACHIC("DISP DEVICE ", kPostScript);
    DACHIC("PLOT DEVICE ", kPostScript);
    DACHTC("FIL PLO PRFX", dir().string() + "/");
    DACHTC("FIL PLO NAME", "plot");
    clearLines();
  }
  void TearDown() override {
    int status = 0;
    if (!pictorOpenPlotFile().empty()) DWOFIL("CLOSE", status);
    PlotsTest::TearDown();
  }
  // The plot file of the PostScript device, closed so that it is whole.
  std::filesystem::path closedPlotFile() {
    int status = 0;
    if (!pictorOpenPlotFile().empty()) DWOFIL("CLOSE", status);
    return dir() / "plot.PS";
  }
};

}  // namespace kestra::displaystest
