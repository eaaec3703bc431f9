#include "analysis/form/install.hpp"

#include <utility>

#include "analysis/method_drivers.hpp"

namespace kestra {

void installDesignPointSearch() {
  MethodDrivers drivers;
  setMethodDrivers(std::move(drivers));
}

}  // namespace kestra
