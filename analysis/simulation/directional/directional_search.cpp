// The search along one direction of a directional simulation.
#include "analysis/simulation/directional/directional_search.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/simulation/directional/directional_sensitivity.hpp"
#include "analysis/simulation/directional/directional_limit_state.hpp"
#include "base/text/fortran_format.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/root_finding.hpp"

namespace kestra {

namespace {

// Sign tests use the smallest normal double, tests of position and curvature
// the unit roundoff: the function values are bounded by ±(2^53 - 1)·2^459,
// so products of two of them stay finite.
constexpr double kSignTiny = 2.2250738585072014e-308;
constexpr double kPositionTiny = 2.220446049250313e-16;
constexpr double kHalfRoundoff = 1.1102230246251565e-16;
// A step is looked into for a hidden jump when its change departs from the
// trend by this share of the values at its ends, down to 1/2^kJumpLevels
// of a step: a stretch on the far side narrower than that is not seen.
constexpr double kJumpDeparture = 0.1;
constexpr int kJumpLevels = 6;

void searchDebugLine(int debug, int from, const std::string& text) {
  if (debug < from) return;
  std::string line = text;
  DBGLIN(line);
}

std::string sci(double v) { return fortranES(v, 15, 7); }

// Evaluates FUNCTION at X, with the debug line of every evaluation.
double rayValue(const DirectionalRayFunction& function, double x, int nv, std::span<double> direction,
                int& active, int& status, int debug) {
  double condition = 0.0;
  const double f = function(x, nv, direction, active, condition, status);
  if (debug >= 6)
    searchDebugLine(
        debug, 6,
        "Function value: " + sci(f) + " at point: " + sci(x) + " and component " + std::to_string(active));
  return f;
}

}  // namespace

double DSRAYF(double x, int nv, std::span<double> direction, int& active, double& condition, int& status) {
  status = 0;
  if (x == 0.0) return Anptrb().DS.F0;
  const std::span<double> d = direction.subspan(0, static_cast<std::size_t>(nv));
  for (double& c : d) c *= x;
  const double g = DSGVAL(nv, d, active, condition, status);
  for (double& c : d) c /= x;
  return g;
}

void DSROOT(double a, double fa, double b, double fb, const DirectionalRayFunction& function, double xacc,
            double& root, double& froot, int nv, std::span<double> direction, int debug, int& active,
            int& status) {
  status = 0;
  // The numerical library's zeroin, fed the two known ends first. A failed
  // evaluation answers 0, at which zeroin stops at once.
  std::vector<std::pair<double, double>> seen = {{a, fa}, {b, fb}};
  std::size_t calls = 0;
  const auto f = [&](double x) {
    if (calls < 2) return seen[calls++].second;
    if (status != 0) return 0.0;
    int st = 0;
    const double v = rayValue(function, x, nv, direction, active, st, debug);
    if (st != 0) {
      status = st;
      return 0.0;
    }
    seen.emplace_back(x, v);
    return v;
  };
  root = SVROOTBR(a, b, f, xacc);
  if (status != 0) {
    // The last accepted point.
    root = seen.back().first;
    froot = seen.back().second;
    return;
  }
  froot = 0.0;
  for (auto it = seen.rbegin(); it != seen.rend(); ++it)
    if (it->first == root) {
      froot = it->second;
      break;
    }
}

void DSNXSL(int nv, std::span<double> direction, const DirectionalRayFunction& function, double h,
            double radius, double& xacc, double& x1, double& f1, double& x2, double& f2, int& active,
            int& status, int debug) {
  status = 0;
  if (x2 >= radius) {
    status = DSNXSL_NO_CROSSING;
    return;
  }
  xacc = std::max(xacc, kPositionTiny);
  if (debug >= 6)
    searchDebugLine(debug, 6, " Start of DSNXSL from x1 =" + sci(x2) + " with XACC =" + sci(xacc));
  auto found = [&] {
    if (debug >= 3) {
      searchDebugLine(debug, 3, "Solution point: " + sci(x1));
      searchDebugLine(debug, 3, "   with function value: " + sci(f1));
    }
  };
  double x0 = 0.0;
  double f0 = 0.0;
  for (;;) {
    x0 = x1;
    f0 = f1;
    x1 = x2;
    f1 = f2;
    x2 = std::min(x1 + h, radius);
    f2 = rayValue(function, x2, nv, direction, active, status, debug);
    if (status != 0) return;
    // The previous point lies on the limit state and the function crosses it there.
    if (std::fabs(f1) < kSignTiny && f2 * f0 < -kSignTiny) return found();
    if (f1 * f2 <= -kSignTiny) {
      DSROOT(x1, f1, x2, f2, function, xacc, x1, f1, nv, direction, debug, active, status);
      if (status != 0) return;
      return found();
    }
    // Two crossings inside the last two steps: the slope turns at x1 while
    // the function was moving towards zero. A parabola through the three
    // points tells whether its vertex reaches the far side.
    if ((f2 - f1) * (f1 - f0) < -kSignTiny && (std::fabs(f1) < kSignTiny || f1 * (f1 - f0) < kSignTiny)) {
      const double s1 = (f1 - f0) / (x1 - x0);
      const double a = ((f2 - f0) / (x2 - x0) - s1) / (x2 - x1);
      if (std::fabs(a) > kPositionTiny) {
        const double b = s1 - (x1 + x0) * a;
        const double c = f0 - x0 * (a * x0 + b);
        const double xv = -b / (2.0 * a);
        if ((xv - x0) * (xv - x2) < -kPositionTiny) {
          const double cv = (4.0 * a * c - b * b) / (4.0 * a);
          if (debug >= 6) {
            searchDebugLine(debug, 6, "Fitting parabola. Top point at: " + sci(xv));
            searchDebugLine(debug, 6, "Value of parabola at top point: " + sci(cv));
          }
          if (f2 * cv < kSignTiny) {
            const double fv = rayValue(function, xv, nv, direction, active, status, debug);
            if (status != 0) return;
            if (fv * f2 < -kSignTiny) {
              // Both crossings of the pair count: the near one, between the
              // last point before the vertex and the vertex, is this call's
              // crossing; the search goes on from the vertex, so the next
              // call finds the far one.
              const double xl = xv > x1 ? x1 : x0;
              const double fl = xv > x1 ? f1 : f0;
              if (fl * fv <= -kSignTiny) {
                DSROOT(xl, fl, xv, fv, function, xacc, x1, f1, nv, direction, debug, active, status);
                if (status != 0) return;
              } else {
                x1 = xl;
                f1 = fl;
              }
              x2 = xv;
              f2 = fv;
              return found();
            }
          }
        }
      }
    }
    // A step whose change departs from the trend of the step before by a
    // tenth of the values may hide a jump (an indicator, a rounding, a
    // branch of the model): the function can jump to the far side and come
    // back inside the step with no sign of it at the step's ends. The jump
    // is narrowed down by halving, keeping the half that changes more, until
    // a middle point lies on the far side or the interval is 1/64 of a step.
    if (x1 > x0 && x2 > x1) {
      const double trend = (f1 - f0) / (x1 - x0) * (x2 - x1);
      if (std::fabs(f2 - f1 - trend) > kJumpDeparture * (std::fabs(f1) + std::fabs(f2))) {
        double a = x1;
        double fa = f1;
        double b = x2;
        double fb = f2;
        for (int level = 0; level < kJumpLevels; ++level) {
          const double m = 0.5 * (a + b);
          const double fm = rayValue(function, m, nv, direction, active, status, debug);
          if (status != 0) return;
          // Every point before M lies on the near side: a middle point on
          // the far side gives the crossing between A and M, and the search
          // goes on from M, so that the next call finds the way back.
          if (fa * fm <= -kSignTiny) {
            DSROOT(a, fa, m, fm, function, xacc, x1, f1, nv, direction, debug, active, status);
            if (status != 0) return;
            x2 = m;
            f2 = fm;
            return found();
          }
          if (std::fabs(fm - fa) > std::fabs(fb - fm)) {
            b = m;
            fb = fm;
          } else {
            a = m;
            fa = fm;
          }
        }
      }
    }
    if (!(x2 < radius - kPositionTiny)) break;
  }
  if (debug >= 6) searchDebugLine(debug, 6, "No solution exists up to the maximal value " + sci(radius));
  status = DSNXSL_NO_CROSSING;
}

void DSCHIC(int nv, double r, double dsexcl, int s, double& p) {
  ANPTRB& pb = Anptrb();
  double dens = 0.0;
  double q = 1.0;
  int ierr = 0;
  if (r > 0.0) CHIDDI(3, static_cast<double>(nv), 0.0, r * r, dens, q, ierr);
  p += s * q;
  if (q > pb.DS.PMAX) {
    double v = 0.0;
    int st = 0;
    DISPTV(q * dsexcl, v, st);
    if (st != 0) return;
    double z = 0.0;
    CHIVTZ(static_cast<double>(nv), 0.0, -v, z, ierr);
    if (ierr != 0 || !(z >= 0.0)) return;
    pb.DS.BMAX = std::sqrt(z);
    pb.DS.PMAX = q;
  }
}

double directionalObservation(int nv, std::span<double> direction, const DirectionalRayFunction& function,
                              const DirectionalCrossingHook& crossing, int& status) {
  status = 0;
  ANPTRB& pb = Anptrb();
  const int stepMode = GTIOPT("DSSTPM");
  const double step = GTDOPT("DSSTEP");
  const double excl = GTDOPT("DSEXCL");
  const int debug = GTCXDB(2);
  double xacc = excl;
  double p = 0.0;
  int active = 0;
  double x1 = 0.0;
  double f1 = pb.DS.F0;
  double x2 = 0.0;
  double f2 = pb.DS.F0;
  int s = 1;
  if (!(std::fabs(pb.DS.F0) > kHalfRoundoff)) {
    // The origin lies on the limit state: which side the ray leaves to
    // decides whether it counts from its start.
    x2 = std::min(0.1, 0.1 * step);
    f2 = rayValue(function, x2, nv, direction, active, status, debug);
    if (status != 0) return p;
    const double f0 = pb.DS.F0;
    if ((f0 < 0.0 && f2 >= f0) || (f0 >= 0.0 && f2 < f0)) {
      p = 1.0;
      s = -1;
    }
  }
  double h = stepMode <= 1 ? 1.0 + pb.DS.BMAX : step;
  do {
    int st = 0;
    DSNXSL(nv, direction, function, h, pb.DS.BMAX, xacc, x1, f1, x2, f2, active, st, debug);
    if (st == DSNXSL_NO_CROSSING) break;
    if (st != 0) {
      status = st;
      return p;
    }
    DSCHIC(nv, x1, excl, s, p);
    crossing(direction, x1, active, f1, s, st);
    if (st > 0) {
      status = st;
      return p;
    }
    s = -s;
    // Medium Safe steps on by DSSTEP after the first crossing too: a single
    // step to the radius sees no pair of further crossings (bounded
    // variables, series systems written with Minimum), and a pair it misses
    // raises the estimate by the whole stretch between them.
    if (stepMode >= 2) h = step;
  } while (pb.DS.BMAX - xacc > x2);
  if (debug >= 2) searchDebugLine(debug, 2, " Probability in a given direction: " + sci(p));
  return p;
}

double DSOBSV(int nv, int npar, std::span<double> direction, std::span<double> sens, bool importance,
              std::span<double> means, int& status) {
  if (GTCXDB(2) >= 7) DBGVEC(1, "OBSERVATION IN DIRECTION:", nv, direction, 1, 80);
  const DirectionalRayFunction ray = [](double x, int n, std::span<double> d, int& active, double& condition,
                                        int& st) { return DSRAYF(x, n, d, active, condition, st); };
  const DirectionalCrossingHook sensitivities = [&](std::span<double> d, double r, int active, double value,
                                                    int s, int& st) {
    DSSNPT(nv, d, r, active, value, s, npar, sens, importance, means, st);
  };
  return directionalObservation(nv, direction, ray, sensitivities, status);
}

}  // namespace kestra
