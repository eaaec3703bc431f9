// Data for fitting a distribution, gathered from a stored result or a fitted
// variable: the number of fractiles on offer, the fractiles of a result with
// their cumulative probabilities, and the sorted samples of a distribution
// simulation reduced to weighted values with their statistics.
//
// The result is read through the result commands (results/result_lookup.hpp):
// its analysis type, method and identifier come from the current result's
// values, so the caller makes the result current first.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// KIND "VARIABLE": NFRAC the number of data values of the variable NAME
// (IERR 1 when there is none). KIND "RESULT": the number of fractiles the
// result NAME offers: by mean-value FORM the part of study ISTUDY, else one
// per parameter-study value ("No fractiles calculated" when there are none).
// Other kinds: NFRAC 0. IERR 0 otherwise.
void PIRSNF(std::string_view KIND, std::string_view NAME, int ISTUDY, int& NFRAC, int& IERR);

// The fractiles X and cumulative probabilities P of the result RESNAME (the
// smaller span's size is the room MAXN), pairs with an undefined member
// dropped, put in increasing order of X where they come decreasing. IERR 0;
// 1 with a message when there are none, more than fit, the analysis offers
// no probabilities, or X and P are not monotonous together (N is then 0).
void PIRSFP(std::string_view RESNAME, int ISTUDY, int& N, std::span<double> X, std::span<double> P,
            int& IERR);

// The sorted simulation samples of the result RESNAME (part of study
// ISTUDY): at most MAXN = W's size weighted values (group means with their
// sizes when there are more samples), followed in X by the mean, standard
// deviation, skewness, kurtosis, median, minimum and maximum of all samples
// (X needs room for MAXN + 7). No samples calculated: "No results have been
// calculated", N 0 and IERR 0. IERR 1 when the lists cannot be read or the
// room is short.
void PIRSSS(std::string_view RESNAME, int ISTUDY, int& N, std::span<double> X, std::span<double> W,
            int& IERR);

}  // namespace kestra
