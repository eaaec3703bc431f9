#include "analysis/system/install.hpp"

#include <utility>

#include "analysis/method_drivers.hpp"

namespace kestra {

void installSystemReliability() {
  MethodDrivers drivers;
  setMethodDrivers(std::move(drivers));
}

}  // namespace kestra
