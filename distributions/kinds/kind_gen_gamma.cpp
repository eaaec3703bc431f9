// The generalised gamma distribution (Alpha, B, C, Low). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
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

void GGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  copyChecked(
      inseq, DISSEQ.AlBCLow, par, 4,
      [](std::span<const double> p) { return p[0] > 0.0 && p[1] != 0.0 && p[2] > 0.0; }, ncpar, cpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void GGAVTZ(double alpha, double b, double c, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  double x = 0.0;
  CHIVTZ(2.0 * alpha, 0.0, b > 0.0 ? v : -v, x, ierr);
  if (ierr <= 0) {
    z = c * std::pow(x / 2.0, 1.0 / b) + low;
  }
}

void GGAZTV(double alpha, double b, double c, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double e = b * (std::log(z - low) - std::log(c)) + kLn2;
  if (e > K().DISLNBIG) {
    ierr = 2;
    return;
  }
  // 2 ((z - Low)/C)^B as a power where it is a normal double: exp of the
  // logarithm would carry the rounding of a logarithm of the order of ln 2
  // Alpha, which large shapes magnify sqrt(Alpha) times in V.
  const double p = 2.0 * std::pow((z - low) / c, b);
  CHIZTV(2.0 * alpha, 0.0, p >= std::numeric_limits<double>::min() && std::isfinite(p) ? p : std::exp(e), v,
         ierr);
  if (b < 0.0 && ierr <= 0) {
    v = -v;
  }
}

// ---- Density and distribution function --------------------------------------

void GGADDI(int opt, double alpha, double b, double c, double low, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double z = (x - low) / c;
  const double zb = std::pow(z, b);
  if (wantsDensity(opt)) {
    const double L = std::log(std::fabs(b) / c) + (alpha * b - 1.0) * std::log(z) - zb - std::lgamma(alpha);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    int sel;
    if (wantsF(opt)) {
      sel = b > 0.0 ? 1 : 2;
    } else {
      sel = b > 0.0 ? 2 : 1;
    }
    double r = 0.0;
    CHILPR(sel, 2.0 * alpha, 0.0, 2.0 * zb, r, ierr);
    prob = std::exp(r);
  }
}

// ---- Moments ----------------------------------------------------------------

namespace {

// Gamma(x) for an argument inside the gamma function's range; false otherwise.
bool gammaInRange(double x, double& g) {
  if (!(x > K().DISGAMXMIN && x <= K().DISGAMXMAX) || (x <= 0.0 && x == std::floor(x))) {
    return false;
  }
  g = DGAMMA(x);
  return true;
}

}  // namespace

void GGAMOM(std::string_view name, double alpha, double b, double c, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  const Moment mm = which(name);
  if (mm == Moment::Median || mm == Moment::None) {
    ierr = 3;
    return;
  }
  double g0 = 0.0;
  if (!(alpha < K().DISGAMXMAX) || !gammaInRange(alpha, g0)) {
    ierr = 2;
    return;
  }
  std::array<double, 5> raw{};
  for (int r = 1; r <= order(mm); ++r) {
    double gr = 0.0;
    // E[X^(r/b)] is finite only for alpha + r/b > 0 (b < 0: a heavy upper tail).
    if (!(alpha + r / b > 0.0) || !gammaInRange(alpha + r / b, gr)) {
      ierr = 2;
      return;
    }
    raw[static_cast<std::size_t>(r)] = gr / g0;
  }
  fromRawMoments(mm, low, c, raw[1], raw[2], raw[3], raw[4], value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

namespace kinds {

// d/dAlpha of the generalised gamma fractile (Alpha, B, C, Low) at (v, z).
double ggaAlphaDerivative(double alpha, double b, double c, double low, double v, double z, int& ierr) {
  const double w = (z - low) / c;
  const double wb = std::pow(w, b);
  const double s = b > 0.0 ? 1.0 : -1.0;
  double d = 0.0, G = 0.0;
  int st = 0;
  DISSND(2, b > 0.0 ? v : -v, d, G, st);
  const double lpd = CHILPD(2.0 * alpha, 0.0, 2.0 * wb, ierr);
  if (ierr != 0) {
    return 0.0;
  }
  return -s * 2.0 * G * (c / std::fabs(b)) *
         std::exp(std::lgamma(alpha) + wb + (1.0 - alpha * b) * std::log(w)) * lpd;
}

double ggaDzdv(double alpha, double b, double c, double low, double v, double z) {
  const double w = (z - low) / c;
  return (c / std::fabs(b)) * std::exp(K().DISLNRSQ2PI - 0.5 * v * v + std::lgamma(alpha) + std::pow(w, b) -
                                       (alpha * b - 1.0) * std::log(w));
}

}  // namespace kinds

void GGAZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double alpha = at(cpar, 0), b = at(cpar, 1), c = at(cpar, 2), low = at(cpar, 3), y = z - low;
  if (!(low < z && alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  if (wantsDzdv(iopt)) dzdv = ggaDzdv(alpha, b, c, low, v, z);
  if (ipar.empty()) return;
  if (inseq != DISSEQ.AlBCLow) {
    ierr = -1;
    return;
  }
  const double w = y / c;
  const double dAlpha = ggaAlphaDerivative(alpha, b, c, low, v, z, ierr);
  if (ierr != 0) return;
  const std::array<double, 4> g = {dAlpha, -y * std::log(w) / b, w, 1.0};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
