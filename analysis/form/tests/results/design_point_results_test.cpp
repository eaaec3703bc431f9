// What the single-event run does at its design point: the function variables
// evaluated once more there (and the Z vector given back, also when the work
// space runs out), the result lines, and the derivative vector of the
// importance factors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_setup.hpp"
#include "analysis/form/results/design_point_results.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/results/single_event_run.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {
namespace resultstest {

// Builds the R and S model, runs GBINI on it and opens a result record before each test. The
// helpers keep two vectors apart: globalZVector reads the run's Z vector, while designZ fills the
// separate design-point block that FUCADP works from.
class DesignPointResultsTest : public globalmodel::GlobalEventModelTest {
 protected:
  // A failed ASSERT in here keeps the test body from running, so no test works on a model that was
  // only half set up.
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    int status = -1;
    GBINI(status);
    ASSERT_EQ(status, 0);
    // The record the report's values go to.
    int ierr = 0;
    PDCRRS(RUNNING_RESULT, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Returns a copy, so a vector kept before a call is not changed by what the call writes into the
  // work area.
  static std::vector<double> globalZVector() {
    const std::span<const double> z = RWS(GTCXZO(1, 0), GTCXNZ(1, 0));
    return {z.begin(), z.end()};
  }
  // The design-point block's Z point: R = 180, S = 150, G stale at 0.
  static void designZ() {
    const std::span<double> z = RWS(GBGTVEC3(), GTCXNZ(1, 0));
    for (double& x : z) x = 0.0;
    // GTVZIX counts from 1, the span from 0.
    z[static_cast<std::size_t>(GTVZIX(var("R"), 1) - 1)] = 180.0;
    z[static_cast<std::size_t>(GTVZIX(var("S"), 1) - 1)] = 150.0;
  }
  bool shown(const std::string& text) const {
    for (const std::string& line : lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DesignPointResultsTest, DesignPointResultsFunctionsAreEvaluatedAtTheDesignPointAndZIsGivenBack) {
  designZ();
  // Taken after designZ, so the comparison below concerns FUCADP alone.
  const std::vector<double> kept = globalZVector();
  int status = -1;
  FUCADP(1, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_FALSE(GTDPCF());
  EXPECT_EQ(globalZVector(), kept);
}

TEST_F(DesignPointResultsTest, DesignPointResultsExhaustedWorkSpaceStillGivesTheZVectorBack) {
  // The fill below reckons with a real area that ends at RWORK_SIZE, so this object comes before
  // it and lives until the test ends.
  const WorkAreasAtInitialCapacity bounded;
  designZ();
  const std::vector<double> kept = globalZVector();
  int mark = 0;
  const int free = GTFRRV(mark);
  int all = 0;
  // GTFRRV returns the first free position, counted from 1: with 101, the request is for
  // RWORK_SIZE - 100 words, which is all that remains.
  ASSERT_TRUE(RVEC(RWORK_SIZE - free + 1, all, "TEST FILL"));
  int status = -1;
  FUCADP(1, status);
  EXPECT_EQ(status, 2);
  EXPECT_FALSE(GTDPCF());
  // Not the design point's Z (R = 180) but the vector as it was.
  EXPECT_EQ(globalZVector(), kept);
  STFRRV(mark, "TEST FILL END");
}

TEST_F(DesignPointResultsTest, DesignPointResultsLinesOfTheReport) {
  const double beta = 2.5;
  // ln of PHI(-2.5) = 6.20967E-03, about -5.0816; the report has to turn it back into the index
  // 2.5.
  const double lnpf = std::log(0.5 * std::erfc(beta / std::sqrt(2.0)));
  struct Case {
    int sorm;
    double lnpf;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0, lnpf, {"FORM  Reliability index:       2.5000", "FORM  Probability:        6.20967E-03"}},
      {1,
       lnpf,
       {"FORM  Reliability index:       2.5000", "SORM  Reliability index:    Undefined",
        "FORM  Probability:        6.20967E-03", "SORM  Probability:          Undefined"}},
      {0, UNDEFI, {"FORM  Reliability index:    Undefined", "FORM  Probability:          Undefined"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.size());
    STIOPT("SORMMT", c.sorm);
    // Without this, the FORM lines of the first case would still be found in the second.
    clearMessages();
    int status = -1;
    GBFSRS(true, false, false, false, 0, c.lnpf, {}, {}, status);
    EXPECT_EQ(status, 0) << flatMessages();
    for (const std::string& line : c.expected) EXPECT_TRUE(shown(line)) << line << "\n" << flatMessages();
  }
}

TEST_F(DesignPointResultsTest, DesignPointResultsLogProbabilityDerivativeIsTheScaledGradient) {
  const double beta = 1.5;
  RW(GBIXSCL9()) = beta;
  const std::span<double> g = RWS(GBGTVEC4(), nu());
  g[static_cast<std::size_t>(rIndex())] = 20.0;
  g[static_cast<std::size_t>(sIndex())] = -30.0;
  std::vector<double> v(static_cast<std::size_t>(nu()), 0.0);
  GBDPFDU(nu(), v);
  // phi(beta) / PHI(-beta), the factor in the derivative of ln PHI(-beta). At beta = 1.5 it is
  // about 1.9387, so the gradient 20 gives -38.77 and -30 gives 58.16: the sign turns because
  // probability falls as beta grows.
  const double ratio = std::exp(-0.5 * beta * beta) / std::sqrt(2.0 * std::acos(-1.0)) /
                       (0.5 * std::erfc(beta / std::sqrt(2.0)));
  EXPECT_NEAR(v[static_cast<std::size_t>(rIndex())], -20.0 * ratio, 1e-12);
  EXPECT_NEAR(v[static_cast<std::size_t>(sIndex())], 30.0 * ratio, 1e-12);
}

TEST_F(DesignPointResultsTest, DesignPointResultsNoSensitivitiesAskedIsNothingToDo) {
  std::vector<double> dbeta = {7.0};
  int status = -1;
  // With a count of 0 the output must stay as it was, so the 7 has to survive.
  GBSENS(0, {}, dbeta, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dbeta[0], 7.0);
}

}  // namespace resultstest
}  // namespace
}  // namespace kestra
