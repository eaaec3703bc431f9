// The generated distribution's limit state in its search space and its
// callback, on the product of two lognormals (generated_model_support.hpp),
// whose value and gradient at u are known in closed form:
// h(u) = exp(mu1 + mu2 + s1 u1 + s2 u2), dh/du = h (s1, s2). The product is
// a formula, whose derivatives the engine forms by forward differences, so the
// analytic gradient and what follows from it agree to about 1e-9.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/search/limit_state_constraints.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/search/search_space_points.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "work_areas/interrupt_poll.hpp"

namespace kestra {
namespace {
namespace gdcheck {

class GeneratedConstraintsTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    buildProduct();
    n_ = GTCXNV(4, 1);
    ASSERT_EQ(n_, 2);
    i1_ = static_cast<std::size_t>(GTVVIX(gdVariable("X1"), 1) - 1);
    i2_ = static_cast<std::size_t>(GTVVIX(gdVariable("X2"), 1) - 1);
    Gdsrch() = GDSRCH{};
    Gdsrch().number = 1;
    ASSERT_TRUE(RVEC(n_, Gdsrch().scratch, "TEST GD 1"));
  }
  void TearDown() override {
    setInterruptPoll({});
    gdmodel::GeneratedModelTest::TearDown();
  }
  std::vector<double> at(double u1, double u2) const {
    std::vector<double> u(2, 0.0);
    u[i1_] = u1;
    u[i2_] = u2;
    return u;
  }
  static double h(double u1, double u2) {
    return std::exp(gdmodel::kX1.mu() + gdmodel::kX2.mu() + gdmodel::kX1.sigma() * u1 +
                    gdmodel::kX2.sigma() * u2);
  }
  // One call of the generated distribution's callback.
  static int call(int mode, int& ncall, std::span<const double> u, double& f, double& g,
                  std::vector<double>& df, std::vector<double>& dg) {
    static const bool kOn[1] = {true};
    int status = -1;
    std::span<double> gs(&g, 1);
    GDFUGRCB(mode, ncall, 1, 1, 1, 2, f, gs, df, dg, u, kOn, kOn, status);
    return status;
  }
  int n_ = 0;
  std::size_t i1_ = 0;
  std::size_t i2_ = 1;
};

TEST_F(GeneratedConstraintsTest, GeneratedConstraintsValueAndGradientByEachOption) {
  const std::vector<double> u = at(0.4, -1.1);
  const double hu = h(0.4, -1.1);
  for (int option : {1, 2, 3}) {
    STIOPT("GDGRAD", option);
    const double tol = option == 1 ? 1e-8 : (option == 2 ? 1e-3 : 1e-6);
    std::vector<double> grad(2, 0.0);
    double g = 0.0;
    int status = -1;
    GDOPSL(1, true, true, 2, u, g, grad, status);
    ASSERT_EQ(status, 0) << option << " " << flatMessages();
    EXPECT_NEAR(g, hu, 1e-12 * hu);
    EXPECT_NEAR(grad[i1_], hu * gdmodel::kX1.sigma(), tol * hu) << option;
    EXPECT_NEAR(grad[i2_], hu * gdmodel::kX2.sigma(), tol * hu) << option;
    double alone = 0.0;
    GDOPSL(1, true, false, 2, u, alone, grad, status);
    EXPECT_NEAR(alone, hu, 1e-12 * hu);
    GDCNVL(1, alone);
    EXPECT_NEAR(alone, hu, 1e-12 * hu);
  }
}

TEST_F(GeneratedConstraintsTest, GeneratedConstraintsGradientPrintNamesTheDistribution) {
  STIOPT("GDGRAD", 1);
  STIOPT("STORES", 1);
  STIOPT("DBGSCR", 0);
  STIOPT("DBGGRD", -1);
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  std::vector<double> grad(2, 0.0);
  double g = 0.0;
  int status = -1;
  GDOPSL(1, true, true, 2, at(0.4, -1.1), g, grad, status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> body = {"X1           U=  4.0000D-01   DG/DU=  9.3713D+00",
                                   "X2           U= -1.1000D+00   DG/DU=  4.7202D+00"};
  if (i1_ > i2_) std::swap(body[0], body[1]);
  // The distribution's line carries no value.
  EXPECT_EQ(globalmodel::historyLines(),
            (std::vector<std::string>{"------------- Begin Gradient Value -------------", "",
                                      "Generated distribution G", body[0], body[1], "",
                                      "-------------  End Gradient Value  -------------"}));
}

TEST_F(GeneratedConstraintsTest, GeneratedConstraintsInterruptIsPassedOn) {
  setInterruptPoll([] { return true; });
  for (int option : {1, 2}) {
    STIOPT("GDGRAD", option);
    std::vector<double> grad(2, 5.0);
    double g = 0.0;
    int status = -1;
    GDOPSL(1, true, true, 2, at(0.0, 0.0), g, grad, status);
    EXPECT_EQ(status, 11) << option;
  }
}

TEST_F(GeneratedConstraintsTest, GeneratedConstraintsValueGivenComparesWithIt) {
  STIOPT("GDGRAD", 1);
  Gdsrch().kind = 2;
  Gdsrch().scale = 0.0;
  Gdsrch().value = 40.0;
  const std::vector<double> u = at(0.4, -1.1);
  const double hu = h(0.4, -1.1);
  const double norm = hu * std::hypot(gdmodel::kX1.sigma(), gdmodel::kX2.sigma());
  double f = 0.0;
  double g = 0.0;
  std::vector<double> df(2, 0.0);
  std::vector<double> dg(2, 0.0);
  int ncall = 1;
  ASSERT_EQ(call(2, ncall, u, f, g, df, dg), 0) << flatMessages();
  const double s = std::sqrt(norm);
  EXPECT_NEAR(Gdsrch().scale, s, 1e-8 * s);
  EXPECT_NEAR(g, (hu - 40.0) / s, 1e-8);
  EXPECT_NEAR(dg[i1_], hu * gdmodel::kX1.sigma() / s, 1e-8);
  EXPECT_NEAR(f, 2.0 * std::sqrt(0.16 + 1.21) - 1.0, 1e-12);  // outside the unit sphere
  // The scale stays for the rest of the search.
  ncall = 2;
  const std::vector<double> u2 = at(0.0, 0.0);
  ASSERT_EQ(call(0, ncall, u2, f, g, df, dg), 0);
  EXPECT_NEAR(g, (h(0.0, 0.0) - 40.0) / s, 1e-8);
  // Forward differences of a gradient-only request start from h, not from
  // the scaled value the optimiser holds.
  STIOPT("GDGRAD", 2);
  ncall = 3;
  ASSERT_EQ(call(1, ncall, u2, f, g, df, dg), 0);
  EXPECT_NEAR(dg[i1_], h(0.0, 0.0) * gdmodel::kX1.sigma() / s, 1e-4);
  EXPECT_NEAR(dg[i2_], h(0.0, 0.0) * gdmodel::kX2.sigma() / s, 1e-4);
  // A scale set before the search is kept.
  Gdsrch().scale = 2.0;
  ncall = 1;
  ASSERT_EQ(call(2, ncall, u, f, g, df, dg), 0);
  EXPECT_EQ(Gdsrch().scale, 2.0);
  EXPECT_NEAR(g, (hu - 40.0) / 2.0, 1e-12);
}

TEST_F(GeneratedConstraintsTest, GeneratedConstraintsScoreGivenSearchesTheSphere) {
  STIOPT("GDGRAD", 1);
  Gdsrch().kind = 1;
  Gdsrch().scale = 0.0;
  for (double v : {1.5, -2.0, 0.5}) {
    Gdsrch().score = v;
    Gdsrch().scale = 0.0;
    const std::vector<double> u = at(0.6, 0.8);  // |u| = 1
    const double hu = h(0.6, 0.8);
    double f = 0.0;
    double g = 0.0;
    std::vector<double> df(2, 0.0);
    std::vector<double> dg(2, 0.0);
    int ncall = 1;
    ASSERT_EQ(call(2, ncall, u, f, g, df, dg), 0);
    const double s = std::sqrt(hu * std::hypot(gdmodel::kX1.sigma(), gdmodel::kX2.sigma()));
    const double sign = v >= 0.0 ? 1.0 : -1.0;
    EXPECT_NEAR(Gdsrch().scale, s, 1e-8 * s);
    EXPECT_NEAR(Gdsrch().value, hu, 1e-12 * hu);
    EXPECT_NEAR(f, sign * hu / s, 1e-8 * hu / s);
    EXPECT_NEAR(df[i1_], sign * hu * gdmodel::kX1.sigma() / s, 1e-8 * hu / s);
    // The sphere |u| = |v| through the objective measure: t = 1 here.
    EXPECT_NEAR(g, 1.0 + 1.0 - 2.0 * std::fabs(v), 1e-12) << v;
    EXPECT_NEAR(dg[i1_], 1.2, 1e-12);
    EXPECT_NEAR(dg[i2_], 1.6, 1e-12);
  }
}

}  // namespace gdcheck
}  // namespace
}  // namespace kestra
