// Matrix products of the numerical library (see the header for the layout and
// the grouping rule that callers with sparse factors rely on).
#include "numerics/linear_algebra/matrix_products.hpp"

#include <cstddef>

#include "numerics/linear_algebra/array_checks.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

using numerics_detail::at;
using numerics_detail::requireMatrix;
using numerics_detail::requireVector;

// One kernel for the four: Sign is +1 or -1, Transposed selects m(j, i).
//
// The index j over x goes in groups: j = 1 alone when n2 is odd, then the pair
// ending at n2 mod 4 when that is 2 or 3, then fours. Within a group each y(i)
// takes the group's products one after the other in increasing j, zero factors
// included, so over the whole call the products reach y(i) in increasing j.
template <int Sign, bool Transposed>
void mxpyKernel(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
                std::span<const double> m, const char* routine) {
  if (n1 <= 0 || n2 <= 0) {
    return;
  }
  requireVector(y.size(), n1, 1, routine);
  requireVector(x.size(), n2, 1, routine);
  if (Transposed) {
    requireMatrix(m.size(), n2, n1, ldm, routine);
  } else {
    requireMatrix(m.size(), n1, n2, ldm, routine);
  }
  const double* xp = x.data();
  const double* mp = m.data();
  double* yp = y.data();
  const std::size_t ld = static_cast<std::size_t>(ldm);
  // Element (i, j) of the operator, both 0-based.
  auto op = [&](int i, int j) -> double {
    return Transposed ? mp[static_cast<std::size_t>(i) * ld + static_cast<std::size_t>(j)]
                      : mp[static_cast<std::size_t>(j) * ld + static_cast<std::size_t>(i)];
  };
  // Adds the products of columns first..last (0-based) of the operator.
  auto group = [&](int first, int last) {
    bool allZero = true;
    for (int j = first; j <= last; ++j) {
      if (xp[j] != 0.0) {
        allZero = false;
      }
    }
    if (allZero) {
      return;  // the operator's columns of this group are not read
    }
    for (int i = 0; i < n1; ++i) {
      double v = yp[i];
      for (int j = first; j <= last; ++j) {
        if (Sign > 0) {
          v = v + op(i, j) * xp[j];
        } else {
          v = v - op(i, j) * xp[j];
        }
      }
      yp[i] = v;
    }
  };
  const int rest = n2 % 4;
  if (n2 % 2 == 1) {
    group(0, 0);
  }
  if (rest >= 2) {
    group(rest - 2, rest - 1);
  }
  for (int last = rest + 4; last <= n2; last += 4) {
    group(last - 4, last - 1);
  }
}

// The column subspan that starts at element (i, j), counted from 1, or an
// empty span when that element lies beyond the array.
template <class T>
std::span<T> from(std::span<T> matrix, int i, int j, int ld) {
  const std::size_t offset = at(i, j, ld);
  return offset < matrix.size() ? matrix.subspan(offset) : std::span<T>();
}

void clearColumnPart(std::span<double> c, int first, int last, int k, int ldc) {
  if (last >= first) {
    SVZEROD(last - first + 1, from(c, first, k, ldc));
  }
}

// SVMATMUL and SVMATTMUL: `rows` and `inner` are the dimensions of the
// operator (A or Aᵀ) as applied, so C is rows × l.
template <bool Transposed>
void product(std::span<const double> a, int lda, int m, int n, std::span<const double> b, int ldb, int l,
             std::span<double> c, int ldc, int job, const char* routine) {
  const int rows = Transposed ? n : m;
  const int inner = Transposed ? m : n;
  const bool lower = job == 10 || job == 20 || job == -10 || job == -20;
  const bool full = job == 1 || job == 2 || job == -1 || job == -2;
  if (!lower && !full) {
    return;
  }
  const bool clear = job == 1 || job == -1 || job == 10 || job == -10;
  const bool subtract = job < 0;
  const int columns = lower ? (l < rows ? l : rows) : l;
  if (columns <= 0) {
    return;
  }
  requireMatrix(a.size(), m, n, lda, routine);
  requireMatrix(b.size(), inner, columns, ldb, routine);
  requireMatrix(c.size(), rows, columns, ldc, routine);
  for (int k = 1; k <= columns; ++k) {
    const int top = lower ? k : 1;
    if (clear) {
      clearColumnPart(c, top, rows, k, ldc);
    }
    const int count = rows - top + 1;
    if (count <= 0 || inner <= 0) {
      continue;
    }
    const std::span<double> y = from(c, top, k, ldc);
    const std::span<const double> x = from(b, 1, k, ldb);
    if (Transposed) {
      const std::span<const double> op = from(a, 1, top, lda);
      subtract ? SVMXMYT(count, y, inner, lda, x, op) : SVMXPYT(count, y, inner, lda, x, op);
    } else {
      const std::span<const double> op = from(a, top, 1, lda);
      subtract ? SVMXMY(count, y, inner, lda, x, op) : SVMXPY(count, y, inner, lda, x, op);
    }
  }
}

}  // namespace

void SVMXPY(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
            std::span<const double> m) {
  mxpyKernel<1, false>(n1, y, n2, ldm, x, m, "SVMXPY");
}

void SVMXMY(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
            std::span<const double> m) {
  mxpyKernel<-1, false>(n1, y, n2, ldm, x, m, "SVMXMY");
}

void SVMXPYT(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
             std::span<const double> m) {
  mxpyKernel<1, true>(n1, y, n2, ldm, x, m, "SVMXPYT");
}

void SVMXMYT(int n1, std::span<double> y, int n2, int ldm, std::span<const double> x,
             std::span<const double> m) {
  mxpyKernel<-1, true>(n1, y, n2, ldm, x, m, "SVMXMYT");
}

void SVMATMUL(std::span<const double> a, int lda, int m, int n, std::span<const double> b, int ldb, int l,
              std::span<double> c, int ldc, int job) {
  product<false>(a, lda, m, n, b, ldb, l, c, ldc, job, "SVMATMUL");
}

void SVMATTMUL(std::span<const double> a, int lda, int m, int n, std::span<const double> b, int ldb, int l,
               std::span<double> c, int ldc, int job) {
  product<true>(a, lda, m, n, b, ldb, l, c, ldc, job, "SVMATTMUL");
}

void SVATBA(std::span<const double> a, int lda, int n, int m, std::span<const double> b, int ldb,
            std::span<double> w, std::span<double> c, int ldc, int job) {
  // Job -1 is the negated product, as the sister products read a negative code.
  if ((job != 1 && job != -1) || m <= 0) {
    return;
  }
  requireMatrix(a.size(), n, m, lda, "SVATBA");
  requireMatrix(b.size(), n, n, ldb, "SVATBA");
  requireMatrix(c.size(), m, m, ldc, "SVATBA");
  requireVector(w.size(), n, 1, "SVATBA");
  for (int k = 1; k <= m; ++k) {
    clearColumnPart(c, k, m, k, ldc);
    SVZEROD(n, w);
    if (n > 0) {
      // W := B·A(1..N, k), then C(k..M, k) := ±A(1..N, k..M)ᵀ·W.
      SVMXPY(n, w, n, ldb, from(a, 1, k, lda), b);
      const std::span<double> y = from(c, k, k, ldc);
      if (job > 0) {
        SVMXPYT(m - k + 1, y, n, lda, w, from(a, 1, k, lda));
      } else {
        SVMXMYT(m - k + 1, y, n, lda, w, from(a, 1, k, lda));
      }
    }
    // Mirror the column just computed into row k.
    SVCOPYD(m - k + 1, from(c, k, k, ldc), 1, from(c, k, k, ldc), ldc);
  }
}

}  // namespace kestra
