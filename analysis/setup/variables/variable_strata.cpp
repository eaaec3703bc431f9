// Reading the strata of a variable.
#include "analysis/setup/variables/variable_strata.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "model/records/field_handles.hpp"

namespace kestra {

namespace {
// Reads a variable's strata from one flat array of doubles in the model record into the caller's
// spans. The head of the array gives kind, weighting and two counts, and from these the code works
// out where the wanted block of values and weights starts. Nothing is copied until that block is
// known to fit both the spans and the array.
ModelField g_strata{"VARIABLE.STRATA"};
// Codes and counts are stored as doubles, hence the rounding; an element beyond the end reads as
// 0, so a short array yields "None" or a count of 0.
int code(const std::vector<double>& a, std::size_t k) {
  return k < a.size() ? static_cast<int>(std::lround(a[k])) : 0;
}
}  // namespace

void PISTRA(std::string_view option, int rec, std::string& kind, std::string& weighting, int& n,
            std::span<double> values, std::span<double> weights, int& status) {
  status = 0;
  const std::string_view o = trimBlanks(option);
  if (o != "GET" && o != "STRATA" && o != "NSTRATA") return;
  if (!pdIsRecordOf(g_strata, rec)) {
    MSGPUT("Programming error: Cannot assign strata");
    MSGPUT("to unnamed variable");
    MSGUSE(2);
    status = -1;
    return;
  }
  const std::vector<double> a = pdGetDblArray(g_strata, rec);
  kind = "None";
  weighting = code(a, 1) == 2 ? "Weighted" : "Unweighted";
  n = 0;
  if (a.empty()) return;
  const int np = std::max(code(a, 2), 0);
  const int nf = std::max(code(a, 3), 0);
  std::size_t start = 4;
  switch (code(a, 0)) {
    case 1:
      kind = "ProbStrata";
      n = np;
      break;
    case 2:
      kind = "FractStrata";
      n = nf;
      // The fractiles lie behind the nP probabilities and their nP weights: with nP 3 and nF 2
      // they start at index 10, and the array needs 14 elements.
      start = 4 + 2 * static_cast<std::size_t>(np);
      break;
    default:
      return;
  }
  // Leaving before the room check lets a caller ask for the count with empty spans and size them
  // from N.
  if (o == "NSTRATA") return;
  const int room = static_cast<int>(std::min(values.size(), weights.size()));
  // A stored count beyond the array is a damaged record, refused like a
  // shortage of room.
  if (n > room || start + 2 * static_cast<std::size_t>(n) > a.size()) {
    MSGPUT("Program Error: Not sufficient storage");
    MSGPUT("space for STRATA. Demanded");
    MSGADDINT(1, n);
    MSGADDTXT(0, ". Available:");
    MSGADDINT(1, room);
    MSGUSE(2);
    status = -1;
    return;
  }
  const auto first = a.begin() + static_cast<std::ptrdiff_t>(start);
  std::copy_n(first, n, values.begin());
  std::copy_n(first + n, n, weights.begin());
}

}  // namespace kestra
