// The points of an empirical curve from stored sorted simulations: the
// unit-area histogram against numpy.histogram and its degenerate ranges, a
// value on a bar edge, the thinned (complementary) distribution function at
// the plotting positions i/(N+1), blocked reads past the work buffer, one
// coordinate of a vector object, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/displays/simulations/simulation_graphs.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_values.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

#include "app/displays/tests/simulations/simulation_references.inc"

constexpr const char* kSimGraphResult = "SIMGRA";

class SimulationGraphsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    modeltest::makeResult(kSimGraphResult);
    DACHTC("RESULT NAME", kSimGraphResult);
    // A Monte Carlo distribution analysis made the current result.
    int v = 0;
    RSIVAL("CLEAR", "", v);
    for (const auto& [key, value] : {std::pair{"ANATYP", 3}, std::pair{"CALMTD", 6}}) {
      v = value;
      RSIVAL("PUT", key, v);
    }
    key_ = modeltest::makeResultPart(kSimGraphResult, "MCS DIST");
  }
  void TearDown() override {
    closeModel();
    modeltest::ModelTest::TearDown();
  }
  void sorted(const std::vector<double>& values) {
    modeltest::putDblList(key_, "Sorted Simulations", values);
  }

  struct Points {
    int status = -7;
    std::vector<float> x, y;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  };
  static Points scalar(int kind, int room) {
    Points p;
    p.x.assign(static_cast<std::size_t>(room), -9.0F);
    p.y.assign(static_cast<std::size_t>(room), -9.0F);
    int n = room;
    SIMEMP(kind, 0, n, p.x, p.y, p.xmin, p.xmax, p.ymin, p.ymax, p.status);
    p.x.resize(static_cast<std::size_t>(std::max(n, 0)));
    p.y.resize(static_cast<std::size_t>(std::max(n, 0)));
    return p;
  }
  static Points coordinate(int c, int kind, int room) {
    Points p;
    p.x.assign(static_cast<std::size_t>(room), -9.0F);
    p.y.assign(static_cast<std::size_t>(room), -9.0F);
    int n = room;
    SIMEMC(c, kind, 0, n, p.x, p.y, p.xmin, p.xmax, p.ymin, p.ymax, p.status);
    p.x.resize(static_cast<std::size_t>(std::max(n, 0)));
    p.y.resize(static_cast<std::size_t>(std::max(n, 0)));
    return p;
  }

  std::string key_;
};

TEST_F(SimulationGraphsTest, HistogramMatchesNumpyWithUnitArea) {
  sorted(std::vector<double>(std::begin(kSimRefSorted), std::end(kSimRefSorted)));
  DACHIC("GRA HIS COLU", 20);
  const Points p = scalar(1, 100);
  ASSERT_EQ(p.status, 0);
  ASSERT_EQ(p.x.size(), std::size(kSimRefCentres));
  double area = 0.0;
  const double w = (kSimRefSorted[999] - kSimRefSorted[0]) / 20.0;
  for (std::size_t j = 0; j < p.x.size(); ++j) {
    EXPECT_NEAR(p.x[j], kSimRefCentres[j], 1e-5) << j;
    EXPECT_NEAR(p.y[j], kSimRefHeights[j], 1e-5 * kSimRefHeights[j] + 1e-9) << j;
    area += p.y[j] * w;
  }
  EXPECT_NEAR(area, 1.0, 1e-5);
  EXPECT_FLOAT_EQ(p.xmin, p.x.front());
  EXPECT_FLOAT_EQ(p.xmax, p.x.back());
  EXPECT_EQ(p.ymin, 0.0F);
  EXPECT_FLOAT_EQ(p.ymax, *std::max_element(p.y.begin(), p.y.end()));
  // The room caps the bars that "GRA HIS COLU" asks for.
  EXPECT_EQ(scalar(1, 8).x.size(), 8U);
}

TEST_F(SimulationGraphsTest, HistogramOfEqualValuesGetsARange) {
  const struct {
    double value, lo, hi;
    int bar;  // the bar (1-based) that holds every value
  } cases[] = {{3.0, 3.0, 6.0, 1}, {0.0, 0.0, 1.0, 1}, {-2.0, -4.0, -2.0, 10}};
  DACHIC("GRA HIS COLU", 10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    sorted(std::vector<double>(7, c.value));
    const Points p = scalar(1, 499);
    ASSERT_EQ(p.status, 0);
    ASSERT_EQ(p.x.size(), 10U);
    const double w = (c.hi - c.lo) / 10.0;
    EXPECT_NEAR(p.xmin, c.lo + 0.5 * w, 1e-6);
    EXPECT_NEAR(p.xmax, c.hi - 0.5 * w, 1e-6);
    for (int j = 1; j <= 10; ++j)
      EXPECT_NEAR(p.y[static_cast<std::size_t>(j - 1)], j == c.bar ? 1.0 / w : 0.0, 1e-5) << j;
  }
}

TEST_F(SimulationGraphsTest, ValueOnABarEdgeCountsInTheLowerBar) {
  sorted({0.0, 1.0, 2.0, 3.0, 4.0});
  DACHIC("GRA HIS COLU", 4);
  const Points p = scalar(1, 499);
  ASSERT_EQ(p.status, 0);
  // Bar width 1: 0 and 1 in the first bar, 2, 3 and 4 one each.
  const std::vector<float> expected = {0.4F, 0.2F, 0.2F, 0.2F};
  EXPECT_EQ(p.y, expected);
}

TEST_F(SimulationGraphsTest, DistributionFunctionIsThinnedToTheRoom) {
  const struct {
    int n, room, kind;
    std::vector<int> firstPositions;
    int points;
    int lastPosition;
  } cases[] = {
      {300, 499, 2, {1, 2, 3}, 300, 300},
      {300, 499, 3, {1, 2, 3}, 300, 300},
      {1000, 499, 2, {1, 4, 7}, 334, 1000},
      // Every second value: the largest (even position) is appended.
      {600, 499, 2, {1, 3, 5}, 301, 600},
      // ... or put in place of the last point when the room is full.
      {998, 499, 3, {1, 3, 5}, 499, 998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<double> values;
    for (int i = 1; i <= c.n; ++i) values.push_back(0.5 * i);
    DADELDA(resultListKey(key_, "Sorted Simulations"));
    sorted(values);
    const Points p = scalar(c.kind, c.room);
    ASSERT_EQ(p.status, 0);
    ASSERT_EQ(static_cast<int>(p.x.size()), c.points);
    const double n1 = c.n + 1.0;
    auto expectAt = [&](std::size_t k, int position) {
      EXPECT_FLOAT_EQ(p.x[k], static_cast<float>(0.5 * position)) << k;
      EXPECT_FLOAT_EQ(p.y[k], static_cast<float>(c.kind == 2 ? position / n1 : (n1 - position) / n1)) << k;
    };
    for (std::size_t k = 0; k < c.firstPositions.size(); ++k) expectAt(k, c.firstPositions[k]);
    expectAt(p.x.size() - 1, c.lastPosition);
    EXPECT_FLOAT_EQ(p.xmin, p.x.front());
    EXPECT_FLOAT_EQ(p.xmax, p.x.back());
    EXPECT_FLOAT_EQ(p.ymin, std::min(p.y.front(), p.y.back()));
    EXPECT_FLOAT_EQ(p.ymax, std::max(p.y.front(), p.y.back()));
  }
}

TEST_F(SimulationGraphsTest, ReadsInBlocksPastTheWorkBuffer) {
  // 250000 values: three blocks. Value i stands at position i.
  constexpr int n = 250000;
  std::vector<double> values(n);
  for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = i + 1.0;
  sorted(values);
  const Points p = scalar(2, 499);
  ASSERT_EQ(p.status, 0);
  // Thinning step 501: positions 1, 503, ...; the largest value last.
  ASSERT_EQ(p.x.size(), 499U);
  for (std::size_t k = 0; k + 1 < p.x.size(); ++k) EXPECT_EQ(p.x[k], static_cast<float>(1 + 502 * k)) << k;
  EXPECT_EQ(p.x.back(), static_cast<float>(n));
  // The histogram sweeps every block: 250 bars of 1000 values each (the
  // first holds one more, the value on its upper edge).
  DACHIC("GRA HIS COLU", 250);
  const Points h = scalar(1, 499);
  ASSERT_EQ(h.status, 0);
  ASSERT_EQ(h.y.size(), 250U);
  const double w = (n - 1.0) / 250.0;
  double total = 0.0;
  for (float y : h.y) total += y * w;
  EXPECT_NEAR(total, 1.0, 1e-4);
  EXPECT_NEAR(h.y[100] * w * n, 1000.0, 1.5);
}

TEST_F(SimulationGraphsTest, CoordinateOfAVectorObjectIsReadWithItsStride) {
  // 3 coordinates, 2000 conditional simulations: coordinate c of simulation
  // i is 1000 c + i.
  modeltest::putIntList(key_, "Number of Coord", {3});
  modeltest::putIntList(key_, "Number of Cond Sim", {2000});
  std::vector<double> values;
  for (int i = 1; i <= 2000; ++i)
    for (int c = 1; c <= 3; ++c) values.push_back(1000.0 * c + i);
  sorted(values);
  const Points p = coordinate(2, 2, 499);
  ASSERT_EQ(p.status, 0);
  // Thinning step 4 over simulations: 1, 6, 11, ..., 1996, then 2000.
  ASSERT_EQ(p.x.size(), 401U);
  for (std::size_t k = 0; k + 1 < p.x.size(); ++k) {
    EXPECT_EQ(p.x[k], static_cast<float>(2000 + 1 + 5 * k)) << k;
    EXPECT_FLOAT_EQ(p.y[k], static_cast<float>((1 + 5 * k) / 2001.0)) << k;
  }
  EXPECT_EQ(p.x.back(), 4000.0F);
  // The histogram spans the coordinate's own first and last value.
  DACHIC("GRA HIS COLU", 10);
  const Points h = coordinate(3, 1, 499);
  ASSERT_EQ(h.status, 0);
  EXPECT_NEAR(h.xmin, 3001.0 + 0.5 * 199.9, 1e-2);
  EXPECT_NEAR(h.xmax, 5000.0 - 0.5 * 199.9, 1e-2);
  for (float y : h.y) EXPECT_NEAR(y * 199.9 * 2000.0, 200.0, 1.5);
}

TEST_F(SimulationGraphsTest, RefusesWithoutSimulations) {
  EXPECT_EQ(scalar(2, 499).status, 1);  // no sorted simulations
  sorted({1.0, 2.0, 3.0});
  EXPECT_EQ(coordinate(1, 2, 499).status, 1);  // no count of conditional simulations
  modeltest::putIntList(key_, "Number of Cond Sim", {0});
  EXPECT_EQ(coordinate(1, 2, 499).status, 1);
  // Another result without a part for the analysis.
  modeltest::makeResult("OTHER");
  DACHTC("RESULT NAME", "OTHER");
  EXPECT_EQ(scalar(1, 499).status, 1);
  EXPECT_TRUE(lines().empty()) << messages();
}

}  // namespace
}  // namespace kestra
