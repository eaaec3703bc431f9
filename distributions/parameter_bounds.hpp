// Tests of a distribution's parameter values before it is used: each value
// against its parameter's registered bound, the input sequence against its
// attached constraints (some of which involve the argument at which the
// distribution is evaluated), the constraint functions and their derivatives.
//
// Statuses: 0 satisfied; 1 a user's value violates a bound or constraint
// (reported at severity 1); negative values (and 2 in DISCKP for an illegal
// input sequence) are registry errors, reported at severity 5.
#pragma once

#include <span>
#include <string>

namespace kestra {

// Comparison operators applied to a difference d.
inline constexpr int DIS_OP_GT = 1;  // d > 0
inline constexpr int DIS_OP_GE = 2;  // d >= 0
inline constexpr int DIS_OP_LT = 3;  // d < 0
inline constexpr int DIS_OP_LE = 4;  // d <= 0
inline constexpr int DIS_OP_EQ = 5;  // d = 0
inline constexpr int DIS_OP_NE = 6;  // d not 0

// Number of constraint functions (DISFU 1..16).
inline constexpr int DIS_NFUNC = 16;

// The test before a computation. |option| 1: bounds and constraints without
// Argument; 2: only constraints with Argument; otherwise everything. A
// positive option lets violated constraints be reported; bound and element
// violations are reported whatever the sign. values.size() is the value count.
void DISCKP(int option, double argument, int idist, int inseq, std::span<const double> values, int& status);
// Each values[i] against the bound of params[i] (params.size() values).
void DISCKB(std::span<const int> params, std::span<const double> values, int& status);
// Tests the constraints attached to the sequence; fvalues receives the
// function value of each tested constraint (ntested of them; a span shorter
// than the attachments is filled as far as it reaches).
void DISCKC(int option, int idist, int inseq, std::span<const double> values, double argument, int& ntested,
            std::span<double> fvalues, int& status);
// Tests one constraint through its position map (-1 = the argument).
// Status 0, 1 violated, -1 registry error, -2 function failed, -3 operator.
void DISTOC(int printFlag, int icon, std::span<const int> positions, std::span<const double> values,
            double argument, double& fvalue, int& status);
// Status 0 satisfied, 1 violated (key set to the operator's key), -1 illegal
// operator (reported).
void DISOP(int op, double d, std::string& key, int& status);
// Constraint function and its derivatives at x (x1, x2, ...). Status 0, 1 for
// a number outside 1..16 (reported) or too few arguments.
void DISFU(int function, std::span<const double> x, double& value, int& status);
void DISDFU(int function, std::span<const double> x, std::span<double> derivatives, int& status);
// Derivatives of a constraint's function with respect to its parameters.
// Status 0, -1 illegal constraint, -2 the derivative failed.
void DISDCO(int icon, std::span<const int> positions, std::span<const double> values, double argument,
            std::span<double> derivatives, int& status);

}  // namespace kestra
