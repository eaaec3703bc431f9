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

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra::testing_support {

struct IssuedMessage {
  std::vector<std::string> lines;  // without the margin, trailing blanks dropped
  int stars = 0;                   // stars of the first line's margin (the severity)
  int endCode = 0;                 // message class handed to the writer at the end
};

// The margin is NSTARS = 5 characters of blanks and stars plus one blank.
inline constexpr std::size_t kMargin = 6;

// The capture the running test holds (the shared MessageCapture).
testsupport::MessageCapture*& currentCapture();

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
  const std::vector<IssuedMessage>& grouped();

 private:
  std::vector<IssuedMessage> messages_;
};

IssuedMessages& issued();

// Starts the message module as the program does (alert margins of five
// stars, display level 2, an empty message buffer).
void startMessages();

// A capture of the message lines for a test's scope, with the message
// module started; the hooks go back to their defaults when it goes.
class ScopedMessages {
 public:
  ScopedMessages();
  ScopedMessages(const ScopedMessages&) = delete;
  ScopedMessages& operator=(const ScopedMessages&) = delete;
  ~ScopedMessages();
  testsupport::MessageCapture& capture() { return capture_; }

 private:
  testsupport::MessageCapture capture_;
};

// Every line of every captured message, in order.
std::vector<std::string> allLines();

// The registry's number for a name of a category ("DISTRB", "INPSEQ", ...),
// 0 when there is none.
int registryNumber(std::string_view category, std::string_view name);

// The registry's name of a number, without trailing blanks.
std::string registryName(int number);

// A variable's attribute arrays, initialised, with the given extreme-value
// count.
struct Attributes {
  std::array<int, DIS_ATR_LENGTH> i{};
  std::array<double, DIS_ATR_LENGTH> r{};
  explicit Attributes(int extreme = 0);
};

// A fixture whose registry is built by DISINI before each test, with the
// message lines captured.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::optional<ScopedMessages> messages_;
};

}  // namespace kestra::testing_support
