// The graphs of spline and fitted distributions: the histogram of
// observations against its piecewise-linear distribution function (NumPy),
// weighted and unweighted, and its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "app/displays/distributions/distribution_graphs.hpp"
#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

#include "app/displays/tests/distributions/observation_references.inc"

class FittedGraphsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  void TearDown() override {
    closeModel();
    modeltest::ModelTest::TearDown();
  }
  struct Bars {
    int status = -7;
    int n = 0;
    std::vector<float> x = std::vector<float>(499, -9.0F), y = std::vector<float>(499, -9.0F);
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  };
  static Bars histogram(std::span<const double> obs, std::span<const double> weights, int bars) {
    DACHIC("GRA HIS COLU", bars);
    Bars b;
    b.n = 499;
    OBSHIS(static_cast<int>(obs.size()), obs, !weights.empty(), weights, b.n, b.x, b.y, b.xmin, b.xmax,
           b.ymin, b.ymax, b.status);
    return b;
  }
};

TEST_F(FittedGraphsTest, ObservationHistogramMatchesItsDistributionFunction) {
  const struct {
    std::span<const double> obs, weights, centres, heights;
  } cases[] = {
      {kObsRefSmallObs, {}, kObsRefSmallCentres, kObsRefSmallHeights},
      {kObsRefWeightedObs, kObsRefWeightedWeights, kObsRefWeightedCentres, kObsRefWeightedHeights},
      {kObsRefSpreadObs, {}, kObsRefSpreadCentres, kObsRefSpreadHeights},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.obs.size());
    const Bars b = histogram(c.obs, c.weights, static_cast<int>(c.centres.size()));
    ASSERT_EQ(b.status, 0);
    ASSERT_EQ(b.n, static_cast<int>(c.centres.size()));
    float top = 0.0F;
    for (std::size_t j = 0; j < c.centres.size(); ++j) {
      EXPECT_NEAR(b.x[j], c.centres[j], 1e-5) << j;
      EXPECT_NEAR(b.y[j], c.heights[j], 1e-6) << j;
      top = std::max(top, b.y[j]);
    }
    EXPECT_FLOAT_EQ(b.xmin, b.x[0]);
    EXPECT_FLOAT_EQ(b.xmax, b.x[static_cast<std::size_t>(b.n - 1)]);
    EXPECT_EQ(b.ymin, 0.0F);
    EXPECT_FLOAT_EQ(b.ymax, top);
  }
  // Observations 1, 2, 2, 4 in 6 bars: range [0.5, 5], bar width 0.75.
  const Bars b = histogram(kObsRefSmallObs, {}, 6);
  EXPECT_FLOAT_EQ(b.x[0], 0.875F);
  EXPECT_FLOAT_EQ(b.x[5], 4.625F);
}

TEST_F(FittedGraphsTest, ObservationHistogramRefusals) {
  const std::vector<double> none;
  const std::vector<double> equal(5, 7.0);
  const struct {
    std::span<const double> obs;
    const char* message;
  } cases[] = {{none, "No observations. Cannot display."}, {equal, "All observations are identical. Cannot"}};
  for (const auto& c : cases) {
    clearMessages();
    const Bars b = histogram(c.obs, {}, 10);
    EXPECT_EQ(b.status, 1);
    EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    EXPECT_NE(messages().find("display."), std::string::npos) << messages();
  }
}

}  // namespace
}  // namespace kestra
