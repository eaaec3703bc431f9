// The statistics that the distribution simulation reports compute from the
// stored simulations: the four moments after the first simulations of a run,
// the moments from power sums, and the empirical distribution (fractiles of
// the sorted simulations at fixed probabilities).
//
// The simulations of an object of NCOORD coordinates are stored interleaved:
// coordinate c of simulation s at position (s - 1) * NCOORD + c, in list
// "Simulations" as drawn and in "Sorted Simulations" sorted per coordinate.
#pragma once

#include <string_view>

namespace kestra {

// Mean, standard deviation, skewness and kurtosis of N values from their
// power sums S1 to S4. LETTERS selects: "M" the mean, "S" the deviation
// (N >= 2), "W" the skewness (N >= 3, deviation above 0), "P" the kurtosis
// with the small-sample correction of the normal value, "E" without it (N >=
// 4, deviation above 0). The mean is formed whenever N >= 1. The statistics
// are formed in that order and a failing one stops the routine with those
// after it untouched. STATUS 0; 1, 2, 3, 4 too few values for the mean,
// deviation, skewness or kurtosis; -3, -4 a deviation of 0 for the skewness
// or kurtosis; 5 no statistic selected.
void RPMOMS(std::string_view LETTERS, int N, double S1, double S2, double S3, double S4, double& MEAN,
            double& SD, double& SKEW, double& KURT, int& STATUS);

// The moments of coordinate COORD after the first simulations of a run
// (TOTAL simulations, COUNT points, asked for in order from INDEX 1) from
// "Simulations" under KEY, each value shifted and scaled by "DistSim
// ShiftScale" (shift at COORD, scale at NCOORD + COORD; 0 and 1 when
// missing) before it is summed. Out: NSIM the simulations up to the point,
// the four moments (the undefined-value marker where the values do not give
// them). STATUS 0; 1 fewer simulations than INDEX; -1 "Simulations" missing;
// -2 wrong call order (reported at severity 5).
void RPINTD(std::string_view KEY, int NCOORD, int COORD, int COUNT, int INDEX, int TOTAL, int& NSIM,
            double& MEAN, double& SD, double& SKEW, double& KURT, int& STATUS);

// The same for an object of one coordinate (shift and scale values 1 and 2).
// A run too large for the work buffer gives STATUS 0 with all four moments
// undefined.
void RPINT1(std::string_view KEY, int COUNT, int INDEX, int TOTAL, int& NSIM, double& MEAN, double& SD,
            double& SKEW, double& KURT, int& STATUS);

// The fractile at probability P of coordinate COORD of N sorted simulations
// under KEY: linear interpolation between the sorted values around
// P * (N + 1), the largest value at P = N / (N + 1). False with FRACTILE 0
// when P lies outside what the simulations cover or a value cannot be read.
bool RPSFRC(std::string_view KEY, int NCOORD, int COORD, int N, double P, double& FRACTILE);
// The same for one coordinate.
bool RPSFR1(std::string_view KEY, int N, double P, double& FRACTILE);

// The table "Empirical Distribution" of coordinate COORD: the fractiles at
// the probabilities 0.001, 0.01, 0.05, 0.1, ..., 0.9, 0.95, 0.99, 0.999 that
// the sorted simulations cover. The number of sorted simulations is
// "Number of Cond Sim", or for fewer than two coordinates the length of
// "Sorted Simulations". STATUS 0; 1 no count stored (nothing printed); -10
// after a print failure.
void RPEMPD(std::string_view KEY, int NCOORD, int COORD, int& STATUS);
// The same for one coordinate. STATUS 0 or -10.
void RPEMP1(std::string_view KEY, int& STATUS);

}  // namespace kestra
