// The set-up of the input sequence before a fit: from the data and the
// user's initial values and bounds, a start value and the limits of every
// fitted parameter, in the terms of the input sequence the caller chose. It
// refuses initial values and bounds that contradict each other, the
// theoretical bounds or the data. The generic parameters (Lower-Bound,
// Upper-Bound, Mean, Median, Stand-Dev, Coef-of-Var) start from the data's
// range and moments; the others from the distribution's own rule (a
// conversion from the mean, standard deviation and lower bound, the Inverse
// Gaussian and Long-Higgins rules, or the default rule from the theoretical
// bounds). The Beta distribution has a set-up of its own (BETISQ).
//
// Arguments (k = 1..NFIT fitted parameters in LISTA order): X, PWC the N
// values and probabilities (type 1) or weights (types 2, 3) as the caller gave
// them; IFLAG(k) 1 initial value in A, 2 lower bound in ALOW, 4 upper bound
// in AUPP (by position); FPBKND(k) theoretical bound kind (1 lower, 2 upper,
// 3 both), FPBTLO, FPBTUP the bounds (-1e20, +1e20 when none). Out FPSTRT,
// FPBLOW, FPBUPP (k). ISTAT 0, or 1 after a message of severity 2 (1 for
// the Beta's own messages). STATE supplies the type-1 data blocks.
#pragma once

#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

void FITISQ(const FITCOM& state, int IFTYPE, int IDIST, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, int N, int NFIT, std::span<const int> LISTA,
            std::span<const int> IFLAG, std::span<const double> ALOW, std::span<const double> AUPP,
            std::span<const int> FPBKND, std::span<const double> FPBTLO, std::span<const double> FPBTUP,
            int NPAR, std::span<const double> A, std::span<double> FPSTRT, std::span<double> FPBLOW,
            std::span<double> FPBUPP, int& ISTAT);

void BETISQ(const FITCOM& state, int IFTYPE, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, int N, int NFIT, std::span<const int> LISTA,
            std::span<const int> IFLAG, std::span<const double> ALOW, std::span<const double> AUPP,
            std::span<const int> FPBKND, std::span<const double> FPBTLO, std::span<const double> FPBTUP,
            int NPAR, std::span<const double> A, std::span<double> FPSTRT, std::span<double> FPBLOW,
            std::span<double> FPBUPP, int& ISTAT);

// What both set-ups take from the data.
struct FitSetupData {
  double m = 0.0, s = 0.0;    // mean and standard deviation
  double x1 = 0.0, xn = 0.0;  // lowest and highest value
  // The neighbours of the ends: the first value above x1 and the last below
  // xn, or x1 + (xn - x1)/N and xn - (xn - x1)/N where every value is tied.
  double x2 = 0.0, xm = 0.0;
};
FitSetupData fitSetupData(const FITCOM& state, int IFTYPE, std::span<const double> X,
                          std::span<const double> PWC, int N);

// 0 when every start value is finite; else 1 after a message naming the first
// parameter without one.
int checkFitStarts(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> FPSTRT,
                   int severity);

}  // namespace kestra
