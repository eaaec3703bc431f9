// Record storage: allocation and freeing of blocks, record headers and table
// chains, record creation and deletion, and the argument checks.
#include "database/records/records.hpp"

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
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// Keeps the page of a block pinned while the caller holds its location across
// calls that may load other pages; the page is released dirty.
class Pin {
 public:
  explicit Pin(int iarec) : iarec_(iarec) { DSPAGE(JPF, iarec_); }
  ~Pin() { DSPAGE(JPRDT, iarec_); }
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;

 private:
  int iarec_;
};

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
  Pin pin(a);
  locateFree(prev);
  dsSetBlockWord(prev, kRecNext, next);
  locateFree(next);
  dsSetBlockWord(next, kRecPrevious, prev);
  if (absAddr(DCT(kIADEL)) == a) DCT(kIADEL) = next;
}

// Checks that a record header at location C describes a live record IAREC.
bool liveHeader(long long c, int iarec) {
  const long long len = IC(c + kRecLength);
  const long long w = iarec / 8;
  if (IC(c) != iarec) return false;
  if (len < 6 || len % 2 != 0 || w + len > DCT(kSZDIR)) return false;
  if (len <= JLNPAG ? (w % JLNPAG + len > JLNPAG) : (w % JLNPAG != 0)) return false;
  const long long t = IC(c + kRecTable);
  if (t < 1 || t > DCT(kMXTAB) || TAB(t, kICODE) == 0) return false;
  return IC(c + len - 1) == iarec;
}

// Word positions of the variable fields of a new record.
struct VarPart {
  int idfld;
  int kind;
  long long descByte;
  long long partByte;
  long long size;
};

long long partWords(int kind, long long n, int lsfld) {
  switch (kind) {
    case JIARV:
    case JAARV:
      return n;
    case JRARV:
      return (4 * n - 1) / 4 + 1;
    case JDARV:
      return (8 * n - 1) / 4 + 1;
    case JCVAV:
      return (n - 1) / 4 + 1;
    case JCAVF:
      return n * ((lsfld - 1) / 4 + 1);
    default:
      return 0;
  }
}

// The first dictionary record of each table, found once per directory.
struct IdRecordCache {
  long long epoch = -1;
  int slot = -1;
  int idRecords = -1;
  int highest = 0;
  std::array<int, 257> first{};
};
struct RecordStorageState {
  IdRecordCache idCache;
  // Records taken out of each table's chain in this process, by table
  // number: lets a cache of record addresses see that one may have gone.
  std::vector<long long> unlinked;
};
RecordStorageState g_records;

// The record-creation core shared by DSRECN and DSRECV.
void createRecord(int IDTAB, int len, const std::vector<VarPart>& parts, int& IAREC, int& IERR) {
  dsRequireWritable(parts.empty() ? "DSRECN" : "DSRECV");
  long long index = 0;
  DSIDAL(len, index, IAREC, IERR);
  if (IERR != 0) {
    IAREC = -1;
    return;
  }
  Pin pin(IAREC);
  DSIRHD(IDTAB, len, index, IAREC);
  index = dsPresentIndex(IAREC);
  if (TAB(IDTAB, kINIST) == JINIT)
    for (long long k = 5; k <= len - 2; ++k) IC(index + k) = 0;
  for (const VarPart& p : parts) {
    const long long elem = p.kind == JDARV ? 8 : 4;
    const long long start = (p.partByte - p.descByte) / elem;
    if (p.kind == JDARV) {
      const long long d = index + p.descByte / 4;
      icSetDouble(d, static_cast<double>(p.size));
      icSetDouble(d + 2, -1.0);
      icSetDouble(d + 4, static_cast<double>(start));
    } else if (p.kind == JRARV) {
      const long long d = index + p.descByte / 4;
      icSetReal(d, static_cast<float>(p.size));
      icSetReal(d + 1, -1.0f);
      icSetReal(d + 2, static_cast<float>(start));
    } else {
      const long long d = index + p.descByte / 4;
      IC(d) = static_cast<int>(p.size);
      IC(d + 1) = -1;
      IC(d + 2) = static_cast<int>(start);
    }
  }
  if (TAB(IDTAB, kINIST) == JINIT) DSIRIN(IDTAB, index);
  const int nokey = TAB(IDTAB, kNOKEY);
  if (nokey > 0) {
    DSIKYA(nokey, IDTAB, RCA(IDTAB, kNOREC), index, IAREC, IERR);
    if (IERR != 0) {
      index = dsPresentIndex(IAREC);
      DSIRCD(IDTAB, index, IAREC);
      index = dsPresentIndex(IAREC);
      DSIDLB(index, IAREC);
      IAREC = -1;
    }
  }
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
  if (!liveHeader(c, IAREC) || (IDTAB > 0 && IC(c + kRecTable) != IDTAB))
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

void DSICAD(int IDTAB, int IAREC, int& IERR) {
  IERR = 0;
  if (IC(kCCDIR) < 1) {
    IERR = kDsNoCurrent;
    dsRaise(kDsNoCurrent, "DSICAD", {});
  }
  if (IAREC <= 0 || IAREC / 8 >= DCT(kSZDIR)) {
    IERR = kDsNoRecord;
    dsRaise(kDsNoRecord, "DSICAD", {IDTAB, IAREC});
  }
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  // Every page of the used space is in a sound file.
  if (c < 1) dsRaiseNotLoaded(IAREC, "DSICAD", false);
  if (IC(c) == -IAREC) {
    IERR = kDsDeletedRecord;
    dsRaise(kDsDeletedRecord, "DSICAD", {IDTAB, IAREC});
  }
  if (!liveHeader(c, IAREC)) {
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
}

void dsRequireWritable(std::string_view NAME) {
  const int slot = IC(kCCDIR);
  if (slot >= 1 && DOSTA(slot) == JOLDR) dsRaise(kDsReadOnly, NAME, {UNDIR(slot), IDDIRS(slot)});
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
          Pin pin(a);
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
    for (long long k = 0; k < n * JLNPAG; ++k) IC(first + k) = JABSENT;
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
  Pin pin(IAREC);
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
  Pin pin(IAREC);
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

void DSIRIN(int IDTAB, long long INDEX) {
  const int mxfld = DCT(kMXFLD);
  for (int f = TAB(IDTAB, kIFFLD), guard = 0; f >= 1 && f <= mxfld && guard <= mxfld;
       f = FLD(f, kINFLD), ++guard) {
    if (FLD(f, kIDTBF) != IDTAB) continue;
    const int kind = FLD(f, kKDFLD);
    const long long o = FLD(f, kIOFLD);
    if (kind == JAVAR) {
      IC(INDEX + o) = -1;
    } else if (kind == JAARF) {
      for (long long k = 0; k < FLD(f, kLAFLD); ++k) IC(INDEX + o + k) = -1;
    } else if (kind == JAARV) {
      const long long cap = IC(INDEX + o);
      const long long start = IC(INDEX + o + 2);
      for (long long k = 0; k < cap; ++k) IC(INDEX + o + start + k) = -1;
    }
  }
}

void DSIRCD(int IDTAB, long long INDEX, int IAREC) {
  Pin pin(IAREC);
  const long long c = dsPresentIndex(IAREC);
  (void)INDEX;
  if (IC(c + kRecTable) != IDTAB) dsRaise(kDsWrongTable, "DSIRCD", {IDTAB, IAREC, IC(c + kRecTable)});
  const int prev = IC(c + kRecPrevious);
  const int next = IC(c + kRecNext);
  RCA(IDTAB, kNOREC) -= 1;
  RCA(IDTAB, kSZREC) -= IC(c + kRecLength);
  RCA(IDTAB, kNDREC) += 1;
  if (IDTAB >= 1) {
    if (static_cast<std::size_t>(IDTAB) >= g_records.unlinked.size())
      g_records.unlinked.resize(static_cast<std::size_t>(IDTAB) + 1, 0);
    ++g_records.unlinked[static_cast<std::size_t>(IDTAB)];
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

void DSRECN(int IDTAB, int& IAREC, int& IERR) {
  IAREC = -1;
  IERR = 0;
  int e = 0;
  if (dsCheckLevel() >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECN", {IDTAB, DCT(kMXTAB)});
  if (TAB(IDTAB, kILTAB) < 0) dsRaise(kDsUseDSRECV, "DSRECN", {IDTAB});
  createRecord(IDTAB, dsRecordWords(TAB(IDTAB, kILTAB)), {}, IAREC, IERR);
}

void DSRECV(int IDTAB, int NVFLD, std::span<const int> ASZFLD, std::span<const int> AIDFLD, int& IAREC,
            int& IERR) {
  IAREC = -1;
  IERR = 0;
  int e = 0;
  if (dsCheckLevel() >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECV", {IDTAB, DCT(kMXTAB)});
  const int iltab = TAB(IDTAB, kILTAB);
  if (iltab > 0) dsRaise(kDsUseDSRECN, "DSRECV", {IDTAB});
  // The counts are bounded by the caller's arrays whatever the check level.
  if (NVFLD < 0 || NVFLD > static_cast<int>(ASZFLD.size()) || NVFLD > static_cast<int>(AIDFLD.size()) ||
      NVFLD != TAB(IDTAB, kIVFLD))
    dsRaise(kDsBadCount, "DSRECV", {NVFLD, TAB(IDTAB, kIVFLD)});
  std::vector<VarPart> parts;
  long long pos = -static_cast<long long>(iltab);
  const long long limit = 4LL * MSDIR(IC(kCCDIR));
  for (int k = 0; k < NVFLD; ++k) {
    const int f = AIDFLD[static_cast<std::size_t>(k)];
    const int size = ASZFLD[static_cast<std::size_t>(k)];
    DSICFL(1, f, e);
    const int kind = FLD(f, kKDFLD);
    if (!dsIsVariableKind(kind)) dsRaise(kDsNotVariable, "DSRECV", {f});
    if (FLD(f, kIDTBF) != IDTAB) dsRaise(kDsFieldNotInTable, "DSRECV", {f, IDTAB});
    if (size < 0) dsRaise(kDsBadSize, "DSRECV", {k + 1, size, f});
    for (int m = 0; m < k; ++m)
      if (AIDFLD[static_cast<std::size_t>(m)] == f) dsRaise(kDsRepeatedField, "DSRECV", {f, m + 1, k + 1});
    const long long align = kind == JDARV ? 8 : 4;
    pos = (pos + align - 1) / align * align;
    const long long descByte = static_cast<long long>(FLD(f, kIOFLD)) * dsKindAlign(kind);
    parts.push_back({f, kind, descByte, pos, size});
    pos += 4 * partWords(kind, size, FLD(f, kLSFLD));
    if (pos > limit) {
      const std::array<int, 2> v = {INT_MAX, static_cast<int>(MSDIR(IC(kCCDIR)))};
      DSERRMSG(kDsNoSpace, "DSIDAL", v);
      IERR = kDsNoSpace;
      return;
    }
  }
  const long long len = (pos + 3) / 4 + 1;
  createRecord(IDTAB, static_cast<int>(len), parts, IAREC, IERR);
}

void DSRECT(int IAREC, int& IDTAB) {
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSRECT", {});
  if (IAREC <= 0 || IC(kCCDIR) < 1 || IAREC / 8 >= DCT(kSZDIR)) {
    int e = 0;
    DSICAD(0, IAREC, e);
  }
  IDTAB = IC(dsLocate(IAREC, 0, "DSRECT") + kRecTable);
  if (level >= 2) {
    int e = 0;
    DSICAD(IDTAB, IAREC, e);
  }
}

long long dsRecordsUnlinked(int IDTAB) {
  return IDTAB >= 1 && static_cast<std::size_t>(IDTAB) < g_records.unlinked.size()
             ? g_records.unlinked[static_cast<std::size_t>(IDTAB)]
             : 0;
}

bool DSRECOK(int IAREC, int IDTAB) {
  if (IAREC == -1) return false;
  const int level = dsCheckLevel();
  if (level == 1) return true;
  if (level < 1 || level > 5) return false;
  return dsRecordIsLive(IAREC, IDTAB);
}

bool dsRecordIsLive(int IAREC, int IDTAB) {
  if (IC(kCCDIR) < 1 || IAREC <= 0 || IAREC / 8 >= DCT(kSZDIR)) return false;
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  if (c < 1) return false;
  if (!liveHeader(c, IAREC)) return false;
  return !(IDTAB > 0 && IC(c + kRecTable) != IDTAB);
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

void DSRECD(int IDTAB, int IAREC) {
  dsRequireWritable("DSRECD");
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSRECD", {});
  int e = 0;
  if (level >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECD", {IDTAB, DCT(kMXTAB)});
  // The record's header is trusted below, so it is always checked.
  DSICAD(IDTAB, IAREC, e);
  Pin pin(IAREC);
  const int nokey = TAB(IDTAB, kNOKEY);
  if (nokey > 0) DSIKYD(true, nokey, IDTAB, RCA(IDTAB, kNOREC), IAREC);
  DSIRCD(IDTAB, dsPresentIndex(IAREC), IAREC);
  DSIDLB(dsPresentIndex(IAREC), IAREC);
}

void DSIDFT(int IDTAB, int& IAREC) {
  IAREC = -1;
  if (IDTAB < 1) return;
  const DictionaryNumbers& d = dsDictionary();
  if (d.idtab < 1 || IC(kCCDIR) < 1 || d.idtab > DCT(kMXTAB)) return;
  const int nrec = RCA(d.idtab, kNOREC);
  if (g_records.idCache.epoch != dsDirectoryEpoch() || g_records.idCache.slot != IC(kCCDIR) ||
      g_records.idCache.idRecords != nrec) {
    g_records.idCache.first.fill(-1);
    g_records.idCache.highest = 0;
    int a = -1;
    for (int k = 0; k < nrec; ++k) {
      DSADAD(d.idtab, JALLNX, a);
      if (a == -1) break;
      std::array<int, 3> tbl{};
      dsGetInts(d.idtab, a, d.tbl, tbl);
      if (tbl[1] >= 0 && tbl[0] >= 1) {
        if (tbl[0] <= 256 && g_records.idCache.first[static_cast<std::size_t>(tbl[0])] == -1)
          g_records.idCache.first[static_cast<std::size_t>(tbl[0])] = a;
        g_records.idCache.highest = std::max(g_records.idCache.highest, std::min(tbl[0], 256));
      }
    }
    g_records.idCache.epoch = dsDirectoryEpoch();
    g_records.idCache.slot = IC(kCCDIR);
    g_records.idCache.idRecords = nrec;
  }
  if (IDTAB <= 256) {
    IAREC = g_records.idCache.first[static_cast<std::size_t>(IDTAB)];
    return;
  }
  // Beyond the cache: step on in storage order from the highest cached table.
  int a = g_records.idCache.highest >= 1
              ? g_records.idCache.first[static_cast<std::size_t>(g_records.idCache.highest)]
              : -1;
  if (a == -1) DSADAD(d.idtab, JALLNX, a);
  for (int k = 0; k < nrec && a != -1; ++k) {
    std::array<int, 3> tbl{};
    dsGetInts(d.idtab, a, d.tbl, tbl);
    if (tbl[0] == IDTAB && tbl[1] >= 0) {
      IAREC = a;
      return;
    }
    DSADAD(d.idtab, JALLNX, a);
  }
}

void DSRECDD(int IDTAB, int IAREC) {
  const DictionaryNumbers& d = dsDictionary();
  int idrec = -1;
  DSIDFT(IDTAB, idrec);
  int guard = 0;
  while (idrec != -1 && guard++ <= DCT(kMXFLD)) {
    std::array<int, 3> tbl{};
    dsGetInts(d.idtab, idrec, d.tbl, tbl);
    if (tbl[0] != IDTAB) break;
    if (tbl[1] >= 1 && (tbl[2] == JIARD || tbl[2] == JRARD || tbl[2] == JDARD || tbl[2] == JCARD))
      DSDYFREE(IDTAB, IAREC, tbl[1]);
    DSADAD(d.idtab, JALLNX, idrec);
  }
  DSRECD(IDTAB, IAREC);
}

void DSTCLR(int IDTAB) {
  int n = 0;
  DSNREC(IDTAB, n);
  for (int k = 0; k < n; ++k) {
    int a = -1;
    DSADAD(IDTAB, JALLPV, a);
    if (a == -1) break;
    DSRECDD(IDTAB, a);
  }
}

// ---- Field access for the database's own tables ----------------------------

int dsFieldKind(int IDFLD) { return FLD(IDFLD, kKDFLD); }

int dsGetInt(int IDTAB, int IAREC, int IDFLD) {
  int e = 0;
  DSICAD(IDTAB, IAREC, e);
  const long long c = dsLocate(IAREC, 0, "DSXIS1");
  return IC(c + FLD(IDFLD, kIOFLD));
}

void dsGetInts(int IDTAB, int IAREC, int IDFLD, std::span<int> values) {
  int e = 0;
  DSICAD(IDTAB, IAREC, e);
  const long long c = dsLocate(IAREC, 0, "DSXIA1");
  const long long o = FLD(IDFLD, kIOFLD);
  const long long n = std::min<long long>(static_cast<long long>(values.size()),
                                          FLD(IDFLD, kLAFLD) < 1 ? 1 : FLD(IDFLD, kLAFLD));
  for (long long k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = IC(c + o + k);
}

std::string dsGetText(int IDTAB, int IAREC, int IDFLD) {
  int e = 0;
  DSICAD(IDTAB, IAREC, e);
  const long long c = dsLocate(IAREC, 0, "DSXCS1");
  const int ls = FLD(IDFLD, kLSFLD) < 1 ? 1 : FLD(IDFLD, kLSFLD);
  const std::string t = icUnpackText(c + FLD(IDFLD, kIOFLD), (ls - 1) / 4 + 1);
  return t.substr(0, static_cast<std::size_t>(ls));
}

void dsPutFieldWords(int IDTAB, int IAREC, int IDFLD, std::span<const int> words) {
  dsRequireWritable("DSXXXX");
  int e = 0;
  DSICAD(IDTAB, IAREC, e);
  Pin pin(IAREC);
  long long c = dsPresentIndex(IAREC);
  const long long o = FLD(IDFLD, kIOFLD);
  const int kind = FLD(IDFLD, kKDFLD);
  const int nw = static_cast<int>(words.size());
  if (dsIsKeyKind(kind)) {
    const int iktab = FLD(IDFLD, kIKTAB);
    bool same = true;
    for (int k = 0; k < nw; ++k) same = same && IC(c + o + k) == words[static_cast<std::size_t>(k)];
    if (!same && iktab >= 1 && RCA(iktab, kISKEY) >= 1) {
      DSIKYX(IDTAB, IAREC, c + o, IDFLD, nw, words);
      c = dsPresentIndex(IAREC);
    }
  }
  for (int k = 0; k < nw; ++k) IC(c + o + k) = words[static_cast<std::size_t>(k)];
}

void dsPutInt(int IDTAB, int IAREC, int IDFLD, int value) {
  const std::array<int, 1> w = {value};
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

void dsPutInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values) {
  const long long la = FLD(IDFLD, kLAFLD) < 1 ? 1 : FLD(IDFLD, kLAFLD);
  std::vector<int> w(static_cast<std::size_t>(la), 0);
  // A short array keeps the stored values beyond its end.
  {
    int e = 0;
    DSICAD(IDTAB, IAREC, e);
    const long long c = dsLocate(IAREC, 0, "DSXIA1");
    for (long long k = 0; k < la; ++k) w[static_cast<std::size_t>(k)] = IC(c + FLD(IDFLD, kIOFLD) + k);
  }
  for (std::size_t k = 0; k < values.size() && k < w.size(); ++k) w[k] = values[k];
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

void dsPutText(int IDTAB, int IAREC, int IDFLD, std::string_view text) {
  const int ls = FLD(IDFLD, kLSFLD) < 1 ? 1 : FLD(IDFLD, kLSFLD);
  const int nw = (ls - 1) / 4 + 1;
  std::vector<int> w(static_cast<std::size_t>(nw), 0);
  UTPACK4(w, text.substr(0, static_cast<std::size_t>(ls)));
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

}  // namespace kestra
