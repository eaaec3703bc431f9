// Search bounds of one random variable.
#include "analysis/form/search/search_bounds.hpp"

#include <algorithm>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/evaluation/variable_transforms.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

constexpr int kBoundEntryWord = 37;
constexpr int kOwnUnits = 1;
constexpr int kSearchGiven = 1;  // VMDBND kind: the bound is a search-space value
constexpr int kValueGiven = 2;   // VMDBND kind: the bound is a value in the variable's units

// The one-dimensional variable's bounds.
void oneDimensional(int context, int sub, int var, std::span<double> start, std::span<double> lo,
                    std::span<double> up, const BoundConversion& toSearch, int& status) {
  status = 0;
  int space = kOwnUnits;
  bool lowerGiven = false;
  bool upperGiven = false;
  double lower = 0.0;
  double upper = 0.0;
  GTVSRB(var, space, lowerGiven, lower, upperGiven, upper);
  if (lowerGiven) lo[0] = lower;
  if (upperGiven) up[0] = upper;
  if (space != kOwnUnits || (!lowerGiven && !upperGiven)) return;
  const int nz = GTCXNZ(context, sub);
  const std::span<double> z = RWS(GTCXZO(context, sub), nz);
  const std::size_t iv = formIx(GTVVIX(var, 1) - 1);
  const std::size_t iz = formIx(GTVZIX(var, 1) - 1);
  const double keptStart = start[iv];
  const double keptZ = z[iz];
  if (lowerGiven) {
    z[iz] = lower;
    toSearch(var, start, z, status);
    lo[0] = start[iv];
  }
  if (upperGiven) {
    z[iz] = upper;
    toSearch(var, start, z, status);
    up[0] = start[iv];
  }
  start[iv] = keptStart;
  z[iz] = keptZ;
}

// The bounds of a joint variable whose coordinates are separate model records:
// each side solved for all its coordinates at once, so that a bound of a later
// coordinate sees the earlier ones through the factor.
void jointVariable(int context, int sub, int var, int dim, std::span<double> start, std::span<double> lo,
                   std::span<double> up) {
  const int nz = GTCXNZ(context, sub);
  const std::span<const double> z = RWS(GTCXZO(context, sub), nz);
  const std::size_t iv = formIx(GTVVIX(var, 1) - 1);
  const std::size_t iz = formIx(GTVZIX(var, 1) - 1);
  const std::size_t d = formIx(dim);
  std::vector<double> zlo(z.begin(), z.end());
  std::vector<double> zup(z.begin(), z.end());
  // Coordinates without a bound keep the start point's search values, which
  // the later bounded coordinates read through the factor.
  std::vector<double> blo(start.begin() + static_cast<std::ptrdiff_t>(iv),
                          start.begin() + static_cast<std::ptrdiff_t>(iv + d));
  std::vector<double> bup = blo;
  std::vector<int> hasLower(d, 0);
  std::vector<int> hasUpper(d, 0);
  std::vector<int> lowerKind(d, kSearchGiven);
  std::vector<int> upperKind(d, kSearchGiven);
  for (int i = 1; i <= dim; ++i) {
    const std::size_t k = formIx(i - 1);
    int space = kOwnUnits;
    bool lg = false;
    bool ug = false;
    double lower = 0.0;
    double upper = 0.0;
    GTVSRB(GTVLNK(var, i), space, lg, lower, ug, upper);
    if (lg) {
      hasLower[k] = 1;
      if (space == kOwnUnits) {
        zlo[iz + k] = lower;
        lowerKind[k] = kValueGiven;
      } else {
        blo[k] = lower;
      }
    }
    if (ug) {
      hasUpper[k] = 1;
      if (space == kOwnUnits) {
        zup[iz + k] = upper;
        upperKind[k] = kValueGiven;
      } else {
        bup[k] = upper;
      }
    }
  }
  auto solve = [&](const std::vector<int>& has, const std::vector<int>& kind, std::vector<double>& b,
                   std::vector<double>& zc, std::span<double> out) {
    if (std::ranges::find(has, 1) == has.end()) return;
    int st = 0;
    VREFPA(var, zc, st);
    if (st > 0) return;
    VMDBND(var, dim, kind, b, std::span<double>(zc).subspan(iz, d), st);
    if (st > 0) return;
    for (std::size_t k = 0; k < d; ++k)
      if (has[k] == 1) out[k] = b[k];
  };
  solve(hasLower, lowerKind, blo, zlo, lo);
  solve(hasUpper, upperKind, bup, zup, up);
  // The parameters follow the context's own Z vector again.
  int st = 0;
  VREFPA(var, z, st);
}

}  // namespace

void GTVSRB(int var, int& space, bool& lowerGiven, double& lower, bool& upperGiven, double& upper) {
  space = kOwnUnits;
  lowerGiven = false;
  upperGiven = false;
  const int e = VDW(var, kBoundEntryWord);
  if (e <= 0) return;
  const int p = IW(e);
  space = IW(e + 1);
  lowerGiven = IW(e + 2) == 1;
  upperGiven = IW(e + 3) == 1;
  if (lowerGiven) lower = RW(p);
  if (upperGiven) upper = RW(p + 1);
}

void VREFPA(int var, std::span<const double> z, int& status) {
  status = 0;
  int refs = 0;
  if (GTVHCN(var, refs)) {
    const int nin = GTVNIN(var);
    for (int q = 1; q <= nin; ++q) {
      int rvar = 0;
      int rcoord = 0;
      if (GTVPSN(var, q) > 0 || !GTVPRF(var, q, rvar, rcoord)) continue;
      STVINV(var, q, z[formIx(GTVZIX(rvar, rcoord) - 1)]);
    }
  }
  if (GTVTYP(var) != VARKIND::DISTRIBUTION) return;
  int st = 0;
  const int dist = GTVREF(var);
  if (dist > 0) {
    st = recomputeDistribution(var);
  } else if (dist == kJointDistribution) {
    const int nin = GTVNIN(var);
    VAPRU2(var, "ALL", 0, nin, RWS(GTVPUP(var), nin), st);
  }
  if (st > 0) status = 1;
}

void VMDBND(int var, int dim, std::span<const int> kind, std::span<double> b, std::span<double> zc,
            int& status) {
  status = 0;
  const int pcpar = GTVCPP(var);
  auto factor = [&](int i, int j) { return RW(pcpar + (j - 1) * dim + (i - 1)); };
  static const int kVToZ[1] = {1};
  static const int kZToV[1] = {2};
  for (int k = 1; k <= dim; ++k) {
    const std::size_t kk = formIx(k - 1);
    const int c = GTVLNK(var, k);
    double s = 0.0;
    for (int j = 1; j < k; ++j) s += factor(k, j) * b[formIx(j - 1)];
    double v = 0.0;
    int st = 0;
    if (kind[kk] == kSearchGiven) {
      v = s + factor(k, k) * b[kk];
      VZVANF(1, kVToZ, c, std::span<double>(&v, 1), zc.subspan(kk, 1), st);
    } else if (kind[kk] == kValueGiven) {
      VZVANF(1, kZToV, c, std::span<double>(&v, 1), zc.subspan(kk, 1), st);
      // Forward substitution through the factor L itself: its stored inverse
      // gives this coordinate only when L is diagonal.
      if (st == 0) {
        if (factor(k, k) == 0.0) {
          st = 1;
        } else {
          b[kk] = (v - s) / factor(k, k);
        }
      }
    }
    if (st > 0) {
      status = 1;
      return;
    }
  }
}

void variableBounds(int context, int sub, int var, int dim, std::span<double> start, std::span<double> lo,
                    std::span<double> up, const BoundConversion& toSearch, int& status) {
  status = 0;
  if (dim == 1) {
    oneDimensional(context, sub, var, start, lo, up, toSearch, status);
  } else {
    jointVariable(context, sub, var, dim, start, lo, up);
  }
}

void GBOBVO(int var, int dim, int, std::span<double> start, std::span<double> lo, std::span<double> up,
            int& status) {
  variableBounds(
      ANCTX::GLOBAL, 0, var, dim, start, lo, up,
      [](int v, std::span<double> s, std::span<double> z, int& st) {
        static const int kZToV[1] = {2};
        const int list[1] = {v};
        GBVAVZ(1, list, kZToV, s, z, st);
      },
      status);
}

void SYOBVO(int var, int dim, int, std::span<double> start, std::span<double> lo, std::span<double> up,
            int& status) {
  variableBounds(
      ANCTX::SYSTEM, 0, var, dim, start, lo, up,
      [](int v, std::span<double> s, std::span<double> z, int& st) {
        static const int kZToV[1] = {2};
        const int list[1] = {v};
        MSGLVL("OFF", 2);
        VAVZSQ(1, list, kZToV, s, z, st);
        MSGLVL("ON", 2);
      },
      status);
}

}  // namespace kestra
