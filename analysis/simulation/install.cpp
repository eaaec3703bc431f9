#include "analysis/simulation/install.hpp"

#include "analysis/method_drivers.hpp"

namespace kestra {

void installSimulationMethods() {
  MethodDrivers drivers;
  setMethodDrivers(drivers);
}

}  // namespace kestra
