// The normal-space correlation of a correlation group.
#include "analysis/setup/variables/nataf_correlation.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/working_model.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "distributions/correlation_transform.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {

// The distribution data of member variable V as DISCOR reads them: its
// distribution, computation parameters and attribute arrays (empty where the
// variable has none).
struct MemberDistribution {
  int dist = 0;
  std::span<const double> cpar;
  std::span<int> iatr;
  std::span<double> ratr;
};

MemberDistribution memberDistribution(int v) {
  MemberDistribution m;
  m.dist = GTVREF(v);
  const int ncpar = GTVNCP(v);
  const int pcpar = GTVCPP(v);
  if (ncpar > 0 && pcpar > 0) m.cpar = RWS(pcpar, ncpar);
  const int nattr = std::max(GTVNOP(v), 1);
  const int piatr = VDW(v, VARDSC::PIATTR);
  const int pratr = VDW(v, VARDSC::PRATTR);
  if (piatr > 0) m.iatr = IWS(piatr, nattr);
  if (pratr > 0) m.ratr = RWS(pratr, nattr);
  return m;
}

// The names of the members, at most 30 characters each, 15 to a message; the
// first message is the error, the ones after it continue it.
void reportInvalidMatrix(int first, int n) {
  MSGPUT("Error from NTFNCO: Invalid correlation");
  MSGADDTXT(1, "matrix for variables:");
  int severity = 2;
  for (int i = 1; i <= n; ++i) {
    std::string name(30, ' ');
    int length = 0;
    GTVNAM(first + i - 1, name, length);
    name.resize(static_cast<std::size_t>(std::clamp(length, 0, 30)));
    if (i > 1 && (i - 1) % 15 == 0) {
      MSGPUT(name);
    } else {
      MSGADDTXT(1, name);
    }
    if (i % 15 == 0 || i == n) {
      MSGUSE(severity);
      severity = 0;
    }
  }
}

}  // namespace

void NTFNCO(int first, int n, std::span<const double> rho, std::span<const int> refs,
            std::span<const int> flags, std::span<double> c, int& status) {
  const ScopedRealMark rmark("NTFNCO END");
  status = 0;
  const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  if (n < 1 || c.size() < 3 * nn) {
    status = 1;
    return;
  }
  // Element (i, j), counted from 1, of an n by n block stored by columns.
  auto at = [n](int i, int j) { return static_cast<std::size_t>((j - 1) * n + (i - 1)); };
  std::span<double> lower = c.subspan(0, nn);
  std::span<double> inverse = c.subspan(nn, nn);
  std::span<double> r0 = c.subspan(2 * nn, nn);

  bool referenced = false;
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const std::size_t q = static_cast<std::size_t>(k);
      ++k;
      double rho0 = 0.0;
      if (2 * q < refs.size() && refs[2 * q] >= 1) {
        referenced = true;
      } else if (q >= flags.size() || flags[q] != 1) {
        rho0 = q < rho.size() ? rho[q] : 0.0;
      } else {
        MemberDistribution a = memberDistribution(first + i - 1);
        MemberDistribution b = memberDistribution(first + j - 1);
        double basic = q < rho.size() ? rho[q] : 0.0;
        if (DISDST.MultiNormal != 0 && a.dist == DISDST.MultiNormal && b.dist == DISDST.MultiNormal) {
          rho0 = basic;
        } else {
          int ierr = 0;
          DISCOR("ZTOV", a.dist, a.cpar, a.iatr, a.ratr, b.dist, b.cpar, b.iatr, b.ratr, basic, rho0, ierr);
          if (ierr > 0) {
            status = 1;
            return;
          }
        }
      }
      r0[at(i, j)] = rho0;
      r0[at(j, i)] = rho0;
    }
  }
  for (int i = 1; i <= n; ++i) r0[at(i, i)] = 1.0;

  if (referenced) {
    std::fill(lower.begin(), lower.end(), 0.0);
    std::fill(inverse.begin(), inverse.end(), 0.0);
    return;
  }

  int pt = 0;
  int pw = 0;
  if (!RVEC(static_cast<int>(nn), pt, "NTFNCO 1") || !RVEC(n, pw, "NTFNCO 2")) {
    status = 2;
    return;
  }
  std::span<double> t = RWS(pt, static_cast<int>(nn));
  std::copy(r0.begin(), r0.end(), t.begin());
  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(t, n, n, rcond, RWS(pw, n), info);
  if (info != 0) {
    reportInvalidMatrix(first, n);
    status = 1;
    return;
  }
  // L = Uᵀ: row i of U from the diagonal on becomes column i from row i down.
  for (int i = 1; i <= n; ++i) {
    for (int j = i; j <= n; ++j) lower[at(j, i)] = t[at(i, j)];
  }
  std::copy(lower.begin(), lower.end(), inverse.begin());
  std::array<double, 2> det{};
  SVTRIDETI(inverse, n, n, det, 10, info);
  if (info != 0) {
    status = 1;
    return;
  }
}

}  // namespace kestra
