// The engine's drivers of the sampling methods and of the mean-value first-order distribution.
#include "analysis/run/simulation_drivers.hpp"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/storage/continuation.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/run/event_parts.hpp"
#include "analysis/run/method_routines.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Analysis kinds of the continuation readers.
constexpr int kProbability = 1;
constexpr int kDistribution = 3;

// Sizes a driver-owned store. A size below 0 or beyond what memory gives is
// reported (severity 2) and refused.
template <typename T>
bool provide(std::vector<T>& store, long long n, std::string_view routine) {
  // The size arrives in 64 bits so that a product such as simulations times quantities is tested
  // before it is narrowed. Size 0 succeeds with an empty store; running out of memory falls
  // through to the same message as a bad size.
  if (n >= 0 && n <= INT_MAX) {
    try {
      store.assign(static_cast<std::size_t>(n), T{});
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  MSGPUT(routine);
  MSGADDTXT(0, ": Not enough memory for the simulation stores.");
  MSGUSE(2);
  return false;
}

// The number of simulations asked for plus those done; false (reported) when
// the sum does not fit a count.
bool totalOf(long long requested, long long done, int& total, std::string_view routine) {
  // Added in 64 bits: 2000000000 requested and 500000000 done give 2500000000, above the largest
  // int of 2147483647, and are refused where an int sum would overflow. A request of 0 is
  // accepted.
  const long long sum = requested + done;
  if (requested < 0 || sum > INT_MAX) {
    MSGPUT(routine);
    MSGADDTXT(0, ": The number of simulations");
    // Cut to the largest int for the message, so an oversized sum is shown as 2147483647.
    MSGADDINT(1, static_cast<int>(std::min<long long>(sum, INT_MAX)));
    MSGADDTXT(1, "cannot be run.");
    MSGUSE(2);
    return false;
  }
  total = static_cast<int>(sum);
  return true;
}

// N zeroed doubles of the real area under the allocation label LABEL, as a
// block of N (at least one element is taken, so that no block of length 0 is
// asked for); false when the area cannot hold them. The driver's scoped mark
// gives them back.
bool takeDriverBlock(long long n, std::string_view label, std::span<double>& block) {
  const long long size = std::max<long long>(n, 1);
  int p = 0;
  if (size > INT_MAX || !takeZeroedReals(static_cast<int>(size), p, label)) return false;
  // The view is cut back to N: for N = 0 one element is taken but the block is empty.
  block = RWS(p, static_cast<int>(size)).first(static_cast<std::size_t>(std::max<long long>(n, 0)));
  return true;
}

// The stores of one part of a directional simulation, owned by the driver.
struct DirectionalOwned {
  std::vector<double> simulations;
  std::array<std::vector<double>, 3> sensitivities;
  std::array<std::vector<double>, 3> means;

  // Sizes and zeroes the stores, stopping at the first that fails. Calling it again wipes what
  // read has brought in and can leave earlier views pointing to freed memory.
  bool provideAll(int total, int ns, int ni) {
    if (!provide(simulations, total, "DSPRDR")) return false;
    for (auto& s : sensitivities)
      if (!provide(s, ns, "DSPRDR")) return false;
    for (auto& m : means)
      if (!provide(m, ni, "DSPRDR")) return false;
    return true;
  }
  // The part only refers to the vectors, so this object must outlive it. Stores that were never
  // provided give empty spans.
  DirectionalPart view() {
    DirectionalPart part;
    part.simulations = simulations;
    for (std::size_t k = 0; k < 3; ++k) {
      part.sensitivities[k] = sensitivities[k];
      part.means[k] = means[k];
    }
    return part;
  }
  // The stored run of this part into the stores (NSIM in: the number done).
  void read(int& nsim, int& status) {
    // Needs provideAll first, with a total that covers the stored count.
    RSCONT(kProbability, 3, nsim, simulations, {}, sensitivities[0], sensitivities[1], sensitivities[2],
           means[0], means[1], means[2], status);
  }
};

// Axis-orthogonal and design-point simulation work from the linearisation of
// one cut set; a large intersection has none that they can use.
bool refuseLargeIntersection(std::string_view method, int& status) {
  // On true the message is out and STATUS is 1, so the caller just returns. Only the type of cut
  // set 1 is looked at, the one that AOPRDR and DPPRDR pass on to their main routines.
  if (Anptrb().CUT.KALL > 1 && GTCTTP(1) == 1) {
    MSGPUT(method);
    MSGADDTXT(1, "a large intersection.");
    MSGUSE(2);
    status = 1;
    return true;
  }
  return false;
}

// The distribution simulations of Monte Carlo (method 6) and Latin hypercube
// sampling (7): REQUESTED new simulations, the GO routine called by RUN.
template <typename Run>
void distributionDriver(std::string_view routine, int method, bool continuing, long long requested,
                        int& nsens, int& status, Run&& run) {
  // The stored count is needed first because the sample store is sized for old and new simulations
  // together. Then the stores are provided, a continued run is read into them, and RUN gets them
  // as views.
  status = 0;
  // At least one quantity, which also keeps the division by NQ below valid.
  const int nq = std::max(SMNOUT(), 1);
  const int ns = GTNSEN();
  nsens = ns;
  // The stores have room for one parameter even when there are none; NS itself goes on unchanged.
  const int m = std::max(ns, 1);
  int done = 0;
  if (continuing) {
    RSGTNS(kDistribution, method, done, status);
    if (status != 0) return;
  }
  int total = 0;
  if (!totalOf(requested, done, total, routine)) {
    status = 1;
    return;
  }
  std::array<std::vector<double>, 4> powerSums;
  std::vector<double> shift;
  std::vector<double> scale;
  std::array<std::vector<double>, 8> sensitivities;
  std::vector<double> samples;
  bool ok = provide(shift, nq, routine) && provide(scale, nq, routine) &&
            provide(samples, static_cast<long long>(total) * nq, routine);
  // Once OK is false nothing more is allocated, so only the first failure is reported.
  for (auto& s : powerSums) ok = ok && provide(s, nq, routine);
  for (auto& s : sensitivities) ok = ok && provide(s, static_cast<long long>(m) * nq, routine);
  if (!ok) {
    status = 2;
    return;
  }
  int kept = 0;
  if (continuing) {
    // NSIM: the room in values on entry, the number of values read on return.
    int nsim = static_cast<int>(samples.size());
    // The power sums and the last four sensitivity stores are not passed here, so they start from
    // zero in a continued run as well.
    RSCONT(kDistribution, method, nsim, samples, {}, sensitivities[0], sensitivities[1], sensitivities[2],
           sensitivities[3], shift, scale, status);
    if (status != 0) return;
    // The reader counts values, not simulations: 1500 values of 3 quantities are 500 simulations.
    kept = nsim / nq;
  } else {
    // A fresh run works in the quantities' own units until its shift and
    // scale are fixed.
    std::fill(scale.begin(), scale.end(), 1.0);
  }
  DistributionStores stores;
  stores.count = kept;
  stores.outputs = nq;
  stores.parameters = ns;
  // The views refer to vectors of this call, so RUN must not keep them after it returns.
  for (std::size_t k = 0; k < 4; ++k) stores.powerSums[k] = powerSums[k];
  stores.shift = shift;
  stores.scale = scale;
  for (std::size_t k = 0; k < 8; ++k) stores.sensitivities[k] = sensitivities[k];
  stores.samples = samples;
  run(total, done, stores);
}

}  // namespace

void MCPRDR(bool continuing, double& p, double& beta, int& status) {
  status = 0;
  std::vector<int> state;
  std::vector<double> sums;
  // These sizes do not depend on the number of simulations, so the stores can be provided before
  // the stored count is known.
  if (!provide(state, MCS_STATE_INTEGERS, "MCPRDR") || !provide(sums, MCS_STATE_SUMS, "MCPRDR")) {
    status = 2;
    return;
  }
  int done = 0;
  if (continuing) {
    RSGTNS(kProbability, 6, done, status);
    if (status != 0) return;
    // A copy, so that whatever the reader returns in it leaves DONE alone.
    int nsim = done;
    RSCONT(kProbability, 6, nsim, sums, state, {}, {}, {}, {}, {}, {}, status);
    if (status != 0) return;
  }
  int total = 0;
  if (!totalOf(GTIOPT("MCNSPR"), done, total, "MCPRDR")) {
    status = 1;
    return;
  }
  methodRoutines().MCPRGO(total, done, state, sums, p, beta, status);
}

void DSPRDR(bool continuing, double& p, double& beta, int& nsens, std::span<const int, 6> arrays,
            bool& importance, int& status) {
  status = 0;
  const MethodRoutines& d = methodRoutines();
  const int nv = GTCXNV(2, 0);
  int method = GTIOPT("DSMETD");
  // The value -1 leaves the choice to the number of variables: 20 give method 1, 21 give method 0.
  if (method == -1) method = nv <= 20 ? 1 : 0;
  const bool wantImportance = GTIOPT("IMPFAC") > 1;
  const int ns = std::max(GTNSEN(), 1);
  const int ni = wantImportance ? std::max(nv, 1) : 1;
  const bool conditioned = ISTOPC();
  const long long requested = GTIOPT("DSNSIM");
  DirectionalOwned event;
  DirectionalOwned condition;
  int done = 0;
  int total = 0;
  // True while the tables may still be on the condition; the code after body then switches them
  // back.
  bool switched = false;
  auto body = [&] {
    if (continuing && conditioned) {
      d.DRSTPT("CONDIT", 3, status);
      // Set before the status is tested, so that a failed switch is undone too.
      switched = true;
      if (status != 0) return;
      int doneC = 0;
      RSGTNS(kProbability, 3, doneC, status);
      if (status != 0) return;
      if (!totalOf(requested, doneC, total, "DSPRDR")) {
        status = 1;
        return;
      }
      // TOTAL is worked out from the condition's own count here. The comparison of the two counts
      // below makes sure that the event ends up with the same size.
      if (!condition.provideAll(total, ns, ni)) {
        status = 2;
        return;
      }
      int nsim = doneC;
      condition.read(nsim, status);
      if (status != 0) return;
      d.DRSTPT("ALL", 3, status);
      switched = false;
      if (status != 0) return;
      // Kept for the comparison with the count of the event.
      done = doneC;
    }
    // For a conditioned event the tables are back on ALL here, so this count and the read further
    // down are those of the event.
    if (continuing) {
      int doneI = 0;
      RSGTNS(kProbability, 3, doneI, status);
      if (status != 0) return;
      // Both parts of a conditioned event are simulated along the same
      // directions, so their stored counts must agree.
      if (conditioned && doneI != done) {
        MSGPUT("Mismatch between number of simulations done and number stored");
        MSGPUT("Stored:");
        MSGADDINT(1, done);
        MSGPUT("Done:");
        MSGADDINT(1, doneI);
        MSGUSE(2);
        status = 1;
        return;
      }
      done = doneI;
    }
    if (!totalOf(requested, done, total, "DSPRDR")) {
      status = 1;
      return;
    }
    // In a continued run the condition has been sized and read already; providing it again would
    // zero the values read.
    if (!event.provideAll(total, ns, ni) ||
        (conditioned && !continuing && !condition.provideAll(total, ns, ni))) {
      status = 2;
      return;
    }
    if (continuing) {
      int nsim = done;
      event.read(nsim, status);
      if (status != 0) return;
    }
    // Made only now, when both parts have their final size. Without a condition the second view is
    // empty.
    DirectionalPart e = event.view();
    DirectionalPart c = condition.view();
    // The true count goes in, possibly 0, while NS was raised to 1 for the stores only. What comes
    // back becomes NSENS.
    int npar = GTNSEN();
    importance = wantImportance;
    d.DSGO(method, total, done, nv, npar, importance, p, beta, arrays, e, c, status);
    nsens = npar;
  };
  body();
  if (switched) {
    int ignored = 0;
    d.DRSTPT("ALL", 3, ignored);
  }
}

void AOPRDR(bool continuing, double& p, double& beta, int& status) {
  status = 0;
  if (refuseLargeIntersection("Axis Orthogonal simulation cannot be used with", status)) return;
  int done = 0;
  if (continuing) {
    RSGTNS(kProbability, 4, done, status);
    if (status != 0) return;
  }
  int total = 0;
  // The store holds one value per simulation, so the total must be known before it can be sized.
  if (!totalOf(GTIOPT("AONSIM"), done, total, "AOPRDR")) {
    status = 1;
    return;
  }
  std::vector<double> simulations;
  if (!provide(simulations, total, "AOPRDR")) {
    status = 2;
    return;
  }
  if (continuing) {
    // The store has room for TOTAL values, and the stored run fills at most the first DONE of them
    // if the counts agree.
    int nsim = done;
    RSCONT(kProbability, 4, nsim, simulations, {}, {}, {}, {}, {}, {}, {}, status);
    if (status != 0) return;
  }
  methodRoutines().AOSGO(1, total, done, p, beta, simulations, status);
}

void DPPRDR(bool continuing, double& p, double& beta, int& status) {
  status = 0;
  if (refuseLargeIntersection("Design point simulation cannot be used with", status)) return;
  std::vector<int> state;
  std::vector<double> sums;
  // Fixed sizes again, so nothing here depends on the number of simulations.
  if (!provide(state, kDesignPointIntegers, "DPPRDR") || !provide(sums, kDesignPointDoubles, "DPPRDR")) {
    status = 2;
    return;
  }
  int done = 0;
  if (continuing) {
    RSGTNS(kProbability, 5, done, status);
    if (status != 0) return;
    int nsim = done;
    RSCONT(kProbability, 5, nsim, sums, state, {}, {}, {}, {}, {}, {}, status);
    if (status != 0) return;
  }
  // The design-point method counts its new simulations itself.
  methodRoutines().DPSGO(1, GTIOPT("DPNSIM"), done, state, sums, p, beta, status);
}

void MCDSDR(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
            int& status) {
  // STATUS is shared by reference: distributionDriver clears it and reports its own failures in
  // it, and the main routine sets it last.
  distributionDriver("MCDSDR", 6, continuing, GTIOPT("MCNSIM"), nsens, status,
                     [&](int total, int& done, DistributionStores& stores) {
                       methodRoutines().MCDGO(total, done, stores, dstwds, arrays, status);
                     });
}

void LHDSDR(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 4> arrays,
            int& status) {
  const int nlhs = GTIOPT("LHNLHS");
  const int ndiv = GTIOPT("LHNDIV");
  // Multiplied in 64 bits: 50000 times 50000 is 2500000000, which totalOf then refuses instead of
  // the product overflowing an int.
  const long long requested = static_cast<long long>(nlhs) * ndiv;
  // The total serves only to size the stores; the main routine gets the two factors and the count
  // done.
  distributionDriver("LHDSDR", 7, continuing, requested, nsens, status,
                     [&](int, int& done, DistributionStores& stores) {
                       methodRoutines().LHSGO(nlhs, ndiv, done, stores, dstwds, arrays, status);
                     });
}

void FDMDRV(int& nsens, int array1, int array2, int& status) {
  status = 0;
  int npoints = GTIOPT("FDMNPT");
  const int method = GTIOPT("FDMMTD");
  const double from = GTDOPT("FDMFRM");
  const double to = GTDOPT("FDMTO");
  const int nv = GTCXNV(2, 0);
  const bool debug = GTCXDB(2) > 0;
  // The four work blocks go back on every return, so the results have to be in the arrays at
  // ARRAY1 and ARRAY2.
  const ScopedRealMark mark("FDMDRV END");
  std::array<std::span<double>, 4> work;
  for (int k = 0; k < 4; ++k) {
    if (!takeDriverBlock(nv, "FDMDRV " + std::to_string(k + 1), work[static_cast<std::size_t>(k)])) {
      status = 2;
      return;
    }
  }
  if (debug) {
    std::string line = "START OF *FDMDRV*";
    DBGLIN(line);
  }
  // NPOINTS goes in as the number asked for and may come back changed.
  methodRoutines().FDMGO(nv, from, to, npoints, method, array1, array2, work, status);
  if (debug) {
    std::string line = " END OF *FDMDRV*   INFO = " + fortranI(status, 8);
    DBGLIN(line);
  }
  // Handed over whatever the status, so it means something only when STATUS is 0.
  nsens = npoints;
}

void DPCDRV(bool continuing, int dimension, int ntime, std::span<const int, 8> arrays, int& nsens,
            int& status) {
  status = 0;
  const int ns = GTNSEN();
  nsens = ns;
  // Negative sizes count as 0. Dimension 2 with 50 times gives blocks of 100, and with 3
  // parameters sensitivity blocks of 300.
  const long long n = static_cast<long long>(std::max(dimension, 0)) * std::max(ntime, 0);
  const long long m = std::max(ns, 1);
  const ScopedRealMark mark("DPCDRV END");
  DiscreteProcessStores stores;
  int label = 0;
  auto take = [&](long long size, std::span<double>& block) {
    // The label number goes up with each block, so the labels follow the order of the calls below.
    return takeDriverBlock(size, "DPCDRV " + std::to_string(++label), block);
  };
  bool ok = true;
  for (auto& s : stores.sums) ok = ok && take(n, s);
  for (auto& s : stores.sensitivities) ok = ok && take(m * n, s);
  // The times need one value per time point only, not one per component.
  ok = ok && take(n, stores.shift) && take(n, stores.scale) && take(ntime, stores.times);
  if (!ok) {
    status = 2;
    return;
  }
  const MethodRoutines& d = methodRoutines();
  int done = 0;
  if (continuing) {
    // Count and contents are read in one step. That is possible because no store depends on the
    // number of simulations, so the total can be checked afterwards.
    d.DPCRRD(dimension, ntime, done, stores, status);
    if (status != 0) return;
  } else {
    // Power sums of a fresh run are kept about shift 0 in units of scale 1.
    std::ranges::fill(stores.scale, 1.0);
  }
  int total = 0;
  if (!totalOf(GTIOPT("MCNSIM"), done, total, "DPCDRV")) {
    status = 1;
    return;
  }
  int ndim = dimension;
  // The stores are views of blocks that the mark gives back on return; what must last has to go to
  // the arrays at ARRAYS.
  d.DPCGO(total, done, ndim, ntime, ns, stores, arrays, status);
}

}  // namespace kestra
