// The deterministic analysis report.
//
// The event lists ("EveVar", the counts, names and types) are read from the
// result's part "COMMON", where the result header stores them; the values
// of the point from the part "DETERM". The point names its variables by
// their model records ("VarNo", "TopVar") and holds the whole standard
// normal and own-space points: a variable is found by its record's name
// among the result's variables, and its values from its positions
// "Z-space coord" and "V-space coord".
#include "reports/deterministic_report.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "distributions/standard_normal.hpp"
#include "model_store/record_lookup.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"

namespace kestra {
namespace {

// Values read for one variable at most.
constexpr int kDetMaxValues = 100;

bool defineDeterministic(ReportTable& t, int w) {
  if (!t.define(1)) return false;
  const int table = t.table();
  const int m = std::max(1, (w - 75) / 2);
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "DETERMINISTIC ANALYSIS", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, 12, status);
  if (status == 0) PTRFMT(table, 16, 9, "E", scale, status);
  struct Field {
    const char* name;
    const char* text;
    const char* type;
    int column;
    int width;
    int decimals;
  };
  const Field fields[] = {
      {"Result", "Type of result", "A", m, 9, 0},
      {"Name", "Name of Event or Variable", "A", m + 13, 0, 0},
      {"Type", "Type of Event or Variable", "A", m + 26, 0, 0},
      {" Value", "Calculation point", "DE", m + 39, 0, 0},
      {"V-space", "Corresponding V-space point", "DF", m + 56, 8, 4},
      {"Prob", "Corresponding probability: DistributionFunction(Value)", "DF", m + 65, 8, 6},
  };
  for (int i = 0; i < 6 && status == 0; ++i) {
    const Field& f = fields[i];
    PTDEFFLD(table, 1, i + 1, f.name, f.text, f.type, status);
    if (status == 0) PTFLDPOS(table, 1, i + 1, f.column, status);
    if (status == 0 && f.width > 0) PTFLDFMT(table, 1, i + 1, f.width, f.decimals, status);
  }
  if (!t.check(status) || !t.end() || !t.activate()) return false;
  PTNOMEN(table, status);
  return t.check(status);
}

// "True" or "False" for an event VALUE: with RELATION 2 the event occurs
// when the value is exactly 0, otherwise when it is negative.
std::string_view eventState(double value, int relation) {
  if (relation == 2) return value == 0.0 ? "True" : "False";
  return value < 0.0 ? "True" : "False";
}

// One event row; false when the report ends.
bool eventRow(ReportTable& t, bool& first, std::string_view name, std::string_view type, double value,
              std::string_view state) {
  if (!t.putText(1, first ? "Event:" : " ") || !t.putText(2, name) || !t.putText(3, type) ||
      !t.putDouble(4, value))
    return false;
  if (!state.empty() && !t.putFreeText(6, state, 1)) return false;
  first = false;
  return t.write() && !ReportTable::stopped();
}

// The event rows; false when the report ends (stop or failure).
bool detEvents(ReportTable& t, bool summary, const std::string& part, const std::string& common) {
  const int nse = std::max(0, intAt(resultInts(common, "NSEve"), 1, 0));
  const int nce = std::max(0, intAt(resultInts(common, "NCSEve"), 1, 0));
  const std::vector<double> values = resultDoubles(part, "EveVal");
  const std::vector<std::string> cnames = resultTexts(common, "Compoun Event Name", 12);
  const std::vector<std::string> ctypes = resultTexts(common, "Compoun Event Type", 12);
  const std::vector<std::string> snames = resultTexts(common, "Single Event Name", 12);
  const int relation = intAt(resultInts(common, "Single Event Type"), 1, 0);
  bool first = true;
  const int compounds = summary ? std::min(nce, 1) : nce;
  for (int i = 1; i <= compounds; ++i) {
    const double value = doubleAt(values, nse + i, 0.0);
    const std::string type = textAt(ctypes, i, 12);
    const std::string_view kind = trimBlanks(type);
    std::string_view state;
    if (kind == "Union" || kind == "Intersection")
      state = value < 0.0 ? "True" : "False";
    else if (kind == "Single")
      state = eventState(value, relation);
    if (!eventRow(t, first, textAt(cnames, i, 12), type, value, state)) return false;
  }
  const int singles = summary ? (nce > 0 ? 0 : std::min(nse, 1)) : nse;
  for (int i = 1; i <= singles; ++i) {
    const double value = doubleAt(values, i, 0.0);
    if (!eventRow(t, first, textAt(snames, i, 12), "Single", value, eventState(value, relation)))
      return false;
  }
  return true;
}

// A variable list that cannot be read: the table goes, with a message.
void detDamaged(ReportTable& t, std::string_view what, int& STATUS) {
  t.remove();
  MSGPUT("The stored result is damaged: cannot read the list");
  MSGADDTXT(1, what);
  MSGUSE(3);
  STATUS = -10;
}

// The variable number, among the result's variables, of the model record
// RECORD (the point lists name variables by their records); 0 when the
// result holds no variable of that name.
int variableOfRecord(int record, const std::vector<std::string>& names) {
  if (record < 0) return 0;
  std::string name(12, ' ');
  PDGERN(record, name);
  const std::string_view wanted = trimBlanks(name);
  if (wanted.empty()) return 0;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (trimBlanks(names[i]) == wanted) return static_cast<int>(i) + 1;
  return 0;
}

// The rows of VARIABLE, its standard normal values from position ZFROM of
// Z; false when the report ends.
bool variableRows(ReportTable& t, bool& first, int variable, const std::string& common,
                  const std::vector<double>& z, int zFrom, const std::string& part) {
  const std::string type = textAt(resultTexts(common, "Variable Type", 12), variable, 12);
  const std::string name = textAt(resultTexts(common, "Variable Name", 25), variable, 25);
  const int d = std::clamp(intAt(resultInts(common, "Variable Dim"), variable, 0), 0, kDetMaxValues);
  const int vfrom = intAt(resultInts(common, "V-space coord"), variable, 0);
  const std::vector<double> vspace = vfrom > 0 ? resultDoubles(part, "V-space point") : std::vector<double>();
  for (int j = 1; j <= d; ++j) {
    if (j == 1) {
      if (!t.putText(1, first ? "Variable:" : " ") || !t.putText(2, name) || !t.putText(3, type))
        return false;
      first = false;
    }
    if (!t.putDouble(4, doubleAt(z, zFrom + j - 1, RESULT_UNDEFINED))) return false;
    const int at = vfrom + j - 1;
    if (vfrom > 0 && at <= static_cast<int>(vspace.size())) {
      const double v = vspace[static_cast<std::size_t>(at - 1)];
      double density = 0.0;
      double p = 0.5;
      int status = 0;
      DISSND(DISSND_DISTRIBUTION, v, density, p, status);
      if (!t.putDouble(5, v) || !t.putDouble(6, p)) return false;
    }
    if (!t.write() || ReportTable::stopped()) return false;
  }
  return true;
}

}  // namespace

void RPRDET(std::string_view WORD, int CASE, int /*COUNTER*/, int& STATUS) {
  STATUS = 0;
  int w = 79;
  RPPRWD(w);
  const std::string part = resultPartKey("DETERM", 0, 0, 0, CASE);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  const bool summary = trimBlanks(WORD) == "Sum";
  ReportTable t("DETTBL");
  const auto failed = [&] { STATUS = t.failed() ? -10 : STATUS; };
  if (!defineDeterministic(t, w) || !t.need(10)) return failed();
  if (ReportTable::stopped()) return;
  if (!t.blank(2)) return failed();
  int status = 0;
  RPTITL(t.table(), 0, CASE, status);
  if (status != 0) {
    t.markFailed();
    STATUS = -10;
    return;
  }
  if (!t.blank() || !t.newPage()) return failed();
  if (trimBlanks(textAt(resultTexts(common, "EveVar", 80), 1, 80)) == "EVENT") {
    if (!detEvents(t, summary, part, common)) return failed();
    if (summary) return;
  }
  bool first = true;
  const std::vector<std::string> names = resultTexts(common, "Variable Name", 12);
  if (summary) {
    const int top = variableOfRecord(intAt(resultInts(part, "TopVar"), 1, -1), names);
    if (top < 1) return;
    if (!variableRows(t, first, top, common, resultDoubles(part, "TopVarVal"), 1, part)) failed();
    return;
  }
  const int nvar = intAt(resultInts(part, "NVar"), 1, 0);
  if (nvar < 1) return;
  const std::vector<int> records = resultInts(part, "VarNo");
  const std::vector<double> z = resultDoubles(part, "Z-space point");
  const std::vector<int> zfrom = resultInts(common, "Z-space coord");
  if (nvar > static_cast<int>(records.size())) return detDamaged(t, "VarNo", STATUS);
  // Printed from the last entry back to the first; each variable's values
  // lie in the point from its own position in the standard normal space.
  for (int r = nvar; r >= 1; --r) {
    const int variable = variableOfRecord(records[static_cast<std::size_t>(r - 1)], names);
    if (variable < 1) return detDamaged(t, "VarNo", STATUS);
    const int from = intAt(zfrom, variable, 0);
    if (from < 1) return detDamaged(t, "Z-space coord", STATUS);
    if (!variableRows(t, first, variable, common, z, from, part)) return failed();
  }
}

}  // namespace kestra
