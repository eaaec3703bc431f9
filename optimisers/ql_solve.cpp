// QLSOLVE: Goldfarb and Idnani's dual active-set method in Powell's form.
//
// Work array W (positions counted from 0 here, lengths in words):
//   [0, NMAX)                 multipliers λ of the active constraints
//   [iz, iz + N·N)            Z, column stride N: starts as R⁻¹ and is turned by
//                             the rotations, so that Z'GZ = I and R = Z'·(active normals)
//   [ir, ir + NMAX(NMAX+1)/2) R, upper triangle packed column by column
//   [is, is + NMAX)           S = Z'·(a vector); R and S together fill NMAX(NMAX+3)/2
//   [irr, irr + NMAX)         r: Kuhn-Tucker residual, new normal, coefficients t
//   [id, id + NMAX)           D: saved diagonal of G, or products with R when G holds R
//   [ixs, ixs + NMAX)         xs: x at the last increase test
//   [inu, inu + M + N)        ν: normalisation factors, negative while active
// Every decision that rounding could turn is made by a relative test.
#include "optimisers/ql_solve.hpp"

#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kestra {

int qlWorkLength(int nmax, int m, int n) {
  return nmax + nmax * nmax + (nmax * (nmax + 3)) / 2 + 3 * nmax + m + n;
}

namespace {

// q is significant against the sum s of absolute terms.
bool significant(double q, double s) {
  double aq = std::fabs(q);
  return s + 0.1 * aq > s && s + 0.2 * aq > s + 0.1 * aq;
}

// Rotation of (a, b) into (h, 0): returns h, sets c and d.
double rotation(double a, double b, double& c, double& d) {
  double m = std::max(std::fabs(a), std::fabs(b));
  double h = m * std::sqrt((a / m) * (a / m) + (b / m) * (b / m));
  c = a / h;
  d = b / h;
  return h;
}

// (u, v) := (c·u + d·v, c·v - d·u)
void rotate(double& u, double& v, double c, double d) {
  double t = c * u + d * v;
  v = c * v - d * u;
  u = t;
}

// The blocks of the inversion (see QlSolver::invertFactor) with W columns:
// Z, column stride N, holds the rows of R in its strictly lower part; DIAG[i]
// is R(i + 1, i + 1) and LAST[i] the position of row i + 1's last nonzero
// (positions counted from 1); BLOCK has room for N·W doubles. Every sum is the same whatever W
// and whatever instructions carry it: W only sets how many are kept in step.
template <int W>
[[gnu::always_inline]] inline void invertInBlocks(int nn, double* z, double* block, const double* diag,
                                                  const double* last) {
  const auto n = static_cast<std::size_t>(nn);
  constexpr auto width = static_cast<std::size_t>(W);
  for (int jb = 1; jb <= nn; jb += W) {
    const int je = std::min(nn, jb + W - 1);
    // Rows below jb are all computed; the square of rows jb .. je has zeros
    // below each column's diagonal.
    std::fill(block + static_cast<std::size_t>(jb - 1) * width, block + static_cast<std::size_t>(je) * width,
              0.0);
    for (int c = jb; c <= je; ++c)
      block[static_cast<std::size_t>(c - 1) * width + static_cast<std::size_t>(c - jb)] = 1.0 / diag[c - 1];
    for (int i = je - 1; i >= 1; --i) {
      const double* row = z + static_cast<std::size_t>(i - 1) * n - 1;  // row[k] is R(i, k), k > i
      const int top = std::min(je, static_cast<int>(last[i - 1]));
      double sum[W] = {};
      for (int k = i + 1; k <= top; ++k) {
        const double rk = row[k];
        const double* zk = block + static_cast<std::size_t>(k - 1) * width;
        // Unrolled, so that the sums stay in registers.
#pragma GCC unroll 32
        for (std::size_t c = 0; c < width; ++c) sum[c] += rk * zk[c];
      }
      const double rii = diag[i - 1];
      double* zi = block + static_cast<std::size_t>(i - 1) * width;
      for (int c = std::max(0, i + 1 - jb); c < W; ++c) zi[c] = -sum[c] / rii;
    }
    // Row by row of the block, which is laid out by rows.
    for (int k = 1; k <= je; ++k)
      for (int c = std::max(k, jb); c <= je; ++c)
        z[static_cast<std::size_t>(c - 1) * n + static_cast<std::size_t>(k - 1)] =
            block[static_cast<std::size_t>(k - 1) * width + static_cast<std::size_t>(c - jb)];
  }
}

// The block width of the processor at hand: the wide blocks need AVX2 to
// keep their sums in registers. Without FMA the products and sums are
// rounded one by one, as everywhere.
constexpr int kNarrowBlock = 16;
constexpr int kWideBlock = 32;

void invertNarrow(int n, double* z, double* block, const double* diag, const double* last) {
  invertInBlocks<kNarrowBlock>(n, z, block, diag, last);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("avx2")]] void invertWide(int n, double* z, double* block, const double* diag,
                                        const double* last) {
  invertInBlocks<kWideBlock>(n, z, block, diag, last);
}
bool wideBlocks() { return __builtin_cpu_supports("avx2"); }
#else
void invertWide(int n, double* z, double* block, const double* diag, const double* last) {
  invertInBlocks<kNarrowBlock>(n, z, block, diag, last);
}
bool wideBlocks() { return false; }
#endif

class QlSolver {
 public:
  QlSolver(int n, int m, int meq, int mmax, int nmax, bool lql, std::span<const double> a,
           std::span<const double> b, std::span<const double> grad, std::span<double> g,
           std::span<const double> xl, std::span<const double> xu, std::span<double> x, int& nact,
           std::span<int> iact, int& info, double& diag, std::span<double> w, double vsmall)
      : n_(n),
        m_(m),
        meq_(meq),
        mmax_(mmax),
        nmax_(nmax),
        lql_(lql),
        a_(a),
        b_(b),
        grad_(grad),
        g_(g),
        xl_(xl),
        xu_(xu),
        x_(x),
        nact_(nact),
        iact_(iact),
        info_(info),
        diag_(diag),
        w_(w),
        vsmall_(vsmall) {
    auto nm = static_cast<std::size_t>(nmax);
    iz_ = nm;
    ir_ = iz_ + nm * nm;
    is_ = ir_ + nm * (nm + 1) / 2;
    irr_ = ir_ + nm * (nm + 3) / 2;
    id_ = irr_ + nm;
    ixs_ = id_ + nm;
    inu_ = ixs_ + nm;
  }

  void run();

 private:
  // 1-based views of the arrays.
  double A(int k, int i) const { return a_[numerics_detail::at(k, i, mmax_)]; }
  double& G(int i, int j) { return g_[numerics_detail::at(i, j, nmax_)]; }
  double& X(int i) { return x_[static_cast<std::size_t>(i - 1)]; }
  double& lam(int k) { return w_[static_cast<std::size_t>(k - 1)]; }
  double& Z(int i, int j) {
    return w_[iz_ + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n_) +
              static_cast<std::size_t>(i - 1)];
  }
  double& R(int i, int j) { return w_[ir_ + static_cast<std::size_t>((j - 1) * j / 2 + (i - 1))]; }
  double& S(int j) { return w_[is_ + static_cast<std::size_t>(j - 1)]; }
  double& r(int i) { return w_[irr_ + static_cast<std::size_t>(i - 1)]; }
  double& D(int i) { return w_[id_ + static_cast<std::size_t>(i - 1)]; }
  double& xs(int i) { return w_[ixs_ + static_cast<std::size_t>(i - 1)]; }
  double& nu(int k) { return w_[inu_ + static_cast<std::size_t>(k - 1)]; }
  int& IACT(int k) { return iact_[static_cast<std::size_t>(k - 1)]; }
  double grad(int i) const { return grad_[static_cast<std::size_t>(i - 1)]; }
  double xl(int i) const { return xl_[static_cast<std::size_t>(i - 1)]; }
  double xu(int i) const { return xu_[static_cast<std::size_t>(i - 1)]; }
  double b(int k) const { return b_[static_cast<std::size_t>(k - 1)]; }

  // Component i of the normal of constraint k.
  double normal(int k, int i) const {
    if (k <= m_) return A(k, i);
    if (k <= m_ + n_) return k - m_ == i ? 1.0 : 0.0;
    return k - m_ - n_ == i ? -1.0 : 0.0;
  }
  // Right-hand side of constraint k.
  double rhs(int k) const {
    if (k <= m_) return b(k);
    if (k <= m_ + n_) return xl(k - m_);
    return -xu(k - m_ - n_);
  }
  // Element (i, k), i <= k, of the factor being inverted: R, or the factor
  // given in G.
  double factor(int i, int k) {
    return lql_ ? w_[ir_ + static_cast<std::size_t>((k - 1) * k / 2 + (i - 1))]
                : g_[numerics_detail::at(i, k, nmax_)];
  }
  // Normalisation factor position of constraint k (the two bounds share one).
  int nuIndex(int k) const { return k <= m_ + n_ ? k : k - n_; }

  bool checkZeroNormals();
  void regularise();
  bool factorise();
  void invertFactor();
  void startFromZero();
  void startAtCurrent();
  void satisfyActive();
  void minimiseRemaining();
  double reviseXmag();
  bool dropNegativeMultiplier();
  bool findMostViolated(double& cvmax);
  bool objectiveStalled();
  bool addConstraint();
  void solveT(int count);
  int dropSelection(double& ratio);
  void updateMultipliers(double parinc);
  void removePosition(int p);
  void reduceS(int from);
  void rInPlace();
  void zTransposeR();
  void addFactorTransposeD();

  int n_, m_, meq_, mmax_, nmax_;
  bool lql_;
  std::span<const double> a_, b_, grad_;
  std::span<double> g_;
  std::span<const double> xl_, xu_;
  std::span<double> x_;
  int& nact_;
  std::span<int> iact_;
  int& info_;
  double& diag_;
  std::span<double> w_;
  double vsmall_;
  std::size_t iz_ = 0, ir_ = 0, is_ = 0, irr_ = 0, id_ = 0, ixs_ = 0, inu_ = 0;

  std::vector<double> rowSums_;  // scratch of the sums taken column by column
  int iterc_ = 1, itref_ = 0, jfinc_ = 0, iflag_ = 1, knext_ = 0;
  double xmag_ = 0.0, vfact_ = 1.0, res_ = 0.0;
};

// Set-up step 1: a zero normal with a right-hand side that can never hold.
bool QlSolver::checkZeroNormals() {
  for (int k = 1; k <= m_; ++k) {
    double s = 0.0;
    for (int i = 1; i <= n_; ++i) s += A(k, i) * A(k, i);
    if (s > 0.0) {
      nu(k) = 1.0 / std::sqrt(s);
    } else {
      nu(k) = 0.0;
      if (b(k) != 0.0 && (k <= meq_ || b(k) > 0.0)) {
        info_ = -k;
        return false;
      }
    }
  }
  for (int i = 1; i <= n_; ++i) nu(m_ + i) = 1.0;
  return true;
}

// Set-up step 2 with the full matrix: the least diagonal shift that the
// pairwise 2×2 tests ask for, doubled, then a factorisation that grows the
// shift whenever a pivot falls below VSMALL.
void QlSolver::regularise() {
  for (int i = 1; i <= n_; ++i) D(i) = G(i, i);
  double dg = 0.0;
  for (int i = 1; i <= n_; ++i) {
    dg = std::max(dg, vsmall_ - D(i));
    for (int j = i + 1; j <= n_; ++j) {
      double ga = -std::min(D(i), G(j, j));
      double gb = std::fabs(D(i) - G(j, j)) + std::fabs(G(i, j));
      if (gb > 0.0) ga += G(i, j) * G(i, j) / gb;
      dg = std::max(dg, ga);
    }
  }
  diag_ = dg;
  if (diag_ > 0.0) {
    diag_ = 2.0 * diag_;
    for (int i = 1; i <= n_; ++i) G(i, i) = D(i) + diag_;
  }
  while (!factorise()) {
    diag_ = 2.0 * diag_;
    for (int i = 1; i <= n_; ++i) G(i, i) = D(i) + diag_;
  }
}

// Cholesky factor G = R'R column by column. A pivot below VSMALL raises DIAG
// by what makes that pivot VSMALL (the vector w with w_J = 1 solving
// R w = -column J gives the direction of least curvature) and asks for a new
// factorisation.
bool QlSolver::factorise() {
  for (int j = 1; j <= n_; ++j) {
    double temp = 0.0;
    for (int i = 1; i <= j; ++i) {
      temp = G(i, j);
      for (int k = 1; k < i; ++k) temp -= R(k, i) * R(k, j);
      if (i < j) R(i, j) = temp / R(i, i);
    }
    if (temp < vsmall_) {
      // The multiplier area serves as the vector w.
      lam(j) = 1.0;
      double sumx = 1.0;
      for (int k = j - 1; k >= 1; --k) {
        double sum = -R(k, j);
        for (int l = k + 1; l < j; ++l) sum -= R(k, l) * lam(l);
        lam(k) = sum / R(k, k);
        sumx += lam(k) * lam(k);
      }
      diag_ = diag_ + vsmall_ - temp / sumx;
      return false;
    }
    R(j, j) = std::sqrt(temp);
  }
  return true;
}

// Set-up step 3: Z = R⁻¹, upper triangular, zeros below the diagonal.
// Column j is the back substitution R z = e_j, each Z(i, j) the sum over k
// from i + 1 to j of R(i, k)·Z(k, j), in ascending k, divided by -R(i, i).
// Large factors take the columns in blocks (16 or 32 wide), with every sum of
// a row of the block kept in step (independent sums, as many as the block is
// wide), which keeps the same sums in the same order (the same roundings):
// - row i of R is first copied into the strictly lower part of Z's column i,
//   where it is contiguous, with R(i, i) in xs and the position of the row's
//   last nonzero in the multiplier area;
// - the block's columns are worked on interleaved in the area of R, which is
//   free once copied (R is rebuilt as constraints join; a factor given in G
//   is read from there, not copied first);
// - a sum runs over k up to the row's last nonzero and the block's last
//   column: the terms it leaves out or adds are exact zeros (R(i, k) = 0, or
//   Z(k, j) = 0 below the diagonal), which leave a sum that starts at +0 as
//   it is. A diagonal factor thus costs O(N²) rather than O(N³).
void QlSolver::invertFactor() {
  const bool wide = wideBlocks();
  const int width = wide ? kWideBlock : kNarrowBlock;
  if (n_ < 2 * width) {
    // Too small for the area of R to hold a block.
    for (int j = 1; j <= n_; ++j) {
      for (int i = j + 1; i <= n_; ++i) Z(i, j) = 0.0;
      Z(j, j) = 1.0 / factor(j, j);
      for (int i = j - 1; i >= 1; --i) {
        double sum = 0.0;
        for (int k = i + 1; k <= j; ++k) sum += factor(i, k) * Z(k, j);
        Z(i, j) = -sum / factor(i, i);
      }
    }
    return;
  }
  const auto n = static_cast<std::size_t>(n_);
  double* z = &w_[iz_];
  // The factor is held by columns and its rows are wanted: the copy goes in
  // square tiles, so that the columns read and the rows written of one tile
  // stay in the cache (row by row, every element read would be on a cache
  // line, and for large N a page, of its own).
  for (int i = 1; i <= n_; ++i) {
    xs(i) = factor(i, i);
    lam(i) = i;
  }
  constexpr int kTile = 64;
  for (int kb = 2; kb <= n_; kb += kTile) {
    const int ke = std::min(n_, kb + kTile - 1);
    for (int ib = 1; ib < ke; ib += kTile) {
      const int ie = std::min(ke - 1, ib + kTile - 1);
      for (int k = kb; k <= ke; ++k) {
        for (int i = ib; i <= std::min(ie, k - 1); ++i) {
          const double v = factor(i, k);
          z[static_cast<std::size_t>(i - 1) * n + static_cast<std::size_t>(k - 1)] = v;
          if (v != 0.0) lam(i) = std::max(lam(i), static_cast<double>(k));
        }
      }
    }
  }
  // xs and lam are views of these arrays.
  double* block = &w_[ir_];  // block[(k - 1)·width + c] is Z(k, jb + c)
  const double* diag = &w_[ixs_];
  const double* last = &w_[0];
  if (wide) {
    invertWide(n_, z, block, diag, last);
  } else {
    invertNarrow(n_, z, block, diag, last);
  }
  for (int j = 1; j <= n_; ++j)
    for (int i = j + 1; i <= n_; ++i) Z(i, j) = 0.0;
}

// D := R·D in place, R the factor held in the upper triangle of G.
// Each row's sum runs over j ascending as written; they are taken column by
// column, where G is contiguous, instead of row by row across the columns.
void QlSolver::rInPlace() {
  std::vector<double>& t = rowSums_;
  t.assign(static_cast<std::size_t>(n_), 0.0);
  for (int j = 1; j <= n_; ++j) {
    const double dj = D(j);
    const double* gj = &G(1, j);
    for (int i = 0; i < j; ++i) t[static_cast<std::size_t>(i)] += gj[i] * dj;
  }
  for (int i = 1; i <= n_; ++i) D(i) = t[static_cast<std::size_t>(i - 1)];
}

void QlSolver::startFromZero() {
  iflag_ = 1;
  for (int i = 1; i <= n_; ++i) {
    X(i) = 0.0;
    r(i) = grad(i);
  }
  for (int k = 1; k <= nact_; ++k) {
    lam(k) = 0.0;
    S(k) = rhs(IACT(k));
  }
  xmag_ = 0.0;
  vfact_ = 1.0;
}

void QlSolver::startAtCurrent() {
  iflag_ = 2;
  for (int i = 1; i <= n_; ++i) r(i) = grad(i);
  if (lql_) {
    for (int i = 1; i <= n_; ++i)
      for (int j = 1; j <= n_; ++j) r(i) += G(i, j) * X(j);
  } else {
    for (int i = 1; i <= n_; ++i) D(i) = X(i);
    rInPlace();
    addFactorTransposeD();
  }
  for (int k = 1; k <= nact_; ++k) {
    int kk = IACT(k);
    double s = rhs(kk);
    for (int i = 1; i <= n_; ++i) {
      double nki = normal(kk, i);
      if (nki != 0.0) {
        r(i) -= lam(k) * nki;
        s -= nki * X(i);
      }
    }
    S(k) = s;
  }
}

// Step 7: move x along the active columns of Z so that the active constraints
// hold, and change the residuals by G times that move.
void QlSolver::satisfyActive() {
  for (int i = 1; i <= nact_; ++i) {
    double sum = 0.0;
    for (int j = 1; j < i; ++j) sum += R(j, i) * S(j);
    S(i) = (S(i) - sum) / R(i, i);
  }
  for (int i = 1; i <= n_; ++i) {
    double dx = 0.0;
    for (int j = 1; j <= nact_; ++j) dx += S(j) * Z(i, j);
    X(i) += dx;
    if (lql_) {
      for (int l = 1; l <= n_; ++l) r(l) += dx * G(l, i);
    } else {
      D(i) = dx;
    }
  }
  if (!lql_) {
    rInPlace();
    addFactorTransposeD();
  }
}

// S(j) := the sum over i = 1 .. N of Z(i, j)·r(i), ascending from +0, for
// j = 1 .. N. Four columns go side by side, so that their sums, each in the
// same order as alone, do not wait on one another.
void QlSolver::zTransposeR() {
  const auto n = static_cast<std::size_t>(n_);
  const double* z = &w_[iz_];
  const double* rv = &w_[irr_];
  int j = 1;
  for (; j + 3 <= n_; j += 4) {
    const double* z0 = z + static_cast<std::size_t>(j - 1) * n;
    const double* z1 = z0 + n;
    const double* z2 = z1 + n;
    const double* z3 = z2 + n;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double ri = rv[i];
      s0 += z0[i] * ri;
      s1 += z1[i] * ri;
      s2 += z2[i] * ri;
      s3 += z3[i] * ri;
    }
    S(j) = s0;
    S(j + 1) = s1;
    S(j + 2) = s2;
    S(j + 3) = s3;
  }
  for (; j <= n_; ++j) {
    const double* zj = z + static_cast<std::size_t>(j - 1) * n;
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) s += zj[i] * rv[i];
    S(j) = s;
  }
}

// r(j) += G(i, j)·D(i) for i = 1 .. j, term by term in ascending i, for
// j = 1 .. N (r := r + R'D with the factor R in G). Four columns go side by
// side over the rows they share, as in zTransposeR.
void QlSolver::addFactorTransposeD() {
  const double* d = &w_[id_];
  double* rv = &w_[irr_];
  int j = 1;
  for (; j + 3 <= n_; j += 4) {
    const double* g0 = &G(1, j);
    const double* g1 = &G(1, j + 1);
    const double* g2 = &G(1, j + 2);
    const double* g3 = &G(1, j + 3);
    double s0 = rv[j - 1], s1 = rv[j], s2 = rv[j + 1], s3 = rv[j + 2];
    for (int i = 0; i < j; ++i) {
      const double di = d[i];
      s0 += g0[i] * di;
      s1 += g1[i] * di;
      s2 += g2[i] * di;
      s3 += g3[i] * di;
    }
    // The rows below j that only the later columns have.
    s1 += g1[j] * d[j];
    s2 += g2[j] * d[j];
    s3 += g3[j] * d[j];
    s2 += g2[j + 1] * d[j + 1];
    s3 += g3[j + 1] * d[j + 1];
    s3 += g3[j + 2] * d[j + 2];
    rv[j - 1] = s0;
    rv[j] = s1;
    rv[j + 1] = s2;
    rv[j + 2] = s3;
  }
  for (; j <= n_; ++j) {
    const double* gj = &G(1, j);
    double s = rv[j - 1];
    for (int i = 0; i < j; ++i) s += gj[i] * d[i];
    rv[j - 1] = s;
  }
}

// Step 8: minimise along the remaining columns of Z; the part of the residual
// in the active directions gives the change of the multipliers.
void QlSolver::minimiseRemaining() {
  zTransposeR();
  if (nact_ < n_) {
    // Each row's sum over j ascending, taken column by column (see rInPlace).
    std::vector<double>& sum = rowSums_;
    sum.assign(static_cast<std::size_t>(n_), 0.0);
    for (int j = nact_ + 1; j <= n_; ++j) {
      const double sj = S(j);
      const double* zj = &Z(1, j);
      for (int i = 0; i < n_; ++i) sum[static_cast<std::size_t>(i)] += sj * zj[i];
    }
    for (int i = 1; i <= n_; ++i) X(i) -= sum[static_cast<std::size_t>(i - 1)];
  }
  if (nact_ > 0) {
    solveT(nact_);
    for (int k = 1; k <= nact_; ++k) lam(k) += r(k);
  }
}

// t with R_A t = S_{1..count} into r(1..count), by back substitution.
void QlSolver::solveT(int count) {
  for (int i = count; i >= 1; --i) {
    double sum = S(i);
    for (int j = i + 1; j <= count; ++j) sum -= R(i, j) * r(j);
    r(i) = sum / R(i, i);
  }
}

double QlSolver::reviseXmag() {
  double sum = 0.0;
  for (int i = 1; i <= n_; ++i) {
    sum += std::fabs(X(i)) * vfact_ * (std::fabs(grad(i)) + std::fabs(G(i, i) * X(i)));
    if (!lql_ && sum >= 1e-30) {
      vfact_ *= 1e-10;
      sum *= 1e-10;
      xmag_ *= 1e-10;
    }
  }
  xmag_ = std::max(xmag_, sum);
  return sum;
}

// Step 10: the first active inequality with a negative multiplier leaves.
bool QlSolver::dropNegativeMultiplier() {
  for (int k = 1; k <= nact_; ++k) {
    if (IACT(k) > meq_ && lam(k) < 0.0) {
      removePosition(k);
      return true;
    }
  }
  return false;
}

// Step 11: the most violated constraint, by normalised violation; a general
// constraint whose residual is lost in rounding is never chosen.
bool QlSolver::findMostViolated(double& cvmax) {
  cvmax = 0.0;
  for (int k = 1; k <= m_; ++k) {
    if (nu(k) <= 0.0) continue;
    double sum = -b(k);
    for (int i = 1; i <= n_; ++i) sum += A(k, i) * X(i);
    double v = -sum * nu(k);
    if (k <= meq_) v = std::fabs(v);
    if (v > cvmax) {
      double t = std::fabs(b(k));
      for (int i = 1; i <= n_; ++i) t += std::fabs(X(i) * A(k, i));
      double as = std::fabs(sum);
      if (t + as > t && t + 1.5 * as > t + as) {
        cvmax = v;
        res_ = sum;
        knext_ = k;
      }
    }
  }
  for (int i = 1; i <= n_; ++i) {
    if (nu(m_ + i) <= 0.0) continue;
    double d = xl(i) - X(i);
    int k = m_ + i;
    if (d < 0.0) {
      d = X(i) - xu(i);
      k = m_ + n_ + i;
    } else if (d == 0.0) {
      continue;
    }
    if (d > cvmax) {
      cvmax = d;
      res_ = -d;
      knext_ = k;
    }
  }
  return cvmax > vsmall_;
}

// Step 13: every third iteration, stop when the objective has not risen by a
// significant amount since the last test.
bool QlSolver::objectiveStalled() {
  ++jfinc_;
  if (jfinc_ == 0) {
    for (int i = 1; i <= n_; ++i) xs(i) = X(i);
    return false;
  }
  if (jfinc_ != 3) return false;
  double fdiff = 0.0;
  double fdiffa = 0.0;
  if (lql_) {
    for (int i = 1; i <= n_; ++i) {
      double sum = 2.0 * grad(i);
      double suma = std::fabs(sum);
      for (int j = 1; j <= n_; ++j) {
        double t = G(i, j) * (xs(j) + X(j));
        sum += t;
        suma += std::fabs(t);
      }
      double dx = X(i) - xs(i);
      fdiff += dx * sum;
      fdiffa += std::fabs(dx) * suma;
    }
  } else {
    for (int i = 1; i <= n_; ++i) D(i) = xs(i) + X(i);
    rInPlace();
    for (int i = 1; i <= n_; ++i) {
      double sum = 2.0 * grad(i);
      double suma = std::fabs(sum);
      for (int j = 1; j <= i; ++j) {
        double t = G(j, i) * D(j);
        sum += t;
        suma += std::fabs(t);
      }
      double dx = X(i) - xs(i);
      fdiff += dx * sum;
      fdiffa += std::fabs(dx) * suma;
    }
  }
  if (fdiff + fdiffa <= fdiffa || fdiffa + 1.5 * fdiff <= fdiff + fdiffa) return true;
  jfinc_ = 0;
  for (int i = 1; i <= n_; ++i) xs(i) = X(i);
  return false;
}

// Drop selection: among the active inequalities whose multiplier would fall
// (RES·t_K < 0), the one that reaches zero first. Returns its position or 0.
int QlSolver::dropSelection(double& ratio) {
  int kdrop = 0;
  double best = 0.0;
  for (int k = 1; k <= nact_; ++k) {
    if (IACT(k) <= meq_) continue;
    if (res_ * r(k) >= 0.0) continue;
    double q = std::fabs(lam(k) / r(k));
    if (kdrop == 0 || q < best) {
      kdrop = k;
      best = q;
    }
  }
  if (kdrop > 0) ratio = lam(kdrop) / r(kdrop);
  return kdrop;
}

void QlSolver::updateMultipliers(double parinc) {
  for (int k = 1; k <= nact_; ++k) {
    lam(k) -= parinc * r(k);
    if (IACT(k) > meq_) lam(k) = std::max(0.0, lam(k));
  }
}

// Rule 16: remove active position p, restoring the triangle of R by rotations
// that are applied to Z (and to S, which is Z' times the normal being added) as
// well, so that R = Z'·(active normals) keeps holding.
void QlSolver::removePosition(int p) {
  int k = IACT(p);
  nu(nuIndex(k)) = std::fabs(nu(nuIndex(k)));
  for (int q = p; q < nact_; ++q) {
    double c = 0.0;
    double d = 0.0;
    double h = rotation(R(q, q + 1), R(q + 1, q + 1), c, d);
    for (int i = 1; i < q; ++i) R(i, q) = R(i, q + 1);
    R(q, q) = h;
    for (int j = q + 2; j <= nact_; ++j) rotate(R(q, j), R(q + 1, j), c, d);
    rotate(S(q), S(q + 1), c, d);
    for (int i = 1; i <= n_; ++i) rotate(Z(i, q), Z(i, q + 1), c, d);
    IACT(q) = IACT(q + 1);
    lam(q) = lam(q + 1);
  }
  --nact_;
}

// Rotations that make S_{NACT+2} .. S_{from} zero, applied to the columns of Z.
void QlSolver::reduceS(int from) {
  for (int nu2 = from; nu2 >= nact_ + 2; --nu2) {
    if (S(nu2) == 0.0) continue;
    double c = 0.0;
    double d = 0.0;
    S(nu2 - 1) = rotation(S(nu2 - 1), S(nu2), c, d);
    S(nu2) = 0.0;
    for (int i = 1; i <= n_; ++i) rotate(Z(i, nu2 - 1), Z(i, nu2), c, d);
  }
}

// Step 15: add constraint KNEXT. Returns false when it proves inconsistent
// with the active set (INFO = -KNEXT).
bool QlSolver::addConstraint() {
  int kn = knext_;
  // a. The normal into r and S = Z'n.
  for (int i = 1; i <= n_; ++i) r(i) = normal(kn, i);
  if (kn <= m_) {
    // r holds the normal, row KN of A.
    zTransposeR();
  } else {
    for (int j = 1; j <= n_; ++j) S(j) = kn <= m_ + n_ ? Z(kn - m_, j) : -Z(kn - m_ - n_, j);
  }
  double parnew = 0.0;
  // b.
  if (nact_ < n_) reduceS(n_);
  // c, d. Dependence test; while the normal depends on the active normals,
  // move in the dual space only, dropping the active inequality whose
  // multiplier reaches zero first, and test again. (In exact arithmetic one
  // drop makes the normal independent; the test again keeps a drop chosen
  // by rounding noise in a coefficient from being taken for a step.)
  for (;;) {
    bool toStep = true;
    bool fullTest = false;
    if (nact_ == n_) {
      // Every direction is taken: the new normal lies in the span of the
      // active ones (there is no column NACT+1 of Z to test against).
      toStep = false;
    } else if (nact_ > 0) {
      double suma = 0.0;
      double sumb = 0.0;
      double sumc = 0.0;
      for (int i = 1; i <= n_; ++i) {
        double z = Z(i, nact_ + 1);
        double t = r(i) * z;
        suma += t;
        sumb += std::fabs(t);
        sumc += z * z;
      }
      if (!significant(suma, sumb) || sumb <= vsmall_) {
        toStep = false;
      } else {
        sumc = std::sqrt(sumc);
        if (kn <= m_) sumc /= nu(nuIndex(kn));
        if (!significant(suma, sumc)) {
          toStep = false;
          fullTest = true;
        }
      }
    }
    if (toStep) break;
    // t, the coefficients of the normal in terms of the active normals, goes
    // into r; the normal itself is read again from A or the bounds.
    solveT(nact_);
    if (fullTest) {
      // d1. Component-wise test of n - Σ t_K n_K.
      bool dependent = true;
      for (int i = 1; i <= n_ && dependent; ++i) {
        double ni = normal(kn, i);
        double suma = ni;
        double sumb = std::fabs(ni);
        for (int k = 1; k <= nact_; ++k) {
          double t = r(k) * normal(IACT(k), i);
          suma -= t;
          sumb += std::fabs(t);
        }
        bool counts = kn > m_ || suma > vsmall_;
        if (counts && significant(suma, sumb)) dependent = false;
      }
      if (!dependent) break;
    }
    // d2.
    double ratio = 0.0;
    int kdrop = dropSelection(ratio);
    info_ = -kn;
    if (kdrop == 0) return false;
    parnew += ratio;
    updateMultipliers(ratio);
    int oldNact = nact_;
    removePosition(kdrop);
    reduceS(std::min(n_, oldNact + 1));
    // r held t; the dependence test needs the normal again.
    for (int i = 1; i <= n_; ++i) r(i) = normal(kn, i);
  }
  // e, f. Primal and dual step, possibly partial while an active inequality
  // has to leave.
  for (;;) {
    double sumy = S(nact_ + 1);
    double step = -res_ / sumy;
    double parinc = step / sumy;
    int kdrop = 0;
    if (nact_ > 0) {
      solveT(nact_);
      double ratio = 0.0;
      kdrop = dropSelection(ratio);
      if (kdrop > 0) {
        double temp = 1.0 - ratio / parinc;
        if (temp <= 0.0) {
          kdrop = 0;
        } else {
          step = ratio * sumy;
          parinc = ratio;
          res_ = temp * res_;
        }
      }
    }
    for (int i = 1; i <= n_; ++i) X(i) += step * Z(i, nact_ + 1);
    parnew += parinc;
    if (nact_ > 0) updateMultipliers(parinc);
    if (kdrop == 0) break;
    int oldNact = nact_;
    removePosition(kdrop);
    reduceS(std::min(n_, oldNact + 1));
  }
  // g. The new constraint joins: its column of R is S_{1..NACT}.
  ++nact_;
  lam(nact_) = parnew;
  IACT(nact_) = kn;
  for (int i = 1; i <= nact_; ++i) R(i, nact_) = S(i);
  nu(nuIndex(kn)) = -nu(nuIndex(kn));
  return true;
}

void QlSolver::run() {
  nact_ = 0;
  diag_ = 0.0;
  info_ = 0;
  if (!checkZeroNormals()) return;
  if (lql_) regularise();
  invertFactor();
  iterc_ = 1;
  itref_ = 0;
  jfinc_ = -std::max(10, n_);

  enum class Step { Zero, Current, Iterate, End };
  Step step = Step::Zero;
  int firstInfo = 0;
  for (;;) {
    if (step == Step::Zero || step == Step::Current) {
      if (step == Step::Zero) {
        startFromZero();
      } else {
        startAtCurrent();
      }
      if (nact_ > 0) satisfyActive();
      minimiseRemaining();
      reviseXmag();
      if (iflag_ == itref_) {
        step = Step::Current;
        continue;
      }
      if (dropNegativeMultiplier()) {
        step = Step::Current;
        continue;
      }
      step = Step::Iterate;
    }
    if (step == Step::Iterate) {
      double cvmax = 0.0;
      if (!findMostViolated(cvmax)) {
        info_ = iterc_;
        step = Step::End;
      } else if (objectiveStalled()) {
        info_ = 0;
        step = Step::End;
      } else if (++iterc_ > 1000) {
        info_ = 0;
        step = Step::End;
      } else if (!addConstraint()) {
        step = Step::End;
      } else {
        double sum = reviseXmag();
        if (sum < 0.01 * xmag_) {
          step = Step::Zero;
        } else if (itref_ != 0) {
          step = Step::Current;
        }
        continue;
      }
    }
    // Step 17: one refinement pass from the current point, then return.
    if (itref_ == 0) {
      itref_ = 1;
      jfinc_ = -1;
      firstInfo = info_;
      step = Step::Current;
      continue;
    }
    // An inconsistency found by the first pass stands unless the refinement
    // pass proves every constraint satisfied: a pass that only stalls must
    // not turn it into a success.
    if (firstInfo < 0 && info_ == 0) info_ = firstInfo;
    if (lql_)
      for (int i = 1; i <= n_; ++i) G(i, i) = D(i);
    return;
  }
}

}  // namespace

void QLSOLVE(int n, int m, int meq, int mmax, int mn, int mnn, int nmax, bool lql, std::span<const double> a,
             std::span<const double> b, std::span<const double> grad, std::span<double> g,
             std::span<const double> xl, std::span<const double> xu, std::span<double> x, int& nact,
             std::span<int> iact, int& info, double& diag, std::span<double> w, double vsmall) {
  (void)mnn;
  constexpr std::string_view routine = "QLSOLVE";
  if (n < 1 || m < 0 || meq < 0 || meq > m || mmax < std::max(1, m) || nmax < n || mn != m + n)
    numerics_detail::stopOnMisuse(routine, "inconsistent dimensions");
  numerics_detail::requireMatrix(a.size(), m, n, mmax, routine);
  numerics_detail::requireMatrix(g.size(), n, n, nmax, routine);
  numerics_detail::requireVector(b.size(), m, 1, routine);
  numerics_detail::requireVector(grad.size(), n, 1, routine);
  numerics_detail::requireVector(xl.size(), n, 1, routine);
  numerics_detail::requireVector(xu.size(), n, 1, routine);
  numerics_detail::requireVector(x.size(), n, 1, routine);
  numerics_detail::requireVector(iact.size(), n, 1, routine);
  numerics_detail::requireVector(w.size(), qlWorkLength(nmax, m, n), 1, routine);
  QlSolver solver(n, m, meq, mmax, nmax, lql, a, b, grad, g, xl, xu, x, nact, iact, info, diag, w, vsmall);
  solver.run();
}

}  // namespace kestra
