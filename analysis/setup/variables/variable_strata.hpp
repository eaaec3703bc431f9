// The strata of a variable for stratified sampling, as the analysis settings
// commands keep them in the variable's STRATA array. Least form for the
// analysis set-up: reading only ("GET", "STRATA", "NSTRATA"); storing them is
// the settings commands' part.
//
// STRATA array: 1 kind code (1 "ProbStrata", 2 "FractStrata", 3 "None"),
// 2 weighting code (1 "Unweighted", 2 "Weighted"), 3 nP, 4 nF, then the nP
// probabilities and their nP weights, then the nF fractiles and their nF
// weights.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Reads the strata of variable record REC: KIND and WEIGHTING texts, N, and
// for "GET" and "STRATA" the N values and weights (the capacity is the
// smaller size of VALUES and WEIGHTS). STATUS 0; -1 when REC is no variable
// or the strata do not fit (reported). Any other option does nothing.
void PISTRA(std::string_view option, int rec, std::string& kind, std::string& weighting, int& n,
            std::span<double> values, std::span<double> weights, int& status);

}  // namespace kestra
