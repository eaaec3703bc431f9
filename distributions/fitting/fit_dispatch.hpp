// The fit of the fitting type on a prepared fitting state: each distribution
// that has a fitting routine of its own for the type is fitted by it, and the
// fitted parameters are then checked against the bounds of their parameters
// and the constraints of the input sequence with every data value.
//
// The distributions without a routine of their own for least squares or
// maximum likelihood take the generic fit, with a check of the start
// parameters before it; those whose routine is not in this library yet are
// refused with a message that says so; a moment fit of a distribution
// without one fails without a message.
#pragma once

#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

// Least squares on cumulative probabilities (type 1) and maximum likelihood
// (type 2) of STATE.FCDIST. ISTAT 0 fitted (FCPARM holds every parameter);
// -1 the distribution's own routine failed (Exponential: 1); 1 no routine for
// the type yet, or the generic fit failed (messages of severity 2), or a
// bound or constraint violated by the start or fitted parameters; negative
// the check met a registry error.
void FITTY1(FITCOM& state, int& ISTAT);
void FITTY2(FITCOM& state, int& ISTAT);
// The moment fit from the seven sample statistics. ISTAT as FITTY1, but 1
// without a message for a distribution that has no moment fit.
void FITTY3(FITCOM& state, double SMEAN, double SSTDEV, double SSKEW, double SKURT, double SMEDN,
            double SXMIN, double SXMAX, int& ISTAT);
// The check of FCPARM: every parameter a finite number (else a message of
// severity 2 and ISTAT 1), registered bounds of every parameter, then the
// constraints of FCINSQ that apply to FCDIST, those that involve the
// argument with each data value in turn, stopping at the first value that
// fails. ISTAT 0 satisfied; 1 violated
// (the distribution library's messages); negative a registry error.
void FITPCV(const FITCOM& state, int& ISTAT);
// FITPCV with the constraints that involve a data value tested at DATA.
void checkParameters(const FITCOM& state, std::span<const double> data, int& ISTAT);

// The dispatcher of STATE.FCTYPE; STATISTICS holds the seven sample
// statistics for type 3.
void fitOfType(FITCOM& state, std::span<const double> statistics, int& ISTAT);

}  // namespace kestra
