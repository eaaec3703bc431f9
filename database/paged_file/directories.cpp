// Directories: open-directory table, current directory, control areas on
// file, saving and closing.
#include "database/paged_file/directories.hpp"

#include <array>
#include <climits>
#include <map>
#include <vector>

#include "base/text/dates.hpp"
#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/journal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/key_index.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

void stampNow(int dctWord) {
  std::string date;
  std::string time;
  DSDATE(date);
  DSTIME(time);
  icPackText(static_cast<long long>(IC(kOFDCT)) + dctWord, 5, date + " " + time);
}

// Whether the file already holds everything a save of the directory in SLOT
// (the current one, K + 1 data pages at most) would write: no page of the
// file overwritten since its last commit, every dirty block as its pages
// on the file, the control area as on the file but for what only reading
// changes (its save and opening times and each table's count of record
// accesses), the directory's entry and the file's last page the same.
// The control area of the directory in SLOT (current) as a save would
// write it, with the words that only reading changes taken from the file,
// and whether it differs from the file. False when the file cannot be read.
bool controlAreaAsSaved(int slot, int DBUNI, long long k, std::vector<int>& words, bool& differs) {
  const long long cm = CMDIR(slot);
  const long long n = SZDDT(slot) + k + 1;
  words.assign(static_cast<std::size_t>(n), 0);
  int ierr = 0;
  DSIFRA(DBUNI, JLNPAG, DBDIR(slot), cm, cm, cm + n - 1, words, ierr);
  if (ierr != 0) return false;
  const long long dct = IC(kOFDCT);
  const long long rca = IC(kOFRCA);
  const long long mxtab = DCT(kMXTAB);
  const auto readingOnly = [&](long long at) {
    if ((at >= dct + kWTIME && at < dct + kWTIME + 5) || (at >= dct + kRTIME && at < dct + kRTIME + 5))
      return true;
    const long long r = at - rca;
    return r >= 10 && r < 10 * (mxtab + 1) && r % 10 == kNAREC;
  };
  differs = false;
  for (long long w = 0; w < n; ++w) {
    const long long at = cm + w;
    int& word = words[static_cast<std::size_t>(w)];
    if (word != IC(at) && !readingOnly(at)) {
      word = IC(at);
      differs = true;
    }
  }
  return true;
}

// Whether the directory's entry on the file names the directory in SLOT as
// it is.
bool entryAsSaved(int slot, int DBUNI, int IDDIR) {
  std::string title;
  int e1 = 0;
  int e2 = 0;
  int e3 = 0;
  int ierr = 0;
  DSIFDE(1, DBUNI, IDDIR, title, e1, e2, e3, ierr);
  return ierr == 0 && e1 == DBDIR(slot) && e2 == SZDDT(slot) && e3 == MSDIR(slot) &&
         dsTrim(title) == dsTrim(icUnpackText(TXDIRBASE(slot) + 1, 20));
}

bool savedAsItIs(int slot, int DBUNI, int IDDIR, long long k) {
  if (dsJournalHoldsChanges(DBUNI) || !dsDirtyBlocksMatchFile(slot)) return false;
  std::vector<int> control;
  bool differs = false;
  if (!controlAreaAsSaved(slot, DBUNI, k, control, differs) || differs) return false;
  if (!entryAsSaved(slot, DBUNI, IDDIR)) return false;
  std::array<int, kHdrWords> h{};
  return dsReadHeader(DBUNI, h) == 0 && h[kHdrLastPage] == LSTRC(slot);
}

// What a save of the directory in SLOT (current) would write that the file
// does not hold: each data page by file page, the control area under page
// 0 and the last page under page -1. False when that cannot be told (pages
// written since the last commit, a block without a page, a read failure,
// a changed directory entry).
bool unsavedContent(int slot, int DBUNI, int IDDIR, std::map<int, std::vector<int>>& content) {
  content.clear();
  const long long k = (static_cast<long long>(MSDIR(slot)) - 1) / JLNPAG;
  if (dsJournalHoldsChanges(DBUNI) || !dsDirtyPagesUnlikeFile(slot, content)) return false;
  std::vector<int> control;
  bool differs = false;
  if (!controlAreaAsSaved(slot, DBUNI, k, control, differs) || !entryAsSaved(slot, DBUNI, IDDIR))
    return false;
  if (differs) content[0] = std::move(control);
  std::array<int, kHdrWords> h{};
  if (dsReadHeader(DBUNI, h) != 0) return false;
  if (h[kHdrLastPage] != LSTRC(slot)) content[-1] = {LSTRC(slot)};
  return true;
}

// The unsaved content noted by dsNoteUnsaved, by slot, with the directory
// epoch it belongs to.
struct NotedContent {
  long long epoch = -1;
  bool known = false;
  std::map<int, std::vector<int>> content;
};
std::map<int, NotedContent> g_noted;

void directoryReportDamaged(int DBUNI, int IDDIR, std::string_view what) {
  dsReportDamaged(DBUNI, "DSDIRO", "Directory " + std::to_string(IDDIR) + ": " + std::string(what));
}

bool validAddress(long long a, long long szdir) { return a == -1 || (a > 0 && a / 8 < szdir); }

// Checks the control area of an opened directory (current) against the
// limits its own words imply; returns what is wrong or an empty text.
std::string checkControlArea(int slot, int lastPage, int firstDataPage) {
  const long long mxtab = DCT(kMXTAB);
  const long long mxfld = DCT(kMXFLD);
  const long long msdir = MSDIR(slot);
  const long long szdir = DCT(kSZDIR);
  if (szdir < 0 || szdir > msdir || szdir % 2 != 0) return "next free word is out of range";
  if (!validAddress(DCT(kIADEL), szdir) || DCT(kSDDIR) < 0 || DCT(kSDDIR) > szdir || DCT(kNDDIR) < 0 ||
      DCT(kMXDEL) < 0)
    return "free-space words are out of range";
  if (DCT(kSZMIN) < 0 || DCT(kSZMIN) > msdir || DCT(kSZMIN) % 2 != 0)
    return "smallest record length is wrong";
  if (DCT(kIDTBC) < 0 || DCT(kIDTBC) > mxtab || DCT(kIDFLC) < 0 || DCT(kIDFLC) > mxfld)
    return "definition words are out of range";
  for (long long t = 1; t <= mxtab; ++t) {
    if (TAB(t, kICODE) == 0) continue;
    const long long code = TAB(t, kICODE);
    const long long iltab = TAB(t, kILTAB);
    const long long mag = iltab < 0 ? -iltab : iltab;
    if ((TAB(t, kINIST) != JINIT && TAB(t, kINIST) != JNONE) ||
        (code != JAPPL && (code < 104 || code > 127)) || mag < 20 || (mag - 1) / 4 + 2 > msdir ||
        TAB(t, kIFFLD) < 0 || TAB(t, kIFFLD) > mxfld || TAB(t, kIVFLD) < 0 || TAB(t, kIVFLD) > mxfld ||
        TAB(t, kNOKEY) < 0 || TAB(t, kNOKEY) > mxfld || TAB(t, kIFKEY) < 0 || TAB(t, kIFKEY) > mxfld)
      return "table entry " + std::to_string(t) + " is damaged";
    if (RCA(t, kNOREC) < 0 || !validAddress(RCA(t, kIAFST), szdir) || !validAddress(RCA(t, kIALST), szdir) ||
        RCA(t, kNLEVL) < 0 || RCA(t, kNLEVL) > 31 || !validAddress(RCA(t, kIATBL), szdir) ||
        !validAddress(RCA(t, kIATB2), szdir) || RCA(t, kISKEY) < -1 || RCA(t, kISKEY) > 3)
      return "record-access entry " + std::to_string(t) + " is damaged";
  }
  for (long long f = 1; f <= mxfld; ++f) {
    const long long kind = FLD(f, kKDFLD);
    if (kind == 0) continue;
    const long long t = FLD(f, kIDTBF);
    if (kind < 101 || kind > 127 || t < 1 || t > mxtab || TAB(t, kICODE) == 0 || FLD(f, kIPFLD) < 0 ||
        FLD(f, kIPFLD) > mxfld || FLD(f, kINFLD) < 0 || FLD(f, kINFLD) > mxfld)
      return "field entry " + std::to_string(f) + " is damaged";
    const long long la = FLD(f, kLAFLD);
    const long long ls = FLD(f, kLSFLD);
    const long long ik = FLD(f, kIKTAB);
    const long long lb = FLD(f, kLBLCK);
    if ((la != JNONE && (la < 1 || la > msdir)) || (ls != JNONE && (ls < 1 || ls > 4 * msdir)) ||
        (ik != JNONE && (ik < 1 || ik > mxtab)) || (lb != JNONE && (lb < 2 || lb > JLNPAG - 6)))
      return "field entry " + std::to_string(f) + " has lengths out of range";
    // The field must lie inside its table's record.
    const long long align = (kind == JDVAR || kind == JDARF || kind == JDARV) ? 8 : 4;
    long long bytes = 4;
    if (kind == JDVAR) bytes = 8;
    if (kind == JIARF || kind == JAARF || kind == JRARF || kind == JIAKY || kind == JIAK2 || kind == JAAKY ||
        kind == JAAK2)
      bytes = 4 * (la > 0 ? la : 1);
    if (kind == JDARF) bytes = 8 * (la > 0 ? la : 1);
    if (kind == JCVAF || kind == JCKEY) bytes = 4 * (((ls > 0 ? ls : 1) + 3) / 4);
    if (kind == JCAFF) bytes = 4 * (((ls > 0 ? ls : 1) + 3) / 4) * (la > 0 ? la : 1);
    if (kind == JIARV || kind == JAARV || kind == JRARV || kind == JCVAV || kind == JCAVF) bytes = 12;
    if (kind == JDARV) bytes = 24;
    const long long iltab = TAB(t, kILTAB);
    const long long mag = iltab < 0 ? -iltab : iltab;
    const long long off = FLD(f, kIOFLD);
    if (off < 0 || off * align < 20 || off * align + bytes > mag)
      return "field " + std::to_string(f) + " lies outside its record";
  }
  const long long pages = (msdir - 1) / JLNPAG + 1;
  for (long long p = 0; p < pages; ++p) {
    const long long d = DBA(p);
    if (d == JABSENT) continue;
    if (d < firstDataPage || d > lastPage) return "page map entry " + std::to_string(p) + " is out of range";
  }
  return {};
}

// Enters a directory just opened in slot SLOT of the directory table; its
// control area starts at common index FIRST.
void enterSlot(int slot, int DBUNI, int IDDIR, int dosta, int xxuni, int pmdir, std::string_view title,
               int first, int dbdir, int szddt, int msdir, int lastPage) {
  dsBumpDirectoryEpoch();
  IC(kNODIR) += 1;
  UNDIR(slot) = DBUNI;
  IDDIRS(slot) = IDDIR;
  DOSTA(slot) = dosta;
  XXUNI(slot) = xxuni;
  PMDIR(slot) = pmdir;
  NEDIR(slot) = 0;
  icPackText(TXDIRBASE(slot) + 1, 20, title);
  CMDIR(slot) = first;
  DBDIR(slot) = dbdir;
  SZDDT(slot) = szddt;
  MSDIR(slot) = msdir;
  LSTRC(slot) = lastPage;
}

// Closes a directory whose opening is refused after it was entered (its
// pages, if any were written, get their saved content back) and makes
// PREVIOUS current again.
void dropRefusedDirectory(int DBUNI, int IDDIR, int previous) {
  int ignored = 0;
  DSDIRS(DBUNI, IDDIR, 3, ignored);
  if (previous > 0 && IDDIRS(previous) != 0) DSICUR(previous);
}

}  // namespace

void DSDATE(std::string& TEXT) {
  std::string d(11, ' ');
  UTDATE(d);
  TEXT = d.substr(0, 7) + d.substr(9, 2);
}

void DSTIME(std::string& TEXT) {
  std::string t(8, ' ');
  UTTIME(t);
  TEXT = t.substr(0, 8);
}

void DSICUR(int SLOT) {
  if (SLOT < 1 || SLOT > IC(kMCDIR) || IDDIRS(SLOT) == 0) {
    IC(kCCDIR) = 0;
    for (int w = kOFDCT; w <= kOFCMA; ++w) IC(w) = JABSENT;
    return;
  }
  const long long cm = CMDIR(SLOT);
  const long long mxtab = IC(cm + kMXTAB);
  const long long mxfld = IC(cm + kMXFLD);
  const long long k = (static_cast<long long>(MSDIR(SLOT)) - 1) / JLNPAG;
  IC(kCCDIR) = SLOT;
  IC(kOFDCT) = static_cast<int>(cm);
  IC(kOFTAB) = static_cast<int>(cm + 1);
  IC(kOFFLD) = static_cast<int>(cm + 29 * mxtab - 1);
  IC(kOFRCA) = static_cast<int>(IC(kOFFLD) + 31 * mxfld + 21);
  IC(kOFDBA) = static_cast<int>(IC(kOFRCA) + 10 * mxtab + 10);
  IC(kOFCMA) = static_cast<int>(IC(kOFDBA) + k + 1);
}

void DSIFDE(int JCODE, int DBUNI, int IDDIR, std::string& TXDIR, int& E1, int& E2, int& E3, int& IERR) {
  std::array<int, kHdrWords> h{};
  IERR = dsReadHeader(DBUNI, h);
  if (IERR != 0) return;
  if (IDDIR < 1 || IDDIR > h[kHdrMaxDir]) {
    const std::array<int, 4> v = {DBUNI, IDDIR, IDDIR, h[kHdrMaxDir]};
    DSERRMSG(kDsDirectoryRange, "DSIFDE", v);
    IERR = kDsDirectoryRange;
    return;
  }
  const long long w1 = 28LL + 23LL * (IDDIR - 1) + 1;
  std::array<int, 23> e{};
  if (JCODE == 1) {
    DSIFRA(DBUNI, JLNPAG, 1, 1, w1, w1 + 22, e, IERR);
    if (IERR != 0) return;
    E1 = e[0];
    E2 = e[1];
    E3 = e[2];
    std::string title(80, ' ');
    UTUNPACK4(title, std::span<const int>(e.data() + 3, 20));
    TXDIR = title;
  } else {
    e[0] = E1;
    e[1] = E2;
    e[2] = E3;
    UTPACK4(std::span<int>(e.data() + 3, 20), TXDIR);
    DSIFWA(DBUNI, JLNPAG, 1, 1, w1, w1 + 22, e, IERR);
  }
}

void DSIDRL(int MODE, int DBUNI, int IDDIR, int& SLOT, int& IERR) {
  IERR = 0;
  const int mc = IC(kMCDIR);
  int open = 0;
  for (int s = 1; s <= mc; ++s) {
    if (IDDIRS(s) != 0 && UNDIR(s) == DBUNI && IDDIRS(s) == IDDIR) open = s;
  }
  if (MODE == 0) {
    if (open == 0) {
      const std::array<int, 2> v = {DBUNI, IDDIR};
      DSERRMSG(kDsDirectoryNotOpen, "DSIDRL", v);
      IERR = kDsDirectoryNotOpen;
      return;
    }
    SLOT = open;
    return;
  }
  if (IC(kNODIR) >= mc) {
    const std::array<int, 3> v = {DBUNI, IDDIR, mc};
    DSERRMSG(kDsDirectoryCreate, "DSIDRL", v);
    IERR = kDsDirectoryCreate;
    return;
  }
  if (open != 0) {
    const std::array<int, 2> v = {DBUNI, IDDIR};
    DSERRMSG(kDsDirectoryOpen, "DSIDRL", v);
    IERR = kDsDirectoryOpen;
    return;
  }
  if (DBUNI > 0) {
    std::string title;
    int e1 = 0;
    int e2 = 0;
    int e3 = 0;
    DSIFDE(1, DBUNI, IDDIR, title, e1, e2, e3, IERR);
    if (IERR != 0) return;
    if (MODE == JNEWRW && e1 != 0) {
      const std::array<int, 2> v = {DBUNI, IDDIR};
      DSERRMSG(kDsDirectoryDefined, "DSIDRL", v);
      IERR = kDsDirectoryDefined;
      return;
    }
    if (MODE != JNEWRW && e1 == 0) {
      const std::array<int, 2> v = {DBUNI, IDDIR};
      DSERRMSG(kDsDirectoryUndefined, "DSIDRL", v);
      IERR = kDsDirectoryUndefined;
      return;
    }
  }
  for (int s = 1; s <= mc; ++s) {
    if (IDDIRS(s) == 0) {
      SLOT = -s;
      return;
    }
  }
  IERR = kDsDirectoryCreate;
}

void DSDIRO(int DBUNI, int IDDIR, int DOSTA_, int XXUNI_, int PMDIR_, std::string& TXDIR, int& MXTAB,
            int& MXFLD, int& MSDIR_, int& IERR) {
  IERR = 0;
  if (DBUNI < 0) {
    const std::array<int, 1> v = {DBUNI};
    DSERRMSG(kDsUnitNotPositive, "DSDIRO", v);
  }
  if ((DOSTA_ != JNEWRW && DOSTA_ != JOLDRW && DOSTA_ != JOLDR) || (DBUNI == 0 && DOSTA_ != JNEWRW)) {
    const std::array<int, 1> v = {DOSTA_};
    DSERRMSG(kDsBadStatus, "DSDIRO", v);
  }
  if (XXUNI_ < 0) {
    const std::array<int, 1> v = {XXUNI_};
    DSERRMSG(kDsUnitNotPositive, "DSDIRO", v);
  }
  if (XXUNI_ > 0 && platform::unitIsOpen(XXUNI_)) {
    const std::array<int, 1> v = {XXUNI_};
    DSERRMSG(kDsUnitInUse, "DSDIRO", v);
  }
  if (PMDIR_ != JCOMON && PMDIR_ != JPARAM) {
    const std::array<int, 1> v = {PMDIR_};
    DSERRMSG(kDsBadParam, "DSDIRO", v);
  }
  if (DOSTA_ == JNEWRW && MSDIR_ > kMaxMsdir) {
    const std::array<int, 3> v = {MSDIR_, JNBYIN, JNGBTS};
    DSERRMSG(kDsMsdirTooLarge, "DSDIRO", v);
  }
  int slot = 0;
  DSIDRL(DOSTA_, DBUNI, IDDIR, slot, IERR);
  if (IERR != 0) return;
  slot = -slot;
  const int previous = IC(kCCDIR);
  int first = 0;
  if (DOSTA_ == JNEWRW) {
    if (MXTAB < 1) MXTAB = 48;
    if (MXFLD < 1) MXFLD = 144;
    if (MSDIR_ < 1) {
      MSDIR_ = 16777216;
    } else {
      MSDIR_ = (MSDIR_ - 1) / JLNPAG * JLNPAG + JLNPAG;
    }
    const long long szddt = 30LL + 39LL * MXTAB + 31LL * MXFLD;
    const long long k = (static_cast<long long>(MSDIR_) - 1) / JLNPAG;
    const long long frames = (szddt + 2 * k + 1) / JLNPAG + 1;
    DSIPAL(frames > INT_MAX ? INT_MAX : static_cast<int>(frames), -slot, -1, 0, first, IERR);
    if (IERR != 0) return;
    // Opening a directory for writing locks its file against every other
    // opening before the first write; a refused opening writes nothing.
    if (DBUNI > 0) {
      dsClaimForWriting(DBUNI, IERR);
      if (IERR != 0) {
        DSIFRE(static_cast<int>(frames), -slot, first);
        return;
      }
    }
    int dbdir = 0;
    const int npages = static_cast<int>((szddt + k) / JLNPAG + 1);
    if (DBUNI > 0) {
      DSIFXT(DBUNI, npages, true, dbdir, IERR);
      if (IERR != 0) {
        DSIFRE(static_cast<int>(frames), -slot, first);
        return;
      }
    }
    enterSlot(slot, DBUNI, IDDIR, DOSTA_, XXUNI_, PMDIR_, TXDIR, first, dbdir, static_cast<int>(szddt),
              MSDIR_, DBUNI > 0 ? dbdir + npages - 1 : 0);
    for (long long w = 0; w < szddt; ++w) IC(first + w) = 0;
    IC(first + kMXTAB) = MXTAB;
    IC(first + kMXFLD) = MXFLD;
    // Other directories of the same unit share the file's last page.
    if (DBUNI > 0) {
      for (int s = 1; s <= IC(kMCDIR); ++s)
        if (IDDIRS(s) != 0 && UNDIR(s) == DBUNI) LSTRC(s) = LSTRC(slot);
    }
    DSICUR(slot);
    for (long long p = 0; p <= k; ++p) {
      DBA(p) = JABSENT;
      CMA(p) = JABSENT;
    }
    DCT(kIADEL) = -1;
    if (DBUNI == 0) return;
    stampNow(kITIME);
    icPackText(static_cast<long long>(IC(kOFDCT)) + kCTIME, 5, "");
    icPackText(static_cast<long long>(IC(kOFDCT)) + kWTIME, 5, "");
    icPackText(static_cast<long long>(IC(kOFDCT)) + kRTIME, 5, "");
    dsWriteRunFromCommon(DBUNI, dbdir, first, first, first + szddt + k, first, IERR);
    if (IERR == 0) {
      std::string title(dsTrim(TXDIR));
      int e1 = dbdir;
      int e2 = static_cast<int>(szddt);
      int e3 = MSDIR_;
      DSIFDE(2, DBUNI, IDDIR, title, e1, e2, e3, IERR);
    }
    if (IERR != 0) {
      dsReportWriteFailed(DBUNI, IERR, "DSDIRO");
      dropRefusedDirectory(DBUNI, IDDIR, previous);
    }
    return;
  }
  // An existing directory.
  TXDIR.assign(80, ' ');
  MXTAB = 0;
  MXFLD = 0;
  MSDIR_ = 0;
  std::string title;
  int dbdir = 0;
  int szddt = 0;
  int msdir = 0;
  DSIFDE(1, DBUNI, IDDIR, title, dbdir, szddt, msdir, IERR);
  if (IERR != 0) return;
  std::array<int, kHdrWords> h{};
  IERR = dsReadHeader(DBUNI, h);
  if (IERR != 0) return;
  long long lastPage = h[kHdrLastPage];
  for (int s = 1; s <= IC(kMCDIR); ++s) {
    if (IDDIRS(s) != 0 && UNDIR(s) == DBUNI && LSTRC(s) > 0) {
      lastPage = LSTRC(s);
      break;
    }
  }
  const int p0 = (WDBDR * h[kHdrMaxDir] + 27) / JLNPAG + 1;
  // The entry's sizes decide how much is read into the page area: check them
  // before they are used.
  if (msdir < JLNPAG || msdir > kMaxMsdir || msdir % JLNPAG != 0 || szddt < 30 + 39 + 31 || dbdir <= p0 ||
      dbdir > lastPage ||
      dbdir + (static_cast<long long>(szddt) + (msdir - 1) / JLNPAG) / JLNPAG > lastPage) {
    directoryReportDamaged(DBUNI, IDDIR, "entry in the directory table out of range");
    IERR = kDsReadFailed;
    return;
  }
  const long long k = (static_cast<long long>(msdir) - 1) / JLNPAG;
  const long long frames = (2 * k + szddt + 1) / JLNPAG + 1;
  DSIPAL(frames > INT_MAX ? INT_MAX : static_cast<int>(frames), -slot, 1, 0, first, IERR);
  if (IERR != 0) return;
  dsReadRunToCommon(DBUNI, dbdir, first, first, first + szddt + k, first, IERR);
  if (IERR != 0) {
    DSIFRE(static_cast<int>(frames), -slot, first);
    return;
  }
  const long long mxtab = IC(first + kMXTAB);
  const long long mxfld = IC(first + kMXFLD);
  if (mxtab < 1 || mxfld < 1 || 30 + 39 * mxtab + 31 * mxfld != szddt) {
    DSIFRE(static_cast<int>(frames), -slot, first);
    directoryReportDamaged(DBUNI, IDDIR, "control table does not match its size");
    IERR = kDsReadFailed;
    return;
  }
  enterSlot(slot, DBUNI, IDDIR, DOSTA_, XXUNI_, PMDIR_, title, first, dbdir, szddt, msdir,
            static_cast<int>(lastPage));
  DSICUR(slot);
  for (long long p = 0; p <= k; ++p) CMA(p) = JABSENT;
  std::string wrong = checkControlArea(slot, static_cast<int>(lastPage), p0 + 1);
  if (wrong.empty()) wrong = dsIndexLayoutProblem();
  if (!wrong.empty()) {
    dropRefusedDirectory(DBUNI, IDDIR, previous);
    directoryReportDamaged(DBUNI, IDDIR, wrong);
    IERR = kDsReadFailed;
    return;
  }
  // A directory opened for reading only never writes its file; one opened
  // for writing claims the file only now that it has passed every check,
  // so that a refused opening writes nothing.
  if (DOSTA_ != JOLDR) {
    dsClaimForWriting(DBUNI, IERR);
    if (IERR != 0) {
      dropRefusedDirectory(DBUNI, IDDIR, previous);
      return;
    }
  }
  // The time of this opening is kept with the control table and reaches
  // the file with its next save: an opening that changes nothing writes
  // nothing.
  stampNow(kRTIME);
  TXDIR = title;
  MXTAB = static_cast<int>(mxtab);
  MXFLD = static_cast<int>(mxfld);
  MSDIR_ = msdir;
}

void DSDIRS(int DBUNI, int IDDIR, int CODE, int& IERR) {
  IERR = 0;
  if (CODE < 0 || CODE == 4 || CODE > 5) {
    const std::array<int, 1> v = {CODE};
    DSERRMSG(kDsBadStatus, "DSDIRS", v);
  }
  if (DBUNI < 0 || (DBUNI == 0 && CODE <= 2)) {
    const std::array<int, 1> v = {DBUNI};
    DSERRMSG(kDsUnitNotPositive, "DSDIRS", v);
  }
  int slot = 0;
  DSIDRL(0, DBUNI, IDDIR, slot, IERR);
  if (IERR != 0) return;
  const int previous = IC(kCCDIR);
  DSICUR(slot);
  const long long k = (static_cast<long long>(MSDIR(slot)) - 1) / JLNPAG;
  const bool readOnly = DOSTA(slot) == JOLDR;
  if (CODE == 5 && readOnly) {
    if (previous > 0 && previous <= IC(kMCDIR) && IDDIRS(previous) != 0) DSICUR(previous);
    dsRaise(kDsReadOnly, "DSDIRS", {DBUNI, IDDIR});
  }
  // A save of a directory that holds nothing the file does not is left
  // out: a model opened and closed without a change is not written.
  if (CODE <= 2 && !readOnly && savedAsItIs(slot, DBUNI, IDDIR, k)) {
    dsMarkBlocksClean(slot);
  } else if (CODE <= 2 && !readOnly) {
    // The raised opening count goes first, as the file's own page.
    IERR = dsWritePendingHeader(DBUNI);
    const DsJournalOwner owner(slot);
    // Every page the save overwrites has its saved content journalled
    // first, with one sync: the data blocks, the control area, the header
    // page and the page of the directory's entry.
    std::vector<int> pages;
    dsDirtyBlockPages(slot, pages);
    const long long lastControl = DBDIR(slot) + (SZDDT(slot) + k) / JLNPAG;
    for (long long p = DBDIR(slot); p <= lastControl && p <= INT_MAX; ++p)
      pages.push_back(static_cast<int>(p));
    pages.push_back(1);
    pages.push_back(static_cast<int>((28LL + 23LL * (IDDIR - 1)) / JLNPAG + 1));
    // A failure stops the save at once: when the journal could not be
    // written, no page of the file has been touched.
    if (IERR == 0) IERR = dsJournalBeforeWrite(DBUNI, pages);
    if (IERR == 0) IERR = dsWriteDirtyBlocks(slot);
    if (IERR == 0) {
      stampNow(kWTIME);
      const long long cm = CMDIR(slot);
      dsWriteRunFromCommon(DBUNI, DBDIR(slot), cm, cm, cm + SZDDT(slot) + k, cm, IERR);
    }
    if (IERR == 0) {
      std::string title = icUnpackText(TXDIRBASE(slot) + 1, 20);
      int e1 = DBDIR(slot);
      int e2 = SZDDT(slot);
      int e3 = MSDIR(slot);
      DSIFDE(2, DBUNI, IDDIR, title, e1, e2, e3, IERR);
    }
    if (IERR == 0) {
      std::array<int, 1> last = {LSTRC(slot)};
      DSIFWA(DBUNI, JLNPAG, 1, 1, 28, 28, last, IERR);
    }
    // Everything of the save is written: make it the state a crash returns to.
    if (IERR == 0) IERR = dsJournalCommit(DBUNI, slot);
    if (IERR != 0) dsReportWriteFailed(DBUNI, IERR, "DSDIRS");
    // The file now holds every data page as the frames do; a failed save
    // keeps them dirty, so that the next save writes them again.
    if (IERR == 0) dsMarkBlocksClean(slot);
  }
  if ((CODE == 3 || CODE == 5) && !readOnly && DBUNI > 0) {
    // Closed without a save: the pages this directory overwrote since its
    // last save get their saved content back.
    const int st = dsJournalRollBack(DBUNI, slot);
    if (IERR == 0) IERR = st;
  }
  if (CODE != 2) {
    dsForgetBlocks(slot);
    IDDIRS(slot) = 0;
    CMDIR(slot) = 0;
    DBDIR(slot) = 0;
    SZDDT(slot) = 0;
    MSDIR(slot) = 0;
    LSTRC(slot) = 0;
    if (CODE != 0) UNDIR(slot) = 0;
    DSICUR(0);
    IC(kNODIR) -= 1;
    DSIFRE(0, slot, 0);
    dsBumpDirectoryEpoch();
    if (CODE == 5) {
      std::string blank;
      int z1 = 0;
      int z2 = 0;
      int z3 = 0;
      int st = 0;
      DSIFDE(2, DBUNI, IDDIR, blank, z1, z2, z3, st);
      if (IERR == 0) IERR = st;
    }
  }
  if (previous > 0 && previous <= IC(kMCDIR) && IDDIRS(previous) != 0) DSICUR(previous);
}

void dsNoteUnsaved(int DBUNI) {
  const int previous = IC(kCCDIR);
  for (int s = 1; s <= IC(kMCDIR); ++s) {
    if (IDDIRS(s) == 0 || UNDIR(s) != DBUNI || DOSTA(s) == JOLDR) continue;
    DSICUR(s);
    NotedContent& noted = g_noted[s];
    noted.epoch = dsDirectoryEpoch();
    noted.known = unsavedContent(s, DBUNI, IDDIRS(s), noted.content);
  }
  if (previous > 0 && previous <= IC(kMCDIR) && IDDIRS(previous) != 0) DSICUR(previous);
}

bool dsNothingNewSinceNoted(int DBUNI) {
  const int previous = IC(kCCDIR);
  bool same = true;
  for (int s = 1; s <= IC(kMCDIR) && same; ++s) {
    if (IDDIRS(s) == 0 || UNDIR(s) != DBUNI || DOSTA(s) == JOLDR) continue;
    const auto it = g_noted.find(s);
    if (it == g_noted.end() || !it->second.known || it->second.epoch != dsDirectoryEpoch()) {
      same = false;
      break;
    }
    DSICUR(s);
    std::map<int, std::vector<int>> now;
    same = unsavedContent(s, DBUNI, IDDIRS(s), now);
    for (const auto& [page, words] : now) {
      const auto was = it->second.content.find(page);
      if (was == it->second.content.end() || was->second != words) same = false;
    }
  }
  if (previous > 0 && previous <= IC(kMCDIR) && IDDIRS(previous) != 0) DSICUR(previous);
  return same;
}

bool dsFileChanged(int DBUNI) {
  const int previous = IC(kCCDIR);
  bool changed = false;
  for (int s = 1; s <= IC(kMCDIR) && !changed; ++s) {
    if (IDDIRS(s) == 0 || UNDIR(s) != DBUNI || DOSTA(s) == JOLDR) continue;
    DSICUR(s);
    changed = !savedAsItIs(s, DBUNI, IDDIRS(s), (static_cast<long long>(MSDIR(s)) - 1) / JLNPAG);
  }
  if (previous > 0 && previous <= IC(kMCDIR) && IDDIRS(previous) != 0) DSICUR(previous);
  return changed;
}

void DSDIRU(int DBUNI, int IDDIR, int CODE, std::string_view TEXT, int& IERR) {
  (void)TEXT;
  IERR = 0;
  if (CODE != 0) {
    const std::array<int, 1> v = {CODE};
    DSERRMSG(kDsBadStatus, "DSDIRU", v);
  }
  int slot = 0;
  DSIDRL(0, DBUNI, IDDIR, slot, IERR);
  if (IERR != 0) return;
  if (NEDIR(slot) > 0) {
    const std::array<int, 3> v = {NEDIR(slot), DBUNI, IDDIR};
    DSERRMSG(kDsDescriptionErrors, "DSDIRU", v);
    int st = 0;
    DSDIRS(DBUNI, IDDIR, 3, st);
    IERR = kDsDescriptionErrors;
  }
}

void DSDIRSET(int DBUNI, int IDDIR, int& IERR) {
  IERR = 0;
  if (DBUNI == 0 && IDDIR == 0) return;
  int slot = 0;
  DSIDRL(0, DBUNI, IDDIR, slot, IERR);
  if (IERR != 0) return;
  DSICUR(slot);
}

void DSDIRGET(int& DBUNI, int& IDDIR) {
  const int slot = IC(kCCDIR);
  if (slot < 1) {
    DBUNI = 0;
    IDDIR = 0;
    return;
  }
  DBUNI = UNDIR(slot);
  IDDIR = IDDIRS(slot);
}

void DSDIRQ(int DBUNI, int IDDIR, std::string& TITLE, bool& UNDEF, int& VERSION, int& IERR) {
  TITLE.assign(80, ' ');
  UNDEF = true;
  std::array<int, kHdrWords> h{};
  IERR = dsReadHeader(DBUNI, h);
  if (IERR != 0) return;
  VERSION = h[kHdrVersion];
  int e1 = 0;
  int e2 = 0;
  int e3 = 0;
  std::string title;
  DSIFDE(1, DBUNI, IDDIR, title, e1, e2, e3, IERR);
  if (IERR != 0) return;
  if (e1 != 0) {
    TITLE = title;
    UNDEF = false;
  }
}

}  // namespace kestra
