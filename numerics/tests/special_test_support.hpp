// Test support for the special functions: the output unit connected to a file
// in a fresh folder (so that the reports of a stopping child can be read back
// after a death test), the error state put back to its load state, and
// relative-error helpers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "numerics/numerical_errors.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::testing_support {

class SpecialFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::connectUnit(6, out_), platform::IOS_OK);
    SVERRSAV(1, 0, true);
    SVERRSAV(2, 2, true);
  }

  void TearDown() override {
    SVERRSAV(1, 0, true);
    SVERRSAV(2, 2, true);
    platform::unitClose(6);
  }

  // Recovery on, as after the first opening of a model database.
  static void recoveryOn() { SVERRSAV(2, 1, true); }
  static int pendingError() { return SVERRSAV(1, 0, false); }

  std::vector<std::string> written() const { return testsupport::unitLines(6, out_); }

  // The message record of the last error printed, without the "+" and margin
  // and without trailing blanks ("" when nothing was printed).
  std::string lastMessage() {
    const std::vector<std::string> lines = written();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->size() > 15 && (*it)[0] == '+') {
        std::string m = it->substr(15);
        while (!m.empty() && m.back() == ' ') m.pop_back();
        return m;
      }
    }
    return "";
  }

  // The number record of the last error printed (" ERROR    4 IN ").
  std::string lastNumberRecord() {
    const std::vector<std::string> lines = written();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->rfind(" ERROR ", 0) == 0) return *it;
    }
    return "";
  }

 private:
  testsupport::TempFolder dir_{"kestra-special"};
  const std::filesystem::path out_ = dir_ / "list.txt";
};

// The n + 1 evenly spaced points from a to b.
inline std::vector<double> grid(double a, double b, int n) {
  std::vector<double> v;
  for (int k = 0; k <= n; ++k) v.push_back(a + (b - a) * k / n);
  return v;
}

inline double relativeError(double value, double reference) {
  if (reference == 0.0) return std::fabs(value);
  return std::fabs((value - reference) / reference);
}

// The error number field of a printed report.
inline std::string numberRecord(int number) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " ERROR %4d IN ", number);
  return buffer;
}

}  // namespace kestra::testing_support

// A fatal path: the call stops the program with exit code 1 after printing the
// error with the given number and message.
#define EXPECT_STOPS_WITH(statement, number, message)                               \
  do {                                                                              \
    EXPECT_EXIT(statement, ::testing::ExitedWithCode(1), "");                       \
    EXPECT_EQ(lastNumberRecord(), ::kestra::testing_support::numberRecord(number)); \
    EXPECT_EQ(lastMessage(), std::string(message));                                 \
  } while (0)
