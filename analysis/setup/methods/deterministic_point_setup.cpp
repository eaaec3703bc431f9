// The deterministic point of a deterministic analysis ("DETERM") and the main coordinates whose
// values it reports, as words of the working model.
#include "analysis/setup/methods/deterministic_point_setup.hpp"

#include <algorithm>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "model/variables/deterministic_points.hpp"

namespace kestra {

namespace {

constexpr int kMaxMain = 20;
constexpr int kPointTypeWidth = 25;

void clearFixed(ANPTRB& pb) {
  pb.NDTVAR = 0;
  pb.PDTVIN = 0;
  pb.PDTVTY = 0;
  pb.PDTVAL = 0;
}

}  // namespace

void DRDTPT(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The fixed values are kept for the run; a failure, or none to keep, gives
  // back what was taken.
  ScopedAreaMarks marks("DRDTPT END1");
  std::string type(kPointTypeWidth, ' ');
  int n = 0;
  if (pb.NSEVEN > 0) {
    DTPTGT("EVENT", GTCSRC(1), type, n, {}, {}, {}, status);
    if (status != 0) {
      status = 1;
      return;
    }
    pb.TOPTYP = 1;
    const std::string_view t = trimBlanks(type);
    if (t == "Uspace Origin") pb.PNTTYP = 2;
    if (t == "Starting Point") pb.PNTTYP = 3;
    clearFixed(pb);
    marks.keep();
    return;
  }
  // The lists take every fixed variable the point holds.
  const int room = std::max(pdDeterministicPointCount(GTKNDN("DS")), 1);
  int pa = 0, pk = 0, pc = 0;
  if (!IVEC(room, pa, "DRDTPT 1") || !IVEC(room, pk, "DRDTPT 2") || !RVEC(room, pc, "DRDTPT 3")) {
    status = 2;
    return;
  }
  DTPTGT("VARIABLE", GTKNDN("DS"), type, n, IWS(pa, room), IWS(pk, room), RWS(pc, room), status);
  if (status != 0) {
    status = 1;
    return;
  }
  pb.TOPTYP = 2;
  const std::string_view t = trimBlanks(type);
  if (t == "Mean Based") pb.PNTTYP = 1;
  if (t == "Median Based") pb.PNTTYP = 4;
  n = std::clamp(n, 0, room);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const int v = FNVREC(2, 0, IW(pa + i));
    if (v == 0) continue;
    if (GTVTYP(v) == VARKIND::CONSTANT) {
      if (IW(pk + i) == 1) {
        STVINV(v, 1, RW(pc + i));
      } else {
        std::string name(12, ' ');
        int count = 0;
        GTVNAM(v, name, count);
        MSGPUT(trimBlanks(name));
        MSGADDTXT(1, "is fixed. Fractile cannot be");
        MSGADDTXT(1, "calculated and is ignored.");
        MSGUSE(1);
      }
      continue;
    }
    IW(pa + k) = v;
    IW(pk + k) = IW(pk + i);
    RW(pc + k) = RW(pc + i);
    ++k;
  }
  if (k == 0) {
    clearFixed(pb);
    return;
  }
  // The kinds move to just after the k variables.
  for (int i = 0; i < k; ++i) IW(pa + k + i) = IW(pk + i);
  pb.NDTVAR = k;
  pb.PDTVIN = pa;
  pb.PDTVTY = pa + k;
  pb.PDTVAL = pc;
  STFRIV(pa + 2 * k, "DRDTPT 7");
  STFRRV(pc + k, "DRDTPT 8");
  marks.keep();
}

void DRDTSP(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (pb.NSEVEN > 0) {
    pb.PMVAR = 0;
    pb.PMCOO = 0;
    pb.PMZIN = 0;
    const bool oneSingle = pb.NCSEVT == 1 && GTCSTY(1) == 1;
    pb.NMAIN = pb.NSEVEN + (oneSingle ? 0 : pb.NCSEVT);
    return;
  }
  int f = 0, l = 0, m = 0;
  GTCXVR(2, 0, f, l, m);
  int marks = 0;
  // The three lists of at most 20 entries each follow the marks; every
  // variable may have several coordinates, so their room is the 20 entries,
  // not the variable count.
  if (!IVEC(std::max(m, 1) + 3 * kMaxMain, marks, "DRDTSP 1")) {
    status = 2;
    return;
  }
  std::ranges::fill(IWS(marks, std::max(m, 1) + 3 * kMaxMain), 0);
  auto inContext = [&](int x) { return x >= f && x <= l && x > 0; };
  auto mark = [&](int x) {
    if (inContext(x)) IW(marks + x - f) = 1;
  };
  auto marked = [&](int x) { return inContext(x) && IW(marks + x - f) != 0; };
  if (pb.PSTVAR != 0) {
    const int studied = GTVREC(pb.PSTVAR);
    for (int j = 1; j <= pb.NVAR; ++j) {
      if (GTVREC(j) != studied) continue;
      if (inContext(j)) {
        mark(j);
        continue;
      }
      int group = 0, position = 0;
      if (j < f) GTVCRG(j, group, position);
      if (group != 0 && inContext(group)) {
        mark(group);
        continue;
      }
      // The generated distribution whose context holds the variable.
      const int held = group != 0 ? group : j;
      for (int g = 1; g <= GTNGDS(); ++g) {
        int gf = 0, gl = 0, gc = 0;
        GTCXVR(4, g, gf, gl, gc);
        if (held < gf || held > gl) continue;
        const int gv = GTPGD1(g);
        int gg = 0, gp = 0;
        if (gv < f) GTVCRG(gv, gg, gp);
        mark(gv < f ? gg : gv);
        break;
      }
    }
  }
  bool changed = true;
  while (changed) {
    changed = false;
    for (int x = f; x <= l; ++x) {
      if (marked(x)) continue;
      for (int q = 1; q <= GTVNIN(x); ++q) {
        int var = 0, coord = 0;
        if (GTVPRF(x, q, var, coord) && marked(var)) {
          mark(x);
          changed = true;
          break;
        }
      }
    }
  }
  const int lists = marks + std::max(m, 1);
  int k = 0;
  auto add = [&](int v) {
    for (int c = 1; c <= GTVDIM(v) && k < kMaxMain; ++c) {
      IW(lists + k) = v;
      IW(lists + kMaxMain + k) = c;
      IW(lists + 2 * kMaxMain + k) = GTVZIX(v, 1) + c - 1;
      ++k;
    }
  };
  const int count = GTCXNR(2, 0);
  const int seq = GTCXSQ(2, 0);
  if (count > 0 && seq > 0) {
    add(IW(seq + count - 1));
    for (int i = count - 1; i >= 1 && k < kMaxMain; --i)
      if (marked(IW(seq + i - 1))) add(IW(seq + i - 1));
  }
  // The lists move to the start of the block (never onto a part not yet
  // copied: each target lies before its source).
  for (int list = 0; list < 3; ++list)
    for (int i = 0; i < k; ++i) IW(marks + list * k + i) = IW(lists + list * kMaxMain + i);
  pb.NMAIN = k;
  pb.PMVAR = k > 0 ? marks : 0;
  pb.PMCOO = k > 0 ? marks + k : 0;
  pb.PMZIN = k > 0 ? marks + 2 * k : 0;
  STFRIV(marks + 3 * k, "DRDTPS 3");
}

}  // namespace kestra
