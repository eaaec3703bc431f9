// Evaluation of Chebyshev series and the choice of how many of their terms to
// keep: the ground every special function of the library stands on. The
// coefficient tables themselves are in chebyshev_series.hpp.
//
// Two families: DCSEVL and INITDS report misuse through SETERR; SVCSEVST and
// SVINITST return a status code instead, for the status-code special functions.
#pragma once

#include <span>

namespace kestra {

// The n-term Chebyshev series sum' table(k) T_k(x), first term halved, by the
// Clenshaw recurrence. n < 1 (error 2) and n > 1000 (error 3) are fatal;
// |x| > 1.1 is recoverable error 1, after which the series is evaluated at x.
// Terms beyond the end of the table count as zero.
double DCSEVL(double x, std::span<const double> table, int n);

// The number of leading terms of an n-term series for which the neglected
// terms sum to no more than accuracy, summed in single precision from the last
// term backwards. n < 1 (error 2) and an accuracy that even the last term
// exceeds (error 1) are fatal.
int INITDS(std::span<const double> table, int n, float accuracy);

// DCSEVL with a status: 0 evaluated; 1 n < 1 or n > 1000, value 0; 2 |x| > 1.1,
// value 0 (nothing is evaluated outside |x| <= 1.1).
double SVCSEVST(double x, std::span<const double> table, int n, int& status);

// INITDS in double precision with a status: 0 and the term count; 1 n < 1,
// count 0; 2 accuracy not reachable, count 0.
int SVINITST(std::span<const double> table, int n, double accuracy, int& status);

// The series accuracy every special function asks INITDS for: a tenth of the
// smallest relative spacing, in single precision.
float seriesAccuracy();

}  // namespace kestra
