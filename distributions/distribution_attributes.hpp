// The attribute record of a distribution variable (DISATR) and the conversion
// of probability results for reports (DISTRA).
//
// The record is two arrays owned by the caller, integers and doubles of the
// same length (DIS_ATR_LENGTH, or 1 for a record that stays disabled: such a
// record is its enabled flag alone), numbered from 1. Layout:
//   integer 1 enabled flag (1 after "INIT", 0 after "DISABLE")
//   integer 2 EXTREME number: n > 1 largest of n copies, n < -1 smallest of |n|
//   integer 3..8 set flags of LOWER, UPPER, MEAN, STDV, SKEW, KURT
//   double  1 LOWER, 2 UPPER, 3 unused, 4 F(LOWER), 5 F(UPPER),
//           6 MEAN, 7 STDV, 8 SKEW, 9 KURT
// Read and write them only through DISATR; the constants below document the
// layout for callers that size or dump the arrays.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

inline constexpr int DIS_ATR_LENGTH = 40;

// 1-based positions in the integer array.
inline constexpr int DISATR_I_ENABLED = 1;
inline constexpr int DISATR_I_EXTREME = 2;
inline constexpr int DISATR_I_LOWER = 3;
inline constexpr int DISATR_I_UPPER = 4;
inline constexpr int DISATR_I_MEAN = 5;
inline constexpr int DISATR_I_STDV = 6;
inline constexpr int DISATR_I_SKEW = 7;
inline constexpr int DISATR_I_KURT = 8;
// 1-based positions in the double array.
inline constexpr int DISATR_R_LOWER = 1;
inline constexpr int DISATR_R_UPPER = 2;
inline constexpr int DISATR_R_FLOWER = 4;
inline constexpr int DISATR_R_FUPPER = 5;
inline constexpr int DISATR_R_MEAN = 6;
inline constexpr int DISATR_R_STDV = 7;
inline constexpr int DISATR_R_SKEW = 8;
inline constexpr int DISATR_R_KURT = 9;

// option "GET", "PUT", "DELETE", "INIT" (ivalue = array length), "DISABLE";
// type "EXTREME", "LOWER", "UPPER", "F(LOWER)", "F(UPPER)", "MEAN", "STDV",
// "SKEW", "KURT". "GET" zeroes ivalue and rvalue first; for a flagged type
// ivalue is the flag and rvalue the value when set. A disabled record reads
// only its flag, whatever its length; an enabled record (or "INIT") with
// arrays shorter than the layout needs is left alone (reported at severity 5).
void DISATR(std::string_view option, std::string_view type, int& ivalue, double& rvalue, std::span<int> iatr,
            std::span<double> ratr);

// Converts a probability result x (a reliability index for "PROB") with
// standard deviation s and confidence level c in percent: "COV", "COV PROB",
// "PROB", "BETA", "LOG10(P)", "CONF PROB", "CONF BETA", "CONF LOG10(P)",
// "CONF POS", "CONF" (any case). True when the result was computed.
bool DISTRA(double x, double s, double c, std::string_view option, double& result1, double& result2);

}  // namespace kestra
