// The report of a distribution analysis by mean-value FORM: the computed
// fractiles of the analysed quantity with the probability of each and the
// reliability index of that probability.
#pragma once

namespace kestra {

// Prints the current result's fractiles of study case CASE (0 without
// study); the same report for every selection word. A fractile whose
// probability does not lie strictly between 0 and 1 is left out. STATUS 0
// (printed, stopped by the user, or "No results have been calculated"), or
// -10 after a print failure.
void RPMVFM(int CASE, int& STATUS);

}  // namespace kestra
