// The Math sublibrary: values against <cmath>, derivatives against central
// differences, the texts of its answers and messages.
#include "functions/sublibraries/math_library.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"

namespace kestra {
namespace {

// Sends queries for the Math sublibrary through FUNLIBDSP and compares the answers with <cmath>,
// with central differences and with fixed texts. The query helper lends the arrays of a Call to
// the answer, so results land in the Call it returns, and valueOf adds a check of the failure
// flag. One table of reference functions and ranges drives both random-point tests. Order matters
// for derivatives: a query may build on what an earlier one answered, so the value query comes
// first, then the first derivative, then the second, each handed the Call before it.
struct Call {
  std::array<double, 2> args{};
  std::array<double, 1> value{};
  std::array<double, 2> d1{};
  std::array<double, 4> d2{};
  std::array<int, 1> flag{};
  std::string text;
  int ians = 0;
};

// One query of function F of the Math sublibrary.
Call query(std::string_view code, int f, std::vector<double> x = {}, std::vector<int> list1 = {1},
           std::vector<int> list2 = {1}, std::vector<int> list3 = {1}, const Call* before = nullptr) {
  Call c;
  // Copies the earlier call's value and first derivatives, so that a derivative query finds them
  // in its answer arrays as presets.
  if (before != nullptr) c = *before;
  static const int coord[1] = {1};
  // Four increments are the limit: an index list longer than this would make the subspan calls
  // below run past the end.
  std::vector<double> inc(4, 1.0);
  FUNCQUERY q;
  q.code = code;
  q.sublib = SUBL_MATH;
  q.funcno = f;
  q.coords = coord;
  q.args = x;
  q.list1 = list1;
  // Cut to the length of the index list, so that each listed argument has one increment of 1.
  q.inc1 = std::span<const double>(inc).subspan(0, list1.size());
  q.list2 = list2;
  q.inc2 = std::span<const double>(inc).subspan(0, list2.size());
  q.list3 = list3;
  q.inc3 = std::span<const double>(inc).subspan(0, list3.size());
  FUNCANSWER a;
  a.text.assign(100, ' ');
  a.ians = -7;
  // The answer works directly on the arrays of c, so nothing has to be copied back after the
  // dispatch.
  a.values = c.value;
  a.d1 = c.d1;
  a.d2 = c.d2;
  a.flags = c.flag;
  // Must follow the copy from the earlier call, whose failure flag would otherwise show up as a
  // failure of this query.
  c.flag[0] = 0;
  FUNLIBDSP(q, a);
  c.text = std::string(trimBlanks(a.text));
  c.ians = a.ians;
  return c;
}

// A flagged failure is reported but does not stop the caller, which still gets the first element
// of the value array.
double valueOf(int f, std::vector<double> x) {
  const Call c = query("FUNCVAL", f, x);
  EXPECT_EQ(c.flag[0], 0) << f << ": " << c.text;
  return c.value[0];
}

// Independent values from <cmath> at a point of each function's domain.
struct Reference {
  int f;
  double (*ref)(double, double);
  double lo, hi;  // random points are drawn from [lo, hi]
  // Range of the second argument. Only function 6 reads it; the others carry 0 to 0.
  double ylo, yhi;
};

const double kPi = 3.141592653589793238;

// The ranges stop short of singular points, so that the shifted points of the difference test stay
// in the domain too. ArcSin ends at 0.9, where the slope is about 2.3, because it grows without
// bound towards 1. Functions 7 to 11 and 27 to 31 are not in the table; EdgeCases gives them fixed
// points.
const std::vector<Reference>& references() {
  static const std::vector<Reference> r = {
      {1, [](double x, double) { return std::log(x); }, 0.1, 50, 0, 0},
      {2, [](double x, double) { return std::log10(x); }, 0.1, 50, 0, 0},
      {3, [](double x, double) { return std::exp(x); }, -5, 5, 0, 0},
      {4, [](double x, double) { return std::sqrt(x); }, 0.1, 50, 0, 0},
      {5, [](double x, double) { return x * x; }, -5, 5, 0, 0},
      {6, [](double x, double y) { return std::pow(x, y); }, 0.2, 5, -2, 3},
      {12, [](double x, double) { return std::sin(x); }, -3, 3, 0, 0},
      {13, [](double x, double) { return std::sin(x * kPi / 180); }, -200, 400, 0, 0},
      {14, [](double x, double) { return std::cos(x); }, -3, 3, 0, 0},
      {15, [](double x, double) { return std::cos(x * kPi / 180); }, -200, 400, 0, 0},
      {16, [](double x, double) { return std::tan(x); }, -1.2, 1.2, 0, 0},
      {17, [](double x, double) { return std::tan(x * kPi / 180); }, -80, 80, 0, 0},
      {18, [](double x, double) { return std::asin(x); }, -0.9, 0.9, 0, 0},
      {19, [](double x, double) { return std::asin(x) * 180 / kPi; }, -0.9, 0.9, 0, 0},
      {20, [](double x, double) { return std::acos(x); }, -0.9, 0.9, 0, 0},
      {21, [](double x, double) { return std::acos(x) * 180 / kPi; }, -0.9, 0.9, 0, 0},
      {22, [](double x, double) { return std::atan(x); }, -5, 5, 0, 0},
      {23, [](double x, double) { return std::atan(x) * 180 / kPi; }, -5, 5, 0, 0},
      {24, [](double x, double) { return std::sinh(x); }, -4, 4, 0, 0},
      {25, [](double x, double) { return std::cosh(x); }, -4, 4, 0, 0},
      {26, [](double x, double) { return std::tanh(x); }, -3, 3, 0, 0},
  };
  return r;
}

TEST(MathLibraryValues, AgreeWithCmathAtRandomPoints) {
  // The fixed seed draws the same points on every run, so a failure can be repeated.
  std::mt19937_64 gen(11);
  for (const Reference& r : references()) {
    std::uniform_real_distribution<double> ux(r.lo, r.hi);
    std::uniform_real_distribution<double> uy(r.ylo, r.yhi);
    for (int i = 0; i < 40; ++i) {
      const double x = ux(gen);
      const double y = uy(gen);
      const double want = r.ref(x, y);
      const double got = r.f == 6 ? valueOf(r.f, {x, y}) : valueOf(r.f, {x});
      // The tolerance is relative above 1 and absolute below it: for a wanted value of 148 it is
      // 1.48e-11.
      EXPECT_NEAR(got, want, 1e-13 * std::max(1.0, std::fabs(want))) << r.f << " at " << x;
    }
  }
}

// Central differences of the value (first derivatives) and of the analytic
// first derivative (second derivatives), relative 1e-6.
TEST(MathLibraryDerivatives, AgreeWithCentralDifferences) {
  std::mt19937_64 gen(5);
  for (const Reference& r : references()) {
    const int narg = r.f == 6 ? 2 : 1;
    std::uniform_real_distribution<double> ux(r.lo, r.hi);
    std::uniform_real_distribution<double> uy(r.ylo, r.yhi);
    for (int i = 0; i < 25; ++i) {
      std::vector<double> x = {ux(gen), uy(gen)};
      // Both numbers are drawn for every function, and the second is dropped again for those with
      // one argument.
      x.resize(static_cast<std::size_t>(narg));
      for (int j = 1; j <= narg; ++j) {
        const Call v = query("FUNCVAL", r.f, x);
        const Call g = query("DFUNC", r.f, x, {j}, {1}, {1}, &v);
        ASSERT_EQ(g.flag[0], 0) << g.text;
        // The step grows with the argument: at x = 50 it is 5e-4, while below 1 in size it stays
        // at 1e-5.
        const double h = 1e-5 * std::max(1.0, std::fabs(x[static_cast<std::size_t>(j - 1)]));
        // Moves argument j alone; the other argument, if there is one, keeps its value.
        auto shifted = [&](double s) {
          std::vector<double> xs = x;
          xs[static_cast<std::size_t>(j - 1)] += s;
          return xs;
        };
        const double fd = (valueOf(r.f, shifted(h)) - valueOf(r.f, shifted(-h))) / (2 * h);
        EXPECT_NEAR(g.d1[0], fd, 1e-6 * std::max(1.0, std::fabs(fd))) << r.f << " d/d" << j << " at " << x[0];
        for (int k = 1; k <= narg; ++k) {
          // d2 f / dxj dxk as the difference of the analytic d f / dxk.
          auto dk = [&](double s) {
            const std::vector<double> xs = shifted(s);
            // The value must be asked anew at the shifted point. A derivative that is formed from
            // the preset value, as that of Exp is, would otherwise belong to the unshifted point.
            const Call vs = query("FUNCVAL", r.f, xs);
            const Call gs = query("DFUNC", r.f, xs, {k}, {1}, {1}, &vs);
            return gs.d1[0];
          };
          // Argument j is moved while the derivative by k is read, which gives the mixed second
          // derivative, or the pure one when j equals k.
          const double fd2 = (dk(h) - dk(-h)) / (2 * h);
          const Call gk = query("DFUNC", r.f, x, {k}, {1}, {1}, &v);
          // The preset first derivative is the one by k, matching the first index list; the pair
          // (j, k) comes from the second and third lists.
          const Call s = query("D2FUNC", r.f, x, {k}, {j}, {k}, &gk);
          ASSERT_EQ(s.flag[0], 0) << s.text;
          EXPECT_NEAR(s.d2[0], fd2, 1e-6 * std::max(1.0, std::fabs(fd2))) << r.f << " d2/d" << j << "d" << k;
        }
      }
    }
  }
}

// Exact comparisons at chosen points. A negative base is legal with a whole exponent, and 0 to the
// power 0 is 1. Function 10 rounds halves away from zero, 9 cuts towards zero and 8 keeps the sign
// of the fraction, so -2.75 gives -0.75. The arguments near 1e12, 5e9 and -3e9 lie outside the
// 32-bit integer range.
TEST(MathLibraryValues, EdgeCases) {
  struct Case {
    int f;
    std::vector<double> x;
    double want;
  };
  const std::vector<Case> cases = {
      {6, {-2, 3}, -8},
      {6, {-2, -1}, -0.5},
      {6, {0, 0}, 1},
      {6, {0, 2}, 0},
      {10, {2.5}, 3},
      {10, {-2.5}, -3},
      {10, {-0.4}, 0},
      {11, {0}, 0},
      {11, {-3}, -1},
      {29, {1, 1}, 1},
      {27, {1, 2}, 1},
      {28, {1, 2}, 0},
      {30, {2, 2}, 1},
      {31, {1, 2}, 0},
      {7, {-2.5}, 2.5},
      {9, {-2.7}, -2},
      {8, {-2.75}, -0.75},
      {9, {1e12 + 0.5}, 1e12},
      {9, {-3e9}, -3e9},
      {8, {5e9 + 0.25}, 0.25},
      {3, {702}, std::exp(702.0)},
  };
  for (const Case& c : cases) EXPECT_EQ(valueOf(c.f, c.x), c.want) << c.f;
  // NaN compares unequal to everything, itself included, so the indicators are expected to answer
  // 0.
  EXPECT_EQ(query("FUNCVAL", 29, {NAN, NAN}).value[0], 0.0);
  EXPECT_EQ(query("FUNCVAL", 30, {NAN, 1}).value[0], 0.0);
}

TEST(MathLibraryMessages, FailuresAndTheirTexts) {
  struct Case {
    std::string_view code;
    int f;
    std::vector<double> x;
    std::string text;
  };
  // An empty text stands for success. Exp is refused at 703 although a double could still hold the
  // result. ArcSin at 1 and Sqrt at 0 fail only as derivatives here, since their slopes are
  // unbounded there.
  const std::vector<Case> cases = {
      {"FUNCVAL", 1, {0}, "Illegal argument of Log:    0.000000"},
      {"FUNCVAL", 6, {-2, 0.5}, "Illegal argument of Power:   -2.000000       0.5000000"},
      {"FUNCVAL", 6, {0, -1}, "Illegal argument of Power:    0.000000       -1.000000"},
      {"FUNCVAL", 3, {703}, "Overflow caused by Exp at    703.0000"},
      {"FUNCVAL", 18, {1.5}, "Illegal argument of ArcSin-Rad:    1.500000"},
      {"FUNCVAL", 24, {-800}, "Overflow caused by Sinh at   -800.0000"},
      {"FUNCVAL", 6, {10, 400}, "Overflow caused by Power at    10.00000        400.0000"},
      {"FUNCVAL", 1, {1e-3}, ""},
      {"DFUNC", 7, {1}, "PROGRAMMING ERROR: No first order derivative of Abs is implemented"},
      {"D2FUNC", 27, {1, 2}, "PROGRAMMING ERROR: No second order derivative of Indicator-LT is implemented"},
      {"DFUNC", 1, {-1}, "Cannot find dLog/dArgument at   -1.000000"},
      {"DFUNC", 18, {1}, "Cannot find dArcSin-Rad/dArgument at    1.000000"},
      {"D2FUNC", 4, {0}, "Cannot find d2(Sqrt)/(dArgumentdArgument) at    0.000000"},
      {"FUNCNAME", 0, {}, "MATHLB called with illegal function number:            0"},
      {"FUNCDESC", 32, {}, "MATHLB called with illegal function number:           32"},
  };
  for (const Case& c : cases) {
    const Call r = query(c.code, c.f, c.x);
    EXPECT_EQ(r.text, c.text) << c.code << " " << c.f;
    // The wanted flag follows from the wanted text: 0 when it is empty, 1 otherwise.
    EXPECT_EQ(r.flag[0], c.text.empty() ? 0 : 1) << c.code << " " << c.f;
  }
  // Small values use the exponent form.
  EXPECT_EQ(query("FUNCVAL", 2, {-1.5e-9}).text, "Illegal argument of Log10:   -1.500000E-09");
}

TEST(MathLibraryDerivatives, PowerAtZeroAndExpUsesGivenValue) {
  // d/dx x^y at x = 0: 1 for y = 1, 0 for y > 1, a failure for 0 < y < 1.
  Call v = query("FUNCVAL", 6, {0, 1});
  EXPECT_EQ(query("DFUNC", 6, {0, 1}, {1}, {1}, {1}, &v).d1[0], 1.0);
  v = query("FUNCVAL", 6, {0, 3});
  EXPECT_EQ(query("DFUNC", 6, {0, 3}, {1}, {1}, {1}, &v).d1[0], 0.0);
  v = query("FUNCVAL", 6, {0, 0.5});
  const Call bad = query("DFUNC", 6, {0, 0.5}, {1}, {1}, {1}, &v);
  EXPECT_EQ(bad.flag[0], 1);
  EXPECT_EQ(bad.text, "Cannot find dPower/dValue at    0.000000       0.5000000");
  // Both arguments in one call go to their own elements.
  v = query("FUNCVAL", 6, {2, 3});
  // The list names the exponent first, so element 0 is 2^3 * ln 2 and element 1 is 3 * 2^2 = 12.
  const Call both = query("DFUNC", 6, {2, 3}, {2, 1}, {1}, {1}, &v);
  EXPECT_NEAR(both.d1[0], 8 * std::log(2.0), 1e-14);
  EXPECT_NEAR(both.d1[1], 12, 1e-14);
  Call e;
  // A value that is plainly not e shows that the derivative of Exp is taken from the preset value
  // and not computed again.
  e.value[0] = 42;
  EXPECT_EQ(query("DFUNC", 3, {1}, {1}, {1}, {1}, &e).d1[0], 42);
}

TEST(MathLibraryTexts, NamesCountsAndTypes) {
  EXPECT_EQ(query("SUBLNAME", 0).text, "Math");
  // Function number 99 does not exist, yet the query succeeds in naming the sublibrary, because
  // the number plays no part in it.
  EXPECT_EQ(query("SUBLDESC", 99).text, "Miscellaneous mathematical functions");
  EXPECT_EQ(query("SUBLNFUNC", 0).ians, 31);
  // For argument texts the first index list carries the argument number.
  EXPECT_EQ(query("ARGNAME", 6, {}, {2}).text, "Exponent");
  EXPECT_EQ(query("ARGDESC", 6, {}, {1}).text, "Value to be exponentiated");
  EXPECT_EQ(query("FUNCNAME", 13).text, "Sin-Degrees");
  EXPECT_EQ(query("FUNCTYPE", 7).text, "CONT");
  EXPECT_EQ(query("FUNCTYPE", 31).text, "INDICATOR");
  EXPECT_EQ(query("FUNCTYPE", 1).text, "");
  EXPECT_EQ(query("FUNCGRAD", 11).ians, 0);
  EXPECT_EQ(query("FUNCGRAD", 26).ians, 2);
  EXPECT_EQ(query("FUNCNARG", 27).ians, 2);
  EXPECT_EQ(query("FUNCNARG", 5).ians, 1);
  EXPECT_EQ(query("FUNCNCOORD", 5).ians, 1);
  // A code the sublibrary does not know leaves the presets.
  const Call none = query("NOPT", 5);
  EXPECT_EQ(none.ians, -7);
  EXPECT_EQ(none.flag[0], 0);
  EXPECT_EQ(query("ARGNAME", 5, {}, {2}).text, "");
}

}  // namespace
}  // namespace kestra
