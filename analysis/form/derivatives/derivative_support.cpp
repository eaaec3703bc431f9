// Pieces that the derivative routines of the design-point search share.
#include "analysis/form/derivatives/derivative_support.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/working_model.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/abort.hpp"
#include "base/messages/messages.hpp"
#include "distributions/fractile_derivatives.hpp"

namespace kestra {

int derivativeStatus(int st) { return st == RUN_NO_SPACE ? st : (st > 0 ? 1 : 0); }

std::span<const double> variableCoordinates(std::span<const double> vec, int first, int d) {
  // Element FIRST - 1 + D must still exist: FIRST 3 with D 2 needs a vector of at least 4 values.
  // Callers must test for the empty result.
  if (first < 1 || d < 1 || static_cast<std::size_t>(first - 1 + d) > vec.size()) return {};
  return vec.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(d));
}

int distributionDerivatives(int n, bool wantV, std::span<const int> list, std::span<const double> vn,
                            std::span<const double> zn, std::span<double> jac, std::span<double> dp,
                            std::string_view label1, std::string_view label2) {
  const VariableDistribution dd = variableDistribution(n);
  const int d = dd.dim;
  // Clamped at 0 so that a negative dimension cannot turn into a huge unsigned size before D < 1
  // is tested.
  const std::size_t nd = static_cast<std::size_t>(std::max(d, 0));
  if (d < 1 || vn.size() < nd || zn.size() < nd) return 1;
  if (wantV && jac.size() < nd * nd) return 1;
  if (dp.size() < nd * list.size()) return 1;
  const std::string end = std::string(label2) + " END";
  // The mark stands before the first RVEC, so both blocks go back on any return; END is declared
  // earlier and therefore outlives it.
  ScopedRealMark marks(end);
  int pj = 0, pw = 0;
  const int ncp = static_cast<int>(dd.cpar.size());
  // With D 2 and 5 parameters this is 2 + 5 = 7 doubles; with D 3 and 2 parameters it is 3 + 3 =
  // 6.
  const int nw = d + std::max(d, ncp);
  int result = 0;
  if ((!wantV && !RVEC(d * d, pj, label1)) || !RVEC(nw, pw, label2)) {
    result = 2;
  } else {
    std::span<double> dzdv = wantV ? jac.first(nd * nd) : RWS(pj, d * d);
    int ierr = 0;
    DISZVP(dd.dist, d, dd.inseq, dd.inputs, dd.cpar, dd.iatr, dd.ratr, vn.first(nd), zn.first(nd),
           wantV ? 1 : 0, dzdv, list, dp.first(nd * list.size()), ierr, RWS(pw, nw));
    result = ierr > 0 ? 1 : 0;
  }
  return result;
}

void reportIllegalVariableKind(std::string_view routine, int kind) {
  MSGPUT(std::string(routine) + " called with illegal variable type:");
  MSGADDINT(1, kind);
  MSGUSE(-1);
  UTWALKBK();
}

}  // namespace kestra

namespace kestra {

int storedInputBlock(const DependantWalk& w, int var, int q, int d, std::span<const double> v,
                     std::span<const double> z, std::span<int> idx, std::span<double> block) {
  const int list[1] = {q};
  if (w.lp > 0) {
    // A first index other than 0 after the lookup means that the store held the block, which is
    // then already in BLOCK.
    ZPINGT(var, d, 0, q, w.cut, w.lp, {}, {}, block, idx);
    if (idx[0] != 0) return 0;
  }
  // The derivative takes the dimension by reference, so it gets a copy and D stays valid for the
  // store.
  int nc = d;
  int st = 0;
  w.derivative(var, std::span<const int>(list), nc, v, z, block, st);
  // Leaving before ZPINST is what keeps a failed block out of the store.
  if (st > 0) return derivativeStatus(st);
  if (w.lp > 0) {
    std::iota(idx.begin(), idx.end(), 1);
    ZPINST(var, d, idx, false, 0, list, {}, block, w.cut, w.lp);
  }
  return 0;
}

int propagateDependants(const DependantWalk& w, std::span<const int> list, std::span<const double> v,
                        std::span<const double> z, std::span<double> dz, std::span<int> flags) {
  // Without flags DZ itself marks what is set: the caller gave it zero.
  const int nz = static_cast<int>(flags.empty() ? dz.size() : std::min(dz.size(), flags.size()));
  auto inside = [&](int k) { return k >= 1 && k <= nz; };
  auto at = [](int k) { return static_cast<std::size_t>(k - 1); };
  // LIST(1) is skipped because its column is the starting value the caller put into DZ.
  // Calculation order matters: the entries a dependant refers to must be complete before it reads
  // them.
  for (std::size_t e = 1; e < list.size(); ++e) {
    const int m = list[e];
    const int nin = GTVNIN(m);
    const int dm = GTVDIM(m);
    if (nin < 1 || dm < 1) continue;
    // This dependant's index list and block go back before the next one.
    ScopedIntegerMark indexMark(w.releaseIndex);
    ScopedRealMark blockMark(w.releaseBlock);
    int pi = 0, pr = 0;
    if (!IVEC(dm, pi, w.labelIndex) || !RVEC(dm, pr, w.labelBlock)) return 2;
    std::span<int> idx = IWS(pi, dm);
    std::span<double> block = RWS(pr, dm);
    int result = 0;
    for (int q = 1; q <= nin && result == 0; ++q) {
      int r = 0, rc = 0;
      if (!GTVPRF(m, q, r, rc) || r <= 0) continue;
      if (w.level > 0 && GTVLEV(r) != w.level) continue;
      // A reference with coordinate number 0 is read as one to the first coordinate.
      const int kr = GTVZIX(r, std::max(rc, 1));
      if (!inside(kr) || (!flags.empty() && flags[at(kr)] == 0)) continue;
      const double factor = dz[at(kr)];
      // Besides saving a derivative, this comparison is false for NaN, so a NaN is carried on to
      // the dependants.
      if (factor == 0.0) continue;
      result = storedInputBlock(w, m, q, dm, v, z, idx, block);
      if (result != 0) break;
      for (int k = 1; k <= dm; ++k) {
        const int kz = GTVZIX(m, k);
        if (!inside(kz)) continue;
        // Contributions of several inputs add up: a factor 2 with derivative 3 gives 6, and a
        // second input with factor 0.5 and derivative 4 raises it to 8.
        dz[at(kz)] += factor * block[static_cast<std::size_t>(k - 1)];
        if (!flags.empty()) flags[at(kz)] = 1;
      }
    }
    // DZ keeps what was added before the failure, so it is no usable column then.
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace kestra
