// The convex quadratic-programming solver of the spline fit (Goldfarb–Idnani
// dual active-set method in Powell's implementation; see spline_qp.hpp for the
// storage conventions).
//
// Inside, the work array is addressed as Powell's routine addresses it: W(p)
// with p counted from 1 and the partitions starting after the offsets IWZ, IWR,
// IWW, IWD, IWX and IWA, so that the packed triangle R (element (i, j), i <= j,
// at IWR + i + j(j-1)/2) and the column-major Z (element (i, j) at
// IWZ + i + (j-1)N) read as in the published method.
#include "distributions/splines/spline_qp.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "base/messages/messages.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {

// The solver's scalar scratch values, one set per solve (a member of the
// solver: the module keeps no state between calls).
struct SPQPSCR {
  int iterc = 0;  // iteration counter (starts at 1)
  int itref = 0;  // number of stops so far; the first one triggers a refinement pass
  int jfinc = 0;  // counter of the objective test
  int kfinc = 0;  // iterations before the first objective test
  int iflag = 0;  // 1: x was set from zero, 2: from the current point
  int knext = 0;  // constraint being added
  int kdrop = 0;  // position in the active set of the constraint to drop
  double cvmax = 0.0;
  double res = 0.0;     // residual of the constraint being added
  double ratio = 0.0;   // step at which the constraint kdrop leaves the active set
  double parnew = 0.0;  // multiplier of the constraint being added
  double parinc = 0.0;
  double step = 0.0;
  double xmag = 0.0;  // largest magnitude of x since it was last set from zero
};

constexpr double kDiagGrowth = 2.0;
constexpr double kRoundingFactor = 1.5;
constexpr double kShrinkFactor = 0.01;
constexpr int kObjectiveInterval = 3;

class QpSolver {
 public:
  QpSolver(int n, int m, int meq, std::span<const double> a, int lda, std::span<const double> b,
           std::span<const double> grad, std::span<double> g, int ldg, std::span<double> x, int& nact,
           std::span<int> iact, std::span<double> w)
      : n_(n),
        m_(m),
        meq_(meq),
        a_(a),
        lda_(lda),
        b_(b),
        grad_(grad),
        g_(g),
        ldg_(ldg),
        x_(x),
        nact_(nact),
        iact_(iact),
        w_(w) {
    IWZ = n;
    IWR = IWZ + static_cast<long long>(n) * n;
    IWW = IWR + static_cast<long long>(n) * (n + 3) / 2;
    IWD = IWW + n;
    IWX = IWD + n;
    IWA = IWX + n;
    v_ = std::sqrt(SVMACHD(1));
  }

  void solve(int& info, double& diag, int& ndiag);

 private:
  double& W(long long p) { return w_[static_cast<std::size_t>(p - 1)]; }
  double A(int k, int i) const {
    return a_[static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(lda_) +
              static_cast<std::size_t>(i - 1)];
  }
  double& G(int i, int j) {
    return g_[static_cast<std::size_t>(i - 1) +
              static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(ldg_)];
  }
  double& X(int i) { return x_[static_cast<std::size_t>(i - 1)]; }
  int& IACT(int k) { return iact_[static_cast<std::size_t>(k - 1)]; }
  double B(int k) const { return b_[static_cast<std::size_t>(k - 1)]; }
  double GRAD(int i) const { return grad_[static_cast<std::size_t>(i - 1)]; }

  bool factorise(double& diag, int& ndiag);
  void raiseDiagonal(double& diag, int& ndiag);
  void invertFactor();
  void zTranspose(long long iws);
  void multipliers(long long iws);
  void chooseDrop();
  void reviseMultipliers();
  void drop(int kd, int nu);
  void rotate(long long iws, int nu);
  void dropBlocking(long long& iws);
  double magnitude();
  void residualsFromZero(long long iws);
  void residualsFromPoint(long long iws);
  void shiftToActive(long long iws);
  bool linearlyIndependent();
  // One iteration: adds constraint knext; false when it cannot be satisfied.
  bool addConstraint();

  int n_, m_, meq_;
  std::span<const double> a_;
  int lda_;
  std::span<const double> b_, grad_;
  std::span<double> g_;
  int ldg_;
  std::span<double> x_;
  int& nact_;
  std::span<int> iact_;
  std::span<double> w_;
  long long IWZ = 0, IWR = 0, IWW = 0, IWD = 0, IWX = 0, IWA = 0;
  double v_ = 0.0;  // numbers below it are negligible
  SPQPSCR scr_;
};

// G(i,i) = saved diagonal + diag after doubling diag.
void QpSolver::raiseDiagonal(double& diag, int& ndiag) {
  diag *= kDiagGrowth;
  for (int i = 1; i <= n_; ++i) G(i, i) = W(IWD + i) + diag;
  ++ndiag;
}

// Cholesky factor of G, transposed into the R partition. A pivot below the
// negligible threshold raises the diagonal shift by the amount that would make
// it acceptable (found from the null vector the factor so far defines) and
// the factorisation starts again; returns true when it succeeded.
bool QpSolver::factorise(double& diag, int& ndiag) {
  long long ir = IWR;
  for (int j = 1; j <= n_; ++j) {
    long long ira = IWR;
    const long long irb = ir + 1;
    double temp = 0.0;
    for (int i = 1; i <= j; ++i) {
      temp = G(i, j);
      if (i != 1) {
        for (long long k = irb; k <= ir; ++k) {
          ++ira;
          temp -= W(k) * W(ira);
        }
      }
      ++ir;
      ++ira;
      if (i < j) W(ir) = temp / W(ira);
    }
    if (temp < v_) {
      // Back-substitution for the vector that the failed pivot leaves in the
      // null space of the leading block; its length scales the increase.
      W(j) = 1.0;
      double sumx = 1.0;
      int k = j;
      while (k >= 2) {
        double sum = 0.0;
        long long irx = ir - 1;
        for (int i = k; i <= j; ++i) {
          sum -= W(irx) * W(i);
          irx += i;
        }
        ir -= k;
        --k;
        W(k) = sum / W(ir);
        sumx += W(k) * W(k);
      }
      diag += v_ - temp / sumx;
      raiseDiagonal(diag, ndiag);
      return false;
    }
    W(ir) = std::sqrt(temp);
  }
  return true;
}

// Z = R⁻¹, column by column by back-substitution.
void QpSolver::invertFactor() {
  for (int i = 1; i <= n_; ++i) {
    long long iz = IWZ + i;
    for (int j = 2; j <= i; ++j) {
      W(iz) = 0.0;
      iz += n_;
    }
    long long ir = IWR + (static_cast<long long>(i) + static_cast<long long>(i) * i) / 2;
    W(iz) = 1.0 / W(ir);
    if (i == n_) continue;
    const long long iza = iz;
    for (int j = i; j <= n_ - 1; ++j) {
      ir += i;
      double sum = 0.0;
      for (long long k = iza; k <= iz; k += n_) {
        sum += W(k) * W(ir);
        ++ir;
      }
      iz += n_;
      W(iz) = -sum / W(ir);
    }
  }
}

// W(iws+i) = column i of Z times the vector in the W partition.
void QpSolver::zTranspose(long long iws) {
  long long iz = IWZ;
  for (int i = 1; i <= n_; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n_; ++j) {
      ++iz;
      sum += W(iz) * W(IWW + j);
    }
    W(iws + i) = sum;
  }
}

// W(IWW+i), i = 1..nact: R⁻¹ times the first nact scalar products at iws.
void QpSolver::multipliers(long long iws) {
  if (nact_ <= 0) return;
  long long ir = IWR + (static_cast<long long>(nact_) + static_cast<long long>(nact_) * nact_) / 2;
  int i = nact_;
  W(IWW + i) = W(iws + i) / W(ir);
  while (i > 1) {
    long long ira = ir - 1;
    double sum = 0.0;
    for (int j = i; j <= nact_; ++j) {
      sum += W(ira) * W(IWW + j);
      ira += j;
    }
    ir -= i;
    --i;
    W(IWW + i) = (W(iws + i) - sum) / W(ir);
  }
}

// The active inequality whose multiplier reaches zero first as the new
// constraint's multiplier grows (kdrop 0 when none does).
void QpSolver::chooseDrop() {
  scr_.kdrop = 0;
  for (int k = 1; k <= nact_; ++k) {
    if (IACT(k) <= meq_) continue;
    if (scr_.res * W(IWW + k) >= 0.0) continue;
    const double temp = W(k) / W(IWW + k);
    if (scr_.kdrop == 0 || std::fabs(temp) < std::fabs(scr_.ratio)) {
      scr_.kdrop = k;
      scr_.ratio = temp;
    }
  }
}

void QpSolver::reviseMultipliers() {
  for (int k = 1; k <= nact_; ++k) {
    W(k) -= scr_.parinc * W(IWW + k);
    if (IACT(k) > meq_) W(k) = std::max(0.0, W(k));
  }
}

// Removes the constraint in position kd of the active set: the columns of R
// after it move one place left and plane rotations restore the triangle
// (rows kd.. of columns up to nu, which may include the spare column of
// scalar products), with the same rotations applied to the columns of Z.
void QpSolver::drop(int kd, int nu) {
  const long long ia = IWA + IACT(kd);
  W(ia) = -W(ia);
  if (kd != nact_) {
    long long iz = IWZ + static_cast<long long>(kd) * n_;
    long long ir = IWR + (static_cast<long long>(kd) + static_cast<long long>(kd) * kd) / 2;
    do {
      long long ira = ir;
      ir += kd + 1;
      const double temp = std::max(std::fabs(W(ir - 1)), std::fabs(W(ir)));
      double sum = 0.0, ga = 1.0, gb = 0.0;
      if (temp > 0.0) {
        const double p = W(ir - 1) / temp, q = W(ir) / temp;
        sum = temp * std::sqrt(p * p + q * q);
        ga = W(ir - 1) / sum;
        gb = W(ir) / sum;
      }
      long long j = 0;
      for (int i = 1; i <= kd; ++i) {
        ++ira;
        j = ira - kd;
        std::swap(W(ira), W(j));
      }
      W(ir) = 0.0;
      W(j) = sum;
      ++kd;
      for (int i = kd; i <= nu; ++i) {
        const double t = ga * W(ira) + gb * W(ira + 1);
        W(ira + 1) = ga * W(ira + 1) - gb * W(ira);
        W(ira) = t;
        ira += i;
      }
      for (int i = 1; i <= n_; ++i) {
        ++iz;
        const long long jz = iz - n_;
        const double t = ga * W(jz) + gb * W(iz);
        W(iz) = ga * W(iz) - gb * W(jz);
        W(jz) = t;
      }
      IACT(kd - 1) = IACT(kd);
      W(kd - 1) = W(kd);
    } while (kd < nact_);
  }
  --nact_;
}

// Plane rotations that make the scalar products at positions nact+2..nu zero,
// applied to the matching columns of Z.
void QpSolver::rotate(long long iws, int nu) {
  long long iz = IWZ + static_cast<long long>(nu) * n_ - n_;
  for (;;) {
    const long long is = iws + nu;
    --nu;
    if (nu == nact_) return;
    if (W(is) == 0.0) {
      iz -= n_;
      continue;
    }
    const double temp = std::max(std::fabs(W(is - 1)), std::fabs(W(is)));
    const double p = W(is - 1) / temp, q = W(is) / temp;
    const double sum = temp * std::sqrt(p * p + q * q);
    const double ga = W(is - 1) / sum;
    const double gb = W(is) / sum;
    W(is - 1) = sum;
    for (int i = 1; i <= n_; ++i) {
      const long long k = iz + n_;
      const double t = ga * W(iz) + gb * W(k);
      W(k) = ga * W(k) - gb * W(iz);
      W(iz) = t;
      --iz;
    }
  }
}

double QpSolver::magnitude() {
  double sum = 0.0;
  for (int i = 1; i <= n_; ++i) sum += std::fabs(X(i)) * (std::fabs(GRAD(i)) + std::fabs(G(i, i) * X(i)));
  return sum;
}

// x = 0: gradient residuals are the gradient, constraint residuals the
// right-hand sides, multipliers zero.
void QpSolver::residualsFromZero(long long iws) {
  for (int i = 1; i <= n_; ++i) {
    X(i) = 0.0;
    W(IWW + i) = GRAD(i);
    if (i > nact_) continue;
    W(i) = 0.0;
    W(iws + i) = B(IACT(i));
  }
  scr_.xmag = 0.0;
}

// Residuals of the Kuhn–Tucker conditions at the current x and multipliers.
void QpSolver::residualsFromPoint(long long iws) {
  for (int i = 1; i <= n_; ++i) {
    double sum = GRAD(i);
    for (int j = 1; j <= n_; ++j) sum += G(i, j) * X(j);
    W(IWW + i) = sum;
  }
  for (int k = 1; k <= nact_; ++k) {
    const int kk = IACT(k);
    W(iws + k) = B(kk);
    for (int i = 1; i <= n_; ++i) {
      W(IWW + i) -= W(k) * A(kk, i);
      W(iws + k) -= X(i) * A(kk, i);
    }
  }
}

// Moves x so that the active constraints hold, through (Rᵀ)⁻¹ of their
// residuals, and updates the gradient residuals to match.
void QpSolver::shiftToActive(long long iws) {
  long long ir = IWR;
  const long long il = iws + 1;
  const long long iu = iws + nact_;
  for (long long i = il; i <= iu; ++i) {
    double sum = 0.0;
    for (long long j = il; j < i; ++j) {
      ++ir;
      sum += W(ir) * W(j);
    }
    ++ir;
    W(i) = (W(i) - sum) / W(ir);
  }
  for (int i = 1; i <= n_; ++i) {
    long long iz = IWZ + i;
    double sum = 0.0;
    for (long long j = il; j <= iu; ++j) {
      sum += W(j) * W(iz);
      iz += n_;
    }
    X(i) += sum;
    for (int j = 1; j <= n_; ++j) W(IWW + j) += sum * G(i, j);
  }
}

// After the multipliers of the new normal in terms of the active normals are
// known: true when some component of the remainder is significant.
bool QpSolver::linearlyIndependent() {
  const int knext = scr_.knext;
  for (int i = 1; i <= n_; ++i) {
    double suma = A(knext, i);
    double sumb = std::fabs(suma);
    for (int k = 1; k <= nact_; ++k) {
      const double temp = W(IWW + k) * A(IACT(k), i);
      suma -= temp;
      sumb += std::fabs(temp);
    }
    if (std::fabs(suma) <= v_) continue;
    const double temp = sumb + 0.1 * std::fabs(suma);
    const double tempa = sumb + 0.2 * std::fabs(suma);
    if (temp <= sumb || tempa <= temp) continue;
    return true;
  }
  return false;
}

// Drops the constraint kdrop while a new one is being added: its scalar
// products, the spare column of R, move with the shrunken triangle and are
// rotated back into shape.
void QpSolver::dropBlocking(long long& iws) {
  const int nu = nact_ + 1;
  drop(scr_.kdrop, nu);
  iws -= nact_ + 1;
  const int nuc = std::min(n_, nu);
  for (int i = 1; i <= nuc; ++i) W(iws + i) = W(iws + i + nact_ + 1);
  rotate(iws, nuc);
}

bool QpSolver::addConstraint() {
  const int knext = scr_.knext;
  long long iws = IWR + (static_cast<long long>(nact_) + static_cast<long long>(nact_) * nact_) / 2;
  for (int i = 1; i <= n_; ++i) W(IWW + i) = A(knext, i);
  zTranspose(iws);
  scr_.parnew = 0.0;

  // Decide whether the new normal is independent of the active ones (then a
  // step towards it is taken at once) or a constraint must leave first.
  bool chooseFirst = true;
  if (nact_ < n_) {
    rotate(iws, n_);
    if (nact_ == 0) {
      chooseFirst = false;
    } else {
      double suma = 0.0, sumb = 0.0, sumc = 0.0;
      long long iz = IWZ + static_cast<long long>(nact_) * n_;
      for (int i = 1; i <= n_; ++i) {
        ++iz;
        suma += W(IWW + i) * W(iz);
        sumb += std::fabs(W(IWW + i) * W(iz));
        sumc += W(iz) * W(iz);
      }
      double temp = sumb + 0.1 * std::fabs(suma);
      double tempa = sumb + 0.2 * std::fabs(suma);
      if (temp > sumb && tempa > temp && sumb > v_) {
        sumc = std::sqrt(sumc) / W(IWA + knext);
        temp = sumc + 0.1 * std::fabs(suma);
        tempa = sumc + 0.2 * std::fabs(suma);
        if (temp > sumc && tempa > temp) {
          chooseFirst = false;
        } else {
          multipliers(iws);
          chooseFirst = !linearlyIndependent();
        }
      }
    }
  }

  if (chooseFirst) {
    multipliers(iws);
    chooseDrop();
    if (scr_.kdrop == 0) return false;
    scr_.parinc = scr_.ratio;
    scr_.parnew = scr_.parinc;
    reviseMultipliers();
    dropBlocking(iws);
  }

  for (;;) {
    const long long is = iws + nact_;
    const double sumy = W(is + 1);
    scr_.step = -scr_.res / sumy;
    scr_.parinc = scr_.step / sumy;
    if (nact_ > 0) {
      multipliers(iws);
      chooseDrop();
      double temp = 0.0;
      if (scr_.kdrop != 0) {
        temp = 1.0 - scr_.ratio / scr_.parinc;
        if (temp <= 0.0) scr_.kdrop = 0;
      }
      if (scr_.kdrop != 0) {
        scr_.step = scr_.ratio * sumy;
        scr_.parinc = scr_.ratio;
        scr_.res = temp * scr_.res;
      }
    }
    const long long iwy = IWZ + static_cast<long long>(nact_) * n_;
    for (int i = 1; i <= n_; ++i) X(i) += scr_.step * W(iwy + i);
    scr_.parnew += scr_.parinc;
    if (nact_ >= 1) {
      reviseMultipliers();
      if (scr_.kdrop != 0) {
        // Only part of the step was taken: the blocking constraint leaves
        // and the step towards the new one continues.
        dropBlocking(iws);
        continue;
      }
    }
    break;
  }

  ++nact_;
  W(nact_) = scr_.parnew;
  IACT(nact_) = knext;
  W(IWA + knext) = -W(IWA + knext);
  return true;
}

void QpSolver::solve(int& info, double& diag, int& ndiag) {
  // Reciprocal lengths of the constraint normals; a zero row is either
  // always satisfied (ignored, length 0) or never.
  for (int k = 1; k <= m_; ++k) {
    double sum = 0.0;
    for (int i = 1; i <= n_; ++i) sum += A(k, i) * A(k, i);
    if (sum > 0.0) {
      sum = 1.0 / std::sqrt(sum);
    } else if (B(k) != 0.0 && (k <= meq_ || B(k) > 0.0)) {
      info = -k;
      return;
    }
    W(IWA + k) = sum;
  }

  // Positive definiteness: shift the diagonal where it is negligible, then
  // factorise, shifting further while a pivot fails.
  for (int i = 1; i <= n_; ++i) {
    W(IWD + i) = G(i, i);
    diag = std::max(diag, v_ - W(IWD + i));
  }
  if (diag > 0.0) raiseDiagonal(diag, ndiag);
  while (!factorise(diag, ndiag)) {
  }
  invertFactor();

  scr_.iterc = 1;
  scr_.itref = 0;
  scr_.kfinc = std::max(10, n_);
  scr_.jfinc = -scr_.kfinc;

  enum class Entry { FromZero, FromPoint, Select };
  Entry entry = Entry::FromZero;
  for (;;) {
    bool stop = false;
    if (entry != Entry::Select) {
      const long long iws = IWW - n_;
      if (entry == Entry::FromZero) {
        scr_.iflag = 1;
        residualsFromZero(iws);
      } else {
        scr_.iflag = 2;
        residualsFromPoint(iws);
      }
      if (nact_ > 0) shiftToActive(iws);
      // Minimise over the space the active constraints leave free, then
      // update their multipliers.
      zTranspose(iws);
      if (nact_ < n_) {
        const long long il = iws + nact_ + 1;
        const long long iza = IWZ + static_cast<long long>(nact_) * n_;
        for (int i = 1; i <= n_; ++i) {
          double sum = 0.0;
          long long iz = iza + i;
          for (long long j = il; j <= IWW; ++j) {
            sum += W(iz) * W(j);
            iz += n_;
          }
          X(i) -= sum;
        }
      }
      if (nact_ > 0) {
        multipliers(iws);
        for (int k = 1; k <= nact_; ++k) W(k) += W(IWW + k);
      }
      scr_.xmag = std::max(scr_.xmag, magnitude());
      if (scr_.iflag == scr_.itref) {
        entry = Entry::FromPoint;
        continue;
      }
      bool dropped = false;
      for (int k = 1; k <= nact_; ++k) {
        if (W(k) < 0.0 && IACT(k) > meq_) {
          drop(k, nact_);
          dropped = true;
          break;
        }
      }
      if (dropped) {
        entry = Entry::FromPoint;
        continue;
      }
    }

    // The most violated constraint, by its scaled violation, ignoring
    // residuals that rounding alone could explain.
    scr_.cvmax = 0.0;
    for (int k = 1; k <= m_; ++k) {
      const double len = W(IWA + k);
      if (len <= 0.0) continue;
      double sum = -B(k);
      for (int i = 1; i <= n_; ++i) sum += X(i) * A(k, i);
      double sumx = -sum * len;
      if (k <= meq_) sumx = std::fabs(sumx);
      if (sumx <= scr_.cvmax) continue;
      double temp = std::fabs(B(k));
      for (int i = 1; i <= n_; ++i) temp += std::fabs(X(i) * A(k, i));
      const double tempa = temp + std::fabs(sum);
      if (tempa <= temp) continue;
      temp += kRoundingFactor * std::fabs(sum);
      if (temp <= tempa) continue;
      scr_.cvmax = sumx;
      scr_.res = sum;
      scr_.knext = k;
    }

    if (scr_.cvmax <= v_) {
      info = scr_.iterc;
      stop = true;
    } else {
      ++scr_.jfinc;
      bool save = scr_.jfinc == 0;
      if (scr_.jfinc == kObjectiveInterval) {
        // 2(f(x) - f(x_saved)) against the rounding in its terms.
        double fdiff = 0.0, fdiffa = 0.0;
        for (int i = 1; i <= n_; ++i) {
          double sum = 2.0 * GRAD(i);
          double sumx = std::fabs(sum);
          for (int j = 1; j <= n_; ++j) {
            const double temp = G(i, j) * (W(IWX + j) + X(j));
            sum += temp;
            sumx += std::fabs(temp);
          }
          fdiff += sum * (X(i) - W(IWX + i));
          fdiffa += sumx * std::fabs(X(i) - W(IWX + i));
        }
        const double sum = fdiffa + fdiff;
        const double temp = fdiffa + kRoundingFactor * fdiff;
        if (sum <= fdiffa || temp <= sum) {
          info = 0;
          stop = true;
        } else {
          scr_.jfinc = 0;
          save = true;
        }
      }
      if (!stop) {
        if (save) {
          for (int i = 1; i <= n_; ++i) W(IWX + i) = X(i);
        }
        ++scr_.iterc;
        if (!addConstraint()) {
          info = -scr_.knext;
          stop = true;
        } else {
          const double sum = magnitude();
          scr_.xmag = std::max(scr_.xmag, sum);
          if (sum < kShrinkFactor * scr_.xmag) {
            entry = Entry::FromZero;
          } else {
            entry = scr_.itref <= 0 ? Entry::Select : Entry::FromPoint;
          }
        }
      }
    }

    if (stop) {
      // The first stop is followed by one pass from the current point to
      // clear accumulated rounding errors; the second is final.
      ++scr_.itref;
      scr_.jfinc = -1;
      if (scr_.itref == 1) {
        entry = Entry::FromPoint;
        continue;
      }
      for (int i = 1; i <= n_; ++i) G(i, i) = W(IWD + i);
      return;
    }
  }
}

}  // namespace

long long SPQPSL_WORK(int n, int m) {
  const long long nn = n;
  return nn + nn * nn + nn * (nn + 3) / 2 + 3 * nn + m;
}

void SPQPSL(int n, int m, int meq, std::span<const double> a, int lda, std::span<const double> b,
            std::span<const double> grad, std::span<double> g, int ldg, std::span<double> x, int& nact,
            std::span<int> iact, int& info, double& diag, int& ndiag, std::span<double> w) {
  nact = 0;
  info = 0;
  diag = 0.0;
  ndiag = 0;
  const auto need = [](std::size_t have, long long want) {
    return want <= 0 || have >= static_cast<std::size_t>(want);
  };
  // A misuse report normally stops the program; when the caller has asked
  // it not to, the solve is refused rather than run over the arrays.
  if (n < 1 || m < 0 || meq < 0 || meq > m) {
    MSGMISUSE("SPQPSL", "ILLEGAL PROBLEM DIMENSIONS. N =", n);
    return;
  }
  if (ldg < n || (m > 0 && lda < n)) {
    MSGMISUSE("SPQPSL", "LEADING DIMENSION TOO SMALL. N =", n);
    return;
  }
  const long long aNeed = m > 0 ? static_cast<long long>(m - 1) * lda + n : 0;
  const long long gNeed = static_cast<long long>(n - 1) * ldg + n;
  if (!need(a.size(), aNeed) || !need(b.size(), m) || !need(grad.size(), n) || !need(g.size(), gNeed) ||
      !need(x.size(), n) || !need(iact.size(), n)) {
    MSGMISUSE("SPQPSL", "ARRAY SHORTER THAN ITS DIMENSION. N =", n);
    return;
  }
  if (!need(w.size(), SPQPSL_WORK(n, m))) {
    MSGMISUSE("SPQPSL", "WORK ARRAY TOO SHORT. N =", n);
    return;
  }
  QpSolver solver(n, m, meq, a, lda, b, grad, g, ldg, x, nact, iact, w);
  solver.solve(info, diag, ndiag);
}

}  // namespace kestra
