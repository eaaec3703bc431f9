// Dense linear equations of the numerical library (see the header). The loops
// are those of the LINPACK routines, column-oriented and built on the vector
// kernels, so that results agree with them to the last bit where the order of
// operations allows.
#include "numerics/linear_algebra/linear_equations.hpp"

#include <cmath>
#include <cstddef>

#include "numerics/linear_algebra/array_checks.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

using numerics_detail::at;
using numerics_detail::ColumnMajor;
using numerics_detail::requireMatrix;
using numerics_detail::requireVector;
using numerics_detail::stopOnMisuse;

// 1-based span element.
template <class T>
T& el(std::span<T> v, int k) {
  return v[static_cast<std::size_t>(k - 1)];
}

std::span<double> tail(std::span<double> v, int k) {
  const std::size_t offset = static_cast<std::size_t>(k - 1);
  return offset < v.size() ? v.subspan(offset) : std::span<double>();
}

void requirePivots(std::span<const int> ipvt, int n, const char* routine) {
  requireVector(ipvt.size(), n, 1, routine);
  for (int k = 1; k <= n; ++k) {
    const int l = ipvt[static_cast<std::size_t>(k - 1)];
    if (l < 1 || l > n) {
      stopOnMisuse(routine, "pivot index outside the order of the matrix");
    }
  }
}

// Brings det[0] into 1 <= |det[0]| < 10, counting the powers of ten in det[1].
// A non-finite det[0] is left as it is: no power of ten would bring it into
// range, and the loops would never end.
void normaliseDeterminant(std::span<double, 2> det) {
  if (!std::isfinite(det[0])) {
    return;
  }
  while (std::fabs(det[0]) < 1.0) {
    det[0] = 10.0 * det[0];
    det[1] = det[1] - 1.0;
  }
  while (std::fabs(det[0]) >= 10.0) {
    det[0] = det[0] / 10.0;
    det[1] = det[1] + 1.0;
  }
}

// Step k of the in-place inversion of an upper triangle (k = 1 to n in turn):
// the form shared by SVLUDI, SVCHOLDI and SVTRIDETI.
void invertUpperColumn(const ColumnMajor<double>& a, int n, int k) {
  a(k, k) = 1.0 / a(k, k);
  SVSCALD(k - 1, -a(k, k), a.from(1, k), 1);
  for (int j = k + 1; j <= n; ++j) {
    const double t = a(k, j);
    a(k, j) = 0.0;
    SVADDSCD(k, t, a.from(1, k), 1, a.from(1, j), 1);
  }
}

// sign(ek, -zk) as in the Fortran intrinsic: |ek| with the sign of -zk.
double signOfMinus(double ek, double zk) { return -zk >= 0.0 ? std::fabs(ek) : -std::fabs(ek); }

void scaleBy(int n, double s, std::span<double> z) { SVSCALD(n, s, z, 1); }

// The condition estimators (SVLUCO, SVCHOLCO) rescale their vector z to keep
// it from overflowing; ynorm follows every rescaling made after the estimate's
// starting point.
void rescale(int n, double s, std::span<double> z, double& ynorm) {
  scaleBy(n, s, z);
  ynorm = s * ynorm;
}

// The factor that brings z to 1-norm 1.
double unitNormFactor(int n, std::span<const double> z) { return 1.0 / SVASUMD(n, z, 1); }

// The first step of both condition estimators: solve Tᵀ·w = e for the upper
// triangle T (U of the LU factors, R of the Cholesky factor), choosing each
// e(k) = ±1 so that w grows as fast as it can. A zero diagonal element (only U
// can have one) counts as 1.
void solveTransposedForGrowth(const ColumnMajor<double>& a, int n, std::span<double> z) {
  double ek = 1.0;
  SVZEROD(n, z);
  for (int k = 1; k <= n; ++k) {
    if (el(z, k) != 0.0) {
      ek = signOfMinus(ek, el(z, k));
    }
    if (std::fabs(ek - el(z, k)) > std::fabs(a(k, k))) {
      const double s = std::fabs(a(k, k)) / std::fabs(ek - el(z, k));
      scaleBy(n, s, z);
      ek = s * ek;
    }
    double wk = ek - el(z, k);
    double wkm = -ek - el(z, k);
    double s = std::fabs(wk);
    double sm = std::fabs(wkm);
    if (a(k, k) != 0.0) {
      wk = wk / a(k, k);
      wkm = wkm / a(k, k);
    } else {
      wk = 1.0;
      wkm = 1.0;
    }
    if (k + 1 <= n) {
      for (int j = k + 1; j <= n; ++j) {
        sm = sm + std::fabs(el(z, j) + wkm * a(k, j));
        el(z, j) = el(z, j) + wk * a(k, j);
        s = s + std::fabs(el(z, j));
      }
      if (s < sm) {
        const double t = wkm - wk;
        wk = wkm;
        for (int j = k + 1; j <= n; ++j) {
          el(z, j) = el(z, j) + t * a(k, j);
        }
      }
    }
    el(z, k) = wk;
  }
}

// Solve T·x = z in place for the upper triangle T, rescaling z (and ynorm)
// wherever a component would outgrow its diagonal element; a zero diagonal
// element gives the component 1.
void solveUpperRescaled(const ColumnMajor<double>& a, int n, std::span<double> z, double& ynorm) {
  for (int k = n; k >= 1; --k) {
    if (std::fabs(el(z, k)) > std::fabs(a(k, k))) {
      rescale(n, std::fabs(a(k, k)) / std::fabs(el(z, k)), z, ynorm);
    }
    if (a(k, k) != 0.0) {
      el(z, k) = el(z, k) / a(k, k);
    } else {
      el(z, k) = 1.0;
    }
    SVADDSCD(k - 1, -el(z, k), a.from(1, k), 1, z, 1);
  }
}

}  // namespace

void SVLUFA(std::span<double> aData, int lda, int n, std::span<int> ipvt, int& info) {
  requireMatrix(aData.size(), n, n, lda, "SVLUFA");
  requireVector(ipvt.size(), n, 1, "SVLUFA");
  if (n < 1) {
    info = 0;
    return;
  }
  const ColumnMajor<double> a(aData, lda);
  info = 0;
  for (int k = 1; k <= n - 1; ++k) {
    const int l = SVIMAXA(n - k + 1, a.from(k, k), 1) + k - 1;
    el(ipvt, k) = l;
    if (a(l, k) == 0.0) {
      info = k;  // the column is already triangular
      continue;
    }
    if (l != k) {
      const double t = a(l, k);
      a(l, k) = a(k, k);
      a(k, k) = t;
    }
    SVSCALD(n - k, -1.0 / a(k, k), a.from(k + 1, k), 1);
    for (int j = k + 1; j <= n; ++j) {
      const double t = a(l, j);
      if (l != k) {
        a(l, j) = a(k, j);
        a(k, j) = t;
      }
      SVADDSCD(n - k, t, a.from(k + 1, k), 1, a.from(k + 1, j), 1);
    }
  }
  el(ipvt, n) = n;
  if (a(n, n) == 0.0) {
    info = n;
  }
}

void SVLUCO(std::span<double> aData, int lda, int n, std::span<int> ipvt, double& rcond,
            std::span<double> z) {
  requireMatrix(aData.size(), n, n, lda, "SVLUCO");
  requireVector(ipvt.size(), n, 1, "SVLUCO");
  requireVector(z.size(), n, 1, "SVLUCO");
  if (n < 1) {
    return;
  }
  const ColumnMajor<double> a(aData, lda);
  double anorm = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double colSum = SVASUMD(n, a.from(1, j), 1);
    anorm = anorm > colSum ? anorm : colSum;
  }
  int info = 0;
  SVLUFA(aData, lda, n, ipvt, info);

  solveTransposedForGrowth(a, n, z);  // Uᵀ·w = e
  scaleBy(n, unitNormFactor(n, z), z);

  // Solve Lᵀ·y = w.
  for (int k = n; k >= 1; --k) {
    if (k < n) {
      el(z, k) = el(z, k) + SVDOTD(n - k, a.from(k + 1, k), 1, tail(z, k + 1), 1);
    }
    if (std::fabs(el(z, k)) > 1.0) {
      scaleBy(n, 1.0 / std::fabs(el(z, k)), z);
    }
    const int l = el(ipvt, k);
    const double t = el(z, l);
    el(z, l) = el(z, k);
    el(z, k) = t;
  }
  scaleBy(n, unitNormFactor(n, z), z);
  double ynorm = 1.0;

  // Solve L·v = y.
  for (int k = 1; k <= n; ++k) {
    const int l = el(ipvt, k);
    const double t = el(z, l);
    el(z, l) = el(z, k);
    el(z, k) = t;
    if (k < n) {
      SVADDSCD(n - k, t, a.from(k + 1, k), 1, tail(z, k + 1), 1);
    }
    if (std::fabs(el(z, k)) > 1.0) {
      rescale(n, 1.0 / std::fabs(el(z, k)), z, ynorm);
    }
  }
  rescale(n, unitNormFactor(n, z), z, ynorm);

  solveUpperRescaled(a, n, z, ynorm);  // U·z = v
  rescale(n, unitNormFactor(n, z), z, ynorm);
  rcond = anorm != 0.0 ? ynorm / anorm : 0.0;
}

void SVLUSL(std::span<const double> aData, int lda, int n, std::span<const int> ipvt, std::span<double> b,
            int job) {
  requireMatrix(aData.size(), n, n, lda, "SVLUSL");
  requirePivots(ipvt, n, "SVLUSL");
  requireVector(b.size(), n, 1, "SVLUSL");
  if (n < 1) {
    return;
  }
  const ColumnMajor<const double> a(aData, lda);
  if (job == 0) {
    for (int k = 1; k <= n - 1; ++k) {
      const int l = el(ipvt, k);
      const double t = el(b, l);
      if (l != k) {
        el(b, l) = el(b, k);
        el(b, k) = t;
      }
      SVADDSCD(n - k, t, a.from(k + 1, k), 1, tail(b, k + 1), 1);
    }
    for (int k = n; k >= 1; --k) {
      el(b, k) = el(b, k) / a(k, k);
      SVADDSCD(k - 1, -el(b, k), a.from(1, k), 1, b, 1);
    }
    return;
  }
  for (int k = 1; k <= n; ++k) {
    const double t = SVDOTD(k - 1, a.from(1, k), 1, b, 1);
    el(b, k) = (el(b, k) - t) / a(k, k);
  }
  for (int k = n - 1; k >= 1; --k) {
    el(b, k) = el(b, k) + SVDOTD(n - k, a.from(k + 1, k), 1, tail(b, k + 1), 1);
    const int l = el(ipvt, k);
    if (l != k) {
      const double t = el(b, l);
      el(b, l) = el(b, k);
      el(b, k) = t;
    }
  }
}

void SVLUDI(std::span<double> aData, int lda, int n, std::span<const int> ipvt, std::span<double, 2> det,
            std::span<double> work, int job) {
  requireMatrix(aData.size(), n, n, lda, "SVLUDI");
  requirePivots(ipvt, n, "SVLUDI");
  const ColumnMajor<double> a(aData, lda);
  if (job / 10 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int i = 1; i <= n; ++i) {
      if (el(ipvt, i) != i) {
        det[0] = -det[0];
      }
      det[0] = a(i, i) * det[0];
      if (det[0] == 0.0) {
        break;
      }
      normaliseDeterminant(det);
    }
  }
  if (job % 10 == 0) {
    return;
  }
  requireVector(work.size(), n, 1, "SVLUDI");
  for (int k = 1; k <= n; ++k) {
    invertUpperColumn(a, n, k);
  }
  // inverse(A) = inverse(U)·inverse(L), the interchanges undone column-wise.
  for (int k = n - 1; k >= 1; --k) {
    for (int i = k + 1; i <= n; ++i) {
      el(work, i) = a(i, k);
      a(i, k) = 0.0;
    }
    for (int j = k + 1; j <= n; ++j) {
      SVADDSCD(n, el(work, j), a.from(1, j), 1, a.from(1, k), 1);
    }
    const int l = el(ipvt, k);
    if (l != k) {
      SVSWAPD(n, a.from(1, k), 1, a.from(1, l), 1);
    }
  }
}

void SVCHOLFA(std::span<double> aData, int lda, int n, int& info) {
  requireMatrix(aData.size(), n, n, lda, "SVCHOLFA");
  const ColumnMajor<double> a(aData, lda);
  for (int j = 1; j <= n; ++j) {
    info = j;
    double s = 0.0;
    for (int k = 1; k <= j - 1; ++k) {
      double t = a(k, j) - SVDOTD(k - 1, a.from(1, k), 1, a.from(1, j), 1);
      t = t / a(k, k);
      a(k, j) = t;
      s = s + t * t;
    }
    s = a(j, j) - s;
    if (s <= 0.0) {
      return;
    }
    a(j, j) = std::sqrt(s);
  }
  info = 0;
}

void SVCHOLCO(std::span<double> aData, int lda, int n, double& rcond, std::span<double> z, int& info) {
  requireMatrix(aData.size(), n, n, lda, "SVCHOLCO");
  requireVector(z.size(), n, 1, "SVCHOLCO");
  const ColumnMajor<double> a(aData, lda);
  // Column sums of magnitudes of the symmetric matrix from its upper triangle:
  // each off-diagonal element counts in its column and in its row.
  for (int j = 1; j <= n; ++j) {
    el(z, j) = SVASUMD(j, a.from(1, j), 1);
    for (int i = 1; i <= j - 1; ++i) {
      el(z, i) = el(z, i) + std::fabs(a(i, j));
    }
  }
  double anorm = 0.0;
  for (int j = 1; j <= n; ++j) {
    anorm = anorm > el(z, j) ? anorm : el(z, j);
  }
  SVCHOLFA(aData, lda, n, info);
  if (info != 0 || n < 1) {
    return;
  }

  // R(k, k) is positive here, so the steps shared with SVLUCO never meet a
  // zero diagonal element.
  solveTransposedForGrowth(a, n, z);  // Rᵀ·w = e
  scaleBy(n, unitNormFactor(n, z), z);
  double ynorm = 1.0;
  solveUpperRescaled(a, n, z, ynorm);  // R·y = w
  scaleBy(n, unitNormFactor(n, z), z);
  ynorm = 1.0;  // as in SVLUCO, the estimate's scale starts from y

  // Solve Rᵀ·v = y.
  for (int k = 1; k <= n; ++k) {
    el(z, k) = el(z, k) - SVDOTD(k - 1, a.from(1, k), 1, z, 1);
    if (std::fabs(el(z, k)) > a(k, k)) {
      rescale(n, a(k, k) / std::fabs(el(z, k)), z, ynorm);
    }
    el(z, k) = el(z, k) / a(k, k);
  }
  rescale(n, unitNormFactor(n, z), z, ynorm);

  solveUpperRescaled(a, n, z, ynorm);  // R·z = v
  rescale(n, unitNormFactor(n, z), z, ynorm);
  rcond = anorm != 0.0 ? ynorm / anorm : 0.0;
}

void SVCHOLSL(std::span<const double> aData, int lda, int n, std::span<double> b) {
  requireMatrix(aData.size(), n, n, lda, "SVCHOLSL");
  requireVector(b.size(), n, 1, "SVCHOLSL");
  const ColumnMajor<const double> a(aData, lda);
  for (int k = 1; k <= n; ++k) {
    const double t = SVDOTD(k - 1, a.from(1, k), 1, b, 1);
    el(b, k) = (el(b, k) - t) / a(k, k);
  }
  for (int k = n; k >= 1; --k) {
    el(b, k) = el(b, k) / a(k, k);
    SVADDSCD(k - 1, -el(b, k), a.from(1, k), 1, b, 1);
  }
}

void SVCHOLDI(std::span<double> aData, int lda, int n, std::span<double, 2> det, int job) {
  requireMatrix(aData.size(), n, n, lda, "SVCHOLDI");
  const ColumnMajor<double> a(aData, lda);
  if (job / 10 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int i = 1; i <= n; ++i) {
      det[0] = det[0] * a(i, i);  // det A = (det R)², one factor at a time
      det[0] = det[0] * a(i, i);
      if (det[0] == 0.0) {
        break;
      }
      normaliseDeterminant(det);
    }
  }
  if (job % 10 == 0) {
    return;
  }
  for (int k = 1; k <= n; ++k) {
    invertUpperColumn(a, n, k);
  }
  // inverse(A) = inverse(R)·inverse(R)ᵀ, formed in the upper triangle.
  for (int j = 1; j <= n; ++j) {
    for (int k = 1; k <= j - 1; ++k) {
      SVADDSCD(k, a(k, j), a.from(1, j), 1, a.from(1, k), 1);
    }
    SVSCALD(j, a(j, j), a.from(1, j), 1);
  }
}

void SVTRIDETI(std::span<double> tData, int ldt, int n, std::span<double, 2> det, int job, int& info) {
  requireMatrix(tData.size(), n, n, ldt, "SVTRIDETI");
  const ColumnMajor<double> t(tData, ldt);
  if (job / 100 != 0) {
    det[0] = 1.0;
    det[1] = 0.0;
    for (int i = 1; i <= n; ++i) {
      det[0] = t(i, i) * det[0];
      if (det[0] == 0.0) {
        break;
      }
      normaliseDeterminant(det);
    }
  }
  if ((job / 10) % 10 == 0) {
    return;
  }
  if (job % 10 != 0) {
    for (int k = 1; k <= n; ++k) {
      info = k;
      if (t(k, k) == 0.0) {
        return;  // columns 1 to k - 1 are inverted
      }
      invertUpperColumn(t, n, k);
    }
    info = 0;
    return;
  }
  for (int k = n; k >= 1; --k) {
    info = k;
    if (t(k, k) == 0.0) {
      return;
    }
    t(k, k) = 1.0 / t(k, k);
    if (k != n) {
      SVSCALD(n - k, -t(k, k), t.from(k + 1, k), 1);
    }
    for (int j = 1; j <= k - 1; ++j) {
      const double temp = t(k, j);
      t(k, j) = 0.0;
      SVADDSCD(n - k + 1, temp, t.from(k, k), 1, t.from(k, j), 1);
    }
  }
  info = 0;
}

}  // namespace kestra
