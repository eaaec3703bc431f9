// The generic fit.
#include "distributions/fitting/generic/fit_driver.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/fitting/generic/fit_objective.hpp"
#include "distributions/fitting/generic/fit_sqp_step.hpp"

namespace kestra {
namespace {

using std::size_t;

// Counts over the whole FITOPD call; recording a better iterate does not reset it, so the loop
// cannot restart without end.
constexpr int kMostFailures = 10;

// The best iterate reported so far, with its values and gradients. It outlives a restart, and its
// contents mean nothing until recorded is true.
struct BestPoint {
  bool recorded = false;
  std::vector<double> XVAR, DFOBJ, GVAL, DGVAL;
  std::vector<int> ACTIVE, flags;
  double FOBJ = 0.0, OPTKT = 0.0, CONVIO = 0.0;
};

void record(const SqpProblem& p, const std::vector<int>& flags, BestPoint& b) {
  b.recorded = true;
  b.XVAR = p.XVAR;
  b.DFOBJ = p.DFOBJ;
  b.GVAL = p.GVAL;
  b.DGVAL = p.DGVAL;
  b.ACTIVE = p.ACTIVE;
  b.flags = flags;
  b.FOBJ = p.FOBJ;
  b.OPTKT = p.OPTKT;
  b.CONVIO = p.CONVIO;
}

}  // namespace

// Reverse communication: FITSQP returns a request in IREQ, the loop evaluates at p.XVAR and calls
// it again, until IREQ comes back 0. XOPT and the constraint arrays are written only after that,
// from the optimiser's final point.
void FITOPD(const FITCOM& state, int NVAR, int NCON, int NCEQ, std::span<const double> XSTART,
            std::span<const double> XLOW, std::span<const double> XUPP, std::span<double> XOPT,
            std::span<double> GCON, std::span<double> DGCON, std::span<int> ACTCON, int& ISTAT) {
  SqpProblem p(NVAR, NCON, NCEQ);
  const auto n = static_cast<size_t>(p.N);
  const auto m = static_cast<size_t>(p.M);
  for (size_t i = 0; i < n; ++i) {
    p.XLOW[i] = XLOW[i];
    p.XUPP[i] = XUPP[i];
    // A start outside its bounds is moved to the nearer one: 12 within [5, 10] becomes 10.
    p.XVAR[i] = std::min(XUPP[i], std::max(XLOW[i], XSTART[i]));
  }
  std::vector<int> flags(static_cast<size_t>(p.M1), 1);
  std::vector<double> gradient(n, 0.0);
  BestPoint best;
  int IREQ = 0, failures = 0;
  for (;;) {
    FITSQP(p, IREQ, ISTAT);
    flags = p.ACTIVE;
    if (ISTAT > 0) {
      // A run that never recorded an iterate has nothing to restart from or
      // to return; the tenth failure is no solution either.
      if (++failures >= kMostFailures || !best.recorded) {
        ISTAT = 1;
        return;
      }
      // IREQ 0 makes the next call a new start from the best point, with the iteration count at
      // zero.
      IREQ = 0;
      ISTAT = 0;
      p.ITER = 0;
      p.XVAR = best.XVAR;
      continue;
    }
    if (IREQ == 5) {
      // Violation decides only between equal OPTKT: 0.01 replaces 0.02 however much it violates
      // the constraints.
      if (!best.recorded || p.OPTKT < best.OPTKT || (p.OPTKT == best.OPTKT && p.CONVIO < best.CONVIO)) {
        record(p, flags, best);
      }
      continue;
    }
    if (IREQ == 0) break;
    if (std::any_of(p.XVAR.begin(), p.XVAR.end(), [](double v) { return std::isnan(v); })) {
      ISTAT = 1;
      return;
    }
    // The last digit selects the work: 1 values, 2 gradients, 3 both, values first.
    const int k = IREQ % 10;
    const auto serve = [&](bool values) {
      int st = 0;
      if (values) {
        double f = p.FOBJ;
        FITOBJ(state, p.M, p.XVAR, flags, f, p.GVAL, st);
        p.FOBJ = f;
      } else {
        FITOBG(state, p.M, p.M1, p.XVAR, p.ACTIVE, gradient, p.DGVAL, st);
        p.DFOBJ = gradient;
      }
      return st;
    };
    int st = 0;
    if (k == 1 || k == 3) st = serve(true);
    if (k == 3 && (st == 2 || st == 11)) {
      ISTAT = st;
      return;
    }
    if (k == 2 || k == 3) st = serve(false);
    if (st == 2 || st == 11) {
      ISTAT = st;
      return;
    }
    // Statuses 2 and 11 have ended the fit above; another non-zero one is handed to the next
    // FITSQP call as 1.
    ISTAT = st != 0 ? 1 : 0;
  }
  for (size_t i = 0; i < n; ++i) XOPT[i] = p.XVAR[i];
  const auto m1 = static_cast<size_t>(p.M1);
  for (size_t j = 0; j < m; ++j) {
    GCON[j] = p.GVAL[j];
    ACTCON[j] = (p.ACTIVE[j] & 1) != 0 ? 1 : 0;
    // Transposes from row stride M1 to NVAR: with M1 3 and NVAR 2, the element j = 1, k = 1 moves
    // from DGVAL[4] to DGCON[3].
    for (size_t k = 0; k < n; ++k) DGCON[k + j * n] = p.DGVAL[j + k * m1];
  }
  ISTAT = 0;
}

void FITGEN(FITCOM& state, int& ISTAT) {
  ISTAT = 0;
  const int nvar = state.FCNFIT;
  const auto n = static_cast<size_t>(std::max(nvar, 0));
  const auto ncon = static_cast<size_t>(std::max(state.FCNCON, 0));
  std::vector<double> scaled(n, 0.0);
  for (size_t k = 0; k < n; ++k) {
    const double p0 = state.FCPARM[static_cast<size_t>(state.FCLIST[k] - 1)];
    // A zero start cannot serve as a scale, so this variable stays unscaled, starting at 0 with
    // its bounds as given.
    if (p0 == 0.0) continue;
    scaled[k] = 10.0;
    double lo = state.FCBLOW[k] * 10.0 / p0, up = state.FCBUPP[k] * 10.0 / p0;
    // Dividing by a negative start reverses the bounds: -2 within [-4, -1] gives 20 and 5, swapped
    // to [5, 20].
    if (p0 < 0.0) std::swap(lo, up);
    state.FCBLOW[k] = lo;
    state.FCBUPP[k] = up;
  }
  const std::vector<double> start = scaled;
  std::vector<int> active(ncon, 0);
  std::vector<double> gcon(ncon, 0.0), dgcon(ncon * n, 0.0);
  FITOPD(state, nvar, state.FCNCON, state.FCNCEQ, start, std::span<const double>(state.FCBLOW).first(n),
         std::span<const double>(state.FCBUPP).first(n), scaled, gcon, dgcon, active, ISTAT);
  if (ISTAT != 0) {
    MSGPUT("Optimizer failed to reach a solution.");
    MSGADDTXT(1, "Please supply suitable initial values and");
    MSGADDTXT(1, "bounds on parameters to be fitted.");
    MSGUSE(2);
    ISTAT = 1;
    return;
  }
  for (size_t k = 0; k < n; ++k) {
    double& p = state.FCPARM[static_cast<size_t>(state.FCLIST[k] - 1)];
    // FCPARM still holds the start value here, which is the scale to undo: start 2 and result 15
    // give 3. The zero test must match the one made when scaling.
    p = p != 0.0 ? scaled[k] * p / 10.0 : scaled[k];
  }
}

}  // namespace kestra
