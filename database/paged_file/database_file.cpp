// The database file: creation and opening with the header checks and the
// repair after an unclean close, page and word-run transfers, growth of the
// file by whole pages, and the closing of files with the close counter.
#include "database/paged_file/database_file.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <map>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/journal.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

const std::array<int, JLNPAG> kZeroPage{};

struct FileLayerState {
  std::array<int, JLNPAG> readScratch{};
  std::array<int, JLNPAG> writeScratch{};
  // Header words of opened files whose raised opening count (and repair)
  // are not written yet: until then the header reads as if they had been.
  // Both are written with the run's first change, so that a run that
  // changes nothing leaves the file as it found it.
  struct PendingHeader {
    std::array<int, kHdrWords> words{};
    bool repair = false;
  };
  std::map<int, PendingHeader> pendingHeader;
  // Page 1 while the pending header words are put into it (the two scratch
  // pages may hold a page half way through its own transfer).
  std::array<int, JLNPAG> headerScratch{};
};
FileLayerState g_file;

std::string unitLine(int unit) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "UNIT%3d", unit);
  return buf;
}

// The file a message names: its name, or the unit of a scratch file.
std::string fileLine(int unit) {
  const std::string name = platform::unitFileName(unit);
  return name.empty() ? unitLine(unit) : name;
}

// The second line of a refusal of a file with several names.
void explainOtherNames(int unit) {
  const std::array<std::string, 1> line = {std::string(18, ' ') + "It has " +
                                           std::to_string(platform::unitLinkCount(unit)) +
                                           " names (hard links): its journal is not found by every name"};
  DSERRO(false, 1, line);
}

int readPage(int unit, int page, int* words) {
  int st = 0;
  if (page < 1) return kFileOutside;
  if (dsJournalRead(unit, page, std::span<int>(words, JLNPAG), st)) return st;
  UTDARW("R", unit, page, std::span<int>(words, JLNPAG), st);
  return st;
}

int writePendingHeader(int unit);

int writePage(int unit, int page, const int* words) {
  int st = 0;
  if (page < 1) return kFileOutside;
  st = writePendingHeader(unit);
  if (st != 0) return st;
  const std::array<int, 1> pages = {page};
  st = dsJournalBeforeWrite(unit, pages);
  if (st != 0) return st;
  dsCrashPoint();
  // UTDARW takes a mutable span for both directions; a write never changes it.
  UTDARW("W", unit, page, std::span<int>(const_cast<int*>(words), JLNPAG), st);
  return st;
}

// The raised opening count (and a repair not yet written) of a file claimed
// for writing reach page 1 before the first page of the run is changed:
// the counters on the file differ from then on until the orderly close, so
// a crash after any change is found by the next opening, while a run that
// changes nothing writes nothing. Page 1 is the file's own page: a directory
// closed without a save does not take it back.
int writePendingHeader(int unit) {
  auto it = g_file.pendingHeader.find(unit);
  if (it == g_file.pendingHeader.end() || !dsJournalWriter(unit)) return 0;
  const FileLayerState::PendingHeader pending = it->second;
  g_file.pendingHeader.erase(it);
  const DsJournalOwner fileOwned(0);
  int* page = g_file.headerScratch.data();
  int st = readPage(unit, 1, page);
  if (st == 0) {
    page[kHdrOpenCount] = pending.words[kHdrOpenCount];
    page[kHdrCloseCount] = pending.words[kHdrCloseCount];
    page[kHdrLastPage] = pending.words[kHdrLastPage];
    st = writePage(unit, 1, page);
  }
  if (st != 0) g_file.pendingHeader[unit] = pending;
  return st;
}

// Moves words W1..W2 of the run of pages from page P with base word number B
// between the file and AREA (AREA[w - W1] is word w).
int transferRun(bool read, int unit, int P, long long B, long long W1, long long W2, int* area) {
  if (W2 < W1) return 0;
  if (W1 < B || P < 1) return kFileOutside;
  // A partly written page is read first: it must read with the header
  // words already in place.
  if (!read) {
    const int st = writePendingHeader(unit);
    if (st != 0) return st;
  }
  const long long q1 = P + (W1 - B) / JLNPAG;
  const long long q2 = P + (W2 - B) / JLNPAG;
  if (q2 > INT_MAX) return kFileOutside;
  for (long long q = q1; q <= q2; ++q) {
    const long long wq = B + (q - P) * JLNPAG;
    const long long we = wq + JLNPAG - 1;
    const int page = static_cast<int>(q);
    int st = 0;
    if (W1 <= wq && we <= W2) {
      st = read ? readPage(unit, page, area + (wq - W1)) : writePage(unit, page, area + (wq - W1));
    } else if (read) {
      st = readPage(unit, page, g_file.readScratch.data());
      if (st == 0) {
        for (long long w = (W1 > wq ? W1 : wq); w <= (W2 < we ? W2 : we); ++w)
          area[w - W1] = g_file.readScratch[static_cast<std::size_t>(w - wq)];
      }
    } else {
      st = readPage(unit, page, g_file.writeScratch.data());
      if (st == 0) {
        for (long long w = (W1 > wq ? W1 : wq); w <= (W2 < we ? W2 : we); ++w)
          g_file.writeScratch[static_cast<std::size_t>(w - wq)] = area[w - W1];
        st = writePage(unit, page, g_file.writeScratch.data());
      }
    }
    if (st != 0) return st;
  }
  return 0;
}

int* commonPointer(long long first, long long count) {
  if (count <= 0) return &IC(1);
  IC(first + count - 1);  // checks the end of the range against the page area
  return &IC(first);
}

// Moves COUNT pages from FIRST on between the file and the page area at
// OFFSET, one page at a time with PAGE; stops at the first failure.
template <typename PageOp>
int transferPages(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, PageOp page) {
  int* area = commonPointer(OFFSET, static_cast<long long>(COUNT) * LNPAG);
  for (int k = 0; k < COUNT; ++k) {
    const int st = page(DBUNI, FIRST + k, area + static_cast<long long>(k) * LNPAG);
    if (st != 0) return st;
  }
  return 0;
}

}  // namespace

void DSPARQ(int& JDSVNO_, int& JNBYIN_, int& JNBYRE_, int& JNBYDP_, int& N80, int& MXPAG, int& JLNPAG_) {
  JDSVNO_ = JDSVNO;
  JNBYIN_ = JNBYIN;
  JNBYRE_ = JNBYRE;
  JNBYDP_ = JNBYDP;
  N80 = 80;
  MXPAG = IC(kMXPAG) < 64 ? 64 : IC(kMXPAG);
  JLNPAG_ = JLNPAG;
}

void DSIFOP(int DBUNI, int STAT, int LNPAG, std::string_view NAME, int& IERR) {
  std::string_view status = STAT == JSCR ? "SCRATCH" : "OLD";
  const std::string name(dsTrim(NAME));
  IERR = 0;
  auto refuse = [&](int st) {
    IERR = st;
    const std::array<int, 1> v = {IERR};
    DSERRMSG(kDsOpenFailed, "DSIFOP", v, name);
  };
  if (STAT == JNEW) {
    // An old file of the name is kept as the backup, moved aside only while
    // no other opening uses it; the new file is locked before it appears
    // under the name. So of two creations at the same moment one makes the
    // file and the other finds it in use, and nobody's file is moved aside
    // under its feet.
    IERR = platform::fileMoveAsideUnused(name, name + ".bak");
    if (IERR == platform::IOS_OK) {
      platform::UnitOpenSpec spec;
      spec.file = name;
      spec.status = platform::UnitStatus::NewLocked;
      spec.access = platform::UnitAccess::Direct;
      spec.form = platform::UnitForm::Unformatted;
      spec.recl = 4 * LNPAG;
      IERR = platform::unitOpen(DBUNI, spec);
      if (IERR == platform::IOS_FILE_EXISTS) IERR = platform::IOS_FILE_LOCKED;
    }
  } else {
    UTOPENDA(DBUNI, "", name, "", status, LNPAG, "UNFORMATTED", IERR);
  }
  if (IERR != 0) {
    refuse(IERR);
    return;
  }
  g_file.pendingHeader.erase(DBUNI);
  const int st = dsJournalOpen(DBUNI, STAT == JSCR ? std::string() : name, STAT != JOLD);
  if (st != 0) {
    dsJournalClose(DBUNI, false);
    platform::unitClose(DBUNI, true);
    refuse(st);
  }
}

void DSIFCL(int DBUNI, int LNPAG, std::string_view STATUS, int& IERR) {
  (void)LNPAG;
  int st = 0;
  g_file.pendingHeader.erase(DBUNI);
  const bool remove = dsTrim(STATUS) == "delete" || dsTrim(STATUS) == "DELETE";
  dsJournalClose(DBUNI, remove);
  if (remove) {
    st = platform::unitClose(DBUNI, false);
  } else {
    UTCLOSEDA(DBUNI, st);
  }
  IERR = 0;
  if (st != 0) {
    IERR = kFileCloseFailed;
    const std::array<int, 1> v = {st};
    DSERRMSG(kDsCloseFailed, "DSIFCL", v, unitLine(DBUNI));
  }
}

void DSIFA1(int DBUNI, int LNPAG, int FIRST, int COUNT, int& IERR) {
  (void)LNPAG;
  IERR = 0;
  for (long long k = 0; k < COUNT; ++k) {
    const int st = writePage(DBUNI, static_cast<int>(FIRST + k), kZeroPage.data());
    if (st != 0) {
      IERR = st;
      const std::array<int, 1> v = {st};
      DSERRMSG(kDsExtendFailed, "DSIFA1", v, fileLine(DBUNI));
      return;
    }
  }
}

void DSIFRP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR) {
  IERR = transferPages(DBUNI, LNPAG, FIRST, COUNT, OFFSET, readPage);
}

void DSIFWP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR) {
  IERR = transferPages(DBUNI, LNPAG, FIRST, COUNT, OFFSET, writePage);
}

void DSIFRA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<int> AREA,
            int& IERR) {
  (void)LNPAG;
  if (W2 >= W1 && static_cast<long long>(AREA.size()) < W2 - W1 + 1) {
    IERR = kFileOutside;
    return;
  }
  IERR = transferRun(true, DBUNI, P, B, W1, W2, AREA.data());
}

void DSIFWA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<const int> AREA,
            int& IERR) {
  (void)LNPAG;
  if (W2 >= W1 && static_cast<long long>(AREA.size()) < W2 - W1 + 1) {
    IERR = kFileOutside;
    return;
  }
  IERR = transferRun(false, DBUNI, P, B, W1, W2, const_cast<int*>(AREA.data()));
}

void dsReadRunToCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC,
                       int& IERR) {
  IERR = transferRun(true, DBUNI, P, B, W1, W2, commonPointer(BASEIC, W2 - W1 + 1));
}

void dsWriteRunFromCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC,
                          int& IERR) {
  IERR = transferRun(false, DBUNI, P, B, W1, W2, commonPointer(BASEIC, W2 - W1 + 1));
}

int dsReadHeader(int DBUNI, std::span<int, kHdrWords> header) {
  const int st = transferRun(true, DBUNI, 1, 1, 1, kHdrWords, header.data());
  auto it = g_file.pendingHeader.find(DBUNI);
  if (st == 0 && it != g_file.pendingHeader.end()) {
    header[kHdrOpenCount] = it->second.words[kHdrOpenCount];
    header[kHdrCloseCount] = it->second.words[kHdrCloseCount];
    header[kHdrLastPage] = it->second.words[kHdrLastPage];
  }
  return st;
}

void dsReportWriteFailed(int DBUNI, int status, std::string_view routine) {
  const std::array<int, 1> v = {status};
  DSERRMSG(kDsWriteFailed, routine, v, fileLine(DBUNI));
  // Every write is preceded by the journal's, made beside the file: a
  // refusal there is its folder's.
  const std::string folder = platform::unitFolderNotWritable(DBUNI);
  if (!folder.empty()) {
    const std::array<std::string, 2> lines = {
        std::string(18, ' ') + "The folder is not writable: the journal cannot be made in",
        std::string(18, ' ') + folder};
    DSERRO(false, 2, lines);
  }
}

void dsReportDamaged(int DBUNI, std::string_view routine, std::string_view what) {
  const std::array<int, 1> v = {kDsDamagedFile};
  DSERRMSG(kDsReadFailed, routine, v, fileLine(DBUNI));
  const std::array<std::string, 1> line = {std::string(18, ' ') + std::string(what)};
  DSERRO(false, 1, line);
}

void dsClaimForWriting(int DBUNI, int& IERR) {
  IERR = 0;
  if (!dsJournalWriter(DBUNI)) {
    // The claim itself writes nothing, yet every later write needs the
    // journal beside the file: a folder where it cannot be made refuses the
    // opening now rather than the first change, when work would be lost.
    if (!platform::unitFolderNotWritable(DBUNI).empty()) {
      IERR = platform::IOS_ACCESS_NOT_ALLOWED;
      dsReportWriteFailed(DBUNI, IERR, "DSDIRO");
      return;
    }
    const int st = dsJournalClaim(DBUNI);
    if (st != 0) {
      IERR = st;
      const std::array<int, 1> v = {st};
      DSERRMSG(kDsOpenFailed, "DSDIRO", v, fileLine(DBUNI));
      if (st == platform::IOS_ACCESS_NOT_ALLOWED && platform::unitLinkCount(DBUNI) > 1)
        explainOtherNames(DBUNI);
      return;
    }
  }
  // The raised opening count and a repair wait for the first change
  // (writePendingHeader): a run that changes nothing writes nothing, also
  // to a file that was not closed properly, which then says so again at
  // its next opening.
}

int dsWritePendingHeader(int DBUNI) { return writePendingHeader(DBUNI); }

bool dsHeaderPending(int DBUNI) { return g_file.pendingHeader.count(DBUNI) != 0; }

void DSDBFO(int DBUNI, int STAT, std::string_view NAME, int& MXDIR, int& IERR) {
  IERR = 0;
  if (DBUNI < 1) {
    const std::array<int, 1> v = {DBUNI};
    DSERRMSG(kDsUnitNotPositive, "DSDBFO", v);
  }
  if (platform::unitIsOpen(DBUNI)) {
    const std::array<int, 1> v = {DBUNI};
    DSERRMSG(kDsUnitInUse, "DSDBFO", v);
  }
  if (STAT != JNEW && STAT != JOLD && STAT != JSCR) {
    const std::array<int, 1> v = {STAT};
    DSERRMSG(kDsBadStatus, "DSDBFO", v);
  }
  std::array<int, kHdrWords> h{};
  if (STAT == JNEW || STAT == JSCR) {
    // The directory table must stay addressable by 32-bit word numbers.
    if (MXDIR < 1) {
      const std::array<int, 1> v = {MXDIR};
      DSERRMSG(kDsMxdirNotPositive, "DSDBFO", v);
    }
    if (MXDIR > (INT_MAX - 27) / WDBDR) {
      const std::array<int, 2> v = {MXDIR, (INT_MAX - 27) / WDBDR};
      DSERRMSG(kDsMxdirTooLarge, "DSDBFO", v);
    }
    DSIFOP(DBUNI, STAT, JLNPAG, NAME, IERR);
    if (IERR != 0) return;
    const int p0 = (WDBDR * MXDIR + 27) / JLNPAG + 1;
    DSIFA1(DBUNI, JLNPAG, 1, p0, IERR);
    if (IERR == 0) {
      h = {JCODEW, JDSVNO, WDBCT, WDBDR, 1,  0,     JLNPAG, 0,  0,     0,     JNBYIN, JNBYRE, JNBYDP, JNALLO,
           JNGBTS, JLNPAG, WDDCT, 16,    72, WWTAB, 16,     72, WWFLD, WWRCA, WWHED,  WWTAL,  MXDIR,  p0};
      DSIFWA(DBUNI, JLNPAG, 1, 1, 1, kHdrWords, h, IERR);
      // The empty file is the first saved state a crash can return to.
      if (IERR == 0) IERR = dsJournalCommit(DBUNI, 0);
      if (IERR != 0) dsReportWriteFailed(DBUNI, IERR, "DSDBFO");
    }
    if (IERR != 0) {
      int ignored = 0;
      DSIFCL(DBUNI, JLNPAG, "delete", ignored);
    }
    return;
  }
  DSIFOP(DBUNI, JOLD, JLNPAG, NAME, IERR);
  if (IERR != 0) return;
  auto fail = [&](int code) {
    int ignored = 0;
    DSIFCL(DBUNI, JLNPAG, "keep", ignored);
    IERR = code;
  };
  if (dsJournalFound(DBUNI)) DSERRMSG(kDsUnfinishedSave, "DSDBFO", {}, dsTrim(NAME));
  DSIFRA(DBUNI, JLNPAG, 1, 1, 1, kHdrWords, h, IERR);
  if (IERR != 0) {
    const int st = IERR;
    dsReportDamaged(DBUNI, "DSDBFO", "Damaged file: its header record cannot be read");
    fail(st);
    return;
  }
  if (h[kHdrCode] != JCODEW) {
    DSERRMSG(kDsNotADatabase, "DSDBFO", {}, dsTrim(NAME));
    fail(kDsNotADatabase);
    return;
  }
  if (h[kHdrVersion] <= JOLDEST) {
    const std::array<int, 2> v = {h[kHdrVersion], JDSVNO};
    DSERRMSG(kDsConvertFile, "DSDBFO", v, dsTrim(NAME));
    fail(kDsConvertFile);
    return;
  }
  const std::array<int, 6> required = {JNBYIN, JNBYRE, JNBYDP, JNALLO, JNGBTS, JLNPAG};
  for (int k = 0; k < 6; ++k) {
    const int value = h[kHdrConstants + static_cast<std::size_t>(k)];
    // Word sizes and page lengths of any machine are small positive numbers;
    // anything else is no other machine's file but a damaged one.
    if (value < 1 || value > 99999) {
      dsReportDamaged(DBUNI, "DSDBFO", "Damaged header: its machine constants are out of range");
      fail(kDsReadFailed);
      return;
    }
  }
  for (int k = 0; k < 6; ++k) {
    if (h[kHdrConstants + static_cast<std::size_t>(k)] != required[static_cast<std::size_t>(k)]) {
      std::array<int, 12> v{};
      for (int m = 0; m < 6; ++m) {
        v[static_cast<std::size_t>(m)] = h[kHdrConstants + static_cast<std::size_t>(m)];
        v[static_cast<std::size_t>(6 + m)] = required[static_cast<std::size_t>(m)];
      }
      DSERRMSG(kDsFileParameters, "DSDBFO", v, dsTrim(NAME));
      fail(kDsFileParameters);
      return;
    }
  }
  // Sizes the rest of the layer relies on: a damaged or crafted header is
  // refused here rather than trusted later.
  const int mxdir = h[kHdrMaxDir];
  if (mxdir < 1 || mxdir > (INT_MAX - 27) / WDBDR) {
    dsReportDamaged(DBUNI, "DSDBFO", "Damaged header: directory count out of range");
    fail(kDsReadFailed);
    return;
  }
  const int p0 = (WDBDR * mxdir + 27) / JLNPAG + 1;
  if (h[kHdrLastPage] < p0 || h[kHdrOpenCount] < 0 || h[kHdrCloseCount] < 0) {
    dsReportDamaged(DBUNI, "DSDBFO", "Damaged header: last page or counters out of range");
    fail(kDsReadFailed);
    return;
  }
  if (h[kHdrOpenCount] != h[kHdrCloseCount] && !dsJournalFound(DBUNI) && platform::unitLinkCount(DBUNI) > 1) {
    // A writer torn by a crash left its journal beside the name it wrote
    // by, which may be another name of this file: without it the file
    // cannot be read as its last save left it.
    const std::array<int, 1> v = {platform::IOS_ACCESS_NOT_ALLOWED};
    DSERRMSG(kDsOpenFailed, "DSDBFO", v, dsTrim(NAME));
    explainOtherNames(DBUNI);
    fail(kDsOpenFailed);
    return;
  }
  const bool repair = h[kHdrOpenCount] != h[kHdrCloseCount];
  if (repair) {
    // A journal returns the file to its last completed save, which is
    // complete: that is all there is to say (said above).
    if (!dsJournalFound(DBUNI)) {
      const std::array<int, 2> v = {h[kHdrOpenCount], h[kHdrCloseCount]};
      DSERRMSG(kDsNotClosed, "DSDBFO", v, dsTrim(NAME));
    }
    int last = h[kHdrLastPage];
    while (last < INT_MAX && readPage(DBUNI, last + 1, g_file.readScratch.data()) == 0) ++last;
    h[kHdrLastPage] = last;
    // The repair makes the counters agree again, so that the next orderly
    // close leaves a file that opens without this message.
    h[kHdrCloseCount] = h[kHdrOpenCount];
  }
  // Every page up to word 28 must exist: a truncated file is refused.
  if (readPage(DBUNI, h[kHdrLastPage], g_file.readScratch.data()) != 0) {
    dsReportDamaged(DBUNI, "DSDBFO", "Damaged file: shorter than its header says");
    fail(kDsReadFailed);
    return;
  }
  h[kHdrOpenCount] = h[kHdrOpenCount] >= INT_MAX - 1 ? 1 : h[kHdrOpenCount] + 1;
  if (h[kHdrOpenCount] == 1) h[kHdrCloseCount] = 0;
  // The raised opening count and the repair reach the file with the run's
  // first change: an opening that only reads, or that changes nothing,
  // leaves the file as it was.
  g_file.pendingHeader[DBUNI] = {h, repair};
  MXDIR = mxdir;
  IERR = 0;
}

void DSIFXT(int DBUNI, int COUNT, bool WRITE, int& FIRST, int& IERR) {
  IERR = 0;
  FIRST = 0;
  long long last = -1;
  const int mc = IC(kMCDIR);
  for (int s = 1; s <= mc; ++s) {
    if (IDDIRS(s) != 0 && UNDIR(s) == DBUNI) {
      last = LSTRC(s);
      break;
    }
  }
  std::array<int, kHdrWords> h{};
  if (last < 0) {
    IERR = dsReadHeader(DBUNI, h);
    if (IERR != 0) return;
    last = h[kHdrLastPage];
  }
  if (last + COUNT > INT_MAX || COUNT < 0) {
    IERR = kFileOutside;
    return;
  }
  if (WRITE) {
    DSIFA1(DBUNI, JLNPAG, static_cast<int>(last + 1), COUNT, IERR);
    if (IERR != 0) return;
  }
  const int newLast = static_cast<int>(last + COUNT);
  bool loaded = false;
  for (int s = 1; s <= mc; ++s) {
    if (IDDIRS(s) != 0 && UNDIR(s) == DBUNI) {
      LSTRC(s) = newLast;
      loaded = true;
    }
  }
  if (!loaded) {
    h[kHdrLastPage] = newLast;
    std::array<int, 1> w = {newLast};
    DSIFWA(DBUNI, JLNPAG, 1, 1, 28, 28, w, IERR);
    if (IERR != 0) return;
  }
  FIRST = static_cast<int>(last + 1);
}

}  // namespace kestra
