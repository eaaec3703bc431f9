// The POD distribution (Median, Beta, Low). Its routines: parameter conversion,
// value transformations, density and distribution function, moments, fractile
// derivatives and direct inverse, where it has them.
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

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void PODPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.MedBetaLow, par, 3, [](std::span<const double> p) { return p[2] < p[0] && p[1] > 0.0; },
      ncpar, cpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void PODVTZ(double median, double beta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < median && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double c = (DISVLP(v) - DISVLP(-v)) / beta;
  if (!(c <= K().DISLNBIG)) {
    ierr = 2;
    return;
  }
  // The distance from Low in one exponential: it underflows only where the
  // value itself rounds to the bound, which is then the answer.
  z = low + std::exp(c + std::log(median - low));
  if (z == low) ierr = -1;
}

void PODZTV(double median, double beta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(z > low && low < median && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double d = std::pow((z - low) / (median - low), beta);
  v = -DISLPV(-std::log1p(d));
}

// ---- Density and distribution function --------------------------------------

void PODDDI(int opt, double median, double beta, double low, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  const double m = median, b = beta;
  if (!(low < m && b > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double f = std::log((x - low) / (m - low));
  const double g = b * f;
  if (wantsDensity(opt)) {
    // ln(1 + e^-g) + g, kept finite for either sign of g.
    const double softplus = g > 0.0 ? std::log1p(std::exp(-g)) + g : std::log1p(std::exp(g));
    const double L = (b - 1.0) * f + std::log(b) - std::log(m - low) - 2.0 * softplus;
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt)) {
    prob = x < m ? std::exp(g) / (std::exp(g) + 1.0) : 1.0 / (1.0 + std::exp(-g));
  } else if (wantsQ(opt)) {
    prob = x < m ? 1.0 / (1.0 + std::exp(g)) : std::exp(-g) / (std::exp(-g) + 1.0);
  }
}

// ---- Moments ----------------------------------------------------------------

void PODMOM(std::string_view name, double median, double beta, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(low < median && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const Moment mm = which(name);
  if (mm == Moment::Median) {
    value = median;
    return;
  }
  if (mm == Moment::None) {
    ierr = 3;
    return;
  }
  burrFamily(mm, low, median - low, 1.0, beta, 1.0, value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

void PODZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double median = at(cpar, 0), beta = at(cpar, 1), low = at(cpar, 2), y = z - low;
  if (!(low < z && median > low && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double w = y / (median - low);
  if (wantsDzdv(iopt)) {
    const double wb = std::pow(w, beta);
    dzdv = phiOf(v) * (median - low) * (1.0 + wb) * (1.0 + wb) / (beta * std::pow(w, beta - 1.0));
  }
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MedBetaLow) {
    ierr = -1;
    return;
  }
  const std::array<double, 3> g = {w, -y * std::log(w) / beta, (median - z) / (median - low)};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
