// Tests of the spline distribution: the computation-parameter layout, the
// consistency of value, standard normal, density and distribution function,
// the bounds and the outside rule, the fractile capacity, and the messages.
#include "distributions/splines/spline_distribution.hpp"

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

class SplineDistributionTest : public testing_support::RegistryTest {
 protected:
  static bool said(std::string_view text) {
    for (const auto& l : testing_support::allLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// Input vector: bounds, fractiles, probabilities, weights and the nine options.
std::vector<double> input(double lo, double hi, const std::vector<double>& x, const std::vector<double>& p,
                          const std::vector<double>& w, std::vector<double> opt) {
  std::vector<double> v{lo, hi, static_cast<double>(x.size())};
  v.insert(v.end(), x.begin(), x.end());
  v.insert(v.end(), p.begin(), p.end());
  v.insert(v.end(), w.begin(), w.end());
  v.insert(v.end(), opt.begin(), opt.end());
  v.push_back(0.0);  // the model store's tenth and eleventh options
  v.push_back(0.0);
  return v;
}

// m, unimodal, top method, shape, inflection flag, left, right, top, end condition.
std::vector<double> options(double m, double iend) { return {m, 0, 1, 0, 0, 3, 3, 0, iend}; }

std::vector<double> specimen() { return input(0, 4, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 1, 1}, options(5, 0)); }

// A spline fitted to N(10, 2) truncated to [3, 17].
double truncatedCdf(double z) {
  const boost::math::normal_distribution<double> nd(10.0, 2.0);
  const double a = boost::math::cdf(nd, 3.0), b = boost::math::cdf(nd, 17.0);
  return (boost::math::cdf(nd, z) - a) / (b - a);
}

std::vector<double> normalInput(double iend) {
  std::vector<double> x, p;
  for (int j = 0; j < 19; ++j) {
    x.push_back(3.5 + 13.0 * j / 18.0);
    p.push_back(truncatedCdf(x.back()));
  }
  return input(3, 17, x, p, std::vector<double>(19, 1.0), options(14, iend));
}

std::vector<double> parameters(const std::vector<double>& in) {
  std::vector<double> cp(200, 0.0);
  int ncp = 200, ierr = -5;
  SP1PAR(in, ncp, cp, ierr);
  EXPECT_EQ(ierr, 0);
  cp.resize(static_cast<std::size_t>(ncp));
  return cp;
}

TEST_F(SplineDistributionTest, SpecimenLayout) {
  const std::vector<double> cp = parameters(specimen());
  ASSERT_EQ(cp.size(), 29u);
  EXPECT_EQ((std::vector<double>(cp.begin(), cp.begin() + 4)), (std::vector<double>{4, 3, 5, 4}));
  EXPECT_EQ((std::vector<double>(cp.begin() + 4, cp.begin() + 13)),
            (std::vector<double>{0, 0, 0, 0, 2, 4, 4, 4, 4}));
  EXPECT_EQ((std::vector<double>(cp.begin() + 13, cp.begin() + 20)),
            (std::vector<double>{0, 0, 0, 2, 4, 4, 4}));
  // Coefficients of F from 0 to 1; the density's are F's differences.
  EXPECT_NEAR(cp[20], 0.0, 1e-15);
  EXPECT_NEAR(cp[24], 1.0, 1e-15);
  const double t[] = {0, 0, 0, 0, 2, 4, 4, 4, 4};
  for (int i = 1; i < 5; ++i)
    EXPECT_NEAR(cp[24 + i], 3 * (cp[20 + i] - cp[19 + i]) / (t[i + 3] - t[i]), 1e-14);
  int k = 0, m = 0, it = 0, ic = 0;
  SPLLOC(1, cp, k, m, it, ic);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(m, 5);
  EXPECT_EQ(it, 5);
  EXPECT_EQ(ic, 21);
  SPLLOC(2, cp, k, m, it, ic);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(m, 4);
  EXPECT_EQ(it, 14);
  EXPECT_EQ(ic, 26);
  k = -7;
  SPLLOC(3, cp, k, m, it, ic);
  EXPECT_EQ(k, -7);
}

TEST_F(SplineDistributionTest, TooLittleRoom) {
  std::vector<double> cp(40, -3.0);
  int ncp = 28, ierr = 0;
  SP1PAR(specimen(), ncp, cp, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ncp, 28);
  EXPECT_EQ(cp[0], -3.0);
  EXPECT_TRUE(said("SP1PAR:Not enough space for computation parameters, should be:"));
  EXPECT_TRUE(said("29"));
  // A span shorter than the room claimed bounds it as well.
  std::vector<double> small(20, -3.0);
  ncp = 100;
  SP1PAR(specimen(), ncp, small, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ncp, 100);
}

TEST_F(SplineDistributionTest, TransformsAreConsistent) {
  for (double iend : {0.0, 1.0, 2.0}) {
    const std::vector<double> cp = parameters(normalInput(iend));
    SCOPED_TRACE(iend);
    // V = 0 is the median.
    double z = 0.0, d1 = 0.0, d2 = 0.0;
    int ierr = 9;
    SP1VTZ(cp, 0.0, z, ierr);
    ASSERT_EQ(ierr, 0);
    SP1DDI(2, cp, z, d1, d2, ierr);
    EXPECT_NEAR(d2, 0.5, 1e-11);
    EXPECT_NEAR(z, 10.0, 0.02);
    // The Newton iteration stops at |1 - F/P| <= 1e-12 or at a step below
    // 1e-10: F matches PHI(V) to that, and the round trip is as close as the
    // steepness of the standard normal fractile allows.
    const boost::math::normal_distribution<double> n01;
    for (double v : {-6.0, -3.0, -1.2, 0.3, 2.0, 4.5, 7.0}) {
      SP1VTZ(cp, v, z, ierr);
      ASSERT_EQ(ierr, 0) << v;
      SP1DDI(2, cp, z, d1, d2, ierr);
      const double target = boost::math::cdf(n01, v);
      EXPECT_NEAR(d2, target, std::max(1e-6 * target, 2e-12)) << v;
      if (v < 5.0) {
        double back = 0.0;
        SP1ZTV(cp, z, back, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_NEAR(back, v, 1e-6) << v;
      }
    }
    // Density against central differences of F, and the complement.
    for (double x = 3.5; x < 17.0; x += 0.7) {
      double f = 0.0, fa = 0.0, fb = 0.0, c = 0.0, ln = 0.0;
      SP1DDI(4, cp, x, f, fa, ierr);
      SP1DDI(2, cp, x + 1e-5, d1, fb, ierr);
      SP1DDI(2, cp, x - 1e-5, d1, fa, ierr);
      EXPECT_NEAR(f, (fb - fa) / 2e-5, 1e-6) << x;
      SP1DDI(5, cp, x, d1, c, ierr);
      SP1DDI(2, cp, x, d1, fa, ierr);
      // 1 - F from its own spline: equal to 1 - F to the rounding of numbers near 1.
      EXPECT_NEAR(c, 1.0 - fa, 4e-16);
      SP1DDI(6, cp, x, ln, d2, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_NEAR(ln, std::log(f), 1e-13);
      EXPECT_NEAR(fa, truncatedCdf(x), 1.5e-3);
    }
  }
}

TEST_F(SplineDistributionTest, BoundsAndOutside) {
  const std::vector<double> cp = parameters(normalInput(1));
  double z = 0.0, d1 = -1.0, d2 = -1.0;
  int ierr = 9;
  SP1VTZ(cp, 8.0, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(z, 16.0);
  EXPECT_LE(z, 17.0);
  SP1VTZ(cp, -8.0, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(z, 4.0);
  EXPECT_GE(z, 3.0);
  // At and beyond the bounds: 0 below and at the lower bound, 1 at and
  // above the upper bound; no density outside.
  struct Row {
    double x, f, dens;
  };
  for (const Row& row : {Row{2.0, 0.0, 0.0}, Row{3.0, 0.0, 0.0}, Row{17.0, 1.0, 0.0}, Row{17.5, 1.0, 0.0},
                         Row{1e300, 1.0, 0.0}}) {
    SP1DDI(4, cp, row.x, d1, d2, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(d2, row.f, 1e-15) << row.x;
    EXPECT_NEAR(d1, row.dens, 1e-15) << row.x;
    SP1DDI(3, cp, row.x, d1, d2, ierr);
    EXPECT_NEAR(d2, 1.0 - row.f, 1e-15) << row.x;
    if (row.x < 3.0 || row.x > 17.0) {
      SP1DDI(6, cp, row.x, d1, d2, ierr);
      EXPECT_EQ(ierr, 1) << row.x;
    }
  }
  double v = 0.0;
  SP1ZTV(cp, 18.0, v, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_GT(v, 8.0);
  SP1ZTV(cp, 2.0, v, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(v, -8.0);
}

TEST_F(SplineDistributionTest, ValueOnBoundIsFlagged) {
  // A hand-made linear F on [0, 1] (order 2): F(x) = x. At V = 9, PHI(V) is 1
  // in double precision and the inverse is the upper bound itself.
  const std::vector<double> cp{2, 1, 2, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1};
  double z = -1.0;
  int ierr = 9;
  SP1VTZ(cp, 0.25, z, ierr);
  EXPECT_EQ(ierr, 0);
  const boost::math::normal_distribution<double> n01;
  EXPECT_NEAR(z, boost::math::cdf(n01, 0.25), 1e-12);
  // The Newton steps on ln F reach 1 from below; a value on a bound would be
  // reported with -1, anything inside with 0.
  SP1VTZ(cp, 9.0, z, ierr);
  EXPECT_TRUE((z == 1.0 && ierr == -1) || (z < 1.0 && ierr == 0)) << z << " " << ierr;
  EXPECT_NEAR(z, 1.0, 1e-11);
}

TEST_F(SplineDistributionTest, SaturatedNormal) {
  const std::vector<double> cp = parameters(specimen());
  for (double v : {40.0, -40.0}) {
    testing_support::issued().clear();
    double z = -5.0;
    int ierr = 0;
    SP1VTZ(cp, v, z, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(z, -5.0);
    EXPECT_TRUE(said("SPLINE:Normal dist. could not be computed at:")) << v;
  }
}

// The numerical moments sweep the standard normal value far into the tails,
// where a bounded spline's fractile cannot be found: that is the sweep's own
// affair, not a message per abscissa. Reference: SciPy truncnorm(-3.5, 3.5,
// loc=10, scale=2) has mean 10 and standard deviation 1.9938790110260185;
// the 19-point spline follows it to the fit's accuracy.
TEST_F(SplineDistributionTest, NumericalMomentsAreQuiet) {
  const int spline = testing_support::registryNumber("DISTRB", "Spline-1Dim");
  for (const auto& [in, mean, sd, tol] : {std::tuple{normalInput(0.0), 10.0, 1.9938790110260185, 0.02},
                                          std::tuple{specimen(), 2.0, -1.0, 0.05}}) {
    const std::vector<double> cp = parameters(in);
    testing_support::Attributes a;
    testing_support::issued().clear();
    double m = 0.0, s = 0.0;
    int e1 = 9, e2 = 9;
    DISMOM("MEAN", spline, cp, a.i, a.r, m, e1);
    DISMOM("STDV", spline, cp, a.i, a.r, s, e2);
    EXPECT_EQ(e1, 0);
    EXPECT_EQ(e2, 0);
    EXPECT_NEAR(m, mean, tol);
    if (sd > 0.0) {
      EXPECT_NEAR(s, sd, tol);
    }
    EXPECT_TRUE(testing_support::allLines().empty()) << testing_support::allLines().front();
  }
}

TEST_F(SplineDistributionTest, FractileCapacity) {
  for (int n : {328, 329}) {
    std::vector<double> x, p;
    for (int j = 1; j <= n; ++j) {
      x.push_back(j);
      p.push_back(j / (n + 1.0));
    }
    testing_support::issued().clear();
    std::vector<double> cp(200, 0.0);
    int ncp = 200, ierr = 0;
    SP1PAR(input(0, n + 1.0, x, p, std::vector<double>(x.size(), 1.0), options(12, 0)), ncp, cp, ierr);
    if (n == 328) {
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(ncp, 4 * 12 + 9);
    } else {
      EXPECT_EQ(ierr, 1);
      EXPECT_EQ(ncp, 200);
      EXPECT_TRUE(said("SPLINE: Illegal number of fractiles:"));
    }
  }
  // An input vector shorter than its count says is refused, not overrun.
  std::vector<double> in = specimen();
  in.resize(10);
  std::vector<double> cp(200, 0.0);
  int ncp = 200, ierr = 0;
  SP1PAR(in, ncp, cp, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(SplineDistributionTest, FitErrorMessages) {
  struct Row {
    std::vector<double> in;
    std::vector<std::string> texts;
  };
  std::vector<double> top = {6, 1, 4, 0, 0, 3, 3, 4, 1};  // unimodal, method 4, top at the upper bound
  const std::vector<Row> rows = {
      {input(1, 4, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 1, 1}, options(5, 0)),
       {"SPLINE: First fractile is not greater than the lower bound"}},
      {input(1, 3, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 1, 1}, options(5, 0)),
       {"SPLINE: First fractile is not greater than the lower bound",
        "SPLINE: Last fractile is not less than the upper bound"}},
      {input(0, 4, {1, 2, 2}, {0.2, 0.5, 0.8}, {1, 1, 1}, options(5, 0)), {"SPLINE: Nonincreasing data"}},
      {input(0, 4, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 0, 1}, options(5, 0)), {"SPLINE: Illegal weights"}},
      {input(0, 4, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 1, 1}, options(6, 0)),
       {"SPLINE: Illegal number of degrees of freedom"}},
      {input(0, 4, {1, 2, 3}, {0.2, 0.5, 0.8}, {1, 1, 1}, top), {"SPLINE: Undefined ERROR:", "-9"}},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    testing_support::issued().clear();
    std::vector<double> cp(200, 0.0);
    int ncp = 200, ierr = 0;
    SP1PAR(rows[i].in, ncp, cp, ierr);
    EXPECT_EQ(ierr, 1) << i;
    for (const auto& text : rows[i].texts) EXPECT_TRUE(said(text)) << i << ": " << text;
  }
}

TEST_F(SplineDistributionTest, ErrorTextsByMode) {
  struct Row {
    int mode, code;
    const char* text;
  };
  const Row rows[] = {
      {1, -4, "SPLINE: Illegal number of degrees of freedom"},
      {2, -4, "SPLINE: Undefined ERROR:"},
      {2, -11, "SPLINE: Insufficient accuracy"},
      {2, -999, "SPLINE: Not enough memory"},
      {1, 2, "SPLINE: Constant SPMBAS (max number of basis functions) exceeded"},
      {2, -888, "SPLINE: Undefined ERROR:"},
  };
  for (const Row& row : rows) {
    testing_support::issued().clear();
    SPLERR(row.mode, row.code);
    EXPECT_TRUE(said(row.text)) << row.mode << " " << row.code;
  }
  testing_support::issued().clear();
  SPLERR(1, 0);
  EXPECT_TRUE(testing_support::allLines().empty());
}

TEST_F(SplineDistributionTest, InvalidParametersAreRefused) {
  std::vector<double> cp = parameters(specimen());
  cp.resize(20);  // header says 29 values
  double z = 0.0, d1 = 0.0, d2 = 0.0;
  int ierr = 0;
  SP1VTZ(cp, 0.0, z, ierr);
  EXPECT_EQ(ierr, 1);
  SP1DDI(4, cp, 1.0, d1, d2, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(said("-888"));
}

}  // namespace
}  // namespace kestra
