// The report of a probability estimated by simulation (directional,
// axis-orthogonal, design-point and Monte Carlo simulation): the final
// estimate with its standard deviation, coefficient of variation, confidence
// interval, reliability index and logarithm; how the estimate developed with
// the number of simulations; for directional simulation the importance
// factors and the parametric sensitivities.
#pragma once

#include <string_view>

namespace kestra {

// Prints the current result's part of case CASE (0 without parameter study).
// WORD "Sum" (final results), "All" (final and intermediate results,
// importance factors and sensitivities), "Imp" or "Sen" (those tables of a
// directional simulation only). COUNTER counts the cases of one command
// from 0: with "Sum" only the first case defines the table, later cases
// write into it. STATUS 0 (printed, stopped by the user, or nothing to
// print), -10 after a print failure or with the stored Monte Carlo
// intermediate results missing, or the negative status of a table.
void RPPSIM(std::string_view WORD, int CASE, int COUNTER, int& STATUS);

// The estimate after the first simulations of a run, from the values of list
// "Simulations" under the part key KEY (the ratio estimate of the means when
// CONDKEY is not blank: its "Simulations" hold the condition's values of the
// same simulations). The points are asked for in order, INDEX 1 first and
// then each next index, of COUNT points spread over TOTAL simulations. Out:
// NSIM the simulations up to this point, ESTIMATE (-1.0E11 when no value
// counts) and DEVIATION (-1 when there is none). STATUS 0; 1 fewer
// simulations than INDEX; -1 list "Simulations" missing; -2 wrong call order
// (reported at severity 5).
void RPINTP(std::string_view KEY, std::string_view CONDKEY, int COUNT, int INDEX, int TOTAL, int& NSIM,
            double& ESTIMATE, double& DEVIATION, int& STATUS);

}  // namespace kestra
