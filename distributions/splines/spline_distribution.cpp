// The one-dimensional spline distribution: computation parameters from the
// fit of the user's fractiles, and the value, standard normal, density and
// distribution-function answers read from them (see spline_distribution.hpp).
#include "distributions/splines/spline_distribution.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/splines/spline_fit.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {

constexpr int kModeParameters = 1;
constexpr int kModeEvaluation = 2;
constexpr int kInvalidSpline = -888;
constexpr int kMaxNewton = 100;

using kinds::uz;

// Rounds to the nearest integer, halves away from zero; values beyond the
// integer range saturate and NaN gives INT_MIN, which every range check
// rejects.
int roundOption(double v) {
  if (std::isnan(v)) return INT_MIN;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(std::lround(v));
}

// Where the pieces of the computation parameters lie, once the header has
// been checked against the length of cp.
struct Layout {
  int k = 0, m = 0;    // distribution function
  int it = 0, ic = 0;  // 1-based positions of its knots and coefficients
  int kd = 0, md = 0;  // density
  int itd = 0, icd = 0;
};

bool locate(std::span<const double> cp, Layout& l) {
  if (cp.size() < 4) return false;
  SPLLOC(1, cp, l.k, l.m, l.it, l.ic);
  SPLLOC(2, cp, l.kd, l.md, l.itd, l.icd);
  if (l.k < 2 || l.m < 2 || l.kd != l.k - 1 || l.md != l.m - 1) return false;
  const long long need = 2LL * l.k + 4LL * l.m + 1;
  return static_cast<long long>(cp.size()) >= need;
}

std::span<const double> slice(std::span<const double> cp, int pos, long long count) {
  return cp.subspan(uz(pos - 1), uz(count));
}

// Distribution function at x with the outside rule: 0 below the lower bound,
// 1 above the upper bound.
void distributionAt(std::span<const double> cp, const Layout& l, double x, double& value, int& ierr) {
  const auto t = slice(cp, l.it, l.m + l.k);
  if (x > t[uz(l.m + l.k - 1)]) {
    value = 1.0;
    ierr = 0;
    return;
  }
  int ipos = 0;
  SPLEVL(x, ipos, value, l.k, l.m, t, slice(cp, l.ic, l.m), 0, ierr);
}

// 1 - F at x, as the spline with the coefficients 1 - c(i): inside the
// support the B-splines sum to 1, and 1 - c(i) is exact where c(i) is near 1,
// so the upper tail keeps its digits instead of being 1 minus a value near 1.
// 1 below the lower bound, 0 above the upper bound.
void complementAt(std::span<const double> cp, const Layout& l, double x, double& value, int& ierr) {
  const auto t = slice(cp, l.it, l.m + l.k);
  ierr = 0;
  if (x < t[0] || x > t[uz(l.m + l.k - 1)]) {
    value = x < t[0] ? 1.0 : 0.0;
    return;
  }
  const auto c = slice(cp, l.ic, l.m);
  std::vector<double> q(c.size());
  std::transform(c.begin(), c.end(), q.begin(), [](double ci) { return 1.0 - ci; });
  int ipos = 0;
  SPLEVL(x, ipos, value, l.k, l.m, t, q, 0, ierr);
}

void densityAt(std::span<const double> cp, const Layout& l, double x, double& value, int& ierr) {
  int ipos = 0;
  SPLEVL(x, ipos, value, l.kd, l.md, slice(cp, l.itd, l.md + l.kd), slice(cp, l.icd, l.md), 0, ierr);
}

// Reports a failed evaluation (by default: no valid spline) with IERR 1.
void evaluationFailed(int& ierr, int code = kInvalidSpline) {
  SPLERR(kModeEvaluation, code);
  ierr = 1;
}

// The fit with the options of the input vector, and the checks of the
// result against the largest order and coefficient count.
void SPLFIT(std::span<const double> x, std::span<const double> p, std::span<const double> w, double zlow,
            double zupp, const std::vector<double>& opt, SplineHandle& f, SplineHandle& dens, int& status) {
  const int m = roundOption(opt[0]);
  const int iuni = roundOption(opt[1]);
  const int itop = roundOption(opt[2]);
  double shape = opt[3];
  const int iinfl = roundOption(opt[4]);
  const int ileft = roundOption(opt[5]);
  const int iright = roundOption(opt[6]);
  double top = opt[7];
  const int iend = roundOption(opt[8]);
  double rss = 0.0;
  SPFIT1(x, p, w, zlow, zupp, 1.0, m, iend, iuni, itop, top, shape, ileft, iright, iinfl, rss, f, dens,
         status);
  if (status != 0) return;
  if (f->ncoef > SPMBAS || dens->ncoef > SPMBAS) {
    status = 2;
  } else if (f->order > SPMORD || dens->order > SPMORD) {
    status = 1;
  }
}

}  // namespace

void SPLERR(int mode, int icode) {
  if (icode == 0) return;
  struct Known {
    int code;
    bool bothModes;  // known while evaluating too
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {1, false, "SPLINE: Constant SPMORD (max order) exceeded"},
      {2, false, "SPLINE: Constant SPMBAS (max number of basis functions) exceeded"},
      {-1, false, "SPLINE: Illegal method for toppoint"},
      {-2, false, "SPLINE: Illegal number of left inflections"},
      {-3, false, "SPLINE: Illegal number of right inflections"},
      {-4, false, "SPLINE: Illegal number of degrees of freedom"},
      {-5, false, "SPLINE: Illegal shape parameter"},
      {-6, false, "SPLINE: Nonincreasing data"},
      {-8, false, "SPLINE: Illegal weights"},
      {-10, true, "SPLINE: No solution to phase II problem"},
      {-11, true, "SPLINE: Insufficient accuracy"},
      {-13, true, "SPLINE: Unimodal density must be 0 at endpoints"},
      {-71, false, "SPLINE: First fractile is not greater than the lower bound"},
      {-72, false, "SPLINE: Last fractile is not less than the upper bound"},
      {-999, true, "SPLINE: Not enough memory"},
  };
  const bool all = mode == kModeParameters;
  bool known = false;
  for (const Known& k : kKnown) {
    // -70 is both texts of -71 and -72.
    const bool match = k.code == icode || (icode == -70 && (k.code == -71 || k.code == -72));
    if (match && (all || k.bothModes)) {
      MSGPUT(k.text);
      known = true;
    }
  }
  if (!known) {
    MSGPUT("SPLINE: Undefined ERROR:$$$$$$$$");
    MSGFLDINT(icode);
  }
  MSGUSE(-1);
}

void SPLLOC(int iwhich, std::span<const double> cp, int& k, int& m, int& it, int& ic) {
  if ((iwhich != 1 && iwhich != 2) || cp.size() < 4) return;
  const int kf = roundOption(cp[0]), kd = roundOption(cp[1]);
  const int mf = roundOption(cp[2]), md = roundOption(cp[3]);
  // Header values far outside any real spline would overflow the sums; they
  // give positions the callers' length check rejects.
  const auto bad = [](int v) { return v < 0 || v > 1000000; };
  if (bad(kf) || bad(kd) || bad(mf) || bad(md)) {
    k = kf;
    m = mf;
    it = INT_MAX;
    ic = INT_MAX;
    return;
  }
  if (iwhich == 1) {
    k = kf;
    m = mf;
    it = 5;
    ic = mf + kf + kd + md + 5;
  } else {
    k = kd;
    m = md;
    it = mf + kf + 5;
    ic = 2 * mf + kf + kd + md + 5;
  }
}

void SPLEVL(double x, int& ipos, double& val, int k, int m, std::span<const double> t,
            std::span<const double> c, int /*iown*/, int& ierr) {
  if (k <= 0 || m <= 0 || t.size() < uz(static_cast<long long>(m) + k) || c.size() < uz(m)) {
    ierr = kInvalidSpline;
    return;
  }
  SPVAL(x, ipos, val, k, m, t, c, ierr);
}

void SP1PAR(std::span<const double> pin, int& ncp, std::span<double> cp, int& ierr) {
  ierr = 0;
  // Unpack the input vector, refusing what does not fit before copying.
  if (pin.size() < 3) {
    MSGPUT("SP1PAR:Too few input values, should be at least:$$$$$$$$$");
    MSGFLDINT(15);
    MSGUSE(5);
    ierr = 1;
    return;
  }
  const int n = roundOption(pin[2]);
  if (n < 1 || n > SP1_MAX_FRACTILES) {
    MSGPUT("SPLINE: Illegal number of fractiles:$$$$$$$$$$");
    MSGFLDINT(n);
    MSGPUT("The number of fractiles must be from 1 to $$$$$");
    MSGFLDINT(SP1_MAX_FRACTILES);
    MSGUSE(-1);
    ierr = 1;
    return;
  }
  const long long need = 3LL * n + 12;
  if (static_cast<long long>(pin.size()) < need) {
    MSGPUT("SP1PAR:Too few input values, should be at least:$$$$$$$$$");
    MSGFLDINT(static_cast<int>(need));
    MSGUSE(5);
    ierr = 1;
    return;
  }
  const double zlow = pin[0], zupp = pin[1];
  const auto x = pin.subspan(3, uz(n));
  const auto p = pin.subspan(uz(3 + n), uz(n));
  const auto w = pin.subspan(uz(3 + 2LL * n), uz(n));
  const std::vector<double> opt(pin.begin() + 3 + 3 * n, pin.begin() + 3 + 3 * n + 9);

  SplineHandle f, dens;
  int status = 0;
  SPLFIT(x, p, w, zlow, zupp, opt, f, dens, status);
  if (status != 0) {
    SPLERR(kModeParameters, status);
    ierr = 1;
    return;
  }
  const int k = f->order, m = f->ncoef;
  const int kd = dens->order, md = dens->ncoef;
  const long long length = k + kd + 2LL * m + 2LL * md + 4;
  const long long room = std::min<long long>(ncp, static_cast<long long>(cp.size()));
  if (room < length) {
    MSGPUT("SP1PAR:Not enough space for computation parameters, should be:$$$$$$$$$");
    MSGFLDINT(static_cast<int>(length));
    MSGUSE(5);
    ierr = 1;
    return;
  }
  ncp = static_cast<int>(length);
  std::size_t pos = 0;
  cp[pos++] = k;
  cp[pos++] = kd;
  cp[pos++] = m;
  cp[pos++] = md;
  for (double v : f->knots) cp[pos++] = v;
  for (double v : dens->knots) cp[pos++] = v;
  for (double v : f->coefs) cp[pos++] = v;
  for (double v : dens->coefs) cp[pos++] = v;
}

void SP1CII(int k, int m, std::span<const double> t, std::span<const double> c, std::span<const double> cd,
            double zlow, double zupp, double v, double& z, int& ierr) {
  ierr = 0;
  double dens = 0.0, prob = 0.0;
  int st = 0;
  // Above the median the search runs on 1 - F, the upper tail PHI(-V): a
  // target 1 - PHI(-V) near 1 is matched to 1e-12 by any F within 1e-12 of
  // 1, far from the fractile.
  const bool upper = v > 0.0;
  NORDDI(2, 0.0, 1.0, upper ? -v : v, dens, prob, st);
  if (st != 0) {
    MSGPUT("SPLINE:Normal dist. could not be computed at:$$$$$$$$$$$$");
    MSGFLDDBL(v);
    MSGUSE(2);
    ierr = 1;
    return;
  }
  const double target = prob;
  if (k < 2 || m < 2 || t.size() < uz(static_cast<long long>(m) + k)) {
    evaluationFailed(ierr);
    return;
  }
  std::vector<double> complement;
  if (upper) {
    complement.resize(c.size());
    std::transform(c.begin(), c.end(), complement.begin(), [](double ci) { return 1.0 - ci; });
  }
  const std::span<const double> g = upper ? std::span<const double>(complement) : c;
  const auto td = t.subspan(1);
  double a = zlow, b = zupp;
  double x = a + (b - a) * 0.5;
  int iposF = 0, iposD = 0;
  const double tau = (std::fabs(zlow) + std::fabs(zupp)) * 10.0 * SVMACHD(3);
  const double lnTarget = std::log(target);
  // Both searches stop on a relative match of the target and keep the target
  // inside [a, b]; the tail searched falls with x above the median.
  const auto reached = [&](double fv) { return std::fabs(1.0 - fv / target) <= 1e-12; };
  const auto narrow = [&](double fv) { ((fv > target) != upper ? b : a) = x; };

  for (int iter = 1; iter <= kMaxNewton; ++iter) {
    double fv = 0.0, dv = 0.0;
    SPLEVL(x, iposF, fv, k, m, t, g, 0, st);
    if (st == 0) SPLEVL(x, iposD, dv, k - 1, m - 1, td, cd, 0, st);
    if (st != 0) {
      evaluationFailed(ierr, st);
      return;
    }
    // The stops (F within 1e-12 of its target, a step below 1e-10) leave the
    // point up to that far from the fractile, which is much next to a bound
    // that the fractile lies within 1e-10 of. From there the search goes on,
    // the bracket kept, until the point no longer moves: Newton steps on the
    // probability itself once it is within a factor e^0.5 of its target (where
    // those on its logarithm creep up from below), on the logarithm before,
    // and halving where a step leaves the bracket.
    const auto finalPoint = [&]() {
      double xp = x, fp = fv, dp = dv;
      for (int polish = 0; polish < 60 && fp > 0.0 && dp > 0.0 && fp != target; ++polish) {
        ((fp > target) != upper ? b : a) = xp;
        const double ratio = std::log(fp) - lnTarget;
        const double s = (std::fabs(ratio) < 0.5 ? fp - target : fp * ratio) / (upper ? -dp : dp);
        double next = xp - s;
        if (!(a < next && next < b)) next = 0.5 * (a + b);
        if (next == a || next == b || std::fabs(next - xp) <= 2.0 * SVMACHD(3) * std::fabs(xp)) break;
        xp = next;
        int e1 = 0, e2 = 0;
        SPLEVL(xp, iposF, fp, k, m, t, g, 0, e1);
        SPLEVL(xp, iposD, dp, k - 1, m - 1, td, cd, 0, e2);
        if (e1 != 0 || e2 != 0) break;
      }
      return xp;
    };
    if (reached(fv)) {
      z = finalPoint();
      return;
    }
    narrow(fv);
    if (fv < 0.0 || dv <= 0.0) {
      MSGPUT(fv < 0.0 ? "SPLINE:Prob. < 0 detected in SP1CII (Newton iteration)"
                      : "SPLINE:Density <= 0 detected in SP1CII (Newton iteration)");
      MSGUSE(2);
      ierr = 1;
      return;
    }
    const double step = fv * (std::log(fv) - lnTarget) / (upper ? -dv : dv);
    const double next = x - step;
    // A small step that leaves the bracket is no sign of convergence: next
    // to a bound a fractile may lie far closer to it than 1e-10.
    if (std::fabs(step) < 1e-10 && a < next && next <= b) {
      z = finalPoint();
      return;
    }
    // A bracket of two neighbouring numbers holds the fractile: the one
    // nearer the Newton estimate (a bound when the fractile rounds to it).
    const double mid = (a + b) * 0.5;
    if (mid == a || mid == b) {
      z = std::fabs(next - a) <= std::fabs(next - b) ? a : b;
      return;
    }
    x = (a < next && next <= b) ? next : mid;
  }

  // Plain bisection from the bounds. It also stops when the midpoint no
  // longer moves, so that a tolerance below the spacing of the numbers
  // cannot hold it.
  a = zlow;
  b = zupp;
  double fv = 0.0;
  iposF = 0;
  do {
    x = (a + b) * 0.5;
    SPLEVL(x, iposF, fv, k, m, t, g, 0, st);
    if (st != 0) {
      evaluationFailed(ierr, st);
      return;
    }
    if (reached(fv)) {
      z = x;
      return;
    }
    if (x == a || x == b) break;
    narrow(fv);
  } while (std::fabs(b - a) > tau);

  MSGPUT("SPLINE:Maximum iterations:$$$$$$ exceeded in SP1CII");
  MSGFLDINT(kMaxNewton);
  MSGPUT("Simple bisection also failed. Target probability:");
  MSGADDDBL(1, target, "Pretty", 0);
  MSGPUT("Value reached:");
  MSGADDDBL(1, fv, "Pretty", 0);
  MSGADDTXT(1, "at point:");
  MSGADDDBL(1, x, "Pretty", 0);
  MSGUSE(2);
  ierr = 1;
}

void SP1VTZ(std::span<const double> cp, double v, double& z, int& ierr) {
  ierr = 0;
  Layout l;
  if (!locate(cp, l)) {
    evaluationFailed(ierr);
    return;
  }
  const auto t = slice(cp, l.it, l.m + l.k);
  const double zlow = t[0];
  const double zupp = t[uz(l.m + l.k - 1)];
  double result = 0.0;
  SP1CII(l.k, l.m, t, slice(cp, l.ic, l.m), slice(cp, l.icd, l.md), zlow, zupp, v, result, ierr);
  if (ierr != 0) return;
  z = result;
  if (z == zlow || z == zupp) ierr = -1;
}

void SP1ZTV(std::span<const double> cp, double z, double& v, int& ierr) {
  ierr = 0;
  Layout l;
  if (!locate(cp, l)) {
    evaluationFailed(ierr);
    return;
  }
  // SP1ZCR: the standard normal fractile from the logarithm of F(Z).
  double f = 0.0;
  int st = 0;
  distributionAt(cp, l, z, f, st);
  if (st != 0) {
    evaluationFailed(ierr, st);
    return;
  }
  // Above the median from 1 - F, whose upper tail F itself cannot hold.
  if (f > 0.5) {
    double q = 0.0;
    complementAt(cp, l, z, q, st);
    if (st != 0) {
      evaluationFailed(ierr, st);
      return;
    }
    v = -DISLPV(q > 0.0 ? std::log(std::min(q, 1.0)) : -HUGE_VAL);
    return;
  }
  // Rounding may leave F a hair below 0 near the lower bound.
  const double lp = f > 0.0 ? std::log(std::min(f, 1.0)) : -HUGE_VAL;
  v = DISLPV(lp);
}

void SP1DDI(int iopt, std::span<const double> cp, double x, double& d1, double& d2, int& ierr) {
  ierr = 0;
  Layout l;
  if (!locate(cp, l)) {
    evaluationFailed(ierr);
    return;
  }
  int st = 0;
  if (iopt != 2 && iopt != 3) {
    double f = 0.0;
    densityAt(cp, l, x, f, st);
    if (st != 0) {
      evaluationFailed(ierr, st);
      return;
    }
    if (iopt == 6) {
      if (f > 0.0) {
        d1 = std::log(f);
      } else {
        ierr = 1;
      }
    } else {
      d1 = f;
    }
  }
  if (iopt == 2 || iopt == 3 || iopt == 4 || iopt == 5) {
    const bool lowerTail = iopt == 2 || iopt == 4;
    double f = 0.0;
    (lowerTail ? distributionAt : complementAt)(cp, l, x, f, st);
    if (st != 0) {
      evaluationFailed(ierr, st);
      return;
    }
    d2 = f;
  }
}

}  // namespace kestra
