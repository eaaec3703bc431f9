// The points of a variable's distribution curve against SciPy: the standard
// normal range (widened at a lower bound), evenly spaced Beta abscissae,
// whole numbers hit on a discrete range, fixed X limits, the Y filter, and a
// discrete range wider than the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/displays/distributions/distribution_points.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/variables/variables.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

#include "app/displays/tests/distributions/distribution_references.inc"

class DistributionPointsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    int status = 0;
    DISNUM("DISTRB", "Beta", beta_, status);
  }
  void TearDown() override {
    closeModel();
    modeltest::ModelTest::TearDown();
  }
  static void variable(std::string_view name, std::string_view dist, std::string_view inseq,
                       const std::vector<double>& values) {
    const std::vector<std::string> refs(values.size());
    const std::vector<int> coord(values.size(), -1);
    int ierr = 0;
    PICRDV(name, "A variable", dist, 1, inseq, refs, coord, values, ierr);
    ASSERT_EQ(ierr, 0) << name;
  }
  struct Curve {
    int n = 0;
    std::vector<float> x = std::vector<float>(499), y = std::vector<float>(499);
  };
  Curve points(std::string_view name, int kind, const displays::CurveLimits& limits = {}) {
    displays::VariableDistribution d;
    EXPECT_GE(d.update(name), 0) << name;
    Curve c;
    c.n = displays::distributionPoints(d, beta_, kind, limits, c.x, c.y);
    return c;
  }
  static void expectCurve(const Curve& c, std::span<const double> x, std::span<const double> y) {
    ASSERT_EQ(c.n, static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) {
      EXPECT_NEAR(c.x[i], x[i], 1e-5 * std::max(1.0, std::abs(x[i]))) << i;
      EXPECT_NEAR(c.y[i], y[i], 2e-6 * std::max(1.0, std::abs(y[i]))) << i;
    }
  }

  int beta_ = 0;
};

TEST_F(DistributionPointsTest, ContinuousCurvesMatchScipy) {
  variable("N", "Normal", "Mean-StD", {10.0, 2.0});
  expectCurve(points("N", 1), kDistRefNormalX, kDistRefNormalPdf);
  expectCurve(points("N", 2), kDistRefNormalX, kDistRefNormalCdf);
  expectCurve(points("N", 3), kDistRefNormalX, kDistRefNormalSf);
  // A lower bound in the input sequence widens the range to u = -5.
  variable("G", "Gamma", "Mean-StD-Low", {5.0, 2.0, 1.0});
  expectCurve(points("G", 1), kDistRefGammaX, kDistRefGammaPdf);
  // A Beta distribution is spaced evenly in x.
  variable("B", "Beta", "Mean-StD-Lim", {0.4, 0.2, 0.0, 1.0});
  expectCurve(points("B", 1), kDistRefBetaX, kDistRefBetaPdf);
}

TEST_F(DistributionPointsTest, FixedXLimitsBoundTheCurveAndFixedYLimitsCutNothing) {
  variable("N", "Normal", "Mean-StD", {10.0, 2.0});
  displays::CurveLimits fixed;
  fixed.xfixed = true;
  fixed.xmin = 8.0;
  fixed.xmax = 12.0;
  const Curve c = points("N", 2, fixed);
  ASSERT_EQ(c.n, 199);
  for (int i = 0; i < 199; ++i) {
    const double x = 8.0 + 4.0 * i / 198.0;
    EXPECT_NEAR(c.x[static_cast<std::size_t>(i)], x, 1e-5) << i;
    EXPECT_NEAR(c.y[static_cast<std::size_t>(i)], 0.5 * std::erfc(-(x - 10.0) / (2.0 * std::sqrt(2.0))),
                1e-6);
  }
  // Fixed Y limits keep the points above them: the drawing cuts the curve
  // where it crosses the frame, and a curve without them would be drawn
  // flat along the frame.
  displays::CurveLimits below;
  below.yfixed = true;
  below.ymin = 0.0;
  below.ymax = 0.1;
  const Curve f = points("N", 1, below);
  ASSERT_EQ(f.n, 199);
  const auto above = std::count_if(f.y.begin(), f.y.begin() + f.n, [](float y) { return y > 0.1F; });
  const auto expected = std::count_if(std::begin(kDistRefNormalPdf), std::end(kDistRefNormalPdf),
                                      [](double y) { return y > 0.1; });
  EXPECT_EQ(above, expected);
  EXPECT_GT(above, 0);
}

TEST_F(DistributionPointsTest, DiscreteCurveHitsTheWholeNumbers) {
  variable("P", "Poisson", "Mean", {4.0});
  displays::CurveLimits fixed;
  fixed.xfixed = true;
  fixed.xmin = 0.0;
  fixed.xmax = 10.0;
  // n = 10 whole numbers: 491 points, step 1/49.
  const Curve pmf = points("P", 1, fixed);
  ASSERT_EQ(pmf.n, 491);
  for (int k = 0; k <= 10; ++k) {
    EXPECT_NEAR(pmf.x[static_cast<std::size_t>(49 * k)], k, 1e-5) << k;
    EXPECT_NEAR(pmf.y[static_cast<std::size_t>(49 * k)], kDistRefPoissonPmf[k], 1e-6) << k;
  }
  const Curve cdf = points("P", 2, fixed);
  ASSERT_EQ(cdf.n, 491);
  for (int i = 0; i < 491; ++i)
    EXPECT_NEAR(cdf.y[static_cast<std::size_t>(i)], kDistRefPoissonCdf[i], 1e-6)
        << cdf.x[static_cast<std::size_t>(i)];
  // 1000 whole numbers cannot all be hit: the room is spread over them.
  fixed.xmax = 1000.0;
  const Curve wide = points("P", 2, fixed);
  ASSERT_EQ(wide.n, 499);
  EXPECT_FLOAT_EQ(wide.x[498], 1000.0F);
  EXPECT_NEAR(wide.x[1] - wide.x[0], 1000.0 / 498.0, 1e-3);
}

TEST_F(DistributionPointsTest, ParameterTextsNameTheInputSequence) {
  variable("N", "Normal", "Mean-StD", {10.0, 2.0});
  variable("B", "Beta", "Mean-StD-Lim", {0.4, 0.2, 0.0, 1.0});
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {{"N", {"Mean         10.0", "Stand-Dev    2.0"}},
               {"B", {"Mean         0.4", "Stand-Dev    0.2", "Lower-Bound  0.0", "Upper-Bound  1.0"}}};
  for (const auto& c : cases) {
    displays::VariableDistribution d;
    ASSERT_GE(d.update(c.name), 0);
    GraphPointStore& p = graphPoints();
    p.textCount = 0;
    displays::addParameterTexts(d.inseq,
                                std::span<const double>(d.par).first(static_cast<std::size_t>(d.npar)));
    std::vector<std::string> texts;
    for (int i = 0; i < p.textCount; ++i)
      texts.emplace_back(trimBlanks(p.texts[static_cast<std::size_t>(i)]));
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

}  // namespace
}  // namespace kestra
