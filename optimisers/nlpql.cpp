// NLPQLRC: the steps of the reverse-communication SQP iteration.
//   A start (STATE 0)            B scale factors (first answer)
//   C taking over an answer      D Lagrangian gradient and damped BFGS update
//   E subproblem                 F end of an iteration: test, penalties, slope
//   G line search
// All quantities after step C are in scaled units.
#include "optimisers/nlpql.hpp"

#include "optimisers/ql_solve.hpp"
#include "optimisers/sqp_merit.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace kestra {

// Runs an SQP optimisation in which the caller supplies function values and gradients between
// calls. Each call acts on STATE and leaves a STATE that names what comes next: the start asks for
// both kinds of data, the subproblem gives a step D and multipliers V, the end of an iteration
// sets penalties and the first trial point, and the line search asks for values until a point is
// accepted, then for gradients. What must survive between calls lives in NlpqlRun, so X0, U0, GL0
// and CD from one call are read by later ones.
NlpqlRun::NlpqlRun(int n, int m, int me) : N(n), M(m), ME(me) {
  if (n < 1 || m < 0 || me < 0 || me > m) numerics_detail::stopOnMisuse("NLPQLRC", "inconsistent dimensions");
  auto un = static_cast<std::size_t>(n);
  auto um = static_cast<std::size_t>(m);
  X.assign(un, 0.0);
  XL.assign(un, -1e30);
  XU.assign(un, 1e30);
  DF.assign(un, 0.0);
  G.assign(um, 0.0);
  DG.assign(um * un, 0.0);
  // Multipliers and penalties share one layout: m constraints, n lower bounds, n upper bounds.
  // With m 2 and n 3 the first variable's upper bound is at index 5.
  U.assign(um + 2 * un, 0.0);
  SCALG.assign(um, false);
  GSCALE.assign(um, 1.0);
  ACTIVE.assign(um, true);
  C.assign(un * un, 0.0);
  R.assign(um + 2 * un, 0.0);
  D.assign(un, 0.0);
  DL.assign(un, 0.0);
  DU.assign(un, 0.0);
  DFQP.assign(un, 0.0);
  V.assign(um + 2 * un, 0.0);
  GL.assign(un, 0.0);
  DPHI.assign(um + 3 * un, 0.0);
  GL0.assign(un, 0.0);
  X0.assign(un, 0.0);
  U0.assign(um + 2 * un, 0.0);
  Y.assign(un, 0.0);
  CD.assign(un, 0.0);
}

namespace {

constexpr double kPenaltyLimit = 1e9;
constexpr double kNegligibleCurvature = 4.930380657631324e-32;  // 2^-104
constexpr double kRelaxedStep = 100000.0;

class NlpqlStep {
 public:
  explicit NlpqlStep(NlpqlRun& run) : q_(run), n_(run.N), m_(run.M), k_(run.M + 2 * run.N) {}
  void run();

 private:
  static std::size_t z(int i) { return static_cast<std::size_t>(i); }
  // Stored by columns, one column of m entries per variable: with m 3, dg(1, 2) is entry 7.
  double& dg(int j, int i) { return q_.DG[z(i) * z(m_) + z(j)]; }  // 0-based j, i
  double& c(int i, int k) { return q_.C[z(k) * z(n_) + z(i)]; }

  void start();
  void scaleFactors();
  void takeOver(int k);
  void update();
  bool subproblem();
  void endOfIteration();
  void lineSearch();
  void lagrangianGradient();
  void moveTo(double alpha);
  double meritValue();
  void meritValueAndGradient();

  NlpqlRun& q_;
  int n_, m_, k_;
};

void NlpqlStep::run() {
  switch (q_.STATE) {
    case NLPQL_START:
      start();
      return;
    case NLPQL_VALUES_AND_GRADIENTS:
      // The factors come from the raw F and G, so they must be set before takeOver scales these in
      // place. KEEPSC keeps the factors already in the run.
      if (!q_.KEEPSC) scaleFactors();
      takeOver(3);
      if (subproblem()) q_.STATE = NLPQL_ITERATION;
      return;
    case NLPQL_GRADIENTS:
      takeOver(2);
      // Must precede subproblem(), which overwrites the V, GL0, CD and DCD of the finished step
      // that the update reads.
      update();
      if (subproblem()) q_.STATE = NLPQL_ITERATION;
      return;
    case NLPQL_ITERATION:
      endOfIteration();
      return;
    case NLPQL_VALUES:
      lineSearch();
      return;
    default:
      numerics_detail::stopOnMisuse("NLPQLRC", "STATE is not a state of the protocol");
  }
}

// Step A.
void NlpqlStep::start() {
  for (int i = 0; i < n_; ++i) q_.X[z(i)] = std::min(std::max(q_.X[z(i)], q_.XL[z(i)]), q_.XU[z(i)]);
  q_.ITER = 0;
  std::fill(q_.C.begin(), q_.C.end(), 0.0);
  for (int i = 0; i < n_; ++i) c(i, i) = 1.0;
  std::fill(q_.U.begin(), q_.U.end(), 0.0);
  // The penalties need a positive start, since the tenfold raises in endOfIteration cannot lift
  // one from 0.
  std::fill(q_.R.begin(), q_.R.end(), 0.01);
  std::fill(q_.ACTIVE.begin(), q_.ACTIVE.end(), true);
  q_.STATE = NLPQL_VALUES_AND_GRADIENTS;
}

// Step B: factors from the values at the start point, fixed for the run.
void NlpqlStep::scaleFactors() {
  // A value of 400 gets the factor 1/20 and becomes 20, its root. Zero keeps the factor 1, which
  // avoids a division by zero.
  q_.FSCALE = q_.SCALF && q_.F != 0.0 ? 1.0 / std::sqrt(std::fabs(q_.F)) : 1.0;
  for (int j = 0; j < m_; ++j)
    q_.GSCALE[z(j)] = q_.SCALG[z(j)] && q_.G[z(j)] != 0.0 ? 1.0 / std::sqrt(std::fabs(q_.G[z(j)])) : 1.0;
}

// Step C, k the request digit: 1 values, 2 gradients, 3 both.
void NlpqlStep::takeOver(int k) {
  // Scaling is in place, so an answer may be taken over only once; a second pass would apply the
  // factors twice.
  if (k == 1 || k == 3) {
    q_.F *= q_.FSCALE;
    for (int j = 0; j < m_; ++j) q_.G[z(j)] *= q_.GSCALE[z(j)];
  }
  if (k == 2 || k == 3) {
    for (int i = 0; i < n_; ++i) q_.DF[z(i)] *= q_.FSCALE;
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < m_; ++j) dg(j, i) *= q_.GSCALE[z(j)];
  }
}

// GL = DF - V_lower + V_upper - Σ V_j ∇g_j: the lower bound's normal is e_i,
// the upper bound's -e_i.
void NlpqlStep::lagrangianGradient() {
  for (int i = 0; i < n_; ++i) {
    double s = q_.DF[z(i)] - q_.V[z(m_ + i)] + q_.V[z(m_ + n_ + i)];
    for (int j = 0; j < m_; ++j) s -= q_.V[z(j)] * dg(j, i);
    q_.GL[z(i)] = s;
  }
}

// Step D: the damped BFGS update with s = ALPHA·D.
void NlpqlStep::update() {
  // Uses the new DF and DG with the V of the last subproblem. GL0 was formed with the same V, so
  // GL - GL0 reflects only the move of X.
  lagrangianGradient();
  if (q_.METHOD == 2) {
    std::fill(q_.C.begin(), q_.C.end(), 0.0);
    for (int i = 0; i < n_; ++i) c(i, i) = 1.0;
    return;
  }
  double alpha = q_.ALPHA;
  // DCD was formed for the full step D; a step of ALPHA 0.5 turns 4 into 1. CD gets the factor
  // alpha just once, as it is linear in the step.
  double scs = alpha * alpha * q_.DCD;
  q_.DCD = scs;
  for (int i = 0; i < n_; ++i) q_.CD[z(i)] *= alpha;
  // A step of length zero carries no curvature information: C stays.
  if (!(scs > 0.0)) return;
  double sy = 0.0;
  for (int i = 0; i < n_; ++i) {
    q_.Y[z(i)] = q_.GL[z(i)] - q_.GL0[z(i)];
    sy += q_.D[z(i)] * q_.Y[z(i)];
  }
  sy *= alpha;
  // Keeps s'y positive for the root below and C positive definite. With scs 1 and sy -0.6, theta
  // is 0.5 and the new s'y is 0.5·(-0.6) + 0.5·1 = 0.2.
  if (sy < 0.2 * scs) {
    // Powell's damping: y := θy + (1-θ)Cs with s'y = 0.2·s'Cs afterwards.
    double theta = 0.8 * scs / (scs - sy);
    for (int i = 0; i < n_; ++i) q_.Y[z(i)] = theta * q_.Y[z(i)] + (1.0 - theta) * q_.CD[z(i)];
    sy = 0.2 * scs;
  }
  double rs = std::sqrt(scs);
  double ry = std::sqrt(sy);
  for (int i = 0; i < n_; ++i) {
    q_.CD[z(i)] /= rs;
    q_.Y[z(i)] /= ry;
  }
  // Only one triangle is computed and then mirrored, so C stays exactly symmetric.
  for (int i = 0; i < n_; ++i) {
    c(i, i) = c(i, i) - q_.CD[z(i)] * q_.CD[z(i)] + q_.Y[z(i)] * q_.Y[z(i)];
    for (int k = i + 1; k < n_; ++k) {
      double v = c(i, k) - q_.CD[z(i)] * q_.CD[z(k)] + q_.Y[z(i)] * q_.Y[z(k)];
      c(i, k) = v;
      c(k, i) = v;
    }
  }
}

// Step E. Returns false (RESCOD 4, STATE unchanged) when the subproblem is
// inconsistent also with the relaxed step bounds.
bool NlpqlStep::subproblem() {
  for (int i = 0; i < n_; ++i) {
    q_.DL[z(i)] = q_.XL[z(i)] - q_.X[z(i)];
    q_.DU[z(i)] = q_.XU[z(i)] - q_.X[z(i)];
    q_.DFQP[z(i)] = q_.DF[z(i)];
  }
  std::vector<int> iact(z(std::max(m_, n_)), 0);
  std::vector<double> w(z((3 * n_ * n_) / 2 + 10 * n_ + 1 + m_), 0.0);
  std::vector<double> b(z(m_));
  for (int j = 0; j < m_; ++j) b[z(j)] = -q_.G[z(j)];
  int mmax = std::max(1, m_);
  int nact = 0;
  int info = 0;
  double diag = 0.0;
  QLSOLVE(n_, m_, q_.ME, mmax, m_ + n_, m_ + 2 * n_, n_, true, q_.DG, b, q_.DFQP, q_.C, q_.DL, q_.DU, q_.D,
          nact, iact, info, diag, w, QL_VSMALL_SHARED);
  // The retry puts wide bounds on D but leaves DL and DU alone, because OPTTST below needs the
  // true distances. A step found this way may carry X past its bounds.
  if (info < 0) {
    std::vector<double> lo(z(n_), -kRelaxedStep);
    std::vector<double> hi(z(n_), kRelaxedStep);
    info = 0;
    QLSOLVE(n_, m_, q_.ME, mmax, m_ + n_, m_ + 2 * n_, n_, true, q_.DG, b, q_.DFQP, q_.C, lo, hi, q_.D, nact,
            iact, info, diag, w, QL_VSMALL_SHARED);
    if (info < 0) {
      q_.RESCOD = NLPQL_INCONSISTENT;
      return false;
    }
  }
  // iact holds 1-based positions in the layout of V, and w starts with their multipliers. Entries
  // not listed must be 0, hence the fill first.
  std::fill(q_.V.begin(), q_.V.end(), 0.0);
  for (int l = 0; l < nact; ++l) q_.V[z(iact[z(l)] - 1)] = w[z(l)];

  double dnorm = 0.0;
  for (int i = 0; i < n_; ++i) dnorm += q_.D[z(i)] * q_.D[z(i)];
  dnorm = std::sqrt(dnorm);
  // Limits the first trial step to length STPMAX: a limit of 2 with a norm of 8 gives 0.25. A
  // limit of 0 or less switches this off.
  q_.ALPHA0 = q_.STPMAX > 0.0 && dnorm > q_.STPMAX ? std::min(1.0, q_.STPMAX / dnorm) : 1.0;

  lagrangianGradient();
  q_.GL0 = q_.GL;
  q_.DFD = 0.0;
  q_.GLMAX = 0.0;
  for (int i = 0; i < n_; ++i) {
    q_.DFD += q_.DF[z(i)] * q_.D[z(i)];
    q_.GLMAX = std::max(q_.GLMAX, std::fabs(q_.GL0[z(i)]));
  }
  q_.X0 = q_.X;
  q_.U0 = q_.U;
  q_.DCD = 0.0;
  for (int i = 0; i < n_; ++i) {
    double s = 0.0;
    for (int k = 0; k < n_; ++k) s += c(i, k) * q_.D[z(k)];
    q_.CD[z(i)] = s;
    q_.DCD += q_.D[z(i)] * s;
  }
  // Violation in the caller's units, so the scale factor is divided out: -0.5 at factor 0.25 adds
  // 2. The first ME constraints count with either sign, the others only when negative.
  q_.CVIOL = 0.0;
  for (int j = 0; j < m_; ++j) {
    double gj = q_.G[z(j)];
    if (j < q_.ME || gj < 0.0) q_.CVIOL += std::fabs(gj / q_.GSCALE[z(j)]);
  }
  double t = std::fabs(q_.DFD);
  for (int j = 0; j < m_; ++j) t += std::fabs(q_.G[z(j)]) * std::fabs(q_.V[z(j)]);
  for (int i = 0; i < n_; ++i) t += std::fabs(q_.DL[z(i)]) * std::fabs(q_.V[z(m_ + i)]);
  for (int i = 0; i < n_; ++i) t += std::fabs(q_.DU[z(i)]) * std::fabs(q_.V[z(m_ + n_ + i)]);
  q_.OPTTST = t;
  return true;
}

void NlpqlStep::meritValueAndGradient() {
  std::span<const double> u(q_.U), r(q_.R);
  SQPMERIT(3, n_, q_.X, q_.XL, q_.XU, q_.ME, m_, q_.F, q_.DF, q_.G, q_.DG, u.subspan(0, z(m_)),
           u.subspan(z(m_), z(n_)), u.subspan(z(m_ + n_), z(n_)), r.subspan(0, z(m_)),
           r.subspan(z(m_), z(n_)), r.subspan(z(m_ + n_), z(n_)), q_.PHI0, q_.DPHI);
}

// The value goes to a local and not to PHI0, which must keep the merit at the start of the
// iteration for the line search to compare against.
double NlpqlStep::meritValue() {
  std::span<const double> u(q_.U), r(q_.R);
  double phi = 0.0;
  SQPMERIT(1, n_, q_.X, q_.XL, q_.XU, q_.ME, m_, q_.F, q_.DF, q_.G, q_.DG, u.subspan(0, z(m_)),
           u.subspan(z(m_), z(n_)), u.subspan(z(m_ + n_), z(n_)), r.subspan(0, z(m_)),
           r.subspan(z(m_), z(n_)), r.subspan(z(m_ + n_), z(n_)), phi, q_.DPHI);
  return phi;
}

// Starts from the saved X0 and U0, so a shorter trial replaces the previous one instead of adding
// to it. At alpha 1 the multipliers reach V.
void NlpqlStep::moveTo(double alpha) {
  for (int i = 0; i < n_; ++i) q_.X[z(i)] = q_.X0[z(i)] + alpha * q_.D[z(i)];
  for (int k = 0; k < k_; ++k) q_.U[z(k)] = q_.U0[z(k)] + alpha * (q_.V[z(k)] - q_.U0[z(k)]);
}

// Step F.
void NlpqlStep::endOfIteration() {
  ++q_.ITER;
  // CONV 2 accepts a small OPTTST alone, CONV 1 also needs CVIOL within CTOL; with other values
  // only the later exits end the run.
  if (q_.OPTTST <= q_.ACC && (q_.CONV == 2 || (q_.CONV == 1 && q_.CVIOL <= q_.CTOL))) {
    q_.RESCOD = 0;
    q_.STATE = NLPQL_START;
    return;
  }
  if (q_.ITER > q_.MAXIT) {
    q_.RESCOD = NLPQL_ITERATION_LIMIT;
    return;
  }
  double factor = q_.DCD > kNegligibleCurvature ? (2.0 * m_) / (q_.DCD + 1.0) : kPenaltyLimit;
  for (int k = 0; k < k_; ++k) {
    double dv = q_.V[z(k)] - q_.U[z(k)];
    double rk = q_.R[z(k)];
    // The second term lets large penalties fall: 10000 at ITER 5 drops to 100·5 = 500 unless the
    // multiplier term is larger. A penalty below ITER squared is not reduced.
    q_.R[z(k)] = std::max(std::min(kPenaltyLimit, factor * dv * dv), std::min(rk, std::sqrt(rk) * q_.ITER));
  }
  // The merit depends on R, so value and slope are recomputed after each raise. The loop ends with
  // a negative slope, or without descent once no penalty lies between 0 and the limit.
  for (;;) {
    meritValueAndGradient();
    double slope = 0.0;
    for (int i = 0; i < n_; ++i) slope += q_.DPHI[z(i)] * q_.D[z(i)];
    for (int k = 0; k < k_; ++k) slope += q_.DPHI[z(n_ + k)] * (q_.V[z(k)] - q_.U[z(k)]);
    q_.SLOPE = slope;
    if (slope < 0.0) break;
    bool room = false;
    for (int k = 0; k < k_; ++k) {
      q_.R[z(k)] = std::min(10.0 * q_.R[z(k)], kPenaltyLimit);
      if (q_.R[z(k)] > 0.0 && q_.R[z(k)] < kPenaltyLimit) room = true;
    }
    if (!room) {
      q_.RESCOD = NLPQL_NO_DESCENT;
      return;
    }
  }
  q_.SLOPEL = q_.SLOPE;
  q_.NTRIAL = 0;
  q_.ALPHA = q_.ALPHA0;
  moveTo(q_.ALPHA);
  q_.STATE = NLPQL_VALUES;
}

// Step G. A line search ends after MAXFUN trial points: with gradients
// whose error outweighs the merit function's slope along the direction (near
// the optimum, with differenced gradients) no shorter step passes the test
// until the step has shrunk to nothing, hundreds of trials later.
void NlpqlStep::lineSearch() {
  ++q_.NTRIAL;
  const bool spent = q_.NTRIAL >= q_.MAXFUN;
  if (q_.RESCOD == NLPQL_EVALUATION_FAILED) {
    if (q_.MAXFUN <= 1 || spent) {
      q_.RESCOD = NLPQL_LINE_SEARCH;
      return;
    }
    q_.ALPHA *= 0.2;
    moveTo(q_.ALPHA);
    // Must be cleared, or the next call would take the new trial for another failure.
    q_.RESCOD = 0;
    q_.STATE = NLPQL_VALUES;
    return;
  }
  takeOver(1);
  if (q_.MAXFUN <= 1) {
    q_.RESCOD = NLPQL_LINE_SEARCH;
    return;
  }
  q_.PHITRY = meritValue();
  // SLOPE is negative, so the merit must fall by at least a small share of it: with SLOPE -2, by
  // 0.0002.
  if (q_.PHITRY - q_.PHI0 > q_.SLOPE / 10000.0) {
    if (q_.MAXFUN <= 2 || spent) {
      q_.RESCOD = NLPQL_LINE_SEARCH;
      return;
    }
    // Minimum of the parabola through both merit values and the slope: SLOPE -2 and a rise of 2
    // give 0.25. The denominator is negative here because the test above failed; the floor 0.1
    // prevents too sharp a cut.
    double t = 0.5 * q_.SLOPE / (q_.SLOPE - q_.PHITRY + q_.PHI0);
    q_.ALPHA *= std::max(0.1, t);
    q_.SLOPE = q_.SLOPEL * q_.ALPHA;
    moveTo(q_.ALPHA);
    q_.STATE = NLPQL_VALUES;
    return;
  }
  for (int j = q_.ME; j < m_; ++j)
    if (q_.V[z(j)] == 0.0 && q_.G[z(j)] > q_.ACC) q_.ACTIVE[z(j)] = false;
  // At least one constraint stays flagged: if all were cleared, the one with the smallest G is set
  // again.
  if (m_ >= 1 && std::none_of(q_.ACTIVE.begin(), q_.ACTIVE.end(), [](bool a) { return a; })) {
    int best = 0;
    for (int j = 1; j < m_; ++j)
      if (q_.G[z(j)] - q_.ACC < q_.G[z(best)] - q_.ACC) best = j;
    q_.ACTIVE[z(best)] = true;
  }
  q_.STATE = NLPQL_GRADIENTS;
}

}  // namespace

// The step object lasts for one call and holds only a reference and the dimensions, so the same
// run must be passed each time.
void NLPQLRC(NlpqlRun& run) {
  NlpqlStep step(run);
  step.run();
}

}  // namespace kestra
