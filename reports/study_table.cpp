// The parameter-study results table.
#include "reports/study_table.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace study_table {

// Prints the table in blocks of columns, each with its own legend. RPPSTB checks its arguments
// against the stored study lists, fixes the left column m once, then has defineBlock lay out each
// block's fields and writes one row per case, with cellText choosing the form of a cell. One
// ReportTable carries the state through all blocks, so each is defined, activated and filled in
// that order. A failure or a stop by the user ends the whole table.
constexpr int kColumnStep = 13;
constexpr int kFieldWidth = 12;

// The cell text of a defined value, or empty for the field's own exponent
// form.
std::string cellText(std::string_view kind, std::string_view name, double value) {
  const auto fixed = [value](int width, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return std::string(text);
  };
  // The first match wins: kind Imp overrides the name, and a name holding both CoV- and Beta gets
  // three decimals, not four. For Imp, 12.34 becomes four blanks and 12.3.
  if (kind == "Imp") return fixed(8, 1);
  if (name.find("CoV-") != std::string_view::npos) return fixed(8, 3);
  if (name.find("Beta") != std::string_view::npos || name.find("Log") != std::string_view::npos)
    return fixed(9, 4);
  if (name.find("Skew") != std::string_view::npos || name.find("Kurt") != std::string_view::npos)
    return fixed(9, 3);
  return {};
}

// A free line with TEXT starting in column COLUMN (from 1).
std::string atColumn(int column, std::string_view text) {
  // Column 5 gives four blanks before the text. A column of 1 or less gives none, as the count is
  // held at 0 before the unsigned cast.
  return std::string(static_cast<std::size_t>(std::max(column - 1, 0)), ' ') + std::string(text);
}

bool defineBlock(ReportTable& t, std::string_view kind, int parameters, std::span<const std::string> names,
                 int m) {
  if (!t.define(1)) return false;
  const int table = t.table();
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "PARAMETER STUDY RESULTS", status);
  if (status == 0) PTTHEAD(table, kind == "Imp" ? "IMPORTANCE FACTORS" : "MAIN RESULTS", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, kFieldWidth, status);
  if (status == 0) PTRFMT(table, kFieldWidth, 5, "E", scale, status);
  int sequence = 0;
  // Numbers the fields from 1 in call order, which the cell writes in RPPSTB rely on. With m = 1,
  // fields 1, 2 and 3 start at columns 1, 14 and 27, each 12 wide with a blank column after it.
  const auto field = [&](std::string_view name, std::string_view explanation) {
    ++sequence;
    if (status == 0) PTDEFFLD(table, 1, sequence, name, explanation, "DE", status);
    if (status == 0) PTFLDPOS(table, 1, sequence, m + (sequence - 1) * kColumnStep, status);
  };
  if (parameters == 2) {
    field("Value1", "Parameter value");
    field("Value2", "Parameter value");
  } else {
    field("Value", "Parameter value");
  }
  for (const std::string& name : names) {
    const std::string_view head =
        trimBlanks(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 12)));
    field(head.empty() ? std::string_view(" ") : head, " ");
  }
  return t.check(status) && t.end();
}

}  // namespace study_table

void RPPSTB(std::string_view KIND, std::string_view OBJECT, int CASES, std::span<const std::string> NAMES,
            std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS) {
  namespace st = study_table;
  STATUS = 0;
  const int n = static_cast<int>(NAMES.size());
  if (CASES < 1 || n < 1) return;
  // The table holds CASES rows of n values; less room than that is not this
  // study's table.
  if (VALUES.size() < static_cast<std::size_t>(CASES) * NAMES.size() ||
      FLAGS.size() < static_cast<std::size_t>(CASES) * NAMES.size()) {
    STATUS = 1;
    return;
  }
  int w = 79;
  RPPRWD(w);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  if (PIRSNP(common) != CASES) {
    STATUS = 1;
    return;
  }
  const int parameters = PIRSPD();
  PTDEVPRE();
  const std::vector<double> first = resultDoubles(common, "Param Study Value");
  const std::vector<double> second =
      parameters == 2 ? resultDoubles(common, "Para2 Study Value") : std::vector<double>{};
  const std::vector<std::string> firstName = resultTexts(common, "Param Study Name", 40);
  const std::vector<std::string> secondName =
      parameters == 2 ? resultTexts(common, "Para2 Study Name", 40) : std::vector<std::string>{};
  // An empty first list would make wFirst 0, by which the row loop divides, and the names are read
  // at index 0. Both are ruled out here, before the table is defined.
  if (first.empty() || firstName.empty() || (parameters == 2 && (second.empty() || secondName.empty()))) {
    STATUS = 1;
    return;
  }
  const int valueColumns = parameters == 2 ? 2 : 1;
  // Six columns either way, 1 + 5 or 2 + 4, and 6 * 13 = 78 fits a width of 79.
  const int perBlock = parameters == 2 ? 4 : 5;
  const std::string name1(trimBlanks(firstName[0]));
  const std::string name2 = parameters == 2 ? std::string(trimBlanks(secondName[0])) : std::string();
  const int wFirst = static_cast<int>(first.size());
  // Every block is placed like the first, full one.
  const int q = std::min(perBlock, n);
  // Half the free width goes to the left. For w = 79, one parameter and two quantities, (79 - 13 -
  // 26 + 1) / 2 = 20, so the columns start at 20, 33 and 46.
  const int m = std::max(1, (w - st::kColumnStep * valueColumns - st::kColumnStep * q + 1) / 2);

  ReportTable t("PSIFTB");
  // A false return from t need not be a failure: STATUS becomes -10 only when t says it failed,
  // and otherwise stays 0.
  const auto failed = [&] {
    if (t.failed()) STATUS = -10;
  };
  for (int from = 0; from < n; from += perBlock) {
    const int count = std::min(perBlock, n - from);
    const std::span<const std::string> block =
        NAMES.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
    if (!st::defineBlock(t, KIND, parameters, block, m)) return failed();
    // Later blocks continue on the page of the first.
    if (from > 0) PTACTMOD(3);
    if (!t.activate()) return failed();
    if (from == 0) {
      int status = 0;
      if (!t.blank()) return failed();
      if (trimBlanks(OBJECT).empty())
        RPTITL(t.table(), 0, 0, status);
      else
        RPTITN(t.table(), 0, OBJECT, 0, status);
      if (status != 0) {
        // The title routines report through their own status, so t has to be told, or failed()
        // would leave STATUS at 0.
        t.markFailed();
        return failed();
      }
      const std::string study = "Parameter study  :  " + (parameters == 2 ? name1 + ", " + name2 : name1);
      if (!t.blank(2) || !t.centred(study, w) || !t.blank()) return failed();
    }
    if (!t.need(valueColumns + count + 4) || !t.blank()) return failed();
    if (parameters == 2) {
      if (!t.line(st::atColumn(m, "Value1       : " + name1)) ||
          !t.line(st::atColumn(m, "Value2       : " + name2)))
        return failed();
    } else if (!t.line(st::atColumn(m, "Value        : " + name1))) {
      return failed();
    }
    for (const std::string& name : block) {
      std::string text(79, ' ');
      RPQTXT(KIND, trimBlanks(name), text);
      std::string legend = st::atColumn(
          m, trimBlanks(std::string_view(name).substr(0, std::min<std::size_t>(name.size(), 12))));
      // Pads the name to 13 characters, the width of the value labels above, so that all colons
      // stand in one column.
      legend.resize(static_cast<std::size_t>(m - 1 + 13), ' ');
      legend += ": " + std::string(trimBlanks(text));
      if (!t.line(legend)) return failed();
    }
    if (!t.blank(2) || !t.newPage()) return failed();
    for (int k = 1; k <= CASES; ++k) {
      // The first parameter runs fastest: with three first values, case 5 takes index 4 % 3 = 1 of
      // the first list and 4 / 3 = 1 of the second.
      const std::size_t i1 = static_cast<std::size_t>((k - 1) % wFirst);
      const std::size_t i2 = static_cast<std::size_t>((k - 1) / wFirst);
      if (!t.putDouble(1, first[i1])) return failed();
      if (parameters == 2) {
        // A second list shorter than the cases say leaves the cell empty.
        if (i2 < second.size() && !t.putDouble(2, second[i2])) return failed();
      }
      for (int j = 0; j < count; ++j) {
        const int sequence = valueColumns + j + 1;
        // Rows of VALUES are n long whatever the block, so the step is n, not count: n = 7, case
        // 2, from = 5 and j = 1 give 7 + 5 + 1 = 13.
        const std::size_t at = static_cast<std::size_t>((k - 1) * n + from + j);
        const std::string_view name = trimBlanks(block[static_cast<std::size_t>(j)]);
        bool ok = true;
        if (FLAGS[at] == 0) {
          ok = t.putFreeText(sequence, "  Undefined", 1);
        } else {
          const std::string text = st::cellText(KIND, name, VALUES[at]);
          ok = text.empty() ? t.putDouble(sequence, VALUES[at]) : t.putFreeText(sequence, text, 1);
        }
        if (!ok) return failed();
      }
      if (!t.write()) return failed();
      if (ReportTable::stopped()) return;
    }
    if (!t.blank()) return failed();
  }
}

}  // namespace kestra
