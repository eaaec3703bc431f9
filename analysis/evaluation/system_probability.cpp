#include "analysis/evaluation/system_probability.hpp"

#include "analysis/run/method_drivers.hpp"

namespace kestra {

void FSSYPR(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status) {
  methodDrivers().FSSYPR(kind, mode, sensitivities, parameters, result, status);
}

}  // namespace kestra
