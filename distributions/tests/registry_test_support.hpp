// Test support for the registry side of the distribution library: starts the
// message module as the program does, captures every issued message (its
// lines without the severity margin, its star count and its class), and
// builds the registry afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_hooks.hpp"
#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_registry.hpp"

namespace kestra::testing_support {

struct IssuedMessage {
  std::vector<std::string> lines;  // without the margin, trailing blanks dropped
  int stars = 0;                   // stars of the first line's margin (the severity)
  int endCode = 0;                 // message class handed to the writer at the end
};

inline std::vector<IssuedMessage>& issued() {
  static std::vector<IssuedMessage> messages;
  return messages;
}

// The margin is NSTARS = 5 characters of blanks and stars plus one blank.
inline constexpr std::size_t kMargin = 6;

inline void installCapture() {
  issued().clear();
  AppHooks hooks;
  static bool open = false;
  open = false;
  hooks.msgLine = [](int code, int, std::string_view text) {
    if (code == -1) {
      if (!open) {
        issued().push_back({});
        open = true;
        int stars = 0;
        for (std::size_t i = 0; i < std::min(text.size(), kMargin); ++i) {
          if (text[i] == '*') ++stars;
        }
        issued().back().stars = stars;
      }
      std::string line(text.size() > kMargin ? text.substr(kMargin) : std::string_view{});
      while (!line.empty() && line.back() == ' ') line.pop_back();
      issued().back().lines.push_back(line);
    } else {
      if (!open) issued().push_back({});
      issued().back().endCode = code;
      open = false;
    }
  };
  setAppHooks(hooks);
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  nstars = 5;
  mstaru = 5;
  ALERTS(0, nstars, mstaru);
  MSGDSU(2);
  for (int i = 0; i < MSG_MAX_LINES; ++i) MSGPUT("");
  MSGCLR();
}

// Every line of every captured message, in order.
inline std::vector<std::string> allLines() {
  std::vector<std::string> out;
  for (const IssuedMessage& m : issued()) out.insert(out.end(), m.lines.begin(), m.lines.end());
  return out;
}

// A variable's attribute arrays, initialised, with the given extreme-value
// count.
struct Attributes {
  std::array<int, DIS_ATR_LENGTH> i{};
  std::array<double, DIS_ATR_LENGTH> r{};
  explicit Attributes(int extreme = 0) {
    int n = DIS_ATR_LENGTH;
    double unused = 0.0;
    DISATR("INIT", "", n, unused, i, r);
    DISATR("PUT", "EXTREME", extreme, unused, i, r);
  }
};

// A fixture whose registry is built by DISINI before each test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installCapture();
    DisRegistryReset();
    int status = -99;
    DISINI(status);
    ASSERT_EQ(status, 0);
    issued().clear();
  }
  void TearDown() override { resetAppHooks(); }
};

}  // namespace kestra::testing_support
