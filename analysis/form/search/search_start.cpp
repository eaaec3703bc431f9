// Start points of the design-point searches and the reset of the stored parameter derivatives.
#include "analysis/form/search/search_start.hpp"

#include <algorithm>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/error_tracer.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {

namespace {

constexpr int kZIndexFlags = 21;  // walk mode: one direction flag per Z coordinate

// Moves N elements from FROM down to TO (TO <= FROM), front to back, so that
// overlapping blocks move intact.
template <typename Element>
void moveDown(Element& (*at)(int), int from, int to, int n) {
  for (int i = 0; i < n; ++i) at(to + i) = at(from + i);
}

}  // namespace

void GBSTPT(int n, std::span<double> start, int& status) {
  ScopedAreaMarks marks("GBSTPT END");
  status = 0;
  const int nz = GTCXNZ(ANCTX::GLOBAL, 0);
  int pflags = 0;
  if (!IVEC(std::max(nz, 1), pflags, "GBSTPT 2")) {
    status = 2;
    return;
  }
  std::fill_n(start.begin(), n, 0.0);
  const std::span<double> z = RWS(GTCXZO(ANCTX::GLOBAL, 0), nz);
  const std::span<int> flags = IWS(pflags, nz);
  ZSTRCM(1, 0, z, flags, status);
  if (status > 0) return;
  const int count = GTCXNR(ANCTX::GLOBAL, 0);
  if (count > 0) {
    GBVAVZ(kZIndexFlags, IWS(GTCXSQ(ANCTX::GLOBAL, 0), count), flags,
           start.subspan(0, static_cast<std::size_t>(n)), z, status);
  }
  if (status < 0) status = 0;
}

void STPRUL(int ncut, int ncomp, int iwstart, int rwstart, int& iwfree, int& rwfree, int& tab1, int& tab2,
            int& tab3, int& pointers, int& status) {
  // A failure gives back everything taken here; success moves the tables down
  // to the given starts and frees the areas behind them instead.
  ScopedAreaMarks marks("STPRUL ERR");
  iwfree = iwstart;
  rwfree = rwstart;
  tab1 = tab2 = tab3 = pointers = 0;
  status = 0;
  const int ncomps = std::max(ncomp, 0);
  const int ncuts = std::max(ncut, 0);
  int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
  if (!IVEC(std::max(ncomps, 1), p1, "STPRUL 1") || !IVEC(std::max(ncomps, 1), p2, "STPRUL 2") ||
      !IVEC(std::max(ncuts, 1), p3, "STPRUL 3") || !IVEC(std::max(ncuts, 1), p4, "STPRUL 4")) {
    status = 2;
    return;
  }
  const CUTTAB& cut = Anptrb().CUT;
  for (int i = 0; i < ncomps; ++i) {
    IW(p1 + i) = cut.PKMD > 0 ? IW(cut.PKMD + i) : 0;
    IW(p2 + i) = cut.PKMDT > 0 ? IW(cut.PKMDT + i) : 0;
  }
  // Every pointer starts at 0, so that a cut set the loop does not reach
  // never carries a stale position.
  for (int k = 0; k < ncuts; ++k) {
    IW(p3 + k) = cut.PLENSB > 0 ? IW(cut.PLENSB + k) : 0;
    IW(p4 + k) = 0;
  }
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  int blockStart = 0;
  GTFRRV(blockStart);
  int length = 0;
  for (int k = 1; k <= ncuts; ++k) {
    if (GTKCUT(k) < 1) continue;
    const int m = GTKEAC(k);
    const bool bad1 = ERRTRC("STPRUL 5");
    // A cut set without linearised points has nothing to keep.
    const int first = bad1 || m <= 0 || nv <= 0 ? 0 : GPCNUL(k, 1);
    if (bad1 || ERRTRC("STPRUL 6")) {
      // The saved set would name points that were never copied.
      status = 1;
      return;
    }
    const int size = m * nv;
    if (size <= 0) continue;
    int p = 0;
    if (!RVEC(size, p, "STPRUL 7")) {
      status = 2;
      return;
    }
    IW(p4 + k - 1) = p;
    for (int i = 0; i < size; ++i) RW(p + i) = RW(first + i);
    length += size;
  }
  const int ints = 2 * ncomps + 2 * ncuts;
  moveDown<int>(IW, p1, iwstart, ncomps);
  moveDown<int>(IW, p2, iwstart + ncomps, ncomps);
  moveDown<int>(IW, p3, iwstart + 2 * ncomps, ncuts);
  moveDown<int>(IW, p4, iwstart + 2 * ncomps + ncuts, ncuts);
  tab1 = iwstart;
  tab2 = iwstart + ncomps;
  tab3 = iwstart + 2 * ncomps;
  pointers = iwstart + 2 * ncomps + ncuts;
  iwfree = iwstart + ints;
  marks.keep();
  STFRIV(iwfree, "STPRUL 7");
  moveDown<double>(RW, blockStart, rwstart, length);
  rwfree = rwstart + length;
  STFRRV(rwfree, "STPRUL 8");
  for (int k = 0; k < ncuts; ++k) {
    int& w = IW(pointers + k);
    if (w != 0) w += rwstart - blockStart;
  }
}

void DPSTINI(std::string_view key, int k, int i, int j) {
  const std::string_view what = trimBlanks(key);
  int c = 0;
  int sub = 0;
  if (what == "GLOINI") {
    c = ANCTX::GLOBAL;
  } else if (what == "GENINI") {
    c = ANCTX::GENERATED;
    sub = k;
  } else if (what == "SYSINI" || what == "SYSMOV") {
    c = ANCTX::SYSTEM;
  } else {
    return;
  }
  const bool move = what == "SYSMOV";
  if (move && i == j) return;
  int slots = 1;
  if (what == "SYSINI" && k == 0) slots = std::max(Anptrb().CUT.IDMKMD, 1);
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(c, sub, first, last, count);
  const ANPTRB& pb = Anptrb();
  for (int v = first; v <= last && count > 0; ++v) {
    const int dim = GTVDIM(v);
    const int e = GTVNIN(v);
    const bool random = VARKIND::isRandom(GTVTYP(v));
    const int m = e + (random ? dim : 0);
    if (dim < 1 || m < 1) continue;
    const int perSlot = dim * m;
    // The first block of a slot: the V block of coordinate 1 of a random
    // variable, else the block of input value 1.
    auto slotStart = [&](int cut, int lp, int& dpos, int& fpos) {
      ZINCPS(v, random, 1, 1, cut, lp, dpos, fpos);
    };
    // The slots that lie in the variable's store, so that a count never
    // reaches past its end.
    const int total = pb.PZPDST > 0 ? IW(pb.PZPDST + 3 * (v - 1) + 1) : 0;
    int dpos = 0;
    int fpos = 0;
    if (!move) {
      slotStart(k == 0 ? 1 : k, k == 0 ? 1 : i, dpos, fpos);
      if (dpos <= 0) continue;
      const int base = IW(pb.PZPDST + 3 * (v - 1));
      const int slotIndex = (dpos - base) / perSlot;
      const int n = perSlot * std::max(0, std::min(slots, total - slotIndex));
      for (int x = 0; x < n; ++x) {
        RW(dpos + x) = 0.0;
        IW(fpos + x) = 0;
      }
    } else {
      int dto = 0;
      int fto = 0;
      slotStart(k, i, dpos, fpos);
      slotStart(k, j, dto, fto);
      if (dpos <= 0 || dto <= 0) continue;
      for (int x = 0; x < perSlot; ++x) {
        RW(dto + x) = RW(dpos + x);
        IW(fto + x) = IW(fpos + x);
        RW(dpos + x) = 0.0;
        IW(fpos + x) = 0;
      }
    }
  }
}

}  // namespace kestra
