// The widths of a function's argument names and descriptions as the formula,
// integration and response-surface function records keep them.
#pragma once

namespace kestra {

inline constexpr int kArgNameWidth = 12;
inline constexpr int kArgDescWidth = 80;

}  // namespace kestra
