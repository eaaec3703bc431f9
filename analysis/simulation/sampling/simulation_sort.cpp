// Shell sort of simulated values with the gaps 2^k - 1, which keep the
// comparisons near n^1.5 and need no extra memory for the millions of
// values a long run stores.
#include "analysis/simulation/sampling/simulation_sort.hpp"

#include <cstddef>

namespace kestra {

namespace {

template <class Before>
void shellSort(std::span<double> v, Before before) {
  const std::size_t n = v.size();
  std::size_t gap = 1;
  while (2 * (gap + 1) <= n) gap = 2 * gap + 1;  // largest 2^k - 1 with 2^k <= n
  for (; gap >= 1; gap /= 2) {
    for (std::size_t i = gap; i < n; ++i) {
      const double value = v[i];
      std::size_t j = i;
      while (j >= gap && before(value, v[j - gap])) {
        v[j] = v[j - gap];
        j -= gap;
      }
      v[j] = value;
    }
  }
}

}  // namespace

void SIMSRT(int order, std::span<double> values) {
  if (values.size() < 2) return;
  if (order == -1) {
    shellSort(values, [](double a, double b) { return a > b; });
  } else {
    shellSort(values, [](double a, double b) { return a < b; });
  }
}

}  // namespace kestra
