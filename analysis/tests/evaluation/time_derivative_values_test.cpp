// Values of the time-derivative variables of a continuous process set up
// through the model store, against the chain rule worked out by hand: the
// process X (normal 1, 0.5) with its rate XD (normal 0, 0.2), the time T and
// F = X + 3 T. dF/dt through X is XD (kind 9), through T it is 3 (kind 10),
// and their combination (kind 11) is XD + 3.
#include "analysis/evaluation/time_derivative_values.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/continuous_process_model.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/continuous_process_model.hpp"
#include "testsupport/analysis/working_model_checks.hpp"

namespace kestra {
namespace tdvaltest {

class TimeDerivativeValuesTest : public processmodel::ContinuousProcessModel {
 protected:
  void SetUp() override {
    processmodel::ContinuousProcessModel::SetUp();
    buildProcess("a + 3*b");
  }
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
