// The application functions of evaldl ("Examples" and "PILE"), reached as the
// program reaches them: through the function library's dispatcher with the
// library loaded by dlopen. A table-driven harness checks every function's
// answers, its declared derivatives against central differences and its
// messages for bad arguments; the values are checked against mpmath (the
// generated table beside these tests) and against closed forms.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/function_evaluation.hpp"
#include "functions/function_query.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "plugin/tests/evaldl_test_support.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

constexpr int kExamples = 6;  // the plug-in's sublibrary 1 in the model's numbering
constexpr int kPile = 8;      // the plug-in's sublibrary 3
constexpr double kUnset = -77.0;

using EvaldlApplicationTest = EvaldlLoadedTest;

struct AppAnswer {
  int ians = -9;
  std::string text;
  std::vector<double> values;
  std::vector<double> d1;
  std::vector<int> flags;
};

// One question through the dispatcher; values and derivatives preset to kUnset
// so that an answer left out shows.
AppAnswer appAsk(std::string_view code, int sublib, int funcno, const std::vector<double>& args,
                 std::vector<int> coords = {1}, std::vector<int> list1 = {1}) {
  AppAnswer r;
  const std::size_t nc = std::max<std::size_t>(coords.size(), 1);
  r.values.assign(nc, kUnset);
  r.d1.assign(nc * list1.size(), kUnset);
  r.flags.assign(nc, 7);
  std::vector<double> d2(nc, 0.0);
  std::vector<double> inc(list1.size(), 1.0);
  FUNCQUERY q = oneListQuery(code, sublib, funcno);
  q.coords = coords;
  q.args = args;
  q.list1 = list1;
  q.inc1 = inc;
  FUNCANSWER a;
  a.ians = r.ians;
  a.text.assign(80, ' ');
  a.values = r.values;
  a.d1 = r.d1;
  a.d2 = d2;
  a.flags = r.flags;
  FUNLIBDSP(q, a);
  r.ians = a.ians;
  r.text = std::string(trimBlanks(a.text));
  return r;
}

double appValue(int sublib, int funcno, const std::vector<double>& x) {
  const AppAnswer a = appAsk("FUNCVAL", sublib, funcno, x);
  EXPECT_EQ(a.flags[0], 0) << a.text;
  return a.values[0];
}

std::vector<int> allArguments(std::size_t n) {
  std::vector<int> l(n);
  for (std::size_t i = 0; i < n; ++i) l[i] = static_cast<int>(i + 1);
  return l;
}

bool near(double got, double want, double rel, double abs = 0) {
  return std::fabs(got - want) <= rel * std::fabs(want) + abs;
}

// Rows of the generated table: arguments, then value and derivatives.
struct ReferenceRow {
  std::vector<double> x;
  std::vector<double> expected;
};
struct CreepRow {
  int variant;
  std::vector<double> x;
  double expected;
};

#include "plugin/tests/data/application_references.inc"

const std::vector<ReferenceRow> kCrackRows{CRACK_ROWS};
const std::vector<ReferenceRow> kGivenRows{GIVEN_ROWS};
const std::vector<ReferenceRow> kCrackFunctionRows{CRACKFN_ROWS};
const std::vector<ReferenceRow> kFatigueRows{FATIGUE_ROWS};
const std::vector<ReferenceRow> kDikeRows{DIKE_ROWS};
const std::vector<ReferenceRow> kPileRows{PILE_ROWS};
const std::vector<CreepRow> kCreepRows{CREEP_ROWS};

// Every row's value within REL (relative), with flag 0.
void expectReferenceValues(int sublib, int funcno, const std::vector<ReferenceRow>& rows, double rel) {
  for (const ReferenceRow& r : rows) {
    const AppAnswer a = appAsk("FUNCVAL", sublib, funcno, r.x);
    EXPECT_EQ(a.flags[0], 0) << a.text;
    EXPECT_TRUE(near(a.values[0], r.expected[0], rel, 1e-13)) << a.values[0] << " vs " << r.expected[0];
  }
}

const std::vector<double> kMomentPoint{10, 20, 2, 3, 10, 0.5, 400, 0.002, 0.6, 0.3, 30};
const std::vector<double> kShearPoint{10, 20, 2, 3, 10, 0.5, 400, 0.3, 30, 0.0005, 0.2};
const std::vector<double> kNetworkPoint{1, 2, 3, 4, 5, 6, 7};

// ---- The harness --------------------------------------------------------------------------------

struct AppFunction {
  int sublib;
  int funcno;
  std::string name;
  std::string description;
  int narg;
  int ncoord;
  int gradient;
  std::vector<double> point;
  std::size_t descriptionWidth;
};

const std::vector<AppFunction>& appFunctions() {
  static const std::vector<AppFunction> table{
      {kExamples, 1, "Cent-Crk-Wbl", "Centered Crack, Weibull Stress", 12, 1, 1, kCrackRows[0].x, 40},
      {kExamples, 2, "Network", "Simple network example", 7, 4, 0, kNetworkPoint, 50},
      {kExamples, 3, "Moment", "Moment failure in the Beam example", 11, 1, 0, kMomentPoint, 50},
      {kExamples, 4, "Shear", "Shear failure in the Beam example", 11, 1, 0, kShearPoint, 50},
      {kExamples, 5, "Fatigue", "Fatigue by Wave Loading", 9, 1, 0, kFatigueRows[2].x, 50},
      {kExamples, 6, "DIKE", "Waves overtopping a dike", 21, 1, 0, kDikeRows[0].x, 50},
      {kExamples, 7, "CRENP", "Creep Model Beam", 25, 1, 0, kCreepRows[0].x, 50},
      {kExamples, 8, "CREDF", "Creep Model Beam Deflection", 25, 1, 0, kCreepRows[2].x, 50},
      {kExamples, 9, "Cent-Ck2-Wbl", "Centered Crack, Weibull Stress", 8, 1, 1, kGivenRows[0].x, 40},
      {kExamples, 10, "CrFu-Crk-Wbl", "Crack function. Centered Crack, Weibull Stress", 5, 1, 1,
       kCrackFunctionRows[0].x, 40},
      {kPile, 1, "Pulls", "Static pull-out of pile", 25, 1, 0, kPileRows[0].x, 25},
  };
  return table;
}

TEST_F(EvaldlApplicationTest, HarnessAnswersOfEveryFunction) {
  for (const AppFunction& f : appFunctions()) {
    SCOPED_TRACE(f.name);
    const auto ask = [&](std::string_view code, std::vector<int> coords = {1}, std::vector<int> list = {1}) {
      return appAsk(code, f.sublib, f.funcno, f.point, coords, list);
    };
    EXPECT_EQ(ask("FUNCNAME").text, f.name);
    EXPECT_EQ(ask("FUNCDESC").text, f.description);
    EXPECT_EQ(ask("FUNCTYPE").text, "DUMMY");
    EXPECT_EQ(ask("FUNCGRAD").ians, f.gradient);
    EXPECT_EQ(ask("FUNCNARG").ians, f.narg);
    EXPECT_EQ(ask("FUNCNCOORD").ians, f.ncoord);
    // No function of these sublibraries has options.
    EXPECT_EQ(ask("NOPT").ians, -9);
    std::set<std::string> names;
    for (int k = 1; k <= f.narg; ++k) {
      const std::string name = ask("ARGNAME", {1}, {k}).text;
      const std::string description = ask("ARGDESC", {1}, {k}).text;
      EXPECT_FALSE(name.empty()) << k;
      EXPECT_LE(name.size(), 12U) << k;
      EXPECT_FALSE(description.empty()) << k;
      EXPECT_LE(description.size(), f.descriptionWidth) << k;
      names.insert(name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(f.narg));
    // Numbers beyond the tables get no answer and raise nothing.
    for (int k : {0, f.narg + 1}) {
      const AppAnswer a = ask("ARGNAME", {1}, {k});
      EXPECT_EQ(a.text, "");
      EXPECT_EQ(a.flags[0], 0);
    }
    // The value at the point.
    const AppAnswer v = ask("FUNCVAL");
    EXPECT_EQ(v.flags[0], 0) << v.text;
    EXPECT_TRUE(std::isfinite(v.values[0]));
    // Second derivatives are never answered.
    EXPECT_EQ(ask("D2FUNC").flags[0], 0);
    if (f.gradient == 0) {
      const AppAnswer d = ask("DFUNC", {1}, allArguments(static_cast<std::size_t>(f.narg)));
      EXPECT_EQ(d.flags[0], 0);
      for (double g : d.d1) EXPECT_EQ(g, kUnset);
    }
    // Fewer arguments than the function reads: refused, nothing read beyond them.
    std::vector<double> shorter(f.point.begin(), f.point.end() - 1);
    const AppAnswer s = appAsk("FUNCVAL", f.sublib, f.funcno, shorter);
    EXPECT_EQ(s.flags[0], 1);
    EXPECT_EQ(s.text, f.name + ": needs " + std::to_string(f.narg) + " arguments, " +
                          std::to_string(f.narg - 1) + " given");
    EXPECT_EQ(s.values[0], kUnset);
  }
}

TEST_F(EvaldlApplicationTest, HarnessDerivativesAgainstCentralDifferences) {
  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> factor(0.9, 1.1);
  for (const AppFunction& f : appFunctions()) {
    if (f.gradient == 0) continue;
    SCOPED_TRACE(f.name);
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<double> x = f.point;
      for (double& v : x) v *= factor(random);
      const std::vector<int> list = allArguments(x.size());
      const AppAnswer d = appAsk("DFUNC", f.sublib, f.funcno, x, {1}, list);
      ASSERT_EQ(d.flags[0], 0) << d.text;
      for (std::size_t j = 0; j < x.size(); ++j) {
        const double h = 1e-5 * std::max(std::fabs(x[j]), 1e-3);
        std::vector<double> up = x;
        std::vector<double> down = x;
        up[j] += h;
        down[j] -= h;
        const double difference =
            (appValue(f.sublib, f.funcno, up) - appValue(f.sublib, f.funcno, down)) / (2 * h);
        EXPECT_TRUE(near(d.d1[j], difference, 1e-5, 1e-7))
            << "argument " << j + 1 << ": " << d.d1[j] << " vs " << difference;
      }
    }
  }
}

// ---- Crack growth -------------------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, CrackGrowthAgainstMpmath) {
  // The crack-growth integral stops at a Romberg error estimate of 1e-5, which
  // leaves about 1e-6 of relative error; the other values are exact formulas.
  const auto check = [](int funcno, const std::vector<ReferenceRow>& rows, double tolerance) {
    for (const ReferenceRow& r : rows) {
      const AppAnswer d = appAsk("DFUNC", kExamples, funcno, r.x, {1}, allArguments(r.x.size()));
      ASSERT_EQ(d.flags[0], 0) << d.text;
      EXPECT_TRUE(near(appValue(kExamples, funcno, r.x), r.expected[0], tolerance, 1e-12)) << funcno;
      for (std::size_t j = 0; j < r.x.size(); ++j) {
        EXPECT_TRUE(near(d.d1[j], r.expected[j + 1], tolerance, 1e-12))
            << "function " << funcno << " argument " << j + 1 << ": " << d.d1[j] << " vs "
            << r.expected[j + 1];
      }
    }
  };
  check(1, kCrackRows, 2e-6);
  check(9, kGivenRows, 1e-12);
  check(10, kCrackFunctionRows, 1e-12);
}

TEST_F(EvaldlApplicationTest, CrackGrowthClosedFormWithoutGeometryTerm) {
  // Y1 = 0: the integrand is (pi a)^(-m/2), whose integral is closed.
  std::vector<double> x = kCrackRows[1].x;
  x[10] = 0;
  const double a0 = x[0], a1 = x[1], m = x[6], e = 1 - m / 2;
  const double integral = std::pow(M_PI, -m / 2) * (std::pow(a1, e) - std::pow(a0, e)) / e;
  const double damage =
      std::exp(x[5]) * (x[3] - x[2]) * x[4] * std::exp(m * x[7]) * std::tgamma(1 + m * x[8]);
  EXPECT_NEAR(appValue(kExamples, 1, x), integral - damage, 1e-9 * integral);
  const AppAnswer d = appAsk("DFUNC", kExamples, 1, x, {1}, {10, 12, 1, 2});
  EXPECT_EQ(d.d1[0], 0);  // by W
  EXPECT_EQ(d.d1[1], 0);  // by Y2
  EXPECT_TRUE(near(d.d1[2], -std::pow(M_PI * a0, -m / 2), 1e-14));
  EXPECT_TRUE(near(d.d1[3], std::pow(M_PI * a1, -m / 2), 1e-14));
}

TEST_F(EvaldlApplicationTest, CrackGrowthEdgeCases) {
  // Equal crack sizes: no integral, the value is -D.
  std::vector<double> x = kCrackRows[0].x;
  x[1] = x[0];
  const double damage =
      std::exp(x[5]) * (x[3] - x[2]) * x[4] * std::exp(x[6] * x[7]) * std::tgamma(1 + x[6] * x[8]);
  EXPECT_NEAR(appValue(kExamples, 1, x), -damage, 1e-12 * damage);
  // A derivative right after the value at the same point: D/(t1 - t0) of that
  // evaluation, and the value passed in is left as it was.
  x = kCrackRows[2].x;
  appValue(kExamples, 1, x);
  const AppAnswer d = appAsk("DFUNC", kExamples, 1, x, {1}, {3});
  EXPECT_NEAR(d.d1[0], kCrackRows[2].expected[3], 1e-10 * std::fabs(kCrackRows[2].expected[3]));
  EXPECT_EQ(d.values[0], kUnset);
  // At new arguments the derivative call evaluates and writes the value.
  x[6] *= 1.01;
  EXPECT_NE(appAsk("DFUNC", kExamples, 1, x, {1}, {3}).values[0], kUnset);
  // Equal times: the time derivatives stay finite.
  x = kCrackRows[0].x;
  x[3] = x[2];
  const AppAnswer t = appAsk("DFUNC", kExamples, 1, x, {1}, {3, 4, 5});
  EXPECT_EQ(t.flags[0], 0);
  EXPECT_GT(t.d1[0], 0);
  EXPECT_EQ(t.d1[2], 0);
  // "Cent-Ck2-Wbl": by the integral exactly 1, and a call for that alone
  // leaves the value as passed.
  const AppAnswer g = appAsk("DFUNC", kExamples, 9, kGivenRows[0].x, {1}, {8});
  EXPECT_EQ(g.d1[0], 1.0);
  EXPECT_EQ(g.values[0], kUnset);
  // An argument number the function does not have leaves its place as passed.
  const AppAnswer n = appAsk("DFUNC", kExamples, 9, kGivenRows[0].x, {1}, {9, 1});
  EXPECT_EQ(n.d1[0], kUnset);
  EXPECT_NE(n.d1[1], kUnset);
}

TEST_F(EvaldlApplicationTest, CrackFunctionDerivativeByCrackLengthIsTrue) {
  // The derivative by the crack length is the derivative, not the integrand.
  for (const ReferenceRow& r : kCrackFunctionRows) {
    const AppAnswer d = appAsk("DFUNC", kExamples, 10, r.x, {1}, {1, 2});
    EXPECT_TRUE(near(d.d1[0], r.expected[1], 1e-10)) << d.d1[0] << " vs " << r.expected[1];
    EXPECT_NE(d.d1[0], r.expected[0]);
    EXPECT_TRUE(near(d.d1[1], r.expected[2], 1e-10));  // by m: mode 2 of the integrand
  }
}

TEST_F(EvaldlApplicationTest, CrackGrowthRefusesAGammaWithoutValue) {
  // 1 + m/B = 0: Gamma has no value there; a failure with its message, not a
  // stop of the program.
  std::vector<double> x = kGivenRows[0].x;
  x[4] = -1;
  x[6] = 1;
  const AppAnswer a = appAsk("FUNCVAL", kExamples, 9, x);
  EXPECT_EQ(a.flags[0], 1);
  EXPECT_EQ(a.text, "Cent-Ck2-Wbl: Gamma or psi of 1 + m/B has no value");
  EXPECT_EQ(a.values[0], kUnset);
  // A crack size that is not positive gives no number: a failure, never a value.
  std::vector<double> c = kCrackFunctionRows[0].x;
  c[0] = -0.01;
  const AppAnswer f = appAsk("FUNCVAL", kExamples, 10, c);
  EXPECT_EQ(f.flags[0], 1);
  EXPECT_EQ(f.text, "CrFu-Crk-Wbl: the value is not a number");
}

// ---- Beam, network, fatigue ----------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, BeamValuesAndRefusals) {
  const std::vector<double>& m = kMomentPoint;
  EXPECT_NEAR(
      appValue(kExamples, 3, m),
      0.5 * 400 * 0.002 - 0.6 * 400 * 400 * 0.002 * 0.002 / 0.3 / 30 - ((10 - 2) * 10 + 20 * 3) / 10.0 * 2,
      1e-12);
  const std::vector<double>& s = kShearPoint;
  EXPECT_NEAR(appValue(kExamples, 4, s),
              0.0005 * 400 * 0.5 / 0.2 + 0.2 * std::sqrt(30.0) * 0.3 * 0.5 - ((10 - 2) * 10 + 20 * 3) / 10.0,
              1e-12);
  // A negative concrete strength counts as 0 in the shear capacity.
  std::vector<double> weak = s;
  weak[8] = -5;
  EXPECT_NEAR(appValue(kExamples, 4, weak), 0.0005 * 400 * 0.5 / 0.2 - 14.0, 1e-12);

  struct Refusal {
    int funcno;
    int argument;  // 1-based, set to 0
    const char* message;
  };
  const Refusal refusals[] = {
      {3, 5, "Effective depth is not positive in Moment calculation"},
      {3, 10, "Beam width is not positive in Moment calculation"},
      {3, 11, "Compr. strength is not positive in Moment calculation"},
      {4, 5, "Effective depth is not positive in Shear calculation"},
      {4, 11, "Shear steel spc. is not positive in Shear calculation"},
  };
  for (const Refusal& r : refusals) {
    std::vector<double> x = r.funcno == 3 ? m : s;
    x[static_cast<std::size_t>(r.argument - 1)] = 0;
    const AppAnswer a = appAsk("FUNCVAL", kExamples, r.funcno, x);
    EXPECT_EQ(a.flags[0], 1) << r.message;
    EXPECT_EQ(a.text, r.message);
    EXPECT_EQ(a.values[0], kUnset);
  }
  // The span is checked first, whatever the effective depth.
  std::vector<double> both = m;
  both[4] = 0;
  both[9] = 0;
  EXPECT_EQ(appAsk("FUNCVAL", kExamples, 3, both).text,
            "Effective depth is not positive in Moment calculation");
}

TEST_F(EvaldlApplicationTest, NetworkPaths) {
  const AppAnswer a = appAsk("FUNCVAL", kExamples, 2, kNetworkPoint, {1, 2, 3, 4, 5});
  EXPECT_EQ(a.values[0], 17);
  EXPECT_EQ(a.values[1], 21);
  EXPECT_EQ(a.values[2], 12);
  EXPECT_EQ(a.values[3], 21);
  EXPECT_EQ(a.values[4], kUnset);  // no fifth path
  for (int f : a.flags) EXPECT_EQ(f, 0);
  EXPECT_EQ(appAsk("COORDNAME", kExamples, 2, kNetworkPoint, {4}).text, "Longest");
  EXPECT_EQ(appAsk("COORDDESC", kExamples, 2, kNetworkPoint, {2}).text, "Duration of the path: A-B-E-F-G");
  EXPECT_EQ(appAsk("COORDNAME", kExamples, 2, kNetworkPoint, {5}).text, "");
}

TEST_F(EvaldlApplicationTest, FatigueAgainstMpmathAndClosedForm) {
  expectReferenceValues(kExamples, 5, kFatigueRows, 1e-12);
  // One slope: loga - log10 N - m log10 D - log10(Gamma(m/k + d)/Gamma(d)).
  const std::vector<double>& x = kFatigueRows[0].x;
  const double n = x[0] * 365 * 24 * 3600 / x[1];
  EXPECT_NEAR(appValue(kExamples, 5, x),
              x[5] - std::log10(n) - x[6] * std::log10(x[4]) -
                  std::log10(std::tgamma(x[6] / x[3] + x[2]) / std::tgamma(x[2])),
              1e-12);
  // A slope reduction above 10: the message, flag 1, and the one-slope value.
  std::vector<double> big = kFatigueRows[2].x;
  big[7] = 11;
  std::vector<double> none = big;
  none[7] = 0;
  const AppAnswer a = appAsk("FUNCVAL", kExamples, 5, big);
  EXPECT_EQ(a.flags[0], 1);
  EXPECT_EQ(a.text, "SNFAT argument X(8): Delta        greater than 10");
  EXPECT_NEAR(a.values[0], appValue(kExamples, 5, none), 1e-13);
  // A shape of 0: Gamma has no value; a failure with its message.
  std::vector<double> zero = kFatigueRows[0].x;
  zero[2] = 0;
  const AppAnswer z = appAsk("FUNCVAL", kExamples, 5, zero);
  EXPECT_EQ(z.flags[0], 1);
  EXPECT_EQ(z.text, "Fatigue: Gamma of the shape or of m/k + d has no value");
}

// ---- Dike ----------------------------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, DikeAgainstIndependentValues) {
  expectReferenceValues(kExamples, 6, kDikeRows, 1e-10);
}

TEST_F(EvaldlApplicationTest, DikeWarningsComeBackInTheText) {
  // Gaussian process: no warning.
  EXPECT_EQ(appAsk("FUNCVAL", kExamples, 6, kDikeRows[0].x).text, "");
  // Skewness 1.5 with kurtosis 3: not monotone, Gaussian values used.
  std::vector<double> x = kDikeRows[0].x;
  x[9] = 1.5;
  const AppAnswer m = appAsk("FUNCVAL", kExamples, 6, x);
  EXPECT_EQ(m.flags[0], 0);
  EXPECT_EQ(m.text, "WARNING: SKEWNESS AND KURTOSIS NOT MONOTONE IN HERMI: GAUSSIAN VALUES APPLIED");
  EXPECT_NEAR(m.values[0], kDikeRows[0].expected[0], 1e-10);  // as the Gaussian process
  // Skewness 2 with kurtosis 3: the boundary condition.
  const AppAnswer b = appAsk("FUNCVAL", kExamples, 6, kDikeRows[2].x);
  EXPECT_EQ(b.flags[0], 0);
  EXPECT_EQ(b.text, "WARNING: SKEWNESS AND KURTOSIS OUTSIDE THE LIMIT: BOUNDARY CONDITION APPLIED");
}

TEST_F(EvaldlApplicationTest, DikeWarningGoesToTheMessageLog) {
  int nstars = 5;
  int mstaru = 5;
  ALERTS(0, nstars, mstaru);
  testsupport::MessageCapture capture;
  const int coord[1] = {1};
  double value[1] = {0};
  int flag[1] = {7};
  FUNLIBVAL(kExamples, 6, coord, kDikeRows[0].x, "", value, flag);
  EXPECT_EQ(flag[0], 0);
  EXPECT_TRUE(capture.lines().empty());  // nothing to say
  std::vector<double> x = kDikeRows[0].x;
  x[9] = 1.5;
  FUNLIBVAL(kExamples, 6, coord, x, "", value, flag);
  EXPECT_EQ(flag[0], 0);
  EXPECT_NEAR(value[0], kDikeRows[0].expected[0], 1e-10);
  EXPECT_NE(
      capture.text().find("WARNING: SKEWNESS AND KURTOSIS NOT MONOTONE IN HERMI: GAUSSIAN VALUES APPLIED"),
      std::string::npos)
      << capture.text();
}

TEST_F(EvaldlApplicationTest, DikeStormMaximumThatFailsFailsTheValue) {
  // Phi(u) rounds to 1: the storm maximum has no level; the error is not
  // passed over as a wave height of 0.
  std::vector<double> x = kDikeRows[0].x;
  x[7] = 40;
  const AppAnswer a = appAsk("FUNCVAL", kExamples, 6, x);
  EXPECT_EQ(a.flags[0], 1);
  EXPECT_EQ(a.text, "DIKE: *** ERROR IN PROLON: no storm maximum for this probability");
  EXPECT_EQ(a.values[0], kUnset);
  // A kurtosis below 7/3 that passes the monotonicity test gives no number.
  x = kDikeRows[0].x;
  x[10] = 2;
  const AppAnswer k = appAsk("FUNCVAL", kExamples, 6, x);
  EXPECT_EQ(k.flags[0], 1);
  EXPECT_EQ(k.text, "DIKE: the largest wave height is not a number");
}

// ---- Pile ----------------------------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, PileAgainstIndependentValues) {
  expectReferenceValues(kPile, 1, kPileRows, 1e-11);
  // Soil and pile arguments alone change (the load moments are reused) and back.
  std::vector<double> x = kPileRows[0].x;
  const double first = appValue(kPile, 1, x);
  x[0] += 10;
  const double stronger = appValue(kPile, 1, x);
  EXPECT_NEAR(stronger - first, M_PI * x[19] * x[20] * x[2] * 10, 1e-9 * stronger);
  // f2 alone recomputes the moments and gives the same value.
  x = kPileRows[0].x;
  x[24] = 1.7;
  EXPECT_EQ(appValue(kPile, 1, x), first);
  // Other sea states in between do not disturb a later value.
  appValue(kPile, 1, kPileRows[1].x);
  EXPECT_EQ(appValue(kPile, 1, kPileRows[0].x), first);
}

TEST_F(EvaldlApplicationTest, PileValueThatIsNotANumberSetsTheFlag) {
  // A storm maximum whose outer logarithm has an argument above 1.
  std::vector<double> x = kPileRows[0].x;
  x[5] = 1e-6;  // storm of a few milliseconds
  x[18] = -8;
  const AppAnswer a = appAsk("FUNCVAL", kPile, 1, x);
  EXPECT_EQ(a.flags[0], 1);
  EXPECT_EQ(a.text, "Pulls: the value is not a number");
  EXPECT_EQ(a.values[0], kUnset);
}

// ---- Creep ---------------------------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, CreepAgainstIndependentValues) {
  for (const CreepRow& r : kCreepRows) {
    EXPECT_TRUE(near(appValue(kExamples, 6 + r.variant, r.x), r.expected, 1e-9, 1e-12))
        << r.variant << ": " << appValue(kExamples, 6 + r.variant, r.x) << " vs " << r.expected;
  }
  EXPECT_EQ(appAsk("ARGNAME", kExamples, 7, kCreepRows[0].x, {1}, {25}).text, "Min-pr-force");
  EXPECT_EQ(appAsk("ARGDESC", kExamples, 8, kCreepRows[0].x, {1}, {25}).text, "Deflection");
  // A drying time of 0 gives no number in the system matrix: a failure.
  std::vector<double> x = kCreepRows[0].x;
  x[1] = 0;
  const AppAnswer a = appAsk("FUNCVAL", kExamples, 7, x);
  EXPECT_EQ(a.flags[0], 1);
  EXPECT_EQ(a.text, "CREEP: Error returned by DGECO");
  EXPECT_EQ(a.values[0], kUnset);
}

// ---- Option store --------------------------------------------------------------------------------

TEST_F(EvaldlApplicationTest, OptionStoreChecksEveryIndex) {
  // Hand-overs beyond the store's 100 places are not kept and write nothing
  // outside it (the sanitizer run watches this).
  void* h = dlopen(KESTRA_EVALDL_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(h, nullptr);
  const EvaldlRawEntry e = evaldlRawEntry(h);
  ASSERT_NE(e, nullptr);
  char input[81];
  std::memset(input, ' ', 80);
  input[80] = '\0';
  char text[81];
  std::memcpy(text, input, 81);
  int one = 1, coord = 1, narg = 0, list = 1, ians = 5, flag = 0;
  double d = 0, value = 1.5;
  for (int i : {-3, 0, 100, 101, 5000}) {
    char code[] = "PUTOPTION";
    int type = -3;
    int number = i;
    e(code, &number, &type, input, &one, &coord, &narg, &d, &one, &list, &d, &one, &list, &d, &one, &list, &d,
      &ians, text, &value, &d, &d, &flag);
    EXPECT_EQ(flag, 0);
  }
  char count[] = "PUTNUMNAM";
  int many = 5000, zero = 0;
  e(count, &many, &zero, input, &one, &coord, &narg, &d, &one, &list, &d, &one, &list, &d, &one, &list, &d,
    &ians, text, &value, &d, &d, &flag);
  EXPECT_EQ(flag, 0);
  // Nothing but the entry is exported, the shared numerical routines included.
  EXPECT_EQ(dlsym(h, "_ZN6kestra6DGAMMAEd"), nullptr);
  EXPECT_EQ(dlsym(h, "_ZN6kestra6DISVLPEd"), nullptr);
  dlclose(h);
}

}  // namespace
}  // namespace kestra
