// Cut-set tables and the set-up of the methods.
#include "analysis/setup/events/cut_set_setup.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/derivatives/cut_set_linearisation.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/search_intervals.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

// The words of an entry of the event tables that hold a name.
constexpr int kSevNameWord = 10;
constexpr int kCsNameWord = 12;
constexpr int kCsTypeWord = 3;
constexpr int kCsSingleType = 1;
constexpr int kConditionedType = 4;
// The conditioning event of a conditioned analysed event.
constexpr int kConditioningEntry = 3;

// Increments read per call of the increment table's reader.
constexpr int kIncrementChunk = 1000;

bool isRandomKind(int kind) { return kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED; }

// The display name of RECORD into the character area; its length into word
// W and its position into word W + 1 of the event entry at ENTRY.
bool storeName(int entry, int w, std::string_view label) {
  std::string name;
  GTRCNM(IW(entry), name);
  if (name.empty()) name = "?name?";
  const int length = static_cast<int>(name.size());
  int p = 0;
  if (!CVEC(length, p, label)) return false;
  std::ranges::copy(name, CWS(p, length).begin());
  IW(entry + w - 1) = length;
  IW(entry + w) = p;
  return true;
}

// Parameter entry I of context C names a variable and one of its input
// values: the first use in the entry's list of uses (count, then pairs).
bool parameterEntry(int c, int i, int& variable, int& inputValue) {
  const int occurrences = IW(Anptrb().PARASS + c - 1);
  const int uses = IW(occurrences + i - 1);
  if (IW(uses) <= 0) return false;
  variable = IW(uses + 1);
  inputValue = IW(uses + 2);
  return true;
}

// True when input value Q of variable V is chosen for sensitivity. A
// variable without a flag list (an auxiliary of a process) has none chosen.
bool chosenForSensitivity(int v, int q) {
  if (v < 1 || v > Anptrb().NVAR || q < 1 || q > GTVNIN(v)) return false;
  return VDW(v, VARDSC::PSENS) > 0 && GTVPRM(v, q);
}

// Doubles per cut set K of member count D of an item of the linearisation store.
using ItemSize = int (*)(int k, int d, int nv, int nz);

// True when the sensitivities may store second derivatives for cut set K:
// only the Hessian method does, and a cut set of one inequality never needs
// them (its closed forms read none). Without them the set keeps no room for
// the d NV x NV values, which at many variables would dwarf the rest of the
// working model; a store that does not fit is refused, never overrun.
bool mayStoreHessians(int k) {
  if (GTIOPT("FSSESM") != 3) return false;
  const CUTTAB& cut = Anptrb().CUT;
  const int d = GTKCUT(k);
  if (d != 1) return true;
  return cut.PKMDT > 0 && cut.PKMDST > 0 && IW(cut.PKMDT + IW(cut.PKMDST + k - 1) - 1) == 2;
}

struct StoreItem {
  std::string_view key;
  ItemSize size;
};

constexpr std::array<StoreItem, 8> kComponentItems = {{
    {"GVAL", [](int, int d, int, int) { return d; }},
    {"GUIC", [](int, int d, int nv, int) { return d * nv; }},
    {"DGDU", [](int, int d, int nv, int) { return d * nv; }},
    {"D2GU", [](int k, int d, int nv, int) { return mayStoreHessians(k) ? d * nv * nv : 0; }},
    {"DGNM", [](int, int d, int, int) { return d; }},
    {"LAGR", [](int, int d, int, int) { return d * d; }},
    {"MSCF", [](int, int d, int, int) { return d; }},
    {"ZPNT", [](int, int d, int, int nz) { return d * nz; }},
}};

// "RATE" holds one value per cut set; its pairs are laid out by the builder
// itself, the others by their size.
constexpr std::array<StoreItem, 4> kCrossingRateItems = {{
    {"RATE", [](int, int, int, int) { return 1; }},
    {"DGNM", [](int, int d, int, int) { return d; }},
    {"BETA", [](int, int d, int, int) { return d; }},
    {"ALPH", [](int, int d, int nv, int) { return d * nv; }},
}};

// Builds one set of the linearisation store from its items: the integer
// block (pair tables, then "STRD"), the zeroed real block, "STAC" 1.
void buildStore(LINSTORE& set, std::span<const StoreItem> items, std::string_view intLabel,
                std::string_view realLabel, std::string_view endLabel, int& status) {
  status = 0;
  const int mall = Anptrb().CUT.MALL;
  if (mall <= 0) return;  // no cut sets: nothing to store
  // The store is kept for the run; a failure gives back what was taken.
  ScopedAreaMarks marks(endLabel);
  const int r0 = marks.realMark();
  const int nitems = static_cast<int>(items.size());
  const int lint = (2 * nitems + 1) * mall;
  int pint = 0;
  if (!IVEC(lint, pint, intLabel)) {
    status = 2;
    return;
  }
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  LINSTORE built;
  int r = r0;
  for (int i = 0; i < nitems; ++i) {
    const int pairs = pint + 2 * mall * i;
    built.ITEM[static_cast<std::size_t>(i)] = pairs;
    for (int k = 1; k <= mall; ++k) {
      IW(pairs + 2 * (k - 1)) = r;
      IW(pairs + 2 * (k - 1) + 1) = 0;
      r += items[static_cast<std::size_t>(i)].size(k, GTKCUT(k), nv, nz);
    }
  }
  const int strd = pint + 2 * mall * nitems;
  built.ITEM[static_cast<std::size_t>(nitems)] = strd;
  std::ranges::fill(IWS(strd, mall), 0);
  int preal = 0;
  if (!takeZeroedReals(r - r0, preal, realLabel)) {
    status = 2;
    return;
  }
  built.LIBLK = lint;
  built.PIBLK = pint;
  built.LRBLK = r - r0;
  built.PRBLK = preal;
  built.STAC = 1;
  set = built;
  marks.keep();
}

// The crossing-rate item of KEY: its index among the set's items, -1 when the
// key names none.
int crossingRateItem(std::string_view key) {
  for (std::size_t i = 0; i < kCrossingRateItems.size(); ++i)
    if (kCrossingRateItems[i].key == key) return static_cast<int>(i);
  return -1;
}

void refuseStore(std::string_view key, int k, int n) {
  MSGPUT("STCTST called with key");
  MSGADDTXT(1, key);
  MSGADDTXT(1, "for cut set");
  MSGADDINT(1, k);
  MSGADDTXT(1, "and");
  MSGADDINT(1, n);
  MSGADDTXT(1, "values: outside the crossing-rate store; nothing stored");
  MSGUSE(5);
}

}  // namespace

void DREVNM(int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  // The names are kept for the run; a failure gives back what was taken.
  ScopedCharacterMark mark("END DREVNM");
  auto fail = [&] { status = 2; };
  for (int n = 1; n <= pb.NSEVEN; ++n) {
    const int entry = pb.PSEVEN + EVENT_ENTRY_WORDS * (n - 1);
    if (IW(entry) >= 1 && !storeName(entry, kSevNameWord, "DREVNM 2")) return fail();
  }
  if (CXACTV(ANCTX::GLOBAL, 0) && pb.PGLOBE > 0 && IW(pb.PGLOBE) > 0 &&
      !storeName(pb.PGLOBE, kSevNameWord, "DREVNM 3"))
    return fail();
  for (int c = 1; c <= pb.NCSEVT; ++c) {
    const int entry = pb.PCSEVD + EVENT_ENTRY_WORDS * (c - 1);
    if (IW(entry + kCsTypeWord - 1) != kCsSingleType && IW(entry) >= 1 &&
        !storeName(entry, kCsNameWord, "DREVNM 3"))
      return fail();
  }
  mark.keep();
}

void DRSYSN(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The pair and the list are kept for the run; a failure gives them back.
  ScopedIntegerMark mark("DRSYSN END1");
  auto fail = [&] {
    pb.PARNSN = 0;
    status = 2;
  };
  int pair = 0;
  if (!takeZeroedInts(2, pair, "DRSYSN 1")) return fail();
  pb.PARNSN = pair;
  if (GTRUNK() == "DETERM") {
    mark.keep();
    return;
  }
  const int c = mainContext();
  const int n = GTPGRN(c, 0);
  // A context without parameter entries takes no list.
  if (n <= 0) {
    mark.keep();
    return;
  }
  int list = 0;
  if (!IVEC(n, list, "DRSYSN 2")) return fail();
  int kept = 0;
  for (int i = 1; i <= n; ++i) {
    int v = 0;
    int q = 0;
    if (parameterEntry(c, i, v, q) && chosenForSensitivity(v, q)) IW(list + kept++) = i;
  }
  STFRIV(list + kept, "DRSYSN 3");
  IW(pair) = kept;
  IW(pair + 1) = list;
  mark.keep();
}

void DRCRPI(int& status) {
  ANPTRB& pb = Anptrb();
  const int ns = GTNSEN();
  if (ns <= 0) return;
  // PUIFLG and PUIVAL are kept for the run; a failure gives them back.
  ScopedAreaMarks marks("DRCRPI END1");
  int flags = 0;
  int values = 0;
  int records = 0;
  int inputs = 0;
  int increments = 0;
  if (!takeZeroedInts(ns, flags, "DRCRPI 1") || !takeZeroedReals(ns, values, "DRCRPI 2")) {
    status = 2;
    return;
  }
  // The scratch lists lie above the kept PUIFLG and PUIVAL.
  const ScopedAreaMarks scratch("DRCRPI END2");
  if (!takeZeroedInts(kIncrementChunk, records, "DRCRPI 3") ||
      !takeZeroedInts(kIncrementChunk, inputs, "DRCRPI 4") ||
      !takeZeroedReals(kIncrementChunk, increments, "DRCRPI 5")) {
    status = 2;
    return;
  }
  bool restart = true;
  int reading = 0;
  // Every entry of the table is read: an early end once ns entries were
  // handled would lose the increments of the parameters behind a repeated one.
  do {
    int n = 0;
    RDPINC("SENSITIVITY", restart, kIncrementChunk, IWS(records, kIncrementChunk),
           IWS(inputs, kIncrementChunk), RWS(increments, kIncrementChunk), n, reading);
    if (reading > 0) {
      status = 1;
      return;
    }
    for (int i = 0; i < n; ++i) {
      const int v = FNVREC(0, 0, IW(records + i));
      if (v == 0) continue;
      const int q = IW(inputs + i);
      if (q < 1 || q > GTVNIN(v)) continue;
      const int j = GTVPAS(v, q);
      if (j < 1 || j > ns) continue;
      const double x = RW(increments + i);
      if (!(x == 0.0)) {
        IW(flags + j - 1) = 1;
        RW(values + j - 1) = x;
        continue;
      }
      MSGPUT("Warning: Sensitivity calculation parameter");
      MSGADDTXT(1, "increment is skipped for");
      if (GTVTYP(v) != VARKIND::CONSTANT) {
        MSGADDTXT(1, "parameter no.");
        MSGADDINT(1, q);
        MSGADDTXT(1, "of");
      }
      std::string name(12, ' ');
      GTRCNM(GTVREC(v), name);
      MSGADDTXT(1, "variable");
      MSGADDTXT(1, trimBlanks(name));
      MSGADDTXT(1, "since increment is zero.");
      MSGUSE(2);
    }
  } while (reading == 0);
  pb.PUIFLG = flags;
  pb.PUIVAL = values;
  marks.keep();
  status = 0;
}

void DRIMPG(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (GTCXNV(ANCTX::ALL, 0) <= 0) {
    MSGPUT("The model contains no random variables");
    MSGUSE(2);
    return;
  }
  const int c = mainContext();
  int f = 0;
  int l = 0;
  int count = 0;
  GTCXVR(c, 0, f, l, count);
  // PIMPGR is kept for the run; a failure gives it back.
  ScopedIntegerMark entryMark("DRIMPG END1");
  const int nvc = GTCXNV(c, 0);
  int pimpgr = 0;
  if (nvc > 0 && !takeZeroedInts(nvc, pimpgr, "DRIMPG 1")) {
    status = 2;
    return;
  }
  // The group numbers of the variables are scratch.
  const ScopedIntegerMark mark("DRIMPG END");
  int g = 0;
  if (!takeZeroedInts(pb.NVAR, g, "DRIMPG 2")) {
    status = 2;
    return;
  }
  auto group = [&](int v) -> int& { return IW(g + v - 1); };
  auto random = [](int v) { return isRandomKind(GTVTYP(v)); };
  int ng = 0;

  // Pass 1: random variables whose parameters depend on other random variables.
  for (int v = f; v <= l; ++v) {
    if (!random(v) || group(v) != 0 || GTVNPD(v) <= 0) continue;
    const int members = GTVNPD(v) + 1;
    const int plist = GTVPDL(v);
    const ScopedIntegerMark iteration("DRIMPG 4");
    int t = 0;
    if (!IVEC(members, t, "DRIMPG 2")) {
      status = 2;
      return;
    }
    int nt = 0;
    int r = 0;
    int smallest = 0;
    for (int i = 0; i < members; ++i) {
      const int u = IW(plist + i);
      if (!random(u)) continue;
      ++r;
      const int gu = group(u);
      const auto seen = IWS(t, nt);
      if (gu == 0 || std::ranges::find(seen, gu) != seen.end()) continue;
      IW(t + nt++) = gu;
      if (smallest == 0 || gu < smallest) smallest = gu;
    }
    if (r > 1) {
      const int joined = nt == 0 ? ++ng : smallest;
      for (int i = 0; i < members; ++i) {
        const int u = IW(plist + i);
        if (random(u)) group(u) = joined;
      }
      const auto merged = IWS(t, nt);
      for (int u = f; u <= l; ++u)
        if (std::ranges::find(merged, group(u)) != merged.end()) group(u) = joined;
    }
  }

  // Pass 2: variables of several coordinates.
  for (int v = f; v <= l; ++v) {
    if (!random(v) || GTVDIM(v) == 1) continue;
    if (group(v) == 0) group(v) = ++ng;
    if (GTVREF(v) != kJointDistribution) continue;
    int first = 0;
    int last = 0;
    int size = 0;
    GTVMRG(v, first, last, size);
    for (int m = first; m < first + size; ++m) group(m) = group(v);
  }

  // Numbered 1, 2, ... without gaps, in the order of the numbers given.
  if (ng > 0) {
    int renumber = 0;
    if (!takeZeroedInts(ng, renumber, "DRIMPG 5")) {
      status = 2;
      return;
    }
    for (int u = f; u <= l; ++u)
      if (group(u) > 0) IW(renumber + group(u) - 1) = 1;
    int used = 0;
    for (int k = 0; k < ng; ++k)
      if (IW(renumber + k) != 0) IW(renumber + k) = ++used;
    ng = used;
    for (int u = f; u <= l; ++u)
      if (group(u) > 0) group(u) = IW(renumber + group(u) - 1);
    for (int u = f; u <= l; ++u) {
      if (!random(u)) continue;
      const int first = GTVVIX(u, 1);
      for (int k = 0; k < GTVDIM(u); ++k) {
        const int j = first + k;
        if (j >= 1 && j <= nvc) IW(pimpgr + j - 1) = group(u);
      }
    }
  }
  pb.PIMPGR = pimpgr;
  pb.NIMPGR = ng;
  entryMark.keep();
}

void DRCTAB(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The tables of compound event N into the set T.
  auto build = [&status](int n, CUTTAB& t) {
    DRFMSM(n, t.PKMDST, t.PLENSB, t.PKMD, t.PKMDT, t.MALL, t.KALL, t.IDMKMD, t.CONVPA, status);
    if (status > 0) return false;
    DRFMVA(t.PKMDST, t.PLENSB, t.PKMD, t.MALL, t.PFVASQ, t.PSVASQ, t.PLVASQ, status);
    return status <= 0;
  };
  if (!build(1, pb.TCUT)) return;
  if (GTCSTY(1) == kConditionedType && !build(kConditioningEntry, pb.CCUT)) return;
  pb.CUT = pb.TCUT;
  status = 0;
}

void DRSEIN(int& status) {
  status = 0;
  // The search bounds are kept for the run; a failure gives them back.
  ScopedAreaMarks marks("DRSEIN END");
  auto fail = [&](int s) { status = s; };
  for (int v = 1; v <= Anptrb().NVAR; ++v) {
    if (!isRandomKind(GTVTYP(v)) || GTVREF(v) == kJointDistribution || GTVDIM(v) > 1 || GTVREC(v) <= 0)
      continue;
    int space = 0;
    bool lowerOn = false;
    bool upperOn = false;
    double lower = 0.0;
    double upper = 0.0;
    int reading = 0;
    PIGEOB(GTVREC(v), " ", space, lowerOn, lower, upperOn, upper, reading);
    if (reading != 0) return fail(1);
    if (!lowerOn && !upperOn) continue;
    int entry = 0;
    int bounds = 0;
    if (!IVEC(4, entry, "DRSEIN 1") || !RVEC(2, bounds, "DRSEIN 2")) return fail(2);
    IW(entry) = bounds;
    IW(entry + 1) = space;
    IW(entry + 2) = lowerOn ? 1 : 0;
    IW(entry + 3) = upperOn ? 1 : 0;
    RW(bounds) = lowerOn ? lower : 0.0;
    RW(bounds + 1) = upperOn ? upper : 0.0;
    VDW(v, VARDSC::PSEARCH) = entry;
  }
  marks.keep();
}

void GBINI(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (!CXACTV(ANCTX::GLOBAL, 0)) return;
  // The global slots are kept for the run; a failure gives them back.
  ScopedAreaMarks marks("GBINI END1");
  std::array<int, 10> slots{};
  constexpr std::array<std::string_view, 10> labels = {"GBINI 1", "GBINI 2", "GBINI 3", "GBINI 4", "GBINI 5",
                                                       "GBINI 6", "GBINI 7", "GBINI 8", "GBINI 9", "GBINI10"};
  bool ok = true;
  for (std::size_t s = 0; s < 4 && ok; ++s) ok = takeZeroedInts(1, slots[s], labels[s]);
  for (std::size_t s = 4; s < 10 && ok; ++s) ok = takeZeroedReals(1, slots[s], labels[s]);
  // The vectors of slots 1 to 4; a context without coordinates of a kind
  // takes none (its list keeps 0).
  const int nv = GTCXNV(ANCTX::GLOBAL, 0);
  const int nz = GTCXNZ(ANCTX::GLOBAL, 0);
  const std::array<int, 4> sizes = {nv, nv, nz, nv};
  constexpr std::array<std::string_view, 4> vectorLabels = {"GBINI11", "GBINI12", "GBINI13", "GBINI14"};
  for (std::size_t s = 0; s < 4 && ok; ++s) {
    if (sizes[s] <= 0) continue;
    int p = 0;
    ok = takeZeroedReals(sizes[s], p, vectorLabels[s]);
    if (ok) IW(slots[s]) = p;
  }
  if (!ok) {
    status = 2;
    return;
  }
  pb.GBSTAT = slots;
  marks.keep();
}

void SYSINI(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  // The system work block is kept for the run; a failure gives it back.
  ScopedRealMark rmark("SYSINI END");
  const CUTTAB& cut = pb.CUT;
  const int nv = GTCXNV(ANCTX::SYSTEM, 0);
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  int squares = 0;
  for (int k = 1; k <= cut.MALL; ++k) squares += GTKCUT(k) * GTKCUT(k);
  const int size = cut.IDMKMD * (4 * nv + nz + 6) + squares + 3 * cut.MALL;
  int p = 0;
  if (size > 0 && !takeZeroedReals(size, p, "SYSINI 1")) {
    status = 2;
    return;
  }
  pb.LSYSWK = size;
  pb.PSYSWK = p;
  methodDrivers().STCXSL(2);
  int taken = 0;
  if (cut.MALL > 0) YLCTLI(taken);
  if (taken != 0) {
    pb.LSYSWK = 0;
    pb.PSYSWK = 0;
    status = 2;
    return;
  }
  rmark.keep();
}

void XFBSKP(int& status) {
  buildStore(Anptrb().LINCMP, kComponentItems, "GPBSKP 1", "XFBSKP 2", "XFBSKP END", status);
}

void PMBSKP(int& status) {
  buildStore(Anptrb().LINCRR, kCrossingRateItems, "GPBSKP 1", "PMBSKP 2", "PMBSKP END", status);
}

void STCTST(std::string_view key, int k, std::span<const double> values, int n) {
  LINSTORE& set = Anptrb().LINCRR;
  const std::string_view name = trimBlanks(key);
  if (name == "STAC") {
    set.STAC = n;
    return;
  }
  const int item = crossingRateItem(name);
  if (name != "STRD" && item < 0) return;
  const int mall = Anptrb().CUT.MALL;
  if (set.PIBLK == 0 || k < 1 || k > mall || n < 0) return refuseStore(name, k, n);
  const auto nitems = kCrossingRateItems.size();
  auto pair = [&](std::size_t i) { return set.ITEM[i] + 2 * (k - 1); };
  if (name == "STRD") {
    IW(set.ITEM[nitems] + k - 1) = n;
    if (n == 0)
      for (std::size_t i = 0; i < nitems; ++i) IW(pair(i) + 1) = 0;
    return;
  }
  const auto i = static_cast<std::size_t>(item);
  const int room =
      kCrossingRateItems[i].size(k, GTKCUT(k), GTCXNV(ANCTX::SYSTEM, 0), GTCXNZ(ANCTX::SYSTEM, 0));
  if (n > room || n > static_cast<int>(values.size())) return refuseStore(name, k, n);
  IW(pair(i) + 1) = n;
  if (n > 0) std::ranges::copy(values.first(static_cast<std::size_t>(n)), RWS(IW(pair(i)), n).begin());
}

}  // namespace kestra
