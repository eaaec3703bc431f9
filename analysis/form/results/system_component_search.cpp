// The system-component search (system_component.hpp): the joint design point of several components
// of a cut set (YBETCU) and its start points (YSTRTP, ZSTRCT, YSTNOR, YCMPLN).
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
#include "analysis/form/results/design_point_checks.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/results/system_component.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"
#include "numerics/machine_constants.hpp"
#include "base/messages/messages.hpp"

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

// The step from FIRST to NEXT, and whether it is no longer than the one
// from FROM to FIRST (the Newton steps converge).
bool converging(std::span<const double> from, std::span<const double> first, std::span<const double> next,
                std::vector<double>& step) {
  step.assign(first.size(), 0.0);
  std::vector<double> last(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    step[i] = next[i] - first[i];
    last[i] = first[i] - from[i];
  }
  return formNorm(step) <= formNorm(last);
}

// The Z values of context 2 and the point the search trail says they belong
// to, given back by restore() when a trial point is not kept.
class HeldValues {
 public:
  HeldValues()
      : z_(RWS(GTCXZO(2, 0), GTCXNZ(2, 0)).begin(), RWS(GTCXZO(2, 0), GTCXNZ(2, 0)).end()),
        at_(systemSearchTrail().valuesAt) {}
  void restore() const {
    std::ranges::copy(z_, RWS(GTCXZO(2, 0), static_cast<int>(z_.size())).begin());
    systemSearchTrail().valuesAt = at_;
  }

 private:
  std::vector<double> z_, at_;
};

// The joint design point of a model-mode search of several components by
// SQP, made exact to the optimality conditions of the components active
// there as finishDesignPoint makes a single component's: a Newton step of
// min |u| subject to g_j(u) = 0 for the active j, each component's curvature
// fitted to the gradients the search evaluated for it (a component held on
// its linearised limit state is linear, and its fit gives no curvature).
// The new point is evaluated with its gradients and kept when it satisfies
// the conditions better and no inactive component has crossed its limit
// state; a second step from it is evaluated for its values only and kept on
// the same terms, its gradients carried over by the fitted curvatures. U,
// DISTANCE and the optimiser-order VALUES, GRADIENTS (component i's at i n
// .. i n + n - 1) and MULTIPLIERS are updated in place. Returns false when
// the search was interrupted or ran out of work space (STATUS set).
bool finishJointPoint(int n, int ncomp, int me, std::span<double> u, double& distance,
                      std::span<double> values, std::span<double> gradients, std::span<const int> actflags,
                      std::span<double> multipliers, int& status) {
  std::vector<int> active;
  for (int i = 0; i < ncomp; ++i)
    if (actflags[formIx(i)] != 0) active.push_back(i);
  const int k = static_cast<int>(active.size());
  if (k == 0 || k > n) return true;
  const auto flags = std::make_unique<bool[]>(formIx(ncomp));
  std::fill_n(flags.get(), ncomp, true);
  const std::span<const bool> all(flags.get(), formIx(ncomp));
  SystemSearchTrail& trail = systemSearchTrail();
  // A point with every component's value and gradient (optimiser order).
  struct Joint {
    std::vector<double> u, values, gradients;
  };
  auto residualAt = [&](const Joint& p) {
    std::vector<double> v;
    std::vector<std::vector<double>> g;
    for (int i : active) {
      v.push_back(p.values[formIx(i)]);
      g.emplace_back(p.gradients.begin() + i * n, p.gradients.begin() + (i + 1) * n);
    }
    return jointDesignPointResidual(p.u, v, g);
  };
  // Each component's curvature at P from the trail's other points.
  auto curvaturesAt = [&](const Joint& p) {
    std::vector<std::vector<double>> h(formIx(ncomp));
    if (trail.components.size() != formIx(ncomp)) return h;
    for (int i = 0; i < ncomp; ++i) {
      const LimitStatePoint at{
          p.u, p.values[formIx(i)],
          std::vector<double>(p.gradients.begin() + i * n, p.gradients.begin() + (i + 1) * n)};
      std::vector<LimitStatePoint> earlier;
      for (const LimitStatePoint& q : trail.components[formIx(i)])
        if (q.u != p.u) earlier.push_back(q);
      h[formIx(i)] = limitStateCurvature(at, earlier);
    }
    return h;
  };
  auto step = [&](const Joint& p, const std::vector<std::vector<double>>& h, std::vector<double>& next) {
    std::vector<double> v;
    std::vector<std::vector<double>> g, c;
    for (int i : active) {
      v.push_back(p.values[formIx(i)]);
      g.emplace_back(p.gradients.begin() + i * n, p.gradients.begin() + (i + 1) * n);
      c.push_back(h[formIx(i)]);
    }
    return jointDesignPointStep(p.u, v, g, c, next);
  };
  // No inactive component may cross to the failure side of its constraint.
  auto keepsInactive = [&](const Joint& from, const Joint& to) {
    for (int i = me; i < ncomp; ++i)
      if (actflags[formIx(i)] == 0 && from.values[formIx(i)] >= 0.0 && to.values[formIx(i)] < 0.0)
        return false;
    return true;
  };
  auto interrupted = [&status](int st) {
    if (st != RUN_INTERRUPTED && st != RUN_NO_SPACE) return false;
    status = st;
    return true;
  };
  Joint at{std::vector<double>(u.begin(), u.begin() + n),
           std::vector<double>(values.begin(), values.begin() + ncomp),
           std::vector<double>(gradients.begin(), gradients.begin() + ncomp * n)};
  const double exact = 1e-12 * (1.0 + distance);
  double residual = residualAt(at);
  if (!(residual > exact) || !std::isfinite(residual)) return true;
  std::vector<double> next;
  if (!step(at, curvaturesAt(at), next)) return true;
  Joint first{next, std::vector<double>(formIx(ncomp)), std::vector<double>(formIx(ncomp * n))};
  std::vector<double> dg(formIx(ncomp * n));
  int st = 0;
  SYOPSL(true, true, ncomp, all, all, me, n, next, first.values, dg, st);
  if (interrupted(st)) return false;
  if (st != 0) return true;
  for (int i = 0; i < ncomp; ++i)
    for (int q = 0; q < n; ++q) first.gradients[formIx(i * n + q)] = dg[formIx(i + q * ncomp)];
  bool moved = false;
  const std::vector<double> from = at.u;
  const double r = residualAt(first);
  const bool firstKept = r < residual && keepsInactive(at, first);
  if (firstKept) {
    at = first;
    residual = r;
    moved = true;
  }
  // The second step from the first point, whose gradients give the
  // curvatures along the first step.
  const std::vector<std::vector<double>> curvatures = curvaturesAt(first);
  std::vector<double> d;
  if (r > exact && step(first, curvatures, next) && converging(from, first.u, next, d)) {
    const HeldValues held;
    Joint second{next, std::vector<double>(formIx(ncomp)), first.gradients};
    for (int c = 0; c < ncomp; ++c) {
      const std::vector<double>& h = curvatures[formIx(c)];
      if (h.size() != formIx(n * n)) continue;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          second.gradients[formIx(c * n + i)] += h[formIx(i + j * n)] * d[formIx(j)];
    }
    std::vector<double> none;
    SYCNST(true, false, ncomp, all, all, me, n, next, second.values, none, st);
    if (interrupted(st)) return false;
    if (st == 0 && residualAt(second) < residual && keepsInactive(firstKept ? first : at, second)) {
      at = std::move(second);
      moved = true;
    } else {
      held.restore();
    }
  }
  if (!moved) return true;
  std::ranges::copy(at.u, u.begin());
  std::ranges::copy(at.values, values.begin());
  std::ranges::copy(at.gradients, gradients.begin());
  distance = formNorm(at.u);
  // The multipliers of the active components at the new point, from the
  // stationarity of the optimiser's objective (least squares over their
  // gradients); the inactive ones stay 0.
  double f = 0.0;
  std::vector<double> df(formIx(n));
  OBJVAL(false, true, at.u, n, f, df);
  std::vector<double> normal(formIx(k * k)), rhs(formIx(k));
  for (int a = 0; a < k; ++a) {
    const std::span<const double> ga(at.gradients.data() + active[formIx(a)] * n, formIx(n));
    rhs[formIx(a)] = formDot(ga, df);
    for (int b = 0; b < k; ++b) {
      const std::span<const double> gb(at.gradients.data() + active[formIx(b)] * n, formIx(n));
      normal[formIx(a + b * k)] = formDot(ga, gb);
    }
  }
  int info = 0;
  SVCHOLFA(normal, k, k, info);
  if (info == 0) {
    SVCHOLSL(normal, k, k, rhs);
    for (int a = 0; a < k; ++a) multipliers[formIx(active[formIx(a)])] = rhs[formIx(a)];
  }
  return true;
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
                       std::span<double> values, std::span<double> gradients, std::span<const int> actflags,
                       std::span<double> multipliers, int& status) {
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
      std::vector<double> step;
      if (st == 0 && r > exact && designPointStep(first, curvature, next)) {
        if (converging(from, first.u, next, step)) {
          // The Z values of the first point, given back when the second is
          // not kept.
          const HeldValues held;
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
            held.restore();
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
  if (sqp && ncomp > 1 &&
      !finishJointPoint(n, ncomp, me, u, distance, values, gradients, actflags, multipliers, status))
    return;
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

namespace {

// The single event's design point probed for another failure region and for
// being no nearest point (design_point_checks.hpp), each found doubt said as
// a warning. The probes leave the system context's V and Z vectors, and the
// point they belong to, as they found them. STATUS is set only when a probe
// was interrupted or ran out of work space.
void probeDesignPoint(int n, std::span<const double> u, double beta, double value,
                      std::span<const double> gradient, double scale, int& status) {
  const int nv = GTCXNV(2, 0);
  const int nz = GTCXNZ(2, 0);
  const std::span<double> vvec = RWS(GTCXVO(2, 0) + 1, nv);
  const std::span<double> zvec = RWS(GTCXZO(2, 0), nz);
  const std::vector<double> savedV(vvec.begin(), vvec.end());
  const std::vector<double> savedZ(zvec.begin(), zvec.end());
  const std::vector<double> savedAt = systemSearchTrail().valuesAt;
  const std::vector<double> none(formIx(n), 0.0);
  int stop = 0;
  std::vector<DesignPointDoubt> doubts;
  {
    // A probe far out may fail to evaluate (a logarithm of a negative
    // number): it is passed over, unsaid.
    const MessagesHeldBack quiet;
    auto own = [&](std::span<const double> at, double& v) {
      int st = 0;
      QCONF2(1, n, at, none, 0.0, std::span<double>(&v, 1), st);
      return st;
    };
    // The probes of a kind do not depend on each other: where another
    // process may evaluate them they go out as one block, their answers
    // taken in order as the checks ask for them.
    const bool wanted[] = {true};
    const bool dealable = componentPointsDealable(1, wanted);
    PointBlock block(PointKind::kDesignPointProbe, 0, 1, nullptr);
    std::size_t next = 0;
    const ProbesAhead ahead = [&](const std::vector<std::vector<double>>& probes) {
      next = 0;
      block.clear();
      if (!dealable || probes.size() < 2) return;
      const std::size_t head = componentPointHeadWords(1);
      block = PointBlock(PointKind::kDesignPointProbe, head + formIx(n), 1, [&, head](std::size_t j) {
        return own(block.input(j).subspan(head), block.output(j)[0]);
      });
      for (const std::vector<double>& p : probes) {
        const std::span<double> in = block.add();
        writeComponentPointHead(0, 1, wanted, in);
        std::ranges::copy(p, in.begin() + static_cast<std::ptrdiff_t>(head));
      }
    };
    const ProbeEvaluator evaluate = [&](std::span<const double> p, double& v) {
      int st = 0;
      if (next < block.size()) {
        st = block.answer(next);
        v = block.output(next)[0];
        ++next;
      } else {
        st = own(p, v);
      }
      if (st == RUN_INTERRUPTED || st == RUN_NO_SPACE) {
        stop = st;
        return ProbeAnswer::kStop;
      }
      v *= scale;
      return st == 0 && std::isfinite(v) ? ProbeAnswer::kValue : ProbeAnswer::kSkip;
    };
    bool stopped = false;
    doubts = checkDesignPoint(u.first(formIx(n)), value, gradient, evaluate, stopped, ahead);
    // Quantities the evaluations leave beyond the context's vectors (the
    // state of a generated distribution) are brought back by one more
    // evaluation at the design point itself.
    if (stop == 0) {
      double again = 0.0;
      int st = 0;
      QCONF2(1, n, u.first(formIx(n)), none, 0.0, std::span<double>(&again, 1), st);
      if (st == RUN_INTERRUPTED || st == RUN_NO_SPACE) stop = st;
    }
  }
  std::ranges::copy(savedV, vvec.begin());
  std::ranges::copy(savedZ, zvec.begin());
  systemSearchTrail().valuesAt = savedAt;
  if (stop != 0) {
    status = stop;
    return;
  }
  for (const DesignPointDoubt& doubt : doubts) {
    for (const std::string& line : designPointDoubtLines(doubt, beta)) MSGPUT(line);
    MSGUSE(1);
  }
}

}  // namespace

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
    finishDesignPoint(n, ncomp, me, u, beta, v1, g1, a1, m1, status);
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
  for (int i = 0; i < ncomp; ++i) {
    const int j = t.order[formIx(i)] - 1;
    if (a1[formIx(i)] != 1 || !offLimitState(v1[formIx(i)])) continue;
    for (const std::string& line : offLimitStateLines(values[formIx(j)])) MSGPUT(line);
    MSGUSE(-1);
    status = 1;
    return;
  }
  // The design point of a single event analysed alone (not a member of a
  // system, nor a search nested in another's limit state): FORM's answer
  // rests on it alone, so it is probed for what FORM cannot see.
  if (ncomp == 1 && p == 0 && keep == 0 && largin == 0 && Yoptns().componentSource == 1 && kinds[0] == 0 &&
      !CXACTV(1, 0)) {
    probeDesignPoint(n, u, beta, values[0], gradients.first(formIx(n)), scales[0], status);
    if (status > 0) return;
  }
  if (largin == 1) beta = -beta;
}

}  // namespace kestra
