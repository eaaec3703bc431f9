// Finite-difference derivatives of a system component's limit state g = s·(z - t) (z one coordinate
// of the event's variable, t its threshold, s the sign factor).
#include "analysis/system/sensitivity/constraint_derivatives.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/form/derivatives/coordinate_jacobian_walks.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/system/sensitivity/sensitivity_method.hpp"
#include "base/text/fortran_format.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {

constexpr int kFromV[1] = {1};

std::span<const int> predecessorsOf(int variable) { return IWS(GTVPDL(variable), GTVNPD(variable) + 1); }

std::span<double> contextZ() {
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  return nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
}

// The event's variable, the Z index of its compared coordinate, threshold
// and sign.
struct EventTerms {
  int variable = 0;
  int coordinate = 0;
  int zIndex = 0;
  double threshold = 0.0;
  double sign = 1.0;
};

EventTerms eventTerms(int event) {
  EventTerms t;
  GTSEVC(event, t.variable, t.coordinate);
  t.coordinate = std::max(t.coordinate, 1);
  t.zIndex = GTVZIX(t.variable, t.coordinate);
  t.threshold = GTSETH(event);
  t.sign = SESIGN(event);
  return t;
}

double eventValue(const EventTerms& t) { return t.sign * (contextZ()[pos(t.zIndex - 1)] - t.threshold); }

// A copy of the context's Z values (or of a given point) in the real area.
bool copyOf(std::span<const double> values, int& p, std::string_view label) {
  const int n = static_cast<int>(values.size());
  if (!RVEC(std::max(n, 1), p, label)) return false;
  std::ranges::copy(values, RWS(p, std::max(n, 1)).begin());
  return true;
}

void putInto(std::span<double> target, int p) {
  const int n = static_cast<int>(target.size());
  if (n > 0) std::ranges::copy(RWS(p, n), target.begin());
}

// The union of lists A and B in the order of the calculation sequence
// (variables outside it after those in it, by number), without repeats.
std::vector<int> mergeInSequence(std::span<const int> a, std::span<const int> b,
                                 std::span<const int> sequence) {
  std::vector<int> all(a.begin(), a.end());
  all.insert(all.end(), b.begin(), b.end());
  auto rank = [&](int v) {
    const auto it = std::ranges::find(sequence, v);
    return it == sequence.end() ? static_cast<long long>(sequence.size()) + v
                                : static_cast<long long>(it - sequence.begin());
  };
  std::ranges::stable_sort(all, [&](int x, int y) { return rank(x) < rank(y); });
  const auto [first, last] = std::ranges::unique(all);
  all.erase(first, last);
  return all;
}

std::span<const int> systemSequence() { return IWS(GTCXSQ(ANCTX::SYSTEM, 0), GTCXNR(ANCTX::SYSTEM, 0)); }

// The dependants of the pairs' variables that EVENT's variable needs, in
// calculation order, into a block at P of the integer area; COUNT of them.
void keptDependants(int event, int n, std::span<const int> pairs, int& count, int& p, int& status) {
  status = 0;
  count = 0;
  const int nvar = GTCXNR(ANCTX::SYSTEM, 0);
  const int size = std::max(nvar, 1);
  int pl = 0;
  if (!IVEC(size, p, "KEPT 1") || !IVEC(size, pl, "KEPT 2")) {
    status = 2;
    return;
  }
  int nl = 0;
  DRVPSQ("POST", n, pairs, nvar, systemSequence(), nl, IWS(pl, size), status);
  if (status != 0) return;
  const EventTerms t = eventTerms(event);
  LSTCMN(IWS(pl, size).subspan(0, pos(nl)), predecessorsOf(t.variable), IWS(p, size), count);
}

// Saves the pairs' parameters and sets them to the first pair's value + DP.
bool setParameters(int n, std::span<const int> pairs, double dp, int& position, int& status) {
  int count = 0;
  PARSTO("STORE", n, pairs, count, position, status);
  if (status != 0) return false;
  const double x = GTVINV(pairs[0], pairs[1]) + dp;
  int st = 0;
  PARSET(n, pairs, x, st);
  if (st != 0) status = st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED;
  return true;
}

void restoreParameters(int n, std::span<const int> pairs, int position) {
  int count = 0;
  int st = 0;
  int p = position;
  PARSTO("RESTORE", n, pairs, count, p, st);
}

// Runs BODY (given the kept variables, returning its status) with the point
// Z in the context and the pairs' input values set to the first pair's value
// plus DP; when EVENT depends on none of the pairs' variables BODY does not
// run. The context's values and the parameters are put back on every exit.
template <class Body>
void atChangedParameters(int event, int n, std::span<const int> pairs, std::span<const double> z, double dp,
                         int& status, Body body) {
  status = 0;
  ScopedAreaMarks marks("CHANGED PARAMETERS END");
  const std::span<double> context = contextZ();
  int saved = 0;
  int given = 0;
  int count = 0;
  int pk = 0;
  if (!copyOf(context, saved, "CHANGED PARAMETERS 1") || !copyOf(z, given, "CHANGED PARAMETERS 2")) {
    status = 2;
    return;
  }
  keptDependants(event, n, pairs, count, pk, status);
  if (status != 0 || count == 0) return;
  int position = 0;
  if (!setParameters(n, pairs, dp, position, status)) return;
  if (status == 0) {
    putInto(context, given);
    status = body(std::span<const int>(IWS(pk, count)));
  }
  putInto(context, saved);
  restoreParameters(n, pairs, position);
}

// Whether variable N's value has exact derivatives by its inputs and
// standard normal coordinates: a constant, a distribution of the library, or
// a function whose derivatives are its own (a formula of operators and of
// library functions that give theirs, a response surface, a library
// function that gives them).
bool exactDerivatives(int n) {
  const int kind = GTVTYP(n);
  if (kind == VARKIND::CONSTANT) return true;
  if (kind == VARKIND::DISTRIBUTION) return GTVREF(n) > 0;
  if (kind != VARKIND::FUNCTION) return false;
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  if (sublib == SUBL_FORMULA) {
    PreparedFormula formula;
    return prepareRunFormula(funcno, std::max(GTVNIN(n), 0), formula, true);
  }
  if (sublib == SUBL_RESPONSE) return true;
  if (sublib < 1) return false;
  int grad = 0, st = 0;
  PIFLIB("FUNCGRAD", sublib, funcno, grad, st);
  return st == 0 && grad >= 1;
}

// GRADIENT (NU) := the gradient of EVENT's limit state at U, the context
// holding its Z point, by the chain rule through the derivatives of the
// variables it is computed from, where all of them are exact: a forward
// difference in U is off by half the step times the curvature, a part in a
// thousand of the gradient at the default step, which the sensitivities
// divided by its norm carry. False, with GRADIENT untouched, where a
// variable's derivatives are not exact or a derivative fails.
bool chainGradient(int event, int nu, std::span<const double> u, std::span<double> gradient) {
  const EventTerms t = eventTerms(event);
  const std::span<const int> needed = predecessorsOf(t.variable);
  if (!std::ranges::all_of(needed, exactDerivatives)) return false;
  const std::span<double> z = contextZ();
  if (t.zIndex < 1 || pos(t.zIndex) > z.size()) return false;
  ScopedAreaMarks marks("CHAIN GRADIENT END");
  int pdz = 0, plist = 0;
  const int size = std::max(GTCXNR(ANCTX::SYSTEM, 0), static_cast<int>(needed.size()));
  if (!RVEC(std::max(static_cast<int>(z.size()), 1), pdz, "CHAIN GRADIENT 1") ||
      !IVEC(std::max(size, 1), plist, "CHAIN GRADIENT 2"))
    return false;
  const std::span<double> dz = RWS(pdz, std::max(static_cast<int>(z.size()), 1)).first(z.size());
  std::ranges::fill(dz, 0.0);
  std::vector<double> exact(pos(nu), 0.0);
  const CommonWithList inNeeded(needed);
  for (const int variable : needed) {
    if (!isRandomVariable(variable)) continue;
    // Only the dependants the event's variable is computed from are walked.
    const std::span<const int> dependants = IWS(GTVSCP(variable), GTVNSC(variable) + 1);
    int count = 0;
    inNeeded.common(dependants, IWS(plist, std::max(size, 1)), count);
    if (count < 1) continue;
    const std::span<const int> list = IWS(plist, count);
    for (int c = 1; c <= GTVDIM(variable); ++c) {
      const int k = GTVVIX(variable, c);
      if (k < 1 || k > nu) continue;
      int st = 0;
      SYDZVA(0, list, k, u.first(pos(nu)), z, dz, st, ZeroedColumn{});
      if (st != 0) return false;
      exact[pos(k - 1)] = t.sign * dz[pos(t.zIndex - 1)];
      clearWalkedColumn(list, dz);
    }
  }
  if (!std::ranges::all_of(exact, [](double g) { return std::isfinite(g); })) return false;
  std::ranges::copy(exact, gradient.begin());
  return true;
}

// Words of an incremented point (PointKind::kIncrementedValues) before its
// list, U and Z: NU, N, the list position the walk starts from, the
// coordinate k and the increment h.
constexpr std::size_t kIncrementedHeadWords = 5;

// Z (the context's values on entry) := the values of the variables of LIST
// from U with coordinate K (1-based) raised by H.
// POSITIONS, where given, are those of a list LIST is a part of.
int incrementedValues(std::span<double> u, std::span<const int> list, int k, double h, std::span<double> z,
                      const SequencePositions* positions = nullptr) {
  const double saved = u[pos(k - 1)];
  u[pos(k - 1)] = saved + h;
  int st = 0;
  if (positions != nullptr)
    VAVZSQ(2, list, *positions, kFromV, u, z, st);
  else
    VAVZSQ(2, list, kFromV, u, z, st);
  u[pos(k - 1)] = saved;
  return st;
}

// Whether the incremented points may be evaluated by another process: no
// point is printed from inside its evaluation.
bool incrementedPointsDealable(std::size_t points) {
  static const int dbgpnt = integerOptionIndex("DBGPNT");
  return points > 1 && pointDealerInstalled() &&
         !(dbgpnt >= 0 && AnoptsIntegers()[static_cast<std::size_t>(dbgpnt)] == -1);
}

}  // namespace

void incrementedPointValues(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < kIncrementedHeadWords) return;
  const double nu = in[0], n = in[1], i = in[2], k = in[3];
  if (!(nu >= 1.0 && n >= 1.0 && i >= 0.0 && i < n && k >= 1.0 && k <= nu) ||
      kIncrementedHeadWords + n + nu + static_cast<double>(out.size()) != static_cast<double>(in.size()))
    return;
  const std::size_t un = static_cast<std::size_t>(n), unu = static_cast<std::size_t>(nu);
  std::vector<int> list(un);
  for (std::size_t q = 0; q < un; ++q) list[q] = static_cast<int>(in[kIncrementedHeadWords + q]);
  const std::span<const double> u = in.subspan(kIncrementedHeadWords + un, unu);
  std::vector<double> v(u.begin(), u.end());
  std::ranges::copy(in.subspan(kIncrementedHeadWords + un + unu), out.begin());
  status = incrementedValues(v, std::span<const int>(list).subspan(static_cast<std::size_t>(i)),
                             static_cast<int>(k), in[4], out);
}

void YBINCR(int nu, std::span<double> u, int n, std::span<const int> list, double h, int& status) {
  status = 0;
  int table = 0;
  if (!IVEC(std::max(3 * nu, 1), table, "YBINCR 1")) {
    status = 2;
    return;
  }
  for (int w = 0; w < 3 * nu; ++w) IW(table + w) = 0;
  Anptrb().PZINCR = table;
  const std::span<const double> current = contextZ();
  const int nz = static_cast<int>(current.size());
  // The points, list position and coordinate, in the order of the record.
  std::vector<std::pair<int, int> > points;
  for (int i = 0; i < n; ++i) {
    const int variable = list[pos(i)];
    if (!isRandomVariable(variable)) continue;
    for (int c = 1; c <= GTVDIM(variable); ++c) {
      const int k = GTVVIX(variable, c);
      if (k >= 1 && k <= nu) points.emplace_back(i, k);
    }
  }
  // The points do not depend on each other. Each leaves the inputs of the
  // variables it walks set to its own values, and what follows reads them
  // as the last point leaves them: the dealer evaluates the last point in
  // this process, after the others it evaluates here.
  std::span<double> copy;
  // Each point walks the list from its variable on: by the list's positions
  // a walk costs its variable's dependants, not the rest of the list.
  const SequencePositions positions(list.first(pos(n)));
  // COPY holds the context's values when a point is evaluated.
  auto own = [&](std::size_t j) {
    const auto [i, k] = points[j];
    return incrementedValues(u, list.subspan(pos(i), pos(n - i)), k, h, copy.subspan(0, pos(nz)), &positions);
  };
  PointBlock block(PointKind::kIncrementedValues, 0, 0, nullptr);
  if (incrementedPointsDealable(points.size())) {
    const std::size_t width = kIncrementedHeadWords + pos(n) + pos(nu) + pos(nz);
    block = PointBlock(PointKind::kIncrementedValues, width, pos(nz), [&](std::size_t j) {
      std::ranges::copy(current, copy.begin());
      const int st = own(j);
      std::ranges::copy(copy.subspan(0, pos(nz)), block.output(j).begin());
      return st;
    });
    for (const auto& [i, k] : points) {
      const std::span<double> in = block.add();
      in[0] = nu;
      in[1] = n;
      in[2] = i;
      in[3] = k;
      in[4] = h;
      std::copy_n(list.begin(), n, in.begin() + kIncrementedHeadWords);
      std::copy_n(u.begin(), nu, in.begin() + static_cast<std::ptrdiff_t>(kIncrementedHeadWords + pos(n)));
      std::ranges::copy(current,
                        in.begin() + static_cast<std::ptrdiff_t>(kIncrementedHeadWords + pos(n + nu)));
    }
  }
  // A point evaluated here walks a copy of the context's values kept for
  // all of them: a walk sets only the Z values of its variable's dependants,
  // so those are compared and put back, not the whole vector. A value that
  // is NaN never equals itself and is part of every record, as a comparison
  // of the whole vector would find it.
  std::vector<double> kept;
  std::vector<int> unequal;
  for (int q = 0; q < nz; ++q)
    if (!(current[pos(q)] == current[pos(q)])) unequal.push_back(q);
  std::vector<int> places;
  for (std::size_t j = 0; j < points.size(); ++j) {
    const int k = points[j].second;
    int pz = 0;
    int pi = 0;
    int st = 0;
    int m = 0;
    if (j < block.size()) {
      if (!RVEC(std::max(nz, 1), pz, "YBINCR 2") || !IVEC(std::max(nz, 1), pi, "YBINCR 3")) {
        status = 2;
        return;
      }
      copy = RWS(pz, std::max(nz, 1));
      st = block.answer(j);
      std::ranges::copy(block.output(j), copy.begin());
      for (int q = 0; q < nz; ++q) {
        if (copy[pos(q)] == current[pos(q)]) continue;
        copy[pos(m)] = copy[pos(q)];
        IW(pi + m) = q + 1;
        ++m;
      }
    } else {
      if (kept.empty()) kept.assign(current.begin(), current.end());
      copy = std::span<double>(kept);
      st = own(j);
      places = unequal;
      const int variable = list[pos(points[j].first)];
      for (const int dependant : IWS(GTVSCP(variable), GTVNSC(variable) + 1))
        for (int c = 1; c <= GTVDIM(dependant); ++c) {
          const int q = GTVZIX(dependant, c) - 1;
          if (q >= 0 && q < nz) places.push_back(q);
        }
      std::ranges::sort(places);
      places.erase(std::unique(places.begin(), places.end()), places.end());
      if (!RVEC(std::max(static_cast<int>(places.size()), 1), pz, "YBINCR 2") ||
          !IVEC(std::max(static_cast<int>(places.size()), 1), pi, "YBINCR 3")) {
        status = 2;
        return;
      }
      for (const int q : places) {
        if (kept[pos(q)] != current[pos(q)]) {
          RW(pz + m) = kept[pos(q)];
          IW(pi + m) = q + 1;
          ++m;
        }
        kept[pos(q)] = current[pos(q)];
      }
    }
    IW(table + 3 * (k - 1)) = m;
    IW(table + 3 * (k - 1) + 1) = pi;
    IW(table + 3 * (k - 1) + 2) = pz;
    STFRRV(pz + m, "YBINCR 4");
    STFRIV(pi + m, "YBINCR 5");
    // An evaluation that failed leaves a record that cannot be trusted:
    // the failure ends the record instead of being overwritten by a later
    // coordinate's success.
    if (st != 0) {
      status = st;
      return;
    }
  }
}

void YZINVL(int variable, int coordinate, int k, double& value) {
  const int zIndex = GTVZIX(variable, std::max(coordinate, 1));
  value = contextZ()[pos(zIndex - 1)];
  const int table = Anptrb().PZINCR;
  if (table < 1 || k < 1) return;
  const int m = IW(table + 3 * (k - 1));
  const int pi = IW(table + 3 * (k - 1) + 1);
  const int pz = IW(table + 3 * (k - 1) + 2);
  for (int q = 0; q < m; ++q) {
    if (IW(pi + q) == zIndex) {
      value = RW(pz + q);
      return;
    }
  }
}

void DGDVFD(int mode, int event, double h, double& g, std::span<double> out) {
  const EventTerms t = eventTerms(event);
  const double z = contextZ()[pos(t.zIndex - 1)];
  g = z - t.threshold;
  std::ranges::fill(out, mode == 1 ? g : 0.0);
  for (const int p : predecessorsOf(t.variable)) {
    if (!isRandomVariable(p)) continue;
    for (int c = 1; c <= GTVDIM(p); ++c) {
      const int k = GTVVIX(p, c);
      if (k < 1 || k > static_cast<int>(out.size())) continue;
      double zk = 0.0;
      YZINVL(t.variable, t.coordinate, k, zk);
      out[pos(k - 1)] = mode == 1 ? zk - t.threshold : (zk - z) / h;
    }
  }
  if (t.sign < 0.0) {
    g = -g;
    for (double& x : out) x = -x;
  }
}

void DCDV(int event, int nu, int nz, std::span<double> u, std::span<const double> z, double h, double& g,
          std::span<double> gradient, std::span<double> ginc, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 5) {
    debugLine("     INPUT IN *DCDV*: EVNTNO =" + fortranI(event, 3) + " NV =" + fortranI(nu, 3) +
              " GV = " + fortranG(g, 10, 3, 0, 1));
    if (level >= 6) DBGVEC(1, "     THE VECTOR V(I), I=1,NV", nu, u, 1, 72);
  }
  const int savedTable = Anptrb().PZINCR;
  {
    ScopedAreaMarks marks("DCDV END");
    const std::span<double> context = contextZ();
    int saved = 0;
    int given = 0;
    if (!copyOf(context, saved, "DCDV 1") || !copyOf(z.subspan(0, pos(nz)), given, "DCDV 2")) {
      status = 2;
    } else {
      putInto(context, given);
      const std::span<const int> list = predecessorsOf(eventTerms(event).variable);
      YBINCR(nu, u, static_cast<int>(list.size()), list, h, status);
      if (status == 0) {
        DGDVFD(1, event, h, g, ginc.subspan(0, pos(nu)));
        DGDVFD(2, event, h, g, gradient.subspan(0, pos(nu)));
        // The values at the moved points stay for the second differences;
        // the gradient is the exact one where the chain rule gives it.
        chainGradient(event, nu, u, gradient.subspan(0, pos(nu)));
        if (YVNORM(nu, gradient, 1) == 0.0) status = 3;
      }
      putInto(context, saved);
    }
  }
  Anptrb().PZINCR = savedTable;
  if (level >= 5) {
    debugLine("     OUTPUT FROM *DCDV*: INFO =" + fortranI(status, 2));
    DBGVEC(1, "     THE VECTOR GRAD(I), I=1,NV", nu, gradient, 1, 72);
    if (level >= 6) DBGVEC(1, "     THE VECTOR GINC(I), I=1,NV", nu, ginc, 1, 72);
  }
}

void D2CDV(int event, int nu, int nz, std::span<double> u, std::span<const double> z, double h, double g,
           std::span<const double> ginc, std::span<double> hessian, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 5) {
    debugLine("     INPUT IN *D2CDV*: EVNTNO =" + fortranI(event, 3) + " NV =" + fortranI(nu, 3) +
              " GV = " + fortranG(g, 10, 3, 0, 1) + " DINC = " + fortranG(h, 10, 3, 0, 1));
    if (level >= 6) DBGVEC(1, "     THE VECTOR V(I), I=1,NV", nu, u, 1, 72);
  }
  std::fill_n(hessian.begin(), pos(nu) * pos(nu), 0.0);
  auto H = [&](int a, int b) -> double& { return hessian[pos(a - 1) + pos(nu) * pos(b - 1)]; };
  const bool central = GTIOPT("XFS2DI") == 1;
  {
    ScopedAreaMarks marks("D2CDV END");
    const std::span<double> context = contextZ();
    int saved = 0;
    int given = 0;
    int pminus = 0;
    int pgrad = 0;
    if (!copyOf(context, saved, "D2CDV 1") || !copyOf(z.subspan(0, pos(nz)), given, "D2CDV 2")) {
      status = 2;
    } else if (central &&
               (!RVEC(std::max(nu, 1), pminus, "D2CDV 3") || !RVEC(std::max(nu, 1), pgrad, "D2CDV 4"))) {
      status = 2;
    } else {
      const EventTerms t = eventTerms(event);
      if (central) {
        double gm = 0.0;
        DCDV(event, nu, nz, u, z, -h, gm, RWS(pgrad, std::max(nu, 1)), RWS(pminus, std::max(nu, 1)), status);
        if (status == 3) status = 0;
      }
      putInto(context, given);
      const std::span<const int> preds = predecessorsOf(t.variable);
      const std::span<const int> sequence = systemSequence();
      auto evaluate = [&](std::span<const int> kept, double& value) {
        int st = 0;
        VAVZSQ(1, kept, kFromV, u, context, st);
        value = eventValue(t);
        putInto(context, given);
        return st;
      };
      const double h2 = h * h;
      const CommonWithList inPreds(preds);
      // keptWith[j]: the variables that a moved point of A and B changes,
      // in sequence order: the dependants of either that the event needs.
      std::vector<std::vector<int> > keptWith;
      std::vector<int> common;
      for (std::size_t i = 0; i < preds.size() && status == 0; ++i) {
        const int a = preds[i];
        if (!isRandomVariable(a)) continue;
        keptWith.assign(i + 1, {});
        for (std::size_t j = 0; j <= i; ++j) {
          const int b = preds[j];
          if (!isRandomVariable(b)) continue;
          const std::vector<int> merged = mergeInSequence(dependantsOf(a), dependantsOf(b), sequence);
          common.assign(merged.size(), 0);
          int nc = 0;
          inPreds.common(merged, common, nc);
          keptWith[j].assign(common.begin(), common.begin() + nc);
        }
        for (int ca = 1; ca <= GTVDIM(a) && status == 0; ++ca) {
          const int ka = GTVVIX(a, ca);
          if (ka < 1 || ka > nu) continue;
          const double ua = u[pos(ka - 1)];
          u[pos(ka - 1)] = ua + h;
          for (std::size_t j = 0; j <= i && status == 0; ++j) {
            const int b = preds[j];
            if (!isRandomVariable(b)) continue;
            const std::span<const int> kept = keptWith[j];
            for (int cb = 1; cb <= GTVDIM(b) && status == 0; ++cb) {
              if (a == b && cb < ca) continue;
              const int kb = GTVVIX(b, cb);
              if (kb < 1 || kb > nu) continue;
              if (kb == ka) {
                if (central) {
                  H(ka, ka) = (RW(pminus + ka - 1) - 2.0 * g + ginc[pos(ka - 1)]) / h2;
                } else {
                  u[pos(ka - 1)] = ua + 2.0 * h;
                  double g2 = 0.0;
                  status = evaluate(kept, g2);
                  u[pos(ka - 1)] = ua + h;
                  if (status == 0) H(ka, ka) = (g2 - 2.0 * ginc[pos(ka - 1)] + g) / h2;
                }
              } else {
                const double ub = u[pos(kb - 1)];
                u[pos(kb - 1)] = ub + h;
                double gab = 0.0;
                status = evaluate(kept, gab);
                u[pos(kb - 1)] = ub;
                if (status == 0) {
                  H(ka, kb) = (gab - ginc[pos(ka - 1)] - ginc[pos(kb - 1)] + g) / h2;
                  H(kb, ka) = H(ka, kb);
                }
              }
            }
          }
          u[pos(ka - 1)] = ua;
        }
      }
    }
    if (saved > 0) putInto(context, saved);
  }
  if (level >= 5) {
    debugLine("     OUTPUT FROM *D2CDV*: INFO =" + fortranI(status, 2));
    MATPRT(1, "     THE GRADIENT MATRIX(I,J)", nu, nu, nu, hessian, 72);
  }
}

void DRVPSQ(std::string_view mode, int n, std::span<const int> pairs, int nvar, std::span<const int> sequence,
            int& count, std::span<int> list, int& status) {
  status = 0;
  count = 0;
  if (n < 1) return;
  const bool before = mode == "PRE";
  auto listOf = [&](int variable) { return before ? predecessorsOf(variable) : dependantsOf(variable); };
  ScopedIntegerMark mark("DRVPSQ END");
  int p = 0;
  if (!IVEC(std::max(nvar, 1), p, "DRVPSQ 1")) {
    status = 2;
    return;
  }
  std::vector<int> running(listOf(pairs[0]).begin(), listOf(pairs[0]).end());
  for (int i = 1; i < n; ++i) {
    std::vector<int> merged = mergeInSequence(running, listOf(pairs[pos(2 * i)]), sequence);
    if (merged.size() >= running.size()) running = std::move(merged);
  }
  count = std::min(static_cast<int>(running.size()), static_cast<int>(list.size()));
  std::copy_n(running.begin(), pos(count), list.begin());
}

void CINCP(int event, int n, std::span<const int> pairs, int nz, int nu, std::span<double> u,
           std::span<const double> z, double dp, double g0, double& gplus, double& derivative, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 6) {
    DBGVEC(1, "     THE VECTOR U(I), I=1,NU", nu, u, 1, 72);
    DBGVEC(1, "     THE VECTOR Z(I), I=1,NZ", nz, z, 1, 72);
  }
  gplus = g0;
  derivative = 0.0;
  atChangedParameters(event, n, pairs, z.subspan(0, pos(nz)), dp, status, [&](std::span<const int> kept) {
    int st = 0;
    SYVZEV(0, u.subspan(0, pos(nu)), kept, st);
    if (st == 0) {
      gplus = SEGVAL(event);
      derivative = (gplus - g0) / dp;
    }
    return st;
  });
  if (level >= 5) debugLine(" EXITING *CINCP* WITH INFO= " + fortranI(status, 3));
}

void D2DVDP(int event, int nu, int nz, int n, std::span<const int> pairs, std::span<double> u,
            std::span<const double> z, double g0, std::span<const double> ginc, double h, double gplus,
            double dp, std::span<double> dg, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 4) {
    debugLine("     INPUT IN *D2DVDP*: EVNTNO =" + fortranI(event, 3) + " NV =" + fortranI(nu, 3));
    debugLine("       GV = " + fortranG(g0, 10, 3, 0, 1) + " DP = " + fortranG(dp, 10, 3, 0, 1) +
              " GINCP = " + fortranG(gplus, 10, 3, 0, 1));
    if (level >= 6) DBGVEC(1, "     THE VECTOR GINCV(I), I=1,NV", nu, ginc, 1, 72);
  }
  std::fill_n(dg.begin(), pos(nu), 0.0);
  const int savedTable = Anptrb().PZINCR;
  {
    ScopedAreaMarks marks("D2DVDP END");
    int pinc = 0;
    if (!RVEC(std::max(nu, 1), pinc, "D2DVDP 1")) {
      status = 2;
    } else {
      atChangedParameters(event, n, pairs, z.subspan(0, pos(nz)), dp, status, [&](std::span<const int> kept) {
        int st = 0;
        VAVZSQ(1, kept, kFromV, u.subspan(0, pos(nu)), contextZ(), st);
        const std::span<const int> list = predecessorsOf(eventTerms(event).variable);
        if (st == 0) YBINCR(nu, u, static_cast<int>(list.size()), list, h, st);
        if (st == 0) {
          double gp = 0.0;
          const std::span<double> incremented = RWS(pinc, std::max(nu, 1));
          DGDVFD(1, event, h, gp, incremented.subspan(0, pos(nu)));
          for (int k = 0; k < nu; ++k)
            dg[pos(k)] = ((incremented[pos(k)] - gp) - (ginc[pos(k)] - g0)) / (dp * h);
        }
        return st;
      });
    }
  }
  Anptrb().PZINCR = savedTable;
  if (level >= 4) {
    debugLine("     OUTPUT FROM *D2DVDP*: INFO =" + fortranI(status, 2));
    DBGVEC(1, "     THE VECTOR GRAD2(I), I=1,NV", nu, dg, 1, 72);
  }
}

void DCDP(int method, int kcut, int kact, int n, std::span<const int> pairs, int nu, int nz,
          std::span<const int> flags, std::span<const int> components, std::span<const int> types,
          std::span<const int> linidx, std::span<double> u, std::span<const double> z,
          std::span<const double> gval, std::span<double> guic, double h, double dp, std::span<double> dg,
          std::span<double> dgrad, int& status) {
  status = 0;
  const int level = systemDebugLevel();
  if (level >= 4) debugLine("START OF *DCDP*");
  std::fill_n(dg.begin(), pos(kact), 0.0);
  std::fill_n(dgrad.begin(), pos(kact) * pos(nu), 0.0);
  for (int c = 0; c < kcut && status == 0; ++c) {
    if (flags[pos(c)] != 1) continue;
    const int i = linidx[pos(c)];
    const int event = components[pos(c)];
    const double sigma = types[pos(c)] == 3 ? -1.0 : 1.0;
    const double g0 = sigma * gval[pos(i - 1)];
    double gplus = 0.0;
    double derivative = 0.0;
    CINCP(event, n, pairs, nz, nu, u, z, dp, g0, gplus, derivative, status);
    if (status != 0) break;
    dg[pos(i - 1)] = sigma * derivative;
    if (level >= 4) debugLine("DGDP = " + fortranG(dg[pos(i - 1)], 10, 3, 0, 1));
    if (method == kSensitivityWithoutHessians) continue;
    const std::span<double> column = guic.subspan(pos(i - 1) * pos(nu), pos(nu));
    const std::span<double> change = dgrad.subspan(pos(i - 1) * pos(nu), pos(nu));
    for (double& x : column) x *= sigma;
    D2DVDP(event, nu, nz, n, pairs, u, z, g0, column, h, gplus, dp, change, status);
    for (double& x : column) x *= sigma;
    for (double& x : change) x *= sigma;
  }
  if (level >= 4) debugLine("EXITING *DCDP* WITH INFO = " + fortranI(status, 3));
}

}  // namespace kestra
