// Symmetric eigenvalue problem of the numerical library (see the header). The
// loops are those of EISPACK's revised routines, including their convergence
// tests, so that iteration counts and the exit states after 30 iterations
// agree with them.
#include "numerics/linear_algebra/eigen_symmetric.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "numerics/linear_algebra/array_checks.hpp"

namespace kestra {

namespace {

using numerics_detail::at;
using numerics_detail::ColumnMajor;
using numerics_detail::requireMatrix;
using numerics_detail::requireVector;

// Finds the eigenvalues of a real symmetric matrix, and on request its eigenvectors, in two
// stages. Householder reflections first reduce the matrix to tridiagonal form, from the last row
// upwards; shifted QL sweeps then drive the subdiagonal to zero, one eigenvalue at a time.
// SVSYMEIG chooses the pair of routines: SVTRIDG1 and SVTQLRAT pass squared subdiagonals and give
// values only, while SVTRIDG2 and SVTQL2 pass the subdiagonal itself and carry the transformation
// in z. The vector w serves as the diagonal d between the stages, so each pair must run in that
// order.
constexpr int kMaxIterations = 30;

// 1-based vector access over a checked span.
class Vec {
 public:
  explicit Vec(std::span<double> data) : data_(data) {}
  double& operator()(int k) const { return data_[static_cast<std::size_t>(k - 1)]; }

 private:
  std::span<double> data_;
};

// |x| with the sign of y (+ for y = 0), as the shift formulas use it.
double withSignOf(double x, double y) { return y >= 0.0 ? std::fabs(x) : -std::fabs(x); }

}  // namespace

double SVHYPOT(double a, double b) {
  double p = std::fmax(std::fabs(a), std::fabs(b));
  if (p == 0.0) {
    return 0.0;
  }
  // The iteration below never ends on a NaN or an infinity: answer those first.
  if (std::isnan(a) || std::isnan(b)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (std::isinf(p)) {
    return p;
  }
  // Dividing by the larger magnitude keeps the ratio at most 1, so its square cannot overflow.
  const double q = std::fmin(std::fabs(a), std::fabs(b)) / p;
  double r = q * q;
  // Moler and Morrison's iteration: cubically convergent, no square root.
  for (;;) {
    const double t = 4.0 + r;
    if (t == 4.0) {
      break;
    }
    // Each pass keeps p²(1 + r) unchanged while r shrinks, so p tends to the root. For a = b = 1,
    // p goes from 1 to 1.4 and r from 1 to 1/49, and 1.96 · 50/49 is still 2. The loop ends once r
    // no longer changes 4 + r.
    const double s = r / t;
    const double u = 1.0 + 2.0 * s;
    p = u * p;
    const double su = s / u;
    r = su * su * r;
  }
  return p;
}

double SVULPEPS(double x) {
  // The power of two itself: the tables' unit roundoff lies two units above it.
  return std::fabs(x) * 0x1p-52;
}

void SVTRIDG1(int nm, int n, std::span<double> aData, std::span<double> dData, std::span<double> eData,
              std::span<double> e2Data) {
  if (n < 1) {
    return;
  }
  requireMatrix(aData.size(), n, n, nm, "SVTRIDG1");
  requireVector(dData.size(), n, 1, "SVTRIDG1");
  requireVector(eData.size(), n, 1, "SVTRIDG1");
  requireVector(e2Data.size(), n, 1, "SVTRIDG1");
  const ColumnMajor<double> a(aData, nm);
  const Vec d(dData), e(eData), e2(e2Data);
  // Row n is saved in d and the diagonal moved into row n; each step works on
  // row i in d and swaps the rows back at its end.
  for (int i = 1; i <= n; ++i) {
    d(i) = a(n, i);
    a(n, i) = a(i, i);
  }
  for (int i = n; i >= 1; --i) {
    const int l = i - 1;
    double h = 0.0;
    double scale = 0.0;
    if (l >= 1) {
      for (int k = 1; k <= l; ++k) scale += std::fabs(d(k));
    }
    if (l < 1 || scale == 0.0) {
      for (int j = 1; j <= l; ++j) {
        // Row i is already zero left of the diagonal, so no reflection is needed; only the rows
        // are moved on for the next step.
        d(j) = a(l, j);
        a(l, j) = a(i, j);
        a(i, j) = 0.0;
      }
      e(i) = 0.0;
      e2(i) = 0.0;
      continue;
    }
    for (int k = 1; k <= l; ++k) {
      // Scaling by the sum of magnitudes keeps the squares in h from overflowing or vanishing;
      // e(i), e2(i) and the stored vector are scaled back.
      d(k) = d(k) / scale;
      h += d(k) * d(k);
    }
    e2(i) = scale * scale * h;
    double f = d(l);
    // g takes the sign opposite to f, so f - g adds magnitudes and does not cancel. Afterwards h
    // is half the squared length of u. Without scaling, the row (3, 4) gives g = -5, u = (3, 9)
    // and h = 25 + 20 = 45, half of 90.
    double g = -withSignOf(std::sqrt(h), f);
    e(i) = scale * g;
    h = h - f * g;
    d(l) = f - g;
    // With l = 1 the remaining block is a single element, which a reflection leaves as it is.
    if (l != 1) {
      // p = A·u/h in e(1..l), then q = p - K·u with K = uᵀp/(2h).
      for (int j = 1; j <= l; ++j) e(j) = 0.0;
      for (int j = 1; j <= l; ++j) {
        f = d(j);
        g = e(j) + a(j, j) * f;
        for (int k = j + 1; k <= l; ++k) {
          // Only the lower triangle is stored, so each element below the diagonal serves twice,
          // once for its row and once for its column.
          g += a(k, j) * d(k);
          e(k) += a(k, j) * f;
        }
        e(j) = g;
      }
      f = 0.0;
      for (int j = 1; j <= l; ++j) {
        e(j) = e(j) / h;
        f += e(j) * d(j);
      }
      // h is reused here for K; its old value is not needed again in this step.
      h = f / (h + h);
      for (int j = 1; j <= l; ++j) e(j) = e(j) - h * d(j);
      for (int j = 1; j <= l; ++j) {
        f = d(j);
        g = e(j);
        // Rank-two update A - u·qᵀ - q·uᵀ, applied to the lower triangle only.
        for (int k = j; k <= l; ++k) a(k, j) = a(k, j) - f * e(k) - g * d(k);
      }
    }
    for (int j = 1; j <= l; ++j) {
      f = d(j);
      // Loads the reduced row l into d for the next step; d(i) is no longer touched and stays as
      // the final diagonal element. The saved original diagonal moves up one row, and row i keeps
      // the unscaled Householder vector.
      d(j) = a(l, j);
      a(l, j) = a(i, j);
      a(i, j) = f * scale;
    }
  }
}

void SVTRIDG2(int nm, int n, std::span<const double> aData, std::span<double> dData, std::span<double> eData,
              std::span<double> zData) {
  if (n < 1) {
    return;
  }
  requireMatrix(aData.size(), n, n, nm, "SVTRIDG2");
  requireMatrix(zData.size(), n, n, nm, "SVTRIDG2");
  requireVector(dData.size(), n, 1, "SVTRIDG2");
  requireVector(eData.size(), n, 1, "SVTRIDG2");
  const ColumnMajor<const double> a(aData, nm);
  const ColumnMajor<double> z(zData, nm);
  const Vec d(dData), e(eData);
  for (int i = 1; i <= n; ++i) {
    // Working on a copy of the lower triangle leaves a unwritten.
    for (int j = i; j <= n; ++j) z(j, i) = a(j, i);
    d(i) = a(n, i);
  }
  if (n > 1) {
    for (int i = n; i >= 2; --i) {
      const int l = i - 1;
      double h = 0.0;
      double scale = 0.0;
      if (l >= 2) {
        for (int k = 1; k <= l; ++k) scale += std::fabs(d(k));
      }
      if (l < 2 || scale == 0.0) {
        // No reflection is made, so the element itself is the subdiagonal, and h stays 0 to tell
        // the accumulation to skip this step.
        e(i) = d(l);
        for (int j = 1; j <= l; ++j) {
          d(j) = z(l, j);
          z(i, j) = 0.0;
          z(j, i) = 0.0;
        }
      } else {
        for (int k = 1; k <= l; ++k) {
          d(k) = d(k) / scale;
          h += d(k) * d(k);
        }
        double f = d(l);
        double g = -withSignOf(std::sqrt(h), f);
        e(i) = scale * g;
        h = h - f * g;
        d(l) = f - g;
        for (int j = 1; j <= l; ++j) e(j) = 0.0;
        for (int j = 1; j <= l; ++j) {
          f = d(j);
          // u is kept in column i above the diagonal, where the accumulation reads it back.
          z(j, i) = f;
          g = e(j) + z(j, j) * f;
          for (int k = j + 1; k <= l; ++k) {
            g += z(k, j) * d(k);
            e(k) += z(k, j) * f;
          }
          e(j) = g;
        }
        f = 0.0;
        for (int j = 1; j <= l; ++j) {
          e(j) = e(j) / h;
          f += e(j) * d(j);
        }
        const double hh = f / (h + h);
        for (int j = 1; j <= l; ++j) e(j) = e(j) - hh * d(j);
        for (int j = 1; j <= l; ++j) {
          f = d(j);
          g = e(j);
          for (int k = j; k <= l; ++k) z(k, j) = z(k, j) - f * e(k) - g * d(k);
          d(j) = z(l, j);
          z(i, j) = 0.0;
        }
      }
      d(i) = h;  // kept for the accumulation below
    }
    // Accumulate the transformations.
    for (int i = 2; i <= n; ++i) {
      const int l = i - 1;
      // The diagonal of the tridiagonal matrix is parked in row n before z(l, l) becomes 1; the
      // last loop collects it into d.
      z(n, l) = z(l, l);
      z(l, l) = 1.0;
      const double h = d(i);
      if (h != 0.0) {
        // Applies I - u·uᵀ/h to the leading l × l block, with d as work space for u/h. Going
        // upwards in i means the block outside is still the identity and need not be touched.
        for (int k = 1; k <= l; ++k) d(k) = z(k, i) / h;
        for (int j = 1; j <= l; ++j) {
          double g = 0.0;
          for (int k = 1; k <= l; ++k) g += z(k, i) * z(k, j);
          for (int k = 1; k <= l; ++k) z(k, j) = z(k, j) - g * d(k);
        }
      }
      for (int k = 1; k <= l; ++k) z(k, i) = 0.0;
    }
  }
  for (int i = 1; i <= n; ++i) {
    d(i) = z(n, i);
    z(n, i) = 0.0;
  }
  z(n, n) = 1.0;
  e(1) = 0.0;
}

void SVTQLRAT(int n, std::span<double> dData, std::span<double> e2Data, int& ierr) {
  ierr = 0;
  if (n <= 1) {
    return;
  }
  requireVector(dData.size(), n, 1, "SVTQLRAT");
  requireVector(e2Data.size(), n, 1, "SVTQLRAT");
  const Vec d(dData), e2(e2Data);
  // After this shift e2(i) couples rows i and i + 1, and the free last place holds the 0 that
  // stops the search.
  for (int i = 2; i <= n; ++i) e2(i - 1) = e2(i);
  double f = 0.0;
  double t = 0.0;
  double b = 0.0;
  double c = 0.0;
  e2(n) = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    double h = std::fabs(d(l)) + std::sqrt(e2(l));
    if (t <= h) {
      t = h;
      // t is the largest magnitude met so far. The threshold is squared in c because e2 holds
      // squares.
      b = SVULPEPS(t);
      c = b * b;
    }
    // Look for a small squared subdiagonal element; e2(n) = 0 ends the search.
    int m = l;
    while (m < n && !(e2(m) <= c)) ++m;
    if (m > l) {
      for (;;) {
        if (j == kMaxIterations) {
          // On this exit the values before l have converged and are in order; those from l on
          // still lack the accumulated shift f.
          ierr = l;
          return;
        }
        ++j;
        // Form the shift.
        const int l1 = l + 1;
        // s is not 0 here: the search passed e2(l) because it exceeds c, and the loop is left as
        // soon as e2(l) becomes 0.
        double s = std::sqrt(e2(l));
        double g = d(l);
        double p = (d(l1) - g) / (2.0 * s);
        double r = SVHYPOT(p, 1.0);
        d(l) = s / (p + withSignOf(r, p));
        h = g - d(l);
        for (int i = l1; i <= n; ++i) d(i) = d(i) - h;
        // f sums the shifts taken off the diagonal, and is added back when an eigenvalue is
        // accepted.
        f += h;
        // Rational QL transformation.
        g = d(m);
        // A tiny value replaces an exact zero, since g is a divisor in the sweep.
        if (g == 0.0) g = b;
        h = g;
        s = 0.0;
        for (int i = m - 1; i >= l; --i) {
          p = g * h;
          r = p + e2(i);
          e2(i + 1) = s * r;
          s = e2(i) / r;
          d(i + 1) = h + s * (h + d(i));
          g = d(i) - e2(i) / g;
          if (g == 0.0) g = b;
          h = g * p / r;
        }
        e2(l) = s * g;
        d(l) = h;
        // Convergence test, guarded against underflow.
        if (h == 0.0 || std::fabs(e2(l)) <= std::fabs(c / h)) {
          break;
        }
        e2(l) = h * e2(l);
        if (e2(l) == 0.0) {
          break;
        }
      }
    }
    // Insert the new eigenvalue after the ones equal to it.
    const double p = d(l) + f;
    int i = l;
    while (i >= 2 && !(p >= d(i - 1))) {
      d(i) = d(i - 1);
      --i;
    }
    d(i) = p;
  }
}

void SVTQL2(int nm, int n, std::span<double> dData, std::span<double> eData, std::span<double> zData,
            int& ierr) {
  ierr = 0;
  if (n <= 1) {
    return;
  }
  requireVector(dData.size(), n, 1, "SVTQL2");
  requireVector(eData.size(), n, 1, "SVTQL2");
  requireMatrix(zData.size(), n, n, nm, "SVTQL2");
  const Vec d(dData), e(eData);
  const ColumnMajor<double> z(zData, nm);
  for (int i = 2; i <= n; ++i) e(i - 1) = e(i);
  double f = 0.0;
  double tst1 = 0.0;
  e(n) = 0.0;
  for (int l = 1; l <= n; ++l) {
    int j = 0;
    const double h0 = std::fabs(d(l)) + std::fabs(e(l));
    if (tst1 < h0) tst1 = h0;
    // Look for a small subdiagonal element; e(n) = 0 ends the search.
    int m = l;
    while (m < n && tst1 + std::fabs(e(m)) != tst1) ++m;
    if (m > l) {
      do {
        if (j == kMaxIterations) {
          // This return comes before the final sort, so the values before l are converged but not
          // in order.
          ierr = l;
          return;
        }
        ++j;
        // Form the shift.
        const int l1 = l + 1;
        const int l2 = l1 + 1;
        double g = d(l);
        double p = (d(l1) - g) / (2.0 * e(l));
        double r = SVHYPOT(p, 1.0);
        const double sh = p + withSignOf(r, p);
        d(l) = e(l) / sh;
        // The shift h is an eigenvalue of the leading 2 × 2 block, so the shifted block is
        // singular and its diagonal product equals e(l)². Both entries follow without a
        // subtraction: d = (2, 2) with e = 1 gives sh = 1, entries 1 and 1, and h = 1. The loop
        // below therefore starts at l2.
        d(l1) = e(l) * sh;
        const double dl1 = d(l1);
        double h = g - d(l);
        for (int i = l2; i <= n; ++i) d(i) = d(i) - h;
        f += h;
        // QL transformation.
        p = d(m);
        double c = 1.0;
        double c2 = c;
        double c3 = c;
        // Saved, like dl1, because the sweep overwrites e(l1) and d(l1) before the closing formula
        // needs them.
        const double el1 = e(l1);
        double s = 0.0;
        double s2 = 0.0;
        for (int i = m - 1; i >= l; --i) {
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e(i);
          h = c * p;
          r = SVHYPOT(p, e(i));
          e(i + 1) = s * r;
          s = e(i) / r;
          c = p / r;
          p = c * d(i) - s * g;
          d(i + 1) = h + s * (c * g + s * d(i));
          for (int k = 1; k <= n; ++k) {
            // The same rotation is applied to columns i and i + 1 of z, which turns the
            // transformation into eigenvectors.
            h = z(k, i + 1);
            z(k, i + 1) = s * z(k, i) + c * h;
            z(k, i) = c * z(k, i) - s * h;
          }
        }
        p = -s * s2 * c3 * el1 * e(l) / dl1;
        e(l) = s * p;
        d(l) = c * p;
      } while (tst1 + std::fabs(e(l)) > tst1);
    }
    d(l) = d(l) + f;
  }
  // Order eigenvalues and eigenvectors (selection, the first of equals).
  for (int i = 1; i <= n - 1; ++i) {
    int k = i;
    double p = d(i);
    for (int jj = i + 1; jj <= n; ++jj) {
      if (d(jj) < p) {
        k = jj;
        p = d(jj);
      }
    }
    if (k != i) {
      // Columns of z are swapped together with the values, so column i stays the eigenvector of
      // d(i).
      d(k) = d(i);
      d(i) = p;
      for (int jj = 1; jj <= n; ++jj) {
        const double t = z(jj, i);
        z(jj, i) = z(jj, k);
        z(jj, k) = t;
      }
    }
  }
}

void SVSYMEIG(int nm, int n, std::span<double> a, std::span<double> w, int matz, std::span<double> z,
              std::span<double> fv1, std::span<double> fv2, int& ierr) {
  if (n > nm) {
    ierr = 10 * n;
    return;
  }
  ierr = 0;
  if (n < 1) {
    return;
  }
  requireMatrix(a.size(), n, n, nm, "SVSYMEIG");
  requireVector(w.size(), n, 1, "SVSYMEIG");
  requireVector(fv1.size(), n, 1, "SVSYMEIG");
  if (matz != 0) {
    requireMatrix(z.size(), n, n, nm, "SVSYMEIG");
    // w receives the diagonal and fv1 the subdiagonal; SVTQL2 then replaces w by the eigenvalues
    // and destroys fv1.
    SVTRIDG2(nm, n, a, w, fv1, z);
    SVTQL2(nm, n, w, fv1, z, ierr);
  } else {
    requireVector(fv2.size(), n, 1, "SVSYMEIG");
    // fv1 is needed here too, as work space for the reduction, though SVTQLRAT reads only the
    // squares in fv2.
    SVTRIDG1(nm, n, a, w, fv1, fv2);
    SVTQLRAT(n, w, fv2, ierr);
  }
}

}  // namespace kestra
