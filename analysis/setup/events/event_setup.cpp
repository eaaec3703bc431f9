// The event set-up of the first- and second-order methods.
#include "analysis/setup/events/event_setup.hpp"

#include <algorithm>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// A union member stands in the expansion list of DRSESY as its number plus
// this offset, so that single events (positive), intersections (negative)
// and unions share one list.
constexpr int kUnionOffset = 1000000;

// A member kind that a list does not take is left as 0 and dropped later.
int listEntry(int number, int kind, bool unionsAllowed) {
  switch (kind) {
    case kEventSingle:
      return number;
    case kEventIntersection:
      return -number;
    case kEventUnion:
      return unionsAllowed ? number + kUnionOffset : 0;
    default:
      return 0;
  }
}

// Appends the members of compound event E behind the list that begins at
// BASE and holds TOTAL entries. False when the area is exhausted.
bool appendMembers(int e, int& total, bool unionsAllowed, std::string_view label, bool& unionFound) {
  const int m = GTCSNM(e);
  if (m <= 0) return true;
  int q = 0;
  if (!IVEC(m, q, label)) return false;
  for (int i = 1; i <= m; ++i) {
    int number = 0;
    int kind = 0;
    GTCSMB(e, i, number, kind);
    if (kind == kEventUnion && !unionsAllowed) unionFound = true;
    IW(q + i - 1) = listEntry(number, kind, unionsAllowed);
  }
  total += m;
  return true;
}

void reportNotAllowed(int n) {
  std::string name(12, ' ');
  GTEVNA(2, n, name);
  MSGPUT("Cannot do FORM/SORM calculation on: $$$$$$$$$$$$");
  MSGFLDTXT(trimBlanks(name));
  MSGPUT("The event must be Single, a Union of Single events,");
  MSGPUT("an Intersection of Single events,");
  MSGPUT("or a Union of Intersections of Single events.");
  MSGUSE(2);
}

void reportNested(bool boundsLine) {
  MSGPUT("This problem invokes a nested reliability");
  MSGADDTXT(1, "with a Ditlevsen bound analysis in the");
  MSGADDTXT(1, "inner loop. This is not permitted since");
  MSGADDTXT(1, "the SQP optimizer may not be sufficiently");
  MSGADDTXT(1, "robust for this type of problem.");
  if (boundsLine) {
    MSGPUT("Set Bounds Off in the");
    MSGADDTXT(1, "FORM-SORM Analysis Setup dialog or");
    MSGADDTXT(1, "use DEFINE FORM-SORM BOUNDS OFF");
  }
  MSGUSE(102);
}

}  // namespace

void GTCSMB(int n, int i, int& number, int& kind) {
  const int p = Anptrb().PCSEVD;
  number = IW(eventTableWord(p, n, 5) + i - 1);
  kind = IW(eventTableWord(p, n, 6) + i - 1);
}

int GTCSNM(int n) { return eventTableWord(Anptrb().PCSEVD, n, 4); }

void ISORTB(std::span<int> v) { std::ranges::sort(v); }

int SMNOUT() {
  // The member count of the analysed event itself: the sequence list puts
  // members before the events that use them, so its first entry is in
  // general not the vector event.
  if (Anptrb().NCSEVT > 0 && GTCSTY(1) == kEventVector) return GTCSNM(1);
  return 1;
}

double SESIGN(int n) { return GTSERL(n) == 3 ? -1.0 : 1.0; }

bool SEINCX(int n, int c) {
  const int w = eventTableWord(Anptrb().PSEVEN, n, 12);
  return w == c || w == 3;
}

bool HASEQC(int k) {
  const ANPTRB& pb = Anptrb();
  if (k > 0) {
    const int start = IW(pb.CUT.PKMDST + k - 1);
    const int length = IW(pb.CUT.PLENSB + k - 1);
    for (int j = 0; j < length; ++j)
      if (GTSERL(IW(pb.CUT.PKMD + start - 1 + j)) == 2) return true;
    return false;
  }
  if (k < -2) return false;
  const bool onlyCondition = k == 0 && ISTOPC() && pb.LCOSYS;
  for (int i = 1; i <= pb.NSEVEN; ++i) {
    if (k < 0 && !SEINCX(i, -k)) continue;
    if (onlyCondition && !SEINCX(i, 2)) continue;
    if (GTSERL(i) == 2) return true;
  }
  return false;
}

void DRPASY(int n, int& p, int& count, int& status) {
  status = 0;
  count = 0;
  // The list is the caller's; a failure gives it back.
  ScopedIntegerMark mark("DRPASY END1");
  p = mark.mark();
  int total = 0;
  int scanned = 0;  // entries before this one have been looked at
  int e = n;
  bool unionFound = false;
  for (;;) {
    if (!appendMembers(e, total, false, "DRPASY 1", unionFound)) {
      status = 2;
      return;
    }
    if (unionFound) {
      status = 1;
      return;
    }
    e = 0;
    for (; scanned < total && e == 0; ++scanned) {
      int& entry = IW(p + scanned);
      if (entry < 0) {
        e = -entry;
        entry = 0;
      }
    }
    if (e == 0) break;
  }
  std::span<int> list = total > 0 ? IWS(p, total) : std::span<int>{};
  ISORTB(list);
  for (int v : list) {
    if (v == 0 || (count > 0 && IW(p + count - 1) == v)) continue;
    IW(p + count++) = v;
  }
  STFRIV(p + count, "DRPASY 2");
  mark.keep();
}

void DRSESY(int n, int& pkmdst, int& plensb, int& pkmd, int& mall, int& kall, int& idmkmd, int& status) {
  status = 0;
  // The tables are the caller's; a failure gives back what was taken.
  ScopedIntegerMark mark("DRSESY END1");
  const int f = mark.mark();
  auto fail = [&](int st) { status = st; };
  int total = 0;
  int scanned = 0;
  int e = n;
  bool unused = false;
  for (;;) {
    if (!appendMembers(e, total, true, "DRSESY 1", unused)) return fail(2);
    e = 0;
    for (; scanned < total && e == 0; ++scanned) {
      int& entry = IW(f + scanned);
      if (entry > kUnionOffset) {
        e = entry - kUnionOffset;
        entry = 0;
      }
    }
    if (e == 0) break;
  }
  int m = 0;
  for (int k = 0; k < total; ++k)
    if (IW(f + k) != 0) ++m;
  // A union without members has no cut sets to set up.
  if (m == 0) return fail(1);
  int table = 0;
  if (!IVEC(2 * m, table, "DRSESY 2")) return fail(2);
  int components = 0;
  int c = 0;
  for (int k = 0; k < total; ++k) {
    const int entry = IW(f + k);
    if (entry == 0) continue;
    int length = 1;
    if (entry < 0) {
      int p = 0;
      int st = 0;
      DRPASY(-entry, p, length, st);
      if (st == 1) return fail(1);
      if (st != 0) return fail(2);
    } else {
      int q = 0;
      if (!IVEC(1, q, "DRSESY 3")) return fail(2);
      IW(q) = entry;
    }
    IW(table + c) = components + 1;
    IW(table + m + c) = length;
    components += length;
    ++c;
  }
  // The table and the component list lie one after the other from TABLE;
  // moving them down over the expansion list is a forward copy.
  const int words = 2 * m + components;
  for (int k = 0; k < words; ++k) IW(f + k) = IW(table + k);
  pkmdst = f;
  plensb = f + m;
  pkmd = f + 2 * m;
  mall = m;
  kall = Anptrb().NSEVEN;
  idmkmd = components;
  STFRIV(f + words, "DRSESY 4");
  mark.keep();
}

void DRFMSM(int n, int& pkmdst, int& plensb, int& pkmd, int& pkmdt, int& mall, int& kall, int& idmkmd,
            bool& convpa, int& status) {
  status = 0;
  convpa = false;
  // The tables are the caller's; a failure gives back what was taken.
  ScopedIntegerMark mark("DRFMSM END1");
  auto fail = [&](int st) { status = st; };
  const int type = GTCSTY(n);
  int st = 0;
  if (type == 1) {
    int p = 0;
    if (!IVEC(4, p, "DRFMSM 1")) return fail(2);
    pkmdst = p;
    plensb = p + 1;
    pkmd = p + 2;
    int number = 0;
    int kind = 0;
    GTCSMB(n, 1, number, kind);
    IW(pkmdst) = 1;
    IW(plensb) = 1;
    IW(pkmd) = number;
    mall = 1;
    kall = 1;
    idmkmd = 1;
  } else if (type == kEventIntersection || type == kEventConditioned) {
    int p = 0;
    if (!IVEC(2, p, "DRFMSM 2")) return fail(2);
    pkmdst = p;
    plensb = p + 1;
    DRPASY(n, pkmd, kall, st);
    if (st == 0 && kall == 0) st = 1;
    if (st == 0) {
      mall = 1;
      IW(pkmdst) = 1;
      IW(plensb) = kall;
      idmkmd = kall;
    }
  } else if (type == kEventUnion) {
    DRSESY(n, pkmdst, plensb, pkmd, mall, kall, idmkmd, st);
    if (st == 0 && CXACTV(1, 0) && mall > 1) {
      reportNested(mall == kall);
      return fail(1);
    }
  } else {
    // Vector and other compound events have no cut-set form.
    st = 1;
  }
  if (st == 1) {
    reportNotAllowed(n);
    return fail(1);
  }
  if (st != 0) return fail(2);
  if (!IVEC(idmkmd, pkmdt, "DRFMSM 1")) return fail(2);
  for (int j = 0; j < idmkmd; ++j) IW(pkmdt + j) = GTSERL(IW(pkmd + j)) == 2 ? 2 : 1;
  convpa = mall > 1 && mall == idmkmd && GTIOPT("FSSERI") == 2;
  if (convpa) {
    // The whole component list becomes the one cut set (its length is the
    // list's, never the run's number of single events).
    IW(plensb) = idmkmd;
    mall = 1;
    for (int j = 0; j < idmkmd; ++j)
      if (IW(pkmdt + j) == 1) IW(pkmdt + j) = 3;
  }
  mark.keep();
}

void DRFMVA(int pkmdst, int plensb, int pkmd, int mall, int& pfvasq, int& psvasq, int& plvasq, int& status) {
  status = 0;
  if (mall <= 0) return;
  // The sequences are the caller's; a failure gives back what was taken.
  ScopedIntegerMark mark("DRFMVA END1");
  if (!IVEC(mall, psvasq, "DRFMVA 1") || !IVEC(mall, plvasq, "DRFMVA 2")) {
    status = 2;
    return;
  }
  int free = 0;
  pfvasq = GTFRIV(free);
  for (int k = 0; k < mall; ++k) {
    const int start = IW(pkmdst + k);
    const int length = IW(plensb + k);
    int count = 0;
    int p = 0;
    int st = 0;
    GTFRIV(free);
    DRPAVA(length > 0 ? IWS(pkmd + start - 1, length) : std::span<int>{}, count, p, st);
    if (st != 0) {
      status = 2;
      return;
    }
    IW(psvasq + k) = (count > 0 ? p : free) - pfvasq + 1;
    IW(plvasq + k) = count;
  }
  mark.keep();
}

}  // namespace kestra
