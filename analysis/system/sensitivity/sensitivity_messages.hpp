// A message of several lines, issued with the default severity: the lines
// the sensitivity routines report their failures in.
#pragma once

#include <initializer_list>
#include <string_view>

#include "base/messages/messages.hpp"

namespace kestra {

inline void issueSensitivityMessage(std::initializer_list<std::string_view> lines) {
  bool first = true;
  for (const std::string_view line : lines) {
    if (first) {
      MSGPUT(line);
      first = false;
    } else {
      MSGADDTXT(1, line);
    }
  }
  MSGUSE(-1);
}

}  // namespace kestra
