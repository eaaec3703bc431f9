// The box of a single-event search and the bounds of one variable: the box
// +-GBUBND, bounds given in the search space or in the variable's units
// (converted through the variable's own transformation), the start point and
// Z vector given back unchanged, and the mixed solution of a joint variable's
// bounds through its factor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/form/search/search_bounds.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace boundstest {

constexpr double kHalfWidth = 7.5;

class SearchBoxTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    STDOPT("GBUBND", kHalfWidth);
  }
  // The bound entry of variable NAME: SPACE and the bounds that are given.
  static void bound(const std::string& name, int space, const double* lower, const double* upper) {
    int e = 0;
    int p = 0;
    ASSERT_TRUE(IVEC(4, e, "TEST BOUND 1"));
    ASSERT_TRUE(RVEC(2, p, "TEST BOUND 2"));
    IW(e) = p;
    IW(e + 1) = space;
    IW(e + 2) = lower != nullptr ? 1 : 0;
    IW(e + 3) = upper != nullptr ? 1 : 0;
    RW(p) = lower != nullptr ? *lower : 0.0;
    RW(p + 1) = upper != nullptr ? *upper : 0.0;
    STVSIE(var(name), e);
  }
  struct Box {
    std::vector<double> lo;
    std::vector<double> up;
    int status = -1;
  };
  static Box box(std::vector<double>& start) {
    Box b;
    b.lo.assign(start.size(), 0.0);
    b.up.assign(start.size(), 0.0);
    GBOPBN(nu(), start, b.lo, b.up, b.status);
    return b;
  }
};

TEST_F(SearchBoxTest, SearchBoxWithoutBoundedVariablesIsTheHalfWidthEverywhere) {
  std::vector<double> start = point(0.3, -0.2);
  const Box b = box(start);
  EXPECT_EQ(b.status, 0);
  for (std::size_t i = 0; i < start.size(); ++i) {
    EXPECT_EQ(b.lo[i], -kHalfWidth);
    EXPECT_EQ(b.up[i], kHalfWidth);
  }
}

TEST_F(SearchBoxTest, SearchBoxBoundsOfROneByOneKindOfEntry) {
  // R ~ N(200, 20): a value x is the search coordinate (x - 200) / 20.
  struct Case {
    int space;
    bool hasLower;
    double lower;
    bool hasUpper;
    double upper;
    double lo;
    double up;
  };
  const Case cases[] = {
      {2, true, -1.5, true, 2.0, -1.5, 2.0},           // search-space values as they stand
      {1, false, 0.0, true, 250.0, -kHalfWidth, 2.5},  // only an upper bound
      {1, true, 180.0, false, 0.0, -1.0, kHalfWidth},  // only a lower bound
      {1, true, 150.0, true, 260.0, -2.5, 3.0},        // both, in the variable's units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.space * 100 + c.lower);
    bound("R", c.space, c.hasLower ? &c.lower : nullptr, c.hasUpper ? &c.upper : nullptr);
    std::vector<double> start = point(0.3, -0.2);
    const std::vector<double> keptStart = start;
    const std::span<const double> z = RWS(GTCXZO(1, 0), GTCXNZ(1, 0));
    const std::vector<double> keptZ(z.begin(), z.end());
    const Box b = box(start);
    EXPECT_EQ(b.status, 0);
    EXPECT_NEAR(b.lo[static_cast<std::size_t>(rIndex())], c.lo, 1e-12);
    EXPECT_NEAR(b.up[static_cast<std::size_t>(rIndex())], c.up, 1e-12);
    EXPECT_EQ(b.lo[static_cast<std::size_t>(sIndex())], -kHalfWidth);
    EXPECT_EQ(b.up[static_cast<std::size_t>(sIndex())], kHalfWidth);
    EXPECT_EQ(start, keptStart);
    EXPECT_EQ(std::vector<double>(z.begin(), z.end()), keptZ);
  }
}

// Two standard normals correlated by 0.5 as one joint variable: L = [[1, 0],
// [0.5, sqrt(0.75)]] and Z = L V.
class SearchBoundsJointTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    const int a = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
    const int b = makeDistribution("B", "Normal", "Mean-StD", {0.0, 1.0});
    correlate(a, b, 0.5);
    makeFormula("Sum2", {"a", "b"}, "a + b");
    makeFunctionVariable("F", "Sum2", {"A", "B"});
    runOn("F");
    for (int n = 1; n <= Anptrb().NVAR; ++n)
      if (GTVTYP(n) == VARKIND::DISTRIBUTION && GTVREF(n) == kJointDistribution) joint_ = n;
    ASSERT_GT(joint_, 0);
    ASSERT_EQ(GTVDIM(joint_), 2);
  }
  int joint_ = 0;
};

TEST_F(SearchBoundsJointTest, SearchBoundsJointSolutionIsAForwardSubstitutionThroughTheFactor) {
  const double c = std::sqrt(0.75);
  struct Case {
    std::vector<int> kind;  // 1 search value given, 2 value given
    std::vector<double> b;
    std::vector<double> zc;
    std::vector<double> bExpected;
    std::vector<double> zExpected;
  };
  const Case cases[] = {
      // Both values given: V = (1, 1), where the stored inverse alone gave
      // 0.9107 for the second coordinate.
      {{2, 2}, {0.0, 0.0}, {1.0, 0.5 + c}, {1.0, 1.0}, {1.0, 0.5 + c}},
      {{1, 2}, {1.0, 0.0}, {0.0, 0.5 + c}, {1.0, 1.0}, {1.0, 0.5 + c}},
      {{1, 1}, {1.0, 1.0}, {0.0, 0.0}, {1.0, 1.0}, {1.0, 0.5 + c}},
      {{2, 1}, {0.0, -2.0}, {0.4, 0.0}, {0.4, -2.0}, {0.4, 0.2 - 2.0 * c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind[0] * 10 + k.kind[1]);
    std::vector<double> b = k.b;
    std::vector<double> zc = k.zc;
    int status = -1;
    VMDBND(joint_, 2, k.kind, b, zc, status);
    ASSERT_EQ(status, 0) << flatMessages();
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(b[i], k.bExpected[i], 1e-12);
      EXPECT_NEAR(zc[i], k.zExpected[i], 1e-12);
    }
  }
}

}  // namespace boundstest
}  // namespace
}  // namespace kestra
