// Classic nonlinear benchmark problems of first-order reliability, each run
// end to end: a plain single event built through the model store, the run
// dispatched by the engine's dispatcher ("PROB"), the design point found by
// each search method, against OpenTURNS's FORM
// (tools/benchmark_problems_reference.py, checked in as testsupport/analysis/
// benchmark_problems_reference.inc).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "work_areas/variable_descriptor.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/analysis/result_tables_support.hpp"

namespace kestra {
namespace {
namespace benchmarkproblems {

// OpenTURNS's beta, whether Abdo-Rackwitz, SQP and Cobyla all converged to
// it, and their calls (exact and finite-difference gradients each).
struct OpenTurnsForm {
  double beta;
  bool agreed;
  int calls[6];
};
#include "testsupport/analysis/benchmark_problems_reference.inc"

class BenchmarkProblemsTest : public systemruntest::SystemRunTest {
 protected:
  static int normalVariable(const std::string& name, double mean, double sd) {
    return makeDistribution(name, "Normal", "Mean-StD", {mean, sd});
  }

  // A FORM run of the single event E (record RECORD) with search METHOD and,
  // when positive, the accuracy ACC of its method group (else the new
  // model's setting). The status; beta from the probability handed back.
  int runForm(int record, int method, double acc, double& beta) {
    clearMessages();
    seen_ = systemruntest::Seen{};
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "E");
    DACHIC("FOSO OPT MET", method);
    if (acc > 0.0) {
      static const char* const keys[] = {"FOSO OSQP CC", "FOSO ONLP CC", "FOSO ORFC CC", "FOSO ORSM CC"};
      DACHDC(keys[method - 1], acc);
      // The response surface finishes with the SQP method.
      if (method == 4) DACHDC("FOSO OSQP CC", acc);
    }
    int status = -1;
    DRPRDI("PROB", "E", record, 1, false, status);
    beta = seen_.runs == 1 ? systemruntest::indexOf(seen_.first) : 0.0;
    return status;
  }

  // The linearisation point the run stored for the single event (its cut
  // set's point, as the result commands read it): the V-space point and the
  // value stored for the variable of record RECORD.
  struct StoredPoint {
    std::vector<double> v;
    double value = 0.0;
    bool found = false;
  };
  static StoredPoint storedPoint(int record) {
    StoredPoint p;
    std::string result(12, ' ');
    PDGEDT("RESULT NAME", result);
    std::string key(6, ' ');
    if (PIFIRI(result, "FORM/SORM CUT", 1, "", 1, 1, 0, key) == -1) return p;
    const auto v = restabtest::storedDoubles(key, "V-space point");
    const auto x = restabtest::storedDoubles(key, "X-space point");
    const auto variables = restabtest::storedInts(key, "Variable numbers");
    if (!v || !x || !variables) return p;
    p.v = *v;
    const int wanted = FNVREC(2, 0, record);
    std::size_t at = 0;
    for (const int variable : *variables) {
      if (variable == wanted && at < x->size()) {
        p.value = (*x)[at];
        p.found = true;
      }
      at += static_cast<std::size_t>(std::max(GTVDIM(variable), 1));
    }
    return p;
  }

  // Each search method of METHODS (1 SQP, 2 NLPQL, 3 RFCRC, 4 response
  // surface) at the new model's accuracy and at 1e-10 ends converged at
  // OpenTURNS's beta: to DEFAULTTOL at the default accuracy, to 1e-7 at
  // 1e-10 (NLPQL to 1e-6, the response surface to 1e-5).
  // TIGHTMETHODS those run at 1e-10.
  void expectEveryMethod(int record, const OpenTurnsForm& reference, double defaultTol,
                         const std::vector<int>& methods = {1, 2, 3, 4},
                         const std::vector<int>& tightMethods = {1, 2, 3, 4}) {
    ASSERT_TRUE(reference.agreed);
    for (const double acc : {0.0, 1e-10}) {
      for (const int method : acc > 0.0 ? tightMethods : methods) {
        SCOPED_TRACE(testing::Message() << "method " << method << " accuracy " << acc);
        double beta = 0.0;
        ASSERT_EQ(runForm(record, method, acc, beta), 0) << flatMessages();
        // The response surface ends with an SQP search on the limit state
        // at the fixed accuracy of the SQP runs inside the other methods.
        // NLPQL may end at its best iterate, met to the square root of the
        // accuracy, when its gradients stall it.
        const double tight = method == 4 ? 1e-5 : method == 2 ? 1e-6 : 1e-7;
        EXPECT_NEAR(beta, reference.beta, acc > 0.0 ? tight : defaultTol) << flatMessages();
      }
    }
  }
};

TEST_F(BenchmarkProblemsTest, BenchmarkProblemsLinearRMinusS) {
  normalVariable("R", 200.0, 20.0);
  normalVariable("S", 150.0, 10.0);
  const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
  EXPECT_NEAR(kRMinusS.beta, 50.0 / std::sqrt(500.0), 1e-12);
  expectEveryMethod(e, kRMinusS, 1e-4);
}

// The cubic of two N(10, 5): the default SQP search ended in a failed line
// search at every accuracy, RFCRC never ended, the response surface's first
// quadratic, which never reaches zero, ran its SQP search out of iterations,
// and NLPQL at 1e-10 ran out of iterations. With X2's mean at 9.9 the SQP
// search failed at 1e-10, and RFCRC ran out of iterations.
TEST_F(BenchmarkProblemsTest, BenchmarkProblemsCubic) {
  normalVariable("A", 10.0, 5.0);
  normalVariable("B", 10.0, 5.0);
  const int e = singleEvent("E", "a*a*a+b*b*b-18", {"a", "b"}, {"A", "B"});
  expectEveryMethod(e, kCubic, 1e-4);
  // A second-order run linearises with the same search first.
  clearMessages();
  seen_ = systemruntest::Seen{};
  DACHIC("CAL MET PROB", 2);
  DACHIC("FOSO OPT MET", 1);
  DACHDC("FOSO OSQP CC", 1e-10);
  int status = -1;
  DRPRDI("PROB", "E", e, 1, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(systemruntest::indexOf(seen_.first), kCubic.beta, 1e-7);
  EXPECT_TRUE(said("SORM Reliability index")) << flatMessages();
}

TEST_F(BenchmarkProblemsTest, BenchmarkProblemsCubicWithAShiftedMean) {
  normalVariable("A", 10.0, 5.0);
  normalVariable("B", 9.9, 5.0);
  const int e = singleEvent("E", "a*a*a+b*b*b-18", {"a", "b"}, {"A", "B"});
  expectEveryMethod(e, kCubicShifted, 1e-4);
}

TEST_F(BenchmarkProblemsTest, BenchmarkProblemsLognormalResistance) {
  makeDistribution("R", "Lognormal", "Mean-StD-Low", {200.0, 20.0, 0.0});
  normalVariable("S", 150.0, 10.0);
  const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
  expectEveryMethod(e, kLognormal, 1e-4);
}

TEST_F(BenchmarkProblemsTest, BenchmarkProblemsDeadAndGumbelLiveLoad) {
  normalVariable("R", 200.0, 20.0);
  normalVariable("D", 50.0, 5.0);
  makeDistribution("L", "Gumbel", "Mean-StD", {60.0, 18.0});
  const int e = singleEvent("E", "r-d-l", {"r", "d", "l"}, {"R", "D", "L"});
  expectEveryMethod(e, kDeadLiveGumbel, 1e-4);
}

TEST_F(BenchmarkProblemsTest, BenchmarkProblemsCorrelatedProduct) {
  const int a = normalVariable("A", 40.0, 5.0);
  const int b = normalVariable("B", 50.0, 5.0);
  correlate(a, b, 0.5);
  const int e = singleEvent("E", "a*b-1200", {"a", "b"}, {"A", "B"});
  expectEveryMethod(e, kCorrelatedProduct, 1e-4);
}

// The response surface stores the closest point of the limit state: its
// length is beta and the limit state is zero there. (It stored the surface's
// own design point: |u*| 2.2609 against beta 2.2361 on R - S, +1.4 % and
// g = -0.235 with a lognormal R, -0.73 % on a correlated case.)
TEST_F(BenchmarkProblemsTest, BenchmarkProblemsResponseSurfaceStoresTheClosestPointOfTheLimitState) {
  struct Case {
    const char* name;
    const OpenTurnsForm* reference;
    const char* resistance;
    const char* formula;
    bool correlated;
  };
  const Case cases[] = {{"R - S", &kRMinusS, "Normal", "a-b", false},
                        {"lognormal R", &kLognormal, "Lognormal", "a-b", false},
                        {"correlated product", &kCorrelatedProduct, "", "a*b-1200", true}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++k;
    const std::string a = "A" + std::to_string(k);
    const std::string b = "B" + std::to_string(k);
    const std::string event = "E" + std::to_string(k);
    if (c.correlated) {
      correlate(normalVariable(a, 40.0, 5.0), normalVariable(b, 50.0, 5.0), 0.5);
    } else if (std::string_view(c.resistance) == "Lognormal") {
      makeDistribution(a, "Lognormal", "Mean-StD-Low", {200.0, 20.0, 0.0});
      normalVariable(b, 150.0, 10.0);
    } else {
      normalVariable(a, 200.0, 20.0);
      normalVariable(b, 150.0, 10.0);
    }
    const int e = singleEvent(event, c.formula, {"a", "b"}, {a, b});
    clearMessages();
    seen_ = systemruntest::Seen{};
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", event);
    DACHIC("FOSO OPT MET", 4);
    int status = -1;
    DRPRDI("PROB", event, e, 1, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double beta = systemruntest::indexOf(seen_.first);
    EXPECT_NEAR(beta, c.reference->beta, 1e-4);
    int ierr = 0;
    const StoredPoint p = storedPoint(PDFIRE("VARIABLE", "G" + event, ierr));
    ASSERT_TRUE(p.found);
    // The V-space point holds the standard normals y = L u of the two
    // variables, correlated as they are: |u|^2 = y' R^-1 y, with R's
    // correlation 0.5 for a pair of normals (symmetric in the two).
    ASSERT_EQ(p.v.size(), 2U);
    const double y1 = p.v[0];
    const double y2 = p.v[1];
    const double norm2 = c.correlated ? (y1 * y1 - y1 * y2 + y2 * y2) / 0.75 : y1 * y1 + y2 * y2;
    EXPECT_NEAR(std::sqrt(norm2), beta, 1e-7);
    // The limit state at the point, to a part in 10^6 of its terms.
    EXPECT_NEAR(p.value, 0.0, 1e-6 * (c.correlated ? 2000.0 : 200.0));
  }
}

}  // namespace benchmarkproblems
}  // namespace
}  // namespace kestra
