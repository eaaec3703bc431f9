// The Weibull distribution F = 1 - exp(-Delta (z - Low)^Beta). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <string_view>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/digamma.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

double WBLRAT(double beta, int& ierr) {
  ierr = 0;
  const double x = 2.0 / beta;
  // Only 2/beta is tested against the argument range of DGAMMA; a NaN fails the test as well.
  if (!(x >= DISCONST.DISGAMXMIN && x <= DISCONST.DISGAMXMAX)) {
    ierr = 1;
    return 0.0;
  }
  const double g1 = DGAMMA(1.0 / beta);
  // Equals GAMMA(1 + 2/beta) / GAMMA(1 + 1/beta)^2, the second moment of Z - Low over its squared
  // mean, rewritten with x GAMMA(x) = GAMMA(1 + x). Beta 1 gives 2.
  return 2.0 * beta * DGAMMA(x) / (g1 * g1);
}

void WBLPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.DeltBetLow, DISSEQ.AlpBetaLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, par, 3,
              ierr)) {
    return;
  }
  double delta = par[0];
  double beta = par[1];
  if (inseq == DISSEQ.AlpBetaLow) {
    if (!(par[0] > 0.0)) return reject(ierr);
    // Delta = Alpha^-Beta, so that Delta (z - Low)^Beta equals ((z - Low)/Alpha)^Beta. Alpha 2
    // with Beta 3 gives 0.125.
    delta = std::exp(-beta * std::log(par[0]));
  } else if (inseq != DISSEQ.DeltBetLow) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoVLow, par);
    if (!(par[0] > par[2] && sd > 0.0)) return reject(ierr);
    const double m = par[0] - par[2];
    // One plus the squared coefficient of variation of Z - Low, which depends on beta alone. Mean
    // 3, Low 1 and deviation 1 give m = 2 and g = 1.25.
    const double g = (sd / m) * (sd / m) + 1.0;

    // Bracketed secant on WBLRAT(beta) = g; WBLRAT decreases as beta grows.
    // Not the library's zero finder: this iteration starts from 10 and 100 (or
    // 1), stops when two successive iterates agree to 1e-8 relatively, rejects
    // a failed WBLRAT mid-way and gives up with its message after 40 steps;
    // Brent's search stops on an absolute bracket width and has no limit, so
    // the shapes it finds differ in their last digits and the failures change.
    double blo = 2.01 / DISCONST.DISGAMXMAX;
    double bhi = 1000000.0;
    int st1 = 0;
    int st2 = 0;
    // With blo at 2.01 / DISGAMXMAX, the argument 2/blo falls just inside the upper limit that
    // WBLRAT tests.
    const double gBlo = WBLRAT(blo, st1);
    const double gBhi = WBLRAT(bhi, st2);
    // From here on the root stays between blo and bhi; a ratio that the end points do not enclose
    // has no solution in the range and is refused.
    if (st1 != 0 || st2 != 0 || !(g >= gBhi && g <= gBlo)) return reject(ierr);
    double x0 = 10.0;
    double g0 = WBLRAT(x0, st1);
    double x1 = 0.0;
    // A ratio above g means that beta is still too small, so the root lies above 10 and the second
    // point is 100; otherwise it is 1.
    if (g0 > g) {
      blo = 10.0;
      x1 = 100.0;
    } else {
      bhi = 10.0;
      x1 = 1.0;
    }
    double g1 = WBLRAT(x1, st1);
    if (g1 > g)
      blo = x1;
    else
      bhi = x1;
    int iteration = 2;
    // Starting from zero makes the first relative change exactly 1, so the loop cannot stop before
    // it has evaluated a new point.
    double xprev = 0.0;
    for (;;) {
      double x = 0.0;
      // Equal ordinates would divide by zero in the secant step, so the bracket is halved instead.
      if (g0 == g1) {
        x = 0.5 * (blo + bhi);
      } else {
        x = x0 - (g0 - g) * (x0 - x1) / (g0 - g1);
        // A secant step that leaves the bracket is replaced by its midpoint.
        if (x < blo || x > bhi) x = 0.5 * (blo + bhi);
      }
      if (x < 0.0) return reject(ierr);
      if (std::fabs((x - xprev) / x) < 1e-8) {
        beta = x;
        break;
      }
      const double gx = WBLRAT(x, st1);
      if (st1 != 0) return reject(ierr);
      if (gx > g)
        blo = x;
      else
        bhi = x;
      // Drops the older point; the secant uses the latest two, which need not enclose the root,
      // while blo and bhi do.
      x0 = x1;
      g0 = g1;
      x1 = x;
      g1 = gx;
      xprev = x;
      ++iteration;
      if (iteration > 40) {
        MSGPUT("Too many iterations when calculating Beta");
        MSGUSE(1);
        ierr = 1;
        return;
      }
    }
    const double rb = 1.0 / beta;
    if (!(rb >= DISCONST.DISGAMXMIN && rb <= DISCONST.DISGAMXMAX)) return reject(ierr);
    // The logarithm of (GAMMA(1 + 1/beta) / m)^beta, which gives the distribution the mean Low +
    // m. Beta 1 with m = 2 gives Delta 0.5.
    const double exponent = beta * (std::log(DGAMMA(rb) / beta) - std::log(m));
    if (exponent > DISCONST.DISLNBIG) return reject(ierr);
    delta = std::exp(exponent);
  }
  // Applies to every input sequence, and also catches a Delta that underflowed to zero in exp.
  if (!(delta > 0.0 && beta > 0.0)) return reject(ierr);
  store(cpar, {delta, beta, par[2]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void WBLVTZ(double delta, double beta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0)) {
    ierr = 1;
    return;
  }
  // Solves Delta (z - Low)^Beta = -ln S in logarithms, with S = PHI(-v). For v = 0, Delta 1, Beta
  // 1 and Low 0, z is ln 2, about 0.693.
  z = low + std::exp((DISLML(-v) - std::log(delta)) / beta);
  // The increment can vanish in rounding when Low is large; z is still returned, but WBLZTV would
  // refuse it because it needs z > low.
  if (z == low) {
    ierr = -1;
  }
}

void WBLZTV(double delta, double beta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double a = -delta * std::pow(z - low, beta);
  // The power can underflow, as for z - low = 1e-200 with Beta 2; S would then be 1 and v minus
  // infinity.
  if (a == 0.0) {
    tooCloseMessage("Error from WBLZTV: The Weibull", z, false);
    ierr = 2;
    return;
  }
  // DISLPV turns ln S into the normal value of the upper tail, which is -v; hence the sign.
  v = -DISLPV(a);
}

// ---- Density and distribution function --------------------------------------

void WBLDDI(int opt, double delta, double beta, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0)) {
    ierr = 1;
    return;
  }
  // Low itself counts as outside, which keeps ln(y) below finite.
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double y = x - low;
  // This is ln S; both the density and the tail probabilities are built from it.
  const double u = -delta * std::pow(y, beta);
  if (wantsDensity(opt) &&
      !densityFromLog(opt, u + std::log(delta * beta) + (beta - 1.0) * std::log(y), dens, ierr)) {
    return;
  }
  expTails(opt, u, prob);
}

// ---- Moments ----------------------------------------------------------------

void WBLMOM(std::string_view name, double delta, double beta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0)) {
    ierr = 1;
    return;
  }
  if (which(name) == Moment::Median) {
    // The median solves Delta y^Beta = ln 2: Delta 1 with Beta 2 gives y near 0.833.
    value = low + std::exp((math::kLnLn2 - std::log(delta)) / beta);
    return;
  }
  // The scale passed is Delta^(-1/Beta), so Delta 4 with Beta 2 gives 0.5.
  GGAMOM(name, 1.0, beta, std::exp(-std::log(delta) / beta), low, value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

void WBLZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double delta = at(cpar, 0), beta = at(cpar, 1);
  if (!(delta > 0.0 && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double lnls = DISLML(-v);  // ln(-ln S)
  // Differentiates F(z) = PHI(v): the normal density over S, divided by Delta Beta y^(Beta - 1),
  // with y written in terms of v.
  if (wantsDzdv(iopt))
    dzdv = DISMLR(-v) * std::exp(-(beta - 1.0) * (lnls - std::log(delta)) / beta) / (delta * beta);
  if (ipar.empty()) return;
  // The distance z - Low is rebuilt from v, so the argument z is not used.
  const double y = std::exp((lnls - std::log(delta)) / beta);
  (void)z;
  std::array<double, 3> g{};
  if (inseq == DISSEQ.DeltBetLow) {
    // Derivatives of Low + y at fixed v, in the order of the input parameters; the one for Low is
    // 1 as y does not depend on it.
    g = {-y / (delta * beta), -y * std::log(y) / beta, 1.0};
  } else if (inseq == DISSEQ.AlpBetaLow) {
    const double alpha = at(par, 0);
    if (!(alpha > 0.0 && at(par, 1) > 0.0)) {
      ierr = 1;
      return;
    }
    g = {y / alpha, -y * lnls / (beta * beta), 1.0};
  } else if (inseq == DISSEQ.MeanStDLow || inseq == DISSEQ.MeanCoVLow) {
    const double mean = at(par, 0), low = at(par, 2), m = mean - low;
    const double sd = inseq == DISSEQ.MeanStDLow ? at(par, 1) : at(par, 1) * std::fabs(mean);
    if (!(m > 0.0 && sd > 0.0)) {
      ierr = 1;
      return;
    }
    const double c = sd / m;
    const double psi1 = DPSI(1.0 + 1.0 / beta), psi2 = DPSI(1.0 + 2.0 / beta);
    // D is the derivative of beta with respect to c, from differentiating WBLRAT(beta) = 1 + c^2;
    // it is negative, as psi2 exceeds psi1.
    const double D = beta * beta * c / ((1.0 + c * c) * (psi1 - psi2));
    // A is the derivative of y with respect to c at fixed m, through beta.
    const double A = y * (psi1 - lnls) * D / (beta * beta);
    if (inseq == DISSEQ.MeanStDLow) {
      // Mean and Low act through m, which scales y and changes c = sd / m. Their derivatives add
      // up to 1, since moving both equally shifts z by the same amount.
      g = {y / m - c * A / m, A / m, 1.0 - y / m + c * A / m};
    } else {
      // Here the deviation grows with |Mean|, so the Mean's effect on c is -c Low / (Mean m) and
      // vanishes for Low = 0.
      g = {y / m - c * A * low / (mean * m), std::fabs(mean) * A / m, 1.0 - y / m + c * A / m};
    }
  } else {
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
