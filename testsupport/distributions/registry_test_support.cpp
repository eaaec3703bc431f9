// Test support for the registry side of the distribution library.
#include "testsupport/distributions/registry_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra::testing_support {

// Returns the pointer by reference so that ScopedMessages can set and reset it; it is null outside
// such a scope.
testsupport::MessageCapture*& currentCapture() {
  static testsupport::MessageCapture* capture = nullptr;
  return capture;
}

// Rebuilds the list from the recorded calls every time, so a reference taken from an earlier call
// must not be kept. Codes -1, -1, 3 give one message of two lines with endCode 3. Lines still
// without an end code form a last message with endCode 0.
const std::vector<IssuedMessage>& IssuedMessages::grouped() {
  messages_.clear();
  if (currentCapture() == nullptr) return messages_;
  bool open = false;
  for (const testsupport::MessageCall& call : currentCapture()->calls()) {
    if (call.code == -1) {
      if (!open) {
        messages_.push_back({});
        open = true;
        // Only the first line sets the severity: a margin of "  *** " counts 3. The minimum keeps
        // the count inside lines shorter than the margin.
        const std::size_t n = std::min(call.raw.size(), kMargin);
        messages_.back().stars = static_cast<int>(std::count(call.raw.begin(), call.raw.begin() + n, '*'));
      }
      // A line no longer than the margin is kept as an empty one, so line numbers stay right.
      messages_.back().lines.push_back(call.text.size() > kMargin ? call.text.substr(kMargin)
                                                                  : std::string());
    } else {
      // An end code with no lines before it still counts as a message.
      if (!open) messages_.push_back({});
      messages_.back().endCode = call.code;
      open = false;
    }
  }
  return messages_;
}

IssuedMessages& issued() {
  static IssuedMessages messages;
  return messages;
}

void startMessages() {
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

ScopedMessages::ScopedMessages() {
  currentCapture() = &capture_;
  startMessages();
  // Drops whatever the start-up itself showed, so a test begins with no messages.
  capture_.clear();
}

// Runs before capture_ is destroyed, so the shared pointer never outlives its target. Scopes must
// not be nested, as the inner one's end would leave the outer one unseen.
ScopedMessages::~ScopedMessages() { currentCapture() = nullptr; }

std::vector<std::string> allLines() {
  std::vector<std::string> out;
  for (const IssuedMessage& m : issued().grouped()) out.insert(out.end(), m.lines.begin(), m.lines.end());
  return out;
}

int registryNumber(std::string_view category, std::string_view name) {
  int n = 0, st = 0;
  DISNUM(category, name, n, st);
  return n;
}

std::string registryName(int number) {
  std::string name;
  int st = 0;
  DISNAM(number, name, st);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

Attributes::Attributes(int extreme) {
  int n = DIS_ATR_LENGTH;
  double unused = 0.0;
  DISATR("INIT", "", n, unused, i, r);
  DISATR("PUT", "EXTREME", extreme, unused, i, r);
}

void RegistryTest::SetUp() {
  messages_.emplace();
  DisRegistryReset();
  // The odd start value makes the assertion fail if DISINI does not set its status.
  int status = -99;
  DISINI(status);
  ASSERT_EQ(status, 0);
  issued().clear();
}

void RegistryTest::TearDown() { messages_.reset(); }

}  // namespace kestra::testing_support
