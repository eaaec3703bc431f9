// The Misc sublibrary: names, counts and types of all 21 functions, values
// against closed forms, every declared derivative against central
// differences at random points, the texts of its failures, and the option
// and vector functions with the pending-option reader.
#include "functions/sublibraries/misc_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "functions/function_queries.hpp"
#include "functions/tests/library_harness.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using libtest::ask;
using libtest::kUntouched;
using libtest::Probe;

// Checks the Misc sublibrary through the shared harness, whose presets make an element that a
// query did not write visible. Tables drive the names, values and failure texts; derivatives are
// checked both as exact elements at fixed points and by differences at random ones. The dimension
// of Sequence and of the two surfaces comes from the pending-option buffer, which all tests share.
// It must therefore be set before such a query, and a test that sets it leaves no option pending
// at its end. The last test calls the option reader GTFUOP directly.
constexpr int M = SUBL_MISC;

// Makes option 1 (the dimension) of the pending options N, or leaves no
// option pending when N is 0.
void pendDimension(int n) {
  // A reference to the shared buffer, so the settings last beyond this call until somebody changes
  // them.
  FUNOPTBUF& buf = funOptBuf();
  buf.count = n != 0 ? 1 : 0;
  buf.name = "TESTFUNCTION";
  buf.type[0] = 0;
  // Option numbers count from 1 and the arrays from 0, so option 1 sits in element 0.
  buf.ival[0] = n;
}

struct Header {
  int f;
  const char* name;
  // 0 stands for a function that takes a variable number of arguments.
  int narg;
  // Highest order of derivative the function declares; checkDerivatives tests no further than
  // this.
  int grad;
  const char* type;
};

TEST(MiscLibrary, SublibraryAndFunctionHeaders) {
  EXPECT_EQ(ask(M, "SUBLNAME", 0).text, "Misc");
  EXPECT_EQ(ask(M, "SUBLDESC", 0).text, "Miscellaneous general functions");
  EXPECT_EQ(ask(M, "SUBLNFUNC", 0).ians, 21);
  // The table needs dimension 2. Sequence then has 2 arguments, LinearSurfce 1 + 2 + 2 = 5
  // (constant, coefficients, variables) and QuadrSurface 1 + 2 + 3 + 2 = 8, the 3 being the
  // products of x1 and x2.
  pendDimension(2);
  const Header table[] = {
      {1, "Difference", 2, 2, "DUMMY"},    {2, "Sum", 0, 2, "DUMMY"},
      {3, "Product", 0, 2, "DUMMY"},       {4, "Maximum", 0, 0, "CONT"},
      {5, "Minimum", 0, 0, "CONT"},        {6, "Linear-Comb", 0, 2, "DUMMY"},
      {7, "Log-Diff", 2, 2, "DUMMY"},      {8, "Power-Diff", 3, 1, "DUMMY"},
      {9, "Division", 2, 2, "DUMMY"},      {10, "SignPowDiff", 3, 1, "DUMMY"},
      {11, "Identity", 1, 2, "DUMMY"},     {12, "Polynom-N", 0, 2, "DUMMY"},
      {13, "Polynom-1", 4, 2, "DUMMY"},    {14, "Polynom-2", 5, 2, "DUMMY"},
      {16, "Polynom-4", 7, 2, "DUMMY"},    {17, "Sequence", 2, 2, "DUMMY"},
      {18, "SignLogDiff", 2, 2, "DUMMY"},  {19, "LinearSurfce", 5, 2, "DUMMY"},
      {20, "QuadrSurface", 8, 2, "DUMMY"}, {21, "Vector", 0, 2, "DUMMY"},
  };
  for (const Header& h : table) {
    EXPECT_EQ(ask(M, "FUNCNAME", h.f).text, h.name);
    EXPECT_EQ(ask(M, "FUNCNARG", h.f).ians, h.narg) << h.name;
    EXPECT_EQ(ask(M, "FUNCGRAD", h.f).ians, h.grad) << h.name;
    EXPECT_EQ(ask(M, "FUNCTYPE", h.f).text, h.type) << h.name;
  }
  EXPECT_EQ(ask(M, "FUNCDESC", 14).text, "Polynomium of degree 2");
  EXPECT_EQ(ask(M, "FUNCNCOORD", 3).ians, 1);
  EXPECT_EQ(ask(M, "FUNCNCOORD", 21).ians, 0);
  pendDimension(0);
}

TEST(MiscLibrary, IllegalFunctionNumbers) {
  // The numbers next to the valid range of 1 to 21 on either side, and a negative one.
  for (int f : {0, 22, -3}) {
    const Probe p = ask(M, "FUNCNAME", f);
    EXPECT_EQ(p.flags[0], 1);
    std::string n = std::to_string(f);
    // The number is right-aligned in 12 columns, so 22 follows ten blanks and 0 follows eleven.
    EXPECT_EQ(p.text, "MISCLB called with illegal function number: " + std::string(12 - n.size(), ' ') + n);
  }
  EXPECT_EQ(ask(M, "SUBLNAME", 22).flags[0], 0);
}

struct Names {
  int f;
  // Argument number, counted from 1 and passed in the first index list.
  int k;
  const char* name;
  const char* desc;
};

TEST(MiscLibrary, ArgumentNames) {
  // Linear-Comb pairs its arguments: 3 and 4 are parts a and b of product 2. Polynom-N starts with
  // its degree, which the fixed-degree polynomials lack, so Coef-1 is argument 4 of Polynom-2.
  // Identity gives the same name for argument 5. The padding of the numbers differs between
  // functions and is part of the expected text.
  const Names table[] = {
      {1, 2, "Subtract-Arg", "Subtractive argument"},
      {7, 1, "Additive-Arg", "Additive argument. Must be positive"},
      {8, 3, "Power", "Power on both additive and subtractive argument"},
      {9, 2, "Denominator", "Denominator in division"},
      {2, 3, "Arg-3", "Argument 3 in sum function"},
      {3, 12, "Arg-12", "Argument    12 in product function"},
      {4, 3, "Arg-3", "Argument     3 in maximum function"},
      {5, 3, "Arg-3", "Argument     3 in minimum function"},
      {6, 4, "Arg-2-b", "Part 2 of product number    2 in linear combination"},
      {6, 3, "Arg-2-a", "Part 1 of product number    2 in linear combination"},
      {11, 5, "Argument", "Argument"},
      {18, 1, "Additive-Arg", "Additive argument"},
      {12, 1, "Degree", "Degree of polynomium (must be whole number > 0)"},
      {12, 2, "Argument", "Argument X"},
      {12, 3, "Shift", "Shift value X0"},
      {12, 4, "Coef-0", "Constant coefficient"},
      {14, 4, "Coef-1", "Coefficient on (X-X0)"},
      {14, 5, "Coef-2", "Coefficient on (X-X0)**2"},
  };
  for (const Names& n : table) {
    EXPECT_EQ(ask(M, "ARGNAME", n.f, {}, {n.k}).text, n.name) << n.f << " " << n.k;
    EXPECT_EQ(ask(M, "ARGDESC", n.f, {}, {n.k}).text, n.desc) << n.f << " " << n.k;
  }
  // Functions of a fixed count give no answer beyond it.
  for (int f : {1, 7, 8, 9, 10, 18}) EXPECT_EQ(ask(M, "ARGNAME", f, {}, {4}).text, "") << f;
}

struct Value {
  int f;
  std::vector<double> x;
  double v;
};

TEST(MiscLibrary, ValuesAgainstClosedForms) {
  const double e = std::exp(1.0);
  // An empty sum is 0 and an empty product 1. The fifth argument of Linear-Comb has no partner and
  // is added alone: 1*2 + 3*4 + 5 = 19. The degree 2.5 is rounded to 3, so four coefficients
  // follow X and X0. The SignLogDiff rows cover both branches: e counts as 1 + ln e = 2 and -e as
  // -2, while 0.5 and -0.25 are taken as they are.
  const Value table[] = {
      {1, {5, 3}, 2},
      {2, {1, 2, 3.5}, 6.5},
      {2, {}, 0},
      {3, {2, 3, 4}, 24},
      {3, {}, 1},
      {4, {3, 7, 7, 1}, 7},
      {5, {3, 7, 7, 1}, 1},
      {6, {1, 2, 3, 4, 5}, 19},
      {7, {e, 1}, 1},
      {8, {3, 2, 2}, 5},
      {9, {6, 2}, 3},
      {10, {-8, 0, 1.0 / 3}, -2},
      {10, {-2, 3, 2}, -13},
      {11, {4.5}, 4.5},
      {12, {2.5, 3, 1, 1, 2, 3, 4}, 1 + 2 * 2 + 3 * 4 + 4 * 8},
      {14, {3, 1, 1, 2, 3}, 17},
      {18, {e, -e}, 4},
      {18, {0.5, -0.25}, 0.75},
  };
  for (const Value& t : table) EXPECT_NEAR(libtest::value(M, t.f, t.x), t.v, 1e-13) << t.f;
}

// The harness passes on no earlier value, so these derivatives have to come from the point alone.
TEST(MiscLibrary, DerivativesOfTheEdgeCases) {
  const std::vector<int> three = {1, 2, 3};
  Probe p = ask(M, "DFUNC", 3, {2, 3, 4}, three);
  EXPECT_EQ(p.d1, (std::vector<double>{12, 8, 6}));
  p = ask(M, "D2FUNC", 3, {2, 3, 4}, {1}, {1, 2}, {3, 2});
  // The second index list runs fastest in the result. Each mixed derivative of a product is the
  // product of the remaining arguments, and a repeated argument gives 0.
  EXPECT_EQ(p.d2, (std::vector<double>{3, 2, 4, 0}));  // (1,3) (2,3) (1,2) (2,2)
  p = ask(M, "DFUNC", 6, {1, 2, 3, 4, 5}, {5, 4});
  // Argument 5 stands alone and has slope 1; argument 4 is multiplied by argument 3, whose value
  // is 3.
  EXPECT_EQ(p.d1, (std::vector<double>{1, 3}));
  p = ask(M, "D2FUNC", 6, {1, 2, 3, 4, 5}, {1}, {3, 4, 2}, {4, 3, 3});
  // Elements 0, 4 and 8 are the diagonal of a 3 x 3 result, the pairs (3,4), (4,3) and (2,3). Only
  // partners in one product give 1.
  EXPECT_EQ(p.d2[0], 1);
  EXPECT_EQ(p.d2[4], 1);
  EXPECT_EQ(p.d2[8], 0);
  // Polynom-2 at X = 3, X0 = 1, C = (1, 2, 3).
  const std::vector<double> poly = {3, 1, 1, 2, 3};
  p = ask(M, "DFUNC", 14, poly, {1, 2, 5});
  // With X - X0 = 2 the slope by X is 2 + 2*3*2 = 14, by X0 its negative, and by the last
  // coefficient 2^2 = 4.
  EXPECT_EQ(p.d1, (std::vector<double>{14, -14, 4}));
  p = ask(M, "D2FUNC", 14, poly, {1}, {1, 1, 1, 2, 1}, {1, 2, 5, 4, 3});
  for (std::size_t i = 0; i < 5; ++i)  // the pairs on the diagonal of the 5 x 5 result
    EXPECT_EQ(p.d2[i + 5 * i], (std::vector<double>{6, -6, 4, -1, 0})[i]) << i;
  p = ask(M, "D2FUNC", 9, {6, 2}, {1}, {1, 2}, {2});
  // For a/b the mixed derivative is -1/b^2 = -0.25, and the second one by b is 2a/b^3 = 12/8 =
  // 1.5.
  EXPECT_EQ(p.d2, (std::vector<double>{-0.25, 1.5}));
  const double e = std::exp(1.0);
  p = ask(M, "DFUNC", 18, {e, -e}, {1, 2});
  EXPECT_NEAR(p.d1[0], 1 / e, 1e-15);
  EXPECT_NEAR(p.d1[1], -1 / e, 1e-15);
  // Identity writes its derivatives into the first element whatever the lists.
  p = ask(M, "DFUNC", 11, {2}, {1, 1});
  EXPECT_EQ(p.d1[0], 1);
  EXPECT_EQ(p.d1[1], kUntouched);
  // Elements for argument numbers a function does not have stay untouched.
  p = ask(M, "DFUNC", 9, {6, 2}, {1, 3});
  // Argument 3 does not exist in Division.
  EXPECT_EQ(p.d1[1], kUntouched);
}

// Random points of each function's domain; the derivatives of every
// function that declares them.
TEST(MiscLibrary, DerivativesAgainstCentralDifferences) {
  std::mt19937 rng(22);
  std::uniform_real_distribution<double> u(-3, 3);
  std::uniform_real_distribution<double> pos(0.3, 4);
  // The positive draws stay at 0.3 or above, which keeps logarithms, powers and denominators clear
  // of zero even after a difference step.
  auto draw = [&](int n, bool positive) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x) v = positive ? pos(rng) : u(rng);
    return x;
  };
  for (int round = 0; round < 8; ++round) {
    libtest::checkDerivatives(M, 1, draw(2, false));
    libtest::checkDerivatives(M, 2, draw(4, false));
    libtest::checkDerivatives(M, 3, draw(4, false));
    // Five arguments leave the last one unpaired, four do not, so both forms of Linear-Comb are
    // tested.
    libtest::checkDerivatives(M, 6, draw(5, false));
    libtest::checkDerivatives(M, 6, draw(4, false));
    libtest::checkDerivatives(M, 7, draw(2, true));
    libtest::checkDerivatives(M, 8, draw(3, true));
    std::vector<double> div = draw(2, false);
    div[1] = pos(rng);
    libtest::checkDerivatives(M, 9, div);
    std::vector<double> spd = draw(3, false);
    spd[2] = pos(rng);
    libtest::checkDerivatives(M, 10, spd);
    libtest::checkDerivatives(M, 11, draw(1, false));
    std::vector<double> polyN = draw(7, false);
    // The degree must fit the 7 arguments: 3 + 4 coefficients. The differences also shift the
    // degree, by 3e-5, but it still rounds to 3, so the derivative by it is expected to be 0.
    polyN[0] = 3;
    libtest::checkDerivatives(M, 12, polyN);
    // Polynom-m takes X, X0 and m + 1 coefficients, hence m + 3 arguments.
    for (int m = 1; m <= 4; ++m) libtest::checkDerivatives(M, 12 + m, draw(m + 3, false));
    std::vector<double> sld = draw(2, false);
    // Doubling widens the range to -6 to 6, so that the logarithmic branch beyond 1 in size is met
    // more often.
    for (double& v : sld) v *= 2;
    // The second derivative jumps where an argument has size 1, from 0 inside to about 1 in size
    // outside, and a difference across that point would match neither side. The steps are at most
    // 6e-5, well within the margin of 1e-3.
    if (std::fabs(std::fabs(sld[0]) - 1) > 1e-3 && std::fabs(std::fabs(sld[1]) - 1) > 1e-3)
      libtest::checkDerivatives(M, 18, sld);
    pendDimension(2);
    libtest::checkDerivatives(M, 19, draw(5, false));
    libtest::checkDerivatives(M, 20, draw(8, false));
    pendDimension(3);
    // In dimension 3 the quadratic surface has 1 + 3 + 6 + 3 = 13 arguments.
    libtest::checkDerivatives(M, 20, draw(13, false));
    libtest::checkDerivatives(M, 17, draw(3, false));
    libtest::checkDerivatives(M, 21, draw(2, false));
    pendDimension(0);
  }
}

struct Failure {
  int f;
  const char* code;
  std::vector<double> x;
  // Chooses the argument to differentiate by, which decides which half of a difference can fail.
  std::vector<int> list1;
  const char* text;
};

TEST(MiscLibrary, FailureTexts) {
  // The overflow rows rest on 3^800, which is beyond a double, while 2^800 is not, so the message
  // has to name the argument that is 3. For Polynom-N the degree is rounded before it is checked:
  // 0.4 becomes 0 and is refused, and 2.5 becomes 3 and asks for 7 arguments.
  const Failure table[] = {
      {7, "FUNCVAL", {0, 1}, {1}, "Additive argument in Log-Diff is not positive:  0.000000000E+00"},
      {7, "FUNCVAL", {1, -2}, {1}, "Subtractive argument in Log-Diff is not positive: -2.000000000E+00"},
      {7, "DFUNC", {1, -2}, {2}, "Subtractive argument in Log-Diff is not positive: -2.000000000E+00"},
      {8, "FUNCVAL", {-1, 2, 1}, {1}, "Additive argument in Power-Diff is not positive: -1.000000000E+00"},
      {8,
       "FUNCVAL",
       {3, 2, 800},
       {1},
       "Addit. arg:  3.000000000E+00 in Power-Diff causes overflow.  Power:  800.0"},
      {8,
       "DFUNC",
       {2, 3, 800},
       {2},
       "Subtr. arg:  3.000000000E+00 in Power-Diff causes overflow.  Power:  800.0"},
      {9, "FUNCVAL", {1, 0}, {1}, "Denomination in Division is zero"},
      {9, "DFUNC", {1, 0}, {1}, "Denomination in Division is zero"},
      {9, "D2FUNC", {1, 0}, {1}, "Denomination in Division is zero"},
      {12, "FUNCVAL", {0.4, 1, 1, 1, 1}, {1}, "Degree: 0 in polynomium function must be positive"},
      {12,
       "FUNCVAL",
       {2.5, 1, 1, 1, 1, 1},
       {1},
       "Number of arguments: 6 should be: 7 with polynomium degree: 3"},
      {14, "FUNCVAL", {1, 1}, {1}, "Number of arguments: 2 should be: 5 with polynomium degree: 2"},
      {1, "FUNCVAL", {1}, {1}, "Too few arguments for Difference"},
  };
  for (const Failure& t : table) {
    const Probe p = ask(M, t.code, t.f, t.x, t.list1);
    EXPECT_EQ(p.flags[0], 1) << t.text;
    EXPECT_EQ(p.text, t.text);
    // A refused query must leave the value element at its preset.
    EXPECT_EQ(p.values[0], kUntouched) << t.text;
  }
  // SignPowDiff sets the value it could not form to 0.
  const Probe p = ask(M, "FUNCVAL", 10, {-3, 1, 800});
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.values[0], 0);
  EXPECT_EQ(p.text, "Addit. arg: -3.000000000E+00 in SignPowDiff causes overflow.  Power:  800.0");
}

// The derivative of sign(x)|x|^p at x = 0 is 1 for p = 1, 0 above and has
// no value below: a refusal, never a silent 0.
TEST(MiscLibrary, SignedPowerDerivativeAtZero) {
  // Power 1 makes the function a plain difference, so the slopes are 1 and -1 even at 0.
  Probe p = ask(M, "DFUNC", 10, {0, 2, 1}, {1, 2});
  EXPECT_EQ(p.flags[0], 0);
  EXPECT_EQ(p.d1[0], 1);
  EXPECT_EQ(p.d1[1], -1);
  p = ask(M, "DFUNC", 10, {-8, 0, 1.0 / 3}, {2});
  EXPECT_EQ(p.flags[0], 1) << "the unbounded derivative of a power below 1 at 0";
  EXPECT_EQ(p.d1[0], kUntouched);
  p = ask(M, "DFUNC", 10, {0, 3, 2.5}, {1, 3, 4});
  EXPECT_EQ(p.flags[0], 0);
  EXPECT_EQ(p.d1[0], 0);
  // The term with base 0 adds nothing to the derivative by the power, which leaves only the
  // subtracted one, 3^2.5 * ln 3.
  EXPECT_NEAR(p.d1[1], -std::log(3.0) * std::pow(3.0, 2.5), 1e-12);
  EXPECT_EQ(p.d1[2], 0) << "any other argument number gives 0";
}

TEST(MiscLibrary, SequenceReadsItsDimension) {
  pendDimension(3);
  EXPECT_EQ(ask(M, "FUNCNCOORD", 17).ians, 3);
  EXPECT_EQ(ask(M, "FUNCNARG", 17).ians, 3);
  Probe p = ask(M, "FUNCVAL", 17, {5, 6, 7}, {1}, {1}, {1}, {3, 1});
  // The values follow the order of the requested coordinates, here the third and then the first.
  EXPECT_EQ(p.values, (std::vector<double>{7, 5}));
  EXPECT_EQ(p.flags, (std::vector<int>{0, 0}));
  p = ask(M, "DFUNC", 17, {5, 6, 7}, {1, 3}, {1}, {1}, {3, 1});
  // Coordinates run fastest: the first two elements belong to argument 1 and the last two to
  // argument 3. The slope is 1 where coordinate and argument agree.
  EXPECT_EQ(p.d1, (std::vector<double>{0, 1, 1, 0}));
  p = ask(M, "D2FUNC", 17, {5, 6, 7}, {1, 2}, {1, 2}, {3}, {3, 1});
  // Two coordinates by two by one index give four elements; the zeros must have been written over
  // the presets.
  EXPECT_EQ(p.d2, (std::vector<double>(4, 0.0)));
  EXPECT_EQ(ask(M, "COORDDESC", 17, {}, {1}, {1}, {1}, {2}).text, "Coordinate no.2");
  EXPECT_EQ(ask(M, "COORDNAME", 17, {}, {1}, {1}, {1}, {2}).text, "2");
  // The name is formed from the number alone, also beyond the dimension of 3.
  EXPECT_EQ(ask(M, "ARGNAME", 17, {}, {4}).text, "Arg-4");
  EXPECT_EQ(ask(M, "ARGDESC", 17, {}, {4}).text, "Argument no.4");
  EXPECT_EQ(ask(M, "NOPT", 17).ians, 1);
  EXPECT_EQ(ask(M, "OPTNAME", 17, {}, {1}).text, "Dimension");
  EXPECT_EQ(ask(M, "OPTINF", 17, {}, {1}).ians, -3);
  EXPECT_EQ(ask(M, "OPTDEF", 17, {}, {1}).ians, 2);
  EXPECT_EQ(ask(M, "OPTNAME", 17, {}, {2}).text, "");
  // OPTMENU gets no answer for this option, so the preset of -7 remains.
  EXPECT_EQ(ask(M, "OPTMENU", 17, {}, {1, 1}).ians, -7);
  pendDimension(0);
}

TEST(MiscLibrary, VectorCoordinatesAndRefusedIndices) {
  EXPECT_EQ(ask(M, "COORDNAME", 21, {}, {1}, {1}, {1}, {3}).text, "X_3");
  EXPECT_EQ(ask(M, "COORDDESC", 21, {}, {1}, {1}, {1}, {3}).text, "X_3");
  EXPECT_EQ(ask(M, "ARGNAME", 21, {}, {2}).text, "X-2");
  // Vector does not answer the question for its options, and the preset stays.
  EXPECT_EQ(ask(M, "NOPT", 21).ians, -7);
  Probe p = ask(M, "FUNCVAL", 21, {1.5, 2.5}, {1}, {1}, {1}, {2, 1});
  EXPECT_EQ(p.values, (std::vector<double>{2.5, 1.5}));
  // A coordinate beyond the point is an error, never a read past it.
  for (int c : {3, 0, -1}) {
    p = ask(M, "FUNCVAL", 21, {1.5, 2.5}, {1}, {1}, {1}, {1, c});
    EXPECT_EQ(p.flags[0], 1) << c;
    // Coordinate 1 is legal, but one bad coordinate refuses the whole query, so both flags are
    // set.
    EXPECT_EQ(p.flags[1], 1) << c;
    EXPECT_EQ(p.text,
              "Coordinate number " + std::to_string(c) + " of Vector is not an argument number (1 to 2)");
  }
  p = ask(M, "FUNCVAL", 17, {1.5, 2.5}, {1}, {1}, {1}, {3});
  EXPECT_EQ(p.flags[0], 1);
}

TEST(MiscLibrary, Surfaces) {
  pendDimension(2);
  EXPECT_EQ(ask(M, "FUNCNARG", 19).ians, 5);
  // The arguments are d, a1, a2, x1, x2: 1 + 2*4 + 3*5 = 24.
  EXPECT_EQ(libtest::value(M, 19, {1, 2, 3, 4, 5}), 24);
  Probe p = ask(M, "DFUNC", 19, {1, 2, 3, 4, 5}, {2, 4});
  EXPECT_EQ(p.d1, (std::vector<double>{4, 2}));
  p = ask(M, "D2FUNC", 19, {1, 2, 3, 4, 5}, {1}, {2, 2}, {4, 5});
  // Argument 2 is a1 and 4 is x1, whose mixed derivative is 1; with x2, argument 5, it is 0. The
  // repeated 2 in the list doubles each entry.
  EXPECT_EQ(p.d2, (std::vector<double>{1, 1, 0, 0}));
  const Names linear[] = {{19, 1, "d", "Surface constant d"},
                          {19, 3, "a2", "Coefficient multiplying x2"},
                          {19, 5, "x2", "Variable"}};
  for (const Names& n : linear) {
    EXPECT_EQ(ask(M, "ARGNAME", 19, {}, {n.k}).text, n.name);
    EXPECT_EQ(ask(M, "ARGDESC", 19, {}, {n.k}).text, n.desc);
  }
  EXPECT_EQ(ask(M, "FUNCNARG", 20).ians, 8);
  const std::vector<double> x = {1, 1, 1, 1, 2, 3, 1, 2};
  // With d = 1, a = (1, 1), b = (1, 2, 3) and x = (1, 2) this is 1 + 1 + 2 + 1*1 + 2*1*2 + 3*4 =
  // 21.
  EXPECT_EQ(libtest::value(M, 20, x), 21);
  p = ask(M, "DFUNC", 20, x, {7, 8, 5});
  // By x1 it is 1 + 2*1*1 + 2*2 = 7, by x2 it is 1 + 2*1 + 2*3*2 = 15, and by b(1,2) it is x1*x2 =
  // 2.
  EXPECT_EQ(p.d1, (std::vector<double>{7, 15, 2}));
  p = ask(M, "D2FUNC", 20, x, {1}, {7, 7, 5, 5, 4, 4}, {8, 7, 7, 8, 7, 8});
  for (std::size_t i = 0; i < 6; ++i)  // the pairs on the diagonal of the 6 x 6 result
    EXPECT_EQ(p.d2[i + 6 * i], (std::vector<double>{2, 2, 2, 1, 2, 0})[i]) << i;
  const Names quadratic[] = {{20, 5, "b(1,2)", "Coefficient multiplying x1*x2"},
                             {20, 6, "b(2,2)", "Coefficient multiplying x2*x2"},
                             {20, 7, "x1", "Variable"},
                             {20, 1, "d", "Surface constant"}};
  for (const Names& n : quadratic) {
    EXPECT_EQ(ask(M, "ARGNAME", 20, {}, {n.k}).text, n.name);
    EXPECT_EQ(ask(M, "ARGDESC", 20, {}, {n.k}).text, n.desc);
  }
  EXPECT_EQ(ask(M, "FUNCVAL", 20, {1, 1}).flags[0], 1) << "a point shorter than the dimension asks";
  // A dimension no surface can have is refused before any count is formed.
  for (int n : {-1, 100000, 2147483647}) {
    pendDimension(n);
    for (int f : {19, 20}) {
      const Probe bad = ask(M, "FUNCNARG", f);
      EXPECT_EQ(bad.flags[0], 1) << n;
      // No count is answered, not even a wrong one: the preset is still there.
      EXPECT_EQ(bad.ians, -7) << n;
      EXPECT_EQ(ask(M, "FUNCVAL", f, {1}).flags[0], 1) << n;
    }
  }

  pendDimension(0);
}

TEST(MiscLibrary, PendingOptionReader) {
  int nstars = 3;
  int mstaru = 3;
  ALERTS(0, nstars, mstaru);
  testsupport::MessageCapture capture;
  FUNOPTBUF& buf = funOptBuf();
  buf.count = 2;
  buf.name = "MYSURFACE   ";
  // Element 1 belongs to option 2. Its stored type 3 is a menu, which the reader reports as type
  // 1.
  buf.type[1] = 3;
  buf.ival[1] = 2;
  buf.dval[1] = 0.5;
  buf.text[1] = "Second item";
  // Start values that no answer here uses, so that an output left alone can be told from one that
  // was written.
  int type = -9, ival = -9, error = -9;
  double dval = -9;
  std::string text(20, 'x');
  GTFUOP(2, type, ival, dval, text, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(type, 1) << "a menu answers type 1";
  EXPECT_EQ(ival, 2);
  EXPECT_EQ(dval, 0.5);
  // The item is padded with blanks to the 20 characters of the caller's string, replacing every x.
  EXPECT_EQ(text, "Second item         ");
  type = -9;
  GTFUOP(3, type, ival, dval, text, error);
  EXPECT_EQ(error, 1);
  // On an error the reader sets its error code and leaves the type as it was.
  EXPECT_EQ(type, -9);
  const std::string shown = capture.text();
  // The stored name ends in blanks, yet the full stop follows it directly, so they are cut before
  // the message is built.
  EXPECT_NE(shown.find("Error from GTFUOP called from function MYSURFACE. Function option number"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("must be in the range [1, 2]. The option number entered is 3."), std::string::npos)
      << shown;
  // Without a pending option the surfaces answer nothing and fail.
  buf.count = 0;
  // Drops the messages of the reader calls above, so that the lines found at the end come from the
  // surface query.
  capture.clear();
  const Probe p = ask(M, "FUNCNARG", 19);
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.ians, -7);
  EXPECT_FALSE(capture.lines().empty());
}

}  // namespace
}  // namespace kestra
