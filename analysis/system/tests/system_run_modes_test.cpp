// The system run called again in the middle of a run, as a nested analysis
// calls it (FSSYPR without re-initialisation keeps the last result and
// redoes only the derivatives; the one-shot flag re-initialises), the
// result forms of such a call (log-probability, probability, reliability
// index with its derivatives), and a union of single events taken as the
// complement of one cut set (CONVPA) through the dispatcher, against
// closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/system/probability_driver.hpp"
#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace runmodes {

using Vec = std::vector<double>;

// R - S: beta 100 / sqrt(1300); R - T - 100: beta 50 / sqrt(500); their
// correlation 400 / sqrt(1300 * 500).
const double kBetaA = 100.0 / std::sqrt(1300.0);
const double kBetaB = 50.0 / std::sqrt(500.0);
const double kRho = 400.0 / std::sqrt(1300.0 * 500.0);

using systemruntest::indexOf;

class SystemRunModesTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    const int r = makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    makeDistribution("T", "Normal", "Mean-StD", {50.0, 10.0});
    singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
    singleEvent("B", "a-c-100", {"a", "c"}, {"R", "T"});
    // The mean of R marked for a sensitivity.
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    pdPutInt(sens, pdGetIntArray(val, r)[0], 1);
    DACHIC("CAL PAR SENS", 2);
  }
  void afterRun() override {
    if (probe_) probe_();
  }
  std::function<void()> probe_;
};

TEST_F(SystemRunModesTest, SystemRunNestedCallKeepsTheLastResultUntilReinitialised) {
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  probe_ = [&] {
    const double lnp = seen_.first;
    ASSERT_EQ(seen_.dlnpfdp.size(), 1U);
    const double dlnp = seen_.dlnpfdp[0];
    const int n = GTNSEN();
    ASSERT_EQ(n, 1);
    const std::vector<int> list = {IW(GTPSEN())};
    // Each form of a call without re-initialisation: the kept result and
    // its derivative computed again on the kept tables.
    struct Form {
      int form;
      double value, derivative;
    };
    const double beta = indexOf(lnp);
    const double p = std::exp(lnp);
    const double density = systemruntest::normalDensity(beta);
    for (const Form f : {Form{2, lnp, dlnp}, Form{1, p, p * dlnp}, Form{3, beta, -p / density * dlnp}}) {
      SCOPED_TRACE(f.form);
      double value = 0.0, first = 7.0, second = 7.0;
      Vec sens(1, 0.0);
      int status = -1;
      FSSYPR(f.form, 0, false, 1, list, value, first, second, sens, {}, status);
      ASSERT_EQ(status, 0) << flatMessages();
      EXPECT_NEAR(value, f.value, 1e-9 * std::abs(f.value));
      EXPECT_NEAR(sens[0], f.derivative, 1e-7 * std::abs(f.derivative));
      EXPECT_EQ(first, 7.0) << "set only when re-initialising";
      EXPECT_EQ(second, 7.0);
    }
    // The second component moved (R - T < 110): a call without
    // re-initialisation does not see it.
    const int eventB = IW(Anptrb().CUT.PKMD + 1);
    RW(IW(Anptrb().PSEVEN + EVENT_ENTRY_WORDS * (eventB - 1) + 4)) = 10.0;
    {
      double value = 0.0, first = 0.0, second = 0.0;
      int status = -1;
      FSSYPR(2, 0, false, 0, {}, value, first, second, {}, {}, status);
      ASSERT_EQ(status, 0) << flatMessages();
      EXPECT_EQ(value, lnp);
    }
    // The one-shot flag re-initialises: the moved component's larger
    // probability.
    FSSTNW(true);
    double value = 0.0, first = 0.0, second = 0.0;
    Vec sens(1, 0.0);
    int status = -1;
    FSSYPR(2, 0, false, 1, list, value, first, second, sens, {}, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_FALSE(FSGTNW());
    EXPECT_GT(value, lnp + 0.1);
    EXPECT_EQ(first, value);
    // And the next call keeps that one.
    double again = 0.0;
    FSSYPR(2, 0, false, 1, list, again, first, second, sens, {}, status);
    EXPECT_EQ(again, value);
  };
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
}

TEST_F(SystemRunModesTest, SystemRunUnionAsTheComplementOfOneCutSet) {
  // "FOSO BOUNDS" 0: the union of single events is one cut set of their
  // complements, its probability 1 - P(not A and not B) = P(A) + P(B) -
  // P(A and B), reported as log(1 - p).
  DACHIC("FOSO BOUNDS", 0);
  const int u = compoundEvent("UNION", "U", {"A", "B"});
  const double pa = systemruntest::normalTail(kBetaA);
  const double pb = systemruntest::normalTail(kBetaB);
  const double union2 = pa + pb - bvnref::Phi2(-kBetaA, -kBetaB, kRho);
  bool complemented = false;
  probe_ = [&] {
    complemented = Anptrb().CUT.CONVPA;
    EXPECT_EQ(Anptrb().CUT.MALL, 1);
  };
  for (const int method : {1, 2}) {
    SCOPED_TRACE(method);
    clearMessages();
    seen_ = systemruntest::Seen{};
    DACHIC("CAL MET PROB", method);
    DACHTC("XCOMP NAME", "U");
    DACHDC("FOSO OSQP CC", 1e-10);
    int status = -1;
    DRPRDI("PROB", "U", u, 2, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_TRUE(complemented);
    // Linear limit states: the second-order result is the first-order one.
    const double result = method == 1 ? seen_.first : seen_.second;
    // To the accuracy of the successive conditioning on the complement's
    // probability near 1 (absolute 1e-4 there).
    EXPECT_NEAR(std::exp(result), union2, 1e-2 * union2) << flatMessages();
    // The index and probability printed are the union's, not its
    // complement's.
    char line[64];
    std::snprintf(line, sizeof line, "%s Reliability index: %.4f", method == 1 ? "FORM" : "SORM",
                  indexOf(result));
    EXPECT_TRUE(said(line)) << line << " in " << flatMessages();
    std::snprintf(line, sizeof line, "%s Probability: %.5E", method == 1 ? "FORM" : "SORM", std::exp(result));
    EXPECT_TRUE(said(line)) << line << " in " << flatMessages();
    ASSERT_EQ(seen_.dlnpfdp.size(), 1U);
    // d ln P(A or B) / d mean R of the closed form, by differences.
    const double h = 1e-3;
    auto lnUnion = [&](double shift) {
      const double ba = kBetaA + shift / std::sqrt(1300.0), bb = kBetaB + shift / std::sqrt(500.0);
      return std::log(systemruntest::normalTail(ba) + systemruntest::normalTail(bb) -
                      bvnref::Phi2(-ba, -bb, kRho));
    };
    const double reference = (lnUnion(h) - lnUnion(-h)) / (2.0 * h);
    EXPECT_NEAR(seen_.dlnpfdp[0], reference, 1e-2 * std::abs(reference));
  }
}

}  // namespace runmodes
}  // namespace
}  // namespace kestra
