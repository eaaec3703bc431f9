// What the key/value buffer's tests share: a fixture that starts every test
// from the module's start state with an empty message buffer and a clear
// status word, and readers of the message lines and the status word that a
// failure leaves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.hpp"
#include "base/status_word.hpp"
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

// Takes every line out of the message buffer, trailing blanks dropped.
inline std::vector<std::string> takeMessageLines() {
  std::vector<std::string> lines;
  std::string text;
  int length = 0;
  for (MSGGETLIN(text, length); length >= 0; MSGGETLIN(text, length)) lines.push_back(text);
  return lines;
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
    std::pair<StatusWord, std::vector<std::string>> report{statusWord(), takeMessageLines()};
    MSGSTSCLR();
    return report;
  }
};

}  // namespace kestra::buffertest
