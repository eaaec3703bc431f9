// Argument checks of the numerical library's array routines (see the header).
#include "numerics/linear_algebra/array_checks.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/messages/abort.hpp"
#include "numerics/numerical_stop.hpp"
#include "platform/units.hpp"

namespace kestra::numerics_detail {

namespace {
// Computes how many words a strided vector or column-major matrix occupies, compares that with the
// span's size, and on a shortfall writes one line to the output unit, prints a walkback and stops.
constexpr int kOutputUnit = 6;
}

std::size_t stridedExtent(int n, int inc) {
  if (n <= 0) {
    return 0;
  }
  // Widened before negating, because the most negative int has no positive counterpart. n = 4 with
  // inc = -3 spans 10 words.
  const std::int64_t step = inc < 0 ? -static_cast<std::int64_t>(inc) : inc;
  return static_cast<std::size_t>(1 + static_cast<std::int64_t>(n - 1) * step);
}

void requireVector(std::size_t size, int n, int inc, std::string_view routine) {
  if (stridedExtent(n, inc) > size) {
    stopOnMisuse(routine, "vector shorter than its count and increment require");
  }
}

void requireMatrix(std::size_t size, int rows, int cols, int ld, std::string_view routine) {
  if (rows <= 0 || cols <= 0) {
    return;
  }
  if (ld < rows) {
    stopOnMisuse(routine, "leading dimension smaller than the number of rows");
  }
  // The last column needs only its rows, not a full ld: 3 rows, 4 columns and ld = 5 need 18
  // words.
  const std::int64_t need = static_cast<std::int64_t>(cols - 1) * ld + rows;
  if (static_cast<std::uint64_t>(need) > size) {
    stopOnMisuse(routine, "matrix array shorter than its dimensions require");
  }
}

void stopOnMisuse(std::string_view routine, std::string_view what) {
  std::string record = " *** ";
  record += routine;
  record += ": ";
  record += what;
  platform::unitWriteLine(kOutputUnit, record);
  UTWALKBK();
  SVSTOP();
}

}  // namespace kestra::numerics_detail
