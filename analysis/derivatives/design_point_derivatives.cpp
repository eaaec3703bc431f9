// The matrix of ones of the combined time derivative (TMSETONE), which the system linearisation's
// parameter derivatives use.
#include "analysis/derivatives/design_point_derivatives.hpp"

#include <algorithm>

namespace kestra {

void TMSETONE(int n, int m, std::span<double> matrix) {
  const std::size_t cells = n > 0 && m > 0 ? static_cast<std::size_t>(n) * static_cast<std::size_t>(m) : 0;
  std::fill_n(matrix.begin(), std::min(cells, matrix.size()), 1.0);
}

}  // namespace kestra
