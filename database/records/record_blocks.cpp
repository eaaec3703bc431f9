// Record blocks: addresses, allocation and freeing in the data space, record
// headers and table chains, the words of a block, and the argument checks.
#include "database/records/record_blocks.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/page_area.hpp"

namespace kestra {

DsBlockPin::DsBlockPin(int iarec) : iarec_(iarec) { DSPAGE(JPF, iarec_); }
DsBlockPin::DsBlockPin(int iarec, long long index) : iarec_(iarec) { dsPinFrameOf(index); }
DsBlockPin::~DsBlockPin() { DSPAGE(JPRDT, iarec_); }

namespace {

struct RecordBlockState {
  // Records taken out of each table's chain in this process, by table
  // number: lets a cache of record addresses see that one may have gone.
  std::vector<long long> unlinked;
};
RecordBlockState g_blocks;

int nextGeneration(int iarec) {
  const int g = (iarec & 7) + 1;
  return g > 7 ? 1 : g;
}

int absAddr(int a) { return a < 0 ? (a == INT_MIN ? 0 : -a) : a; }

// The location of the free block at A, whose header must hold -A.
long long locateFree(int a) {
  if (a <= 0 || a / 8 >= DCT(kSZDIR)) dsRaise(kDsDamagedFile, "DSIDAL", {a, 0});
  int x = a;
  const long long c = DSIADR(x, 0, 0);
  if (c < 1) dsRaiseNotLoaded(a, "DSIDAL", true);
  const long long len = IC(c + kRecLength);
  if (IC(c) != -a || len < 2 || len > DCT(kSZDIR)) dsRaise(kDsDamagedFile, "DSIDAL", {IC(c), a});
  return c;
}

// Takes the free block at A (location C, size S) out of the free list; the
// allocator also takes its words out of the counts, the freeing of a
// neighbour settles them itself.
void unlinkFree(int a, long long c, int s, bool count) {
  const int prev = absAddr(IC(c + kRecPrevious));
  const int next = absAddr(IC(c + kRecNext));
  if (count) {
    DCT(kSDDIR) -= s;
    DCT(kNDDIR) -= 1;
  }
  if (next == a) {
    DCT(kIADEL) = -1;
    if (count) {
      DCT(kSDDIR) = 0;
      DCT(kNDDIR) = 0;
      DCT(kMXDEL) = 0;
    }
    return;
  }
  DsBlockPin pin(a);
  locateFree(prev);
  dsSetBlockWord(prev, kRecNext, next);
  locateFree(next);
  dsSetBlockWord(next, kRecPrevious, prev);
  if (absAddr(DCT(kIADEL)) == a) DCT(kIADEL) = next;
}

// A word of the page area, checked as IC checks it. Every record access
// tests a header, so its few reads are kept in line.
[[gnu::always_inline]] inline std::int32_t headerWord(long long i) {
  if (i < 1 || i > kMaxSizia) dsAddressFault(i);
  return g_dsCommon.ic[static_cast<std::size_t>(i)];
}

// Checks that a record header at location C describes a live record IAREC.
// In line: every checked access of a record asks it once.
[[gnu::always_inline]] inline bool liveHeaderAt(long long c, int iarec) {
  const long long len = headerWord(c + kRecLength);
  const long long w = iarec / 8;
  if (headerWord(c) != iarec) return false;
  const long long dct = headerWord(kOFDCT);
  if (len < 6 || len % 2 != 0 || w + len > headerWord(dct + kSZDIR)) return false;
  if (len <= JLNPAG ? (w % JLNPAG + len > JLNPAG) : (w % JLNPAG != 0)) return false;
  const long long t = headerWord(c + kRecTable);
  if (t < 1 || t > headerWord(dct + kMXTAB) || headerWord(headerWord(kOFTAB) + 29LL * t + kICODE) == 0)
    return false;
  return headerWord(c + len - 1) == iarec;
}

// liveHeaderAt(C, IAREC) and a record of table IDTAB, for an address IAREC
// above 0 and a header (C to C + kRecLength) inside the page area, as every
// record check has it: the same words read in the same order for the same
// answer, the header's own words without a test each and the address's word
// and page by shifts.
[[gnu::always_inline]] inline bool liveRecordAt(long long c, int iarec, int idtab) {
  const std::int32_t* header = g_dsCommon.ic + c;
  const long long len = header[kRecLength];
  const long long w = dsAddressWord(iarec);
  if (header[kRecAddress] != iarec) return false;
  const long long dct = headerWord(kOFDCT);
  if (len < 6 || (len & 1) != 0 || w + len > headerWord(dct + kSZDIR)) return false;
  if (len <= JLNPAG ? (dsWordInPage(w) + len > JLNPAG) : (dsWordInPage(w) != 0)) return false;
  const long long t = header[kRecTable];
  if (t < 1 || t > headerWord(dct + kMXTAB) || headerWord(headerWord(kOFTAB) + 29LL * t + kICODE) == 0)
    return false;
  return headerWord(c + len - 1) == iarec && t == idtab;
}

// The location of block IAREC, named by a link read from the file: its first
// word must name it back (a record's IAREC, a free block's -IAREC).
long long locateLinked(int IAREC) {
  if (IAREC <= 0 || IC(kCCDIR) < 1 || IAREC / 8 >= DCT(kSZDIR)) dsRaise(kDsDamagedFile, "DSIBLK", {IAREC, 0});
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  if (c < 1) dsRaiseNotLoaded(IAREC, "DSIBLK", true);
  if (absAddr(IC(c)) != IAREC) dsRaise(kDsDamagedFile, "DSIBLK", {IC(c), IAREC});
  return c;
}

}  // namespace

bool dsLiveHeader(long long c, int iarec) { return liveHeaderAt(c, iarec); }

long long dsRecordsUnlinked(int IDTAB) {
  return IDTAB >= 1 && static_cast<std::size_t>(IDTAB) < g_blocks.unlinked.size()
             ? g_blocks.unlinked[static_cast<std::size_t>(IDTAB)]
             : 0;
}

int dsBlockWord(int IAREC, int k) {
  const long long c = locateLinked(IAREC);
  return IC(c + k);
}

void dsSetBlockWord(int IAREC, int k, int value) {
  const long long c = locateLinked(IAREC);
  IC(c + k) = value;
  DSPAGE(JPDT, IAREC);
}

void dsRaise(int IERR, std::string_view NAME, std::initializer_list<int> IVALS, std::string_view TEXT) {
  DSERRMSG(IERR, NAME, std::span<const int>(IVALS.begin(), IVALS.size()), TEXT);
}

long long dsLocate(int IAREC, int LEN, std::string_view NAME) {
  int a = IAREC;
  const long long c = DSIADR(a, LEN, 0);
  if (c < 1) dsRaiseNotLoaded(IAREC, NAME, false);
  return c;
}

void dsRaiseNotLoaded(int IAREC, std::string_view NAME, bool STORED) {
  const int a = absAddr(IAREC);
  if (dsLoadFailure() == kDsNoFreePages) {
    dsRaise(kDsPageAreaFull, NAME, {IC(kSIZIA), a});
  } else if (STORED || (IC(kCCDIR) >= 1 && a > 0 && a / 8 < DCT(kSZDIR))) {
    dsRaise(kDsDamagedFile, NAME, {a, a / 8 / JLNPAG});
  } else {
    dsRaise(kDsNotAvailable, NAME, {IAREC, IAREC < 0 ? -1 : IAREC / 8 / JLNPAG});
  }
  // The fatal classes never return.
  std::abort();
}

long long dsLocateStored(int IAREC, int IDTAB, std::string_view NAME) {
  if (IAREC <= 0 || IC(kCCDIR) < 1 || IAREC / 8 >= DCT(kSZDIR)) dsRaise(kDsDamagedFile, NAME, {IAREC, IDTAB});
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  if (c < 1) dsRaiseNotLoaded(IAREC, NAME, true);
  if (!liveHeaderAt(c, IAREC) || (IDTAB > 0 && IC(c + kRecTable) != IDTAB))
    dsRaise(kDsDamagedFile, NAME, {IAREC, IDTAB});
  return c;
}

namespace {

// The checks DSICTB and DSICFL share for entry ID of a description table
// whose size is control-table word MAXWORD; the error numbers are those for
// MODE 1 and for the other modes.
// Returns whether the entry is defined, or nothing when a check ended it.
template <typename Defined>
std::optional<bool> checkEntry(std::string_view NAME, int MODE, int ID, int MAXWORD, int outOfRange1,
                               int outOfRange, int undefined1, int undefined, Defined isDefined, int& IERR) {
  IERR = 0;
  if (IC(kCCDIR) < 1) {
    IERR = kDsNoCurrent;
    dsRaise(kDsNoCurrent, NAME, {});
  }
  if (MODE < 1 || MODE > 4) {
    IERR = kDsInternal;
    dsRaise(kDsInternal, NAME, {});
  }
  const int max = DCT(MAXWORD);
  if (ID < 1 || ID > max) {
    IERR = MODE == 1 ? outOfRange1 : outOfRange;
    dsRaise(IERR, NAME, {ID, max});
    return std::nullopt;
  }
  const bool defined = isDefined(ID);
  if (!defined && (MODE == 1 || MODE == 2)) {
    IERR = MODE == 1 ? undefined1 : undefined;
    dsRaise(IERR, NAME, {ID});
    return std::nullopt;
  }
  return defined;
}

}  // namespace

void DSICTB(int MODE, int IDTAB, int& IERR) {
  // The usual call, a defined table that must be defined, in line.
  if ((MODE == 1 || MODE == 2) && IC(kCCDIR) >= 1 && IDTAB >= 1 && IDTAB <= DCT(kMXTAB) &&
      TAB(IDTAB, kICODE) != 0) {
    IERR = 0;
    return;
  }
  const std::optional<bool> entry = checkEntry(
      "DSICTB", MODE, IDTAB, kMXTAB, kDsTableOutOfRange, kDsTableRange, kDsTableNotDefined, kDsTableUndefined,
      [](int t) { return TAB(t, kICODE) != 0; }, IERR);
  if (!entry) return;
  const bool defined = *entry;
  if (defined && MODE == 4) {
    IERR = kDsTableDefined;
    dsRaise(kDsTableDefined, "DSICTB", {IDTAB});
  }
}

void DSICFL(int MODE, int IDFLD, int& IERR) {
  // The usual call, a defined field that must be defined, in line.
  if ((MODE == 1 || MODE == 2) && IC(kCCDIR) >= 1 && IDFLD >= 1 && IDFLD <= DCT(kMXFLD) &&
      FLD(IDFLD, kKDFLD) != 0) {
    IERR = 0;
    return;
  }
  const std::optional<bool> entry = checkEntry(
      "DSICFL", MODE, IDFLD, kMXFLD, kDsFieldOutOfRange, kDsFieldRange, kDsFieldNotDefined, kDsFieldUndefined,
      [](int f) { return FLD(f, kKDFLD) != 0; }, IERR);
  if (!entry) return;
  const bool defined = *entry;
  if ((MODE == 3 || MODE == 4) && DCT(kIDTBC) == 0) {
    IERR = kDsNoTableYet;
    dsRaise(kDsNoTableYet, "DSICFL", {});
    return;
  }
  if (defined && MODE == 4) {
    IERR = kDsFieldDefined;
    dsRaise(kDsFieldDefined, "DSICFL", {IDFLD});
  }
}

void DSICAD(int IDTAB, int IAREC, int& IERR) { dsCheckedRecord(IDTAB, IAREC, IERR); }

namespace {

// The refusals of a record check, kept out of its usual path so that the
// check itself needs no room for their messages: no current directory, an
// address outside the data space.
[[gnu::noinline, gnu::cold]] void refuseRecordAddress(int IDTAB, int IAREC, int& IERR) {
  if (IC(kCCDIR) < 1) {
    IERR = kDsNoCurrent;
    dsRaise(kDsNoCurrent, "DSICAD", {});
  }
  if (IAREC <= 0 || dsAddressWord(IAREC) >= DCT(kSZDIR)) {
    IERR = kDsNoRecord;
    dsRaise(kDsNoRecord, "DSICAD", {IDTAB, IAREC});
  }
}

// What is wrong with the block at C, translated from IAREC, that is no live
// record of IDTAB.
[[gnu::noinline, gnu::cold]] long long tellRecord(int IDTAB, int IAREC, long long c, int& IERR) {
  // Every page of the used space is in a sound file.
  if (c < 1) dsRaiseNotLoaded(IAREC, "DSICAD", false);
  if (IC(c) == -IAREC) {
    IERR = kDsDeletedRecord;
    dsRaise(kDsDeletedRecord, "DSICAD", {IDTAB, IAREC});
  }
  if (!liveHeaderAt(c, IAREC)) {
    // A block that names itself IAREC is the record asked for: a length,
    // table or last word that does not agree with it was changed in the
    // file, not by the caller.
    if (IC(c) == IAREC) {
      IERR = kDsDamagedFile;
      dsRaise(kDsDamagedFile, "DSICAD", {IAREC, IDTAB});
    }
    IERR = kDsNoRecord;
    dsRaise(kDsNoRecord, "DSICAD", {IDTAB, IAREC});
  }
  // A live record of another table is the caller's mistake too: used as if
  // it were of IDTAB it would have its words overwritten as other fields.
  if (IC(c + kRecTable) != IDTAB) {
    IERR = kDsWrongTable;
    dsRaise(kDsWrongTable, "DSICAD", {IDTAB, IAREC, IC(c + kRecTable)});
  }
  return c;
}

}  // namespace

long long dsCheckedRecord(int IDTAB, int IAREC, int& IERR) {
  IERR = 0;
  if (IC(kCCDIR) < 1 || IAREC <= 0 || dsAddressWord(IAREC) >= DCT(kSZDIR))
    refuseRecordAddress(IDTAB, IAREC, IERR);
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  // The usual answer, a live record of IDTAB, is found by the reads the
  // checks of tellRecord make in the same order; anything else is told by
  // them.
  if (c >= 1 && c + kRecLength <= kMaxSizia && liveRecordAt(c, IAREC, IDTAB)) return c;
  return tellRecord(IDTAB, IAREC, c, IERR);
}

namespace {
// The write stamps of the tables by number (dsTableWriteStamp). Every change
// of a record raises one, so it is a plain object rather than one behind a
// guarded local static.
std::vector<long long> g_tableWrites;
}  // namespace

void dsRequireWritable(std::string_view NAME, int IDTAB) {
  const int slot = IC(kCCDIR);
  if (slot >= 1 && DOSTA(slot) == JOLDR) dsRaise(kDsReadOnly, NAME, {UNDIR(slot), IDDIRS(slot)});
  // A number out of range is refused by the caller's own checks; stamping
  // slot 0 for it only makes kept answers of no table be read again.
  const std::size_t t = IDTAB > 0 ? static_cast<std::size_t>(IDTAB) : 0;
  std::vector<long long>& writes = g_tableWrites;
  if (t >= writes.size()) writes.resize(t + 1, 0);
  ++writes[t];
}

long long dsTableWriteStamp(int IDTAB) {
  const std::vector<long long>& writes = g_tableWrites;
  const std::size_t t = IDTAB > 0 ? static_cast<std::size_t>(IDTAB) : 0;
  return t < writes.size() ? writes[t] : 0;
}

void DSIDAL(int& LEN, long long& INDEX, int& IAREC, int& IERR) {
  IAREC = -1;
  INDEX = 0;
  IERR = 0;
  const int slot = IC(kCCDIR);
  if (slot < 1) dsRaise(kDsNoCurrent, "DSIDAL", {});
  long long len = LEN < 2 ? 2 : LEN;
  if (len % 2 != 0) ++len;
  if (len > JLNPAG) len = (len + JLNPAG - 1) / JLNPAG * JLNPAG;
  const long long msdir = MSDIR(slot);
  if (len > msdir) {
    const std::array<int, 2> v = {LEN, static_cast<int>(msdir)};
    DSERRMSG(kDsNoSpace, "DSIDAL", v);
    IERR = kDsNoSpace;
    return;
  }
  long long szmin = DCT(kSZMIN) < 6 ? 6 : DCT(kSZMIN);
  // Free-list search.
  if (DCT(kIADEL) != -1 && len <= DCT(kMXDEL)) {
    const int head = absAddr(DCT(kIADEL));
    int a = head;
    long long largest = 0;
    long long visited = 0;
    const long long limit = static_cast<long long>(DCT(kNDDIR)) + 1;
    for (;;) {
      const long long c = locateFree(a);
      const long long s = IC(c + kRecLength);
      largest = std::max(largest, s);
      if (s >= len && (s <= JLNPAG || len > JLNPAG)) {
        const long long r = s - len;
        if (r >= szmin && r >= len) {
          const long long w = a / 8;
          if (r >= JLNPAG) {
            const long long p = w / JLNPAG;
            if (r % JLNPAG != 0 || w % JLNPAG != 0 || CMA(p) != c)
              dsRaise(kDsDamagedFile, "DSIDAL", {a, static_cast<int>(r)});
          }
          DsBlockPin pin(a);
          IC(c + kRecLength) = static_cast<int>(r);
          IC(c + r - 1) = -a;
          const long long wb = w + r;
          const int newAddr = static_cast<int>(wb * 8 + nextGeneration(a));
          DCT(kIADEL) = a;
          DCT(kSDDIR) -= static_cast<int>(len);
          if (r >= JLNPAG) {
            const long long p = w / JLNPAG;
            const long long p2 = wb / JLNPAG;
            DBA(p2) = DBA(p) >= 1 ? static_cast<int>(DBA(p) + r / JLNPAG) : JABSENT;
            CMA(p2) = static_cast<int>(c + r);
          }
          INDEX = c + r;
          IAREC = newAddr;
          IC(INDEX) = newAddr;
          IC(INDEX + kRecLength) = static_cast<int>(len);
          LEN = static_cast<int>(len);
          return;
        }
        // The whole block is taken.
        unlinkFree(a, c, static_cast<int>(s), true);
        const long long c2 = dsLocate(a, 0, "DSIDAL");
        IAREC = (a / 8) * 8 + nextGeneration(a);
        IC(c2) = IAREC;
        IC(c2 + kRecLength) = static_cast<int>(s);
        DSPAGE(JPDT, IAREC);
        INDEX = c2;
        LEN = static_cast<int>(s);
        return;
      }
      ++visited;
      a = absAddr(IC(c + kRecNext));
      if (a == head || visited > limit) break;
    }
    DCT(kMXDEL) = static_cast<int>(largest);
  }
  // Fresh space at the end of the used area.
  long long w = DCT(kSZDIR);
  if (w % 2 != 0) dsRaise(kDsDamagedFile, "DSIDAL", {static_cast<int>(w), 2});
  if (len <= JLNPAG && w % JLNPAG != 0 && w % JLNPAG + len <= JLNPAG) {
    // stays in the current page
  } else {
    if (w % JLNPAG != 0) {
      const long long rest = JLNPAG - w % JLNPAG;
      const int ra = static_cast<int>(w * 8 + 1);
      const long long c = dsLocate(-ra, 0, "DSIDAL");
      IC(c) = ra;
      IC(c + kRecPrevious) = -1;
      IC(c + kRecNext) = -1;
      IC(c + kRecTable) = 0;
      IC(c + kRecLength) = static_cast<int>(rest);
      IC(c + rest - 1) = ra;
      DCT(kSZDIR) = static_cast<int>(w + rest);
      DSIDLB(c, ra);
      w += rest;
    }
    if (w + len - 1 >= msdir) {
      const std::array<int, 2> v = {static_cast<int>(len), static_cast<int>(msdir)};
      DSERRMSG(kDsNoSpace, "DSIDAL", v);
      IERR = kDsNoSpace;
      return;
    }
    const long long n = (len + JLNPAG - 1) / JLNPAG;
    const long long p = w / JLNPAG;
    int first = 0;
    DSIPAL(static_cast<int>(n), slot, -1, static_cast<int>(p), first, IERR);
    if (IERR != 0) return;
    // The frames DSIPAL hands out lie in the page area: one test of the run
    // instead of one per word.
    const long long words = n * JLNPAG;
    if (first >= 1 && first + words - 1 <= kMaxSizia) {
      std::fill_n(&IC(first), words, JABSENT);
    } else {
      for (long long k = 0; k < words; ++k) IC(first + k) = JABSENT;
    }
    int filePage = JABSENT;
    if (UNDIR(slot) > 0) {
      DSIFXT(UNDIR(slot), static_cast<int>(n), true, filePage, IERR);
      if (IERR != 0) {
        DSIFRE(static_cast<int>(n), slot, first);
        return;
      }
    }
    DBA(p) = filePage;
    CMA(p) = first;
    DCT(kSZDIR) = static_cast<int>(w);
  }
  if (len <= JLNPAG) {
    const long long end = w + len;
    const long long q = end % JLNPAG == 0 ? JLNPAG : JLNPAG - end % JLNPAG;
    if (q < szmin || q < len) len += q;
  }
  DCT(kSZDIR) = static_cast<int>(w + len);
  IAREC = static_cast<int>(w * 8 + 1);
  INDEX = dsLocate(-IAREC, 0, "DSIDAL");
  IC(INDEX) = IAREC;
  IC(INDEX + kRecLength) = static_cast<int>(len);
  LEN = static_cast<int>(len);
  DSPAGE(JPDT, IAREC);
}

void DSIDLB(long long INDEX, int IAREC) {
  DsBlockPin pin(IAREC);
  long long index = dsPresentIndex(IAREC);
  if (index != INDEX) INDEX = index;
  const long long w = IAREC / 8;
  const long long s = IC(INDEX + kRecLength);
  if (s < 2 || w + s > DCT(kSZDIR)) dsRaise(kDsDamagedFile, "DSIDLB", {IAREC, static_cast<int>(s)});
  int mergedAddr = IAREC;
  long long mergedIndex = INDEX;
  long long mergedSize = s;
  int change = 1;
  if (s <= JLNPAG) {
    if (w % JLNPAG != 0) {
      const int t = IC(INDEX - 1);
      const long long tw = absAddr(t) / 8;
      if (tw >= w || w - tw > w % JLNPAG) dsRaise(kDsDamagedFile, "DSIDLB", {t, t});
      const long long pIndex = INDEX - (w - tw);
      if (IC(pIndex) != t) dsRaise(kDsDamagedFile, "DSIDLB", {IC(pIndex), t});
      if (t < 0) {
        const long long ps = IC(pIndex + 4);
        if (ps != w - tw) dsRaise(kDsDamagedFile, "DSIDLB", {t, static_cast<int>(ps)});
        unlinkFree(-t, pIndex, static_cast<int>(ps), false);
        IC(INDEX) = -IAREC;
        mergedAddr = -t;
        mergedIndex = pIndex;
        mergedSize += ps;
        change = 0;
      }
    }
    const long long mw = mergedAddr / 8;
    const long long end = mw + mergedSize;
    if (end % JLNPAG != 0 && end != DCT(kSZDIR)) {
      const int h = IC(mergedIndex + mergedSize);
      if (absAddr(h) / 8 != end) dsRaise(kDsDamagedFile, "DSIDLB", {h, static_cast<int>(end)});
      if (h < 0) {
        const long long ns = IC(mergedIndex + mergedSize + 4);
        if (ns < 2 || end % JLNPAG + ns > JLNPAG)
          dsRaise(kDsDamagedFile, "DSIDLB", {h, static_cast<int>(ns)});
        unlinkFree(-h, mergedIndex + mergedSize, static_cast<int>(ns), false);
        mergedSize += ns;
        change -= 1;
      }
    }
  }
  IC(mergedIndex + 4) = static_cast<int>(mergedSize);
  IC(mergedIndex) = -mergedAddr;
  IC(mergedIndex + mergedSize - 1) = -mergedAddr;
  if (DCT(kIADEL) == -1) {
    IC(mergedIndex + 1) = mergedAddr;
    IC(mergedIndex + 2) = mergedAddr;
  } else {
    const int head = absAddr(DCT(kIADEL));
    const int headNext = absAddr(dsBlockWord(head, kRecNext));
    IC(dsPresentIndex(mergedAddr) + 1) = head;
    IC(dsPresentIndex(mergedAddr) + 2) = headNext;
    dsSetBlockWord(head, kRecNext, mergedAddr);
    dsSetBlockWord(headNext, kRecPrevious, mergedAddr);
  }
  DCT(kIADEL) = mergedAddr;
  DCT(kSDDIR) += static_cast<int>(s);
  DCT(kNDDIR) += change;
  if (mergedSize > DCT(kMXDEL)) DCT(kMXDEL) = static_cast<int>(mergedSize);
}

void DSIRHD(int IDTAB, int LEN, long long INDEX, int IAREC) {
  DsBlockPin pin(IAREC);
  const int last = RCA(IDTAB, kIALST);
  long long c = dsPresentIndex(IAREC);
  (void)INDEX;
  IC(c) = IAREC;
  IC(c + kRecPrevious) = last;
  IC(c + kRecNext) = -1;
  IC(c + kRecTable) = IDTAB;
  IC(c + kRecLength) = LEN;
  IC(c + LEN - 1) = IAREC;
  if (last != -1) dsSetBlockWord(last, kRecNext, IAREC);
  RCA(IDTAB, kIALST) = IAREC;
  if (RCA(IDTAB, kNOREC) <= 0) RCA(IDTAB, kIAFST) = IAREC;
  RCA(IDTAB, kNOREC) += 1;
  RCA(IDTAB, kSZREC) += LEN;
}

namespace {

// One address field DSIRIN sets to -1 in every new record of its table:
// its kind, its word offset and, for a fixed array, its length.
struct AddressField {
  int kind = 0;
  long long offset = 0;
  long long length = 0;
};

// The address fields of each table, in the order of the table's field
// chain. Every record made walks them, so they are read from the
// description once per table while it stays as it was: it changes only by
// a definition (a description edit) or with the current directory.
struct AddressFieldStamp {
  DsDescriptionStamp description;
  int offld = 0;
  int mxfld = 0;
  bool operator==(const AddressFieldStamp&) const = default;
};
DsTableMemo<AddressFieldStamp, std::vector<AddressField>> g_addressFields;

const std::vector<AddressField>& addressFields(int IDTAB) {
  const AddressFieldStamp now = {dsDescriptionStamp(), IC(kOFFLD), DCT(kMXFLD)};
  return g_addressFields.get(now, IDTAB, [&](std::vector<AddressField>& fields) {
    const int mxfld = now.mxfld;
    for (int f = TAB(IDTAB, kIFFLD), guard = 0; f >= 1 && f <= mxfld && guard <= mxfld;
         f = FLD(f, kINFLD), ++guard) {
      if (FLD(f, kIDTBF) != IDTAB) continue;
      const int kind = FLD(f, kKDFLD);
      if (kind == JAVAR || kind == JAARF || kind == JAARV)
        fields.push_back({kind, FLD(f, kIOFLD), kind == JAARF ? FLD(f, kLAFLD) : 1});
    }
  });
}

}  // namespace

void DSIRIN(int IDTAB, long long INDEX) {
  for (const AddressField& f : addressFields(IDTAB)) {
    const long long o = f.offset;
    if (f.kind == JAARV) {
      const long long cap = IC(INDEX + o);
      const long long start = IC(INDEX + o + 2);
      for (long long k = 0; k < cap; ++k) IC(INDEX + o + start + k) = -1;
    } else {
      for (long long k = 0; k < f.length; ++k) IC(INDEX + o + k) = -1;
    }
  }
}

void DSIRCD(int IDTAB, long long INDEX, int IAREC) {
  DsBlockPin pin(IAREC);
  const long long c = dsPresentIndex(IAREC);
  (void)INDEX;
  if (IC(c + kRecTable) != IDTAB) dsRaise(kDsWrongTable, "DSIRCD", {IDTAB, IAREC, IC(c + kRecTable)});
  const int prev = IC(c + kRecPrevious);
  const int next = IC(c + kRecNext);
  RCA(IDTAB, kNOREC) -= 1;
  RCA(IDTAB, kSZREC) -= IC(c + kRecLength);
  RCA(IDTAB, kNDREC) += 1;
  if (IDTAB >= 1) {
    if (static_cast<std::size_t>(IDTAB) >= g_blocks.unlinked.size())
      g_blocks.unlinked.resize(static_cast<std::size_t>(IDTAB) + 1, 0);
    ++g_blocks.unlinked[static_cast<std::size_t>(IDTAB)];
  }
  if (RCA(IDTAB, kNOREC) <= 0) {
    RCA(IDTAB, kNOREC) = 0;
    RCA(IDTAB, kIAFST) = -1;
    RCA(IDTAB, kIALST) = -1;
  } else if (RCA(IDTAB, kIAFST) == IAREC) {
    RCA(IDTAB, kIAFST) = next;
  } else if (RCA(IDTAB, kIALST) == IAREC) {
    RCA(IDTAB, kIALST) = prev;
  }
  if (prev != -1) dsSetBlockWord(prev, kRecNext, next);
  if (next != -1) dsSetBlockWord(next, kRecPrevious, prev);
}

void DSNREC(int IDTAB, int& N) {
  int e = 0;
  if (dsCheckLevel() >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSNREC", {IDTAB, DCT(kMXTAB)});
  N = RCA(IDTAB, kNOREC);
}

void DSADAD(int IDTAB, int JDIRCT, int& IAREC) {
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSADAD", {});
  int e = 0;
  if (level >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSADAD", {IDTAB, DCT(kMXTAB)});
  if (JDIRCT != JALLNX && JDIRCT != JALLPV) dsRaise(kDsBadDirection, "DSADAD", {JDIRCT});
  if (IAREC == -1) {
    IAREC = RCA(IDTAB, JDIRCT == JALLNX ? kIAFST : kIALST);
  } else {
    if (level >= 2) DSICAD(IDTAB, IAREC, e);
    const long long c = dsLocate(IAREC, 0, "DSADAD");
    IAREC = IC(c + (JDIRCT == JALLNX ? kRecNext : kRecPrevious));
  }
  // The link comes from the file: the caller passes it back as the address
  // of a record of IDTAB, so a wrong one is the file's fault and said here.
  if (IAREC != -1) dsLocateStored(IAREC, IDTAB, "DSADAD");
}

}  // namespace kestra
