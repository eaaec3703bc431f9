// Tests of the parameter derivatives of the time-derivative variables (Z-dot and G-dot) of
// crossing-rate analyses, directly and through the engine's entries.
#include "analysis/form/derivatives/time_derivative_parameters.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/derivatives/design_point_derivatives.hpp"
#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "testsupport/analysis/continuous_process_model.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/continuous_process_model.hpp"
#include "testsupport/analysis/working_model_checks.hpp"

namespace kestra {
namespace {
namespace tdptest {

constexpr double kV = 0.5;

// The continuous process with F = X^2 + 3 T X: its rate through X is XD (2X +
// 3T) (kind 9), through T it is 3X (kind 10). Every random variable at V =
// 0.5.
class TimeParametersTest : public processmodel::ContinuousProcessModel {
 protected:
  void SetUp() override {
    processmodel::ContinuousProcessModel::SetUp();
    buildProcess("a*a + 3*b*a");
    STDOPT("UINC1", 1e-4);
    STDOPT("PINCAB", 1e-5);
    STDOPT("PINCRL", 1e-5);
    STDOPT("PINCLM", 1.0);
    std::span<double> v = RWS(GTCXVO(2, 0) + 1, GTCXNV(2, 0));
    std::ranges::fill(v, kV);
    int status = -1;
    SYVZEV(0, v, IWS(GTCXSQ(2, 0), GTCXNR(2, 0)), status);
    ASSERT_EQ(status, 0) << flatMessages();
  }

  static std::span<double> z() { return RWS(GTCXZO(2, 0), GTCXNZ(2, 0)); }
  static std::span<double> v() { return RWS(GTCXVO(2, 0), GTCXNV(2, 0)); }
  static int named(const char* name) { return modelchecks::variableNamed(name); }
  // The variable input value Q of N refers to (0 when none).
  static int referred(int n, int q) {
    int r = 0, c = 0;
    return GTVPRF(n, q, r, c) ? r : 0;
  }

  // The derivatives of time-derivative variable N by every input value.
  static std::vector<double> all(int n, bool gdot, int& status) {
    std::vector<int> list;
    for (int q = 1; q <= GTVNIN(n); ++q) list.push_back(q);
    std::vector<double> block(list.size(), -7.0);
    if (gdot) {
      TMGDTP(n, 1, list, {}, v(), z(), block, status);
    } else {
      TMZDTP(n, 1, list, {}, v(), z(), block, status);
    }
    return block;
  }
};

TEST_F(TimeParametersTest, TimeParametersOfTheRates) {
  const int zdot = ofKind(VARKIND::ZDOT);
  const int gdot = ofKind(VARKIND::GDOT);
  ASSERT_GT(zdot, 0);
  ASSERT_GT(gdot, 0);
  const int x = named("X");
  const double zx = zOf(x), zt = zOf(named("T")), rate = zOf(named("XD"));
  ASSERT_NEAR(zOf(zdot), rate * (2 * zx + 3 * zt), 1e-4) << "the model is as the closed forms say";
  ASSERT_NEAR(zOf(gdot), 3 * zx, 1e-4);
  // The ordinary input values are F's arguments, the values of X and of T;
  // the last is the rate.
  const int t = named("T");
  int status = -1;
  const std::vector<double> dz = all(zdot, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const int nnz = GTVZDT("NNZZDT", zdot);
  ASSERT_EQ(GTVNIN(zdot), 3);
  ASSERT_EQ(nnz, 2);
  for (int q = 1; q <= 3; ++q) {
    const double got = dz[static_cast<std::size_t>(q - 1)];
    const int r = referred(zdot, q);
    const double expected = q > nnz ? 2 * zx + 3 * zt : (r == x ? 2 * rate : (r == t ? 3 * rate : -1.0));
    EXPECT_NEAR(got, expected, 1e-4) << "input " << q;
  }
  const std::vector<double> dg = all(gdot, true, status);
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_EQ(GTVNIN(gdot), 2);
  for (int q = 1; q <= 2; ++q) {
    const int r = referred(gdot, q);
    EXPECT_NEAR(dg[static_cast<std::size_t>(q - 1)], r == x ? 3.0 : (r == t ? 0.0 : -1.0), 1e-4)
        << "input " << q;
  }
}

TEST_F(TimeParametersTest, TimeParametersZeroRateDropsOnlyTheOrdinaryTerms) {
  const int zdot = ofKind(VARKIND::ZDOT);
  ASSERT_GT(zdot, 0);
  z()[static_cast<std::size_t>(GTVZIX(named("XD"), 1) - 1)] = 0.0;
  int status = -1;
  const std::vector<double> dz = all(zdot, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const int nnz = GTVZDT("NNZZDT", zdot);
  const double zx = zOf(named("X")), zt = zOf(named("T"));
  for (int q = 1; q <= GTVNIN(zdot); ++q) {
    const double got = dz[static_cast<std::size_t>(q - 1)];
    if (q <= nnz) {
      EXPECT_EQ(got, 0.0) << q;
    } else {
      EXPECT_NEAR(got, 2 * zx + 3 * zt, 1e-4) << q;
    }
  }
}

TEST_F(TimeParametersTest, TimeParametersGdotWithoutTimeReferenceAndTheCombinedKind) {
  int count = -1, status = -1;
  std::vector<int> tv(4, 0), ti(4, 0);
  TMGDTR(named("F"), GTVNIN(named("F")), count, tv, ti, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1) << "F's second argument is the time";
  TMGDTR(named("X"), GTVNIN(named("X")), count, tv, ti, status);
  EXPECT_EQ(count, 0);
  std::vector<double> ones(6, 0.0);
  TMSETONE(2, 3, ones);
  EXPECT_EQ(ones, std::vector<double>(6, 1.0));
}

TEST_F(TimeParametersTest, TimeParametersReachedThroughTheEnginesEntries) {
  // The engine's system derivative of a G-dot variable by the value of X.
  installDesignPointSearch();
  const int gdot = ofKind(VARKIND::GDOT);
  ASSERT_GT(gdot, 0);
  int qx = 0;
  for (int q = 1; q <= GTVNIN(gdot); ++q)
    if (referred(gdot, q) == named("X")) qx = q;
  ASSERT_GT(qx, 0);
  const int list[1] = {qx};
  int nc = 1, status = -1;
  std::vector<double> out(1, -7.0);
  SYDZPO(gdot, list, nc, {}, v(), z(), out, status);
  MethodDriversReset();
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(out[0], 3.0, 1e-4);
}

}  // namespace tdptest
}  // namespace
}  // namespace kestra
