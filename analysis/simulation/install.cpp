#include "analysis/simulation/install.hpp"

#include "analysis/method_drivers.hpp"
#include "analysis/simulation/discrete_process_run.hpp"

namespace kestra {

void installSimulationMethods() {
  MethodDrivers drivers;
  drivers.DPCGO = DPCGO;
  drivers.DPCRRD = DPCRRD;
  setMethodDrivers(drivers);
}

}  // namespace kestra
