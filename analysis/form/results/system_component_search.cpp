#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/system_component.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {

// The component tables of one search, given back to what they were when the
// search ends however it ends.
class PublishedTables {
 public:
  PublishedTables() : saved_(Sycmpt()) {}
  ~PublishedTables() { Sycmpt() = saved_; }
  PublishedTables(const PublishedTables&) = delete;
  PublishedTables& operator=(const PublishedTables&) = delete;

 private:
  SYCMPT saved_;
};

std::string field(int value, int width) {
  std::string s = std::to_string(value);
  return s.size() >= formIx(width) ? s : std::string(formIx(width) - s.size(), ' ') + s;
}

// The design point of a model-mode search as the optimiser left it, made
// exact to the optimality conditions by two Newton steps (a single component
// searched by SQP, the default method, whose stopping test is on the
// distance). Both take the curvature of g fitted to the gradients the search
// evaluated (limitStateCurvature). The first step's point is evaluated with
// its gradient and kept when it satisfies the conditions better. Its
// gradient, a short step from the optimiser's point, gives the curvature
// along that step, which the fit from the search's longer steps may lack, so
// the second step, from the first point, lands far closer. The second point
// costs one value only: it is kept, its gradient carried over from the first
// point by the fitted curvature, when its step is no longer than the first
// (the steps converge) and the conditions hold better there. So the finish
// costs one gradient and one value (one value more when neither point is
// kept, for the optimiser's own values). Whatever point is kept, the Z
// vector of context 2 is left holding its values, which the linearisation
// point stored and reported is made of. U, DISTANCE and the optimiser-order
// VALUES, GRADIENTS and MULTIPLIERS are updated in place.
void finishDesignPoint(int n, int ncomp, int me, std::span<double> u, double& distance,
                       std::span<double> values, std::span<double> gradients, std::span<double> multipliers,
                       int& status) {
  status = 0;
  const auto flags = std::make_unique<bool[]>(formIx(ncomp));
  std::fill_n(flags.get(), ncomp, true);
  const std::span<const bool> all(flags.get(), formIx(ncomp));
  SystemSearchTrail& trail = systemSearchTrail();
  const int method = systemSearchMethod();
  const bool sqp =
      method != kOptimiserNlpql && method != kOptimiserRfcrc && method != kOptimiserResponseSurface;
  std::vector<double> none;
  auto interrupted = [&status](int st) {
    if (st != RUN_INTERRUPTED && st != RUN_NO_SPACE) return false;
    status = st;
    return true;
  };
  if (sqp && ncomp == 1) {
    LimitStatePoint at{std::vector<double>(u.begin(), u.begin() + n), values[0],
                       std::vector<double>(gradients.begin(), gradients.begin() + n)};
    // The curvature at AT from the trail's other points.
    auto curvatureAt = [&trail](const LimitStatePoint& point) {
      std::vector<LimitStatePoint> earlier;
      for (const LimitStatePoint& p : trail.points)
        if (p.u != point.u) earlier.push_back(p);
      return limitStateCurvature(point, earlier);
    };
    const double exact = 1e-12 * (1.0 + distance);
    double residual = designPointResidual(at.u, at.value, at.gradient);
    bool moved = false;
    std::vector<double> next;
    if (residual > exact && designPointStep(at, curvatureAt(at), next)) {
      LimitStatePoint first{next, 0.0, std::vector<double>(formIx(n))};
      int st = 0;
      SYOPSL(true, true, 1, all, all, me, n, next, std::span<double>(&first.value, 1), first.gradient, st);
      if (interrupted(st)) return;
      const double r = st == 0 ? designPointResidual(next, first.value, first.gradient) : residual;
      const std::vector<double> from = at.u;
      if (r < residual) {
        at = first;
        residual = r;
        moved = true;
      }
      // The second step starts from the first point even when that did not
      // improve on the optimiser's: its gradient gives the curvature along
      // the first step, which the first step may have lacked.
      const std::vector<double> curvature = st == 0 ? curvatureAt(first) : std::vector<double>{};
      if (st == 0 && r > exact && designPointStep(first, curvature, next)) {
        std::vector<double> step(formIx(n)), last(formIx(n));
        for (int i = 0; i < n; ++i) {
          step[formIx(i)] = next[formIx(i)] - first.u[formIx(i)];
          last[formIx(i)] = first.u[formIx(i)] - from[formIx(i)];
        }
        if (formNorm(step) <= formNorm(last)) {
          // The Z values of the first point, given back when the second is
          // not kept.
          const int nz = GTCXNZ(2, 0);
          const std::span<double> zvec = RWS(GTCXZO(2, 0), nz);
          const std::vector<double> saved(zvec.begin(), zvec.end());
          const std::vector<double> savedAt = trail.valuesAt;
          LimitStatePoint second{next, 0.0, first.gradient};
          if (curvature.size() == formIx(n * n)) {
            for (int j = 0; j < n; ++j)
              for (int i = 0; i < n; ++i)
                second.gradient[formIx(i)] += curvature[formIx(i + j * n)] * step[formIx(j)];
          } else if (curvature.size() == formIx(n)) {
            for (int i = 0; i < n; ++i) second.gradient[formIx(i)] += curvature[formIx(i)] * step[formIx(i)];
          }
          SYCNST(true, false, 1, all, all, me, n, next, std::span<double>(&second.value, 1), none, st);
          if (interrupted(st)) return;
          if (st == 0 && designPointResidual(next, second.value, second.gradient) < residual) {
            at = std::move(second);
            moved = true;
          } else {
            std::ranges::copy(saved, zvec.begin());
            trail.valuesAt = savedAt;
          }
        }
      }
    }
    if (moved) {
      std::ranges::copy(at.u, u.begin());
      values[0] = at.value;
      std::ranges::copy(at.gradient, gradients.begin());
      distance = formNorm(at.u);
      // The constraint's multiplier at the new point, from the stationarity
      // of the optimiser's objective.
      double f = 0.0;
      std::vector<double> df(formIx(n));
      OBJVAL(false, true, at.u, n, f, df);
      const double aa = formDot(at.gradient, at.gradient);
      if (aa > 0.0) multipliers[0] = formDot(df, at.gradient) / aa;
    }
  }
  if (std::equal(u.begin(), u.begin() + n, trail.valuesAt.begin(), trail.valuesAt.end())) return;
  std::vector<double> g(formIx(ncomp));
  const std::vector<double> at(u.begin(), u.begin() + n);
  int st = 0;
  SYCNST(true, false, ncomp, all, all, me, n, at, g, none, st);
  status = st == RUN_INTERRUPTED || st == RUN_NO_SPACE ? st : (st > 0 ? 1 : 0);
}

}  // namespace

void YCMPLN(int n, int k, std::span<const double> u, double& g, std::span<double> newton,
            std::span<double> nearest, std::span<double> gradient, double& gg, int& status) {
  status = 0;
  int s = 0;
  YCMPVG(k, n, u, g, gradient, s);
  if (s != 0) {
    status = s - 6700;
    return;
  }
  gg = 0.0;
  double gu = 0.0;
  for (int i = 0; i < n; ++i) {
    gg += gradient[formIx(i)] * gradient[formIx(i)];
    gu += gradient[formIx(i)] * u[formIx(i)];
  }
  if (gg <= 0.0) {
    status = 2302;
    return;
  }
  for (int i = 0; i < n; ++i) {
    newton[formIx(i)] = u[formIx(i)] - g * gradient[formIx(i)] / gg;
    nearest[formIx(i)] = gradient[formIx(i)] * (gu - g) / gg;
  }
}

void YSTNOR(int n, int k, std::span<double> u, std::span<double> gradient, std::span<double> newton,
            std::span<double> nearest) {
  double g = 0.0, gg = 0.0;
  int status = 0;
  YCMPLN(n, k, u, g, newton, nearest, gradient, gg, status);
  // Without a linearisation there is no nearest point: the start stays.
  if (status == 0) std::copy_n(nearest.begin(), n, u.begin());
  if (GTCXDB(2) >= 3) {
    std::string line = "     OUTPUT FROM *YSTNOR* FOR LIMIT-STATE NO." + field(k, 4);
    DBGLIN(line);
    DBGVEC(0, "     THE VECTOR USTART(1,...,NU) WITH NU=" + field(n, 4) + " IS:", n, u, 1, 72);
  }
}

void ZSTRCT(int ncomp, std::span<const int> events, int n, std::span<double> u, int& status) {
  status = 0;
  ScopedAreaMarks marks("ZSTRCT END");
  const int nz = GTCXNZ(2, 0);
  int pz = 0, ps = 0, pf = 0;
  if (!RVEC(nz, pz, "ZSTRCT 1") || !RVEC(n, ps, "ZSTRCT 2") || !IVEC(nz, pf, "ZSTRCT 3")) {
    status = 2;
    return;
  }
  std::span<double> zvec = RWS(GTCXZO(2, 0), nz);
  std::span<double> saved = RWS(pz, nz);
  std::span<double> start = RWS(ps, n);
  std::span<int> flags = IWS(pf, nz);
  std::fill_n(u.begin(), n, 0.0);
  int count = 0;
  for (int j = 0; j < ncomp; ++j) {
    const int event = events[formIx(j)];
    if (event == 0) continue;
    int variable = 0, coordinate = 0;
    GTSEVC(event, variable, coordinate);
    std::ranges::copy(zvec, saved.begin());
    std::ranges::fill(start, 0.0);
    int st = 0;
    ZSTRCM(2, event, zvec, flags, st);
    ++count;
    if (st == 0) VAVZSQ(21, IWS(GTVPDL(variable), GTVNPD(variable) + 1), flags, start, zvec, st);
    std::ranges::copy(saved, zvec.begin());
    if (st != 0) {
      status = st == RUN_INTERRUPTED ? RUN_INTERRUPTED : (st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
      return;
    }
    for (int i = 0; i < n; ++i) u[formIx(i)] += start[formIx(i)];
  }
  if (count > 0)
    for (int i = 0; i < n; ++i) u[formIx(i)] /= count;
}

void YSTRTP(int keep, int ncomp, std::span<const int> events, int largin, int k, int p, int n,
            std::span<double> u, int& status) {
  status = 0;
  int option = GTIOPT("FSSTRT");
  if (option == 2 || option == 3) {
    // The point of the previous solution of the same cut set, when it was
    // linearised by the same intersection method and point P belonged to
    // this component slot.
    const int cut = GTCUTN();
    const bool stored = cut > 0 && GTKEAC(cut) > 0 && GTCTTP(cut) == largin;
    const bool firstOfSmall = largin == 0 && k == 1;
    if (stored && (firstOfSmall || (p > 0 && GTFLCN(cut, p) == k))) {
      const int member = firstOfSmall ? CATOCN(cut, 1) : GTFLCN(cut, p);
      const int at = member > 0 ? GPCNUL(cut, member) : 0;
      if (at > 0) {
        std::ranges::copy(RWS(at, n), u.begin());
        return;
      }
    }
    option = option == 3 ? 1 : 0;
  }
  if (option == 1 && k == 1) {
    ZSTRCT(ncomp, events, n, u, status);
    return;
  }
  if (keep == 0) std::fill_n(u.begin(), n, 0.0);
}

void YBETCU(int n, int ncomp, std::span<const int> events, std::span<const int> roles,
            std::span<const int> kinds, std::span<const int> aux, int p, int k, int keep,
            std::span<const double> scales, double& beta, std::span<double> u, std::span<int> actflags,
            std::span<double> values, std::span<double> gradients, std::span<double> multipliers,
            int& status) {
  ScopedAreaMarks marks("YBETCU END");
  beta = 0.95 * std::log(SVMACHD(1));
  status = 0;
  int me = 0;
  for (int j = 0; j < ncomp; ++j) me += roles[formIx(j)] == 2 ? 1 : 0;
  int pu0 = 0;
  if (!RVEC(n, pu0, "YBETCU 1")) {
    status = 1;
    return;
  }
  std::span<double> u0 = RWS(pu0, n);
  const int largin = Yoptns().largeIntersection;
  if (Yoptns().componentSource == 1) {
    std::copy_n(u.begin(), n, u0.begin());
    YSTRTP(keep, ncomp, events, largin, k, p, n, u0, status);
    if (status > 0) return;
  } else {
    int row = 2;
    if (largin == 0) {
      row = 0;
      for (int j = 0; j < ncomp && row == 0; ++j)
        if (roles[formIx(j)] == 1) row = events[formIx(j)];
    }
    std::ranges::fill(u0, 0.0);
    ScopedAreaMarks scratch("YBETCU 3");
    int ps = 0;
    if (!RVEC(3 * n, ps, "YBETCU 2")) {
      status = 1;
      return;
    }
    // A table without a row to linearise keeps the origin.
    if (row > 0) YSTNOR(n, row, u0, RWS(ps, n), RWS(ps + n, n), RWS(ps + 2 * n, n));
    if (XSINTR()) {
      status = 11;
      return;
    }
    if (largin == 0 && n >= 3)
      for (int i = 2; i < n; ++i) u0[formIx(i)] = u0[1] / 2.0;
  }
  int plo = 0, pup = 0;
  if (!RVEC(n, plo, "YBETCU 4") || !RVEC(n, pup, "YBETCU 5")) {
    status = 1;
    return;
  }
  int sb = 0;
  SYOPBN(ncomp, events, kinds, n, u0, RWS(plo, n), RWS(pup, n), sb);
  if (sb == 2) {
    status = 2;
    return;
  }
  PublishedTables published;
  SYCMPT& t = Sycmpt();
  t = SYCMPT{};
  for (int j = 0; j < ncomp; ++j)
    if (roles[formIx(j)] == 2) t.order.push_back(j + 1);
  for (int j = 0; j < ncomp; ++j)
    if (roles[formIx(j)] != 2) t.order.push_back(j + 1);
  t.events.assign(events.begin(), events.begin() + ncomp);
  t.roles.assign(roles.begin(), roles.begin() + ncomp);
  t.kinds.assign(kinds.begin(), kinds.begin() + ncomp);
  t.aux.assign(aux.begin(), aux.begin() + ncomp);
  t.scales.assign(scales.begin(), scales.begin() + ncomp);
  int pg = 0, pv = 0, pm = 0, pa = 0;
  if (!RVEC(n * ncomp, pg, "YBETCU 12") || !RVEC(ncomp, pv, "YBETCU 13") || !RVEC(ncomp, pm, "YBETCU 14") ||
      !IVEC(ncomp, pa, "YBETCU 15")) {
    status = 1;
    return;
  }
  std::span<double> g1 = RWS(pg, n * ncomp), v1 = RWS(pv, ncomp), m1 = RWS(pm, ncomp);
  std::span<int> a1 = IWS(pa, ncomp);
  systemSearchTrail() = SystemSearchTrail{};
  SYOPTI(n, ncomp, me, u0, RWS(plo, n), RWS(pup, n), u, beta, v1, g1, a1, m1, status);
  if (status > 0) return;
  if (Yoptns().componentSource == 1) {
    finishDesignPoint(n, ncomp, me, u, beta, v1, g1, m1, status);
    if (status > 0) return;
  }
  const double sign = largin == 0 ? -1.0 : 1.0;
  for (int i = 0; i < ncomp; ++i) {
    const int j = t.order[formIx(i)] - 1;
    const double factor = sign * scales[formIx(j)];
    for (int q = 0; q < n; ++q) gradients[formIx(j * n + q)] = factor * g1[formIx(i * n + q)];
    actflags[formIx(j)] = a1[formIx(i)];
    values[formIx(j)] = factor * v1[formIx(i)];
    multipliers[formIx(j)] = m1[formIx(i)];
  }
  if (largin == 1) beta = -beta;
}

}  // namespace kestra
