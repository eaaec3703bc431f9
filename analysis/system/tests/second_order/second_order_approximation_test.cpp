// The second-order correction at a linearisation point against closed forms
// on g = 3 - u2 + 0.05·u1² (Breitung, Hohenbichler, the exact parabolic
// probability and density, mpmath values of gen_second_order_correction.py),
// the Lagrangian curvature of two independent constraints, the variant and
// method choice, the option word put back and every failure status.
//
// The curvature, asymptotic and quadratic-form routines are replaced by
// stand-ins that work exactly on quadratic components: second derivatives
// analytic, multipliers by normal equations, eigenvalues by Jacobi
// rotations, the asymptotic product in closed form and the parabolic
// probability by Simpson's rule on its one-dimensional integral.
#include "analysis/system/second_order/second_order_approximation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/tests/second_order_correction_fixtures.hpp"
#include "analysis/system/tests/second_order_stand_ins.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace {
namespace appxtest {

using namespace kestra;
namespace fx = second_order_correction_fixtures;

std::size_t z(int i) { return static_cast<std::size_t>(i); }

// g(u) = c + b·u + u'·Q·u/2 in NU coordinates (Q column-major).
struct Quadratic {
  double c = 0.0;
  std::vector<double> b;
  std::vector<double> q;
};

struct Stand {
  std::map<int, Quadratic> components;
  int failHernr = 0;       // status YHERNR / YHERO2 answer (0 works)
  int failGakof = 0;       // status YGAKOF answers
  int failEigen = 0;       // status YEIGWT answers
  int failQuadratic = 0;   // status QDRFRM answers
  int lastLg = -1;         // LG of the last YPARQU
  int lastForm = -1;       // FORM of the last QDRFRM
  int lastMode = -1;       // MODE of the last QDRFRM
  int lastHero2Mode = -1;  // MODE of the last YHERO2
  std::vector<double> lastA;
};
Stand& stand() {
  static Stand s;
  return s;
}

using second_order_stand_ins::eigenvalues;
using second_order_stand_ins::phi;
using second_order_stand_ins::Phi;
using second_order_stand_ins::symmetric;

// E[F(beta + sum lambda_j y_j²)] over one standard normal y (at most one
// non-zero lambda), F = PHI(-x) for a probability, phi(x) for a density.
double parabolic(double beta, const std::vector<double>& lambda, bool density) {
  double l = 0.0;
  int nonzero = 0;
  for (double x : lambda)
    if (x != 0.0) {
      l = x;
      ++nonzero;
    }
  EXPECT_LE(nonzero, 1) << "the stand-in integrates one curvature";
  const auto f = [&](double y) {
    const double x = beta + l * y * y;
    return phi(y) * (density ? phi(x) : Phi(-x));
  };
  const int n = 4000;
  const double a = -12.0, h = 24.0 / n;
  double s = f(a) + f(-a);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
  return s * h / 3.0;
}

// NUMERICS false keeps the system's own eigenvalue, asymptotic and
// quadratic-form routines.
void install(bool numerics = true) {
  SecondOrderRoutesReset();
  SecondOrderRoutes r;
  r.YGAKOF = [](int k, int neq, int nu, std::span<const double> amat, std::span<const double>,
                std::span<const double> u0, std::span<double> lambda, int& ier) {
    ier = stand().failGakof;
    if (ier == 0) second_order_stand_ins::multipliers(k, neq, nu, amat, u0, lambda, ier);
  };
  r.YHERNR = [](int icut, std::span<const double> u, int nu, int nk, std::span<const double> t, double& fv,
                std::span<double> grad, std::span<double> hes, int& ier) {
    ier = stand().failHernr;
    if (ier) return;
    const Quadratic& g = stand().components.at(icut);
    fv = g.c;
    std::vector<double> gu(g.b);
    for (int i = 0; i < nu; ++i) {
      fv += g.b[z(i)] * u[z(i)];
      for (int j = 0; j < nu; ++j) {
        fv += 0.5 * u[z(i)] * g.q[z(i + nu * j)] * u[z(j)];
        gu[z(i)] += g.q[z(i + nu * j)] * u[z(j)];
      }
    }
    for (int a = 0; a < nk; ++a) {
      grad[z(a)] = 0.0;
      for (int i = 0; i < nu; ++i) grad[z(a)] += t[z(i + nu * a)] * gu[z(i)];
      for (int b = 0; b < nk; ++b) {
        double s = 0.0;
        for (int i = 0; i < nu; ++i)
          for (int j = 0; j < nu; ++j) s += t[z(i + nu * a)] * g.q[z(i + nu * j)] * t[z(j + nu * b)];
        hes[z(a + nk * b)] = s;
      }
    }
  };
  r.YHERO2 = [](int mode, int icut, std::span<double> u, int nu, double& fv, std::span<double> grad,
                std::span<double> hes, int& ier) {
    stand().lastHero2Mode = mode;
    ier = stand().failHernr;
    if (ier) return;
    const Quadratic& g = stand().components.at(icut);
    fv = g.c;
    for (int i = 0; i < nu; ++i) {
      fv += g.b[z(i)] * u[z(i)];
      grad[z(i)] = g.b[z(i)];
      for (int j = 0; j < nu; ++j) {
        grad[z(i)] += g.q[z(i + nu * j)] * u[z(j)];
        hes[z(i + nu * j)] = mode == 2 && i != j ? 0.0 : g.q[z(i + nu * j)];
      }
    }
  };
  if (!numerics) {
    setSecondOrderRoutes(std::move(r));
    return;
  }
  r.YEIGWT = [](int n, std::span<double> d, std::span<double> e, int& ier) {
    ier = stand().failEigen;
    if (ier) return;
    const std::vector<double> v = eigenvalues(n, symmetric(n, d));
    for (int i = 0; i < n; ++i) e[z(i)] = v[z(i)];
  };
  r.YPARQU = [](int n1, double beta, std::span<double> q, std::span<double> e, double& alogp, double& alogcf,
                int lg, int& ier) {
    stand().lastLg = lg;
    second_order_stand_ins::asymptotic(n1, beta, q, e, alogp, alogcf, lg, ier);
  };
  r.QDRFRM = [](int mode, int form, double beta, int n, std::span<const double> u,
                std::span<const double> alpha, int m, std::span<const double> a, std::span<double> eig,
                double& res, int& ier) {
    Stand& s = stand();
    s.lastForm = form;
    s.lastMode = mode;
    s.lastA.assign(a.begin(), a.begin() + m * m);
    ier = s.failQuadratic;
    if (ier) return;
    std::vector<double> lambda = eigenvalues(m, symmetric(m, a));
    if (form == 1) {
      // The stand-in takes forms whose matrix has no part along alpha:
      // Q = beta - alpha'·u + (u - U)'·A·(u - U) is then parabolic.
      for (int i = 0; i < n; ++i) {
        double s2 = 0.0;
        for (int j = 0; j < n; ++j) s2 += a[z(i + m * j)] * alpha[z(j)];
        EXPECT_NEAR(s2, 0.0, 1e-14);
        EXPECT_NEAR(u[z(i)], beta * alpha[z(i)], 1e-12);
      }
    }
    for (int i = 0; i < m; ++i) eig[z(i)] = lambda[z(i)];
    res = std::log(parabolic(beta, lambda, mode == 2));
  };
  setSecondOrderRoutes(std::move(r));
}

// g = 3 - u2 + 0.05·u1² (component 1); component 2: 3 - u3; component 3 is g
// with its sign reversed; component 4 linear 3 - u2.
void fillComponents(int nu) {
  Stand& s = stand();
  s = Stand{};
  Quadratic g;
  g.c = 3.0;
  g.b.assign(z(nu), 0.0);
  g.b[1] = -1.0;
  g.q.assign(z(nu * nu), 0.0);
  g.q[0] = 0.1;
  s.components[1] = g;
  Quadratic h = g;
  h.b[1] = 0.0;
  h.q[0] = 0.0;
  if (nu >= 3) h.b[2] = -1.0;
  s.components[2] = h;
  Quadratic r = g;
  r.c = -r.c;
  for (double& x : r.b) x = -x;
  for (double& x : r.q) x = -x;
  s.components[3] = r;
  Quadratic l = g;
  l.q[0] = 0.0;
  s.components[4] = l;
}

// Components 1 (g) and 2 (3 - u3) at U = (0, 3, 3): the two constraints are
// independent, so the exact probability is PHI(-3) times g's, and the
// Lagrangian curvature reproduces g's alone.
struct Pair {
  std::vector<double> u = {0.0, 3.0, 3.0};
  std::vector<double> grad = {0.0, -1.0, 0.0, 0.0, 0.0, -1.0};
  std::vector<int> cut = {1, 2};
  std::vector<int> kinds = {1, 1};
  std::vector<double> eig = std::vector<double>(3, -7.0);
  double alogcf = 99.0;
  int info = -1;
  double beta = std::sqrt(18.0);
  void run(int method, int neq = 0) {
    Yoptns().sormVariant = method;
    YAPPRX(2, neq, cut, kinds, u, 3, beta, grad, alogcf, eig, info);
  }
};

class SecondOrderApproximationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MCHINI();
    WkResetUse();
    saved_ = Yoptns();
    Yoptns().componentSource = 1;
    Yoptns().normalLogSelector = 2;
    Yoptns().sormAsymptotic = 1;
    install();
    fillComponents(2);
    GTFRRV(mark_);
  }
  void TearDown() override {
    int now = 0;
    GTFRRV(now);
    EXPECT_EQ(now, mark_) << "the work space is given back";
    Yoptns() = saved_;
    SecondOrderRoutesReset();
  }
  // One constraint (component ICUT, relation KIND) at U = (0, 3).
  double one(int method, int icut = 1, int kind = 1, int neq = 0, int* info = nullptr,
             std::vector<double>* eig = nullptr) {
    Yoptns().sormVariant = method;
    const std::vector<double> u = {0.0, 3.0};
    const std::vector<double> grad = {0.0, -1.0};
    const int cut[1] = {icut};
    const int kinds[1] = {kind};
    std::vector<double> e(2, -7.0);
    double alogcf = 99.0;
    int status = -1;
    YAPPRX(1, neq, cut, kinds, u, 2, 3.0, grad, alogcf, e, status);
    if (info) *info = status;
    if (eig) *eig = e;
    return alogcf;
  }
  YOPTNS saved_;
  int mark_ = 0;
};

}  // namespace appxtest

using SecondOrderApproximation = appxtest::SecondOrderApproximationTest;
namespace fx = second_order_correction_fixtures;

TEST_F(SecondOrderApproximation, OneConstraintMatchesTheClosedForms) {
  struct Case {
    int method, sormas;
    double probability;
  };
  const Case cases[] = {
      {1, 1, fx::kBreitung},  {1, 0, fx::kBreitung},  {2, 1, fx::kHohenbichler}, {2, 0, fx::kHohenbichler},
      {3, 1, fx::kParabolic}, {4, 1, fx::kParabolic}, {5, 1, fx::kParabolic},
  };
  for (const Case& c : cases) {
    kestra::Yoptns().sormAsymptotic = c.sormas;
    int info = -1;
    const double cf = one(c.method, 1, 1, 0, &info);
    EXPECT_EQ(info, 0) << c.method;
    EXPECT_NEAR(cf, std::log(c.probability) - fx::kLnPhiMinus3, 1e-9) << c.method << " " << c.sormas;
    if (c.method <= 2) {
      EXPECT_EQ(appxtest::stand().lastLg, c.sormas) << c.method;
    }
  }
  EXPECT_NEAR(std::exp(fx::kLnPhiMinus3 + one(4)), 1.1689623e-3, 1e-10);
}

TEST_F(SecondOrderApproximation, OneConstraintHandsTheRightFormOn) {
  // Methods 1 and 2: the curvature 0.1 (H over the gradient length).
  std::vector<double> eig;
  one(1, 1, 1, 0, nullptr, &eig);
  EXPECT_NEAR(eig[0], 0.1, 1e-15);
  // Method 3: the full U-space matrix halved in all coordinates, form 1.
  one(3, 1, 1, 0, nullptr, &eig);
  EXPECT_EQ(appxtest::stand().lastForm, 1);
  EXPECT_EQ(appxtest::stand().lastHero2Mode, 1);
  ASSERT_EQ(appxtest::stand().lastA.size(), 4u);
  EXPECT_NEAR(appxtest::stand().lastA[0], 0.05, 1e-15);
  // Methods 4 and 5: the parabolic form of order NU - 1, EIGVEC(NU) = 0.
  for (int method : {4, 5}) {
    one(method, 1, 1, 0, nullptr, &eig);
    EXPECT_EQ(appxtest::stand().lastForm, 2);
    ASSERT_EQ(appxtest::stand().lastA.size(), 1u);
    EXPECT_NEAR(appxtest::stand().lastA[0], 0.05, 1e-15);
    EXPECT_NEAR(eig[0], 0.05, 1e-15);
    EXPECT_EQ(eig[1], 0.0);
  }
  EXPECT_EQ(appxtest::stand().lastHero2Mode, 2);
}

TEST_F(SecondOrderApproximation, DiagonalMethodDropsTheMixedTerms) {
  // g + 0.2·u1·u2: method 5 reads the diagonal only and so gives g's result.
  appxtest::stand().components[1].q[1] = appxtest::stand().components[1].q[2] = 0.2;
  int info = -1;
  EXPECT_NEAR(one(5, 1, 1, 0, &info), std::log(fx::kParabolic) - fx::kLnPhiMinus3, 1e-9);
  EXPECT_EQ(info, 0);
}

TEST_F(SecondOrderApproximation, DiagonalMethodRotatesIntoTheTangentSpace) {
  // Second derivatives diag(0.1, 0.3) and mixed 0.2 (dropped), gradient
  // (-0.6, -0.8): the one tangent t = (0.8, -0.6) up to sign gives
  // A = 0.5·(0.1·0.64 + 0.3·0.36)/1.
  appxtest::Quadratic& g = appxtest::stand().components[1];
  g.q = {0.1, 0.2, 0.2, 0.3};
  kestra::Yoptns().sormVariant = 5;
  const std::vector<double> u = {1.8, 2.4}, grad = {-0.6, -0.8};
  const int cut[1] = {1}, kinds[1] = {1};
  std::vector<double> e(2);
  double alogcf = 99.0;
  int info = -1;
  kestra::YAPPRX(1, 0, cut, kinds, u, 2, 3.0, grad, alogcf, e, info);
  EXPECT_EQ(info, 0);
  ASSERT_EQ(appxtest::stand().lastA.size(), 1u);
  EXPECT_NEAR(appxtest::stand().lastA[0], 0.5 * (0.1 * 0.64 + 0.3 * 0.36), 1e-15);
}

TEST_F(SecondOrderApproximation, ReversedSignGivesTheSameCorrection) {
  for (int method = 1; method <= 5; ++method)
    EXPECT_NEAR(one(method, 3, 3), one(method, 1, 1), 1e-14) << method;
}

TEST_F(SecondOrderApproximation, LinearLimitStateNeedsNoCorrection) {
  for (int method = 1; method <= 5; ++method) EXPECT_NEAR(one(method, 4), 0.0, 1e-9) << method;
}

TEST_F(SecondOrderApproximation, EqualityGivesTheDensityRatio) {
  const double lnphi3 = -0.5 * (9.0 + std::log(2.0 * std::numbers::pi));
  for (int method : {3, 4, 5}) {
    int info = -1;
    EXPECT_NEAR(one(method, 1, 2, 1, &info), std::log(fx::kParabolicDensity) - lnphi3, 1e-9) << method;
    EXPECT_EQ(info, 0);
    EXPECT_EQ(appxtest::stand().lastMode, 2);
  }
}

TEST_F(SecondOrderApproximation, NothingToDoForOneCoordinateOrFirstOrder) {
  kestra::Yoptns().sormVariant = 1;
  const std::vector<double> u = {3.0}, grad = {-1.0};
  const int cut[1] = {1}, kinds[1] = {1};
  std::vector<double> e = {-7.0};
  double alogcf = 99.0;
  int info = -1;
  kestra::YAPPRX(1, 0, cut, kinds, u, 1, 3.0, grad, alogcf, e, info);
  EXPECT_EQ(alogcf, 0.0);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(e[0], -7.0);
  std::vector<double> eig;
  EXPECT_EQ(one(0, 1, 1, 0, &info, &eig), 0.0);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(eig[0], -7.0);
}

TEST_F(SecondOrderApproximation, OneConstraintFailures) {
  struct Case {
    int method;
    int appxtest::Stand::*field;
    int value;
    int info;
  };
  const Case cases[] = {
      {1, &appxtest::Stand::failHernr, 9105, 7011}, {3, &appxtest::Stand::failHernr, 9104, 7011},
      {4, &appxtest::Stand::failHernr, 11, 11},     {5, &appxtest::Stand::failHernr, 11, 11},
      {1, &appxtest::Stand::failEigen, 1111, 1111}, {3, &appxtest::Stand::failQuadratic, 3, 3},
      {4, &appxtest::Stand::failQuadratic, 2, 2},   {4, &appxtest::Stand::failQuadratic, 1, 1},
  };
  for (const Case& c : cases) {
    appxtest::fillComponents(2);
    appxtest::stand().*c.field = c.value;
    int info = -1;
    kestra::testsupport::MessageCapture capture;
    EXPECT_EQ(one(c.method, 1, 1, 0, &info), 0.0) << c.method << " " << c.value;
    EXPECT_EQ(info, c.info) << c.method << " " << c.value;
    // The parabolic form's refusal of a point that is no minimum says why.
    const bool notMinimum = c.field == &appxtest::Stand::failQuadratic && c.value == 2;
    EXPECT_EQ(capture.text().find("1 + beta kappa < 0") != std::string::npos, notMinimum)
        << c.method << " " << c.value;
  }
  // An eigenvalue failure other than the work space falls back to the
  // determinant, with the same result.
  appxtest::fillComponents(2);
  appxtest::stand().failEigen = 9301;
  int info = -1;
  EXPECT_NEAR(one(1, 1, 1, 0, &info), std::log(fx::kBreitung) - fx::kLnPhiMinus3, 1e-12);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(appxtest::stand().lastLg, 0);
  // A curvature below -1/psi: 7017 with eigenvalues, 7018 with the determinant.
  appxtest::fillComponents(2);
  appxtest::stand().components[1].q[0] = -0.5;
  EXPECT_EQ(one(1, 1, 1, 0, &info), 0.0);
  EXPECT_EQ(info, 7017);
  kestra::Yoptns().sormAsymptotic = 0;
  EXPECT_EQ(one(1, 1, 1, 0, &info), 0.0);
  EXPECT_EQ(info, 7018);
  // A zero gradient: no basis.
  kestra::Yoptns().sormVariant = 4;
  const std::vector<double> u = {0.0, 3.0}, grad = {0.0, 0.0};
  const int cut[1] = {1}, kinds[1] = {1};
  std::vector<double> e(2);
  double alogcf = 99.0;
  kestra::YAPPRX(1, 0, cut, kinds, u, 2, 3.0, grad, alogcf, e, info);
  EXPECT_EQ(info, 7010);
  EXPECT_EQ(alogcf, 0.0);
}

TEST_F(SecondOrderApproximation, ResetPutsTheOwnAsymptoticFormulaBack) {
  kestra::SecondOrderRoutesReset();
  kestra::Yoptns().sormVariant = 1;
  std::vector<double> q = {0.1}, e = {0.1};
  double alogp = 0.0, alogcf = 0.0;
  int ier = -1;
  kestra::secondOrderRoutes().YPARQU(1, 3.0, q, e, alogp, alogcf, 1, ier);
  EXPECT_EQ(ier, 0);
  EXPECT_NEAR(alogp, std::log(fx::kBreitung), 1e-10);
}

TEST_F(SecondOrderApproximation, SeveralConstraintsLagrangianCurvature) {
  appxtest::fillComponents(3);
  for (int sormas : {1, 0}) {
    kestra::Yoptns().sormAsymptotic = sormas;
    appxtest::Pair p;
    p.run(1);
    EXPECT_EQ(p.info, 0);
    // psi = beta: 1 + beta·(0.3/beta) = 1.3, Breitung's factor of g.
    EXPECT_NEAR(p.alogcf, std::log(fx::kBreitung) - fx::kLnPhiMinus3, 1e-12) << sormas;
    if (sormas == 1) {
      EXPECT_NEAR(p.eig[0], 0.3 / p.beta, 1e-14);
    }
  }
  appxtest::Pair p;
  p.run(2);
  EXPECT_EQ(p.info, 0);
  const double psi = appxtest::phi(p.beta) / appxtest::Phi(-p.beta);
  EXPECT_NEAR(p.alogcf, -0.5 * std::log(1.0 + psi * 0.3 / p.beta), 1e-12);
}

TEST_F(SecondOrderApproximation, SeveralConstraintsFullExpansionIsParabolic) {
  appxtest::fillComponents(3);
  appxtest::Pair four;
  four.run(4);
  ASSERT_EQ(four.info, 0);
  EXPECT_EQ(appxtest::stand().lastForm, 2);
  EXPECT_NEAR(four.eig[0], 0.15 / four.beta, 1e-14);
  EXPECT_EQ(four.eig[1], 0.0);
  const double lnp = std::log(appxtest::parabolic(four.beta, {0.15 / four.beta}, false));
  EXPECT_NEAR(four.alogcf, lnp - std::log(appxtest::Phi(-four.beta)), 1e-9);
  appxtest::Pair three;
  three.run(3);
  EXPECT_EQ(three.info, 0);
  EXPECT_EQ(three.alogcf, four.alogcf);
  EXPECT_EQ(kestra::Yoptns().sormVariant, 3);
  appxtest::Pair five;
  five.run(5);
  EXPECT_EQ(five.info, 0);
  EXPECT_EQ(five.alogcf, 0.0);
}

TEST_F(SecondOrderApproximation, SeveralConstraintsEdgeCasesAndFailures) {
  appxtest::fillComponents(3);
  // As many constraints as coordinates: no tangent space.
  {
    appxtest::Pair p;
    p.cut = {1, 2, 4};
    p.kinds = {1, 1, 1};
    p.grad = {0.0, -1.0, 0.0, 0.0, 0.0, -1.0, 1.0, 0.0, 0.0};
    p.eig = {5.0, 5.0, 5.0};
    p.info = -1;
    kestra::Yoptns().sormVariant = 1;
    kestra::YAPPRX(3, 0, p.cut, p.kinds, p.u, 3, p.beta, p.grad, p.alogcf, p.eig, p.info);
    EXPECT_EQ(p.info, 0);
    EXPECT_EQ(p.alogcf, 0.0);
    EXPECT_EQ(p.eig, std::vector<double>(3, 0.0));
  }
  struct Case {
    int method;
    int appxtest::Stand::*field;
    int value;
    int info;
  };
  const Case cases[] = {
      {1, &appxtest::Stand::failGakof, 9300, 7005}, {1, &appxtest::Stand::failHernr, 9105, 7006},
      {3, &appxtest::Stand::failHernr, 11, 11},     {1, &appxtest::Stand::failEigen, 1111, 1111},
      {4, &appxtest::Stand::failQuadratic, 3, 3},
  };
  for (const Case& c : cases) {
    appxtest::fillComponents(3);
    appxtest::stand().*c.field = c.value;
    appxtest::Pair p;
    p.run(c.method);
    EXPECT_EQ(p.info, c.info) << c.value;
    EXPECT_EQ(p.alogcf, 0.0) << c.value;
    EXPECT_EQ(kestra::Yoptns().sormVariant, c.method) << "the word is put back";
  }
  // A curvature beyond its limit: 7007 with eigenvalues, 7008 with the
  // determinant.
  appxtest::fillComponents(3);
  appxtest::stand().components[1].q[0] = -0.5;
  for (int sormas : {1, 0}) {
    kestra::Yoptns().sormAsymptotic = sormas;
    appxtest::Pair p;
    p.run(1);
    EXPECT_EQ(p.info, sormas == 1 ? 7007 : 7008);
    EXPECT_EQ(p.alogcf, 0.0);
  }
  // Dependent gradients: no basis.
  appxtest::fillComponents(3);
  appxtest::Pair p;
  p.grad = {0.0, -1.0, 0.0, 0.0, -2.0, 0.0};
  p.run(1);
  EXPECT_EQ(p.info, 7004);
}

TEST_F(SecondOrderApproximation, SystemRowsGoToTheTableVariants) {
  // A component-source word other than 0 or 1 computes nothing: one
  // constraint leaves the outputs alone, several get the zeros of YAPPDX.
  kestra::Yoptns().componentSource = 2;
  int info = -1;
  EXPECT_EQ(one(1, 1, 1, 0, &info), 99.0);
  EXPECT_EQ(info, 0);
  appxtest::fillComponents(3);
  appxtest::Pair p;
  p.run(1);
  EXPECT_EQ(p.info, 0);
  EXPECT_EQ(p.alogcf, 0.0);
  EXPECT_EQ(p.eig, std::vector<double>(3, 0.0));
}

TEST_F(SecondOrderApproximation, OwnNumericsReproduceTheClosedForms) {
  // The curvatures still from the stand-ins, the eigenvalues, the asymptotic
  // formula and the quadratic-form inversion the system's own.
  appxtest::install(false);
  struct Case {
    int method, sormas, neq;
    double value;
    double tolerance;
  };
  const double lnphi3 = -0.5 * (9.0 + std::log(2.0 * std::numbers::pi));
  const Case cases[] = {
      {1, 1, 0, std::log(fx::kBreitung) - fx::kLnPhiMinus3, 1e-10},
      {1, 0, 0, std::log(fx::kBreitung) - fx::kLnPhiMinus3, 1e-10},
      {2, 1, 0, std::log(fx::kHohenbichler) - fx::kLnPhiMinus3, 1e-10},
      {3, 1, 0, std::log(fx::kParabolic) - fx::kLnPhiMinus3, 1e-4},
      {4, 1, 0, std::log(fx::kParabolic) - fx::kLnPhiMinus3, 1e-4},
      {5, 1, 0, std::log(fx::kParabolic) - fx::kLnPhiMinus3, 1e-4},
      {4, 1, 1, std::log(fx::kParabolicDensity) - lnphi3, 1e-4},
  };
  for (const Case& c : cases) {
    kestra::Yoptns().sormAsymptotic = c.sormas;
    int info = -1;
    const double cf = one(c.method, 1, c.neq == 1 ? 2 : 1, c.neq, &info);
    EXPECT_EQ(info, 0) << c.method;
    EXPECT_NEAR(cf, c.value, c.tolerance) << c.method << " " << c.sormas << " " << c.neq;
  }
  // The published value, within the inversion integral's relative 1e-4.
  EXPECT_NEAR(std::exp(fx::kLnPhiMinus3 + one(4)), 1.1689623e-3, 1.2e-7);
  // Two independent constraints: the Lagrangian curvature gives g's Breitung
  // factor.
  appxtest::fillComponents(3);
  appxtest::Pair p;
  p.run(1);
  EXPECT_EQ(p.info, 0);
  EXPECT_NEAR(p.alogcf, std::log(fx::kBreitung) - fx::kLnPhiMinus3, 1e-10);
}

}  // namespace
