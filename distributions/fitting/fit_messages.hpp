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

// Holds back the messages of up to severity 4 while it lives: the trials of
// a search, whose failures are scored and passed over, not reported.
class QuietTrials {
 public:
  QuietTrials() { MSGLVL("OFF", 4); }
  ~QuietTrials() { MSGLVL("ON", 4); }
  QuietTrials(const QuietTrials&) = delete;
  QuietTrials& operator=(const QuietTrials&) = delete;
};

}  // namespace kestra
