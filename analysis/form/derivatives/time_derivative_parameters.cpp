// Parameter derivatives of the time-derivative variables of crossing-rate analyses.
#include "analysis/form/derivatives/time_derivative_parameters.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/derivatives/second_parameter_derivatives.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {
namespace tmderiv {

// The calculation sequence of VAR by the keys of its table.
std::span<const int> sequenceOf(int var, const char* countKey, const char* positionKey) {
  // Both table entries must be at least 1 before the work area is viewed. An empty span tells the
  // caller that there is no sequence: TMGDTP then ends with a zero block and status 0, whereas
  // TMZDTP fails with status 1.
  const int nsq = GTVZDT(countKey, var);
  const int psq = GTVZDT(positionKey, var);
  if (nsq < 1 || psq < 1) return {};
  return IWS(psq, nsq);
}

// BLOCK's first N x M elements := 0; false when it cannot hold them.
bool clearBlock(int n, int m, std::span<double> block) {
  // A refused block is left untouched. With M = 0 nothing is written and the result is true, so
  // callers test for an empty list separately.
  if (n < 1 || block.size() < formIx(n) * formIx(m)) return false;
  std::fill_n(block.begin(), formIx(n) * formIx(m), 0.0);
  return true;
}

}  // namespace tmderiv
}  // namespace

// COUNT is both the result and the next free slot, so the pairs lie without gaps in input order.
// TMGDTP passes lists of K elements, enough even if each input value refers to time.
void TMGDTR(int var, int k, int& count, std::span<int> tvar, std::span<int> tinp, int& status) {
  status = 0;
  count = 0;
  for (int q = 1; q <= k; ++q) {
    int w = 0, c = 0;
    if (!GTVPRF(var, q, w, c) || w <= 0 || GTVTYP(w) != VARKIND::TIME) continue;
    // Tested before the write, so on status 1 the first COUNT pairs are still valid.
    if (formIx(count) >= tvar.size() || formIx(count) >= tinp.size()) {
      status = 1;
      return;
    }
    GTVPLK(var, q, tvar[formIx(count)], tinp[formIx(count)]);
    ++count;
  }
}

// Makes one full walk of SEQ per combination of parameter and time pair, so the cost grows with M
// times NT. Each walk fills a vector as long as Z, of which only the last variable's N coordinates
// are kept.
void TM2GDZ(int mode, int, int n, std::span<const int> seq, std::span<const int> pvar,
            std::span<const int> pinp, std::span<const int> tvar, std::span<const int> tinp,
            std::span<const double> v, std::span<const double> z, std::span<double> e, int& status) {
  status = 0;
  const std::size_t m = std::min(pvar.size(), pinp.size());
  const std::size_t nt = std::min(tvar.size(), tinp.size());
  const std::size_t nn = formIx(std::max(n, 0));
  if (e.size() < nn * nt * m) {
    status = 1;
    return;
  }
  // Cleared before the early return, so an empty sequence or list gives zero derivatives with
  // status 0.
  std::fill_n(e.begin(), nn * nt * m, 0.0);
  if (seq.empty() || m == 0 || nt == 0) return;
  ScopedAreaMarks marks("TM2GDZ END");
  const int nz = static_cast<int>(z.size());
  // Z0 is the 1-based position of the last variable's first coordinate. With Z0 = 5 and N = 3 the
  // coordinates are 5 to 7, so Z needs at least 7 elements.
  const int z0 = GTVZIX(seq.back(), 1);
  int pd = 0;
  if (nz < 1 || z0 < 1 || z0 - 1 + n > nz) {
    status = 1;
  } else if (!RVEC(nz, pd, "TM2GTP 1")) {
    status = 2;
  } else {
    std::span<double> d = RWS(pd, nz);
    // The first failing walk ends both loops, and the columns after it stay zero.
    for (std::size_t i = 0; i < m && status == 0; ++i) {
      for (std::size_t j = 0; j < nt && status == 0; ++j) {
        SYZPA2(mode, seq, pvar[i], pinp[i], tvar[j], tinp[j], v, z, d, status);
        // With N = 2 and NT = 3, the pair i = 1, j = 2 starts at offset 2·(2 + 3·1) = 10.
        if (status == 0)
          std::copy_n(d.begin() + z0 - 1, nn, e.begin() + static_cast<std::ptrdiff_t>(nn * (j + nt * i)));
      }
    }
  }
}

void TMGDTP(int var, int n, std::span<const int> qlist, std::span<const double>, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status) {
  status = 0;
  ScopedAreaMarks marks("TMGDTP END");
  auto finish = [&](int st) { status = st; };
  const int m = static_cast<int>(qlist.size());
  // The block is cleared first because later exits with status 0 rely on it already holding zero.
  if (!tmderiv::clearBlock(n, m, block)) return finish(1);
  if (m == 0) return finish(0);
  const int mode = GTPBW1();
  const int k = GTVNIN(var);
  int pt1 = 0, pt2 = 0, pp1 = 0, pp2 = 0;
  if (k < 1) return finish(0);
  // K bounds the number of time references, which is known only after TMGDTR has run.
  if (!IVEC(k, pt1, "TMGDTP 1") || !IVEC(k, pt2, "TMGDTP 2")) return finish(2);
  int nt = 0, st = 0;
  TMGDTR(var, k, nt, IWS(pt1, k), IWS(pt2, k), st);
  if (st != 0) return finish(1);
  if (nt == 0) return finish(0);
  if (!IVEC(m, pp1, "TMGDTP 3") || !IVEC(m, pp2, "TMGDTP 4")) return finish(2);
  std::span<int> pvar = IWS(pp1, m), pinp = IWS(pp2, m);
  for (int i = 0; i < m; ++i) GTVPLK(var, qlist[formIx(i)], pvar[formIx(i)], pinp[formIx(i)]);
  const std::span<const int> seq = tmderiv::sequenceOf(var, "NSQGDT", "PSQGDT");
  int pe = 0;
  if (!RVEC(n * nt * m, pe, "TMGDTP 5")) return finish(2);
  std::span<double> e = RWS(pe, n * nt * m);
  TM2GDZ(mode, var, n, seq, pvar, pinp, IWS(pt1, nt), IWS(pt2, nt), v, z, e, st);
  if (st != 0) return finish(derivativeStatus(st));
  // Sums out the time index. With N = 1 and NT = 2, column 1 receives e[2] + e[3].
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < nt; ++j)
      for (int c = 0; c < n; ++c)
        block[formIx(c) + formIx(n) * formIx(i)] +=
            e[formIx(c) + formIx(n) * (formIx(j) + formIx(nt) * formIx(i))];
  finish(0);
}

void TMZDTP(int var, int n, std::span<const int> qlist, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status) {
  status = 0;
  ScopedAreaMarks marks("TMZDTP END");
  auto finish = [&](int st) { status = st; };
  const int m = static_cast<int>(qlist.size());
  if (!tmderiv::clearBlock(n, m, block)) return finish(1);
  if (m == 0) return finish(0);
  const int mode = GTPBW1();
  const int k = GTVNIN(var);
  const int nnz = GTVZDT("NNZZDT", var);
  // At least 1, so that the work arrays below are never requested with length 0.
  const int nzt = std::max(GTVZDT("NZTZDT", var), 1);
  const std::span<const int> seq = tmderiv::sequenceOf(var, "NSQZDT", "PSQZDT");
  const int nz = static_cast<int>(z.size());
  const int z0 = seq.empty() ? 0 : GTVZIX(seq.back(), 1);
  if (seq.empty() || z0 < 1 || z0 - 1 + n > nz) return finish(1);
  int prv = 0, prc = 0, prate = 0, ppv = 0, ppc = 0, pzix = 0, pw = 0, pq = 0, pcount = 0;
  const int npmax = std::max(k, 1);
  if (!IVEC(nzt, prv, "TMZDTP 1") || !IVEC(nzt, prc, "TMZDTP 2") || !RVEC(nzt, prate, "TMZDTP 3") ||
      !IVEC(nzt, ppv, "TMZDTP 4") || !IVEC(nzt, ppc, "TMZDTP 5") || !IVEC(nzt, pzix, "TMZDTP 6") ||
      !IVEC(npmax, pw, "TMZDTP 7") || !IVEC(npmax, pq, "TMZDTP 8") || !IVEC(nzt, pcount, "TMZDTP 9"))
    return finish(2);
  std::span<double> rate = RWS(prate, nzt);
  std::span<int> pairVar = IWS(pw, npmax), pairInput = IWS(pq, npmax), counts = IWS(pcount, nzt);
  int kept = 0, npairs = 0, st = 0;
  // Each call overwrites the same term and pair arrays, as well as KEPT and NPAIRS, so results of
  // the first call must be used up before the second.
  auto terms = [&](const char* option) {
    TMDZTD(option, var, kept, IWS(prv, nzt), IWS(prc, nzt), rate, IWS(ppv, nzt), IWS(ppc, nzt),
           IWS(pzix, nzt), npairs, pairVar, pairInput, counts, st);
    return st == 0;
  };
  if (!terms("NONZERO")) return finish(1);
  int pl = 0;
  if (!IVEC(m, pl, "TMZDTP 10")) return finish(2);
  std::span<int> list = IWS(pl, m);
  // Ordinary input values: through the rates of the kept terms.
  if (kept > 0 && npairs > 0) {
    int pp1 = 0, pp2 = 0;
    if (!IVEC(m, pp1, "TMZDTP 11") || !IVEC(m, pp2, "TMZDTP 12")) return finish(2);
    std::span<int> pvar = IWS(pp1, m), pinp = IWS(pp2, m);
    int k1 = 0;
    // Gathers the ordinary columns and remembers their places in BLOCK. For QLIST = {1, 5, 2} and
    // NNZ = 3, LIST becomes {0, 2} and K1 is 2.
    for (int i = 0; i < m; ++i) {
      if (qlist[formIx(i)] > nnz) continue;
      list[formIx(k1)] = i;
      GTVPLK(var, qlist[formIx(i)], pvar[formIx(k1)], pinp[formIx(k1)]);
      ++k1;
    }
    if (k1 > 0) {
      int pe = 0;
      if (!RVEC(n * npairs * k1, pe, "TMZDTP 13")) return finish(2);
      std::span<double> e = RWS(pe, n * npairs * k1);
      TM2GDZ(mode, var, n, seq, pvar.first(formIx(k1)), pinp.first(formIx(k1)), pairVar.first(formIx(npairs)),
             pairInput.first(formIx(npairs)), v, z, e, st);
      if (st != 0) return finish(derivativeStatus(st));
      // J runs on across the terms because their pairs lie one after another. With COUNTS = {2,
      // 1}, pairs 0 and 1 take rate 0 and pair 2 takes rate 1.
      int j = 0;
      for (int t = 0; t < kept; ++t) {
        for (int u = 0; u < counts[formIx(t)]; ++u, ++j) {
          for (int i = 0; i < k1; ++i)
            for (int c = 0; c < n; ++c)
              block[formIx(c) + formIx(n) * formIx(list[formIx(i)])] +=
                  rate[formIx(t)] * e[formIx(c) + formIx(n) * (formIx(j) + formIx(npairs) * formIx(i))];
        }
      }
    }
  }
  // Rate input values: the first derivatives by the time pairs of the rate.
  int nrate = 0;
  // LIST is reused here, as the ordinary columns are finished.
  for (int i = 0; i < m; ++i)
    if (qlist[formIx(i)] > nnz) list[formIx(nrate++)] = i;
  if (nrate == 0) return finish(0);
  // All terms are needed now: a derivative by a rate that is 0 need not vanish, and dropping such
  // terms would shift the numbering used below.
  if (!terms("ALL")) return finish(1);
  int pdz = 0;
  if (!RVEC(nz, pdz, "TMZDTP 14")) return finish(2);
  std::span<double> dz = RWS(pdz, nz);
  for (int i = 0; i < nrate; ++i) {
    const int col = list[formIx(i)];
    // Rate input values follow the NNZ ordinary ones, so with NNZ = 6 input value 8 is term 2. A
    // term outside 1 to KEPT leaves its column zero.
    const int term = qlist[formIx(col)] - nnz;
    if (term < 1 || term > kept) continue;
    // Skips the pairs of earlier terms. With COUNTS = {2, 1, 3}, term 3 starts at pair 3 and uses
    // pairs 3 to 5.
    int first = 0;
    for (int t = 0; t < term - 1; ++t) first += counts[formIx(t)];
    for (int u = 0; u < counts[formIx(term - 1)]; ++u) {
      TMDZPA(mode, seq, pairVar[formIx(first + u)], pairInput[formIx(first + u)], x, v, z, dz, st);
      if (st != 0) return finish(derivativeStatus(st));
      // No rate factor appears, since the Z-dot value is linear in its rates.
      for (int c = 0; c < n; ++c) block[formIx(c) + formIx(n) * formIx(col)] += dz[formIx(z0 - 1 + c)];
    }
  }
  finish(0);
}

}  // namespace kestra
