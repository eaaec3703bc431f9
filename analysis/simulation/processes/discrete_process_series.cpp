// One time series of a discrete process.
#include "analysis/simulation/processes/discrete_process_series.hpp"

#include <algorithm>
#include <cstddef>

#include "work_areas/analysis_options.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/simulation/processes/discrete_process_sensitivities.hpp"
#include "analysis/simulation/processes/sequence_lists.hpp"
#include "analysis/simulation/sampling/simulation_start.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

// Every random variable of a walk takes its Z value from its V value.
constexpr int kFromV[1] = {1};
// The end test and the number of time points allow for rounding of the
// accumulated time.
constexpr double kTimeTolerance = 1.0e-6;

std::span<const int> contextSequence() { return IWS(GTCXSQ(ANCTX::SYSTEM, 0), GTCXNR(ANCTX::SYSTEM, 0)); }

// True when the first standard normal coordinate of random variable V is
// redrawn at every step.
bool redrawn(int v) {
  const int table = GTDPIF("PRSAMU");
  const int vi = GTVVIX(v, 1);
  return table > 0 && vi >= 1 && IW(table + vi - 1) != 0;
}

// True when the first Z coordinate of V has a recursion rule.
bool recursive(int v) {
  const int table = GTDPIF("PRECUR");
  const int zi = GTVZIX(v, 1);
  return table > 0 && zi >= 1 && IW(table + 3 * (zi - 1)) != 0;
}

// FLAGS (one per variable of the model, indexed by variable number - 1) := 1
// for the variables a step recomputes: redrawn random variables and the
// dependants of redrawn and recursive variables, less the recursive ones
// and the random ones that are not redrawn; then the time variable and its
// dependants but the recursive ones, which the new time changes whether or
// not anything is redrawn.
void recomputeFlags(std::span<int> flags) {
  std::ranges::fill(flags, 0);
  int first = 0, last = 0, count = 0;
  GTCXVR(ANCTX::SYSTEM, 0, first, last, count);
  auto flagDependants = [&](int v) {
    for (int d : dependantsList(v))
      if (d >= 1 && pos(d) <= flags.size()) flags[pos(d - 1)] = 1;
  };
  for (int v = first; v <= last; ++v)
    if (isRandomVariable(v) && flags[pos(v - 1)] == 0 && redrawn(v)) flagDependants(v);
  for (int v = first; v <= last; ++v)
    if (flags[pos(v - 1)] == 0 && recursive(v)) flagDependants(v);
  for (int v = first; v <= last; ++v) {
    if (flags[pos(v - 1)] == 0) continue;
    if (recursive(v) || (isRandomVariable(v) && !redrawn(v))) flags[pos(v - 1)] = 0;
  }
  const int time = GTPROC("TIM");
  if (time >= first && time <= last) {
    for (int d : dependantsList(time))
      if (d >= 1 && pos(d) <= flags.size() && !recursive(d)) flags[pos(d - 1)] = 1;
  }
}

// The flagged entries of SEQUENCE, in its order, into OUT; their number.
int flaggedEntries(std::span<const int> flags, std::span<const int> sequence, std::span<int> out) {
  int n = 0;
  for (int v : sequence)
    if (v >= 1 && pos(v) <= flags.size() && flags[pos(v - 1)] != 0) out[pos(n++)] = v;
  return n;
}

// Copies the Z values of variable V's coordinates into OUT.
void seriesTopValues(int v, int ndim, std::span<const double> z, std::span<double> out) {
  const int zi = GTVZIX(v, 1);
  for (int c = 0; c < ndim; ++c) out[pos(c)] = z[pos(zi - 1 + c)];
}

}  // namespace

void DPRSTO(int& count, std::span<int> list, int& status) {
  status = 0;
  count = 0;
  const ScopedAreaMarks marks("DPRSTO END");
  const int nvar = std::max(GTCXNR(0, 0), 1);
  int pf = 0;
  if (!IVEC(nvar, pf, "DPRSTO 1")) {
    status = 2;
    return;
  }
  const std::span<int> flags = IWS(pf, nvar);
  recomputeFlags(flags);
  count = flaggedEntries(flags, calculationSequence(GTKNDN("VA")), list);
}

void DPRCUR(int nz, std::span<const double> saved, std::span<double> next) {
  const std::span<const double> z = RWS(GTCXZO(ANCTX::SYSTEM, 0), nz);
  const int table = GTDPIF("PRECUR");
  for (int i = 0; i < nz; ++i) {
    next[pos(i)] = saved[pos(i)];
    const int source = table > 0 ? IW(table + 3 * i + 2) : 0;
    if (source > 0) next[pos(i)] = z[pos(source - 1)];
  }
}

void DPRSMP(int nv, std::span<double> uprime, int& status) {
  status = 0;
  const int nr = GTDPIF("NRSAMU");
  if (nr <= 0) return;
  const ScopedAreaMarks marks("DPRSMP END");
  int p = 0;
  if (!RVEC(nr, p, "DPRSMP 1")) {
    status = 2;
    return;
  }
  const std::span<double> drawn = RWS(p, nr);
  RNDSED& s = Rndsed();
  RNDNVC(nr, drawn, s.IRND1, s.IRND2, s.IRND3);
  const int table = GTDPIF("PRSAMU");
  int k = 0;
  for (int j = 0; j < nv && k < nr; ++j)
    if (IW(table + j) != 0) uprime[pos(j)] = drawn[pos(k++)];
}

void DPTSIM(int stepLimit, int nv, std::span<const double> u, int nsns, std::span<const int> params, int ndim,
            int ntime, int& recordLimit, std::span<double> timpt, std::span<double> records,
            std::span<double> sensOut, int& status) {
  status = 0;
  const AreaMarks marks;
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const int nztorr = GTDPIF("NZTORR");
  const int nvar = std::max(GTCXNR(ANCTX::SYSTEM, 0), 1);
  const int top = GTKNDN("VA");
  const int sta = GTPROC("STA");
  const int dur = GTPROC("DUR");
  const int stp = GTPROC("STP");
  const int time = GTPROC("TIM");
  const std::span<const int> topSeq = calculationSequence(top);
  const std::span<const int> stpSeq = calculationSequence(stp);
  const int nmodel = std::max(GTCXNR(0, 0), 1);
  const bool sens = nsns > 0;
  const int nrec = std::max(nztorr * nsns, 1);
  int pstate = 0, psaved = 0, pnext = 0, pu = 0;
  int plist1 = 0, plist2 = 0, pstp = 0, pflags = 0;
  int pstart = 0, ptime = 0, pstep = 0, pcur = 0;
  bool ok = RVEC(std::max(nz, 1), pstate, "DPTSIM 1") && RVEC(std::max(nz, 1), psaved, "DPTSIM 2") &&
            RVEC(std::max(nz, 1), pnext, "DPTSIM 3") && RVEC(std::max(nv, 1), pu, "DPTSIM 4") &&
            IVEC(nvar, plist1, "DPTSIM 5") && IVEC(nvar, plist2, "DPTSIM 6") &&
            IVEC(std::max(static_cast<int>(stpSeq.size()), 1), pstp, "DPTSIM 8") &&
            IVEC(nmodel, pflags, "DPTSIM 9");
  if (ok && sens) {
    ok = RVEC(nsns, pstart, "DPTSIM 10") && RVEC(nsns, ptime, "DPTSIM 11") &&
         RVEC(nsns, pstep, "DPTSIM 12") && RVEC(nrec, pcur, "DPTSIM 13");
  }
  if (!ok) {
    status = 2;
    marks.release("DPTSIM END1");
    return;
  }
  const std::span<double> z = RWS(GTCXZO(ANCTX::SYSTEM, 0), nz);
  const std::span<double> state = RWS(pstate, std::max(nz, 1)).first(pos(nz));
  const std::span<double> saved = RWS(psaved, std::max(nz, 1)).first(pos(nz));
  const std::span<double> next = RWS(pnext, std::max(nz, 1)).first(pos(nz));
  const std::span<double> uprime = RWS(pu, std::max(nv, 1)).first(pos(nv));
  const std::span<int> list1 = IWS(plist1, nvar);
  const std::span<int> list2 = IWS(plist2, nvar);
  const std::span<int> stpRest = IWS(pstp, std::max(static_cast<int>(stpSeq.size()), 1));
  // The derivatives of the starting time, of the time of the current state
  // (the starting time plus every step taken) and of the time step.
  std::span<double> startDerivs, timeDerivs, stepDerivs, current;
  if (sens) {
    startDerivs = RWS(pstart, nsns);
    timeDerivs = RWS(ptime, nsns);
    current = RWS(pcur, nrec);
    stepDerivs = RWS(pstep, nsns);
    std::ranges::fill(startDerivs, 0.0);
    std::ranges::fill(timeDerivs, 0.0);
    std::ranges::fill(current, 0.0);
    std::ranges::fill(stepDerivs, 0.0);
  }
  std::ranges::copy(z, saved.begin());
  std::ranges::copy(u.first(pos(nv)), uprime.begin());
  const long long recordSize = static_cast<long long>(ndim) * ntime;
  // The sensitivity output of record K: per parameter the first NDIM values
  // of its derivative record.
  auto storeSensitivities = [&](int k) {
    for (int i = 0; i < nsns; ++i)
      for (int c = 0; c < ndim; ++c)
        sensOut[pos(static_cast<int>(i * recordSize) + (k - 1) * ndim + c)] = current[pos(i * nztorr + c)];
  };
  // The next state's time is this one's plus the step: so are their
  // derivatives.
  auto advanceTime = [&] {
    for (int i = 0; i < nsns; ++i) timeDerivs[pos(i)] += stepDerivs[pos(i)];
  };
  auto finish = [&](int code, const char* label) {
    status = code;
    std::ranges::copy(saved, z.begin());
    marks.release(label);
  };
  int st = 0;
  VAVZSQ(1, calculationSequence(sta), kFromV, uprime, z, st);
  if (st != 0) return finish(st, "DPTSIM END2");
  const double t0 = z[pos(GTVZIX(sta, 1) - 1)];
  double t = t0;
  if (sens) DPTSNS("STA", nsns, params, nv, uprime, nz, z, nztorr, current, startDerivs, st);
  if (time > 0) STVINV(time, 1, t0);

  // The first computation: the sequences of the duration, the analysed
  // variable and the time step merged in calculation order, less what the
  // starting time's sequence computed already.
  int n1 = 0, n2 = 0, nfirst = 0;
  MRGILS(calculationSequence(dur), topSeq, contextSequence(), n1, list1);
  MRGILS(list1.first(pos(n1)), stpSeq, contextSequence(), n2, list2);
  LSTDIF(list2.first(pos(n2)), calculationSequence(sta), nfirst, list1);
  VAVZSQ(1, list1.first(pos(nfirst)), kFromV, uprime, z, st);
  if (st != 0) return finish(st, "DPTSIM END2");
  const double duration = z[pos(GTVZIX(dur, 1) - 1)];
  double dt = z[pos(GTVZIX(stp, 1) - 1)];
  if (ntime > 1) {
    seriesTopValues(top, ndim, z, records);
    timpt[0] = t0 + dt;
  }
  if (sens) {
    DPTSNS("TRC0", nsns, params, nv, uprime, nz, z, nztorr, current, startDerivs, st);
    std::ranges::copy(startDerivs, timeDerivs.begin());
    std::ranges::copy(startDerivs, stepDerivs.begin());
    DPTSNS("STP0", nsns, params, nv, uprime, nz, z, nztorr, current, stepDerivs, st);
    advanceTime();
    if (ntime > 1) storeSensitivities(1);
  }
  std::ranges::copy(z, state.begin());

  // What a step recomputes: the flagged members of the analysed variable's
  // sequence, then those of the time step's sequence outside it.
  int nlist = 0;
  DPRSTO(nlist, list1, st);
  if (st != 0) return finish(st, "DPTSIM END2");
  const std::span<int> flags = IWS(pflags, nmodel);
  recomputeFlags(flags);
  const int nstp = flaggedEntries(flags, stpSeq, stpRest);
  int nsecond = 0;
  LSTDIF(stpRest.first(pos(nstp)), topSeq, nsecond, list2);

  int record = 1;
  int steps = 0;
  for (;;) {
    if (steps >= stepLimit) return finish(1, "DPTSIM END2");
    if ((t - t0) - duration >= -kTimeTolerance || record == recordLimit) {
      if (ntime == 1) {
        seriesTopValues(top, ndim, z, records);
        timpt[0] = t + dt;
        if (sens) storeSensitivities(1);
      }
      recordLimit = record;
      return finish(0, "DPTSIM END3");
    }
    t += dt;
    if (time > 0) STVINV(time, 1, t);
    DPRCUR(nz, state, next);
    std::ranges::copy(next, z.begin());
    DPRSMP(nv, uprime, st);
    if (st != 0) return finish(st, "DPTSIM END2");
    ++record;
    VAVZSQ(1, list1.first(pos(nlist)), kFromV, uprime, z, st);
    if (st != 0) return finish(st, "DPTSIM END2");
    ++steps;
    const bool stored = ntime > 1 && record <= ntime;
    if (stored) seriesTopValues(top, ndim, z, records.subspan(pos((record - 1) * ndim)));
    if (sens) {
      DPTSNS("TRC", nsns, params, nv, uprime, nz, z, nztorr, current, timeDerivs, st);
      if (stored) storeSensitivities(record);
    }
    VAVZSQ(1, list2.first(pos(nsecond)), kFromV, uprime, z, st);
    if (st != 0) return finish(st, "DPTSIM END2");
    if (sens) {
      std::ranges::copy(timeDerivs, stepDerivs.begin());
      DPTSNS("STP", nsns, params, nv, uprime, nz, z, nztorr, current, stepDerivs, st);
      advanceTime();
    }
    dt = z[pos(GTVZIX(stp, 1) - 1)];
    if (stored) timpt[pos(record - 1)] = t + dt;
  }
}

}  // namespace kestra
