// Step lengths of the numerical derivatives of an analysis: the increment of
// one input value of a variable (by the user's increment, by the value rule,
// or through the random variable that drives it) and the increments of the
// arguments of a function variable for its parameter derivatives.
//
// Five double options per analysis context set the steps: UINC1 and UINC2
// (steps in standard normal space) and PINCAB, PINCRL, PINCLM (absolute step,
// relative step and the limit between them for steps in the space of the
// values). The value rule for a value v: |v| < PINCLM gives PINCAB, otherwise
// PINCRL·v.
//
// An increment is divided by, so the increments that FNARIN hands out are
// never 0: where the rules give 0 (PINCAB = 0 below the limit, a distribution
// flat at both the current point and at V = ±1), the increment falls back to
// the first non-zero of PINCRL·v, PINCAB and 1e-6·max(1, |v|), v the value
// being varied. PINCVL and GTPINC give the rules' value as it is.
//
// Status: 0 success, 1 failed transformation or a value that is no finite
// number, 2 work space exhausted.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The V-to-Z routine of a walk (VZVAON): mode, direction flags, variable, its
// V values, its Z values, status.
using VzRoutine = void (*)(int mode, std::span<const int> flags, int n, std::span<double> v,
                           std::span<double> z, int& status);

// The option GENERIC ("UINC1", "UINC2", "PINCAB", "PINCRL", "PINCLM"; trailing
// blanks do not count) of analysis context CODE: context 1 the global event's
// options (GBUIC1 ...), context 2 the system's (SYUIC1 ...) in a nested
// analysis and the plain options otherwise, context 4 the generated
// distributions' (GDUIC1 ...). Any other code or name gives 0.0.
double GTCXIN(int code, std::string_view generic);

// VALUE := input value Q of variable N; INCREMENT := the user's increment of
// assignment code C when C > 0 and the user gave one (flag 1), otherwise the
// value rule in the top-level context (1 when it exists, else 2).
void PINCVL(int n, int q, int c, double& value, double& increment);

// VALUE := input value Q of variable N; INCREMENT := the increment of that
// value: through the random variable that drives it in an outer context (the
// change of that variable's Z when its V coordinate moves by UINC1, computed
// with VZ), else the user's increment (PINCVL) for a value without reference,
// else the value rule in the variable's own context. STATUS 0, or 2 when the
// work space is exhausted (INCREMENT not set).
void GTPINC(VzRoutine vz, int n, int q, double& value, double& increment, int& status);

// The increment routine of DZDPFU: DX(i) := the increment of argument LREQ(i)
// of function variable N (DX's size at least that of LREQ). An argument that
// refers to a one-dimensional distribution variable gets the change of its Z
// when its V moves by UINC1; one that refers to a generated distribution
// dZ/dV·UINC1; every other one the increment of GTPINC. A zero increment is
// replaced as the header says. CONTEXT, Z, X and V are not read: the values
// come from the context vectors. STATUS 0; 1 a failed transformation (the
// remaining increments not set) or a value that is no finite number; 2 work
// space exhausted; a generated distribution's positive status as it is.
void FNARIN(int context, VzRoutine vz, int n, std::span<const int> lreq, std::span<const double> z,
            std::span<const double> x, std::span<const double> v, std::span<double> dx, int& status);

// The increment routine's type (FNARIN).
using IncrementRoutine = void (*)(int context, VzRoutine vz, int n, std::span<const int> lreq,
                                  std::span<const double> z, std::span<const double> x,
                                  std::span<const double> v, std::span<double> dx, int& status);

}  // namespace kestra
