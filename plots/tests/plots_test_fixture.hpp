// The fixture of the drawing library's tests: the model store's set-up (a
// fresh folder, the message lines collected, the settings store ready for a
// model database), the graphics package restarted and PICTOR as a program just
// loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/pictor_state.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra::plotstest {

inline constexpr int kPlotUnit = 18;

class PlotsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    GRIPRST();
    pictorReset();
  }

  // DWINIT as the application calls it; its status.
  int init(std::string_view program = "KESTRA", int unit = kPlotUnit) {
    int status = -9;
    DWINIT(program, "5.1-01", "KORVA PROG VERS TIME", unit, status);
    return status;
  }

  // Whether the issued messages hold TEXT, read as one text: lines joined by
  // a blank without their indentation, and a long name that the message
  // module folds over lines (" &" closing one, "& " opening the next) joined
  // whole, so that a check does not depend on where a long folder folds.
  bool said(std::string_view text) const {
    std::string all;
    bool folded = false;
    for (std::string line : lines()) {
      const std::size_t first = line.find_first_not_of(' ');
      line = first == std::string::npos ? std::string() : line.substr(first);
      if (folded && line.starts_with("& ")) {
        line.erase(0, 2);
      } else if (!all.empty()) {
        all += ' ';
      }
      folded = line.ends_with(" &");
      if (folded) line.resize(line.size() - 2);
      all += line;
    }
    return all.find(text) != std::string::npos;
  }

  PICTORSTATE& pictor() { return pictorState(); }
};

// The same with the library initialised and plot files named "plot" in the
// test's folder; a plot file left open is closed at the end.
class PlotFileFixture : public PlotsTest {
 protected:
  void SetUp() override {
    PlotsTest::SetUp();
    ASSERT_EQ(init(), 0);
    pictor().devices.PLTPFX = dir().string() + "/";
    pictor().devices.PLTNAM = "plot";
  }
  void TearDown() override {
    int status = 0;
    if (!pictorOpenPlotFile().empty()) DWOFIL("CLOSE", status);
    PlotsTest::TearDown();
  }
  // Makes CODE the current device.
  void device(int code) {
    int status = -9;
    DWSDEV(code, status);
    ASSERT_EQ(status, 0);
  }
};

}  // namespace kestra::plotstest
