// Test support for the registry side of the distribution library: starts the
// message module as the program does, groups the lines that the shared
// MessageCapture records into issued messages (lines without the severity
// margin, star count, class), and builds the registry afresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/app_hooks.hpp"
#include "base/messages.hpp"
#include "testsupport/message_capture.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_registry.hpp"

namespace kestra::testing_support {

struct IssuedMessage {
  std::vector<std::string> lines;  // without the margin, trailing blanks dropped
  int stars = 0;                   // stars of the first line's margin (the severity)
  int endCode = 0;                 // message class handed to the writer at the end
};

// The margin is NSTARS = 5 characters of blanks and stars plus one blank.
inline constexpr std::size_t kMargin = 6;

// The capture the running test holds (the shared MessageCapture).
inline testsupport::MessageCapture*& currentCapture() {
  static testsupport::MessageCapture* capture = nullptr;
  return capture;
}

// The messages issued since the capture began or was last cleared, grouped
// from the line writer's calls: lines (code -1) until the code that ends them.
class IssuedMessages {
 public:
  const IssuedMessage& operator[](std::size_t i) { return grouped().at(i); }
  std::size_t size() { return grouped().size(); }
  bool empty() { return grouped().empty(); }
  void clear() {
    if (currentCapture() != nullptr) currentCapture()->clear();
  }
  const std::vector<IssuedMessage>& grouped() {
    messages_.clear();
    if (currentCapture() == nullptr) return messages_;
    bool open = false;
    for (const testsupport::MessageCall& call : currentCapture()->calls()) {
      if (call.code == -1) {
        if (!open) {
          messages_.push_back({});
          open = true;
          const std::size_t n = std::min(call.raw.size(), kMargin);
          messages_.back().stars = static_cast<int>(std::count(call.raw.begin(), call.raw.begin() + n, '*'));
        }
        messages_.back().lines.push_back(call.text.size() > kMargin ? call.text.substr(kMargin)
                                                                    : std::string());
      } else {
        if (!open) messages_.push_back({});
        messages_.back().endCode = call.code;
        open = false;
      }
    }
    return messages_;
  }

 private:
  std::vector<IssuedMessage> messages_;
};

inline IssuedMessages& issued() {
  static IssuedMessages messages;
  return messages;
}

// Starts the message module as the program does (alert margins of five
// stars, display level 2, an empty message buffer).
inline void startMessages() {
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

// A capture of the message lines for a test's scope, with the message
// module started; the hooks go back to their defaults when it goes.
class ScopedMessages {
 public:
  ScopedMessages() {
    currentCapture() = &capture_;
    startMessages();
    capture_.clear();
  }
  ScopedMessages(const ScopedMessages&) = delete;
  ScopedMessages& operator=(const ScopedMessages&) = delete;
  ~ScopedMessages() { currentCapture() = nullptr; }
  testsupport::MessageCapture& capture() { return capture_; }

 private:
  testsupport::MessageCapture capture_;
};

// Every line of every captured message, in order.
inline std::vector<std::string> allLines() {
  std::vector<std::string> out;
  for (const IssuedMessage& m : issued().grouped()) out.insert(out.end(), m.lines.begin(), m.lines.end());
  return out;
}

// The registry's number for a name of a category ("DISTRB", "INPSEQ", ...),
// 0 when there is none.
inline int registryNumber(std::string_view category, std::string_view name) {
  int n = 0, st = 0;
  DISNUM(category, name, n, st);
  return n;
}

// The registry's name of a number, without trailing blanks.
inline std::string registryName(int number) {
  std::string name;
  int st = 0;
  DISNAM(number, name, st);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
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

// A fixture whose registry is built by DISINI before each test, with the
// message lines captured.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_.emplace();
    DisRegistryReset();
    int status = -99;
    DISINI(status);
    ASSERT_EQ(status, 0);
    issued().clear();
  }
  void TearDown() override { messages_.reset(); }

  std::optional<ScopedMessages> messages_;
};

}  // namespace kestra::testing_support
