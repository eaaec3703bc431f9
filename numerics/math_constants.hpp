// The mathematical constants of the numerical and distribution libraries,
// each defined once, to the full precision of a double (correctly rounded).
// Thresholds and tolerances are not constants of this kind: they stay beside
// the code they steer, under names that say what they bound.
#pragma once

#include <numbers>

namespace kestra::math {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kSqrtPi = 1.772453850905516027298167483341145;    // sqrt(pi)
inline constexpr double kTwoOverSqrtPi = 2.0 * std::numbers::inv_sqrtpi;  // 2/sqrt(pi)
inline constexpr double kSqrt2 = std::numbers::sqrt2;
inline constexpr double kSqrt3 = std::numbers::sqrt3;
inline constexpr double kLn2 = std::numbers::ln2;
inline constexpr double kLnLn2 = -0.366512920581664327012439158232669;  // ln ln 2
inline constexpr double kLnHalf = -std::numbers::ln2;  // ln 1/2: where a tail is the smaller one
inline constexpr double kLn10 = std::numbers::ln10;
inline constexpr double kLog10E = std::numbers::log10e;                        // log10 e = 1/ln 10
inline constexpr double kEuler = std::numbers::egamma;                         // Euler's constant
inline constexpr double kLnSqrt2Pi = 0.91893853320467274178032973640562;       // ln sqrt(2 pi)
inline constexpr double kSqrt2Pi = 2.5066282746310005024157652848110;          // sqrt(2 pi)
inline constexpr double kLn2Pi = 1.837877066409345483560659472811235;          // ln(2 pi)
inline constexpr double kLnSqrtPiOver2 = 0.225791352644727432363097614947441;  // ln sqrt(pi/2)
inline constexpr double kSqrtPiOver2 = 1.253314137315500251207882642405522;    // sqrt(pi/2)
// sqrt(1 - 2/pi), the standard deviation of the half-normal distribution
inline constexpr double kSqrtOneMinus2OverPi = 0.602810274989086974275899537694084;
inline constexpr double kPiOverSqrt6 = 1.282549830161864095544036359671006;  // pi/sqrt(6)
inline constexpr double kInvSqrt2Pi =
    0.398942280401432677939946059934382;  // 1/sqrt(2 pi), the normal density at 0

}  // namespace kestra::math
