// The distribution of the analysed top element by sampling: plain Monte Carlo (MCDGO) and Latin
// hypercube sampling (LHSGO).
#include "analysis/simulation/sampling/distribution_simulation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/evaluation/sample_blocks.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/sampling/distribution_moments.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {

constexpr double kSingularVif = 1000000.0;
// The count of counted simulations at which the shift and scale are fixed.
constexpr int kShiftCount = 10;
// The largest block of Monte Carlo samples dealt out to other processes.
constexpr int kMcdDealtBlock = 4096;

// One run of a distribution simulation: what every simulation needs, and the
// simulation step that MCDGO and LHSGO share.
struct DistributionRun {
  DistributionStores& stores;
  int nq = 1;
  int npar = 0;
  int nv = 0;
  int debug = 0;
  bool conditioned = false;
  bool shiftFixed = false;
  std::span<const int> sequence;
  std::vector<double> values;
  // The system function at the run's points. The run ends by forgetting
  // the event value blocks, so the plan's last point needs no walk.
  PlannedSystemFunction system;

  explicit DistributionRun(DistributionStores& s) : stores(s) {}

  std::span<double> sums(int k) const { return stores.sensitivities[pos(k)]; }

  // The points of the run as dealt out: with parameter sensitivities an
  // answer carries the top values' derivatives. A single top value is
  // SYFCTU's value, value 2 and value 3; several are topValues' values and
  // the condition's value, the point followed by their number.
  PointKind pointKind() const {
    if (nq > 1) return PointKind::kSystemValues;
    return npar > 0 ? PointKind::kSystemSensitivities : PointKind::kSystemFunction;
  }
  std::size_t inputWidth() const { return pos(nv) + (nq > 1 ? 1 : 0); }
  std::size_t answerWidth() const { return nq > 1 ? pos(nq) * (1 + pos(npar)) + 1 : 3 + pos(npar); }

  // The input of a dealt point at POINT.
  void dealtInput(std::span<const double> point, std::span<double> in) const {
    std::ranges::copy(point, in.begin());
    if (nq > 1) in[pos(nv)] = nq;
  }

  // The program's own evaluation of a dealt point at POINT into its answer
  // OUT; the status of the evaluation.
  int evaluate(std::span<double> point, std::span<double> out) {
    int st = 0;
    if (nq > 1) {
      double condition = -1.0;
      topValues(point, sequence, nq, conditioned, out.first(pos(nq)), condition, st, &system);
      out[pos(nq)] = condition;
    } else {
      int nearest = 0;
      system.evaluate(0, point, nearest, out[0], out[1], out[2], st);
    }
    return st;
  }

  // Simulation I taken from the answer OUT of its dealt point at POINT,
  // with the derivatives the answer carries unless the point was evaluated
  // here (HERE), where the sums are then formed as SIMULATE forms them.
  void takeAnswer(int i, int inCube, std::span<double> point, std::span<const double> out, bool here,
                  int& status) {
    double condition = -1.0;
    std::size_t width = 3;
    if (nq > 1) {
      std::copy_n(out.begin(), nq, values.begin());
      condition = out[pos(nq)];
      width = pos(nq) + 1;
    } else {
      values[0] = conditioned ? out[1] : out[0];
      if (conditioned) condition = out[2];
    }
    take(i, inCube, point, condition, status, here ? std::span<const double>{} : out.subspan(width));
  }

  // The evaluation at POINT of simulation I, its values kept when it counts,
  // its sensitivity sums, and the shift and scale fixed at the tenth counted
  // simulation. IN_CUBE names the hypercube in the debug line (0 for none).
  // STATUS that of the evaluation or of the sensitivity step.
  void simulate(int i, int inCube, std::span<double> point, int& status) {
    double condition = -1.0;
    topValues(point, sequence, nq, conditioned, values, condition, status, &system);
    if (status != 0) return;
    take(i, inCube, point, condition, status);
  }

  // Simulation I taken with its top values already in VALUES and the
  // condition's value CONDITION: what SIMULATE does after the evaluation.
  // DERIVATIVES, when given, are the top value's derivatives with respect to
  // the parameters, formed where the point was evaluated.
  void take(int i, int inCube, std::span<double> point, double condition, int& status,
            std::span<const double> derivatives = {}) {
    const bool counts = condition < 0.0;
    if (counts) {
      const long long column = stores.count;
      if ((column + 1) * nq > static_cast<long long>(stores.samples.size())) {
        status = 2;
        return;
      }
      ++stores.count;
      for (int q = 0; q < nq; ++q) {
        const double v = values[pos(q)];
        stores.samples[pos(column * nq + q)] =
            v == UNDEFI ? UNDEFI : (v - stores.shift[pos(q)]) / stores.scale[pos(q)];
      }
    }
    if (debug >= 3) {
      std::string line = "OBSERVATION" + fortranI(i, 10);
      if (inCube > 0) line += " IN LHS" + fortranI(inCube, 6);
      for (int q = 0; q < nq && q < 3; ++q) line += fortranE(values[pos(q)], 14, 6, 0, 1);
      if (conditioned) line += fortranE(condition, 14, 6, 0, 1);
      DBGLIN(line);
    }
    // Only the counted simulations enter the sums: the moments are those of
    // the counted values, and their derivatives divide by that count.
    if (counts && npar > 0 && !derivatives.empty()) {
      addSensitivitySums(npar, nq, values, derivatives, stores.shift, stores.scale, sums(0), sums(1), sums(2),
                         sums(3));
    } else if (counts) {
      MCDSNS(nv, point, npar, nq, values, stores.shift, stores.scale, sums(0), sums(1), sums(2), sums(3),
             status);
      if (status != 0) return;
    }
    if (counts && stores.count == kShiftCount && !shiftFixed) {
      MCDSHS(debug, stores.count, nq, stores.samples, npar, sums(0), sums(1), sums(2), sums(3), stores.shift,
             stores.scale);
      shiftFixed = true;
    }
  }

  // The working model as evaluating point after point leaves it, when the
  // simulation last taken, at POINT, was evaluated by another process: its
  // evaluation made here again, and its parameter steps when it counts.
  void settle(std::span<double> point) {
    int st = 0;
    double condition = -1.0;
    std::vector<double> top(pos(nq), 0.0);
    topValues(point, sequence, nq, conditioned, top, condition, st, &system);
    if (st != 0 || npar < 1 || condition >= 0.0) return;
    std::vector<double> d(pos(npar) * pos(nq), 0.0);
    DSYADP(npar, nv, point, top, nq, d, st);
  }

  // The statistics of DONE simulations, and the first quantity's moments and
  // sensitivities handed on. STATUS 0, 1 (also when no simulation was done:
  // the run gave nothing) or 11.
  void finish(int done, std::span<double, 4> dstwds, std::span<const int, 4> arrays, int& status) {
    status = 0;
    if (done < 1) {
      MSGPUT(" ");
      MSGPUT("No simulations were done.");
      MSGUSE(0);
      status = RUN_FAILED;
      return;
    }
    std::array<std::span<double>, 4> moments;
    for (std::size_t k = 0; k < 4; ++k) moments[k] = stores.powerSums[k];
    int st = 0;
    MCDSTA(done, stores.count, stores.samples, npar, nq, sums(0), sums(1), sums(2), sums(3), stores.shift,
           stores.scale, moments[0], moments[1], moments[2], moments[3], sums(4), sums(5), sums(6), sums(7),
           st);
    if (st != 0) {
      status = st == RUN_INTERRUPTED ? RUN_INTERRUPTED : RUN_FAILED;
      return;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      dstwds[k] = moments[k].empty() ? UNDEFI : moments[k][0];
      if (npar > 0 && arrays[k] > 1) {
        const std::span<double> out = RWS(arrays[k], npar);
        std::copy_n(sums(4 + static_cast<int>(k)).begin(), npar, out.begin());
      }
    }
  }
};

// Fills RUN's model words; false (status 2) when memory for the values fails.
bool prepare(DistributionRun& run, int& status) {
  DistributionStores& s = run.stores;
  run.nq = std::max(s.outputs, 1);
  run.npar = std::max(s.parameters, 0);
  run.nv = GTCXNV(ANCTX::SYSTEM, 0);
  run.debug = GTCXDB(ANCTX::SYSTEM);
  run.conditioned = ISTOPC();
  run.sequence = IWS(GTCXSQ(ANCTX::SYSTEM, 0), GTCXNR(ANCTX::SYSTEM, 0));
  run.system.prepare(run.sequence, run.nv);
  // A continued run that already fixed them keeps its shift and scale.
  run.shiftFixed = s.count >= kShiftCount;
  try {
    run.values.assign(pos(run.nq), 0.0);
  } catch (const std::bad_alloc&) {
    status = 2;
    return false;
  }
  return true;
}

// A sample whose evaluation failed ends the run: statistics of the samples
// before it would pass for those of the whole run, so none are formed.
void reportFailedSimulation(int failed, int total) {
  MSGPUT("Simulation");
  MSGADDINT(1, failed);
  MSGADDTXT(1, "of");
  MSGADDINT(1, total);
  MSGADDTXT(1, "failed: the run stops without a result.");
  MSGUSE(2);
}

void runDebugLine(const DistributionRun& run, std::string text) {
  if (run.debug >= 1) DBGLIN(text);
}

// The event-value vectors of the last evaluation went back with the work
// area when it ended; the pointer block, which is stored with the result for
// a later continuation, must not keep their positions.
void forgetEventValues() {
  ANPTRB& pb = Anptrb();
  pb.PSEVAL = 0;
  pb.PCSVAL = 0;
}

}  // namespace

void MCDGO(int total, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
           std::span<const int, 4> arrays, int& status) {
  status = 0;
  DistributionRun run(stores);
  run.debug = GTCXDB(ANCTX::SYSTEM);
  runDebugLine(run, "START OF *MCDGO*");
  const auto exit = [&] {
    forgetEventValues();
    runDebugLine(run, "EXIT FROM *MCDGO* WITH INFO" + fortranI(status, 7));
  };
  std::vector<double> deviates;
  if (!prepare(run, status)) return exit();
  try {
    deviates.assign(pos(std::max(run.nv, 1)), 0.0);
  } catch (const std::bad_alloc&) {
    status = 2;
    return exit();
  }
  const std::span<double> point = std::span<double>(deviates).subspan(0, pos(run.nv));
  SIMMSG("Monte Carlo simulation", done, total, -1.0, -1.0, false, run.npar);
  const int entry = done;
  const int step = std::max(1, (total - entry) / 4);
  RNDSED& seeds = Rndsed();
  // Dealt out to other processes (as the hypercubes of Latin hypercube
  // sampling: an answer's top values and parameter derivatives added here in
  // order), the samples are drawn a block at a time, the block's points
  // dealt out at once and the samples then taken in order. The blocks grow
  // up to kMcdDealtBlock samples; the generator's state at a block's start
  // is kept, so that a run ending inside a block leaves the generator where
  // drawing sample by sample leaves it. A run with debug output evaluates
  // every sample here: its trace is that of the evaluations in order.
  const bool deal = pointDealerInstalled() && run.debug == 0;
  SampleBlocks blocks(16, kMcdDealtBlock);
  int here = 0;   // the last sample evaluated here
  int taken = 0;  // the last sample taken
  PointBlock points(run.pointKind(), run.inputWidth(), run.answerWidth(), [&](std::size_t j) {
    here = blocks.first() + static_cast<int>(j);
    std::ranges::copy(points.input(j).first(point.size()), point.begin());
    return run.evaluate(point, points.output(j));
  });
  const auto drawnUpTo = [&](int last) {
    blocks.rewind(last, [&](int count) {
      for (int k = 0; k < count; ++k) RNDNVC(run.nv, point, seeds.IRND1, seeds.IRND2, seeds.IRND3);
    });
  };
  int failure = 0;
  int i = entry + 1;
  for (; i <= total; ++i) {
    if (deal) {
      if (blocks.reach(i, total)) {
        points.clear();
        for (int k = blocks.first(); k <= blocks.last(); ++k) {
          RNDNVC(run.nv, point, seeds.IRND1, seeds.IRND2, seeds.IRND3);
          run.dealtInput(point, points.add());
        }
      }
      taken = i;
      const std::size_t j = blocks.offset(i);
      failure = points.answer(j);
      std::ranges::copy(points.input(j).first(point.size()), point.begin());
      if (failure == 0) run.takeAnswer(i, 0, point, points.output(j), here == i, failure);
    } else {
      RNDNVC(run.nv, point, seeds.IRND1, seeds.IRND2, seeds.IRND3);
      run.simulate(i, 0, point, failure);
    }
    if (failure == 11) {
      if (i - 1 > entry) reportRunProgress(i - 1, total);
      drawnUpTo(i);
      status = 11;
      return exit();
    }
    if (failure != 0) break;
    // Progress is shown once a block of dealt samples (the window reads it
    // only when it polls); a sample evaluated here is a block of its own.
    if (!deal || i == blocks.last()) reportRunProgress(i, total);
    if ((i - entry) % step == 0 || i == total) {
      MSGPUT("$$$$$$$$ simulations completed.");
      MSGFLDINT(i - entry);
      MSGUSE(0);
    }
  }
  if (i - 1 > entry) reportRunProgress(i - 1, total);
  drawnUpTo(std::min(i, total));
  // The working model as evaluating point after point leaves it: the last
  // sample taken evaluated here when it was dealt out.
  if (deal && taken > 0 && taken != here) {
    std::ranges::copy(points.input(blocks.offset(taken)).first(point.size()), point.begin());
    run.settle(point);
  }
  if (failure != 0) {
    if (failure == 1) reportFailedSimulation(i, total);
    status = RUN_FAILED;
    return exit();
  }
  done = std::min(total, std::max(i - 1, entry));
  run.finish(done, dstwds, arrays, status);
  exit();
}

void LHSGO(int nlhs, int ndiv, int& done, DistributionStores& stores, std::span<double, 4> dstwds,
           std::span<const int, 4> arrays, int& status) {
  status = 0;
  if (nlhs <= 0 || ndiv <= 0) return;
  DistributionRun run(stores);
  run.debug = GTCXDB(ANCTX::SYSTEM);
  runDebugLine(run, "START OF *LHSGO*");
  const auto exit = [&] {
    forgetEventValues();
    runDebugLine(run, "EXIT FROM *LHSGO* WITH INFO" + fortranI(status, 7));
  };
  if (!prepare(run, status)) return exit();
  const int nv = run.nv;
  std::vector<double> cube;
  std::vector<double> pointStore;
  try {
    cube.assign(pos(std::max(static_cast<long long>(ndiv) * nv, 1LL)), 0.0);
    pointStore.assign(pos(std::max(nv, 1)), 0.0);
  } catch (const std::bad_alloc&) {
    status = 2;
    return exit();
  }
  const std::span<double> point = std::span<double>(pointStore).subspan(0, pos(nv));
  RNDSED& seeds = Rndsed();
  const int entry = done;
  if (entry > 0) {
    // The hypercubes of the stored simulations are drawn again from the
    // run's seeds, so that the new ones continue the same stream.
    seeds.IRND1 = GTIOPT("SEED1 ");
    seeds.IRND2 = GTIOPT("SEED2 ");
    seeds.IRND3 = GTIOPT("SEED3 ");
    const long long drawn = (static_cast<long long>(entry) + ndiv - 1) / ndiv;
    for (long long h = 0; h < drawn; ++h) {
      int code = 0;
      double vif = 0.0;
      LHSAMP(ndiv, nv, cube, seeds.IRND1, seeds.IRND2, seeds.IRND3, code, vif);
    }
  }
  // The simulations of a hypercube are the points of one block, dealt out
  // to other processes when there are any. With parameter sensitivities an
  // answer carries the derivatives formed where the point was evaluated
  // (their differences start from the model as the point's evaluation
  // leaves it), and the sums grow here in the order of the simulations; a
  // point evaluated here forms them here, as on one process. A run with
  // debug output evaluates every simulation here: its trace is that of the
  // evaluations in order.
  const bool deal = pointDealerInstalled() && run.debug == 0;
  int here = -1;   // the simulation of the hypercube last evaluated here
  int taken = -1;  // the simulation of the hypercube last taken
  PointBlock points(run.pointKind(), run.inputWidth(), run.answerWidth(), [&](std::size_t j) {
    here = static_cast<int>(j);
    for (int c = 0; c < nv; ++c) point[pos(c)] = cube[pos(static_cast<long long>(c) * ndiv) + j];
    return run.evaluate(point, points.output(j));
  });
  const long long requested = static_cast<long long>(nlhs) * ndiv + entry;
  SIMMSG("Latin Hypercube simulation", done, static_cast<int>(requested), -1.0, -1.0, false, run.npar);
  int failure = 0;
  int i = entry;
  for (int h = 1; h <= nlhs && failure == 0; ++h) {
    int code = 1;
    double vif = 0.0;
    LHSAMP(ndiv, nv, cube, seeds.IRND1, seeds.IRND2, seeds.IRND3, code, vif);
    std::string line;
    if (h == 1 && code == 2) {
      line = " *** Not enough workspace to calculate VIF.";
    } else if (h == 1 && code == 3) {
      line = std::string(" *** Caution: Sample correlation matrix not") + " positive definite.";
    } else if (code == 1) {
      line = " *** Sample size <" + fortranI(nv + 1, 3) + ".  Cannot calculate VIF.";
    } else if (code == 0 && vif > 10.0) {
      line = " *** Caution: Very large VIF:" + fortranF(vif, 10, 2);
    }
    if (!line.empty()) {
      MSGPUT(std::string(8, ' ') + line);
      MSGUSE(1);
    }
    if (deal) {
      points.clear();
      here = -1;
      for (int p = 0; p < ndiv; ++p) {
        for (int j = 0; j < nv; ++j) point[pos(j)] = cube[pos(static_cast<long long>(j) * ndiv + p)];
        run.dealtInput(point, points.add());
      }
    }
    for (int p = 0; p < ndiv; ++p) {
      ++i;
      for (int j = 0; j < nv; ++j) point[pos(j)] = cube[pos(static_cast<long long>(j) * ndiv + p)];
      if (deal) {
        taken = p;
        failure = points.answer(pos(p));
        if (failure == 0) run.takeAnswer(i, h, point, points.output(pos(p)), here == p, failure);
      } else {
        run.simulate(i, h, point, failure);
      }
      if (failure == 11) {
        if (i - 1 > entry) reportRunProgress(i - 1, requested);
        status = 11;
        return exit();
      }
      if (failure != 0) break;
      // Progress is shown once a hypercube when its simulations are dealt
      // out (the window reads it only when it polls); a simulation evaluated
      // here is a block of its own.
      if (!deal || p == ndiv - 1) reportRunProgress(i, requested);
    }
  }
  const int made = failure != 0 ? i - 1 : i;
  if (made > entry) reportRunProgress(made, requested);
  // The working model as evaluating point after point leaves it: the last
  // simulation taken evaluated here when it was dealt out.
  if (deal && taken >= 0 && taken != here) {
    for (int j = 0; j < nv; ++j) point[pos(j)] = cube[pos(static_cast<long long>(j) * ndiv + taken)];
    run.settle(point);
  }
  if (failure != 0) {
    if (failure == 1) reportFailedSimulation(i, static_cast<int>(requested));
    status = RUN_FAILED;
    return exit();
  }
  done = static_cast<int>(std::min<long long>(requested, i));
  run.finish(done, dstwds, arrays, status);
  exit();
}

void LHSCOL(int n, int& s1, int& s2, int& s3, std::span<double> column) {
  const double dn = n;
  for (int j = 1; j <= n; ++j) {
    double v = 0.0;
    for (;;) {
      const double u = RNDUNI(s1, s2, s3);
      int status = 0;
      DISPTV((u + j - 1) / dn, v, status);
      if (status == 0) break;
    }
    column[pos(j - 1)] = v;
  }
  for (int i = n; i >= 2; --i) {
    const double u = RNDUNI(s1, s2, s3);
    const int k = static_cast<int>(u * i) + 1;
    if (k != i) std::swap(column[pos(i - 1)], column[pos(k - 1)]);
  }
}

void LHSAMP(int n, int nv, std::span<double> hypercube, int& s1, int& s2, int& s3, int& code, double& vif) {
  const bool check = code == 1;
  for (int j = 0; j < nv; ++j)
    LHSCOL(n, s1, s2, s3, hypercube.subspan(pos(static_cast<long long>(j) * n), pos(n)));
  code = 0;
  if (!check) return;
  if (n <= nv) {
    code = 1;
    return;
  }
  vif = 0.0;
  ScopedAreaMarks marks("LHSAMP END");
  int pm = 0;
  int pa = 0;
  // The shortage is reported by the warning of the caller, not by the area.
  int rmark = 0;
  GTFRRV(rmark);
  if (rmark - 1 + nv + static_cast<long long>(nv) * nv > WkCaps().realCapacity || !RVEC(nv, pm, "LHSAMP 1") ||
      !RVEC(nv * nv, pa, "LHSAMP 2")) {
    code = 2;
    return;
  }
  int info = 0;
  LHSVIF(n, nv, hypercube, RWS(pm, nv), RWS(pa, nv * nv), vif, info);
  if (info > 0) code = 3;
}

void LHSVIF(int n, int nv, std::span<const double> hypercube, std::span<double> means,
            std::span<double> matrix, double& vif, int& info) {
  const double dn = n;
  const auto x = [&](int p, int j) { return hypercube[pos(static_cast<long long>(j) * n + p)]; };
  std::vector<double> sd(pos(nv), 0.0);
  for (int i = 0; i < nv; ++i) {
    double m = 0.0;
    double q = 0.0;
    for (int p = 0; p < n; ++p) {
      m += x(p, i) / dn;
      q += x(p, i) * x(p, i) / dn;
    }
    means[pos(i)] = m;
    sd[pos(i)] = std::sqrt(std::max(q - m * m, 0.0));
  }
  for (int i = 0; i < nv; ++i) {
    matrix[pos(static_cast<long long>(i) * nv + i)] = 1.0;
    for (int j = 0; j < i; ++j) {
      double c = 0.0;
      for (int p = 0; p < n; ++p) c += x(p, i) * x(p, j) / dn;
      const double r = (c - means[pos(i)] * means[pos(j)]) / (sd[pos(i)] * sd[pos(j)]);
      matrix[pos(static_cast<long long>(j) * nv + i)] = r;
      matrix[pos(static_cast<long long>(i) * nv + j)] = r;
    }
  }
  SVCHOLFA(matrix, nv, nv, info);
  if (info != 0) {
    vif = kSingularVif;
    return;
  }
  std::array<double, 2> det = {0.0, 0.0};
  SVCHOLDI(matrix, nv, nv, det, 1);
  vif = 0.0;
  for (int i = 0; i < nv; ++i) vif = std::max(vif, std::abs(matrix[pos(static_cast<long long>(i) * nv + i)]));
}

void MCDSHS(int debug, int count, int nq, std::span<double> samples, int npar, std::span<double> s0,
            std::span<double> s1, std::span<double> s2, std::span<double> s3, std::span<double> shift,
            std::span<double> scale) {
  for (int q = 0; q < nq; ++q) {
    const auto value = [&](int c) -> double& { return samples[pos(static_cast<long long>(c) * nq + q)]; };
    int m = 0;
    bool allEqual = true;
    double first = 0.0;
    double sum = shift[pos(q)];
    double squares = scale[pos(q)];
    for (int c = 0; c < count; ++c) {
      const double v = value(c);
      if (v == UNDEFI) continue;
      if (m == 0) first = v;
      allEqual = allEqual && v == first;
      ++m;
      sum += v;
      squares += v * v;
    }
    if (m < 2 || allEqual) continue;
    const double mean = sum / m;
    const double sc = std::sqrt((squares - m * mean * mean) / (m - 1));
    if (debug >= 2) {
      std::string line = "SHIFT " + fortranE(mean, 16, 9, 0, 1);
      DBGLIN(line);
      line = "SCALE " + fortranE(sc, 16, 9, 0, 1);
      DBGLIN(line);
    }
    for (int c = 0; c < count; ++c) {
      double& v = value(c);
      if (v != UNDEFI) v = (v - mean) / sc;
    }
    shift[pos(q)] = mean;
    scale[pos(q)] = sc;
    for (int r = 0; r < npar; ++r) {
      const std::size_t k = pos(static_cast<long long>(q) * npar + r);
      const double a = s0[k];
      const double b = s1[k];
      const double c = s2[k];
      const double d = s3[k];
      s0[k] = a / sc;
      s1[k] = (b - mean * a) / (sc * sc);
      s2[k] = (c - 2.0 * mean * b + mean * mean * a) / (sc * sc * sc);
      s3[k] = (d - 3.0 * mean * c + 3.0 * mean * mean * b - mean * mean * mean * a) / (sc * sc * sc * sc);
    }
  }
}

}  // namespace kestra
