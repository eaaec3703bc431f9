// The fit of the fitting type on a prepared fitting state.
#include "distributions/fitting/fit_dispatch.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "base/messages/messages.hpp"
#include "distributions/fitting/likelihood/chi_square_likelihood_fit.hpp"
#include "distributions/fitting/least_squares/exponential_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/exponential_likelihood_fit.hpp"
#include "distributions/fitting/least_squares/gamma_chi_square_least_squares_fits.hpp"
#include "distributions/fitting/likelihood/gen_gamma_likelihood_fit.hpp"
#include "distributions/fitting/likelihood/gamma_likelihood_fit.hpp"
#include "distributions/fitting/generic/fit_driver.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "distributions/fitting/least_squares/gumbel_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/gumbel_likelihood_fit.hpp"
#include "distributions/fitting/least_squares/inverse_gaussian_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/lognormal_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/inverse_gaussian_likelihood_fit.hpp"
#include "distributions/fitting/likelihood/lognormal_likelihood_fit.hpp"
#include "distributions/fitting/moment_fits.hpp"
#include "distributions/fitting/least_squares/normal_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/normal_likelihood_fits.hpp"
#include "distributions/fitting/least_squares/onesi_oval_least_squares_fits.hpp"
#include "distributions/fitting/likelihood/oval_likelihood_fit.hpp"
#include "distributions/fitting/likelihood/pareto_pod_likelihood_fits.hpp"
#include "distributions/fitting/least_squares/pareto_pod_rayleigh_least_squares_fits.hpp"
#include "distributions/fitting/likelihood/rayleigh_maxwell_likelihood_fits.hpp"
#include "distributions/fitting/least_squares/student_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/student_likelihood_fit.hpp"
#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"
#include "distributions/fitting/likelihood/weibull_likelihood_fit.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra {
namespace {

using LeastSquaresFit = void (*)(int, int, std::span<const int>, std::span<const double>,
                                 std::span<const double>, std::span<const double>, int, std::span<double>,
                                 int&);
using LikelihoodFit = void (*)(int, int, std::span<const int>, std::span<const double>,
                               std::span<const double>, int, std::span<double>, int&);

// The routines of the distributions that have one, found by the registry's
// numbers (assigned when the library starts, so looked up at each fit).
LeastSquaresFit leastSquaresFit(int dist) {
  if (dist == DISDST.Normal) return NORFT1;
  if (dist == DISDST.StudentT) return STUFT1;
  if (dist == DISDST.Rayleigh) return RAYFT1;
  if (dist == DISDST.PODDistrib) return PODFT1;
  if (dist == DISDST.GenPareto) return PARFT1;
  if (dist == DISDST.Gumbel) return GUMFT1;
  if (dist == DISDST.Maxwell) return MAXFT1;
  if (dist == DISDST.Exponential) return EXPFT1;
  if (dist == DISDST.Weibull) return WBLFT1;
  if (dist == DISDST.OnesiNormal) return ONSFT1;
  if (dist == DISDST.Oval) return OVAFT1;
  if (dist == DISDST.Lognormal) return LGNFT1;
  if (dist == DISDST.Gamma) return GAMFT1;
  if (dist == DISDST.ChiSquare) return CHIFT1;
  if (dist == DISDST.InvGauss) return IGAFT1;
  return nullptr;
}

LikelihoodFit likelihoodFit(int dist) {
  if (dist == DISDST.Normal) return NORFT2;
  if (dist == DISDST.OnesiNormal) return ONSFT2;
  if (dist == DISDST.Exponential) return EXPFT2;
  if (dist == DISDST.Gumbel) return GUMFT2;
  if (dist == DISDST.Weibull) return WBLFT2;
  if (dist == DISDST.Lognormal) return LGNFT2;
  if (dist == DISDST.Gamma) return GAMFT2;
  if (dist == DISDST.ChiSquare) return CHIFT2;
  if (dist == DISDST.Rayleigh) return RAYFT2;
  if (dist == DISDST.Maxwell) return MAXFT2;
  if (dist == DISDST.StudentT) return STUFT2;
  if (dist == DISDST.Oval) return OVAFT2;
  if (dist == DISDST.InvGauss) return IGAFT2;
  if (dist == DISDST.PODDistrib) return PODFT2;
  if (dist == DISDST.GenPareto) return PARFT2;
  if (dist == DISDST.GenGamma) return GGAFT2;
  return nullptr;
}

// The distributions the library fits by a routine of their own for least
// squares (type 1) or maximum likelihood (type 2); every other one takes the
// generic fit.
bool hasOwnRoutine(int dist, int type) {
  const DisDistributionNumbers& d = DISDST;
  for (const int own :
       {d.ChiSquare, d.Exponential, d.Gamma, d.Gumbel, d.InvGauss, d.Lognormal, d.Maxwell, d.Normal,
        d.OnesiNormal, d.Oval, d.GenPareto, d.PODDistrib, d.Rayleigh, d.StudentT, d.Weibull}) {
    if (dist == own) return true;
  }
  return type == 2 && dist == d.GenGamma;
}

// The generic fit between the checks of its start and of its result: a start
// that violates a bound or a constraint ends the fit before the optimiser.
void genericFit(FITCOM& state, int& ISTAT) {
  FITPCV(state, ISTAT);
  if (ISTAT != 0) return;
  FITGEN(state, ISTAT);
  if (ISTAT != 0) return;
  FITPCV(state, ISTAT);
}

// A distribution whose fit of this type the library does not hold yet:
// refused in so many words rather than answered with start values.
void notAvailableYet(const FITCOM& state, std::string_view method, int& ISTAT) {
  std::string name;
  int status = 0;
  DISNAM(state.FCDIST, name, status);
  MSGPUT("Fitting of the distribution");
  MSGADDTXT(1, name);
  MSGADDTXT(1, method);
  MSGADDTXT(1, "is not available yet");
  MSGUSE(2);
  ISTAT = 1;
}

// The status of a failed own routine as the entry reports it.
int ownFailure(const FITCOM& state) { return state.FCDIST == DISDST.Exponential ? 1 : -1; }

std::span<double> parameters(FITCOM& state) {
  return std::span<double>(state.FCPARM).first(static_cast<std::size_t>(state.FCNPAR));
}

// Whether every constraint of the fit's input sequence that takes the
// argument is an inequality (>, >=, <, <=) of a function affine in each of
// its variables (differences and sums with constant factors): only then does
// it hold between the data's ends when it holds at both.
bool argumentConstraintsAffine(const FITCOM& state) {
  std::array<int, MDISCO> cons{};
  int count = 0, status = 0;
  DISCIQ(state.FCINSQ, count, cons, status);
  if (status != 0 || count < 0 || count > MDISCO) return false;
  const auto n = static_cast<std::size_t>(count);
  std::array<int, MDISCO> functions{}, ops{}, argFlags{};
  DISFOX(std::span<const int>(cons).first(n), functions, ops, argFlags, status);
  if (status != 0) return false;
  for (std::size_t c = 0; c < n; ++c) {
    if (argFlags[c] == 0) continue;
    const int f = functions[c];
    if (!(f >= 1 && f <= 5) && f != 13) return false;
    if (ops[c] < DIS_OP_GT || ops[c] > DIS_OP_LE) return false;
  }
  return true;
}

}  // namespace

void FITPCV(const FITCOM& state, int& ISTAT) { checkParameters(state, state.x(), ISTAT); }

void checkParameters(const FITCOM& state, std::span<const double> data, int& ISTAT) {
  ISTAT = 0;
  std::array<int, MDISPM> params{};
  int count = 0, status = 0;
  DISPM(state.FCINSQ, count, params, status);
  if (status != 0 || count != state.FCNPAR) {
    // Unchecked parameters must not pass as checked ones.
    ISTAT = -1;
    return;
  }
  const auto n = static_cast<std::size_t>(state.FCNPAR);
  const std::span<const double> par = std::span<const double>(state.FCPARM).first(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(par[k])) {
      // A NaN passes every comparison with a bound below.
      std::string name;
      DISNAM(params[k], name, status);
      MSGPUT("Parameter");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "is not a finite number");
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
  }
  DISCKB(std::span<const int>(params).first(n), par, status);
  if (status != 0) {
    ISTAT = status;
    return;
  }
  // The constraints among the parameters alone give the same answer at every
  // data value, so they are tested once; those that involve the argument are
  // tested at each value in turn, and not at all when there are none (a fit
  // of many observations would otherwise spend most of its time here).
  std::array<double, kMaxFitConstraints> values{};
  int tested = 0;
  DISCKC(1, state.FCDIST, state.FCINSQ, par, 0.0, tested, values, status);
  if (status != 0) {
    ISTAT = status;
    return;
  }
  // Every constraint on the argument whose function is affine in it holds
  // at every value between the lowest and the highest once it holds at
  // both: two quiet tests then stand for a pass over the data. A failure at
  // either end, or a constraint of another kind, takes the pass, which
  // reports the first value that fails.
  if (!data.empty() && argumentConstraintsAffine(state)) {
    double lo = 0.0, hi = 0.0;
    valueRange(data, data.size(), lo, hi);
    int stLo = 0, stHi = 0;
    DISCKC(-2, state.FCDIST, state.FCINSQ, par, lo, tested, values, stLo);
    DISCKC(-2, state.FCDIST, state.FCINSQ, par, hi, tested, values, stHi);
    if (stLo == 0 && stHi == 0) return;
  }
  for (const double x : data) {
    DISCKC(2, state.FCDIST, state.FCINSQ, par, x, tested, values, status);
    if (status != 0) {
      ISTAT = status;
      return;
    }
    if (tested == 0) return;
  }
}

// Every own routine's result is checked, the Exponential's and the
// least-squares fits' too: a fit that returned a parameter out of its range
// must not reach the model as fitted.
void FITTY1(FITCOM& state, int& ISTAT) {
  ISTAT = 0;
  const LeastSquaresFit fit = leastSquaresFit(state.FCDIST);
  if (fit == nullptr && !hasOwnRoutine(state.FCDIST, 1)) return genericFit(state, ISTAT);
  if (fit == nullptr) return notAvailableYet(state, "by least squares on cumulative probabilities", ISTAT);
  fit(state.FCINSQ, state.FCNFIT, state.FCLIST, state.x(), state.v(), state.w(), state.FCNDAT,
      parameters(state), ISTAT);
  if (ISTAT != 0) {
    ISTAT = ownFailure(state);
    return;
  }
  FITPCV(state, ISTAT);
}

void FITTY2(FITCOM& state, int& ISTAT) {
  ISTAT = 0;
  const LikelihoodFit fit = likelihoodFit(state.FCDIST);
  if (fit == nullptr && !hasOwnRoutine(state.FCDIST, 2)) return genericFit(state, ISTAT);
  if (fit == nullptr) return notAvailableYet(state, "by maximum likelihood", ISTAT);
  // The weights of observations are held in the second data block.
  fit(state.FCINSQ, state.FCNFIT, state.FCLIST, state.x(), state.v(), state.FCNDAT, parameters(state), ISTAT);
  if (ISTAT != 0) {
    ISTAT = ownFailure(state);
    return;
  }
  if (state.FCDIST == DISDST.Exponential) {
    // The Exponential's density is positive at its bound, so an observation
    // on a given bound belongs to the law: the observations above it are
    // the ones the bound must lie below.
    const std::span<const double> x = state.x();
    const auto above = std::find_if(x.begin(), x.end(), [&](double v) { return v != state.FCPARM[1]; });
    return checkParameters(state, std::span<const double>(above, x.end()), ISTAT);
  }
  FITPCV(state, ISTAT);
}

void FITTY3(FITCOM& state, double SMEAN, double SSTDEV, double SSKEW, double SKURT, double /*SMEDN*/,
            double SXMIN, double SXMAX, int& ISTAT) {
  ISTAT = 0;
  const int d = state.FCDIST;
  const int q = state.FCINSQ;
  const std::span<double> par = parameters(state);
  if (d == DISDST.Normal) {
    NORFT3(q, SMEAN, SSTDEV, par, ISTAT);
  } else if (d == DISDST.Gumbel) {
    GUMFT3(q, SMEAN, SSTDEV, par, ISTAT);
  } else if (d == DISDST.StudentT) {
    STUFT3(q, SMEAN, SSTDEV, par, ISTAT);
  } else if (d == DISDST.HermitTrans || d == DISDST.HermitSecon) {
    HERFT3(q, SMEAN, SSTDEV, SSKEW, SKURT, par, ISTAT);
  } else if (d == DISDST.Oval) {
    OVAFT3(q, SMEAN, SSTDEV, SXMIN, SXMAX, par, ISTAT);
  } else if (d == DISDST.Triangle) {
    TRIFT3(q, SMEAN, SSTDEV, SXMIN, SXMAX, par, ISTAT);
  } else if (d == DISDST.Beta) {
    BETFT3(q, SMEAN, SSTDEV, SXMIN, SXMAX, par, ISTAT);
  } else if (d == DISDST.GenGamma) {
    GGAFT3(q, SMEAN, SSTDEV, SSKEW, SXMIN, par, ISTAT);
  } else if (d == DISDST.Weibull) {
    WBLFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.Rayleigh) {
    RAYFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.GenPareto) {
    PARFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.OnesiNormal) {
    ONSFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.Maxwell) {
    MAXFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.Lognormal) {
    LGNFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.InvGauss) {
    IGAFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.Gamma) {
    GAMFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.Exponential) {
    EXPFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else if (d == DISDST.ChiSquare) {
    CHIFT3(q, SMEAN, SSTDEV, SXMIN, par, ISTAT);
  } else {
    ISTAT = 1;  // no moment fit: the caller's refusal needs no message of ours
    return;
  }
  if (ISTAT != 0) {
    ISTAT = ownFailure(state);
    return;
  }
  FITPCV(state, ISTAT);
}

void fitOfType(FITCOM& state, std::span<const double> statistics, int& ISTAT) {
  if (state.FCTYPE == 1) return FITTY1(state, ISTAT);
  if (state.FCTYPE == 2) return FITTY2(state, ISTAT);
  if (statistics.size() < 7) {
    ISTAT = 1;
    return;
  }
  FITTY3(state, statistics[0], statistics[1], statistics[2], statistics[3], statistics[4], statistics[5],
         statistics[6], ISTAT);
}

}  // namespace kestra
