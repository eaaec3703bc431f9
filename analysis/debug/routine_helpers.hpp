// Small helpers that the system and sampling routines' sources share (their
// .cpp files include this header, no public header does): the routines count
// in int as their descriptions do and index spans with std::size_t; they
// write debug lines built in temporaries and read the system context's debug
// level and a variable's dependants list.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "analysis/debug/debug_output.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

// The status of a system routine whose work space cannot be had; the
// statuses from it up are fatal to the calculation.
inline constexpr int kSystemNoSpace = 1111;

// Position K (0-based) of a span.
inline constexpr std::size_t pos(long long k) { return static_cast<std::size_t>(k); }

// N as a length: 0 when N is not positive.
inline constexpr std::size_t lengthOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Offset of element (I, J), both 0-based, in a column-major matrix with
// leading dimension LD.
inline constexpr std::size_t colMajor(int ld, int i, int j) {
  return static_cast<std::size_t>(j) * static_cast<std::size_t>(ld) + static_cast<std::size_t>(i);
}

// The sum of A(i)·B(i) over the first N elements.
inline double innerProduct(std::span<const double> a, std::span<const double> b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[pos(i)] * b[pos(i)];
  return s;
}

// One debug line. DBGLIN blanks the text it writes, so it gets a copy.
inline void debugLine(std::string text) { DBGLIN(text); }

// The debug level of the system context.
inline int systemDebugLevel() { return GTCXDB(ANCTX::SYSTEM); }

// Variable VARIABLE (> 0), then the variables that depend on it.
inline std::span<const int> dependantsOf(int variable) { return IWS(GTVSCP(variable), GTVNSC(variable) + 1); }

}  // namespace kestra
