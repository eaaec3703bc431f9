// The opening shared by the computing entries of the distribution library
// (transformations, inverse, densities, moments): the distribution number
// with its silent sign, the check of the computation parameters, the EXTREME
// attribute and the test of an argument for a finite number.
//
// A simulation calls the transformations once per sample with the same
// parameters, so a parameter set that passed its check is remembered (by
// value, per distribution, while the registry is unchanged) and not checked
// again; a set that fails is checked, and reported, every time.
#pragma once

#include <climits>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "distributions/distribution_attributes.hpp"

namespace kestra {

struct DistributionRow;

struct DistributionCall {
  int id = 0;         // |idist|
  bool loud = true;   // idist > 0: failures are reported
  int compSeq = 0;    // the computation sequence
  int dimension = 0;  // 0 for the multidimensional normal
  // Its row of the table of one-dimensional distributions (null: none),
  // found at the opening, so that a simulation's every call does not look
  // it up again.
  const DistributionRow* row = nullptr;
};

// |idist| and its registry data. False for a number that no distribution has
// (INT_MIN included): reported as "IllDistNum" under the routine's name
// unless idist is negative.
bool openDistributionCall(int idist, std::string_view routine, DistributionCall& call);

// DISCKP option 1 (bounds and constraints without the argument), silent for
// a silent call; a set that passed is remembered.
void checkComputationParameters(const DistributionCall& call, std::span<const double> cpar, int& status);

// openDistributionCall and then checkComputationParameters (status 3 for a
// number that no distribution has); true when both pass. The last opening
// that passed is remembered per thread with its number, parameter set and
// registry state, so a run of calls for one variable (a simulation's every
// call) finds it without the registry look-ups and the set's hash.
bool openCheckedCall(int idist, std::string_view routine, std::span<const double> cpar,
                     DistributionCall& call, int& status);

// The EXTREME number of the attribute arrays (0 when disabled). INT_MIN,
// whose magnitude has no int, is read as -INT_MAX. Inline for the arrays
// with the whole layout (a simulation's every call); the others through
// DISATR "GET".
int extremeAttributeRead(std::span<int> iatr, std::span<double> ratr);
inline int extremeAttribute(std::span<int> iatr, std::span<double> ratr) {
  if (iatr.size() >= static_cast<std::size_t>(DISATR_I_KURT) &&
      ratr.size() >= static_cast<std::size_t>(DISATR_R_KURT)) {
    // A disabled record has no attribute, as DISATR "GET" says.
    const int n = iatr[DISATR_I_ENABLED - 1] == 0 ? 0 : iatr[DISATR_I_EXTREME - 1];
    return n == INT_MIN ? -INT_MAX : n;
  }
  return extremeAttributeRead(iatr, ratr);
}

// True for a finite x; otherwise the line "Argument: x must be a finite
// number" is started (the caller adds its lines and issues it) unless silent.
bool nonFiniteArgument(double x, bool loud);
inline bool finiteArgument(double x, bool loud) { return std::isfinite(x) || nonFiniteArgument(x, loud); }

}  // namespace kestra
