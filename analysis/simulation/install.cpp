// Installs the sampling methods in the engine's table of method drivers (method_drivers.hpp), so
// that the engine's probability, distribution, discrete-process and crossing-rate analyses reach
// them without the engine knowing this library.
#include "analysis/simulation/install.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/sampling/axis_orthogonal.hpp"
#include "analysis/simulation/processes/crossing_rate_analysis.hpp"
#include "analysis/simulation/sampling/design_point_simulation.hpp"
#include "analysis/simulation/directional/directional_simulation.hpp"
#include "analysis/simulation/processes/discrete_process_run.hpp"
#include "analysis/simulation/sampling/distribution_simulation.hpp"
#include "analysis/simulation/processes/first_passage.hpp"
#include "analysis/simulation/sampling/mean_value_form.hpp"
#include "analysis/simulation/sampling/monte_carlo_probability.hpp"
#include "analysis/system/probability_driver.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

void installSimulationMethods() {
  MethodDrivers drivers;
  drivers.MCPRGO = MCPRGO;
  drivers.DPSGO = DPSGO;
  drivers.DSGO = DSGO;
  drivers.AOSGO = AOSGO;
  drivers.DPCGO = DPCGO;
  drivers.DPCRRD = DPCRRD;
  drivers.MCDGO = MCDGO;
  drivers.LHSGO = LHSGO;
  drivers.FDMGO = FDMGO;
  // The crossing-rate analysis with the dispatcher's result arrays: the
  // importance vector of the analysed context and the sensitivities.
  drivers.CRRTGO = [](double& first, double& second, int importanceArray, int& nsens, int sensArray,
                      bool& computed, bool& importance, int& status) {
    const int ns = std::max(GTNSEN(), 0);
    const int nv = GTCXNV(CXACTV(1, 0) ? 1 : 2, 0);
    const bool wanted = GTIOPT("IMPFAC") > 1;
    const std::span<double> imp = wanted && nv > 0 ? RWS(importanceArray, nv) : std::span<double>{};
    const std::span<double> sens = ns > 0 ? RWS(sensArray, ns) : std::span<double>{};
    CRRTGO(first, second, imp, nsens, sens, computed, importance, status);
  };
  // The first-passage reliability index of a nested analysis: the value, or
  // with sensitivities its derivatives by the linked input values.
  drivers.CRPROB = [](int kind, int mode, bool sensitivities, std::span<const int> parameters,
                      std::span<double> result, int& status) {
    const int ns = sensitivities ? static_cast<int>(parameters.size()) : 0;
    double value = 0.0;
    double first = UNDEFI;
    double second = UNDEFI;
    int m = mode;
    CRPROB(kind, m, false, ns, parameters, value, first, second,
           result.subspan(0, static_cast<std::size_t>(ns)), {}, status);
    if (status == 0 && ns == 0) result[0] = value;
  };
  setMethodDrivers(std::move(drivers));
  // The first-passage probability of a continuous process.
  SystemRoutes routes;
  routes.CRPROB = [](int form, int mode, bool importance, int nsens, std::span<const int> senslist,
                     double& value, double& first, double& second, std::span<double> sens,
                     std::span<double> imp, int& status) {
    int m = mode;
    CRPROB(form, m, importance, nsens, senslist, value, first, second, sens, imp, status);
  };
  setSystemRoutes(std::move(routes));
}

}  // namespace kestra
