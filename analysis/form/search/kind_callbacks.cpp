// The table of the search kinds' optimiser callbacks.
#include "analysis/form/search/kind_callbacks.hpp"

#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/results/system_component.hpp"

namespace kestra {

namespace {

SearchKindCallbacks g_searchKindCallbacks{GBFUGRCB, GDFUGRCB, SYFUGRCB};

}  // namespace

SearchKindCallbacks& searchKindCallbacks() { return g_searchKindCallbacks; }

const SqpCallback& searchKindCallback(SearchKind kind) {
  const SearchKindCallbacks& table = searchKindCallbacks();
  return kind == SearchKind::SingleEvent             ? table.singleEvent
         : kind == SearchKind::GeneratedDistribution ? table.generatedDistribution
                                                     : table.systemComponent;
}

void callSearchCallback(const SqpCallback& callback, int mode, int& ncall, int m, int me, int mmax, int n,
                        double& f, std::span<double> g, std::span<double> df, std::span<double> dg,
                        std::span<const double> x, std::span<const bool> valueFlags,
                        std::span<const bool> gradientFlags, int& status) {
  if (!callback) {
    status = 1;
    return;
  }
  callback(mode, ncall, m, me, mmax, n, f, g, df, dg, x, valueFlags, gradientFlags, status);
}

}  // namespace kestra
