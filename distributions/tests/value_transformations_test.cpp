// Tests of the value <-> standard normal transformations, the inverse
// distribution function and the densities, against Boost.Math distributions
// (parameterisations mapped here) and closed forms.

#include "distributions/value_transformations.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/extreme_value.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/inverse_gaussian.hpp>
#include <boost/math/distributions/lognormal.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/rayleigh.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/triangular.hpp>
#include <boost/math/distributions/uniform.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/standard_normal.hpp"
#include "reference_values.inc"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::registryNumber;

namespace bm = boost::math;
using testing_support::Attributes;
using testing_support::RegistryTest;

// A continuous distribution with its computation parameters, the range of V
// over which the round trip V -> Z -> V must hold, and its tolerance. The
// routines that work in logarithms go out to |V| = 30 or 37; their lower
// bound is 0 there, since a value Low + y with y far below the spacing of
// Low cannot carry its own tail probability.
struct ValueRoundTripCase {
  const char* name;
  // Values stand in the order of the computation sequence, and the meaning of a slot differs by
  // distribution. The Exponential takes its rate and then its lower bound, while the Lognormal
  // takes the standard deviation of the logarithm before its mean.
  std::vector<double> cpar;
  double vmax;
  // Relative to |V| above 1 and absolute below: 1e-8 at V = 36 allows 3.6e-7, and at V = 0.5 it
  // allows 1e-8.
  double tol;
};

// The table is built once, on the first call, and handed out by reference. A name may occur more
// than once with parameters of another shape, such as Gen-Gamma with exponents 1.5 and -2, so the
// name alone does not identify a case.
const std::vector<ValueRoundTripCase>& roundTripCases() {
  static const std::vector<ValueRoundTripCase> cases = {
      {"Beta", {2.0, 5.0, 1.0, 4.0}, 8.0, 1e-7},
      {"Burr", {2.0, 2.0, 1.7, 0.0}, 30.0, 1e-8},
      {"Chi-square", {4.5, 1.0}, 8.0, 1e-8},
      {"Exponential", {0.5, 0.0}, 36.0, 1e-8},
      {"Gamma", {2.5, 0.7, -1.0}, 8.0, 1e-8},
      {"Gen-Gamma", {2.0, 1.5, 1.5, 0.0}, 8.0, 1e-8},
      {"Gen-Gamma", {2.0, -2.0, 1.5, 0.0}, 8.0, 1e-8},
      {"Gumbel", {1.3, 2.0}, 36.0, 1e-8},
      {"Hermit-trans", {1.0, 2.0, 0.3, 3.5}, 8.0, 1e-8},
      {"Hermit-trans", {1.0, 2.0, 0.1, 2.8}, 3.0, 1e-8},
      {"Hermit-secon", {1.0, 2.0, 0.1, 2.8}, 3.0, 1e-8},
      {"Inv-Gauss", {2.0, 3.0, 0.5}, 6.0, 1e-7},  // inverts PHI(V) itself
      {"Lognormal", {0.4, 1.0, 0.0}, 37.0, 1e-12},
      {"Long-Higgins", {5.0, 2.0}, 30.0, 1e-7},
      {"Maxwell", {1.5, 1.0}, 8.0, 1e-8},
      {"Normal", {3.0, 2.0}, 37.0, 1e-12},
      {"Onesi-Normal", {1.5, 0.0}, 30.0, 1e-8},
      {"Oval", {1.0, 2.0}, 5.0, 1e-7},  // the oval inverse is absolute on x
      {"Gen-Pareto", {1.5, 0.3, 0.0}, 30.0, 1e-8},
      {"Gen-Pareto", {1.5, -0.3, 0.0}, 8.0, 1e-8},
      {"POD-Distrib", {3.0, 2.0, 0.0}, 30.0, 1e-8},
      {"Rayleigh", {1.5, 0.0}, 30.0, 1e-8},
      {"Student-t", {3.0, 5.0}, 37.0, 1e-7},
      {"Student-t", {12.5, -1.0}, 37.0, 1e-7},
      {"Triangle", {0.0, 1.0, 3.0}, 8.0, 1e-8},
      {"Trunc-Normal", {1.0, 2.0, -1.0, 4.0}, 6.0, 1e-7},  // inverts a probability near its bounds
      {"Uniform", {-1.0, 3.0}, 6.0, 1e-7},                 // Z rounds near its bounds
      {"Weibull", {0.8, 1.7, 0.0}, 30.0, 1e-8},
  };
  return cases;
}

class TransformTest : public RegistryTest {};

// DISVTZ and DISZTV are run as a pair, so this shows that they are inverses of each other, not
// that either is right. An error made alike in both would pass here; the comparison with Boost
// below covers the values themselves.
TEST_F(TransformTest, RoundTripValueToZToValueForEveryDistribution) {
  for (const ValueRoundTripCase& c : roundTripCases()) {
    const int id = registryNumber("DISTRB", c.name);
    ASSERT_GT(id, 0) << c.name;
    // 0 leaves V untouched. With 3, DISVTZ replaces PHI(V) by its cube root before the
    // distribution's own routine runs and DISZTV cubes it again afterwards; -3 does the same with
    // 1 - PHI(V).
    for (int extreme : {0, 3, -3}) {
      Attributes a(extreme);
      // Under EXTREME the underlying probability PHI(V)^(1/n) stays
      // representable only to about |V| = 36.5.
      const double vmax = extreme == 0 ? c.vmax : std::fmin(c.vmax, 30.0);
      // The step gives 33 points from -vmax to vmax with V = 0 among them; for vmax = 8 it is 0.5.
      // The slack of 1e-9 keeps the last point if the sum should round slightly above vmax.
      for (double v = -vmax; v <= vmax + 1e-9; v += vmax / 16.0) {
        SCOPED_TRACE(std::string(c.name) + " extreme " + std::to_string(extreme) + " v " + std::to_string(v));
        double z = 0.0, back = 0.0;
        // 9 is not a status expected here, so a call that left its status unset would fail the
        // assertions.
        int e1 = 9, e2 = 9;
        DISVTZ(id, c.cpar, a.i, a.r, v, z, e1);
        // Negative statuses pass because -1 still delivers a Z. A positive one must stop the test,
        // since the reverse call would then start from a meaningless value.
        ASSERT_LE(e1, 0);
        if (e1 == -1) {
          continue;  // on a bound: the reverse is not defined there
        }
        DISZTV(id, c.cpar, a.i, a.r, z, back, e2);
        ASSERT_LE(e2, 0);
        EXPECT_NEAR(back, v, c.tol * std::fmax(1.0, std::fabs(v)));
      }
    }
  }
  // The calls in the sweep may report, so an empty list shows that none raised a message, even one
  // whose status looked fine.
  EXPECT_TRUE(testing_support::issued().empty());
}

// Boost.Math quantiles at PHI(V), taken from the complement in the upper tail.
struct BoostCase {
  const char* name;
  std::vector<double> cpar;
  // p is the area of one tail, at most 0.5. With complement false it lies below the quantile,
  // otherwise above it, so each reference must treat the two cases separately and not form 1 - p
  // where digits matter.
  std::function<double(double p, bool complement)> quantile;
};

TEST_F(TransformTest, FractilesAgreeWithBoost) {
  // Wraps a Boost distribution that already carries its own location, so no shift is added. The
  // inner lambda copies dist because it outlives the argument of the outer one.
  auto q = [](auto dist) {
    return [dist](double p, bool cmp) {
      return cmp ? bm::quantile(bm::complement(dist, p)) : bm::quantile(dist, p);
    };
  };
  const std::vector<BoostCase> cases = {
      {"Beta",
       {2.0, 5.0, 1.0, 4.0},
       [](double p, bool c) {
         // The second parameter is the sum of the two Beta exponents, so Boost gets 5 - 2 = 3. The
         // result on 0 to 1 is then stretched onto the bounds 1 to 4, whose width is 3.
         bm::beta_distribution<> d(2.0, 3.0);
         return 1.0 + 3.0 * (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Chi-square",
       {4.5, 1.0},
       [](double p, bool c) {
         bm::chi_squared d(4.5);
         return 1.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Exponential",
       {0.5, 2.0},
       [](double p, bool c) {
         bm::exponential d(0.5);
         return 2.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Gamma",
       {2.5, 0.7, -1.0},
       [](double p, bool c) {
         // 0.7 is a rate, whereas Boost expects a scale, hence the reciprocal.
         bm::gamma_distribution<> d(2.5, 1.0 / 0.7);
         return -1.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Gen-Gamma",
       {2.0, 1.5, 1.5, 0.0},
       [](double p, bool c) {
         bm::gamma_distribution<> d(2.0, 1.0);
         // A unit-scale gamma variable with shape 2 is raised to 1/1.5 and multiplied by the scale
         // 1.5. The power is increasing, so lower and upper tails keep their sides.
         return 1.5 * std::pow(c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p), 1.0 / 1.5);
       }},
      {"Gumbel", {1.3, 2.0}, q(bm::extreme_value(2.0, 1.0 / 1.3))},
      {"Inv-Gauss",
       {2.0, 3.0, 0.5},
       [](double p, bool c) {
         bm::inverse_gaussian d(2.0, 3.0);
         return 0.5 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Lognormal",
       {0.4, 1.0, 2.0},
       [](double p, bool c) {
         // Boost takes the mean of the logarithm first, the reverse of the order in cpar.
         bm::lognormal d(1.0, 0.4);
         return 2.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Maxwell",
       {1.5, 1.0},
       [](double p, bool c) {
         bm::gamma_distribution<> d(1.5, 1.0);
         // The square of a Maxwell variable divided by its scale squared is gamma distributed with
         // shape 3/2, so its root times 1.5 is the fractile above the bound 1.
         return 1.0 + 1.5 * std::sqrt(c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Normal", {3.0, 2.0}, q(bm::normal(3.0, 2.0))},
      {"Onesi-Normal",
       {1.5, 1.0},
       [](double p, bool c) {
         bm::normal d;
         // P(|X| <= y) = p: y = Q^-1((1 - p)/2).
         return 1.0 + 1.5 * bm::quantile(bm::complement(d, c ? p / 2.0 : (1.0 - p) / 2.0));
       }},
      {"Rayleigh",
       {1.5, 1.0},
       [](double p, bool c) {
         bm::rayleigh d(1.5);
         return 1.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Student-t",
       {3.0, 5.0},
       [](double p, bool c) {
         bm::students_t d(3.0);
         return 5.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Triangle", {0.0, 1.0, 3.0}, q(bm::triangular(0.0, 1.0, 3.0))},
      {"Uniform", {-1.0, 3.0}, q(bm::uniform(-1.0, 3.0))},
      {"Weibull",
       {0.8, 1.7, 1.0},
       [](double p, bool c) {
         // The upper tail is exp(-0.8 * y^1.7), with the factor outside the power. Boost puts its
         // scale inside, which gives 0.8^(-1/1.7), about 1.140.
         bm::weibull d(1.7, std::pow(0.8, -1.0 / 1.7));
         return 1.0 + (c ? bm::quantile(bm::complement(d, p)) : bm::quantile(d, p));
       }},
      {"Burr",
       {3.0, 2.0, 1.7, 1.0},
       [](double p, bool c) {
         const double lnq = c ? std::log(p) : std::log1p(-p);  // ln(1 - F)
         // Solves (1 + y^2)^-1.7 = 1 - F for y = (z - 1) / 2. At p = 0.5, -lnq / 1.7 is 0.4077,
         // expm1 gives 0.5034 and z is 2.419. expm1 and log1p keep the digits of a tiny p that 1 -
         // p would drop.
         return 1.0 + 2.0 * std::pow(std::expm1(-lnq / 1.7), 0.5);
       }},
      {"POD-Distrib",
       {3.0, 2.0, 1.0},
       [](double p, bool c) {
         // The odds F / (1 - F) are the square of (z - 1) / 2. In the upper tail p is 1 - F, so
         // the fraction is turned over; at p = 0.5 the odds are 1 and z = 3.
         const double odds = c ? (1.0 - p) / p : p / (1.0 - p);
         return 1.0 + 2.0 * std::pow(odds, 0.5);
       }},
  };
  Attributes a;
  bm::normal sn;
  for (const BoostCase& c : cases) {
    const int id = registryNumber("DISTRB", c.name);
    // The inverse Gaussian inverts PHI(V) itself, which keeps about
    // 16 + log10(1 - PHI(V)) digits of the upper tail.
    const double vmax = std::string(c.name) == "Inv-Gauss" ? 6.0 : 8.0;
    for (double v = -8.0; v <= vmax; v += 0.5) {
      SCOPED_TRACE(std::string(c.name) + " v " + std::to_string(v));
      double z = 0.0;
      int e = 9;
      DISVTZ(id, c.cpar, a.i, a.r, v, z, e);
      ASSERT_LE(e, 0);
      const bool upper = v > 0.0;
      // Taking the smaller tail on either side of 0 keeps full relative precision: at V = 8 it is
      // about 6e-16, which could not be recovered from PHI(8) stored as a double. V = 0 counts as
      // lower tail, with p = 0.5.
      const double p = bm::cdf(sn, -std::fabs(v));
      const double expected = c.quantile(p, upper);
      EXPECT_NEAR(z, expected, 1e-8 * std::fmax(1.0, std::fabs(expected)));
    }
  }
}

TEST_F(TransformTest, MediansAndNamedValues) {
  Attributes a;
  double z = 0.0;
  int e = 0;
  DISVTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{4.0, 5.0}, a.i, a.r, 0.0, z, e);
  // V = 0 asks for the median, which for a symmetric distribution is the location itself, whatever
  // the degrees of freedom.
  EXPECT_DOUBLE_EQ(z, 5.0);
  DISVTZ(registryNumber("DISTRB", "Gumbel"), std::vector<double>{2.0, 1.0}, a.i, a.r, 0.0, z, e);
  // The median of exp(-exp(-a * (z - u))) lies at u - ln(ln 2) / a, and -ln(ln 2) is 0.36651; with
  // a = 2 and u = 1 this gives 1.18326.
  EXPECT_NEAR(z, 1.0 + 0.36651292058166435 / 2.0, 1e-14);
  DISVTZ(registryNumber("DISTRB", "Rayleigh"), std::vector<double>{1.5, 1.0}, a.i, a.r, 0.0, z, e);
  // Setting exp(-y^2 / (2 * 1.5^2)) to 0.5 gives y = 1.5 * sqrt(2 ln 2) = 1.7661 above the bound
  // 1.
  EXPECT_NEAR(z, 1.0 + 1.5 * std::sqrt(2.0 * std::log(2.0)), 1e-13);
  CHIVTZ(2.0, 0.0, 0.0, z, e);
  // With 2 degrees of freedom chi-square is an exponential distribution of mean 2, whose median is
  // 2 ln 2 = 1.3863.
  EXPECT_NEAR(z, 2.0 * std::log(2.0), 1e-10);
}

// The generic inverse through the distribution function serves distributions
// without a routine of their own; on ones that have one it must agree.
TEST_F(TransformTest, GenericInverseAgreesWithTheDirectRoutines) {
  struct Case {
    const char* name;
    std::vector<double> cpar;
  };
  // The cases differ in their bounds: the Normal has none, the Gamma and Weibull a lower one, the
  // Uniform both. DISGVZ chooses its starting bracket and its root tolerance by which bounds
  // exist, so this mix exercises different branches of it.
  const Case cases[] = {{"Normal", {3.0, 2.0}},
                        {"Gamma", {2.5, 0.7, -1.0}},
                        {"Uniform", {-1.0, 3.0}},
                        {"Weibull", {0.8, 1.7, 1.0}}};
  for (const Case& c : cases) {
    // EXTREME enters the two paths at different places: DISVTZ converts V before calling the
    // direct routine, while DISGVZ keeps V and hands the attributes to DISDDI, which applies them
    // to the probability. Agreement at 2 therefore checks one against the other.
    for (int extreme : {0, 2}) {
      Attributes a(extreme);
      for (double v : {-5.0, -1.0, 0.0, 0.5, 4.0}) {
        double direct = 0.0, generic = 0.0;
        int e1 = 9, e2 = 9;
        DISVTZ(registryNumber("DISTRB", c.name), c.cpar, a.i, a.r, v, direct, e1);
        DISGVZ(registryNumber("DISTRB", c.name), c.cpar, a.i, a.r, v, generic, e2);
        EXPECT_LE(e2, 0) << c.name << " " << v;
        EXPECT_NEAR(generic, direct, 1e-8 * std::fmax(1.0, std::fabs(direct))) << c.name << " " << v;
      }
    }
  }
  double z = 0.0;
  int e = 0;
  Attributes a;
  DISGVZ(registryNumber("DISTRB", "Multi-Normal"), std::vector<double>{1.0, 0.0}, a.i, a.r, 0.0, z, e);
  // DISGVZ tests the dimension before it reads any parameter. A root search over one x cannot
  // serve a multidimensional distribution, which gets its own status 4.
  EXPECT_EQ(e, 4);
}

TEST_F(TransformTest, ExtremeAttributeWorksOnTheStandardNormalSide) {
  const int uni = registryNumber("DISTRB", "Uniform");
  const std::vector<double> cp{0.0, 1.0};
  bm::normal sn;
  for (double v : {-2.0, 0.3, 1.7}) {
    Attributes two(2), minusTwo(-2);
    double z = 0.0;
    int e = 0;
    DISVTZ(uni, cp, two.i, two.r, v, z, e);
    // On the unit interval Z equals the probability of one copy, and the larger of two copies
    // stays below Z with probability Z^2. Hence Z = sqrt(PHI(V)); at V = 0.3 that is sqrt(0.6179)
    // = 0.7861.
    EXPECT_NEAR(z, std::sqrt(bm::cdf(sn, v)), 1e-12);
    DISVTZ(uni, cp, minusTwo.i, minusTwo.r, v, z, e);
    // For the smaller of two copies it is the upper tail that is squared, (1 - Z)^2 = 1 - PHI(V).
    // At V = 0.3 this gives 1 - sqrt(0.3821) = 0.3819.
    EXPECT_NEAR(z, 1.0 - std::sqrt(bm::cdf(bm::complement(sn, v))), 1e-12);
  }
}

TEST_F(TransformTest, FarTailsAndBounds) {
  Attributes a;
  double z = 0.0;
  int e = 9;
  DISVTZ(registryNumber("DISTRB", "Uniform"), std::vector<double>{2.0, 5.0}, a.i, a.r, -40.0, z, e);
  EXPECT_EQ(z, 2.0);
  // The Uniform answers 0 even though Z has rounded onto its bound, whereas the Weibull below
  // answers -1 for the same V. A caller cannot rely on -1 alone to detect a Z on a bound.
  EXPECT_EQ(e, 0);
  DISVTZ(registryNumber("DISTRB", "Weibull"), std::vector<double>{1.0, 1.0, 2.0}, a.i, a.r, -40.0, z, e);
  EXPECT_EQ(z, 2.0);
  EXPECT_EQ(e, -1);
  // The logarithm is about -804.6, so its exponential underflows to 0. The series in DISLML then
  // adds nothing and the result is the tail logarithm itself, still finite.
  EXPECT_NEAR(DISLML(40.0), DISVLP(-40.0), 1e-12);  // ln(-ln PHI(40)) = ln(1 - PHI(40))
  const std::vector<double> oval{1.0, 2.0};
  DISVTZ(registryNumber("DISTRB", "Oval"), oval, a.i, a.r, 40.0, z, e);
  // Centre 1 and radius 2 put the support at -1 to 3, so the two far tails end on these edges.
  EXPECT_EQ(z, 3.0);
  EXPECT_EQ(e, -1);
  DISVTZ(registryNumber("DISTRB", "Oval"), oval, a.i, a.r, -40.0, z, e);
  EXPECT_EQ(z, -1.0);
  EXPECT_EQ(e, -1);
  DISVTZ(registryNumber("DISTRB", "Trunc-Normal"), std::vector<double>{0.0, 1.0, -1.0, 2.0}, a.i, a.r, 40.0,
         z, e);
  EXPECT_EQ(z, 2.0);
  EXPECT_EQ(e, -1);
  double v = 0.0;
  DISZTV(-registryNumber("DISTRB", "Exponential"), std::vector<double>{1.0, 0.0}, a.i, a.r, 0.0, v, e);
  // A value on the edge of the support has no V. When a distribution's routine returns a non-zero
  // status, DISZTV tests the constraints on the value, and a non-zero status from that test takes
  // precedence.
  EXPECT_EQ(e, 1);
  DISZTV(-registryNumber("DISTRB", "Uniform"), std::vector<double>{0.0, 1.0}, a.i, a.r, 1.0, v, e);
  EXPECT_EQ(e, 1);
  // Messages of the calls above must not enter the count below.
  testing_support::issued().clear();
  OVAZTV(0.0, 1.0, 1.0, v, e);
  // The routine is called directly, without the constraint test that DISZTV makes, so its own
  // status 2 for a probability of 1 shows here.
  EXPECT_EQ(e, 2);
  ASSERT_EQ(testing_support::issued().size(), 1u);
  EXPECT_NE(testing_support::allLines()[0].find("Error from OVAZTV: Oval"), std::string::npos);
  // Kurtosis 3 within 1e-6 is the normal distribution.
  HERVTZ(1.0, 2.0, 0.4, 3.0 + 1e-7, 1, 1.5, z, e);
  // In the normal limit the third argument, 0.4, has no effect and the result is 1 + 2 * 1.5 = 4.
  EXPECT_DOUBLE_EQ(z, 4.0);
}

// The Student-t fractile of the far lower tail, in logarithms (mpmath values
// of PHI^-1(F_t(z)) for 3 degrees of freedom).
TEST_F(TransformTest, StudentTKeepsItsAccuracyFarInTheLowerTail) {
  Attributes a;
  for (const StudentTailCase& c : kStudentTailCases) {
    double v = 0.0;
    int e = 9;
    DISZTV(registryNumber("DISTRB", "Student-t"), std::vector<double>{3.0, 0.0}, a.i, a.r, c.z, v, e);
    EXPECT_EQ(e, 0) << c.z;
    EXPECT_NEAR(v, c.v, 1e-9 * std::fabs(c.v)) << c.z;
    DISZTV(registryNumber("DISTRB", "Student-t"), std::vector<double>{3.0, 0.0}, a.i, a.r, -c.z, v, e);
    // The distribution is symmetric about 0, so the mirrored argument must give the same V with
    // the other sign, to the same relative accuracy.
    EXPECT_NEAR(v, -c.v, 1e-9 * std::fabs(c.v)) << -c.z;
  }
}

TEST_F(TransformTest, DiscreteDistributionsWorkInLogarithms) {
  Attributes a;
  // Binomial n = 1100, p = 0.5 and Poisson with mean 1000 against Boost, over
  // the whole support, also where the probabilities underflow.
  const int bin = registryNumber("DISTRB", "Binomial"), poi = registryNumber("DISTRB", "Poisson");
  bm::binomial b(1100, 0.5);
  bm::poisson po(1000.0);
  for (double k : {0.0, 1.0, 300.0, 500.0, 549.0, 550.0, 551.0, 600.0, 800.0, 1099.0}) {
    double dens = 0.0, prob = 0.0;
    int e = 9;
    const double x[1] = {k};
    DISDDI(bin, 4, std::vector<double>{1100.0, 0.5}, a.i, a.r, x, dens, prob, e);
    const double pdf = bm::pdf(b, k);
    // The limit stays well above the smallest normal double, about 2.2e-308, so the reference
    // still has full precision. At k = 0 the binomial probability is 2^-1100, about 1e-331, which
    // is 0 as a double.
    if (pdf > 1e-290) {
      EXPECT_EQ(e, 0) << k;
      EXPECT_NEAR(dens, pdf, 1e-12 * pdf) << k;
      EXPECT_NEAR(prob, bm::cdf(b, k), 1e-12 * bm::cdf(b, k)) << k;
    } else {
      EXPECT_EQ(e, 2) << k;  // underflow reported, not a silent 0
    }
    DISDDI(bin, 3, std::vector<double>{1100.0, 0.5}, a.i, a.r, x, dens, prob, e);
    // The upper tail of a discrete distribution is P(X > k) and leaves out k itself. The absolute
    // term leaves room where that tail underflows, as at k = 1099.
    EXPECT_NEAR(prob, bm::cdf(bm::complement(b, k)), 1e-12 * bm::cdf(bm::complement(b, k)) + 1e-300);
    // Z -> V -> Z over the support.
    if (k < 1099.0) {
      double v = 0.0, z = 0.0;
      // k = 0 must yield a V although its probability underflows, which is possible only if it
      // stays a logarithm throughout.
      DISZTV(bin, std::vector<double>{1100.0, 0.5}, a.i, a.r, k, v, e);
      ASSERT_EQ(e, 0) << k;
      DISVTZ(bin, std::vector<double>{1100.0, 0.5}, a.i, a.r, v, z, e);
      // Exact equality is intended. V comes from the jump of the distribution function at k, where
      // a small error in the inverse would land on the neighbouring whole number.
      EXPECT_EQ(z, k);
    }
  }
  for (double k : {0.0, 10.0, 700.0, 999.0, 1000.0, 1001.0, 1200.0, 3000.0}) {
    double dens = 0.0, prob = 0.0;
    int e = 9;
    const double x[1] = {k};
    DISDDI(poi, 4, std::vector<double>{1000.0}, a.i, a.r, x, dens, prob, e);
    const double pdf = bm::pdf(po, k);
    if (pdf > 1e-290) {
      EXPECT_EQ(e, 0) << k;
      EXPECT_NEAR(dens, pdf, 1e-12 * pdf) << k;
      EXPECT_NEAR(prob, bm::cdf(po, k), 1e-12 * bm::cdf(po, k)) << k;
    } else {
      EXPECT_EQ(e, 2) << k;
    }
    double v = 0.0, z = 0.0;
    DISZTV(poi, std::vector<double>{1000.0}, a.i, a.r, k, v, e);
    ASSERT_EQ(e, 0) << k;
    DISVTZ(poi, std::vector<double>{1000.0}, a.i, a.r, v, z, e);
    // This also covers k = 3000, where the distribution function is 1 as a double. The exact value
    // can return only if V was taken from the upper tail.
    EXPECT_EQ(z, k);
  }
  // Far tails of V still map to whole numbers; huge V are capped, not looping.
  double z = 0.0;
  int e = 9;
  DISVTZ(poi, std::vector<double>{1000.0}, a.i, a.r, 37.0, z, e);
  EXPECT_EQ(e, 0);
  // PHI(37) is 1 as a double, so an inverse working on the probability could not find this value.
  // The limit is loose: the normal approximation alone gives 1000 + 37 * 31.6, about 2170.
  EXPECT_GT(z, 1900.0);
  DISVTZ(poi, std::vector<double>{1e9}, a.i, a.r, 5.0, z, e);
  EXPECT_EQ(e, 0);
  // The reference is the normal approximation, 158114 above the mean. The skewness correction, (25
  // - 1) / 6 = 4, is far inside the allowance of 200.
  EXPECT_NEAR(z, 1e9 + 5.0 * std::sqrt(1e9), 200.0);
  DISVTZ(-poi, std::vector<double>{1e12}, a.i, a.r, 5.0, z, e);
  EXPECT_EQ(e, 2);
}

TEST_F(TransformTest, DirectInversesFromProbability) {
  double z = 0.0;
  int e = 9;
  BINPTZ(10, 0.5, 0.5, z, e);
  // The answer is the smallest k whose distribution function reaches p: F(4) = 0.377 and F(5) =
  // 0.623, so 0.5 gives 5.
  EXPECT_EQ(z, 5.0);
  BINPTZ(10, 0.5, 0.0009765625, z, e);
  // p is exactly 1/1024 = F(0), and equality counts as reached, so the answer stays at 0.
  EXPECT_EQ(z, 0.0);
  POIPTZ(2.0, std::exp(-2.0), z, e);
  EXPECT_EQ(z, 0.0);
  POIPTZ(2.0, std::exp(-2.0) + 1e-6, z, e);
  // A p just above F(0) = exp(-2) must already move on to the next whole number.
  EXPECT_EQ(z, 1.0);
  OVAPTZ(3.0, 2.0, 0.5, 1e-6, z, e);
  EXPECT_NEAR(z, 3.0, 1e-14);
  Attributes a;
  DISPTZ(registryNumber("DISTRB", "Normal"), std::vector<double>{7.0, 2.0}, a.i, a.r, 0.5, z, e);
  EXPECT_NEAR(z, 7.0, 1e-12);
  DISPTZ(registryNumber("DISTRB", "Beta"), std::vector<double>{2.0, 4.0, 0.0, 1.0}, a.i, a.r, 0.5, z, e);
  // Exponents 2 and 4 - 2 = 2 make the density symmetric, so the median is the middle of the
  // bounds.
  EXPECT_NEAR(z, 0.5, 1e-6);
  Attributes three(3), minusThree(-3);
  DISPTZ(registryNumber("DISTRB", "Uniform"), std::vector<double>{0.0, 1.0}, three.i, three.r, 0.125, z, e);
  // The largest of three copies gives Z^3 = 0.125 and thus Z = 0.5. The smallest of three, below,
  // gives 1 - (1 - Z)^3 = 0.875 and the same Z.
  EXPECT_NEAR(z, 0.5, 1e-12);
  DISPTZ(registryNumber("DISTRB", "Uniform"), std::vector<double>{0.0, 1.0}, minusThree.i, minusThree.r,
         0.875, z, e);
  EXPECT_NEAR(z, 0.5, 1e-12);
  for (double p : {1e-12, 0.01, 0.3, 0.7, 0.999999}) {
    BETPTZ(2.0, 5.0, 0.0, 1.0, p, 1e-12, z, e);
    EXPECT_NEAR(z, bm::quantile(bm::beta_distribution<>(2.0, 3.0), p), 1e-10) << p;
  }
  testing_support::issued().clear();
  DISPTZ(registryNumber("DISTRB", "Normal"), std::vector<double>{7.0, 2.0}, a.i, a.r, 1.5, z, e);
  EXPECT_EQ(e, 1);
  ASSERT_EQ(testing_support::issued().size(), 1u);
  EXPECT_NE(testing_support::allLines()[0].find("Illegal probability"), std::string::npos);
}

struct DensityCase {
  const char* name;
  std::vector<double> cpar;
  std::function<double(double)> pdf, cdf, sf;
  std::vector<double> xs;
};

TEST_F(TransformTest, DensitiesAndDistributionFunctionsAgreeWithBoost) {
  // Yields density, distribution function and upper tail, in that order, for a Boost distribution
  // moved by shift. A shift of 0 is for those that carry their own location or bounds.
  auto wrap = [](auto d, double shift) {
    return std::array<std::function<double(double)>, 3>{
        [d, shift](double x) { return bm::pdf(d, x - shift); },
        [d, shift](double x) { return bm::cdf(d, x - shift); },
        [d, shift](double x) { return bm::cdf(bm::complement(d, x - shift)); }};
  };
  struct Entry {
    const char* name;
    std::vector<double> cpar;
    std::array<std::function<double(double)>, 3> f;
    std::vector<double> xs;
  };
  const std::vector<Entry> entries = {
      {"Beta", {2.0, 5.0, 0.0, 1.0}, wrap(bm::beta_distribution<>(2.0, 3.0), 0.0), {0.01, 0.3, 0.9, 0.999}},
      {"Chi-square", {4.0, 1.0}, wrap(bm::chi_squared(4.0), 1.0), {1.01, 3.0, 10.0, 60.0}},
      {"Exponential", {0.5, 2.0}, wrap(bm::exponential(0.5), 2.0), {2.0 + 1e-12, 3.0, 50.0}},
      {"Gamma", {2.5, 0.7, -1.0}, wrap(bm::gamma_distribution<>(2.5, 1.0 / 0.7), -1.0), {-0.9, 2.0, 30.0}},
      {"Gumbel", {1.3, 2.0}, wrap(bm::extreme_value(2.0, 1.0 / 1.3), 0.0), {-1.0, 2.0, 20.0}},
      {"Inv-Gauss", {2.0, 3.0, 0.5}, wrap(bm::inverse_gaussian(2.0, 3.0), 0.5), {0.6, 2.0, 9.0}},
      {"Lognormal", {0.4, 1.0, 2.0}, wrap(bm::lognormal(1.0, 0.4), 2.0), {2.5, 5.0, 20.0}},
      {"Normal", {10.0, 2.0}, wrap(bm::normal(10.0, 2.0), 0.0), {10.0, -20.0, 13.0, 60.0}},
      {"Rayleigh", {1.5, 1.0}, wrap(bm::rayleigh(1.5), 1.0), {1.001, 2.0, 10.0}},
      {"Student-t", {3.0, 5.0}, wrap(bm::students_t(3.0), 5.0), {0.0, 5.0, 6.0, 500.0}},
      {"Triangle", {0.0, 1.0, 3.0}, wrap(bm::triangular(0.0, 1.0, 3.0), 0.0), {0.2, 1.0, 2.5}},
      {"Uniform", {-1.0, 3.0}, wrap(bm::uniform(-1.0, 3.0), 0.0), {-1.0, 0.0, 3.0}},
      {"Weibull",
       {0.8, 1.7, 1.0},
       wrap(bm::weibull(1.7, std::pow(0.8, -1.0 / 1.7)), 1.0),
       {1.0 + 1e-8, 2.0, 6.0}},
      {"Poisson", {2.0}, wrap(bm::poisson(2.0), 0.0), {0.0, 3.0, 20.0}},
      {"Binomial", {10.0, 0.3}, wrap(bm::binomial(10, 0.3), 0.0), {0.0, 3.0, 10.0}},
  };
  Attributes a;
  for (const Entry& en : entries) {
    const int id = registryNumber("DISTRB", en.name);
    for (double x : en.xs) {
      SCOPED_TRACE(std::string(en.name) + " x " + std::to_string(x));
      const double xs[1] = {x};
      double dens = 0.0, prob = 0.0;
      int e = 9;
      // Option 4 fills both dens and the lower probability; option 3 puts the upper tail into
      // prob, and option 6 the logarithm of the density into dens.
      DISDDI(id, 4, en.cpar, a.i, a.r, xs, dens, prob, e);
      ASSERT_EQ(e, 0);
      const double pdf = en.f[0](x), cdf = en.f[1](x), sf = en.f[2](x);
      EXPECT_NEAR(dens, pdf, 1e-11 * pdf + 1e-300);
      EXPECT_NEAR(prob, cdf, 1e-11 * cdf + 1e-300);
      DISDDI(id, 3, en.cpar, a.i, a.r, xs, dens, prob, e);
      // The tail is compared with Boost's complement, not with 1 - cdf, so its relative accuracy
      // is tested where it is tiny. The absolute term keeps an allowance where the reference is 0,
      // as for the Uniform at 3.
      EXPECT_NEAR(prob, sf, 1e-11 * sf + 1e-300);
      if (pdf > 0.0) {
        DISDDI(id, 6, en.cpar, a.i, a.r, xs, dens, prob, e);
        EXPECT_NEAR(dens, std::log(pdf), 1e-11 * std::fmax(1.0, std::fabs(std::log(pdf))));
      }
    }
  }
}

TEST_F(TransformTest, DensityEdgeCases) {
  Attributes a;
  double dens = 0.0, prob = 0.0;
  int e = 9;
  const double ten[1] = {10.0};
  DISDDI(registryNumber("DISTRB", "Normal"), 6, std::vector<double>{10.0, 2.0}, a.i, a.r, ten, dens, prob, e);
  // At the mean the logarithm is -ln(2) - ln(sqrt(2 pi)), that is -0.69315 - 0.91894.
  EXPECT_NEAR(dens, -1.612085713764618, 1e-14);
  const double three[1] = {3.0}, threeHalf[1] = {3.5}, almost[1] = {2.9999999};
  const std::vector<double> bin{10.0, 0.3};
  // A value within rounding distance of a whole number counts as that number: 2.9999999 must give
  // the density and probability of 3, not those of 2.
  for (const double* x : {three, almost}) {
    DISDDI(registryNumber("DISTRB", "Binomial"), 4, bin, a.i, a.r, std::span<const double>(x, 1), dens, prob,
           e);
    EXPECT_NEAR(dens, 0.266827932, 1e-9);
    EXPECT_NEAR(prob, 0.6496107184, 1e-10);
  }
  DISDDI(registryNumber("DISTRB", "Binomial"), 4, bin, a.i, a.r, threeHalf, dens, prob, e);
  // Between whole numbers the density is 0, while the distribution function keeps its value from
  // 3.
  EXPECT_EQ(dens, 0.0);
  EXPECT_NEAR(prob, 0.6496107184, 1e-10);
  const double tiny[1] = {1e-12};
  DISDDI(registryNumber("DISTRB", "Exponential"), 2, std::vector<double>{1.0, 0.0}, a.i, a.r, tiny, dens,
         prob, e);
  // The exact value is 1e-12 - 5e-25. Forming 1 - exp(-x) directly would err by about 1e-16, far
  // beyond this tolerance.
  EXPECT_NEAR(prob, 9.999999999995e-13, 1e-26);
  // EXTREME 3 and -3.
  const double x1[1] = {0.4};
  const std::vector<double> uni{0.0, 1.0};
  Attributes plus3(3), minus3(-3);
  DISDDI(registryNumber("DISTRB", "Uniform"), 2, uni, plus3.i, plus3.r, x1, dens, prob, e);
  EXPECT_NEAR(prob, 0.064, 1e-15);
  DISDDI(registryNumber("DISTRB", "Uniform"), 2, uni, minus3.i, minus3.r, x1, dens, prob, e);
  // The smallest of three exceeds 0.4 with probability 0.6^3 = 0.216, which is also the upper tail
  // expected with option 3 below.
  EXPECT_NEAR(prob, 1.0 - 0.216, 1e-15);
  DISDDI(registryNumber("DISTRB", "Uniform"), 3, uni, plus3.i, plus3.r, x1, dens, prob, e);
  EXPECT_NEAR(prob, 1.0 - 0.064, 1e-15);
  DISDDI(registryNumber("DISTRB", "Uniform"), 3, uni, minus3.i, minus3.r, x1, dens, prob, e);
  EXPECT_NEAR(prob, 0.216, 1e-15);
  DISDDI(registryNumber("DISTRB", "Uniform"), 1, uni, plus3.i, plus3.r, x1, dens, prob, e);
  EXPECT_NEAR(dens, 3.0 * 0.16, 1e-15);
  // The density is that of the extreme, 3 * 0.4^2 = 0.48, but with option 1 prob holds the
  // distribution function of a single copy, 0.4, not 0.064.
  EXPECT_NEAR(prob, 0.4, 1e-15);
  // Long-Higgins: F and its complement add up to 1.
  for (double n : {0.5, 5.0}) {
    const double x[1] = {1.3};
    double f = 0.0, q = 0.0;
    DISDDI(registryNumber("DISTRB", "Long-Higgins"), 2, std::vector<double>{n, 2.0}, a.i, a.r, x, dens, f, e);
    DISDDI(registryNumber("DISTRB", "Long-Higgins"), 3, std::vector<double>{n, 2.0}, a.i, a.r, x, dens, q, e);
    EXPECT_NEAR(f + q, 1.0, 1e-14);
  }
  // CHILPR: 4 degrees of freedom at 2.
  double r = 0.0;
  CHILPR(1, 4.0, 0.0, 2.0, r, e);
  // With 4 degrees of freedom the upper tail is exp(-x / 2) * (1 + x / 2), which is 2 / e = 0.7358
  // at x = 2. Option 1 returns the logarithm of the lower probability and option 2 that of the
  // upper.
  EXPECT_NEAR(r, std::log(1.0 - 2.0 * std::exp(-1.0)), 1e-13);
  CHILPR(2, 4.0, 0.0, 2.0, r, e);
  EXPECT_NEAR(r, std::log(2.0 * std::exp(-1.0)), 1e-13);
  // A silent failure writes nothing; the same call with a positive option reports.
  testing_support::issued().clear();
  const double far[1] = {-1000.0};
  DISDDI(registryNumber("DISTRB", "Normal"), -1, std::vector<double>{0.0, 1.0}, a.i, a.r, far, dens, prob, e);
  // The density at -1000 is exp(-500000), far below the doubles. The status is the same for both
  // signs of the option; only the messages differ.
  EXPECT_EQ(e, 2);
  EXPECT_TRUE(testing_support::issued().empty());
  DISDDI(registryNumber("DISTRB", "Normal"), 1, std::vector<double>{0.0, 1.0}, a.i, a.r, far, dens, prob, e);
  EXPECT_EQ(e, 2);
  ASSERT_EQ(testing_support::issued().size(), 2u);
  EXPECT_NE(testing_support::issued()[0].lines[0].find("Cannot calculate Normal"), std::string::npos);
}

}  // namespace
}  // namespace kestra
