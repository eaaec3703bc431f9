// The definition of a one-line print table of mode 1 whose fields stand at
// fixed columns from a centred first column: shared by the model reports.
#pragma once

#include <span>
#include <string_view>

#include "reports/report_support.hpp"

namespace kestra {

struct ReportField {
  std::string_view name;
  std::string_view explanation;
  std::string_view type;
  int width;
  int decimals;  // -1: the table's default format
  int offset;    // from the first column
};

// The first column of a table TOTAL characters wide in the print width W.
int reportFirstColumn(int W, int total);

// Defines TABLE (header HEADER, default widths when above 0, the fields at
// FIRST + offset) unless it is defined; activates it and prints its
// nomenclature. False after the table's failure handling.
bool defineAndActivate(ReportTable& table, std::string_view header, int first,
                       std::span<const ReportField> fields, int charWidth, int intWidth, bool realE16);

}  // namespace kestra
