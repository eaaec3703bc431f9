// The calculation report of a result.
#include "reports/calculation_report.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "reports/analysis_settings_report.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lists.hpp"

namespace kestra {
namespace {

// Rows read from the store at a time, and the widths of the three columns.
constexpr int kCalcBlock = 20;
constexpr std::array<int, 3> kCalcWidths = {23, 23, 30};
constexpr std::array<std::string_view, 3> kCalcLists = {"AnalysisSettings1", "AnalysisSettings2",
                                                        "AnalysisSettings3"};

// A print failure: the printer's text at severity 3 and -10.
void calcFailed(int printStatus, int& STATUS) {
  reportPrintFailure(printStatus);
  STATUS = -10;
}

// One row of three texts; false when the report ends (STATUS tells whether
// by a failure or by the user's stop).
bool calcRow(int TABLE, std::string_view a, std::string_view b, std::string_view c, int& STATUS) {
  int status = 0;
  PTPCVA(TABLE, 1, 1, a, status);
  if (status == 0) PTPCVA(TABLE, 1, 2, b, status);
  if (status == 0) PTPCVA(TABLE, 1, 3, c, status);
  if (status == 0) PTWREC(TABLE, status);
  if (status != 0) {
    calcFailed(status, STATUS);
    return false;
  }
  return !PTPEND();
}

}  // namespace

void RPRCAL(std::string_view OPTION, int TABLE, int& STATUS) {
  STATUS = 0;
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  int status = 0;
  if (OPTION.find("HEAD") != std::string_view::npos) {
    PTWLINE(TABLE, " ", status);
    if (status != 0) return calcFailed(status, STATUS);
    RPTITL(TABLE, 0, 0, status);
    // The title box reported its own failure.
    if (status != 0) {
      STATUS = -10;
      return;
    }
    PTWLINE(TABLE, " ", status);
    if (status == 0) PTWLINE(TABLE, " ", status);
    int mode = 2;
    if (status == 0) PTNEWPG(TABLE, mode, status);
    if (status != 0) return calcFailed(status, STATUS);
  }
  const int rows = DANVTA(resultListKey(common, kCalcLists[0]));
  for (int position = 1; position <= rows;) {
    std::array<std::vector<std::string>, 3> block;
    int delivered = 0;
    for (std::size_t l = 0; l < 3; ++l) {
      const int width = kCalcWidths[l];
      // Room for what the store may hold in one element; cut to the column.
      block[l].assign(kCalcBlock, std::string(static_cast<std::size_t>(std::max(width, 80)), ' '));
      int n = l == 0 ? std::min(kCalcBlock, rows - position + 1) : delivered;
      int st = 0;
      DAGETA(resultListKey(common, kCalcLists[l]), position, n, block[l], std::max(width, 80), st);
      if (st < 0) {
        STATUS = st;
        return;
      }
      if (l == 0) delivered = std::clamp(n, 0, kCalcBlock);
    }
    // A list that holds nothing from this position on ends the rows.
    if (delivered <= 0) break;
    for (int r = 0; r < delivered; ++r) {
      std::string f[3];
      for (std::size_t l = 0; l < 3; ++l) {
        f[l] = block[l][static_cast<std::size_t>(r)];
        f[l].resize(static_cast<std::size_t>(kCalcWidths[l]), ' ');
      }
      if (!calcRow(TABLE, f[0], f[1], f[2], STATUS)) return;
    }
    position += delivered;
  }
  RPSTRW(TABLE, 1, " ", " ", " ", 1, 0, 0.0, status);
  // 1: the user stopped at the page break after the blank row.
  if (status == 1) return;
  if (status != 0) return calcFailed(status, STATUS);
  const std::vector<std::string> when = resultTexts(common, "Time and Date", 80);
  const std::string whenText = textAt(when, 1, 30);
  if (!calcRow(TABLE, "General info", "Time of analysis", whenText, STATUS)) return;
  std::vector<int> cpu(1, 0);
  int n = 1;
  int st = 0;
  DAGEIA(resultListKey(common, "CPU time used"), 1, n, cpu, st);
  if (st != 0 || n < 1) {
    if (st < 0) STATUS = st;
    return;
  }
  std::string text(80, ' ');
  RPPTIN(text, 1, 16, "L", cpu[0]);
  STRAPPTXT(text, 1, "seconds");
  text.resize(30);
  calcRow(TABLE, " ", "CPU time used", text, STATUS);
}

}  // namespace kestra
