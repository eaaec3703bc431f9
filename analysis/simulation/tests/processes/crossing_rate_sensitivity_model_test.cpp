// Crossing-rate sensitivities of a cut set linearised by the crossing-rate
// analysis of a model built through the model store, against closed forms.
// Processes X_i ~ N(1, 0.5) with rates XD_i ~ N(0, 0.2), the time T (start 0,
// duration 0: the rate at t = 0) and the event F < 0 of a linear F. For
// F = 3 - X the rate of entering the event is Rice's
//   nu = f_X(3)·E[XD^+] = phi(beta)·phi(0)·0.2/0.5,  beta = (3 - mu)/sigma = 4,
// with dnu/dmu = nu·beta/sigma, dnu/dsigma = nu·(beta² - 1)/sigma (the
// gradient's norm grows with sigma as well as the index falls), and the
// importance vector -dnu/du: -nu·beta for u_X, -0.2·phi(beta) for u_XD (a
// shift of u_XD moves the mean of XD by 0.2, and E[XD^+] by half that).
// For F = 6 - X1 - X2 with one parameter standing for both means, every pair
// moves: dnu/dtheta = 2·nu·beta/sigma_F, sigma_F = 0.5·sqrt(2), beta =
// 4/sigma_F, nu = phi(beta)·phi(0)·0.4.
//
// The sensitivities are taken inside the crossing-rate analysis, right after
// the rate of the cut set is computed, while its linearisation is in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/simulation/processes/crossing_rate_sensitivity.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/working_model.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {
namespace crmodel {

double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * M_PI); }

// What the sensitivities of cut set 1 gave inside the analysis.
struct Taken {
  int status = -1;
  double storedRate = 0.0;
  std::vector<double> sens;
  std::vector<double> importance;
  std::vector<int> vIndex;  // V index of each process and rate, in the order made
  // What the crossing-rate analysis itself handed back: its status, rate,
  // sensitivities and importance vector.
  int routeStatus = -1;
  double routeRate = 0.0;
  std::vector<double> routeSens;
  std::vector<double> routeImportance;
};

class CrossingRateModelTest : public simtest::SimulationModelTest {
 protected:
  // Processes named X1.. with rates XD1.. (PROCESSES of them), the time T,
  // and the event F < 0 of FORMULA over a, b, ... (the processes). With
  // TIMED the formula has two more arguments: t, bound to T, and the number
  // k of value K.
  void buildProcesses(int processes, const std::string& formula, bool timed = false, double k = 0.0) {
    std::vector<std::string> args;
    std::vector<std::string> names;
    int owner = 0;
    for (int i = 1; i <= processes; ++i) {
      const std::string x = "X" + std::to_string(i);
      const int r = makeDistribution(x, "Normal", "Mean-StD", {1.0, 0.5});
      const int rd = makeDistribution("XD" + std::to_string(i), "Normal", "Mean-StD", {0.0, 0.2});
      ModelField timder{"VARIABLE.TIMDER"};
      pdPutInt(timder, r, rd);
      if (owner == 0) owner = r;
      args.push_back(std::string(1, static_cast<char>('a' + i - 1)));
      names.push_back(x);
      made_.push_back(x);
      made_.push_back("XD" + std::to_string(i));
    }
    int ierr = 0;
    PICRTV("T", "time", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    std::vector<int> slots(5, -1);
    for (const auto& [slot, number] : {std::pair{1, 0.0}, std::pair{2, 0.0}}) {
      int v = -1;
      PDCRVL(owner, "VARIABLE.VAL", -1, 0, number, v);
      ASSERT_GT(v, 0);
      slots[static_cast<std::size_t>(slot - 1)] = v;
    }
    int status = 0;
    DAPUIA("GLOBAL TIME", slots, 1, status);
    ASSERT_EQ(status, 0);
    std::vector<double> numbers(names.size(), 0.0);
    if (timed) {
      args.insert(args.end(), {"t", "k"});
      names.insert(names.end(), {"T", ""});
      numbers.insert(numbers.end(), {0.0, k});
    }
    makeFormula("Face", args, formula);
    makeFunctionVariable("F", "Face", names, numbers);
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "single", "F", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    event_ = eventRecord("E");
  }

  // Marks input value Q (0 the mean, 1 the standard deviation) of each
  // variable of MARKED for a sensitivity.
  static void markSensitivities(const std::vector<std::pair<std::string, int>>& marked) {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    for (const auto& [name, q] : marked)
      pdPutInt(sens, pdGetIntArray(val, rec(name))[static_cast<std::size_t>(q)], 1);
    DACHIC("CAL PAR SENS", 2);
    DACHIC("CAL IMP FACT", 1);
  }

  // Runs the crossing-rate analysis and takes the sensitivities of cut set 1
  // right after its rate. JOINED: parameter 1 stands for the means of X1 and
  // X2 together while they are taken.
  Taken runAndTake(bool joined = false) {
    Taken t;
    MethodDrivers d = methodDrivers();
    d.CRRTGO = [&, inner = d.CRRTGO](double& first, double& second, int imp, int& nsens, int sensArray,
                                     bool& computed, bool& importance, int& status) {
      inner(first, second, imp, nsens, sensArray, computed, importance, status);
      t.routeStatus = status;
      t.routeRate = first;
      if (status == 0 && nsens > 0) {
        const std::span<double> v = RWS(sensArray, nsens);
        t.routeSens.assign(v.begin(), v.end());
      }
      if (status == 0 && importance) {
        const std::span<double> v = RWS(imp, GTCXNV(2, 0));
        t.routeImportance.assign(v.begin(), v.end());
      }
      take(joined, t);
    };
    setMethodDrivers(d);
    DACHIC("CAL MET CRAT", 1);
    clearMessages();
    DACHTC("XCOMP NAME", "E");
    int status = -1;
    DRPRDI("CPCRORAT", "E", event_, 1, false, status);
    return t;
  }

  void take(bool joined, Taken& t) {
    const CUTTAB& c = Anptrb().CUT;
    if (c.MALL < 1) return;
    const int m = IW(c.PLENSB);
    const int first = IW(c.PKMDST) - 1;
    // The context's parameter of each sensitivity.
    const int npar = GTNSEN();
    const std::vector<int> params(IWS(GTPSEN(), npar).begin(), IWS(GTPSEN(), npar).end());
    for (const std::string& name : made_) t.vIndex.push_back(GTVVIX(var(name), 1) - 1);
    t.sens.assign(static_cast<std::size_t>(npar), 0.0);
    t.importance.assign(static_cast<std::size_t>(GTCXNV(2, 0)), 0.0);
    // JOINED: the parameter of the mean of X1 given the pairs (X1, 1) and
    // (X2, 1) in the context's table while the sensitivities are taken.
    int joinedAt = 0;
    int kept = 0;
    if (joined) {
      const int slot = GTVPAS(var("X1"), 1);
      ASSERT_GE(slot, 1);
      ASSERT_LE(slot, npar);
      joinedAt = IW(Anptrb().PARASS + 1) + params[static_cast<std::size_t>(slot - 1)] - 1;
      kept = IW(joinedAt);
      int p = 0;
      ASSERT_TRUE(IVEC(5, p, "JOINED PAIRS"));
      IW(p) = 2;
      IW(p + 1) = var("X1");
      IW(p + 2) = 1;
      IW(p + 3) = var("X2");
      IW(p + 4) = 1;
      IW(joinedAt) = p;
    }
    PSMSNS(1, 2, true, npar, params, m, IWS(c.PKMD + first, m), IWS(c.PKMDT + first, m),
           IWS(Anptrb().CTLN.PLNIDX + first, m), t.importance, t.sens, t.status);
    if (joined) IW(joinedAt) = kept;
    int length = 0;
    const int rate = CRKEYGT("RATE", 1, length);
    if (rate > 0 && length == 1) t.storedRate = RW(rate);
  }

  // F = 3 + k·t - X1 with k of value K, its k marked, run and taken.
  Taken runTimeDerivativeParameter(double k) {
    buildProcesses(1, "3 + k*t - a", true, k);
    markSensitivities({{"F", 2}});
    return runAndTake();
  }

  // A fresh model for the next run of the same test.
  void restart() {
    TearDown();
    SetUp();
    made_.clear();
  }

  int event_ = 0;
  std::vector<std::string> made_;
};

TEST_F(CrossingRateModelTest, CrossingRateModelSensitivitiesOfOneProcess) {
  buildProcesses(1, "3 - a");
  markSensitivities({{"X1", 0}, {"X1", 1}});
  const Taken t = runAndTake();
  ASSERT_EQ(t.status, 0) << flatMessages();
  ASSERT_EQ(t.sens.size(), 2U);
  const double beta = 4.0;
  const double sigma = 0.5;
  const double nu = phi(beta) * phi(0.0) * 0.2 / sigma;
  // The base rate kept in the crossing-rate store.
  EXPECT_NEAR(t.storedRate, nu, 1e-6 * nu);
  const int mu = GTVPAS(var("X1"), 1) - 1;
  const int sd = GTVPAS(var("X1"), 2) - 1;
  EXPECT_NEAR(t.sens[static_cast<std::size_t>(mu)], nu * beta / sigma, 1e-3 * nu * beta / sigma);
  EXPECT_NEAR(t.sens[static_cast<std::size_t>(sd)], nu * (beta * beta - 1.0) / sigma,
              1e-3 * nu * (beta * beta - 1.0) / sigma);
  ASSERT_EQ(t.importance.size(), 2U);
  EXPECT_NEAR(t.importance[static_cast<std::size_t>(t.vIndex[0])], -nu * beta, 2e-2 * nu * beta);
  EXPECT_NEAR(t.importance[static_cast<std::size_t>(t.vIndex[1])], -0.2 * phi(beta), 2e-2 * 0.2 * phi(beta));
  // The analysis's own rate and sensitivities, of the same cut set.
  ASSERT_EQ(t.routeStatus, 0) << flatMessages();
  EXPECT_NEAR(t.routeRate, nu, 1e-6 * nu);
  ASSERT_EQ(t.routeSens.size(), 2U);
  EXPECT_NEAR(t.routeSens[static_cast<std::size_t>(mu)], nu * beta / sigma, 1e-3 * nu * beta / sigma);
  EXPECT_NEAR(t.routeSens[static_cast<std::size_t>(sd)], nu * (beta * beta - 1.0) / sigma,
              1e-3 * nu * (beta * beta - 1.0) / sigma);
}

TEST_F(CrossingRateModelTest, CrossingRateModelParameterOfTwoPairsMovesBoth) {
  // One parameter for the means of X1 and X2: moving only its first pair
  // would give half the derivative.
  buildProcesses(2, "6 - a - b");
  markSensitivities({{"X1", 0}, {"X2", 0}});
  const Taken t = runAndTake(true);
  ASSERT_EQ(t.status, 0) << flatMessages();
  const double sigmaF = 0.5 * std::sqrt(2.0);
  const double beta = 4.0 / sigmaF;
  const double nu = phi(beta) * phi(0.0) * 0.4;
  EXPECT_NEAR(t.storedRate, nu, 1e-6 * nu);
  const double expected = 2.0 * nu * beta / sigmaF;
  const std::size_t joined = static_cast<std::size_t>(GTVPAS(var("X1"), 1) - 1);
  const std::size_t alone = static_cast<std::size_t>(GTVPAS(var("X2"), 1) - 1);
  EXPECT_NEAR(t.sens[joined], expected, 1e-3 * expected);
  // The other parameter, the mean of X2 alone, half of it.
  EXPECT_NEAR(t.sens[alone], 0.5 * expected, 1e-3 * expected);
}

// k enters only the time derivative: F = 3 + k·t - X at t = 0 has
// dF/dt = k - XD, so the face moves at speed k and Rice's rate is
//   nu(k) = f_X(3)·E[(XD - k)^+] = (phi(4)/0.5)·(0.2·phi(k/0.2) - k·Phi(-k/0.2)),
//   dnu/dk = -(phi(4)/0.5)·Phi(-k/0.2)   (-phi(4) at k = 0).
// The sensitivity is checked against this closed form and against a central
// difference of the whole analysis's rate at k ± h.
TEST_F(CrossingRateModelTest, CrossingRateModelParameterOfTheTimeDerivativeOnly) {
  const auto rate = [](double k) {
    return phi(4.0) / 0.5 * (0.2 * phi(k / 0.2) - k * 0.5 * std::erfc(k / 0.2 / std::sqrt(2.0)));
  };
  const auto slope = [](double k) { return -phi(4.0) / 0.5 * 0.5 * std::erfc(k / 0.2 / std::sqrt(2.0)); };
  for (const double k : {0.0, 0.1}) {
    SCOPED_TRACE(k);
    const Taken t = runTimeDerivativeParameter(k);
    ASSERT_EQ(t.status, 0) << flatMessages();
    ASSERT_EQ(t.routeStatus, 0) << flatMessages();
    EXPECT_NEAR(t.routeRate, rate(k), 1e-6 * rate(0.0));
    const int slot = GTVPAS(var("F"), 3);
    ASSERT_GE(slot, 1);
    ASSERT_EQ(t.sens.size(), 1U);
    EXPECT_NEAR(t.sens[static_cast<std::size_t>(slot - 1)], slope(k), 2e-3 * phi(4.0));
    ASSERT_EQ(t.routeSens.size(), 1U);
    EXPECT_NEAR(t.routeSens[static_cast<std::size_t>(slot - 1)], slope(k), 2e-3 * phi(4.0));
    restart();
  }
}

// The same sensitivity against the whole analysis's rate at k + h and k - h.
TEST_F(CrossingRateModelTest, CrossingRateModelTimeDerivativeParameterAgainstWholeRuns) {
  const double k = 0.05;
  const double h = 1e-3;
  std::vector<double> rates;
  for (const double at : {k + h, k - h}) {
    const Taken t = runTimeDerivativeParameter(at);
    ASSERT_EQ(t.routeStatus, 0) << flatMessages();
    rates.push_back(t.routeRate);
    restart();
  }
  const double difference = (rates[0] - rates[1]) / (2.0 * h);
  const Taken t = runTimeDerivativeParameter(k);
  ASSERT_EQ(t.status, 0) << flatMessages();
  ASSERT_EQ(t.routeStatus, 0) << flatMessages();
  ASSERT_EQ(t.routeSens.size(), 1U);
  EXPECT_NEAR(t.routeSens[0], difference, 2e-3 * std::abs(difference));
  ASSERT_EQ(t.sens.size(), 1U);
  EXPECT_NEAR(t.sens[0], difference, 2e-3 * std::abs(difference));
}

}  // namespace crmodel
}  // namespace
}  // namespace kestra
