// The NLPQL method drivers of the three search kinds on limit states of known
// design point (closed forms, SciPy's SLSQP from method_reference.py): the
// request protocol, the best iterate after a failed run, the step and print
// options, failure statuses, searches nested inside another kind's evaluation
// and a heap that runs out.
#include "analysis/form/methods/nlpql_drivers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/tests/methods/method_problems.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "base/memory_blocks.hpp"

namespace kestra {
namespace {
namespace nlpdrvtest {

using methodtest::Constraint;
using methodtest::kMethodReferenceCases;
using methodtest::MethodReferenceCase;
using methodtest::Problem;
using methodtest::referenceConstraint;
using methodtest::resistanceMinusLoad;
using methodtest::Vec;

class NlpqlDriversTest : public methodtest::MethodDriverTest {};

TEST_F(NlpqlDriversTest, NlpqlDriverResistanceMinusLoadFromTheOrigin) {
  expectResistanceMinusLoadFromTheOrigin(GBNLOP, 1e-5);
}

TEST_F(NlpqlDriversTest, NlpqlDriverStartWithOneNonZeroCoordinateIsKept) {
  Problem p;
  p.constraints = {resistanceMinusLoad()};
  searchKindCallbacks().singleEvent = p.callback();
  Result r = run(GBNLOP, {0.0, 0.4});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(p.firstPoint, (Vec{0.0, 0.4}));
}

TEST_F(NlpqlDriversTest, NlpqlDriverNonlinearLimitStatesAgreeWithSlsqp) {
  for (const MethodReferenceCase& c : kMethodReferenceCases) {
    for (auto driver : {GBNLOP, GDNLOP}) {
      SCOPED_TRACE(c.name);
      Problem p;
      p.constraints = {referenceConstraint(c.name)};
      searchKindCallbacks().singleEvent = p.callback();
      searchKindCallbacks().generatedDistribution = p.callback();
      Result r = run(driver, c.start);
      ASSERT_EQ(r.status, 0) << messages();
      for (int j = 0; j < c.n; ++j) {
        EXPECT_NEAR(r.ustar[static_cast<std::size_t>(j)], c.point[static_cast<std::size_t>(j)], 1e-6);
      }
      EXPECT_NEAR(r.distance, c.beta, 1e-8);
      if (driver == GBNLOP) {
        std::cout << "[ calls    ] NLPQL " << c.name << ": " << p.valueCalls << " values, " << p.gradientCalls
                  << " gradients; SLSQP " << c.evaluations << " evaluations\n";
      }
    }
  }
}

// A search of another kind runs inside every evaluation of the outer search
// (a generated distribution inside a single-event limit state): the outer
// run's line search is not disturbed, so it takes exactly the steps of a run
// without the inner searches.
TEST_F(NlpqlDriversTest, NlpqlDriverNestedSearchesDoNotDisturbEachOther) {
  Problem plain;
  plain.constraints = {referenceConstraint("cubic")};
  searchKindCallbacks().singleEvent = plain.callback();
  const Result alone = run(GBNLOP, {1.0, -1.0, 0.1});
  ASSERT_EQ(alone.status, 0);

  Problem outer;
  outer.constraints = {referenceConstraint("cubic")};
  int inner = 0;
  outer.inside = [&] {
    Problem q;
    q.constraints = {referenceConstraint("exp-sum")};
    searchKindCallbacks().generatedDistribution = q.callback();
    Vec start{0.5, 0.5}, lo{-50, -50}, up{50, 50}, ustar(2), gradient(2);
    double distance = 0.0, value = 0.0, multiplier = 0.0;
    int status = -1;
    GDNLOP(2, start, lo, up, ustar, distance, value, gradient, multiplier, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(distance, kMethodReferenceCases[1].beta, 1e-8);
    ++inner;
  };
  searchKindCallbacks().singleEvent = outer.callback();
  const Result nested = run(GBNLOP, {1.0, -1.0, 0.1});
  ASSERT_EQ(nested.status, 0);
  EXPECT_EQ(inner, outer.calls);
  EXPECT_EQ(outer.calls, plain.calls);
  EXPECT_EQ(nested.ustar, alone.ustar);
  EXPECT_EQ(nested.distance, alone.distance);
}

// Debug level 3 prints the header once, one line per iteration and the
// summary; 4 and 6 the same without the header; 5 and below 3 nothing.
TEST_F(NlpqlDriversTest, NlpqlDriverPrintByDebugLevel) {
  const std::string header = "   ITER       NACT      BETDSP       KTO           CNSV";
  const std::string summary = "     Final convergence analyis";
  struct Case {
    int level;
    int headers;
    bool lines;
  };
  const Case cases[] = {{0, 0, false}, {2, 0, false}, {3, 1, true},
                        {4, 0, true},  {5, 0, false}, {6, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    clearHistory();
    STIOPT("GBDBGP", c.level);
    Problem p;
    p.constraints = {resistanceMinusLoad()};
    searchKindCallbacks().singleEvent = p.callback();
    ASSERT_EQ(run(GBNLOP, {0.5, 0.5}).status, 0);
    EXPECT_EQ(historyCount(header), c.headers);
    EXPECT_EQ(historyCount(summary), c.lines ? 1 : 0);
    EXPECT_EQ(history().size() > 7u, c.lines);
    if (c.lines) {
      const std::string calls = "     Number of function calls        : " +
                                std::string(13 - std::to_string(p.valueCalls).size(), ' ') +
                                std::to_string(p.valueCalls);
      EXPECT_TRUE(historyHas(calls)) << calls;
    }
  }
}

// After the iteration limit the run fails with the default best-point option
// 2, and ends at its best iterate with 1.
TEST_F(NlpqlDriversTest, NlpqlDriverBestPointAfterTheIterationLimit) {
  STIOPT("GBNLMI", 2);
  for (int bp : {2, 1}) {
    SCOPED_TRACE(bp);
    STIOPT("GBNLBP", bp);
    clearMessages();
    Problem p;
    p.constraints = {referenceConstraint("cubic")};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBNLOP, {1.0, -1.0, 0.1});
    const std::string text = messages();
    EXPECT_NE(text.find(" NLPQL: Max number of general iterations expired."), std::string::npos) << text;
    if (bp == 2) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(text.find("Proceeds with the best point."), std::string::npos) << text;
    } else {
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(text.find("Proceeds with the best point."), std::string::npos) << text;
      EXPECT_GT(r.distance, 0.0);
      EXPECT_NEAR(r.distance,
                  std::sqrt(r.ustar[0] * r.ustar[0] + r.ustar[1] * r.ustar[1] + r.ustar[2] * r.ustar[2]),
                  1e-14);
    }
  }
}

// A failure before any iteration is complete leaves no best iterate to go
// on with: the search fails even with the best-point option 1.
TEST_F(NlpqlDriversTest, NlpqlDriverNoBestPointBeforeTheFirstIteration) {
  STIOPT("GBNLBP", 1);
  Problem p;
  p.constraints = {resistanceMinusLoad()};
  p.failAt = 1;
  p.failStatus = 1;
  searchKindCallbacks().singleEvent = p.callback();
  Result r = run(GBNLOP, {0.5, 0.5});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(messages().find("Proceeds with the best point."), std::string::npos) << messages();
}

TEST_F(NlpqlDriversTest, NlpqlDriverCallbackStatuses) {
  struct Case {
    int failAt, failStatus, status;
  };
  // 2 and 11 end the search at once; a failed value in the line search (the
  // second call) only shortens the step; a failed gradient (the third call)
  // ends the run as the iteration limit does.
  const Case cases[] = {{1, 11, 11}, {1, 2, 2}, {2, 11, 11}, {3, 2, 2}, {2, 1, 0}, {3, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failAt << " " << c.failStatus);
    Problem p;
    p.constraints = {referenceConstraint("cubic")};
    p.failAt = c.failAt;
    p.failStatus = c.failStatus;
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBNLOP, {1.0, -1.0, 0.1});
    EXPECT_EQ(r.status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(p.calls, c.failAt);
    }
  }
}

// The step option: the single event limits the step unless its option is 1,
// the generated distribution only when its option is 2.
TEST_F(NlpqlDriversTest, NlpqlDriverStepLimits) {
  struct Case {
    const char* prefix;
    int option;
    bool limited;
  };
  const Case cases[] = {{"GBNL", 1, false}, {"GBNL", 0, true},  {"GBNL", 2, true},
                        {"GDNL", 0, false}, {"GDNL", 1, false}, {"GDNL", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prefix << c.option);
    const std::string p(c.prefix);
    STIOPT(p + "SO", c.option);
    STDOPT(p + "MS", 0.05);
    STIOPT(p + "MI", 20);
    Problem q;
    q.constraints = {resistanceMinusLoad()};
    searchKindCallbacks().singleEvent = q.callback();
    searchKindCallbacks().generatedDistribution = q.callback();
    Result r = run(p == "GBNL" ? GBNLOP : GDNLOP, {0.1, 0.1});
    // Twenty steps of 0.05 cannot reach a point 2.77 away.
    EXPECT_EQ(r.status, c.limited ? 1 : 0);
  }
}

// Without the test of constraint violations the search converges on the
// Kuhn-Tucker measure alone, so a loose EPS leaves the constraint unmet
// further than the test would allow.
TEST_F(NlpqlDriversTest, NlpqlDriverViolationTestOptions) {
  for (int cv : {1, 3, 0}) {
    SCOPED_TRACE(cv);
    STIOPT("GBNLCV", cv);
    Problem p;
    p.constraints = {resistanceMinusLoad()};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBNLOP, {0.5, 0.5});
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.distance, 2.7735009811261456, 1e-6);
  }
}

// The state of a run comes from the heap; a heap that runs out ends the search
// with status 2 before any evaluation.
void* noBlock(std::size_t) { return nullptr; }
void* noResize(void*, std::size_t) { return nullptr; }
void noRelease(void*) {}

TEST_F(NlpqlDriversTest, NlpqlDriverHeapThatRunsOut) {
  const MemHeap empty{noBlock, noResize, noRelease};
  Problem p;
  p.constraints = {resistanceMinusLoad()};
  searchKindCallbacks().singleEvent = p.callback();
  MemSetHeap(&empty);
  Result r = run(GBNLOP, {0.5, 0.5});
  MemSetHeap(nullptr);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(p.calls, 0);
}

TEST_F(NlpqlDriversTest, NlpqlSystemDriverJointPointOfTwoComponents) {
  const std::vector<Constraint> both = {methodtest::linear(-3.0, {1.0, 0.0}),
                                        methodtest::linear(-3.0, {0.0, 1.0})};
  struct Case {
    int componentSource, me;
    Vec start;
  };
  const Case cases[] = {{0, 0, {0.0, 0.0}}, {0, 2, {0.0, 0.0}}, {1, 0, {0.5, 0.2}}, {1, 2, {0.5, 0.2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.componentSource << " " << c.me);
    Yoptns().componentSource = c.componentSource;
    SystemResult r = runSystem(YNLPOP, both, c.me, c.start);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.ustar[0], 3.0, 1e-7);
    EXPECT_NEAR(r.ustar[1], 3.0, 1e-7);
    EXPECT_NEAR(r.distance, 4.242640687119285, 1e-7);
    EXPECT_EQ(r.actflags, (std::vector<int>{1, 1}));
    EXPECT_NEAR(r.values[0], 0.0, 1e-7);
    EXPECT_NEAR(r.values[1], 0.0, 1e-7);
    EXPECT_EQ(r.gradients, (Vec{1.0, 0.0, 0.0, 1.0}));
    EXPECT_GT(r.multipliers[0], 0.0);
    EXPECT_GT(r.multipliers[1], 0.0);
  }
}

// The system driver's start at the origin: along the cut set's random
// coordinates in the model mode (0.01/sqrt(n) per coordinate when the
// sequence holds none), the origin itself in the table mode.
TEST_F(NlpqlDriversTest, NlpqlSystemStartAtTheOrigin) {
  const std::vector<Variable> variables = {{2, 1, 1}, {1, 1, 0}, {3, 1, 2}};
  struct Case {
    int componentSource;
    std::vector<int> sequence;
    Vec start;
  };
  const double a = 0.01 / std::sqrt(2.0);
  const double b = 0.01 / std::sqrt(3.0);
  const Case cases[] = {{1, {1, 2, 3}, {a, a, 0.0}}, {1, {2}, {b, b, b}}, {0, {1, 2, 3}, {0.0, 0.0, 0.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.componentSource << " " << c.sequence.size());
    Yoptns().componentSource = c.componentSource;
    layOutCutSet(variables, c.sequence);
    Problem p;
    p.constraints = {methodtest::linear(-3.0, {1.0, 0.0, 0.0})};
    p.scaleFirst = false;
    searchKindCallbacks().systemComponent = p.callback();
    Vec zero(3, 0.0), lo(3, -50.0), up(3, 50.0), ustar(3), values(1), gradients(3), multipliers(1);
    std::vector<int> actflags(1);
    double distance = 0.0;
    int status = -1;
    YNLPOP(3, 1, 0, zero, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(p.firstPoint, c.start);
    EXPECT_NEAR(distance, 3.0, 1e-6);
  }
}

// While the components are rows of the linearisation table the settings are
// fixed: a step limit in the options that keeps the search from its point
// does not apply.
TEST_F(NlpqlDriversTest, NlpqlSystemDriverFixedSettingsInTheTableMode) {
  const std::vector<Constraint> both = {methodtest::linear(-3.0, {1.0, 0.0}),
                                        methodtest::linear(-3.0, {0.0, 1.0})};
  for (const char* name : {"NLPMSO", "SYNLSO"}) STIOPT(name, 2);
  for (const char* name : {"NLPMSP", "SYNLMS"}) STDOPT(name, 0.01);
  Yoptns().componentSource = 1;
  EXPECT_EQ(runSystem(YNLPOP, both, 0, {0.5, 0.2}).status, 1);
  Yoptns().componentSource = 0;
  EXPECT_EQ(runSystem(YNLPOP, both, 0, {0.5, 0.2}).status, 0);
}

}  // namespace nlpdrvtest
}  // namespace
}  // namespace kestra
