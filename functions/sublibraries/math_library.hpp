// The Math sublibrary (sublibrary 2): 31 elementary functions of one or two
// arguments with analytic first and second derivatives.
#pragma once

#include "functions/function_query.hpp"

namespace kestra {

inline constexpr int kMathFunctionCount = 31;

// Answers the function query call for the Math functions (the sublibrary
// number of the query is not read).
void MATHLB(const FUNCQUERY& q, FUNCANSWER& a);

}  // namespace kestra
