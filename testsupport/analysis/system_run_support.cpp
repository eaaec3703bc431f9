// Shared fixture of the tests that run a system event end to end.
#include "testsupport/analysis/system_run_support.hpp"

#include <cmath>
#include <span>
#include <string>

#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra::systemruntest {

// Dispatches a probability run and keeps a copy of what the method driver returned. SetUp installs
// a wrapper around FSPRDR that calls beforeRun, runs the driver, fills seen_ and calls afterRun;
// run clears seen_, stores the settings and starts the dispatcher. indexOf inverts the log of the
// normal tail by halving an interval, so its answers lie between -10 and 40.
double indexOf(double lnp) {
  double lo = -10.0, hi = 40.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    // The tail falls as mid grows, so a tail that is too large raises the lower end. A tail that
    // underflows to 0 has log minus infinity and lowers the upper end.
    if (std::log(normalTail(mid)) > lnp) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

void SystemRunTest::SetUp() {
  derivtest::DerivativeModelTest::SetUp();
  installDesignPointSearch();
  installSystemReliability();
  MethodDrivers d;
  d.FSPRDR = [this](FormResult& r, int& status) {
    beforeRun();
    FSPRDR(r, status);
    ++seen_.runs;
    seen_.status = status;
    seen_.first = r.p;
    seen_.second = r.beta;
    if (r.nsens > 0) {
      // r.sens is a position in the work area, so the values are copied out while the run still
      // holds them.
      const std::span<double> v = RWS(r.sens, r.nsens);
      seen_.dlnpfdp.assign(v.begin(), v.end());
    }
    const int nv = GTCXNV(2, 0);
    if (r.importance && nv > 0) {
      const std::span<double> v = RWS(r.importanceArray, nv);
      seen_.importance.assign(v.begin(), v.end());
    }
    afterRun();
  };
  setMethodDrivers(d);
}

void SystemRunTest::TearDown() {
  // The installed driver captures this fixture, so it must not stay in place after the fixture is
  // gone.
  MethodDriversReset();
  SystemRoutesReset();
  derivtest::DerivativeModelTest::TearDown();
}

int SystemRunTest::run(const std::string& event, int record, int kind) {
  clearMessages();
  // A status still at -1 with runs at 0 afterwards shows that the driver was not reached.
  seen_ = Seen{};
  DACHIC("CAL MET PROB", 1);
  DACHTC("XCOMP NAME", event);
  DACHDC("FOSO OSQP CC", 1e-10);
  int status = -1;
  DRPRDI("PROB", event, record, kind, false, status);
  return status;
}

}  // namespace kestra::systemruntest
