// The global time definition of a process analysis.
#include "analysis/setup/methods/time_settings.hpp"

#include <array>

#include "base/text/blank_text.hpp"

namespace kestra {

namespace {

struct TimeSlot {
  bool defined = false;
  bool givenAsNumber = false;
  int record = 0;
  double number = 0.0;
};

// Slots 0 starting time, 1 duration, 2 time step.
struct STGTDFAREA {
  std::array<TimeSlot, 3> slot;
};

STGTDFAREA g_stgtdf;

}  // namespace

void STGTDF(std::string_view quantity, bool defined, bool givenAsNumber, int variable, double number) {
  const std::string_view q = trimBlanks(quantity);
  int k = -1;
  if (q == "S") k = 0;
  if (q == "D") k = 1;
  if (q == "T") k = 2;
  if (k < 0) return;
  TimeSlot& s = g_stgtdf.slot[static_cast<std::size_t>(k)];
  s = TimeSlot{};
  if (!defined) return;
  s.defined = true;
  s.givenAsNumber = givenAsNumber;
  if (givenAsNumber) {
    s.number = number;
  } else {
    s.record = variable;
  }
}

bool GTTIMS(std::string_view key, bool& givenAsNumber, double& number, int& record) {
  const std::string_view k = trimBlanks(key);
  int i = -1;
  if (k == "STARTING TIME") i = 0;
  if (k == "DURATION") i = 1;
  if (k == "TIME STEP") i = 2;
  if (i < 0) return false;
  const TimeSlot& s = g_stgtdf.slot[static_cast<std::size_t>(i)];
  givenAsNumber = s.givenAsNumber;
  number = s.number;
  record = s.record;
  return s.defined;
}

void GlobalTimeReset() { g_stgtdf = STGTDFAREA{}; }

}  // namespace kestra
