// The equality measure of an equality event with a measurement variable:
// the log-probability of the equality is the density of its limit state at
// the design point per unit of the measurement variable, ln phi(beta) -
// ln|grad g| + ln|dG/dT|, where dG/dT is the derivative of the compared
// variable with respect to the measurement variable along the function
// variables between them. The measurement variable is assigned in the
// working model before the run (the event's words 13 and 14).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace equalitymeasure {

class IntersectionLinearisationEqualityMeasure : public systemruntest::SystemRunTest {
 protected:
  // The single event named EVENT gets the measurement variable MEASURED.
  void beforeRun() override {
    if (measured_.empty()) return;
    int ierr = 0;
    const int variable = FNVREC(2, 0, PDFIRE("VARIABLE", measured_, ierr));
    ASSERT_GT(variable, 0);
    for (int n = 1; n <= Anptrb().NSEVEN; ++n) {
      std::string name(20, ' ');
      GTEVNA(1, n, name);
      if (name.substr(0, event_.size()) == event_ &&
          name.find_first_not_of(' ', event_.size()) == std::string::npos)
        STSEVC("MES", n, variable, 1);
    }
  }
  std::string event_;
  std::string measured_;
};

// T, X standard normal; H = 3 t; E: H - X = 2 (g = 3 u_T - u_X - 2). With T
// as measurement variable the measure is dH/dT = 3, found through H.
TEST_F(IntersectionLinearisationEqualityMeasure, MeasureThroughAFunctionVariable) {
  makeDistribution("T", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  makeFormula("Triple", {"t"}, "3*t");
  makeFunctionVariable("H", "Triple", {"T"});
  const int e = singleEvent("E", "h-x", {"h", "x"}, {"H", "X"}, "=", 2.0);
  const double length = std::sqrt(10.0);
  const double beta = 2.0 / length;
  const double density = std::log(systemruntest::normalDensity(beta)) - std::log(length);
  // Without a measurement variable the measure is 1.
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  EXPECT_NEAR(seen_.first, density, 1e-7);
  event_ = "E";
  measured_ = "T";
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  EXPECT_NEAR(seen_.first, density + std::log(3.0), 1e-6);
  // The measurement variable X enters the compared variable directly and
  // with the opposite sign: the measure counts by its absolute value.
  measured_ = "X";
  ASSERT_EQ(run("E", e), 0) << flatMessages();
  EXPECT_NEAR(seen_.first, density, 1e-6);
  // F: H - 2 X = 1 (g = 3 u_T - 2 u_X - 1): measures 3 by T, 2 by X.
  const int f = singleEvent("F", "h-2*x", {"h", "x"}, {"H", "X"}, "=", 1.0);
  const double lengthF = std::sqrt(13.0);
  const double densityF = std::log(systemruntest::normalDensity(1.0 / lengthF)) - std::log(lengthF);
  event_ = "F";
  for (const auto& [variable, measure] : {std::pair{"T", 3.0}, std::pair{"X", 2.0}}) {
    SCOPED_TRACE(variable);
    measured_ = variable;
    ASSERT_EQ(run("F", f), 0) << flatMessages();
    EXPECT_NEAR(seen_.first, densityF + std::log(measure), 1e-6);
  }
}

}  // namespace equalitymeasure
}  // namespace
}  // namespace kestra
