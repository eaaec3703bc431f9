// The quadratic response surface of a design-point search (RSMSURF) and its least-squares fit.
#include "analysis/form/methods/response_surface.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/form/search/search_heap.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// The surfaces of the two search kinds.
RSMSURF g_rsmsurf[2];

}  // namespace

RSMSURF& Rsmsurf(int kind) {
  if (kind != 1 && kind != 2) {
    MSGPUT("Rsmsurf: no response surface of search kind");
    MSGADDINT(1, kind);
    MSGSYSERR("Rsmsurf");
  }
  return g_rsmsurf[kind - 1];
}

}  // namespace kestra

namespace kestra {

namespace {
namespace rsmfit {

// Element (i, j), 0-based, of an F by F column-major matrix.
inline std::size_t at(int i, int j, int f) { return static_cast<std::size_t>(j) * f + i; }

double monomial(int ti, int tj, std::span<const double> x) {
  return (ti < 0 ? 1.0 : x[ti]) * (tj < 0 ? 1.0 : x[tj]);
}

}  // namespace rsmfit
}  // namespace

void rsmTermVariables(int n, int t, int& i, int& j) {
  i = -1;
  j = -1;
  if (t <= 1) return;
  if (t <= n + 1) {
    i = t - 2;
    return;
  }
  int k = t - n - 2;  // 0-based position among the products
  for (int a = 0; a < n; ++a) {
    const int row = n - a;  // products (a, a) .. (a, n-1)
    if (k < row) {
      i = a;
      j = a + k;
      return;
    }
    k -= row;
  }
}

void RSMCHF(std::span<double> a, int f, std::span<int> dropped, int& status) {
  using rsmfit::at;
  status = 0;
  if (f < 1) return;
  const double tau = std::sqrt(a[0]) / 100000.0;
  for (int j = 0; j < f; ++j) {
    // Column j above the diagonal, from the kept rows before it.
    for (int k = 0; k < j; ++k) {
      if (dropped[k] != 0) {
        a[at(k, j, f)] = 0.0;
        continue;
      }
      double s = a[at(k, j, f)];
      for (int l = 0; l < k; ++l) {
        if (dropped[l] == 0) s -= a[at(l, k, f)] * a[at(l, j, f)];
      }
      a[at(k, j, f)] = s / a[at(k, k, f)];
    }
    double p = a[at(j, j, f)];
    for (int k = 0; k < j; ++k) {
      if (dropped[k] == 0) p -= a[at(k, j, f)] * a[at(k, j, f)];
    }
    if (p <= tau) {
      dropped[j] = 1;
      for (int k = 0; k < f; ++k) {
        a[at(j, k, f)] = 0.0;
        a[at(k, j, f)] = 0.0;
      }
    } else {
      dropped[j] = 0;
      a[at(j, j, f)] = std::sqrt(p);
    }
  }
}

void RSMCHS(std::span<const double> r, int f, std::span<const int> dropped, std::span<double> b,
            int& status) {
  using rsmfit::at;
  status = 0;
  for (int j = 0; j < f; ++j) {
    if (dropped[j] != 0) continue;
    double s = b[j];
    for (int k = 0; k < j; ++k) {
      if (dropped[k] == 0) s -= r[at(k, j, f)] * b[k];
    }
    b[j] = s / r[at(j, j, f)];
  }
  for (int j = f - 1; j >= 0; --j) {
    if (dropped[j] != 0) continue;
    double s = b[j];
    for (int k = j + 1; k < f; ++k) {
      if (dropped[k] == 0) s -= r[at(j, k, f)] * b[k];
    }
    b[j] = s / r[at(j, j, f)];
  }
}

void RSMFIT(int strategy, double radius, int n, int ncand, std::span<const double> centre,
            std::span<const double> points, std::span<const double> values, int ngroups,
            std::span<const int> groupCentres, std::span<const double> groupIncrements,
            std::span<const int> exclusion, std::span<double> coefficients, std::span<int> flags,
            int& status) {
  using rsmfit::at;
  status = 0;
  const int nt = rsmTermCount(n);
  const auto point = [&](int e) { return points.subspan(static_cast<std::size_t>(e) * n, n); };

  // 1. The experiments used (0-based candidate numbers).
  SearchHeapInts used;
  SearchHeapInts termI;
  SearchHeapInts termJ;
  if (!used.allocate(ncand) || !termI.allocate(nt) || !termJ.allocate(nt)) {
    status = 2;
    return;
  }
  if (strategy == 2) {
    for (int g = 0; g < ngroups; ++g) {
      const int s = groupCentres[g] - 1;
      double d2 = 0.0;
      for (int i = 0; i < n; ++i) d2 += (point(s)[i] - centre[i]) * (point(s)[i] - centre[i]);
      if (d2 > radius * radius) continue;
      const bool last = g == ngroups - 1;
      if (!last && groupIncrements[g] > radius) continue;
      const int end = last ? ncand : groupCentres[g + 1] - 1;
      for (int e = s; e < end; ++e) {
        if (exclusion[e] != 1) used[e] = 1;
      }
    }
  } else {
    std::fill_n(used.data(), ncand, 1);
  }
  int m = 0;
  for (int e = 0; e < ncand; ++e) m += used[e];

  // 2. The active terms, with the variables of each monomial.
  int f = 0;
  for (int t = 0; t < nt; ++t) {
    rsmTermVariables(n, t + 1, termI[t], termJ[t]);
    if (flags[t] != 2) ++f;
  }
  SearchHeapInts active;
  SearchHeapInts dropped;
  SearchHeapDoubles z;
  SearchHeapDoubles y;
  SearchHeapDoubles a;
  SearchHeapDoubles b;
  if (!active.allocate(f) || !dropped.allocate(f) || !z.allocate(static_cast<long long>(m) * f) ||
      !y.allocate(m) || !a.allocate(static_cast<long long>(f) * f) || !b.allocate(f)) {
    status = 2;
    return;
  }
  for (int t = 0, k = 0; t < nt; ++t) {
    if (flags[t] != 2) active[k++] = t;
  }

  // 3, 4. Values less the excluded terms, and the design matrix (m by f).
  for (int e = 0, row = 0; e < ncand; ++e) {
    if (used[e] == 0) continue;
    const std::span<const double> x = point(e);
    double v = values[e];
    for (int t = 0; t < nt; ++t) {
      if (flags[t] == 2) v -= coefficients[t] * rsmfit::monomial(termI[t], termJ[t], x);
    }
    y[row] = v;
    for (int k = 0; k < f; ++k) z[at(row, k, m)] = rsmfit::monomial(termI[active[k]], termJ[active[k]], x);
    ++row;
  }

  // 5. Normal matrix and its factor.
  for (int j = 0; j < f; ++j) {
    for (int i = 0; i <= j; ++i) {
      double s = 0.0;
      for (int r = 0; r < m; ++r) s += z[at(r, i, m)] * z[at(r, j, m)];
      a[at(i, j, f)] = s;
      a[at(j, i, f)] = s;
    }
  }
  int st = 0;
  RSMCHF(a.span(), f, dropped.span(), st);

  // 6, 7. Right-hand side of the kept terms and the solution.
  for (int j = 0; j < f; ++j) {
    double s = 0.0;
    if (dropped[j] == 0) {
      for (int r = 0; r < m; ++r) s += z[at(r, j, m)] * y[r];
    }
    b[j] = s;
  }
  RSMCHS(a.span(), f, dropped.span(), b.span(), st);

  // 8. Back into surface C, in term order.
  for (int k = 0; k < f; ++k) {
    const int t = active[k];
    coefficients[t] = dropped[k] != 0 ? 0.0 : b[k];
    flags[t] = dropped[k] != 0 ? 1 : 0;
  }
}

}  // namespace kestra
