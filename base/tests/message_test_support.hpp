// What the tests of the message module, the status word and the program's
// output hooks share beyond the common test support (testsupport/): the lines
// of the message buffer taken out and the reports of a dying child sent to
// standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/abort.hpp"
#include "base/blank_text.hpp"
#include "base/messages.hpp"
#include "platform/units.hpp"

namespace kestra::msgtest {

inline std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

// Takes every line out of the message buffer.
inline std::vector<std::string> takeLines() {
  std::vector<std::string> lines;
  std::string text;
  int length = 0;
  for (MSGGETLIN(text, length); length >= 0; MSGGETLIN(text, length)) lines.push_back(text);
  return lines;
}

// Misuse reports and wind-up records of a dying child go to standard error,
// where the death test reads them.
inline void reportsToStandardError() {
  int in = 5, out = 0;
  UTIOUNITS(1, in, out);
}

}  // namespace kestra::msgtest
