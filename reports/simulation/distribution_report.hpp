// The report of a distribution analysis by Monte Carlo or Latin hypercube
// simulation: per coordinate of the analysed object the mean, standard
// deviation, skewness and kurtosis of the simulated values, how they
// developed during a Monte Carlo run, the empirical distribution of the
// sorted simulations and the parametric sensitivities of the four moments.
#pragma once

#include <string_view>

namespace kestra {

// For an object of several coordinates. WORD "Sum" (final results), "All"
// (final and intermediate results, empirical distributions, sensitivities),
// "Sen" (sensitivities only) or "Imp" (nothing). COORDINATE a coordinate's
// name ("object-coordinate", or the object's name for the first) choosing
// it alone, or blank for all. CASE the study case (0 without study); COUNTER
// counts the cases of one command from 0 ("Sum" defines the table for the
// first only). STATUS 0 (printed or stopped by the user), 1 no count of the
// sorted simulations stored, -2 a print failure or no room for the work
// arrays, -10 a print failure in an empirical distribution, or the negative
// status of a sensitivity table.
void RPDSIM(std::string_view WORD, std::string_view COORDINATE, int CASE, int COUNTER, int& STATUS);

// For an object of fewer than two coordinates; WORD, CASE and COUNTER as for
// RPDSIM ("Sen" prints the sensitivity tables by themselves). STATUS 0
// (printed or stopped by the user), -10 a print failure, or the negative
// status of a sensitivity table.
void RPDSI1(std::string_view WORD, int CASE, int COUNTER, int& STATUS);

}  // namespace kestra
