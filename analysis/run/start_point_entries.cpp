// Start points of the design-point search and the deterministic point of a deterministic analysis.
#include "analysis/run/start_point_entries.hpp"

#include <algorithm>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/deterministic_points.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/starting_points.hpp"

namespace kestra {

namespace {

// Words of an event entry (14 words) that hold its start points.
constexpr int kCountWord = 6;
constexpr int kVariablesWord = 7;
constexpr int kFlagsWord = 8;
constexpr int kValuesWord = 9;
// A compound event's entry holds them from word 8 on.
constexpr int kCompoundShift = 2;

// Position of word W of the entry of an event: KIND 1 single event N, 5 the
// global event, any other compound event N; 0 when the table is missing.
int eventEntryWord(int kind, int n, int w) {
  const ANPTRB& pb = Anptrb();
  if (kind == kEventSingle) return pb.PSEVEN > 0 ? pb.PSEVEN + EVENT_ENTRY_WORDS * (n - 1) + w - 1 : 0;
  if (kind == kEventGlobal) return pb.PGLOBE > 0 ? pb.PGLOBE + w - 1 : 0;
  return pb.PCSEVD > 0 ? pb.PCSEVD + EVENT_ENTRY_WORDS * (n - 1) + w + kCompoundShift - 1 : 0;
}

std::string nameOfRecord(int record) {
  std::string name(12, ' ');
  PDGERN(record, name);
  return std::string(trimBlanks(name));
}

// A start point of the event of RECORD that the model store could not hand
// out: the run stops, and says which event.
void startPointUnreadable(int record) {
  MSGPUT("The start point of event");
  MSGADDTXT(1, nameOfRecord(record));
  MSGADDTXT(1, "cannot be read.");
  MSGUSE(2);
}

// The start-point entries of the event whose 14-word entry starts at ENTRY,
// from the event record in its word 1, for the context C: its variables
// looked up by record, its Z count and its calculation sequence.
void eventEntries(int entry, int c, std::string_view label, int& status) {
  status = 0;
  const int record = IW(entry);
  // An event the engine made itself (the first-passage run's global event)
  // has no record in the model, so no start point can have been given.
  if (record <= 0) {
    IW(entry + kCountWord - 1) = 0;
    return;
  }
  int count = 0;
  DBSTPT(record, 0, count, {}, {}, status);
  if (status != 0) {
    startPointUnreadable(record);
    status = 1;
    return;
  }
  IW(entry + kCountWord - 1) = count;
  if (count <= 0) return;
  const int nz = GTCXNZ(c, 0);
  const std::string l(label);
  int pv = 0, pf = 0, pp = 0, flags = 0, values = 0;
  if (!IVEC(count, pv, l + " 1") || !IVEC(count, pf, l + " 2") || !IVEC(count, pp, l + " 3") ||
      !IVEC(std::max(nz, 1), flags, l + " 4") || !RVEC(std::max(nz, 1), values, l + " 5")) {
    status = 2;
    return;
  }
  std::ranges::fill(IWS(pv, count), 0);
  std::ranges::fill(IWS(pf, count), 0);
  std::ranges::fill(IWS(pp, count), 0);
  std::ranges::fill(IWS(flags, std::max(nz, 1)), 0);
  std::ranges::fill(RWS(values, std::max(nz, 1)), 0.0);
  int kept = 0;
  int u = 1;  // fill position of the flag and value blocks
  for (int j = 1; j <= count; ++j) {
    // The entry is written at the fill position, but never beyond the
    // blocks' NZ places.
    const int room = std::max(nz - u + 1, 0);
    int varRecord = 0;
    DBSTPT(record, j, varRecord, IWS(flags + u - 1, room), RWS(values + u - 1, room), status);
    if (status != 0) {
      startPointUnreadable(record);
      status = 1;
      return;
    }
    const int v = c == 2 ? FNVREC(0, 2, varRecord) : FNVREC(c, 0, varRecord);
    if (v == 0) continue;  // not part of the analysis: written over by the next entry
    const int dim = GTVDIM(v);
    if (dim > room) {
      MSGPUT("The start point of event");
      MSGADDTXT(1, nameOfRecord(record));
      MSGADDTXT(1, "gives more values than the analysis has coordinates.");
      MSGUSE(2);
      status = 1;
      return;
    }
    IW(pv + kept) = v;
    IW(pf + kept) = flags + u - 1;
    IW(pp + kept) = values + u - 1;
    ++kept;
    u += dim;
  }
  IW(entry + kCountWord - 1) = kept;
  IW(entry + kVariablesWord - 1) = pv;
  IW(entry + kFlagsWord - 1) = pf;
  IW(entry + kValuesWord - 1) = pp;
  // The blocks' parts beyond the kept entries are given back: they are the
  // last blocks taken.
  STFRIV(flags + u - 1, l + " 6");
  STFRRV(values + u - 1, l + " 7");
  // Order the entries like the calculation sequence.
  const int seqCount = GTCXNR(c, 0);
  const int seq = GTCXSQ(c, 0);
  int next = 0;
  for (int i = 1; i <= seqCount && seq > 0 && next < kept; ++i) {
    const int x = IW(seq + i - 1);
    for (int e = next; e < kept; ++e) {
      if (IW(pv + e) != x) continue;
      std::swap(IW(pv + e), IW(pv + next));
      std::swap(IW(pf + e), IW(pf + next));
      std::swap(IW(pp + e), IW(pp + next));
      ++next;
      break;
    }
  }
}

// Copies N flags and values from the integer block at FP and the real block
// at VP into FLAGS and Z from Z index ZI on, within the spans.
void putStart(int fp, int vp, int n, int zi, std::span<int> flags, std::span<double> z) {
  for (int k = 0; k < n; ++k) {
    const std::size_t at = static_cast<std::size_t>(zi - 1 + k);
    if (zi < 1 || at >= flags.size() || at >= z.size()) return;
    flags[at] = IW(fp + k);
    z[at] = RW(vp + k);
  }
}

}  // namespace

void DRCSSP(int& status) { status = 0; }

void DRSESP(int& status) {
  status = 0;
  // The entries are the working model's; only a failure gives their space back.
  ScopedAreaMarks marks("DRSESP END");
  for (int i = 1; i <= Anptrb().NSEVEN; ++i) {
    eventEntries(eventEntryWord(1, i, 1), 2, "DRSESP", status);
    if (status != 0) {
      IW(eventEntryWord(1, i, kCountWord)) = 0;
      return;
    }
  }
  marks.keep();
}

void DRGBSP(int& status) {
  status = 0;
  if (!CXACTV(1, 0) || Anptrb().PGLOBE <= 0) return;
  ScopedAreaMarks marks("DRGBSP END");
  eventEntries(Anptrb().PGLOBE, 1, "DRGBSP", status);
  if (status != 0) {
    IW(Anptrb().PGLOBE + kCountWord - 1) = 0;
    return;
  }
  marks.keep();
}

void DRVASP(int& status) {
  status = 0;
  // The start points are the working model's; only a failure gives their space back.
  ScopedAreaMarks marks("DRVASP END");
  auto fail = [&](int st) { status = st; };
  for (int v = 1; v <= Anptrb().NVAR; ++v) {
    const int kind = GTVTYP(v);
    if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) continue;
    const bool joint = GTVREF(v) == kJointDistribution;
    if (!joint && GTVREC(v) <= 0) continue;
    const int n = GTVDIM(v);
    // A variable without a start point gives its blocks back at once.
    ScopedIntegerMark entryInts("DRVASP 3");
    ScopedRealMark entryReals("DRVASP 4");
    int pi = 0, pr = 0;
    if (!IVEC(n + 1, pi, "DRVASP 1") || !RVEC(n, pr, "DRVASP 2")) return fail(2);
    IW(pi) = pr;
    std::span<int> flags = IWS(pi + 1, n);
    std::span<double> values = RWS(pr, n);
    bool found = false;
    if (joint) {
      for (int k = 1; k <= n; ++k) {
        const int c = GTVLNK(v, k);
        const int entry = GTVSPT(c);
        const std::size_t at = static_cast<std::size_t>(k - 1);
        flags[at] = entry != 0 ? IW(entry + 1) : kPointFlagFromV;
        values[at] = entry != 0 ? RW(IW(entry)) : 0.0;
        if (entry != 0) found = true;
      }
    } else {
      int st = 0;
      std::ranges::fill(flags, kPointFlagFromV);
      std::ranges::fill(values, 0.0);
      DBVSTP(GTVREC(v), found, flags, values, st);
      if (st != 0) return fail(1);
    }
    if (found) {
      STVSPT(v, pi);
      entryInts.keep();
      entryReals.keep();
    } else {
      STVSPT(v, 0);
    }
  }
  marks.keep();
}

void ZSTRCM(int m, int n, std::span<double> z, std::span<int> flags, int& status) {
  status = 0;
  const ScopedAreaMarks marks("ZSTRCM END");
  std::ranges::fill(flags, kPointFlagFromV);
  const int nz = static_cast<int>(z.size());
  int pbuf = 0, ibuf = 0;
  if (!RVEC(std::max(nz, 1), pbuf, "ZSTRCM 1") || !IVEC(std::max(nz, 1), ibuf, "ZSTRCM 2")) {
    status = 2;
    return;
  }
  int e = 0, coordinate = 0;
  if (m == 2) {
    GTSEVC(n, e, coordinate);
  } else {
    GTGBEV(e, coordinate);
  }
  if (e > 0) {
    const int count = GTVNPD(e) + 1;
    const int list = GTVPDL(e);
    for (int i = 1; i <= count && list > 0; ++i) {
      const int p = IW(list + i - 1);
      const int entry = GTVSPT(p);
      const int kind = GTVTYP(p);
      if (entry != 0 && (kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED))
        putStart(entry + 1, IW(entry), GTVDIM(p), GTVZIX(p, 1), flags, z);
    }
  }
  const int kind = m == 2 ? 1 : 5;
  const int entries = GTSPNE(kind, n);
  for (int j = 1; j <= entries; ++j) {
    int w = 0;
    GTSPEN(kind, n, j, w, IWS(ibuf, std::max(nz, 1)), RWS(pbuf, std::max(nz, 1)));
    if (w > 0) putStart(ibuf, pbuf, std::min(GTVDIM(w), std::max(nz, 1)), GTVZIX(w, 1), flags, z);
  }
}

void GTGBEV(int& variable, int& coordinate) {
  const int p = Anptrb().PGLOBE;
  variable = p > 0 ? IW(p + 1) : 0;
  coordinate = p > 0 ? IW(p + 2) : 0;
}

int GTSPNE(int kind, int n) {
  const int p = eventEntryWord(kind, n, kCountWord);
  return p > 0 ? IW(p) : 0;
}

void GTSPEN(int kind, int n, int j, int& variable, std::span<int> flags, std::span<double> values) {
  variable = 0;
  if (j < 1 || j > GTSPNE(kind, n)) return;
  variable = IW(IW(eventEntryWord(kind, n, kVariablesWord)) + j - 1);
  const int fp = IW(IW(eventEntryWord(kind, n, kFlagsWord)) + j - 1);
  const int vp = IW(IW(eventEntryWord(kind, n, kValuesWord)) + j - 1);
  const int dim = GTVDIM(variable);
  for (int k = 0; k < dim; ++k) {
    const std::size_t at = static_cast<std::size_t>(k);
    if (at < flags.size()) flags[at] = IW(fp + k);
    if (at < values.size()) values[at] = RW(vp + k);
  }
}

int GTSERC(int n) { return IW(eventEntryWord(1, n, 1)); }

int GTCSRC(int n) {
  const ANPTRB& pb = Anptrb();
  return IW(pb.PCSEVD + EVENT_ENTRY_WORDS * (n - 1));
}

void DTPTGT(std::string_view object, int record, std::string& pointType, int& count, std::span<int> variables,
            std::span<int> kinds, std::span<double> values, int& status) {
  status = 0;
  count = 0;
  if (trimBlanks(object) == "EVENT") {
    std::string name(12, ' ');
    PDGERN(record, name);
    DAGETC("DETE" + name, pointType);
    return;
  }
  int r = record;
  PIDETV("GETV", "", r, pointType, count, {}, {}, variables, kinds, values, status);
  if (status != 0) {
    status = 1;
    count = 0;
    return;
  }
  const std::string_view type = trimBlanks(pointType);
  const std::size_t width = pointType.size();
  if (type == "Mean Value" || type == "Median Value") {
    pointType = type == "Mean Value" ? "Mean Based" : "Median Based";
    pointType.resize(width, ' ');
    count = 0;
  }
}

double GTDTCD(std::string_view option, int i, int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  if (trimBlanks(option) == "VARVAL" && i >= 1 && i <= pb.NDTVAR && pb.PDTVAL > 0)
    return RW(pb.PDTVAL + i - 1);
  MSGPUT("PROGRAMMING ERROR: GTDTCD called with illegal");
  MSGADDTXT(1, "option:");
  MSGADDTXT(1, trimBlanks(option));
  if (trimBlanks(option) == "VARVAL") {
    MSGADDTXT(1, "index:");
    MSGADDINT(1, i);
  }
  MSGUSE(5);
  status = 1;
  return 0.0;
}

void DTSTOR(std::string_view object, int pointType, int event, std::span<const double> eventValues,
            int variable, std::span<const double> variableValues, std::span<const int> variables,
            std::span<const int> kinds, std::span<const double> v, std::span<const double> z, int& status) {
  ResultPartWriter w("DETERM", 0, 0, 0);
  status = w.status();
  if (!w.storing()) return;
  const std::string_view o = trimBlanks(object);
  const int nvar = static_cast<int>(variables.size());
  bool ok = w.putInts("PntTyp", std::span<const int>(&pointType, 1));
  if (o == "EVENT")
    ok = ok && w.putInts("TopEve", std::span<const int>(&event, 1)) && w.putDoubles("EveVal", eventValues);
  if (o == "VARIABLE")
    ok = ok && w.putInts("TopVar", std::span<const int>(&variable, 1)) &&
         w.putDoubles("TopVarVal", variableValues);
  ok = ok && w.putInts("NVar", std::span<const int>(&nvar, 1)) && w.putInts("VarNo", variables) &&
       w.putInts("VarTyp", kinds) && w.putDoubles("V-space point", v) && w.putDoubles("Z-space point", z);
  status = ok ? 0 : 1;
}

}  // namespace kestra
