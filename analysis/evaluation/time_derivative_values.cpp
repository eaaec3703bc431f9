// Values of the time-derivative variables of a continuous process, which the calculation-sequence
// walkers reach like any other variable.
#include "analysis/evaluation/time_derivative_values.hpp"

#include <algorithm>
#include <string>

#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// The Z values of variable N's coordinates, when they lie inside Z.
std::span<double> slice(int n, std::span<double> z) {
  // Z indices are 1-based: index 5 with dimension 2 covers z[4] and z[5], so Z needs at least 6
  // values. Otherwise the empty span makes the callers' copy loops do nothing.
  const int zi = GTVZIX(n, 1);
  const int d = GTVDIM(n);
  if (zi < 1 || static_cast<std::size_t>(zi - 1 + d) > z.size()) return {};
  return z.subspan(static_cast<std::size_t>(zi - 1), static_cast<std::size_t>(d));
}

}  // namespace

// Works in two passes: TMDZTD lists the k terms with their rates and pair counts, then TMDZPA runs
// once per pair and the result is added, scaled by the term's rate. Rates 2 and -1 with one pair
// each and derivatives 3 and 4 give 2*3 - 1*4 = 2.
void TMZDOT(int n, int, std::span<double> v, std::span<double> z, int& status) {
  status = 0;
  const ScopedAreaMarks marks("TMZDOT END");
  std::span<double> out = slice(n, z);
  std::ranges::fill(out, 0.0);
  const int nseq = GTVZDT("NSQZDT", n);
  const int pseq = GTVZDT("PSQZDT", n);
  const int terms = GTVZDT("NZTZDT", n);
  // Must follow the fill: a variable without terms or sequence leaves here with value 0 and status
  // 0.
  if (terms <= 0 || nseq <= 0 || pseq <= 0) return;
  const std::span<const int> seq = IWS(pseq, nseq);
  // Every pair is an input value of a variable of the dZ/dt sequence, and a
  // pair may count for each term: room for all of them.
  int inputs = 0;
  for (int x : seq) inputs += GTVNIN(x);
  // Sequence variables with 2 and 3 input values and 4 terms need 5 * 4 = 20 entries; the floor of
  // 1 avoids a request of length zero.
  const int pairRoom = std::max(inputs * terms, 1);
  int prv = 0, prc = 0, ppv = 0, ppc = 0, pzx = 0, prate = 0, ppairv = 0, ppairq = 0, pcounts = 0;
  if (!IVEC(terms, prv, "TMZDOT 1") || !IVEC(terms, prc, "TMZDOT 2") || !IVEC(terms, ppv, "TMZDOT 3") ||
      !IVEC(terms, ppc, "TMZDOT 4") || !IVEC(terms, pzx, "TMZDOT 5") || !RVEC(terms, prate, "TMZDOT 6") ||
      !IVEC(pairRoom, ppairv, "TMZDOT 7") || !IVEC(pairRoom, ppairq, "TMZDOT 8") ||
      !IVEC(terms, pcounts, "TMZDOT 9")) {
    status = 2;
    return;
  }
  int k = 0, npairs = 0;
  TMDZTD("NONZERO", n, k, IWS(prv, terms), IWS(prc, terms), RWS(prate, terms), IWS(ppv, terms),
         IWS(ppc, terms), IWS(pzx, terms), npairs, IWS(ppairv, pairRoom), IWS(ppairq, pairRoom),
         IWS(pcounts, terms), status);
  if (status != 0 || k <= 0) return;
  const int nz = static_cast<int>(z.size());
  int pdz = 0;
  if (!RVEC(std::max(nz, 1), pdz, "TMZDOT 10")) {
    status = 2;
    return;
  }
  const std::span<double> dz = RWS(pdz, std::max(nz, 1));
  const int g = GTVZIX(seq.back(), 1);
  const int lp = GTPBW1();
  // Runs on across the terms because their pairs lie back to back: with counts 2 and 1, the first
  // term takes entries 0 and 1, the second entry 2.
  int pair = 0;
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < IW(pcounts + i); ++j, ++pair) {
      TMDZPA(lp, seq, IW(ppairv + pair), IW(ppairq + pair), {}, v, z, dz, status);
      // Z then holds only the sum of the earlier pairs, so the status decides whether it can be
      // used.
      if (status > 0) return;
      for (std::size_t c = 0; c < out.size(); ++c) {
        const std::size_t at = static_cast<std::size_t>(g - 1) + c;
        // The size test alone is not enough: with g = 0 the unsigned position wraps, and c = 1
        // would land on dz[0].
        if (g >= 1 && at < dz.size()) out[c] += RW(prate + i) * dz[at];
      }
    }
  }
}

// Scans the input values of the sequence's first variable and stops at the first match, even if
// its evaluation fails. Z is written only when the status is not positive.
void TYGDOT(int n, int, std::span<double> v, std::span<double> z, int& status) {
  status = 0;
  const ScopedRealMark rmark("TYGDOT END");
  const int t = GTPROC("TIM");
  const int nseq = GTVZDT("NSQGDT", n);
  const int pseq = GTVZDT("PSQGDT", n);
  const std::span<const int> seq = nseq > 0 && pseq > 0 ? IWS(pseq, nseq) : std::span<const int>{};
  // An empty sequence gives 0, which skips the loop and ends in the error message below.
  const int f = seq.empty() ? 0 : seq.front();
  for (int q = 1; f > 0 && t > 0 && q <= GTVNIN(f); ++q) {
    int var = 0, coord = 0;
    if (!GTVPRF(f, q, var, coord) || var != t) continue;
    const int nz = static_cast<int>(z.size());
    int pdz = 0;
    if (!RVEC(std::max(nz, 1), pdz, "TYGDOT 1")) {
      status = 2;
      return;
    }
    const std::span<double> dz = RWS(pdz, std::max(nz, 1));
    TMDZPA(GTPBW1(), seq, f, q, {}, v, z, dz, status);
    if (status <= 0) {
      std::span<double> out = slice(n, z);
      const int g = GTVZIX(seq.back(), 1);
      for (std::size_t c = 0; c < out.size(); ++c) {
        const std::size_t at = static_cast<std::size_t>(g - 1) + c;
        if (g >= 1 && at < dz.size()) out[c] = dz[at];
      }
    }
    return;
  }
  MSGPUT("Routine TYGDOT: Programming error. Improper");
  MSGADDTXT(1, "variable sequence for GDOT");
  MSGUSE(5);
  status = 1;
}

void TMGZDT(int n, std::span<double> z) {
  const int d = GTVDIM(n);
  const int m = GTVNIN(n);
  const int zi = GTVZIX(n, 1);
  for (int i = 1; i <= d; ++i) {
    const std::size_t at = static_cast<std::size_t>(zi - 1 + i - 1);
    if (zi < 1 || at >= z.size()) return;
    // With d = 2 and m = 4, coordinate 1 is input 1 + input 3 and coordinate 2 is input 2 + input
    // 4.
    z[at] = m == d ? GTVINV(n, i) : GTVINV(n, i) + GTVINV(n, d + i);
  }
}

int GTPBW1() { return Anptrb().LINPNT; }

}  // namespace kestra
