// Observations behind a fitted-distribution variable: sorting them with the
// probabilities or weights that belong to them, and their weighted sample
// statistics (the seven values a moment fit is made from).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Sorts X ascending; equal values keep their order. P is carried along when
// KIND begins with "Cumulative", W when WTXT is "Weighted" (blank padding
// ignored). The first N entries of each array are used.
void PISRTO(std::string_view KIND, std::string_view WTXT, int N, std::span<double> X, std::span<double> P,
            std::span<double> W);

// Statistics of N ascending observations X with weights W: weighted mean and
// standard deviation, moment skewness and kurtosis, weighted median, lowest
// and highest value. IERR 0 success; 1 no observations or a total weight
// that is not positive (nothing set); 2 all observations carry the same value
// (standard deviation 0): the other statistics are set, SKEW and KURT are 0.
// Both failures are reported with a message at severity 2.
void PIOBST(int N, std::span<const double> X, std::span<const double> W, double& MEAN, double& STD,
            double& SKEW, double& KURT, double& MEDIAN, double& XMIN, double& XMAX, int& IERR);

}  // namespace kestra
