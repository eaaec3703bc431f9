// Integration functions in the model database: a FUNCTION record (sublibrary
// -998, its function number the INTFUNC record) and an INTFUNC record with
// the argument names, the integrand, the bounds, the texts of the integrand's
// arguments as the user gave them, the method and the tolerance.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

inline constexpr int kIntegralTextWidth = 25;

// An integration function as the dialogs give it. Bound and argument texts
// are numbers or argument names; an integrand argument may also be
// "INTEGRATOR", the integration variable.
struct INTFDEF {
  std::string name;
  std::string desc;
  std::vector<std::string> argNames;  // 12 characters
  std::vector<std::string> argDescs;  // 80 characters
  std::string integrand;
  std::vector<std::string> argTexts;  // one per integrand argument, 25 characters
  std::string method = "Romberg";     // "Romberg", "Simpson" or "Trapezoidal"
  std::string lower;
  std::string upper;
  double tolerance = 1e-6;
};

// Creates integration function DEF.name. STATUS 0; -1 refused input or name;
// 1 integrand not one-dimensional or argument names refused; -2 a record
// could not be created; else the status of the option record.
void PDCRINTF(const INTFDEF& DEF, int& STATUS);
// Replaces the definition of integration function DEF.name (name, key and
// option record stay). Statuses as PDCRINTF.
void PDCHINTF(const INTFDEF& DEF, int& STATUS);
// Reads PART "BASIC" (description and counts), a part beginning with "ARG"
// (also the argument names and descriptions) or "ARG+INT" (also integrand,
// texts, method and tolerance) of NAME into DEF. STATUS 0, or -1.
void PDGEINTF(std::string_view PART, std::string_view NAME, INTFDEF& DEF, int& STATUS);
// The evaluator's view of INTFUNC record RECORD; false when it is no live
// integration record or its arrays do not fit its counts.
bool PDGEINTDAT(int RECORD, INTEGRALDATA& data);

}  // namespace kestra
