// Finding a distribution's row of the table by its number (see the header).
#include "distributions/distribution_table.hpp"

#include <array>
#include <cstddef>

namespace kestra {

namespace {

// The rows by distribution number, rebuilt when the registry renumbers (a
// simulation finds its row with one load per call).
struct RowIndex {
  int epoch = -1;
  std::array<const DistributionRow*, DIS_LAST_DIST + 1> byNumber{};
};

RowIndex g_rowIndex;

}  // namespace

const DistributionRow* distributionRow(int id) {
  RowIndex& index = g_rowIndex;
  if (index.epoch != DisRegistryEpoch()) {
    index.byNumber.fill(nullptr);
    for (const DistributionRow& row : distributionRows()) {
      const int n = DISDST.*row.number;
      if (n > 0 && n <= DIS_LAST_DIST) index.byNumber[static_cast<std::size_t>(n)] = &row;
    }
    index.epoch = DisRegistryEpoch();
  }
  return id > 0 && id <= DIS_LAST_DIST ? index.byNumber[static_cast<std::size_t>(id)] : nullptr;
}

}  // namespace kestra
