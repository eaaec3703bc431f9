// Failed evaluations inside the finite differences of a constraint are
// reported, never passed off as success: G = 3 - b + a**0.5 with a = X1 ~
// N(1, 2) is defined at u1 = -0.45 (a = 0.1) but not one step of 0.1 lower
// (a = -0.1), where the root fails.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace cdfail {

class ConstraintDerivativeFailuresTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X1", "Normal", "Mean-StD", {1.0, 2.0});
    makeDistribution("X2", "Normal", "Mean-StD", {0.5, 0.5});
    makeFormula("Roots", {"a", "b"}, "3 - b + a**0.5");
    makeFunctionVariable("G", "Roots", {"X1", "X2"});
    runOn("G");
    ASSERT_EQ(GTCXNV(2, 0), 2);
    vOf("X1") = -0.45;
    vOf("X2") = 0.2;
    ASSERT_EQ(evaluate(), 0) << flatMessages();
    z_.assign(contextZ().begin(), contextZ().end());
  }
  std::vector<double> uVector() const {
    std::vector<double> u(2);
    u[static_cast<std::size_t>(GTVVIX(var("X1"), 1) - 1)] = -0.45;
    u[static_cast<std::size_t>(GTVVIX(var("X2"), 1) - 1)] = 0.2;
    return u;
  }
  std::vector<double> z_;
};

TEST_F(ConstraintDerivativeFailuresTest, ConstraintDerivativeFailuresAreReported) {
  const std::vector<double> u0 = uVector();
  // The increment record: the failing step of X1 is not hidden by the
  // successful step of X2 that follows it.
  {
    std::vector<double> u = u0;
    const std::span<const int> list = IWS(GTVPDL(var("G")), GTVNPD(var("G")) + 1);
    int status = 0;
    YBINCR(2, u, static_cast<int>(list.size()), list, -0.1, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(u, u0);
  }
  // The Hessian by central differences steps below a = 0.
  {
    STIOPT("XFS2DI", 1);
    std::vector<double> u = u0;
    double g = 0.0;
    std::vector<double> gradient(2), ginc(2), hessian(4, 0.0);
    int status = -1;
    DCDV(1, 2, GTCXNZ(2, 0), u, z_, 0.1, g, gradient, ginc, status);
    ASSERT_EQ(status, 0) << "the forward step stays where the root is defined";
    D2CDV(1, 2, GTCXNZ(2, 0), u, z_, 0.1, g, ginc, hessian, status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(u, u0);
    const std::span<double> now = contextZ();
    for (std::size_t i = 0; i < z_.size(); ++i) EXPECT_EQ(now[i], z_[i]) << "Z " << i;
  }
}

}  // namespace cdfail
}  // namespace
}  // namespace kestra
