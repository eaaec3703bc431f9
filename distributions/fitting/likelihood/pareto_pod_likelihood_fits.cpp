// Maximum-likelihood fits of the three-parameter POD distribution (Med-Beta-Low) and generalised
// Pareto distribution (Sig-KsiP-Low, KsiP above 0) to weighted observations.
#include "distributions/fitting/likelihood/pareto_pod_likelihood_fits.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "distributions/fitting/weighted_squares.hpp"

namespace kestra {
namespace {

// Each level stops above the rounding noise of the level inside it: the
// likelihood at its maximum to a few units of rounding innermost, looser
// outward.
constexpr double kSecondTolerance = 1e-14;
constexpr double kFirstTolerance = 1e-12;
constexpr double kLowTolerance = 1e-10;
// A fitted POD bound may run into the lowest observation, where a Beta
// below 1 makes the likelihood grow without bound; the Gen-Pareto density
// falls from its bound, so its likelihood is highest with the bound at the
// lowest observation, which the search then approaches from below.
constexpr double kPodEdge = 1e-8;
constexpr double kParetoEdge = 0.0;
constexpr double kLargestBeta = 1000.0;

enum class Law { Pod, Pareto };

// ln(1 + e^z) without overflow for large z.
double softPlus(double z) { return z > 0.0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z)); }

struct NestedFit {
  Law law = Law::Pod;
  FitRefusalNames names;
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  std::array<bool, 3> fitted{};
  std::array<double, 3> given{};
  std::array<std::unique_ptr<FitMinState>, 2> records{std::make_unique<FitMinState>(),
                                                      std::make_unique<FitMinState>()};
  std::unique_ptr<FitMinState> lowRecord = std::make_unique<FitMinState>();

  // The logarithms ln(x - low) of the POD's likelihood at one lower bound,
  // and their weighted sum: the nested searches evaluate it at many Median
  // and Beta for each bound, so each logarithm is taken once per bound.
  mutable std::vector<double> logs;
  mutable double logsLow = NAN, logsSum = 0.0;
  mutable bool logsDefined = false;

  bool logarithmsAt(double low) const {
    if (low == logsLow) return logsDefined;
    logs.resize(n);
    logsLow = low;
    logsDefined = false;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = x[i] - low;
      if (!(t > 0.0)) return false;
      logs[i] = std::log(t);
    }
    logsSum = laneSum(n, [&](std::size_t i) { return w[i] * logs[i]; });
    logsDefined = true;
    return true;
  }

  // The negative log-likelihood (POD: of the log-logistic law; Gen-Pareto:
  // without the constant), infinite where it is undefined.
  double nll(double a, double b, double low) const {
    if (!(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return INFINITY;
    double f = 0.0;
    if (law == Law::Pod) {
      if (!(a > low) || !logarithmsAt(low)) return INFINITY;
      const double lm = std::log(a - low);
      f = -s0 * (std::log(b) - b * lm) - (b - 1.0) * logsSum;
      f += 2.0 * laneSum(n, [&](std::size_t i) { return w[i] * softPlus(b * (logs[i] - lm)); });
    } else {
      if (!(a > 0.0)) return INFINITY;
      double s = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double t = x[i] - low;
        if (!(t > 0.0)) return INFINITY;
        s += w[i] * std::log1p(b * t / a);
      }
      f = s0 * std::log(a) + (1.0 + 1.0 / b) * s;
    }
    return std::isfinite(f) ? f : INFINITY;
  }

  LineSearch firstSearch() const {
    LineSearch s;
    s.tol = kFirstTolerance;
    s.lowOn = true;
    if (law == Law::Pod) {
      // From the middle observation, first step to the next value above it
      // (ties there would give a step of 0).
      const std::size_t k = (n + 1) / 2 - 1;
      std::size_t j = k + 1;
      while (j < n && !(x[j] > x[k])) ++j;
      s.start = x[k];
      s.step = j < n ? x[j] - x[k] : (x[n - 1] - x[0]) / static_cast<double>(n);
      s.low = x[0];
      s.upp = x[n - 1];
      s.uppOn = true;
    }
    return s;
  }

  LineSearch secondSearch() const {
    LineSearch s;
    s.tol = kSecondTolerance;
    s.lowOn = true;
    if (law == Law::Pod) {
      s.upp = kLargestBeta;
      s.uppOn = true;
    }
    return s;
  }

  // Innermost: the second parameter at a and low.
  double inner(double a, double low, double& b) {
    if (!fitted[1]) {
      b = given[1];
      return nll(a, b, low);
    }
    double f = 0.0;
    if (!searchLine(
            secondSearch(), *records[1], [&](double t) { return nll(a, t, low); }, b, f))
      return INFINITY;
    return nll(a, b, low);
  }

  // The Gen-Pareto law with both Sigma and KsiP fitted, at LOW: with
  // theta = KsiP/Sigma held, the likelihood is highest at KsiP = L/S0,
  // L = sum w ln(1 + theta (x - low)), where the negative log-likelihood is
  // S0 ln(L/(S0 theta)) + L + S0. One search over theta, one pass over the
  // data per trial, in place of a search over KsiP inside each trial Sigma.
  double paretoProfile(double low, double& a, double& b) {
    double mean = 0.0;
    for (std::size_t i = 0; i < n; ++i) mean += w[i] * (x[i] - low);
    mean /= s0;
    if (!(mean > 0.0)) return INFINITY;
    const auto sumLog = [&](double theta) -> double {
      double l = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double t = x[i] - low;
        if (!(t > 0.0)) return INFINITY;
        l += w[i] * std::log1p(theta * t);
      }
      return l;
    };
    const auto profile = [&](double theta) -> double {
      if (!(theta > 0.0)) return INFINITY;
      const double l = sumLog(theta);
      const double f = s0 * std::log(l / (s0 * theta)) + l + s0;
      return std::isfinite(f) ? f : INFINITY;
    };
    LineSearch s;
    s.mode = 1;
    s.tol = kFirstTolerance;
    s.start = 1.0 / mean;
    s.low = 0.0;
    s.lowOn = true;
    double theta = 0.0, f = 0.0;
    if (!searchLine(s, *records[0], profile, theta, f)) return INFINITY;
    // A search stopped by the range of numbers (data over hundreds of
    // decades) ends where the profile still falls on one side: no maximum.
    const double tolerance = 1e-9 * std::fabs(f);
    if (profile(theta * 1.001) < f - tolerance || profile(theta / 1.001) < f - tolerance) return INFINITY;
    b = sumLog(theta) / s0;
    a = b / theta;
    return nll(a, b, low);
  }

  // Middle: the first parameter at low, each of its trials valued by the
  // innermost level.
  double middle(double low, double& a, double& b) {
    if (law == Law::Pareto && fitted[0] && fitted[1]) return paretoProfile(low, a, b);
    if (!fitted[0]) {
      a = given[0];
      return inner(a, low, b);
    }
    double f = 0.0, tb = 0.0;
    if (!searchLine(
            firstSearch(), *records[0], [&](double t) { return inner(t, low, tb); }, a, f))
      return INFINITY;
    return inner(a, low, b);
  }
};

void nestedFit(NestedFit& fit, int NFIT, std::span<const int> LISTA, std::span<const double> X,
               std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(fit.names, X, W, fit.n, ISTAT)) return;
  const auto nfit = static_cast<std::size_t>(std::clamp(NFIT, 1, 3));
  for (std::size_t k = 0; k < nfit; ++k) {
    if (LISTA[k] >= 1 && LISTA[k] <= 3) fit.fitted[static_cast<std::size_t>(LISTA[k] - 1)] = true;
  }
  for (std::size_t k = 0; k < 3; ++k) fit.given[k] = PAR[k];
  const double x1 = X[0], xn = X[fit.n - 1];
  if (fit.law == Law::Pod) {
    if (!fit.fitted[0] && !(PAR[0] > x1 && PAR[0] < xn)) {
      MSGPUT("Cannot fit since parameter Median=");
      MSGADDDBL(1, PAR[0], "Pretty", 0);
      MSGADDTXT(1, "is outside dataset");
      MSGUSE(kFitMessageSeverity);
      ISTAT = 1;
      return;
    }
    if (!fit.fitted[1] && !(PAR[1] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Beta=", PAR[1], ISTAT);
  } else {
    if (!fit.fitted[0] && !(PAR[0] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Sigma=", PAR[0], ISTAT);
    if (!fit.fitted[1] && !(PAR[1] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Ksi=", PAR[1], ISTAT);
  }
  if (!boundAndDataAccepted(fit.names, fit.fitted[2], X, fit.n, PAR, ISTAT)) return;
  if (fit.law == Law::Pod && fit.fitted[0] && !(fit.n >= 2 && xn > x1)) {
    return refuseFit("Cannot fit the median of the POD distribution:",
                     "it needs at least two different observations", ISTAT);
  }
  for (std::size_t i = 0; i < fit.n; ++i) fit.s0 += W[i];

  double low = PAR[2], a = 0.0, b = 0.0;
  LineSearch s;
  if (fit.fitted[2]) lowerBoundSearch(X, fit.n, kLowTolerance, s);
  const auto profile = [&](double t, double& pa, double& pb) { return fit.middle(t, pa, pb); };
  const double edge = fit.law == Law::Pod ? kPodEdge : kParetoEdge;
  if (!maximiseProfile(fit.names, fit.fitted[2], s, *fit.lowRecord, X, fit.n, edge, profile, low, a, b,
                       ISTAT))
    return;
  const std::array<double, 3> out{fit.fitted[0] ? a : PAR[0], fit.fitted[1] ? b : PAR[1],
                                  fit.fitted[2] ? low : PAR[2]};
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) || !(out[1] > 0.0)) {
    return refuseFit(fit.names.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace

void PODFT2(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  NestedFit fit;
  fit.law = Law::Pod;
  fit.names = {"Cannot fit the POD distribution:", "Cannot fit the lower bound of the POD distribution:"};
  nestedFit(fit, NFIT, LISTA, X, W, NDAT, PAR, ISTAT);
}

void PARFT2(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  NestedFit fit;
  fit.law = Law::Pareto;
  fit.names = {"Cannot fit the Gen-Pareto distribution:",
               "Cannot fit the lower bound of the Gen-Pareto distribution:"};
  nestedFit(fit, NFIT, LISTA, X, W, NDAT, PAR, ISTAT);
}

}  // namespace kestra
