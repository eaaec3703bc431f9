// The definition of a one-line print table of mode 1 whose fields stand at fixed columns from a
// centred first column: shared by the model reports.
#include "app/reports/report_fields.hpp"

#include <algorithm>

#include "base/tables/table_printer.hpp"

namespace kestra {

// Places and sets up the one-line tables of the reports: the left margin is half the spare width,
// 15 for 48 characters in 79, and at least 1 when the table is wider than the page.
int reportFirstColumn(int W, int total) { return std::max(1, (W - total) / 2); }

bool defineAndActivate(ReportTable& table, std::string_view header, int first,
                       std::span<const ReportField> fields, int charWidth, int intWidth, bool realE16) {
  bool exists = false;
  // A table that already exists skips the whole definition, so it keeps its earlier columns even
  // if FIRST differs now.
  if (!table.defineOrKeep(1, exists)) return false;
  if (!exists) {
    const int t = table.table();
    int status = 0;
    PTTHEAD(t, header, status);
    // Each step runs only while status is 0, so the check after the loop sees the first failure.
    if (status == 0) PTRECBEG(t, status);
    if (status == 0 && charWidth > 0) PTCWID(t, charWidth, status);
    if (status == 0 && intWidth > 0) PTIWID(t, intWidth, status);
    if (status == 0 && realE16) {
      int scale = 1;
      PTRFMT(t, 16, 9, "E", scale, status);
    }
    int seq = 0;
    for (const ReportField& f : fields) {
      ++seq;
      if (status == 0) PTDEFFLD(t, 1, seq, f.name, f.explanation, f.type, status);
      if (status == 0) PTFLDPOS(t, 1, seq, first + f.offset, status);
      if (status == 0) PTFLDFMT(t, 1, seq, f.width, std::max(0, f.decimals), status);
    }
    if (!table.check(status)) return false;
    if (!table.end()) return false;
  }
  if (!table.activate()) return false;
  int status = 0;
  PTNOMEN(table.table(), status);
  return table.check(status);
}

}  // namespace kestra
