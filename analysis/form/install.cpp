// Installs the design-point search's services in the engine's table of method drivers
// (method_drivers.hpp), so that the engine's runs reach the single-event probability, the
// start-point rules and the generated distributions' searches without the engine knowing this
// library.
#include "analysis/form/install.hpp"

#include <utility>

#include "analysis/form/derivatives/generated_value.hpp"
#include "analysis/form/derivatives/joint_variable_derivatives.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/form/derivatives/time_derivative_parameters.hpp"
#include "analysis/run/method_drivers.hpp"

namespace kestra {

void installDesignPointSearch() {
  MethodDrivers drivers;
  drivers.STPRUL = [](int ncut, int ncomp, int imark, int rmark, int& iend, int& rend, STPWORDS& words,
                      int& status) {
    STPRUL(ncut, ncomp, imark, rmark, iend, rend, words.PRKMAC, words.PRKMSQ, words.PRCTYP, words.PRPUPT,
           status);
  };
  drivers.NTFZVP = NTFZVP;
  drivers.GDSVZV = [](int n, bool, bool givenScore, double& v, double& z, int& status) {
    GDSVZV(n, givenScore, v, z, status);
  };
  drivers.GDSENS = [](int n, bool, int ns, std::span<const int> list, std::span<double> sens, int& status) {
    GDSENS(n, false, ns, list, {}, sens, status);
  };
  drivers.TMZDTP = TMZDTP;
  drivers.TMGDTP = TMGDTP;
  setMethodDrivers(std::move(drivers));
  searchKindCallbacks().singleEvent = GBFUGRCB;
  searchKindCallbacks().generatedDistribution = GDFUGRCB;
  searchKindCallbacks().systemComponent = SYFUGRCB;
}

}  // namespace kestra
