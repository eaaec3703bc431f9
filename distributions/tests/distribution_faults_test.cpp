// Hard cases of the distribution library, each against an mpmath reference
// (fault_fixture.py) or a closed form: calls that must neither stop nor
// hang (large shapes, far tails, end points), the inverse Gaussian, the
// Student-t with many degrees of freedom, large gamma and Beta shapes, the
// truncated normal, the Longuet-Higgins moments, the oval and triangle, the
// silent negative numbers, the moments of extremes; and a table of bad
// inputs, none of which may stop, hang, crash or answer NaN with success.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/correlation_transform.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/value_transformations.hpp"
#include "fault_cases.inc"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::registryNumber;

using testing_support::Attributes;
using testing_support::issued;
using testing_support::RegistryTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The computation parameters of an input set, through DISPAR.
std::vector<double> convert(const char* d, const char* s, std::vector<double> par, Attributes& a, int& ierr) {
  std::vector<double> cpar(20);
  int ncpar = 0;
  DISPAR(registryNumber("DISTRB", d), 1, registryNumber("INPSEQ", s), par, ncpar, cpar, a.i, a.r, ierr);
  cpar.resize(static_cast<std::size_t>(std::max(ncpar, 0)));
  return cpar;
}

double rel(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

class DistributionFaultsTest : public RegistryTest {};

TEST_F(DistributionFaultsTest, EndPointsAndFarArgumentsAnswer) {
  Attributes a;
  int e = -9;
  // Gen-Pareto with negative KsiP: F = 1 at the end of the support.
  auto cp = convert("Gen-Pareto", "Sig-KsiP-Low", {1.0, -0.5, 0.0}, a, e);
  ASSERT_EQ(e, 0);
  const double x = 2.0;
  double dens = 0.0, prob = 0.0;
  DISDDI(registryNumber("DISTRB", "Gen-Pareto"), 2, cp, a.i, a.r, std::span<const double>(&x, 1), dens, prob,
         e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(prob, 1.0);
  // Student-t (3, 5) at Z = 1e308: V from the far tail, not a stop.
  double v = 0.0;
  DISZTV(registryNumber("DISTRB", "Student-t"), std::vector<double>{3.0, 5.0}, a.i, a.r, 1e308, v, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(v, kStudentFarV), 1e-12);
  // Beta at its upper bound: the fractile derivatives answer.
  auto bp = convert("Beta", "R-T-Lim", {2.0, 5.0, 0.0, 1.0}, a, e);
  ASSERT_EQ(e, 0);
  const std::array<double, 1> vv = {6.0}, zz = {1.0};
  std::array<double, 1> dzdv{}, vw{};
  std::array<double, 4> dzdp{};
  std::array<int, 4> ipar = {1, 2, 3, 4};
  DISZVP(registryNumber("DISTRB", "Beta"), 1, registryNumber("INPSEQ", "R-T-Lim"),
         std::vector<double>{2.0, 5.0, 0.0, 1.0}, bp, a.i, a.r, vv, zz, 1, dzdv, ipar, dzdp, e, vw);
  EXPECT_TRUE(std::isfinite(dzdv[0]) || e != 0);
}

TEST_F(DistributionFaultsTest, LargeShapesAndTailsAnswerWithoutStopping) {
  Attributes a;
  int e = -9;
  // Chi-square with 1e308 degrees of freedom: median dof - 2/3 + Low.
  auto cp = convert("Chi-square", "DoF-Low", {1e308, 1.0}, a, e);
  ASSERT_EQ(e, 0);
  double z = 0.0;
  DISVTZ(registryNumber("DISTRB", "Chi-square"), cp, a.i, a.r, 0.0, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, 1e308), 1e-15);
  // Poisson and binomial fractiles at 1 - 1e-10 in the default mode.
  DISPTZ(registryNumber("DISTRB", "Poisson"), std::vector<double>{248.1456399}, a.i, a.r, 1.0 - 1e-10, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(z, kPoissonFractile);
  DISPTZ(registryNumber("DISTRB", "Binomial"), std::vector<double>{5000.0, 0.3}, a.i, a.r, 1.0 - 1e-10, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(z, kBinomialFractile);
  // Student-t with 5000 degrees of freedom in both tails.
  DISPTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{5000.0, 0.0}, a.i, a.r, 1.0 - 1e-10, z,
         e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kStudent5000Upper), 1e-9);
  DISPTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{5000.0, 0.0}, a.i, a.r, 1e-15, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kStudent5000Lower), 1e-9);
  // Beta with a second shape of 1e308 (a gamma variable divided by it) and
  // Student-t with 1e308 degrees of freedom (the normal distribution).
  DISVTZ(registryNumber("DISTRB", "Beta"), std::vector<double>{2.0, 1e308, 1.0, 4.0}, a.i, a.r, 0.0, z, e);
  EXPECT_LE(e, 0);
  EXPECT_EQ(z, 1.0);
  DISPTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{1e308, 0.0}, a.i, a.r, 0.5, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(std::fabs(z), 1e-12);
  DISPTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{1e308, 0.0}, a.i, a.r, 0.975, z, e);
  EXPECT_LT(rel(z, 1.959963984540054), 1e-13);
}

TEST_F(DistributionFaultsTest, InverseGaussianConstraintAndInverse) {
  Attributes a;
  int e = -9;
  // Ksi is the mean of Z - Low: (9, 1.7, 8.2) gives Ksi 0.8 below Low 8.2.
  auto cp = convert("Inv-Gauss", "Mean-StD-Low", {9.0, 1.7, 8.2}, a, e);
  ASSERT_EQ(e, 0);
  double z = 0.0;
  DISVTZ(registryNumber("DISTRB", "Inv-Gauss"), cp, a.i, a.r, 0.0, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kInvGaussMedian), 1e-13);
  DISVTZ(registryNumber("DISTRB", "Inv-Gauss"), std::vector<double>{3.916550876, 0.19130746393716078, 0.0},
         a.i, a.r, -1.2815515655446, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kInvGaussLowTail), 1e-11);
  DISPTZ(registryNumber("DISTRB", "Inv-Gauss"), std::vector<double>{1.013840035, 6.1111474148931535, 0.0},
         a.i, a.r, 0.1, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kInvGaussP01), 1e-11);
}

TEST_F(DistributionFaultsTest, StudentTWithManyDegreesOfFreedom) {
  Attributes a;
  int e = -9;
  double z = 0.0, v = 0.0, dens = 0.0, prob = 0.0;
  DISVTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{500.0, 0.0}, a.i, a.r, -7.9413, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kStudent500Fractile), 1e-9);
  const double x = -7.0;
  DISDDI(registryNumber("DISTRB", "Student-t"), 2, std::vector<double>{4876.0, 0.0}, a.i, a.r,
         std::span<const double>(&x, 1), dens, prob, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(prob, kStudent4876F), 1e-9);
  DISPTZ(registryNumber("DISTRB", "Student-t"), std::vector<double>{1250.0, 0.0}, a.i, a.r, 1e-15, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kStudent1250Fractile), 1e-9);
  DISZTV(registryNumber("DISTRB", "Student-t"), std::vector<double>{1250.0, 0.0}, a.i, a.r,
         kStudent1250Fractile, v, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(v, -7.941345326170997, 1e-8);
}

TEST_F(DistributionFaultsTest, GammaAndBetaOfLargeShape) {
  Attributes a;
  int e = -9;
  double z = 0.0, dens = 0.0, prob = 0.0;
  const std::vector<double> chi = {15366.88609, 0.0};
  DISVTZ(registryNumber("DISTRB", "Chi-square"), chi, a.i, a.r, 0.0, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kChiMedian), 1e-13);
  const double x = 15365.88609;
  DISDDI(registryNumber("DISTRB", "Chi-square"), 2, chi, a.i, a.r, std::span<const double>(&x, 1), dens, prob,
         e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(prob, kChiF), 1e-10);
  DISPTZ(registryNumber("DISTRB", "Beta"), std::vector<double>{1626.572456, 1843.2152378, 0.0, 1.0}, a.i, a.r,
         1e-15, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kBetaLowTail), 1e-6);  // DISPTZ asks BETPTZ for 1e-6
  DISVTZ(registryNumber("DISTRB", "Beta"), std::vector<double>{1626.572456, 1843.2152378, 0.0, 1.0}, a.i, a.r,
         -7.941345326170997, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kBetaLowTail), 1e-9);
}

TEST_F(DistributionFaultsTest, TruncatedNormalMomentsAndBounds) {
  struct Case {
    std::vector<double> cpar;
    double mean, sd;
  };
  const Case cases[] = {{{0.0, 1.0, -10.0, -9.9}, kTnNarrowLowMean, kTnNarrowLowSd},
                        {{0.0, 1.0, 8.0, 8.1}, kTnNarrowHighMean, kTnNarrowHighSd}};
  for (const Case& c : cases) {
    Attributes a;
    double m = 0.0, s = 0.0;
    int e1 = -9, e2 = -9;
    DISMOM("MEAN", registryNumber("DISTRB", "Trunc-Normal"), c.cpar, a.i, a.r, m, e1);
    DISMOM("STDV", registryNumber("DISTRB", "Trunc-Normal"), c.cpar, a.i, a.r, s, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    EXPECT_LT(rel(m, c.mean), 1e-13) << c.cpar[2];
    EXPECT_LT(rel(s, c.sd), 1e-10) << c.cpar[2];
  }
  Attributes a;
  int e = -9;
  double z = 0.0;
  DISVTZ(registryNumber("DISTRB", "Trunc-Normal"), std::vector<double>{0.0, 1.0, 6.0, 8.0}, a.i, a.r, -7.94,
         z, e);
  EXPECT_LE(e, 0);
  EXPECT_GE(z, 6.0);
  // [13, 15] is accepted as [-15, -13] is, and its median is right.
  auto cp = convert("Trunc-Normal", "Mu-Sigma-Lim", {0.0, 1.0, 13.0, 15.0}, a, e);
  EXPECT_EQ(e, 0);
  DISVTZ(registryNumber("DISTRB", "Trunc-Normal"), cp, a.i, a.r, 0.0, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kTnFarMedian), 1e-14);
  cp = convert("Trunc-Normal", "Mu-Sigma-Lim", {0.0, 1.0, -15.0, -13.0}, a, e);
  EXPECT_EQ(e, 0);
  DISVTZ(registryNumber("DISTRB", "Trunc-Normal"), cp, a.i, a.r, 0.0, z, e);
  EXPECT_LT(rel(z, -kTnFarMedian), 1e-14);
}

TEST_F(DistributionFaultsTest, LonguetHigginsMomentsAreExact) {
  Attributes a, b;
  double m = 0.0, s = 0.0;
  int e = -9;
  const std::vector<double> cp = {1.11814231, 2.82223351};
  DISMOM("MEAN", registryNumber("DISTRB", "Long-Higgins"), cp, a.i, a.r, m, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(m, kLhMean), 1e-12);
  DISMOM("STDV", registryNumber("DISTRB", "Long-Higgins"), cp, a.i, a.r, s, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(s, kLhSd), 1e-12);
  // N at most 1 has moments too.
  DISMOM("MEAN", registryNumber("DISTRB", "Long-Higgins"), std::vector<double>{0.5, 2.0}, b.i, b.r, m, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(m, kLhHalfMean), 1e-12);
}

TEST_F(DistributionFaultsTest, OvalTailAndTriangleMoments) {
  Attributes a, b, c;
  int e = -9;
  double dens = 0.0, prob = 0.0, s = 0.0;
  const double x = -0.999999999;
  DISDDI(registryNumber("DISTRB", "Oval"), 2, std::vector<double>{0.0, 1.0}, a.i, a.r,
         std::span<const double>(&x, 1), dens, prob, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(prob, kOvalTail), 1e-6);  // x itself carries 1e-16/1e-9 of the distance to -1
  DISMOM("STDV", registryNumber("DISTRB", "Triangle"),
         std::vector<double>{-241842.8809, -241842.8809, -241842.8805}, b.i, b.r, s, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(s, kTriSdFar), 1e-12);
  DISMOM("STDV", registryNumber("DISTRB", "Triangle"), std::vector<double>{1e6, 1e6, 1e6 + 1e-4}, c.i, c.r, s,
         e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(s, kTriSdNarrow), 1e-12);
}

TEST_F(DistributionFaultsTest, NegativeNumbersAreSilent) {
  Attributes a;
  const std::vector<double> cp = {0.0, 1.0};
  double z = 0.0;
  int e = -9;
  issued().clear();
  DISPTZ(-registryNumber("DISTRB", "Normal"), cp, a.i, a.r, 0.3, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(z, -0.52440051270804067, 1e-15);
  EXPECT_TRUE(issued().empty());
  // Silent failures stay silent; illegal numbers answer 3 without a message.
  DISPTZ(-registryNumber("DISTRB", "Normal"), cp, a.i, a.r, 2.0, z, e);
  EXPECT_EQ(e, 1);
  DISVTZ(-99, cp, a.i, a.r, 0.0, z, e);
  EXPECT_EQ(e, 3);
  EXPECT_TRUE(issued().empty());
  // DISCOR with silent numbers converts as with positive ones.
  double basic = 0.0, normalized = 0.5;
  DISCOR("VTOZ", -registryNumber("DISTRB", "Normal"), cp, a.i, a.r, -registryNumber("DISTRB", "Normal"), cp,
         a.i, a.r, basic, normalized, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(basic, 0.5, 1e-12);
}

// Z to V remembers the last opening that passed (a simulation's run of calls
// for one variable): another set, another number or a changed registry must
// still be checked as on a first call, with the same status and messages.
TEST_F(DistributionFaultsTest, ZtoVChecksAnotherSetNumberOrRegistryAfterOneThatPassed) {
  Attributes a;
  const int gamma = registryNumber("DISTRB", "Gamma");
  const std::vector<double> good{2.5, 0.7, -1.0};
  const std::vector<double> bad{-2.5, 0.7, -1.0};
  double v = 0.0;
  int e = -9;
  for (int id : {-gamma, gamma}) {
    issued().clear();
    DISZTV(id, bad, a.i, a.r, 1.0, v, e);
    const int badStatus = e;
    const std::size_t badMessages = issued().size();
    ASSERT_GT(badStatus, 0) << id;
    for (int round = 0; round < 2; ++round) {
      DISZTV(id, good, a.i, a.r, 1.0, v, e);
      ASSERT_EQ(e, 0) << id;
      EXPECT_TRUE(std::isfinite(v));
      issued().clear();
      DISZTV(id, bad, a.i, a.r, 1.0, v, e);
      EXPECT_EQ(e, badStatus) << id << " " << round;
      EXPECT_EQ(issued().size(), badMessages) << id << " " << round;
      // The same set under the other sign is opened on its own.
      DISZTV(-id, bad, a.i, a.r, 1.0, v, e);
      EXPECT_EQ(e, badStatus) << id << " " << round;
    }
  }
  DISZTV(-gamma, good, a.i, a.r, 1.0, v, e);
  ASSERT_EQ(e, 0);
  // Without the registry the number names no distribution.
  DisRegistryReset();
  DISZTV(-gamma, good, a.i, a.r, 1.0, v, e);
  EXPECT_EQ(e, 3);
}

TEST_F(DistributionFaultsTest, ExtremeMomentsByIntegration) {
  struct Case {
    const char* name;
    std::vector<double> cpar;
    int extreme;
    const char* what;
    double want;
    double tol;
  };
  const Case cases[] = {
      {"Burr", {3.0, 2.0, 1.7, 1.0}, 5, "MEAN", kBurrExtremeMean, 1e-9},
      {"Burr", {3.0, 2.0, 1.7, 1.0}, 5, "STDV", kBurrExtremeSd, 1e-5},
      {"POD-Distrib", {3.0, 2.5, 1.0}, 4, "MEAN", kPodExtremeMean, 1e-6},
      {"Oval", {-1.07e6, 1.0}, -3, "MEAN", kOvalExtremeMean, 1e-14},
      {"Oval", {-1.07e6, 1.0}, -3, "STDV", kOvalExtremeSd, 1e-9},
  };
  for (const Case& c : cases) {
    Attributes a(c.extreme);
    double value = 0.0;
    int e = -9;
    DISMOM(c.what, registryNumber("DISTRB", c.name), c.cpar, a.i, a.r, value, e);
    EXPECT_EQ(e, 0) << c.name << " " << c.what;
    EXPECT_LT(rel(value, c.want), c.tol) << c.name << " " << c.what << " " << value;
  }
  // A Gen-Gamma with B < 0 has no variance when Alpha + 2/B <= 0.
  Attributes a(3);
  double value = 0.0;
  int e = -9;
  DISMOM("STDV", registryNumber("DISTRB", "Gen-Gamma"), std::vector<double>{1.5, -1.0, 1.0, 0.0}, a.i, a.r,
         value, e);
  EXPECT_EQ(e, 2);
  Attributes b;
  DISMOM("STDV", registryNumber("DISTRB", "Gen-Gamma"), std::vector<double>{1.5, -1.0, 1.0, 0.0}, b.i, b.r,
         value, e);
  EXPECT_EQ(e, 2);
}

// Standard normal values near a finite bound far from 0 and of large shapes,
// where a difference of large numbers or a rounded argument near 1 would
// cost digits: each against its mpmath value.
TEST_F(DistributionFaultsTest, NearBoundsAndLargeShapesKeepTheirDigits) {
  struct Case {
    const char* type;
    std::vector<double> cpar;
    double z, want;
  };
  const Case cases[] = {
      {"Gamma", {0.3076349487346921, 89.94411255593936, -89.68909863}, -89.68909862999863, kGammaNearLowU},
      {"Chi-square", {14335.93894, 0.0}, 14335.272278845101, kChiLargeU},
      {"Gamma", {2757.884011, 1.0, 0.0}, 2757.5, kGammaLargeU},
      {"Gamma", {2757.884011, 0.37, -5.5}, 7450.25, kGammaLargeLowU},
      {"Gen-Gamma", {921.74, 1.5, 2.0, -3.0}, 186.0, kGenGammaLargeU},
      {"Gen-Gamma", {921.74, -0.8, 0.5, 4.0}, 4.0001, kGenGammaNegativeBU},
      {"Binomial", {2226538.0, 0.9999995579}, 2226537.0, kBinomialNearN1U},
      {"Binomial", {2226538.0, 0.9999995579}, 2226535.0, kBinomialNearN3U},
      {"Beta",
       {0.02963491246144714, 1.3056321181872548, -2.353237325, 19.38287566},
       -2.353237323960009,
       kBetaNearLowU},
  };
  for (const Case& c : cases) {
    Attributes a;
    double v = 0.0;
    int e = -9;
    DISZTV(registryNumber("DISTRB", c.type), c.cpar, a.i, a.r, c.z, v, e);
    EXPECT_EQ(e, 0) << c.type << " " << c.z;
    EXPECT_NEAR(v, c.want, 1e-14 * (1.0 + std::fabs(c.want))) << c.type << " " << c.z;
  }
}

// Shapes from 1e6 to 1e12 near the middle, against the quadrature of the
// density: gamma and chi-square value to V, and the value back from V.
TEST_F(DistributionFaultsTest, HugeShapesKeepTheirDigits) {
  struct Case {
    double shape, x, u;
  };
  const Case cases[] = {{kGammaHugeShape0, kGammaHugeX0, kGammaHugeU0},
                        {kGammaHugeShape1, kGammaHugeX1, kGammaHugeU1},
                        {kGammaHugeShape2, kGammaHugeX2, kGammaHugeU2},
                        {kGammaHugeShape3, kGammaHugeX3, kGammaHugeU3},
                        {kGammaHugeShape4, kGammaHugeX4, kGammaHugeU4}};
  for (const Case& c : cases) {
    Attributes a;
    double v = 0.0, z = 0.0;
    int e = -9;
    const std::vector<double> gamma = {c.shape, 1.0, 0.0}, chi = {2.0 * c.shape, 0.0};
    DISZTV(registryNumber("DISTRB", "Gamma"), gamma, a.i, a.r, c.x, v, e);
    EXPECT_EQ(e, 0) << c.shape;
    EXPECT_NEAR(v, c.u, 1e-14 * (1.0 + std::fabs(c.u))) << c.shape;
    DISZTV(registryNumber("DISTRB", "Chi-square"), chi, a.i, a.r, 2.0 * c.x, v, e);
    EXPECT_EQ(e, 0) << c.shape;
    EXPECT_NEAR(v, c.u, 1e-14 * (1.0 + std::fabs(c.u))) << c.shape;
    // The fractile moves sqrt(shape) times V's rounding: far below x's own.
    DISVTZ(registryNumber("DISTRB", "Gamma"), gamma, a.i, a.r, c.u, z, e);
    EXPECT_EQ(e, 0) << c.shape;
    EXPECT_LT(rel(z, c.x), 1e-15) << c.shape;
    DISVTZ(registryNumber("DISTRB", "Chi-square"), chi, a.i, a.r, c.u, z, e);
    EXPECT_EQ(e, 0) << c.shape;
    EXPECT_LT(rel(z, 2.0 * c.x), 1e-15) << c.shape;
  }
}

// A fractile whose distance from the bound lies below the doubles' spacing
// there is the bound itself (status -1, as for any value on the bound), also
// where the distance is beyond the doubles altogether; on a wide interval
// the same distance is a double and comes out exact.
TEST_F(DistributionFaultsTest, FractilesThatRoundToTheBoundAreTheBound) {
  const std::vector<double> beta = {0.02963491246144714, 1.3056321181872548, -2.353237325, 19.38287566};
  const double low = beta[2];
  ASSERT_LT(kBetaBoundLogDistance, std::log((std::nextafter(low, 0.0) - low) / 2.0));
  Attributes a;
  double z = 0.0;
  int e = -9;
  for (double v : {-6.361340902404057, -4.75, -30.0}) {
    DISVTZ(registryNumber("DISTRB", "Beta"), beta, a.i, a.r, v, z, e);
    EXPECT_EQ(e, -1) << v;
    EXPECT_EQ(z, low) << v;
  }
  DISPTZ(registryNumber("DISTRB", "Beta"), beta, a.i, a.r, 1e-10, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(z, low);
  // Mirrored: the small shape at the upper bound.
  const std::vector<double> mirrored = {beta[1] - beta[0], beta[1], beta[2], beta[3]};
  DISVTZ(registryNumber("DISTRB", "Beta"), mirrored, a.i, a.r, 6.361340902404057, z, e);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(z, beta[3]);
  const std::vector<double> wide = {beta[0], beta[1], 0.0, 1e300};
  DISVTZ(registryNumber("DISTRB", "Beta"), wide, a.i, a.r, -6.361340902404057, z, e);
  EXPECT_EQ(e, 0);
  EXPECT_LT(rel(z, kBetaWideFractile), 1e-12);
  // POD (Median 3, Beta 0.01, Low 1) at V = -7.
  ASSERT_LT(kPodBoundLogDistance, std::log(std::nextafter(1.0, 2.0) - 1.0));
  DISVTZ(registryNumber("DISTRB", "POD-Distrib"), std::vector<double>{3.0, 0.01, 1.0}, a.i, a.r, -7.0, z, e);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(z, 1.0);
}

// ---- Bad inputs -------------------------------------------------------------

// Every one-dimensional type with a computation set that passes its checks.
constexpr const char* kFuzzTypes[] = {
    "Beta",      "Binomial",     "Burr",         "Chi-square", "Exponential", "Gamma",        "Gen-Gamma",
    "Gumbel",    "Hermit-trans", "Hermit-secon", "Inv-Gauss",  "Lognormal",   "Long-Higgins", "Maxwell",
    "Normal",    "Onesi-Normal", "Oval",         "Gen-Pareto", "POD-Distrib", "Poisson",      "Rayleigh",
    "Student-t", "Triangle",     "Trunc-Normal", "Uniform",    "Weibull"};

// The four value routines at one argument: a status, or finite values.
int expectStatusOrFinite(const char* type, int id, const std::vector<double>& cp, Attributes& a, double arg,
                         const std::string& what) {
  double z = 0.0, v = 0.0, dens = 0.0, prob = 0.0;
  int e = -9;
  DISVTZ(-id, cp, a.i, a.r, arg, z, e);
  EXPECT_TRUE(e > 0 || std::isfinite(z)) << type << " VTZ " << what;
  DISZTV(-id, cp, a.i, a.r, arg, v, e);
  EXPECT_TRUE(e > 0 || std::isfinite(v)) << type << " ZTV " << what;
  DISPTZ(-id, cp, a.i, a.r, arg, z, e);
  EXPECT_TRUE(e > 0 || std::isfinite(z)) << type << " PTZ " << what;
  DISDDI(id, -4, cp, a.i, a.r, std::span<const double>(&arg, 1), dens, prob, e);
  EXPECT_TRUE(e > 0 || (std::isfinite(dens) && std::isfinite(prob))) << type << " DDI " << what;
  return 4;
}

// Every entry point with every kind of bad input: a status (never a stop,
// hang or crash), and no NaN that comes back with success.
TEST_F(DistributionFaultsTest, BadInputTableNeverStopsOrAnswersNaN) {
  const std::vector<double> values = {kNaN, kInf, -kInf, 0.0, -1.0, 1e308, -1e308, 1e-308, 5e-324};
  const auto& types = kFuzzTypes;
  const std::vector<std::vector<double>> good = {
      {2.0, 5.0, 1.0, 4.0}, {100.0, 0.3},         {3.0, 2.0, 1.7, 1.0}, {4.5, 1.0},
      {0.5, 2.0},           {2.5, 0.7, -1.0},     {2.0, 1.5, 1.5, 0.0}, {1.3, 2.0},
      {1.0, 2.0, 0.3, 3.5}, {1.0, 2.0, 0.1, 2.8}, {2.0, 3.0, 0.5},      {0.4, 1.0, 2.0},
      {5.0, 2.0},           {1.5, 1.0},           {3.0, 2.0},           {1.5, 1.0},
      {1.0, 2.0},           {1.5, 0.3, 1.0},      {3.0, 2.0, 1.0},      {50.0},
      {1.5, 1.0},           {3.0, 5.0},           {0.0, 1.0, 3.0},      {1.0, 2.0, -1.0, 4.0},
      {-1.0, 3.0},          {0.8, 1.7, 1.0}};
  int probes = 0;
  for (std::size_t t = 0; t < std::size(types); ++t) {
    const int id = registryNumber("DISTRB", types[t]);
    for (std::size_t k = 0; k <= good[t].size(); ++k) {
      for (double bad : values) {
        // One parameter replaced (k < size), or the argument (k == size).
        std::vector<double> cp = good[t];
        double arg = 0.3;
        if (k < cp.size())
          cp[k] = bad;
        else
          arg = bad;
        for (int extreme : {0, INT_MIN}) {
          Attributes a(extreme);
          double m = 0.0;
          int e = -9;
          probes +=
              expectStatusOrFinite(types[t], id, cp, a, arg, std::to_string(k) + " " + std::to_string(bad));
          // Moments of an extreme are integrals over thousands of values:
          // probed for the variable itself, which takes the same checks.
          if (extreme != 0) continue;
          DISMOM("STDV", id, cp, a.i, a.r, m, e);
          EXPECT_TRUE(e > 0 || std::isfinite(m)) << types[t] << " MOM " << k << " " << bad;
          ++probes;
        }
      }
    }
  }
  // Illegal numbers and short or empty spans.
  Attributes a;
  const std::vector<double> normal = {0.0, 1.0};
  std::vector<double> none;
  int e = -9;
  for (int number : {0, INT_MIN, INT_MAX, -INT_MAX, 1000}) {
    std::vector<double> cpar(4);
    int ncpar = 0;
    DISPAR(number, 1, registryNumber("INPSEQ", "Mean-StD"), normal, ncpar, cpar, a.i, a.r, e);
    EXPECT_NE(e, 0) << number;
    // A check option of any magnitude is answered (INT_MIN has no positive counterpart).
    DISCKP(number, 0.0, registryNumber("DISTRB", "Normal"), registryNumber("INPSEQ", "Mean-StD"), normal, e);
    EXPECT_EQ(e, 0) << number;
    double z = 0.0;
    DISVTZ(number, normal, a.i, a.r, 0.0, z, e);
    EXPECT_EQ(e, 3);
    DISPTZ(number, normal, a.i, a.r, 0.5, z, e);
    EXPECT_EQ(e, 3);
    double dens = 0.0, prob = 0.0;
    const double x = 0.0;
    DISDDI(number, 2, normal, a.i, a.r, std::span<const double>(&x, 1), dens, prob, e);
    EXPECT_EQ(e, 3);
  }
  DISVTZ(registryNumber("DISTRB", "Normal"), 1, normal, a.i, a.r, none, none, e);
  EXPECT_EQ(e, 1);
  std::vector<int> known;
  DISZTV(registryNumber("DISTRB", "Normal"), 1, normal, a.i, a.r, none, known, none, e);
  EXPECT_EQ(e, 1);
  double dens = 0.0, prob = 0.0;
  DISDDI(registryNumber("DISTRB", "Normal"), 2, normal, a.i, a.r, none, dens, prob, e);
  EXPECT_EQ(e, 1);
  DISDDI(registryNumber("DISTRB", "Normal"), INT_MIN, normal, a.i, a.r, normal, dens, prob, e);
  EXPECT_EQ(e, 1);
  // Multi-Normal of dimension 2 with value spans of length 1, and NaN in its factor.
  const std::vector<double> mno = {1.0, 0.5, 1.0, 0.0, 0.0};
  std::vector<double> one = {0.3}, out(1);
  std::vector<int> k1 = {1};
  DISVTZ(registryNumber("DISTRB", "Multi-Normal"), 2, mno, a.i, a.r, one, out, e);
  EXPECT_EQ(e, 1);
  DISZTV(registryNumber("DISTRB", "Multi-Normal"), 2, mno, a.i, a.r, out, k1, one, e);
  EXPECT_EQ(e, 1);
  std::vector<double> two = {0.3, 0.4}, out2(2);
  DISVTZ(registryNumber("DISTRB", "Multi-Normal"), -2, mno, a.i, a.r, two, out2, e);
  EXPECT_EQ(e, 1);
  DISVTZ(registryNumber("DISTRB", "Multi-Normal"), 2, std::vector<double>{1.0, kNaN, 1.0, 0.0, 0.0}, a.i, a.r,
         two, out2, e);
  EXPECT_EQ(e, 1);
  std::vector<double> mom(2);
  DISMOM("MEAN", registryNumber("DISTRB", "Multi-Normal"), INT_MIN, mno, a.i, a.r, mom, e);
  EXPECT_EQ(e, 1);
  // DISPAR refuses NaN and infinity in every position of an input sequence.
  for (double bad : {kNaN, kInf, -kInf}) {
    for (std::size_t k = 0; k < 2; ++k) {
      std::vector<double> par = {3.0, 2.0};
      par[k] = bad;
      std::vector<double> cpar(4);
      int ncpar = 0;
      DISPAR(registryNumber("DISTRB", "Normal"), 1, registryNumber("INPSEQ", "Mean-StD"), par, ncpar, cpar,
             a.i, a.r, e);
      EXPECT_EQ(e, 1) << k << " " << bad;
    }
    double basic = bad, normalized = 0.0;
    DISCOR("ZTOV", registryNumber("DISTRB", "Normal"), normal, a.i, a.r, registryNumber("DISTRB", "Normal"),
           normal, a.i, a.r, basic, normalized, e);
    EXPECT_NE(e, 0);
    normalized = bad;
    DISCOR("VTOZ", registryNumber("DISTRB", "Normal"), normal, a.i, a.r, registryNumber("DISTRB", "Normal"),
           normal, a.i, a.r, basic, normalized, e);
    EXPECT_NE(e, 0);
  }
  EXPECT_GT(probes, 1500);
}

// Finite input values at the ends of the double range, in every position of
// every input sequence of every type: DISPAR refuses them (silently for a
// negative number, with a message otherwise) or converts them into finite
// computation values, on which every value routine answers a status or
// finite values.
TEST_F(DistributionFaultsTest, ExtremeFiniteInputValuesAreRefusedOrConvertFinitely) {
  const double extremes[] = {1e308, -1e308, std::numeric_limits<double>::max(), 1e-308, 5e-324, -5e-324};
  // Input values that many sequences accept (Low < Mean < Upp, shapes above 1).
  const std::vector<std::vector<double>> bases = {
      {3.0, 0.5, 1.0, 4.0}, {2.0, 3.0, -1.0, 5.0}, {0.5, 2.0, -20.0, 60.0}};
  int accepted = 0, probes = 0;
  for (const char* type : kFuzzTypes) {
    const int id = registryNumber("DISTRB", type);
    int nseq = 0, st = 0;
    std::array<int, MDISIQ> seqs{};
    DISIQ(id, nseq, seqs, st);
    ASSERT_EQ(st, 0) << type;
    for (std::size_t s = 0; s < static_cast<std::size_t>(nseq); ++s) {
      int count = 0;
      std::array<int, MDISPM> params{};
      DISPM(seqs[s], count, params, st);
      if (st != 0 || count <= 0 || count > 4) continue;
      for (const std::vector<double>& base : bases) {
        for (int k = 0; k < count; ++k) {
          for (double x : extremes) {
            std::vector<double> par(base.begin(), base.begin() + count);
            par[static_cast<std::size_t>(k)] = x;
            for (int sign : {-1, 1}) {
              Attributes a;
              std::vector<double> cpar(20);
              int ncpar = 0, e = -9;
              DISPAR(sign * id, 1, seqs[s], par, ncpar, cpar, a.i, a.r, e);
              if (e != 0) continue;
              cpar.resize(static_cast<std::size_t>(ncpar));
              const std::string what =
                  std::to_string(seqs[s]) + " " + std::to_string(k) + " " + std::to_string(x);
              for (double c : cpar) EXPECT_TRUE(std::isfinite(c)) << type << " PAR " << what;
              if (sign < 0) continue;
              ++accepted;
              for (double arg : {0.3, 1e308, -1e308})
                probes += expectStatusOrFinite(type, id, cpar, a, arg, what);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(accepted, 300);
  EXPECT_GT(probes, 3000);
  // The shape of the refusal: Normal Mean-CoV (3, 1e308) has a standard
  // deviation beyond the doubles.
  Attributes a;
  std::vector<double> cpar(4);
  int ncpar = 0, e = -9;
  issued().clear();
  DISPAR(-registryNumber("DISTRB", "Normal"), 1, registryNumber("INPSEQ", "Mean-CoV"),
         std::vector<double>{3.0, 1e308}, ncpar, cpar, a.i, a.r, e);
  EXPECT_EQ(e, 1);
  EXPECT_TRUE(issued().empty());
  DISPAR(registryNumber("DISTRB", "Normal"), 1, registryNumber("INPSEQ", "Mean-CoV"),
         std::vector<double>{3.0, 1e308}, ncpar, cpar, a.i, a.r, e);
  EXPECT_EQ(e, 1);
  ASSERT_EQ(issued().size(), 1u);
  ASSERT_GE(issued()[0].lines.size(), 2u);
  EXPECT_NE(issued()[0].lines[0].find("Computation parameter          2 is beyond the range"),
            std::string::npos)
      << issued()[0].lines[0];
}

}  // namespace
}  // namespace kestra
