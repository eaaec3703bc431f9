// Orthonormal bases adapted to constraint gradients (YORTHN), a Euclidean norm that survives
// underflow (YVNORM) and the back substitution of small triangular systems such as the Lagrange
// multipliers' (YGLOES).
#include "analysis/derivatives/orthonormal_basis.hpp"

#include <cmath>
#include <string>

#include "analysis/debug/debug_output.hpp"
#include "work_areas/numeric_limits.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {
namespace orthobasis {

// Matrices here are stored by columns with NU rows, so zero-based column C starts at element C·NU.
// The result is a view: writing to it changes the matrix.
std::span<double> column(std::span<double> m, int nu, int c) {
  return m.subspan(static_cast<std::size_t>(c) * nu, nu);
}

double dot(std::span<const double> x, std::span<const double> y) {
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) s += x[i] * y[i];
  return s;
}

void reportFailure(int ier) {
  std::string line = "     ERROR IN *YORTHN*: IER=" + fortranI(ier, 4);
  DBGLIN(line);
}

}  // namespace orthobasis
}  // namespace

// The squares of tiny elements can underflow to a norm of 0 although X is not zero. Then X is
// scaled up in place by 1/s, measured, and scaled back, so X must be writable and may return
// changed by rounding. A true zero vector still gives 0, which YORTHN tests for.
double YVNORM(int n, std::span<double> x, int incx) {
  const double first = SVNORM2D(n, x, incx);
  if (first > 0.0) return first;
  const double s = std::sqrt(Mchcon()[MCHCON::SMALL]);
  if (!(s > 0.0)) return first;
  SVSCALD(n, 1.0 / s, x, incx);
  const double scaled = SVNORM2D(n, x, incx);
  SVSCALD(n, s, x, incx);
  return scaled * s;
}

void YORTHN(int nu, std::span<const double> amat, int k, std::span<double> cmat, int& ier) {
  using namespace orthobasis;
  ier = 0;
  const int level = GTCXDB(2);
  if (level >= 5) MATPRT(2, "Input in *YORTHN*: AMAT", nu, nu, k, amat, 79);
  // 1. Normalised columns.
  for (int j = 0; j < k; ++j) {
    std::span<double> c = column(cmat, nu, j);
    for (int i = 0; i < nu; ++i) c[i] = amat[static_cast<std::size_t>(j) * nu + i];
    const double norm = YVNORM(nu, c, 1);
    if (norm == 0.0) {
      ier = 9701;
      reportFailure(ier);
      return;
    }
    for (double& v : c) v /= norm;
  }
  // 2. Modified Gram-Schmidt.
  const double eps08 = Mchcon()[MCHCON::EPS_0_8];
  // Pass C removes column C from all later ones, so column C+1 is then clear of every earlier
  // column and only needs its length restored. With K = 1 nothing runs.
  for (int c = 0; c + 1 < k; ++c) {
    const std::span<double> cc = column(cmat, nu, c);
    for (int j = c + 1; j < k; ++j) {
      std::span<double> cj = column(cmat, nu, j);
      const double p = dot(cc, cj);
      for (int i = 0; i < nu; ++i) cj[i] -= p * cc[i];
    }
    std::span<double> next = column(cmat, nu, c + 1);
    const double norm = YVNORM(nu, next, 1);
    // The columns entered with length 1, so what is left measures linear independence whatever the
    // scale of AMAT.
    if (norm < eps08) {
      ier = 9702;
      reportFailure(ier);
      return;
    }
    for (double& v : next) v /= norm;
  }
  // 3. Completion from the unit vectors.
  const double tau = 1.0 / static_cast<double>(std::sqrt(static_cast<float>(4 * nu)));
  // Not reset per column: a unit vector that was used or rejected is not tried again, as further
  // columns can only shorten its remainder.
  int unit = 0;
  for (int c = k; c < nu; ++c) {
    std::span<double> x = column(cmat, nu, c);
    bool found = false;
    while (unit < nu && !found) {
      const int j = unit++;
      for (int i = 0; i < nu; ++i) x[i] = i == j ? 1.0 : 0.0;
      for (int f = 0; f < c; ++f) {
        const std::span<double> cf = column(cmat, nu, f);
        // The dot product of unit vector J with column F is just that column's element J.
        const double coefficient = cf[j];
        for (int i = 0; i < nu; ++i) x[i] -= coefficient * cf[i];
      }
      const double norm = YVNORM(nu, x, 1);
      // For NU = 4 the limit is 1/√16 = 0.25. The squared remainders of all unit vectors sum to NU
      // - C, at least 1, so one has length 1/√NU or more, twice the limit.
      if (norm >= tau) {
        for (double& v : x) v /= norm;
        found = true;
      }
    }
    if (!found) {
      ier = 9703;
      reportFailure(ier);
      return;
    }
  }
  if (level >= 5) MATPRT(2, "Result of *YORTHN*: CMAT", nu, nu, nu, cmat, 79);
}

void YGLOES(int n, std::span<const double> amat, std::span<double> x, std::span<const double> b, int& ier) {
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line = "    Input in *YGLOES* : N=" + fortranI(n, 4);
    DBGLIN(line);
    DBGVEC(2, "Right hand side:", n, b, 1, 79);
    if (level >= 6) MATPRT(2, "Matrix:", n, n, n, amat, 79);
  }
  const auto a = [&](int i, int j) { return amat[static_cast<std::size_t>(j) * n + i]; };
  ier = 0;
  for (int i = n - 1; i >= 0; --i) {
    double s = 0.0;
    for (int j = i + 1; j < n; ++j) s += a(i, j) * x[j];
    if (a(i, i) == 0.0) {
      // The code carries the 1-based row: a zero in the second gives 9202, with the later X
      // already set.
      ier = 9200 + i + 1;
      if (level > 0) {
        std::string line =
            "    Error in *YGLOES*:   AMAT(" + fortranI(i + 1, 3) + "," + fortranI(i + 1, 3) + ") <= 0.";
        DBGLIN(line);
      }
      return;
    }
    x[i] = (b[i] - s) / a(i, i);
  }
  if (level >= 5) DBGVEC(2, "Solution:", n, x, 1, 79);
}

}  // namespace kestra
