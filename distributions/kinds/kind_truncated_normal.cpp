// The truncated normal distribution (Mu, Sigma, Low, Upp). Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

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

void TNOPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MuSigmaLim, DISSEQ.MuCoVLim}, par, 4, ierr)) return;
  const double sigma = stdDev(inseq, DISSEQ.MuCoVLim, par);
  if (!(sigma > 0.0 && par[2] < par[3])) return reject(ierr);
  store(cpar, {par[0], sigma, par[2], par[3]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void TNOVTZ(double mu, double sigma, double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  // In standard units, mirrored so that the interval does not lie wholly
  // above 0; then ln PHI keeps every probability of the interval
  // representable however far out it lies.
  double a = (low - mu) / sigma, b = (upp - mu) / sigma, w = v;
  const bool mirrored = a > 0.0;
  if (mirrored) {
    std::swap(a, b);
    a = -a;
    b = -b;
    w = -v;
  }
  const double la = DISVLP(a), lb = DISVLP(b);
  double sign = 0.0;
  // ln(PHI(b) - PHI(a)), the interval's content.
  const double lc = DISLSE(lb, la, 1.0, -1.0, sign);
  if (!(lc > -K().DISBIG) || !std::isfinite(lc)) {
    ierr = 1;
    return;
  }
  // The fractile x from ln PHI(x) below the median and from ln(1 - PHI(x))
  // above it: PHI(x) = PHI(a) + p C = PHI(b) - q C with C the content, p and
  // q the two tails at w, each sum taken on its exact side.
  const double lqa = DISVLP(-a), lqb = DISVLP(-b);
  const double lp = DISVLP(w) + lc, lq = DISVLP(-w) + lc;
  double x;
  const double lx = w <= 0.0 ? DISLSE(la, lp, 1.0, 1.0, sign) : DISLSE(lb, lq, 1.0, -1.0, sign);
  // A tail content that moves the fractile less than the rounding of its
  // bound leaves it on the bound.
  const double edge = w <= 0.0 ? a : b;
  if ((w <= 0.0 ? lp : lq) <
      K().DISLNRSQ2PI - 0.5 * edge * edge + std::log(1e-17 * (1.0 + std::fabs(edge)))) {
    x = edge;
  } else if (lx <= -kLn2) {
    x = DISLPV(lx);
  } else {
    const double lqx = w <= 0.0 ? DISLSE(lqa, lp, 1.0, -1.0, sign) : DISLSE(lqb, lq, 1.0, 1.0, sign);
    x = -DISLPV(lqx);
  }
  // Rounding must not carry the fractile outside its interval.
  x = std::clamp(x, a, b);
  if (mirrored) x = -x;
  z = std::clamp(mu + sigma * x, low, upp);
  if (z == low || z == upp) {
    ierr = -1;
  }
}

namespace {

// ln(PHI(e + sgn d) - PHI(e)) sgn, the normal content between a bound e and a point at
// distance d >= 0 from it (sgn +1: above it, -1: below), for a small d:
// phi(e) times the integral of exp(-sgn e s - s^2/2) over [0, d], whose series
// sum_k He_k(e) (-sgn)^k d^(k+1)/(k+1)! keeps the precision that a difference
// of two values of PHI loses.
double normalSliver(double e, double d, double sgn) {
  double sum = 0.0, h0 = 1.0, h1 = e, term = d, sign = 1.0;
  for (int k = 0; k < 10; ++k) {
    const double he = k == 0 ? h0 : h1;
    sum += sign * he * term;
    if (k >= 1) {
      const double h2 = e * h1 - k * h0;
      h0 = h1;
      h1 = h2;
    }
    term *= d / (k + 2);
    sign *= -sgn;
  }
  return K().DISLNRSQ2PI - 0.5 * e * e + std::log(sum);
}

// ln F and ln(1 - F) at Z, each from its own side (no tail as 1 minus the
// other): in standard units, mirrored so that the interval does not lie
// wholly above 0, where ln PHI would round to 0; the distances to the bounds
// are taken from Z itself, so that a Z next to a bound keeps its tail.
// Status 2 when neither logarithm is below 0 (an interval whose content
// cannot be represented).
void truncatedNormalLogTails(double mu, double sigma, double low, double upp, double z, double& lnF,
                             double& lnQ, int& ierr) {
  double a = (low - mu) / sigma, b = (upp - mu) / sigma, x = (z - mu) / sigma;
  double dl = (z - low) / sigma, du = (upp - z) / sigma;
  const bool mirrored = a > 0.0;
  if (mirrored) {
    std::swap(a, b);
    a = -a;
    b = -b;
    x = -x;
    std::swap(dl, du);
  }
  const double la = DISVLP(a), lb = DISVLP(b), lx = DISVLP(x);
  double sign = 0.0;
  const double D = DISLSE(lb, la, 1.0, -1.0, sign);
  auto near = [](double e, double d) { return d * (std::fabs(e) + 1.0) < 0.05; };
  // ln of the contents below and above Z, relative to the interval's.
  const double g = (near(a, dl) ? normalSliver(a, dl, 1.0) : DISLSE(lx, la, 1.0, -1.0, sign)) - D;
  const double h = (near(b, du) ? normalSliver(-b, du, 1.0) : DISLSE(lb, lx, 1.0, -1.0, sign)) - D;
  if (!(g < 0.0 || h < 0.0)) {
    ierr = 2;
    return;
  }
  lnF = std::fmin(mirrored ? h : g, 0.0);
  lnQ = std::fmin(mirrored ? g : h, 0.0);
}

}  // namespace

void TNOZTV(double mu, double sigma, double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  double lnF = 0.0, lnQ = 0.0;
  truncatedNormalLogTails(mu, sigma, low, upp, z, lnF, lnQ, ierr);
  if (ierr != 0) return;
  v = lnF <= lnQ ? DISLPV(lnF) : -DISLPV(lnQ);
}

// ---- Density and distribution function --------------------------------------

void TNODDI(int opt, double mu, double sigma, double low, double upp, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  if (x <= low || x >= upp) {
    outside(opt, x >= upp, dens, prob, ierr);
    return;
  }
  // ln of the interval's content, from the side where PHI is small: an
  // interval far in the upper tail has a content that PHI(Upp) - PHI(Low)
  // rounds to 0.
  double a = (low - mu) / sigma, b = (upp - mu) / sigma;
  if (a > 0.0) {
    const double t = a;
    a = -b;
    b = -t;
  }
  double sign = 0.0;
  const double lnContent = DISLSE(DISVLP(b), DISVLP(a), 1.0, -1.0, sign);
  if (!(lnContent > -K().DISBIG) || !std::isfinite(lnContent)) {
    ierr = 1;
    return;
  }
  const double z = (x - mu) / sigma;
  if (wantsDensity(opt)) {
    double ld = 0.0, unused = 0.0;
    int st = 0;
    DISSND(6, z, ld, unused, st);
    const double L = ld - std::log(sigma) - lnContent;
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    // Both tails from their own sides: a difference of PHI values next to a
    // bound in the upper tail keeps nothing of the small one.
    double lnF = 0.0, lnQ = 0.0;
    truncatedNormalLogTails(mu, sigma, low, upp, x, lnF, lnQ, ierr);
    if (ierr != 0) return;
    prob = wantsF(opt) ? std::exp(lnF) : std::exp(lnQ);
  }
}

// ---- Moments ----------------------------------------------------------------

void TNOMOM(std::string_view name, double mu, double sigma, double low, double upp, double& value,
            int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  const Moment mm = which(name);
  if (mm == Moment::Median || mm == Moment::None) {
    ierr = 3;
    return;
  }
  // In standard units x = (Z - mu)/sigma on [alpha, beta], measured from the
  // point of the interval nearest 0, where the density is largest, so that a
  // narrow interval far in a tail keeps its moments (formulas in Phi(beta) -
  // Phi(alpha) cancel there). Beyond where e^(-(x^2 - x0^2)/2) drops below
  // 1e-320 nothing is left to integrate.
  const double alpha = (low - mu) / sigma, beta = (upp - mu) / sigma;
  const double x0 = std::clamp(0.0, alpha, beta);
  auto weight = [&](double u) { return std::exp(-u * (x0 + 0.5 * u)); };
  // |u| (|x0| + |u|/2) = 737 at |u| = sqrt(x0^2 + 1474) - |x0|, without its cancellation.
  const double far = 1474.0 / (std::fabs(x0) + std::sqrt(x0 * x0 + 1474.0));
  const double ua = std::fmax(alpha - x0, -far);
  const double ub = std::fmin(beta - x0, far);
  const LocalMoments m = panelMoments(weight, ua, ub, 256);
  fromLocalMoments(mm, mu + sigma * x0, sigma, m, value, ierr);
}

// ---- Fractile derivatives ---------------------------------------------------

void TNOZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double mu = at(cpar, 0), sigma = at(cpar, 1), low = at(cpar, 2), upp = at(cpar, 3);
  if (!(sigma > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  const double alpha = (low - mu) / sigma, beta = (upp - mu) / sigma, zz = (z - mu) / sigma;
  if (wantsDzdv(iopt)) {
    double sign = 0.0;
    const double lnContent = DISLSE(DISVLP(beta), DISVLP(alpha), 1.0, -1.0, sign);
    dzdv = sigma * std::exp(lnContent - (v - zz) * (v + zz) / 2.0);
  }
  if (ipar.empty()) return;
  double d = 0.0, S = 0.0, P = 0.0;
  int st = 0;
  DISSND(2, -v, d, S, st);
  DISSND(2, v, d, P, st);
  const double GL = S * std::exp(-(alpha * alpha - zz * zz) / 2.0);
  const double GU = P * std::exp(-(beta * beta - zz * zz) / 2.0);
  const double dSigma = zz - alpha * GL - beta * GU;
  std::array<double, 4> g{};
  if (inseq == DISSEQ.MuSigmaLim) {
    g = {1.0 - GL - GU, dSigma, GL, GU};
  } else if (inseq == DISSEQ.MuCoVLim) {
    const double pmu = at(par, 0);
    if (!(sigma > 0.0) || pmu == 0.0) {
      ierr = 1;
      return;
    }
    g = {1.0 - GL - GU + dSigma * sigma / pmu, std::fabs(pmu) * dSigma, GL, GU};
  } else {
    ierr = -1;
    return;
  }
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
