// The built-in cell patterns of the fill indexes 3..10.
#include "graphics/fill/fill_tables.hpp"

#include <cstddef>

namespace kestra {

namespace {

// Entry i serves fill index i + 3, so the order must stay; each cell list has as many values as
// its first two numbers multiplied.
constexpr std::array<FillPattern, kFillStyleCount> kFillPatterns = {{
    {2, 2, {0, 1, 1, 0}},
    {2, 2, {0, 1, 0, 1}},
    {2, 2, {1, 2, 3, 4}},
    {4, 4, {1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}},
    {4, 4, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0}},
    {4, 4, {0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0}},
    {4, 4, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {4, 4, {0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0}},
}};

}  // namespace

int foldFillIndex(int index) {
  if (index < kFirstFillIndex) return kFirstFillIndex;
  // Larger indexes repeat the table: 11 gives 3, 18 gives 10, 19 gives 3 again.
  if (index > kLastFillIndex) return (index - 11) % kFillStyleCount + kFirstFillIndex;
  return index;
}

// Folding first keeps the subscript inside the table for any index.
const FillPattern& fillPattern(int index) {
  return kFillPatterns[static_cast<size_t>(foldFillIndex(index) - kFirstFillIndex)];
}

}  // namespace kestra
