// Sensitivities of a directional simulation through the engine's dispatcher on
// a model built through the model store: R - S < 0 with R ~ N(200, 20),
// S ~ N(100, 30), so P = PHI(-beta), beta = (muR - muS)/s, s = sqrt(sR² +
// sS²), and
//   dP/dmuR = -phi(beta)/s,  dP/dsR = phi(beta)·(muR - muS)·sR/s³,
// the derivative by the mean of u_R sR·dP/dmuR. The simulated derivatives
// bracket these within three of their printed standard deviations, and they
// equal the central differences of the whole estimate at muR ± h with the
// same seeds (the same directions): on a linear limit state each direction's
// term is a smooth function of the parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "analysis/run/simulation_drivers.hpp"
#include "analysis/setup/working_model.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {
namespace dsrun {

double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// What the directional simulation left for the event.
struct Left {
  double p = 0.0;
  int npar = 0;
  std::vector<double> sens, sensSd, means, meansSd;
};

class DirectionalSensitivityRunTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    r_ = makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    event_ = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    markR();
    DACHIC("CAL PAR SENS", 2);
    DACHIC("CAL IMP FACT", 1);
    DACHIC("PROB SIM DIN", 200);
    MethodDrivers d = methodDrivers();
    d.DSGO = [this, inner = d.DSGO](int method, int total, int& done, int nv, int& npar, bool& importance,
                                    double& p, double& beta, std::span<const int, 6> arrays,
                                    DirectionalPart& e, DirectionalPart& c, int& status) {
      inner(method, total, done, nv, npar, importance, p, beta, arrays, e, c, status);
      left_.p = p;
      left_.npar = npar;
      left_.sens.assign(e.sensitivities[0].begin(), e.sensitivities[0].begin() + npar);
      left_.sensSd.assign(e.sensitivities[1].begin(), e.sensitivities[1].begin() + npar);
      if (importance) {
        left_.means.assign(e.means[0].begin(), e.means[0].begin() + nv);
        left_.meansSd.assign(e.means[1].begin(), e.means[1].begin() + nv);
        uR_ = GTVVIX(var("R"), 1) - 1;
      }
      mu_ = GTVPAS(var("R"), 1) - 1;
      sd_ = GTVPAS(var("R"), 2) - 1;
    };
    setMethodDrivers(d);
  }

  // R redefined as N(MEAN, 20), the marks of its parameters kept.
  void redefineR(double mean) {
    const std::vector<std::string> names(2);
    const std::vector<int> coords(2, -1);
    const std::vector<double> values = {mean, 20.0};
    int ierr = 0;
    PICHDV("R", "A distribution", "Normal", 1, "Mean-StD", names, coords, values, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    markR();
  }
  void markR() {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> values = pdGetIntArray(val, r_);
    pdPutInt(sens, values[0], 1);
    pdPutInt(sens, values[1], 1);
  }

  // The estimate with the mean of R moved by DELTA, from the same seeds.
  double estimateAt(double delta) {
    redefineR(200.0 + delta);
    seeds(699570728, 398267609, 1044576128);
    const int status = run("E", event_, simtest::kSingle, simtest::kDirectional);
    redefineR(200.0);
    EXPECT_EQ(status, 0) << flatMessages();
    return left_.p;
  }

  int r_ = 0;
  int event_ = 0;
  Left left_;
  int mu_ = 0, sd_ = 0, uR_ = 0;
};

TEST_F(DirectionalSensitivityRunTest, DirectionalSensitivityRunAgainstClosedFormAndCommonRandomNumbers) {
  ASSERT_EQ(run("E", event_, simtest::kSingle, simtest::kDirectional), 0) << flatMessages();
  const Left first = left_;
  ASSERT_EQ(first.npar, 2);
  ASSERT_EQ(first.means.size(), 2U);
  const double s = std::sqrt(1300.0);
  const double beta = 100.0 / s;
  const double dmu = -phi(beta) / s;
  const double dsd = phi(beta) * 100.0 * 20.0 / (s * s * s);
  EXPECT_NEAR(first.sens[static_cast<std::size_t>(mu_)], dmu,
              3.0 * first.sensSd[static_cast<std::size_t>(mu_)]);
  EXPECT_NEAR(first.sens[static_cast<std::size_t>(sd_)], dsd,
              3.0 * first.sensSd[static_cast<std::size_t>(sd_)]);
  EXPECT_NEAR(first.means[static_cast<std::size_t>(uR_)], 20.0 * dmu,
              3.0 * first.meansSd[static_cast<std::size_t>(uR_)]);
  EXPECT_GT(first.sensSd[static_cast<std::size_t>(mu_)], 0.0);

  // The same directions at muR ± h.
  const double h = 0.01;
  const double difference = (estimateAt(h) - estimateAt(-h)) / (2.0 * h);
  EXPECT_NEAR(first.sens[static_cast<std::size_t>(mu_)], difference, 1e-3 * std::abs(difference));
  EXPECT_NEAR(first.means[static_cast<std::size_t>(uR_)], 20.0 * difference,
              1e-3 * 20.0 * std::abs(difference));
}

}  // namespace dsrun
}  // namespace
}  // namespace kestra
