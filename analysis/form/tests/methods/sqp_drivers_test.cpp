// The SQP method drivers of the three search kinds on limit states of known
// design point: closed forms, and SciPy's SLSQP for the nonlinear ones
// (method_reference.py); restarts, failure statuses and messages, work-space
// discipline and the fixed settings of the response-surface runs.
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/form/results/system_component.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/tests/methods/method_problems.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/system_words.hpp"
#include "work_areas/work_areas.hpp"
#include "results/results.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {
namespace sqpdrvtest {

using methodtest::Constraint;
using methodtest::kMethodReferenceCases;
using methodtest::MethodReferenceCase;
using methodtest::Problem;
using methodtest::referenceConstraint;
using methodtest::resistanceMinusLoad;
using methodtest::Vec;

// Adds nothing to the base fixture but a suite name. The tests write to shared state (the options,
// searchKindCallbacks(), Syswords(), Yoptns()), so each one relies on finding the defaults there
// when it starts.
class SqpDriversTest : public methodtest::MethodDriverTest {};

TEST_F(SqpDriversTest, SqpDriverResistanceMinusLoadFromTheOrigin) {
  expectResistanceMinusLoadFromTheOrigin(GBSQOP, 1e-7);
  // The tolerance has to be this small because the value itself is about 5.6e-16: a usual 1e-12
  // would accept zero as well. Neighbouring doubles lie about 1e-31 apart here, so 1e-30 allows a
  // difference of some ten steps.
  EXPECT_NEAR(Sqptol().singleEvent, 5.551115123125783e-16, 1e-30);
}

TEST_F(SqpDriversTest, SqpDriverNonlinearLimitStatesAgreeWithSlsqp) {
  for (const MethodReferenceCase& c : kMethodReferenceCases) {
    SCOPED_TRACE(c.name);
    Problem p;
    p.constraints = {referenceConstraint(c.name)};
    // The callback counts its calls in p, so it is tied to this pass's problem. A new one has to
    // be installed for each p before the driver runs, and the old one must not be called once p is
    // gone.
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBSQOP, c.start);
    // A fatal check, since the point and distance compared below mean nothing after a failed
    // search.
    ASSERT_EQ(r.status, 0);
    for (int j = 0; j < c.n; ++j)
      EXPECT_NEAR(r.ustar[static_cast<std::size_t>(j)], c.point[static_cast<std::size_t>(j)], 1e-6);
    // Tighter than the 1e-6 on the coordinates: at the design point the distance is stationary
    // along the limit state, so a small error in the point enters the distance only to second
    // order.
    EXPECT_NEAR(r.distance, c.beta, 1e-8);
    std::cout << "[ calls    ] SQP " << c.name << ": " << p.valueCalls << " values, " << p.gradientCalls
              << " gradients; SLSQP " << c.evaluations << " evaluations\n";
  }
}

// Linear limit states in many variables: the integer work holds the
// optimiser's active-set numbers beyond 23 variables, and the subproblem form
// changes above 20.
TEST_F(SqpDriversTest, SqpDriverManyVariables) {
  for (int n : {1, 20, 21, 24, 30}) {
    SCOPED_TRACE(n);
    Vec a(static_cast<std::size_t>(n));
    // The coefficients all differ (-1.0, -1.1, -1.2, ...), so a result with coordinates swapped or
    // shifted would not match.
    for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = -1.0 - 0.1 * i;
    double norm = 0.0;
    for (double v : a) norm += v * v;
    norm = std::sqrt(norm);
    Problem p;
    // The limit state 3 norm + a.u = 0 has its nearest point to the origin at u = -3 a / norm, at
    // distance 3 whatever n is. For n = 1, a is -1 and the point is 3.
    p.constraints = {methodtest::linear(3.0 * norm, a)};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBSQOP, Vec(static_cast<std::size_t>(n), 0.0));
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.distance, 3.0, 1e-8);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(r.ustar[static_cast<std::size_t>(i)], -3.0 * a[static_cast<std::size_t>(i)] / norm, 1e-7);
  }
}

// The division by 2 in the first formula truncates. For n = 30 and ncomp = 5, 31 * 93 / 2 gives
// 1441, plus 1200 and 150 is 2791, plus 50 - 10 is 2831. The integer length leaves its floor of 41
// between n = 22 (22 + 19 = 41) and n = 23 (42); with 20 components ncomp + 40 = 60 takes over.
TEST_F(SqpDriversTest, SqpDriverWorkLengths) {
  struct Case {
    int n, ncomp, wa, kwa, active;
  };
  // (n+1)(3n+3)/2 + 40n + 150 (+ 10 ncomp - 10 for systems); max(41, n + 19)
  // or max(ncomp + 40, n + 19); 2 ncomp + 16.
  const Case cases[] = {{1, 1, 196, 41, 18},   {2, 1, 243, 41, 18},    {22, 1, 1823, 41, 18},
                        {23, 1, 1934, 42, 18}, {30, 1, 2791, 49, 18},  {30, 5, 2831, 49, 26},
                        {10, 20, 921, 60, 56}, {30, 20, 2981, 60, 56}, {45, 3, 5144, 64, 22}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.ncomp);
    EXPECT_EQ(sqpDriverWaLength(c.n, c.ncomp), c.wa);
    EXPECT_EQ(sqpDriverKwaLength(c.n, c.ncomp), c.kwa);
    EXPECT_EQ(sqpDriverActiveLength(c.ncomp), c.active);
    EXPECT_GE(sqpDriverKwaLength(c.n, c.ncomp), c.n + 18);
  }
}

TEST_F(SqpDriversTest, SqpDriverPrintLevelsAndFixedAccuracy) {
  // Indexed by level + 1, so the first entry belongs to level -1. Levels up to 1 print nothing, 2
  // to 4 map to 1 to 3, and higher levels stay at 3.
  const int expected[] = {0, 0, 0, 1, 2, 3, 3, 3};
  for (int level = -1; level <= 6; ++level) EXPECT_EQ(sqpPrintLevel(level), expected[level + 1]) << level;
  EXPECT_NEAR(sqpFixedAccuracy(), 2.052969763803014e-05, 1e-19);
}

// "GBOPMT" 3 and 4 run with 40 iterations and 10 line-search calls whatever
// the options say; the printed parameters show what the run used.
TEST_F(SqpDriversTest, SqpDriverResponseSurfaceSettingsIgnoreTheOptions) {
  STIOPT("GBDBGP", 2);
  // The limits 1 and 3 differ from the fixed 40 and 10, so the printed parameters reveal which
  // source a run took its settings from.
  STIOPT("GBSQMI", 1);
  STIOPT("GBSQMF", 3);
  for (int method : {3, 4}) {
    SCOPED_TRACE(method);
    // Without this the lines printed for method 3 would also satisfy the checks for method 4.
    clearHistory();
    STIOPT("GBOPMT", method);
    Problem p;
    p.constraints = {referenceConstraint("cubic")};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBSQOP, {1.0, -1.0, 0.1});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(historyHas("        MAXIT  =    40"));
    EXPECT_TRUE(historyHas("        MAXFUN =    10"));
  }
  clearHistory();
  // The counter-check: with method 1 the same two options do take effect, which shows that they
  // were set properly and that methods 3 and 4 passed them over.
  STIOPT("GBOPMT", 1);
  Problem p;
  p.constraints = {referenceConstraint("cubic")};
  searchKindCallbacks().singleEvent = p.callback();
  Result r = run(GBSQOP, {1.0, -1.0, 0.1});
  EXPECT_EQ(r.status, 2);  // one iteration is not enough
  EXPECT_TRUE(historyHas("        MAXIT  =     1"));
  EXPECT_TRUE(historyHas("        MAXFUN =     3"));
}

TEST_F(SqpDriversTest, SqpDriverFailuresPrintOnlyWhileComponentsAreLinearised) {
  STIOPT("GBSQMI", 1);
  // The status is 2 in both passes; the switch decides only whether the message is printed, not
  // how the search ends.
  for (bool optmsg : {false, true}) {
    SCOPED_TRACE(optmsg);
    clearHistory();
    Syswords().optmsg = optmsg;
    Problem p;
    p.constraints = {referenceConstraint("cubic")};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBSQOP, {1.0, -1.0, 0.1});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(historyHas(" Error in SQP-optimizer. Maximum number of iterations:    1 is expired"), optmsg);
  }
}

TEST_F(SqpDriversTest, SqpDriverFailureTexts) {
  struct Case {
    bool system;
    int ifail;
    std::vector<std::string> lines;
  };
  // The two kinds differ in more than the prefix: single searches put a full stop after
  // "SQP-optimizer" and system searches a colon, and the second line for code 3 is indented by two
  // blanks or one. The general text for the codes 7 and 12 has the colon in both kinds. Numbers
  // are right-aligned, the iteration limit in five columns and the step limit in four.
  const Case cases[] = {
      {false, 1, {" Error in SQP-optimizer. Maximum number of iterations:   40 is expired"}},
      {true, 1, {" Error in SQP-optimizer: Maximum number of iterations:   40 is expired"}},
      {false, 2, {" Error in SQP-optimizer. Uphill search direction"}},
      {true, 2, {" Error in SQP-optimizer: Uphill search direction"}},
      {false, 3, {" Error in SQP-optimizer. Underflow when determining", "  new Hessian of the Lagrangian"}},
      {true, 3, {" Error in SQP-optimizer: Underflow when determining", " new Hessian of the Lagrangian"}},
      {false, 4, {" Error in SQP-optimizer. Maximum number of steps:  10", " exceeded during line search"}},
      {true, 4, {" Error in SQP-optimizer: Maximum number of steps:  10", " exceeded during line search"}},
      {false, 7, {" Error in SQP-optimizer: No optimal solution found"}},
      {true, 12, {" Error in SQP-optimizer: No optimal solution found"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sqpFailureLines(c.system, c.ifail, 40, 10), c.lines) << c.ifail;
}

// A callback's status ends the search: the user's interrupt and exhausted work
// space pass on as they are, a failed evaluation gives 1.
TEST_F(SqpDriversTest, SqpDriverCallbackStatusesPassOn) {
  struct Case {
    int failAt, failStatus, status;
  };
  const Case cases[] = {{1, 11, 11}, {1, 2, 2}, {1, 1, 1}, {3, 11, 11}, {3, 1, 1}, {4, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failAt << " " << c.failStatus);
    Problem p;
    p.constraints = {resistanceMinusLoad()};
    p.failAt = c.failAt;
    p.failStatus = c.failStatus;
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(GBSQOP, {0.5, 0.5});
    EXPECT_EQ(r.status, c.status);
    // The failing evaluation must be the last one. With failAt = 3 the first two calls succeed,
    // the third returns the status, and a count of 4 would mean that the search went on after it.
    EXPECT_EQ(p.calls, c.failAt);
  }
}

TEST_F(SqpDriversTest, SqpDriverCallbacksAreTheSearchKindsOwn) {
  using Callback = decltype(&GBFUGRCB);
  const SearchKindCallbacks& table = searchKindCallbacks();
  // target() returns null when the std::function holds a callable of another type, such as a
  // test's lambda, so this check has to come before the dereference on the next line.
  ASSERT_NE(table.singleEvent.target<Callback>(), nullptr);
  EXPECT_EQ(*table.singleEvent.target<Callback>(), &GBFUGRCB);
  ASSERT_NE(table.generatedDistribution.target<Callback>(), nullptr);
  EXPECT_EQ(*table.generatedDistribution.target<Callback>(), &GDFUGRCB);
  ASSERT_NE(table.systemComponent.target<Callback>(), nullptr);
  EXPECT_EQ(*table.systemComponent.target<Callback>(), &SYFUGRCB);
}

TEST_F(SqpDriversTest, SqpDriverWithoutCallbackFails) {
  // Calling an empty std::function throws std::bad_function_call, so the driver has to turn a
  // missing callback into status 1 before its first evaluation.
  searchKindCallbacks().singleEvent = nullptr;
  Result r = run(GBSQOP, {0.5, 0.5});
  EXPECT_EQ(r.status, 1);
}

TEST_F(SqpDriversTest, SqpDriverFullWorkAreaGivesStatusOne) {
  const WorkAreasAtInitialCapacity bounded;
  Problem p;
  p.constraints = {resistanceMinusLoad()};
  searchKindCallbacks().singleEvent = p.callback();
  int mark = 0;
  const int first = GTFRRV(mark);
  int block = 0;
  // The elements from first to RWORK_SIZE number RWORK_SIZE - first + 1, so this block leaves 20
  // free. That is far below the 243 that sqpDriverWaLength gives for two variables and one
  // component.
  ASSERT_TRUE(RVEC(RWORK_SIZE - first + 1 - 20, block, "TEST 1"));
  Result r = run(GBSQOP, {0.5, 0.5});
  EXPECT_EQ(r.status, 1);
  // The shortage has to be found while the work space is being reserved, before any evaluation.
  EXPECT_EQ(p.calls, 0);
  // Gives the filling block back by returning to the mark taken before it was allocated.
  STFRRV(mark, "TEST END");
}

// An optimum whose active constraint is still violated by more than ACC^0.25
// (possible with a loose ACC: the optimiser accepts violations below
// sqrt(ACC)) is tried again from the start shifted by 0.1/sqrt(n), then
// refused with a message printed whatever the linearisation switch says.
// Each run starts with a request of both values and gradients; only the
// search's first call is its first (ncall 1), so that the scale and sign
// fixed there hold for the whole search.
TEST_F(SqpDriversTest, SqpDriverInvalidOptimumIsRetriedThenRefused) {
  STDOPT("GDSQEP", 9.0);
  Problem p;
  // With ACC = 9 the value 1.8 falls between the two limits: it is below sqrt(9) = 3, so the
  // optimiser accepts it, but above 9^0.25 = 1.732, so the driver does not. The slope of 0.001
  // keeps it there, since u1 would have to go below about -68 to bring the value under 1.732.
  p.constraints = {methodtest::linear(1.8, {0.001, 0.0})};
  p.scaleFirst = false;
  std::vector<Vec> firstPoints;
  std::vector<int> firstCalls;
  searchKindCallbacks().generatedDistribution =
      [&](int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
          std::span<double> df, std::span<double> dg, std::span<const double> u, std::span<const bool> vf,
          std::span<const bool> gf, int& status) {
        // A request for both values and gradients marks the start of a run, so firstPoints gets
        // one entry per run and its size is the number of attempts.
        if (mode == kCallbackBoth) firstPoints.emplace_back(u.begin(), u.end());
        if (mode == kCallbackBoth) firstCalls.push_back(ncall);
        // Set after the counter is recorded and before the call is forwarded, so p sees 2 every
        // time. A retry that reset the counter would appear as a second 1 in firstCalls.
        ncall = 2;
        p.callback()(mode, ncall, m, me, mmax, n, f, g, df, dg, u, vf, gf, status);
      };
  Result r = run(GDSQOP, {0.2, 0.3});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstCalls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(historyHas(" Error in SQP-optimizer. Invalid optimal solution found. Set startpoint."));
  ASSERT_EQ(firstPoints.size(), 2u);
  EXPECT_DOUBLE_EQ(firstPoints[0][0], 0.2);
  // The shift is added to the caller's start, not to the point the first run reached: 0.1 /
  // sqrt(2) is 0.0707, so the retry begins at (0.2707, 0.3707).
  EXPECT_DOUBLE_EQ(firstPoints[1][0], 0.2 + 0.1 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(firstPoints[1][1], 0.3 + 0.1 / std::sqrt(2.0));
}

TEST_F(SqpDriversTest, SqpDriverGeneratedDistributionReadsItsOwnOptions) {
  // One iteration would end a single-event search with status 2. Success here shows that this
  // driver does not read the option, and the second half shows that GDSQMI has that effect
  // instead.
  STIOPT("GBSQMI", 1);
  Problem p;
  p.constraints = {referenceConstraint("exp-sum")};
  searchKindCallbacks().generatedDistribution = p.callback();
  Result r = run(GDSQOP, {0.5, 0.5});
  ASSERT_EQ(r.status, 0);
  // Index 1 has to be the "exp-sum" entry, so this check depends on the order of the reference
  // table.
  EXPECT_NEAR(r.ustar[0], kMethodReferenceCases[1].point[0], 1e-6);
  EXPECT_NEAR(r.ustar[1], kMethodReferenceCases[1].point[1], 1e-6);
  EXPECT_NEAR(Sqptol().generatedDistribution, 5.551115123125783e-16, 1e-30);
  STIOPT("GDSQMI", 1);
  Problem q;
  q.constraints = {referenceConstraint("exp-sum")};
  searchKindCallbacks().generatedDistribution = q.callback();
  EXPECT_EQ(run(GDSQOP, {0.5, 0.5}).status, 2);
}

TEST_F(SqpDriversTest, SqpDriverSystemInstanceSolvesSubproblemsWithTheSharedTolerance) {
  SqpInstance sy = sqpSystemComponentInstance({});
  EXPECT_EQ(sy.qlVsmall, 1.1102230246251565e-15);
  EXPECT_EQ(sy.boundsKind, 1);
}

TEST_F(SqpDriversTest, SqpSystemDriverJointPointOfTwoComponents) {
  const std::vector<Constraint> both = {methodtest::linear(-3.0, {1.0, 0.0}),
                                        methodtest::linear(-3.0, {0.0, 1.0})};
  struct Case {
    int componentSource, me;
    Vec start;
  };
  // me = 0 treats both components as inequalities and me = 2 as equalities. Both constraints bind
  // at the nearest admissible point, so all four cases must end at (3, 3) with distance sqrt(18).
  const Case cases[] = {{0, 0, {0.0, 0.0}}, {0, 2, {0.0, 0.0}}, {1, 0, {0.5, 0.2}}, {1, 2, {0.5, 0.2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.componentSource << " " << c.me);
    Yoptns().componentSource = c.componentSource;
    SystemResult r = runSystem(YSQPOP, both, c.me, c.start);
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.ustar[0], 3.0, 1e-8);
    EXPECT_NEAR(r.ustar[1], 3.0, 1e-8);
    EXPECT_NEAR(r.distance, 4.242640687119285, 1e-8);
    EXPECT_EQ(r.actflags, (std::vector<int>{1, 1}));
    EXPECT_NEAR(r.values[0], 0.0, 1e-9);
    EXPECT_NEAR(r.values[1], 0.0, 1e-9);
    // Row l of the Jacobian in elements (l-1)n+1 .. ln.
    EXPECT_EQ(r.gradients, (Vec{1.0, 0.0, 0.0, 1.0}));
    EXPECT_GT(r.multipliers[0], 0.0);
    EXPECT_GT(r.multipliers[1], 0.0);
  }
  EXPECT_NEAR(Sqptol().systemComponent, 5.551115123125783e-16, 1e-30);
}

TEST_F(SqpDriversTest, SqpSystemDriverEmptyActiveSetIsAFailure) {
  // Both constraints, 3 + u1 and 3 + u2, have the value 3 at the origin, so the nearest admissible
  // point is the origin itself and neither binds. The driver reports this as status 1 although the
  // optimisation has a solution.
  const std::vector<Constraint> slack = {methodtest::linear(3.0, {1.0, 0.0}),
                                         methodtest::linear(3.0, {0.0, 1.0})};
  SystemResult r = runSystem(YSQPOP, slack, 0, {0.5, 0.2});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(messages().find(" Warning from SQP-optimizer: Optimization resulted in empty active set."),
            std::string::npos)
      << messages();
}

// Optimiser failures of a system search are issued as messages only while
// components are linearised, and end the search with status 1.
TEST_F(SqpDriversTest, SqpSystemDriverFailureMessages) {
  // The limit is set under both names, so the test holds whichever of the two the search reads.
  for (const char* name : {"SQPMIT", "SYSQMI"}) STIOPT(name, 1);
  const std::vector<Constraint> curved = {referenceConstraint("cubic")};
  for (bool optmsg : {false, true}) {
    SCOPED_TRACE(optmsg);
    Syswords().optmsg = optmsg;
    clearMessages();
    SystemResult r = runSystem(YSQPOP, curved, 1, {1.0, -1.0, 0.1});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(messages().find(" Error in SQP-optimizer: Maximum number of iterations:    1 is expired") !=
                  std::string::npos,
              optmsg)
        << messages();
  }
}

// In the model mode an active constraint still violated by more than ACC^0.25
// (a loose ACC) is searched once more from the reached point, then accepted
// with a warning.
TEST_F(SqpDriversTest, SqpSystemDriverViolatedActiveConstraintWarns) {
  for (const char* name : {"SQPEPS", "SYSQEP"}) STDOPT(name, 9.0);
  // The same numbers as in the retry test of the generated distribution: 1.8 lies between 1.732
  // and 3. There the search is refused with status 2, here the point is accepted with status 0 and
  // a warning.
  const std::vector<Constraint> unmet = {methodtest::linear(1.8, {0.001, 0.0})};
  SystemResult r = runSystem(YSQPOP, unmet, 1, {0.2, 0.3});
  EXPECT_EQ(r.status, 0);
  const std::string text = messages();
  EXPECT_NE(text.find(" Warning from SQP-optimizer: Optimal solution may be"), std::string::npos) << text;
  EXPECT_NE(text.find("unreliable. Use starting point?"), std::string::npos) << text;
  EXPECT_EQ(r.actflags, (std::vector<int>{1}));
}

TEST_F(SqpDriversTest, SqpSystemDriverInterruptAndTooManyComponents) {
  Problem p;
  p.constraints = {methodtest::linear(-3.0, {1.0, 0.0})};
  p.scaleFirst = false;
  // The first evaluation succeeds and the second reports the interrupt, so status 11 has to come
  // through from inside a running search.
  p.failAt = 2;
  p.failStatus = 11;
  searchKindCallbacks().systemComponent = p.callback();
  Vec start{0.5, 0.2}, lo{-50, -50}, up{50, 50}, ustar(2), values(1), gradients(2), multipliers(1);
  std::vector<int> actflags(1);
  double distance = 0.0;
  // Starts at a value the checks do not accept, so a driver that left the status unset would be
  // noticed.
  int status = -1;
  YSQPOP(2, 1, 0, start, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
  EXPECT_EQ(status, 11);

  // One more than the limit of 200, which the message has to name.
  std::vector<Constraint> many(201, methodtest::linear(-3.0, {1.0, 0.0}));
  clearMessages();
  SystemResult r = runSystem(YSQPOP, many, 0, {0.5, 0.2});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(messages().find("200"), std::string::npos) << messages();
}

// A system search from the origin in the model mode starts along the random
// coordinates of the current cut set's sequence (kinds 2 and 3), scaled to
// length 0.01; a sequence without one starts at 0.01/sqrt(n) per coordinate.
TEST_F(SqpDriversTest, SqpSystemStartAlongTheCutSetsRandomCoordinates) {
  // Variable 1 (kind 2) covers coordinate 1 and variable 3 (kind 3) coordinates 3 and 4.
  // Coordinate 2 belongs to variable 4, which is in none of the sequences, so it stays 0 in the
  // first case. Three entries of 0.01 / sqrt(3) again have length 0.01. The sequence {2} holds
  // only a variable of kind 1 and falls back to 0.01 / sqrt(4) = 0.005, as the empty one does.
  const std::vector<Variable> variables = {{2, 1, 1}, {1, 1, 0}, {3, 2, 3}, {2, 1, 2}};
  struct Case {
    std::vector<int> sequence;
    Vec start;
  };
  const double a = 0.01 / std::sqrt(3.0);
  const Case cases[] = {
      {{1, 2, 3}, {a, 0.0, a, a}}, {{2}, {0.005, 0.005, 0.005, 0.005}}, {{}, {0.005, 0.005, 0.005, 0.005}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence.size());
    layOutCutSet(variables, c.sequence);
    Vec u(4, 0.0);
    systemStartRepair(u);
    // An exact comparison of doubles: a scaling rewritten in another order of operations could
    // differ in the last bit and fail here.
    EXPECT_EQ(u, c.start);
    Problem p;
    p.constraints = {methodtest::linear(-3.0, {1.0, 0.0, 0.0, 0.0})};
    p.scaleFirst = false;
    searchKindCallbacks().systemComponent = p.callback();
    Vec zero(4, 0.0), lo(4, -50.0), up(4, 50.0), ustar(4), values(1), gradients(4), multipliers(1);
    std::vector<int> actflags(1);
    double distance = 0.0;
    int status = -1;
    YSQPOP(4, 1, 0, zero, lo, up, ustar, distance, values, gradients, actflags, multipliers, status);
    EXPECT_EQ(status, 0);
    // The driver receives the zero vector, so this shows that it repairs the start itself before
    // the first evaluation, with the same result as the direct call above.
    EXPECT_EQ(p.firstPoint, c.start);
    EXPECT_NEAR(distance, 3.0, 1e-8);
  }
}

TEST_F(SqpDriversTest, SqpSystemStartWithoutRandomCoordinatesIsFinite) {
  Vec u{0.0, 0.0, 0.0, 0.0};
  // A count of 0 must not reach the division by the square root of the count. Every coordinate
  // gets 0.01 / sqrt(4) instead.
  scaleSystemStart(u, 0);
  for (double v : u) EXPECT_DOUBLE_EQ(v, 0.005);
  Vec w{1.0, 0.0, 1.0, 0.0};
  // The second argument is the number of entries set to 1. Each of them becomes 0.01 / sqrt(2) =
  // 0.00707, and the zero entries stay zero.
  scaleSystemStart(w, 2);
  EXPECT_DOUBLE_EQ(w[0], 0.01 / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(w[1], 0.0);
  EXPECT_DOUBLE_EQ(w[2], 0.01 / std::sqrt(2.0));
}

}  // namespace sqpdrvtest
}  // namespace
}  // namespace kestra
