// The special-functions sublibrary (sublibrary 5): the gamma function, the
// logarithm of its absolute value, the error function and its complement,
// with analytic derivatives.
#pragma once

#include "functions/function_query.hpp"

namespace kestra {

inline constexpr int kSpecialFunctionCount = 4;

// Answers the function query call for the special functions (the
// sublibrary number of the query is not read).
void SPECLB(const FUNCQUERY& q, FUNCANSWER& a);

}  // namespace kestra
