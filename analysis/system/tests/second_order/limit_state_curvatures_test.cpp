#include "analysis/system/second_order/limit_state_curvatures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/second_order/asymptotic_second_order.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/system/tests/second_order/second_order_fixtures.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace {
namespace curvtest {

using namespace kestra;
using Vec = std::vector<double>;

// g(u) = c + b·u + u'Au/2 in three variables with strong mixed terms; the
// evaluation at call FAILAT (counted from 1) answers FAILSTATUS.
struct Quadratic {
  double c = 3.0;
  Vec b = {0.3, -1.0, 0.2};
  Vec a = {0.4, 0.1, -0.2, 0.1, -0.3, 0.25, -0.2, 0.25, 0.6};  // symmetric, column-major
  int calls = 0;
  int failAt = 0;
  int failStatus = 0;
  Vec lastPoint;
};
Quadratic& quad() {
  static Quadratic q;
  return q;
}

void quadraticValue(int, int nu, std::span<const double> x, double& fv, int& ist) {
  Quadratic& q = quad();
  ++q.calls;
  q.lastPoint.assign(x.begin(), x.end());
  if (q.calls == q.failAt) {
    ist = q.failStatus;
    return;
  }
  double v = q.c;
  for (int i = 0; i < nu; ++i) {
    v += q.b[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    for (int j = 0; j < nu; ++j)
      v += 0.5 * x[static_cast<std::size_t>(i)] * q.a[static_cast<std::size_t>(j * nu + i)] *
           x[static_cast<std::size_t>(j)];
  }
  fv = v;
  ist = 0;
}

class CurvatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MCHINI();
    WkResetUse();
    STDOPT("UINC2", kH);
    saved_ = Yoptns();
    Yoptns().componentSource = 1;
    quad() = Quadratic{};
    setComponentValue(quadraticValue);
    GTFRRV(mark_);
  }
  void TearDown() override {
    int after = 0;
    GTFRRV(after);
    EXPECT_EQ(after, mark_);  // the work space comes back
    setComponentValue({});
    Yoptns() = saved_;
  }
  static constexpr double kH = 0.01;
  YOPTNS saved_;
  int mark_ = 0;
};

}  // namespace curvtest

using SormCurvatures = curvtest::CurvatureTest;

TEST_F(SormCurvatures, HessianInUIsExactForAQuadratic) {
  curvtest::Vec u = {0.5, 2.0, -0.7};
  const curvtest::Vec entry = u;
  curvtest::Vec grad(3), hes(9);
  double fv = 0;
  int ier = -1;
  kestra::YHERO2(1, 1, u, 3, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(u, entry);  // restored exactly
  EXPECT_EQ(curvtest::quad().calls, 1 + 2 * 3 + 3);
  const curvtest::Quadratic& q = curvtest::quad();
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(hes[static_cast<std::size_t>(k)], q.a[static_cast<std::size_t>(k)], 1e-9);
  for (int i = 0; i < 3; ++i) {
    double expected = q.b[static_cast<std::size_t>(i)] +
                      0.5 * kH * q.a[static_cast<std::size_t>(4 * i)];  // forward difference
    for (int j = 0; j < 3; ++j)
      expected += q.a[static_cast<std::size_t>(j * 3 + i)] * entry[static_cast<std::size_t>(j)];
    EXPECT_NEAR(grad[static_cast<std::size_t>(i)], expected, 1e-10);
  }
  // MODE 2: the diagonal only, no mixed points.
  curvtest::quad().calls = 0;
  kestra::YHERO2(2, 1, u, 3, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(curvtest::quad().calls, 1 + 2 * 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(hes[static_cast<std::size_t>(j * 3 + i)],
                  i == j ? q.a[static_cast<std::size_t>(4 * i)] : 0.0, 1e-9);
}

TEST_F(SormCurvatures, TangentHessianAndCurvatureSigns) {
  // g = 3 - u2 + c u1^2 at the design point (0, 3), tangent u1, |grad g| = 1:
  // the curvature g''/|grad g| is 2c, 0.1 for the failure side bending away
  // from the origin (c = 0.05) and -0.2 for bending towards it (c = -0.1).
  // Handed to the asymptotic formula it gives the published probabilities.
  struct Case {
    double c;
    double kappa;
    double breitung;
  };
  const Case cases[] = {{0.05, 0.1, second_order_fixtures::kBreitungKappa01},
                        {-0.1, -0.2, second_order_fixtures::kBreitungKappaM02}};
  for (const Case& k : cases) {
    curvtest::quad() = curvtest::Quadratic{};
    curvtest::quad().c = 3.0;
    curvtest::quad().b = {0.0, -1.0, 0.0};
    curvtest::quad().a = {2 * k.c, 0, 0, 0, 0, 0, 0, 0, 0};
    const curvtest::Vec u = {0.0, 3.0, 0.0};
    const curvtest::Vec t = {1.0, 0.0, 0.0};  // NK = 1
    curvtest::Vec grad(1), hes(1);
    double fv = 7;
    int ier = -1;
    kestra::YHERNR(1, u, 3, 1, t, fv, grad, hes, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(curvtest::quad().calls, 3);  // f0, forward, backward
    EXPECT_NEAR(fv, 0.0, 1e-15);
    EXPECT_NEAR(hes[0], k.kappa, 1e-10);
    kestra::Yoptns().sormVariant = 1;
    kestra::Yoptns().normalLogSelector = 2;
    double lp = 0, cf = 0;
    kestra::YPARQU(1, 3.0, hes, hes, lp, cf, 1, ier);
    ASSERT_EQ(ier, 0);
    EXPECT_NEAR(std::exp(lp), k.breitung, 1e-9 * k.breitung);
  }
}

TEST_F(SormCurvatures, FullTangentBasisReproducesTheRotatedHessian) {
  // T an orthonormal 3 by 2 basis: HES = T'AT, evaluations 1 + 2·2 + 1.
  const curvtest::Vec u = {0.1, 0.2, 0.3};
  const double s = std::sqrt(0.5);
  const curvtest::Vec t = {s, s, 0.0, 0.0, 0.0, 1.0};
  curvtest::Vec grad(2), hes(4);
  double fv = 0;
  int ier = -1;
  kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(curvtest::quad().calls, 6);
  const curvtest::Vec& a = curvtest::quad().a;
  for (int p = 0; p < 2; ++p)
    for (int r = 0; r < 2; ++r) {
      double expected = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          expected += t[static_cast<std::size_t>(p * 3 + i)] * a[static_cast<std::size_t>(j * 3 + i)] *
                      t[static_cast<std::size_t>(r * 3 + j)];
      EXPECT_NEAR(hes[static_cast<std::size_t>(r * 2 + p)], expected, 1e-9);
    }
}

TEST_F(SormCurvatures, FullWorkAreaIsAFailure) {
  const kestra::WorkAreasAtInitialCapacity bounded;
  // Without room for its point the routine computes nothing and says so
  // (1111), evaluating nothing; the space is given back by the filler only.
  const curvtest::Vec u = {0.1, 0.2, 0.3};
  const curvtest::Vec t = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
  curvtest::Vec grad(2, 7.0), hes(4, 7.0);
  double fv = 7.0;
  int ier = -1;
  int first = 0;
  kestra::GTFRRV(first);
  int filler = 0;
  ASSERT_TRUE(kestra::RVEC(kestra::WkCaps().realCapacity - first + 1, filler, "FILLER"));
  {
    kestra::testsupport::MessageCapture capture;
    kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
  }
  kestra::STFRRV(first, "FILLER");
  EXPECT_EQ(ier, 1111);
  EXPECT_EQ(curvtest::quad().calls, 0);
}

TEST_F(SormCurvatures, FailedAndInterruptedEvaluations) {
  struct Case {
    int failAt;
    int status;
    int ier;
  };
  // NK = 2: f0 (1), forward points (2, 3), backward point of i = 1 (4), mixed
  // point of i = 2 (5), backward point of i = 2 (6).
  const Case cases[] = {{1, 1, 9103}, {2, 1, 9104}, {4, 1, 9105}, {5, 1, 9105}, {3, 11, 11}, {1, 7, 9103}};
  for (const Case& c : cases) {
    curvtest::quad().calls = 0;
    curvtest::quad().failAt = c.failAt;
    curvtest::quad().failStatus = c.status;
    const curvtest::Vec u = {0.0, 0.0, 0.0};
    const curvtest::Vec t = {1, 0, 0, 0, 1, 0};
    curvtest::Vec grad(2), hes(4);
    double fv = 0;
    int ier = -1;
    kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
    EXPECT_EQ(ier, c.ier) << c.failAt;
    EXPECT_EQ(curvtest::quad().calls, c.failAt);  // returned at the failure
  }
  // The evaluation order: f0, forward points, then per i the mixed points and
  // the backward point.
  curvtest::quad() = curvtest::Quadratic{};
  curvtest::quad().failAt = 5;
  curvtest::quad().failStatus = 1;
  const curvtest::Vec u = {0.0, 0.0, 0.0};
  const curvtest::Vec t = {1, 0, 0, 0, 1, 0};
  curvtest::Vec grad(2), hes(4);
  double fv = 0;
  int ier = -1;
  kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
  EXPECT_EQ(curvtest::quad().lastPoint, (curvtest::Vec{kH, kH, 0.0}));  // the 5th point is the mixed one
  // In U coordinates the point is restored after a failure as well.
  curvtest::quad() = curvtest::Quadratic{};
  curvtest::quad().failAt = 3;
  curvtest::quad().failStatus = 1;
  curvtest::Vec w = {0.25, -0.5, 1.0};
  curvtest::Vec g3(3), h3(9);
  kestra::YHERO2(1, 1, w, 3, fv, g3, h3, ier);
  EXPECT_EQ(ier, 9104);
  EXPECT_EQ(w, (curvtest::Vec{0.25, -0.5, 1.0}));
}

TEST_F(SormCurvatures, SaturatingDivision) {
  const double large = kestra::Mchcon()[kestra::MCHCON::LARGE];
  EXPECT_EQ(kestra::YSFDIV(1.0, 0.0), large);
  EXPECT_EQ(kestra::YSFDIV(-1.0, 0.0), -large);
  EXPECT_EQ(kestra::YSFDIV(0.0, 0.0), 0.0);
  EXPECT_EQ(kestra::YSFDIV(6.0, 3.0), 2.0);
  EXPECT_EQ(kestra::YSFDIV(1e200, -1e-200), -large);  // sign(a)·sign(b)·L
  EXPECT_EQ(kestra::YSFDIV(-1e200, -1e-200), large);
}

TEST_F(SormCurvatures, MultipliersOfActiveConstraints) {
  // Two gradient columns in three variables; U0 = 2 a1 - 0.5 a2 (+ a part
  // outside their span, which the projection drops).
  const curvtest::Vec a = {1.0, 0.0, 0.0, 1.0, 1.0, 0.0};
  curvtest::Vec c(9);
  int ier = -1;
  kestra::YORTHN(3, a, 2, c, ier);
  ASSERT_EQ(ier, 0);
  const curvtest::Vec u0 = {2.0 - 0.5, -0.5, 0.7};
  curvtest::Vec lambda(2);
  kestra::YGAKOF(2, 2, 3, a, c, u0, lambda, ier);  // both equalities: either sign
  ASSERT_EQ(ier, 0);
  EXPECT_NEAR(lambda[0], 2.0, 1e-14);
  EXPECT_NEAR(lambda[1], -0.5, 1e-14);
  // Inequalities: 0.0005 becomes 0; 0.002 is refused, later small ones still zeroed.
  struct Case {
    double l1, l2;
    int ier;
    double out1, out2;
  };
  const Case cases[] = {{-1.0, 0.0005, 0, -1.0, 0.0}, {0.002, 0.0005, 9300, 0.002, 0.0}};
  for (const Case& k : cases) {
    const curvtest::Vec v = {k.l1 + k.l2, k.l2, 0.0};
    kestra::YGAKOF(2, 0, 3, a, c, v, lambda, ier);
    EXPECT_EQ(ier, k.ier);
    EXPECT_NEAR(lambda[0], k.out1, 1e-14);
    EXPECT_NEAR(lambda[1], k.out2, 1e-14);
  }
}

}  // namespace
