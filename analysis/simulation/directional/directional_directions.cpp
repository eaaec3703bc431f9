// The directions of one simulation of a directional simulation.
#include "analysis/simulation/directional/directional_directions.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/directional/directional_search.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

// The multipliers of the combined directions as the method has always used
// them (not 1/sqrt(2) and 1/sqrt(3) to full precision): the combined
// directions are searched as they are, very nearly of unit length.
constexpr double kPairFactor = 0.7071067814;
constexpr double kTripleFactor = 0.577350269;

// Column I (1-based) of the N x N basis.
std::span<const double> basisColumn(std::span<const double> basis, int n, int i) {
  return basis.subspan(lengthOf(n) * lengthOf(i - 1), lengthOf(n));
}

}  // namespace

long long directionalSetSize(int scheme, int n) {
  const long long m = std::max(n, 0);
  switch (scheme) {
    case 1:
      return 2 * m;
    case 2:
      return m < 2 ? 0 : 2 * m * (m - 1);
    case 3:
      return m < 3 ? 0 : 4 * m * (m - 1) * (m - 2) / 3;
    default:
      return 2;
  }
}

void DSRDIR(int n, std::span<double> v, int& s1, int& s2, int& s3) {
  RNDNVC(n, v, s1, s2, s3);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += v[lengthOf(i)] * v[lengthOf(i)];
  const double norm = std::sqrt(sum);
  for (int i = 0; i < n; ++i) v[lengthOf(i)] /= norm;
}

void DSORTB(int n, std::span<double> basis, int& s1, int& s2, int& s3) {
  if (n < 1) return;
  DSRDIR(n, basis.subspan(0, lengthOf(n)), s1, s2, s3);
  for (int i = 2; i <= n; ++i) {
    const std::span<double> column = basis.subspan(lengthOf(n) * lengthOf(i - 1), lengthOf(n));
    RNDNVC(n, column, s1, s2, s3);
    // Modified Gram-Schmidt: each projection is taken of the column as
    // already reduced, which keeps the basis orthogonal to working precision.
    for (int j = 1; j < i; ++j) {
      const std::span<const double> cj = basisColumn(basis, n, j);
      const double dot = SVDOTD(n, cj, 1, column, 1);
      SVADDSCD(n, -dot, cj, 1, column, 1);
    }
    const double norm = SVNORM2D(n, column, 1);
    SVSCALD(n, 1.0 / norm, column, 1);
  }
}

void clearSimulationSums(int nv, int npar, bool importance, bool conditioned, double& pI,
                         std::span<double> sensI, std::span<double> meansI, double& pC,
                         std::span<double> sensC, std::span<double> meansC) {
  pI = 0.0;
  pC = 0.0;
  if (importance) {
    SVZEROD(nv, meansI);
    if (conditioned) SVZEROD(nv, meansC);
  }
  if (npar > 0) {
    SVZEROD(npar, sensI);
    if (conditioned) SVZEROD(npar, sensC);
  }
}

void directionalSimulationSet(int scheme, int nv, int npar, bool importance, bool conditioned,
                              std::span<double> direction, std::span<double> basis, double& pI,
                              std::span<double> sensI, std::span<double> meansI, double& pC,
                              std::span<double> sensC, std::span<double> meansC,
                              const DirectionContribution& contribute, int& status) {
  status = 0;
  const long long count = directionalSetSize(scheme, nv);
  if (count < 1) {
    status = 2;
    return;
  }
  clearSimulationSums(nv, npar, importance, conditioned, pI, sensI, meansI, pC, sensC, meansC);
  RNDSED& seeds = Rndsed();
  const int s = scheme >= 1 && scheme <= 3 ? scheme : 0;
  if (s == 0) {
    DSRDIR(nv, direction, seeds.IRND1, seeds.IRND2, seeds.IRND3);
  } else {
    DSORTB(nv, basis, seeds.IRND1, seeds.IRND2, seeds.IRND3);
  }
  // The direction and then its opposite.
  auto both = [&]() -> bool {
    contribute(nv, npar, importance, direction, pI, sensI, meansI, pC, sensC, meansC, status);
    if (status > 0) return false;
    SVSCALD(nv, -1.0, direction, 1);
    contribute(nv, npar, importance, direction, pI, sensI, meansI, pC, sensC, meansC, status);
    return status <= 0;
  };
  // DIRECTION := FACTOR·(c_i + si·c_j + sk·c_k) over the given columns.
  auto form = [&](double factor, int i, int j, double sj, int k, double sk) {
    SVZEROD(nv, direction);
    SVADDSCD(nv, factor, basisColumn(basis, nv, i), 1, direction, 1);
    if (j > 0) SVADDSCD(nv, sj * factor, basisColumn(basis, nv, j), 1, direction, 1);
    if (k > 0) SVADDSCD(nv, sk * factor, basisColumn(basis, nv, k), 1, direction, 1);
  };
  switch (s) {
    case 0:
      if (!both()) return;
      break;
    case 1:
      for (int i = 1; i <= nv; ++i) {
        form(1.0, i, 0, 0.0, 0, 0.0);
        if (!both()) return;
      }
      break;
    case 2:
      for (int i = 1; i <= nv; ++i)
        for (int j = i + 1; j <= nv; ++j)
          for (const double sj : {1.0, -1.0}) {
            form(kPairFactor, i, j, sj, 0, 0.0);
            if (!both()) return;
          }
      break;
    default:
      for (int i = 1; i <= nv; ++i)
        for (int j = i + 1; j <= nv; ++j)
          for (int k = j + 1; k <= nv; ++k)
            for (const auto& [sj, sk] :
                 {std::pair{1.0, 1.0}, std::pair{1.0, -1.0}, std::pair{-1.0, -1.0}, std::pair{-1.0, 1.0}}) {
              form(kTripleFactor, i, j, sj, k, sk);
              if (!both()) return;
            }
      break;
  }
  const double w = 1.0 / static_cast<double>(count);
  pI *= w;
  pC *= w;
  if (npar > 0) {
    SVSCALD(npar, w, sensI, 1);
    if (conditioned) SVSCALD(npar, w, sensC, 1);
  }
  if (importance) {
    SVSCALD(nv, w, meansI, 1);
    if (conditioned) SVSCALD(nv, w, meansC, 1);
  }
}

void DSDRSM(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status) {
  directionalSimulationSet(3, nv, npar, importance, ISTOPC(), direction, basis, pI, sensI, meansI, pC, sensC,
                           meansC, DSDCON, status);
}

void DSDRS2(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status) {
  directionalSimulationSet(2, nv, npar, importance, ISTOPC(), direction, basis, pI, sensI, meansI, pC, sensC,
                           meansC, DSDCON, status);
}

void DSDRS1(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status) {
  directionalSimulationSet(1, nv, npar, importance, ISTOPC(), direction, basis, pI, sensI, meansI, pC, sensC,
                           meansC, DSDCON, status);
}

void DSDRS0(int nv, int npar, bool importance, std::span<double> direction, double& pI,
            std::span<double> sensI, std::span<double> meansI, double& pC, std::span<double> sensC,
            std::span<double> meansC, int& status) {
  directionalSimulationSet(0, nv, npar, importance, ISTOPC(), direction, {}, pI, sensI, meansI, pC, sensC,
                           meansC, DSDCON, status);
}

void directionCourse(bool conditioned, const DirectionSearch& search, double& pI, double& pC, int& status) {
  status = 0;
  if (!conditioned) {
    const double p = search(false, status);
    if (status == 0) pI += p;
    return;
  }
  const MethodDrivers& d = methodDrivers();
  d.DRSTPT("CONDIT", 3, status);
  if (status != 0) return;
  int searched = 0;
  const double condition = search(true, searched);
  pC += condition;
  int switched = 0;
  d.DRSTPT("ALL", 3, switched);
  status = searched != 0 ? searched : switched;
  if (status != 0) return;
  // Along a direction where the condition cannot occur neither can the
  // intersection: one search instead of two.
  const double f0c = Anptrb().CDS.F0;
  if ((condition <= 0.0 && f0c > 0.0) || (condition >= 1.0 && f0c < 0.0)) return;
  const double p = search(false, status);
  if (status == 0) pI += p;
}

void DSDCON(int nv, int npar, bool importance, std::span<double> direction, double& pI,
            std::span<double> sensI, std::span<double> meansI, double& pC, std::span<double> sensC,
            std::span<double> meansC, int& status) {
  directionCourse(
      ISTOPC(),
      [&](bool condition, int& st) {
        return DSOBSV(nv, npar, direction, condition ? sensC : sensI, importance, condition ? meansC : meansI,
                      st);
      },
      pI, pC, status);
}

}  // namespace kestra
