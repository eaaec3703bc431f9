// Tests of the closed-form polynomial roots: the worked cases, the exact
// discriminant branches, the cancellation cases, and cubics and quartics
// against roots computed by mpmath at high precision (data/
// polynomial_roots_reference.csv, written by the script beside it); and sweeps
// of random and wide-coefficient polynomials against mpmath's roots
// (polynomial_sweep_mpmath.inc), where every root returned must have a
// backward error of a few units of roundoff.
#include "numerics/polynomial_roots.hpp"

#include "numerics/tests/polynomial_sweep_mpmath.inc"
#include "numerics/tests/special_cases_mpmath.inc"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace kestra {
namespace {

using Complex = std::complex<double>;

std::vector<Complex> cubicRoots(double a, double b, double c) {
  Complex z1(9, 9), z2(9, 9), z3(9, 9);
  NPROOT3(a, b, c, z1, z2, z3);
  return {z1, z2, z3};
}

std::vector<Complex> quarticRoots(double a, double b, double c, double d) {
  Complex z1(9, 9), z2(9, 9), z3(9, 9), z4(9, 9);
  NPROOT4(a, b, c, d, z1, z2, z3, z4);
  return {z1, z2, z3, z4};
}

// Pairs every expected root with the nearest computed one not yet used and
// checks the distance.
void expectSameRoots(std::vector<Complex> got, const std::vector<Complex>& expected, double tolerance) {
  ASSERT_EQ(got.size(), expected.size());
  for (const Complex& e : expected) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < got.size(); ++i)
      if (std::abs(got[i] - e) < std::abs(got[best] - e)) best = i;
    EXPECT_LE(std::abs(got[best] - e), tolerance) << "expected " << e << ", nearest " << got[best];
    got.erase(got.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

TEST(PolynomialRoots, QuadraticWorkedCases) {
  Complex z1, z2;
  NPROOT2(-3.0, 2.0, z1, z2);
  EXPECT_EQ(z1, Complex(2.0, 0.0));
  EXPECT_EQ(z2, Complex(1.0, 0.0));
  NPROOT2(0.0, 1.0, z1, z2);
  EXPECT_EQ(z1, Complex(0.0, 1.0));
  EXPECT_EQ(z2, Complex(0.0, -1.0));
  NPROOT2(2.0, 1.0, z1, z2);  // double root, δ = 0 exactly
  EXPECT_EQ(z1, Complex(-1.0, 0.0));
  EXPECT_EQ(z2, Complex(-1.0, 0.0));
  NPROOT2(2.0, 5.0, z1, z2);  // -1 ± 2i
  EXPECT_EQ(z1, Complex(-1.0, 2.0));
  EXPECT_EQ(z2, Complex(-1.0, -2.0));
}

TEST(PolynomialRoots, ComplexQuadraticWorkedCases) {
  const struct {
    Complex p, q, z1, z2;
  } table[] = {
      // clang-format off
      {{0, 0}, {-1, 0}, {1, 0}, {-1, 0}},
      {{0, 0}, {1, 0}, {0, 1}, {0, -1}},
      {{0, 0}, {0, -2}, {1, 1}, {-1, -1}},     // w² = 2i: w = 1 + i
      {{0, 0}, {0, 2}, {1, -1}, {-1, 1}},      // w² = -2i: w = 1 - i
      {{-3, 0}, {2, 0}, {2, 0}, {1, 0}},
      {{0, -2}, {-1, 0}, {0, 1}, {0, 1}},      // (x - i)²: radicand 0
      {{-2, -2}, {0, 2}, {1, 1}, {1, 1}},      // (x - (1 + i))²
      {{0, 0}, {4, 0}, {0, 2}, {0, -2}},       // radicand -4 on the real axis: w = 2i
      // clang-format on
  };
  for (const auto& row : table) {
    Complex z1, z2;
    NPROOT2C(row.p, row.q, z1, z2);
    EXPECT_NEAR(std::abs(z1 - row.z1), 0.0, 1e-15) << row.p << row.q << " z1=" << z1;
    EXPECT_NEAR(std::abs(z2 - row.z2), 0.0, 1e-15) << row.p << row.q << " z2=" << z2;
  }
}

TEST(PolynomialRoots, ComplexQuadraticSatisfiesItsEquation) {
  const Complex ps[] = {{1.5, -0.25}, {-3, 4}, {0.001, 1000}, {7, 0}};
  const Complex qs[] = {{2, 2}, {-0.5, 0.125}, {100, -3}, {0, 0}};
  for (const Complex& p : ps) {
    for (const Complex& q : qs) {
      Complex z1, z2;
      NPROOT2C(p, q, z1, z2);
      // Vieta: z1 + z2 = -p, z1·z2 = q. Both parts of the square root come
      // from the radicand's modulus, so a part that is small against the
      // modulus keeps only the digits left after μ ± re cancels: with
      // |p| = 1000 the product is good to about 1e-11 relative.
      const double scale = std::max({1.0, std::abs(p), std::sqrt(std::abs(q))});
      EXPECT_NEAR(std::abs(z1 + z2 + p), 0.0, 1e-13 * scale);
      EXPECT_NEAR(std::abs(z1 * z2 - q), 0.0, 1e-11 * scale * scale);
    }
  }
}

TEST(PolynomialRoots, CubicWorkedCases) {
  auto r = cubicRoots(0, 0, 0);
  for (const Complex& z : r) EXPECT_EQ(z, Complex(0.0, 0.0));

  r = cubicRoots(-6, 11, -6);
  EXPECT_NEAR(r[0].real(), 3.0, 1e-14);
  EXPECT_EQ(r[0].imag(), 0.0);
  EXPECT_EQ(r[1].imag(), 0.0);
  EXPECT_EQ(r[2].imag(), 0.0);
  expectSameRoots(r, {{1, 0}, {2, 0}, {3, 0}}, 1e-14);

  r = cubicRoots(0, 0, -1);
  EXPECT_NEAR(r[0].real(), 1.0, 1e-15);
  EXPECT_EQ(r[0].imag(), 0.0);
  EXPECT_NEAR(r[1].real(), -0.5, 1e-15);
  EXPECT_NEAR(r[1].imag(), 0.8660254037844386, 1e-15);
  EXPECT_NEAR(r[2].real(), -0.5, 1e-15);
  EXPECT_NEAR(r[2].imag(), -0.8660254037844386, 1e-15);
}

// The exact-discriminant branches: coefficients whose scaled depressed form
// gives a discriminant of exactly zero, so the multiple root comes out as an
// exact repeat with no imaginary part.
TEST(PolynomialRoots, CubicExactZeroDiscriminant) {
  const struct {
    double a, b, c;
    double simple, twice;
  } table[] = {
      {-3, 3, -1, 1, 1},        // triple root 1 (p = 0)
      {6, -15, 8, -8, 1},       // (x - 1)²(x + 8)
      {-1.5, 0, 0.5, -0.5, 1},  // (x - 1)²(x + 0.5)
      {-6, 0, 32, -2, 4},       // (x - 4)²(x + 2)
      {-4, 0, 0, 4, 0},         // x²(x - 4)
      {-3, 0, 0, 3, 0},         // x²(x - 3)
  };
  for (const auto& row : table) {
    SCOPED_TRACE(testing::Message() << row.a << " " << row.b << " " << row.c);
    const auto r = cubicRoots(row.a, row.b, row.c);
    EXPECT_NEAR(r[0].real(), row.simple, 1e-14);
    EXPECT_EQ(r[1], r[2]);  // one double root, formed once
    EXPECT_NEAR(r[1].real(), row.twice, 1e-14);
    for (const Complex& z : r) EXPECT_EQ(z.imag(), 0.0);
  }
}

TEST(PolynomialRoots, CubicNearMultipleRootsLoseHalfTheDigits) {
  // (x - 1)²(x - 2): the scaled discriminant is a rounding residue, so the
  // double root splits by about the square root of the unit roundoff.
  const auto r = cubicRoots(-4, 5, -2);
  expectSameRoots(r, {{1, 0}, {1, 0}, {2, 0}}, 1e-7);
  EXPECT_EQ(r[0].imag(), 0.0);
}

TEST(PolynomialRoots, QuarticWorkedCases) {
  auto r = quarticRoots(0, 0, 0, 0);
  for (const Complex& z : r) EXPECT_EQ(z, Complex(0.0, 0.0));

  expectSameRoots(quarticRoots(0, 0, 0, -1), {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}, 1e-15);
  expectSameRoots(quarticRoots(-10, 35, -50, 24), {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1e-12);

  // q = 0 and f formed by cancellation: about half the digits survive.
  r = quarticRoots(0, -5, 0, 4);
  for (const Complex& z : r) EXPECT_EQ(z.imag(), 0.0);
  expectSameRoots(r, {{1, 0}, {-1, 0}, {2, 0}, {-2, 0}}, 1e-7);

  // Double roots i and -i: two near each, to about eight digits.
  r = quarticRoots(0, 2, 0, 1);
  expectSameRoots(r, {{0, 1}, {0, 1}, {0, -1}, {0, -1}}, 1e-7);
}

TEST(PolynomialRoots, QuarticWithoutOddTermsLosesHalfTheDigits) {
  // (x² + 1)(x² - 4): q = 0, and f = y² - r is formed by cancellation.
  const auto r = quarticRoots(0, -3, 0, -4);
  expectSameRoots(r, {{0, 1}, {0, -1}, {2, 0}, {-2, 0}}, 1e-7);
  double sum = 0.0;
  for (const Complex& z : r) sum += z.real();
  EXPECT_NEAR(sum, 0.0, 1e-15);  // the two factors' linear terms cancel exactly
}

struct Reference {
  std::vector<double> coefficients;
  std::vector<Complex> roots;
};

std::vector<Reference> readReference() {
  std::ifstream in(testsupport::dataFile("polynomial_roots_reference.csv"));
  std::vector<Reference> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    std::string field;
    std::vector<double> v;
    while (std::getline(ss, field, ';')) v.push_back(std::stod(field));
    const int degree = static_cast<int>(v.at(0));
    Reference r;
    r.coefficients.assign(v.begin() + 1, v.begin() + 1 + degree);
    for (std::size_t i = static_cast<std::size_t>(1 + degree); i + 1 < v.size(); i += 2)
      r.roots.emplace_back(v[i], v[i + 1]);
    rows.push_back(r);
  }
  return rows;
}

TEST(PolynomialRoots, AgreeWithHighPrecisionReference) {
  const std::vector<Reference> rows = readReference();
  ASSERT_EQ(rows.size(), 27U);
  for (const Reference& row : rows) {
    std::ostringstream name;
    for (double c : row.coefficients) name << c << " ";
    SCOPED_TRACE(name.str());
    double scale = 1.0;
    for (const Complex& z : row.roots) scale = std::max(scale, std::abs(z));
    const auto& k = row.coefficients;
    if (k.size() == 3) {
      const auto r = cubicRoots(k[0], k[1], k[2]);
      EXPECT_EQ(r[0].imag(), 0.0);
      EXPECT_GE(r[1].imag(), 0.0);
      if (r[1].imag() == 0.0 && r[2].imag() == 0.0) {
        EXPECT_GE(r[0].real(), r[1].real());  // of three real roots Z1 is the largest
        EXPECT_GE(r[0].real(), r[2].real());
      }
      expectSameRoots(r, row.roots, 1e-11 * scale);
    } else {
      expectSameRoots(quarticRoots(k[0], k[1], k[2], k[3]), row.roots, 1e-11 * scale);
    }
  }
}

TEST(PolynomialRoots, NonFiniteCoefficientsGiveNaNWithoutStopping) {
  const double nan = std::nan("");
  for (const Complex& z : cubicRoots(nan, 1, 1)) EXPECT_TRUE(std::isnan(z.real()));
  for (const Complex& z : quarticRoots(1, nan, 1, 1)) EXPECT_TRUE(std::isnan(z.real()));
}

// Roots that differ by many orders of magnitude: each to full relative
// accuracy, the small ones included (a difference of nearly equal numbers
// would leave them only an absolute accuracy relative to the large root).
TEST(PolynomialRootsSpread, QuadraticRootsEachToFullAccuracy) {
  for (const auto& c : mpmath_cases::kQuadratic) {
    std::complex<double> z1;
    std::complex<double> z2;
    NPROOT2(c.p, c.q, z1, z2);
    EXPECT_EQ(z1.imag(), 0.0);
    EXPECT_EQ(z2.imag(), 0.0);
    EXPECT_LE(std::fabs(z2.real() - c.r1), 4e-16 * std::fabs(c.r1)) << c.p << " " << c.q;
    EXPECT_LE(std::fabs(z1.real() - c.r2), 4e-16 * std::fabs(c.r2)) << c.p << " " << c.q;
  }
}

TEST(PolynomialRootsSpread, CubicRootsEachToFullAccuracy) {
  for (const auto& c : mpmath_cases::kCubic) {
    std::complex<double> z1;
    std::complex<double> z2;
    std::complex<double> z3;
    NPROOT3(c.a, c.b, c.c, z1, z2, z3);
    // Three real roots (in the order of the formulas' cases; compared sorted).
    EXPECT_EQ(z1.imag(), 0.0);
    EXPECT_EQ(z2.imag(), 0.0);
    EXPECT_EQ(z3.imag(), 0.0);
    double got[3] = {z1.real(), z2.real(), z3.real()};
    std::sort(got, got + 3);
    const double want[3] = {c.r1, c.r2, c.r3};
    for (int i = 0; i < 3; ++i) {
      EXPECT_LE(std::fabs(got[i] - want[i]), 1e-14 * std::fabs(want[i])) << c.a << " " << c.b << " " << c.c;
    }
  }
}

TEST(PolynomialRootsSpread, CubicWithSmallRealRootAndLargePair) {
  // (x - 1e-9)(x^2 + 2e6 x + 2e12): roots 1e-9 and -1e6 +- 1e6 i.
  const double r = 1e-9;
  const double p = 2e6;
  const double q = 2e12;
  std::complex<double> z1;
  std::complex<double> z2;
  std::complex<double> z3;
  NPROOT3(p - r, q - r * p, -r * q, z1, z2, z3);
  EXPECT_LE(std::fabs(z1.real() - r), 1e-14 * r);
  EXPECT_LE(std::abs(z2 - std::complex<double>(-1e6, 1e6)), 1e-14 * 1.5e6);
  EXPECT_EQ(z3, std::conj(z2));
}

// The sweeps. The backward error of z as a root of x^n + c1 x^(n-1) + ... + cn,
//   |p(z)| / (|z|^n + |c1| |z|^(n-1) + ... + |cn|),
// is evaluated in extended precision so that it is measured, not rounded.
constexpr double kSweepEps = std::numeric_limits<double>::epsilon();
constexpr double kBackwardBound = 2.0 * kSweepEps;

double rootBackwardError(std::span<const Complex> c, Complex z) {
  using Wide = std::complex<long double>;
  const Wide x(z.real(), z.imag());
  Wide value(1.0L);
  long double size = 1.0L;
  for (const Complex& k : c) {
    value = value * x + Wide(k.real(), k.imag());
    size = size * std::abs(x) + std::abs(Wide(k.real(), k.imag()));
  }
  return static_cast<double>(std::abs(value) / size);
}

struct SweepWorst {
  double backward = 0.0;  // worst backward error, in units of roundoff
  double forward = 0.0;   // worst |z - r| / (eps · condition · |r|)
};

// Every root within the backward bound, and every reference root r matched by
// a distinct root returned, within 16 eps · condition(r) · |r| (so no root is
// found twice and another missed).
void expectRootsOf(std::span<const Complex> c, std::vector<Complex> got,
                   std::span<const mpmath_polynomials::ReferenceRoot> reference, SweepWorst& worst) {
  for (const Complex& z : got) {
    const double be = rootBackwardError(c, z);
    worst.backward = std::max(worst.backward, be / kSweepEps);
    EXPECT_LE(be, kBackwardBound) << "root " << z;
  }
  for (const auto& ref : reference) {
    const Complex r(ref.re, ref.im);
    std::size_t best = 0;
    for (std::size_t i = 1; i < got.size(); ++i)
      if (std::abs(got[i] - r) < std::abs(got[best] - r)) best = i;
    const double scale = kSweepEps * std::max(ref.condition, 1.0) * std::abs(r);
    const double distance = std::abs(got[best] - r);
    if (scale > 0.0) worst.forward = std::max(worst.forward, distance / scale);
    EXPECT_LE(distance, 16.0 * scale) << "mpmath root " << r << ", nearest " << got[best];
    got.erase(got.begin() + static_cast<std::ptrdiff_t>(best));
  }
}

template <int N>
std::string coefficientText(const double (&c)[N]) {
  std::ostringstream text;
  text.precision(17);
  for (double v : c) text << v << " ";
  return text.str();
}

TEST(PolynomialRootsSweep, ComplexQuadraticRootsAreRoots) {
  const struct {
    const char* name;
    std::span<const mpmath_polynomials::ComplexQuadratic> cases;
  } families[] = {{"normal", mpmath_polynomials::kQuadraticNormal},
                  {"wide", mpmath_polynomials::kQuadraticWide},
                  {"spread", mpmath_polynomials::kQuadraticSpread}};
  for (const auto& family : families) {
    SweepWorst worst;
    for (const auto& k : family.cases) {
      const Complex c[2] = {{k.pr, k.pi}, {k.qr, k.qi}};
      SCOPED_TRACE(testing::Message() << family.name << " " << c[0] << " " << c[1]);
      Complex z1, z2;
      NPROOT2C(c[0], c[1], z1, z2);
      expectRootsOf(c, {z1, z2}, k.roots, worst);
    }
    RecordProperty(std::string("worst_backward_eps_") + family.name, std::to_string(worst.backward));
  }
}

TEST(PolynomialRootsSweep, CubicRootsAreRootsInTheirOrder) {
  const struct {
    const char* name;
    std::span<const mpmath_polynomials::RealPolynomial<3>> cases;
  } families[] = {{"normal", mpmath_polynomials::kCubicNormal},
                  {"wide", mpmath_polynomials::kCubicWide},
                  {"spread", mpmath_polynomials::kCubicSpread}};
  for (const auto& family : families) {
    SweepWorst worst;
    for (const auto& k : family.cases) {
      SCOPED_TRACE(testing::Message() << family.name << " " << coefficientText(k.c));
      const auto r = cubicRoots(k.c[0], k.c[1], k.c[2]);
      const Complex c[3] = {k.c[0], k.c[1], k.c[2]};
      expectRootsOf(c, r, k.roots, worst);
      // Z1 real; a pair with Z2 above the axis, Z3 its conjugate; of three
      // real roots Z1 the largest.
      EXPECT_EQ(r[0].imag(), 0.0);
      EXPECT_GE(r[1].imag(), 0.0);
      if (r[1].imag() != 0.0) {
        EXPECT_EQ(r[2], std::conj(r[1]));
      } else {
        EXPECT_EQ(r[2].imag(), 0.0);
        EXPECT_GE(r[0].real(), r[1].real());
        EXPECT_GE(r[0].real(), r[2].real());
      }
    }
    RecordProperty(std::string("worst_backward_eps_") + family.name, std::to_string(worst.backward));
  }
}

TEST(PolynomialRootsSweep, QuarticRootsAreRootsOfTwoQuadraticFactors) {
  const struct {
    const char* name;
    std::span<const mpmath_polynomials::RealPolynomial<4>> cases;
  } families[] = {{"normal", mpmath_polynomials::kQuarticNormal},
                  {"wide", mpmath_polynomials::kQuarticWide},
                  {"spread", mpmath_polynomials::kQuarticSpread}};
  for (const auto& family : families) {
    SweepWorst worst;
    for (const auto& k : family.cases) {
      SCOPED_TRACE(testing::Message() << family.name << " " << coefficientText(k.c));
      const auto r = quarticRoots(k.c[0], k.c[1], k.c[2], k.c[3]);
      const Complex c[4] = {k.c[0], k.c[1], k.c[2], k.c[3]};
      expectRootsOf(c, r, k.roots, worst);
      // The roots come as conjugates: those of one factor are the conjugates
      // of the other's, or each factor is real.
      std::vector<Complex> conjugates;
      for (const Complex& z : r) conjugates.push_back(std::conj(z));
      for (const Complex& z : r)
        EXPECT_NE(std::find(conjugates.begin(), conjugates.end(), z), conjugates.end()) << z;
    }
    RecordProperty(std::string("worst_backward_eps_") + family.name, std::to_string(worst.backward));
  }
}

// The formulas see three real roots (the discriminant's sign is rounding
// of numbers of order 1e21); the roots are a small complex pair beside one
// large real root.
TEST(PolynomialRootsSweep, CubicSmallPairBesideLargeRootIsNotRealPlusMinus) {
  const auto r = cubicRoots(24300922.42599779, -3199.376425151879, 31.748019165855887);
  const auto& ref = mpmath_polynomials::kCubicNormal[0];
  EXPECT_EQ(r[0].imag(), 0.0);
  EXPECT_NEAR(r[0].real(), ref.roots[0].re, 1e-15 * std::fabs(ref.roots[0].re));
  const Complex pair(ref.roots[2].re, ref.roots[2].im);  // sorted: the one above the axis last
  ASSERT_GT(pair.imag(), 0.0);
  EXPECT_LE(std::abs(r[1] - pair), 1e-15 * std::abs(pair)) << r[1];
  EXPECT_EQ(r[2], std::conj(r[1]));
}

}  // namespace
}  // namespace kestra
