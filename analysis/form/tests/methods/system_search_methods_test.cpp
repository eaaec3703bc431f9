// The RFCRC and response-surface methods of the system-component search on
// two standard normals X1, X2 with the events X1 > 3 and X2 > 3, built
// through the model store and set up by the engine as their intersection.
// Closed forms: a single component X_i > 3 has its design point at 3 along
// its own axis (beta 3); the two together at (3, 3), beta sqrt(18).
// Both methods search one component only; an intersection is refused with a
// message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/install.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/methods/response_surface_search.hpp"
#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/system_words.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/event_model.hpp"

namespace kestra {
namespace {
namespace sysmethods {

using Vec = std::vector<double>;

class SystemSearchMethodsTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    savedOptions_ = Yoptns();
    installDesignPointSearch();
    normal("X1", 0.0, 1.0);
    normal("X2", 0.0, 1.0);
    single("E1", "X1", ">", 3.0);
    single("E2", "X2", ">", 3.0);
    const int sys = compound("INTERSECTION", "SYS", {"E1", "E2"});
    ASSERT_EQ(setUpRun(sys, 3), 0) << flatMessages();
    Anptrb().CUTNO = 1;
    Anptrb().LINPNT = 1;
    events_ = entries({"E1", "E2"});
    STIOPT("STORES", 1);
    for (const char* name : {"DBGSCR", "SYDBGP", "DEBUGP", "FSSTRT"}) STIOPT(name, 0);
    STIOPT("IGRAD", 1);
    STDOPT("UINC1", 1e-6);
    STDOPT("USPBND", 20.0);
    STDOPT("SQPEPS", 1e-12);
    STIOPT("SQPMIT", 100);
    STIOPT("SQPMFU", 10);
    // The method groups of a model's new settings (the set-up loads only the
    // group of the method chosen then).
    STIOPT("RFCMET", 2);
    STDOPT("RFCEPS", 1e-8);
    STIOPT("RFCMIT", 40);
    STDOPT("RFCRTE", 4.0);
    for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
             {"RSMMET", 2}, {"RSMMIT", 40}, {"RSMPTI", 2}, {"RSMOTW", 2}})
      STIOPT(key, value);
    for (const auto& [key, value] : std::vector<std::pair<const char*, double>>{{"RSMRCO", 0.5},
                                                                                {"RSMEPS", 0.01},
                                                                                {"RSMIDX", 1.0},
                                                                                {"RSMRFC", 3.0},
                                                                                {"RSMMDX", 0.1},
                                                                                {"RSMZLI", 0.01}})
      STDOPT(key, value);
    Yoptns().componentSource = 1;
    Syswords().optmsg = false;
  }
  void TearDown() override {
    Yoptns() = savedOptions_;
    Sycmpt() = SYCMPT{};
    MethodDriversReset();
    eventmodel::EventModelTest::TearDown();
  }

  static int n() { return GTCXNV(2, 0); }
  static std::size_t at(const std::string& name) {
    return static_cast<std::size_t>(GTVVIX(modelchecks::variableNamed(name), 1) - 1);
  }
  static Vec point(double x1, double x2) {
    Vec u(static_cast<std::size_t>(n()), 0.0);
    u[at("X1")] = x1;
    u[at("X2")] = x2;
    return u;
  }

  struct Search {
    double beta = 0.0;
    Vec u, values, gradients, multipliers;
    std::vector<int> active;
    int status = -1;
  };
  // The system search (YBETCU) on components EVENTS with ROLES, each of kind
  // 0 and scale 1, from the origin.
  static Search search(const std::vector<int>& events, const std::vector<int>& roles) {
    const std::size_t m = events.size();
    const std::size_t nu = static_cast<std::size_t>(n());
    const std::vector<int> kinds(m, 0), aux(m, 0);
    const Vec scales(m, 1.0);
    Search s;
    s.u.assign(nu, 0.0);
    s.values.assign(m, 0.0);
    s.gradients.assign(m * nu, 0.0);
    s.multipliers.assign(m, 1.0);
    s.active.assign(m, -1);
    YBETCU(n(), static_cast<int>(m), events, roles, kinds, aux, 1, 1, 0, scales, s.beta, s.u, s.active,
           s.values, s.gradients, s.multipliers, s.status);
    return s;
  }

  std::vector<int> events_;

 private:
  YOPTNS savedOptions_;
};

// Each component alone by both methods and both intersection methods: the
// design point on its own axis at 3, the value 0 and the gradient -1 along
// that axis in the component's own sign (3 - X), active, multiplier 0 for
// RFCRC.
TEST_F(SystemSearchMethodsTest, SystemSearchMethodsOneComponentByRfcrcAndResponseSurface) {
  struct Case {
    int method, largin, role;
  };
  const std::vector<Case> cases = {{3, 0, 1}, {3, 1, 2}, {4, 0, 1}, {4, 1, 2}};
  for (const Case& c : cases) {
    for (std::size_t e = 0; e < 2; ++e) {
      SCOPED_TRACE(testing::Message()
                   << "method " << c.method << " LARGIN " << c.largin << " event " << e + 1);
      STIOPT("OPTMTD", c.method);
      Yoptns().largeIntersection = c.largin;
      const Search s = search({events_[e]}, {c.role});
      ASSERT_EQ(s.status, 0) << flatMessages();
      // The response surface's SQP runs at the fixed accuracy of methods 3
      // and 4: beta is flat across the limit state, so the point may lie a
      // few thousandths off along it while beta agrees to 1e-5.
      const double tolerance = c.method == 3 ? 1e-9 : 1e-5;
      const double pointTolerance = c.method == 3 ? 1e-9 : 5e-3;
      EXPECT_NEAR(std::fabs(s.beta), 3.0, tolerance);
      EXPECT_EQ(s.beta < 0.0, c.largin == 1);
      const Vec expected = e == 0 ? point(3.0, 0.0) : point(0.0, 3.0);
      for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(s.u[i], expected[i], pointTolerance);
      EXPECT_NEAR(s.values[0], 0.0, 1e-5);
      EXPECT_NEAR(s.gradients[at(e == 0 ? "X1" : "X2")], -1.0, 1e-6);
      EXPECT_NEAR(s.gradients[at(e == 0 ? "X2" : "X1")], 0.0, 1e-6);
      EXPECT_EQ(s.active[0], 1);
      if (c.method == 3) {
        EXPECT_EQ(s.multipliers[0], 0.0);
      }
    }
  }
}

// The intersection of the two: SQP and NLPQL find (3, 3), beta sqrt(18);
// RFCRC (status 2) and the response surface (status 1) refuse it with their
// messages and evaluate nothing.
TEST_F(SystemSearchMethodsTest, SystemSearchMethodsIntersectionOfTwoEvents) {
  Yoptns().largeIntersection = 0;
  for (const auto& [key, value] : std::vector<std::pair<const char*, int>>{
           {"NLPMIT", 100}, {"NLPMFU", 10}, {"NLPMET", 1}, {"NLPCVI", 1}, {"NLPBPT", 2}, {"NLPMSO", 1}})
    STIOPT(key, value);
  STDOPT("NLPEPS", 1e-12);
  STDOPT("NLPCVL", 1e-4);
  STDOPT("NLPMSP", 5.0);
  for (int method : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    STIOPT("OPTMTD", method);
    const Search s = search(events_, {1, 0});
    ASSERT_EQ(s.status, 0) << flatMessages();
    EXPECT_NEAR(s.beta, 4.242640687, 1e-6);
    EXPECT_NEAR(s.u[at("X1")], 3.0, 1e-5);
    EXPECT_NEAR(s.u[at("X2")], 3.0, 1e-5);
  }
  struct Refusal {
    int method, status;
    std::string message;
  };
  for (const Refusal& r :
       {Refusal{3, 2,
                "Sorry: The RFCRC method is not available for intersections, unions or conditional events"},
        Refusal{4, 1,
                "Sorry: The RSM method is not available for intersections, unions or conditional events"}}) {
    SCOPED_TRACE(testing::Message() << "method " << r.method);
    STIOPT("OPTMTD", r.method);
    EXPECT_EQ(search(events_, {1, 0}).status, r.status);
    EXPECT_NE(flatMessages().find(r.message), std::string::npos) << flatMessages();
  }
}

// RFCRC directly: the iteration runs on the component's own value, so the
// printed values of a small intersection are 3 - X1 (not negated), and G and
// GRAD come back in the optimisers' sign (X1 - 3 for a small intersection).
// The response surface of the second event is published in the block of its
// event number, where the constraint routines read it, and reproduces 3 - X2.
TEST_F(SystemSearchMethodsTest, SystemSearchMethodsDirectResultsAndPublishedBlock) {
  STIOPT("OPTMTD", 3);
  Yoptns().largeIntersection = 0;
  SYCMPT& t = Sycmpt();
  t = SYCMPT{};
  t.order = {1};
  t.events = {events_[0]};
  t.roles = {1};
  t.kinds = {0};
  t.aux = {0};
  t.scales = {1.0};
  const std::size_t nu = static_cast<std::size_t>(n());
  Vec start(nu, 0.0), lo(nu, -20.0), up(nu, 20.0), u(nu, 0.0), gradient(nu, 0.0), multipliers(1, 1.0);
  std::vector<int> active(1, 0);
  double beta = 0.0, value = 1.0;
  int status = -1;
  YCRCOP(n(), 1, 0, start, lo, up, u, beta, value, gradient, active, multipliers, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(beta, 3.0, 1e-12);
  EXPECT_NEAR(u[at("X1")], 3.0, 1e-12);
  EXPECT_NEAR(value, 0.0, 1e-12);
  EXPECT_NEAR(gradient[at("X1")], 1.0, 1e-12);
  EXPECT_EQ(active[0], 1);
  EXPECT_EQ(multipliers[0], 0.0);

  // The second event alone by the response surface.
  STIOPT("OPTMTD", 4);
  t.events = {events_[1]};
  const int event = events_[1];
  ASSERT_GE(event, 2);
  Vec values(1, 0.0), gradients(nu, 0.0);
  int real = 0, integer = 0;
  GTFRRV(real);
  GTFRIV(integer);
  YRSMOP(n(), 1, 0, start, lo, up, u, beta, values, gradients, active, multipliers, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(beta, 3.0, 1e-5);
  EXPECT_NEAR(u[at("X2")], 3.0, 1e-4);
  // The published surface stays allocated; the block of the event answers
  // the component's own value 3 - X2 at any point.
  for (const Vec& x : {point(0.0, 0.0), point(1.0, -2.0), point(-0.5, 3.5)}) {
    double v = 0.0;
    YRSMCV(event, x, n(), v);
    EXPECT_NEAR(v, 3.0 - x[at("X2")], 1e-9);
  }
  STFRRV(real, "TEST END");
  STFRIV(integer, "TEST END");
}

}  // namespace sysmethods
}  // namespace
}  // namespace kestra
