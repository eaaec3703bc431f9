// The importance-factor table.
#include "reports/importance_table.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lookup.hpp"

namespace kestra {

// Prints the importance factors of a result part in falling order, followed by the members of the
// groups. RPIMPF owns the table and importanceRows fills it: it reads names, factors and standard
// deviations, defines the columns, picks the largest remaining factor until the cut is reached,
// and then uses the same working list to see which groups were left out. The heading comes from
// the analysis type and method unless the table stands by itself.
std::string_view analysisHeader() {
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  if (type == 3) return "DISTRIBUTION SIMULATION";
  if (type == 1 && method >= 3 && method <= 6) return "PROBABILITY SIMULATION";
  if ((type == 1 || type == 2 || type == 7) && (method == 1 || method == 2)) return "FORM/SORM ANALYSIS";
  return " ";
}

namespace {

// The most importance items and variables a result part is read for.
constexpr std::size_t kImportanceRoom = 2500;

// Entries past the limit are dropped in stored order, before any sorting, so a large factor stored
// beyond it does not appear.
template <typename T>
void capped(std::vector<T>& v) {
  if (v.size() > kImportanceRoom) v.resize(kImportanceRoom);
}

// Prints the table; false when the report ends (stop by the user or failure).
bool importanceRows(ReportTable& t, std::string_view key, std::string_view word, int CASE, int w) {
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  std::vector<std::string> names = resultTexts(common, "Importance", 25);
  // Analysis type 2 keeps its factors under another entry; the rest of the table is the same.
  std::vector<double> factors = resultDoubles(key, type == 2 ? "Importance Rate" : "Importance");
  std::vector<double> sd = resultDoubles(key, "Stdv(Importance)");
  capped(names);
  capped(factors);
  capped(sd);
  const int n = static_cast<int>(factors.size());
  // Without standard deviations the third column is neither defined nor filled; both places test
  // this count and must agree.
  const int m = static_cast<int>(sd.size());
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return false;
  int status = 0;
  const std::string_view header = trimBlanks(word) == "Imp" ? "IMPORTANCE FACTORS" : analysisHeader();
  int scale = 0;
  // A definition left by an earlier table is used as it stands.
  if (!exists) {
    PTTHEAD(t.table(), header, status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTCWID(t.table(), 12, status);
    if (status == 0) PTRFMT(t.table(), 10, 1, "F", scale, status);
    // Centres 34 columns with standard deviations and 23 without. At width 79 the fields start at
    // 22, 35 and 46, or at 28 and 41.
    const int first = std::max(1, m > 0 ? (w - 34) / 2 : (w - 23) / 2);
    if (status == 0)
      PTDEFFLD(t.table(), 1, 1, "Variable ", "Name of variable or group of variables", "A", status);
    if (status == 0) PTFLDPOS(t.table(), 1, 1, first, status);
    if (status == 0) PTDEFFLD(t.table(), 1, 2, "Importance", "Importance factor in percent", "DF", status);
    if (status == 0) PTFLDPOS(t.table(), 1, 2, first + 13, status);
    if (status == 0 && m > 0)
      PTDEFFLD(t.table(), 1, 3, " StDv(Imp)", "Standard deviation of importance factor", "DF", status);
    if (status == 0 && m > 0) PTFLDPOS(t.table(), 1, 3, first + 24, status);
    if (!t.check(status) || !t.end()) return false;
  }
  const bool all = trimBlanks(word) == "All";
  if (all) PTACTMOD(3);
  if (!t.activate() || !t.blank(all ? 2 : 1)) return false;
  if (trimBlanks(word) == "Imp") {
    RPTITL(t.table(), 0, CASE, status);
    if (status != 0) {
      t.markFailed();
      return false;
    }
    if (!t.blank(2)) return false;
  }
  // An empty key for part "COMMON" tells a missing result from one that merely lacks importance
  // factors.
  if (n == 0) {
    const bool noResult = trimBlanks(common).empty();
    return t.centred(
               noResult ? "No results have been calculated" : "Importance factors have not been calculated",
               w) &&
           t.blank();
  }
  // Keeps the heading with the first rows: 3 items ask for 9 lines, 40 items for 15. Longer tables
  // may break later.
  if (!t.need(std::min(n + 1, 10) + 5)) return false;
  if (t.stopped()) return false;
  if (!t.centred("Importance factors", w) || !t.blank() || !t.newPage()) return false;
  double cut = 0.0;
  DAGEDC("RES IMP CUT", cut);
  // Working copy for the selection; the rows print from the untouched factors. With 20, 55, 25 and
  // a cut of 22 the rounds print 55 and 25 and stop at 20. Of equal factors the one stored first
  // comes first.
  std::vector<double> left = factors;
  for (int round = 0; round < n; ++round) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (left[static_cast<std::size_t>(i)] > -1.0 &&
          (best < 0 || left[static_cast<std::size_t>(i)] > left[static_cast<std::size_t>(best)]))
        best = i;
    if (best < 0 || left[static_cast<std::size_t>(best)] < cut) break;
    if (!t.putText(1, textAt(names, best + 1, 25)) ||
        !t.putDouble(2, factors[static_cast<std::size_t>(best)]) ||
        (m > 0 && !t.putDouble(3, doubleAt(sd, best + 1, RESULT_UNDEFINED))) || !t.write())
      return false;
    if (t.stopped()) return false;
    // Below the -1.0 limit of the search, so a printed item cannot be picked again. The group list
    // further down also relies on this mark.
    left[static_cast<std::size_t>(best)] = -2.0;
  }
  if (!t.blank()) return false;
  std::vector<std::string> variables = resultTexts(common, "Variable Name", 12);
  std::vector<int> groups = resultInts(common, "Importance Groups");
  capped(variables);
  capped(groups);
  int groupCount = 0;
  // The highest number in use serves as the group count, so a number without members is passed
  // over later because its line stays blank.
  for (int g : groups) groupCount = std::max(groupCount, g);
  std::string line(131, ' ');
  const auto flush = [&]() {
    if (!t.need(1)) return false;
    if (t.stopped()) return false;
    if (!t.line(line)) return false;
    line.assign(131, ' ');
    return true;
  };
  for (int g = 1; g <= groupCount; ++g) {
    std::string item(131, ' ');
    STRAPPTXT(item, 0, "ImpGroup-");
    STRAPPINT(item, 0, g);
    const std::string_view itemName = trimBlanks(item);
    bool skip = false;
    // A group whose own item still holds a factor of zero or more was not printed, being below the
    // cut, so its members are not listed either.
    for (int i = 0; i < static_cast<int>(names.size()) && i < n; ++i)
      if (trimBlanks(names[static_cast<std::size_t>(i)]) == itemName &&
          left[static_cast<std::size_t>(i)] >= 0.0)
        skip = true;
    if (skip) continue;
    line.replace(0, itemName.size(), itemName);
    line[12] = ':';
    int column = 16;
    for (std::size_t v = 0; v < groups.size(); ++v) {
      if (groups[v] != g) continue;
      // Names take 13 columns from column 16 on: 16, 29, 42, 55 and 68 are used, and 81 starts a
      // new line. That makes five names a line, with continuation lines indented alike.
      if (column > 73) {
        if (!flush()) return false;
        column = 16;
      }
      const std::string name = textAt(variables, static_cast<int>(v) + 1, 12);
      line.replace(static_cast<std::size_t>(column - 1), std::string::npos, name);
      // The replacement cut off all behind the name, so the full length is restored for the next
      // one.
      line.resize(131, ' ');
      column += 13;
    }
    if (!trimBlanks(line).empty() && !flush()) return false;
  }
  if (!t.need(1)) return false;
  if (t.stopped()) return false;
  return t.blank();
}

}  // namespace

void RPIMPF(std::string_view KEY, std::string_view WORD, int CASE, int& STATUS) {
  STATUS = 0;
  int w = 79;
  RPPRWD(w);
  ReportTable t("IMPFAC");
  importanceRows(t, KEY, WORD, CASE, w);
  if (t.failed()) {
    STATUS = -10;
    return;
  }
  // Removed after a good print or a stop by the user, so that the next call can choose its heading
  // and number of columns afresh.
  t.remove();
}

}  // namespace kestra
