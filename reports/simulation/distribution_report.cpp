// The report of a distribution analysis by simulation.
#include "reports/simulation/distribution_report.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/fortran_format.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "reports/sensitivity_tables.hpp"
#include "reports/simulation/distribution_statistics.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// The only method number for which the "All" report prints a table of intermediate moments.
constexpr int kMonteCarlo = 6;

// Coordinates a report takes work arrays for; a stored count beyond it is a
// damaged result.
constexpr int kMaxCoordinates = 100000;

// The width of a coordinate's name.
constexpr int kCoordinateNameWidth = 25;

// The moments start as undefined, so one that is not filled in prints as "Undefined" and not as a
// plausible zero.
struct Moments {
  double mean = RESULT_UNDEFINED, sd = RESULT_UNDEFINED, skew = RESULT_UNDEFINED, kurt = RESULT_UNDEFINED;
};

// The replacement text is padded to 12 characters, the width of the number, so that the text after
// it on the line stays in its column.
std::string e12(double value) { return RSISUN(value) ? " Undefined  " : fortranE(value, 12, 5, 0, 1); }
// For the last value of a line, where nothing follows that would need the padding.
std::string e12OrShort(double value) { return RSISUN(value) ? " Undefined" : fortranE(value, 12, 5, 0, 1); }

// Table "MDTBL " of the intermediate moments, defined afresh and activated.
bool defineTable(ReportTable& t, std::string_view word, int method, int w) {
  if (!t.define(1)) return false;
  const int table = t.table();
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "DISTRIBUTION SIMULATION", status);
  // The second heading line appears only for the summary.
  if (status == 0 && word == "Sum") PTTHEAD(table, "SUMMARY TABLE", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTIWID(table, 6, status);
  if (status == 0) PTRFMT(table, 12, 5, "E", scale, status);
  // The row is 52 columns wide: Kurtosis starts at offset 43 and takes 9. At w = 79 the first
  // field starts in column 13.
  const int c = std::max(1, (w - 52) / 2);
  // Here advance is the offset from the first column, not the step to the next field. The offsets
  // leave one blank between columns: 6 digits then offset 7, 12 more then 20, 12 more then 33, 9
  // more then 43.
  struct Field {
    const char* name;
    const char* text;
    const char* type;
    int advance, width, decimals;
  };
  const Field fields[] = {
      {"NoSim", "Number of simulations", "I", 0, 0, 0},
      {"Mean", "Mean value", "DE", 7, 0, 0},
      {"Standard-Dev", "Standard deviation", "DE", 20, 12, 6},
      {"Skewness", "Skewness", "DF", 33, 9, 4},
      {"Kurtosis", "Kurtosis", "DF", 43, 9, 4},
  };
  for (int i = 0; i < 5 && status == 0; ++i) {
    const Field& f = fields[i];
    PTDEFFLD(table, 1, i + 1, f.name, f.text, f.type, status);
    if (status == 0) PTFLDPOS(table, 1, i + 1, c + f.advance, status);
    if (status == 0 && f.width > 0) PTFLDFMT(table, 1, i + 1, f.width, f.decimals, status);
  }
  if (!t.check(status) || !t.end() || !t.activate()) return false;
  // Rows of moments are written only in this case, so only here does the table need its options
  // and nomenclature. Otherwise it just carries lines of text.
  if (word == "All" && method == kMonteCarlo) {
    PTTABOPT(table, true, true, status);
    if (status == 0) PTNOMEN(table, status);
    return t.check(status);
  }
  return true;
}

// The title box and "Final results after N simulations"; false when the
// report ends (no simulations, a failure).
bool finalHeading(ReportTable& t, int CASE, int n, int w) {
  int status = 0;
  if (!t.blank()) return false;
  RPTITL(t.table(), 0, CASE, status);
  // RPTITL returns its own status; marking the table makes the caller's failed() report it.
  if (status != 0) {
    t.markFailed();
    return false;
  }
  if (!t.blank(2)) return false;
  // The message follows the titles, and false then ends the report. Since the table has not
  // failed, the caller's STATUS stays 0.
  if (n == 0) return t.centred("No simulations has been done", w) && false;
  // The fixed text fills the first 20 characters and the count starts at position 21, as in "Final
  // results after 500 simulations".
  std::string line(79, ' ');
  line.replace(0, 20, "Final results after ");
  RPPTIN(line, 21, 79, "L", n);
  STRAPPTXT(line, 1, "simulations");
  return t.centred(trimBlanks(line), w) && t.blank();
}

// The mean and deviation lines of one coordinate.
bool momentLines(ReportTable& t, const Moments& m, int w) {
  // Both labels on the left are 13 characters long and both left values 12, so Skewness and
  // Kurtosis stand under each other.
  const std::string mean = "Mean        : " + e12(m.mean) + "    Skewness: " + e12OrShort(m.skew);
  const std::string sd = "Standard-Dev: " + e12(m.sd) + "    Kurtosis: " + e12OrShort(m.kurt);
  return t.centred(mean, w) && t.centred(sd, w);
}

// Heading of one coordinate, indented by 13 blanks: the name U1 gives "U1:" after them.
std::string nameLine(std::string_view name) {
  return std::string(13, ' ') + std::string(trimBlanks(name)) + ":";
}

// One intermediate row; false when the report ends.
bool momentRow(ReportTable& t, int nsim, const Moments& m) {
  // The replacement texts match the widths of their fields: 12 characters for the mean and
  // deviation, 9 for skewness and kurtosis.
  const auto value = [&](int seq, double v, std::string_view undefined) {
    return RSISUN(v) ? t.putFreeText(seq, undefined, 1) : t.putDouble(seq, v);
  };
  return t.putInt(1, nsim) && value(2, m.mean, "Undefined   ") && value(3, m.sd, "Undefined   ") &&
         value(4, m.skew, "Undefined") && value(5, m.kurt, "Undefined") && t.write();
}

// The four sensitivity tables of the moments M; SINGLE for an object of one
// coordinate. False when the report ends.
bool sensitivityTables(std::string_view key, std::string_view word, std::string_view object, int coord,
                       int CASE, bool single, const Moments& m, int& STATUS) {
  struct Measure {
    const char* list;
    const char* column;
    const char* text;
    double value;
  };
  // The list names are the keys under which the derivatives are stored, and the texts also steer
  // the number format: the first two are among the measures eForm accepts. The value is shown in
  // the title line of its table.
  const Measure measures[] = {
      {"Sens Mean", "dMean/dPar", "Mean", m.mean},
      {"Sens Standard Dev", "dStDv/dPar", "Standard Deviation", m.sd},
      {"Sens Skewness", "dSkew/dPar", "Skewness", m.skew},
      {"Sens Kurtosis", "dKurt/dPar", "Kurtosis", m.kurt},
  };
  for (int i = 0; i < 4; ++i) {
    // Within "All" the tables continue under the analysis's header. For "Sen" the first table
    // prints the titles and the other three follow with -1, so the title box appears once per
    // coordinate.
    const int mode = word == "All" ? 1 : i == 0 ? 0 : -1;
    const Measure& s = measures[i];
    // The blank deviation list and column name leave out the deviation column.
    if (single)
      RPSENS(key, mode, CASE, s.list, " ", s.column, " ", s.text, s.value, STATUS);
    else
      RPSENI(key, mode, object, coord, CASE, s.list, " ", s.column, " ", s.text, s.value, STATUS);
    // A failure or a stop by the user skips the remaining measures, and the false result makes the
    // caller drop its remaining coordinates too.
    if (STATUS < 0 || ReportTable::stopped()) return false;
  }
  return true;
}

// A list shorter than the coordinate count gives undefined moments for the coordinates it lacks.
double listValue(const std::vector<double>& v, int position) {
  return doubleAt(v, position, RESULT_UNDEFINED);
}

// The part key of the current result's analysis for case CASE.
std::string analysisKey(int type, int method, int CASE) {
  // The type and method are first turned into an analysis identifier, which together with the
  // result name and case finds the part key. Both strings are given their full size in blanks
  // before the calls.
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  std::string key(6, ' ');
  PIFIRI(currentResultName(), id, 0, "", 0, 0, CASE, key);
  return key;
}

}  // namespace

// "Sum" prints the final moments, "Sen" the sensitivity tables, and "All" both, with the
// intermediate moments (for method 6) and RPEMPD between them. Summaries of several results share
// one table, so the call with COUNTER 0 has to come first. STATUS is -2 for this report's own
// failures, while a sensitivity table can leave -10.
void RPDSIM(std::string_view WORD, std::string_view COORDINATE, int CASE, int COUNTER, int& STATUS) {
  STATUS = 0;
  const std::string_view word = trimBlanks(WORD);
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int w = 79;
  RPPRWD(w);
  if ((word == "Sum" && COUNTER == 0) || word != "Sum") PTDEVPRE();
  const std::string key = analysisKey(type, method, CASE);
  ReportTable t("MDTBL ");
  // A print failure of this report's own table ends it with -2.
  const auto failed = [&] {
    // Called at each early end. An end without a print failure, such as a result with no
    // simulations, leaves STATUS as it was.
    if (t.failed()) STATUS = -2;
  };
  // Later calls of a summary take the other branch and only activate the table that the first call
  // defined.
  if (((word == "Sum" || word == "Sen") && COUNTER == 0) || word == "All") {
    if (!defineTable(t, word, method, w)) return failed();
  } else if (word == "Sum" && !t.activate()) {
    return failed();
  }

  const int ncoord = PIRSNC(CASE);
  // This check has to come before the arrays below are sized by ncoord. It also guarantees that
  // numbers[0] exists.
  if (ncoord < 1 || ncoord > kMaxCoordinates) {
    MSGPUT("The stored result is damaged: number of coordinates:");
    MSGADDINT(1, ncoord);
    MSGUSE(3);
    STATUS = -2;
    return;
  }
  // Coordinate numbers from 1, in stored order. A blank COORDINATE takes all of them and a name
  // takes at most one. If none is chosen, the heading is still printed but no coordinate follows.
  std::vector<int> selected;
  if (trimBlanks(COORDINATE).empty()) {
    for (int c = 1; c <= ncoord; ++c) selected.push_back(c);
  } else {
    const std::string names[] = {std::string(COORDINATE.substr(0, kCoordinateNameWidth))};
    std::vector<int> numbers(static_cast<std::size_t>(ncoord), 0);
    int status = 0;
    PIRSCS(CASE, names, ncoord, numbers, status);
    // A name that matches no coordinate of the object chooses none.
    if (numbers[0] >= 1 && numbers[0] <= ncoord) selected.push_back(numbers[0]);
  }
  int intermediate = 0;
  DAGEIC("RES INTM SIM", intermediate);
  // A missing count reads as 0, which finalHeading turns into its "No simulations" text.
  const int n = intAt(resultInts(key, "Number of Sim"), 1, 0);
  const std::vector<double> means = resultDoubles(key, "Mean");
  const std::vector<double> sds = resultDoubles(key, "Standard Dev");
  const std::vector<double> skews = resultDoubles(key, "Skewness");
  const std::vector<double> kurts = resultDoubles(key, "Kurtosis");
  // Holds every coordinate, not just the selected ones, so that number c is always found at index
  // c - 1.
  std::vector<Moments> moments(static_cast<std::size_t>(ncoord));
  for (int c = 1; c <= ncoord; ++c)
    moments[static_cast<std::size_t>(c - 1)] = {listValue(means, c), listValue(sds, c), listValue(skews, c),
                                                listValue(kurts, c)};
  std::string object(12, ' ');
  // The names are given their number and width in advance, as PIRSCN fills them in place.
  std::vector<std::string> names(static_cast<std::size_t>(ncoord),
                                 std::string(static_cast<std::size_t>(kCoordinateNameWidth), ' '));
  int status = 0;
  PIRSCN(CASE, object, names, status);
  const auto nameOf = [&](int c) { return names[static_cast<std::size_t>(c - 1)]; };
  const auto momentsOf = [&](int c) { return moments[static_cast<std::size_t>(c - 1)]; };

  if (word == "Sum" || word == "All") {
    if (!finalHeading(t, CASE, n, w)) return failed();
    for (const int c : selected) {
      if (!t.line(nameLine(nameOf(c))) || !t.blank() || !momentLines(t, momentsOf(c), w) || !t.blank(2))
        return failed();
    }
  }
  if (word == "All") {
    if (method == kMonteCarlo) {
      if (!t.centred("Intermediate simulation results:", w)) return failed();
      for (std::size_t i = 0; i < selected.size(); ++i) {
        const int c = selected[i];
        // RPEMPD has run since the previous coordinate's rows, so the table is activated again
        // before more rows go into it.
        if (i > 0 && !t.activate()) return failed();
        if (!t.blank() || !t.line(nameLine(nameOf(c))) || !t.blank() || !t.newPage()) return failed();
        for (int j = 1; j <= intermediate; ++j) {
          int nsim = 0;
          Moments m;
          int st = 0;
          RPINTD(key, ncoord, c, intermediate, j, n, nsim, m.mean, m.sd, m.skew, m.kurt, st);
          // A point that cannot be given is left out and the next one is tried. The separate st
          // keeps this from reaching STATUS.
          if (st != 0) continue;
          if (!momentRow(t, nsim, m)) return failed();
          // A stop by the user ends the whole report, not just this coordinate, and is not counted
          // as a failure.
          if (ReportTable::stopped()) return;
        }
        RPEMPD(key, ncoord, c, STATUS);
        if (ReportTable::stopped()) return;
      }
    } else {
      // Other methods have no intermediate table, so each coordinate goes straight to RPEMPD.
      for (const int c : selected) {
        RPEMPD(key, ncoord, c, STATUS);
        if (ReportTable::stopped()) return;
      }
    }
  }
  if (word == "Sen" || word == "All") {
    // COORDINATE serves as the object name in the titles. When it is blank the titles keep the
    // result's own object name, even though each pass covers a single coordinate.
    for (const int c : selected)
      if (!sensitivityTables(key, word, COORDINATE, c, CASE, false, momentsOf(c), STATUS)) return;
  }
  // The blank line separates this summary from the next one in the same table.
  if (word == "Sum" && !t.blank()) failed();
}

// The form for an object with one coordinate: it takes the first value of each list, prints no
// coordinate name and needs no coordinate count. Its own print failures give -10, where RPDSIM
// gives -2.
void RPDSI1(std::string_view WORD, int CASE, int COUNTER, int& STATUS) {
  STATUS = 0;
  const std::string_view word = trimBlanks(WORD);
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int w = 79;
  RPPRWD(w);
  if ((word == "Sum" && COUNTER == 0) || word != "Sum") PTDEVPRE();
  const std::string key = analysisKey(type, method, CASE);
  ReportTable t("MDTBL ");
  const auto failed = [&] {
    if (t.failed()) STATUS = -10;
  };
  // Unlike in RPDSIM, "Sen" defines no moments table here; its sensitivity tables define their
  // own.
  if ((word == "Sum" && COUNTER == 0) || word == "All") {
    if (!defineTable(t, word, method, w)) return failed();
  } else if (word == "Sum" && !t.activate()) {
    return failed();
  }
  int intermediate = 0;
  DAGEIC("RES INTM SIM", intermediate);
  const int n = intAt(resultInts(key, "Number of Sim"), 1, 0);
  // The analysis writes both counts together; without the second the run's
  // own count is the total.
  const int nc = intAt(resultInts(key, "Number of Cond Sim"), 1, n);
  const Moments m = {firstDouble(key, "Mean"), firstDouble(key, "Standard Dev"), firstDouble(key, "Skewness"),
                     firstDouble(key, "Kurtosis")};

  if (word == "Sum" || word == "All") {
    if (!finalHeading(t, CASE, n, w) || !momentLines(t, m, w) || !t.blank(2)) return failed();
  }
  if (word == "All" && method == kMonteCarlo) {
    if (!t.centred("Intermediate simulation results:", w) || !t.blank() || !t.newPage()) return failed();
    // Each point is worked out against nc, not against the n shown in the heading. The two differ
    // when the analysis stored a separate conditional count.
    for (int j = 1; j <= intermediate; ++j) {
      int nsim = 0;
      Moments r;
      RPINT1(key, intermediate, j, nc, nsim, r.mean, r.sd, r.skew, r.kurt, STATUS);
      // STATUS itself takes the result of each point here, which is why it is cleared after the
      // loop.
      if (STATUS != 0) continue;
      if (!momentRow(t, nsim, r)) return failed();
      if (ReportTable::stopped()) return;
    }
    // A point the stored values cannot give is left out; it does not fail
    // the report.
    STATUS = 0;
  }
  // Outside the method test above, so RPEMP1 runs for every method.
  if (word == "All") {
    RPEMP1(key, STATUS);
    if (ReportTable::stopped()) return;
  }
  if (word == "Sen" || word == "All") {
    // With single set to true, the blank object and the coordinate 1 are not used.
    if (!sensitivityTables(key, word, " ", 1, CASE, true, m, STATUS)) return;
  }
  if (word == "Sum" && !t.blank()) failed();
}

}  // namespace kestra
