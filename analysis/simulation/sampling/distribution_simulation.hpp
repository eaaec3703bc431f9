// The distribution of the analysed top element by sampling: plain Monte Carlo
// (MCDGO) and Latin hypercube sampling (LHSGO). Both evaluate the system at
// every sample point, keep the values of the simulations that count (for a
// conditioned event those in which the condition occurs), add up the
// sensitivity sums (distribution_moments.hpp), fix a shift and a scale per
// quantity after the tenth counted simulation so that the stored values and
// the sums stay near unit size over long runs, and end with the moments, the
// printed summary and the stored result.
//
// The stores are the engine driver's (analysis/run/simulation_drivers.hpp): the
// sample store (nq rows, one column per counted simulation, stored in the
// scaled form (x - shift) / scale during the run), shift and scale (nq each),
// the sensitivity sums S0..S3 in sensitivities[0..3] and the moment
// sensitivities of the mean, deviation, skewness and kurtosis in
// sensitivities[4..7] (npar x nq each), and the moments themselves, per
// quantity, in powerSums[0..3]. DSTWDS receives the four moments of the first
// quantity and the real-work-area arrays ARRAYS (npar each) its four moment
// sensitivities, as the dispatcher hands them on.
//
// A continued run goes on with the random stream where the stored run left
// it, so that it equals one long run with the same seeds: the Monte Carlo
// stream is restored by the continuation reader (RSCONT); a Latin hypercube
// run draws two uniforms per stratum but one per permutation step, with
// redraws, so LHSGO restores its stream itself by re-seeding and redrawing
// the hypercubes of the stored simulations.
//
// Statuses: 0 success, 1 a failure without statistics (a failed evaluation
// ends the run so, with a message naming the sample), 2 exhausted memory at
// the start, 11 interruption by the user.
#pragma once

#include <span>

#include "analysis/run/simulation_drivers.hpp"

namespace kestra {

// Monte Carlo: simulations DONE + 1 .. TOTAL, one vector of independent
// standard normal deviates each; DONE := the simulations made in all.
void MCDGO(int total, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
           std::span<const int, 4> arrays, int& status);

// Latin hypercube: NLHS hypercubes of NDIV points after the DONE ones; nothing
// (status 0) unless both are positive.
void LHSGO(int nlhs, int ndiv, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
           std::span<const int, 4> arrays, int& status);

// Fills the N x NV hypercube (column-major, column j the values of coordinate
// j) column by column with LHSCOL. CODE on entry 1 asks for the correlation
// check, 0 not; on return 0 (checked or not asked), 1 (N <= NV: no check
// possible), 2 (no room in the real work area for the check), 3 (the sample
// correlation matrix is not positive definite). VIF is written only when the
// check is asked for and N > NV: 0 at first, then the largest variance
// inflation factor, 1000000.0 for code 3.
void LHSAMP(int n, int nv, std::span<double> hypercube, int& s1, int& s2, int& s3, int& code, double& vif);

// One column of N values: value j the standard normal fractile of
// (u + j - 1) / N (u uniform, drawn again when the fractile cannot be formed),
// then randomly permuted.
void LHSCOL(int n, int& s1, int& s2, int& s3, std::span<double> column);

// The largest variance inflation factor of the N x NV sample: correlations
// from the population moments, Cholesky factor, inverse, largest absolute
// diagonal element. MEANS (NV) and MATRIX (NV x NV) are work space. INFO the
// Cholesky status (0, or the order of the first non-positive leading minor;
// VIF 1000000.0 then). The sample is not changed.
void LHSVIF(int n, int nv, std::span<const double> hypercube, std::span<double> means,
            std::span<double> matrix, double& vif, int& info);

// Fixes the shift (the mean) and scale of every quantity from its COUNT stored
// values and rewrites the values and the NPAR x NQ sums in the new units. A
// quantity whose values are all equal, or with fewer than two defined values,
// is left alone. At DEBUG >= 2 the lines "SHIFT" and "SCALE".
void MCDSHS(int debug, int count, int nq, std::span<double> samples, int npar, std::span<double> s0,
            std::span<double> s1, std::span<double> s2, std::span<double> s3, std::span<double> shift,
            std::span<double> scale);

}  // namespace kestra
