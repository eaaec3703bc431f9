// The preparation of a fit.
#include "distributions/fitting/fit_preparation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/input_sequence_setup.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

// Refusals of the preparation carry this severity, one above the severity 1 that refuseFit gives
// the per-distribution fits.
constexpr int kPreparationSeverity = 2;

// Positions here count from 1 as in LISTA. A 0 or a -1 (the mark of the argument in a constraint)
// would wrap to a huge index, so callers must rule those out first.
std::size_t at(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

void reportNoMemory(int& ISTAT) {
  MSGPUT("Not enough memory: Reduce the number of points");
  MSGUSE(kPreparationSeverity);
  ISTAT = 1;
}

// Builds one sentence from the parts, such as "Parameter, name, violates theoretical lower bound:
// -1 < 0", and fails the preparation. The bound shown is the registered one, not the shifted one
// kept in the state.
void reportFixedOutside(int param, double value, bool below, double bound, int& ISTAT) {
  std::string name;
  int status = 0;
  DISNAM(param, name, status);
  MSGPUT("Parameter");
  MSGADDTXT(1, name);
  MSGADDTXT(1, below ? "violates theoretical lower bound:" : "violates theoretical upper bound:");
  MSGADDDBL(1, value, "Pretty", 4);
  MSGADDTXT(1, below ? "<" : ">");
  MSGADDDBL(1, bound, "Pretty", 4);
  MSGUSE(kPreparationSeverity);
  ISTAT = 1;
}

// The constraints of the input sequence that apply to the distribution, and
// of those the ones that involve a fitted parameter, equalities first.
void collectConstraints(FITCOM& state, std::span<const int> LISTA, int NFIT, int& ISTAT) {
  std::array<int, MDISCO> clist{};
  int nci = 0;
  int status = 0;
  DISCIQ(state.FCINSQ, nci, clist, status);
  if (status != 0 || nci < 0 || nci > kMaxFitConstraints) {
    ISTAT = 1;
    return;
  }
  std::array<int, kMaxFitConstraints> equalities{}, inequalities{};
  int neq = 0, nin = 0;
  // j is the place of the constraint in the input sequence and icon its registry number. FCCNUM
  // and FCCDRV are indexed by j, and FCCORD stores j, so the number is reached through FCCNUM.
  for (int j = 1; j <= nci; ++j) {
    const int icon = clist[at(j)];
    std::array<int, MDISRS> dists{};
    int nd = 0;
    DISCDI(icon, nd, dists, status);
    if (status != 0) {
      ISTAT = 1;
      return;
    }
    // An empty list of distributions means that the constraint holds for whichever distribution is
    // fitted.
    bool applies = nd <= 0;
    for (int t = 0; t < nd && t < static_cast<int>(dists.size()); ++t)
      applies = applies || dists[at(t + 1)] == state.FCDIST;
    if (!applies) continue;
    state.FCCNUM[at(j)] = icon;
    std::array<int, 1> one{icon}, fun{}, op{}, argFlag{};
    DISFOX(one, fun, op, argFlag, status);
    if (status != 0) {
      ISTAT = 1;
      return;
    }
    std::array<int, MDISPM> ipos{};
    int np = 0;
    DISCOP(state.FCINSQ, j, np, ipos, status);
    if (status != 0 || np < 0 || np > MDISPM) {
      ISTAT = 1;
      return;
    }
    const std::span<const int> positions(ipos.data(), static_cast<std::size_t>(np));
    state.FCCDRV[at(j)] = 0.0;
    // The function involves the argument, so its derivative with respect to it is kept. It is
    // taken at argument 0 and at the parameters now in FCPARM, and the entry wanted is the one
    // whose position is -1.
    if (argFlag[0] == 1) {
      std::array<double, MDISPM> derivatives{};
      DISDCO(icon, positions,
             std::span<const double>(state.FCPARM.data(), static_cast<std::size_t>(state.FCNPAR)), 0.0,
             derivatives, status);
      if (status != 0) {
        ISTAT = 1;
        return;
      }
      for (int t = 0; t < np; ++t) {
        if (positions[at(t + 1)] == -1) {
          state.FCCDRV[at(j)] = derivatives[at(t + 1)];
          break;
        }
      }
    }
    // A constraint on fixed parameters alone cannot be influenced by the fit, so it stays out of
    // FCCORD, though its number is already in FCCNUM. The test p != -1 keeps the argument from
    // counting as a parameter.
    bool onFitted = false;
    for (const int p : positions) {
      for (int k = 1; k <= NFIT && p != -1; ++k) onFitted = onFitted || LISTA[at(k)] == p;
    }
    if (!onFitted) continue;
    if (op[0] == DIS_OP_EQ) {
      equalities[static_cast<std::size_t>(neq++)] = j;
    } else if (op[0] == DIS_OP_GT || op[0] == DIS_OP_GE) {
      inequalities[static_cast<std::size_t>(nin++)] = j;
    }
  }
  // With >, = and >= at places 1, 2 and 3, all on fitted parameters, FCNCEQ is 1, FCNCON is 3 and
  // FCCORD begins 2, 1, 3.
  state.FCNCEQ = neq;
  state.FCNCON = neq + nin;
  for (int t = 0; t < neq; ++t)
    state.FCCORD[static_cast<std::size_t>(t)] = equalities[static_cast<std::size_t>(t)];
  for (int t = 0; t < nin; ++t) {
    state.FCCORD[static_cast<std::size_t>(neq + t)] = inequalities[static_cast<std::size_t>(t)];
  }
}

}  // namespace

// Fills the state in a fixed order: data, parameter values, registered bounds, start values and
// limits from FITISQ, then constraints. A failure returns at once with ISTAT 1 and leaves the
// state partly filled, so it must not be fitted then.
void FITPRE(FITCOM& state, int IFTYPE, int IDIST, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, std::span<const double> W, int N, std::span<const int> LISTA,
            int NFIT, std::span<const int> IFLAG, int NPAR, std::span<const double> A,
            std::span<const double> ALOW, std::span<const double> AUPP, int& ISTAT) {
  state.FCDIST = IDIST;
  state.FCINSQ = INSEQ;
  state.FCTYPE = IFTYPE;
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(N);

  // Type 1 keeps the points strictly between probabilities 0 and 1, whose
  // fractiles are finite.
  const auto kept = [&](std::size_t i) { return IFTYPE != 1 || (PWC[i] > 0.0 && PWC[i] < 1.0); };
  // Counted before anything is stored, because the blocks are taken at exactly this size.
  int nkeep = N;
  if (IFTYPE == 1) {
    nkeep = 0;
    for (std::size_t i = 0; i < n; ++i) nkeep += kept(i) ? 1 : 0;
  }
  if (nkeep < NFIT) {
    // Fewer points than parameters leave the fit undetermined (and none
    // would leave the fits nothing to read).
    MSGPUT("Too few points with a cumulative probability strictly between 0 and 1, must be at least:");
    MSGADDINT(1, NFIT);
    MSGUSE(kPreparationSeverity);
    ISTAT = 1;
    return;
  }
  state.FCNDAT = nkeep;
  if (IFTYPE != 1) {
    // Every observation is kept, with its weight, where the caller holds it.
    state.FCXHLD = X.first(n);
    // For these types the second data block carries the weights or counts, which FITTY2 passes on
    // through state.v().
    state.FCVHLD = PWC.first(n);
  } else {
    state.takeBlock(nkeep, state.FCIXDT);
    state.takeBlock(nkeep, state.FCIVDT);
    state.takeBlock(nkeep, state.FCIWDT);
    // A block index of 0 means that the block could not be taken.
    if (state.FCIXDT == 0 || state.FCIVDT == 0 || state.FCIWDT == 0) return reportNoMemory(ISTAT);
    const std::span<double> x = state.words(state.FCIXDT, nkeep);
    const std::span<double> v = state.words(state.FCIVDT, nkeep);
    const std::span<double> w = state.words(state.FCIWDT, nkeep);
    double sum = 0.0;
    std::size_t m = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (!kept(i)) continue;
      x[m] = X[i];
      // The logarithm is finite because kept() has excluded 0. A probability of 0.5 becomes the
      // standard normal value 0.
      v[m] = DISLPV(std::log(PWC[i]));
      w[m] = W[i];
      sum += W[i];
      ++m;
    }
    // Only kept points enter the sum, so kept weights 1 and 3 become 0.25 and 0.75 whatever the
    // left-out points weighed.
    for (double& weight : w) weight /= sum;
  }

  state.FCNPAR = NPAR;
  state.FCNFIT = NFIT;
  const auto npar = static_cast<std::size_t>(NPAR);
  std::copy_n(LISTA.begin(), npar, state.FCLIST.begin());
  std::copy_n(A.begin(), npar, state.FCPARM.begin());

  std::array<int, MDISPM> pnum{};
  int count = 0;
  int status = 0;
  DISPM(INSEQ, count, pnum, status);
  // A count other than NPAR would let the positions in LISTA pick the wrong or unset entries of
  // pnum below.
  if (status != 0 || count != NPAR) {
    ISTAT = 1;
    return;
  }

  std::array<int, kMaxFitParameters> bkind{};
  std::array<double, kMaxFitParameters> btlo{}, btup{};
  // i runs over LISTA entries while pos is the parameter's position. Bounds are stored by i and
  // values by pos: with LISTA 3, 1, 2 the first bounds belong to parameter 3.
  for (int i = 1; i <= NPAR; ++i) {
    const int pos = LISTA[at(i)];
    const int p = pnum[at(pos)];
    std::array<int, 1> one{p}, kind{}, lowOp{}, uppOp{};
    std::array<double, 1> low{}, upp{};
    DISBPM(one, kind, low, lowOp, upp, uppOp, status);
    if (status != 0) {
      ISTAT = 1;
      return;
    }
    // Kind 1 has a lower bound, 2 an upper one and 3 both.
    const bool hasLow = kind[0] == 1 || kind[0] == 3;
    const bool hasUpp = kind[0] == 2 || kind[0] == 3;
    // A strict bound becomes a closed limit by a shift of kStrictBoundShift, added to a lower
    // bound and subtracted from an upper one.
    const double closedLow = lowOp[0] == DIS_OP_GT ? low[0] + kStrictBoundShift : low[0];
    const double closedUpp = uppOp[0] == DIS_OP_LT ? upp[0] - kStrictBoundShift : upp[0];
    if (i <= NFIT) {
      state.FCBLOW[at(i)] = hasLow ? closedLow : -kNoFitBound;
      state.FCBUPP[at(i)] = hasUpp ? closedUpp : kNoFitBound;
      // FITISQ gets the registered bounds unshifted, with their kind coded as above. The shifted
      // limits just stored are replaced by its results afterwards.
      bkind[at(i)] = (hasLow ? 1 : 0) + (hasUpp ? 2 : 0);
      btlo[at(i)] = hasLow ? low[0] : -kNoFitBound;
      btup[at(i)] = hasUpp ? upp[0] : kNoFitBound;
      continue;
    }
    const double value = A[at(pos)];
    if (!std::isfinite(value)) {
      // A NaN passes every bound test below and would reach every result.
      std::string name;
      DISNAM(p, name, status);
      MSGPUT("Parameter");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "is not a finite number");
      MSGUSE(kPreparationSeverity);
      ISTAT = 1;
      return;
    }
    state.FCBLOW[at(i)] = -kNoFitBound;
    state.FCBUPP[at(i)] = kNoFitBound;
    if (hasLow) {
      if (value < low[0]) return reportFixedOutside(p, value, true, low[0], ISTAT);
      state.FCBLOW[at(i)] = closedLow;
    }
    if (hasUpp) {
      if (value > upp[0]) return reportFixedOutside(p, value, false, upp[0], ISTAT);
      state.FCBUPP[at(i)] = closedUpp;
    }
  }

  std::array<double, kMaxFitParameters> start{}, lower{}, upper{};
  const auto nfit = static_cast<std::size_t>(NFIT);
  FITISQ(state, IFTYPE, IDIST, INSEQ, X, PWC, N, NFIT, LISTA, IFLAG, ALOW, AUPP,
         std::span<const int>(bkind.data(), nfit), std::span<const double>(btlo.data(), nfit),
         std::span<const double>(btup.data(), nfit), NPAR, A, std::span<double>(start.data(), nfit),
         std::span<double>(lower.data(), nfit), std::span<double>(upper.data(), nfit), ISTAT);
  if (ISTAT != 0) {
    ISTAT = 1;
    return;
  }
  // Start values come back in LISTA order and are scattered by position: with LISTA 3, 1, 2 and
  // NFIT 2, start 1 goes to parameter 3 and start 2 to parameter 1. Fixed parameters keep their
  // values from A.
  for (int k = 1; k <= NFIT; ++k) {
    state.FCPARM[at(LISTA[at(k)])] = start[at(k)];
    state.FCBLOW[at(k)] = lower[at(k)];
    state.FCBUPP[at(k)] = upper[at(k)];
  }
  // Must come last, since the derivatives it stores are evaluated at the start values just written
  // to FCPARM.
  collectConstraints(state, LISTA, NFIT, ISTAT);
}

}  // namespace kestra
