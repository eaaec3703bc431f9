// Messages of the per-distribution fits: a refusal of one or two texts,
// issued with the fits' severity 1.
#pragma once

#include <string_view>

#include "base/messages/messages.hpp"

namespace kestra {

inline constexpr int kFitMessageSeverity = 1;

inline void refuseFit(std::string_view first, std::string_view second, int& ISTAT) {
  MSGPUT(first);
  if (!second.empty()) MSGADDTXT(1, second);
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

}  // namespace kestra
