// What importance factors cost a first-order run dispatched on a model of the
// model store: the points the run evaluates whole (counted from the results
// history, where each is printed under the option that shows intermediate
// points; the search's own gradients come from the increment record and are
// not printed), with and without importance factors, and the factors against
// their references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {
namespace importancecost {

#include "importance_factor_reference.inc"

using systemruntest::normalDensity;
using systemruntest::normalTail;

class ImportanceFactorCostTest : public systemruntest::SystemRunTest {
 protected:
  // Standard normal variables X1 .. XN (those not made yet).
  void makeStandardNormals(int n) {
    for (int i = made_ + 1; i <= n; ++i)
      makeDistribution("X" + std::to_string(i), "Normal", "Mean-StD", {0.0, 1.0});
    made_ = std::max(made_, n);
  }

  // The single event NAME: FORMULA of a1 .. aN bound to X1 .. XN.
  int event(const std::string& name, int n, const std::string& formula) {
    makeStandardNormals(n);
    std::vector<std::string> args;
    std::vector<std::string> vars;
    for (int i = 1; i <= n; ++i) {
      args.push_back("a" + std::to_string(i));
      vars.push_back("X" + std::to_string(i));
    }
    return singleEvent(name, formula, args, vars);
  }

  // Points evaluated by a first-order run of EVENT.
  int pointsOfRun(const std::string& name, int record, bool importance) {
    DACHIC("CAL IMP FACT", importance ? 1 : 0);
    DACHIC("CAL PAR SENS", 1);
    DACHIC("SHO INTM PNT", 1);
    EXPECT_EQ(run(name, record), 0) << flatMessages();
    DACHIC("SHO INTM PNT", 0);
    // Every run starts its own history.
    return static_cast<int>(pointPrints());
  }

  static std::size_t pointPrints() {
    std::size_t count = 0;
    for (const std::string& line : modeltest::historyLines())
      if (line.find("Begin Point Value") != std::string::npos) ++count;
    return count;
  }

  int made_ = 0;
};

// g = 3 sqrt(n) - sum a_i: beta = 3, alpha_i^2 = 1/n; the importance factors
// of ln Pf are phi(3)/PHI(-3)/sqrt(n) (a rise of any a_i moves towards
// failure), their normalised squares alpha_i^2. Second derivatives would cost
// n(n+1)/2 points more.
TEST_F(ImportanceFactorCostTest, LinearLimitStateCostsAtMostOneGradientMore) {
  for (const int n : {2, 10, 50}) {
    SCOPED_TRACE(n);
    char constant[40];
    std::snprintf(constant, sizeof constant, "%.15g", 3.0 * std::sqrt(static_cast<double>(n)));
    std::string formula = constant;
    for (int i = 1; i <= n; ++i) formula += "-a" + std::to_string(i);
    const std::string plainName = "P" + std::to_string(n);
    const std::string name = "L" + std::to_string(n);
    const int p = event(plainName, n, formula);
    const int e = event(name, n, formula);
    const int plain = pointsOfRun(plainName, p, false);
    ASSERT_TRUE(seen_.importance.empty());
    const int withFactors = pointsOfRun(name, e, true);
    EXPECT_GE(withFactors, plain);
    EXPECT_LE(withFactors, plain + n + 1) << "plain " << plain;
    ASSERT_EQ(seen_.importance.size(), static_cast<std::size_t>(n));
    EXPECT_NEAR(std::exp(seen_.first), normalTail(3.0), 1e-9 * normalTail(3.0));
    const double ratio = normalDensity(3.0) / normalTail(3.0);
    double sum = 0.0;
    for (const double f : seen_.importance) sum += f * f;
    for (const double f : seen_.importance) {
      EXPECT_NEAR(f, ratio / std::sqrt(static_cast<double>(n)), 1e-5 * ratio);
      EXPECT_NEAR(f * f / sum, 1.0 / n, 1e-7);
    }
  }
}

// A nonlinear limit state: the normalised squares of the importance factors
// are the squared direction cosines of the design point, as OpenTURNS's FORM
// gives them; the run still costs no more than one gradient more.
TEST_F(ImportanceFactorCostTest, NonlinearLimitStateFactorsMatchTheReference) {
  makeDistribution("A", "Normal", "Mean-StD", {5.0, 0.5});
  makeDistribution("B", "Normal", "Mean-StD", {4.0, 0.8});
  makeDistribution("C", "Normal", "Mean-StD", {10.0, 2.0});
  const int p = singleEvent("Q", "a*b-c", {"a", "b", "c"}, {"A", "B", "C"});
  const int e = singleEvent("R", "a*b-c", {"a", "b", "c"}, {"A", "B", "C"});
  const int plain = pointsOfRun("Q", p, false);
  const int withFactors = pointsOfRun("R", e, true);
  EXPECT_LE(withFactors, plain + 4);
  EXPECT_NEAR(std::exp(seen_.first), kProductProbability, 1e-6 * kProductProbability);
  EXPECT_NEAR(systemruntest::indexOf(seen_.first), kProductBeta, 1e-6);
  ASSERT_EQ(seen_.importance.size(), 3U);
  double sum = 0.0;
  for (const double f : seen_.importance) sum += f * f;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(seen_.importance[i] * seen_.importance[i] / sum, kProductImportance[i], 1e-5);
  }
}

}  // namespace importancecost
}  // namespace
}  // namespace kestra
