// The page area: control table, frame table, frame search with LRU
// replacement, address translation with loading, pinning and release.
#include "database/paged_file/page_area.hpp"

#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/records/administration.hpp"
#include "database/records/records.hpp"
#include "database/records/dictionary.hpp"
#include "database/dump.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/journal.hpp"
#include "database/records/tables.hpp"

namespace kestra {
DSCOMMON g_dsCommon;

namespace {

// Module state besides the page area itself (DSCOMMON, g_dsCommon).
struct PageAreaState {
  long long epoch = 1;  // see dsDirectoryEpoch
};
PageAreaState g_pageArea;

// Page maps of any open directory, without making it current.
struct SlotMaps {
  long long ofdba = 0;
  long long ofcma = 0;
  long long pages = 0;
};

SlotMaps slotMaps(int slot) {
  SlotMaps m;
  const long long cm = CMDIR(slot);
  const long long mxtab = IC(cm + kMXTAB);
  const long long mxfld = IC(cm + kMXFLD);
  const long long k = (static_cast<long long>(MSDIR(slot)) - 1) / JLNPAG;
  const long long offld = cm + 29 * mxtab - 1;
  const long long ofrca = offld + 31 * mxfld + 21;
  m.ofdba = ofrca + 10 * mxtab + 10;
  m.ofcma = m.ofdba + k + 1;
  m.pages = k + 1;
  return m;
}

[[gnu::always_inline]] inline void touchFrame(long long f) {
  int t = IC(kTIMEC);
  t = (t >= JMXINT) ? 1 : t + 1;
  IC(kTIMEC) = t;
  TMPAG(f) = t;
}

void clearFrame(long long f) {
  if (ALPAG(f) != 0) IC(kNOPAG) -= 1;
  ALPAG(f) = 0;
  FXPAG(f) = 0;
  CDPAG(f) = 0;
  TMPAG(f) = 0;
}

// The frames of the group that starts at frame j (its first frame carries a
// positive age stamp, the following ones negative stamps).
// A pinned frame inside a group holds the first page of a block of its own
// (pages are pinned through their records' addresses), so the group ends
// before it and the pinned frame becomes the first frame of its own group.
long long groupEnd(long long j) {
  const long long np = IC(kMXPAG);
  long long e = j + 1;
  while (e < np && ALPAG(e) == ALPAG(j) && TMPAG(e) < 0) {
    if (FXPAG(e) > 0) {
      TMPAG(e) = -TMPAG(e);
      break;
    }
    ++e;
  }
  return e;
}

// Writes back the dirty blocks held in frames [j, end) of a data group of
// SLOT and, when FORGET, clears their page-map entries. A group may hold
// several blocks (a multi-page free block split in place), so the blocks are
// found by walking their headers page by page; a page whose map entry does not
// point here is skipped. Returns 0 or the first failing status.
int writeGroup(int slot, long long j, long long end, bool forget,
               std::vector<std::pair<int, long long>>* collect = nullptr) {
  const SlotMaps m = slotMaps(slot);
  const DsJournalOwner owner(slot);
  // A directory opened for reading only never writes its file.
  const bool readOnly = DOSTA(slot) == JOLDR;
  int first = 0;
  long long k = j;
  while (k < end) {
    const long long base = JLNPAG * k + 1;
    const long long head = IC(base);
    const long long w = (head < 0 ? -head : head) / 8;
    const long long p = w / JLNPAG;
    long long pages = 1;
    if (w % JLNPAG == 0 && p < m.pages && IC(m.ofcma + p) == base) {
      const long long len = IC(base + kRecLength);
      if (len > JLNPAG) pages = (len - 1) / JLNPAG + 1;
      if (pages > end - k) pages = end - k;
      bool dirty = false;
      for (long long q = k; q < k + pages; ++q) dirty = dirty || (CDPAG(q) < 0 && !readOnly);
      if (dirty) {
        const int dba = IC(m.ofdba + p);
        int ierr = 0;
        if (UNDIR(slot) <= 0 || dba < 1) {
          ierr = kFileOutside;
        } else if (collect != nullptr) {
          for (long long q = 0; q < pages; ++q)
            collect->emplace_back(dba + static_cast<int>(q), base + q * JLNPAG);
        } else {
          DSIFWP(UNDIR(slot), JLNPAG, dba, static_cast<int>(pages), base, ierr);
        }
        if (ierr != 0) {
          if (first == 0) first = ierr;
          if (!forget) {
            k += pages;
            continue;
          }
          return first;
        }
      }
      if (forget) IC(m.ofcma + p) = JABSENT;
    }
    k += pages;
  }
  return first;
}

bool memoryOnlyData(int owner) { return owner > 0 && owner <= IC(kMCDIR) && UNDIR(owner) <= 0; }

// The owner, pin count and age arrays of the frame table as plain pointers,
// each array's first and last word checked against the page area.
struct FrameTable {
  const std::int32_t* al;
  const std::int32_t* fx;
  const std::int32_t* tm;
};

const std::int32_t* frameArray(int baseWord, long long np) {
  const long long base = IC(baseWord);
  IC(base + np - 1);
  return &IC(base);
}

FrameTable frameTable(long long np) {
  return {frameArray(kBALPAG, np), frameArray(kBFXPAG, np), frameArray(kBTMPAG, np)};
}

}  // namespace

DSCOMMON& dsCommon() { return g_dsCommon; }

long long dsDirectoryEpoch() { return g_pageArea.epoch; }
void dsBumpDirectoryEpoch() { ++g_pageArea.epoch; }

namespace {
long long g_descriptionEdits = 0;
}  // namespace

long long dsDescriptionEdits() { return g_descriptionEdits; }
void dsNoteDescriptionEdit() { ++g_descriptionEdits; }

DsDescriptionStamp dsDescriptionStamp() { return {g_pageArea.epoch, g_descriptionEdits, IC(kCCDIR)}; }

DsFieldTableStamp dsFieldTableStamp() {
  return {dsDescriptionStamp(), IC(kOFFLD), IC(kCCDIR) < 1 ? 0 : DCT(kMXFLD)};
}

// Every caller's index, record address and field number is checked before
// a word is reached, so an index outside the area can only come from words
// read from a file (a link, an offset, a count): the file is damaged, and
// like every damaged file it is closed without a save.
[[noreturn]] void dsAddressFault(long long index) {
  const int v = index > INT_MAX ? INT_MAX : (index < INT_MIN ? INT_MIN : static_cast<int>(index));
  const std::array<int, 2> vals = {v, 0};
  DSERRMSG(kDsAddressing, "DSIC  ", vals);
  // DSERRMSG does not return for a fatal error; keep the compiler informed.
  std::abort();
}

void icPackText(long long first, int nwords, std::string_view text) {
  std::array<int, 64> words{};
  const int n = nwords > 64 ? 64 : nwords;
  UTPACK4(std::span<int>(words.data(), static_cast<std::size_t>(n)), text);
  for (int k = 0; k < n; ++k) IC(first + k) = words[static_cast<std::size_t>(k)];
}

std::string icUnpackText(long long first, int nwords) {
  std::array<int, 64> words{};
  const int n = nwords > 64 ? 64 : nwords;
  for (int k = 0; k < n; ++k) words[static_cast<std::size_t>(k)] = IC(first + k);
  std::string text(static_cast<std::size_t>(4 * n), ' ');
  UTUNPACK4(text, std::span<const int>(words.data(), static_cast<std::size_t>(n)));
  return text;
}

std::string_view dsTrim(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

int dsCurrentPageCount() {
  const int slot = IC(kCCDIR);
  if (slot < 1) return 0;
  return static_cast<int>((static_cast<long long>(MSDIR(slot)) - 1) / JLNPAG + 1);
}

void DSINIT(int MCDIR, int NBYIN, int NBYRE, int NBYDP, int ICHCK, int IEUNI, int IDUNI, int SIZIA) {
  if (NBYIN != JNBYIN) {
    const std::array<int, 2> v = {NBYIN, JNBYIN};
    DSERRMSG(kDsIntegerBytes, "DSINIT", v);
  }
  if (NBYRE != JNBYRE) {
    const std::array<int, 2> v = {NBYRE, JNBYRE};
    DSERRMSG(kDsRealBytes, "DSINIT", v);
  }
  if (NBYDP != JNBYDP) {
    const std::array<int, 2> v = {NBYDP, JNBYDP};
    DSERRMSG(kDsDoubleBytes, "DSINIT", v);
  }
  if (MCDIR < 1) {
    const std::array<int, 1> v = {MCDIR};
    DSERRMSG(kDsMcdirNotPositive, "DSINIT", v);
  }
  int sizia = SIZIA;
  if (sizia <= 0) sizia = kDefaultSizia;
  if (sizia > kMaxSizia) sizia = kMaxSizia;
  const long long np = sizia / JLNPAG;
  const long long mc = MCDIR;
  const long long t = 31 * mc + 4 * np + 153;
  dsBumpDirectoryEpoch();
  dsResetDictionary();
  dsResetAdministration();
  dsResetDynamicKinds();
  if (sizia <= t) {
    const int need = t + 1 > INT_MAX ? INT_MAX : static_cast<int>(t + 1);
    // Too small a page area is the caller's SIZIA unless even the largest
    // one could not hold the directories asked for.
    const long long tMax = 31 * mc + 4LL * (kMaxSizia / JLNPAG) + 153;
    if (sizia < kMaxSizia && tMax < kMaxSizia) {
      const std::array<int, 2> v = {SIZIA, need};
      DSERRMSG(kDsSiziaTooSmall, "DSINIT", v);
    }
    const std::array<int, 3> v = {MCDIR, need, SIZIA};
    DSERRMSG(kDsMcdirTooLarge, "DSINIT", v);
  }
  for (int w = 1; w <= 48; ++w) IC(w) = 0;
  IC(kSIZIA) = sizia;
  IC(kMXPAG) = static_cast<int>(np);
  IC(kNOPAG) = 0;
  IC(kRBPAG) = 0;
  IC(kACPAG) = 0;
  IC(kFLPAG) = 0;
  for (int k = 0; k < 4; ++k) IC(kBALPAG + k) = static_cast<int>(49 + k * np);
  IC(kTIMEC) = 1;
  IC(kICHCK) = ICHCK < 1 ? 1 : (ICHCK > 5 ? 5 : ICHCK);
  IC(kIEUNI) = IEUNI;
  IC(kIDUNI) = IDUNI;
  IC(20) = 1;
  for (int k = 0; k < 5; ++k) IC(22 + k) = static_cast<int>(4 * np + 49 + k);
  IC(kMCDIR) = MCDIR;
  IC(kNODIR) = 0;
  IC(kCCDIR) = 0;
  for (int w = kOFDCT; w <= kOFCMA; ++w) IC(w) = JABSENT;
  for (int k = 0; k < 6; ++k) IC(kBUNDIR + k) = static_cast<int>(4 * np + 53 + k * mc);
  IC(kBTXDIR) = static_cast<int>(4 * np + 53 + 6 * mc);
  for (int k = 0; k < 5; ++k) IC(kBCMDIR + k) = static_cast<int>(4 * np + 53 + (26 + k) * mc);
  IC(kCTLEND) = static_cast<int>(31 * mc + 4 * np + 54);
  for (long long w = 49; w <= t; ++w) IC(w) = 0;
  int first = 0;
  int ierr = 0;
  DSIPAL(static_cast<int>((t - 1) / JLNPAG + 1), -(MCDIR + 1), 1, 0, first, ierr);
  if (ierr != 0) DSERRMSG(kDsInternal, "DSINIT", {});
}

int dsPageAreaWordsFor(unsigned long long FILEBYTES) {
  const unsigned long long words = FILEBYTES / JNBYIN + FILEBYTES / (2 * JNBYIN);
  if (words <= static_cast<unsigned long long>(kDefaultSizia)) return 0;
  if (words >= static_cast<unsigned long long>(kMaxSizia)) return kMaxSizia;
  return static_cast<int>(words);
}

void DSIPAL(int N, int OWNER, int STATE, int PAGE, int& FIRST, int& IERR) {
  (void)PAGE;
  IERR = 0;
  FIRST = 0;
  const long long np = IC(kMXPAG);
  if (N < 1 || N > np) {
    const std::array<int, 1> v = {N < 1 ? N : N * JLNPAG};
    DSDUMPOP(IC(kIDUNI), 0);
    DSERRMSG(kDsNoFreePages, "DSIPAL", v);
    IERR = kDsNoFreePages;
    return;
  }
  const long long start = IC(kRBPAG) >= np ? 0 : IC(kRBPAG);
  // The search looks at every frame once a miss finds no free run near the
  // rover, so it reads the frame table through plain pointers (the table's
  // ends checked once) and knows the data owners that are kept only in
  // memory beforehand, instead of resolving both at every frame.
  const FrameTable ft = frameTable(np);
  std::vector<char> memoryOnly(static_cast<std::size_t>(IC(kMCDIR)) + 1, 0);
  for (int owner = 1; owner <= IC(kMCDIR); ++owner)
    memoryOnly[static_cast<std::size_t>(owner)] = memoryOnlyData(owner);
  auto replaceable = [&](int al) { return al > IC(kMCDIR) || memoryOnly[static_cast<std::size_t>(al)] == 0; };
  long long f = 0;
  long long u = 0;
  long long chosen = -1;
  long long best = -1;
  long long bestAge = -1;
  long long stopFrame = np - 1;
  bool barrierSeen = false;
  bool wrapped = false;
  long long j = start;
  const long long timec = IC(kTIMEC);
  for (;;) {
    const int al = ft.al[j];
    const int fx = ft.fx[j];
    if (al == 0) {
      ++f;
      ++u;
    } else if (al > 0 && fx == 0 && replaceable(al)) {
      f = 0;
      ++u;
    } else if (al > 0 && fx < 0) {
      // leaves both counts as they are
    } else {
      f = 0;
      u = 0;
      if (!wrapped && !barrierSeen) {
        barrierSeen = true;
        stopFrame = j - 1;
      }
    }
    if (f >= N) {
      chosen = j - N + 1;
      break;
    }
    if (u >= N) {
      const long long c = j - N + 1;
      const long long tm = ft.tm[c];
      if (tm > 0) {
        long long age = timec - tm;
        if (timec < tm) age += JMXINT;
        if (age > bestAge) {
          bestAge = age;
          best = c;
        }
      }
    }
    if (wrapped && j >= stopFrame) break;
    ++j;
    if (j >= np) {
      if (wrapped || stopFrame < 0) break;
      j = 0;
      wrapped = true;
      f = 0;
      u = 0;
    }
  }
  if (chosen < 0) chosen = best;
  if (chosen < 0) {
    DSDUMPOP(IC(kIDUNI), 0);
    const std::array<int, 1> v = {N * JLNPAG};
    DSERRMSG(kDsNoFreePages, "DSIPAL", v);
    IERR = kDsNoFreePages;
    return;
  }
  // Give back what the run holds: every data group that starts inside the run
  // is written back whole (also its frames beyond the run) and released.
  for (long long k = chosen; k < chosen + N; ++k) {
    const int al = ALPAG(k);
    if (al > 0 && TMPAG(k) > 0) {
      const long long end = groupEnd(k);
      const int st = writeGroup(al, k, end, true);
      if (st != 0) {
        IERR = st;
        return;
      }
      for (long long q = k; q < end; ++q) clearFrame(q);
    } else if (al != 0) {
      clearFrame(k);
    }
  }
  IC(kRBPAG) = static_cast<int>(chosen + N);
  for (long long k = chosen; k < chosen + N; ++k) {
    ALPAG(k) = OWNER;
    FXPAG(k) = 0;
    CDPAG(k) = STATE;
    TMPAG(k) = k == chosen ? static_cast<int>(timec) : static_cast<int>(-timec);
  }
  IC(kNOPAG) += N;
  FIRST = static_cast<int>(JLNPAG * chosen + 1);
}

namespace {

// dsPresentIndex, kept in line in DSPAGE, which every pin and release calls.
[[gnu::always_inline]] inline long long presentIndex(int IAREC) {
  const int slot = IC(kCCDIR);
  if (slot < 1 || IAREC < 0) return JABSENT;
  const long long w = dsAddressWord(IAREC);
  const long long p = dsWordPage(w);
  if (w >= MSDIR(slot)) return JABSENT;
  const long long c = CMA(p);
  if (c < 1) return JABSENT;
  return c + dsWordInPage(w);
}

}  // namespace

long long dsPresentIndex(int IAREC) { return presentIndex(IAREC); }

int g_dsLoadFailure = 0;

int dsLoadFailure() { return g_dsLoadFailure; }

int dsLoadAbsentPage(int LEN, int slot, long long w, long long p) {
  const long long pages = dsCurrentPageCount();
  IC(kFLPAG) = IC(kFLPAG) >= JMXINT ? 0 : IC(kFLPAG) + 1;
  const long long np = IC(kMXPAG);
  long long n = LEN <= 0 ? 1 : (static_cast<long long>(LEN) - 1) / JLNPAG + 1;
  if (n > np || p + n > pages) return JABSENT;
  const int dba = DBA(p);
  if (UNDIR(slot) <= 0 || dba < 1) return JABSENT;
  int first = 0;
  // Takes COUNT frames for the block's pages and reads them in; on failure
  // nothing stays taken.
  auto load = [&](long long count) {
    int ierr = 0;
    DSIPAL(static_cast<int>(count), slot, 1, static_cast<int>(p), first, ierr);
    if (ierr != 0) {
      if (ierr == kDsNoFreePages) g_dsLoadFailure = kDsNoFreePages;
      return false;
    }
    DSIFRP(UNDIR(slot), JLNPAG, dba, static_cast<int>(count), first, ierr);
    if (ierr != 0) {
      DSIFRE(static_cast<int>(count), slot, first);
      return false;
    }
    CMA(p) = first;
    return true;
  };
  if (!load(n)) return JABSENT;
  long long i = first + w % JLNPAG;
  // The block's own length decides how many pages it spans, also for an
  // address-only request: a block longer than a page must never sit in
  // fewer frames than it spans, or its later words would be read from other
  // pages. A header that does not describe a block at this address is left
  // to the record checks, and its length is not trusted.
  const long long head = IC(i);
  const long long len = IC(i + kRecLength);
  const bool plausible = (head < 0 ? -head : head) / 8 == w && len >= 2 &&
                         ((len <= JLNPAG && w % JLNPAG + len <= JLNPAG) ||
                          (len > JLNPAG && w % JLNPAG == 0 && p + (len - 1) / JLNPAG + 1 <= pages &&
                           (len - 1) / JLNPAG + 1 <= np));
  if (!plausible) return static_cast<int>(i);
  const long long m = len > JLNPAG ? (len - 1) / JLNPAG + 1 : 1;
  if (m < n) {
    DSIFRE(static_cast<int>(n - m), slot, static_cast<int>(first + JLNPAG * m));
  } else if (m > n) {
    DSIFRE(static_cast<int>(n), slot, first);
    CMA(p) = JABSENT;
    if (!load(m)) return JABSENT;
    i = first + w % JLNPAG;
  }
  return static_cast<int>(i);
}

void dsTouchFrameOf(long long INDEX, bool DIRTY) {
  const long long f = (INDEX - 1) / JLNPAG;
  if (DIRTY) CDPAG(f) = -1;
  touchFrame(f);
}

void dsPinFrameOf(long long INDEX) { FXPAG((INDEX - 1) / JLNPAG) += 1; }

void DSPAGE(int CODE, int IAREC) {
  const long long i = presentIndex(IAREC);
  if (i < 1) {
    if (IC(kICHCK) >= 3) {
      const std::array<int, 2> v = {IAREC, IAREC < 0 ? -1 : IAREC / 8 / JLNPAG};
      DSERRMSG(kDsNotAvailable, "DSPAGE", v);
    }
    return;
  }
  const long long f = (i - 1) / JLNPAG;
  switch (CODE) {
    case JPF:
      FXPAG(f) += 1;
      break;
    case JPRT:
      if (FXPAG(f) > 0) FXPAG(f) -= 1;
      touchFrame(f);
      break;
    case JPRDT:
      if (FXPAG(f) > 0) FXPAG(f) -= 1;
      CDPAG(f) = -1;
      touchFrame(f);
      break;
    case JPDT:
      CDPAG(f) = -1;
      touchFrame(f);
      break;
    case JPT:
      touchFrame(f);
      break;
    default: {
      const std::array<int, 1> v = {CODE};
      DSERRMSG(kDsBadStatus, "DSPAGE", v);
    }
  }
}

void DSIFRE(int COUNT, int OWNER, int FIRST) {
  const long long np = IC(kMXPAG);
  if (COUNT > 0) {
    const long long f0 = (static_cast<long long>(FIRST) - 1) / JLNPAG;
    for (long long f = f0; f < f0 + COUNT && f < np; ++f) {
      if (f >= 0) clearFrame(f);
    }
    return;
  }
  const int owner = OWNER < 0 ? -OWNER : OWNER;
  for (long long f = 0; f < np; ++f) {
    const int al = ALPAG(f);
    if (al == owner || al == -owner) clearFrame(f);
  }
}

// The file page and the common index of the frame of every page that a
// write of the dirty blocks of SLOT would write; false when a dirty block
// has no page on the file.
bool dirtyPages(int slot, std::vector<std::pair<int, long long>>& pages) {
  const long long np = IC(kMXPAG);
  bool placed = true;
  for (long long f = 0; f < np; ++f)
    if (ALPAG(f) == slot && TMPAG(f) > 0)
      placed = writeGroup(slot, f, groupEnd(f), false, &pages) == 0 && placed;
  return placed;
}

void dsDirtyBlockPages(int slot, std::vector<int>& pages) {
  std::vector<std::pair<int, long long>> found;
  dirtyPages(slot, found);
  for (const auto& [page, base] : found) pages.push_back(page);
}

bool dsDirtyBlocksMatchFile(int slot) {
  std::vector<std::pair<int, long long>> found;
  if (UNDIR(slot) <= 0 || !dirtyPages(slot, found)) return false;
  std::vector<int> onFile(JLNPAG);
  for (const auto& [page, base] : found) {
    int ierr = 0;
    DSIFRA(UNDIR(slot), JLNPAG, page, 1, 1, JLNPAG, onFile, ierr);
    if (ierr != 0) return false;
    for (long long w = 0; w < JLNPAG; ++w)
      if (onFile[static_cast<std::size_t>(w)] != IC(base + w)) return false;
  }
  return true;
}

bool dsDirtyPagesUnlikeFile(int slot, std::map<int, std::vector<int>>& pages) {
  std::vector<std::pair<int, long long>> found;
  if (UNDIR(slot) <= 0 || !dirtyPages(slot, found)) return false;
  std::vector<int> onFile(JLNPAG);
  for (const auto& [page, base] : found) {
    int ierr = 0;
    DSIFRA(UNDIR(slot), JLNPAG, page, 1, 1, JLNPAG, onFile, ierr);
    if (ierr != 0) return false;
    const std::vector<int> held(&IC(base), &IC(base) + JLNPAG);
    if (held != onFile) pages[page] = held;
  }
  return true;
}

int dsWriteDirtyBlocks(int slot) {
  const long long np = IC(kMXPAG);
  int first = 0;
  for (long long f = 0; f < np; ++f) {
    if (ALPAG(f) == slot && TMPAG(f) > 0) {
      const int st = writeGroup(slot, f, groupEnd(f), false);
      if (st != 0 && first == 0) first = st;
    }
  }
  return first;
}

void dsMarkBlocksClean(int slot) {
  const long long np = IC(kMXPAG);
  for (long long f = 0; f < np; ++f)
    if (ALPAG(f) == slot && CDPAG(f) < 0) CDPAG(f) = 1;
}

void dsForgetBlocks(int slot) {
  const SlotMaps m = slotMaps(slot);
  for (long long p = 0; p < m.pages; ++p) IC(m.ofcma + p) = JABSENT;
}

}  // namespace kestra
