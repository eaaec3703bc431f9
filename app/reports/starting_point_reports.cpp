// The starting points of the design-point search as the Print Starting Point
// dialog prints them: per variable the value of each coordinate, per single
// event the value of each variable coordinate assigned to it; a coordinate
// without a value of its own starts from the search's default.
#include <string>
#include <vector>

#include "app/reports/model_reports.hpp"
#include "app/reports/report_fields.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "model/object_queries.hpp"
#include "model/settings_queries.hpp"
#include "model/variables/starting_points.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Prints one table of starting points, for variables through RPVSTP or for single events through
// RPESTP. Both let head define the table and print its box, then read each name's coordinates into
// Entry records and hand them to rows. A name whose data cannot be read is reported by skipped and
// counted in IERR, and the loop goes on. When head or rows returns false the report is over, with
// IERR already holding -10 for a failure or the count so far for a stop.
constexpr std::string_view kHeader = "STARTING POINTS FORM-SORM";
constexpr std::string_view kDefault = " Default";

// The last field ends at 32 + 16 = 48, the total RPVSTP passes to head for centring. A changed
// width or offset needs that number changed too.
const ReportField kVariableFields[] = {
    {"Variable", "Name of the variable", "A", 12, -1, 0},
    {"Type", "Type of variable", "A", 12, -1, 13},
    {"Coord", "Coordinate", "I", 5, -1, 26},
    {"Value", "Starting point value", "DE", 16, 9, 32},
};
// These fields end at 44 + 16 = 60, the total RPESTP passes to head.
const ReportField kEventFields[] = {
    {"Event", "Name of the event", "A", 12, -1, 0},
    {"Type", "Type of event", "A", 12, -1, 13},
    {"Variable", "Variable assigned a start point", "A", 17, -1, 26},
    {"Value", "Starting point value", "DE", 16, 9, 44},
};

// One coordinate's row beyond the name and type.
struct Entry {
  std::string variable;  // events: the display name
  int coord = 0;         // variables: 0 leaves the field empty
  bool specified = false;
  double value = 0.0;
};

// The type is read into a blank field of 12, the width of the Type column, and trimmed only after
// its capitals are adjusted.
std::string initialCapitals(std::string_view category, std::string_view name) {
  std::string type(12, ' ');
  PIGETY(category, name, type);
  STRADJUST(type, "Initial");
  return std::string(trimBlanks(type));
}

// The dollar signs hold the place of the name, so MSGFLDTXT has to follow the first MSGPUT
// directly, before the second line is put.
void skipped(std::string_view what, std::string_view name) {
  MSGPUT(std::string("Error detected for ") + std::string(what) + " $$$$$$$$$$$$");
  MSGFLDTXT(name);
  MSGPUT(std::string("Print for this ") + std::string(what) + " is skipped");
  MSGUSE(1);
}

// The table's head: nomenclature, the box, page control. False when the
// report ends (stopped or failed; IERR set for a failure).
bool head(ReportTable& table, std::span<const ReportField> fields, int total, int& IERR) {
  int W = 79;
  RPPRWD(W);
  PTDEVPRE();
  if (!defineAndActivate(table, kHeader, reportFirstColumn(W, total), fields, 12, 0, false)) {
    IERR = -10;
    return false;
  }
  const std::vector<std::string> box{"Starting Points for FORM-SORM optimization"};
  if (!table.blank(2)) return IERR = -10, false;
  int status = 0;
  RPBOXT(table.table(), box, status);
  if (status != 0) {
    table.markFailed();
    IERR = -10;
    return false;
  }
  if (!table.blank(2) || !table.newPage()) return IERR = -10, false;
  return !ReportTable::stopped();
}

// Rows of one object; false when the report ends.
bool rows(ReportTable& table, bool events, std::string_view name, std::string_view type,
          const std::vector<Entry>& entries, int& IERR) {
  // Asks for room for all the rows and two lines more before the first is written, to keep an
  // object's rows together. An object without entries asks for 3.
  if (!table.need(entries.empty() ? 3 : static_cast<int>(entries.size()) + 2)) return IERR = -10, false;
  if (ReportTable::stopped()) return false;
  // Put once, before the loop, so name and type stand on the object's first row only. Without
  // entries that row is written alone.
  if (!table.putText(1, name) || !table.putText(2, type)) return IERR = -10, false;
  if (entries.empty()) {
    if (!table.write()) return IERR = -10, false;
    return !ReportTable::stopped();
  }
  for (const Entry& e : entries) {
    bool ok = true;
    if (events)
      ok = table.putText(3, e.variable);
    else if (e.coord > 0)
      ok = table.putInt(3, e.coord);
    // A coordinate without its own value gets a text in the numeric column, which is why it goes
    // through putFreeText and not putDouble.
    ok = ok && (e.specified ? table.putDouble(4, e.value) : table.putFreeText(4, kDefault, 1));
    if (!ok || !table.write()) return IERR = -10, false;
    if (ReportTable::stopped()) return false;
  }
  return true;
}

}  // namespace

void RPVSTP(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  ReportTable table("STPVAR");
  if (!head(table, kVariableFields, 48, IERR)) return;
  // An empty list still prints the heading and box, closed by a blank line, and leaves IERR at 0.
  if (NAMES.empty()) {
    if (!table.blank()) IERR = -10;
    return;
  }
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!table.blank()) return void(IERR = -10);
    int dim = 0, status = 0;
    // The arrays are made anew for each name, so no value of the previous variable can show up in
    // this one.
    std::vector<int> flags(kReportListRoom);
    std::vector<double> values(kReportListRoom);
    PIFLVS(name, dim, flags, values, status);
    // The count is tested against the capacity before any array element is read, since it bounds
    // the loop below.
    if (status != 0 || dim < 0 || dim > kReportListRoom) {
      skipped("variable", name);
      ++IERR;
      continue;
    }
    std::vector<Entry> entries;
    // Three coordinates are numbered 1, 2, 3. A single one gets 0, which rows takes as a sign to
    // leave the Coord field empty.
    for (int i = 0; i < dim; ++i)  // coordinates are numbered from 1
      entries.push_back({"", dim >= 2 ? i + 1 : 0, flags[i] == 1, values[i]});
    if (!rows(table, false, name, initialCapitals("VARIABLE", name), entries, IERR)) return;
  }
  if (!table.blank()) IERR = -10;
}

void RPESTP(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  ReportTable table("STPEVE");
  if (!head(table, kEventFields, 60, IERR)) return;
  if (NAMES.empty()) {
    if (!table.blank()) IERR = -10;
    return;
  }
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!table.blank()) return void(IERR = -10);
    int n = 0, status = 0;
    std::vector<std::string> names(kReportListRoom, std::string(12, ' '));
    std::vector<int> coords(kReportListRoom), flags(kReportListRoom);
    std::vector<double> values(kReportListRoom);
    PIFLSP(name, n, names, coords, flags, values, status);
    if (status != 0 || n < 0 || n > kReportListRoom) {
      skipped("event", name);
      ++IERR;
      continue;
    }
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i) {
      // The display name is built from variable and coordinate number in a field of 17, the width
      // of the event table's Variable column. The number is stored in the entry as well, but rows
      // prints only the display name for events.
      std::string display(17, ' ');
      PIVRCN(trimBlanks(names[i]), coords[i], 0.0, display);
      entries.push_back({std::string(trimBlanks(display)), coords[i], flags[i] == 1, values[i]});
    }
    if (!rows(table, true, name, initialCapitals("EVENT", name), entries, IERR)) return;
  }
  if (!table.blank()) IERR = -10;
}

}  // namespace kestra
