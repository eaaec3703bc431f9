// Variable order by level and the parameter sets of the analysis contexts.
#include "analysis/setup/variables/level_order.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"

namespace kestra {

namespace {

bool isTimeDerivative(int kind) {
  return kind == VARKIND::ZDOT || kind == VARKIND::GDOT || kind == VARKIND::GZ_DOT;
}

// The (first, count) pair of context table entry J.
int& rangeFirst(int j) { return IW(Anptrb().POVARD + 2 * (j - 1)); }
int& rangeCount(int j) { return IW(Anptrb().POVARD + 2 * (j - 1) + 1); }

// Sorts the N pairs from position P and removes repeated pairs in place; the
// number of distinct pairs.
int sortUnique(int p, int n) {
  if (n <= 0) return 0;
  std::span<int> pairs = IWS(p, 2 * n);
  SRTPAI(pairs, n);
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    const std::size_t from = static_cast<std::size_t>(2 * i);
    const std::size_t last = static_cast<std::size_t>(2 * (kept - 1));
    if (pairs[from] == pairs[last] && pairs[from + 1] == pairs[last + 1]) continue;
    pairs[static_cast<std::size_t>(2 * kept)] = pairs[from];
    pairs[static_cast<std::size_t>(2 * kept + 1)] = pairs[from + 1];
    ++kept;
  }
  return kept;
}

// The number (1-based, from FROM to TO) of the pair (A, B) among the pairs at
// P; 0 when absent.
int findPair(int p, int from, int to, int a, int b) {
  // The pairs of a range are sorted and unique (sortUnique): a binary
  // search finds the one a sweep would, in a time that does not grow with
  // the square of the model.
  int lo = from;
  int hi = to;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int x = IW(p + 2 * mid - 2);
    const int y = IW(p + 2 * mid - 1);
    if (x == a && y == b) return mid;
    if (x < a || (x == a && y < b)) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return 0;
}

// Input value Q of N when N has one, else 0: the initial value of a parameter
// taken from another variable's coordinate must not read past that variable's
// input values.
double inputValueOrZero(int n, int q) {
  if (q < 1 || q > VDW(n, VARDSC::NIN) || VDW(n, VARDSC::PINV) <= 0) return 0.0;
  return GTVINV(n, q);
}

// The sensitivity flag of input value Q of N; 0 for a variable without a flag
// list (the auxiliary constants have none).
int flagOrZero(int n, int q) {
  if (q < 1 || q > VDW(n, VARDSC::NIN) || VDW(n, VARDSC::PSENS) <= 0) return 0;
  return GTVPRM(n, q) ? 1 : 0;
}

// The pair that input value E of B contributes to a parameter set: with
// OUTSIDE the coordinate it refers to when that lies outside FIRST .. LAST;
// otherwise, when it refers to nothing, the input value itself (for a
// time-derivative variable the one its pair list names). False when the
// input value takes no part in that step.
bool stepPair(int b, int e, int first, int last, bool outside, int& x, int& y) {
  int v = 0;
  int c = 0;
  if (GTVRPQ(b, e, v, c)) {
    if (!outside || (v >= first && v <= last)) return false;
    x = v;
    y = c;
    return true;
  }
  if (outside) return false;
  x = b;
  y = e;
  if (isTimeDerivative(VDW(b, VARDSC::KIND))) GTVPLK(b, e, x, y);
  return true;
}

// Appends the pairs of one step at the first free integer position; COUNT
// receives their number. False when the work area is exhausted.
bool appendPairs(int first, int last, bool outside, std::string_view label, int& count) {
  count = 0;
  int x = 0;
  int y = 0;
  for (int b = first; b <= last; ++b) {
    for (int e = 1; e <= VDW(b, VARDSC::NIN); ++e)
      count += stepPair(b, e, first, last, outside, x, y) ? 1 : 0;
  }
  if (count == 0) return true;
  int p = 0;
  if (!IVEC(2 * count, p, label)) return false;
  for (int b = first; b <= last; ++b) {
    for (int e = 1; e <= VDW(b, VARDSC::NIN); ++e) {
      if (!stepPair(b, e, first, last, outside, x, y)) continue;
      IW(p) = x;
      IW(p + 1) = y;
      p += 2;
    }
  }
  return true;
}

// The parameter set of the range of context table entry J: its size and
// occurrence lists into PGRNIN and PARASS, and, when V is not 0, the set as
// the input values of V (the variable that passes it down). False when the
// work area is exhausted.
bool contextParameters(int j, int v) {
  const int first = rangeFirst(j);
  const int last = first + rangeCount(j) - 1;
  int r = 0;
  int ppairs = 0;
  int pvalues = 0;
  int pflags = 0;
  int poccur = 0;
  int maxkind = 0;
  int st = 0;
  DRGDIP(first, last, r, ppairs, pvalues, pflags, poccur, maxkind, st);
  if (st > 0) return false;
  IW(Anptrb().PGRNIN + j - 1) = r;
  IW(Anptrb().PARASS + j - 1) = poccur;
  if (v > 0) {
    VDW(v, VARDSC::NIN) = r;
    VDW(v, VARDSC::MAXDEP) = maxkind;
    VDW(v, VARDSC::PREFS) = r > 0 ? ppairs : 0;
    VDW(v, VARDSC::PINV) = pvalues;
    VDW(v, VARDSC::PSENS) = pflags;
  }
  return true;
}

// The new order being built by a level sort: the variables before F keep
// their places; each level's variables from F on follow in their order.
struct LevelSort {
  explicit LevelSort(int f)
      : nvar(Anptrb().NVAR), first(f), placed(static_cast<std::size_t>(nvar) + 1, false) {
    oldAt.reserve(static_cast<std::size_t>(nvar));
    for (int v = 1; v < f; ++v) oldAt.push_back(v);
  }
  // Appends the variables of |level| LEVEL; their number.
  int append(int level) {
    const std::size_t before = oldAt.size();
    for (int c = first; c <= nvar; ++c) {
      if (placed[static_cast<std::size_t>(c)] || std::abs(VDW(c, VARDSC::LEVEL)) != level) continue;
      placed[static_cast<std::size_t>(c)] = true;
      oldAt.push_back(c);
    }
    return static_cast<int>(oldAt.size() - before);
  }
  // Appends what is left, in its order.
  void appendRest() {
    for (int c = first; c <= nvar; ++c) {
      if (!placed[static_cast<std::size_t>(c)]) oldAt.push_back(c);
    }
  }
  int nvar;
  int first;
  std::vector<bool> placed;
  std::vector<int> oldAt;
};

}  // namespace

bool GTVRPQ(int n, int q, int& var, int& coord) {
  const int p = VDW(n, VARDSC::PREFS);
  var = IW(p + 2 * q - 2);
  coord = IW(p + 2 * q - 1);
  return var != 0;
}

void SRTPAI(std::span<int> pairs, int n) {
  n = std::min(n, static_cast<int>(pairs.size() / 2));
  auto swapPairs = [&](int i) {
    std::swap(pairs[static_cast<std::size_t>(2 * i)], pairs[static_cast<std::size_t>(2 * i + 2)]);
    std::swap(pairs[static_cast<std::size_t>(2 * i + 1)], pairs[static_cast<std::size_t>(2 * i + 3)]);
  };
  auto first = [&](int i) { return pairs[static_cast<std::size_t>(2 * i)]; };
  auto second = [&](int i) { return pairs[static_cast<std::size_t>(2 * i + 1)]; };
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 0; i + 1 < n; ++i) {
      if (first(i) > first(i + 1)) {
        swapPairs(i);
        exchanged = true;
      }
    }
  }
  for (int start = 0; start < n;) {
    int end = start + 1;
    while (end < n && first(end) == first(start)) ++end;
    exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = start; i + 1 < end; ++i) {
        if (second(i) > second(i + 1)) {
          swapPairs(i);
          exchanged = true;
        }
      }
    }
    start = end;
  }
}

void STVPIP(int n, int pointer) { VDW(n, VARDSC::PIPASS) = pointer; }
void STVW02(int n, int value) { VDW(n, VARDSC::RANK) = value; }

std::vector<int> ReorderDescriptors(std::span<const int> oldAt) {
  const int nvar = static_cast<int>(oldAt.size());
  const std::size_t words = static_cast<std::size_t>(VARDSC::WORDS);
  std::vector<int> copy(words * static_cast<std::size_t>(nvar));
  for (int v = 1; v <= nvar; ++v) {
    std::span<int> d = IWS(VDPOS(v), VARDSC::WORDS);
    std::ranges::copy(d, copy.begin() + static_cast<std::ptrdiff_t>(words * static_cast<std::size_t>(v - 1)));
  }
  std::vector<int> newIndex(static_cast<std::size_t>(nvar), 0);
  for (int k = 1; k <= nvar; ++k) {
    const int old = oldAt[static_cast<std::size_t>(k - 1)];
    newIndex[static_cast<std::size_t>(old - 1)] = k;
    auto from = copy.begin() + static_cast<std::ptrdiff_t>(words * static_cast<std::size_t>(old - 1));
    std::copy(from, from + static_cast<std::ptrdiff_t>(words), IWS(VDPOS(k), VARDSC::WORDS).begin());
  }
  return newIndex;
}

void RenumberVariables(std::span<const int> newIndex) {
  ANPTRB& pb = Anptrb();
  auto renumber = [&](int& x) {
    if (x > 0 && x <= static_cast<int>(newIndex.size())) x = newIndex[static_cast<std::size_t>(x - 1)];
  };
  for (int v = 1; v <= pb.NVAR; ++v) {
    const int kind = VDW(v, VARDSC::KIND);
    const int nin = VDW(v, VARDSC::NIN);
    const int prefs = VDW(v, VARDSC::PREFS);
    if (prefs > 0) {
      for (int q = 1; q <= nin; ++q) renumber(IW(prefs + 2 * q - 2));
      if (kind == VARKIND::DISTRIBUTION && VDW(v, VARDSC::REF) == kJointDistribution) {
        const int m = VDW(v, VARDSC::DIM);
        const int h = nin - m * (m - 1) / 2;
        for (int i = 1; i <= h; ++i) renumber(IW(prefs + 2 * nin + 2 * i - 2));
      }
    }
    if ((kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED) && VDW(v, VARDSC::CORR) > 0) {
      renumber(IW(VDW(v, VARDSC::CORR)));
    }
    renumber(VDW(v, VARDSC::TIMDER));
    renumber(VDW(v, VARDSC::TIMPRO));
    if (isTimeDerivative(kind) && prefs > 0) {
      const bool gdot = kind == VARKIND::GDOT;
      const int s = GTVZDT(gdot ? "NSQGDT" : (kind == VARKIND::ZDOT ? "NSQZDT" : "NSQZTT"), v);
      const int pseq = GTVZDT(gdot ? "PSQGDT" : (kind == VARKIND::ZDOT ? "PSQZDT" : "PSQZTT"), v);
      const int ppairs = GTVZDT(gdot ? "PVAGDT" : (kind == VARKIND::ZDOT ? "PVAZDT" : "PVAZTT"), v);
      for (int i = 0; i < s; ++i) renumber(IW(pseq + i));
      for (int q = 1; q <= nin; ++q) renumber(IW(ppairs + 2 * q - 2));
    }
  }
  if (pb.PGLOBE > 0) renumber(IW(pb.PGLOBE + 1));
  const bool cpr = GTPRCS("CPR");
  const bool dpr = GTPRCS("DPR");
  if (cpr || dpr) {
    for (std::string_view key : {"TIM", "STA", "DUR", "STP"}) {
      if (key == "STP" && !dpr) continue;
      int x = GTPROC(key);
      if (x <= 0) continue;
      renumber(x);
      STPROC(key, x);
    }
  }
}

void DRGDIP(int first, int last, int& r, int& ppairs, int& pvalues, int& pflags, int& poccur, int& maxkind,
            int& status) {
  status = 0;
  r = 0;
  maxkind = 0;
  pvalues = 0;
  pflags = 0;
  poccur = 0;
  GTFRIV(ppairs);
  auto inside = [&](int v) { return v >= first && v <= last; };
  // Step 1: the outside coordinates referred to.
  int count = 0;
  if (!appendPairs(first, last, true, "DRGDIP 1", count)) {
    status = 2;
    return;
  }
  const int l = sortUnique(ppairs, count);
  STFRIV(ppairs + 2 * l, "DRGDIP 2");
  // Step 2: the range's own input values.
  if (!appendPairs(first, last, false, "DRGDIP 3", count)) {
    status = 2;
    return;
  }
  const int u = sortUnique(ppairs + 2 * l, count);
  r = l + u;
  STFRIV(ppairs + 2 * r, "DRGDIP 5");
  if (r == 0) return;

  // Steps 3 to 5: the uses of each parameter, counted, then a list for each.
  int pcount = 0;
  if (!IVEC(r, pcount, "DRGDIP 6")) {
    status = 2;
    return;
  }
  std::ranges::fill(IWS(pcount, r), 0);
  // The parameter that input value E of B uses; 0 for a reference inside the
  // range. (Q, R) receives the pair that names an own parameter.
  auto parameterOf = [&](int b, int e, bool& outside, int& q, int& rr) {
    int v = 0;
    int c = 0;
    outside = false;
    if (GTVRPQ(b, e, v, c)) {
      if (inside(v)) return 0;
      outside = true;
      q = v;
      rr = c;
      return findPair(ppairs, 1, l, v, c);
    }
    q = b;
    rr = e;
    if (isTimeDerivative(VDW(b, VARDSC::KIND))) GTVPLK(b, e, q, rr);
    return findPair(ppairs, l + 1, r, q, rr);
  };
  for (int b = first; b <= last; ++b) {
    for (int e = 1; e <= VDW(b, VARDSC::NIN); ++e) {
      bool outside = false;
      int q = 0;
      int rr = 0;
      const int i = parameterOf(b, e, outside, q, rr);
      if (i > 0) ++IW(pcount + i - 1);
    }
  }
  for (int i = 1; i <= r; ++i) {
    int plist = 0;
    const int uses = IW(pcount + i - 1);
    if (!IVEC(2 * uses + 1, plist, "DRGDIP 7")) {
      status = 2;
      return;
    }
    std::ranges::fill(IWS(plist, 2 * uses + 1), 0);
    IW(pcount + i - 1) = plist;
  }
  poccur = pcount;

  // Step 6: values, flags and the PIPASS list of each variable.
  if (!RVEC(r, pvalues, "DRGDIP 8") || !IVEC(r, pflags, "DRGDIP 9")) {
    status = 2;
    return;
  }
  std::ranges::fill(RWS(pvalues, r), 0.0);
  std::ranges::fill(IWS(pflags, r), 0);
  for (int b = first; b <= last; ++b) {
    const int nin = VDW(b, VARDSC::NIN);
    if (nin <= 0) continue;
    int ppass = 0;
    if (!IVEC(nin, ppass, "DRGDIP 10")) {
      status = 2;
      return;
    }
    std::ranges::fill(IWS(ppass, nin), 0);
    STVPIP(b, ppass);
    for (int e = 1; e <= nin; ++e) {
      bool outside = false;
      int q = 0;
      int rr = 0;
      const int i = parameterOf(b, e, outside, q, rr);
      if (i == 0) continue;
      const int plist = IW(poccur + i - 1);
      const int uses = ++IW(plist);
      IW(plist + 2 * uses - 1) = outside ? b : q;
      IW(plist + 2 * uses) = outside ? e : rr;
      IW(ppass + e - 1) = i;
      RW(pvalues + i - 1) = inputValueOrZero(q, rr);
      if (outside) {
        IW(pflags + i - 1) = flagOrZero(b, e);
        maxkind = std::max(maxkind, VDW(b, VARDSC::KIND));
      } else {
        IW(pflags + i - 1) = flagOrZero(q, rr);
      }
    }
  }
  // Step 7: an own parameter has no pair.
  std::ranges::fill(IWS(ppairs + 2 * l, 2 * u), 0);
}

void DRCRGD(int& status) {
  status = 0;
  const int ngd = GTNGDS();
  if (ngd == 0) return;
  ANPTRB& pb = Anptrb();
  // The tables of the levels are the run's; only a failure gives their space back.
  ScopedIntegerMark imark("DRCRGD END1");
  const int nvar = pb.NVAR;
  LevelSort sort(rangeFirst(ANCTX::SYSTEM));
  int e = sort.first;
  for (int level = VARLEVEL::GENERATED_BASE + 1; level <= ngd + VARLEVEL::GENERATED_BASE; ++level) {
    const std::size_t blockStart = sort.oldAt.size();
    const int j = sort.append(level);
    // Each block starts with its probability variable.
    for (std::size_t i = blockStart; i < sort.oldAt.size(); ++i) {
      if (VDW(sort.oldAt[i], VARDSC::KIND) != VARKIND::GD_PROBABILITY) continue;
      std::swap(sort.oldAt[blockStart], sort.oldAt[i]);
      break;
    }
    if (j > 0) {
      rangeFirst(level) = e;
      rangeCount(level) = j;
      e += j;
    }
  }
  sort.appendRest();
  rangeFirst(ANCTX::SYSTEM) = e;
  rangeCount(ANCTX::SYSTEM) = nvar - e + 1;
  RenumberVariables(ReorderDescriptors(sort.oldAt));

  if (pb.PGDSV2 > 0) IW(pb.PGDSV2) = 0;
  for (int v = 1; v <= nvar; ++v) {
    if (VDW(v, VARDSC::KIND) != VARKIND::GENERATED) continue;
    const int n = std::abs(VDW(v, VARDSC::REF));
    if (n >= 1 && n <= ngd) IW(pb.PGDSVA + n - 1) = v;
  }
  for (int n = 1; n <= ngd; ++n) {
    if (!contextParameters(VARLEVEL::GENERATED_BASE + n, GTPGD1(n))) {
      status = 2;
      return;
    }
  }
  imark.keep();
}

void DRCRGR(int& status) {
  status = 0;
  ANPTRB& pb = Anptrb();
  // The tables of the levels are the run's; only a failure gives their space back.
  ScopedIntegerMark imark("DRCRGR END1");
  const int nvar = pb.NVAR;
  LevelSort sort(rangeFirst(ANCTX::SYSTEM));
  for (int level = VARLEVEL::OUTER; level <= VARLEVEL::GENERATED_BASE; ++level) {
    const int start = static_cast<int>(sort.oldAt.size()) + 1;
    const int j = sort.append(level);
    if (j > 0) {
      rangeFirst(level) = start;
      rangeCount(level) = j;
    }
  }
  // Nothing else should remain here; should a variable of another level have
  // been left by an earlier stage, it keeps its descriptor behind the blocks
  // instead of being overwritten.
  sort.appendRest();
  RenumberVariables(ReorderDescriptors(sort.oldAt));

  if (GTIOPT("MCMETH") == kUserDefinedSampling) {
    for (int v = 1; v <= nvar; ++v) {
      int& w = VDW(v, VARDSC::ADJUST);
      if (w == 0) continue;
      const int level = w > 0 ? VARLEVEL::GENERATED_BASE : VARLEVEL::MAIN;
      const int found = FNDVRX(std::abs(w), level, nvar);
      w = w > 0 ? found : -found;
    }
  }
  if (pb.PGDSV2 > 0) {
    for (int v = nvar; v >= 1; --v) {
      const int kind = VDW(v, VARDSC::KIND);
      if (kind == VARKIND::PROBABILITY || kind == VARKIND::CROSSING_RELIND || kind == VARKIND::RELIND) {
        IW(pb.PGDSV2) = v;
        break;
      }
    }
  }
  const bool nested = CXACTV(ANCTX::GLOBAL, 0);
  const int top = nested && pb.PGDSV2 > 0 ? IW(pb.PGDSV2) : 0;
  if (!contextParameters(ANCTX::SYSTEM, top) || (nested && !contextParameters(ANCTX::GLOBAL, 0))) {
    status = 2;
    return;
  }
  imark.keep();
}

}  // namespace kestra
