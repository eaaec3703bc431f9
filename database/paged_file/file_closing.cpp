// Closing database files with their directories.
#include "database/paged_file/file_closing.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/journal.hpp"
#include "platform/units.hpp"

namespace kestra {

void DSDBFS(int DBUNI, int CODE, int& IERR) { dsCloseFiles(DBUNI, CODE, true, IERR); }

void dsCloseFiles(int DBUNI, int CODE, bool RAISECOUNT, int& IERR, bool SAVE) {
  if (CODE < 0 || CODE == 4 || CODE > 5) {
    const std::array<int, 1> v = {CODE};
    DSERRMSG(kDsBadStatus, "DSDBFS", v);
  }
  if (DBUNI < 0 || (DBUNI == 0 && CODE != 0)) {
    const std::array<int, 1> v = {DBUNI};
    DSERRMSG(kDsUnitNotPositive, "DSDBFS", v);
  }
  IERR = 0;
  const int mc = IC(kMCDIR);
  bool found = false;
  bool saveFailed = false;
  std::vector<int> failedUnits;
  for (int s = 1; s <= mc; ++s) {
    if (IDDIRS(s) == 0) continue;
    if (CODE != 0 && UNDIR(s) != DBUNI) continue;
    found = true;
    if (saveFailed && CODE == 2) continue;
    int code = CODE;
    if (UNDIR(s) <= 0 || saveFailed || !SAVE) code = 3;
    int st = 0;
    const int unit = UNDIR(s);
    DSDIRS(unit, IDDIRS(s), code, st);
    // Closed without a save on the way to closing every file: the unit
    // stays named so that its file is closed below.
    if (CODE == 0 && code == 3 && UNDIR(s) == 0) UNDIR(s) = unit;
    if (st != 0) {
      if (IERR == 0) IERR = st;
      saveFailed = true;
      failedUnits.push_back(unit);
    }
  }
  // A file whose save failed is closed as it is: its journal returns it to
  // its last completed save (length included), which the raised close
  // count must not be committed over. A file whose close count cannot be
  // written is closed all the same, and goes back to its last save too.
  auto closeHeader = [&](int unit) -> int {
    int st = 0;
    if (RAISECOUNT && std::find(failedUnits.begin(), failedUnits.end(), unit) == failedUnits.end() &&
        dsJournalWriter(unit) && !dsHeaderPending(unit)) {
      std::array<int, kHdrWords> h{};
      st = dsReadHeader(unit, h);
      if (st == 0) {
        h[kHdrCloseCount] = h[kHdrCloseCount] >= INT_MAX - 1 ? 0 : h[kHdrCloseCount] + 1;
        DSIFWA(unit, JLNPAG, 1, 1, 1, kHdrWords, h, st);
      }
      if (st == 0) st = dsJournalCommit(unit, 0);
      if (st != 0) dsReportWriteFailed(unit, st, "DSDBFS");
    }
    int closed = 0;
    DSIFCL(unit, JLNPAG, "keep", closed);
    return st != 0 ? st : closed;
  };
  // Code 2 only saves: the directories and the file stay open.
  if (CODE == 2) return;
  if (CODE != 0) {
    if (!found) {
      const std::array<int, 1> v = {DBUNI};
      DSERRMSG(kDsNoDirectory, "DSDBFS", v);
      IERR = kDsNoDirectory;
      return;
    }
    int st = 0;
    if (CODE == 5) {
      DSIFCL(DBUNI, JLNPAG, "delete", st);
    } else {
      st = closeHeader(DBUNI);
    }
    if (IERR == 0) IERR = st;
    return;
  }
  // Code 0: every unit that still has a slot entry is closed once.
  for (int s = 1; s <= mc; ++s) {
    const int unit = UNDIR(s);
    if (unit <= 0) continue;
    for (int t = s; t <= mc; ++t) {
      if (UNDIR(t) == unit && IDDIRS(t) == 0) UNDIR(t) = 0;
    }
    if (!platform::unitIsOpen(unit)) continue;
    const int st = closeHeader(unit);
    if (st != 0 && IERR == 0) IERR = st;
  }
}

void dsAbandonFile(int DBUNI, bool REMOVE, int& IERR) {
  IERR = 0;
  for (int s = 1; s <= IC(kMCDIR); ++s) {
    if (IDDIRS(s) == 0 || UNDIR(s) != DBUNI) continue;
    int st = 0;
    DSDIRS(DBUNI, IDDIRS(s), 3, st);
    if (IERR == 0) IERR = st;
  }
  if (!platform::unitIsOpen(DBUNI)) return;
  // Not committed, the journal plays back at the close: nothing the failed
  // opening wrote (the raised opening count, a directory begun) stays.
  int st = 0;
  DSIFCL(DBUNI, JLNPAG, REMOVE ? "delete" : "keep", st);
  if (IERR == 0) IERR = st;
}

}  // namespace kestra
