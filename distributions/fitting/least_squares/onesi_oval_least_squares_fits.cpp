// Least-squares fits on cumulative probabilities of the Onesi-Normal (Mean-Low, Sigma-Low) and Oval
// (Mean-Scale) distributions, with the calling convention of the type-1 fits.
#include "distributions/fitting/least_squares/onesi_oval_least_squares_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

constexpr double kOnesiHalfTurn = 3.141592653589793;
constexpr double kOnesiLogTwo = 0.6931471805599453;

}  // namespace

void ONSFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  // X = Low + Sigma |Z|: the half-normal fractile of p is Phi^-1((1 + p)/2),
  // formed from ln(1 - p) so that it keeps its digits in the upper tail.
  scaleAndLowerBound(
      INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, std::sqrt(2.0 / kOnesiHalfTurn),
      "Cannot fit since parameter Sigma=",
      [](double low, double x1, int& st) { refuseFractile(x1, "is less than lower bound:", low, st); },
      [](double v, double& u, int& st) {
        u = -DISLPV(DISVLP(-v) - kOnesiLogTwo);
        st = std::isfinite(u) ? 0 : 1;
      },
      [](double sigma, double low, double x, double& v, int& st) { ONSZTV(sigma, low, x, v, st); });
}

void OVAFT1(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  if (!std::isfinite(PAR[0]) || !std::isfinite(PAR[1]))
    return refuseFit("Cannot fit the Oval distribution:", "a given parameter is not a finite number", ISTAT);
  const bool fitMean = listed(NFIT, LISTA, 1), fitScale = listed(NFIT, LISTA, 2);
  const double x1 = X[0], xn = X[n - 1], range = xn - x1;
  if (!(n >= 2 && range > 0.0))
    return refuseFit("Cannot fit the Oval distribution:", "it needs at least two different values", ISTAT);
  if (!fitScale && !(PAR[1] > range / 2.0)) {
    MSGPUT("Cannot fit since parameter Scale=");
    MSGADDDBL(1, PAR[1], "Pretty", 0);
    MSGADDTXT(1, "<= (X(NDATA)-X(1))/2 0");
    MSGADDDBL(1, range / 2.0, "Pretty", 0);
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  const auto squares = [&](double a, double b) {
    // Every value strictly inside the support, tested here so that the trials
    // outside it are not each reported by the transformation.
    if (!(a < x1 && b > xn)) return kUndefinedLikelihood;
    const double mean = 0.5 * (a + b), scale = 0.5 * (b - a);
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { OVAZTV(mean, scale, x, v, st); });
  };
  // The step to the next value up (or down), the first step of the searches.
  std::size_t k = 1;
  while (k < n - 1 && !(X[k] > x1)) ++k;
  std::size_t j = n - 2;
  while (j > 0 && !(X[j] < xn)) --j;
  // The upper end at a given lower end A, searched upward from the highest
  // value; false where no upper end gives every point a model value.
  const auto upperEnd = [&](double a, double& b, double& f) {
    LineSearch s;
    s.mode = 2;
    s.tol = 1e-8;
    s.start = 0.0;
    s.step = xn - X[j];
    s.low = xn;
    s.lowOn = true;
    FitMinState record{};
    return searchLine(
        s, record, [&](double t) { return squares(a, t); }, b, f);
  };
  LineSearch s;
  s.mode = 3;
  s.start = 0.0;
  s.step = X[k] - x1;
  s.lowOn = s.uppOn = true;
  s.tol = fitMean && fitScale ? 1e-6 : 1e-4;
  s.low = x1 - 100.0 * range;
  s.upp = x1;
  const double givenMean = PAR[0], givenScale = PAR[1];
  if (fitScale && !fitMean) s.upp = std::min(x1, 2.0 * givenMean - xn);
  if (fitMean && !fitScale) s.low = xn - 2.0 * givenScale;
  if (!(s.upp > s.low)) {
    return refuseFit("Cannot fit the Oval distribution:", "the given mean leaves no room for the values",
                     ISTAT);
  }
  // The upper end that goes with a lower end A.
  const auto endsAt = [&](double a, double& b) {
    if (fitMean && fitScale) {
      double f = 0.0;
      return upperEnd(a, b, f);
    }
    b = fitScale ? 2.0 * givenMean - a : a + 2.0 * givenScale;
    return true;
  };
  const auto objective = [&](double a) {
    double b = 0.0;
    return endsAt(a, b) ? squares(a, b) : kUndefinedLikelihood;
  };
  FitMinState record{};
  double a = 0.0, f = 0.0, b = 0.0;
  if (!searchLine(s, record, objective, a, f) || !endsAt(a, b) || !(squares(a, b) < kUndefinedLikelihood)) {
    return refuseFit("The Oval distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  if (fitMean) PAR[0] = 0.5 * (a + b);
  if (fitScale) PAR[1] = 0.5 * (b - a);
}

}  // namespace kestra
