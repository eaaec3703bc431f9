// Tests of the second derivatives of a limit state by finite differences (in U and along a tangent
// basis), of failed and dealt evaluations, and of the multipliers of active constraints.
#include "analysis/system/second_order/limit_state_curvatures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/second_order/asymptotic_second_order.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/evaluation/point_blocks.hpp"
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

double quadraticAt(int nu, std::span<const double> x) {
  const Quadratic& q = quad();
  double v = q.c;
  for (int i = 0; i < nu; ++i) {
    v += q.b[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    for (int j = 0; j < nu; ++j)
      v += 0.5 * x[static_cast<std::size_t>(i)] * q.a[static_cast<std::size_t>(j * nu + i)] *
           x[static_cast<std::size_t>(j)];
  }
  return v;
}

void quadraticValue(int, int nu, std::span<const double> x, double& fv, int& ist) {
  Quadratic& q = quad();
  ++q.calls;
  q.lastPoint.assign(x.begin(), x.end());
  if (q.calls == q.failAt) {
    ist = q.failStatus;
    return;
  }
  fv = quadraticAt(nu, x);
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
  EXPECT_EQ(curvtest::quad().calls, 1 + 4 * 3 * 3);
  const curvtest::Quadratic& q = curvtest::quad();
  for (int k = 0; k < 9; ++k)
    EXPECT_NEAR(hes[static_cast<std::size_t>(k)], q.a[static_cast<std::size_t>(k)], 1e-9);
  for (int i = 0; i < 3; ++i) {
    double expected = q.b[static_cast<std::size_t>(i)];  // central differences: exact
    for (int j = 0; j < 3; ++j)
      expected += q.a[static_cast<std::size_t>(j * 3 + i)] * entry[static_cast<std::size_t>(j)];
    EXPECT_NEAR(grad[static_cast<std::size_t>(i)], expected, 1e-10);
  }
  // MODE 2: the diagonal only, no mixed points.
  curvtest::quad().calls = 0;
  kestra::YHERO2(2, 1, u, 3, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(curvtest::quad().calls, 1 + 4 * 3);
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
    EXPECT_EQ(curvtest::quad().calls, 5);  // f0, forward and backward at h and h/2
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
  // T an orthonormal 3 by 2 basis: HES = T'AT, evaluations 1 + 4·2².
  const curvtest::Vec u = {0.1, 0.2, 0.3};
  const double s = std::sqrt(0.5);
  const curvtest::Vec t = {s, s, 0.0, 0.0, 0.0, 1.0};
  curvtest::Vec grad(2), hes(4);
  double fv = 0;
  int ier = -1;
  kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  EXPECT_EQ(curvtest::quad().calls, 17);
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

// g = exp(w·u), whose Hessian is w w' g: no longer exact by differences, the
// case of every limit state over non-normal variables. At the step 0.1 the
// setting gives, one-sided mixed differences are off by up to 3% of the
// mixed terms here; the central differences extrapolated from h and h/2 are
// exact to a few parts in 10^7.
TEST_F(SormCurvatures, NonQuadraticToTheFourthPowerOfTheStep) {
  static const curvtest::Vec w = {0.3, -0.5, 0.2};
  const auto expValue = [](int, int nu, std::span<const double> x, double& fv, int& ist) {
    double e = 0.0;
    for (int i = 0; i < nu; ++i) e += w[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    fv = std::exp(e);
    ist = 0;
  };
  kestra::setComponentValue(expValue);
  kestra::STDOPT("UINC2", 0.1);
  curvtest::Vec u = {0.5, 2.0, -0.7};
  const double g = std::exp(0.3 * 0.5 - 0.5 * 2.0 - 0.2 * 0.7);
  curvtest::Vec grad(3), hes(9);
  double fv = 0;
  int ier = -1;
  kestra::YHERO2(1, 1, u, 3, fv, grad, hes, ier);
  ASSERT_EQ(ier, 0);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(grad[i], w[i] * g, 1e-6 * g);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(hes[j * 3 + i], w[i] * w[j] * g, 1e-6 * g);
  }
  // Along a tangent basis the same: T'HT.
  const double s = std::sqrt(0.5);
  const curvtest::Vec t = {s, -s, 0.0, 0.0, 0.0, 1.0};
  const double tw[2] = {s * (0.3 + 0.5), 0.2};
  curvtest::Vec tgrad(2), thes(4);
  kestra::YHERO1(1, u, 3, 2, t, fv, tgrad, thes, ier);
  ASSERT_EQ(ier, 0);
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t r = 0; r < 2; ++r) EXPECT_NEAR(thes[r * 2 + p], tw[p] * tw[r] * g, 1e-6 * g);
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
  // NK = 2: f0 (1), the points along t_1 (2 to 5) and t_2 (6 to 9), the
  // mixed points (10 to 17).
  const Case cases[] = {{1, 1, 9103},  {2, 1, 9104}, {9, 1, 9104}, {10, 1, 9105},
                        {17, 1, 9105}, {3, 11, 11},  {12, 11, 11}, {1, 7, 9103}};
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
  // The evaluation order: f0, the points along each direction, then the
  // mixed ones, (+h, +h) first.
  curvtest::quad() = curvtest::Quadratic{};
  curvtest::quad().failAt = 10;
  curvtest::quad().failStatus = 1;
  const curvtest::Vec u = {0.0, 0.0, 0.0};
  const curvtest::Vec t = {1, 0, 0, 0, 1, 0};
  curvtest::Vec grad(2), hes(4);
  double fv = 0;
  int ier = -1;
  kestra::YHERO1(1, u, 3, 2, t, fv, grad, hes, ier);
  EXPECT_EQ(curvtest::quad().lastPoint,
            (curvtest::Vec{kH, kH, 0.0}));  // the 10th point is the first mixed one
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

// With a dealer the points after U are evaluated elsewhere (here by a dealer
// that evaluates them as another process would, one block, failing the
// chosen point or answering an interrupt): gradient and Hessian bit for bit
// those of the points evaluated in order, a point failed elsewhere evaluated
// here after the point before it (so that the model is the one that point
// leaves), the same status when it fails here too, and the working model
// left by the same last evaluation (the last point evaluated here, once: it
// is never dealt).
TEST_F(SormCurvatures, DealtPointsGiveTheDifferencesOfPointsInOrder) {
  struct Case {
    std::size_t failElsewhere;  // the point (0-based, 0 none) failing elsewhere
    int statusHere;             // its status evaluated here (0 it works)
    bool interrupted;           // the dealer answers an interrupt
    int ier;
  };
  // NK = 2 along T, NU = 3 in U: the points along the directions are 1 to
  // 8 (1 to 12 in U), the mixed ones follow.
  const Case cases[] = {
      {0, 0, false, 0}, {5, 0, false, 0}, {5, 1, false, 9104}, {14, 1, false, 9105}, {0, 11, true, 11}};
  const double s = std::sqrt(0.5);
  const curvtest::Vec t = {s, s, 0.0, 0.0, 0.0, 1.0};
  for (const bool inU : {false, true}) {
    for (const Case& c : cases) {
      const std::size_t width = inU ? 9 : 4;
      struct Result {
        curvtest::Vec grad, hes, last;
        double fv = 0.0;
        int ier = -1;
        int calls = 0;
      };
      const auto run = [&](int failAt) {
        curvtest::quad().calls = 0;
        curvtest::quad().failAt = failAt;
        curvtest::quad().failStatus = c.statusHere;
        Result r;
        r.grad.assign(inU ? 3 : 2, 0.0);
        r.hes.assign(width, 0.0);
        curvtest::Vec u = {0.25, -0.5, 1.0};
        if (inU)
          kestra::YHERO2(1, 4, u, 3, r.fv, r.grad, r.hes, r.ier);
        else
          kestra::YHERO1(4, u, 3, 2, t, r.fv, r.grad, r.hes, r.ier);
        r.last = curvtest::quad().lastPoint;
        r.calls = curvtest::quad().calls;
        return r;
      };
      const Result inOrder = run(c.interrupted       ? 2
                                 : c.statusHere != 0 ? static_cast<int>(c.failElsewhere) + 1
                                                     : 0);
      std::size_t dealt = 0;
      kestra::setPointDealer([&](kestra::PointKind kind, std::size_t inWidth, std::span<const double> in,
                                 std::size_t, std::span<double> out, std::span<int> statuses) {
        EXPECT_EQ(kind, kestra::PointKind::kCurvaturePoint);
        EXPECT_EQ(inWidth, 4u);
        dealt += statuses.size();
        for (std::size_t j = 0; j < statuses.size(); ++j) {
          EXPECT_EQ(in[j * inWidth], 4.0);  // the component
          statuses[j] = c.interrupted ? 11 : j + 1 == c.failElsewhere ? 1 : 0;
          if (statuses[j] == 0) out[j] = curvtest::quadraticAt(3, in.subspan(j * inWidth + 1, 3));
        }
        return c.interrupted ? 11 : 0;
      });
      // Here: U, then the point before the one failed elsewhere, then that
      // one (the first of the block has U before it).
      const Result elsewhere = run(c.statusHere == 0 ? 0 : c.interrupted || c.failElsewhere <= 1 ? 2 : 3);
      kestra::setPointDealer({});
      SCOPED_TRACE(testing::Message() << (inU ? "in U, " : "along T, ") << "failing " << c.failElsewhere);
      EXPECT_EQ(dealt, inU ? 35u : 15u);
      EXPECT_EQ(elsewhere.ier, c.ier);
      EXPECT_EQ(inOrder.ier, c.ier);
      EXPECT_EQ(elsewhere.fv, inOrder.fv);
      EXPECT_EQ(elsewhere.last, inOrder.last);
      if (c.ier == 0) {
        EXPECT_EQ(elsewhere.grad, inOrder.grad);
        EXPECT_EQ(elsewhere.hes, inOrder.hes);
        // U, the point before the one failed elsewhere and that point, the
        // last point.
        EXPECT_EQ(elsewhere.calls, c.failElsewhere != 0 ? 4 : 2);
      }
    }
  }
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
