// Derivatives of the records of a discrete-process time series with respect to the sensitivity
// parameters, carried along the steps by the chain rule through the calculation sequences instead
// of by drawing the series again.
#include "analysis/simulation/processes/discrete_process_sensitivities.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/simulation/processes/sequence_lists.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/form/results/single_event_sensitivity.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {

// Returns a view into the integer work area. A model without recursion rules gives an empty span,
// so the loops over it in DPZREC and DPTSNS do nothing.
std::span<const int> recursiveVariables() {
  const int n = GTDPIF("NRRUTO");
  return n > 0 ? std::span<const int>(IWS(GTDPIF("PRRUTO"), n)) : std::span<const int>{};
}

// The entries of A that also lie in B, in the order of A.
std::vector<int> common(std::span<const int> a, std::span<const int> b) {
  // The result cannot be longer than A, so A's length is room enough. The minimum of one keeps the
  // buffer non-empty when A is empty, and the resize cuts it to the N entries found.
  std::vector<int> out(std::max(a.size(), std::size_t{1}));
  int n = 0;
  LSTCMN(a, b, out, n);
  out.resize(pos(n));
  return out;
}

// The derivative of the Z value of variable V's first coordinate in DZ.
double firstValue(std::span<const double> dz, int v) { return dz[pos(GTVZIX(v, 1) - 1)]; }

}  // namespace

// Works forward from the seed: every later variable gathers, input by input, the derivative of the
// variable it refers to times its own derivative with respect to that input. SEQUENCE must be in
// calculation order, since a reference's entry in DZ has to be complete before a dependant reads
// it.
void DPDZPA(std::string_view mode, std::span<const int> sequence, int index, int nv,
            std::span<const double> v, int nz, std::span<const double> z, std::span<double> dz, int& status) {
  status = 0;
  (void)nv;
  const ScopedAreaMarks marks("DPDZPA END");
  int pflags = 0;
  int pblock = 0;
  int width = 1;
  // BLOCK receives the coordinates of one variable at a time, so the widest variable of the
  // sequence sets its length.
  for (int e : sequence) width = std::max(width, GTVDIM(e));
  if (!IVEC(std::max(nz, 1), pflags, "DPDZPA 1") || !RVEC(width, pblock, "DPDZPA 2")) {
    status = 2;
    return;
  }
  const std::span<int> flags = IWS(pflags, std::max(nz, 1));
  const std::span<double> block = RWS(pblock, width);
  // Variables outside the sequence keep derivative 0, and an empty sequence gives an all-zero DZ.
  // When the work space runs out, DZ is left as it came.
  std::fill_n(dz.begin(), nz, 0.0);
  std::ranges::fill(flags, 0);
  if (sequence.empty()) return;
  const int first = sequence[0];
  int st = 0;
  // One input value can move all coordinates of the seed, so a parameter fills them all. The other
  // modes move a single coordinate by one unit.
  if (mode == "PAR") {
    int nc = GTVDIM(first);
    const int list[1] = {index};
    SYDZPO(first, list, nc, z, v, z, block, st);
    for (int c = 1; c <= GTVDIM(first); ++c) {
      const int k = GTVZIX(first, c);
      dz[pos(k - 1)] = block[pos(c - 1)];
      flags[pos(k - 1)] = 1;
    }
  } else {
    const int k = GTVZIX(first, index);
    dz[pos(k - 1)] = 1.0;
    flags[pos(k - 1)] = 1;
  }
  // Starts at the second entry: the seed's derivative is taken as given and its own references are
  // not followed.
  for (std::size_t s = 1; s < sequence.size(); ++s) {
    const int e = sequence[s];
    const int nin = GTVNIN(e);
    const int d = GTVDIM(e);
    for (int l = 1; l <= nin; ++l) {
      int r = 0, rc = 0;
      if (!GTVPRF(e, l, r, rc) || r <= 0 || GTVLEV(r) != VARLEVEL::MAIN) continue;
      const int kr = GTVZIX(r, rc);
      // A reference the seed does not reach, or reaches with derivative 0, adds nothing, so the
      // call to SYDZPO is spared.
      if (kr < 1 || kr > nz || flags[pos(kr - 1)] == 0 || dz[pos(kr - 1)] == 0.0) continue;
      const double factor = dz[pos(kr - 1)];
      int nc = d;
      const int list[1] = {l};
      SYDZPO(e, list, nc, z, v, z, block, st);
      for (int c = 1; c <= d; ++c) {
        const int k = GTVZIX(e, c);
        // Contributions add up, as several inputs may depend on the seed: references with
        // derivatives 2 and 3, and own derivatives 0.5 and 1 for those inputs, give 2 * 0.5 + 3 *
        // 1 = 4.
        dz[pos(k - 1)] += factor * block[pos(c - 1)];
        flags[pos(k - 1)] = 1;
      }
    }
  }
}

// The record is linear in DZ, which lets DPTSNS form one record for a unit change of the time or
// of a recursive coordinate and scale it for each parameter.
void DPZREC(int nz, std::span<const double> dz, int nztorr, std::span<double> record) {
  (void)nz;
  std::fill_n(record.begin(), nztorr, 0.0);
  const int top = GTKNDN("VA");
  const int ndim = GTVDIM(top);
  for (int c = 1; c <= ndim; ++c) record[pos(c - 1)] = dz[pos(GTVZIX(top, c) - 1)];
  const int pztorr = GTDPIF("PZTORR");
  const int precur = GTDPIF("PRECUR");
  for (int r : recursiveVariables()) {
    const int position = IW(pztorr + r - 1);
    for (int c = 1; c <= GTVDIM(r); ++c) {
      // The source is the Z index from which DPRCUR takes this coordinate at the next step, so the
      // derivative there now is the coordinate's derivative then. A coordinate without a source
      // gets 0.
      const int source = IW(precur + 3 * (GTVZIX(r, c) - 1) + 2);
      // Both POSITION and C count from 1, hence the 2: position 3 and coordinate 1 fill record[2].
      record[pos(position + c - 2)] = source > 0 ? dz[pos(source - 1)] : 0.0;
    }
  }
}

// Adds up to three parts per parameter: the direct effect along the target, the effect through the
// time and, at a step, the effect through the recursive values. On a nonzero status the outputs
// may be only partly built.
void DPTSNS(std::string_view mode, int nsns, std::span<const int> params, int nv, std::span<const double> v,
            int nz, std::span<const double> z, int nztorr, std::span<double> records,
            std::span<double> timeDerivs, int& status) {
  status = 0;
  const ScopedAreaMarks marks("DPTSNS END");
  const int sta = GTPROC("STA");
  const int stp = GTPROC("STP");
  const int top = GTKNDN("VA");
  const int time = GTPROC("TIM");
  const bool stepMode = mode == "STP0" || mode == "STP";
  const bool recordMode = mode == "TRC0" || mode == "TRC";
  const bool chained = mode == "TRC" || mode == "STP";
  const int head = mode == "STA" ? sta : stepMode ? stp : top;
  const std::span<const int> headSeq = calculationSequence(head);
  // The target: the head's sequence, less the recursive variables at a step
  // (they take their values from the rules, not from the sequence).
  std::vector<int> target(headSeq.begin(), headSeq.end());
  if (chained) {
    std::vector<int> rest(std::max(target.size(), std::size_t{1}));
    int n = 0;
    LSTDIF(target, recursiveVariables(), n, rest);
    rest.resize(pos(n));
    target = rest;
  }
  const int size = std::max(nz, 1);
  const int nrec = std::max(nztorr * nsns, 1);
  int pdz = 0, pdzt = 0, pdzr = 0, pgather = 0, psaved = 0, pprev = 0;
  if (!RVEC(size, pdz, "DPTSNS 1") || !RVEC(size, pdzt, "DPTSNS 2") || !RVEC(size, pdzr, "DPTSNS 3") ||
      !RVEC(std::max(nztorr, 1), pgather, "DPTSNS 4") || !RVEC(std::max(nsns, 1), psaved, "DPTSNS 5") ||
      !RVEC(nrec, pprev, "DPTSNS 6")) {
    status = 2;
    return;
  }
  const std::span<double> dz = RWS(pdz, size);
  const std::span<double> dzTime = RWS(pdzt, size);
  const std::span<double> dzRec = RWS(pdzr, size);
  const std::span<double> gathered = RWS(pgather, std::max(nztorr, 1));
  const std::span<double> saved = RWS(psaved, std::max(nsns, 1));
  const std::span<double> previous = RWS(pprev, nrec);
  auto finish = [&](int st) { status = st; };
  auto recordOf = [&](int i) { return records.subspan(pos(i * nztorr), pos(nztorr)); };

  // The derivative vector of parameter I along the target into DZ; false
  // when the parameter's variable lies outside the target.
  auto parameterChain = [&](int i, int& st) {
    int count = 0, p = 0;
    SensitivityPairs(ANCTX::SYSTEM, params[pos(i)], count, p);
    if (count <= 0) return false;
    const int variable = IW(p);
    const int input = IW(p + 1);
    const std::vector<int> chain = common(dependantsList(variable), target);
    // DPDZPA seeds the first entry of the chain, so the chain must begin with the parameter's own
    // variable. When that variable is not in the target, as with a recursive one at a step, there
    // is no direct part.
    if (chain.empty() || chain.front() != variable) return false;
    DPDZPA("PAR", chain, input, nv, v, nz, z, dz, st);
    return st == 0;
  };
  int st = 0;
  // The time chain: the derivative of the target with respect to the time.
  bool timeChain = false;
  if (time > 0 && mode != "STA") {
    const std::vector<int> chain = common(dependantsList(time), target);
    if (!chain.empty() && chain.front() == time) {
      DPDZPA("TIM", chain, 1, nv, v, nz, z, dzTime, st);
      if (st != 0) return finish(st);
      timeChain = true;
    }
  }

  if (mode == "STA") {
    std::fill_n(timeDerivs.begin(), nsns, 0.0);
    // The starting time's derivatives are used only as factors of the time chain, which needs a
    // time variable; without one they can stay 0.
    if (time <= 0 || GTVTYP(sta) == VARKIND::CONSTANT) return finish(0);
    for (int i = 0; i < nsns; ++i) {
      if (parameterChain(i, st)) timeDerivs[pos(i)] = firstValue(dz, sta);
      if (st != 0) return finish(st);
    }
    return finish(0);
  }
  if (recordMode) {
    // The copy must come before the clearing: the recursion chain below still needs the records of
    // the step before.
    std::copy_n(records.begin(), nrec, previous.begin());
    std::fill_n(records.begin(), nztorr * nsns, 0.0);
    for (int i = 0; i < nsns; ++i) {
      // When the chain is false, DZ may still hold an earlier parameter's values, so the record is
      // left at 0.
      if (parameterChain(i, st)) DPZREC(nz, dz, nztorr, recordOf(i));
      if (st != 0) return finish(st);
    }
    if (timeChain) {
      // One walk from the time serves all parameters; each scales the result by its own derivative
      // of the time.
      DPZREC(nz, dzTime, nztorr, gathered);
      for (int i = 0; i < nsns; ++i)
        for (int q = 0; q < nztorr; ++q) recordOf(i)[pos(q)] += timeDerivs[pos(i)] * gathered[pos(q)];
    }
  } else {
    // On entry TIMEDERIVS holds the derivatives of the time, on return those of the time step. The
    // incoming values are kept for the time chain: 2 on entry and a step that changes by 0.1 per
    // unit of time add 0.2.
    std::copy_n(timeDerivs.begin(), nsns, saved.begin());
    std::fill_n(timeDerivs.begin(), nsns, 0.0);
    for (int i = 0; i < nsns; ++i) {
      if (parameterChain(i, st)) timeDerivs[pos(i)] = firstValue(dz, stp);
      if (st != 0) return finish(st);
    }
    if (timeChain)
      for (int i = 0; i < nsns; ++i) timeDerivs[pos(i)] += firstValue(dzTime, stp) * saved[pos(i)];
  }
  if (!chained) return finish(0);

  // The recursion chain: each recursive coordinate the head needs carries its
  // derivative from the step before. A record step reads the records it was
  // handed, a time-step step the records of this step.
  const int pztorr = GTDPIF("PZTORR");
  const std::span<const double> before = recordMode ? std::span<const double>(previous) : records;
  for (int r : recursiveVariables()) {
    if (GTLSTP(r, static_cast<int>(headSeq.size()), headSeq) <= 0) continue;
    // The target was stripped of recursive variables, so R is put in front by hand to serve as the
    // seed.
    std::vector<int> chain{r};
    const std::vector<int> rest = common(dependantsList(r), target);
    chain.insert(chain.end(), rest.begin(), rest.end());
    for (int c = 1; c <= GTVDIM(r); ++c) {
      DPDZPA("COO", chain, c, nv, v, nz, z, dzRec, st);
      if (st != 0) return finish(st);
      const int q = IW(pztorr + r - 1) + c - 1;
      if (recordMode) {
        // The record for a unit change of this coordinate, scaled by how far each parameter moved
        // it: a carried derivative of 0.5 and an entry of 4 add 2.
        DPZREC(nz, dzRec, nztorr, gathered);
        for (int i = 0; i < nsns; ++i) {
          const double carried = before[pos(i * nztorr + q - 1)];
          for (int k = 0; k < nztorr; ++k) recordOf(i)[pos(k)] += carried * gathered[pos(k)];
        }
      } else {
        for (int i = 0; i < nsns; ++i)
          timeDerivs[pos(i)] += before[pos(i * nztorr + q - 1)] * firstValue(dzRec, stp);
      }
    }
  }
  finish(0);
}

}  // namespace kestra
