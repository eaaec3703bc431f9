// Debug lines, vectors and matrices of an analysis.
#include "analysis/debug/debug_output.hpp"
#include "work_areas/variable_descriptor.hpp"

#include <algorithm>

#include "work_areas/analysis_options.hpp"
#include "optimisers/debug_lines.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "results/results.hpp"
#include "numerics/linear_algebra/array_checks.hpp"

namespace kestra {
namespace {

// Writes one line through DBGLIN.
void debugLine(std::string_view line) {
  std::string text(line);
  DBGLIN(text);
}

// The layout of one matrix kind: head field, element field.
struct MatrixKind {
  int columnWidth;  // one blank and the element
  int maxColumns;   // what a 132-character line holds
};

MatrixKind matrixKind(int kind) {
  // With the 6 characters of the row number in front, full lines come to 6 + 14·9 = 132, 6 + 5·23
  // = 121 and 6 + 11·11 = 127 characters.
  if (kind == kDebugFixed) return {9, 14};
  if (kind == kDebugPrecise) return {23, 5};
  return {11, 11};
}

// Each head is as wide as the element field below it (9, 23 or 11), which keeps the column numbers
// above their columns.
std::string matrixHead(int kind, int j) {
  if (kind == kDebugFixed) return " " + fortranI(j, 4) + std::string(4, ' ');
  if (kind == kDebugPrecise) return " " + fortranI(j, 7) + std::string(15, ' ');
  return " " + fortranI(j, 5) + std::string(5, ' ');
}

std::string matrixElement(int kind, double v) {
  if (kind == kDebugFixed) return " " + fortranF(v, 8, 4);
  if (kind == kDebugPrecise) return " " + fortranD(v, 22, 15, 1);
  return " " + fortranD(v, 10, 3, 1);
}

}  // namespace

int GTCXDB(int c) {
  switch (c) {
    case ANCTX::GLOBAL:
      return GTIOPT("GBDBGP");
    case ANCTX::SYSTEM:
      return CXACTV(1, 0) ? GTIOPT("SYDBGP") : GTIOPT("DEBUGP");
    case ANCTX::GENERATED:
      return GTIOPT("GDDBGP");
    default:
      return 0;
  }
}

void DBGLIN(std::string& text) {
  if (GTIOPT("STORES") != 0) {
    const std::string_view line = trimBlanks(text);
    std::string history(line.substr(0, std::min<std::size_t>(line.size(), DEBUG_LINE_WIDTH)));
    history.resize(DEBUG_LINE_WIDTH, ' ');
    PIHIST("ADD", history);
    // The screen gets the whole trimmed line, not the cut and padded history copy.
    if (GTIOPT("DBGSCR") == 1) {
      // One message line, then the end of the message as information.
      AppMsgLine(-1, -1, line);
      AppMsgLine(0, -1, " ");
    }
  }
  // Blanking comes last because LINE is a view into TEXT; it is done even when STORES is 0, so the
  // caller's buffer is ready either way.
  std::fill(text.begin(), text.end(), ' ');
}

void DBGVEC(int kind, std::string_view title, int n, std::span<const double> x, int incx, int width) {
  writeDebugVector(debugLine, kind, title, n, x, incx, width);
}

void MATPRT(int kind, std::string_view title, int lda, int m, int n, std::span<const double> a, int width) {
  debugLine("");
  debugLine(title);
  // Without columns the blank line and the title still come out, and A is not checked.
  if (n <= 0) return;
  numerics_detail::requireMatrix(a.size(), m, n, lda, "MATPRT");
  const MatrixKind k = matrixKind(kind);
  // The 6 is the row number field. WIDTH 79 leaves 73 characters: 8 columns of kind 3, 3 of kind
  // 2, 6 of the others.
  const int nb = std::clamp((width - 6) / k.columnWidth, 1, k.maxColumns);
  for (int b = 1; b <= n / nb + 1; ++b) {
    const int first = (b - 1) * nb + 1;
    const int last = std::min(n, b * nb);
    // The block count is one too high when N is a multiple of NB: N = 12 with NB = 6 gives a third
    // block from 13 to 12, which is skipped here.
    if (last < first) continue;
    std::string line(6, ' ');
    for (int j = first; j <= last; ++j) line += matrixHead(kind, j);
    debugLine(line);
    for (int i = 1; i <= m; ++i) {
      line = " " + fortranI(i, 5);
      for (int j = first; j <= last; ++j) line += matrixElement(kind, a[numerics_detail::at(i, j, lda)]);
      debugLine(line);
    }
    debugLine("");
  }
}

}  // namespace kestra
