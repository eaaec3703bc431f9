// The probability of the system event as the value of a variable of the global-event walk (kinds 5
// and 16 of a nested analysis), FSSYPR.
#include "analysis/evaluation/system_probability.hpp"

#include "analysis/run/method_drivers.hpp"

namespace kestra {

void FSSYPR(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status) {
  methodDrivers().FSSYPR(kind, mode, sensitivities, parameters, result, status);
}

}  // namespace kestra
