// Maximum-likelihood fit of the Student-t distribution (DoF-Mean) to observations with weights or
// counts.
#include "distributions/fitting/likelihood/student_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "numerics/root_finding.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

using std::size_t;

// Doublings of the bracket step, and root-finder calls, at most: far beyond
// any bracket of finite data.
constexpr int kStudentSteps = 400;

}  // namespace

// Searches over the degrees of freedom only; a free mean is solved by meanAt inside each trial, so
// nll is valued at the best mean found for that nu. With the degrees of freedom given, a single
// meanAt call does the fit. PAR is written after the last possible refusal.
void STUFT2(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<size_t>(std::max(NDAT, 0));
  const FitRefusalNames names{"Cannot fit the Student-t distribution:", ""};
  if (!observationsAccepted(names, X, W, n, ISTAT)) return;
  bool fitDof = false, fitMean = false;
  for (int k = 0; k < NFIT; ++k) {
    fitDof = fitDof || LISTA[static_cast<size_t>(k)] == 1;
    fitMean = fitMean || LISTA[static_cast<size_t>(k)] == 2;
  }
  if (!fitDof && !(PAR[0] > 0.0)) return refuseNonPositive("Cannot fit since Deg-of-Freed=", PAR[0], ISTAT);
  double s0 = 0.0, sx = 0.0;
  for (size_t i = 0; i < n; ++i) {
    s0 += W[i];
    sx += W[i] * X[i];
  }
  double mu = PAR[1];
  // The root of sum W (mu - x)/(1 + (x - mu)^2/nu), bracketed by steps that
  // double from a tenth of the range around the weighted mean.
  const auto meanAt = [&](double nu, double& m) {
    const auto h = [&](double t) {
      double s = 0.0;
      for (size_t i = 0; i < n; ++i) s += W[i] * (t - X[i]) / (1.0 + (X[i] - t) * (X[i] - t) / nu);
      return s;
    };
    double t = sx / s0, e = (X[n - 1] - X[0]) / 10.0;
    if (!(e > 0.0)) {
      m = X[0];  // all observations equal: their value is the root
      return true;
    }
    double lo = 0.0, flo = 0.0, hi = 0.0, fhi = 0.0;
    bool haveLo = false, haveHi = false;
    // The sum is negative below all observations and positive above them, so walking against its
    // sign must cross a root. For X from 0 to 10 with weighted mean 5, the trials are 5, 4, 2, -2
    // while the sum stays positive; a change of sign at 4 leaves the bracket 4 to 5.
    for (int k = 0; k < kStudentSteps && !(haveLo && haveHi); ++k) {
      const double ht = h(t);
      if (!std::isfinite(ht)) return false;
      if (ht > 0.0) {
        hi = t;
        fhi = ht;
        haveHi = true;
        t -= e;
      } else {
        lo = t;
        flo = ht;
        haveLo = true;
        t += e;
      }
      e *= 2.0;
    }
    if (!(haveLo && haveHi)) return false;
    std::array<double, kBrentZeroStateSize> state{};
    int status = 0;
    double x = lo, fx = 0.0;
    m = lo;
    for (int k = 0; k < kStudentSteps; ++k) {
      brentZeroStep(lo, flo, hi, fhi, x, fx, 1e-8, state, status);
      // Status 1 asks for the sum at the proposed x; any other status ends the iteration, and only
      // 0 counts as a root.
      if (status != 1) break;
      fx = h(x);
      m = x;
    }
    return status == 0;
  };
  const auto nll = [&](double nu, double m) {
    if (!(nu > 0.0)) return kUndefinedLikelihood;
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += W[i] * DLNREL((X[i] - m) * (X[i] - m) / nu);
    // The full negative log-likelihood; its terms in nu cannot be dropped, because nu is what the
    // search compares. At nu = 1 an observation equal to m adds ln(pi) per unit weight.
    return s0 * (0.5 * std::log(nu) + DLBETA(0.5, nu / 2.0)) + 0.5 * (1.0 + nu) * s;
  };
  if (fitDof) {
    LineSearch s;
    s.mode = 1;
    s.tol = 1e-6;
    s.start = 1.0;
    s.low = 0.0;
    s.upp = 1000.0;
    s.lowOn = s.uppOn = true;
    FitMinState record{};
    double nu = 0.0, f = 0.0;
    const auto objective = [&](double v) {
      if (!(v > 0.0)) return kUndefinedLikelihood;
      // A local copy, so that trials leave mu alone; a mean that is not fitted keeps its given
      // value here.
      double m = mu;
      if (fitMean && !meanAt(v, m)) return kUndefinedLikelihood;
      return nll(v, m);
    };
    // The second meanAt call sets mu for the accepted nu, which the trials never stored.
    if (!searchLine(s, record, objective, nu, f) || (fitMean && !meanAt(nu, mu))) {
      return refuseFit(names.whole, "no degrees of freedom give the data a likelihood", ISTAT);
    }
    // Nearly normal data push nu towards the upper limit, as the law tends to the Normal; the
    // value is still returned, with a warning.
    if (atSearchLimit(nu, s.upp, s.low, s.upp)) warnAtSearchLimit("Deg-of-Freed", s.upp);
    PAR[0] = nu;
  } else if (fitMean && !meanAt(PAR[0], mu)) {
    return refuseFit(names.whole, "the mean's likelihood equation has no root", ISTAT);
  }
  if (fitMean) PAR[1] = mu;
}

}  // namespace kestra
