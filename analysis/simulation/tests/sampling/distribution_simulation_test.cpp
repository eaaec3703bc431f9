// Distribution analyses by Monte Carlo and Latin hypercube sampling through
// the engine's dispatcher ("DIST") on models built through the model store:
// the moments against the exact moments of known functions of normals and
// against the unbiased estimators as SciPy defines them, one point per stratum
// of a Latin hypercube, continued runs equal to one long run, and the moment
// sensitivities against finite differences of whole runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/run/method_drivers.hpp"
#include "analysis/simulation/sampling/distribution_simulation.hpp"
#include "analysis/simulation/tests/sampling/distribution_variable_moments_fixture.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {
namespace distsim {

using simtest::kSingle;

// What the sampling routine left in the driver's stores at the end of a run.
struct Captured {
  int runs = 0;
  int status = -1;
  int done = 0;
  int count = 0;
  int npar = 0;
  std::vector<double> samples;  // count values of quantity 1, own units
  std::array<double, 4> moments{};
  std::array<std::vector<double>, 4> sens;  // d(moment)/d(parameter r)
  std::array<std::vector<double>, 4> sums;
  double shift = 0.0;
  double scale = 0.0;
  std::vector<double> means;  // every quantity's
  std::vector<double> sds;
};

// The unbiased sample moments as SciPy's skew(bias=False) and
// kurtosis(fisher=False, bias=False) define them, from central moments.
std::array<double, 4> scipyMoments(const std::vector<double>& x) {
  const double n = static_cast<double>(x.size());
  double mean = 0.0;
  for (const double v : x) mean += v;
  mean /= n;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (const double v : x) {
    const double d = v - mean;
    m2 += d * d / n;
    m3 += d * d * d / n;
    m4 += d * d * d * d / n;
  }
  const double g1 = m3 / std::pow(m2, 1.5);
  const double g2 = m4 / (m2 * m2) - 3.0;
  const double skew = std::sqrt(n * (n - 1.0)) / (n - 2.0) * g1;
  const double kurt = ((n + 1.0) * g2 + 6.0) * (n - 1.0) / ((n - 2.0) * (n - 3.0)) + 3.0;
  return {mean, std::sqrt(m2 * n / (n - 1.0)), skew, kurt};
}

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

class DistributionSimulationTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    MethodDrivers d;
    d.MCDGO = [this](int total, int& done, DistributionStores& s, std::span<double, 4> w,
                     std::span<const int, 4> arrays, int& status) {
      MCDGO(total, done, s, w, arrays, status);
      capture(done, s, status);
    };
    d.LHSGO = [this](int nlhs, int ndiv, int& done, DistributionStores& s, std::span<double, 4> w,
                     std::span<const int, 4> arrays, int& status) {
      if (hypercubes_ == 1) {
        LHSGO(nlhs, ndiv, done, s, w, arrays, status);
        capture(done, s, status);
        return;
      }
      // More hypercubes than the driver made room for: stores of their own.
      const std::size_t nq = static_cast<std::size_t>(std::max(s.outputs, 1));
      const std::size_t m = static_cast<std::size_t>(std::max(s.parameters, 1));
      std::vector<double> samples(static_cast<std::size_t>(nlhs * hypercubes_ * ndiv) * nq);
      std::vector<double> shift(nq, 0.0), scale(nq, 1.0);
      std::array<std::vector<double>, 4> moments;
      std::array<std::vector<double>, 8> sums;
      DistributionStores own = s;
      own.samples = samples;
      own.shift = shift;
      own.scale = scale;
      for (std::size_t k = 0; k < 4; ++k) own.powerSums[k] = moments[k] = std::vector<double>(nq);
      for (std::size_t k = 0; k < 8; ++k) own.sensitivities[k] = sums[k] = std::vector<double>(m * nq);
      LHSGO(nlhs * hypercubes_, ndiv, done, own, w, arrays, status);
      capture(done, own, status);
    };
    setMethodDrivers(d);
  }

  void capture(int done, const DistributionStores& s, int status) {
    Captured& c = seen_;
    ++c.runs;
    c.status = status;
    c.done = done;
    c.count = s.count;
    c.npar = s.parameters;
    const int nq = std::max(s.outputs, 1);
    c.samples.clear();
    for (int k = 0; k < s.count; ++k) c.samples.push_back(s.samples[static_cast<std::size_t>(k * nq)]);
    for (std::size_t k = 0; k < 4; ++k) {
      c.moments[k] = s.powerSums[k].empty() ? 0.0 : s.powerSums[k][0];
      c.sens[k].assign(s.sensitivities[4 + k].begin(), s.sensitivities[4 + k].begin() + std::max(c.npar, 0));
      c.sums[k].assign(s.sensitivities[k].begin(), s.sensitivities[k].begin() + std::max(c.npar, 0));
    }
    c.means.assign(s.powerSums[0].begin(), s.powerSums[0].begin() + nq);
    c.sds.assign(s.powerSums[1].begin(), s.powerSums[1].begin() + nq);
    c.shift = s.shift.empty() ? 0.0 : s.shift[0];
    c.scale = s.scale.empty() ? 0.0 : s.scale[0];
  }

  // The analysed quantity: the single event X < 0 of the function variable
  // of FORMULA over ARGS bound to VARIABLES, whose value is the function's.
  int quantity(const std::string& formula, const std::vector<std::string>& args,
               const std::vector<std::string>& variables) {
    return singleEvent("X", formula, args, variables);
  }

  // A distribution run of the quantity X by METHOD (6 Monte Carlo, 7 Latin
  // hypercube); the dispatcher's status. The object NAME of KIND (0 a
  // variable, 1 a single event, 4 a conditioned event, 6 a vector event).
  int distribution(int record, int method, int kind = kSingle, const std::string& name = "X") {
    clearMessages();
    seen_ = Captured{};
    DACHIC("CAL MET DIST", method);
    DACHTC("XCOMP NAME", name);
    int status = -1;
    DRPRDI("DIST", name, record, kind, false, status);
    return status;
  }

  // The sensitivities of the four moments of quantity 1 to the mean and the
  // deviation of the normal variable R (now at BASE) against central
  // differences of whole runs with the same seeds, by METHOD. RUN makes one
  // run and answers the dispatcher's status.
  void momentSensitivitiesMatchDifferences(const std::function<int()>& run, std::array<double, 2> base,
                                           int method) {
    SCOPED_TRACE(method);
    ASSERT_EQ(run(), 0) << flatMessages();
    const Captured at = seen_;
    ASSERT_EQ(at.npar, 2);
    for (int p = 0; p < 2; ++p) {
      const std::size_t i = static_cast<std::size_t>(p);
      const double h = 1e-4 * base[i];
      std::array<double, 2> moved = base;
      moved[i] = base[i] + h;
      setNormal("R", moved);
      ASSERT_EQ(run(), 0) << flatMessages();
      const std::array<double, 4> up = seen_.moments;
      moved[i] = base[i] - h;
      setNormal("R", moved);
      ASSERT_EQ(run(), 0) << flatMessages();
      const std::array<double, 4> down = seen_.moments;
      setNormal("R", base);
      for (std::size_t m = 0; m < 4; ++m) {
        const double fd = (up[m] - down[m]) / (2.0 * h);
        EXPECT_NE(at.sens[m][i], 0.0) << "moment " << m << " parameter " << p;
        EXPECT_NEAR(at.sens[m][i], fd, 1e-4 * (std::abs(fd) + 0.1)) << "moment " << m << " parameter " << p;
      }
    }
  }
  int continued(int record, int kind = kSingle, const std::string& name = "X") {
    clearMessages();
    seen_ = Captured{};
    int ierr = 0;
    PISLRS("COMMAND", "LastAnalysis", ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    int status = -1;
    DRPRDI("CONTINUE", name, record, kind, false, status);
    return status;
  }

  // Selects the input values of variable RECORD for sensitivity.
  static void sensitivityOf(int record, std::vector<int> which) {
    DACHIC("CAL PAR SENS", 2);
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> v = pdGetIntArray(val, record);
    for (const int k : which) pdPutInt(sens, v[static_cast<std::size_t>(k)], 1);
  }
  // Changes input value K of the normal variable NAME (mean, deviation) to
  // X, through the model's own change of a variable, and selects both for
  // sensitivity again.
  void setNormal(const std::string& name, std::array<double, 2> values) {
    const std::vector<std::string> names(2, "");
    const std::vector<int> coords(2, -1);
    int ierr = 0;
    PICHDV(name, "A distribution", "Normal", 1, "Mean-StD", names, coords, values, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    sensitivityOf(rec(name), {0, 1});
  }

  Captured seen_;
  int hypercubes_ = 1;
};

TEST_F(DistributionSimulationTest, DistributionSimulationMonteCarloMomentsOfAQuadraticFunction) {
  // X = 2 + 3 u1 + u2^2: mean 3, variance 9 + 2 = 11, third central moment 8,
  // fourth cumulant 48, so skewness 8 / 11^1.5 and kurtosis 3 + 48 / 121.
  standardNormals();
  const int x = quantity("2+3*a+b*b", {"a", "b"}, {"U1", "U2"});
  constexpr int n = 4000;
  DACHIC("DIST SIM MCA", n);
  ASSERT_EQ(distribution(x, 6), 0) << flatMessages();
  ASSERT_EQ(seen_.runs, 1);
  EXPECT_EQ(seen_.done, n);
  ASSERT_EQ(seen_.count, n);
  // The run's moments are the unbiased estimators of its own sample.
  const std::array<double, 4> ref = scipyMoments(seen_.samples);
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(seen_.moments[k], ref[k], 1e-9 * std::abs(ref[k])) << k;
  // And they estimate the exact moments (about four standard errors).
  const double var = 11.0;
  EXPECT_NEAR(seen_.moments[0], 3.0, 4.0 * std::sqrt(var / n));
  // sd of the sample deviation about sqrt((kurtosis - 1) / (4 n)) sigma.
  EXPECT_NEAR(seen_.moments[1], std::sqrt(var), 4.0 * std::sqrt(2.4 / (4.0 * n) * var));
  EXPECT_NEAR(seen_.moments[2], 8.0 / std::pow(var, 1.5), 0.25);
  EXPECT_NEAR(seen_.moments[3], 3.0 + 48.0 / 121.0, 0.6);
  EXPECT_TRUE(said("Number of simulations: 4000")) << flatMessages();
  EXPECT_TRUE(said("Estimated Mean:")) << flatMessages();
  EXPECT_TRUE(said("4000 simulations completed.")) << flatMessages();
  EXPECT_NEAR(seen_.shift, 3.0, 0.3);
}

TEST_F(DistributionSimulationTest, DistributionSimulationProgressOfThreeSimulationsAndTooFewForMoments) {
  // Three simulations: a progress line after each, no kurtosis.
  standardNormals();
  const int x = quantity("a+b", {"a", "b"}, {"U1", "U2"});
  DACHIC("DIST SIM MCA", 3);
  ASSERT_EQ(distribution(x, 6), 0) << flatMessages();
  for (const char* line :
       {"1 simulations completed.", "2 simulations completed.", "3 simulations completed."})
    EXPECT_TRUE(said(line)) << line << flatMessages();
  EXPECT_TRUE(said("Estimated Kurtosis: Undefined")) << flatMessages();
  EXPECT_FALSE(said("Estimated Skewness: Undefined")) << flatMessages();
}

TEST_F(DistributionSimulationTest, DistributionSimulationLatinHypercubeOnePointPerStratum) {
  // X = 5 + 2 u1: every one of the n strata of u1 holds exactly one point,
  // so PHI((x - 5) / 2) falls once into each interval [(j-1)/n, j/n).
  standardNormals();
  const int x = quantity("5+2*a+0*b", {"a", "b"}, {"U1", "U2"});
  constexpr int n = 200;
  DACHIC("DIST SIM LHS", n);
  ASSERT_EQ(distribution(x, 7), 0) << flatMessages();
  ASSERT_EQ(seen_.count, n);
  std::vector<int> hits(n, 0);
  for (const double v : seen_.samples) {
    const int j = static_cast<int>(normalCdf((v - 5.0) / 2.0) * n);
    ASSERT_GE(j, 0);
    ASSERT_LT(j, n);
    ++hits[static_cast<std::size_t>(j)];
  }
  EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), n);
  // Stratification makes the mean of a linear function far more precise
  // than the Monte Carlo standard error 2 / sqrt(n) = 0.14.
  EXPECT_NEAR(seen_.moments[0], 5.0, 0.01);
  EXPECT_NEAR(seen_.moments[1], 2.0, 0.05);
  EXPECT_TRUE(said("Starting Latin Hypercube simulation")) << flatMessages();
}

TEST_F(DistributionSimulationTest, DistributionSimulationContinuedRunsEqualOneLongRun) {
  // N simulations continued by N more give the values, shift, scale and
  // sensitivity sums of one run of 2N with the same seeds: Monte Carlo, and
  // Latin hypercube (one hypercube continued by one more equals two
  // hypercubes in one run).
  standardNormals();
  makeDistribution("R", "Normal", "Mean-StD", {10.0, 2.0});
  const int r = makeDistribution("R2", "Normal", "Mean-StD", {1.0, 0.5});
  const int x = quantity("a*c+b*b", {"a", "b", "c"}, {"U1", "U2", "R2"});
  sensitivityOf(r, {0, 1});
  struct Case {
    int method;
    const char* setting;
    int n;
  };
  for (const Case c : {Case{6, "DIST SIM MCA", 25}, Case{7, "DIST SIM LHS", 17}}) {
    SCOPED_TRACE(c.method);
    DACHIC(c.setting, c.n);
    hypercubes_ = 1;
    ASSERT_EQ(distribution(x, c.method), 0) << flatMessages();
    ASSERT_EQ(seen_.count, c.n);
    ASSERT_EQ(continued(x), 0) << flatMessages();
    const Captured two = seen_;
    ASSERT_EQ(two.done, 2 * c.n);
    ASSERT_EQ(two.count, 2 * c.n);
    EXPECT_TRUE(said("Continuing")) << flatMessages();
    if (c.method == 6) {
      DACHIC(c.setting, 2 * c.n);
    } else {
      hypercubes_ = 2;
    }
    ASSERT_EQ(distribution(x, c.method), 0) << flatMessages();
    hypercubes_ = 1;
    const Captured one = seen_;
    ASSERT_EQ(one.count, 2 * c.n);
    for (int k = 0; k < 2 * c.n; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      EXPECT_NEAR(two.samples[i], one.samples[i], 1e-12 * (1.0 + std::abs(one.samples[i]))) << k;
    }
    EXPECT_DOUBLE_EQ(two.shift, one.shift);
    EXPECT_DOUBLE_EQ(two.scale, one.scale);
    ASSERT_EQ(two.npar, 2);
    for (std::size_t m = 0; m < 4; ++m) {
      EXPECT_NEAR(two.moments[m], one.moments[m], 1e-10 * (1.0 + std::abs(one.moments[m]))) << m;
      for (std::size_t p = 0; p < 2; ++p) {
        EXPECT_NEAR(two.sums[m][p], one.sums[m][p], 1e-10 * (1.0 + std::abs(one.sums[m][p]))) << m << p;
        EXPECT_NEAR(two.sens[m][p], one.sens[m][p], 1e-9 * (1.0 + std::abs(one.sens[m][p]))) << m << p;
      }
    }
  }
}

TEST_F(DistributionSimulationTest, DistributionSimulationMomentSensitivitiesAgainstFiniteDifferences) {
  // X = R^2 + 3 u1 with R ~ N(mu, sigma): the sensitivities of all four
  // moments to mu and sigma against central differences of whole runs with
  // the same seeds (the same standard normal points), Monte Carlo and Latin
  // hypercube.
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  const int r = makeDistribution("R", "Normal", "Mean-StD", {4.0, 1.5});
  const int x = quantity("b*b+3*a", {"a", "b"}, {"U1", "R"});
  sensitivityOf(r, {0, 1});
  // Small forward steps for the run's own derivatives.
  DACHDC("CAL DIFF PIR", 1e-7);
  DACHDC("CAL DIFF PIA", 1e-7);
  DACHIC("DIST SIM MCA", 300);
  DACHIC("DIST SIM LHS", 300);
  for (const int method : {6, 7})
    momentSensitivitiesMatchDifferences([&] { return distribution(x, method); }, {4.0, 1.5}, method);
}

TEST_F(DistributionSimulationTest, DistributionSimulationLinearQuantityOfAScaleParameter) {
  // X = 1 + b u with b the standard deviation of a normal variable: the
  // derivative of the standard deviation is sd / b, of the mean 0, of the
  // skewness and kurtosis 0 up to rounding.
  const int r = makeDistribution("R", "Normal", "Mean-StD", {1.0, 2.5});
  const int x = quantity("a", {"a"}, {"R"});
  sensitivityOf(r, {1});
  DACHIC("DIST SIM MCA", 200);
  ASSERT_EQ(distribution(x, 6), 0) << flatMessages();
  ASSERT_EQ(seen_.npar, 1);
  EXPECT_NEAR(seen_.sens[0][0], (seen_.moments[0] - 1.0) / 2.5, 1e-5);
  EXPECT_NEAR(seen_.sens[1][0], seen_.moments[1] / 2.5, 1e-5);
  EXPECT_NEAR(seen_.sens[2][0], 0.0, 1e-5);
  EXPECT_NEAR(seen_.sens[3][0], 0.0, 1e-5);
}

TEST_F(DistributionSimulationTest, DistributionSimulationConditionedEventKeepsOnlyItsConditionedValues) {
  // The distribution of R given u2 < 0, R ~ N(2, 1) independent of u2: about
  // half the simulations count, and the kept values are R's.
  standardNormals();
  makeDistribution("R", "Normal", "Mean-StD", {2.0, 1.0});
  singleEvent("E", "a", {"a"}, {"R"});
  singleEvent("C", "b", {"b"}, {"U2"});
  const int x = conditionedEvent("X", "E", "C");
  constexpr int n = 400;
  DACHIC("DIST SIM MCA", n);
  ASSERT_EQ(distribution(x, 6, simtest::kConditioned), 0) << flatMessages();
  EXPECT_EQ(seen_.done, n);
  EXPECT_GT(seen_.count, n / 2 - 60);
  EXPECT_LT(seen_.count, n / 2 + 60);
  EXPECT_TRUE(said("Number in conditioning event: " + std::to_string(seen_.count))) << flatMessages();
  EXPECT_NEAR(seen_.moments[0], 2.0, 4.0 / std::sqrt(n / 2.0));
  EXPECT_NEAR(seen_.moments[1], 1.0, 0.2);
  for (const double v : seen_.samples) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(DistributionSimulationTest, DistributionSimulationHypercubeTooSmallForTheCorrelationCheck) {
  // Three coordinates and three strata: the check needs four points, and
  // every hypercube says so; four strata allow it.
  standardNormals();
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  const int x = quantity("a+b+c", {"a", "b", "c"}, {"U1", "U2", "U3"});
  DACHIC("DIST SIM LHS", 3);
  ASSERT_EQ(distribution(x, 7), 0) << flatMessages();
  EXPECT_TRUE(said("Sample size < 4. Cannot calculate VIF.")) << flatMessages();
  DACHIC("DIST SIM LHS", 40);
  ASSERT_EQ(distribution(x, 7), 0) << flatMessages();
  EXPECT_FALSE(said("Cannot calculate VIF")) << flatMessages();
}

TEST_F(DistributionSimulationTest, DistributionSimulationOfAVectorEvent) {
  // The members u1 and 2 + 3 u2 of a vector event: one block of moments per
  // member, each estimating its own mean and deviation.
  standardNormals();
  singleEvent("A", "a", {"a"}, {"U1"});
  singleEvent("B", "2+3*b", {"b"}, {"U2"});
  const int x = compoundEvent("VECTOR", "X", {"A", "B"});
  constexpr int n = 400;
  DACHIC("DIST SIM MCA", n);
  ASSERT_EQ(distribution(x, 6, 6), 0) << flatMessages();
  ASSERT_EQ(seen_.means.size(), 2U);
  EXPECT_NEAR(seen_.means[0], 0.0, 4.0 / std::sqrt(n));
  EXPECT_NEAR(seen_.means[1], 2.0, 12.0 / std::sqrt(n));
  EXPECT_NEAR(seen_.sds[0], 1.0, 0.15);
  EXPECT_NEAR(seen_.sds[1], 3.0, 0.45);
  const std::string all = flatMessages();
  const auto first = all.find("Estimated Mean:");
  ASSERT_NE(first, std::string::npos) << all;
  EXPECT_NE(all.find("Estimated Mean:", first + 1), std::string::npos) << all;
}

TEST_F(DistributionSimulationTest, DistributionSimulationOfAFunctionVariable) {
  // The distribution of the function variable G = 2 + 3 u1 + u2^2 itself
  // (object kind 0, no event): its exact moments within four large-sample
  // standard deviations, by Monte Carlo and by Latin hypercube (whose
  // estimates spread no more than Monte Carlo's); and the values are those
  // of the event G < 0 analysed with the same seeds.
  standardNormals();
  makeFormula("FG", {"a", "b"}, "2+3*a+b*b");
  const int g = makeFunctionVariable("G", "FG", {"U1", "U2"});
  const int x = quantity("2+3*a+b*b", {"a", "b"}, {"U1", "U2"});
  constexpr int n = 4000;
  struct Case {
    int method;
    const char* setting;
  };
  for (const Case c : {Case{6, "DIST SIM MCA"}, Case{7, "DIST SIM LHS"}}) {
    SCOPED_TRACE(c.method);
    DACHIC(c.setting, n);
    ASSERT_EQ(distribution(g, c.method, 0, "G"), 0) << flatMessages();
    const Captured variable = seen_;
    ASSERT_EQ(variable.done, n);
    ASSERT_EQ(variable.count, n);
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(variable.moments[k], distvar::kExactMoments[k],
                  4.0 * distvar::kMomentSpread[k] / std::sqrt(static_cast<double>(n)))
          << "moment " << k;
    }
    EXPECT_TRUE(said("Starting Distribution Analysis of: G")) << flatMessages();
    ASSERT_EQ(distribution(x, c.method), 0) << flatMessages();
    ASSERT_EQ(seen_.count, n);
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
      ASSERT_NEAR(variable.samples[k], seen_.samples[k], 1e-12 * (1.0 + std::abs(seen_.samples[k]))) << k;
  }
  // A distribution variable analysed on its own: N(4, 1.5).
  const int r = makeDistribution("R", "Normal", "Mean-StD", {4.0, 1.5});
  DACHIC("DIST SIM LHS", 500);
  ASSERT_EQ(distribution(r, 7, 0, "R"), 0) << flatMessages();
  EXPECT_NEAR(seen_.moments[0], 4.0, 0.01);
  EXPECT_NEAR(seen_.moments[1], 1.5, 4.0 * 1.5 / std::sqrt(2.0 * 500.0));
}

TEST_F(DistributionSimulationTest, DistributionSimulationSensitivitiesOfAVariableAndOfCompoundEvents) {
  // The moment sensitivities of the first quantity to the mean and deviation
  // of R ~ N(4, 1.5) against central differences of whole runs with the same
  // seeds: the function variable X = R^2 + 3 u1 analysed on its own, the
  // event X < 0 given u2 < 0 (a condition that R does not move, so that the
  // same simulations count in every run), and a vector event whose first
  // member is X < 0.
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  const int r = makeDistribution("R", "Normal", "Mean-StD", {4.0, 1.5});
  sensitivityOf(r, {0, 1});
  makeFormula("FV", {"a", "b"}, "b*b+3*a");
  const int variable = makeFunctionVariable("V", "FV", {"U1", "R"});
  singleEvent("E", "b*b+3*a", {"a", "b"}, {"U1", "R"});
  singleEvent("C", "b", {"b"}, {"U2"});
  singleEvent("D", "2*b", {"b"}, {"U2"});
  const int conditioned = conditionedEvent("K", "E", "C");
  const int vector = compoundEvent("VECTOR", "W", {"E", "D"});
  DACHDC("CAL DIFF PIR", 1e-7);
  DACHDC("CAL DIFF PIA", 1e-7);
  DACHIC("DIST SIM MCA", 300);
  DACHIC("DIST SIM LHS", 300);
  struct Case {
    const char* name;
    int record;
    int kind;
  };
  for (const Case c :
       {Case{"V", variable, 0}, Case{"K", conditioned, simtest::kConditioned}, Case{"W", vector, 6}}) {
    SCOPED_TRACE(c.name);
    for (const int method : {6, 7})
      momentSensitivitiesMatchDifferences([&] { return distribution(c.record, method, c.kind, c.name); },
                                          {4.0, 1.5}, method);
  }
  // The conditioned runs kept about half of the simulations.
  ASSERT_EQ(distribution(conditioned, 6, simtest::kConditioned, "K"), 0) << flatMessages();
  EXPECT_GT(seen_.count, 100);
  EXPECT_LT(seen_.count, 200);
}

TEST_F(DistributionSimulationTest, DistributionSimulationOfAVariableContinued) {
  // A continued distribution run of a variable still analyses the variable:
  // N Monte Carlo simulations continued by N more give the values of one run
  // of 2N with the same seeds.
  standardNormals();
  makeFormula("FG", {"a", "b"}, "2+3*a+b*b");
  const int g = makeFunctionVariable("G", "FG", {"U1", "U2"});
  constexpr int n = 30;
  DACHIC("DIST SIM MCA", n);
  ASSERT_EQ(distribution(g, 6, 0, "G"), 0) << flatMessages();
  ASSERT_EQ(continued(g, 0, "G"), 0) << flatMessages();
  const Captured two = seen_;
  ASSERT_EQ(two.count, 2 * n);
  DACHIC("DIST SIM MCA", 2 * n);
  ASSERT_EQ(distribution(g, 6, 0, "G"), 0) << flatMessages();
  ASSERT_EQ(seen_.count, 2 * n);
  for (std::size_t k = 0; k < 2 * n; ++k) {
    EXPECT_NE(two.samples[k], 0.0) << k;
    EXPECT_NEAR(two.samples[k], seen_.samples[k], 1e-12 * (1.0 + std::abs(seen_.samples[k]))) << k;
  }
  EXPECT_NEAR(two.moments[0], seen_.moments[0], 1e-10 * (1.0 + std::abs(seen_.moments[0])));
}

}  // namespace distsim
}  // namespace
}  // namespace kestra
