// The constraints of the system-component search (system_component.hpp): a component's value and
// gradient in both component modes, the constraints and callback the optimiser sees (SYCNST,
// SYOPSL, MCNSTR, QCONF2, SYFUGRCB) and the method choice (SYOPTI).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/methods/nlpql_drivers.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/methods/response_surface_search.hpp"
#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/search/search_space_points.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/search/search_words.hpp"

namespace kestra {

namespace {

bool modelMode() { return Yoptns().componentSource == 1; }

// Constraint I's value V and gradient D (N values, or none) stored by the
// sign convention of LARGIN; DG(i, k) at i + k·LD.
void store(int i, int j, int me, double v, std::span<const double> d, bool withGradient, int n, int ld,
           std::span<double> g, std::span<double> dg) {
  const int largin = Yoptns().largeIntersection;
  double sign = 1.0;
  if (largin == 0) {
    sign = -1.0;
  } else if (largin == 1) {
    if (me > 0 && Sycmpt().roles[formIx(j)] != 2) sign = -1.0;
  } else {
    return;
  }
  g[formIx(i)] = sign * v;
  if (withGradient)
    for (int k = 0; k < n; ++k) dg[formIx(i + k * ld)] = sign * d[formIx(k)];
}

void linearRow(const LINEARTABLE& table, int r, int n, std::span<const double> u, double& value,
               std::span<double> gradient, int& status) {
  status = 0;
  if (table.constants <= 0 || table.rows <= 0 || r < 1) {
    status = 1;
    return;
  }
  const int row = table.rows + n * (r - 1);
  value = RW(table.constants + r - 1);
  for (int i = 0; i < n; ++i) {
    gradient[formIx(i)] = RW(row + i);
    value += gradient[formIx(i)] * u[formIx(i)];
  }
}

// Value and gradient of a component of kind 1 or 2: kind 1 row event(j) of
// the linear components (the same row for every routine: the table's row r
// is the r-th component), kind 2 row aux(j) of the system linearisation.
void linearComponent(int j, int n, std::span<const double> u, double& value, std::span<double> gradient,
                     int& status) {
  const SYCMPT& t = Sycmpt();
  if (t.kinds[formIx(j)] == 1) {
    YCMPL1(t.events[formIx(j)], n, u, value, gradient, status);
  } else {
    YCMPL2(t.aux[formIx(j)], n, u, value, gradient, status);
  }
}

SYCMPT g_sycmpt;

// What SYCNST's last evaluation of the Z vector of context 2 took and left:
// the point, the variables evaluated, the V and Z vectors after it. The
// search asks for the gradient at the point its line search has just
// evaluated: where the vectors still hold what that evaluation left and
// nothing beyond them depends on the point, the same evaluation would leave
// the same, and is not made again.
struct HeldConstraintValues {
  std::vector<double> at;
  std::vector<int> variables;
  std::vector<double> v, z;
};
HeldConstraintValues g_heldConstraintValues;

bool constraintValuesHeld(std::span<const double> u, std::span<const int> variables,
                          std::span<const double> v) {
  const HeldConstraintValues& h = g_heldConstraintValues;
  return !h.at.empty() && std::ranges::equal(h.at, u) &&
         std::ranges::equal(systemSearchTrail().valuesAt, u) && std::ranges::equal(h.variables, variables) &&
         std::ranges::equal(h.v, v) && std::ranges::equal(h.z, RWS(GTCXZO(2, 0), GTCXNZ(2, 0))) &&
         GTCXDB(2) == 0 && evaluatedByItself(2, 0);
}

}  // namespace

SYCMPT& Sycmpt() { return g_sycmpt; }

int systemSearchMethod() { return GTIOPT(CXACTV(1, 0) ? "SYOPMT" : "OPTMTD"); }

void YLINVAL(int k, int, double& value, std::span<const double> u, int& status) {
  status = 0;
  YLINTABWORDS& t = Ylintab();
  const int selector = Yoptns().normalLogSelector;
  value = -RW(t.constants + k - 1);
  const double l = YLNPHI(u[0], selector) + t.offset;
  const double c = YLNPIN(l, selector);
  t.shifted = c;
  const int row = t.coefficients + t.width * (k - 1);
  value += RW(row) * c;
  // A row never reaches beyond the point's coordinates.
  const int last = std::min(k, static_cast<int>(u.size()));
  for (int i = 2; i <= last; ++i) value += RW(row + i - 1) * u[formIx(i - 1)];
  t.chain = YEXPSF(t.offset + YLNQPD(u[0], selector) - YLNQPD(c, selector));
}

void YLINGR(int k, int n, double& value, std::span<const double> u, std::span<double> gradient, int& status) {
  YLINVAL(k, n, value, u, status);
  const YLINTABWORDS& t = Ylintab();
  const int row = t.coefficients + t.width * (k - 1);
  gradient[0] = t.chain * RW(row);
  const int last = std::min(k, n);
  for (int i = 2; i <= last; ++i) gradient[formIx(i - 1)] = RW(row + i - 1);
  for (int i = last + 1; i <= n; ++i) gradient[formIx(i - 1)] = 0.0;
}

void YLINCMPV(int k, int n, std::span<const double> u, double& value, int& status) {
  status = 0;
  if (modelMode()) {
    int variable = 0, coordinate = 0;
    GTSEVC(k, variable, coordinate);
    value = SESIGN(k) * (RW(GTCXZO(2, 0) + GTVZIX(variable, coordinate) - 1) - GTSETH(k));
    return;
  }
  YLINVAL(k, n, value, u, status);
}

void YCMPVG(int k, int n, std::span<const double> u, double& g, std::span<double> gradient, int& status) {
  int s = 0;
  YLINGR(k, n, g, u, gradient, s);
  status = s > 0 ? 2 : 0;
}

void YCMPL1(int r, int n, std::span<const double> u, double& value, std::span<double> gradient, int& status) {
  linearRow(Cmplst(), r, n, u, value, gradient, status);
}

void YCMPL2(int r, int n, std::span<const double> u, double& value, std::span<double> gradient, int& status) {
  linearRow(Sylntb(), r, n, u, value, gradient, status);
}

void YRSMCG(int r, std::span<const double> u, int n, double& value, std::span<double> gradient) {
  const RSMSURF& surface = Rsmsurf(2);
  const int nt = rsmTermCount(n);
  RSQEVL(3, n, u, nt, RWS(surface.coefficients + (r - 1) * nt, nt), IWS(surface.flags + (r - 1) * nt, nt),
         value, gradient);
}

void YRSMCV(int r, std::span<const double> u, int n, double& value) {
  std::vector<double> gradient(formIx(n));
  const RSMSURF& surface = Rsmsurf(2);
  const int nt = rsmTermCount(n);
  RSQEVL(1, n, u, nt, RWS(surface.coefficients + (r - 1) * nt, nt), IWS(surface.flags + (r - 1) * nt, nt),
         value, gradient);
}

void SYCNST(bool valwanted, bool gradwanted, int ncomp, std::span<const bool> valflags,
            std::span<const bool> gradflags, int me, int n, std::span<const double> u, std::span<double> g,
            std::span<double> dg, int& status) {
  status = 0;
  ScopedAreaMarks marks("SYCNST END");
  const SYCMPT& t = Sycmpt();
  const int method = systemSearchMethod();
  const int cut = GTCUTN();
  DPSTINI("SYSINI", cut, GTPBW1(), 0);
  const int b = GTKCUT(cut);
  const bool evaluated = method >= kOptimiserSqp && method <= kOptimiserRfcrc;
  std::vector<double> listValues;
  std::vector<double> listGradients;
  if (evaluated) {
    int pv = 0, pg = 0;
    if (!IVEC(ncomp, pv, "SYCNST 1") || !IVEC(ncomp, pg, "SYCNST 2")) {
      status = 2;
      return;
    }
    int nv = 0, ng = 0;
    std::vector<bool> taken(formIx(ncomp), false);
    if (gradwanted)
      for (int i = 0; i < ncomp; ++i) {
        const int j = t.order[formIx(i)] - 1;
        if (gradflags[formIx(i)] && t.kinds[formIx(j)] == 0) {
          IW(pv + nv++) = t.events[formIx(j)];
          IW(pg + ng++) = t.events[formIx(j)];
          taken[formIx(i)] = true;
        }
      }
    if (valwanted)
      for (int i = 0; i < ncomp; ++i) {
        const int j = t.order[formIx(i)] - 1;
        if (valflags[formIx(i)] && !taken[formIx(i)] && t.kinds[formIx(j)] == 0)
          IW(pv + nv++) = t.events[formIx(j)];
      }
    if (nv > 0) {
      std::span<double> v = RWS(GTCXVO(2, 0) + 1, GTCXNV(2, 0));
      std::copy_n(u.begin(), n, v.begin());
      // The variables of the listed events, or the whole sequence of the cut
      // set when every component is listed.
      auto variables = [&](int count, int list, int& nvar, int& p) {
        if (count < b) {
          DRPAVA(IWS(list, count), nvar, p, status);
        } else {
          GTCTSQ(nvar, p);
        }
      };
      int nvar = 0, p = 0;
      variables(nv, pv, nvar, p);
      if (status > 0) return;
      HeldConstraintValues& held = g_heldConstraintValues;
      if (!constraintValuesHeld(u.first(formIx(n)), IWS(p, nvar), v)) {
        held.at.clear();
        SYVZEV(0, v, IWS(p, nvar), status);
        if (status > 0) return;
        systemSearchTrail().valuesAt.assign(u.begin(), u.begin() + n);
        held.at.assign(u.begin(), u.begin() + n);
        const std::span<const int> evaluated = IWS(p, nvar);
        held.variables.assign(evaluated.begin(), evaluated.end());
        held.v.assign(v.begin(), v.end());
        const std::span<const double> z = RWS(GTCXZO(2, 0), GTCXNZ(2, 0));
        held.z.assign(z.begin(), z.end());
      }
      if (ng > 0) {
        variables(ng, pg, nvar, p);
        if (status > 0) return;
        listValues.assign(formIx(ng), 0.0);
        listGradients.assign(formIx(ng * n), 0.0);
        int pgv = 0, pgg = 0;
        if (!RVEC(ng, pgv, "SYCNST 3") || !RVEC(ng * n, pgg, "SYCNST 4")) {
          status = 2;
          return;
        }
        // The walk of the derivatives moves Z values; the point's own go back,
        // so that the context holds the values at U when the search ends here.
        const int nz = GTCXNZ(2, 0);
        const std::vector<double> atPoint(RWS(GTCXZO(2, 0), nz).begin(), RWS(GTCXZO(2, 0), nz).end());
        YGRADU(ng, IWS(pg, ng), GTPBW1(), nvar, IWS(p, nvar), n, v, RWS(pgv, ng), RWS(pgg, ng * n), status);
        std::ranges::copy(atPoint, RWS(GTCXZO(2, 0), nz).begin());
        if (status > 0) return;
        std::ranges::copy(RWS(pgv, ng), listValues.begin());
        std::ranges::copy(RWS(pgg, ng * n), listGradients.begin());
      }
    }
  }
  int pbuf = 0;
  if (!RVEC(n, pbuf, "SYCNST 5")) {
    status = 2;
    return;
  }
  std::span<double> d = RWS(pbuf, n);
  int next = 0;
  for (int i = 0; i < ncomp; ++i) {
    const bool wantValue = valwanted && valflags[formIx(i)];
    const bool wantGradient = gradwanted && gradflags[formIx(i)];
    if (!wantValue && !wantGradient) continue;
    const int j = t.order[formIx(i)] - 1;
    const int kind = t.kinds[formIx(j)];
    double v = 0.0;
    double factor = 1.0 / t.scales[formIx(j)];
    if (kind == 1 || kind == 2) {
      factor = kind == 1 && t.roles[formIx(j)] == 3 ? -1.0 : 1.0;
      linearComponent(j, n, u, v, d, status);
      if (status != 0) return;
      v *= factor;
      for (int k = 0; k < n; ++k) d[formIx(k)] *= factor;
      store(i, j, me, v, d, wantGradient, n, ncomp, g, dg);
      continue;
    }
    if (kind != 0) {
      status = 1;
      return;
    }
    if (method == kOptimiserResponseSurface) {
      // The published surface is in the components' own scale.
      factor = 1.0;
      if (wantGradient) {
        YRSMCG(t.events[formIx(j)], u, n, v, d);
      } else {
        YRSMCV(t.events[formIx(j)], u, n, v);
      }
    } else if (!evaluated) {
      // No way to evaluate a component for a method outside 1 to 4.
      status = 1;
      return;
    } else if (wantGradient) {
      v = listValues[formIx(next)];
      for (int k = 0; k < n; ++k) d[formIx(k)] = listGradients[formIx(next * n + k)];
      ++next;
    } else {
      YLINCMPV(t.events[formIx(j)], n, u, v, status);
      if (status > 0) return;
    }
    if (t.roles[formIx(j)] == 3) factor = -factor;
    v *= factor;
    for (int k = 0; k < n; ++k) d[formIx(k)] *= factor;
    store(i, j, me, v, d, wantGradient, n, ncomp, g, dg);
  }
}

namespace {

// Words of a system-component point (PointKind::kSystemComponentValues)
// before its coordinates: ME, NCOMP, M, the NCOMP flags, the M table entries.
constexpr std::size_t kComponentEntryWords = 6;
std::size_t componentHeadWords(std::size_t ncomp, std::size_t m) {
  return 3 + ncomp + kComponentEntryWords * m;
}

// The head of a component point IN read back: ME, NCOMP, the flags into
// FLAGS, and the search's component table, as the dealing process holds it,
// into Sycmpt(); the number of words it took, or 0 when IN holds none.
std::size_t readComponentHead(std::span<const double> in, int& me, int& ncomp, std::vector<bool>& flags) {
  if (in.size() < 3) return 0;
  me = static_cast<int>(in[0]);
  ncomp = static_cast<int>(in[1]);
  const int m = static_cast<int>(in[2]);
  if (ncomp < 1 || m < 0) return 0;
  const std::size_t head = componentHeadWords(formIx(ncomp), formIx(m));
  if (in.size() < head) return 0;
  flags.assign(formIx(ncomp), false);
  for (std::size_t i = 0; i < formIx(ncomp); ++i) flags[i] = in[3 + i] != 0.0;
  // Left as it is where it holds the same (the dealing process's own, whose
  // vectors its callers may be reading).
  SYCMPT t;
  for (std::size_t j = 0; j < formIx(m); ++j) {
    const std::span<const double> e =
        in.subspan(3 + formIx(ncomp) + kComponentEntryWords * j, kComponentEntryWords);
    t.order.push_back(static_cast<int>(e[0]));
    t.events.push_back(static_cast<int>(e[1]));
    t.roles.push_back(static_cast<int>(e[2]));
    t.kinds.push_back(static_cast<int>(e[3]));
    t.aux.push_back(static_cast<int>(e[4]));
    t.scales.push_back(e[5]);
  }
  if (!(t == Sycmpt())) Sycmpt() = std::move(t);
  return head;
}

}  // namespace

std::size_t componentPointHeadWords(int ncomp) {
  return componentHeadWords(formIx(ncomp), formIx(Sycmpt().count()));
}

// The wanted constraints are single events of the model, which the working
// model evaluates by itself (the linear tables and the linearised mode's
// table are the search's own), of quantities evaluated by themselves
// (evaluatedByItself), and no debug lines come from inside the evaluations.
bool componentPointsDealable(int ncomp, std::span<const bool> flags) {
  if (!pointDealerInstalled() || !modelMode() || GTCXDB(2) != 0 || !evaluatedByItself(2, 0)) return false;
  const SYCMPT& t = Sycmpt();
  if (t.count() < ncomp) return false;
  for (int i = 0; i < ncomp; ++i) {
    const int j = t.order[formIx(i)] - 1;
    if (flags[formIx(i)] && (j < 0 || j >= t.count() || t.kinds[formIx(j)] != 0)) return false;
  }
  return true;
}

void writeComponentPointHead(int me, int ncomp, std::span<const bool> flags, std::span<double> in) {
  const SYCMPT& t = Sycmpt();
  const std::size_t m = static_cast<std::size_t>(t.count());
  const std::size_t nc = formIx(ncomp);
  in[0] = me;
  in[1] = ncomp;
  in[2] = static_cast<double>(m);
  for (std::size_t i = 0; i < nc; ++i) in[3 + i] = flags[i] ? 1.0 : 0.0;
  for (std::size_t j = 0; j < m; ++j) {
    const std::span<double> e = in.subspan(3 + nc + kComponentEntryWords * j, kComponentEntryWords);
    e[0] = t.order[j];
    e[1] = t.events[j];
    e[2] = t.roles[j];
    e[3] = t.kinds[j];
    e[4] = t.aux[j];
    e[5] = t.scales[j];
  }
}

void systemComponentValuesAt(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  int me = 0, ncomp = 0;
  std::vector<bool> flags;
  const std::size_t head = readComponentHead(in, me, ncomp, flags);
  if (head == 0 || out.size() != formIx(ncomp)) return;
  const auto wanted = std::make_unique<bool[]>(formIx(ncomp));
  std::ranges::copy(flags, wanted.get());
  const std::span<const bool> w(wanted.get(), formIx(ncomp));
  const std::span<const double> u = in.subspan(head);
  std::vector<double> none;
  SYCNST(true, false, ncomp, w, w, me, static_cast<int>(u.size()), u, out, none, status);
}

void designPointProbeAt(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  int me = 0, ncomp = 0;
  std::vector<bool> flags;
  const std::size_t head = readComponentHead(in, me, ncomp, flags);
  if (head == 0 || ncomp != 1 || out.size() != 1) return;
  const std::span<const double> u = in.subspan(head);
  const std::vector<double> none(u.size(), 0.0);
  QCONF2(1, static_cast<int>(u.size()), u, none, 0.0, out, status);
}

void SYCNSTW(int gradopt, bool valwanted, bool gradwanted, bool, int me, int ncomp, std::span<const double> u,
             int n, std::span<const bool> valflags, std::span<const bool> gradflags, std::span<double> g,
             std::span<double> dg, int& status) {
  status = 0;
  auto rule = [&status](int s) {
    status = (s == 0 || s == RUN_NO_SPACE || s == RUN_INTERRUPTED) ? s : 1;
    return status == 0;
  };
  std::vector<double> none;
  int s = 0;
  if (valwanted) {
    SYCNST(true, false, ncomp, valflags, valflags, me, n, u, g, none, s);
    if (!rule(s)) return;
  }
  if (!gradwanted) return;
  // The differences move the Z values; those of U go back at the end, when
  // they were computed here.
  const int nz = valwanted ? GTCXNZ(2, 0) : 0;
  const std::vector<double> atPoint(RWS(GTCXZO(2, 0), nz).begin(), RWS(GTCXZO(2, 0), nz).end());
  const std::vector<double> pointOfValues = systemSearchTrail().valuesAt;
  const double h = GTCXIN(2, "UINC1");
  // Point j moves coordinate j / per, up by h, then (central differences)
  // down by h; the points do not depend on each other and go out as one
  // block when another process may evaluate them, in the order
  // kPointAfterPoint: the working model is left as evaluating point after
  // point leaves it (the values of the components at the last point).
  const std::size_t per = gradopt == 2 ? 1 : 2;
  const std::size_t points = formIx(n) * per;
  const std::size_t nc = formIx(ncomp);
  std::vector<double> c(u.begin(), u.begin() + n);
  auto place = [&](std::size_t j, std::span<double> x) {
    std::copy_n(u.begin(), n, x.begin());
    const std::size_t k = j / per;
    x[k] = j % per == 0 ? u[k] + h : u[k] - h;
  };
  std::vector<double> rows(per * nc);
  PointBlock block(PointKind::kSystemComponentValues, 0, nc, nullptr);
  auto row = [&](std::size_t j) {
    return j < block.size() ? block.output(j) : std::span<double>(rows).subspan((j % per) * nc, nc);
  };
  auto own = [&](std::size_t j) {
    place(j, c);
    int st = 0;
    SYCNST(true, false, ncomp, gradflags, gradflags, me, n, c, row(j), none, st);
    return st;
  };
  if (points > 1 && componentPointsDealable(ncomp, gradflags)) {
    const std::size_t head = componentPointHeadWords(ncomp);
    block = PointBlock(PointKind::kSystemComponentValues, head + formIx(n), nc, own,
                       PointBlock::Order::kPointAfterPoint);
    for (std::size_t j = 0; j < points; ++j) {
      const std::span<double> in = block.add();
      writeComponentPointHead(me, ncomp, gradflags, in);
      place(j, in.subspan(head));
    }
  }
  auto value = [&](std::size_t j) { return j < block.size() ? block.answer(j) : own(j); };
  for (int k = 0; k < n; ++k) {
    const std::size_t j = formIx(k) * per;
    if (!rule(value(j))) return;
    const std::span<const double> plus = row(j);
    if (gradopt == 2) {
      for (int i = 0; i < ncomp; ++i)
        if (gradflags[formIx(i)]) dg[formIx(i + k * ncomp)] = (plus[formIx(i)] - g[formIx(i)]) / h;
    } else {
      if (!rule(value(j + 1))) return;
      const std::span<const double> minus = row(j + 1);
      for (int i = 0; i < ncomp; ++i)
        if (gradflags[formIx(i)])
          dg[formIx(i + k * ncomp)] = (plus[formIx(i)] - minus[formIx(i)]) / (2.0 * h);
    }
  }
  if (!rule(block.finish())) return;
  if (valwanted) {
    std::ranges::copy(atPoint, RWS(GTCXZO(2, 0), nz).begin());
    systemSearchTrail().valuesAt = pointOfValues;
  }
}

void SYOPSL(bool valwanted, bool gradwanted, int ncomp, std::span<const bool> valflags,
            std::span<const bool> gradflags, int me, int n, std::span<const double> u, std::span<double> g,
            std::span<double> dg, int& status) {
  const int method = systemSearchMethod();
  const int option = GTGRADOP(2);
  if (method >= kOptimiserSqp && method <= kOptimiserRfcrc && option != 1) {
    SYCNSTW(option, valwanted, gradwanted, false, me, ncomp, u, n, valflags, gradflags, g, dg, status);
  } else {
    SYCNST(valwanted, gradwanted, ncomp, valflags, gradflags, me, n, u, g, dg, status);
  }
  if (status != 0) return;
  SystemSearchTrail& trail = systemSearchTrail();
  // A value or gradient beyond a double leaves the search nothing to work
  // with: the first one is noted, so that a failed search can say why.
  for (int i = 0; i < ncomp && trail.overflowComponent < 0; ++i) {
    const bool value = valwanted && valflags[formIx(i)] && !std::isfinite(g[formIx(i)]);
    double length = 0.0;
    if (gradwanted && gradflags[formIx(i)])
      for (int k = 0; k < n; ++k) length += dg[formIx(i + k * ncomp)] * dg[formIx(i + k * ncomp)];
    if (!value && std::isfinite(length)) continue;
    trail.overflowComponent = i < Sycmpt().count() ? Sycmpt().order[formIx(i)] - 1 : i;
    trail.overflowGradient = !value;
  }
  // The gradients of a single component, kept for the curvature estimate of
  // the search's last step; of several, each component's own.
  if (!valwanted || !gradwanted) return;
  auto keep = [&](std::vector<LimitStatePoint>& points, int i) {
    if (points.size() >= kSystemTrailPoints) points.erase(points.begin());
    LimitStatePoint p{std::vector<double>(u.begin(), u.begin() + n), g[formIx(i)],
                      std::vector<double>(formIx(n))};
    for (int k = 0; k < n; ++k) p.gradient[formIx(k)] = dg[formIx(i + k * ncomp)];
    points.push_back(std::move(p));
  };
  if (ncomp == 1) {
    if (valflags[0] && gradflags[0]) keep(trail.points, 0);
    return;
  }
  if (trail.components.size() != formIx(ncomp)) trail.components.assign(formIx(ncomp), {});
  for (int i = 0; i < ncomp; ++i)
    if (valflags[formIx(i)] && gradflags[formIx(i)]) keep(trail.components[formIx(i)], i);
}

SystemSearchTrail& systemSearchTrail() {
  static SystemSearchTrail trail;
  return trail;
}

void MCNSTR(int mode, int ncomp, int me, int mmax, int n, std::span<const double> u, double& f,
            std::span<double> g, std::span<double> df, std::span<double> dg, int& status) {
  status = 0;
  double s = 0.0;
  for (int k = 0; k < n; ++k) s += u[formIx(k)] * u[formIx(k)];
  const double r = std::sqrt(s);
  f = r >= 1.0 ? 2.0 * r - 1.0 : s;
  for (int k = 0; k < n; ++k) df[formIx(k)] = (r >= 1.0 ? 2.0 / r : 2.0) * u[formIx(k)];
  ScopedAreaMarks marks("MCNSTR END");
  int pbuf = 0;
  if (!RVEC(n, pbuf, "MCNSTR 4")) {
    status = 9111;
    return;
  }
  std::span<double> d = RWS(pbuf, n);
  const SYCMPT& t = Sycmpt();
  for (int i = 0; i < ncomp; ++i) {
    const int j = t.order[formIx(i)] - 1;
    double v = 0.0;
    int st = 0;
    if (t.kinds[formIx(j)] != 0) {
      linearComponent(j, n, u, v, d, st);
      if (st != 0) {
        status = 9003;
        return;
      }
      store(i, j, me, v, d, mode > 0, n, mmax, g, dg);
      continue;
    }
    if (mode <= 0) {
      YLINCMPV(t.events[formIx(j)], n, u, v, st);
    } else {
      YCMPVG(t.events[formIx(j)], n, u, v, d, st);
    }
    if (st != 0) {
      status = mode <= 0 ? 9003 : st;
      return;
    }
    const double factor = 1.0 / t.scales[formIx(j)];
    v *= factor;
    for (int k = 0; k < n; ++k) d[formIx(k)] *= factor;
    store(i, j, me, v, d, mode > 0, n, mmax, g, dg);
  }
}

void QCONF2(int ncomp, int n, std::span<const double> x, std::span<const double> s, double t,
            std::span<double> values, int& status) {
  status = 0;
  ScopedAreaMarks marks("QCONF2 END");
  int py = 0;
  if (!RVEC(n, py, "QCONF2 1")) {
    status = 2;
    return;
  }
  std::span<double> y = RWS(py, n);
  for (int k = 0; k < n; ++k) y[formIx(k)] = x[formIx(k)] + t * s[formIx(k)];
  const SYCMPT& c = Sycmpt();
  const bool model = modelMode();
  bool anyEvent = false;
  for (int i = 0; i < ncomp; ++i) anyEvent = anyEvent || c.kinds[formIx(i)] == 0;
  if (model && anyEvent) {
    int pl = 0;
    if (!IVEC(ncomp, pl, "QCONF2 2")) {
      status = 2;
      return;
    }
    int count = 0;
    for (int i = 0; i < ncomp; ++i) {
      const int j = c.order[formIx(i)] - 1;
      if (c.kinds[formIx(j)] == 0) IW(pl + count++) = c.events[formIx(j)];
    }
    int nvar = 0, p = 0;
    DRPAVA(IWS(pl, count), nvar, p, status);
    if (status > 0) return;
    std::span<double> v = RWS(GTCXVO(2, 0) + 1, GTCXNV(2, 0));
    std::ranges::copy(y, v.begin());
    g_heldConstraintValues.at.clear();
    SYVZEV(0, v, IWS(p, nvar), status);
    if (status > 0) return;
    systemSearchTrail().valuesAt = std::vector<double>(y.begin(), y.end());
  }
  int pscratch = 0;
  if (!RVEC(n, pscratch, "QCONF2 3")) {
    status = 2;
    return;
  }
  std::span<double> scratch = RWS(pscratch, n);
  for (int i = 0; i < ncomp; ++i) {
    const int j = c.order[formIx(i)] - 1;
    double v = 0.0;
    if (c.kinds[formIx(j)] != 0) {
      linearComponent(j, n, y, v, scratch, status);
      if (status != 0) return;
    } else {
      YLINCMPV(c.events[formIx(j)], n, y, v, status);
      if (status != 0) return;
      v /= c.scales[formIx(j)];
    }
    if (model && c.roles[formIx(j)] == 3 && c.kinds[formIx(j)] != 2) v = -v;
    values[formIx(i)] = v;
  }
}

void SYFUGRCB(int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> x,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
  (void)ncall;
  status = 0;
  if (!modelMode()) {
    MCNSTR(mode, m, me, mmax, n, x, f, g, df, dg, status);
    return;
  }
  const bool gradient = mode != kCallbackValues;
  const int method = systemSearchMethod();
  if (method >= kOptimiserSqp && method <= kOptimiserRfcrc) {
    OBJSEL(2, true, gradient, x, n, f, df);
  } else {
    OBJVAL(true, gradient, x, n, f, df);
  }
  // SYCNST lays the gradients out by the number of constraints; the
  // optimiser's rows may be longer.
  std::vector<double> local(gradient && mmax != m ? formIx(m * n) : 0);
  std::span<double> target = local.empty() ? dg : std::span<double>(local);
  SYOPSL(true, gradient, m, valueFlags, gradientFlags, me, n, x, g, target, status);
  if (!local.empty() && status == 0)
    for (int i = 0; i < m; ++i)
      if (gradientFlags[formIx(i)])
        for (int k = 0; k < n; ++k) dg[formIx(i + k * mmax)] = local[formIx(i + k * m)];
}

void SYOPTI(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers,
            int& status) {
  status = 0;
  int method = 1;
  if (CXACTV(1, 0)) {
    method = GTIOPT("SYOPMT");
  } else if (modelMode()) {
    method = GTIOPT("OPTMTD");
  }
  switch (method) {
    case kOptimiserNlpql:
      YNLPOP(n, ncomp, me, start, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
      return;
    case kOptimiserRfcrc:
      YCRCOP(n, ncomp, me, start, lo, up, ustar, distance, values[0], gradients, actflags, multipliers,
             status);
      return;
    case kOptimiserResponseSurface:
      YRSMOP(n, ncomp, me, start, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
      return;
    default:
      YSQPOP(n, ncomp, me, start, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
  }
}

}  // namespace kestra
