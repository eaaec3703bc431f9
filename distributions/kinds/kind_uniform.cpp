// The uniform distribution on [Low, Upp]. Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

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
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void UNIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.Limits, DISSEQ.MeanLow, DISSEQ.MeanStD, DISSEQ.MeanCoV}, par, 2, ierr)) {
    return;
  }
  double low = par[0];
  double upp = par[1];
  if (inseq == DISSEQ.MeanLow) {
    low = par[1];
    // The mean is the midpoint, so Mean 5 with Low 2 gives Upp 8.
    upp = 2.0 * par[0] - par[1];
  } else if (inseq != DISSEQ.Limits) {
    // The half width is sqrt(3) standard deviations, because the deviation is the width over
    // sqrt(12). Mean 10 with deviation 2 gives about [6.54, 13.46].
    upp = par[0] + math::kSqrt3 * stdDev(inseq, DISSEQ.MeanCoV, par);
    low = 2.0 * par[0] - upp;
  }
  // Written as a negation so that a NaN is refused too, along with a zero deviation or a mean at
  // or below Low.
  if (!(low < upp)) return reject(ierr);
  store(cpar, {low, upp}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void UNIVTZ(double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < upp)) {
    ierr = 1;
    return;
  }
  // The logarithm of the smaller normal tail, at most ln 0.5; taking -|v| keeps precision for
  // large positive v, where the lower probability rounds to 1.
  const double b = DISVLP(-std::fabs(v));
  // A tail too small for exp puts z on the bound itself with ierr 0. UNIZTV refuses such a z, so
  // this value does not convert back.
  if (b <= -K().DISLNBIG) {
    z = v > 0.0 ? upp : low;
    return;
  }
  const double f = std::exp(b);
  // The tail fraction is measured from the nearer bound; at v = 0 it is 0.5 and z is the midpoint.
  z = v <= 0.0 ? low + f * (upp - low) : upp - f * (upp - low);
}

void UNIZTV(double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  const double c = (z - low) / (upp - low);
  // The quotient can underflow to zero although z > low, for example z = 1e-100 on [0, 1e300]; its
  // logarithm would be infinite.
  if (c == 0.0) {
    tooCloseMessage("Error from UNIZTV: The Uniform", z, true);
    ierr = 2;
    return;
  }
  // In the upper half the distance to upp is used, since c near 1 loses digits. For z = 9 on [0,
  // 10] this takes ln 0.1 and gives v near +1.28.
  if (c > 0.5) {
    v = -DISLPV(std::log((upp - z) / (upp - low)));
    return;
  }
  v = DISLPV(std::log(c));
}

// ---- Density and distribution function --------------------------------------

void UNIDDI(int opt, double low, double upp, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(low < upp)) {
    ierr = 1;
    return;
  }
  if (x < low || x > upp) {
    outside(opt, x > upp, dens, prob, ierr);
    return;
  }
  // Option 6 asks for the logarithm of the density and leaves prob untouched.
  if (opt == 6) {
    dens = -std::log(upp - low);
    return;
  }
  if (wantsDensity(opt)) {
    dens = 1.0 / (upp - low);
  }
  if (wantsF(opt)) {
    prob = (x - low) / (upp - low);
  } else if (wantsQ(opt)) {
    // Computed from upp directly, as 1 - F would lose the digits of a small upper tail.
    prob = (upp - x) / (upp - low);
  }
}

// ---- Moments ----------------------------------------------------------------

void UNIMOM(std::string_view name, double low, double upp, double& value, int& ierr) {
  ierr = 0;
  if (!(low < upp)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
    case Moment::Median:
      value = (low + upp) / 2.0;
      break;
    case Moment::Stdv:
      // The divisor is sqrt(12): [0, 6] gives about 1.732.
      value = (upp - low) / 3.4641016151377544;
      break;
    case Moment::Skew:
      value = 0.0;
      break;
    case Moment::Kurt:
      value = 1.8;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void UNIZVP(int, std::span<const double>, std::span<const double> cpar, double v, double, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double>, int& ierr) {
  ierr = 0;
  const double low = at(cpar, 0), upp = at(cpar, 1);
  if (!(low < upp)) {
    ierr = 1;
    return;
  }
  // Follows from z = Low + (Upp - Low) PHI(v), the map UNIVTZ applies.
  if (wantsDzdv(iopt)) dzdv = (upp - low) * phiOf(v);
  // No parameter derivatives are produced here; a request for them gets -1, with dzdv already set
  // if it was wanted.
  if (!ipar.empty()) ierr = -1;
}

}  // namespace kestra
