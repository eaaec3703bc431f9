// SQPITR, the main iteration of the printing SQP optimiser: start evaluation
// and scaling, then per iteration the subproblem (first the plain one, else
// the one with the extra variable δ, else the augmented-Lagrangian
// direction), the optimality tests, the penalties, the line search on the
// merit function and the quasi-Newton update of B.
//
// Positions in WA (0-based offsets below, N, M, MMAX of the call):
//   0 constraint scale factors (MMAX); MMAX fs; +1 φ; +2 ∇f·d; +3 d'Bd (s'Bs
//   after the update); +4 first trial step; +5 ALPHA; +6 slope; then u (M+2N),
//   d (N+1), ∇L (N), linear term (N+1), B·d / w (N), R·d / y / z (N), x_old
//   (N), ∇L_old (N), XL-x (N+1), XU-x (N+1), u_old (M+2N), ∇φ (M+3N), r
//   (M+2N), reserved (N+MMAX+2), work (MMAX+40: task-2 inputs in words 1-4,
//   line-search state in words 6-7), then the subproblem driver's work.
// KWA: 1 NFUNC, 2 NGRAD, 3 ITER, 4 NQL, 5 steps of the last line search,
// 6 IFLISE, 7 near-convergence passes, 8 (after IFAIL 2 or 4) how near
// the optimum the iterate where the run stopped was (stallAccuracy), 18 ..
// the subproblem's integer work.
// ACTIVE: 1 .. M active set, MMAX+1 .. value flags, 2·MMAX+6 .. run flags.
#include "optimisers/sqp_run.hpp"

#include "optimisers/sqp_limited_memory.hpp"
#include "optimisers/sqp_tasks.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace kestra::sqp_detail {
namespace {

// The rounding of the objective, in units of the tolerance word EPS (half
// the unit roundoff times five): the sums that make up the optimality
// measures carry a few such errors of every term.
constexpr double kRoundingFactor = 100.0;

std::string Zf(double v, int w, int d) { return fortranE(v, w, d); }
std::string I(int v, int w) { return fortranI(v, w); }

class SqpIteration {
 public:
  SqpIteration(const SqpInstance& inst, SqpCommon& com, const SqpArrays& a)
      : inst_(inst),
        com_(com),
        a_(a),
        n_(a.n),
        m_(com.M),
        me_(com.ME),
        mmax_(a.mmax),
        nmax_(a.nmax),
        k_(com.M + 2 * a.n),
        bfgs_(a.c, a.n) {
    int m = m_;
    int n = n_;
    int mm = mmax_;
    oU_ = mm + 7;
    oD_ = m + 2 * n + mm + 7;
    oGL_ = m + 3 * n + mm + 8;
    oLin_ = m + 4 * n + mm + 8;
    oBd_ = m + 5 * n + mm + 9;
    oWork_ = m + 6 * n + mm + 9;
    oXold_ = m + 7 * n + mm + 9;
    oGLold_ = m + 8 * n + mm + 9;
    oDl_ = m + 9 * n + mm + 9;
    oDu_ = m + 10 * n + mm + 10;
    oUold_ = m + 11 * n + mm + 11;
    oDphi_ = 2 * m + 13 * n + mm + 11;
    oR_ = 3 * m + 16 * n + mm + 11;
    oW_ = 4 * m + 19 * n + 2 * mm + 13;
    oQl_ = 4 * m + 19 * n + 3 * mm + 53;
  }

  void run();

 private:
  // Views.
  std::span<double> wa(int offset, int length) const { return a_.wa.subspan(sqpIx(offset), sqpIx(length)); }
  double& W(int offset) const { return a_.wa[sqpIx(offset)]; }
  double& fs() const { return W(mmax_); }
  double& cs(int j) const { return W(j); }
  double& phiWord() const { return W(mmax_ + 1); }
  double& dfd() const { return W(mmax_ + 2); }
  double& dbd() const { return W(mmax_ + 3); }
  double& alpha() const { return W(mmax_ + 5); }
  double& slope() const { return W(mmax_ + 6); }
  double& u(int k) const { return W(oU_ + k); }
  double& dv(int i) const { return W(oD_ + i); }
  double& v(int k) const { return a_.u[sqpIx(k)]; }
  double& dg(int j, int i) const { return a_.dg[numerics_detail::at(j + 1, i + 1, mmax_)]; }
  double& C(int i, int k) const { return a_.c[numerics_detail::at(i + 1, k + 1, nmax_)]; }
  int& KWA(int word) const { return a_.kwa[sqpIx(word - 1)]; }
  bool& ACTIVE(int word) const { return a_.active[sqpIx(word - 1)]; }
  bool& objectiveScaled() const { return ACTIVE(2 * mmax_ + 7); }
  bool& constraintsScaled() const { return ACTIVE(2 * mmax_ + 8); }
  bool& stepAccepted() const { return ACTIVE(2 * mmax_ + 9); }
  bool& extendedSolved() const { return ACTIVE(2 * mmax_ + 10); }
  bool& alDirection() const { return ACTIVE(2 * mmax_ + 11); }
  double& rhoStored() const { return limited() ? bfgs_.rho() : C(n_, n_); }
  bool limited() const { return inst_.limitedUpdates > 0; }

  void line(std::string_view text) const { writeDebugLine(inst_.print, text); }
  void vec(int kind, std::string_view title, int count, std::span<const double> x) const {
    writeDebugVector(inst_.print, kind, title, count, x, 1, DEBUG_LINE_WIDTH);
  }

  bool callback(int mode);
  int stallAccuracy() const;
  void pen(int task);
  void penTask(int task);
  int qld(int m, int me, int nvars, int mnn);
  int limitedSubproblem(int m, int me, int nvars, int mnn);
  void scaleStart();
  bool rebuildFactor();
  double unscaledF() const { return objectiveScaled() ? com_.F / fs() : com_.F; }
  void printIterationBlock();
  void end();

  const SqpInstance& inst_;
  SqpCommon& com_;
  const SqpArrays& a_;
  int n_, m_, me_, mmax_, nmax_, k_;
  LimitedBfgs bfgs_;  // C as the store of updates (limited())
  int oU_, oD_, oGL_, oLin_, oBd_, oWork_, oXold_, oGLold_, oDl_, oDu_, oUold_, oDphi_, oR_, oW_, oQl_;
  int ncall_ = 1;
  double delta_ = 0.0;  // δ of this iteration's subproblem
  double dlan_ = 0.0;
  double kt_ = 0.0;  // optimality measures of this iteration's start
  double scv_ = 0.0;
};

// Calls the callback; a non-zero status ends the run at once.
bool SqpIteration::callback(int mode) {
  int status = 0;
  inst_.callback(mode, ncall_, m_, me_, mmax_, n_, com_.F, a_.g, a_.df, a_.dg, a_.x,
                 a_.active.subspan(sqpIx(mmax_), sqpIx(m_)), a_.active.subspan(0, sqpIx(m_)), status);
  if (status != 0) {
    com_.IFAIL = sqpCallbackIfail(status);
    return false;
  }
  return true;
}

// How near the optimum the iterate of a run that stopped without progress
// is, from its optimality measures: 1 when it meets the tests with sqrt(ACC)
// in place of ACC (a caller whose gradients are only that exact may take it
// as converged); 2 when ACC lies below what the arithmetic resolves and the
// iterate meets the tests at that resolution, the rounding of the objective
// (a first-order change of the objective below it cannot be measured, so no
// line search gets further); else 0.
int SqpIteration::stallAccuracy() const {
  const double acc = com_.ACC;
  if (kt_ <= std::sqrt(acc) && scv_ <= std::sqrt(acc)) return 1;
  const double resolution = kRoundingFactor * inst_.eps * std::max(1.0, std::fabs(unscaledF()));
  if (acc < resolution && kt_ <= resolution && scv_ <= std::sqrt(resolution)) return 2;
  return 0;
}

// SQPPEN with the task of the merit function in use (k, or k + 4 for L1).
void SqpIteration::pen(int task) { penTask(!com_.AUGLAG && task <= 4 ? task + 4 : task); }

void SqpIteration::penTask(int task) {
  SQPPEN(task, m_, me_, mmax_, n_, com_.ACC, wa(oR_, k_), com_.F, a_.df, a_.g, a_.dg, wa(oU_, k_),
         a_.u.subspan(0, sqpIx(k_)), a_.x, a_.xl, a_.xu, phiWord(), wa(oDphi_, m_ + 3 * n_), a_.active,
         wa(oW_, 4), std::span<bool>(com_.table.get(), sqpIx(m_)), inst_.eps);
}

int SqpIteration::qld(int m, int me, int nvars, int mnn) {
  if (limited()) return limitedSubproblem(m, me, nvars, mnn);
  int status = 0;
  KWA(18) = com_.LQL ? 1 : 0;
  SQPQLD(m, me, mmax_, nvars, nmax_, mnn, a_.c, wa(oLin_, nvars), a_.dg, a_.g, wa(oDl_, n_ + 1),
         wa(oDu_, n_ + 1), wa(oD_, n_ + 1), a_.u, status, a_.wa.subspan(sqpIx(oQl_)), a_.kwa.subspan(17),
         inst_.qlVsmall);
  return status;
}

// The subproblem of at most one constraint through the updates: minimise
// c'd + ½d'Bd subject to g + a'd >= 0 (= 0 for an equality), with the
// extra variable δ in 0 .. 1 (NVARS N + 1: the term ½ρ²δ² and the
// constraint's δ column). Without the constraint the minimum is -B⁻¹c;
// where that violates the constraint, λ takes the constraint to 0 and
// d = B⁻¹(λa - c), δ = λ·a_δ/ρ² held to its bounds.
// Near the optimum B⁻¹ may be large along a (a direction of negative
// curvature of the Lagrangian, damped), and c nearly a multiple of a: c is
// split as λ0·a + l with l orthogonal to a (λ0 the least-squares
// multiplier), so that only the small l and the change μ = λ - λ0 meet
// B⁻¹, and the step keeps its precision where g - a'B⁻¹c would be the
// difference of large numbers.
// The simple bounds on d are not imposed here: the step is clipped to
// them (step 15), and their multipliers are 0. Status 11 as the QL
// solver's for a constraint that cannot hold (a = 0 and no δ to relax it).
int SqpIteration::limitedSubproblem(int m, int me, int nvars, int mnn) {
  const auto n = sqpIx(n_);
  std::vector<double> a(n, 0.0), l(n), rhs(n);
  if (m == 1)
    for (int i = 0; i < n_; ++i) a[sqpIx(i)] = dg(0, i);
  double aa = 0.0, ac = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    aa += a[i] * a[i];
    ac += a[i] * W(oLin_ + static_cast<int>(i));
  }
  const double lambda0 = aa > 0.0 ? ac / aa : 0.0;
  for (std::size_t i = 0; i < n; ++i) l[i] = W(oLin_ + static_cast<int>(i)) - lambda0 * a[i];
  for (int k = 0; k < mnn; ++k) v(k) = 0.0;
  double mu = -lambda0;  // λ = 0: the constraint left to itself
  double delta = 0.0;
  if (m == 1) {
    std::vector<double> hl(n), ha(n);
    bfgs_.timesInverse(l, hl);
    bfgs_.timesInverse(a, ha);
    double aha = 0.0;
    double t = -a_.g[0];  // a'B⁻¹l - g
    for (std::size_t i = 0; i < n; ++i) {
      aha += a[i] * ha[i];
      t += a[i] * hl[i];
    }
    // g + a'd at λ = 0 is -(λ0·a'B⁻¹a + t).
    const bool equality = me > 0;
    if (equality || lambda0 * aha + t > 0.0) {
      const bool extended = nvars > n_;
      const double an = extended ? dg(0, n_) : 0.0;
      const double hn = extended ? 1.0 / (rhoStored() * rhoStored()) : 0.0;
      const double q = aha + an * an * hn;
      if (!(q > 0.0)) return 11;
      mu = (t - lambda0 * an * an * hn) / q;
      delta = (lambda0 + mu) * an * hn;
      if (extended && (delta < 0.0 || delta > 1.0)) {
        delta = std::clamp(delta, 0.0, 1.0);
        if (!equality && lambda0 * aha + t - an * delta <= 0.0) {
          mu = -lambda0;
        } else {
          if (!(aha > 0.0)) return 11;
          mu = (t - an * delta) / aha;
        }
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) rhs[i] = mu * a[i] - l[i];
  bfgs_.timesInverse(rhs, wa(oD_, n_));
  if (nvars > n_) dv(n_) = delta;
  if (m == 1) v(0) = lambda0 + mu;
  return 0;
}

// Step 2: scaling of the start values.
void SqpIteration::scaleStart() {
  objectiveScaled() = false;
  constraintsScaled() = false;
  if (com_.SCBOU <= std::fabs(com_.F)) {
    objectiveScaled() = true;
    if (com_.SCBOU > 0.0) fs() = 1.0 / std::sqrt(std::fabs(com_.F));
    com_.F *= fs();
    for (int i = 0; i < n_; ++i) a_.df[sqpIx(i)] *= fs();
  }
  if (m_ > 0) {
    bool any = false;
    for (int j = 0; j < m_; ++j) any = any || std::fabs(a_.g[sqpIx(j)]) >= com_.SCBOU;
    if (any) {
      constraintsScaled() = true;
      for (int j = 0; j < m_; ++j) {
        if (com_.SCBOU > 0.0) cs(j) = 1.0 / std::max(1.0, std::sqrt(std::fabs(a_.g[sqpIx(j)])));
        a_.g[sqpIx(j)] *= cs(j);
        for (int i = 0; i < n_; ++i) dg(j, i) *= cs(j);
      }
    }
  }
}

// R = diag(D)^½·L' into the upper triangle of C; false (IFAIL 3) when a
// diagonal element is at or below EPS⁴.
// The diagonal comes first, up to the element that fails; the rows above it
// are then filled in square tiles, so that a row of the upper triangle and the
// column of L it is read from are both near in memory (row by row, every
// element of a row is on a page of its own for large N).
bool SqpIteration::rebuildFactor() {
  double eps2 = inst_.eps * inst_.eps;
  int good = 0;
  for (; good < n_; ++good) {
    double q = std::sqrt(a_.d[sqpIx(good)]);
    if (q <= eps2) break;
    C(good, good) = q;
  }
  constexpr int kTile = 64;
  for (int kb = 0; kb < good; kb += kTile)
    for (int jb = kb; jb < n_; jb += kTile)
      for (int j = jb; j < std::min(n_, jb + kTile); ++j)
        for (int k = kb; k < std::min({good, kb + kTile, j}); ++k) C(k, j) = C(k, k) * C(j, k);
  if (good < n_) {
    com_.IFAIL = 3;
    if (com_.IPRINT != 0) line(kSqpIndent + "**UNDERFLOW IN BFGS-UPDATE");
    return false;
  }
  return true;
}

void SqpIteration::printIterationBlock() {
  line("");
  line("");
  line("     ITERATION " + I(KWA(3), 3));
  line("");
  line(kSqpIndent + "FUNCTION VALUE:  F(X) = " + sqpE(unscaledF(), 16, 8));
  vec(3, "VARIABLE:  X =", n_, a_.x);
  std::vector<double> uu(sqpIx(k_));
  for (int k = 0; k < k_; ++k) uu[sqpIx(k)] = u(k);
  for (int j = 0; j < m_; ++j) {
    if (objectiveScaled()) uu[sqpIx(j)] /= fs();
    if (constraintsScaled()) uu[sqpIx(j)] *= cs(j);
  }
  vec(1, "MULTIPLIERS:  U =", k_, uu);
  if (m_ > 0) {
    std::vector<double> gg(sqpIx(m_));
    for (int j = 0; j < m_; ++j) gg[sqpIx(j)] = constraintsScaled() ? a_.g[sqpIx(j)] / cs(j) : a_.g[sqpIx(j)];
    vec(1, "CONSTRAINTS: G(X) =", m_, gg);
  }
}

// Step 37: results in the caller's scale and the final analysis.
void SqpIteration::end() {
  if (objectiveScaled()) com_.F /= fs();
  for (int j = 0; j < m_; ++j) {
    if (objectiveScaled()) v(j) /= fs();
    if (constraintsScaled()) {
      v(j) *= cs(j);
      a_.g[sqpIx(j)] /= cs(j);
    }
  }
  if (com_.IPRINT != 0) printFinalAnalysis(inst_, com_, a_, wa(oDl_, n_), wa(oDu_, n_));
}

void SqpIteration::run() {
  const double eps2 = inst_.eps * inst_.eps;
  const double rhoMax = com_.rhoMax;
  const double rhoFactor = com_.LQL ? 100.0 : 10.0;
  const double acc = com_.ACC;
  // Step 1.
  for (int w : {1, 2, 3, 4, 5, 7, 8}) KWA(w) = 0;
  alpha() = 0.0;
  extendedSolved() = false;
  alDirection() = false;
  if (m_ > 0)
    for (int w = 1; w <= 2 * mmax_; ++w) ACTIVE(w) = true;
  ncall_ = 1;
  if (!callback(2)) return;
  // Steps 2 - 4.
  scaleStart();
  if (com_.IPRINT >= 1 && (objectiveScaled() || constraintsScaled())) {
    line("");
    if (objectiveScaled() && constraintsScaled()) {
      line("     OBJECTIVE AND CONSTRAINT FUNCTIONS WILL BE SCALED");
    } else if (objectiveScaled()) {
      line("     OBJECTIVE FUNCTION WILL BE SCALED");
    } else {
      line("     CONSTRAINT FUNCTIONS WILL BE SCALED");
    }
  }
  KWA(1) = KWA(2) = 1;
  a_.df[sqpIx(n_)] = 0.0;
  W(oLin_ + n_) = 0.0;
  if (!limited()) {
    for (int i = 0; i <= n_; ++i) {
      C(n_, i) = 0.0;
      C(i, n_) = 0.0;
    }
  }
  rhoStored() = 1.0;
  // Step 5.
  if (com_.MODE == 1) {
    if (!com_.LQL && !limited() && !rebuildFactor()) return end();
  } else {
    if (limited()) {
      bfgs_.reset(inst_.limitedUpdates);
    } else {
      for (int k = 0; k < n_; ++k)
        for (int i = 0; i < n_; ++i) C(i, k) = i == k ? 1.0 : 0.0;
    }
    for (int i = 0; i < n_; ++i) a_.d[sqpIx(i)] = 1.0;
  }
  // Step 6.
  for (int k = 0; k < k_; ++k) {
    u(k) = com_.MODE == 1 ? v(k) : 0.0;
    W(oR_ + k) = com_.penaltyInitial;
  }

  enum class Step { Iterate, Extended, AlDirection, Direction, Lagrangian, Descent, Update };
  Step step = Step::Iterate;
  double* gradPhi = &W(oDphi_);
  for (;;) {
    switch (step) {
      case Step::Iterate: {
        // Steps 7 - 11.
        stepAccepted() = false;
        if (com_.IPRINT == 3) printIterationBlock();
        ++KWA(3);
        if (KWA(3) >= com_.MAXIT) {
          com_.IFAIL = 1;
          if (com_.IPRINT != 0) line("      **MORE THAN MAXIT ITERATIONS");
          return end();
        }
        for (int i = 0; i < n_; ++i) {
          W(oLin_ + i) = a_.df[sqpIx(i)];
          W(oDl_ + i) = a_.xl[sqpIx(i)] - a_.x[sqpIx(i)];
          W(oDu_ + i) = a_.xu[sqpIx(i)] - a_.x[sqpIx(i)];
        }
        KWA(19) = 0;
        int k = qld(m_, me_, n_, k_);
        dv(n_) = 0.0;
        ++KWA(4);
        extendedSolved() = false;
        delta_ = 0.0;
        if (k == 0) {
          alDirection() = false;
          step = Step::Direction;
          break;
        }
        if (KWA(3) != 1) {
          // A previous step of zero curvature gives no estimate: ρ stays least.
          double av = dfd();
          double bv = dbd();
          double rho =
              bv > 0.0 ? 2.0 * std::fabs(av * bv) / ((1.0 - dv(n_)) * std::sqrt(bv)) : com_.rhoInitial;
          if (com_.LQL) rho *= rho;
          rhoStored() = std::min(rhoMax, std::max(com_.rhoInitial, rho));
        }
        step = Step::Extended;
        break;
      }
      case Step::Extended: {
        // Steps 12 - 13.
        for (int j = 0; j < m_; ++j) dg(j, n_) = ACTIVE(j + 1) ? -a_.g[sqpIx(j)] : 0.0;
        W(oDl_ + n_) = 0.0;
        W(oDu_ + n_) = 1.0;
        KWA(19) = 1;
        int k = qld(m_, me_, n_ + 1, k_ + 2);
        ++KWA(4);
        extendedSolved() = true;
        if (k != 0) {
          com_.IFAIL = 10 + k;
          if (com_.IPRINT != 0) line(kSqpIndent + "**ERROR IN QL. IFAIL(QL) = " + I(k, 3));
          return end();
        }
        for (int i = 0; i < n_; ++i) v(m_ + n_ + i) = v(m_ + n_ + 1 + i);
        delta_ = dv(n_);
        if (com_.IPRINT == 3) {
          double rho = com_.LQL ? std::sqrt(rhoStored()) : rhoStored();
          line(kSqpIndent +
               "ADDITIONAL VARIABLE TO PREVENT INCONSISTENCY:" + "  DELTA =" + sqpE(delta_, 13, 4));
          line(kSqpIndent + "PENALTY PARAMETER FOR DELTA:  RHO =" + sqpE(rho, 13, 4));
        }
        if (delta_ < com_.deltaLimit) {
          alDirection() = false;
          step = Step::Direction;
        } else {
          double before = rhoStored();
          rhoStored() = before * rhoFactor;
          step = before < rhoMax ? Step::Extended : Step::AlDirection;
        }
        break;
      }
      case Step::AlDirection: {
        // Step 14: the augmented Lagrangian's gradient, whatever the merit
        // function, gives the linear term of a bounds-only subproblem.
        alDirection() = true;
        if (com_.IPRINT == 3) line("        **WARNING: AUGMENTED LAGRANGIAN SEARCH DIRECTION");
        penTask(4);
        for (int i = 0; i < n_; ++i) W(oLin_ + i) = gradPhi[i];
        KWA(19) = 0;
        int k = qld(0, 0, n_, k_ + 2);
        if (k > 0) {
          com_.IFAIL = 10 + k;
          if (com_.IPRINT != 0) line(kSqpIndent + "**ERROR IN QL. IFAIL(QL) = " + I(k, 3));
          return end();
        }
        if (m_ > 0) {
          for (int l = 2 * n_ - 1; l >= 0; --l) v(m_ + l) = v(l);
          for (int j = 0; j < m_; ++j) v(j) = u(j) - gradPhi[n_ + j];
        }
        step = Step::Direction;
        break;
      }
      case Step::Direction:
        // Step 15.
        for (int i = 0; i < n_; ++i) dv(i) = std::max(W(oDl_ + i), std::min(dv(i), W(oDu_ + i)));
        W(mmax_ + 4) = com_.firstStep;
        step = Step::Lagrangian;
        break;
      case Step::Lagrangian: {
        // Step 16: ∇L with the subproblem's multipliers; the upper bound's
        // normal is -e_i, so its multiplier enters with a plus sign.
        for (int i = 0; i < n_; ++i) {
          double h = alDirection() ? gradPhi[i] : a_.df[sqpIx(i)];
          double s = h - v(m_ + i) + v(m_ + n_ + i);
          if (!alDirection())
            for (int j = 0; j < m_; ++j)
              if (v(j) != 0.0) s -= v(j) * dg(j, i);
          W(oGL_ + i) = s;
        }
        if (stepAccepted()) {
          step = Step::Update;
          break;
        }
        // Step 17.
        dfd() = 0.0;
        dlan_ = 0.0;
        for (int i = 0; i < n_; ++i) {
          W(oGLold_ + i) = W(oGL_ + i);
          W(oXold_ + i) = a_.x[sqpIx(i)];
          dfd() += a_.df[sqpIx(i)] * dv(i);
          dlan_ = std::max(dlan_, std::fabs(W(oGL_ + i)));
        }
        for (int k = 0; k < k_; ++k) W(oUold_ + k) = u(k);
        // Step 18.
        double dbdv = 0.0;
        if (limited()) {
          bfgs_.timesB(wa(oD_, n_), wa(oBd_, n_));
          for (int i = 0; i < n_; ++i) dbdv += dv(i) * W(oBd_ + i);
        } else if (!com_.LQL) {
          // R·d column by column (contiguous in C), each sum still taken
          // over k in ascending order.
          for (int i = 0; i < n_; ++i) W(oWork_ + i) = 0.0;
          for (int k = 0; k < n_; ++k)
            for (int i = 0; i <= k; ++i) W(oWork_ + i) += C(i, k) * dv(k);
          for (int i = 0; i < n_; ++i) dbdv += W(oWork_ + i) * W(oWork_ + i);
          for (int k = 0; k < n_; ++k) {
            double s = 0.0;
            for (int i = 0; i <= k; ++i) s += C(i, k) * W(oWork_ + i);
            W(oBd_ + k) = s;
          }
        } else {
          for (int i = 0; i < n_; ++i) {
            double s = 0.0;
            for (int k = 0; k < n_; ++k) s += C(i, k) * dv(k);
            W(oBd_ + i) = s;
            dbdv += dv(i) * s;
          }
        }
        dbd() = dbdv;
        // Step 19.
        double kt = std::fabs(dfd()) / (objectiveScaled() ? fs() : 1.0);
        for (int j = 0; j < m_; ++j) kt += std::fabs(v(j) * a_.g[sqpIx(j)]);
        for (int i = 0; i < n_; ++i)
          kt += std::fabs(v(m_ + i) * W(oDl_ + i)) + std::fabs(v(m_ + n_ + i) * W(oDu_ + i));
        int na = 0;
        double scv = 0.0;
        for (int j = 0; j < m_; ++j) {
          if (ACTIVE(j + 1)) ++na;
          if (j < me_ || a_.g[sqpIx(j)] < 0.0)
            scv += std::fabs(a_.g[sqpIx(j)]) / (constraintsScaled() ? cs(j) : 1.0);
        }
        // Step 20.
        if (com_.IPRINT == 3 && m_ > 0) {
          line(kSqpIndent + "SUM OF CONSTRAINT VIOLATIONS: " + std::string(19, ' ') +
               "SCV =" + sqpE(scv, 13, 4));
          line(kSqpIndent + "NUMBER OF ACTIVE CONSTRAINTS: " + std::string(19, ' ') + "NAC =" + I(na, 4));
        }
        if (com_.IPRINT == 2)
          line(" " + I(KWA(3), 3) + Zf(unscaledF(), 16, 8) + Zf(scv, 10, 2) + I(na, 4) + I(KWA(5), 3) +
               Zf(alpha(), 10, 2) + Zf(delta_, 10, 2) + Zf(dlan_, 10, 2) + Zf(kt, 10, 2));
        if (com_.IPRINT == 3) {
          line(kSqpIndent + "KUHN-TUCKER OPTIMALITY CONDITION:       " + std::string(9, ' ') +
               "KTO =" + sqpE(kt, 13, 4));
          line(kSqpIndent + "NORM OF LAGRANGIAN GRADIENT:            " + std::string(9, ' ') +
               "NLG =" + sqpE(dlan_, 13, 4));
        }
        kt_ = kt;
        scv_ = scv;
        // Step 21.
        double sacc = std::sqrt(acc);
        if (dbdv < eps2 && scv < sacc) {
          com_.IFAIL = 0;
          return end();
        }
        if (dbdv >= eps2 && kt < acc && scv <= sacc) {
          if (dlan_ <= std::pow(acc, 0.25) || dbdv <= acc) {
            com_.IFAIL = 0;
            return end();
          }
          if (++KWA(7) > 2) {
            com_.IFAIL = 0;
            return end();
          }
        }
        // Step 22.
        if (dbdv < eps2 && dbdv <= 0.0) {
          if (!alDirection()) {
            step = Step::AlDirection;
            break;
          }
          com_.IFAIL = 7;
          if (com_.IPRINT != 0) line("        **UNDERFLOW IN D(T)*B*D AND INFEASIBLE ITERATE X");
          return end();
        }
        // Step 23.
        if (!alDirection()) {
          W(oW_) = dbdv;
          W(oW_ + 1) = delta_;
          W(oW_ + 2) = com_.penaltyLimit;
          W(oW_ + 3) = KWA(3);
          pen(2);
        } else {
          double ktl = 0.0;
          for (int i = 0; i < n_; ++i)
            ktl += gradPhi[i] * dv(i) + std::fabs(v(m_ + i) * W(oDl_ + i)) +
                   std::fabs(v(m_ + n_ + i) * W(oDu_ + i));
          if (ktl <= std::pow(acc, 0.25)) {
            for (int k = 0; k < k_; ++k) W(oR_ + k) = std::min(rhoMax, com_.increase * W(oR_ + k));
            pen(4);
          }
        }
        // Step 24.
        if (com_.IPRINT == 3) {
          line(kSqpIndent +
               "PRODUCT OF SEARCH DIRECTION WITH BFGS-MATRIX: " + "   DBD =" + sqpE(dbdv, 13, 4));
          vec(1, "PENALTY PARAMETER:  R =", k_, wa(oR_, k_));
        }
        step = Step::Descent;
        break;
      }
      case Step::Descent: {
        // Steps 25 - 26.
        double sl = 0.0;
        for (;;) {
          pen(3);  // φ(0) into the merit word
          if (!alDirection()) pen(4);
          sl = 0.0;
          for (int i = 0; i < n_; ++i) sl += gradPhi[i] * dv(i);
          for (int j = 0; j < k_; ++j) sl += (v(j) - u(j)) * gradPhi[n_ + j];
          slope() = sl;
          if (sl < 0.0) break;
          double rmax = 0.0;
          for (int j = 0; j < k_; ++j) {
            W(oR_ + j) *= com_.increase;
            rmax = std::max(rmax, W(oR_ + j));
          }
          if (rmax < com_.penaltyLimit) continue;
          if (alDirection()) {
            KWA(8) = stallAccuracy();
            com_.IFAIL = 2;
            if (com_.IPRINT != 0)
              line(kSqpIndent + "**SEARCH DIRECTION NOT PROFITABLE:  DPHI*P =" + sqpE(sl, 13, 4));
            return end();
          }
          if (!extendedSolved() || dbd() < acc || rhoStored() >= rhoMax) {
            step = Step::AlDirection;
          } else {
            rhoStored() *= rhoFactor;
            step = Step::Extended;
          }
          break;
        }
        if (sl >= 0.0) break;
        // Step 27 - 31: the line search.
        if (com_.IPRINT == 3)
          line(kSqpIndent + "PRODUCT LAGRANGIAN GRADIENT WITH " +
               "SEARCH DIRECTION:  DLP =" + sqpE(sl, 13, 4));
        KWA(6) = 0;
        for (;;) {
          SQPLSS(alpha(), W(mmax_ + 4), phiWord(), slope(), com_.sufficientDecrease, com_.leastReduction,
                 KWA(5), com_.MAXFUN, KWA(6), W(oW_ + 5), W(oW_ + 6));
          if (KWA(6) == -1) {
            for (int i = 0; i < n_; ++i) a_.x[sqpIx(i)] = W(oXold_ + i) + alpha() * dv(i);
            for (int j = 0; j < k_; ++j) u(j) = W(oUold_ + j) + alpha() * (v(j) - W(oUold_ + j));
            ++ncall_;
            if (!callback(0)) return;
            if (objectiveScaled()) com_.F *= fs();
            if (constraintsScaled())
              for (int j = 0; j < m_; ++j) a_.g[sqpIx(j)] *= cs(j);
            ++KWA(1);
            pen(3);
            continue;
          }
          if (KWA(6) == 1) {
            KWA(8) = stallAccuracy();
            com_.IFAIL = 4;
            if (com_.IPRINT != 0) line(kSqpIndent + "**MORE THAN MAXFUN FUNC-CALLS IN LINE SEARCH");
            return end();
          }
          break;
        }
        stepAccepted() = true;
        if (com_.IPRINT == 3) {
          if (KWA(5) == 1) {
            line(kSqpIndent + "LINE SEARCH SUCCESSFUL AFTER ONE STEP:  ALPHA = 1.");
          } else {
            line(kSqpIndent + "LINE SEARCH SUCCESSFUL AFTER" + I(KWA(5), 3) +
                 " STEPS:" + "  ALPHA =" + sqpE(alpha(), 13, 4));
          }
        }
        pen(1);
        // The callback sees f and g in its own scale.
        if (objectiveScaled()) com_.F /= fs();
        if (constraintsScaled())
          for (int j = 0; j < m_; ++j) a_.g[sqpIx(j)] /= cs(j);
        ++ncall_;
        if (!callback(1)) return;
        if (objectiveScaled()) com_.F *= fs();
        if (constraintsScaled())
          for (int j = 0; j < m_; ++j) a_.g[sqpIx(j)] *= cs(j);
        ++KWA(2);
        if (objectiveScaled())
          for (int i = 0; i < n_; ++i) a_.df[sqpIx(i)] *= fs();
        if (constraintsScaled())
          for (int j = 0; j < m_; ++j)
            if (ACTIVE(j + 1))
              for (int i = 0; i < n_; ++i) dg(j, i) *= cs(j);
        step = Step::Lagrangian;
        break;
      }
      case Step::Update: {
        // Steps 32 - 36: damped BFGS update with s = ALPHA·d.
        double al = alpha();
        double sbs = al * al * dbd();
        dbd() = sbs;
        double sy = 0.0;
        for (int i = 0; i < n_; ++i) {
          W(oBd_ + i) *= al;
          W(oWork_ + i) = W(oGL_ + i) - W(oGLold_ + i);
          sy += dv(i) * W(oWork_ + i);
        }
        sy *= al;
        // A step without curvature (ALPHA or d zero) leaves B as it is.
        if (sbs > 0.0) {
          if (sy < com_.damping * sbs) {
            double theta = (sbs - com_.damping * sbs) / (sbs - sy);
            for (int i = 0; i < n_; ++i) W(oWork_ + i) = theta * W(oWork_ + i) + (1.0 - theta) * W(oBd_ + i);
            sy = com_.damping * sbs;
          }
          double rsy = std::sqrt(sy);
          double rsbs = std::sqrt(sbs);
          for (int i = 0; i < n_; ++i) {
            W(oWork_ + i) /= rsy;
            W(oBd_ + i) /= rsbs;
          }
          if (limited()) {
            std::vector<double> s(sqpIx(n_));
            for (int i = 0; i < n_; ++i) s[sqpIx(i)] = al * dv(i);
            bfgs_.add(s, wa(oWork_, n_), wa(oBd_, n_), rsy);
          } else if (com_.LQL) {
            for (int k = 0; k < n_; ++k)
              for (int i = 0; i < n_; ++i)
                C(i, k) += W(oWork_ + i) * W(oWork_ + k) - W(oBd_ + i) * W(oBd_ + k);
          } else {
            SQPUPD(n_, nmax_, a_.c, a_.d, wa(oWork_, n_), wa(oBd_, n_), inst_.eps);
            if (!rebuildFactor()) return end();
          }
        }
        step = Step::Iterate;
        break;
      }
    }
  }
}

}  // namespace

void SQPITR(const SqpInstance& instance, SqpCommon& com, const SqpArrays& a) {
  SqpIteration iteration(instance, com, a);
  iteration.run();
}

}  // namespace kestra::sqp_detail
