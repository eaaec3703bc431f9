// The fixture of the displays' tests: a new model open with its settings,
// the drawing library started as the program's opening starts it (the
// application's graph display created), the display device set to the
// PostScript file device and plot files named "plot" in the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "database/settings/settings_scalar.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "plots/displays/displays.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/pictor_state.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra::displaystest {

inline constexpr int kPostScript = 90;

class DisplaysTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    GRIPRST();
    pictorReset();
    newModel();
    int status = -9;
    DWINIT("KESTRA", "5.1-01", "KORVA PROG VERS TIME", 18, status);
    ASSERT_EQ(status, 0) << messages();
    status = -9;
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
    ModelTest::TearDown();
  }
  PICTORSTATE& pictor() { return pictorState(); }
  // Whether the messages hold TEXT, their words compared one by one (a line
  // break or an indentation counts as one blank).
  bool said(std::string_view text) const {
    std::istringstream words(messages());
    std::string flat, word;
    while (words >> word) flat += (flat.empty() ? "" : " ") + word;
    std::istringstream wanted{std::string(text)};
    std::string want;
    while (wanted >> word) want += (want.empty() ? "" : " ") + word;
    return flat.find(want) != std::string::npos;
  }
  // The plot file of the PostScript device, closed so that it is whole.
  std::filesystem::path closedPlotFile() {
    int status = 0;
    if (!pictorOpenPlotFile().empty()) DWOFIL("CLOSE", status);
    return dir() / "plot.PS";
  }
};

}  // namespace kestra::displaystest
