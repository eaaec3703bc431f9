// Compiled formulas (SYMCODE) and the evaluation of formula and integration
// functions (SYMINTEVAL): code items interpreted on an explicit stack of up
// to 20 levels, nested formula and integration functions evaluated inside one
// call without recursion.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "functions/formula_parser.hpp"

namespace kestra {

inline constexpr int kEvaluationLevels = 20;

// A compiled formula: the token list, code items, operand references and
// value areas of one formula function (slots 1..NARG the arguments,
// NARG+1..NARG+NNUM the numbers, then one per code item).
struct SYMCODE {
  int narg = 0;
  int nnum = 0;
  std::vector<std::string> cls;
  std::vector<int> tokens;  // kTokenWords per token
  std::vector<int> code;    // kCodeWords per item
  std::vector<int> oprefs;
  std::vector<double> dsym;  // the numbers in slot order, then real options
  std::vector<int> intinf;
  std::string txtinf;

  int ntok() const { return static_cast<int>(cls.size()); }
  int ncode() const { return static_cast<int>(code.size()) / kCodeWords; }
  int nslots() const { return narg + nnum + ncode(); }
};

// Parses, checks and encodes TEXT into CODE. ERROR 0, or 1 after the message.
void SYMFCOMPILE(std::string_view text, std::vector<std::string> argNames,
                 std::span<const std::string> funNames, SYMCODE& code, int& error);

// The stored definition of an integration function as the evaluator reads it.
struct INTEGRALDATA {
  int narg = 0;
  int sublib = 0;  // the integrand
  int funcno = 0;
  std::vector<int> map;  // per integrand argument: k > 0 argument k, -1 the integration variable, 0 a number
  std::vector<double> fixed;  // the numbers of integrand arguments with map 0
  int method = 1;             // 1 Romberg, 2 Simpson, 3 trapezoidal
  int lowerArg = 0;           // argument number of a bound, 0 when it is a number
  double lower = 0;
  int upperArg = 0;
  double upper = 0;
  double tolerance = 1e-6;
};

// Where the evaluator reads formula (-999) and integration (-998) functions
// by record number: the model database at run time, tables in tests.
struct FormulaStore {
  std::function<bool(int record, SYMCODE& code)> formula;
  std::function<bool(int record, INTEGRALDATA& data)> integral;
};
void setFormulaStore(FormulaStore store);

// Value of formula (-999) or integration (-998) function RECORD at ARGS. With
// BOUNDED true and an integration function at the first level, a bound taken
// from an argument takes LOWER or UPPER instead. STATUS 0, or 1 after a
// failure (reported where it happened).
void SYMINTEVAL(int sublib, int record, std::span<const double> args, bool bounded, double lower,
                double upper, double& value, int& status);

}  // namespace kestra

namespace kestra {

// Gradient of integration function RECORD at ARGS by the arguments ARGNOS
// (1-based) with forward-difference STEPS: a bound argument contributes the
// integrand at that bound (Leibniz rule), an integrand argument the forward
// difference of the integral with the bounds held. VALUE is set to the
// integral when some component needs it. STATUS 0; 1 an evaluation failed.
void INTFGRAD(int sublib, int record, std::span<const double> args, std::span<const int> argnos,
              std::span<const double> steps, double& value, std::span<double> grad, int& status);

}  // namespace kestra
