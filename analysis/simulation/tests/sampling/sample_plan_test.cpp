// The plan of a sampling run's system function against the walk it stands
// for: inside a dispatched Monte Carlo run, on models of the kinds the plan
// covers, the plan and SYFCTU evaluated at the same points give the same
// values and nearest single event to the bit and leave the same Z values; a point the plan cannot
// finish is one SYFCTU fails, and the plan says nothing; models it does not
// cover are refused. And the Monte Carlo estimate of the resistance, dead load
// and live load problem against its exact probability and OpenTURNS's.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/evaluation/event_values.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "analysis/simulation/tests/sampling/resistance_load_fixture.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace {
namespace sampleplan {

using simtest::kSingle;

class SamplePlanTest : public simtest::MonteCarloModelTest {
 protected:
  // The resistance, dead load and live load problem: g = r - d - l < 0.
  int resistanceLoad() {
    makeDistribution("R", "Lognormal", "Mean-StD-Low", {1.5, 0.15, 0.0});
    makeDistribution("D", "Normal", "Mean-StD", {0.5, 0.05});
    makeDistribution("L", "Gumbel", "Mean-StD", {0.4, 0.1});
    return singleEvent("E", "r-d-l", {"r", "d", "l"}, {"R", "D", "L"});
  }

  // Inside a Monte Carlo run of EVENT (RECORD, KIND): the plan built on the
  // run's working model, then at POINTS deviates (standard normals times 1.5)
  // the plan against SYFCTU. BUILT is what the plan's build answers.
  void compareInside(const std::string& event, int record, int kind, bool built, int points) {
    int compared = 0;
    int redone = 0;
    int failed = 0;
    bool reached = false;
    inside_ = [&](int, int&, std::span<int>, std::span<double>) {
      reached = true;
      const int nv = GTCXNV(2, 0);
      const std::span<const int> sequence = IWS(GTCXSQ(2, 0), GTCXNR(2, 0));
      SamplePlan plan;
      ASSERT_EQ(plan.build(sequence, nv), built);
      if (!built) return;
      std::mt19937_64 engine(20261214);
      std::normal_distribution<double> normal(0.0, 1.5);
      std::vector<double> v(static_cast<std::size_t>(nv));
      const std::span<double> z = RWS(GTCXZO(2, 0), GTCXNZ(2, 0));
      for (int i = 0; i < points; ++i) {
        for (double& x : v) x = normal(engine);
        clearMessages();
        double value = -1.0, value2 = -1.0, value3 = -1.0;
        int planNearest = -1;
        const SamplePlan::Outcome outcome = plan.evaluate(v, value, value2, value3, &planNearest);
        ASSERT_NE(outcome, SamplePlan::Outcome::kInterrupted);
        const std::vector<std::string> planReport = lines();
        const std::vector<double> planned(z.begin(), z.end());
        int nearest = 0, status = -1;
        double w1 = 0.0, w2 = 0.0, w3 = 0.0;
        clearMessages();
        SYFCTU(1, nv, v, sequence, nearest, w1, w2, w3, status);
        const std::vector<std::string> walkReport = lines();
        if (outcome == SamplePlan::Outcome::kFailed) {
          // Reported as the walk reports the same failure.
          EXPECT_EQ(status, 1) << i;
          EXPECT_EQ(planReport, walkReport) << i;
          ++failed;
          continue;
        }
        EXPECT_TRUE(planReport.empty()) << "the plan reported at point " << i << ": " << planReport.front();
        if (outcome == SamplePlan::Outcome::kRedo) {
          EXPECT_NE(status, 0) << "a point the walk evaluates, left to it: " << i;
          ++redone;
          continue;
        }
        ASSERT_EQ(status, 0) << i;
        ++compared;
        EXPECT_EQ(value, w1) << i;
        EXPECT_EQ(value2, w2) << i;
        EXPECT_EQ(value3, w3) << i;
        EXPECT_EQ(planNearest, nearest) << i;
        for (std::size_t k = 0; k < z.size(); ++k) EXPECT_EQ(planned[k], z[k]) << "Z " << k << " point " << i;
      }
    };
    monteCarloRun(event, record, 10, kind);
    inside_ = nullptr;
    EXPECT_TRUE(reached) << flatMessages();
    compared_ = compared;
    redone_ = redone;
    failed_ = failed;
  }

  int compared_ = 0;
  int redone_ = 0;
  int failed_ = 0;
};

TEST_F(SamplePlanTest, SamplePlanGivesTheWalksValues) {
  // One model holds every case's events; a run takes the variables of the
  // event it analyses.
  const int rdl = resistanceLoad();
  standardNormals();
  makeDistribution("W", "Gumbel", "Mean-StD", {0.0, 1.0});
  singleEvent("A", "3-b+0.05*a**2-w**3/10", {"a", "b", "w"}, {"U1", "U2", "W"});
  // A function variable with a number for its second argument.
  makeFormula("FB", {"a", "c"}, "c-a/(1+a*a)-(-a)**2/4");
  makeFunctionVariable("GB", "FB", {"U1", ""}, {0.0, 1.25});
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "B", "event B", "GB", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int u = unionEvent("U", {"A", "B"});
  singleEvent("A3", "1-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("B3", "1.5-a*b", {"a", "b"}, {"U1", "U2"}, ">", -2.0);
  const int i = intersectionEvent("I", {"A3", "B3"});
  singleEvent("A2", "2.5-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "2-b+a/10", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "A2", "C");
  const int f = singleEvent("F", "1-b+0*(a+1.5)**0.5", {"a", "b"}, {"U1", "U2"});
  // A mean and a standard deviation that follow other variables: computed
  // again at every point; a negative deviation fails the point.
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0}, {"U1", ""});
  makeDistribution("Y", "Lognormal", "Mean-StD-Low", {2.0, 0.0, 0.0}, {"", "U2", ""});
  const int dep = singleEvent("P", "3-x-y", {"x", "y"}, {"X", "Y"});
  struct Case {
    const char* event;
    int record;
    int kind;
    bool someRedone;  // points the plan leaves to the walk
    bool someFailed;  // points where the plan reports a failure as the walk
  };
  const Case cases[] = {
      {"E", rdl, kSingle, false, false},
      {"U", u, simtest::kUnion, false, false},
      {"I", i, simtest::kIntersection, false, false},
      {"K", k, simtest::kConditioned, false, false},
      {"F", f, kSingle, true, false},
      {"P", dep, kSingle, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    compareInside(c.event, c.record, c.kind, true, 400);
    EXPECT_GT(compared_, 100);
    EXPECT_EQ(redone_ > 0, c.someRedone) << redone_;
    EXPECT_EQ(failed_ > 0, c.someFailed) << failed_;
  }
}

TEST_F(SamplePlanTest, SamplePlanRefusesWhatItDoesNotCover) {
  // Correlated variables are transformed together (a joint variable).
  standardNormals();
  correlate(rec("U1"), rec("U2"), 0.5);
  const int record = singleEvent("E", "2-a-b", {"a", "b"}, {"U1", "U2"});
  compareInside("E", record, kSingle, false, 0);
}

// An interrupt requested while the plan evaluates the points ends the run at
// once with status 11, as the walk's would; without it the run completes.
TEST_F(SamplePlanTest, SamplePlanRunInterruptedEndsAtOnce) {
  const int record = resistanceLoad();
  int polls = 0;
  setInterruptPoll([&polls] { return ++polls > 500; });
  EXPECT_EQ(monteCarloRun("E", record, 10000), 11) << flatMessages();
  EXPECT_EQ(polls, 501);
  EXPECT_EQ(mc_.status, 11);
  EXPECT_FALSE(said("Number of simulations")) << flatMessages();
  setInterruptPoll({});
  ASSERT_EQ(monteCarloRun("E", record, 10000), 0) << flatMessages();
  EXPECT_EQ(mc_.done, 10000);
}

// The Monte Carlo estimate through the dispatcher against the exact
// probability and OpenTURNS's estimate, within three of the run's standard
// deviations (with OpenTURNS's own added).
TEST_F(SamplePlanTest, SamplePlanResistanceLoadAgreesWithReferences) {
  const int record = resistanceLoad();
  ASSERT_EQ(monteCarloRun("E", record, 400000), 0) << flatMessages();
  ASSERT_EQ(mc_.done, 400000);
  simtest::expectBracketed(mc_, resistanceload::kExactProbability);
  const double both = std::hypot(mc_.sd, resistanceload::kOpenTurnsDeviation);
  EXPECT_LE(std::abs(mc_.p - resistanceload::kOpenTurnsProbability), 3.0 * both) << mc_.p << " sd " << mc_.sd;
}

}  // namespace sampleplan
}  // namespace
}  // namespace kestra
