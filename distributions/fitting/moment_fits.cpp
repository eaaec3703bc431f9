// The moment fits.
#include "distributions/fitting/moment_fits.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

constexpr double kPi = std::numbers::pi;
// The Euler-Mascheroni constant, about 0.5772, not the base of the natural logarithm.
constexpr double kEuler = std::numbers::egamma;

// Adds a number to a message under construction, so each use stands between the MSGPUT that begins
// the text and the MSGUSE that ends it.
void pretty(double value) { MSGADDDBL(1, value, "Pretty", 0); }

// A lower bound at or above the lowest observation leaves data outside the
// support of every fitted law.
bool lowerBoundRefused(double low, double xmin, int& ISTAT) {
  // Equality is refused too. The comparison is false for a NaN, so a NaN bound also ends in a
  // refusal.
  if (low < xmin) return false;
  MSGPUT("Cannot fit since supplied lower bound:");
  pretty(low);
  MSGADDTXT(1, "is greater or equal lower bound for dataset:");
  pretty(xmin);
  MSGUSE(1);
  ISTAT = 1;
  return true;
}

// The mirror of lowerBoundRefused: the highest observation must lie strictly below the bound, and
// a NaN bound is refused.
bool upperBoundRefused(double upp, double xmax, int& ISTAT) {
  if (xmax < upp) return false;
  MSGPUT("Cannot fit since supplied upper bound:");
  pretty(upp);
  MSGADDTXT(1, "is less or equal upper bound for dataset:");
  pretty(xmax);
  MSGUSE(1);
  ISTAT = 1;
  return true;
}

// Mean and standard deviation, or mean and coefficient of variation, into
// the first two positions; false (after the message) when the coefficient of
// variation of a zero mean is asked for.
bool meanAndSpread(bool coefficient, double m, double s, std::span<double> PAR, int& ISTAT) {
  // Stored before the zero test below, so a refused coefficient of variation still leaves the mean
  // in PAR[0].
  PAR[0] = m;
  if (!coefficient) {
    PAR[1] = s;
    return true;
  }
  if (m == 0.0) {
    MSGPUT("Cannot return Coef-of-Var since");
    MSGADDTXT(1, "Mean is estimated as zero");
    MSGUSE(1);
    ISTAT = 1;
    return false;
  }
  // The absolute value keeps the coefficient positive for a negative mean: m = -4 and s = 2 give
  // 0.5.
  PAR[1] = s / std::abs(m);
  return true;
}

// The sequences given by mean and spread (with a lower bound or limits).
bool byMeanAndSpread(int INSEQ, double m, double s, std::span<double> PAR, int& ISTAT, bool& handled) {
  // HANDLED tells whether INSEQ is one of these six sequences. The return value is false only for
  // a refusal, so an unserved sequence gives true with HANDLED false and PAR untouched. The fits
  // below ignore both and rely on ISTAT. Only positions 0 and 1 are written, which leaves bounds
  // in later positions alone.
  const bool stdSeq = INSEQ == DISSEQ.MeanStD || INSEQ == DISSEQ.MeanStDLow || INSEQ == DISSEQ.MeanStDLim;
  const bool covSeq = INSEQ == DISSEQ.MeanCoV || INSEQ == DISSEQ.MeanCoVLow || INSEQ == DISSEQ.MeanCovLim;
  handled = stdSeq || covSeq;
  if (!handled) return true;
  return meanAndSpread(covSeq, m, s, PAR, ISTAT);
}

}  // namespace

void NORFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void GUMFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  if (INSEQ == DISSEQ.AlphaB) {
    // The Gumbel's standard deviation is pi/(sqrt(6) alpha), its mean B + gamma/alpha.
    const double alpha = kPi / (2.449489742783178 * SSTDEV);
    // Alpha comes first because the location depends on it. A mean of 10 and a standard deviation
    // of 1 give alpha of about 1.2825 and a location of about 10 - 0.45 = 9.55.
    PAR[0] = alpha;
    PAR[1] = SMEAN - kEuler / alpha;
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void STUFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT) {
  (void)INSEQ;
  ISTAT = 0;
  // The variance nu/(nu - 2) of the standard Student-t exceeds 1 for every nu.
  if (SSTDEV <= 1.0) {
    MSGPUT("Cannot fit since standard deviation of");
    MSGADDTXT(1, "data set:");
    pretty(SSTDEV);
    MSGADDTXT(1, "is less or equal 1.0.");
    MSGADDTXT(1, "The Student-t distribution requires");
    MSGADDTXT(1, "a standard deviation > 1");
    MSGUSE(1);
    ISTAT = 1;
    return;
  }
  // Solves s2 = nu/(nu - 2) for nu. With s2 = 2, nu = 4/1 = 4, and 4/(4 - 2) gives 2 back. The
  // refusal above keeps the divisor positive; nu grows without limit as the standard deviation
  // nears 1.
  const double s2 = SSTDEV * SSTDEV;
  PAR[0] = 2.0 * s2 / (s2 - 1.0);
  PAR[1] = SMEAN;
}

void HERFT3(int INSEQ, double SMEAN, double SSTDEV, double SSKEW, double SKURT, std::span<double> PAR,
            int& ISTAT) {
  (void)INSEQ;
  ISTAT = 0;
  // The four sample moments are themselves the parameters, so they are copied in order.
  PAR[0] = SMEAN;
  PAR[1] = SSTDEV;
  PAR[2] = SSKEW;
  PAR[3] = SKURT;
}

void OVAFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT) {
  (void)INSEQ;
  ISTAT = 0;
  PAR[0] = SMEAN;
  // The half-width of the support: a mean of 5 and a standard deviation of 1.5 give 3, hence a
  // support from 2 to 8.
  PAR[1] = 2.0 * SSTDEV;
  // Data outside the fitted support are worth a warning, not a refusal.
  const double low = SMEAN - 2.0 * SSTDEV;
  const double upp = SMEAN + 2.0 * SSTDEV;
  // PAR is already set and ISTAT stays 0 in both branches. When the data overrun both ends, only
  // the lower one is reported.
  if (low >= SXMIN) {
    MSGPUT("Warning: Lowest value of data set:");
    pretty(SXMIN);
    MSGADDTXT(1, "is less or equal lower bound of fitted");
    MSGADDTXT(1, "distribution :");
    pretty(low);
    MSGUSE(1);
  } else if (SXMAX >= upp) {
    MSGPUT("Warning: Highest value of data set:");
    pretty(SXMAX);
    MSGADDTXT(1, "is greater or equal upper bound of fitted");
    MSGADDTXT(1, "distribution :");
    pretty(upp);
    MSGUSE(1);
  }
}

void TRIFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT) {
  (void)SSTDEV;
  ISTAT = 0;
  const double low = PAR[0], upp = PAR[2];
  // Both bounds are tested before PAR is written, so a refusal leaves it as given. A refused lower
  // bound ends the test, so at most one message is issued.
  if (lowerBoundRefused(low, SXMIN, ISTAT) || upperBoundRefused(upp, SXMAX, ISTAT)) return;
  if (INSEQ == DISSEQ.LowMeanUpp) PAR[1] = SMEAN;
  // The mean of a triangular law is (low + mode + upp)/3, solved here for the mode: bounds 0 and
  // 10 with mean 4 give 12 - 0 - 10 = 2.
  if (INSEQ == DISSEQ.LowMostLUp) PAR[1] = 3.0 * SMEAN - low - upp;
}

void BETFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  // The sequence decides where the bounds sit: positions 0 and 2 around the mode, otherwise
  // positions 2 and 3 after the two fitted parameters.
  const bool modeSeq = INSEQ == DISSEQ.LowMostLUp;
  const double low = modeSeq ? PAR[0] : PAR[2];
  const double upp = modeSeq ? PAR[2] : PAR[3];
  if (lowerBoundRefused(low, SXMIN, ISTAT) || upperBoundRefused(upp, SXMAX, ISTAT)) return;
  if (modeSeq) {
    // Inverts mean = (low + 4 mode + upp)/6. Bounds 0 and 10 with mean 4 give (24 - 10)/4 = 3.5.
    PAR[1] = (6.0 * SMEAN - low - upp) / 4.0;
    return;
  }
  if (INSEQ == DISSEQ.RTLim || INSEQ == DISSEQ.RSLim) {
    // T is the sum of the two beta shape parameters, and the mean's relative position between the
    // bounds splits it. Bounds 0 and 1, mean 0.5 and standard deviation 0.25 give t = 2·2 - 1 = 3
    // and a first shape of 1.5; the second position then takes 3 for RTLim or 1.5 for RSLim.
    const double t = ((SMEAN - low) / SSTDEV) * ((upp - SMEAN) / SSTDEV) - 1.0;
    PAR[0] = (SMEAN - low) * t / (upp - low);
    PAR[1] = INSEQ == DISSEQ.RTLim ? t : t * (upp - SMEAN) / (upp - low);
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void GGAFT3(int INSEQ, double SMEAN, double SSTDEV, double SSKEW, double SXMIN, std::span<double> PAR,
            int& ISTAT) {
  (void)INSEQ;
  (void)SMEAN;
  (void)SSTDEV;
  (void)SSKEW;
  // ISTAT is the only output here; PAR is read for its bound and never written.
  ISTAT = 0;
  // No closed form: the start values of the set-up are the answer.
  lowerBoundRefused(PAR[3], SXMIN, ISTAT);
}

void WBLFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const double low = PAR[2];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.DeltBetLow || INSEQ == DISSEQ.AlpBetaLow) {
    // The order must match the MeanStDLow sequence named in the WBLPAR call: mean, standard
    // deviation, lower bound.
    const std::array<double, 3> moments{SMEAN, SSTDEV, low};
    std::array<double, 3> cpar{};
    int ncpar = 0, status = 0;
    WBLPAR(DISSEQ.MeanStDLow, moments, ncpar, cpar, status);
    // The conversion has said why it failed; no parameters are made up.
    if (status != 0) {
      ISTAT = 1;
      return;
    }
    // The power turns the multiplier c of x^beta into a scale a with c·x^beta = (x/a)^beta. For c
    // = 4 and beta = 2, a = 4^(-1/2) = 0.5.
    PAR[0] = INSEQ == DISSEQ.DeltBetLow ? cpar[0] : std::pow(cpar[0], -1.0 / cpar[1]);
    PAR[1] = cpar[1];
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void RAYFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  (void)SSTDEV;
  ISTAT = 0;
  const double low = PAR[1];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.MeanLow) PAR[0] = SMEAN;
  // The mean lies theta·sqrt(pi/2) above the bound, so an excess of 2.5 gives theta of about
  // 1.995.
  if (INSEQ == DISSEQ.ThetaLow) PAR[0] = std::sqrt(2.0 / kPi) * (SMEAN - low);
}

// Only reports and sets ISTAT; the caller must itself return before using the spread. It stands
// outside the unnamed namespace because the header declares it.
void refuseParetoSpread(double SD, double meanAboveLow, int& ISTAT) {
  MSGPUT("The standard deviation of the dataset must");
  MSGADDTXT(1, "be greater than mean-lower bound");
  MSGADDTXT(1, "for KsiP to be positive");
  MSGPUT("Standard deviation:");
  pretty(SD);
  MSGPUT("Mean-Lower bound:");
  pretty(meanAboveLow);
  MSGUSE(1);
  ISTAT = 1;
}

void PARFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  (void)INSEQ;
  ISTAT = 0;
  const double low = PAR[2];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (SMEAN - low >= SSTDEV) return refuseParetoSpread(SSTDEV, SMEAN - low, ISTAT);
  // The squared ratio of mean excess to standard deviation equals 1 - 2 ksi. The refusal above
  // keeps r below 1 and so ksi positive, below one half. An excess of 3 and a standard deviation
  // of 5 give r = 0.6, ksi = 0.32 and a scale of 3·0.68 = 2.04.
  const double r = (SMEAN - low) / SSTDEV;
  const double ksi = (1.0 - r * r) / 2.0;
  PAR[0] = (SMEAN - low) * (1.0 - ksi);
  PAR[1] = ksi;
}

void ONSFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const double low = PAR[1];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.MeanLow) PAR[0] = SMEAN;
  // Because two estimates are averaged, the fitted law need not reproduce either moment exactly.
  // With Low 0, mean 1 and standard deviation 1 they are about 1.659 and 1.253, giving 1.456.
  if (INSEQ == DISSEQ.SigmaLow) {
    // A half-normal above Low has the standard deviation Sigma sqrt(1 - 2/pi)
    // and the mean Low + Sigma sqrt(2/pi): the estimates of Sigma from each
    // are averaged. The constant of the first is sqrt(1 - 2/pi), the one
    // that the library's own moments of the distribution hold.
    PAR[0] = (SSTDEV / math::kSqrtOneMinus2OverPi + math::kSqrtPiOver2 * (SMEAN - low)) / 2.0;
  }
}

void MAXFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  (void)SSTDEV;
  ISTAT = 0;
  const double low = PAR[1];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.MeanLow) PAR[0] = SMEAN;
  // The mean excess is 2 theta/sqrt(pi); an excess of 2 gives theta of about 1.772.
  if (INSEQ == DISSEQ.ThetaLow) PAR[0] = (std::sqrt(kPi) / 2.0) * (SMEAN - low);
}

void LGNFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const double low = PAR[2];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.SigmaMuLow) {
    // The coefficient of variation measured above the bound. Sigma squared is ln(1 + r·r), and
    // DLNREL forms it without first rounding 1 + r·r, which would lose a small r. For r = 1 and a
    // mean excess of 2, sigma is about 0.833 and mu about 0.693 - 0.347 = 0.347.
    const double r = SSTDEV / (SMEAN - low);
    const double sigma = std::sqrt(DLNREL(r * r));
    PAR[0] = sigma;
    PAR[1] = std::log(SMEAN - low) - sigma * sigma / 2.0;
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void IGAFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const double low = PAR[2];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.KsiLambLow) {
    // The variance is d^3/lambda, so d = 2 and a standard deviation of 4 give lambda = 8/16 = 0.5.
    const double d = SMEAN - low;
    PAR[0] = d;
    PAR[1] = d * d * d / (SSTDEV * SSTDEV);
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void GAMFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const double low = PAR[2];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.KLambdaLow) {
    // Mean excess k/lambda and variance k/lambda^2 are solved together: d = 6 and a standard
    // deviation of 3 give k = 4 and lambda = 6/9.
    const double d = SMEAN - low;
    PAR[0] = (d / SSTDEV) * (d / SSTDEV);
    PAR[1] = d / (SSTDEV * SSTDEV);
    return;
  }
  bool handled = false;
  byMeanAndSpread(INSEQ, SMEAN, SSTDEV, PAR, ISTAT, handled);
}

void EXPFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  (void)SSTDEV;
  ISTAT = 0;
  const double low = PAR[1];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.MeanLow) PAR[0] = SMEAN;
  // The rate is the reciprocal of the mean excess: mean 5 above a bound of 1 gives 0.25. The bound
  // check keeps the divisor positive, as a mean is not below the lowest observation.
  if (INSEQ == DISSEQ.RateLow) PAR[0] = 1.0 / (SMEAN - low);
}

void CHIFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT) {
  (void)SSTDEV;
  ISTAT = 0;
  const double low = PAR[1];
  if (lowerBoundRefused(low, SXMIN, ISTAT)) return;
  if (INSEQ == DISSEQ.MeanLow) PAR[0] = SMEAN;
  // A chi-square law's mean equals its degrees of freedom, so the excess is used unrounded: mean
  // 7.5 with bound 1 gives 6.5.
  if (INSEQ == DISSEQ.DoFLow) PAR[0] = SMEAN - low;
}

}  // namespace kestra
