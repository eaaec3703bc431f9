// The arithmetic of compiled formulas (CALSOP) and the integration methods
// that formula and integration functions share (INTGST, INTGPT, INTGUP,
// INTGNX), and the hand-over of a library call's options (FNOPPS).
//
// Integration state. Integer words (4): 1 method (1 Romberg, 2 Simpson,
// 3 trapezoidal), 2 refinement level k, 3 point counter within the level,
// 4 the level limit (12). Double words: 1 lower bound a, 2 upper bound b,
// 3 relative tolerance, 4 current abscissa, 5 current step h, 6 previous
// estimate, 7 running sum; Romberg adds the trapezoid row T(1..limit) and the
// midpoint row M(1..limit).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Operator codes of compiled formulas.
inline constexpr int OP_PLUS = -111;  // +a
inline constexpr int OP_NEG = -112;   // -a
inline constexpr int OP_ADD = -113;
inline constexpr int OP_SUB = -114;
inline constexpr int OP_MUL = -115;
inline constexpr int OP_DIV = -116;
inline constexpr int OP_POW = -117;

// One operation on one or two operands. STATUS 0 done; 1 the code is not an
// operator (nothing computed); 2 an arithmetic error, reported here at
// severity 2.
void CALSOP(int code, std::span<const double> operands, double& result, int& status);

inline constexpr int kIntegrationIntWords = 4;
inline constexpr int kIntegrationLevels = 12;
// Double words a method needs: 7, and for Romberg two rows of 12.
inline constexpr int kIntegrationDblWords = 7 + 2 * kIntegrationLevels;

// "NOFFSET": integer word 2 := 4, word 3 := the number of double words of the
// method in word 1 (word 4 the level limit). "INITIALIZE": starts the method
// from the bounds and tolerance in double words 1 to 3.
void INTGST(std::string_view operation, std::span<int> I, std::span<double> D);
// Puts the next abscissa into ARGS at each of the 1-based POSITIONS.
void INTGPT(std::span<int> I, std::span<double> D, std::span<const int> positions, std::span<double> args);
// Takes the integrand value at the last abscissa. STATUS 0 another abscissa is
// needed; 1 the estimate is final (RESULT set); 2 the last level was reached
// without meeting the tolerance (RESULT the best estimate).
void INTGUP(std::span<int> I, std::span<double> D, double value, double& result, int& status);
// Integrates a library or response-surface integrand in one go through the
// function evaluation. STATUS 0 after INTGUP's 1, 1 after its 2.
void INTGNX(int sublib, int funcno, std::span<int> I, std::span<double> D, std::span<double> args,
            std::span<const int> positions, double& result, int& status);

// Makes the options of one library call of a compiled formula the pending
// function options: OPTIONWORDS holds the five words of each option token
// (word 4 the place of the value, word 5 its kind: -1 menu, -2 real,
// -3 integer, 80 text), TEXTS, INTS and REALS the formula's option values.
// STATUS 0, or 1 when an option query fails.
void FNOPPS(int sublib, int funcno, std::span<const int> optionWords, std::string_view texts,
            std::span<const int> ints, std::span<const double> reals, int& status);

}  // namespace kestra
