// The triangular distribution (Low, Mode, Upp). Its routines: parameter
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

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void TRIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.LowMeanUpp, DISSEQ.LowMostLUp}, par, 3, ierr)) return;
  const double mode = inseq == DISSEQ.LowMeanUpp ? 3.0 * par[1] - par[0] - par[2] : par[1];
  const double low = par[0];
  const double upp = par[2];
  if (!(low < upp && low <= mode && mode <= upp)) return reject(ierr);
  store(cpar, {low, mode, upp}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void TRIVTZ(double low, double mode, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < upp && low <= mode && mode <= upp)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  const double range = upp - low;
  // A root term is added to its bound as it is: one below the bound's
  // spacing leaves Z on the bound (IERR -1) by itself, and a larger one is a
  // Z inside, however small (a fixed cut at 20 eps put Zs up to 20 units in
  // the last place inside a bound of size 1 onto it).
  // A tail on the far side of the mode, Z = Upp - sqrt((1 - q)(Upp - Mode)(Upp - Low))
  // (and its mirror), is taken as the mode plus its difference from it,
  // (Upp - Mode)(q (Upp - Low) - (Mode - Low))/((Upp - Mode) + root): the
  // same number without subtracting a root near Upp - Low from Upp, which
  // leaves nothing of a Z next to a bound that the mode lies on.
  if (v > 0.0) {
    if (q >= (upp - mode) / range) {
      const double root = std::sqrt((1.0 - q) * (mode - low) * range);
      z = mode - (mode - low) * (q * range - (upp - mode)) / ((mode - low) + root);
    } else {
      z = upp - std::sqrt(q * (upp - mode) * range);
    }
  } else {
    if (q <= (mode - low) / range) {
      z = low + std::sqrt(q * (mode - low) * range);
    } else {
      const double root = std::sqrt((1.0 - q) * (upp - mode) * range);
      z = mode + (upp - mode) * (q * range - (mode - low)) / ((upp - mode) + root);
    }
  }
  if (z == low || z == upp) {
    ierr = -1;
  }
}

namespace {

// The two tails of the triangle at x in [low, upp], each to full relative
// precision: the side that holds x gives its own tail as a square, and the
// other tail is summed from positive parts, (mode - a)/(b - a) plus the
// stretch between the mode and x, never as 1 minus a tail near 1 (which
// loses the digits of a tail that is small because x lies next to the bound
// at the mode's side, a mode on a bound).
void triangleTails(double a, double c, double b, double x, double& F, double& Q) {
  const double range = b - a;
  if (x <= c) {
    const double dl = x - a;
    F = c > a ? dl * dl / ((c - a) * range) : 0.0;
    Q = c > a ? (b - c) / range + (c - x) * ((c - a) + dl) / ((c - a) * range) : 1.0;
  } else {
    const double du = b - x;
    Q = du * du / ((b - c) * range);
    F = (c - a) / range + (x - c) * ((b - c) + du) / ((b - c) * range);
  }
}

}  // namespace

void TRIZTV(double low, double mode, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < upp && low <= mode && mode <= upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  // The tail on Z's side of the mode in logarithms (its square would
  // underflow next to a bound); the other tail where it is the smaller.
  const bool left = z <= mode;
  const double lnSquare = left ? 2.0 * std::log(z - low) - std::log(mode - low) - std::log(upp - low)
                               : 2.0 * std::log(upp - z) - std::log(upp - mode) - std::log(upp - low);
  if (lnSquare <= kLnHalf) {
    v = left ? DISLPV(lnSquare) : -DISLPV(lnSquare);
    return;
  }
  double F = 0.0, Q = 0.0;
  triangleTails(low, mode, upp, z, F, Q);
  v = left ? -DISLPV(std::log(Q)) : DISLPV(std::log(F));
}

// ---- Density and distribution function --------------------------------------

void TRIDDI(int opt, double low, double mode, double upp, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const double a = low, c = mode, b = upp;
  if (!(a < b && a <= c && c <= b)) {
    ierr = 1;
    return;
  }
  if (x < a || x > b) {
    outside(opt, x > b, dens, prob, ierr);
    return;
  }
  if (wantsDensity(opt)) {
    if (x == a || x == b) {
      dens = 0.0;
      if (opt == 6) {
        ierr = 2;
        return;
      }
    } else {
      const double L = x <= c ? std::log(x - a) + std::log(2.0) - std::log(c - a) - std::log(b - a)
                              : std::log(b - x) + std::log(2.0) - std::log(b - c) - std::log(b - a);
      if (!densityFromLog(opt, L, dens, ierr)) {
        return;
      }
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    double F = 0.0, Q = 0.0;
    triangleTails(a, c, b, x, F, Q);
    prob = wantsF(opt) ? F : Q;
  }
}

// ---- Moments ----------------------------------------------------------------

void TRIMOM(std::string_view name, double low, double mode, double upp, double& value, int& ierr) {
  ierr = 0;
  const double a = low, c = mode, b = upp;
  if (!(a < b && a <= c && c <= b)) {
    ierr = 1;
    return;
  }
  // Measured from the lower bound: the moments do not depend on the
  // location, and sums of squares of large bounds would cancel.
  const double dc = c - a, db = b - a;
  const double g = dc * dc + db * db - dc * db;
  switch (which(name)) {
    case Moment::Mean:
      value = a + (dc + db) / 3.0;
      break;
    case Moment::Stdv:
      value = std::sqrt(g / 18.0);
      break;
    case Moment::Skew:
      // sqrt 2 (a + b - 2c)(2a - b - c)(a - 2b + c) / (5 g^1.5), here with a = 0.
      value = std::sqrt(2.0) * (db - 2.0 * dc) * (-db - dc) * (-2.0 * db + dc) / (5.0 * g * std::sqrt(g));
      break;
    case Moment::Kurt:
      value = 2.4;
      break;
    case Moment::Median:
      value = 2.0 * dc >= db ? a + std::sqrt(dc * db / 2.0) : b - std::sqrt((db - dc) * db / 2.0);
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

void TRIZVP(int inseq, std::span<const double>, std::span<const double> cpar, double v, double z, int iopt,
            double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double a = at(cpar, 0), c = at(cpar, 1), b = at(cpar, 2);
  if (!(a < b && a <= c && c <= b)) {
    ierr = 1;
    return;
  }
  const bool left = z <= c;
  if (wantsDzdv(iopt)) {
    double d = 0.0, p = 0.0;
    int st = 0;
    DISSND(2, left ? v : -v, d, p, st);
    const double span2 = left ? (c - a) * (b - a) : (b - c) * (b - a);
    dzdv = std::sqrt(span2) * phiOf(v) / (2.0 * std::sqrt(p));
  }
  if (ipar.empty()) return;
  if (inseq != DISSEQ.LowMostLUp) {
    ierr = -1;
    return;
  }
  std::array<double, 3> g{};
  if (left) {
    const double A = z - a;
    g = {1.0 - (A / 2.0) * (1.0 / (c - a) + 1.0 / (b - a)), A / (2.0 * (c - a)), A / (2.0 * (b - a))};
  } else {
    const double A = b - z;
    g = {A / (2.0 * (b - a)), A / (2.0 * (b - c)), 1.0 - (A / 2.0) * (1.0 / (b - c) + 1.0 / (b - a))};
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
