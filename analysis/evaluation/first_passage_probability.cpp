// The first-passage probability of the time-variant event as the value of a variable of the
// global-event walk (kind 12 of a nested analysis), CRPROB.
#include "analysis/evaluation/first_passage_probability.hpp"

#include "analysis/run/method_drivers.hpp"

namespace kestra {

void CRPROB(int kind, int mode, bool sensitivities, std::span<const int> parameters, std::span<double> result,
            int& status) {
  methodDrivers().CRPROB(kind, mode, sensitivities, parameters, result, status);
}

}  // namespace kestra
