// The system-component search: two standard normals X1 and X2 with the events
// X1 > 3 and X2 > 3, built through the model store and set up by the engine
// as the intersection of the two (one cut set of two components). Their
// joint design point is (3, 3) with beta = sqrt(18) = 4.242640687119285 in
// closed form. The linearised mode runs on a linearisation table laid out by
// hand; its shifted first coordinate is checked against the normal CDF by
// erfc, independently of the log-probability routines.
#include "analysis/form/results/system_component.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/form/install.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/linearisation_table.hpp"
#include "work_areas/system_words.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/results.hpp"
#include "testsupport/analysis/event_model.hpp"
#include "model/variables/starting_points.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {
namespace syscomp {

using Vec = std::vector<double>;
const double kBeta = std::sqrt(18.0);

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }
double normalDensity(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }

class SystemComponentTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    savedOptions_ = Yoptns();
    savedTable_ = Ylintab();
    savedComponents_ = Cmplst();
    savedSystem_ = Sylntb();
    installDesignPointSearch();
  }
  void TearDown() override {
    Yoptns() = savedOptions_;
    Ylintab() = savedTable_;
    Cmplst() = savedComponents_;
    Sylntb() = savedSystem_;
    Sycmpt() = SYCMPT{};
    MethodDriversReset();
    eventmodel::EventModelTest::TearDown();
  }

  // X1, X2 ~ N(0, 1); E1: X1 > 3, E2: X2 > 3; the run of their intersection
  // on cut set 1 at linearisation point 1.
  void buildIntersection(bool withStarts = false) {
    normal("X1", 0.0, 1.0);
    normal("X2", 0.0, 1.0);
    single("E1", "X1", ">", 3.0);
    single("E2", "X2", ">", 3.0);
    if (withStarts) {
      eventStart("E1", {"X1"}, {3.0});
      eventStart("E2", {"X2"}, {2.0});
    }
    const int sys = compound("INTERSECTION", "SYS", {"E1", "E2"});
    ASSERT_EQ(setUpRun(sys, 3), 0) << flatMessages();
    Anptrb().CUTNO = 1;
    Anptrb().LINPNT = 1;
    events_ = entries({"E1", "E2"});
    STIOPT("STORES", 1);
    STIOPT("DBGSCR", 0);
    for (const char* name : {"SYDBGP", "DEBUGP"}) STIOPT(name, 0);
    STIOPT("OPTMTD", 1);
    STIOPT("IGRAD", 1);
    STDOPT("UINC1", 1e-6);
    STDOPT("USPBND", 20.0);
    STIOPT("FSSTRT", 0);
    STDOPT("SQPEPS", 1e-12);
    STIOPT("SQPMIT", 100);
    STIOPT("SQPMFU", 10);
    Yoptns().componentSource = 1;
    Syswords().optmsg = false;
  }
  void eventStart(std::string_view event, std::vector<std::string> names, std::vector<double> values) {
    const std::vector<int> coords(names.size(), 1);
    const std::vector<int> flags(names.size(), 1);
    int status = -1;
    PIASES(event, names, coords, flags, values, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  static int n() { return GTCXNV(2, 0); }
  // Position of the V coordinate of the named variable.
  static int at(const std::string& name) { return GTVVIX(modelchecks::variableNamed(name), 1) - 1; }
  Vec point(double x1, double x2) const {
    Vec u(static_cast<std::size_t>(n()), 0.0);
    u[static_cast<std::size_t>(at("X1"))] = x1;
    u[static_cast<std::size_t>(at("X2"))] = x2;
    return u;
  }

  struct Search {
    double beta = 0.0;
    Vec u, values, gradients, multipliers;
    std::vector<int> active;
    int status = -1;
  };
  // YBETCU on components EVENTS with ROLES (kind 0, scale SCALE), checking
  // that both work areas come back to their marks.
  static Search search(std::vector<int> events, std::vector<int> roles, int nu, double scale = 1.0,
                       std::vector<int> kinds = {}, std::vector<int> aux = {}) {
    const std::size_t m = events.size();
    if (kinds.empty()) kinds.assign(m, 0);
    if (aux.empty()) aux.assign(m, 0);
    Vec scales(m, scale);
    Search s;
    s.u.assign(static_cast<std::size_t>(nu), 0.0);
    s.values.assign(m, 0.0);
    s.gradients.assign(m * static_cast<std::size_t>(nu), 0.0);
    s.multipliers.assign(m, 0.0);
    s.active.assign(m, -1);
    int real = 0, integer = 0;
    GTFRRV(real);
    GTFRIV(integer);
    YBETCU(nu, static_cast<int>(m), events, roles, kinds, aux, 1, 1, 0, scales, s.beta, s.u, s.active,
           s.values, s.gradients, s.multipliers, s.status);
    int realAfter = 0, integerAfter = 0;
    GTFRRV(realAfter);
    GTFRIV(integerAfter);
    EXPECT_EQ(realAfter, real);
    EXPECT_EQ(integerAfter, integer);
    return s;
  }

  std::vector<int> events_;

 private:
  YOPTNS savedOptions_;
  YLINTABWORDS savedTable_;
  LINEARTABLE savedComponents_, savedSystem_;
};

// The joint design point of the two events by every intersection method and
// gradient kind: small intersection (both inequalities), large intersection
// with both as equalities and with one equality.
TEST_F(SystemComponentTest, SystemComponentJointDesignPointOfTwoEvents) {
  buildIntersection();
  struct Case {
    int largin, gradient;
    std::vector<int> roles;
    double betaSign;
  };
  const std::vector<Case> cases = {{0, 1, {1, 0}, 1.0},  {0, 2, {1, 0}, 1.0},  {0, 0, {1, 0}, 1.0},
                                   {1, 1, {2, 2}, -1.0}, {1, 0, {2, 2}, -1.0}, {1, 1, {0, 2}, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LARGIN " << c.largin << " gradient " << c.gradient << " roles "
                                    << c.roles[0] << c.roles[1]);
    Yoptns().largeIntersection = c.largin;
    STIOPT("IGRAD", c.gradient);
    const Search s = search(events_, c.roles, n());
    ASSERT_EQ(s.status, 0) << flatMessages();
    EXPECT_NEAR(s.beta, c.betaSign * kBeta, 1e-7);
    EXPECT_NEAR(s.beta, c.betaSign * 4.242640687, 1e-8);
    const Vec expected = point(3.0, 3.0);
    for (int i = 0; i < n(); ++i)
      EXPECT_NEAR(s.u[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)], 1e-6);
    // Back in the caller's order with the components' own sign: the value of
    // X > 3 is 3 - X, its gradient -1 along its own coordinate.
    for (std::size_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(s.values[j], 0.0, 1e-6);
      const double sign = c.largin == 0 ? 1.0 : (c.roles[j] == 2 ? 1.0 : -1.0);
      const int own = at(j == 0 ? "X1" : "X2");
      const int other = at(j == 0 ? "X2" : "X1");
      EXPECT_NEAR(s.gradients[j * static_cast<std::size_t>(n()) + static_cast<std::size_t>(own)], -sign,
                  1e-6);
      EXPECT_NEAR(s.gradients[j * static_cast<std::size_t>(n()) + static_cast<std::size_t>(other)], 0.0,
                  1e-6);
    }
  }
}

// The equality components reach the optimiser first; the results come back
// in the caller's order, the values multiplied by the scales.
TEST_F(SystemComponentTest, SystemComponentOrderAndScales) {
  buildIntersection();
  Yoptns().largeIntersection = 1;
  std::vector<int> seenOrder;
  const SqpCallback own = searchKindCallbacks().systemComponent;
  searchKindCallbacks().systemComponent =
      [&](int mode, int& ncall, int m, int me, int mmax, int nn, double& f, std::span<double> g,
          std::span<double> df, std::span<double> dg, std::span<const double> x, std::span<const bool> vf,
          std::span<const bool> gf, int& status) {
        seenOrder = Sycmpt().order;
        EXPECT_EQ(me, 1);
        own(mode, ncall, m, me, mmax, nn, f, g, df, dg, x, vf, gf, status);
      };
  const Search s = search(events_, {0, 2}, n(), 2.0);
  searchKindCallbacks().systemComponent = own;
  ASSERT_EQ(s.status, 0) << flatMessages();
  EXPECT_EQ(seenOrder, (std::vector<int>{2, 1}));
  EXPECT_NEAR(s.beta, -kBeta, 1e-7);
  // E1 (inequality, negated with an equality present) and E2 (equality).
  EXPECT_NEAR(s.gradients[static_cast<std::size_t>(at("X1"))], 1.0, 1e-6);
  EXPECT_NEAR(s.gradients[static_cast<std::size_t>(n() + at("X2"))], -1.0, 1e-6);
  EXPECT_TRUE(Sycmpt().order.empty());
}

// The constraints at a point by each sign convention and role, analytic and
// by differences.
TEST_F(SystemComponentTest, SystemComponentConstraintSigns) {
  buildIntersection();
  const Vec u = point(1.0, 2.5);
  const int nu = n();
  struct Case {
    int largin;
    std::vector<int> roles;
    double g1, g2;  // the optimiser's values in its order (E1 = 3 - 1 = 2, E2 = 0.5)
  };
  const std::vector<Case> cases = {{0, {0, 0}, -2.0, -0.5},
                                   {1, {0, 0}, 2.0, 0.5},
                                   {1, {0, 2}, 0.5, -2.0},
                                   {0, {3, 0}, 2.0, -0.5},
                                   {1, {3, 0}, -2.0, 0.5}};
  for (const Case& c : cases) {
    for (int gradient : {1, 2, 0}) {
      SCOPED_TRACE(testing::Message() << c.largin << " " << c.roles[0] << c.roles[1] << " grad " << gradient);
      Yoptns().largeIntersection = c.largin;
      STIOPT("IGRAD", gradient);
      SYCMPT& t = Sycmpt();
      t = SYCMPT{};
      t.order = c.roles[1] == 2 ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
      t.events = events_;
      t.roles = c.roles;
      t.kinds = {0, 0};
      t.aux = {0, 0};
      t.scales = {1.0, 1.0};
      const int me = c.roles[1] == 2 ? 1 : 0;
      Vec g(2, 9.0), dg(static_cast<std::size_t>(2 * nu), 9.0);
      const bool flags[2] = {true, true};
      int status = -1;
      SYOPSL(true, true, 2, flags, flags, me, nu, u, g, dg, status);
      ASSERT_EQ(status, 0);
      EXPECT_NEAR(g[0], c.g1, 1e-9);
      EXPECT_NEAR(g[1], c.g2, 1e-9);
      // d g_i / d u_k at i + 2k; the value 3 - X has the gradient -1.
      const int first = t.order[0] == 1 ? at("X1") : at("X2");
      const double sign0 = g[0] / (t.order[0] == 1 ? 2.0 : 0.5);
      EXPECT_NEAR(dg[static_cast<std::size_t>(2 * first)], -sign0, 1e-6);
    }
  }
}

// The NLPQL method finds the joint point; the RFCRC and response-surface
// methods find one component's point (3 on its own axis) and refuse an
// intersection.
TEST_F(SystemComponentTest, SystemComponentMethodChoice) {
  buildIntersection();
  STDOPT("NLPEPS", 1e-12);
  STIOPT("NLPMIT", 100);
  STIOPT("NLPMFU", 10);
  STIOPT("NLPMET", 1);
  STIOPT("NLPCVI", 1);
  STDOPT("NLPCVL", 1e-4);
  STIOPT("NLPBPT", 2);
  STIOPT("NLPMSO", 1);
  STDOPT("NLPMSP", 5.0);
  Yoptns().largeIntersection = 0;
  STIOPT("OPTMTD", 2);
  const Search s = search(events_, {1, 0}, n());
  ASSERT_EQ(s.status, 0) << flatMessages();
  EXPECT_NEAR(s.beta, kBeta, 1e-6);
  EXPECT_NEAR(s.u[static_cast<std::size_t>(at("X1"))], 3.0, 1e-5);
  EXPECT_NEAR(s.u[static_cast<std::size_t>(at("X2"))], 3.0, 1e-5);
  for (int method : {3, 4}) {
    SCOPED_TRACE(method);
    STIOPT("OPTMTD", method);
    EXPECT_GT(search(events_, {1, 0}, n()).status, 0);
  }
  STIOPT("OPTMTD", 3);
  STIOPT("RFCMET", 2);
  STDOPT("RFCEPS", 1e-8);
  STIOPT("RFCMIT", 40);
  STDOPT("RFCRTE", 4.0);
  const Search one = search({events_[1]}, {1}, n());
  ASSERT_EQ(one.status, 0) << flatMessages();
  EXPECT_NEAR(one.beta, 3.0, 1e-3);
  EXPECT_NEAR(one.u[static_cast<std::size_t>(at("X2"))], 3.0, 1e-3);
  EXPECT_NEAR(one.u[static_cast<std::size_t>(at("X1"))], 0.0, 1e-3);
}

// Components of the linear kinds while no table is published fail instead of
// giving a value.
TEST_F(SystemComponentTest, SystemComponentLinearKindsFail) {
  buildIntersection();
  Cmplst() = LINEARTABLE{};
  Sylntb() = LINEARTABLE{};
  Yoptns().largeIntersection = 0;
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Sycmpt() = SYCMPT{{1, 2}, events_, {0, 0}, {0, kind}, {0, 1}, {1.0, 1.0}};
    const Vec u = point(1.0, 1.0);
    Vec g(2, 9.0), dg(static_cast<std::size_t>(2 * n()), 9.0), values(2, 9.0);
    const bool flags[2] = {true, true};
    int status = -1;
    SYCNST(true, true, 2, flags, flags, 0, n(), u, g, dg, status);
    EXPECT_EQ(status, 1);
    QCONF2(2, n(), u, u, 0.0, values, status);
    EXPECT_EQ(status, 1);
    // The linearised mode has no table here: the linear component goes first.
    Sycmpt().order = {2, 1};
    Yoptns().componentSource = 0;
    double f = 0.0;
    Vec df(static_cast<std::size_t>(n()));
    MCNSTR(1, 2, 0, 2, n(), u, f, g, df, dg, status);
    EXPECT_EQ(status, 9003);
    Yoptns().componentSource = 1;
  }
}

// A component value read from the evaluated Z vector, and on a line.
TEST_F(SystemComponentTest, SystemComponentValuesOnALine) {
  buildIntersection();
  Yoptns().largeIntersection = 0;
  SYCMPT& t = Sycmpt();
  t.order = {1, 2};
  t.events = events_;
  t.roles = {3, 0};
  t.kinds = {0, 0};
  t.aux = {0, 0};
  t.scales = {2.0, 1.0};
  const Vec x = point(1.0, 1.0), s = point(1.0, -2.0);
  Vec values(2, 0.0);
  int status = -1;
  QCONF2(2, n(), x, s, 0.5, values, status);
  ASSERT_EQ(status, 0);
  // At (1.5, 0): E1 = 1.5 scaled by 2 and negated (role 3), E2 = 3.
  EXPECT_NEAR(values[0], -0.75, 1e-12);
  EXPECT_NEAR(values[1], 3.0, 1e-12);
  double v = 0.0;
  YLINCMPV(events_[1], n(), x, v, status);
  EXPECT_NEAR(v, 3.0, 1e-12);  // the Z vector of the line's point, not x
}

// A linearisation table of two rows laid out in the real work area.
class SystemLinearisedTest : public SystemComponentTest {
 protected:
  // Rows of width 2: row 1 = -b1 + a11 c, row 2 = -b2 + a21 c + a22 u2.
  void table(double a11, double a21, double a22, double b1, double b2, double offset) {
    ASSERT_TRUE(RVEC(4, coefficients_, "TEST YLINTAB 1"));
    ASSERT_TRUE(RVEC(2, constants_, "TEST YLINTAB 2"));
    RW(coefficients_) = a11;
    RW(coefficients_ + 1) = 0.0;
    RW(coefficients_ + 2) = a21;
    RW(coefficients_ + 3) = a22;
    RW(constants_) = b1;
    RW(constants_ + 1) = b2;
    Ylintab() = YLINTABWORDS{coefficients_, 2, constants_, offset, 0.0, 0.0};
    Yoptns().componentSource = 0;
  }
  int coefficients_ = 0, constants_ = 0;
};

TEST_F(SystemLinearisedTest, SystemComponentRowValuesAndGradients) {
  for (int selector : {2, 1}) {
    Yoptns().normalLogSelector = selector;
    table(1.5, 0.5, -2.0, 0.25, -1.0, 0.0);
    const Vec u = {0.7, -1.2, 4.0};
    double v = 0.0;
    Vec grad(3, 9.0);
    int status = -1;
    YLINGR(2, 3, v, u, grad, status);
    EXPECT_EQ(status, 0);
    const double tol = selector == 2 ? 1e-12 : 1e-6;
    EXPECT_NEAR(v, 1.0 + 0.5 * 0.7 - 2.0 * -1.2, tol);
    EXPECT_NEAR(grad[0], 0.5, tol);
    EXPECT_NEAR(grad[1], -2.0, 1e-15);
    EXPECT_EQ(grad[2], 0.0);  // no stale entry beyond the row
    YLINGR(1, 3, v, u, grad, status);
    EXPECT_NEAR(v, -0.25 + 1.5 * 0.7, tol);
    EXPECT_EQ(grad[1], 0.0);
    // A row longer than the point reads no coordinate beyond it.
    const Vec one = {0.7};
    Vec g1(1, 9.0);
    YLINGR(2, 1, v, one, g1, status);
    EXPECT_NEAR(v, 1.0 + 0.5 * 0.7, tol);
    EXPECT_NEAR(g1[0], 0.5, tol);
  }
  // A shift in probability: PHI(c) = e^L PHI(u1), dc/du1 = e^L phi(u1) / phi(c).
  Yoptns().normalLogSelector = 2;
  const double offset = -0.8;
  table(1.0, 0.0, 1.0, 0.0, 0.0, offset);
  const Vec u = {0.3, 0.0};
  double v = 0.0;
  Vec grad(2, 0.0);
  int status = -1;
  YLINGR(1, 2, v, u, grad, status);
  const double c = Ylintab().shifted;
  EXPECT_NEAR(normalCdf(c), std::exp(offset) * normalCdf(0.3), 1e-13);
  EXPECT_NEAR(v, c, 1e-15);
  EXPECT_NEAR(grad[0], std::exp(offset) * normalDensity(0.3) / normalDensity(c), 1e-12);
}

TEST_F(SystemLinearisedTest, SystemComponentObjectiveAndLinearisation) {
  Yoptns().normalLogSelector = 2;
  Yoptns().largeIntersection = 0;
  table(-1.0, 0.0, -1.0, -3.0, -3.0, 0.0);
  Sycmpt() = SYCMPT{{1, 2}, {1, 2}, {1, 0}, {0, 0}, {0, 0}, {1.0, 2.0}};
  // At |u| = 1 the two branches of the objective meet.
  for (const Vec& u : {Vec{0.6, 0.8}, Vec{std::nextafter(0.6, 0.0), 0.8}}) {
    double f = 0.0;
    Vec g(2), df(2), dg(6, 7.0);
    int status = -1;
    MCNSTR(1, 2, 0, 3, 2, u, f, g, df, dg, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(f, 1.0, 1e-15);
    EXPECT_NEAR(df[0], 1.2, 1e-15);
    EXPECT_NEAR(g[0], -(3.0 - u[0]), 1e-14);  // negated with LARGIN 0
    EXPECT_NEAR(g[1], -(3.0 - u[1]) / 2.0, 1e-14);
    EXPECT_NEAR(dg[0], 1.0, 1e-14);  // row stride mmax = 3
    EXPECT_NEAR(dg[3], 0.0, 1e-14);
    EXPECT_NEAR(dg[4], 0.5, 1e-14);
    EXPECT_EQ(dg[2], 7.0);
  }
  // At the origin the Newton point and the nearest point coincide.
  Vec newton(2), nearest(2), grad(2);
  double g = 0.0, gg = 0.0;
  int status = -1;
  YCMPLN(2, 2, Vec{0.0, 0.0}, g, newton, nearest, grad, gg, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(newton[1], 3.0, 1e-14);
  EXPECT_NEAR(nearest[1], 3.0, 1e-14);
  EXPECT_NEAR(newton[0], 0.0, 1e-14);
  // A row of vanishing gradient leaves the start where it was.
  table(0.0, 0.0, 0.0, 1.0, 1.0, 0.0);
  Vec u = {0.25, -0.5};
  Vec s1(2, 5.0), s2(2, 5.0), s3(2, 5.0);
  YSTNOR(2, 2, u, s1, s2, s3);
  EXPECT_EQ(u, (Vec{0.25, -0.5}));
  YCMPLN(2, 2, u, g, s2, s3, s1, gg, status);
  EXPECT_EQ(status, 2302);
}

// The search on the table: SQP from the nearest point of the first row's
// linearisation, the same joint design point as the model's.
TEST_F(SystemLinearisedTest, SystemComponentSearchOnTheTable) {
  Yoptns().normalLogSelector = 2;
  for (int largin : {0, 1}) {
    SCOPED_TRACE(largin);
    Yoptns().largeIntersection = largin;
    table(-1.0, 0.0, -1.0, -3.0, -3.0, 0.0);
    const Search s = search({1, 2}, largin == 0 ? std::vector<int>{1, 0} : std::vector<int>{2, 2}, 2);
    ASSERT_EQ(s.status, 0) << flatMessages();
    EXPECT_NEAR(std::abs(s.beta), kBeta, 1e-7);
    EXPECT_NEAR(s.u[0], 3.0, 1e-6);
    EXPECT_NEAR(s.u[1], 3.0, 1e-6);
  }
}

// An interrupt during the start on the table ends the search with 11.
TEST_F(SystemLinearisedTest, SystemComponentInterruptedStart) {
  Yoptns().normalLogSelector = 2;
  Yoptns().largeIntersection = 0;
  table(-1.0, 0.0, -1.0, -3.0, -3.0, 0.0);
  setInterruptPoll([] { return true; });
  const Search s = search({1, 2}, {1, 0}, 2);
  setInterruptPoll({});
  EXPECT_EQ(s.status, 11);
}

// Start strategies of the model mode. The events' own start points put X1
// at 3 (E1) and X2 at 2 (E2); their mean is (1.5, 1). The cut set has no
// stored linearisation yet, so the previous solution never applies.
TEST_F(SystemComponentTest, SystemComponentStartPoints) {
  buildIntersection(true);
  const int nu = n();
  struct Case {
    int option, keep, slot;
    double x1, x2;  // NaN: the caller's point kept
  };
  const double kept = std::nan("");
  const std::vector<Case> cases = {{0, 0, 1, 0.0, 0.0},   {0, 1, 1, kept, kept}, {1, 0, 2, 0.0, 0.0},
                                   {1, 1, 2, kept, kept}, {1, 0, 1, 1.5, 1.0},   {2, 0, 1, 0.0, 0.0},
                                   {2, 1, 1, kept, kept}, {3, 0, 1, 1.5, 1.0},   {3, 1, 2, kept, kept}};
  for (int largin : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "FSSTRT " << c.option << " keep " << c.keep << " slot " << c.slot
                                      << " LARGIN " << largin);
      STIOPT("FSSTRT", c.option);
      Vec u(static_cast<std::size_t>(nu), 0.5);
      int status = -1;
      YSTRTP(c.keep, 2, events_, largin, c.slot, 1, nu, u, status);
      EXPECT_EQ(status, 0);
      EXPECT_NEAR(u[static_cast<std::size_t>(at("X1"))], std::isnan(c.x1) ? 0.5 : c.x1, 1e-12);
      EXPECT_NEAR(u[static_cast<std::size_t>(at("X2"))], std::isnan(c.x2) ? 0.5 : c.x2, 1e-12);
    }
  }
  // A component without an event is left out of the mean.
  Vec u(static_cast<std::size_t>(nu), 0.5);
  int status = -1;
  ZSTRCT(3, std::vector<int>{events_[0], 0, 0}, nu, u, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(u[static_cast<std::size_t>(at("X1"))], 3.0, 1e-12);
  EXPECT_NEAR(u[static_cast<std::size_t>(at("X2"))], 0.0, 1e-12);
}

// The previous solution of the cut set laid into its linearisation tables by
// hand: member 1 (slot 2) linearised at point 1, member 2 (slot 1) at point
// 2, with the stored points (1, 2) for slot 1 and (4, 5) for slot 2.
TEST_F(SystemComponentTest, SystemComponentStartFromThePreviousSolution) {
  buildIntersection(true);
  const int nu = n();
  ANPTRB& pb = Anptrb();
  const CTLNWD& w = pb.CTLN;
  ASSERT_GT(w.PCTLIN, 0);
  const int start = IW(pb.CUT.PKMDST);
  IW(w.PLNIDX + start - 1) = 2;
  IW(w.PLNIDX + start) = 1;
  IW(w.PLNCOD + start - 1) = 1;
  IW(w.PLNCOD + start) = 2;
  IW(w.PCTKEA) = 2;
  IW(w.PCTNLP) = 2;
  IW(GPCTAL(1, 1)) = 1;
  IW(GPCTAL(1, 1) + 1) = 0;
  IW(GPCTAL(1, 2)) = 0;
  IW(GPCTAL(1, 2) + 1) = 1;
  int points = 0;
  ASSERT_TRUE(RVEC(2 * nu, points, "TEST STORED POINTS"));
  const Vec slot1 = point(1.0, 2.0), slot2 = point(4.0, 5.0);
  for (int i = 0; i < nu; ++i) {
    RW(points + i) = slot1[static_cast<std::size_t>(i)];
    RW(points + nu + i) = slot2[static_cast<std::size_t>(i)];
  }
  IW(w.PCTLIN + 6) = points;
  struct Case {
    int option, storedType, largin, slot, linpoint;
    double x1, x2;
  };
  const std::vector<Case> cases = {
      {2, 1, 1, 1, 1, 4.0, 5.0},  // point 1 belongs to member 1, in slot 2
      {2, 1, 1, 2, 2, 1.0, 2.0},  // point 2 to member 2, in slot 1
      {2, 1, 1, 2, 1, 0.0, 0.0},  // point 1 is not member 2's: the origin
      {3, 1, 1, 2, 1, 0.0, 0.0},  // computed start, but only for slot 1
      {3, 0, 1, 1, 1, 1.5, 1.0},  // the other intersection method: computed
      {2, 0, 0, 1, 2, 1.0, 2.0},  // small intersection, slot 1: the first stored point
      {2, 0, 0, 2, 2, 1.0, 2.0},  // point 2 is member 2's
      {2, 0, 0, 2, 1, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "FSSTRT " << c.option << " stored " << c.storedType << " LARGIN "
                                    << c.largin << " slot " << c.slot << " point " << c.linpoint);
    STIOPT("FSSTRT", c.option);
    IW(w.PCTTYP) = c.storedType;
    Vec u(static_cast<std::size_t>(nu), 0.5);
    int status = -1;
    YSTRTP(0, 2, events_, c.largin, c.slot, c.linpoint, nu, u, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(u[static_cast<std::size_t>(at("X1"))], c.x1, 1e-12);
    EXPECT_NEAR(u[static_cast<std::size_t>(at("X2"))], c.x2, 1e-12);
  }
}

// Roles 1, 2, 3, 2 reach the optimiser in the order 2, 4, 1, 3 with two
// equalities; the tables are given back when the search ends, also by a
// failure of the method.
TEST_F(SystemComponentTest, SystemComponentEqualitiesFirst) {
  buildIntersection();
  Yoptns().largeIntersection = 1;
  std::vector<int> seenOrder, seenRoles;
  int seenMe = -1;
  const SqpCallback own = searchKindCallbacks().systemComponent;
  searchKindCallbacks().systemComponent = [&](int, int&, int, int me, int, int, double&, std::span<double>,
                                              std::span<double>, std::span<double>, std::span<const double>,
                                              std::span<const bool>, std::span<const bool>, int& status) {
    seenOrder = Sycmpt().order;
    seenRoles = Sycmpt().roles;
    seenMe = me;
    status = 1;
  };
  const Search s = search({events_[0], events_[1], events_[0], events_[1]}, {1, 2, 3, 2}, n());
  searchKindCallbacks().systemComponent = own;
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(seenOrder, (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(seenRoles, (std::vector<int>{1, 2, 3, 2}));
  EXPECT_EQ(seenMe, 2);
  EXPECT_TRUE(Sycmpt().order.empty());
}

// The start on the table printed at debug level 3.
TEST_F(SystemLinearisedTest, SystemComponentStartPrinted) {
  Yoptns().normalLogSelector = 2;
  table(-1.0, 0.0, -1.0, -3.0, -3.0, 0.0);
  STIOPT("STORES", 1);
  STIOPT("DBGSCR", 0);
  STIOPT("DEBUGP", 3);
  STIOPT("SYDBGP", 3);
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  Vec u = {0.0, 0.0}, s1(2), s2(2), s3(2);
  YSTNOR(2, 2, u, s1, s2, s3);
  EXPECT_EQ(u, (Vec{0.0, 3.0}));
  const std::vector<std::string> lines = modeltest::historyLines();
  const auto has = [&](const std::string& line) { return std::ranges::find(lines, line) != lines.end(); };
  EXPECT_TRUE(has("     OUTPUT FROM *YSTNOR* FOR LIMIT-STATE NO.   2"));
  EXPECT_TRUE(has("     THE VECTOR USTART(1,...,NU) WITH NU=   2 IS:"));
}

// With the response-surface method the components are their published
// surfaces, block by event number, in their own scale.
TEST_F(SystemComponentTest, SystemComponentResponseSurfaces) {
  buildIntersection();
  const int nu = n();
  const int nt = (nu + 1) * (nu + 2) / 2;
  const int blocks = std::max(events_[0], events_[1]);
  const RSMSURF saved = Rsmsurf(2);
  int pc = 0, pf = 0;
  ASSERT_TRUE(RVEC(blocks * nt, pc, "TEST RSM 1"));
  ASSERT_TRUE(IVEC(blocks * nt, pf, "TEST RSM 2"));
  for (int i = 0; i < blocks * nt; ++i) {
    RW(pc + i) = 0.0;
    IW(pf + i) = 0;
  }
  // E1's surface: 1 + 2 u_X1 + u_X1^2 (the square's term is (i, i)).
  const int b1 = pc + (events_[0] - 1) * nt;
  const int x1 = at("X1");
  RW(b1) = 1.0;
  RW(b1 + 1 + x1) = 2.0;
  int t = 1 + nu;
  for (int i = 0; i < nu; ++i)
    for (int j = i; j < nu; ++j, ++t)
      if (i == x1 && j == x1) RW(b1 + t) = 1.0;
  // E2's surface: the constant -4.
  RW(pc + (events_[1] - 1) * nt) = -4.0;
  Rsmsurf(2) = RSMSURF{pc, pf};
  STIOPT("OPTMTD", 4);
  Yoptns().largeIntersection = 1;
  Sycmpt() = SYCMPT{{1, 2}, events_, {3, 0}, {0, 0}, {0, 0}, {2.0, 2.0}};
  const Vec u = point(0.5, 7.0);
  Vec g(2, 9.0), dg(static_cast<std::size_t>(2 * nu), 9.0);
  const bool flags[2] = {true, true};
  int status = -1;
  SYOPSL(true, true, 2, flags, flags, 0, nu, u, g, dg, status);
  Rsmsurf(2) = saved;
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(g[0], -(1.0 + 1.0 + 0.25), 1e-14);  // role 3 negates
  EXPECT_NEAR(g[1], -4.0, 1e-14);
  EXPECT_NEAR(dg[static_cast<std::size_t>(2 * x1)], -(2.0 + 1.0), 1e-14);
  EXPECT_NEAR(dg[static_cast<std::size_t>(2 * x1 + 1)], 0.0, 1e-14);
}

// Linear components as hyperplanes beta + alpha·u: X1 > 3 and X2 > 3 are
// 3 - u_X1 and 3 - u_X2. Row 1 of the component table is X2's, row 2 X1's:
// a kind-1 component reads the row of its event number in every routine,
// whatever its place in the tables.
TEST_F(SystemComponentTest, SystemComponentLinearKinds) {
  buildIntersection();
  const int nu = n();
  auto publish = [nu](LINEARTABLE& table, const std::vector<std::string>& variables) {
    int pc = 0, pr = 0;
    ASSERT_TRUE(RVEC(static_cast<int>(variables.size()), pc, "TEST LINEAR 1"));
    ASSERT_TRUE(RVEC(static_cast<int>(variables.size()) * nu, pr, "TEST LINEAR 2"));
    for (std::size_t r = 0; r < variables.size(); ++r) {
      RW(pc + static_cast<int>(r)) = 3.0;
      for (int i = 0; i < nu; ++i) RW(pr + static_cast<int>(r) * nu + i) = i == at(variables[r]) ? -1.0 : 0.0;
    }
    table = LINEARTABLE{pc, pr};
  };
  publish(Cmplst(), {"X2", "X1"});
  publish(Sylntb(), {"X1", "X2"});
  const Vec u = point(1.0, 2.5);
  // Component 1: kind 1, event 2 (X1: 2); component 2: kind 2, row 2 (X2: 0.5).
  Yoptns().largeIntersection = 1;
  Sycmpt() = SYCMPT{{1, 2}, {2, 1}, {3, 3}, {1, 2}, {0, 2}, {4.0, 4.0}};
  Vec g(2, 9.0), dg(static_cast<std::size_t>(2 * nu), 9.0), values(2, 9.0);
  const bool flags[2] = {true, true};
  int status = -1;
  SYCNST(true, true, 2, flags, flags, 0, nu, u, g, dg, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(g[0], -2.0, 1e-14);  // role 3 negates kind 1, no scale
  EXPECT_NEAR(g[1], 0.5, 1e-14);   // but not kind 2
  EXPECT_NEAR(dg[static_cast<std::size_t>(2 * at("X1"))], 1.0, 1e-14);
  EXPECT_NEAR(dg[static_cast<std::size_t>(2 * at("X2") + 1)], -1.0, 1e-14);
  QCONF2(2, nu, u, u, 0.0, values, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(values[0], -2.0, 1e-14);
  EXPECT_NEAR(values[1], 0.5, 1e-14);
  Yoptns().componentSource = 0;
  double f = 0.0;
  Vec df(static_cast<std::size_t>(nu));
  MCNSTR(1, 2, 0, 2, nu, u, f, g, df, dg, status);
  Yoptns().componentSource = 1;
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(g[0], 2.0, 1e-14);  // MCNSTR never applies the role
  EXPECT_NEAR(g[1], 0.5, 1e-14);
  // A search on linear components alone finds the joint design point.
  Yoptns().largeIntersection = 0;
  const Search s = search({2, 0}, {1, 0}, nu, 1.0, {1, 2}, {0, 2});
  ASSERT_EQ(s.status, 0) << flatMessages();
  EXPECT_NEAR(s.beta, kBeta, 1e-7);
  EXPECT_NEAR(s.u[static_cast<std::size_t>(at("X1"))], 3.0, 1e-6);
  EXPECT_NEAR(s.u[static_cast<std::size_t>(at("X2"))], 3.0, 1e-6);
}

}  // namespace syscomp
}  // namespace
}  // namespace kestra
