// The parameter study as the analysis settings assign it: one or two study
// quantities (a fixed variable, or one parameter of a variable's
// distribution), each with the values it runs through.
#include <string>
#include <vector>

#include "app/reports/model_reports.hpp"
#include "app/reports/report_fields.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

const ReportField kFields[] = {
    {"Variable", "Name of the variable", "A", 12, -1, 0},
    {"Parameter", "Name of parameter if not a fixed variable", "A", 12, -1, 13},
    {"Number", "Number of values specified", "I", 6, -1, 26},
    {"Value", "Values specified for parameter study", "DE", 16, 9, 33},
};

std::string setting(std::string_view key) {
  std::string text(12, ' ');
  DAGETC(key, text);
  return std::string(trimBlanks(text));
}

struct Quantity {
  std::string variable;
  std::string parameter;
  int first = 0;  // position of its first value in the shared list, from 0
  int count = 0;
};

}  // namespace

void RPPAST(int& ISTAT) {
  ISTAT = 0;
  int W = 79;
  RPPRWD(W);
  const std::string first = setting("PST VAR NAME");
  if (first.empty()) {
    MSGPUT("No parameter study defined");
    MSGUSE(102);
    return;
  }
  const std::string second = setting("PS2 VAR NAME");
  std::vector<Quantity> quantities{{first, setting("PST PAR NAME")}};
  if (!second.empty()) quantities.push_back({second, setting("PS2 PAR NAME")});
  for (Quantity& q : quantities)
    if (q.parameter.empty()) q.parameter = "Constant";

  // Both lists share one list of 820 values: the second one goes into the
  // places the first left.
  std::vector<double> values(kReportListRoom);
  int n = 0, status = 0;
  DAGEDA("PARAMETER STUDY", 1, n, values, status);
  if (status != 0) return void(ISTAT = status);
  quantities[0].count = n;
  if (quantities.size() == 2) {
    int n2 = 0;
    DAGEDA("PARAMETR2 STUDY", 1, n2, std::span<double>(values).subspan(static_cast<std::size_t>(n)), status);
    if (status != 0) return void(ISTAT = status);
    quantities[1].first = n;
    quantities[1].count = n2;
  }

  PTDEVPRE();
  ReportTable table("DEFPST");
  if (!defineAndActivate(table, "DEFINITION OF PARAMETER STUDY", reportFirstColumn(W, 49), kFields, 12, 6,
                         true) ||
      !table.blank(2))
    return void(ISTAT = -10);
  const std::vector<std::string> box{"Assigned parameter study"};
  RPBOXT(table.table(), box, status);
  if (status != 0) return void(ISTAT = -10);
  if (!table.blank(2) || !table.newPage()) return void(ISTAT = -10);
  if (ReportTable::stopped()) return;

  for (const Quantity& q : quantities) {
    for (int i = 0; i < q.count; ++i) {
      bool ok = true;
      if (i == 0)
        ok = table.putText(1, q.variable) && table.putText(2, q.parameter) && table.putInt(3, q.count);
      if (!ok || !table.putDouble(4, values[static_cast<std::size_t>(q.first + i)]) || !table.write())
        return void(ISTAT = -10);
      if (ReportTable::stopped()) return;
    }
  }
  if (!table.blank()) ISTAT = -10;
}

}  // namespace kestra
