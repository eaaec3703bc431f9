// Sensitivities of a directional simulation at a crossing, against closed
// forms. The model: X1 ~ N(1, 2), X2 ~ N(0.5, 0.5) and the function variable G = a - 2 b + k of (X1, X2,
// k = 3), the event G < 0. In U, G = c + a·u with c = mu1 - 2 mu2 + k and
// a = (sigma1, -2 sigma2): linear in U and in every parameter, so the forward
// differences of the routines are exact but for rounding.
//
// Along a direction d the crossing lies at r = -c/(a·d), and the term
// s·Q(r²) of the direction (Q the chi-square tail, NV = 2: Q(x) = exp(-x/2),
// density f(x) = exp(-x/2)/2) changes with a parameter theta by
//   -s·f(r²)·2r·dr/dtheta,  dr/dtheta = -(dc/dtheta + r·da/dtheta·d)/(a·d),
// and with the mean m_i of u_i as with c changed by +a_i: U = m + U0 with U0
// standard, so the limit state in U0 is G(U0 + m).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/simulation/directional/directional_sensitivity.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {
namespace dstest {

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The parameters marked for sensitivity: variable and input value.
struct Marked {
  const char* variable;
  int value;  // 1-based input value
};
constexpr std::array<Marked, 5> kMarked = {{{"X1", 1}, {"X1", 2}, {"X2", 1}, {"X2", 2}, {"G", 3}}};

// Closed form of the linear limit state in U with the parameters THETA
// (mu1, sigma1, mu2, sigma2, k): G = c + a·u.
struct Linear {
  std::array<double, 5> theta{1.0, 2.0, 0.5, 0.5, 3.0};
  double c() const { return theta[0] - 2.0 * theta[2] + theta[4]; }
  std::array<double, 2> a() const { return {theta[1], -2.0 * theta[3]}; }
  // dc/dtheta and da/dtheta of parameter I (0 .. 4).
  double dc(int i) const { return i == 0 ? 1.0 : i == 2 ? -2.0 : i == 4 ? 1.0 : 0.0; }
  std::array<double, 2> da(int i) const {
    if (i == 1) return {1.0, 0.0};
    if (i == 3) return {0.0, -2.0};
    return {0.0, 0.0};
  }
};

double dot(std::array<double, 2> x, std::array<double, 2> y) { return x[0] * y[0] + x[1] * y[1]; }

// d(s·Q(r²))/dtheta for the changes DC, DA along D at the crossing R.
double termDerivative(const Linear& l, std::array<double, 2> d, double r, int s, double dc,
                      std::array<double, 2> da) {
  const double drdt = -(dc + r * dot(da, d)) / dot(l.a(), d);
  const double f = 0.5 * std::exp(-0.5 * r * r);
  return -static_cast<double>(s) * f * 2.0 * r * drdt;
}

class DirectionalSensitivityTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X1", "Normal", "Mean-StD", {1.0, 2.0});
    makeDistribution("X2", "Normal", "Mean-StD", {0.5, 0.5});
    makeFormula("Lin", {"a", "b", "k"}, "a - 2*b + k");
    makeFunctionVariable("G", "Lin", {"X1", "X2", ""}, {0.0, 0.0, 3.0});
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    for (const Marked& m : kMarked) pdPutInt(sens, pdGetIntArray(val, rec(m.variable))[at(m.value - 1)], 1);
    DACHIC("CAL PAR SENS", 2);
    runOn("G");
    ASSERT_EQ(GTCXNV(2, 0), 2);
    npar_ = GTNSEN();
    ASSERT_EQ(npar_, 5);
    for (const Marked& m : kMarked) {
      const int j = GTVPAS(var(m.variable), m.value);
      ASSERT_GE(j, 1);
      ASSERT_LE(j, npar_);
      slot_.push_back(j - 1);
    }
    sign_ = SESIGN(1);
    STIOPT("XFS2DI", 1);
  }

  // A point of U (u1, u2) in the layout of the context's V vector.
  std::vector<double> vPoint(std::array<double, 2> u) const {
    std::vector<double> v(2);
    v[at(GTVVIX(var("X1"), 1) - 1)] = u[0];
    v[at(GTVVIX(var("X2"), 1) - 1)] = u[1];
    return v;
  }
  static int vix(const char* name) { return GTVVIX(var(name), 1) - 1; }

  // The context's Z values at V.
  void evaluateAt(const std::vector<double>& v) {
    std::ranges::copy(v, contextV().begin());
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }

  // Everything a parameter change touches, to compare bit for bit: the
  // input values and computation parameters of X1 and X2, and the number k
  // of G (its other input values are the arguments' current values, which
  // every evaluation writes).
  static std::vector<double> modelState() {
    std::vector<double> all;
    for (const char* name : {"X1", "X2"}) {
      const int n = var(name);
      const std::span<double> in = RWS(GTVPUP(n), GTVNIN(n));
      const std::span<double> cp = RWS(GTVCPP(n), GTVNCP(n));
      all.insert(all.end(), in.begin(), in.end());
      all.insert(all.end(), cp.begin(), cp.end());
    }
    all.push_back(GTVINV(var("G"), 3));
    return all;
  }

  int npar_ = 0;
  std::vector<int> slot_;  // the sensitivity slot of each entry of kMarked
  double sign_ = 1.0;
};

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityParameterDerivativesOfTheLinearLimitState) {
  // dG/dtheta at u* = (0.3, -0.2): 1, u1, -2, -2 u2, 1 for mu1, sigma1, mu2,
  // sigma2 and k.
  const std::array<double, 2> u{0.3, -0.2};
  const std::vector<double> v = vPoint(u);
  evaluateAt(v);
  const std::vector<double> z(contextZ().begin(), contextZ().end());
  const std::vector<double> before = modelState();
  const std::array<double, 5> expected = {1.0, u[0], -2.0, -2.0 * u[1], 1.0};
  std::vector<double> dgdp(at(npar_), -7.0);
  int status = -1;
  DCOADP(1, npar_, 2, v, static_cast<int>(z.size()), z, dgdp, status);
  ASSERT_EQ(status, 0) << flatMessages();
  for (std::size_t i = 0; i < kMarked.size(); ++i) {
    SCOPED_TRACE(std::string(kMarked[i].variable) + " input value " + std::to_string(kMarked[i].value));
    EXPECT_NEAR(dgdp[at(slot_[i])], sign_ * expected[i], 1e-8);
  }
  // The model and the context's values are as before, bit for bit.
  EXPECT_EQ(modelState(), before);
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(contextZ()[i], z[i]) << "Z " << i;
}

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityZDifferencesOfOneInputValue) {
  // DZDPAR with the mean of X1 raised by 0.25: the Z of X1 and of G move by
  // 0.25, the others not; mode 2 gives the differences over the increment,
  // any other mode the raised values themselves.
  const std::vector<double> v = vPoint({0.4, 0.1});
  evaluateAt(v);
  const std::vector<double> z(contextZ().begin(), contextZ().end());
  const std::vector<double> before = modelState();
  const int x1 = var("X1");
  const std::vector<int> list = {x1, var("G")};
  std::vector<double> u = v;
  for (const int mode : {2, 1}) {
    SCOPED_TRACE(mode);
    std::vector<double> result(z.size(), -9.0);
    int status = -1;
    DZDPAR(mode, x1, 1, 0.25, list, u, z, result, status);
    ASSERT_EQ(status, 0) << flatMessages();
    for (std::size_t i = 0; i < z.size(); ++i) {
      const bool moves =
          static_cast<int>(i) + 1 == GTVZIX(x1, 1) || static_cast<int>(i) + 1 == GTVZIX(var("G"), 1);
      const double change = moves ? 0.25 : 0.0;
      if (mode == 2) {
        EXPECT_NEAR(result[i], change / 0.25, 1e-12) << "Z " << i;
      } else {
        EXPECT_NEAR(result[i], z[i] + change, 1e-12) << "Z " << i;
      }
    }
    EXPECT_EQ(modelState(), before);
    EXPECT_EQ(u, v);
  }
}

// Directions of the table: each crosses G = 0 once, at r = -c/(a·d).
struct Crossing {
  std::array<double, 2> d;
  int s;
};

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityOfACrossingAgainstTheClosedForm) {
  const Linear l;
  const double norm = 1.0 / std::sqrt(2.0);
  const Crossing table[] = {
      {{-0.6, 0.8}, 1}, {{-0.6, 0.8}, -1}, {{0.0, 1.0}, 1}, {{-norm, norm}, -1}, {{-1.0, 0.0}, 1}};
  for (const Crossing& c : table) {
    SCOPED_TRACE(std::to_string(c.d[0]) + ", " + std::to_string(c.d[1]) + " s " + std::to_string(c.s));
    const double r = -l.c() / dot(l.a(), c.d);
    ASSERT_GT(r, 0.0);
    std::vector<double> direction = vPoint(c.d);
    const std::vector<double> given = direction;
    std::vector<double> sens(at(npar_), 0.5);
    std::vector<double> means(2, 0.25);
    int status = -1;
    DSSNPT(2, direction, r, 1, 0.0, c.s, npar_, sens, true, means, status);
    ASSERT_EQ(status, 0) << flatMessages();
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double expected = termDerivative(l, c.d, r, c.s, l.dc(i), l.da(i));
      EXPECT_NEAR(sens[at(slot_[at(i)])] - 0.5, expected, 1e-6 * std::abs(expected) + 1e-9);
    }
    const std::array<double, 2> a = l.a();
    EXPECT_NEAR(means[at(vix("X1"))] - 0.25, termDerivative(l, c.d, r, c.s, a[0], {0.0, 0.0}), 1e-7);
    EXPECT_NEAR(means[at(vix("X2"))] - 0.25, termDerivative(l, c.d, r, c.s, a[1], {0.0, 0.0}), 1e-7);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(direction[k], given[k], 1e-15);
  }
}

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityOfTheIndexIsTheEdgeCaseFormula) {
  // With a unit normal and a parameter moving beta alone (k moves c by 1, so
  // beta = c/|a| by 1/|a|): the derivative by beta is -2 r² f(r²) s / beta.
  const Linear l;
  const std::array<double, 2> a = l.a();
  const double length = std::sqrt(dot(a, a));
  const double beta = l.c() / length;
  const std::array<double, 2> d{-0.6, 0.8};
  const double r = -l.c() / dot(a, d);
  std::vector<double> direction = vPoint(d);
  std::vector<double> sens(at(npar_), 0.0);
  std::vector<double> means(2, 0.0);
  int status = -1;
  DSSNPT(2, direction, r, 1, 0.0, 1, npar_, sens, false, means, status);
  ASSERT_EQ(status, 0);
  const double f = 0.5 * std::exp(-0.5 * r * r);
  EXPECT_NEAR(sens[at(slot_[4])] * length, -2.0 * r * r * f / beta, 1e-7);
  EXPECT_EQ(means, std::vector<double>(2, 0.0));
}

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityAddsNothingWhenNothingIsAsked) {
  // Nothing asked, or a crossing at r = 0: no evaluation, no change.
  std::vector<double> direction = vPoint({-0.6, 0.8});
  const std::vector<double> given = direction;
  std::vector<double> sens(at(npar_), 1.5);
  std::vector<double> means(2, 2.5);
  struct Case {
    int npar;
    bool important;
    double r;
  };
  for (const Case c : {Case{0, false, 2.0}, Case{-1, false, 2.0}, Case{npar_, true, 0.0}}) {
    int status = -1;
    DSSNPT(2, direction, c.r, 1, 0.0, 1, c.npar, sens, c.important, means, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(direction, given);
    EXPECT_EQ(sens, std::vector<double>(at(npar_), 1.5));
    EXPECT_EQ(means, std::vector<double>(2, 2.5));
  }
  // Without parameters only the mean derivatives are formed.
  int status = -1;
  DSSNPT(2, direction, 2.0, 1, 0.0, 1, 0, sens, true, means, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sens, std::vector<double>(at(npar_), 1.5));
  EXPECT_NE(means[at(vix("X1"))], 2.5);
}

TEST_F(DirectionalSensitivityTest, DirectionalSensitivityInterruptedGradientStopsTheCrossing) {
  // An interrupt during the gradient's evaluations ends the crossing with
  // status 11: nothing is added from an unset value, and the direction and
  // the context's values are as before.
  const Linear l;
  const std::array<double, 2> d{-0.6, 0.8};
  const double r = -l.c() / dot(l.a(), d);
  std::vector<double> point = vPoint({r * d[0], r * d[1]});
  int polls = 0;
  setInterruptPoll([&polls] {
    ++polls;
    return false;
  });
  double g = 0.0;
  int status = -1;
  YCMPV1(1, 2, point, g, status);
  ASSERT_EQ(status, 0);
  const int perEvaluation = polls;
  ASSERT_GE(perEvaluation, 1);
  // The value at the crossing passes; the first step of the gradient is
  // interrupted.
  polls = 0;
  setInterruptPoll([&polls, perEvaluation] { return ++polls > perEvaluation; });
  const std::vector<double> z(contextZ().begin(), contextZ().end());
  std::vector<double> direction = vPoint(d);
  const std::vector<double> given = direction;
  std::vector<double> sens(at(npar_), 0.5);
  std::vector<double> means(2, 0.25);
  DSSNPT(2, direction, r, 1, 0.0, 1, npar_, sens, true, means, status);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(sens, std::vector<double>(at(npar_), 0.5));
  EXPECT_EQ(means, std::vector<double>(2, 0.25));
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(direction[k], given[k], 1e-15);
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_EQ(contextZ()[i], z[i]) << "Z " << i;
}

// X1 and X2 correlated (0.3): a joint variable holds the coefficient and the
// coordinates' input values, and the coordinates' own records hold theirs.
class DirectionalSensitivityJointTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    const int x1 = makeDistribution("X1", "Normal", "Mean-StD", {1.0, 2.0});
    const int x2 = makeDistribution("X2", "Normal", "Mean-StD", {0.5, 0.5});
    correlate(x1, x2, 0.3);
    makeFormula("Lin", {"a", "b", "k"}, "a - 2*b + k");
    makeFunctionVariable("G", "Lin", {"X1", "X2", ""}, {0.0, 0.0, 3.0});
    runOn("G");
    for (int v = 1; v <= Anptrb().NVAR; ++v)
      if (GTVTYP(v) == VARKIND::DISTRIBUTION && GTVREF(v) == kJointDistribution) joint_ = v;
  }
  // The input values and computation parameters of the joint variable and
  // its coordinates.
  std::vector<double> jointState() const {
    std::vector<double> all;
    int first = 0, last = 0, count = 0;
    GTVMRG(joint_, first, last, count);
    std::vector<int> owners{joint_};
    for (int c = first; c < first + count; ++c) owners.push_back(c);
    for (const int n : owners) {
      const std::span<double> in = RWS(GTVPUP(n), GTVNIN(n));
      const std::span<double> cp = RWS(GTVCPP(n), GTVNCP(n));
      all.insert(all.end(), in.begin(), in.end());
      all.insert(all.end(), cp.begin(), cp.end());
    }
    return all;
  }
  int joint_ = 0;
};

TEST_F(DirectionalSensitivityJointTest, DirectionalSensitivityJointVariableKeptAndRestored) {
  ASSERT_GT(joint_, 0);
  ASSERT_EQ(GTVNIN(joint_), 5);  // the coefficient, then the two means and deviations
  // At u = 0 the mean of X1 (input value 2) moves X1 and G by the increment
  // and X2 not at all; the coefficient (input value 1) moves X2 through the
  // correlation's factor, X2 = 0.5 + 0.5·(rho·u1 + sqrt(1 - rho²)·u2), by 0
  // at u = 0.
  const std::vector<double> v(2, 0.0);
  std::ranges::copy(v, contextV().begin());
  ASSERT_EQ(evaluate(), 0) << flatMessages();
  const std::vector<double> z(contextZ().begin(), contextZ().end());
  const std::vector<double> before = jointState();
  const std::span<const int> list = IWS(GTVPDL(var("G")), GTVNPD(var("G")) + 1);
  std::vector<double> u = v;
  std::vector<double> result(z.size(), 0.0);
  int status = -1;
  DZDPAR(2, joint_, 2, 0.125, list, u, z, result, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(result[at(GTVZIX(var("X1"), 1) - 1)], 1.0, 1e-12);
  EXPECT_NEAR(result[at(GTVZIX(var("X2"), 1) - 1)], 0.0, 1e-12);
  EXPECT_NEAR(result[at(GTVZIX(var("G"), 1) - 1)], 1.0, 1e-12);
  EXPECT_EQ(jointState(), before);
  DZDPAR(2, joint_, 1, 0.125, list, u, z, result, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(result[at(GTVZIX(var("X2"), 1) - 1)], 0.0, 1e-12);
  EXPECT_EQ(jointState(), before);
}

// The directional-simulation estimate of the parabolic limit state
// G = 3 - b + 0.05·a² (a = X1 ~ N(0, sigma1), b = X2 ~ N(mu, 1)), in U
// 3 - mu - u2 + 0.05·sigma1²·u1², over a fixed set of directions (common
// random numbers: the same directions at every parameter value). Along d the
// failure domain lies between the roots r1 < r2 of the quadratic in r, so a
// direction contributes Q(r1²) - Q(r2²) (Q(x) = exp(-x/2) for NV = 2).
struct ParabolaRoots {
  int count = 0;
  double r[2] = {0.0, 0.0};
};
ParabolaRoots parabolaRoots(double mu, double sigma1, std::array<double, 2> d) {
  ParabolaRoots roots;
  const double a = 0.05 * sigma1 * sigma1 * d[0] * d[0];
  const double c = 3.0 - mu;
  if (a == 0.0) {
    if (d[1] > 0.0) roots.r[roots.count++] = c / d[1];
    return roots;
  }
  const double disc = d[1] * d[1] - 4.0 * a * c;
  if (disc <= 0.0 || d[1] <= 0.0) return roots;
  const double q = 0.5 * (d[1] + std::sqrt(disc));
  roots.r[0] = c / q;
  roots.r[1] = q / a;
  roots.count = 2;
  return roots;
}
std::vector<std::array<double, 2>> directionSet(int n) {
  std::vector<std::array<double, 2>> set;
  for (int k = 0; k < n; ++k) {
    const double t = 2.0 * M_PI * (k + 0.37) / n;
    set.push_back({std::cos(t), std::sin(t)});
  }
  return set;
}
double parabolaEstimate(double mu, double sigma1, const std::vector<std::array<double, 2>>& set) {
  double sum = 0.0;
  for (const auto& d : set) {
    const ParabolaRoots roots = parabolaRoots(mu, sigma1, d);
    for (int i = 0; i < roots.count; ++i)
      sum += (i == 0 ? 1.0 : -1.0) * std::exp(-0.5 * roots.r[i] * roots.r[i]);
  }
  return sum / static_cast<double>(set.size());
}

class DirectionalSensitivityCrnTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X1", "Normal", "Mean-StD", {0.0, 1.0});
    makeDistribution("X2", "Normal", "Mean-StD", {0.0, 1.0});
    makeFormula("Par", {"a", "b"}, "3 - b + 0.05*a*a");
    makeFunctionVariable("G", "Par", {"X1", "X2"});
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    pdPutInt(sens, pdGetIntArray(val, rec("X2"))[0], 1);
    pdPutInt(sens, pdGetIntArray(val, rec("X1"))[1], 1);
    DACHIC("CAL PAR SENS", 2);
    runOn("G");
    ASSERT_EQ(GTNSEN(), 2);
    mu_ = GTVPAS(var("X2"), 1) - 1;
    sigma_ = GTVPAS(var("X1"), 2) - 1;
    // Gradients in U by a step small enough that its truncation error is
    // far below the tolerance.
    STDOPT("UINC1", 1e-6);
  }
  std::vector<double> vPoint(std::array<double, 2> u) const {
    std::vector<double> v(2);
    v[at(GTVVIX(var("X1"), 1) - 1)] = u[0];
    v[at(GTVVIX(var("X2"), 1) - 1)] = u[1];
    return v;
  }
  int mu_ = 0;
  int sigma_ = 0;
};

TEST_F(DirectionalSensitivityCrnTest, DirectionalSensitivityAgainstDifferencesOfTheEstimate) {
  // The simulated sensitivities, summed over every crossing of every
  // direction, against central differences of the whole estimate with the
  // same directions at p + h and p - h.
  const std::vector<std::array<double, 2>> set = directionSet(40);
  std::vector<double> sens(2, 0.0);
  std::vector<double> means(2, 0.0);
  int crossings = 0;
  for (const auto& d : set) {
    const ParabolaRoots roots = parabolaRoots(0.0, 1.0, d);
    for (int i = 0; i < roots.count; ++i) {
      std::vector<double> direction = vPoint(d);
      int status = -1;
      DSSNPT(2, direction, roots.r[i], 1, 0.0, i == 0 ? 1 : -1, 2, sens, true, means, status);
      ASSERT_EQ(status, 0) << flatMessages();
      ++crossings;
    }
  }
  ASSERT_GE(crossings, 10);
  const double n = static_cast<double>(set.size());
  const double h = 1e-4;
  const double dmu = (parabolaEstimate(h, 1.0, set) - parabolaEstimate(-h, 1.0, set)) / (2.0 * h);
  const double dsigma =
      (parabolaEstimate(0.0, 1.0 + h, set) - parabolaEstimate(0.0, 1.0 - h, set)) / (2.0 * h);
  EXPECT_NEAR(sens[at(mu_)] / n, dmu, 1e-4 * std::abs(dmu));
  EXPECT_NEAR(sens[at(sigma_)] / n, dsigma, 2e-3 * std::abs(dsigma));
  // A mean m2 of u2 moves the limit state as mu does.
  EXPECT_NEAR(means[at(GTVVIX(var("X2"), 1) - 1)] / n, dmu, 1e-4 * std::abs(dmu));
}

}  // namespace dstest
}  // namespace
}  // namespace kestra
