// Design-point simulation.
#include "analysis/simulation/sampling/design_point_simulation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <new>
#include <vector>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/evaluation/sample_blocks.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/simulation/sampling/sampling_support.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/run/simulation_drivers.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {

// The largest block of samples dealt out to other processes.
constexpr int kDpsDealtBlock = 4096;

// Words of the run arrays (0-based positions of the described 1-based words).
constexpr std::size_t kDpsHits = 0;
constexpr std::size_t kDpsValid = 1;
constexpr std::size_t kDpsRunCounter = 2;
constexpr std::size_t kDpsS1 = 0;
constexpr std::size_t kDpsS2 = 1;

std::size_t dpsIndex(int j) { return static_cast<std::size_t>(j - 1); }

// The estimate S1 / n (UNDEFI without a valid simulation) and its standard
// error (-1.0 with fewer than two valid simulations).
void dpsEstimate(double s1, double s2, long long n, double& p, double& sd) {
  const double dn = static_cast<double>(n);
  p = n > 0 ? s1 / dn : UNDEFI;
  sd = n >= 2 ? std::sqrt(std::max(s2 - dn * p * p, 0.0)) / std::sqrt(dn * (dn - 1.0)) : -1.0;
}

// What the samples tell of failure regions away from the design point they
// are drawn around. A failing sample that the design point's tangent plane
// puts on the safe side by more than kDpsFarMargin standard deviations lies
// in another region (or where the limit state curves strongly); when such
// samples carry more than kDpsFarShare of the estimate, or the largest
// weight more than kDpsHeavyShare of it once kDpsHeavyHits samples failed,
// the estimate rests on a few samples of a region the sampling density
// barely reaches, and its standard deviation says nothing of its error.
constexpr double kDpsFarMargin = 2.0;
constexpr double kDpsFarShare = 0.01;
constexpr double kDpsHeavyShare = 0.5;
constexpr int kDpsHeavyHits = 20;

struct DpsWeights {
  double far = 0.0;      // the weight of failing samples far on the safe side
  double largest = 0.0;  // the largest weight of a failing sample
};

// The lines that say what the estimate covers, and the warning where the
// weights show another important region.
void dpsCoverageLines(const DpsWeights& weights, double s1, int hits) {
  MSGPUT("The estimate covers the neighbourhood of the design point the samples");
  MSGPUT("are drawn around: a failure region far from it adds nothing to it.");
  MSGUSE(0);
  if (!(s1 > 0.0)) return;
  const double far = weights.far / s1;
  const double heavy = weights.largest / s1;
  if (far <= kDpsFarShare && (hits < kDpsHeavyHits || heavy <= kDpsHeavyShare)) return;
  char share[64];
  MSGPUT("Warning: the samples' weights show another important failure region:");
  if (far > kDpsFarShare) {
    std::snprintf(share, sizeof share, "%.1f %%", 100.0 * far);
    MSGPUT("failing samples on the safe side of the design point's tangent plane");
    MSGPUT(std::string("carry ") + share + " of the estimate.");
  }
  if (hits >= kDpsHeavyHits && heavy > kDpsHeavyShare) {
    std::snprintf(share, sizeof share, "%.1f %%", 100.0 * heavy);
    MSGPUT(std::string("One sample carries ") + share + " of the estimate.");
  }
  MSGPUT("The estimate and its coefficient of variation are unreliable: the limit");
  MSGPUT("state may have several design points (a union of them, or Monte Carlo");
  MSGPUT("simulation, covers them all).");
  MSGUSE(1);
}

const EstimateLabels kDpsLabels = {"Estimated probability           :", "Standard dev. of Probability    :",
                                   "Coeff of Var. of Probability    :", "Estimated Reliability index     :"};

}  // namespace

void DPSSMP(std::span<const double> u, std::span<double> y, int& status) {
  status = 0;
  const std::size_t n = std::min(u.size(), y.size());
  std::copy_n(u.begin(), n, y.begin());
  const int first = Anptrb().PADJDP;
  forEachSampledVariable([&](const SampledVariable& v) {
    if (v.adjustment <= 0 || v.dim > 1 || dpsIndex(v.j) >= n) return true;
    const VariableDistribution d = samplingDistribution(first, v.adjustment);
    int ierr = 0;
    DISVTZ(d.dist, d.cpar, d.iatr, d.ratr, u[dpsIndex(v.j)], y[dpsIndex(v.j)], ierr);
    if (ierr > 0) {
      status = 1;
      return false;
    }
    return true;
  });
}

void DPSDEN(std::span<const double> ustar, std::span<const double> y, double& logWeight, int& status) {
  status = 0;
  const std::size_t n = std::min(ustar.size(), y.size());
  // Every coordinate as the shifted standard normal first; a coordinate with
  // a sampling distribution then has its term replaced.
  double sum = 0.0;
  for (std::size_t j = 0; j < n; ++j) sum += (-0.5 * ustar[j] - y[j]) * ustar[j];
  const int first = Anptrb().PADJDP;
  forEachSampledVariable([&](const SampledVariable& v) {
    if (v.adjustment <= 0 || v.dim > 1 || dpsIndex(v.j) >= n) return true;
    const std::size_t c = dpsIndex(v.j);
    const VariableDistribution d = samplingDistribution(first, v.adjustment);
    double logDensity = 0.0;
    double unused = 0.0;
    int ierr = 0;
    DISDDI(d.dist, 6, d.cpar, d.iatr, d.ratr, y.subspan(c, 1), logDensity, unused, ierr);
    sum -= (-0.5 * ustar[c] - y[c]) * ustar[c];
    sum += standardNormalLogDensity(ustar[c] + y[c]) - logDensity;
    return true;
  });
  logWeight = sum;
}

void DPSGO(int cutSet, int count, int& done, std::span<int> state, std::span<double> sums, double& p,
           double& sd, int& status) {
  status = 0;
  if (state.size() < static_cast<std::size_t>(kDesignPointIntegers) ||
      sums.size() < static_cast<std::size_t>(kDesignPointDoubles)) {
    MSGPUT("DPSGO called with run arrays shorter than the run state.");
    MSGUSE(2);
    status = 2;
    return;
  }
  const double covLimit = GTDOPT("DPCOV");
  const double cpuLimit = GTDOPT("DPTIME");
  CpuTimeRule cpuRule(cpuLimit);
  double s1 = sums[kDpsS1];
  double s2 = sums[kDpsS2];
  int hits = state[kDpsHits];
  int valid = state[kDpsValid];
  const int runs = state[kDpsRunCounter] + 1;

  const int nv = GTCXNV(2, 0);
  const std::size_t unv = static_cast<std::size_t>(std::max(nv, 0));
  std::vector<double> u, y, x, ustar;
  try {
    u.resize(unv);
    y.resize(unv);
    x.resize(unv);
    ustar.resize(unv);
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  const double firstOrder = std::exp(GTLCTP(cutSet));
  if (ERRTRC("DPSGO")) {
    status = 2;
    return;
  }
  const int point = GPCNUL(cutSet, 0);
  if (ERRTRC("DPSGO") || point <= 0) {
    status = 2;
    return;
  }
  const std::span<const double> designPoint = RWS(point, nv);
  std::copy(designPoint.begin(), designPoint.end(), ustar.begin());
  double beta = 0.0;
  for (double c : ustar) beta += c * c;
  beta = std::sqrt(beta);
  // The linearised margin of point X at the design point, beta - alpha·x
  // with alpha = u*/beta: positive on the safe side of the tangent plane.
  const auto tangentMargin = [&](std::span<const double> point) {
    if (!(beta > 0.0)) return 0.0;
    double along = 0.0;
    for (std::size_t c = 0; c < unv; ++c) along += ustar[c] * point[c];
    return beta - along / beta;
  };
  DpsWeights weights;

  SIMMSG("Design point simulation", done, done + std::max(count, 0), cpuLimit, covLimit, false, 0);
  state[kDpsRunCounter] = runs;

  const bool userSampling = GTDMCD();
  const std::span<const int> sequence = IWS(GTCXSQ(2, 0), GTCXNR(2, 0));
  RNDSED& seeds = Rndsed();
  const bool fresh = done == 0;
  const int progressStep = std::max(1, count / 4);
  PlannedSystemFunction system;
  system.prepare(sequence, nv);
  int passes = 0;
  int failure = 0;  // 1 once a sample's point or evaluation failed
  // Dealt out to other processes, the samples are drawn a block at a time
  // (each sample's deviates in turn, as one by one), the block's points
  // dealt out at once and the samples then taken in order. The blocks grow
  // up to kDpsDealtBlock samples; the generator's state at a block's start
  // is kept, so that a run ending inside a block leaves the generator where
  // drawing sample by sample would have.
  const bool dealt = pointDealerInstalled();
  SampleBlocks blocks(16, kDpsDealtBlock);
  std::vector<double> drawnU, drawnY;
  std::vector<int> drawnStatus;
  int lastHere = 0;       // the last sample evaluated here
  int lastEvaluated = 0;  // the last sample whose point was evaluated
  PointBlock points(PointKind::kSystemFunction, unv, 3, [&](std::size_t j) {
    lastHere = blocks.first() + static_cast<int>(j);
    int nearest = 0;
    int st = 0;
    const std::span<double> out = points.output(j);
    system.evaluate(0, x, nearest, out[0], out[1], out[2], st);
    return st;
  });
  auto drawnUpTo = [&](int last) {
    blocks.rewind(last, [&](int count) {
      for (int k = 0; k < count; ++k) RNDNVC(nv, u, seeds.IRND1, seeds.IRND2, seeds.IRND3);
    });
  };
  for (int i = 1; i <= count; ++i) {
    passes = i;
    int st = 0;
    if (!dealt) {
      RNDNVC(nv, u, seeds.IRND1, seeds.IRND2, seeds.IRND3);
      if (userSampling) {
        DPSSMP(u, y, st);
        for (std::size_t c = 0; c < unv; ++c) x[c] = ustar[c] + y[c];
      } else {
        for (std::size_t c = 0; c < unv; ++c) x[c] = ustar[c] + u[c];
      }
    } else {
      if (blocks.reach(i, count)) {
        points.clear();
        drawnU.clear();
        drawnY.clear();
        drawnStatus.clear();
        for (int k = blocks.first(); k <= blocks.last(); ++k) {
          RNDNVC(nv, u, seeds.IRND1, seeds.IRND2, seeds.IRND3);
          int ks = 0;
          const std::span<double> in = points.add();
          if (userSampling) {
            DPSSMP(u, y, ks);
            for (std::size_t c = 0; c < unv; ++c) in[c] = ustar[c] + y[c];
          } else {
            for (std::size_t c = 0; c < unv; ++c) in[c] = ustar[c] + u[c];
          }
          drawnU.insert(drawnU.end(), u.begin(), u.end());
          drawnY.insert(drawnY.end(), y.begin(), y.end());
          drawnStatus.push_back(ks);
        }
      }
      const std::size_t b = blocks.offset(i);
      std::copy_n(drawnU.begin() + static_cast<std::ptrdiff_t>(b * unv), unv, u.begin());
      std::copy_n(drawnY.begin() + static_cast<std::ptrdiff_t>(b * unv), unv, y.begin());
      std::ranges::copy(points.input(b), x.begin());
      st = drawnStatus[b];
    }
    int nearest = 0;
    double g = 0.0, eventValue = 0.0, conditionValue = 0.0;
    if (st == 0) {
      lastEvaluated = i;
      if (dealt) {
        st = points.answer(blocks.offset(i));
        g = points.output(blocks.offset(i))[0];
      } else {
        system.evaluate(0, x, nearest, g, eventValue, conditionValue, st);
      }
    }
    if (st == RUN_INTERRUPTED || st > 1) {
      // Interrupted, or out of work space: nothing is reported or stored.
      if (i > 1) reportRunProgress(done + i - 1, done + count);
      drawnUpTo(i);
      status = st;
      return;
    }
    // Progress is shown once a block of dealt samples (the window reads it
    // only when it polls); a sample evaluated here is a block of its own.
    if (!dealt || i == blocks.last()) reportRunProgress(done + i, done + count);
    if (st != 0) {
      failure = 1;
      continue;
    }
    ++valid;
    if (g <= 0.0) {
      ++hits;
      double lw = 0.0;
      if (userSampling) {
        int ignored = 0;
        DPSDEN(ustar, y, lw, ignored);
      } else {
        for (std::size_t j = 0; j < unv; ++j) lw -= ustar[j] * u[j] + 0.5 * ustar[j] * ustar[j];
      }
      const double w = std::exp(lw);
      s1 += w;
      s2 += w * w;
      weights.largest = std::max(weights.largest, w);
      if (tangentMargin(x) > kDpsFarMargin) weights.far += w;
    }
    if (i % progressStep == 0) {
      MSGPUT(fresh ? "$$$$$$$$ simulations completed." : "$$$$$$$$ new simulations completed.");
      MSGFLDINT(i);
      MSGUSE(0);
    }
    if (covLimit > 0.0 && hits >= 10) {
      dpsEstimate(s1, s2, valid, p, sd);
      if (coefficientOfVariationReached(p, sd, covLimit)) break;
    }
    if (cpuRule.reached(i)) break;
  }
  if (passes > 0) reportRunProgress(done + passes, done + count);
  drawnUpTo(passes);
  // The working model as evaluating sample after sample leaves it.
  if (dealt && lastEvaluated != lastHere && lastEvaluated >= blocks.first() &&
      lastEvaluated <= blocks.last()) {
    std::ranges::copy(points.input(blocks.offset(lastEvaluated)), x.begin());
    int nearest = 0;
    int st = 0;
    double g = 0.0, eventValue = 0.0, conditionValue = 0.0;
    system.evaluate(0, x, nearest, g, eventValue, conditionValue, st);
  }
  system.settle();
  status = failure;
  done += passes;

  dpsEstimate(s1, s2, valid, p, sd);
  MSGPUT(" ");
  if (done == 0) {
    MSGPUT("No simulations were done.");
  } else {
    if (passes == 0) MSGPUT("No new simulations were done.");
    putCountLine("Number of simulations           :", done);
    putCountLine("Number of function error returns:", static_cast<long long>(done) - valid);
    putCountLine("Number of hits                  :", hits);
    putEstimateLines(kDpsLabels, p, sd, sd >= 0.0);
  }
  MSGPUT(" ");
  MSGUSE(0);
  if (passes > 0) dpsCoverageLines(weights, s1, hits);

  if (done > 0) {
    state[kDpsHits] = hits;
    state[kDpsValid] = valid;
    sums[kDpsS1] = s1;
    sums[kDpsS2] = s2;
    int st = 0;
    RSDPSS(p, sd, firstOrder, done, state.first<3>(), sums.first<2>(), st);
    status = std::max(status, st);
  }
}

}  // namespace kestra
