// Mean-value first-order distribution analyses through the engine's
// dispatcher ("DIST", method 8) on models built through the model store: the
// fractiles of a linear function of normals are mu + sigma PHI^-1(p) at
// evenly spaced levels, whichever order the two end probabilities are given
// in; a level whose evaluation fails is skipped and the walk goes on; a
// quantity that falls along its gradient direction is warned about.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/run/method_drivers.hpp"
#include "analysis/simulation/sampling/mean_value_form.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra {
namespace {
namespace mvform {

using simtest::kSingle;

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// PHI^-1(p) by bisection on erfc (independent of the library's fractile).
double normalFractile(double p) {
  double lo = -40.0;
  double hi = 40.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (normalCdf(mid) < p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

struct Table {
  int status = -1;
  int points = 0;
  std::vector<double> fractiles;
  std::vector<double> probabilities;
};

class MeanValueFormTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    MethodDrivers d;
    d.FDMGO = [this](int nv, double from, double to, int& npoints, int method, int array1, int array2,
                     std::array<std::span<double>, 4> work, int& status) {
      FDMGO(nv, from, to, npoints, method, array1, array2, work, status);
      table_.status = status;
      table_.points = npoints;
      const std::span<double> f = RWS(array1, std::max(npoints, 1));
      const std::span<double> p = RWS(array2, std::max(npoints, 1));
      table_.fractiles.assign(f.begin(), f.begin() + std::max(npoints, 0));
      table_.probabilities.assign(p.begin(), p.begin() + std::max(npoints, 0));
    };
    setMethodDrivers(d);
  }

  // A mean-value run of the quantity X (the single event X < 0 of FORMULA),
  // or of the object NAME of KIND (0 a variable).
  int run(int record, int points, int method, double from, double to, int kind = kSingle,
          const std::string& name = "X") {
    clearMessages();
    table_ = Table{};
    DACHIC("CAL MET DIST", 8);
    DACHTC("XCOMP NAME", name);
    DACHIC("MV FORM NPT", points);
    DACHIC("MV FORM GRAD", method);
    DACHDC("MV FORM LOW", from);
    DACHDC("MV FORM UPP", to);
    int status = -1;
    DRPRDI("DIST", name, record, kind, false, status);
    return status;
  }

  Table table_;
};

TEST_F(MeanValueFormTest, MeanValueFormFractilesOfALinearFunctionOfNormals) {
  // X = 10 + 2 R - 3 S with R ~ N(1, 2), S ~ N(-1, 0.5): mu = 15,
  // sigma = sqrt(16 + 2.25); every level v gives x = mu + sigma v and
  // p = PHI(v), the levels evenly spaced from PHI^-1(min) to PHI^-1(max).
  makeDistribution("R", "Normal", "Mean-StD", {1.0, 2.0});
  makeDistribution("S", "Normal", "Mean-StD", {-1.0, 0.5});
  const int x = singleEvent("X", "10+2*a-3*b", {"a", "b"}, {"R", "S"});
  const double mu = 15.0;
  const double sigma = std::sqrt(18.25);
  struct Case {
    int points;
    int method;
    double from;
    double to;
  };
  const Case cases[] = {{5, 1, 0.01, 0.99}, {5, 2, 0.01, 0.99}, {5, 1, 0.99, 0.01}, {4, 2, 0.9, 0.2},
                        {1, 1, 0.3, 0.8},   {1, 2, 0.8, 0.3},   {7, 2, 0.5, 0.999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, method " + std::to_string(c.method) + " from " +
                 std::to_string(c.from) + " to " + std::to_string(c.to));
    ASSERT_EQ(run(x, c.points, c.method, c.from, c.to), 0) << flatMessages();
    ASSERT_EQ(table_.status, 0);
    ASSERT_EQ(table_.points, c.points);
    const double vlo = normalFractile(std::min(c.from, c.to));
    const double vhi = normalFractile(std::max(c.from, c.to));
    const double h = c.points > 1 ? (vhi - vlo) / (c.points - 1) : 0.0;
    for (int k = 0; k < c.points; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const double v = vlo + k * h;
      EXPECT_NEAR(table_.probabilities[i], normalCdf(v), 1e-12) << k;
      EXPECT_NEAR(table_.fractiles[i], mu + sigma * normalFractile(table_.probabilities[i]), 1e-6) << k;
    }
    EXPECT_TRUE(said("Starting Mean Value based FORM calculation")) << flatMessages();
    EXPECT_TRUE(said("Mean Value based FORM calculation completed")) << flatMessages();
    EXPECT_FALSE(said("is not increasing everywhere")) << flatMessages();
  }
  // The start message shows the probabilities in the order given.
  ASSERT_EQ(run(x, 3, 1, 0.9, 0.2), 0);
  EXPECT_TRUE(said("Using 3 points from probability 0.9 to 0.2")) << flatMessages();
}

TEST_F(MeanValueFormTest, MeanValueFormLevelsWhoseEvaluationFailsAreSkipped) {
  // X = (1 + u1)^0.5: the levels v <= -1 cannot be evaluated. They are
  // left out and the walk goes on, so every later level is in the table
  // with x = sqrt(1 + v) (the gradient at the mean is the unit vector of u1).
  standardNormals();
  const int x = singleEvent("X", "(1+a)**0.5+0*b", {"a", "b"}, {"U1", "U2"});
  constexpr int points = 9;
  ASSERT_EQ(run(x, points, 1, 0.01, 0.99), 0) << flatMessages();
  const double vlo = normalFractile(0.01);
  const double h = (normalFractile(0.99) - vlo) / (points - 1);
  std::vector<double> levels;
  for (int k = 0; k < points; ++k)
    if (vlo + k * h > -1.0) levels.push_back(vlo + k * h);
  ASSERT_EQ(levels.size(), 6U);
  ASSERT_EQ(table_.points, 6) << flatMessages();
  for (std::size_t k = 0; k < levels.size(); ++k) {
    EXPECT_NEAR(table_.probabilities[k], normalCdf(levels[k]), 1e-12) << k;
    EXPECT_NEAR(table_.fractiles[k], std::sqrt(1.0 + levels[k]), 1e-12) << k;
  }
  EXPECT_TRUE(said("Mean Value based FORM calculation completed")) << flatMessages();
}

TEST_F(MeanValueFormTest, MeanValueFormWarnsOfADecreasingDistributionFunction) {
  // X = u1 - u1^3 / 3 falls beyond |v| = 1 along the gradient at the mean.
  standardNormals();
  const int x = singleEvent("X", "a-a*a*a/3+0*b", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(run(x, 7, 1, 0.01, 0.99), 0) << flatMessages();
  EXPECT_EQ(table_.points, 7);
  EXPECT_TRUE(said("Warning: The estimated distribution function is not increasing everywhere!"))
      << flatMessages();
}

TEST_F(MeanValueFormTest, MeanValueFormRefusesAnIllegalNumberOfPoints) {
  standardNormals();
  const int x = singleEvent("X", "a+b", {"a", "b"}, {"U1", "U2"});
  EXPECT_NE(run(x, 0, 1, 0.01, 0.99), 0);
  EXPECT_TRUE(said("Illegal number of points: 0")) << flatMessages();
  EXPECT_TRUE(said("Mean Value based FORM calculation aborted")) << flatMessages();
}

TEST_F(MeanValueFormTest, MeanValueFormInterpolatedDirection) {
  // The direction between the anchors, normalised and scaled by the level:
  // anchors b at 0, c at -1, d at 2 (the mixed case), and the level sign.
  const std::vector<double> b = {1.0, 0.0};
  const std::vector<double> c = {0.0, 1.0};
  const std::vector<double> d = {0.0, -1.0};
  struct Case {
    double v;
    double x0;
    double x1;
  };
  const double r = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {-3.0, 0.0, -3.0}, {-0.5, -0.5 * r, -0.5 * r}, {0.0, 0.0, 0.0}, {1.0, r, -r}, {2.5, 0.0, -2.5}};
  for (const Case& k : cases) {
    std::vector<double> point(2);
    FDMIPT(2, k.v, b, -1.0, c, 2.0, d, point);
    EXPECT_NEAR(point[0], k.x0, 1e-15) << k.v;
    EXPECT_NEAR(point[1], k.x1, 1e-15) << k.v;
  }
}

TEST_F(MeanValueFormTest, MeanValueFormFractilesOfAFunctionVariable) {
  // The function variable Y = 10 + 2 R - 3 S analysed on its own (no event):
  // its fractiles are mu + sigma PHI^-1(p), mu = 15, sigma = sqrt(18.25).
  makeDistribution("R", "Normal", "Mean-StD", {1.0, 2.0});
  makeDistribution("S", "Normal", "Mean-StD", {-1.0, 0.5});
  makeFormula("FY", {"a", "b"}, "10+2*a-3*b");
  const int y = makeFunctionVariable("Y", "FY", {"R", "S"});
  for (const int method : {1, 2}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(run(y, 5, method, 0.01, 0.99, 0, "Y"), 0) << flatMessages();
    ASSERT_EQ(table_.points, 5);
    for (std::size_t k = 0; k < 5; ++k)
      EXPECT_NEAR(table_.fractiles[k], 15.0 + std::sqrt(18.25) * normalFractile(table_.probabilities[k]),
                  1e-6)
          << k;
    EXPECT_NEAR(table_.probabilities[0], 0.01, 1e-12);
    EXPECT_NEAR(table_.probabilities[4], 0.99, 1e-12);
  }
}

}  // namespace mvform
}  // namespace
}  // namespace kestra
