// Classic nonlinear benchmark problems of first-order reliability, each run
// end to end: a plain single event built through the model store, the run
// dispatched by the engine's dispatcher ("PROB"), the design point found by
// each search method, against OpenTURNS's FORM
// (tools/benchmark_problems_reference.py, checked in as
// benchmark_problems_reference.inc).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/system/tests/system_run_support.hpp"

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
#include "analysis/form/tests/benchmark_problems_reference.inc"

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

}  // namespace benchmarkproblems
}  // namespace
}  // namespace kestra
