// What is done at a design point once it is found.
#include "analysis/form/results/design_point_results.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "analysis/evaluation/generated_search.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "analysis/evaluation/variable_transforms.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"

namespace kestra {

namespace {

constexpr int kFunctionKind = 4;

// A context's Z vector saved on entry and put back on every exit, so that an
// exhausted work area never leaves the design point's Z in its place.
class SavedZ {
 public:
  SavedZ(int position, int nz)
      : position_(position), values_(RWS(position, nz).begin(), RWS(position, nz).end()) {}
  ~SavedZ() { std::ranges::copy(values_, RWS(position_, static_cast<int>(values_.size())).begin()); }
  SavedZ(const SavedZ&) = delete;
  SavedZ& operator=(const SavedZ&) = delete;

 private:
  int position_;
  std::vector<double> values_;
};

// Evaluates function variable VAR of context C at the context's current Z
// point. False when the work space runs out; a failed evaluation does not
// count.
bool evaluateFunction(int c, int var) {
  const int dim = std::max(GTVDIM(var), 1);
  ScopedIntegerMark intMark("FUCADP 4");
  ScopedRealMark realMark("FUCADP 5");
  int pi = 0;
  int pr = 0;
  if (!IVEC(dim, pi, "FUCADP 2") || !RVEC(dim, pr, "FUCADP 3")) return false;
  for (int i = 0; i < dim; ++i) IW(pi + i) = i + 1;
  GTVPCT(c, 0, var, 0, RWS(pr, dim));
  // The arguments at the design point: the function reads its input values,
  // which only the walks bring up to date from the context's Z vector (the
  // global walk's refresh for the single event). They are put back after the
  // call, so that they still belong to the Z vector this routine restores.
  const int nin = GTVNIN(var);
  std::vector<double> inputs(static_cast<std::size_t>(std::max(nin, 0)));
  for (int q = 1; q <= nin; ++q) inputs[static_cast<std::size_t>(q - 1)] = GTVINV(var, q);
  int st = 0;
  const std::span<const double> z = RWS(GTCXZO(c, 0), GTCXNZ(c, 0));
  if (c == ANCTX::GLOBAL) {
    GBREFU(var, z, st);
  } else {
    VAREFU(var, z, st);
  }
  if (st == 0) FUVAEV(var, 1, IWS(pi, dim), RWS(pr, dim), st);
  for (int q = 1; q <= nin; ++q) STVINV(var, q, inputs[static_cast<std::size_t>(q - 1)]);
  return st != RUN_NO_SPACE;
}

// The system part of FUCADP: the function variables of the events
// linearised at each point of each retained cut set, at that point.
bool systemFunctions() {
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  if (!CXACTV(ANCTX::SYSTEM, 0) || nz <= 0) return true;
  const SavedZ saved(GTCXZO(ANCTX::SYSTEM, 0), nz);
  const std::span<double> z = RWS(GTCXZO(ANCTX::SYSTEM, 0), nz);
  const int ncut = Anptrb().CUT.MALL;
  for (int k = 1; k <= ncut; ++k) {
    if (GTCMPI(k)) continue;
    const int npoints = GTCTNL(k);
    const int nconstraints = GTKEAC(k);
    if (nconstraints <= 0) continue;
    std::vector<int> done(static_cast<std::size_t>(nconstraints), 0);
    for (int j = 1; j <= npoints; ++j) {
      const int first = GTFLCN(k, j);
      if (first <= 0) continue;
      const int flags = GPCTAL(k, j);
      std::vector<int> events;
      for (int a = 1; a <= nconstraints; ++a) {
        const int l = CATOCN(k, a);
        if (l <= 0 || done[static_cast<std::size_t>(a - 1)] != 0 || IW(flags + l - 1) == 0) continue;
        done[static_cast<std::size_t>(a - 1)] = 1;
        events.push_back(GTEVCN(k, a));
      }
      if (events.empty()) continue;
      // The point's blocks are addressed by the member (the accessor maps it
      // to its linearisation index).
      std::ranges::copy(RWS(GPCNZL(k, first), nz), z.begin());
      // The variable list of this point goes back before the next point.
      ScopedIntegerMark pointMark("FUCADP 13");
      int count = 0;
      int p = 0;
      int st = 0;
      DRPAVA(events, count, p, st);
      if (st != 0) return false;
      for (int i = 0; i < count; ++i) {
        const int var = IW(p + i);
        if (GTVTYP(var) == kFunctionKind && !evaluateFunction(ANCTX::SYSTEM, var)) return false;
      }
    }
  }
  return true;
}

}  // namespace

// One flag: the engine's function evaluation reads it and tells the library
// functions that they are called at the design point.
void STDPCF(bool value) { STFNDP(value); }
bool GTDPCF() { return FNATDP(); }

void FUCADP(int kind, int& status) {
  ScopedAreaMarks marks("FUCADP END");
  status = 0;
  if (CXACTV(ANCTX::GLOBAL, 0) && kind != 1) return;
  STDPCF(true);
  bool ok = true;
  if (kind == 1) {
    const int nz = GTCXNZ(ANCTX::GLOBAL, 0);
    const int count = GTCXNR(ANCTX::GLOBAL, 0);
    if (nz > 0 && count > 0) {
      const SavedZ saved(GTCXZO(ANCTX::GLOBAL, 0), nz);
      std::ranges::copy(RWS(GBGTVEC3(), nz), RWS(GTCXZO(ANCTX::GLOBAL, 0), nz).begin());
      const std::span<const int> sequence = IWS(GTCXSQ(ANCTX::GLOBAL, 0), count);
      for (int var : sequence) {
        if (GTVTYP(var) == kFunctionKind && !evaluateFunction(ANCTX::GLOBAL, var)) {
          ok = false;
          break;
        }
      }
    }
  }
  if (ok) ok = systemFunctions();
  STDPCF(false);
  status = ok ? 0 : 2;
}

void FSLIN(int context, int sub, int cut, int k, int ncomp, std::span<const int> events,
           std::span<const int> components, int& status) {
  ScopedAreaMarks marks("FSLIN END");
  status = 0;
  int count = 0;
  int pvars = 0;
  std::vector<int> selected;
  if (context == ANCTX::SYSTEM) {
    for (int i = 0; i < ncomp; ++i)
      if (components[static_cast<std::size_t>(i)] == k)
        selected.push_back(events[static_cast<std::size_t>(i)]);
    DRPAVA(selected, count, pvars, status);
    if (status != 0) return;
  } else {
    count = GTCXNR(context, sub);
    pvars = GTCXSQ(context, sub);
  }
  const int n = GTCXNV(context, sub);
  const int nz = GTCXNZ(context, sub);
  std::vector<double> vpoint(static_cast<std::size_t>(std::max(n, 0)));
  std::vector<double> upoint(vpoint.size());
  std::unique_ptr<SavedZ> saved;
  if (context == ANCTX::GLOBAL) {
    std::ranges::copy(RWS(GBGTVEC2(), n), vpoint.begin());
    std::ranges::copy(RWS(GBGTVEC1(), n), upoint.begin());
  } else if (context == ANCTX::GENERATED) {
    const int p = GDGTVEC2(sub);
    const int pu = GDGTVEC1(sub);
    if (p <= 0 || pu <= 0) {
      // The set-up made no state for this generated distribution.
      status = 1;
      return;
    }
    std::ranges::copy(RWS(p, n), vpoint.begin());
    std::ranges::copy(RWS(pu, n), upoint.begin());
  } else {
    // Point K lies where the component first flagged at K was linearised;
    // every point has its own U and Z vectors, so that the V values stored
    // belong to the same point as the X values.
    // The blocks are found by constraint number: the linearisation order
    // (equalities first, then the components active at the first point)
    // need not be the cut set's. A component that got no linearisation of
    // its own (inactive everywhere, or its further search failed) has no
    // block; then the first linearised component's point stands in.
    const int first = GTFLCN(cut, k);
    int a = 0;
    for (int x = 1; x <= GTKEAC(cut); ++x)
      if (CATOCN(cut, x) == first) a = first;
    if (a == 0) a = CATOCN(cut, 1);
    if (a <= 0) {
      status = 1;
      return;
    }
    const std::span<const double> zc = RWS(GPCNZL(cut, a), nz);
    std::ranges::copy(RWS(GPCNUL(cut, a), n), upoint.begin());
    SYUTOV(count, IWS(pvars, count), n, upoint, nz, zc, vpoint);
    saved = std::make_unique<SavedZ>(GTCXZO(context, sub), nz);
    std::ranges::copy(zc, RWS(GTCXZO(context, sub), nz).begin());
  }
  std::vector<int> identifiers;
  std::vector<double> values;
  for (int i = 0; i < count; ++i) {
    const int var = IW(pvars + i);
    const int dim = std::max(GTVDIM(var), 1);
    std::vector<double> x(static_cast<std::size_t>(dim));
    GTVPCT(context, sub, var, 0, x);
    values.insert(values.end(), x.begin(), x.end());
    if (GTVTYP(var) == VARKIND::DISTRIBUTION && GTVREF(var) == kJointDistribution) {
      for (int c = 1; c <= dim; ++c) identifiers.push_back(GTVLNK(var, c));
    } else {
      identifiers.push_back(var);
    }
  }
  // Every event active at the point is listed with the point at which it was
  // first linearised, so that the report can tell those linearised above.
  const bool system = context == ANCTX::SYSTEM;
  const std::size_t listed = system ? static_cast<std::size_t>(std::max(ncomp, 0)) : 0;
  RSLINP(context, sub, cut, k, components.first(listed), events.first(listed), identifiers, values, vpoint,
         upoint, status);
  saved.reset();
}

void SYUTOV(int nvar, std::span<const int> vars, int n, std::span<const double> u, int nz,
            std::span<const double> z, std::span<double> v) {
  std::copy_n(u.begin(), n, v.begin());
  if (Anptrb().NCORRE == 0) return;
  for (int i = 0; i < nvar; ++i) {
    const int var = vars[static_cast<std::size_t>(i)];
    if (GTVTYP(var) != VARKIND::DISTRIBUTION || GTVREF(var) != kJointDistribution) continue;
    int st = 0;
    VAREFU(var, z.subspan(0, static_cast<std::size_t>(nz)), st);
    const int nin = GTVNIN(var);
    VAPARU(var, "ALL", 0, nin, RWS(GTVPUP(var), nin), st);
    jointFactorBlock(var, u, v);
  }
}

void jointFactorBlock(int var, std::span<const double> u, std::span<double> v) {
  const int dim = GTVDIM(var);
  const int first = GTVVIX(var, 1);
  const int pcpar = GTVCPP(var);
  for (int r = 1; r <= dim; ++r) {
    double s = 0.0;
    for (int c = 1; c <= r; ++c)
      s += RW(pcpar + (c - 1) * dim + (r - 1)) * u[static_cast<std::size_t>(first + c - 2)];
    v[static_cast<std::size_t>(first + r - 2)] = s;
  }
}

// The margin of the scaled value: g within 1 % of its scale at the start.
// Converged searches end far closer (their criteria are 1e-4 and finer); a
// search stopped by a kink ends where g is of the order of its scale.
bool offLimitState(double scaledValue) { return !(std::fabs(scaledValue) <= 0.01); }

std::vector<std::string> offLimitStateLines(double g) {
  char value[32];
  std::snprintf(value, sizeof value, "%.6g", g);
  return {" The search ended off the limit state: g = " + std::string(value) + " at its last point,",
          " so it found no design point. Tighten the search (e.g. define form",
          " optimization sqp 200 20 1e-8) or assign another starting point."};
}

}  // namespace kestra
