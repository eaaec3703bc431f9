// The Distribution sublibrary (sublibrary 3): for 23 distributions of the
// distribution library, the distribution function, the density, the
// inverse, and the transformations to and from the standard normal
// variable, with the distribution's parameters as arguments.
#pragma once

#include "functions/function_query.hpp"

namespace kestra {

inline constexpr int kDistributionKinds = 5;
inline constexpr int kDistributionCount = 23;
inline constexpr int kDistributionFunctionCount = kDistributionKinds * kDistributionCount;

// Answers the function query call for the Distribution functions (the
// sublibrary number of the query is not read).
void DISTLB(const FUNCQUERY& q, FUNCANSWER& a);

}  // namespace kestra
