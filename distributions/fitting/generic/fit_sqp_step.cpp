// The optimiser of the generic fit: a sequential quadratic programming method of Schittkowski's
// kind (NLPQL) in reverse communication.
#include "distributions/fitting/generic/fit_sqp_step.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "optimisers/ql_solve.hpp"
#include "optimisers/sqp_merit.hpp"

namespace kestra {
namespace {

using std::size_t;

// Runs the optimiser as a machine that stops whenever it needs the caller. FITSQP builds a Step
// around the caller's SqpProblem and picks the method by IREQ: start asks for the first values,
// newDirection solves the quadratic subproblem, endIteration tests for convergence and opens the
// line search, resumeLineSearch judges one trial after another, and update renews BMAT and goes on
// to newDirection. All state that must outlive a call lies in SqpProblem. An ISTAT of 1 on entry
// reports that the evaluation asked for has failed.
constexpr double kPenaltyCap = 1e9;
constexpr double kTinyCurvature = 4.930380657631324e-32;  // 2^-104
constexpr double kRelaxedStep = 1e5;

size_t z(int n) { return static_cast<size_t>(std::max(n, 0)); }

class Step {
 public:
  explicit Step(SqpProblem& p) : p_(p), n_(z(p.N)), m_(z(p.M)), me_(z(p.ME)), m1_(z(p.M1)) {}

  // The start point is pulled into its bounds, because FITTRP keeps trial points inside only when
  // it sets out from inside. BMAT begins as the unit matrix, so with no constraint or bound in
  // force the first direction is the negative gradient.
  void start(int& IREQ) {
    for (size_t i = 0; i < n_; ++i) p_.XVAR[i] = std::min(p_.XUPP[i], std::max(p_.XLOW[i], p_.XVAR[i]));
    p_.ITER = 0;
    std::fill(p_.BMAT.begin(), p_.BMAT.end(), 0.0);
    for (size_t i = 0; i < n_; ++i) p_.BMAT[i + i * n_] = 1.0;
    std::fill(p_.UMUL.begin(), p_.UMUL.end(), 0.0);
    std::fill(p_.RPEN.begin(), p_.RPEN.end(), 0.01);
    for (size_t j = 0; j < m_; ++j) p_.ACTIVE[j] = 1;
    IREQ = 13;
  }

  void newDirection(int& IREQ, int& ISTAT) {
    for (size_t i = 0; i < n_; ++i) {
      // The unknown of the subproblem is the step, not the point: with XLOW = 0 and XVAR = 3 the
      // step may go down to -3.
      p_.DLOW[i] = p_.XLOW[i] - p_.XVAR[i];
      p_.DUPP[i] = p_.XUPP[i] - p_.XVAR[i];
      p_.DFQP[i] = p_.DFOBJ[i];
    }
    std::vector<double> b(std::max<size_t>(m_, 1), 0.0);
    // The linearised condition g + grad g·d >= 0 is handed over as grad g·d >= -g; a constraint
    // violated by 0.5 asks for a rise of at least 0.5.
    for (size_t j = 0; j < m_; ++j) b[j] = -p_.GVAL[j];
    std::vector<int> iact(std::max<size_t>({m_, n_, 1}) + m_ + 2 * n_, 0);
    const int lw = std::max(3 * p_.N * p_.N / 2 + 10 * p_.N + p_.M + 1, qlWorkLength(p_.N, p_.M, p_.N));
    std::vector<double> war(z(lw), 0.0);
    int nact = 0, info = 0;
    double diag = 0.0;
    solve(b, iact, war, nact, info, diag, p_.DLOW, p_.DUPP);
    if (info < 0) {
      // Once more without the variable bounds: the line search keeps the
      // trial points inside them.
      std::vector<double> lo(n_, -kRelaxedStep), up(n_, kRelaxedStep);
      info = 0;
      solve(b, iact, war, nact, info, diag, lo, up);
    }
    if (info < 0) {
      ISTAT = 4;
    } else {
      std::fill(p_.VMUL.begin(), p_.VMUL.end(), 0.0);
      // The solver names its active constraints from 1 in the order of VMUL. With M = 1 and N = 2,
      // number 3 is the lower bound of the second variable. The rest keep 0, which accept reads as
      // not in force.
      for (size_t k = 0; k < z(nact); ++k) {
        const int c = iact[k];
        if (c >= 1 && z(c) <= p_.VMUL.size()) p_.VMUL[z(c - 1)] = war[k];
      }
    }
    double norm = 0.0;
    for (size_t i = 0; i < n_; ++i) norm += p_.DIR[i] * p_.DIR[i];
    norm = std::sqrt(norm);
    // Keeps the first trial step within the length STPMAX: a direction of length 10 with STPMAX =
    // 4 starts at 0.4.
    p_.ALPINI = (p_.STPMAX > 0.0 && norm > p_.STPMAX) ? p_.STPMAX / norm : 1.0;
    // Taken at the old point with the new multipliers. The method update forms it again at the
    // accepted point with the same VMUL, so the difference shows the curvature alone.
    lagrangianGradient(p_.GLAG);
    p_.GLAG0 = p_.GLAG;
    p_.XOLD = p_.XVAR;
    p_.UOLD = p_.UMUL;
    p_.SBS = 0.0;
    for (size_t i = 0; i < n_; ++i) {
      double s = 0.0;
      for (size_t k = 0; k < n_; ++k) s += p_.BMAT[i + k * n_] * p_.DIR[k];
      p_.BSVEC[i] = s;
      p_.SBS += p_.DIR[i] * s;
    }
    double convio = 0.0, optkt = 0.0;
    for (size_t j = 0; j < m_; ++j) {
      const double g = p_.GVAL[j];
      if (j < me_ || g < 0.0) convio += std::fabs(g);
      optkt += std::fabs(g) * std::fabs(p_.VMUL[j]);
    }
    double slope = 0.0;
    for (size_t i = 0; i < n_; ++i) {
      slope += p_.DFOBJ[i] * p_.DIR[i];
      optkt += std::fabs(p_.XLOW[i] - p_.XVAR[i]) * std::fabs(p_.VMUL[m_ + i]);
      optkt += std::fabs(p_.XUPP[i] - p_.XVAR[i]) * std::fabs(p_.VMUL[m_ + n_ + i]);
    }
    p_.OPTKT = optkt + std::fabs(slope);
    p_.CONVIO = convio;
    IREQ = 5;
  }

  void endIteration(int& IREQ, int& ISTAT) {
    ++p_.ITER;
    if (p_.OPTKT <= p_.ACC && p_.CONVIO <= p_.VIOTOL) {
      IREQ = 0;
      ISTAT = 0;
      return;
    }
    if (p_.ITER > p_.MAXIT) {
      ISTAT = 1;
      return;
    }
    const double c = p_.SBS > kTinyCurvature ? 2.0 * p_.M / (p_.SBS + 1.0) : kPenaltyCap;
    for (size_t j = 0; j < p_.RPEN.size(); ++j) {
      const double dv = p_.VMUL[j] - p_.UMUL[j];
      const double r = p_.RPEN[j];
      // A penalty rises with the change of its multiplier: M = 3, SBS = 1 and dv = 2 give 3 · 4 =
      // 12. It can fall only while its root exceeds ITER: 10000 in iteration 2 may drop to 200,
      // but 0.01 stays.
      p_.RPEN[j] = std::max(std::min(kPenaltyCap, c * dv * dv), std::min(r, p_.ITER * std::sqrt(r)));
    }
    for (;;) {
      merit(3, p_.XVAR, p_.UOLD, p_.PHI0);
      double slope = 0.0;
      for (size_t i = 0; i < n_; ++i) slope += p_.DPHI[i] * p_.DIR[i];
      for (size_t j = 0; j < p_.VMUL.size(); ++j) slope += p_.DPHI[n_ + j] * (p_.VMUL[j] - p_.UOLD[j]);
      if (slope < 0.0) break;
      bool open = false;
      // Raising the penalties is what can turn the slope negative. The loop is bound to end, as
      // each pass multiplies by ten up to the cap, and a penalty of 0, which cannot grow, does not
      // count as open.
      for (double& r : p_.RPEN) {
        r = std::min(10.0 * r, kPenaltyCap);
        if (r > 0.0 && r < kPenaltyCap) open = true;
      }
      if (!open) {
        ISTAT = 3;
        return;
      }
    }
    p_.phi0 = p_.PHI0;
    p_.ALPHA = p_.ALPINI;
    p_.a0 = 0.0;
    p_.evaluations = 0;
    p_.stepLimit = false;
    p_.phase = 2;
    trialPoint();
    IREQ = 1;
  }

  void resumeLineSearch(int& IREQ, int& ISTAT) {
    if (++p_.evaluations >= p_.MAXFUN) {
      ISTAT = 2;
      return;
    }
    if (ISTAT == 1) {
      // A point without a value is answered by a step of a fifth, 1 to 0.2 to 0.04, and ISTAT is
      // cleared, or it would be taken for a result.
      p_.ALPHA *= 0.2;
      trialPoint();
      IREQ = 1;
      ISTAT = 0;
      return;
    }
    merit(1, p_.XVAR, p_.UMUL, p_.PHI);
    if (p_.phase == 2) {
      p_.a1 = p_.ALPHA;
      p_.phi1 = p_.PHI;
      p_.tol = p_.ALPHA / 10.0;
      if (p_.phi1 >= p_.phi0) return bracket(p_.a0, p_.a1, p_.phi0, p_.phi1, IREQ);
      return expand(IREQ, ISTAT);
    }
    if (p_.phase == 3) {
      if (p_.stepLimit) return accept(IREQ);
      p_.phi2 = p_.PHI;
      if (p_.phi2 >= p_.phi1) return bracket(p_.a0, p_.a2, p_.phi0, p_.phi2, IREQ);
      // The window moves on by one trial. From a first step of 1 with STPMAX = 4 the trials are 1,
      // 2 and 4 while the merit falls, the last being the limit.
      p_.a0 = p_.a1;
      p_.phi0 = p_.phi1;
      p_.a1 = p_.a2;
      p_.phi1 = p_.phi2;
      return expand(IREQ, ISTAT);
    }
    search(false, IREQ);
  }

  void update(int& IREQ, int& ISTAT) {
    lagrangianGradient(p_.GLAG);
    for (size_t i = 0; i < n_; ++i) p_.YVEC[i] = p_.GLAG[i] - p_.GLAG0[i];
    const double alpha = p_.ALPHA;
    p_.SBS = alpha * alpha * p_.SBS;
    for (double& v : p_.BSVEC) v *= alpha;
    double sy = 0.0;
    for (size_t i = 0; i < n_; ++i) sy += alpha * p_.DIR[i] * p_.YVEC[i];
    const double sbs = p_.SBS;
    // A step cut to nothing at a bound carries no curvature: B stays.
    if (alpha != 0.0 && sbs > 0.0 && std::isfinite(sbs)) {
      if (sy < 0.2 * sbs) {
        // Powell's damping mixes Bs into y until s'y is a fifth of s'Bs, which keeps BMAT positive
        // definite. With sbs = 1 and sy = -1, theta is 0.4 and the new sy 0.2.
        const double theta = 0.8 * sbs / (sbs - sy);
        sy = 0.0;
        for (size_t i = 0; i < n_; ++i) {
          p_.YVEC[i] = theta * p_.YVEC[i] + (1.0 - theta) * p_.BSVEC[i];
          sy += alpha * p_.DIR[i] * p_.YVEC[i];
        }
      }
      if (sy > 0.0 && std::isfinite(sy)) {
        const double rs = 1.0 / std::sqrt(sbs), ry = 1.0 / std::sqrt(sy);
        for (size_t k = 0; k < n_; ++k) {
          for (size_t i = 0; i <= k; ++i) {
            const double bs = (p_.BSVEC[i] * rs) * (p_.BSVEC[k] * rs);
            const double yy = (p_.YVEC[i] * ry) * (p_.YVEC[k] * ry);
            p_.BMAT[i + k * n_] += yy - bs;
            p_.BMAT[k + i * n_] = p_.BMAT[i + k * n_];
          }
        }
      }
    }
    newDirection(IREQ, ISTAT);
  }

 private:
  void solve(std::vector<double>& b, std::vector<int>& iact, std::vector<double>& war, int& nact, int& info,
             double& diag, const std::vector<double>& lo, const std::vector<double>& up) {
    QLSOLVE(p_.N, p_.M, p_.ME, p_.M1, p_.N + p_.M, p_.M + 2 * p_.N, p_.N, true, p_.DGVAL, b, p_.DFQP, p_.BMAT,
            lo, up, p_.DIR, nact, iact, info, diag, war, QL_VSMALL_SHARED);
  }

  // GLAG(i) = DFOBJ(i) - sum over the constraints of VMUL(j)·DGVAL(j, i).
  void lagrangianGradient(std::vector<double>& out) {
    for (size_t i = 0; i < n_; ++i) {
      double s = p_.DFOBJ[i];
      // The bound multipliers are left out: the gradient of a bound is constant, so its term would
      // cancel in GLAG - GLAG0.
      for (size_t j = 0; j < m_; ++j) s -= p_.VMUL[j] * p_.DGVAL[j + i * m1_];
      out[i] = s;
    }
  }

  void merit(int mode, const std::vector<double>& x, const std::vector<double>& u, double& phi) {
    const std::span<const double> us(u), rs(p_.RPEN);
    SQPMERIT(mode, p_.N, x, p_.XLOW, p_.XUPP, p_.ME, p_.M, p_.FOBJ, p_.DFOBJ,
             std::span<const double>(p_.GVAL).first(m_), std::span<const double>(p_.DGVAL).first(m_ * n_),
             us.first(m_), us.subspan(m_, n_), us.subspan(m_ + n_, n_), rs.first(m_), rs.subspan(m_, n_),
             rs.subspan(m_ + n_, n_), phi, p_.DPHI);
  }

  void trialPoint() {
    // This must come first, since it may shorten ALPHA, and the multipliers have to move by the
    // same fraction as the point.
    FITTRP(p_.XOLD, p_.ALPHA, p_.N, p_.DIR, p_.XLOW, p_.XUPP, p_.XVAR);
    for (size_t j = 0; j < p_.UMUL.size(); ++j)
      p_.UMUL[j] = p_.UOLD[j] + p_.ALPHA * (p_.VMUL[j] - p_.UOLD[j]);
  }

  void expand(int& IREQ, int& ISTAT) {
    p_.a2 = 2.0 * p_.a1;
    if (p_.a2 >= p_.STPMAX) {
      p_.ALPHA = p_.STPMAX;
      p_.stepLimit = true;
    } else {
      p_.ALPHA = p_.a2;
    }
    p_.phase = 3;
    trialPoint();
    IREQ = 1;
    ISTAT = 0;
  }

  void bracket(double lo, double hi, double flo, double fhi, int& IREQ) {
    p_.phase = 4;
    p_.left = lo;
    p_.right = hi;
    p_.phiLeft = flo;
    p_.phiRight = fhi;
    search(true, IREQ);
  }

  void search(bool fresh, int& IREQ) {
    p_.tol = std::min(p_.tol, p_.ALPHA / 10.0);
    if (fresh) p_.searchStatus = 0;
    FITLNS(p_.left, p_.right, p_.phiLeft, p_.phiRight, p_.ALPHA, p_.PHI, p_.tol, p_.searchRecord,
           p_.searchStatus);
    if (p_.searchStatus > 0) {
      trialPoint();
      IREQ = 1;
      return;
    }
    // FITLNS leaves ALPHA at the abscissa last asked for, so the accepted point is the one whose
    // values the caller has just supplied.
    accept(IREQ);
  }

  void accept(int& IREQ) {
    for (size_t j = me_; j < m_; ++j) {
      if (p_.GVAL[j] > p_.ACC && p_.VMUL[j] == 0.0) p_.ACTIVE[j] = 0;
    }
    // At least one constraint stays active; when all were dropped, the one with the smallest
    // value, nearest to violation, is taken back.
    if (m_ > 0 && std::none_of(p_.ACTIVE.begin(), p_.ACTIVE.begin() + static_cast<std::ptrdiff_t>(m_),
                               [](int a) { return (a & 1) != 0; })) {
      size_t best = 0;
      for (size_t j = 1; j < m_; ++j) {
        if (p_.GVAL[j] < p_.GVAL[best]) best = j;
      }
      p_.ACTIVE[best] = 1;
    }
    IREQ = 2;
  }

  SqpProblem& p_;
  size_t n_, m_, me_, m1_;
};

}  // namespace

// M1 is at least 1, so that the constraint arrays have a row even for M = 0. It is computed from
// M, which relies on the members' order of declaration.
SqpProblem::SqpProblem(int nvar, int ncon, int nceq)
    : N(std::max(nvar, 0)),
      M(std::max(ncon, 0)),
      ME(std::clamp(nceq, 0, std::max(ncon, 0))),
      M1(std::max(M, 1)) {
  const size_t n = z(N), m1 = z(M1), mn = z(M + 2 * N);
  XVAR.assign(n, 0.0);
  XLOW.assign(n, 0.0);
  XUPP.assign(n, 0.0);
  DFOBJ.assign(n, 0.0);
  GVAL.assign(m1, 0.0);
  DGVAL.assign(m1 * n, 0.0);
  UMUL.assign(mn, 0.0);
  ACTIVE.assign(m1, 1);
  BMAT.assign(n * n, 0.0);
  RPEN.assign(mn, 0.0);
  VMUL.assign(mn, 0.0);
  UOLD.assign(mn, 0.0);
  // First N derivatives by the variables, then M + 2N by the multipliers; endIteration reads them
  // in that order.
  DPHI.assign(z(M + 3 * N), 0.0);
  for (auto* v : {&DIR, &DLOW, &DUPP, &DFQP, &GLAG, &GLAG0, &XOLD, &YVEC, &BSVEC}) v->assign(n, 0.0);
}

void FITTRP(const std::vector<double>& X0, double& ALPHA, int N, const std::vector<double>& D,
            const std::vector<double>& XL, const std::vector<double>& XU, std::vector<double>& X) {
  const size_t n = z(N);
  for (size_t i = 0; i < n; ++i) X[i] = X0[i] + ALPHA * D[i];
  bool changed = false;
  for (size_t i = 0; i < n; ++i) {
    double t = 0.0;
    bool cut = false;
    if (X[i] < XL[i] && D[i] != 0.0) {
      // The step to the bound: X0 = 1, D = -2 and XL = 0 give 0.5 in place of ALPHA = 1.
      t = (XL[i] - X0[i]) / D[i];
      cut = true;
    } else if (X[i] > XU[i] && D[i] != 0.0) {
      t = (XU[i] - X0[i]) / D[i];
      cut = true;
    }
    if (!cut) continue;
    const double a = ALPHA > 0.0 ? std::min(ALPHA, t) : std::max(ALPHA, t);
    if (a != ALPHA) changed = true;
    ALPHA = a;
  }
  // All coordinates are formed again with the common ALPHA, or the point would leave the search
  // direction.
  if (changed) {
    for (size_t i = 0; i < n; ++i) X[i] = X0[i] + ALPHA * D[i];
  }
}

void FITSQP(SqpProblem& p, int& IREQ, int& ISTAT) {
  Step step(p);
  switch (IREQ) {
    case 0:
      step.start(IREQ);
      return;
    case 13:
    case 2: {
      // A failed evaluation here ends the run once the step is made with the
      // values held.
      const int entry = ISTAT;
      ISTAT = 0;
      if (IREQ == 2) {
        step.update(IREQ, ISTAT);
      } else {
        step.newDirection(IREQ, ISTAT);
      }
      if (ISTAT == 0) ISTAT = entry;
      return;
    }
    case 5:
      step.endIteration(IREQ, ISTAT);
      return;
    case 1:
      step.resumeLineSearch(IREQ, ISTAT);
      return;
    default:
      step.start(IREQ);
      return;
  }
}

}  // namespace kestra
