/*
 * Ends a request for the derivatives of a joint or time-derivative variable with a message naming
 * the variable and status 1, the outputs untouched, and separately fills matrices with ones.
 */
#include "analysis/design_point_derivatives.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "analysis/working_model.hpp"
#include "base/messages.hpp"

namespace kestra {

namespace {

void notAvailable(std::string_view what, int n, int& status) {
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  MSGPUT(what);
  MSGADDTXT(1, "are not available in this version. Variable:");
  // The buffer is blank-padded to 80 characters; cutting it at count keeps the padding out of the
  // message.
  MSGADDTXT(1, name.substr(0, static_cast<std::size_t>(count)));
  MSGUSE(2);
  status = 1;
}

}  // namespace

void NTFZVP(int n, int, bool, std::span<const int>, std::span<const double>, std::span<const double>,
            std::span<const double>, std::span<double>, std::span<double>, int& status) {
  notAvailable("Derivatives of a correlated group", n, status);
}

void TMZDTP(int n, int, std::span<const int>, std::span<const double>, std::span<const double>,
            std::span<const double>, std::span<double>, int& status) {
  notAvailable("Parameter derivatives of a time derivative", n, status);
}

void TMGDTP(int n, int, std::span<const int>, std::span<const double>, std::span<const double>,
            std::span<const double>, std::span<double>, int& status) {
  notAvailable("Parameter derivatives of a time derivative", n, status);
}

void TMSETONE(int n, int m, std::span<double> matrix) {
  // The signs are tested before the conversion, where a negative size would turn into a huge
  // count. A 3 by 4 request on 10 elements fills 10.
  const std::size_t cells = n > 0 && m > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(m) : 0;
  std::fill_n(matrix.begin(), std::min(cells, matrix.size()), 1.0);
}

}  // namespace kestra
