// The V and Z spaces of the working model.
#include "analysis/evaluation/spaces.hpp"

#include <algorithm>
#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

GDSTAB g_gdstab;

bool randomOrStandardNormal(int v) {
  const int kind = GTVTYP(v);
  return kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED || kind == VARKIND::STD_NORMAL;
}

// The first variable of the non-empty contexts: the correlation-group members
// lie before it.
int firstContextVariable() {
  int lowest = Anptrb().NVAR + 1;
  for (int j = 1; j <= ContextSlotCount(); ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count > 0) lowest = std::min(lowest, first);
  }
  return lowest;
}

// Lays out one space: the pair table at PTAB, the total, descriptor word WORD
// for the variables that SELECTED accepts.
template <typename Selected>
bool layOut(int& ptab, int& total, int word, const char* label, Selected selected, int& status) {
  const int n = ContextSlotCount();
  if (!IVEC(2 * n, ptab, label)) {
    ptab = 0;
    status = 2;
    return false;
  }
  std::ranges::fill(IWS(ptab, 2 * n), 0);
  total = 0;
  const ANPTRB& pb = Anptrb();
  for (int j = 1; j <= n; ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    const int levels = pb.PMAXLE > 0 ? IW(pb.PMAXLE + j - 1) : 0;
    int running = 0;
    for (int L = 1; L <= levels; ++L) {
      for (int v = first; v <= last; ++v) {
        if (VDW(v, VARDSC::RANK) != L || !selected(v)) continue;
        VDW(v, word) = running + 1;
        running += GTVDIM(v);
      }
    }
    if (running > 0) {
      IW(ptab + 2 * (j - 1)) = running;
      IW(ptab + 2 * (j - 1) + 1) = total + 1;
    }
    total += running;
  }
  return true;
}

// Correlation-group members share the coordinates of their group variable.
void shareGroupCoordinates(int word) {
  const int stop = firstContextVariable();
  int v = 1;
  while (v < stop) {
    int p = 0;
    int position = 0;
    GTVCRG(v, p, position);
    if (p <= 0) {
      ++v;
      continue;
    }
    const int d = std::max(GTVDIM(p), 1);
    for (int k = 0; k < d && v + k < stop; ++k) VDW(v + k, word) = VDW(p, word) + k;
    v += d;
  }
}

}  // namespace

GDSTAB& Gdstab() { return g_gdstab; }

void DRZSPA(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (!layOut(
          pb.PZSPAC, pb.NZ, VARDSC::ZIX, "DRZSPA 1", [](int) { return true; }, status))
    return;
  shareGroupCoordinates(VARDSC::ZIX);
}

void DRVSPA(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (!layOut(pb.PVSPAC, pb.NV, VARDSC::VIX, "DRVSPA 1", randomOrStandardNormal, status)) return;
  const bool determ = GTRUNK() == "DETERM";
  const bool nested = CXACTV(1, 0);
  for (int j = 1; j <= ContextSlotCount(); ++j) {
    if (IW(pb.PVSPAC + 2 * (j - 1)) > 0) continue;
    if (j == 1) {
      if (!nested || determ) continue;
      MSGPUT("This is a nested analysis. The top component");
      MSGADDTXT(1, "has however no random variables.");
    } else if (j == 2) {
      if (determ) continue;
      if (nested) {
        MSGPUT("This is a nested analysis. The system");
        MSGADDTXT(1, "analysis has however no random variables.");
      } else {
        MSGPUT("The analysis has no random variables.");
      }
    } else if (j == 3) {
      continue;
    } else {
      MSGPUT("Generated distribution");
      MSGADDTXT(1, variableNameTrimmed(GTPGD1(j - 3), 80));
      MSGADDTXT(1, "has no random variables. This may be");
      MSGADDTXT(1, "because all random variables in the");
      MSGADDTXT(1, "definition list for the generated");
      MSGADDTXT(1, "distribution are conditioning variables.");
    }
    MSGUSE(2);
    status = 1;
  }
  if (status == 0) shareGroupCoordinates(VARDSC::VIX);
}

void ZINIT(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.PZVECT = 0;
  if (pb.NZ <= 0) return;
  // The vector is the working model's; only a failure gives its space back.
  ScopedRealMark mark("ZINIT END");
  if (!RVEC(pb.NZ, pb.PZVECT, "ZINIT 1")) {
    pb.PZVECT = 0;
    status = 2;
    return;
  }
  mark.keep();
  std::ranges::fill(RWS(pb.PZVECT, pb.NZ), 0.0);
  for (int j = 1; j <= ContextSlotCount(); ++j) {
    int c = 0, n = 0;
    ContextSlotCode(j, c, n);
    const int count = GTCXNR(c, n);
    const int seq = GTCXSQ(c, n);
    if (count <= 0 || seq <= 0) continue;
    const int zo = GTCXZO(c, n);
    for (int k = 0; k < count; ++k) {
      const int v = IW(seq + k);
      if (GTVTYP(v) != VARKIND::CONSTANT) continue;
      double value = GTVINV(v, 1);
      int r = 0;
      int coord = 0;
      if (GTVNIN(v) >= 1 && GTVPRF(v, 1, r, coord) && r > 0) {
        // The referenced coordinate's current value, in the referenced
        // variable's own context.
        const int lr = GTVLEV(r);
        int rc = 0, rn = 0;
        ContextSlotCode(lr, rc, rn);
        value = RW(GTCXZO(rc, rn) + GTVZIX(r, std::max(coord, 1)) - 1);
      }
      RW(zo + GTVZIX(v, 1) - 1) = value;
    }
  }
}

void VINIT(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.PVVECT = 0;
  if (pb.NV <= 0) return;
  ScopedRealMark mark("VINIT END");
  if (!RVEC(pb.NV, pb.PVVECT, "VINIT 1")) {
    pb.PVVECT = 0;
    status = 2;
    return;
  }
  mark.keep();
  std::ranges::fill(RWS(pb.PVVECT, pb.NV), 0.0);
}

void ZPFDST(std::string_view mode, int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.PZPDST = 0;
  if (pb.NVAR <= 0) return;
  int imark = 0;
  int rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  if (!IVEC(3 * pb.NVAR, pb.PZPDST, "ZPFDST 1")) {
    pb.PZPDST = 0;
    status = 2;
    return;
  }
  std::ranges::fill(IWS(pb.PZPDST, 3 * pb.NVAR), 0);
  const bool all = trimBlanks(mode) == "ALL";
  for (int j = 1; j <= ContextSlotCount(); ++j) {
    if (j == 3 || (!all && j <= 2)) continue;
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    for (int v = first; v <= last && count > 0; ++v) {
      const int m = j == 2 ? pb.CUT.IDMKMD : 1;
      const int dim = GTVDIM(v);
      const int kind = GTVTYP(v);
      const int size =
          dim * m * (GTVNIN(v) + (kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED ? dim : 0));
      if (size <= 0) continue;
      int pr = 0;
      int pi = 0;
      if (!RVEC(size, pr, "ZPFDST 2") || !IVEC(size, pi, "ZPFDST 3")) {
        status = 2;
        return;
      }
      const int p = pb.PZPDST + 3 * (v - 1);
      IW(p) = pr;
      IW(p + 1) = m;
      IW(p + 2) = pi;
    }
  }
  // Everything taken for the stores lies together after the table.
  int ifree = 0;
  int rfree = 0;
  GTFRIV(ifree);
  GTFRRV(rfree);
  const int istart = pb.PZPDST + 3 * pb.NVAR;
  std::ranges::fill(IWS(istart, ifree - istart), 0);
  std::ranges::fill(RWS(rmark, rfree - rmark), 0.0);
}

void GDSINI(int& status) {
  status = 0;
  const int n = GTNGDS();
  if (n <= 0) return;
  // The tables are the working model's; only a failure gives their space back.
  ScopedAreaMarks marks("GDSINI END1");
  GDSTAB& t = g_gdstab;
  auto fail = [&] {
    status = 2;
    t = GDSTAB{};
  };
  static constexpr const char* kLabels[13] = {"GDSINI 1",  "GDSINI 2",  "GDSINI 3", "GDSINI 4", "GDSINI 5",
                                              "GDSINI 6",  "GDSINI 7",  "GDSINI 8", "GDSINI 9", "GDSINI 10",
                                              "GDSINI 11", "GDSINI 12", "GDSINI 13"};
  for (int w = 0; w < 4; ++w) {
    if (!IVEC(n, t.words[w], kLabels[w])) return fail();
    std::ranges::fill(IWS(t.words[w], n), 0);
  }
  for (int w = 4; w < 9; ++w) {
    if (!RVEC(n, t.words[w], kLabels[w])) return fail();
    std::ranges::fill(RWS(t.words[w], n), 0.0);
  }
  for (int k = 1; k <= n; ++k) {
    const int nv = GTCXNV(4, k);
    const int nz = GTCXNZ(4, k);
    const int sizes[4] = {nv, nv, nz, nv};
    for (int w = 0; w < 4; ++w) {
      int p = 0;
      // A context without coordinates has no vector (the allocator refuses
      // empty blocks).
      if (sizes[w] > 0 && !RVEC(sizes[w], p, kLabels[9 + w])) return fail();
      IW(t.words[w] + k - 1) = p;
    }
  }
  marks.keep();
}

}  // namespace kestra
