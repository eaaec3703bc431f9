// The first-order reliability run of a single event end to end: a model built
// through the model store, the run dispatched by the engine's dispatcher, the
// probability method driver, the single-event run with its start point, box,
// method, callbacks, transformations and gradients, the result lines and the
// design-point block, against closed forms.
//
// A single event runs through the single-event route when it is the outer
// event of a nested analysis: here R - S + P, with P the probability of an
// inner event whose system run is not part of this build, so the test
// installs that one route (FSGO) with a fixed answer, ln 0.25; the outer
// event compares with 0.25, so that its limit state is R - S exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "testsupport/analysis/result_tables_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "database/records/record_access.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {
namespace endtoend {

// Beta, the design point and the limit-state evaluations of the reference
// FORM of form_reference.py.
struct FormReference {
  double beta;
  double u[2];
  int evaluations;
};
#include "analysis/form/tests/form_reference.inc"

constexpr double kInnerProbability = 0.25;

// What the probability method driver handed back to the dispatcher.
struct Seen {
  int runs = 0;
  int status = -1;
  double lnpf = 0.0;
  std::vector<double> dlnpfdp;
  std::vector<double> dlnpfdu;
};

class DesignPointEndToEndTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    installDesignPointSearch();
    installSystemReliability();
    SystemRoutes routes;
    routes.FSGO = [](bool, bool, bool, bool, int, std::span<const int>, double& selected, std::span<double>,
                     std::span<double>, double& first, double& second, int& status) {
      selected = std::log(kInnerProbability);
      first = selected;
      second = -738530410000.0;
      status = 0;
    };
    setSystemRoutes(routes);
    MethodDrivers d;
    d.FSPRDR = [this](FormResult& r, int& status) {
      FSPRDR(r, status);
      ++seen_.runs;
      seen_.status = status;
      seen_.lnpf = r.p;
      if (r.nsens > 0) {
        const std::span<double> s = RWS(r.sens, r.nsens);
        seen_.dlnpfdp.assign(s.begin(), s.end());
      }
      if (r.importance) {
        const std::span<double> s = RWS(r.importanceArray, GTCXNV(1, 0));
        seen_.dlnpfdu.assign(s.begin(), s.end());
      }
    };
    setMethodDrivers(d);
  }
  void TearDown() override {
    setInterruptPoll({});
    MethodDriversReset();
    SystemRoutesReset();
    derivtest::DerivativeModelTest::TearDown();
  }

  // The nested model: R, S by DISTRIBUTION with the given parameters, the
  // inner event X < 0 and its probability P, the outer event G < 0.25 with G =
  // R - S + P.
  void build(const std::string& dist, const std::vector<double>& r, const std::vector<double>& s,
             const std::string& inseq = "Mean-StD") {
    r_ = makeDistribution("R", dist, inseq, r);
    s_ = makeDistribution("S", dist, inseq, s);
    buildAround("a-b+p");
  }
  // The inner event, P and the outer event around R and S made before, with
  // the limit state FORMULA of R (a), S (b) and P (p).
  void buildAround(const std::string& formula) {
    makeDistribution("X", "Normal", "Mean-StD", {2.0, 0.5});
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "EI", "inner", "X", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    PICRPV("P", "probability of EI", "EI", "PROBABILITY", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    makeFormula("Lsf", {"a", "b", "p"}, formula);
    makeFunctionVariable("G", "Lsf", {"R", "S", "P"});
    PDCREV("SINGLE", "EO", "outer", "G", -1, 0.0, "<", " ", -1, kInnerProbability, none, ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    outer_ = PDFIRE("EVENT", "EO", ierr);
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "EO");
    // Converged to the digits the closed forms are checked to.
    DACHDC("FOSO GLBSQP CC", 1e-10);
  }

  int run() {
    clearMessages();
    int status = -1;
    DRPRDI("PROB", "EO", outer_, 1, false, status);
    return status;
  }

  // Input value PARAMETER of the variable of record R chosen for sensitivities.
  static void chooseForSensitivity(int r, int parameter) {
    DACHIC("CAL PAR SENS", 2);
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> v = pdGetIntArray(val, r);
    pdPutInt(sens, v[static_cast<std::size_t>(parameter - 1)], 1);
  }

  bool said(const std::string& text) const { return flatMessages().find(text) != std::string::npos; }

  // The design-point block after the run.
  static double beta() { return GBGTSCL9(); }
  static std::vector<double> ustar() {
    const std::span<double> u = RWS(GBGTVEC1(), GTCXNV(1, 0));
    return {u.begin(), u.end()};
  }
  int index(int record) const { return GTVVIX(FNVREC(1, 0, record), 1) - 1; }

  int r_ = 0;
  int s_ = 0;
  int outer_ = 0;
  Seen seen_;
};

const double kBeta = 100.0 / std::sqrt(1300.0);

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndNormalRMinusSByEachGradientKind) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  // Analytic gradients, forward and central differences. Beta is flat along
  // the limit state, so a point off by an angle t changes beta by t^2 beta / 2
  // only: forward differences stop with the point about 1e-4 off.
  struct Case {
    int gradient;
    double betaTolerance;
    double pointTolerance;
  };
  for (const Case c : {Case{1, 1e-9, 1e-6}, Case{2, 5e-8, 1e-3}, Case{3, 1e-9, 1e-6}}) {
    SCOPED_TRACE(c.gradient);
    seen_ = Seen{};
    DACHIC("GLBGRADIENT CAL", c.gradient);
    ASSERT_EQ(run(), 0) << flatMessages();
    ASSERT_EQ(seen_.runs, 1);
    EXPECT_EQ(seen_.status, 0);
    EXPECT_NEAR(beta(), 2.7735009811, c.betaTolerance);
    // The issue's 2.7728337e-3 to its digits; Phi(-beta) of the closed-form
    // beta to the accuracy of the search.
    EXPECT_NEAR(std::exp(seen_.lnpf), 2.7728337e-3, std::max(5e-11, 2.7728337e-3 * 10 * c.betaTolerance));
    EXPECT_NEAR(std::exp(seen_.lnpf), 0.5 * std::erfc(kBeta / std::sqrt(2.0)),
                2.7728337e-3 * 10 * c.betaTolerance);
    const std::vector<double> u = ustar();
    EXPECT_NEAR(u[static_cast<std::size_t>(index(r_))], -20.0 / 13.0, c.pointTolerance);
    EXPECT_NEAR(u[static_cast<std::size_t>(index(s_))], 30.0 / 13.0, c.pointTolerance);
    EXPECT_TRUE(said("FORM Reliability index: 2.7735")) << flatMessages();
    EXPECT_TRUE(said("FORM Probability: 2.77283E-03")) << flatMessages();
  }
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndSensitivitiesAndImportanceOfRMinusS) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  chooseForSensitivity(r_, 1);
  chooseForSensitivity(r_, 2);
  ASSERT_EQ(run(), 0) << flatMessages();
  ASSERT_EQ(seen_.dlnpfdp.size(), 2U);
  // d ln Pf / dp = -phi(beta)/PHI(-beta) d beta / dp.
  const double ratio = std::exp(-0.5 * kBeta * kBeta) / std::sqrt(2.0 * std::acos(-1.0)) /
                       (0.5 * std::erfc(kBeta / std::sqrt(2.0)));
  EXPECT_NEAR(-seen_.dlnpfdp[0] / ratio, 0.0277350098, 1e-9);
  EXPECT_NEAR(-seen_.dlnpfdp[1] / ratio, -0.0426692459, 1e-9);
  // The importance vector is the gradient direction: factors 400/1300 and
  // 900/1300.
  ASSERT_EQ(seen_.dlnpfdu.size(), 2U);
  const double ur = seen_.dlnpfdu[static_cast<std::size_t>(index(r_))];
  const double us = seen_.dlnpfdu[static_cast<std::size_t>(index(s_))];
  EXPECT_NEAR(ur * ur / (ur * ur + us * us), 400.0 / 1300.0, 1e-9);
  EXPECT_NEAR(us * us / (ur * ur + us * us), 900.0 / 1300.0, 1e-9);
  // As the limit-state gradient (20, -30) in the limit state's own units.
  EXPECT_NEAR(std::hypot(ur, us), ratio * std::sqrt(1300.0), 1e-6 * ratio);
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndOriginInTheFailureDomainGivesANegativeBeta) {
  build("Normal", {80.0, 20.0}, {100.0, 30.0});
  ASSERT_EQ(run(), 0) << flatMessages();
  const double expected = -20.0 / std::sqrt(1300.0);
  EXPECT_NEAR(beta(), expected, 1e-9);
  EXPECT_NEAR(std::exp(seen_.lnpf), 0.5 * std::erfc(expected / std::sqrt(2.0)), 1e-9);
  EXPECT_GT(std::exp(seen_.lnpf), 0.5);
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndLognormalPair) {
  // Means 200 and 100, coefficients of variation 0.1 and 0.3.
  build("Lognormal", {200.0, 20.0, 0.0}, {100.0, 30.0, 0.0}, "Mean-StD-Low");
  ASSERT_EQ(run(), 0) << flatMessages();
  // R = S is ln R = ln S: beta of the normal pair ln R, ln S.
  const double zr = std::log(1.0 + 0.1 * 0.1);
  const double zs = std::log(1.0 + 0.3 * 0.3);
  const double closed = (std::log(200.0) - std::log(100.0) - 0.5 * zr + 0.5 * zs) / std::sqrt(zr + zs);
  EXPECT_NEAR(closed, 2.3585621, 5e-8);
  EXPECT_NEAR(beta(), closed, 1e-8);
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndEachSearchMethodFindsTheDesignPointOfRMinusS) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  DACHDC("FOSO GLBNLP CC", 1e-10);
  DACHDC("FOSO GLBRFC CC", 1e-8);
  // SQP, NLPQL, RFCRC, response surface (whose quadratic surface stops a
  // little off the point at its default accuracy).
  struct Case {
    int method;
    double betaTolerance;
    double pointTolerance;
  };
  for (const Case c : {Case{1, 1e-9, 1e-6}, Case{2, 1e-9, 1e-6}, Case{3, 1e-7, 1e-3}, Case{4, 5e-6, 5e-3}}) {
    SCOPED_TRACE(c.method);
    seen_ = Seen{};
    DACHIC("FOSO GLBOPT MT", c.method);
    ASSERT_EQ(run(), 0) << flatMessages();
    EXPECT_EQ(seen_.status, 0);
    EXPECT_NEAR(beta(), kBeta, c.betaTolerance);
    const std::vector<double> u = ustar();
    EXPECT_NEAR(u[static_cast<std::size_t>(index(r_))], -20.0 / 13.0, c.pointTolerance);
    EXPECT_NEAR(u[static_cast<std::size_t>(index(s_))], 30.0 / 13.0, c.pointTolerance);
  }
}

// The response surface's design point is the closest point of the limit
// state itself: on it, and as long as beta.
TEST_F(DesignPointEndToEndTest, DesignPointEndToEndResponseSurfaceStoresTheClosestPointOfTheLimitState) {
  build("Normal", {200.0, 20.0}, {150.0, 10.0});
  DACHIC("FOSO GLBOPT MT", 4);
  ASSERT_EQ(run(), 0) << flatMessages();
  const std::vector<double> u = ustar();
  EXPECT_NEAR(std::hypot(u[0], u[1]), beta(), 1e-9);
  EXPECT_NEAR(beta(), 50.0 / std::sqrt(500.0), 1e-6);
  const double r = 200.0 + 20.0 * u[static_cast<std::size_t>(index(r_))];
  const double s = 150.0 + 10.0 * u[static_cast<std::size_t>(index(s_))];
  EXPECT_NEAR(r - s, 0.0, 1e-6);
}

// Any other method value runs the SQP method with the SQP settings, in a
// fresh run (no options left from a run before).
TEST_F(DesignPointEndToEndTest, DesignPointEndToEndAnotherMethodValueRunsSqpWithItsSettings) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  DACHIC("FOSO GLBOPT MT", 5);
  ASSERT_EQ(run(), 0) << flatMessages();
  EXPECT_NEAR(beta(), kBeta, 1e-9);
  const std::vector<double> u = ustar();
  EXPECT_NEAR(u[static_cast<std::size_t>(index(r_))], -20.0 / 13.0, 1e-6);
}

// Beta within 1e-6 of the reference; u* where it is laid out as (R, S).
void expectReference(const FormReference& reference, double b, const std::vector<double>& u, int ir, int is) {
  EXPECT_NEAR(b, reference.beta, 1e-6);
  ASSERT_EQ(u.size(), 2U);
  if (ir >= 0) {
    EXPECT_NEAR(u[static_cast<std::size_t>(ir)], reference.u[0], 1e-4);
    EXPECT_NEAR(u[static_cast<std::size_t>(is)], reference.u[1], 1e-4);
  }
  EXPECT_NEAR(std::hypot(u[0], u[1]), std::hypot(reference.u[0], reference.u[1]), 1e-6);
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndCubicLimitStateAgainstTheReference) {
  r_ = makeDistribution("R", "Normal", "Mean-StD", {10.0, 5.0});
  s_ = makeDistribution("S", "Normal", "Mean-StD", {9.9, 5.0});
  buildAround("a*a*a+b*b*b-18+p");
  ASSERT_EQ(run(), 0) << flatMessages();
  expectReference(kCubic, beta(), ustar(), index(r_), index(s_));
}

// The cubic of two N(10, 5), by every search method, gradient kind and
// accuracy: every search converges, beta keeps its sign when a search goes
// on from where it stalled, and at 1e-10 it meets OpenTURNS's FORM
// (2.2400905740596, tools/benchmark_problems_reference.py).
TEST_F(DesignPointEndToEndTest, DesignPointEndToEndCubicOfEqualMeansByEverySearch) {
  r_ = makeDistribution("R", "Normal", "Mean-StD", {10.0, 5.0});
  s_ = makeDistribution("S", "Normal", "Mean-StD", {10.0, 5.0});
  buildAround("a*a*a+b*b*b-18+p");
  constexpr double kOpenTurns = 2.2400905740596;
  for (const double acc : {0.00172633, 1e-10}) {
    for (int method = 1; method <= 4; ++method) {
      for (int gradient = 1; gradient <= 3; ++gradient) {
        SCOPED_TRACE(testing::Message()
                     << "accuracy " << acc << " method " << method << " gradient " << gradient);
        DACHIC("FOSO GLBOPT MT", method);
        DACHIC("GLBGRADIENT CAL", gradient);
        for (const char* key : {"FOSO GLBSQP CC", "FOSO GLBNLP CC", "FOSO GLBRFC CC", "FOSO GLBRSM CC"})
          DACHDC(key, acc);
        ASSERT_EQ(run(), 0) << flatMessages();
        // The response surface ends with the SQP search of the other
        // methods' fixed accuracy; NLPQL may end at its best iterate.
        const double tight = method == 4 ? 1e-5 : 1e-6;
        EXPECT_NEAR(beta(), kOpenTurns, acc > 1e-3 ? 1e-3 : tight);
      }
    }
  }
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndGumbelLoadAgainstTheReference) {
  r_ = makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  s_ = makeDistribution("S", "Gumbel", "Mean-StD", {100.0, 30.0});
  buildAround("a-b+p");
  ASSERT_EQ(run(), 0) << flatMessages();
  expectReference(kGumbel, beta(), ustar(), index(r_), index(s_));
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndCorrelatedLognormalPairAgainstTheReference) {
  r_ = makeDistribution("R", "Lognormal", "Mean-StD-Low", {200.0, 20.0, 0.0});
  s_ = makeDistribution("S", "Lognormal", "Mean-StD-Low", {100.0, 30.0, 0.0});
  correlate(r_, s_, 0.5);
  buildAround("a-b+p");
  ASSERT_EQ(run(), 0) << flatMessages();
  expectReference(kCorrelatedLognormal, beta(), ustar(), -1, -1);
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndAnInterruptedSearchEndsTheRunAsInterrupted) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  // The user presses Interrupt while the search evaluates its points.
  int polls = 0;
  setInterruptPoll([&polls] { return ++polls > 20; });
  EXPECT_EQ(run(), 11) << flatMessages();
  setInterruptPoll({});
  EXPECT_EQ(seen_.status, 11);
  EXPECT_TRUE(said("Terminated")) << flatMessages();
  EXPECT_FALSE(said("aborted")) << flatMessages();
}

TEST_F(DesignPointEndToEndTest, DesignPointEndToEndThirtyVariables) {
  // g = X1 + ... + X30 with X_i ~ N(1, 1): beta = 30 / sqrt(30) = sqrt(30),
  // u*_i = -1 for every i.
  std::vector<std::string> names;
  std::vector<std::string> args;
  std::string formula;
  for (int i = 1; i <= 30; ++i) {
    names.push_back("X" + std::to_string(i));
    args.push_back("a" + std::to_string(i));
    makeDistribution(names.back(), "Normal", "Mean-StD", {1.0, 1.0});
    formula += (i == 1 ? "" : "+") + args.back();
  }
  makeDistribution("X", "Normal", "Mean-StD", {2.0, 0.5});
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "EI", "inner", "X", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  PICRPV("P", "probability of EI", "EI", "PROBABILITY", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  names.push_back("P");
  args.push_back("p");
  makeFormula("Lsf", args, formula + "+p");
  makeFunctionVariable("G", "Lsf", names);
  PDCREV("SINGLE", "EO", "outer", "G", -1, 0.0, "<", " ", -1, kInnerProbability, none, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  outer_ = PDFIRE("EVENT", "EO", ierr);
  DACHIC("CAL MET PROB", 1);
  DACHTC("XCOMP NAME", "EO");
  DACHDC("FOSO GLBSQP CC", 1e-10);
  ASSERT_EQ(run(), 0) << flatMessages();
  EXPECT_NEAR(beta(), std::sqrt(30.0), 1e-7);
  for (double x : ustar()) EXPECT_NEAR(x, -1.0, 1e-5);
}

// The stored result of the run, read back the way the result commands read
// it: the single event's "FORM/SORM GLB" part with beta, probability, the
// index sensitivities and the importance factors in per cent, and its
// linearisation point (sub-record 1) with the X- and V-space points.
TEST_F(DesignPointEndToEndTest, DesignPointEndToEndStoredResultOfTheSingleEvent) {
  build("Normal", {200.0, 20.0}, {100.0, 30.0});
  chooseForSensitivity(r_, 1);
  chooseForSensitivity(r_, 2);
  ASSERT_EQ(run(), 0) << flatMessages();
  // The finished run's result carries the default result name.
  const auto partOf = [](int sub) {
    std::string result(12, ' ');
    PDGEDT("RESULT NAME", result);
    std::string key(6, ' ');
    PIFIRI(result, "FORM/SORM GLB", 0, "", 0, sub, 0, key);
    return key;
  };
  const std::string id = partOf(0);
  ASSERT_NE(id, std::string(6, ' ')) << flatMessages();
  EXPECT_EQ(restabtest::storedInts(id, "Number of Events"), std::vector<int>{1});
  EXPECT_EQ(restabtest::storedInts(id, "Number of lineariz"), std::vector<int>{1});
  const auto betaForm = restabtest::storedDoubles(id, "Beta FORM");
  ASSERT_TRUE(betaForm && betaForm->size() == 1U);
  EXPECT_NEAR((*betaForm)[0], 2.7735009811, 1e-9);
  const auto probForm = restabtest::storedDoubles(id, "Prob FORM");
  ASSERT_TRUE(probForm && probForm->size() == 1U);
  EXPECT_NEAR((*probForm)[0], 2.7728337e-3, 5e-11);
  EXPECT_FALSE(restabtest::storedDoubles(id, "Beta SORM"));
  // d beta / d mean of R and d beta / d standard deviation of R.
  const auto sens = restabtest::storedDoubles(id, "Sens Beta");
  ASSERT_TRUE(sens && sens->size() == 2U);
  EXPECT_NEAR((*sens)[0], 0.0277350098, 1e-9);
  EXPECT_NEAR((*sens)[1], -0.0426692459, 1e-9);
  const auto importance = restabtest::storedDoubles(id, "Importance");
  ASSERT_TRUE(importance && importance->size() >= 2U);
  EXPECT_NEAR((*importance)[static_cast<std::size_t>(index(r_))], 40000.0 / 1300.0, 1e-7);
  EXPECT_NEAR((*importance)[static_cast<std::size_t>(index(s_))], 90000.0 / 1300.0, 1e-7);

  const std::string point = partOf(1);
  ASSERT_NE(point, std::string(6, ' '));
  const auto variables = restabtest::storedInts(point, "Variable numbers");
  const auto x = restabtest::storedDoubles(point, "X-space point");
  const auto v = restabtest::storedDoubles(point, "V-space point");
  ASSERT_TRUE(variables && x && v);
  ASSERT_EQ(v->size(), static_cast<std::size_t>(GTCXNV(1, 0)));
  EXPECT_NEAR((*v)[static_cast<std::size_t>(index(r_))], -20.0 / 13.0, 1e-6);
  EXPECT_NEAR((*v)[static_cast<std::size_t>(index(s_))], 30.0 / 13.0, 1e-6);
  // R = 200 + 20 u_R and S = 100 + 30 u_S meet at 2200/13; the X-space point
  // holds the Z values of the listed variables one after the other.
  std::size_t at = 0;
  int found = 0;
  for (const int variable : *variables) {
    if (variable == FNVREC(1, 0, r_) || variable == FNVREC(1, 0, s_)) {
      ASSERT_LT(at, x->size());
      EXPECT_NEAR((*x)[at], 2200.0 / 13.0, 1e-4);
      ++found;
    }
    at += static_cast<std::size_t>(std::max(GTVDIM(variable), 1));
  }
  EXPECT_EQ(found, 2);
}

}  // namespace endtoend
}  // namespace
}  // namespace kestra
