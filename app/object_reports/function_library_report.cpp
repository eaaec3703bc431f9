// The function-library report.
#include "app/object_reports/function_library_report.hpp"

#include <algorithm>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "functions/function_identification.hpp"
#include "model/object_queries.hpp"
#include "model/sublibrary_loader.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Lists the functions of each chosen sublibrary, and counts unknown names instead of stopping at
// them. RPFLIB defines the table once, then for each name checks that it exists, loads its
// function names, prints the title box and writes one row per function from fresh identification
// and description queries. The name list and the description buffer live in one file-level object
// that each library overwrites, so their contents hold only until the next load and two reports
// must not run at the same time.
constexpr int kMaxFunctions = 820;

// The function names kept between reports, and the description buffer.
struct FunctionLibraryReport {
  // PDGESUBL fills these 12-wide strings in place. Entries past the count of the latest load may
  // still hold names from an earlier library, so readers must stay below that count.
  std::vector<std::string> names = std::vector<std::string>(kMaxFunctions, std::string(12, ' '));
  std::string desc = std::string(80, ' ');
};
FunctionLibraryReport g_libReport;

}  // namespace

void RPFLIB(std::span<const std::string> LIBNAMES, int& IERR) {
  IERR = 0;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  ReportTable t("SUBL  ");
  const auto over = [&] {
    // After a user stop the printer has not failed, and IERR keeps the number of unknown names.
    if (t.failed()) IERR = -10;
  };
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return over();
  if (!exists) {
    // The five columns span exactly 79 positions: a width of 132 starts them in column 26 and ends
    // them in 104, while a width of 79 gives 0, raised to column 1.
    const int c = std::max(1, (w - 79) / 2);
    int status = 0;
    PTTHEAD(t.table(), "FUNCTION LIBRARY", status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTCWID(t.table(), 12, status);
    struct Field {
      const char* name;
      const char* type;
      const char* explanation;
      int width;
      int column;
    };
    const Field fields[] = {{"Function", "A", "Name of function", 12, c},
                            {"Dimen", "I", "Dimension of function", 5, c + 13},
                            {"NArg", "I", "Number of arguments in function", 5, c + 19},
                            {"NOp", "I", "Number of options in function", 3, c + 25},
                            {"Description", "A", "Description of function", 50, c + 29}};
    for (int i = 0; i < 5 && status == 0; ++i) {
      PTDEFFLD(t.table(), 1, i + 1, fields[i].name, fields[i].explanation, fields[i].type, status);
      if (status == 0) PTFLDPOS(t.table(), 1, i + 1, fields[i].column, status);
      if (status == 0) PTFLDFMT(t.table(), 1, i + 1, fields[i].width, 0, status);
    }
    if (!t.check(status) || !t.end()) return over();
  }
  int status = 0;
  if (!t.activate()) return over();
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank()) return over();
  for (const std::string& raw : LIBNAMES) {
    const std::string name(trimBlanks(raw));
    if (!PIEXST("SUBLIB", name)) {
      MSGPUT("There is no function library named:");
      MSGADDTXT(1, name);
      MSGUSE(1);
      ++IERR;
      continue;
    }
    int number = 0;
    // Goes in as the room available and comes back as the number of names to list, so it must be
    // set again for each library.
    int capacity = kMaxFunctions;
    PDGESUBL(name, number, capacity, g_libReport.names, status);
    if (status < 0) {
      MSGPUT("There is no function library named:");
      MSGADDTXT(1, name);
      MSGUSE(1);
      ++IERR;
      continue;
    }
    const int n = std::clamp(capacity, 0, kMaxFunctions);
    g_libReport.desc.assign(80, ' ');
    PIGEDS("SUBLIB", name, g_libReport.desc);
    // The 8 extra lines leave room for the box and blanks: 20 functions ask for 28 lines, and an
    // empty library still asks for 9.
    if (!t.need(std::max(n, 1) + 8)) return over();
    if (ReportTable::stopped()) return;
    if (!t.blank()) return over();
    RPTBOX("Sublibrary", name, trimBlanks(g_libReport.desc), t.table(), status);
    if (status != 0) {
      t.markFailed();
      return over();
    }
    if (!t.blank() || !t.newPage()) return over();
    if (ReportTable::stopped()) return;
    for (int i = 0; i < n; ++i) {
      const std::string function(trimBlanks(g_libReport.names[static_cast<std::size_t>(i)]));
      int dim = 0;
      int sublib = 0;
      int funcno = 0;
      int narg = 0;
      int nopt = 0;
      int ierr = 0;
      PIFUID(function, "FUNCTION", 0, dim, sublib, funcno, narg, nopt, ierr);
      // The same buffer held the sublibrary's description and then the previous function's, so it
      // is blanked to keep old text out of this row.
      g_libReport.desc.assign(80, ' ');
      PIGEDS("FUNCTION", function, g_libReport.desc);
      if (!t.putText(1, function)) return over();
      // A stored 0 means that the number is not fixed by the function but given by the user, so
      // the word stands in place of the integer. The argument count below follows the same rule.
      if (!(dim == 0 ? t.putFreeText(2, "Input", 1) : t.putInt(2, dim))) return over();
      if (!(narg == 0 ? t.putFreeText(3, "Input", 1) : t.putInt(3, narg))) return over();
      if (!t.putInt(4, nopt) || !t.putText(5, trimBlanks(g_libReport.desc))) return over();
      if (!t.write()) return over();
      if (ReportTable::stopped()) return;
    }
    if (!t.blank()) return over();
  }
  if (!t.blank()) return over();
}

}  // namespace kestra
