// Further linearisation points of intersections of planes through the
// dispatcher, against integrals of the normal density: a small intersection
// whose second component is inactive at the joint design point and gets a
// further point with the first held on its limit state; a large intersection
// whose second component is removed by the other's linearised domain and
// gets a further joint point in the second pass. Planes are linearised
// exactly, so the multinormal probability of the points found is the
// integral.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/system/first_order/cut_set_linearisation.hpp"
#include "analysis/system/first_order/system_linearisation_area.hpp"
#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace furtherpoints {

// The counts of cut set 1 as the run left them: components of code 1,
// linearised components, linearisation points.
struct Counts {
  int kact = -1, kea = -1, points = -1;
};

class IntersectionLinearisationFurtherPoints : public systemruntest::SystemRunTest {
 protected:
  void afterRun() override {
    counts_ = {GTKACT(1), GTKEAC(1), GTCTNL(1)};
    if (probe_) probe_();
  }
  Counts counts_;
  std::function<void()> probe_;
};

// The integral of phi(x) F(x) over [A, B] by Simpson's rule.
template <class F>
double integral(double a, double b, F f) {
  const int steps = 4000;
  const double h = (b - a) / steps;
  double sum = bvnref::phi(a) * f(a) + bvnref::phi(b) * f(b);
  for (int k = 1; k < steps; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * bvnref::phi(a + k * h) * f(a + k * h);
  return sum * h / 3.0;
}

// A: u1 > 3 and B: u1 + u2 > 0.5: B is inactive at the joint point (3, 0);
// its further point (3, -2.5) holds A on its limit state.
TEST_F(IntersectionLinearisationFurtherPoints, SmallIntersectionWithAFurtherPoint) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("A", "3-a", {"a"}, {"U1"});
  singleEvent("B", "0.5-(a+b)", {"a", "b"}, {"U1", "U2"});
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  probe_ = [] {
    // The further point of B, with the closed-form point and index.
    const int b = 2;
    ASSERT_TRUE(CHCNLI(1, b));
    const std::span<double> u = RWS(GPCNUL(1, b), 2);
    EXPECT_NEAR(u[0], 3.0, 1e-6);
    EXPECT_NEAR(u[1], -2.5, 1e-6);
    EXPECT_NEAR(RW(GPCNBL(1, b)), 0.5 / std::sqrt(2.0), 1e-6);
  };
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  EXPECT_EQ(counts_.kact, 1);
  EXPECT_EQ(counts_.kea, 2);
  EXPECT_EQ(counts_.points, 2);
  const double reference = integral(3.0, 12.0, [](double x) { return bvnref::Phi(x - 0.5); });
  EXPECT_NEAR(std::exp(seen_.first) / reference, 1.0, 1e-4);
}

// C: u1 < 1 and D: u1 + u2 < 0.5, the origin inside both: a large
// intersection. D's own point (0.25, 0.25) lies inside C's linearised domain
// but C's point (1, 0) outside D's, so C is removed and found again in the
// second pass with D held on its limit state, at (1, -0.5).
TEST_F(IntersectionLinearisationFurtherPoints, LargeIntersectionWithASecondPass) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("C", "a-1", {"a"}, {"U1"});
  singleEvent("D", "(a+b)-0.5", {"a", "b"}, {"U1", "U2"});
  const int j = compoundEvent("INTERSECTION", "J", {"C", "D"});
  probe_ = [] {
    const int c = 1;
    ASSERT_TRUE(CHCNLI(1, c));
    const std::span<double> u = RWS(GPCNUL(1, c), 2);
    EXPECT_NEAR(u[0], 1.0, 1e-6);
    EXPECT_NEAR(u[1], -0.5, 1e-6);
  };
  ASSERT_EQ(run("J", j, 3), 0) << flatMessages();
  EXPECT_EQ(counts_.kact, 1);
  EXPECT_EQ(counts_.kea, 2);
  EXPECT_EQ(counts_.points, 2);
  const double reference = integral(-12.0, 1.0, [](double x) { return bvnref::Phi(0.5 - x); });
  EXPECT_NEAR(std::exp(seen_.first) / reference, 1.0, 1e-3);
}

// Calculation method 12 linearises every component by itself first: the
// table of the two events of the run against their closed forms.
TEST_F(IntersectionLinearisationFurtherPoints, ComponentsLinearisedOneByOne) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("A", "3-a", {"a"}, {"U1"});
  singleEvent("B", "0.5-(a+b)", {"a", "b"}, {"U1", "U2"});
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  probe_ = [] {
    int status = -1;
    YLCMPS(2, 2, status);
    ASSERT_EQ(status, 0);
    const COMPONENTTABLE& t = Componenttable();
    const double r = 1.0 / std::sqrt(2.0);
    const double beta[2] = {3.0, 0.5 * r};
    const double alpha[2][2] = {{-1.0, 0.0}, {-r, -r}};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(RW(t.beta + k), beta[k], 1e-6);
      for (int q = 0; q < 2; ++q) {
        EXPECT_NEAR(RW(t.alpha + 2 * k + q), alpha[k][q], 1e-6);
        EXPECT_NEAR(RW(t.u + 2 * k + q), -beta[k] * alpha[k][q], 1e-6);
      }
    }
    Componenttable() = COMPONENTTABLE{};
  };
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
}

}  // namespace furtherpoints
}  // namespace
}  // namespace kestra
