// The Gumbel distribution of largest values (Alpha, B). Its routines: parameter
// conversion, value transformations, density and distribution function,
// moments, fractile derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void GUMPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanStD, DISSEQ.MeanCoV, DISSEQ.AlphaB}, par, 2, ierr)) return;
  double alpha = par[0];
  double b = par[1];
  // The mean and standard deviation of a Gumbel variable are B + Euler's constant/Alpha and
  // pi/(sqrt(6) Alpha). Alpha must be solved first because B needs it. Mean 10 and standard
  // deviation 2 give Alpha = 0.6413 and B = 10 - 0.9001 = 9.0999.
  if (inseq != DISSEQ.AlphaB) {
    const double sd = stdDev(inseq, DISSEQ.MeanCoV, par);
    if (!(sd > 0.0)) return reject(ierr);
    alpha = DISCONST.DISPISQ6 / sd;
    b = par[0] - DISCONST.DISEULER / alpha;
  }
  if (!(alpha > 0.0)) return reject(ierr);
  store(cpar, {alpha, b}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void GUMVTZ(double alpha, double b, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  // F = exp(-exp(-Alpha (z - B))) solved for z, with DISLML(v) standing for ln(-ln F). At v = 0 it
  // is ln(ln 2) = -0.3665, so z lies 0.3665/Alpha above B, the median that GUMMOM returns.
  z = b - DISLML(v) / alpha;
}

void GUMZTV(double alpha, double b, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  // x is ln(-ln F), the same quantity GUMVTZ starts from. It falls as z rises: large positive x is
  // the lower tail, large negative x the upper one.
  const double x = -alpha * (z - b);
  // Outside this range exp(x), which is -ln F, would underflow in the upper tail or overflow in
  // the lower one. The negated test also catches a NaN z.
  if (!(x >= K().DISLNTINY && x <= K().DISLNBIG)) {
    tooCloseMessage("Error from GUMZTV: The Gumbel", z, true);
    ierr = 2;
    return;
  }
  v = normalOfLogLog(x);
}

// ---- Density and distribution function --------------------------------------

void GUMDDI(int opt, double alpha, double b, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  const double u = alpha * (x - b);
  const double v = std::exp(-u);
  // The density is Alpha exp(-u - v), formed as a logarithm so that a large v in the lower tail is
  // subtracted before any exponential is taken. A failure here leaves prob unset.
  if (wantsDensity(opt) && !densityFromLog(opt, std::log(alpha) - u - v, dens, ierr)) {
    return;
  }
  const double f = std::exp(-v);
  if (wantsF(opt)) {
    prob = f;
  } else if (wantsQ(opt)) {
    double q = 1.0 - f;
    // Where F is close to 1 the difference loses its digits: v = 1e-17 gives f = 1 and q = 0. The
    // product form of 1 - exp(-v) keeps them and returns about 1e-17.
    if (q < 0.001) {
      q = v * SVEXPM1X(-v);
    }
    prob = q;
  }
}

// ---- Moments ----------------------------------------------------------------

void GUMMOM(std::string_view name, double alpha, double b, double& value, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = b + K().DISEULER / alpha;
      break;
    case Moment::Stdv:
      value = K().DISPISQ6 / alpha;
      break;
    case Moment::Skew:
      // Skewness and kurtosis do not depend on Alpha or B, which only scale and shift the
      // variable. The kurtosis is not reduced by 3, so a normal variable would have 3.
      value = 1.139547;
      break;
    case Moment::Kurt:
      value = 5.4;
      break;
    case Moment::Median:
      value = b - math::kLnLn2 / alpha;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void GUMZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double alpha = at(cpar, 0), b = at(cpar, 1);
  const double c = alpha * (z - b);
  // phi(v) over the density at z; the exponent is the negated one of GUMDDI. This is set before
  // the parameter derivatives, so it stands even if those are refused below.
  if (wantsDzdv(iopt)) dzdv = phiOf(v) * std::exp(std::exp(-c) + c) / alpha;
  if (ipar.empty()) return;
  std::array<double, 2> g{};
  if (inseq == DISSEQ.MeanStD) {
    const double mean = at(par, 0), sd = at(par, 1);
    if (!(sd > 0.0)) {
      ierr = 1;
      return;
    }
    // At fixed v, z is the mean plus the standard deviation times a constant, so that constant, (z
    // - mean)/sd, is the second derivative.
    g = {1.0, (z - mean) / sd};
  } else if (inseq == DISSEQ.MeanCoV) {
    const double mean = at(par, 0), cov = at(par, 1);
    if (!(cov > 0.0 && mean != 0.0)) {
      ierr = 1;
      return;
    }
    // With a fixed coefficient of variation z is proportional to the mean. Mean 10, coefficient
    // 0.2 and z = 14 give 14/10 = 1.4 and 4/0.2 = 20. A zero mean would leave the first ratio
    // undefined.
    g = {z / mean, (z - mean) / cov};
  } else if (inseq == DISSEQ.AlphaB) {
    if (!(alpha > 0.0)) {
      ierr = 1;
      return;
    }
    // At fixed v the product Alpha (z - B) is constant, so raising Alpha pulls z towards B.
    g = {-(z - b) / alpha, 1.0};
  } else {
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
