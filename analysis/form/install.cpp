#include "analysis/form/install.hpp"

#include <utility>

#include "analysis/form/joint_variable_derivatives.hpp"
#include "analysis/form/generated_value.hpp"
#include "analysis/form/kind_callbacks.hpp"
#include "analysis/form/search_callbacks.hpp"
#include "analysis/form/time_derivative_parameters.hpp"
#include "analysis/method_drivers.hpp"

namespace kestra {

void installDesignPointSearch() {
  MethodDrivers drivers;
  drivers.NTFZVP = NTFZVP;
  drivers.TMZDTP = TMZDTP;
  drivers.TMGDTP = TMGDTP;
  drivers.GDSVZV = [](int n, bool, bool givenScore, double& v, double& z, int& status) {
    GDSVZV(n, givenScore, v, z, status);
  };
  drivers.GDSENS = [](int n, bool, int ns, std::span<const int> list, std::span<double> sens, int& status) {
    GDSENS(n, false, ns, list, {}, sens, status);
  };
  setMethodDrivers(std::move(drivers));
  searchKindCallbacks().singleEvent = GBFUGRCB;
  searchKindCallbacks().generatedDistribution = GDFUGRCB;
}

}  // namespace kestra
