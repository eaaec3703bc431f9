// The report of a distribution analysis by mean-value FORM.
#include "reports/simulation/mean_value_form_report.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "distributions/distribution_attributes.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// Fractiles read at a time.
constexpr int kPortion = 50;

// A table already defined is kept as it stands; otherwise the three fields are laid out here. Each
// step runs only while status is 0, so the first failure is the one that reaches t.check.
bool defineTable(ReportTable& t, int w) {
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return false;
  if (exists) return true;
  const int table = t.table();
  int status = 0;
  int scale = 1;
  // Centres a block of 35 columns: w = 79 gives c = 22, with the fields at columns 22, 39 and 49.
  const int c = std::max(1, (w - 35) / 2);
  PTTHEAD(table, "MEAN VALUE FORM CALCULATION", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTRFMT(table, 16, 9, "E", scale, status);
  if (status == 0) PTDEFFLD(table, 1, 1, "Fractile", "Fractiles", "DE", status);
  if (status == 0) PTFLDPOS(table, 1, 1, c, status);
  if (status == 0) PTDEFFLD(table, 1, 2, "Prob", "Probability corresponding to fractile", "DF", status);
  if (status == 0) PTFLDPOS(table, 1, 2, c + 17, status);
  if (status == 0) PTFLDFMT(table, 1, 2, 9, 6, status);
  if (status == 0) PTDEFFLD(table, 1, 3, "Beta", "Reliability index", "DF", status);
  if (status == 0) PTFLDPOS(table, 1, 3, c + 27, status);
  if (status == 0) PTFLDFMT(table, 1, 3, 8, 4, status);
  return t.check(status) && t.end();
}

// The rows; false when the report ends.
bool rows(ReportTable& t, std::string_view key, int a) {
  const std::string fractiles = resultListKey(key, "Fractiles");
  const std::string probabilities = resultListKey(key, "Probabilities");
  std::array<double, kPortion> x{};
  std::array<double, kPortion> p{};
  // The step is the number of rows read, so a = 120 is read as 50, 50 and 20.
  for (int s = 1; s <= a;) {
    int nx = std::min(kPortion, a - s + 1);
    int np = nx;
    int status = 0;
    DAGEDA(fractiles, s, nx, x, status);
    if (status != 0) nx = 0;
    DAGEDA(probabilities, s, np, p, status);
    if (status != 0) np = 0;
    // The two lists are written together; the rows end where either does.
    const int n = std::min(nx, np);
    // Running out of values early is a normal end: the rows printed so far stand and the closing
    // blank line still follows.
    if (n <= 0) break;
    for (int i = 0; i < n; ++i) {
      double beta = 0.0;
      double ignored = 0.0;
      if (!DISTRA(p[static_cast<std::size_t>(i)], 0.0, 0.0, "Beta", beta, ignored)) continue;
      if (!t.putDouble(1, x[static_cast<std::size_t>(i)]) ||
          !t.putDouble(2, p[static_cast<std::size_t>(i)]) || !t.putDouble(3, beta) || !t.write())
        return false;
      // False also covers a stop by the user; RPMVFM sets STATUS only when the table has recorded
      // a failure, so a stop still ends with 0.
      if (ReportTable::stopped()) return false;
    }
    s += n;
  }
  return true;
}

}  // namespace

void RPMVFM(int CASE, int& STATUS) {
  STATUS = 0;
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  const int context = global > 0 ? 1 : 2;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  // A key still blank after the lookup counts as no result: a becomes 0 and the message below
  // replaces the rows.
  std::string key(6, ' ');
  PIFIRI(currentResultName(), id, context, "", 0, 0, CASE, key);
  const int a = trimBlanks(key).empty() ? 0 : PIGEAL("DBL", key, "Fractiles");

  ReportTable t("MVFTBL");
  const auto failed = [&] {
    if (t.failed()) STATUS = -10;
  };
  if (!defineTable(t, w) || !t.activate()) return failed();
  int status = 0;
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank()) return failed();
  RPTITL(t.table(), 0, CASE, status);
  // RPTITL hands its status back directly, so the table must be marked as failed by hand; without
  // that, failed() could leave STATUS at 0.
  if (status != 0) {
    t.markFailed();
    return failed();
  }
  if (!t.blank(2)) return failed();
  // The title is already printed here, so the message appears under it and STATUS stays 0.
  if (a < 1) {
    if (!t.centred("No results have been calculated", w) || !t.blank()) failed();
    return;
  }
  if (!t.newPage()) return failed();
  if (!rows(t, key, a)) return failed();
  if (!t.blank()) failed();
}

}  // namespace kestra
