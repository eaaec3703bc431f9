// The Misc sublibrary (sublibrary 1): sums, products, extremes, differences,
// a division, signed powers, polynomials and the functions whose shape an
// option or the call sets (a sequence, a vector, linear and quadratic
// surfaces), with their exact derivatives.
#pragma once

#include <string>
#include <string_view>

#include "functions/function_query.hpp"

namespace kestra {

inline constexpr int kMiscFunctionCount = 21;

// Answers the function query call for the Misc functions (the sublibrary
// number of the query is not read).
void MISCLB(const FUNCQUERY& q, FUNCANSWER& a);

// The option functions of the sublibrary: Sequence (17), LinearSurfce (19),
// QuadrSurface (20) and Vector (21).
void miscSequence(const FUNCQUERY& q, FUNCANSWER& a);
void miscVector(const FUNCQUERY& q, FUNCANSWER& a);
void miscLinearSurface(const FUNCQUERY& q, FUNCANSWER& a);
void miscQuadraticSurface(const FUNCQUERY& q, FUNCANSWER& a);

// Pending function option K (from 1): its type flag (a menu answers 1), its
// integer, real and text value (TEXT keeps its size: cut or blank-padded).
// ERROR 1, with a message of severity 2 issued and nothing else written, when
// K is not a pending option.
void GTFUOP(int K, int& TYPE, int& IVAL, double& DVAL, std::string& TEXT, int& ERROR);

}  // namespace kestra
