// The Beta distribution's set-up: start values and limits that keep the four
// parameters consistent with the data and with each other (the variable lies
// between its bounds, and its variance is limited by where the mean lies
// between them). The fitted parameters are treated from the last to the
// first (bounds before shapes in the model store's order), except in
// Low-MostL-Up.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/input_sequence_setup.hpp"

namespace kestra {
namespace {

// Used for every message issued here and handed to checkFitStarts, so all set-up errors carry one
// severity.
constexpr int kBetaSetupSeverity = 1;

// Parameter numbers and fit positions count from 1, the arrays from 0. An argument of 0 would wrap
// to a huge index.
std::size_t betaAt(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

// Issues the message and sets the status, but cannot end the set-up: the caller must return
// straight after it.
void betaCovUndefined(int& ISTAT) {
  MSGPUT("Error: Coefficient of variation");
  MSGADDTXT(1, "is undefined when Mean=0");
  MSGUSE(kBetaSetupSeverity);
  ISTAT = 1;
}

// Used when s / |mean| exceeds 10000, as with s = 2 and a mean of 0.0001, which give 20000. The
// text in which tells a given mean from the sample's.
void betaMeanTooSmall(std::string_view which, double mean, double s, int& ISTAT) {
  MSGPUT(which);
  MSGADDDBL(1, mean, "Pretty", 0);
  MSGADDTXT(1, " Standard deviation:");
  MSGADDDBL(1, s, "Pretty", 0);
  MSGADDTXT(1, "Error: Mean to close to zero for fit.");
  MSGADDTXT(1, "Notice that");
  MSGADDTXT(1, "the coefficient of variation");
  MSGADDTXT(1, "is undefined when Mean=0");
  MSGUSE(kBetaSetupSeverity);
  ISTAT = 1;
}

}  // namespace

// FPSTRT, FPBLOW, FPBUPP and IFLAG are indexed by fit position k; A, ALOW and AUPP by parameter
// number LISTA(k). The first loop takes the user's or the default values, the branch for the input
// sequence tightens them by the data, and the last loop fills starts still unset.
void BETISQ(const FITCOM& state, int IFTYPE, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, int N, int NFIT, std::span<const int> LISTA,
            std::span<const int> IFLAG, std::span<const double> ALOW, std::span<const double> AUPP,
            std::span<const int> FPBKND, std::span<const double> FPBTLO, std::span<const double> FPBTUP,
            int NPAR, std::span<const double> A, std::span<double> FPSTRT, std::span<double> FPBLOW,
            std::span<double> FPBUPP, int& ISTAT) {
  ISTAT = 0;
  const FitSetupData d = fitSetupData(state, IFTYPE, X, PWC, N);
  const double m = d.m, s = d.s, x1 = d.x1, xn = d.xn, x2 = d.x2, xm = d.xm;

  std::array<bool, kMaxFitParameters> ini{};
  for (int k = 1; k <= NFIT; ++k) {
    const std::size_t i = betaAt(k);
    const int p = LISTA[i];
    // IFLAG adds 1 for a given start, 2 for a given lower bound and 4 for a given upper one: 5
    // means start and upper bound, with the lower limit from the defaults.
    const bool ulo = (IFLAG[i] % 4) / 2 == 1;
    const bool uup = IFLAG[i] / 4 == 1;
    ini[i] = IFLAG[i] % 2 == 1;
    // NaN marks a start not yet chosen; the last loop looks for it.
    FPSTRT[i] = ini[i] ? A[betaAt(p)] : std::numeric_limits<double>::quiet_NaN();
    // An odd FPBKND moves the default lower limit inwards by 1e-5, so 0 becomes 0.00001; the 2 in
    // it does the same for the upper limit. The user's own bounds are taken unshifted.
    FPBLOW[i] = ulo ? ALOW[betaAt(p)] : (FPBKND[i] % 2 == 1 ? FPBTLO[i] + 1e-5 : FPBTLO[i]);
    FPBUPP[i] = uup ? AUPP[betaAt(p)] : (FPBKND[i] / 2 == 1 ? FPBTUP[i] - 1e-5 : FPBTUP[i]);
    if ((ini[i] && !std::isfinite(FPSTRT[i])) || !std::isfinite(FPBLOW[i]) || !std::isfinite(FPBUPP[i])) {
      MSGPUT("Error: User defined value is not a finite number");
      MSGUSE(kBetaSetupSeverity);
      ISTAT = 1;
      return;
    }
  }
  std::array<int, 4> fit{};
  std::array<double, 4> lo{}, hi{}, st{};
  for (int k = 1; k <= NFIT; ++k) {
    if (LISTA[betaAt(k)] <= 4) fit[betaAt(LISTA[betaAt(k)])] = 1;
  }
  const bool four = NPAR == 4;
  if (four) {
    // A fixed parameter gets its value as lowest, highest and start value alike, so the formulas
    // below read lo, hi and st without asking whether a bound is fitted.
    for (int p = 1; p <= 4; ++p) lo[betaAt(p)] = hi[betaAt(p)] = st[betaAt(p)] = A[betaAt(p)];
  }
  const auto Av = [&](int p) { return A[betaAt(p)]; };

  // A bound of data without spread has nothing to be placed by.
  const auto spreadFor = [&](int k) {
    if (xn > x1) return true;
    MSGPUT("Error: Data without spread cannot place the bound");
    MSGUSE(kBetaSetupSeverity);
    ISTAT = 1;
    (void)k;
    return false;
  };
  // The upper bound above the data; extra limits it from below as well.
  const auto upperHandler = [&](int k, bool hasExtra, double extra) {
    const std::size_t i = betaAt(k);
    // With x1 = 0, xm = 9 and xn = 10 the lower limit becomes 10.00001, the upper at most 30.00001
    // and the start 11.00001. A given start at or below xn is replaced, since the data would lie
    // outside the distribution.
    double low = std::max(FPBLOW[i], xn + (xn - xm) / 100000.0);
    if (hasExtra) low = std::max(low, extra);
    FPBLOW[i] = low;
    FPBUPP[i] = std::min(FPBUPP[i], low + 2.0 * (xn - x1));
    if (!ini[i] || FPSTRT[i] <= xn) FPSTRT[i] = low + (xn - xm);
  };
  const auto lowerHandler = [&](int k, bool hasExtra, double extra) {
    const std::size_t i = betaAt(k);
    // The mirror image: x1 = 0, x2 = 1 and xn = 10 give an upper limit of -0.00001, a lower one of
    // at least -20.00001 and a start of -1.00001.
    double up = std::min(FPBUPP[i], x1 - (x2 - x1) / 100000.0);
    if (hasExtra) up = std::min(up, extra);
    FPBUPP[i] = up;
    FPBLOW[i] = std::max(FPBLOW[i], up - 2.0 * (xn - x1));
    if (!ini[i] || FPSTRT[i] >= x1) FPSTRT[i] = up - (x2 - x1);
  };

  const bool stdLim = INSEQ == DISSEQ.MeanStDLim, covLim = INSEQ == DISSEQ.MeanCovLim;
  if (four && (stdLim || covLim || INSEQ == DISSEQ.RTLim || INSEQ == DISSEQ.RSLim)) {
    // With a coefficient of variation the standard deviation is |mean| times it: 10 and 0.2 give
    // 2, variance 4. Only the two mean sequences read this value.
    const double variance = stdLim ? Av(2) * Av(2) : (std::abs(Av(1)) * Av(2)) * (std::abs(Av(1)) * Av(2));
    // Downwards, so that bounds 4 and 3 have stored their limits and starts before parameters 2
    // and 1 use them; this relies on LISTA being in ascending order.
    for (int k = NFIT; k >= 1 && ISTAT == 0; --k) {
      const std::size_t i = betaAt(k);
      const int p = LISTA[i];
      if (p == 4) {
        if (!spreadFor(k)) return;
        if ((stdLim || covLim) && !fit[0]) {
          // A variance must stay below (upper - mean)(mean - lower). With mean 5, lower bound 0
          // and variance 4 all fixed, the upper bound must exceed 5 + 4/5 = 5.8. If the spread or
          // the lower bound is fitted too, only the mean limits it.
          const bool simple = fit[1] || fit[2];
          upperHandler(k, true, simple ? Av(1) : Av(1) + variance / (Av(1) - Av(3)));
        } else {
          upperHandler(k, false, 0.0);
        }
        lo[3] = FPBLOW[i];
        hi[3] = FPBUPP[i];
        st[3] = FPSTRT[i];
      } else if (p == 3) {
        if (!spreadFor(k)) return;
        if ((stdLim || covLim) && !fit[0]) {
          const bool simple = fit[1] || fit[3];
          lowerHandler(k, true, simple ? Av(1) : Av(1) - variance / (Av(4) - Av(1)));
        } else {
          lowerHandler(k, false, 0.0);
        }
        lo[2] = FPBLOW[i];
        hi[2] = FPBUPP[i];
        st[2] = FPSTRT[i];
      } else if (p == 2 && stdLim) {
        if (!ini[i]) {
          FPSTRT[i] = s;
          // The same variance limit solved for the standard deviation: mean 2 between 0 and 10
          // allows at most sqrt(8 * 2) = 4. The max keeps a mean outside its bounds from giving
          // the root a negative argument.
          if (!fit[0] && !fit[2] && !fit[3])
            FPBUPP[i] = std::min(FPBUPP[i], std::sqrt(std::max((Av(4) - Av(1)) * (Av(1) - Av(3)), 0.0)));
          FPBUPP[i] = std::min(FPBUPP[i], hi[3] - lo[2]);
        }
      } else if (p == 2 && covLim) {
        if (!fit[0] && Av(1) == 0.0) return betaCovUndefined(ISTAT);
        if (!ini[i]) {
          if (!fit[0]) {
            FPSTRT[i] = s / std::abs(Av(1));
            if (FPSTRT[i] > 10000.0) return betaMeanTooSmall("Mean:", Av(1), s, ISTAT);
          } else if (m == 0.0) {
            FPSTRT[i] = 100000.0 * s;
            return betaCovUndefined(ISTAT);
          } else {
            FPSTRT[i] = s / std::abs(m);
            if (FPSTRT[i] > 10000.0) return betaMeanTooSmall("Sample mean:", m, s, ISTAT);
          }
        }
        if (!fit[0] && !fit[2] && !fit[3]) {
          // The standard deviation's limit divided by |mean|; a zero mean has already returned
          // above.
          FPBUPP[i] = std::min(FPBUPP[i],
                               std::sqrt(std::max((Av(4) - Av(1)) * (Av(1) - Av(3)), 0.0)) / std::abs(Av(1)));
        }
        FPBLOW[i] = std::max(FPBLOW[i], 0.0001);
      } else if (p == 1 && (stdLim || covLim)) {
        // A start of exactly 0 would leave the coefficient of variation undefined, so a tiny
        // positive mean replaces it.
        if (!ini[i]) FPSTRT[i] = (covLim && m == 0.0) ? 9.999999747378752e-6 : m;
        // Measured from the highest value the lower bound may take, and below from the lowest the
        // upper bound may take, so the mean stays between them wherever the search moves them.
        FPBLOW[i] = std::max(FPBLOW[i], hi[2] + (x1 - hi[2]) / 100000.0);
        FPBUPP[i] = std::min(FPBUPP[i], lo[3] - (lo[3] - xn) / 100000.0);
        if (stdLim) {
          FPBLOW[i] = std::max(FPBLOW[i], 0.99999 * hi[2]);
          FPBUPP[i] = std::min(FPBUPP[i], 0.99999 * lo[3]);
        }
      } else if (p == 2 && INSEQ == DISSEQ.RTLim) {
        if (!ini[i]) {
          // The moment estimate: bounds 0 and 10, m = 4 and s = 2 give 6 * 4 / 4 - 1 = 5.
          double t = (st[3] - m) * (m - st[2]) / (s * s) - 1.0;
          if (!fit[0]) {
            // Parameter 2 must exceed a fixed parameter 1: with 4 fixed and an estimate of 3 the
            // start becomes 6.
            if (Av(1) >= t) t = 1.5 * Av(1);
            FPSTRT[i] = t;
            FPBLOW[i] = std::max(FPBLOW[i], Av(1) + 0.001);
          } else {
            if (t <= 0.0) t = 1.0;
            FPSTRT[i] = t;
          }
          FPBUPP[i] = std::min(FPBUPP[i], 10000.0);
          st[1] = t;
        }
      } else if (p == 1 && INSEQ == DISSEQ.RTLim) {
        // Splits parameter 2 by where the mean lies: 5 * 4 / 10 = 2 in the example above. st[1]
        // holds the start just chosen, or A's value if that was given or fixed.
        if (!ini[i]) FPSTRT[i] = st[1] * (m - st[2]) / (st[3] - st[2]);
        if (!fit[1]) FPBUPP[i] = std::min(FPBUPP[i], Av(2) - 0.001);
        FPBLOW[i] = 1e-6;
      } else if (p == 2 && INSEQ == DISSEQ.RSLim) {
        if (!ini[i]) {
          // The same example gives 6/10 * 5 = 3 here, and parameter 1 then starts at 3 * 4 / 6 =
          // 2. A sample too spread out for its bounds gives no positive estimate and starts at 1.
          double S = (st[3] - m) / (st[3] - st[2]) * ((m - st[2]) * (st[3] - m) / (s * s) - 1.0);
          if (S <= 0.0) S = 1.0;
          FPSTRT[i] = S;
          st[1] = S;
          FPBLOW[i] = 1e-10;
          FPBUPP[i] = 10000.0;
        }
      } else if (p == 1 && INSEQ == DISSEQ.RSLim) {
        if (!ini[i]) {
          double R = st[1] * (m - st[2]) / (st[3] - m);
          if (R <= 0.0) R = 1.0;
          FPSTRT[i] = R;
        }
        FPBLOW[i] = 1e-10;
        FPBUPP[i] = 10000.0;
      }
    }
  } else if (NPAR == 3 && INSEQ == DISSEQ.LowMostLUp) {
    for (int k = 1; k <= NFIT; ++k) {
      const std::size_t i = betaAt(k);
      const int p = LISTA[i];
      // Not found among the first NFIT entries means fixed. Each parameter here is limited only by
      // the fixed ones, so the order of treatment does not matter.
      const bool modeFixed = std::find(LISTA.begin(), LISTA.begin() + NFIT, 2) == LISTA.begin() + NFIT;
      if (p == 3) {
        if (!spreadFor(k)) return;
        upperHandler(k, modeFixed, Av(2));
      } else if (p == 2) {
        // X(N div 2), the first value for a single one.
        if (!ini[i]) FPSTRT[i] = X[betaAt(std::max(N / 2, 1))];
        const bool lowFixed = std::find(LISTA.begin(), LISTA.begin() + NFIT, 1) == LISTA.begin() + NFIT;
        const bool uppFixed = std::find(LISTA.begin(), LISTA.begin() + NFIT, 3) == LISTA.begin() + NFIT;
        if (lowFixed) FPBLOW[i] = std::max(FPBLOW[i], Av(1));
        if (uppFixed) FPBUPP[i] = std::min(FPBUPP[i], Av(3));
      } else if (p == 1) {
        if (!spreadFor(k)) return;
        lowerHandler(k, modeFixed, Av(2));
      }
    }
  }
  // The final check assigns ISTAT afresh, so an earlier error has to leave here or be lost.
  if (ISTAT != 0) return;
  // A parameter that no handler treats keeps its limits; without an initial
  // value it starts inside them.
  for (int k = 1; k <= NFIT; ++k) {
    const std::size_t i = betaAt(k);
    if (!std::isnan(FPSTRT[i])) continue;
    // Limits beyond 1e20 in size count as absent: 0 to 10 starts at 5, a lone lower limit of 2 at
    // 3, and no limits at 1.
    if (FPBLOW[i] > -1e20 && FPBUPP[i] < 1e20)
      FPSTRT[i] = (FPBLOW[i] + FPBUPP[i]) / 2.0;
    else if (FPBLOW[i] > -1e20)
      FPSTRT[i] = FPBLOW[i] + 1.0;
    else if (FPBUPP[i] < 1e20)
      FPSTRT[i] = FPBUPP[i] - 1.0;
    else
      FPSTRT[i] = 1.0;
  }
  ISTAT = checkFitStarts(INSEQ, NFIT, LISTA, FPSTRT, kBetaSetupSeverity);
}

}  // namespace kestra
