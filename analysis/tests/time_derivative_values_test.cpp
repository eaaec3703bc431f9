// Values of the time-derivative variables of a continuous process set up
// through the model store, against the chain rule worked out by hand: the
// process X (normal 1, 0.5) with its rate XD (normal 0, 0.2), the time T and
// F = X + 3 T. dF/dt through X is XD (kind 9), through T it is 3 (kind 10),
// and their combination (kind 11) is XD + 3.
#include "analysis/time_derivative_values.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/context_evaluation.hpp"
#include "analysis/initialisation.hpp"
#include "analysis/pointer_block.hpp"
#include "analysis/tests/variable_setup_support.hpp"
#include "analysis/tests/working_model_checks.hpp"
#include "analysis/time_derivatives.hpp"
#include "analysis/variable_data.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"
#include "functions/formula_evaluation.hpp"
#include "functions/formula_records.hpp"
#include "model/events.hpp"
#include "model/field_handles.hpp"
#include "model/record_lookup.hpp"
#include "model/variables.hpp"

namespace kestra {
namespace tdvaltest {

class TimeDerivativeValuesTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    installModelFunctionLookups();
    const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    const int xd = makeDistribution("XD", "Normal", "Mean-StD", {0.0, 0.2});
    ModelField timder{"VARIABLE.TIMDER"};
    pdPutInt(timder, x, xd);
    int ierr = 0;
    PICRTV("T", "time", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    // Start 0 and duration 5 as numbers in the global time slots.
    std::vector<int> slots(5, -1);
    for (const auto& [slot, number] : {std::pair{1, 0.0}, std::pair{2, 5.0}}) {
      int v = -1;
      PDCRVL(x, "VARIABLE.VAL", -1, 0, number, v);
      ASSERT_GT(v, 0);
      slots[static_cast<std::size_t>(slot - 1)] = v;
    }
    int status = 0;
    DAPUIA("GLOBAL TIME", slots, 1, status);
    ASSERT_EQ(status, 0);
    SYMFDEF d;
    d.name = "Rate";
    d.desc = "Formula Rate";
    d.argNames = {"a", "b"};
    d.argDescs = {"Argument a", "Argument b"};
    d.lines = {"a + 3*b"};
    d.linlen = 60;
    int error = 1;
    SYMFCOMPILE(d.lines[0], d.argNames, {}, d.code, error);
    ASSERT_EQ(error, 0);
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0);
    makeFunctionVariable("F", "Rate", {"X", "T"});
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "single", "F", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    DACHIC("CAL MET CPRB", 1);
    status = -1;
    DRINIT("CPPROB", PDFIRE("EVENT", "E", ierr), 1, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  void TearDown() override {
    setFormulaCatalogue({});
    setuptest::SetupTest::TearDown();
  }

  // The variable of kind KIND in the system context (0 when none).
  static int ofKind(int kind) {
    int first = 0, last = 0, count = 0;
    GTCXVR(2, 0, first, last, count);
    for (int v = first; v <= last; ++v)
      if (GTVTYP(v) == kind) return v;
    return 0;
  }
  static double zOf(int v) { return RW(GTCXZO(2, 0) + GTVZIX(v, 1) - 1); }
};

TEST_F(TimeDerivativeValuesTest, TimeDerivativeValuesByTheChainRule) {
  const int zdot = ofKind(9);
  const int gdot = ofKind(10);
  const int both = ofKind(11);
  ASSERT_GT(zdot, 0);
  ASSERT_GT(gdot, 0);
  ASSERT_GT(both, 0);
  // Every random variable at V = 0.5.
  std::span<double> v = RWS(GTCXVO(2, 0) + 1, GTCXNV(2, 0));
  std::ranges::fill(v, 0.5);
  int status = -1;
  SYVZEV(0, v, IWS(GTCXSQ(2, 0), GTCXNR(2, 0)), status);
  ASSERT_EQ(status, 0) << flatMessages();
  const double xd = 0.2 * 0.5;
  ASSERT_NEAR(zOf(modelchecks::variableNamed("XD")), xd, 1e-12);
  EXPECT_NEAR(zOf(zdot), xd, 1e-6);
  EXPECT_NEAR(zOf(gdot), 3.0, 1e-6);
  EXPECT_NEAR(zOf(both), xd + 3.0, 1e-6);
}

TEST_F(TimeDerivativeValuesTest, TimeDerivativeValuesZeroRateAndImproperSequence) {
  const int zdot = ofKind(9);
  ASSERT_GT(zdot, 0);
  std::span<double> z = RWS(GTCXZO(2, 0), GTCXNZ(2, 0));
  // With the rate's value 0 no term is kept and the value is 0.
  z[static_cast<std::size_t>(GTVZIX(modelchecks::variableNamed("XD"), 1) - 1)] = 0.0;
  z[static_cast<std::size_t>(GTVZIX(zdot, 1) - 1)] = 99.0;
  int status = -1;
  TMZDOT(zdot, 0, {}, z, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(z[static_cast<std::size_t>(GTVZIX(zdot, 1) - 1)], 0.0);
  // Without a time variable the G-dot sequence refers to none.
  const int gdot = ofKind(10);
  ASSERT_GT(gdot, 0);
  STPROC("TIM", 0);
  clearMessages();
  TYGDOT(gdot, 0, {}, z, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("Routine TYGDOT: Programming error. Improper variable sequence for GDOT"),
            std::string::npos)
      << flatMessages();
}

}  // namespace tdvaltest
}  // namespace kestra
