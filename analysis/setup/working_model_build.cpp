// Building the working model: the steps of the model set-up that the engine owns, between the
// variable set-up of the descriptors and the method set-ups.
#include "analysis/setup/working_model_build.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/setup/events/event_variables.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/variables/correlation_groups.hpp"
#include "analysis/setup/variables/generated_setup.hpp"
#include "analysis/setup/variables/level_order.hpp"
#include "analysis/setup/methods/process_levels.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/variables/variable_names.hpp"
#include "analysis/setup/variables/variable_setup.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

int level(int v) { return VDW(v, VARDSC::RANK); }

// Calls F(r) for every variable r of slot j that an input value of V refers to.
template <typename F>
void forReferences(int v, int j, F&& f) {
  int w = 0;
  if (!GTVHCN(v, w)) return;
  const int nin = GTVNIN(v);
  for (int q = 1; q <= nin; ++q) {
    int r = 0;
    int coord = 0;
    if (!GTVPRF(v, q, r, coord) || r <= 0) continue;
    if (GTVLEV(r) != j) continue;
    f(r);
  }
}

// True when every variable of the time-derivative list of V under the count
// and pointer keys is placed below level L.
bool derivativeListPlaced(int v, const char* nkey, const char* pkey, int L) {
  const int n = GTVZDT(nkey, v);
  const int p = GTVZDT(pkey, v);
  for (int i = 0; i < n; ++i) {
    const int r = IW(p + i);
    if (r <= 0) continue;
    const int lr = level(r);
    if (lr < 1 || lr >= L) return false;
  }
  return true;
}

bool canPlace(int v, int j, int L, bool continuous) {
  bool ok = true;
  forReferences(v, j, [&](int r) {
    const int lr = level(r);
    if (lr < 1 || lr >= L) ok = false;
  });
  if (!ok) return false;
  if (!continuous) return true;
  const int kind = GTVTYP(v);
  if (j == 2) {
    if (kind == VARKIND::ZDOT && !derivativeListPlaced(v, "NSQZDT", "PSQZDT", L)) return false;
    if (kind == VARKIND::GDOT && !derivativeListPlaced(v, "NSQGDT", "PSQGDT", L)) return false;
    if (kind == VARKIND::GZ_DOT && !derivativeListPlaced(v, "NSQZTT", "PSQZTT", L)) return false;
  }
  if (kind == VARKIND::TIME) {
    // Placed in this pass counts: the start and duration are constants.
    const int sta = GTPROC("STA");
    if (sta > 0 && level(sta) <= 0) return false;
    const int dur = GTPROC("DUR");
    if (dur > 0 && level(dur) <= 0) return false;
  }
  return true;
}

}  // namespace

int ContextSlotCount() { return 3 + GTNGDS(); }

void ContextSlotCode(int j, int& c, int& n) {
  c = j <= 3 ? j : 4;
  n = j <= 3 ? 0 : j - 3;
}

void ContextSlotRange(int j, int& first, int& last, int& count) {
  int c = 0;
  int n = 0;
  ContextSlotCode(j, c, n);
  GTCXVR(c, n, first, last, count);
}

void DRCRVA(int& status) {
  status = 0;
  const bool continuous = GTPRCS("CPR");
  const bool discrete = GTPRCS("DPR");
  const std::string keyword = GTRUNK();
  const bool determ = keyword == "DETERM";
  int ngd = 0;
  DRREVA(ngd, status);
  if (status > 0) return;
  DRVANM("USER", status);
  if (status > 0) return;
  DRCOSE(status);
  if (status > 0) return;
  if (continuous) {
    DRTDSE(status);
    if (status > 0) return;
    const bool timeInvariant = DRCRVT(status);
    if (status > 0) return;
    if (timeInvariant) {
      DRCRWC(status);
      if (status > 0) return;
      DRTMGL(status);
      if (status > 0) return;
    }
  } else {
    DRCOND(status);
    if (status > 0) return;
  }
  DRCRSL(status);
  if (status > 0) return;
  DRCRGR(status);
  if (status > 0) return;
  // A deterministic or distribution run without events analyses a variable:
  // it becomes the selected variable, whose value the system function then
  // returns as the analysed quantity.
  if (discrete || ((determ || keyword == "DIST") && GTNSEV() <= 0)) {
    DRDPCX(0, status);
    if (status > 0) return;
  }
  DRREFU(status);
  if (status > 0) return;
  DRVANM("KESTRA", status);
}

void DRCRVC(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  for (int v = 1; v <= pb.NVAR; ++v) VDW(v, VARDSC::RANK) = 0;
  const int slots = ContextSlotCount();
  if (!IVEC(slots, pb.PMAXLE, "DRCRVC 1")) {
    pb.PMAXLE = 0;
    status = 2;
    return;
  }
  std::ranges::fill(IWS(pb.PMAXLE, slots), 0);
  const bool continuous = GTPRCS("CPR");
  for (int j = 1; j <= slots; ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    int placed = 0;
    int L = 0;
    while (placed < count) {
      ++L;
      int now = 0;
      for (int v = first; v <= last; ++v) {
        if (level(v) != 0 || !canPlace(v, j, L, continuous)) continue;
        VDW(v, VARDSC::RANK) = L;
        ++now;
      }
      if (now == 0) {
        MSGPUT("It is not possible to set up a calculation sequence");
        MSGADDTXT(1, "for the random variables. Two or more variables");
        MSGADDTXT(1, "depend on each other.");
        MSGUSE(-1);
        status = 1;
        return;
      }
      placed += now;
    }
    IW(pb.PMAXLE + j - 1) = L;
  }
}

void DRVASQ(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The sequences are the working model's; only a failure gives their space back.
  ScopedIntegerMark mark("DRVASQ END1");
  const int slots = ContextSlotCount();
  if (!IVEC(slots, pb.PCSEQU, "DRVASQ 1")) {
    pb.PCSEQU = 0;
    status = 2;
    return;
  }
  std::ranges::fill(IWS(pb.PCSEQU, slots), 0);
  for (int j = 1; j <= slots; ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    int p = 0;
    if (!IVEC(count, p, "DRVASQ 2")) {
      pb.PCSEQU = 0;
      status = 2;
      return;
    }
    IW(pb.PCSEQU + j - 1) = p;
    int k = 0;
    const int levels = IW(pb.PMAXLE + j - 1);
    for (int L = 1; L <= levels; ++L)
      for (int v = first; v <= last; ++v)
        if (level(v) == L) IW(p + k++) = v;
    if (j == 2) {
      // The system context's sequence holds the context's variables, not all
      // NVAR of the model: its count is the context's.
      pb.NVASQT = count;
      pb.PVASQT = p;
    }
  }
  mark.keep();
}

namespace {

// The calculation sequence of slot J (built by DRVASQ: level by level, within
// a level by index), each variable's place in it and the variables of the
// slot that each one refers to, so that the lists below visit only the
// variables that can be in them instead of sweeping the whole context once
// per level for every variable.
struct SlotSequence {
  std::span<const int> order;
  std::vector<int> place;     // place[u - first]: position of u in order
  std::vector<int> refStart;  // the references of u: refs[refStart[u - first] ..
  std::vector<int> refs;      // refStart[u - first + 1] - 1]

  std::span<const int> referencesOf(int u, int first) const {
    const auto i = static_cast<std::size_t>(u - first);
    return std::span<const int>(refs).subspan(static_cast<std::size_t>(refStart[i]),
                                              static_cast<std::size_t>(refStart[i + 1] - refStart[i]));
  }
};

SlotSequence slotSequence(int j, int first, int last, int count) {
  SlotSequence s;
  const ANPTRB& pb = Anptrb();
  s.order = IWS(IW(pb.PCSEQU + j - 1), count);
  s.place.assign(static_cast<std::size_t>(count), 0);
  for (int p = 0; p < count; ++p)
    s.place[static_cast<std::size_t>(s.order[static_cast<std::size_t>(p)] - first)] = p;
  s.refStart.reserve(static_cast<std::size_t>(count) + 1);
  for (int u = first; u <= last; ++u) {
    s.refStart.push_back(static_cast<int>(s.refs.size()));
    forReferences(u, j, [&](int r) {
      if (r >= first && r <= last) s.refs.push_back(r);
    });
  }
  s.refStart.push_back(static_cast<int>(s.refs.size()));
  return s;
}

}  // namespace

void DRPRED(int& status) {
  status = 0;
  // The predecessor lists are the working model's; only a failure gives their space back.
  ScopedIntegerMark mark("DRPRED END1");
  const int slots = ContextSlotCount();
  std::vector<int> stack;
  std::vector<int> found;
  for (int j = 1; j <= slots; ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    const SlotSequence seq = slotSequence(j, first, last, count);
    // The marks of variable v's walk are the variables stamped v: no walk
    // clears the marks of the one before, so a walk costs what it reaches.
    std::vector<int> stamp(static_cast<std::size_t>(count), first - 1);
    auto marked = [&](int r, int v) { return stamp[static_cast<std::size_t>(r - first)] == v; };
    for (int v = first; v <= last; ++v) {
      int plist = 0;
      if (!IVEC(count + 1, plist, "DRPRED 1")) {
        status = 2;
        return;
      }
      // Every input value refers to a lower level, so the predecessors are
      // the variables reachable from v through the references; they are
      // listed level by level, within a level by index: in sequence order.
      stamp[static_cast<std::size_t>(v - first)] = v;
      stack.assign(1, v);
      found.assign(1, v);
      while (!stack.empty()) {
        const int u = stack.back();
        stack.pop_back();
        for (const int r : seq.referencesOf(u, first)) {
          if (!marked(r, v)) {
            stamp[static_cast<std::size_t>(r - first)] = v;
            stack.push_back(r);
            found.push_back(r);
          }
        }
      }
      std::ranges::sort(found, {}, [&](int u) { return seq.place[static_cast<std::size_t>(u - first)]; });
      const int n = static_cast<int>(found.size());
      std::ranges::copy(found, IWS(plist, n).begin());
      VDW(v, VARDSC::NPRED) = n - 1;
      VDW(v, VARDSC::PPRED) = plist;
      STFRIV(plist + n, "DRPRED 3");
    }
  }
  mark.keep();
}

void DRPOSD(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The dependant lists are the working model's; only a failure gives their space back.
  ScopedIntegerMark mark("DRPOSD END1");
  const int slots = ContextSlotCount();
  for (int j = 1; j <= slots; ++j) {
    int first = 0, last = 0, count = 0;
    ContextSlotRange(j, first, last, count);
    if (count <= 0) continue;
    const SlotSequence seq = slotSequence(j, first, last, count);
    // above[L]: the first place of the sequence above level L, the least of
    // the first places of the levels above L (each first held at its level
    // less one, then carried down).
    const int levels = IW(pb.PMAXLE + j - 1);
    std::vector<int> above(static_cast<std::size_t>(levels) + 2, count);
    for (int p = count - 1; p >= 0; --p) {
      const int L = std::clamp(level(seq.order[static_cast<std::size_t>(p)]), 0, levels + 1);
      if (L > 0) above[static_cast<std::size_t>(L - 1)] = p;
    }
    for (int h = levels; h >= 0; --h)
      above[static_cast<std::size_t>(h)] =
          std::min(above[static_cast<std::size_t>(h)], above[static_cast<std::size_t>(h) + 1]);
    // The variables that refer to each one (the references turned round):
    // every reference goes to a lower level, an earlier place of the
    // sequence, so the dependants of v are the variables reached from v
    // through those that refer to them, which a walk from v finds at the
    // cost of what it reaches instead of the whole sequence's.
    std::vector<int> userStart(static_cast<std::size_t>(count) + 1, 0);
    for (int u = first; u <= last; ++u)
      for (const int r : seq.referencesOf(u, first)) ++userStart[static_cast<std::size_t>(r - first) + 1];
    for (std::size_t i = 1; i < userStart.size(); ++i) userStart[i] += userStart[i - 1];
    std::vector<int> users(static_cast<std::size_t>(userStart.back()));
    {
      std::vector<int> next(userStart.begin(), userStart.end() - 1);
      for (int u = first; u <= last; ++u)
        for (const int r : seq.referencesOf(u, first))
          users[static_cast<std::size_t>(next[static_cast<std::size_t>(r - first)]++)] = u;
    }
    // The marks of variable v's walk are the variables stamped v: no walk
    // clears the marks of the one before.
    std::vector<int> stamp(static_cast<std::size_t>(count), first - 1);
    std::vector<int> reached;
    std::vector<int> stack;
    auto placeOf = [&](int u) { return seq.place[static_cast<std::size_t>(u - first)]; };
    for (int v = first; v <= last; ++v) {
      int plist = 0;
      if (!IVEC(count + 1, plist, "DRPOSD 1")) {
        status = 2;
        return;
      }
      auto marked = [&](int r) { return stamp[static_cast<std::size_t>(r - first)] == v; };
      IW(plist) = v;
      stamp[static_cast<std::size_t>(v - first)] = v;
      // Only levels level(v) + 1 .. PMAXLE hold dependants; they are listed
      // in sequence order, each after everything it depends on.
      const int from = above[static_cast<std::size_t>(std::clamp(level(v), 0, levels + 1))];
      int n = 1;
      reached.clear();
      stack.assign(1, v);
      while (!stack.empty()) {
        const int w = stack.back();
        stack.pop_back();
        const auto i = static_cast<std::size_t>(w - first);
        for (int k = userStart[i]; k < userStart[i + 1]; ++k) {
          const int u = users[static_cast<std::size_t>(k)];
          if (marked(u) || placeOf(u) < from) continue;
          stamp[static_cast<std::size_t>(u - first)] = v;
          reached.push_back(u);
          stack.push_back(u);
        }
      }
      std::ranges::sort(reached, {}, placeOf);
      for (const int u : reached) IW(plist + n++) = u;
      VDW(v, VARDSC::NDEP) = n - 1;
      VDW(v, VARDSC::PDEP) = plist;
      STFRIV(plist + n, "DRPOSD 3");
    }
  }
  mark.keep();
}

void DRVACO(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.NVASQC = 0;
  pb.PVASQC = 0;
  if (pb.NCSEVT <= 0 || GTCSTY(1) != kEventConditioned || pb.NSEVEN <= 0) return;
  ScopedIntegerMark mark("DRVACO END1");
  int p = 0;
  if (!IVEC(pb.NSEVEN, p, "DRVACO 1")) {
    status = 2;
    return;
  }
  int n = 0;
  for (int e = 1; e <= pb.NSEVEN; ++e) {
    const int member = IW(pb.PSEVEN + EVENT_ENTRY_WORDS * (e - 1) + 11);
    if (member == 2 || member == 3) IW(p + n++) = e;
  }
  int count = 0;
  int plist = 0;
  int st = 0;
  DRPAVA(IWS(p, n), count, plist, st);
  if (st != 0) {
    status = 2;
    return;
  }
  // The sequence is the working model's: kept, less the room it does not use.
  mark.keep();
  // The list moves down to the start of the block taken here; a conditioning
  // event compares at least one variable, so the count is rarely 0.
  for (int i = 0; i < count; ++i) IW(p + i) = IW(plist + i);
  STFRIV(p + std::max(count, 1), "DRVACO 2");
  pb.NVASQC = count;
  pb.PVASQC = count > 0 ? p : 0;
}

void DRREFO(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The option lists are the working model's; only a failure gives the space
  // of all three areas back.
  ScopedAreaMarks marks("DRREFO END");
  ScopedCharacterMark cmark("DRREFO END");
  auto fail = [&](int st) { status = st; };
  for (int v = 1; v <= pb.NVAR; ++v) {
    if (GTVTYP(v) != VARKIND::FUNCTION) continue;
    const int record = GTVREC(v);
    int r = 0, st = 0;
    double x = 0.0;
    std::string t;
    GTVFOP(record, "NOPT", 0, r, x, t, st);
    const int nopt = st == 0 ? r : 0;
    if (nopt <= 0) continue;
    int plist = 0;
    if (!IVEC(nopt, plist, "DRREFO 1")) return fail(2);
    VDW(v, VARDSC::NATTR) = nopt;
    VDW(v, VARDSC::PIATTR) = plist;
    for (int k = 1; k <= nopt; ++k) {
      int type = 0;
      GTVFOP(record, "OPTINF", k, type, x, t, st);
      int value = 0;
      GTVFOP(record, "OPTVAL", k, value, x, t, st);
      if (type > 0) {
        if (st != 0) return fail(1);
        IW(plist + k - 1) = value;
        continue;
      }
      int p = 0;
      if (type == -1 || type == -4) {
        if (!CVEC(80, p, "DRREFO 2")) return fail(2);
        for (int c = 0; c < 80; ++c)
          CW(p + c) = c < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(c)] : ' ';
      } else if (type == -3) {
        if (!IVEC(1, p, "DRREFO 3")) return fail(2);
        IW(p) = value;
      } else if (type == -2) {
        if (!RVEC(1, p, "DRREFO 3")) return fail(2);
        RW(p) = x;
      }
      IW(plist + k - 1) = type - 10 * p;
    }
  }
  marks.keep();
  cmark.keep();
}

void DecodeFunctionOption(int e, int& type, int& position) {
  if (e >= 0) {
    type = 1;
    position = 0;
    return;
  }
  type = -(std::abs(e) % 10);
  position = std::abs(e) / 10;
}

}  // namespace kestra
