// The fixture of the drawing library's tests: the model store's set-up (a
// fresh folder, the message lines collected, the settings store ready for a
// model database), the graphics package restarted and PICTOR as a program just
// loaded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "graphics/core/grip_state.hpp"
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

  // Whether an issued line holds TEXT.
  bool said(std::string_view text) const {
    for (const std::string& line : lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  PICTORSTATE& pictor() { return pictorState(); }
};

}  // namespace kestra::plotstest
