#include "analysis/system/install.hpp"

#include <utility>

#include "analysis/method_drivers.hpp"
#include "analysis/result_identification.hpp"
#include "analysis/system/probability_driver.hpp"

namespace kestra {

void installSystemReliability() {
  MethodDrivers drivers;
  drivers.FSPRGO = FSPRGO;
  // A variable defined by the probability of the system event, in the walk of
  // the global event of a nested analysis.
  drivers.FSSYPR = [](int kind, int mode, bool, std::span<const int> parameters, std::span<double> result,
                      int& status) {
    double first = UNDEFI;
    double second = UNDEFI;
    FSSYPR(kind, mode, false, 0, parameters, result[0], first, second, {}, {}, status);
  };
  setMethodDrivers(std::move(drivers));
}

}  // namespace kestra
