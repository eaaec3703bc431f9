// The RFCRC design-point method.
#include "analysis/form/methods/rfcrc_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <cstdio>
#include <cstdlib>

#include "analysis/debug/debug_output.hpp"
#include "analysis/form/search/brent_search.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_heap.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {
namespace rfcrc {

// Longest first step from the start point.
constexpr double kFirstStepLimit = 10.0;
// Most steps of one ray search before it gives up finding a sign change; each
// step is at least GA/(0.38 GN) long or grows with the RF step, so a root
// within reach is bracketed long before.
constexpr int kRayExpansionLimit = 100;

double distance(std::span<const double> x, std::span<const double> y) {
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) s += (x[i] - y[i]) * (x[i] - y[i]);
  return std::sqrt(s);
}

bool finite(std::span<const double> x) {
  return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

// The working vectors of one run, N doubles each, from the heap.
struct Vectors {
  SearchHeapDoubles block;
  std::span<double> u, unew, grad, alpha, c, d, p, q;
  bool allocate(int n) {
    if (!block.allocate(8LL * n)) return false;
    std::span<double> all = block.span();
    std::span<double>* parts[] = {&u, &unew, &grad, &alpha, &c, &d, &p, &q};
    for (int k = 0; k < 8; ++k) *parts[k] = all.subspan(static_cast<std::size_t>(k) * n, n);
    return true;
  }
};

}  // namespace rfcrc
}  // namespace

void RFCPRT(int mode, bool& header, int iter, double beta, double delu, double funv, int nfun, int ngrad,
            char stp) {
  if (mode != 1 && mode != 2 && mode != 3 && mode != 6) return;
  if (header) {
    std::string head = " ITER     BETA        DELU       FUNV     NFUN NGRAD STP";
    DBGLIN(head);
    header = false;
  }
  std::string line = " " + fortranI(iter, 3) + "  " + fortranF(beta, 10, 4) + " " +
                     fortranE(delu, 11, 2, 0, 1) + " " + fortranE(funv, 11, 2, 0, 1) + " " +
                     fortranI(nfun, 4) + "  " + fortranI(ngrad, 4) + "   " + stp;
  DBGLIN(line);
}

void rfcrcIterate(int n, std::span<const double> u0, const RfcrcSettings& settings,
                  const RfcrcEvaluation& evaluate, std::span<double> ustar, double& beta, double& g,
                  std::span<double> grad, RfcrcCounts& counts, int& status) {
  using namespace rfcrc;
  counts = RfcrcCounts{};
  status = 0;
  Vectors v;
  if (!v.allocate(n)) {
    status = 1;
    return;
  }
  std::array<double, RCBRMIN_STATE_SIZE> record{};
  const int mode = settings.printMode;
  bool header = true;
  int arcCount = 0;
  int rayCount = 0;
  int& iter = counts.iter;

  // One evaluation; a failure, a value that is not a number or (when asked
  // for) a gradient that is not finite ends the search.
  const auto eval = [&](bool withGradient, std::span<const double> at, double& value) {
    int st = 0;
    evaluate(withGradient, at, value, v.grad, st);
    if (st != 0) {
      status = st;
      return false;
    }
    if (!std::isfinite(value) || (withGradient && !finite(v.grad))) {
      status = 1;
      return false;
    }
    return true;
  };
  // The gradient norm and unit gradient; a zero gradient leaves the RF step
  // without a direction and ends the search.
  double gn = 0.0;
  const auto unitGradient = [&]() {
    gn = formNorm(v.grad);
    if (gn == 0.0) {
      status = 1;
      return false;
    }
    for (int i = 0; i < n; ++i) v.alpha[i] = v.grad[i] / gn;
    return true;
  };

  // Start.
  iter = 1;
  std::copy(u0.begin(), u0.begin() + n, v.u.begin());
  double gu = 0.0;
  if (!eval(true, v.u, gu) || !unitGradient()) return;
  double betaU = formNorm(v.u);
  bool flag = betaU != 0.0;
  double t = 0.0;
  double dstep = 0.0;
  const double au = formDot(v.alpha, v.u);
  if (betaU != 0.0) {
    t = -au / betaU;
    dstep = gu / gn - au;
  } else {
    dstep = gu / gn;
  }
  if (std::fabs(dstep) > kFirstStepLimit) dstep = formSign(kFirstStepLimit, dstep);
  for (int i = 0; i < n; ++i) v.unew[i] = -dstep * v.alpha[i];
  double delu = distance(v.unew, v.u);
  double cosa = t;
  std::copy(v.unew.begin(), v.unew.end(), v.u.begin());
  double deluPrev = delu;
  char stp = 'R';

  const auto finish = [&](std::span<const double> at, double value, char kind, int ngrad, double printed) {
    std::copy(at.begin(), at.end(), ustar.begin());
    beta = formNorm(at);
    g = value;
    std::copy(v.grad.begin(), v.grad.end(), grad.begin());
    counts.nfun = iter + arcCount + rayCount;
    counts.ngrad = ngrad;
    counts.stp = kind;
    if (mode != 0) RFCPRT(1, header, iter, beta, delu, printed, counts.nfun, ngrad, kind);
    status = 0;
  };

  for (;;) {
    counts.nfun = iter + arcCount + rayCount;
    counts.ngrad = iter;
    counts.stp = stp;
    RFCPRT(mode, header, iter, betaU, delu, gu, counts.nfun, iter, stp);
    if (std::getenv("ZZ_PRINT"))
      std::fprintf(stderr, "it %d beta %.12g delu %g g %g nfun %d stp %c\n", iter, betaU, delu, gu,
                   counts.nfun, stp);
    ++iter;
    if (iter > settings.maxit) {
      // The point reached, for a caller that goes on from it.
      std::copy(v.u.begin(), v.u.end(), ustar.begin());
      status = 1;
      return;
    }
    if (!eval(true, v.u, gu) || !unitGradient()) return;
    betaU = formNorm(v.u);
    const double alphaU = formDot(v.alpha, v.u);
    t = betaU != 0.0 ? -alphaU / betaU : 0.0;
    for (int i = 0; i < n; ++i) v.unew[i] = (alphaU - gu / gn) * v.alpha[i];
    delu = distance(v.unew, v.u);
    if (delu <= settings.eps) {
      finish(v.u, gu, 'R', iter, gu);
      return;
    }
    if (settings.variant == 1 || delu < deluPrev / settings.ct) {
      std::copy(v.unew.begin(), v.unew.end(), v.u.begin());
      deluPrev = delu;
      cosa = t;
      stp = 'R';
      flag = true;
      continue;
    }

    // Circle step: the arc from u towards -alpha on the sphere of radius |u|.
    const double radius = betaU;
    std::copy(v.u.begin(), v.u.end(), v.c.begin());
    if (betaU == 0.0) {
      status = 1;  // no sphere to turn on
      return;
    }
    // The arc search: bracket the minimum of g along the arc, then Brent's
    // minimiser; it ends at the last angle evaluated (p, with value GA).
    const auto arcSearch = [&](double dn, double& ga) {
      for (int i = 0; i < n; ++i) v.d[i] *= betaU / dn;
      const auto arcValue = [&](double phi, double& value) {
        const double cp = std::cos(phi);
        const double sp = std::sin(phi);
        for (int i = 0; i < n; ++i) v.p[i] = cp * v.c[i] + sp * v.d[i];
        cosa = cp;
        ++arcCount;
        return eval(false, v.p, value);
      };
      // Rounding may put a cosine just beyond 1.
      const double startCos = std::clamp(flag ? std::max(cosa, t) : t, -1.0, 1.0);
      double phi1 = 0.0;
      double g1 = gu;
      double phi2 = std::acos(startCos);
      double g2 = 0.0;
      if (!arcValue(phi2, g2)) return false;
      double lower = phi1;
      double upper = phi2;
      if (g2 < g1 && phi2 > 0.0) {
        double phi3 = phi2 / kGoldenFraction;
        double g3 = 0.0;
        for (;;) {
          // Beyond a full turn the arc only repeats itself.
          if (phi3 > 2.0 * std::numbers::pi) {
            status = 1;
            return false;
          }
          if (!arcValue(phi3, g3)) return false;
          if (!(g3 < g2)) break;
          phi1 = phi2;
          phi2 = phi3;
          g1 = g2;
          g2 = g3;
          phi3 = phi3 / kGoldenFraction;
        }
        lower = phi1;
        upper = phi3;
      }
      (void)g1;
      const double arcTol = betaU > 1.0 ? settings.eps / (10.0 * betaU) : settings.eps / 10.0;
      {
        int st = 0;
        double x = 0.0;
        double fx = 0.0;
        for (;;) {
          RCBRMIN(lower, upper, x, fx, arcTol, record, st);
          if (st == 0) break;
          if (!arcValue(x, fx)) return false;
          ga = fx;
        }
      }

      return true;
    };
    for (int i = 0; i < n; ++i) v.d[i] = -(t / betaU * v.u[i] + v.alpha[i]);
    const double dn = formNorm(v.d);
    double ga = gu;
    if (dn == 0.0 && t > 0.0) {
      // u already lies on the line of steepest descent through the origin:
      // no turn lowers g, so the arc ends where it starts.
      std::copy(v.u.begin(), v.u.end(), v.p.begin());
    } else if (dn == 0.0 || !std::isfinite(dn)) {
      status = 1;  // the gradient points along u: the arc has no direction
      return;
    } else if (!arcSearch(dn, ga)) {
      return;
    }

    // Ray search from p for g = 0: q(t) = p (1 + t/R).
    const auto rayValue = [&](double tr, double& value) {
      for (int i = 0; i < n; ++i) v.q[i] = v.p[i] * (1.0 + tr / radius);
      ++rayCount;
      return eval(false, v.q, value);
    };
    double sa = 0.0;
    double sb = formSign(std::min(std::fabs(ga) / gn, 1.0), ga);
    double gb = 0.0;
    bool rayGrew = false;
    for (int expansions = 0;; ++expansions) {
      if (!rayValue(sb, gb)) return;
      if (ga * gb > 0.0 && std::fabs(gb) > std::fabs(ga)) {
        rayGrew = true;
        break;
      }
      if (ga * gb > 0.0) {
        // A ray along which g keeps its sign and never grows has no root
        // within reach: the step fails instead of walking on for ever.
        if (expansions >= kRayExpansionLimit) {
          status = 1;
          return;
        }
        // The next step is 2.6 times the distance to the root that the
        // slope predicts. The gradient norm at u alone may be far steeper
        // than g along the ray (a limit state that flattens towards its
        // root), and steps from it then shrink with g and never cross the
        // root: the slope is the smaller of the two, that of the ray between
        // its last two points a secant.
        double slope = gn;
        if (ga != gb) slope = std::min(slope, std::fabs(ga - gb) / std::fabs(sb - sa));
        const double next =
            sb +
            formSign(std::min(std::fabs(gb) / (kGoldenFraction * slope), std::max(1.0, delu / 10.0)), gb);
        sa = sb;
        ga = gb;
        // A step lost in the rounding of SB: g is zero to the precision the
        // ray can be resolved to, so q(SB) is the root.
        if (next == sb) {
          gb = 0.0;
          break;
        }
        sb = next;
        continue;
      }
      break;
    }
    if (rayGrew) {
      // |g| grew without a change of sign: the step ends at that ray point.
      deluPrev = delu;
      delu = distance(v.q, v.u);
      std::copy(v.q.begin(), v.q.end(), v.u.begin());
      stp = 'C';
      flag = true;
      continue;
    }
    if (gb != 0.0) {
      int st = 0;
      double x = 0.0;
      double fx = 0.0;
      for (;;) {
        RCBRROOT(sa, ga, sb, gb, x, fx, settings.eps / 10.0, std::span(record).first<RCBRROOT_STATE_SIZE>(),
                 st);
        if (st == 0) break;
        if (!rayValue(x, fx)) return;
      }
    }
    deluPrev = delu;
    delu = distance(v.q, v.u);
    std::copy(v.q.begin(), v.q.end(), v.u.begin());
    if (delu <= settings.eps) {
      double gq = 0.0;
      if (!eval(true, v.q, gq)) return;
      finish(v.q, gq, 'C', iter + 1, gq);
      return;
    }
    stp = 'C';
    flag = true;
  }
}

}  // namespace kestra
