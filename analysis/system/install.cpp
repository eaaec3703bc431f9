// Installs the system reliability routines in the engine's table of method drivers
// (method_drivers.hpp).
#include "analysis/system/install.hpp"

#include <cstddef>
#include <span>
#include <utility>

#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/system/second_order/asymptotic_second_order.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "analysis/system/second_order/limit_state_curvatures.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/system/second_order/quadratic_form_probability.hpp"
#include "analysis/system/second_order/second_order_approximation.hpp"
#include "analysis/system/system_run.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

void installSystemReliability() {
  MethodDrivers drivers;
  drivers.FSPRGO = FSPRGO;
  // A variable defined by the probability of the system event, in the walk of
  // the global event of a nested analysis: its value, or with sensitivities
  // its derivatives by the linked input values (one per listed value), which
  // the outer search takes as the gradient of the variable.
  drivers.FSSYPR = [](int kind, int mode, bool sensitivities, std::span<const int> parameters,
                      std::span<double> result, int& status) {
    const int ns = sensitivities ? static_cast<int>(parameters.size()) : 0;
    double value = 0.0;
    double first = UNDEFI;
    double second = UNDEFI;
    FSSYPR(kind, mode, false, ns, parameters, value, first, second,
           result.subspan(0, static_cast<std::size_t>(ns)), {}, status);
    if (status <= 0 && ns == 0) result[0] = value;
  };
  setMethodDrivers(std::move(drivers));
  // The system run over the active cut-set tables of the pointer block.
  SystemRoutes routes;
  routes.FSGO = [](bool zero, bool reinit, bool probs, bool importance, int nsens,
                   std::span<const int> senslist, double& selected, std::span<double> sens,
                   std::span<double> imp, double& first, double& second, int& status) {
    const CUTTAB& c = Anptrb().CUT;
    const auto ints = [](int p, int n) {
      return n > 0 ? std::span<const int>(IWS(p, n)) : std::span<const int>{};
    };
    FSGO(zero, reinit, probs, c.MALL, c.KALL, c.IDMKMD, ints(c.PKMD, c.IDMKMD), ints(c.PKMDST, c.MALL),
         ints(c.PLENSB, c.MALL), ints(c.PKMDT, c.IDMKMD), importance, nsens, senslist, selected, sens, imp,
         first, second, status);
  };
  setSystemRoutes(std::move(routes));
  SecondOrderRoutes second;
  second.YGAKOF = YGAKOF;
  second.YHERNR = YHERNR;
  second.YHERO2 = YHERO2;
  second.YEIGWT = YEIGWT;
  second.YPARQU = YPARQU;
  second.QDRFRM = QDRFRM;
  setSecondOrderRoutes(std::move(second));
  // The curvature differences evaluate the system's components in U.
  setComponentValue(YCMPV1);
}

}  // namespace kestra
