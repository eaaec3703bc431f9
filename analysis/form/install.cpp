#include "analysis/form/install.hpp"

#include <utility>

#include "analysis/form/kind_callbacks.hpp"
#include "analysis/form/search_callbacks.hpp"
#include "analysis/method_drivers.hpp"

namespace kestra {

void installDesignPointSearch() {
  MethodDrivers drivers;
  setMethodDrivers(std::move(drivers));
  searchKindCallbacks().singleEvent = GBFUGRCB;
  searchKindCallbacks().generatedDistribution = GDFUGRCB;
}

}  // namespace kestra
