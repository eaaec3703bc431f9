// The numeric limits of an analysis (MCHCON; the system and second-order
// routines call the same table NUMLIM): 22 constants derived from the
// numerical library's machine constants d1 (smallest positive double), d2
// (largest double) and d3 (relative spacing), recomputed by MCHINI at every
// initialisation and read-only during a run. Values saturate to these limits
// instead of overflowing, and the tolerances of the normal and multinormal
// numerics are powers of d3.
//
// The exponent of the smallest-value limit is the double 0.95; every other
// fractional exponent is a single-precision constant widened to double (0.95
// as 0.949999988079071, 1/6, 1/3, 2/3, 0.8, 0.98, 1.02, -0.07, 0.15), and the
// constants depend on that in their last digits.
#pragma once

#include <array>

namespace kestra {

inline constexpr int MCHCON_SIZE = 22;

// Constant k (1-based) is value[k - 1]; the names say what each one is.
struct MCHCON {
  std::array<double, MCHCON_SIZE> value{};

  enum Index : int {
    SMALL = 1,              // s = exp(0.95 ln d1), the smallest-value limit
    NORMAL_CUTOFF = 2,      // sqrt(-2 ln s)
    LN_SMALL = 3,           // ln s
    PI = 4,                 // 2 arcsin 1
    LN_NORMAL_DENSITY = 5,  // -0.5 ln(2 pi)
    SQRT_LARGE = 6,         // sqrt(b)
    EPS = 7,                // d3
    EPS_1_4 = 8,            // d3^(1/4)
    SQRT_EPS = 9,           // sqrt(d3)
    EPS_10 = 10,            // 10 d3
    EPS_1_6 = 11,           // d3^(1/6)
    EPS_1_3 = 12,           // d3^(1/3)
    EPS_2_3 = 13,           // d3^(2/3)
    EPS_0_8 = 14,           // d3^0.8
    EPS_0_95 = 15,          // d3^0.95
    LARGE = 16,             // b = d2^0.95, the largest-value limit
    LN_LARGE = 17,          // ln b
    LARGE_0_98 = 18,        // b^0.98
    LARGE_1_02 = 19,        // b^1.02
    LARGE_M0_07 = 20,       // b^-0.07
    LARGE_0_15 = 21,        // b^0.15
    EPS_1_4_AGAIN = 22      // d3^(1/4), the same as EPS_1_4
  };

  double operator[](Index k) const { return value[static_cast<std::size_t>(k - 1)]; }
};
using NUMLIM = MCHCON;

// The table as the last MCHINI left it (all 0 before the first).
const MCHCON& Mchcon();

// Computes the 22 constants.
void MCHINI();

}  // namespace kestra
