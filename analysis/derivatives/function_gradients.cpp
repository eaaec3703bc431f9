// Derivatives of a function variable's value with respect to some of its arguments, for the
// parameter derivatives of the variables.
#include "analysis/derivatives/function_gradients.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/evaluation/point_blocks.hpp"

#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/response_surface.hpp"

namespace kestra {

namespace {

// Refuses an increment of 0 or one that is no finite number with a message
// naming the argument and the variable; true when all are usable.
bool usableIncrements(int n, std::span<const int> lreq, std::span<const double> dx) {
  for (std::size_t i = 0; i < lreq.size(); ++i) {
    const double h = i < dx.size() ? dx[i] : 0.0;
    if (h != 0.0 && std::isfinite(h)) continue;
    std::string name(80, ' ');
    int count = 0;
    GTVNAM(n, name, count);
    MSGPUT("No usable increment for argument");
    MSGADDINT(1, lreq[i]);
    MSGADDTXT(1, "of the function variable");
    MSGADDTXT(1, name.substr(0, asSize(count)));
    MSGADDTXT(0, ":");
    MSGADDDBL(1, h, "Pretty", 0);
    MSGUSE(2);
    return false;
  }
  return true;
}

// The values of dealt forward-difference points: per function variable,
// the arguments and coordinates they were dealt at and, per argument and
// increment, the values of the coordinates.
struct DealtPoint {
  int argument = 0;
  double increment = 0.0;
  std::vector<double> values;
};
struct DealtDifferences {
  int n = 0;
  int generation = -1;
  std::vector<double> x;
  std::vector<int> lc;
  std::vector<DealtPoint> points;
};
std::vector<DealtDifferences> g_dealt;

// The dealt values of N's point at X for LC, argument K (1-based) moved by
// DX; null when none were dealt.
const std::vector<double>* dealtValues(int n, std::span<const double> x, std::span<const int> lc, int k,
                                       double dx) {
  for (const DealtDifferences& d : g_dealt) {
    if (d.n != n || d.generation != workingModelGeneration() || !std::ranges::equal(d.x, x) ||
        !std::ranges::equal(d.lc, lc))
      continue;
    for (const DealtPoint& p : d.points)
      if (p.argument == k && p.increment == dx) return &p.values;
  }
  return nullptr;
}

bool argumentsValid(std::span<const double> x, std::span<const int> lreq) {
  return std::ranges::all_of(lreq, [&](int k) { return k >= 1 && asSize(k) <= x.size(); });
}

// The formula and integration evaluator of the run, on its tables.
void evaluateFormula(int sublib, int funcno, std::span<const double> args, double& value, int& status) {
  FSYMEV(sublib, funcno, args, false, 0.0, 0.0, value, status);
}

}  // namespace

bool exactFormulaGradient(int n, std::span<const double> x, std::span<const int> lreq, double f0,
                          PreparedFormula& formula, std::span<double> g) {
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  // A formula of operators and of calls of library functions that give their
  // derivatives has its derivatives exactly, the same at the same point
  // whatever the increments, where F0 is its value at X (callers that
  // difference from another base value keep their differences).
  double value = 0.0;
  return sublib == SUBL_FORMULA && prepareRunFormula(funcno, static_cast<int>(x.size()), formula, true) &&
         formula.derivatives(x, lreq, value, g) &&
         std::fabs(value - f0) <= 1e-12 * std::max(1.0, std::fabs(value));
}

void FNGRAD(int n, std::span<const double> x, std::span<const int> lc, std::span<const int> lreq,
            std::span<const double> dx, std::span<const double> f0, std::span<double> g, int& status) {
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  if (sublib == SUBL_FORMULA) return SFGRAD(n, x, lreq, dx, f0, g, status);
  if (sublib == SUBL_INTEGRAL) return IFGRAD(n, x, lreq, dx, f0, g, status);
  if (sublib == SUBL_RESPONSE) return RSGRAD(n, x, lreq, f0, g, status);
  GRADX1(n, x, lc, lreq, dx, f0, g, status);
}

void SFGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double> dx,
            std::span<const double> f0, std::span<double> g, int& status) {
  status = 0;
  if (lreq.empty()) return;
  if (!argumentsValid(x, lreq) || f0.empty() || g.size() < lreq.size() || !usableIncrements(n, lreq, dx)) {
    status = 1;
    return;
  }
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  PreparedFormula formula;
  if (exactFormulaGradient(n, x, lreq, f0[0], formula, g.first(lreq.size()))) {
    FNCCNT(n, "FPAR", static_cast<int>(lreq.size()));
    return;
  }
  const ScopedRealMark rmark("SFGRAD END");
  const int na = static_cast<int>(x.size());
  int pa = 0;
  if (na > 0 && !RVEC(na, pa, "SFGRAD 1")) {
    status = 2;
    return;
  }
  std::span<double> copy = na > 0 ? RWS(pa, na) : std::span<double>{};
  std::ranges::copy(x, copy.begin());
  for (std::size_t i = 0; i < lreq.size(); ++i) {
    const std::size_t k = asSize(lreq[i] - 1);
    copy[k] = x[k] + dx[i];
    double f = 0.0;
    int st = 0;
    evaluateFormula(sublib, funcno, copy, f, st);
    copy[k] = x[k];
    if (st != 0) {
      FNERRP("FUNCVAL", 2, true, sublib, funcno, 1, st, n);
      FNARGP(n, copy);
      status = st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
      return;
    }
    g[i] = (f - f0[0]) / dx[i];
  }
  FNCCNT(n, "FUNC", static_cast<int>(lreq.size()));
}

void IFGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double> dx,
            std::span<const double>, std::span<double> g, int& status) {
  status = 0;
  if (lreq.empty()) return;
  if (!argumentsValid(x, lreq) || g.size() < lreq.size() || !usableIncrements(n, lreq, dx)) {
    status = 1;
    return;
  }
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  // The Leibniz rule of the integration evaluator: a bound argument gives
  // the integrand at that bound, an integrand argument the forward
  // difference of the integral with both bounds held.
  double value = 0.0;
  int st = 0;
  INTFGRAD(sublib, funcno, x, lreq, dx.first(lreq.size()), value, g.first(lreq.size()), st);
  if (st != 0) status = st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
}

void RSGRAD(int n, std::span<const double> x, std::span<const int> lreq, std::span<const double>,
            std::span<double> g, int& status) {
  status = 0;
  if (lreq.empty()) return;
  if (!argumentsValid(x, lreq) || g.size() < lreq.size()) {
    status = 1;
    return;
  }
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  // The surface's terms in the run's tables become the current surface for
  // this request; the caller's current surface is given back afterwards.
  const CURRENTSURFACE outer = currentSurface();
  CURRENTSURFACE& c = currentSurface();
  int st = 0;
  FNTBLK(funcno, c.nterm, c.terms, c.coefs, c.narg, st);
  if (st == 0) {
    double value = 0.0;
    RSFEVAL("DFUNC", x, lreq, {}, {}, value, g.first(lreq.size()), {}, st);
  }
  currentSurface() = outer;
  if (st != 0) status = 1;
}

void GRADX1(int n, std::span<const double> x, std::span<const int> lc, std::span<const int> lreq,
            std::span<const double> dx, std::span<const double> f0, std::span<double> g, int& status) {
  status = 0;
  const int na = static_cast<int>(x.size());
  const int nc = static_cast<int>(lc.size());
  const int nreq = static_cast<int>(lreq.size());
  if (nreq == 0 || nc == 0) return;
  if (!argumentsValid(x, lreq) || f0.size() < asSize(nc) || g.size() < asSize(nc * nreq)) {
    status = 1;
    return;
  }
  const ScopedAreaMarks marks("GRADX1 END");
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  FNOPLD(n);
  int pa = 0, pf = 0, pl = 0, pr = 0, pc = 0, pv = 0, p0 = 0, pd1 = 0, pd2 = 0;
  if ((na > 0 && !RVEC(na, pa, "GRADX1 1")) || !IVEC(nc, pf, "GRADX1 2") || !IVEC(nreq, pl, "GRADX1 3") ||
      !RVEC(nreq, pr, "GRADX1 4") || !IVEC(nc, pc, "GRADX1 5") || !RVEC(nc, pv, "GRADX1 6") ||
      !RVEC(nc, p0, "GRADX1 7") || !RVEC(nc, pd1, "GRADX1 8") || !RVEC(nc, pd2, "GRADX1 9")) {
    status = 2;
    return;
  }
  std::span<double> copy = na > 0 ? RWS(pa, na) : std::span<double>{};
  std::ranges::copy(x, copy.begin());
  std::span<int> flags = IWS(pf, nc);
  int grad = 0, st = 0;
  PIFLIB("FUNCGRAD", sublib, funcno, grad, st);
  if (st != 0) {
    FNERRP("FUNCGRAD", 2, true, sublib, funcno, 0, st, n);
    status = 1;
    return;
  }
  std::span<int> req = IWS(pl, nreq);
  std::ranges::copy(lreq, req.begin());
  std::span<double> scratch = RWS(pr, nreq);
  std::ranges::fill(scratch, 0.0);
  std::span<int> coords = IWS(pc, nc);
  std::ranges::copy(lc, coords.begin());
  std::span<double> values = RWS(pv, nc);
  std::span<double> base = RWS(p0, nc);
  std::ranges::copy(f0.first(asSize(nc)), base.begin());
  const std::string blank(15, ' ');
  FUNCANSWER a;
  a.d2 = RWS(pd2, nc);
  a.flags = flags;
  // Reports the flagged coordinates of one call; true when there was one.
  auto flagged = [&](std::string_view option) {
    bool any = false;
    for (int j = 0; j < nc; ++j) {
      if (flags[asSize(j)] == 0) continue;
      FNERRP(option, 2, !any, sublib, funcno, coords[asSize(j)], flags[asSize(j)], n);
      any = true;
    }
    if (any) {
      FNARGP(n, copy);
      status = 1;
    }
    return any;
  };
  // One library call of OPTION at the argument copy, into VALS and D1.
  auto call = [&](std::string_view option, std::span<double> vals, std::span<double> d1) {
    FUNCQUERY q = oneListQuery(option, sublib, funcno);
    q.input = blank;
    q.coords = coords;
    q.args = copy;
    if (option == "DFUNC") {
      q.list1 = req;
      q.inc1 = scratch;
    }
    a.ians = 0;
    a.text = name;
    a.values = vals;
    a.d1 = d1;
    std::ranges::fill(flags, 0);
    FUNLIBDSP(q, a);
  };
  if (grad <= 0) {
    if (!usableIncrements(n, lreq, dx)) {
      status = 1;
      return;
    }
    if (pointDealerInstalled()) dealLibraryDifferences(n, x, lc, lreq, dx);
    for (int i = 0; i < nreq; ++i) {
      const std::size_t k = asSize(req[asSize(i)] - 1);
      if (const std::vector<double>* dealt = dealtValues(n, x, lc, req[asSize(i)], dx[asSize(i)])) {
        std::ranges::copy(*dealt, values.begin());
        std::ranges::fill(flags, 0);
      } else {
        copy[k] = x[k] + dx[asSize(i)];
        std::ranges::fill(values, 0.0);
        call("FUNCVAL", values, RWS(pd1, nc));
        copy[k] = x[k];
      }
      if (flagged("FUNCVAL")) {
        return;
      }
      for (int j = 0; j < nc; ++j)
        g[asSize(j + nc * i)] = (values[asSize(j)] - base[asSize(j)]) / dx[asSize(i)];
    }
    FNCCNT(n, "FUNC", nreq);
  } else {
    call("DFUNC", base, g.first(asSize(nc * nreq)));
    if (flagged("DFUNC")) {
      return;
    }
    FNCCNT(n, "FPAR", nreq);
  }
}

}  // namespace kestra

namespace kestra {

void dealLibraryDifferences(int n, std::span<const double> x, std::span<const int> lc,
                            std::span<const int> lreq, std::span<const double> dx) {
  if (!pointDealerInstalled() || lc.empty() || lreq.empty() || dx.size() < lreq.size() ||
      !argumentsValid(x, lreq))
    return;
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL || sublib == SUBL_RESPONSE) return;
  int grad = 0, st = 0;
  PIFLIB("FUNCGRAD", sublib, funcno, grad, st);
  if (st != 0 || grad > 0) return;
  // Only the points not dealt already at these arguments.
  std::vector<std::size_t> wanted;
  for (std::size_t i = 0; i < lreq.size(); ++i)
    if (dx[i] != 0.0 && std::isfinite(dx[i]) && dealtValues(n, x, lc, lreq[i], dx[i]) == nullptr)
      wanted.push_back(i);
  if (wanted.empty()) return;
  const std::size_t nc = lc.size();
  PointBlock points(PointKind::kLibraryValue, 2 + nc + x.size(), 2 * nc, [](std::size_t) { return 1; });
  for (std::size_t i : wanted) {
    const std::span<double> in = points.add();
    in[0] = n;
    in[1] = static_cast<double>(nc);
    std::ranges::copy(lc, in.begin() + 2);
    const std::span<double> args = in.subspan(2 + nc);
    std::ranges::copy(x, args.begin());
    const std::size_t k = asSize(lreq[i] - 1);
    args[k] = x[k] + dx[i];
  }
  auto at = std::ranges::find_if(g_dealt, [&](const DealtDifferences& d) { return d.n == n; });
  if (at == g_dealt.end()) at = g_dealt.insert(g_dealt.end(), DealtDifferences{});
  DealtDifferences& d = *at;
  if (d.generation != workingModelGeneration() || !std::ranges::equal(d.x, x) ||
      !std::ranges::equal(d.lc, lc)) {
    d = DealtDifferences{};
    d.n = n;
    d.generation = workingModelGeneration();
    d.x.assign(x.begin(), x.end());
    d.lc.assign(lc.begin(), lc.end());
  }
  for (std::size_t j = 0; j < wanted.size(); ++j) {
    // A point that failed elsewhere is called here when GRADX1 reaches it
    // (the own evaluation of the block gives status 1 and nothing else).
    if (points.answer(j) != 0) continue;
    const std::span<double> out = points.output(j);
    if (std::any_of(out.begin() + static_cast<std::ptrdiff_t>(nc), out.end(),
                    [](double f) { return f != 0.0; }))
      continue;
    d.points.push_back({lreq[wanted[j]], dx[wanted[j]],
                        std::vector<double>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(nc))});
  }
}

void libraryDifferencePoint(int n, std::span<const int> lc, std::span<const double> args,
                            std::span<double> values, std::span<int> flags) {
  const std::size_t nc = lc.size();
  std::vector<double> d1(nc, 0.0), d2(nc, 0.0);
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  FNOPLD(n);
  const std::string blank(15, ' ');
  FUNCQUERY q = oneListQuery("FUNCVAL", sublib, funcno);
  q.input = blank;
  q.coords = lc;
  q.args = args;
  FUNCANSWER a;
  a.ians = 0;
  a.text = name;
  a.values = values;
  a.d1 = d1;
  a.d2 = d2;
  a.flags = flags;
  std::ranges::fill(values, 0.0);
  std::ranges::fill(flags, 0);
  FUNLIBDSP(q, a);
}

}  // namespace kestra
