// Variables of TYPE "DISFIT": distribution variables whose parameters are
// fitted to fractiles with cumulative probabilities ("Cumulative"), to
// observations ("Observation", "Observation-MomentFit") or to the outcome of
// an analysis ("Result", "Result-MomentFit"), each "Weighted" or
// "Unweighted". Creation and change from the dialog's texts, and the stored
// definition given back in dialog form.
//
// Parameter texts (read case-blind): optionally FIT (the parameter is
// fitted), then optionally a number (the fixed value or the start value),
// then optionally L with a lower bound and U with an upper bound in either
// order, e.g. "fit 2.5 l0 u10".
//
// OPT of a fitted variable: kind code (1 Cumulative unweighted, 2 weighted,
// 3 Observation unweighted, 4 weighted or Result, 5 Observation-MomentFit
// unweighted, 6 weighted or Result-MomentFit), the number of fitted
// parameters, per fitted parameter its start value, lower and upper bound
// (kUndefinedValue when not given), and for the moment fits the seven
// statistics mean, standard deviation, skewness, kurtosis, median, lowest and
// highest value.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Marks a number that was not given.
inline constexpr double kUndefinedValue = -738530410000.0;

// Creates (PICRFT) or changes (PICHFT) a fitted variable. PARTXT holds NPAR
// texts (blanked once read); FRAC, CUMPRB and WEIGHT NOBS values, FRAC for
// the moment fits followed by the seven statistics of the data. The data are
// sorted ascending (carrying what belongs to each value) before the fit;
// CUMPRB and WEIGHT are rewritten to what is stored. PARVAL receives the
// parameter values. IERR 0 success, 1 failure (reported; a failed change
// leaves the variable as it was).
void PICRFT(std::string_view NAME, std::string_view DESC, std::string_view DISTNAME, int DIM,
            std::string_view INSEQNAME, int NPAR, std::span<std::string> PARTXT, std::string_view FITKIND,
            int NOBS, std::span<double> FRAC, std::span<double> CUMPRB, std::string_view WTXT,
            std::span<double> WEIGHT, std::span<double> PARVAL, int& IERR);
void PICHFT(std::string_view NAME, std::string_view DESC, std::string_view DISTNAME, int DIM,
            std::string_view INSEQNAME, int NPAR, std::span<std::string> PARTXT, std::string_view FITKIND,
            int NOBS, std::span<double> FRAC, std::span<double> CUMPRB, std::string_view WTXT,
            std::span<double> WEIGHT, std::span<double> PARVAL, int& IERR);

// The stored definition in dialog form: parameter texts "FIT<start>" for the
// fitted parameters and the value for the fixed ones, each in its string's
// width (25 when empty); FRAC receives NOBS values and for the moment fits
// the seven statistics after them. Every span must have the room: PARTXT for
// NPAR texts, FRAC for NOBS (+ 7), CUMPRB and WEIGHT for NOBS values. IERR 0,
// 1 no such fitted variable or too little room (reported).
void PIGEFT(std::string_view NAME, std::string& DESC, std::string& REF, int& DIM, std::string& INSEQNAME,
            int& NPAR, std::span<std::string> PARTXT, std::string& FITKIND, int& NOBS, std::span<double> FRAC,
            std::span<double> CUMPRB, std::string& WTXT, std::span<double> WEIGHT, int& IERR);

}  // namespace kestra
