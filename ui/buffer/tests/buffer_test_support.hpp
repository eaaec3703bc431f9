// What the key/value buffer's tests share: a fixture that starts every test
// from the module's start state with an empty message buffer and a clear
// status word, and readers of the message lines and the status word that a
// failure leaves.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "testsupport/message_buffer.hpp"
#include "base/messages/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"

namespace kestra::buffertest {

// The status word as a failure leaves it.
struct StatusWord {
  int code = 0;
  int level = 0;
  std::string routine;
  std::string setter;
  bool operator==(const StatusWord&) const = default;
};

inline StatusWord statusWord() {
  StatusWord s;
  MSGSTSGET(s.code, s.level);
  MSGSTSNAM(s.routine, s.setter);
  return s;
}

inline std::ostream& operator<<(std::ostream& out, const StatusWord& s) {
  return out << "{" << s.code << ", " << s.level << ", " << s.routine << ", " << s.setter << "}";
}

// The entries of the current buffer in order, each as BfFindEntry gives its
// key (so for buffers whose keys are present and distinct).
inline std::vector<BfEntry> bufferEntries() {
  std::vector<BfEntry> out;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    const BfEntry* entry = BfFindEntry(key);
    out.push_back(entry != nullptr ? *entry : BfEntry{key, type, -1, BfValue{}});
  }
  return out;
}

inline bool operator==(const BfEntry& a, const BfEntry& b) {
  return a.key == b.key && a.type == b.type && a.count == b.count && a.value == b.value;
}

// The date and time of the file form's "Written" line replaced by <DATE> and
// <TIME>, and the path after " to: " by <PATH> when one is given.
inline std::string maskWrittenLine(const std::string& text, const std::string& path = {}) {
  static const std::regex written("\\n% Written [0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
  std::string out =
      std::regex_replace(text, written, "\n% Written <DATE> <TIME>", std::regex_constants::format_first_only);
  if (!path.empty()) {
    const std::string withPath = "<TIME> to: " + path + "\n";
    const std::size_t at = out.find(withPath);
    if (at != std::string::npos) out.replace(at, withPath.size(), "<TIME> to: <PATH>\n");
  }
  return out;
}

class BufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5;
    int mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MSGCLR();
    MSGSTSCLR();
    BfReset();
  }
  void TearDown() override {
    MSGCLR();
    MSGSTSCLR();
    BfReset();
  }
  // The failure a routine left: its status word and message lines, both
  // cleared for the next step.
  static std::pair<StatusWord, std::vector<std::string>> takeReport() {
    std::pair<StatusWord, std::vector<std::string>> report{statusWord(), msgtest::takeLines()};
    MSGSTSCLR();
    return report;
  }
};

}  // namespace kestra::buffertest
