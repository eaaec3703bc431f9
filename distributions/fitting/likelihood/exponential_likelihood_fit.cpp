// Maximum-likelihood fit of the Exponential distribution with a lower bound, in closed form.
#include "distributions/fitting/likelihood/exponential_likelihood_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra {
namespace {

void pretty8(double value) { MSGADDDBL(1, value, "Pretty", 8); }

}  // namespace

// Each branch below settles low together with whichever of rate and mean the input sequence needs,
// linked by mean = low + 1/rate. X must already be sorted, since its first and last entries are
// taken as the data limits.
void EXPFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const bool rateSeq = INSEQ == DISSEQ.RateLow;
  // Another input sequence returns with ISTAT 0 and PAR untouched.
  if (!rateSeq && INSEQ != DISSEQ.MeanLow) return;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  // Must come before the reads of X[0], X[n - 1] and W[0], which need at least one observation.
  if (n == 0) return refuseFit("Cannot fit the Exponential distribution:", "no observations", ISTAT);
  const double S0 = laneSum(n, [&](std::size_t i) { return W[i]; });
  const double x1 = X[0];
  const double xn = X[n - 1];
  // ln of the weight share above the lowest observation; -inf when it holds
  // all the weight, and then no lower bound below it follows from the data.
  const double share = W[0] / S0;
  // With weights 1 and 3 the share is 0.25 and r = ln 0.75 = -0.288; log1p keeps the digits when
  // the share is tiny.
  const double r = share < 1.0 ? std::log1p(-share) : -INFINITY;
  const auto spreadAbove = [&](double low) {
    return laneSum(n, [&](std::size_t i) { return W[i] * (X[i] - low); });
  };
  double rate = 0.0, low = 0.0, mean = 0.0;
  const bool both = NFIT >= 2;
  const int fitted = both ? 0 : LISTA[0];
  if (both || fitted == 2) {
    if (!std::isfinite(r)) {
      return refuseFit(
          "Cannot fit the lower bound of the Exponential distribution:", "all observations are equal", ISTAT);
    }
  }
  if (both) {
    const double spread = spreadAbove(x1);
    // Still needed after the test of r: two equal observations of equal weight give a finite r but
    // zero spread, and the rate would divide by it.
    if (!(spread > 0.0)) {
      return refuseFit(
          "Cannot fit the lower bound of the Exponential distribution:", "all observations are equal", ISTAT);
    }
    rate = S0 / spread;
    // Solves 1 - exp(-rate (x1 - low)) = share for low. For X = 1, 3 with unit weights, spread is
    // 2, rate 1, r = -0.693, so low = 0.307 and mean = 1.307.
    low = x1 + r / rate;
    mean = low + 1.0 / rate;
  } else if (fitted == 1) {
    low = PAR[1];
    if (low > x1) {
      MSGPUT("Cannot fit since a fractile:");
      pretty8(x1);
      MSGADDTXT(1, "is less than lower bound:");
      pretty8(low);
      MSGUSE(1);
      ISTAT = 1;
      return;
    }
    const double spread = spreadAbove(low);
    // A bound equal to x1 is accepted as long as some observation lies above it; the negated
    // comparison also refuses a NaN spread.
    if (!(spread > 0.0)) {
      return refuseFit("Cannot fit the Exponential distribution:", "all observations lie on the lower bound",
                       ISTAT);
    }
    rate = S0 / spread;
    mean = low + 1.0 / rate;
  } else if (rateSeq) {
    rate = PAR[0];
    if (!(rate > 0.0)) {
      MSGPUT("Cannot fit since rate:");
      pretty8(rate);
      MSGADDTXT(1, "is not positive");
      MSGUSE(1);
      ISTAT = 1;
      return;
    }
    // With the rate given, the other observations matter only through their weights in r.
    low = x1 + r / rate;
  } else {
    mean = PAR[0];
    if (mean <= x1 || mean >= xn) {
      MSGPUT("Cannot fit since mean value:");
      pretty8(mean);
      MSGADDTXT(1, "is outside data set limits: [");
      MSGADDDBL(0, x1, "Pretty", 8);
      MSGADDTXT(0, ",");
      MSGADDDBL(0, xn, "Pretty", 8);
      MSGADDTXT(0, "]");
      MSGUSE(1);
      ISTAT = 1;
      return;
    }
    // r = -1 would put the lower bound at infinity: the lowest observation's
    // share 1 - 1/e cannot lie below a mean above it.
    if (r == -1.0) {
      return refuseFit("Cannot fit the lower bound of the Exponential distribution:",
                       "the lowest observation holds too much weight", ISTAT);
    }
    low = x1 + (mean - x1) * r / (r + 1.0);
  }
  // PAR is written only here, after every refusal has returned. An NFIT below 1 counts as 1,
  // matching the earlier read of LISTA[0].
  for (int k = 0; k < std::max(NFIT, 1) && k < 2; ++k) {
    const int position = LISTA[static_cast<std::size_t>(k)];
    if (position == 1) PAR[0] = rateSeq ? rate : mean;
    if (position == 2) PAR[1] = low;
  }
}

}  // namespace kestra
