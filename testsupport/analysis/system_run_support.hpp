// Shared fixture of the tests that run a system event end to end: a model
// built through the model store, the design-point search and the system
// routines installed, the run dispatched by the engine's dispatcher ("PROB")
// and what the probability method driver handed back recorded (the two
// log-probability results, the sensitivities and the importance vector).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "database/records/record_access.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra::systemruntest {

// What the probability method driver handed back to the dispatcher.
struct Seen {
  int runs = 0;
  int status = -1;
  double first = 0.0;
  double second = 0.0;
  std::vector<double> dlnpfdp;
  std::vector<double> importance;
};

inline double normalTail(double beta) { return 0.5 * std::erfc(beta / std::sqrt(2.0)); }
inline double normalDensity(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// beta with PHI(-beta) = exp(LNP), by bisection on erfc (independent of the
// normal numerics under test).
double indexOf(double lnp);

class SystemRunTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Called inside the method driver after each run, while the run's work
  // areas are still set up.
  virtual void afterRun() {}
  // Called inside the method driver before each run, its working model set up.
  virtual void beforeRun() {}

  // KIND the event's type: 1 single, 2 union, 3 intersection.
  int run(const std::string& event, int record, int kind = 1);

  bool said(const std::string& text) const { return flatMessages().find(text) != std::string::npos; }

  Seen seen_;
};

// Runs a plain single event (X standard normal, A: 3 - x < 0) and calls
// PROBE inside the method driver after the run, so that routines can be
// called directly in the context of a dispatched run.
class ProbedRunTest : public SystemRunTest {
 protected:
  void afterRun() override {
    if (probe_) probe_();
  }
  void runAround(std::function<void()> probe) {
    probe_ = std::move(probe);
    makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
    const int e = singleEvent("A", "3-x", {"x"}, {"X"});
    ASSERT_EQ(run("A", e), 0) << flatMessages();
  }
  std::function<void()> probe_;
};

}  // namespace kestra::systemruntest
