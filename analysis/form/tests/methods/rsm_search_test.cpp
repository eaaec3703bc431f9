// The response-surface method: plans, screening and the store's capacity on
// closed-form limit states, the whole search with the real SQP driver and
// callback on the fitted surface (the linear limit state 3 - u1 - u2, beta =
// 3/sqrt(2)), and the single event's search on R - S of two normals
// (global_event_model.hpp: g(u) = 100 + 20 u_R - 30 u_S, beta =
// 100/sqrt(1300)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/methods/response_surface_experiments.hpp"
#include "analysis/form/methods/response_surface_search.hpp"
#include "analysis/form/search/search_callbacks.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "base/memory_blocks.hpp"

namespace kestra {
namespace {
namespace rsmsearchtest {

using Vec = std::vector<double>;

// Runs the response-surface method at three depths: a single plan or experiment step, the whole
// search on closed-form limit states, and the single event's search through GBRSOP. closedForm
// turns a plain function into a limit state, and StepArrays owns the store and the two surfaces of
// one step. searchOn binds the limit state into a step callback, which rsmSearch runs together
// with the SQP driver GBSQOP. Options, kind callbacks, the heap and the published surface are
// global, so the fixture sets up what the tests need and puts the callbacks and heap back
// afterwards.
RsmLimitState closedForm(double (*g)(std::span<const double>)) {
  return [g](std::span<const double> x, double& value, int& status) {
    value = g(x);
    status = 0;
  };
}

double plane(std::span<const double> u) { return 3.0 - u[0] - u[1]; }

// The linear limit state whose squared direction cosines are 0.01, 0.02 and
// 0.97.
double screened(std::span<const double> u) {
  // The squares add up to 1, so the gradient has unit length and each coefficient is, up to its
  // sign, a direction cosine itself.
  return 2.0 - std::sqrt(0.01) * u[0] - std::sqrt(0.02) * u[1] - std::sqrt(0.97) * u[2];
}

// A store and two surfaces for one step in N coordinates.
struct StepArrays {
  RsmExperimentStore store;
  RsmSurface b;
  RsmSurface c;
  explicit StepArrays(int n) {
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // allocation is only recorded here. Two coordinates need 6 terms per surface, three need 10.
    EXPECT_TRUE(store.allocate(n) && b.allocate(rsmTermCount(n)) && c.allocate(rsmTermCount(n)));
  }
};

// The cubic term lies outside any quadratic surface, so the fitted surface depends on where the
// experiments are placed, unlike that of the plane.
double curved(std::span<const double> u) { return 3.0 - u[0] - u[1] + 0.2 * u[0] * u[0] * u[0]; }

class RsmSearchTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    // The callbacks are shared by the whole process and returned by reference, so they are copied
    // before the next line changes one of them.
    saved_ = searchKindCallbacks();
    searchKindCallbacks().singleEvent = GBFUGRCB;
    // GBRSOP gets no options as arguments, so its tests rely on the values set here; searchOn
    // passes an RsmOptions instead.
    STIOPT("GBOPMT", 4);
    STIOPT("GBGRAD", 1);
    STIOPT("GBDBGP", 0);
    STIOPT("GBRSMT", 2);
    STIOPT("GBRSMI", 40);
    STIOPT("GBRSPI", 2);
    STDOPT("GBRSRC", 0.5);
    STDOPT("GBRSEP", 0.01);
    STIOPT("GBRSOT", 2);
    STDOPT("GBRSIX", 1.0);
    STDOPT("GBRSRF", 3.0);
    STDOPT("GBRSMX", 0.1);
    STDOPT("GBRSZL", 0.01);
    STDOPT("GBUBND", 10.0);
  }
  void TearDown() override {
    // The heap goes back first, so the rest of the teardown does not run on a test's own heap,
    // even if that test returned early.
    MemSetHeap(nullptr);
    searchKindCallbacks() = saved_;
    globalmodel::GlobalEventModelTest::TearDown();
  }

  static RsmOptions defaults() { return RsmOptions{}; }

  // The status -1 marks a search that has not reported back; the tests expect 0, 1 or 2.
  struct Outcome {
    Vec u;
    double beta = 0.0;
    double value = 0.0;
    Vec gradient;
    double multiplier = 0.0;
    RsmSearchCounts counts;
    int status = -1;
  };
  // The search on a closed-form limit state with the real SQP driver.
  static Outcome searchOn(const RsmLimitState& g, int n, const RsmOptions& o, int level = 0) {
    Outcome r;
    r.u.assign(static_cast<std::size_t>(n), 0.0);
    r.gradient.assign(static_cast<std::size_t>(n), 0.0);
    // The search starts at the origin in a box from -10 to 10 in each coordinate, which holds the
    // plane's design point (1.5, 1.5) well inside.
    const Vec start(static_cast<std::size_t>(n), 0.0);
    const Vec lo(static_cast<std::size_t>(n), -10.0);
    const Vec up(static_cast<std::size_t>(n), 10.0);
    // rsmSearch does not see the limit state: this callback passes its arguments on to
    // rsmExperimentStep and adds g after the centre. Capturing g by reference is enough, since the
    // callback is used only during the call below.
    const RsmExperimentStep step = [&g](int iter, int method, int strategy, double radius, int incrementation,
                                        double h, double hmin, double zeroLimit, int nn,
                                        std::span<const double> centre, RsmExperimentStore& store,
                                        RsmSurface& b, RsmSurface& c, double& omisfc, int& status) {
      rsmExperimentStep(iter, method, strategy, radius, incrementation, h, hmin, zeroLimit, nn, centre, g,
                        store, b, c, omisfc, status);
    };
    rsmSearch(1, "GBRSOP", n, start, lo, up, o, RsmLayout{}, level, step, GBSQOP, r.u, r.beta, r.value,
              r.gradient, r.multiplier, r.counts, r.status);
    return r;
  }

 private:
  SearchKindCallbacks saved_;
};

}  // namespace rsmsearchtest

using RsmPlan = rsmsearchtest::RsmSearchTest;
using RsmSearch = rsmsearchtest::RsmSearchTest;

TEST_F(RsmPlan, FirstPlanAlongTheAxesAndTheMinimumIncrement) {
  using namespace rsmsearchtest;
  struct Case {
    double h;
    double used;
  };
  // The second increment, 0.05, lies below the minimum of 0.1 passed to RSMPLN and is raised to
  // it; the first is used as given.
  for (const Case& c : {Case{1.0, 1.0}, Case{0.05, 0.1}}) {
    Vec coefficients(10, 0.0);
    std::vector<int> flags(10, 0);
    // Room for six experiments of three coordinates, filled with 99 so that an entry the plan does
    // not write is noticed.
    Vec columns(18, 99.0);
    int count = 0;
    int status = -1;
    RSMPLN(1, 2, c.h, 0.1, 3, Vec{0.0, 0.0, 0.0}, coefficients, flags, 4999, columns, count, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(count, 6);
    const double u = c.used;
    // Each group of three is one experiment, in the order +e1, -e1, +e2, -e2, +e3, -e3. The centre
    // is not part of the plan.
    EXPECT_EQ(columns, (Vec{u, 0, 0, -u, 0, 0, 0, u, 0, 0, -u, 0, 0, 0, u, 0, 0, -u}));
  }
}

TEST_F(RsmPlan, ExperimentStepKeepsTheGroupIncrementAndFitsTheFirstSurface) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  StepArrays arrays(2);
  RsmExperimentStore& store = arrays.store;
  RsmSurface& b = arrays.b;
  RsmSurface& c = arrays.c;
  double omisfc = 1.0;
  int status = -1;
  rsmExperimentStep(1, 2, 2, 0.5, 2, 0.05, 0.1, 0.01, 2, Vec{0.0, 0.0}, closedForm(plane), store, b, c,
                    omisfc, status);
  ASSERT_EQ(status, 0);
  // The centre and two steps along each of the two axes.
  EXPECT_EQ(store.count, 5);
  EXPECT_EQ(store.groups, 1);
  // The group records the requested 0.05, although the step actually taken is the minimum of 0.1.
  // Experiment 2, counted from 1 with the centre first, is the +e1 step and shows this.
  EXPECT_EQ(store.groupIncrements[0], 0.05);
  EXPECT_EQ(store.point(2)[0], 0.1);
  // No variable was screened out, so the factor stays at 1.
  EXPECT_EQ(omisfc, 1.0);
  // Linear and squares: the cross term excluded; the plane reproduced.
  EXPECT_EQ(c.flags[4], 2);
  EXPECT_NEAR(c.coefficients[0], 3.0, 1e-12);
  EXPECT_NEAR(c.coefficients[1], -1.0, 1e-12);
  EXPECT_NEAR(c.coefficients[2], -1.0, 1e-12);
  EXPECT_NEAR(c.coefficients[3], 0.0, 1e-12);
}

TEST_F(RsmPlan, ScreeningRemovesTheVariablesThatHardlyMatter) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  StepArrays arrays(3);
  RsmExperimentStore& store = arrays.store;
  RsmSurface& b = arrays.b;
  RsmSurface& c = arrays.c;
  double omisfc = 1.0;
  int status = -1;
  // Full quadratic (3), zero limit 0.05.
  rsmExperimentStep(1, 3, 2, 0.5, 2, 1.0, 0.1, 0.05, 3, Vec{0.0, 0.0, 0.0}, closedForm(screened), store, b, c,
                    omisfc, status);
  ASSERT_EQ(status, 0);
  // The squared cosines 0.01 and 0.02 are below the limit 0.05, even when added up. What remains
  // is 1 - 0.03 = 0.97, and the factor is its square root, about 0.985.
  EXPECT_NEAR(omisfc, std::sqrt(0.97), 1e-12);
  // Terms: 1 const, 2-4 linear, 5 (1,1) 6 (1,2) 7 (1,3) 8 (2,2) 9 (2,3) 10 (3,3).
  EXPECT_EQ(std::vector<int>(c.flags.data(), c.flags.data() + 10),
            (std::vector<int>{0, 2, 2, 0, 2, 2, 2, 2, 2, 0}));
  // The experiments are the centre, ±e1, ±e2 and ±e3. The four that moved only a removed variable
  // are excluded, which leaves three experiments for the three remaining terms: constant, x3 and
  // x3².
  EXPECT_EQ(std::vector<int>(store.exclusion.data(), store.exclusion.data() + 7),
            (std::vector<int>{0, 1, 1, 1, 1, 0, 0}));
  EXPECT_NEAR(c.coefficients[3], -std::sqrt(0.97), 1e-12);
  // A later plan has only the active direction; the removed variables keep
  // the centre's coordinates.
  Vec columns(6, 0.0);
  int count = 0;
  RSMPLN(2, 2, 0.5, 0.1, 3, Vec{0.2, 0.3, 1.0}, c.coefficients.span(), c.flags.span(), 100, columns, count,
         status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(columns[0], 0.2);
  EXPECT_EQ(columns[1], 0.3);
  // The sign of the plan's direction is left open: the first experiment may have x3 at 1.5 or at
  // 0.5.
  EXPECT_NEAR(std::fabs(columns[2] - 1.0), 0.5, 1e-15);
}

TEST_F(RsmPlan, UndefinedDirectionsEndTheStep) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  // No sensitivity at all: no direction cosines for the screening.
  StepArrays arrays(2);
  RsmExperimentStore& store = arrays.store;
  RsmSurface& b = arrays.b;
  RsmSurface& c = arrays.c;
  double omisfc = 1.0;
  int status = -1;
  // A constant limit state has a zero gradient, which cannot be scaled to unit length.
  const RsmLimitState flat = [](std::span<const double>, double& g, int& st) {
    g = 1.0;
    st = 0;
  };
  rsmExperimentStep(1, 2, 2, 0.5, 2, 1.0, 0.1, 0.01, 2, Vec{0.0, 0.0}, flat, store, b, c, omisfc, status);
  EXPECT_EQ(status, 1);
  // A previous surface without gradient at the centre: no rotated basis.
  Vec columns(8, 0.0);
  // The count starts at -1, so the 0 checked below must have been written by the failing call.
  int count = -1;
  // Zero coefficients were no obstacle to the first plan, which follows the axes. From iteration 2
  // the basis is turned to the previous surface's gradient, which is zero here.
  RSMPLN(2, 2, 1.0, 0.1, 2, Vec{0.0, 0.0}, Vec(6, 0.0), std::vector<int>(6, 0), 100, columns, count, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count, 0);
}

TEST_F(RsmPlan, FullStoreTakesTheCentreButNotThePlan) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  StepArrays arrays(2);
  RsmExperimentStore& store = arrays.store;
  RsmSurface& b = arrays.b;
  RsmSurface& c = arrays.c;
  // Setting the count alone leaves one free place, without evaluating thousands of experiments.
  store.count = RSM_EXPERIMENT_CAPACITY - 1;
  int evaluations = 0;
  const RsmLimitState counted = [&](std::span<const double> x, double& g, int& st) {
    ++evaluations;
    g = plane(x);
    st = 0;
  };
  double omisfc = 1.0;
  int status = -1;
  rsmExperimentStep(2, 2, 2, 0.5, 2, 1.0, 0.1, 0.0, 2, Vec{0.0, 0.0}, counted, store, b, c, omisfc, status);
  EXPECT_EQ(status, 1);
  // The centre takes the last place. The four experiments of the plan no longer fit, so none of
  // them is evaluated.
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(store.count, RSM_EXPERIMENT_CAPACITY);
  EXPECT_NE(flatMessages().find("Maximum number of experiments expired"), std::string::npos);
  // Now there is no room even for the centre: the step fails again and the evaluation counter
  // stays at 1.
  rsmExperimentStep(2, 2, 2, 0.5, 2, 1.0, 0.1, 0.0, 2, Vec{0.0, 0.0}, counted, store, b, c, omisfc, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(evaluations, 1);
}

TEST_F(RsmSearch, PlaneConvergesAtTheSecondIterationWithADroppedSquare) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  const Outcome r = searchOn(closedForm(plane), 2, defaults());
  ASSERT_EQ(r.status, 0) << flatMessages();
  EXPECT_EQ(r.counts.iterations, 2);
  EXPECT_EQ(r.counts.omisfc, 1.0);
  // Two iterations of five experiments each: a centre and four steps.
  EXPECT_EQ(r.counts.experiments, 10);
  EXPECT_NEAR(r.beta, 3.0 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(r.u[0], 1.5, 1e-6);
  EXPECT_NEAR(r.u[1], 1.5, 1e-6);
  // The published surface: the plane, one of the two squares dropped by the
  // rotated second plan.
  const RSMSURF s = Rsmsurf(1);
  const std::span<double> coefficients = RWS(s.coefficients, 6);
  const std::span<int> flags = IWS(s.flags, 6);
  EXPECT_NEAR(coefficients[0], 3.0, 1e-10);
  EXPECT_NEAR(coefficients[1], -1.0, 1e-10);
  EXPECT_NEAR(coefficients[2], -1.0, 1e-10);
  EXPECT_EQ(flags[4], 2);
  // The second plan steps along the two diagonals from about (1.5, 1.5). There (x1 - 1.5)² and (x2
  // - 1.5)² are equal at each of the five points: 0 at the centre and half the squared step
  // elsewhere. The two squares cannot be told apart, so one must go.
  EXPECT_EQ(flags[3] + flags[5], 1);
  EXPECT_EQ(flags[5], 1);  // the later square
}

TEST_F(RsmSearch, IterationLimitAfterTheSecondIteration) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  RsmOptions o = defaults();
  // Even a limit of 1 allows two iterations, as the counter below shows. The tiny eps keeps the
  // search from converging before the limit counts.
  o.maxit = 1;
  o.eps = 1e-12;
  const Outcome r = searchOn(closedForm(curved), 2, o);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.counts.iterations, 2);
  EXPECT_NE(
      flatMessages().find("Maximum number of iterations expired without convergency requirements being met."),
      std::string::npos);
}

TEST_F(RsmSearch, SingleEventDesignPointScaleAndSign) {
  using namespace rsmsearchtest;
  struct Case {
    double threshold;
    double scale;
    double sign;
  };
  // The value at the origin is 100 minus the threshold: 100 in the first case, -20 in the second.
  // The expected scale is its absolute value and the expected sign its sign.
  for (const Case& c : {Case{0.0, 100.0, 1.0}, Case{120.0, 20.0, -1.0}}) {
    SCOPED_TRACE(c.threshold);
    setThreshold(c.threshold);
    const int n = nu();
    Vec u(static_cast<std::size_t>(n), 0.0);
    Vec gradient(static_cast<std::size_t>(n), 0.0);
    const Vec start(static_cast<std::size_t>(n), 0.0);
    const Vec lo(static_cast<std::size_t>(n), -10.0);
    const Vec up(static_cast<std::size_t>(n), 10.0);
    double distance = 0.0;
    double value = 0.0;
    double multiplier = 0.0;
    int status = -1;
    int rmark = 0;
    // The mark is read before the search, so that its change afterwards shows how much of the real
    // work array stays taken.
    GTFRRV(rmark);
    GBRSOP(n, start, lo, up, u, distance, value, gradient, multiplier, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double g0 = 100.0 - c.threshold;
    // The SQP driver runs on the surface with its fixed accuracy of this
    // method (2.05e-5 on the objective): beta to about 1e-6, the point along
    // the limit state to about its square root.
    EXPECT_NEAR(distance, std::fabs(g0) / std::sqrt(1300.0), 1e-5);
    // The closest point is -g0 times the gradient (20, -30) over 1300. For g0 = 100 this is u_R =
    // -1.538 and u_S = 2.308, and 100 - 30.77 - 69.23 = 0.
    EXPECT_NEAR(u[static_cast<std::size_t>(rIndex())], -g0 * 20.0 / 1300.0, 5e-3);
    EXPECT_NEAR(u[static_cast<std::size_t>(sIndex())], g0 * 30.0 / 1300.0, 5e-3);
    EXPECT_NEAR(value, 0.0, 1e-6);
    // The returned gradient is divided by the scale but not multiplied by the sign: in the second
    // case it is 20/20 = 1 for R and -1.5 for S.
    EXPECT_NEAR(gradient[static_cast<std::size_t>(rIndex())], 20.0 / c.scale, 1e-9);
    EXPECT_NEAR(gradient[static_cast<std::size_t>(sIndex())], -30.0 / c.scale, 1e-9);
    EXPECT_DOUBLE_EQ(Gbcomn().scale, c.scale);
    EXPECT_EQ(Gbcomn().sign, c.sign);
    // The published surface stays allocated for the caller.
    int after = 0;
    // Only the coefficients of the published surface remain; all other real work space has been
    // given back.
    EXPECT_EQ(GTFRRV(after), rmark + rsmTermCount(n));
  }
}

TEST_F(RsmSearch, DebugLevelThreePrintsLinesAndSummaryAndComesBack) {
  using namespace rsmsearchtest;
  STIOPT("GBDBGP", 3);
  const int n = nu();
  Vec u(static_cast<std::size_t>(n), 0.0);
  Vec gradient(static_cast<std::size_t>(n), 0.0);
  const Vec start(static_cast<std::size_t>(n), 0.0);
  const Vec box(static_cast<std::size_t>(n), 10.0);
  const Vec lo(static_cast<std::size_t>(n), -10.0);
  double distance = 0.0;
  double value = 0.0;
  double multiplier = 0.0;
  int status = -1;
  GBRSOP(n, start, lo, box, u, distance, value, gradient, multiplier, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // The search must leave the debug level as the caller set it.
  EXPECT_EQ(GTIOPT("GBDBGP"), 3);
  const std::vector<std::string> lines = history();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], " ITER      BETA       BETDSP      DELB       OMISFC   NFUN");
  // Only the columns up to BETDSP are compared, with both distances at 100/sqrt(1300) = 2.7735.
  // The later columns are left out of the check.
  EXPECT_EQ(lines[1].substr(0, 28), "   1      2.7735      2.7735");
  EXPECT_EQ(lines[2].substr(0, 28), "   2      2.7735      2.7735");
  EXPECT_EQ(lines[3], "Number of function evaluations: 10");
  EXPECT_EQ(lines[4].substr(0, 18), "Active variables: ");
  EXPECT_EQ(lines[5], "Nonzero coefficients:");
  // The printed surface is in the units of the limit state itself, 100 + 20 u_R - 30 u_S, whereas
  // the gradient returned by GBRSOP is divided by the scale.
  EXPECT_EQ(lines[6], "Constant= 1.000E+02");
  EXPECT_EQ(lines[7], "Linear:");
  EXPECT_EQ(lines[8], "C1=  2.000E+01 C2= -3.000E+01");
  EXPECT_EQ(lines[9], "Quadratic:");
  // The column header appears once, although two iteration lines were printed.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), lines[0]), 1);
}

TEST_F(RsmSearch, SummaryLinesWrapAtTheirColumns) {
  using namespace rsmsearchtest;
  // 16 variables, all active; linear coefficients 1 and -2 alternating, the
  // squares of variables 1 and 2 and the cross term (1, 2) fitted, the rest
  // dropped. Active variables start at column 19, each number followed by two
  // blanks; "15" starts at column 66 (66 + 2 <= 70), "16" would start at
  // column 70 and begins the next line at column 2. Linear entries are 14
  // characters and a blank: the fifth would start at column 61 and
  // 61 + 1 + 9 > 70.
  const int n = 16;
  const int nt = rsmTermCount(n);
  // There are 1 + 16 + 136 = 153 terms, all dropped to begin with. The squares and products start
  // at index 17 with the 16 terms of variable 1, so (2,2) follows at index 33.
  std::vector<int> flags(static_cast<std::size_t>(nt), 1);
  Vec c(static_cast<std::size_t>(nt), 0.0);
  // With the constant dropped, the expected output has no line for it.
  flags[0] = 1;
  for (int i = 1; i <= 6; ++i) {
    flags[static_cast<std::size_t>(i)] = 0;
    c[static_cast<std::size_t>(i)] = i % 2 == 1 ? 1.0 : -2.0;
  }
  // These linear terms are dropped (1), not excluded (2), so variables 7 to 16 still count as
  // active in the summary.
  for (int i = 7; i <= n; ++i) flags[static_cast<std::size_t>(i)] = 1;
  flags[17] = 0;  // (1,1)
  c[17] = 0.5;
  flags[18] = 0;  // (1,2)
  c[18] = -0.25;
  flags[33] = 0;  // (2,2)
  c[33] = 12.5;
  // A false header flag says that the column titles are already out, so none are expected below.
  bool header = false;
  RSMPRT(1, header, 2, n, 0.0, 0.0, 0.0, 1.0, 33, nt, flags, c);
  const std::vector<std::string> expected = {
      "Number of function evaluations: 33",
      "Active variables: 1  2  3  4  5  6  7  8  9  10  11  12  13  14  15",
      " 16",
      "Nonzero coefficients:",
      "Linear:",
      "C1=  1.000E+00 C2= -2.000E+00 C3=  1.000E+00 C4= -2.000E+00",
      "C5=  1.000E+00 C6= -2.000E+00",
      "Quadratic:",
      "C1_1=  5.000E-01 C1_2= -2.500E-01 C2_2=  1.250E+01",
  };
  EXPECT_EQ(history(), expected);
}

TEST_F(RsmSearch, HeapThatRunsOutEndsWithWorkSpaceExhausted) {
  using namespace rsmsearchtest;
  using namespace rsmsearchtest;
  // Each request for memory fails, as on an exhausted heap.
  static const MemHeap empty = {[](std::size_t) -> void* { return nullptr; },
                                [](void*, std::size_t) -> void* { return nullptr; }, [](void*) {}};
  int rmark = 0;
  int imark = 0;
  // Both marks are read before the failing search, one for the real and one for the integer work
  // array.
  GTFRRV(rmark);
  GTFRIV(imark);
  MemSetHeap(&empty);
  const Outcome r = searchOn(closedForm(plane), 2, defaults());
  // The usual heap is back before the checks run.
  MemSetHeap(nullptr);
  // Status 2 tells exhausted memory apart from the 1 of an iteration limit or a full store.
  EXPECT_EQ(r.status, 2);
  int after = 0;
  // A search that fails must give back what it took from both work arrays, since it publishes no
  // surface that would need the space.
  EXPECT_EQ(GTFRRV(after), rmark);
  EXPECT_EQ(GTFRIV(after), imark);
}

}  // namespace
}  // namespace kestra
