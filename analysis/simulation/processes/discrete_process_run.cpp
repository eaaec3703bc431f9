// The discrete-process simulation run.
#include "analysis/simulation/processes/discrete_process_run.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/storage/result_part_writer.hpp"
#include "analysis/simulation/processes/discrete_process_series.hpp"
#include "analysis/simulation/processes/discrete_process_statistics.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "platform/units.hpp"

namespace kestra {

namespace {

constexpr int kStepLimit = 1000;
// Whole-file units the run closes at its normal end.
constexpr std::array<int, 2> kClosedUnits = {80, 81};
constexpr std::string_view kDeviatesItem = "DPCSim Deviates";

// The deviates the stream of the stored series advanced by, as read back by
// the last continuation; the run it continues adds its own to it.
struct DiscreteProcessStream {
  std::int64_t deviates = 0;
};
DiscreteProcessStream g_stream;

// A new pair of the normal generator is due: the generator's state is then
// its three seeds alone.
void startNewPair() {
  int z1 = 0, z2 = 0, z3 = 0;
  RNDNOR(z1, z2, z3);
}

// The base series' first record as the debug output shows it.
void observationLines(int i, int ndim, std::span<const double> record) {
  std::string line = " OBSERVATION" + fortranI(i, 10) + "    X = ";
  for (int c = 0; c < ndim; ++c) {
    if (c > 0 && c % 5 == 0) {
      debugLine(line);
      line = std::string(20, ' ');
    }
    line += fortranES(record[pos(c)], 16, 9);
  }
  debugLine(line);
}

// y of a value X about the shift and scale of element E.
double standardised(const DiscreteProcessStores& s, std::size_t e, double x) {
  const double y = x - s.shift[e];
  return ISUNDF(s.scale[e]) ? y : y / s.scale[e];
}

// The part ID of the discrete-process result of RESULT; blank when none.
std::string partId(std::string_view result) {
  std::string key(6, ' ');
  PIFIRI(result, "DPC DIST", 0, "", 0, 0, Anptrb().PSTCUR, key);
  return key;
}

void storeDeviates(std::int64_t deviates) {
  if (!resultStoring()) return;
  const std::string id = partId(RUNNING_RESULT);
  if (trimBlanks(id).empty()) return;
  const auto u = static_cast<std::uint64_t>(deviates);
  const std::array<int, 2> words = {static_cast<int>(static_cast<std::uint32_t>(u >> 32)),
                                    static_cast<int>(static_cast<std::uint32_t>(u & 0xffffffffu))};
  int st = 0;
  DAPUIA(resultListKey(id, kDeviatesItem), words, 1, st);
}

}  // namespace

std::int64_t discreteProcessAdvance(std::int64_t drawn) { return drawn + (drawn & 1); }

void DPCGO(int total, int& done, int& ndim, int ntime, int nsens, DiscreteProcessStores& stores,
           std::span<const int, 8> arrays, int& status) {
  status = 0;
  const ScopedAreaMarks marks("DPCGO END");
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const int top = GTKNDN("VA");
  const int debug = GTCXDB(ANCTX::SYSTEM);
  const std::span<const int> params =
      nsens > 0 ? std::span<const int>(IWS(GTPSEN(), nsens)) : std::span<const int>{};
  if (debug >= 1) debugLine("START OF *DPCGO*");
  ndim = GTVDIM(top);
  const long long n = static_cast<long long>(ndim) * ntime;
  const long long ns = n * std::max(nsens, 0);
  auto exitRun = [&] {
    if (debug >= 1) debugLine(" EXIT FROM *DPCGO* WITH INFO" + fortranI(status, 7));
  };
  int pu = 0, pbase = 0, ppert = 0, psens = 0, pderiv = 0;
  const auto size = [](long long k) { return static_cast<int>(std::max(k, 1LL)); };
  if (!RVEC(size(nv), pu, "DPCGO 1") || !RVEC(size(n), pbase, "DPCGO 2") ||
      !RVEC(size(n), ppert, "DPCGO 3") || !RVEC(size(std::max(n, ns)), psens, "DPCGO 4") ||
      !RVEC(size(ns), pderiv, "DPCGO 5")) {
    status = 2;
    return exitRun();
  }
  const std::span<double> u = RWS(pu, size(nv));
  const std::span<double> base = RWS(pbase, size(n));
  const std::span<double> perturbed = RWS(ppert, size(n));
  const std::span<double> sensOut = RWS(psens, size(std::max(n, ns)));
  const std::span<double> derivs = RWS(pderiv, size(ns));
  SIMMSG("Discrete Process simulation", done, total, -1.0, -1.0, false, nsens);

  const int nrsamu = GTDPIF("NRSAMU");
  std::int64_t deviates = done > 0 ? g_stream.deviates : 0;
  int count = done;
  const int every = std::max(1, (total - done) / 4);
  int failed = 0;
  auto& [x1, x2, x3, x4] = stores.sums;
  auto& [t0, t1, t2, t3] = stores.sensitivities;
  // One series from the generator state START (the sample drawn again, so
  // that every series of a simulation shares it) into RECORD.
  auto series = [&](const RNDSED& start, std::span<double> record, int& records) {
    RNDSED& seeds = Rndsed();
    seeds = start;
    startNewPair();
    RNDNVC(nv, u, seeds.IRND1, seeds.IRND2, seeds.IRND3);
    records = 0;
    int st = 0;
    DPTSIM(kStepLimit, nv, u, 0, {}, ndim, ntime, records, stores.times, record, sensOut, st);
    return st;
  };
  // An interruption ends the run at once: nothing formed, nothing stored.
  auto interrupted = [&] { status = RUN_INTERRUPTED; };
  for (int i = done + 1; i <= total; ++i) {
    startNewPair();
    const RNDSED start = Rndsed();
    int records = 0;
    int st = series(start, base, records);
    if (st == RUN_INTERRUPTED) return interrupted();
    if (st > 0) {
      status = st;
      failed = i;
      break;
    }
    std::int64_t drawn = nv + static_cast<std::int64_t>(nrsamu) * (records - 1);

    // The perturbed series: each parameter's pairs moved together by its
    // increment, the sample and every redraw repeated.
    for (int k = 0; k < nsens && failed == 0 && status == 0; ++k) {
      const std::span<double> dk = derivs.subspan(pos(k * n), pos(n));
      int npairs = 0, p = 0;
      SensitivityPairs(ANCTX::SYSTEM, params[pos(k)], npairs, p);
      if (npairs <= 0) {
        std::ranges::fill(dk, 0.0);
        continue;
      }
      const std::span<const int> pairs = IWS(p, 2 * npairs);
      double value = 0.0, h = 0.0;
      PINCVL(pairs[0], pairs[1], k + 1, value, h);
      int saved = 0, position = 0;
      PARSTO("STORE", npairs, pairs, saved, position, st);
      if (st > 0) {
        status = st;
        break;
      }
      auto restore = [&] {
        int c = 0, q = position, rs = 0;
        PARSTO("RESTORE", npairs, pairs, c, q, rs);
        STFRRV(position, "DPCGO PARSTO");
      };
      PARSET(npairs, pairs, value + h, st);
      if (st > 0) {
        restore();
        status = st;
        break;
      }
      st = series(start, perturbed, records);
      restore();
      if (st == RUN_INTERRUPTED) return interrupted();
      if (st > 0) {
        status = st;
        failed = i;
        break;
      }
      drawn = nv + static_cast<std::int64_t>(nrsamu) * (records - 1);
      for (long long e = 0; e < n; ++e) {
        const std::size_t q = pos(e);
        const double d = (perturbed[q] - base[q]) / h;
        dk[q] = ISUNDF(stores.scale[q]) ? d : d / stores.scale[q];
      }
    }
    if (failed != 0 || status != 0) break;

    // The simulation is whole: its series go into the sums together.
    ++count;
    for (long long e = 0; e < n; ++e) {
      const std::size_t q = pos(e);
      const double y = standardised(stores, q, base[q]);
      const double y2 = y * y;
      x1[q] += y;
      x2[q] += y2;
      x3[q] += y2 * y;
      x4[q] += y2 * y2;
      for (int k = 0; k < nsens; ++k) {
        const std::size_t r = pos(k * n + e);
        const double d = derivs[r];
        t0[r] += d;
        t1[r] += y * d;
        t2[r] += y2 * d;
        t3[r] += y2 * y * d;
      }
    }
    deviates += discreteProcessAdvance(drawn);
    if (debug >= 3) observationLines(i, ndim, base);
    if (count == 10) DPCSHS(debug, count, ndim, ntime, nsens, stores);
    if ((i - done) % every == 0) {
      MSGPUT("$$$$$$$$ time series simulations completed.");
      MSGFLDINT(i - done);
      MSGUSE(0);
    }
  }
  if (failed == 0 && status == 0)
    for (int unit : kClosedUnits) platform::unitClose(unit);
  if (status != 0 && status != 1) return exitRun();
  done = count;
  if (count == 0) {
    MSGPUT(" ");
    MSGPUT("No simulations were done.");
    MSGUSE(0);
    return exitRun();
  }
  DiscreteProcessMoments results;
  for (int k = 0; k < 4; ++k) {
    results.values[pos(k)] = RWS(arrays[pos(k)], size(n));
    results.derivatives[pos(k)] = RWS(arrays[pos(4 + k)], size(ns));
  }
  int st = 0;
  DPCSTA(count, nsens, ndim, ntime, stores, results, st);
  // A failed series stays a failure even when its predecessors' statistics
  // were stored.
  if (st != 0) status = st;
  if (st == 0) storeDeviates(deviates);
  exitRun();
}

void DPCRRD(int ndim, int ntime, int& done, DiscreteProcessStores& stores, int& status) {
  status = 0;
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const int nsens = GTNSEN();
  const long long n = static_cast<long long>(ndim) * ntime;
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  const std::string result(trimBlanks(name));
  auto fail = [&] {
    MSGPUT("Cannot access selected results:");
    std::string shown = result;
    shown.resize(12, ' ');
    MSGADDTXT(1, shown);
    MSGUSE(2);
    status = 1;
  };
  const std::string id = partId(result);
  if (trimBlanks(id).empty()) return fail();
  std::array<int, 2> words = {0, 0};
  int got = 0, st = 0;
  DAGEIA(resultListKey(id, "Number of Sim"), 1, got, std::span<int>(words).first(1), st);
  if (st != 0 || got != 1 || words[0] < 0) return fail();
  done = words[0];

  // The stream moved past what the stored series drew: their own count when
  // the result keeps it, else one sample per series.
  std::int64_t skip = static_cast<std::int64_t>(nv) * done;
  got = 0;
  DAGEIA(resultListKey(id, kDeviatesItem), 1, got, words, st);
  if (st == 0 && got == 2)
    skip =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(words[0])) << 32) |
                                  static_cast<std::uint32_t>(words[1]));
  // A count no run of DONE series can have drawn (a damaged result) is
  // refused rather than replayed: no series draws more than its sample and
  // one redraw per step up to the step limit.
  const std::int64_t most =
      static_cast<std::int64_t>(done) *
      discreteProcessAdvance(nv + static_cast<std::int64_t>(std::max(GTDPIF("NRSAMU"), 0)) * kStepLimit);
  if (skip < 0 || skip > most) return fail();
  startNewPair();
  RNDSED& seeds = Rndsed();
  seeds.IRND1 = GTIOPT("SEED1");
  seeds.IRND2 = GTIOPT("SEED2");
  seeds.IRND3 = GTIOPT("SEED3");
  for (std::int64_t k = 0; k < skip; ++k) RNDNOR(seeds.IRND1, seeds.IRND2, seeds.IRND3);
  g_stream.deviates = skip;

  // Every item must fill its array exactly: a run of another shape cannot
  // be continued.
  auto read = [&](std::string_view item, std::span<double> into, long long wanted) {
    int count = 0;
    int rs = 0;
    DAGEDA(resultListKey(id, item), 1, count, into.first(pos(wanted)), rs);
    return rs == 0 && count == wanted && DANVDA(resultListKey(id, item)) == wanted;
  };
  static constexpr std::array<std::string_view, 4> kSums = {"DPCSim SUMX1", "DPCSim SUMX2", "DPCSim SUMX3",
                                                            "DPCSim SUMX4"};
  static constexpr std::array<std::string_view, 4> kSens = {"DPCSim S0", "DPCSim S1", "DPCSim S2",
                                                            "DPCSim S3"};
  for (std::size_t k = 0; k < 4; ++k)
    if (!read(kSums[k], stores.sums[k], n)) return fail();
  if (!read("DPCSim SHIFT", stores.shift, n) || !read("DPCSim SCALE", stores.scale, n) ||
      !read("DPCTpt TIMPT", stores.times, ntime))
    return fail();
  if (nsens >= 1)
    for (std::size_t k = 0; k < 4; ++k)
      if (!read(kSens[k], stores.sensitivities[k], n * nsens)) return fail();
}

}  // namespace kestra
