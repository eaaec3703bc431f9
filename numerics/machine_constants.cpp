// Machine constants of the numerical library (SVMACHTAB) and their readers.
#include "numerics/machine_constants.hpp"

#include <array>
#include <limits>

#include "numerics/numerical_stop.hpp"
#include "platform/units.hpp"

namespace kestra {

namespace {

// SVMACHTAB. The decimal constants are the stored values; each literal rounds to
// the IEEE value nearest to it, which is the value the library has always used.
struct SVMACHTAB {
  std::array<int, 16> integers;
  std::array<float, 5> singles;
  std::array<double, 5> doubles;
};

constexpr SVMACHTAB kTables{{5, 6, 7, 6,             // input, output, punch, error-message units
                             32, 4, 2, 31,           // bits and characters per word, integer base and digits
                             2147483647, 2,          // largest integer, floating-point base
                             24, -127, 127,          // single: digits, smallest and largest exponent
                             56, -127, 127},         // double: digits, smallest and largest exponent
                            {1.17549449E-38F,        // 2^-126 * (1 + 2^-23)
                             1.70141183E+38F,        // 2^127
                             5.96046448E-08F,        // 2^-24
                             1.19209290E-07F,        // 2^-23
                             0.30102995F},           // log10(2), two units below the nearest single
                            {2.225073859E-308,       // just above 2^-1022
                             1.797693134E+308,       // just below the largest double
                             1.110223024625157E-16,  // 2^-53 * (1 + 2^-51)
                             2.220446049250314E-16,  // 2^-52 * (1 + 2^-51), the library's unit roundoff
                             0.3010299956639812}};   // log10(2)

constexpr int kStandardOutputUnit = 6;

}  // namespace

int NPMACHI(int i) {
  if (i < 1 || i > static_cast<int>(kTables.integers.size())) {
    // The leading "1" is the carriage-control character asking for a new page.
    platform::unitWriteLine(kStandardOutputUnit, "1ERROR    1 IN I1MACH - I OUT OF BOUNDS");
    SVSTOP();
  }
  return kTables.integers[static_cast<std::size_t>(i - 1)];  // index is 1-based
}

float SVMACHR(int i) {
  if (i < 1 || i > static_cast<int>(kTables.singles.size())) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return kTables.singles[static_cast<std::size_t>(i - 1)];
}

double SVMACHD(int i) {
  if (i < 1 || i > static_cast<int>(kTables.doubles.size())) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return kTables.doubles[static_cast<std::size_t>(i - 1)];
}

}  // namespace kestra
