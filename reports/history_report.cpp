// The intermediate results report.
#include "reports/history_report.hpp"

#include <string>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "reports/report_support.hpp"
#include "reports/report_titles.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {

// Copies the stored history of an analysis line by line into a free-text table. The table is
// defined on the first call only, then activated, given a new page and a title box, and filled by
// asking PIHIST for "FIRST" and then "NEXT" until it returns this closing marker.
constexpr std::string_view kHistoryEnd = "***** PIHIST FINISHED *****";
constexpr int kHistoryWidth = 79;

// Compares without the surrounding blanks, because the line is padded to the full width.
bool historyEnd(const std::string& line) { return trimBlanks(line) == kHistoryEnd; }

}  // namespace

void RPRHIS(int& STATUS) {
  STATUS = 0;
  // The definition survives between calls: a second print reuses it as it is.
  ReportTable t("INTMED");
  bool exists = false;
  if (!t.defineOrKeep(3, exists)) {
    STATUS = t.status();
    return;
  }
  if (!exists) {
    int status = 0;
    PTTHEAD(t.table(), "INTERMEDIATE RESULTS", status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTDEFFLD(t.table(), 1, 1, "F1", "Dummy", "A", status);
    if (status == 0) PTFLDFMT(t.table(), 1, 1, 2, 0, status);
    if (!t.check(status) || !t.end()) {
      STATUS = t.status();
      return;
    }
  }
  int status = 0;
  if (!t.activate()) {
    STATUS = t.status();
    return;
  }
  PTTABOPT(t.table(), false, false, status);
  if (!t.check(status)) {
    STATUS = t.status();
    return;
  }
  int mode = 0;
  PTNEWPG(t.table(), mode, status);
  if (!t.check(status) || !t.blank()) {
    STATUS = t.status();
    return;
  }
  RPTITL(t.table(), 0, 0, status);
  if (status != 0) {
    STATUS = status;
    return;
  }
  if (!t.blank()) {
    STATUS = t.status();
    return;
  }
  std::string line(kHistoryWidth, ' ');
  PIHIST("FIRST", line);
  // A marker in answer to "FIRST" means an empty history, which is reported as a line of text and
  // not as an error.
  if (historyEnd(line)) {
    if (!t.line("No intermediate results stored for selected result")) STATUS = t.status();
    PTPEND();
    return;
  }
  for (;;) {
    line.resize(kHistoryWidth, ' ');
    if (!t.line(line)) {
      STATUS = t.status();
      return;
    }
    if (ReportTable::stopped()) return;
    // Blanked before each read, so that nothing of a longer line before it can remain.
    line.assign(kHistoryWidth, ' ');
    PIHIST("NEXT", line);
    if (historyEnd(line)) {
      if (!t.blank()) STATUS = t.status();
      return;
    }
  }
}

}  // namespace kestra
