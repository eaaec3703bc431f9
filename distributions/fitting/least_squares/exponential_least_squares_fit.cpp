// Least-squares fit of the Exponential distribution on cumulative probabilities (Rate-Low,
// Mean-Low).
#include "distributions/fitting/least_squares/exponential_least_squares_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

// Fits a straight line to ln(1 - P), which is zero at the lower bound and falls with slope -Rate.
// EXPFT1 is the entry: it refuses unusable points, then hands EXPF1A to the shared bound search
// together with a function that turns a value into its V under trial parameters. EXPF1A solves the
// rate in closed form at the bound in PAR[1], or rate and bound together when two parameters are
// listed. Both take X[0] as the lowest value, so the points must come in increasing order.
void EXPF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  const bool both = NFIT >= 2;
  // With only the bound listed there is no rate to solve, so PAR keeps the caller's values.
  if (!both && LISTA[0] != 1) return;
  double low = PAR[1];
  if (!both && low > X[0]) {
    MSGPUT("Cannot fit since a fractile:");
    MSGADDDBL(1, X[0], "Pretty", 8);
    MSGADDTXT(1, "is less than lower bound:");
    MSGADDDBL(1, low, "Pretty", 8);
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  // y = ln(1 - P) = -Rate (x - Low); sums about the weighted means.
  double sw = 0.0, sx = 0.0, sy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double y = DISVLP(-V[i]);
    if (!std::isfinite(y) || !std::isfinite(X[i])) {
      return refuseFit("Cannot fit the Exponential distribution:", "a point has no finite probability",
                       ISTAT);
    }
    sw += W[i];
    sx += W[i] * X[i];
    sy += W[i] * y;
  }
  if (!(sw > 0.0)) return refuseFit("Cannot fit the Exponential distribution:", "there are no points", ISTAT);
  if (both) {
    const double xbar = sx / sw, ybar = sy / sw;
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      sxx += W[i] * (X[i] - xbar) * (X[i] - xbar);
      sxy += W[i] * (X[i] - xbar) * (DISVLP(-V[i]) - ybar);
    }
    // The free regression line crosses zero here: values 1 and 3 with y = -0.5 and -1.5 and unit
    // weights give 2 - (-1)(2)/(-1) = 0. The cap at X[0] keeps the bound from passing the lowest
    // value. A 0/0 quotient is NaN, for which this argument order yields X[0].
    low = std::min(X[0], xbar - ybar * sxx / sxy);
  }
  // The slope is solved again with the line held to zero at low, since the cap may have moved the
  // bound off the free line.
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += W[i] * (X[i] - low) * (X[i] - low);
    sxy += W[i] * (X[i] - low) * DISVLP(-V[i]);
  }
  const double rate = -sxy / sxx;
  // The negated test also catches the NaN of 0/0 when every value lies on the bound. PAR is
  // written only after it, so a refusal leaves PAR unchanged.
  if (!(rate > 0.0) || !std::isfinite(rate) || !std::isfinite(low)) {
    return refuseFit("The Exponential distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  PAR[0] = INSEQ == DISSEQ.MeanLow ? low + 1.0 / rate : rate;
  if (both) PAR[1] = low;
}

void EXPFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(X[i]) || !std::isfinite(V[i]) || !std::isfinite(W[i])) {
      return refuseFit("Cannot fit:", "the points are not all finite numbers", ISTAT);
    }
  }
  if (n == 0) return refuseFit("Cannot fit:", "there are no points", ISTAT);
  const bool meanLow = INSEQ == DISSEQ.MeanLow;
  // Only the bound fitted at a given mean: the bound stays below the mean.
  const double cap = (meanLow && NFIT == 1) ? std::min(PAR[0], X[0]) : X[0];
  lowerBoundLeastSquares(INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, EXPF1A, 1e-6, 1e-6, 2, cap,
                         [meanLow](std::span<const double> P, double x, double& v, int& st) {
                           // Mean 5 and bound 3 give rate 1/(5 - 3) = 0.5. A mean at or below the
                           // bound gives an infinite or negative rate, reported through st.
                           const double rate = meanLow ? 1.0 / (P[0] - P[1]) : P[0];
                           if (!(rate > 0.0) || !std::isfinite(rate)) {
                             st = 1;
                             return;
                           }
                           EXPZTV(rate, P[1], x, v, st);
                         });
}

}  // namespace kestra
