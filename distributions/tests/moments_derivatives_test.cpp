// Tests of the moments (closed forms against Boost.Math and published values,
// the numerical fallback, the cache) and of the fractile derivatives
// (analytic formulas against central differences of the value transformation).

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
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::registryNumber;

namespace bm = boost::math;
using testing_support::Attributes;
using testing_support::RegistryTest;

// Every call builds its own attributes, so no moment cached by an earlier request can answer this
// one. The status goes back through e for the caller to check, and v starts at 0.0 so the returned
// value is defined even if DISMOM leaves it alone.
double moment(const char* dist, const char* name, const std::vector<double>& cpar, int& e, int extreme = 0) {
  Attributes a(extreme);
  double v = 0.0;
  DISMOM(name, registryNumber("DISTRB", dist), cpar, a.i, a.r, v, e);
  return v;
}

class MomentTest : public RegistryTest {};

TEST_F(MomentTest, ClosedFormsAgreeWithBoost) {
  struct Case {
    const char* dist;
    std::vector<double> cpar;
    double mean, sd, skew, kurt;
  };
  // The shift goes into the mean only, because moving a distribution along the axis leaves its
  // standard deviation, skewness and kurtosis as they were. Boost's kurtosis() is the full one, 3
  // for a normal, not the excess.
  auto of = [](auto d, double shift) {
    return std::array<double, 4>{bm::mean(d) + shift, bm::standard_deviation(d), bm::skewness(d),
                                 bm::kurtosis(d)};
  };
  // The four references must stay in the order mean, standard deviation, skewness, kurtosis, since
  // the loop below pairs them by index with the moment names.
  struct Entry {
    const char* dist;
    std::vector<double> cpar;
    std::array<double, 4> ref;
  };
  // The parameters are in the library's order and meaning, so several are converted for Boost.
  // Gamma and Gumbel carry a rate where Boost wants a scale, hence 1/0.7 and 1/1.3. Lognormal
  // lists its log standard deviation before its log mean. The Weibull factor 0.8 multiplies x^1.7,
  // which makes Boost's scale 0.8^(-1/1.7). A trailing lower bound becomes the shift: the
  // exponential with rate 0.5 and bound 2 has mean 2 + 2 = 4.
  const std::vector<Entry> entries = {
      {"Beta",
       {2.0, 5.0, 1.0, 4.0},
       [] {
         // Parameters 2 and 5 become Boost's shapes 2 and 5 - 2 = 3, and the limits 1 and 4
         // stretch the unit interval by 3. The mean is therefore 1 + 3 * 0.4 = 2.2 and the
         // standard deviation 3 * 0.2 = 0.6, while skewness and kurtosis do not change with scale.
         bm::beta_distribution<> d(2.0, 3.0);
         return std::array<double, 4>{1.0 + 3.0 * bm::mean(d), 3.0 * bm::standard_deviation(d),
                                      bm::skewness(d), bm::kurtosis(d)};
       }()},
      {"Binomial", {20.0, 0.3}, of(bm::binomial(20, 0.3), 0.0)},
      {"Chi-square", {4.5, 1.0}, of(bm::chi_squared(4.5), 1.0)},
      {"Exponential", {0.5, 2.0}, of(bm::exponential(0.5), 2.0)},
      {"Gamma", {2.5, 0.7, -1.0}, of(bm::gamma_distribution<>(2.5, 1.0 / 0.7), -1.0)},
      {"Gumbel", {1.3, 2.0}, of(bm::extreme_value(2.0, 1.0 / 1.3), 0.0)},
      // Kurtosis of the inverse Gaussian from its textbook form 3 + 15 mu/lambda.
      {"Inv-Gauss",
       {2.0, 3.0, 0.5},
       [] {
         bm::inverse_gaussian d(2.0, 3.0);
         return std::array<double, 4>{0.5 + bm::mean(d), bm::standard_deviation(d), bm::skewness(d),
                                      3.0 + 15.0 * 2.0 / 3.0};
       }()},
      {"Lognormal", {0.4, 1.0, 2.0}, of(bm::lognormal(1.0, 0.4), 2.0)},
      {"Normal", {3.0, 2.0}, of(bm::normal(3.0, 2.0), 0.0)},
      {"Poisson", {3.5}, of(bm::poisson(3.5), 0.0)},
      {"Rayleigh", {1.5, 1.0}, of(bm::rayleigh(1.5), 1.0)},
      {"Student-t", {7.0, 5.0}, of(bm::students_t(7.0), 5.0)},
      {"Triangle", {0.0, 1.0, 3.0}, of(bm::triangular(0.0, 1.0, 3.0), 0.0)},
      {"Uniform", {-1.0, 3.0}, of(bm::uniform(-1.0, 3.0), 0.0)},
      {"Weibull", {0.8, 1.7, 1.0}, of(bm::weibull(1.7, std::pow(0.8, -1.0 / 1.7)), 1.0)},
  };
  const char* names[] = {"MEAN", "STDV", "SKEW", "KURT"};
  for (const Entry& en : entries) {
    for (int k = 0; k < 4; ++k) {
      // Starting at 9 makes the check for 0 prove that DISMOM really set the status.
      int e = 9;
      const double v = moment(en.dist, names[k], en.cpar, e);
      EXPECT_EQ(e, 0) << en.dist << " " << names[k];
      // Index 2 is the skewness, and only for Gumbel is it compared at 1e-6. The tolerance is
      // absolute for references below 1 in size and relative above, so a skewness near zero does
      // not demand an impossible relative match.
      const double tol = std::string(en.dist) == "Gumbel" && k == 2 ? 1e-6 : 1e-10;
      EXPECT_NEAR(v, en.ref[static_cast<std::size_t>(k)],
                  tol * std::fmax(1.0, std::fabs(en.ref[static_cast<std::size_t>(k)])))
          << en.dist << " " << names[k];
    }
  }
}

TEST_F(MomentTest, PublishedValuesAndExistenceLimits) {
  int e = 9;
  // The kurtosis of a triangular distribution is 2.4 wherever its peak lies. These two cases put
  // the peak on the lower and then on the upper limit, where one of the sides has zero width and a
  // careless formula would divide by it.
  EXPECT_NEAR(moment("Triangle", "KURT", {0.0, 0.0, 2.0}, e), 2.4, 1e-12);
  EXPECT_NEAR(moment("Triangle", "KURT", {0.0, 2.0, 2.0}, e), 2.4, 1e-12);
  EXPECT_NEAR(moment("Triangle", "MEDIAN", {0.0, 1.0, 2.0}, e), 1.0, 1e-14);
  // With the peak at 0.5 the probability below it is only 0.25, so the median lies on the falling
  // side: (2 - x)^2 / (2 * 1.5) = 0.5 gives 2 - sqrt(1.5), about 0.775. The next case mirrors it,
  // with 0.75 below the peak and the median on the rising side.
  EXPECT_NEAR(moment("Triangle", "MEDIAN", {0.0, 0.5, 2.0}, e), 2.0 - std::sqrt(1.5), 1e-14);
  EXPECT_NEAR(moment("Triangle", "MEDIAN", {0.0, 1.5, 2.0}, e), std::sqrt(1.5), 1e-14);
  EXPECT_NEAR(moment("Maxwell", "SKEW", {2.0, 0.0}, e), 0.4857, 1e-4);
  EXPECT_NEAR(moment("Maxwell", "KURT", {2.0, 0.0}, e), 3.1082, 1e-4);
  EXPECT_NEAR(moment("Oval", "KURT", {0.0, 1.0}, e), 2.0, 0.0);
  // With its third parameter equal to 1 the Burr distribution reduces to the POD distribution, so
  // the two must give the same answers for the other parameters unchanged.
  for (const char* name : {"MEAN", "STDV", "SKEW", "KURT"}) {
    EXPECT_NEAR(moment("Burr", name, {3.0, 3.5, 1.0, 1.0}, e),
                moment("POD-Distrib", name, {3.0, 3.5, 1.0}, e), 1e-12)
        << name;
  }
  // The mean is Low + (M - Low) K B(1 + 1/C, K - 1/C). Here M - Low = 3 - 1 = 2, K = 2 and C = 2,
  // so both beta arguments are 1.5 and the result is 1 + pi/2, about 2.571.
  EXPECT_NEAR(moment("Burr", "MEAN", {3.0, 2.0, 2.0, 1.0}, e), 1.0 + 2.0 * 2.0 * std::beta(1.5, 1.5), 1e-13);
  moment("Gen-Pareto", "MEAN", {1.0, 0.5, 0.0}, e);
  EXPECT_EQ(e, 0);
  // At shape 0.5 the mean still exists but the variance integral just diverges. Status 2 reports a
  // moment that does not exist, as it does below for a Student-t with 2 degrees of freedom.
  moment("Gen-Pareto", "STDV", {1.0, 0.5, 0.0}, e);
  EXPECT_EQ(e, 2);
  EXPECT_NEAR(moment("Student-t", "MEAN", {2.0, 4.0}, e), 4.0, 0.0);
  moment("Student-t", "STDV", {2.0, 4.0}, e);
  EXPECT_EQ(e, 2);
  // The kurtosis is 3 + 6 / (dof - 4), so 5 degrees of freedom give 9, whatever the location
  // parameter 4.0.
  EXPECT_NEAR(moment("Student-t", "KURT", {5.0, 4.0}, e), 9.0, 1e-14);
  // Truncated normal against Boost's normal integrals of the truncated density.
  const double a = -1.0, b = 2.5;
  bm::normal n;
  const double Z = bm::cdf(n, b) - bm::cdf(n, a);
  // Integrating x and x^2 against the normal density over [a, b] leaves only terms at the two
  // ends. Dividing by Z, the probability kept, gives the mean m1 and the second moment, from which
  // m1^2 is subtracted.
  const double m1 = (bm::pdf(n, a) - bm::pdf(n, b)) / Z;
  const double var = 1.0 + (a * bm::pdf(n, a) - b * bm::pdf(n, b)) / Z - m1 * m1;
  EXPECT_NEAR(moment("Trunc-Normal", "MEAN", {0.0, 1.0, a, b}, e), m1, 1e-12);
  EXPECT_NEAR(moment("Trunc-Normal", "STDV", {0.0, 1.0, a, b}, e), std::sqrt(var), 1e-12);
  int bad = 0;
  // A name that is not a known moment gives status 3, distinct from the 2 for a moment that does
  // not exist.
  moment("Normal", "VARIANCE", {0.0, 1.0}, bad);
  EXPECT_EQ(bad, 3);
}

TEST_F(MomentTest, NumericalMomentsAndTheCache) {
  const int normal = registryNumber("DISTRB", "Normal");
  // An extreme number of 2 asks for the larger of two independent copies. For standard normals its
  // mean is 1/sqrt(pi), about 0.5642, which gives the numerical integration an exact target.
  Attributes two(2);
  double v = 0.0;
  int e = 9;
  DISMOM("MEAN", normal, std::vector<double>{0.0, 1.0}, two.i, two.r, v, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(v, 1.0 / std::sqrt(M_PI), 1e-7);
  // The second request comes from the cache: poke the stored value to see it.
  int flag = 0;
  double cached = 0.0;
  // A flag of 1 after GET means the attribute is present, here because the DISMOM call above
  // stored its result.
  DISATR("GET", "MEAN", flag, cached, two.i, two.r);
  EXPECT_EQ(flag, 1);
  double poked = 42.0;
  DISATR("PUT", "MEAN", flag, poked, two.i, two.r);
  DISMOM("MEAN", normal, std::vector<double>{0.0, 1.0}, two.i, two.r, v, e);
  EXPECT_EQ(v, 42.0);
  // Fresh attributes keep the poked mean out of the median request. The larger of two has
  // distribution function Phi(x)^2, so the median solves ln Phi(x) = ln(0.5) / 2, which DISLPV
  // inverts to about 0.5450.
  Attributes two2(2);
  DISMOM("MEDIAN", normal, std::vector<double>{0.0, 1.0}, two2.i, two2.r, v, e);
  EXPECT_NEAR(v, -DISLPV(std::log(0.5) / 2.0) * -1.0, 1e-10);
  EXPECT_NEAR(v, 0.5450, 1e-4);
  // A Hermite distribution with kurtosis 4 integrates its density.
  Attributes none;
  DISMOM("KURT", registryNumber("DISTRB", "Hermit-trans"), std::vector<double>{0.0, 1.0, 0.0, 4.0}, none.i,
         none.r, v, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(v, 4.0, 0.1);
  Attributes n3;
  // With zero skewness and kurtosis 3 the transformation is symmetric, and the test asks for
  // exactly 0.0, not merely a small integration result.
  DISMOM("SKEW", registryNumber("DISTRB", "Hermit-trans"), std::vector<double>{0.0, 1.0, 0.0, 3.0}, n3.i,
         n3.r, v, e);
  EXPECT_EQ(v, 0.0);
}

// The largest (smallest) of 10 copies of Normal(10, 2): SciPy quad of x^k times
// n phi(x) Phi(x)^(n-1) (resp. n phi(x) (1 - Phi(x))^(n-1)) over [-40, 40],
// rescaled; the median is 10 + 2 Phi^-1(0.5^(1/10)).
TEST_F(MomentTest, AnotherExtremeNumberDropsTheMomentsOfTheLast) {
  const int normal = registryNumber("DISTRB", "Normal");
  // A positive n means the largest of n copies, a negative one the smallest of |n|. The two rows
  // mirror each other about the mean 10: 13.0775 and 6.9225 add up to 20, the skewness changes
  // sign, and spread and kurtosis are equal.
  struct Case {
    int n;
    double mean, sd, skew, kurt, median;
  };
  const Case cases[] = {
      {10, 13.077505461670347, 1.1736163312781398, 0.4099050992606024, 3.3314189254623057,
       12.997534550717951},
      {-10, 6.922494538329653, 1.1736163312781398, -0.4099050992606024, 3.3314189254623057,
       7.002465449282049},
  };
  const std::vector<double> cpar{10.0, 2.0};
  for (const Case& c : cases) {
    Attributes a;  // the plain normal first, as the variable report asks
    double v = 0.0;
    int e = 0;
    // This fills the cache with the four moments of the plain normal, so stale values are there to
    // be found later. KURT comes last, which is why v must then be 3.
    for (const char* name : {"MEAN", "STDV", "SKEW", "KURT"}) DISMOM(name, normal, cpar, a.i, a.r, v, e);
    EXPECT_EQ(v, 3.0);
    int n = c.n;
    double unused = 0.0;
    // Changing the extreme number has to drop the cached moments. Otherwise the next MEAN request
    // would return the plain 10 instead of 13.0775 or 6.9225.
    DISATR("PUT", "EXTREME", n, unused, a.i, a.r);
    const std::pair<const char*, double> want[] = {
        {"MEAN", c.mean}, {"STDV", c.sd}, {"SKEW", c.skew}, {"KURT", c.kurt}, {"MEDIAN", c.median}};
    for (const auto& [name, ref] : want) {
      DISMOM(name, normal, cpar, a.i, a.r, v, e);
      EXPECT_EQ(e, 0) << name;
      EXPECT_NEAR(v, ref, 1e-7 * std::max(1.0, std::fabs(ref))) << c.n << " " << name;
    }
    // The same number again keeps what was computed for it.
    DISATR("PUT", "EXTREME", n, unused, a.i, a.r);
    // The flag starts at 0, so a 1 shows that storing an unchanged extreme number kept the cached
    // skewness.
    int flag = 0;
    DISATR("GET", "SKEW", flag, unused, a.i, a.r);
    EXPECT_EQ(flag, 1);
  }
}

// ---------------------------------------------------------------------------

class DerivativeTest : public RegistryTest {};

// The values in par follow the order of the input sequence inseq, and v is the standard normal
// value at which Z and its derivatives are taken.
struct DerivativeCase {
  const char* dist;
  const char* inseq;
  std::vector<double> par;
  double v;
};

// Z at V for input values `par` of sequence `inseq`, through the conversion.
double valueAt(int dist, int inseq, const std::vector<double>& par, double v) {
  // Attributes and computation parameters are rebuilt on every call. A shifted input parameter
  // thus acts on Z through the whole conversion, which is what the analytic derivatives must
  // account for.
  Attributes a;
  std::vector<double> cpar(16);
  int ncp = 0, e = 0;
  DISPAR(-dist, 1, inseq, par, ncp, cpar, a.i, a.r, e);
  EXPECT_EQ(e, 0);
  double z = 0.0;
  DISVTZ(-dist, std::span<const double>(cpar.data(), static_cast<std::size_t>(ncp)), a.i, a.r, v, z, e);
  EXPECT_LE(e, 0);
  return z;
}

TEST_F(DerivativeTest, AnalyticFormulasAgreeWithCentralDifferences) {
  // Repeating a distribution under several input sequences checks the chain rule from each set of
  // inputs to the same computation parameters. Some repeats pick a branch instead: the triangle's
  // peak has probability 1/3 below it, and Phi(-0.5) = 0.31 falls under that while Phi(0.9) = 0.82
  // falls above. Student-t is taken on both sides of its median, and Gen-Gamma with both signs of
  // its second parameter.
  const std::vector<DerivativeCase> cases = {
      {"Normal", "Mean-StD", {3.0, 2.0}, 1.5},
      {"Normal", "Mean-CoV", {-4.0, 0.5}, 1.5},
      {"Exponential", "Mean-Low", {3.0, 1.0}, 0.7},
      {"Exponential", "Rate-Low", {0.5, 1.0}, -1.2},
      {"Rayleigh", "Mean-Low", {3.0, 1.0}, 0.7},
      {"Rayleigh", "Theta-Low", {1.5, 1.0}, -0.4},
      {"Maxwell", "Mean-Low", {12.0, 10.0}, 0.3},
      {"Maxwell", "Theta-Low", {1.5, 1.0}, -0.4},
      {"Onesi-Normal", "Mean-Low", {3.0, 1.0}, 0.7},
      {"Onesi-Normal", "Sigma-Low", {1.5, 1.0}, -0.4},
      {"Oval", "Mean-Scale", {1.0, 2.0}, 0.6},
      {"Gumbel", "Mean-StD", {3.0, 2.0}, 0.6},
      {"Gumbel", "Mean-CoV", {3.0, 0.4}, -0.6},
      {"Gumbel", "Alpha-B", {1.3, 2.0}, 1.1},
      {"Lognormal", "Mean-StD-Low", {5.0, 1.5, 1.0}, 0.8},
      {"POD-Distrib", "Med-Beta-Low", {3.0, 2.0, 1.0}, 0.8},
      {"Gen-Pareto", "Sig-KsiP-Low", {1.5, 0.3, 1.0}, 0.8},
      {"Trunc-Normal", "Mu-Sigma-Lim", {1.0, 2.0, -1.0, 4.0}, 0.8},
      {"Trunc-Normal", "Mu-CoV-Lim", {1.0, 2.0, -1.0, 4.0}, -0.5},
      {"Triangle", "Low-MostL-Up", {0.0, 1.0, 3.0}, -0.5},
      {"Triangle", "Low-MostL-Up", {0.0, 1.0, 3.0}, 0.9},
      {"Weibull", "Delt-Bet-Low", {0.8, 1.7, 1.0}, 0.4},
      {"Weibull", "Alp-Beta-Low", {1.2, 1.7, 1.0}, 0.4},
      {"Weibull", "Mean-StD-Low", {3.0, 1.0, 1.0}, 0.4},
      {"Weibull", "Mean-CoV-Low", {3.0, 0.4, 1.0}, -0.4},
      {"Student-t", "DoF-Mean", {4.0, 1.0}, 1.3},
      {"Student-t", "DoF-Mean", {4.0, 1.0}, -1.3},
      {"Long-Higgins", "NCycle-Delta", {5.0, 2.0}, 0.7},
      {"Burr", "M-C-K-Low", {3.0, 2.0, 1.7, 1.0}, 0.4},
      {"Gen-Gamma", "Al-B-C-Low", {2.0, 1.5, 1.5, 0.5}, 0.3},
      {"Gen-Gamma", "Al-B-C-Low", {2.0, -2.0, 1.5, 0.0}, 0.3},
      {"Gamma", "Mean-StD-Low", {3.0, 1.0, 0.5}, 0.3},
      {"Gamma", "Mean-CoV-Low", {3.0, 0.4, 0.5}, -0.3},
      {"Chi-square", "Mean-Low", {5.0, 1.0}, 0.3},
      {"Chi-square", "DoF-Low", {4.0, 1.0}, -0.3},
      {"Beta", "R-T-Lim", {2.0, 5.0, 1.0, 4.0}, 0.3},
      {"Beta", "R-S-Lim", {2.0, 3.0, 1.0, 4.0}, -0.3},
      {"Beta", "Mean-StD-Lim", {2.0, 0.5, 1.0, 4.0}, 0.3},
      {"Beta", "Mean-Cov-Lim", {2.0, 0.25, 1.0, 4.0}, 0.3},
  };
  for (const DerivativeCase& c : cases) {
    SCOPED_TRACE(std::string(c.dist) + " " + c.inseq + " v " + std::to_string(c.v));
    const int dist = registryNumber("DISTRB", c.dist), inseq = registryNumber("INPSEQ", c.inseq);
    ASSERT_GT(inseq, 0);
    Attributes a;
    std::vector<double> cpar(16);
    int ncp = 0, e = 9;
    DISPAR(dist, 1, inseq, c.par, ncp, cpar, a.i, a.r, e);
    ASSERT_EQ(e, 0);
    // The buffer has 16 slots, but ncp says how many were filled. It is trimmed because the later
    // calls receive the vector without a separate count.
    cpar.resize(static_cast<std::size_t>(ncp));
    double z = 0.0;
    DISVTZ(dist, cpar, a.i, a.r, c.v, z, e);
    ASSERT_LE(e, 0);
    std::vector<int> ipar;
    // Parameter positions count from 1, and listing them all makes dzdp[k] the derivative with
    // respect to c.par[k].
    for (std::size_t k = 1; k <= c.par.size(); ++k) ipar.push_back(static_cast<int>(k));
    std::vector<double> dzdp(c.par.size()), vw(1);
    double dzdv = 0.0;
    const double vv[1] = {c.v}, zz[1] = {z};
    // DISZVP takes Z as an input beside V, so DISVTZ must have run first. The arrays hold one
    // point each, and dzdv is passed as a span of length 1.
    DISZVP(dist, 1, inseq, c.par, cpar, a.i, a.r, vv, zz, 1, std::span<double>(&dzdv, 1), ipar, dzdp, e, vw);
    ASSERT_EQ(e, 0);
    const double h = 1e-6;
    const double ref =
        (valueAt(dist, inseq, c.par, c.v + h) - valueAt(dist, inseq, c.par, c.v - h)) / (2.0 * h);
    EXPECT_NEAR(dzdv, ref, 1e-6 * std::fmax(1.0, std::fabs(ref)));
    for (std::size_t k = 0; k < c.par.size(); ++k) {
      std::vector<double> up = c.par, down = c.par;
      // The step grows with parameters above 1, giving 1.2e-5 for a mean of 12, and stays at 1e-6
      // for small ones. A parameter of 0, such as the triangle's lower limit, therefore still gets
      // a usable step.
      const double step = 1e-6 * std::fmax(1.0, std::fabs(c.par[k]));
      up[k] += step;
      down[k] -= step;
      const double d = (valueAt(dist, inseq, up, c.v) - valueAt(dist, inseq, down, c.v)) / (2.0 * step);
      EXPECT_NEAR(dzdp[k], d, 2e-5 * std::fmax(1.0, std::fabs(d))) << "parameter " << k + 1;
    }
  }
}

TEST_F(DerivativeTest, PublishedValues) {
  // This repeats the conversion, the transformation and the derivative call for one case. Each
  // call overwrites e, so the value returned is the status of DISZVP alone.
  auto run = [](const char* dist, const char* inseq, std::vector<double> par, double v, double& dzdv,
                std::vector<double>& dzdp, double& z) {
    const int d = registryNumber("DISTRB", dist), s = registryNumber("INPSEQ", inseq);
    Attributes a;
    std::vector<double> cpar(16);
    int ncp = 0, e = 0;
    DISPAR(d, 1, s, par, ncp, cpar, a.i, a.r, e);
    cpar.resize(static_cast<std::size_t>(ncp));
    DISVTZ(d, cpar, a.i, a.r, v, z, e);
    std::vector<int> ipar;
    for (std::size_t k = 1; k <= par.size(); ++k) ipar.push_back(static_cast<int>(k));
    dzdp.assign(par.size(), 0.0);
    std::vector<double> vw(1);
    const double vv[1] = {v}, zz[1] = {z};
    DISZVP(d, 1, s, par, cpar, a.i, a.r, vv, zz, 1, std::span<double>(&dzdv, 1), ipar, dzdp, e, vw);
    return e;
  };
  double dzdv = 0.0, z = 0.0;
  std::vector<double> g;
  EXPECT_EQ(run("Normal", "Mean-StD", {3.0, 2.0}, 1.5, dzdv, g, z), 0);
  // Z = Mean + StD * V, so the derivatives are StD = 2, 1 and V = 1.5, and all are exact in
  // floating point.
  EXPECT_EQ(dzdv, 2.0);
  EXPECT_EQ(g[0], 1.0);
  EXPECT_EQ(g[1], 1.5);
  run("Normal", "Mean-CoV", {-4.0, 0.5}, 1.5, dzdv, g, z);
  // The standard deviation is |Mean| * CoV, so Z = M + |M| C V. For M = -4 the derivative in M is
  // 1 - 0.5 * 1.5 = 0.25, and in C it is 4 * 1.5 = 6. Dropping the absolute value would give 1.75
  // and -6.
  EXPECT_DOUBLE_EQ(g[0], 0.25);
  EXPECT_DOUBLE_EQ(g[1], 6.0);
  run("Burr", "M-C-K-Low", {3.0, 2.0, 1.7, 1.0}, 0.4, dzdv, g, z);
  EXPECT_NEAR(dzdv, 1.26034, 1e-5);
  EXPECT_NEAR(g[2], -0.73907, 1e-5);
  run("Long-Higgins", "NCycle-Delta", {5.0, 2.0}, 0.7, dzdv, g, z);
  EXPECT_NEAR(z, 3.40639, 1e-5);
  EXPECT_NEAR(dzdv, 0.87206, 1e-5);
  EXPECT_NEAR(g[0], 0.11284, 1e-5);
  // Z is proportional to the second parameter, so its derivative is simply Z divided by that
  // parameter, here 2.
  EXPECT_DOUBLE_EQ(g[1], z / 2.0);
  run("Gen-Gamma", "Al-B-C-Low", {2.0, -2.0, 1.5, 0.0}, 0.3, dzdv, g, z);
  EXPECT_NEAR(g[0], -0.43103, 1e-5);
}

// The differences work on copies of the attribute arrays: the variable's
// cached bound probabilities, moments and EXTREME stay as they were.
TEST_F(DerivativeTest, DifferencesLeaveTheVariablesAttributesAlone) {
  const int uni = registryNumber("DISTRB", "Uniform"), limits = registryNumber("INPSEQ", "Limits");
  Attributes a(3);
  double lower = 0.25, upper = 0.75;
  int one = 1;
  DISATR("PUT", "LOWER", one, lower, a.i, a.r);
  DISATR("PUT", "UPPER", one, upper, a.i, a.r);
  const std::vector<double> par{0.0, 1.0};
  std::vector<double> cpar(4);
  int ncp = 0, e = 9;
  DISPAR(uni, 1, limits, par, ncp, cpar, a.i, a.r, e);
  ASSERT_EQ(e, 0);
  cpar.resize(2);
  double mean = 0.0;
  DISMOM("MEAN", uni, cpar, a.i, a.r, mean, e);
  // The copies are taken once the bound probabilities, the extreme number and the mean are all
  // stored, and before DISVTZ. The comparison therefore covers both the transformation and the
  // derivative call.
  const auto iBefore = a.i;
  const auto rBefore = a.r;
  double z = 0.0;
  DISVTZ(uni, cpar, a.i, a.r, 0.3, z, e);
  const std::vector<int> ipar{1, 2};
  std::vector<double> dzdp(2), vw(1);
  double dzdv = 0.0;
  const double vv[1] = {0.3}, zz[1] = {z};
  DISZVP(uni, 1, limits, par, cpar, a.i, a.r, vv, zz, 1, std::span<double>(&dzdv, 1), ipar, dzdp, e, vw);
  ASSERT_EQ(e, 0);
  EXPECT_EQ(a.i, iBefore);
  EXPECT_EQ(a.r, rBefore);
  // Z = Low + (Upp - Low) u with u = PHI(V'), V' of the largest of three.
  const double u = std::exp(DISVLP(0.3) / 3.0);
  EXPECT_NEAR(dzdp[0], 1.0 - u, 1e-8);
  EXPECT_NEAR(dzdp[1], u, 1e-8);
  EXPECT_NEAR(vw[0], DISLPV(DISVLP(0.3) / 3.0), 1e-14);
  // dZ/dV = (Upp - Low) phi(V') dV'/dV with dV'/dV = r(V)/(3 r(V')).
  const double vp = vw[0];
  // Differentiating ln Phi(V') = ln Phi(V) / 3 gives the factor r(V) / (3 r(V')), where r is the
  // ratio phi/Phi that DISMLR returns. The width Upp - Low is 1 and so does not appear.
  EXPECT_NEAR(dzdv, std::exp(-0.5 * vp * vp) / std::sqrt(2 * M_PI) * DISMLR(0.3) / (3.0 * DISMLR(vp)), 1e-10);
}

}  // namespace
}  // namespace kestra
