// The special-functions sublibrary: values and derivatives against mpmath,
// the second derivatives of the error functions against central differences,
// and the texts of the statuses of the numerical library.
#include "functions/sublibraries/special_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/tests/library_harness.hpp"
#include "functions/tests/library_reference.hpp"

namespace kestra {
namespace {

using libtest::ask;
using libtest::kUntouched;
using libtest::Probe;

constexpr int S = SUBL_SPECIAL;

TEST(SpecialLibrary, Headers) {
  EXPECT_EQ(ask(S, "SUBLNAME", 0).text, "SpecialFu");
  EXPECT_EQ(ask(S, "SUBLDESC", 0).text, "Special functions");
  EXPECT_EQ(ask(S, "SUBLNFUNC", 0).ians, 4);
  EXPECT_EQ(ask(S, "SUBLOTHER", 0).ians, -7);
  // grad is the highest order of derivative a function answers: 2 for the error functions, 1 for
  // the gamma functions, which leave D2FUNC without an answer in a later test.
  struct Row {
    int f;
    const char* name;
    const char* desc;
    const char* argDesc;
    int grad;
  };
  const Row rows[] = {
      {1, "ErrCFun", "Complementary Error function", "Argument >=0", 2},
      {2, "ErrFun", "Error function", "Argument >=0", 2},
      {3, "Gamma", "Gamma function", "Argument. Must not be zero or a negative integer", 1},
      {4, "LnGamma", "Logarithm of |Gamma|", "Argument. Must not be zero or a negative integer", 1},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ask(S, "FUNCNAME", r.f).text, r.name);
    EXPECT_EQ(ask(S, "FUNCDESC", r.f).text, r.desc);
    EXPECT_EQ(ask(S, "ARGDESC", r.f, {}, {1}).text, r.argDesc);
    EXPECT_EQ(ask(S, "ARGNAME", r.f, {}, {7}).text, "Argument");
    EXPECT_EQ(ask(S, "FUNCTYPE", r.f).text, "DUMMY");
    EXPECT_EQ(ask(S, "FUNCGRAD", r.f).ians, r.grad);
    EXPECT_EQ(ask(S, "FUNCNARG", r.f).ians, 1);
    EXPECT_EQ(ask(S, "FUNCNCOORD", r.f).ians, 1);
    EXPECT_EQ(ask(S, "NOPT", r.f).ians, -7);
  }
  // The valid numbers run from 1 to 4, so these are the nearest ones outside on both sides.
  for (int f : {0, 5}) {
    const Probe p = ask(S, "FUNCNAME", f);
    EXPECT_EQ(p.flags[0], 1);
    EXPECT_EQ(p.text, "SPECLB called with illegal function number:            " + std::to_string(f));
  }
}

TEST(SpecialLibrary, ValuesAndDerivativesAgainstMpmath) {
  for (const libtest::SpecialReference& r : libtest::kSpecialReference) {
    const Probe v = ask(S, "FUNCVAL", r.f, {r.x});
    EXPECT_EQ(v.flags[0], 0) << r.f << " " << r.x << ": " << v.text;
    // The tolerance is absolute for values up to 1 in size and relative above: a reference value
    // of 24 allows 2.4e-12.
    EXPECT_NEAR(v.values[0], r.value, 1e-13 * std::max(1.0, std::fabs(r.value))) << r.f << " " << r.x;
    const Probe d = ask(S, "DFUNC", r.f, {r.x});
    EXPECT_EQ(d.flags[0], 0) << r.f << " " << r.x << ": " << d.text;
    EXPECT_NEAR(d.d1[0], r.d1, 1e-12 * std::max(1.0, std::fabs(r.d1))) << r.f << " " << r.x;
    EXPECT_EQ(d.values[0], kUntouched) << "a derivative does not write the value";
  }
  // Gamma'(5) = 24 psi(5) = 24 (1 + 1/2 + 1/3 + 1/4 - Euler's constant).
  EXPECT_NEAR(ask(S, "DFUNC", 3, {5.0}).d1[0], 36.146824042363211, 1e-12);
  EXPECT_EQ(ask(S, "FUNCVAL", 3, {5.0}).values[0], 24.0);
  for (double x : {-1.7, -0.2, 0.4, 1.3, 2.9})
    for (int f : {1, 2}) libtest::checkDerivatives(S, f, {x});
  // -1.5 lies between the poles at -1 and -2, where Gamma is finite and has a derivative.
  for (double x : {0.6, 2.2, 4.7, -1.5}) libtest::checkDerivatives(S, 3, {x});
  for (double x : {0.6, 2.2, 14.7, -1.5}) libtest::checkDerivatives(S, 4, {x});
  // ErrFun is odd.
  EXPECT_DOUBLE_EQ(libtest::value(S, 2, {-0.7}), -libtest::value(S, 2, {0.7}));
}

TEST(SpecialLibrary, SecondDerivativesOfTheErrorFunctions) {
  Probe p = ask(S, "D2FUNC", 1, {1.0});
  // The second derivative of the complementary error function is 4 x exp(-x^2) / sqrt(pi), about
  // 0.830 at x = 1. That of the error function has the opposite sign and vanishes at 0.
  EXPECT_NEAR(p.d2[0], 4 * std::exp(-1.0) / std::sqrt(M_PI), 1e-15);
  EXPECT_EQ(p.d1[0], kUntouched) << "the first-derivative element stays";
  EXPECT_EQ(ask(S, "D2FUNC", 2, {0.0}).d2[0], 0.0);
  // Gamma and LnGamma accept the question and answer nothing.
  p = ask(S, "D2FUNC", 3, {2.0});
  // The flag is 0 although no value is written, so a caller cannot tell from it that the answer is
  // absent and has to go by FUNCGRAD, which is 1 for these two.
  EXPECT_EQ(p.flags[0], 0);
  EXPECT_EQ(p.d2[0], kUntouched);
}

// kUntouched in value marks a row whose returned value is not compared; flag and text are checked
// in every row.
struct Status {
  int f;
  const char* code;
  double x;
  const char* text;
  double value;
};

TEST(SpecialLibrary, StatusTexts) {
  // Gamma has poles at 0 and the negative integers, and at 200 its value exceeds the range of a
  // double, which ends near x = 171.6. The number in the text keeps a place for the sign, hence
  // two blanks before 0 and one before -3.
  const Status rows[] = {
      {3, "FUNCVAL", 0, "Argument in Gamma is illegal:  0.000000000E+00", 0},
      {3, "FUNCVAL", -3, "Argument in Gamma is illegal: -3.000000000E+00", 0},
      {4, "FUNCVAL", 0, "Argument in Gamma is illegal:  0.000000000E+00", kUntouched},
      {4, "FUNCVAL", -3, "Argument in Gamma is illegal: -3.000000000E+00", kUntouched},
      {3, "FUNCVAL", 200, "Argument in Gamma is too big:  2.000000000E+02", 0},
      {3, "DFUNC", -3, "Argument in Gamma is illegal: -3.000000000E+00", kUntouched},
      {4, "DFUNC", 0, "Argument in Gamma is illegal:  0.000000000E+00", kUntouched},
  };
  for (const Status& r : rows) {
    const Probe p = ask(S, r.code, r.f, {r.x});
    EXPECT_EQ(p.flags[0], 1) << r.text;
    EXPECT_EQ(p.text, r.text);
    if (r.value != kUntouched) {
      EXPECT_EQ(p.values[0], r.value) << r.text;
    }
  }
  // LnGamma takes the argument that is too big for Gamma, as the logarithm is only about 858.
  const Probe big = ask(S, "FUNCVAL", 4, {200.0});
  EXPECT_EQ(big.flags[0], 0);
  EXPECT_NEAR(big.values[0], std::lgamma(200.0), 1e-10);
}

}  // namespace
}  // namespace kestra
