// What the crossing-rate routines share: the model's time quantities (start
// time, duration), the current time written into the model, and the text of
// a rate in the result lines.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Contexts the time quantities are read in.
inline constexpr int kGlobalContext = 1;
inline constexpr int kSystemContext = 2;

// The value of the model's time quantity KEY ("STA" start time, "DUR"
// duration; 0 when the model has none) in CONTEXT (1 the global single event,
// 2 the system). EVALUATE: the variable and its predecessors are first
// evaluated at the context's current point. A failed evaluation reads the
// value as it stands.
double crossingTimeQuantity(std::string_view key, int context, bool evaluate);

// A rate or probability in the result lines: 1PE12.5, or "   Undefined" for
// UNDEFI.
std::string crossingRateText(double value);

// Writes T as the model's current time: in a nested analysis into the linked
// input value that the time variable reads, otherwise as the time variable's
// input value. Nothing without a time variable.
void writeCrossingTime(double t);

}  // namespace kestra
