// Debug lines and titled vectors of the optimisers' printed output.
#include "optimisers/debug_lines.hpp"

#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

#include <algorithm>
#include <cstddef>

namespace kestra {

// Every line goes through one routine that cuts the text to the debug line width, trims blanks and
// passes the result to the writer, or to the message layer if the writer is empty. The vector
// routine builds its title, heads and rows as strings and sends them the same way. Rows wider than
// the debug line therefore lose their tail.
void writeDebugLine(const DebugLineWriter& writer, std::string_view text) {
  std::string_view line = trimBlanks(text.substr(0, std::min<std::size_t>(text.size(), DEBUG_LINE_WIDTH)));
  if (writer) {
    writer(line);
    return;
  }
  // One message line, then the end of the message as information.
  AppMsgLine(-1, -1, line);
  AppMsgLine(0, -1, " ");
}

void writeDebugVector(const DebugLineWriter& writer, int kind, std::string_view title, int n,
                      std::span<const double> x, int incx, int width) {
  writeDebugLine(writer, title);
  int fw = 18;
  std::string_view head = "     I    VALUE   ";
  if (kind == 2) {
    fw = 30;
    head = "     I          VALUE         ";
  } else if (kind == 3) {
    fw = 16;
    head = "     I    VALUE ";
  }
  // At least one field per row, even when width is below fw; width 79 at fw 18 gives 4 fields, 72
  // characters.
  int nc = std::max(1, width / fw);
  writeDebugLine(writer, "");
  std::string line;
  for (int i = 0; i < std::min(nc, n); ++i) line += head;
  writeDebugLine(writer, line);
  if (n <= 0) {
    writeDebugLine(writer, "");
    return;
  }
  numerics_detail::requireVector(x.size(), n, incx, "writeDebugVector");
  for (int first = 1; first <= n; first += nc) {
    line.clear();
    for (int i = first; i <= std::min(first + nc - 1, n); ++i) {
      // The printed index i is 1-based while x is 0-based: with incx 2, element 3 is x[4].
      double v = x[static_cast<std::size_t>((i - 1) * incx)];
      line += " " + fortranI(i, 5) + "  ";
      if (kind == 2) {
        line += fortranD(v, 22, 15, 1);
      } else if (kind == 3) {
        line += fortranF(v, 8, 4);
      } else {
        line += fortranD(v, 10, 3, 1);
      }
    }
    writeDebugLine(writer, line);
  }
}

}  // namespace kestra
