// The objective of the design-point search in closed form and by
// differences, the quadratic response surface, and the single-event callback:
// the scale and sign fixed by the first value, the scaled constraint, the
// forward differences of a gradient-only request, the response surface
// served as published, and failures that leave the optimiser's values alone.
#include "analysis/form/search/search_callbacks.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/methods/response_surface.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "work_areas/interrupt_poll.hpp"

namespace kestra {
namespace {
namespace cbcheck {

// Inside the unit sphere f is |u|^2 with gradient 2u; outside it is 2|u| - 1 with gradient 2u/|u|.
// For (3, 4), |u| = 5 gives f = 9 and gradient (1.2, 1.6). At |u| = 1 both forms give the same
// value and gradient, and the origin gives a zero gradient with no division by |u|.
TEST(SearchCallbacksObjective, SearchCallbacksObjectiveInsideAndOutsideTheUnitSphere) {
  struct Case {
    std::vector<double> u;
    double f;
    std::vector<double> df;
  };
  for (const Case& c : {Case{{0.3, 0.4}, 0.25, {0.6, 0.8}}, Case{{3.0, 4.0}, 9.0, {1.2, 1.6}},
                        Case{{0.6, 0.8}, 1.0, {1.2, 1.6}}, Case{{0.0, 0.0}, 0.0, {0.0, 0.0}}}) {
    // Seeded with -1 so that the zeros expected at the origin must really have been written.
    double f = -1.0;
    std::vector<double> df(2, -1.0);
    OBJVAL(true, true, c.u, 2, f, df);
    EXPECT_NEAR(f, c.f, 1e-15);
    EXPECT_NEAR(df[0], c.df[0], 1e-15);
    EXPECT_NEAR(df[1], c.df[1], 1e-15);
  }
  // Both branches meet at |u| = 1: 2|u| - 1 = |u|^2 = 1.
  const std::vector<double> in = {0.6, 0.8 - 1e-12};
  // The two points lie about 0.8e-12 on either side of the sphere, so the values differ by about
  // 3.2e-12, within the 1e-11 allowed. A jump between the branches would exceed it.
  const std::vector<double> out = {0.6, 0.8 + 1e-12};
  double fin = 0.0;
  double fout = 0.0;
  std::vector<double> none(2);
  OBJVAL(true, false, in, 2, fin, none);
  OBJVAL(true, false, out, 2, fout, none);
  EXPECT_NEAR(fin, fout, 1e-11);
  // Nothing asked, nothing written.
  double f = -3.0;
  std::vector<double> df(2, -3.0);
  OBJVAL(false, false, out, 2, f, df);
  EXPECT_EQ(f, -3.0);
  EXPECT_EQ(df[0], -3.0);
}

TEST(SearchCallbacksObjective, SearchCallbacksQuadraticSurfaceWithDroppedTerms) {
  // b: constant, x1, x2, x1^2, x1 x2, x2^2.
  const std::array<double, 6> b = {1.0, 2.0, -3.0, 0.5, 4.0, -1.5};
  const std::vector<double> u = {0.7, -1.3};
  const double x = u[0];
  const double y = u[1];
  std::array<int, 6> flags = {0, 0, 0, 0, 0, 0};
  double value = 0.0;
  std::vector<double> grad(2, 0.0);
  // With all terms kept, u = (0.7, -1.3) gives the value 0.37 and the gradient (-2.5, 3.7).
  RSQEVL(3, 2, u, 6, b, flags, value, grad);
  EXPECT_NEAR(value, 1.0 + 2.0 * x - 3.0 * y + 0.5 * x * x + 4.0 * x * y - 1.5 * y * y, 1e-14);
  EXPECT_NEAR(grad[0], 2.0 + x + 4.0 * y, 1e-14);
  EXPECT_NEAR(grad[1], -3.0 + 4.0 * x - 3.0 * y, 1e-14);
  // The linear term of x1 and the cross term dropped; flag 2 terms hold 0.
  flags = {0, 1, 0, 0, 1, 2};
  // The terms with flag 1 keep their coefficients 2 and 4 here, so the flag alone must drop them
  // from both value and gradient. What remains is 1 + 3.9 + 0.245 = 5.145, with gradient (0.7,
  // -3).
  const std::array<double, 6> b2 = {1.0, 2.0, -3.0, 0.5, 4.0, 0.0};
  RSQEVL(3, 2, u, 6, b2, flags, value, grad);
  EXPECT_NEAR(value, 1.0 - 3.0 * y + 0.5 * x * x, 1e-14);
  EXPECT_NEAR(grad[0], x, 1e-14);
  EXPECT_NEAR(grad[1], -3.0, 1e-14);
  // Mode 1 leaves the gradient, mode 2 the value.
  std::vector<double> keep(2, 9.0);
  RSQEVL(1, 2, u, 6, b2, flags, value, keep);
  EXPECT_EQ(keep[0], 9.0);
  value = 7.0;
  RSQEVL(2, 2, u, 6, b2, flags, value, keep);
  EXPECT_EQ(value, 7.0);
  EXPECT_NEAR(keep[0], x, 1e-14);
}

// Drives the callback directly, without an optimiser, so each test plays the optimiser's part: it
// holds ncall, f, g and the gradients between calls. The shared scale and sign live in Gbcomn().
class SearchCallbacksTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
    STIOPT("GBOPMT", 1);
    STIOPT("GBGRAD", 2);
  }
  void TearDown() override {
    // The poll is global and one test leaves it requesting an interrupt, so it is cleared here
    // before it can stop later evaluations.
    setInterruptPoll({});
    globalmodel::GlobalEventModelTest::TearDown();
  }
  // One call of the single-event callback at U.
  int call(int mode, int& ncall, std::span<const double> u, double& f, double& g, std::vector<double>& df,
           std::vector<double>& dg) {
    static const bool kOn[1] = {true};
    int status = -1;
    // The single constraint is passed as a span over the caller's g, so the callback both reads
    // the earlier value and writes the new one in place. Mode 0 asks for values, 1 for gradients
    // and 2 for both.
    std::span<double> gs(&g, 1);
    GBFUGRCB(mode, ncall, 1, 1, 1, nu(), f, gs, df, dg, u, kOn, kOn, status);
    return status;
  }
};

// The first value sets the scale: 4 gives 4 and 400 gives 400, while 0.25 and -0.25 both give 0.5.
// A start exactly on the limit state gives 1, which avoids a division by zero. The sign is -1 only
// for the negative start.
TEST_F(SearchCallbacksTest, SearchCallbacksScaleAndSignFromTheFirstValue) {
  struct Case {
    double threshold;  // g(0) = 100 - threshold
    double scale;
    double sign;
  };
  for (const Case& c : {Case{99.75, 0.5, 1.0}, Case{96.0, 4.0, 1.0}, Case{100.0, 1.0, 1.0},
                        Case{100.25, 0.5, -1.0}, Case{-300.0, 400.0, 1.0}}) {
    setThreshold(c.threshold);
    // Neither 123 nor 0 is an expected result, so a first call that failed to set these words
    // would show.
    Gbcomn().scale = 123.0;
    Gbcomn().sign = 0.0;
    const std::vector<double> u = point(0.0, 0.0);
    double f = -1.0;
    double g = 0.0;
    std::vector<double> df(u.size(), 0.0);
    std::vector<double> dg(u.size(), 0.0);
    // A count of 1 marks the first call, the one that fixes scale and sign; success advances it to
    // 2.
    int ncall = 1;
    ASSERT_EQ(call(2, ncall, u, f, g, df, dg), 0) << flatMessages();
    EXPECT_EQ(ncall, 2);
    EXPECT_EQ(Gbcomn().scale, c.scale) << c.threshold;
    EXPECT_EQ(Gbcomn().sign, c.sign) << c.threshold;
    // The constraint is divided by the scale but not multiplied by the sign: threshold 100.25
    // gives -0.25 / 0.5 = -0.5.
    EXPECT_NEAR(g, (100.0 - c.threshold) / c.scale, 1e-12);
    EXPECT_NEAR(dg[static_cast<std::size_t>(rIndex())], 20.0 / c.scale, 1e-4 / c.scale);
    EXPECT_NEAR(dg[static_cast<std::size_t>(sIndex())], -30.0 / c.scale, 1e-4 / c.scale);
    EXPECT_EQ(f, 0.0);
    // A later call keeps the scale.
    const std::vector<double> u2 = point(1.0, 0.0);
    // With threshold 96 the value here is 24 and the kept scale 4 gives 6; a scale taken afresh
    // from this point would not.
    ASSERT_EQ(call(0, ncall, u2, f, g, df, dg), 0);
    EXPECT_EQ(Gbcomn().scale, c.scale);
    EXPECT_NEAR(g, (120.0 - c.threshold) / c.scale, 1e-12);
    EXPECT_EQ(f, 1.0);
  }
}

TEST_F(SearchCallbacksTest, SearchCallbacksForwardDifferencesOfAGradientRequestUseTheUnscaledValue) {
  setThreshold(66.0);  // g = 100 + 2 - 6 - 66 = 30 at u, the scale
  const std::vector<double> u = point(0.1, 0.2);
  double f = 0.0;
  double g = 0.0;
  std::vector<double> df(u.size(), 0.0);
  std::vector<double> dg(u.size(), 0.0);
  int ncall = 1;
  ASSERT_EQ(call(0, ncall, u, f, g, df, dg), 0);
  ASSERT_EQ(Gbcomn().scale, 30.0);
  // Any count past 1 keeps the scale of 30 from being fixed again.
  ncall = 3;
  // On entry g holds the scaled value 1 from the call before. The differences need the unscaled 30
  // as their base value; using 1 would put an error of about 29/h into each component before
  // scaling.
  ASSERT_EQ(call(1, ncall, u, f, g, df, dg), 0);
  EXPECT_NEAR(dg[static_cast<std::size_t>(rIndex())], 20.0 / 30.0, 1e-5);
  EXPECT_NEAR(dg[static_cast<std::size_t>(sIndex())], -30.0 / 30.0, 1e-5);
  // The objective's gradient by the same differences.
  const double h = GTCXIN(1, "UINC1");
  // Within the unit sphere a forward difference of r^2 gives 2r + h, that is 0.2 + h at r = 0.1,
  // so the tolerance has to grow with the increment.
  EXPECT_NEAR(df[static_cast<std::size_t>(rIndex())], 0.2, 2.0 * h);
  EXPECT_NEAR(df[static_cast<std::size_t>(sIndex())], 0.4, 2.0 * h);
  EXPECT_NEAR(g, 1.0, 1e-12);
}

TEST_F(SearchCallbacksTest, SearchCallbacksResponseSurfaceServedAsPublished) {
  STIOPT("GBOPMT", 4);
  ASSERT_EQ(nu(), 2);
  const int nt = rsmTermCount(2);
  RSMSURF& s = Rsmsurf(1);
  // Rsmsurf(1) is shared state and s is a reference into it, so the record is copied here and put
  // back at the end.
  const RSMSURF saved = s;
  ASSERT_TRUE(RVEC(nt, s.coefficients, "TEST SURFACE 1"));
  ASSERT_TRUE(IVEC(nt, s.flags, "TEST SURFACE 2"));
  for (int t = 0; t < nt; ++t) {
    RW(s.coefficients + t) = 0.0;
    IW(s.flags + t) = 0;
  }
  RW(s.coefficients) = 3.0;
  // Linear coefficients follow the constant in the order of the U coordinates, hence 1 + rIndex().
  // The surface is 3 + 2r.
  RW(s.coefficients + 1 + rIndex()) = 2.0;
  Gbcomn().scale = 1.0;
  Gbcomn().sign = -1.0;
  const std::vector<double> u = point(0.5, 0.0);
  double f = 0.0;
  double g = 0.0;
  std::vector<double> df(u.size(), 0.0);
  std::vector<double> dg(u.size(), 0.0);
  int ncall = 1;
  EXPECT_EQ(call(2, ncall, u, f, g, df, dg), 0);
  // At r = 0.5 the surface gives 4, where the model itself would give 110, so the value can only
  // come from the surface. The stored sign of -1 does not turn it.
  EXPECT_DOUBLE_EQ(g, 4.0);
  EXPECT_DOUBLE_EQ(dg[static_cast<std::size_t>(rIndex())], 2.0);
  EXPECT_DOUBLE_EQ(f, 0.25);
  // The search fixed its words itself; the callback leaves them.
  EXPECT_EQ(Gbcomn().scale, 1.0);
  EXPECT_EQ(Gbcomn().sign, -1.0);
  s = saved;
}

TEST_F(SearchCallbacksTest, SearchCallbacksFailureLeavesTheOptimisersValues) {
  const std::vector<double> u = point(0.0, 0.0);
  // Each evaluation now meets an interrupt request, so the first call cannot finish under either
  // gradient option.
  setInterruptPoll([] { return true; });
  for (int option : {1, 2}) {
    STIOPT("GBGRAD", option);
    double f = 0.0;
    double g = 5.0;
    std::vector<double> df(u.size(), 0.0);
    std::vector<double> dg(u.size(), 8.0);
    int ncall = 1;
    // Status 11 is the interrupt's own code, handed on unchanged rather than turned into the 1 of
    // a failed evaluation.
    EXPECT_EQ(call(2, ncall, u, f, g, df, dg), 11) << option;
    EXPECT_EQ(g, 5.0);
    EXPECT_EQ(dg[0], 8.0);
    // The count stays at 1, so a call made after the failure still counts as the first and can fix
    // the scale.
    EXPECT_EQ(ncall, 1);
  }
}

}  // namespace cbcheck
}  // namespace
}  // namespace kestra
