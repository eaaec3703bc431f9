// Tests of the conversion of input sequences to a distribution's computation parameters against
// moments and closed forms (Boost.Math), and of the refused sequences and numbers.
#include "distributions/computation_parameters.hpp"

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
#include <boost/math/distributions/triangular.hpp>
#include <boost/math/distributions/uniform.hpp>
#include <boost/math/distributions/weibull.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/distribution_attributes.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;
namespace bm = boost::math;

namespace {

class ComputationParametersTest : public kestra::testing_support::RegistryTest {
 protected:
  // The base fixture is set up first, then DISATR initializes both arrays, so a test's put calls
  // must come after this step.
  void SetUp() override {
    RegistryTest::SetUp();
    int n = DIS_ATR_LENGTH;
    double r = 0.0;
    DISATR("INIT", "", n, r, iatr, ratr);
  }
  // Converts and returns the computation values (empty on failure; ierr kept).
  std::vector<double> convert(int idist, int inseq, std::vector<double> par, int n = 1) {
    // The NaN filling makes a value that DISPAR counts but does not write fail every comparison.
    // The room of 900 covers the largest normal accepted in these tests: dimension 40 needs 40 *
    // 43 / 2 = 860 values.
    std::vector<double> cpar(900, std::nan(""));
    int ncpar = -1;
    // Neither start value is a valid result. A status that DISPAR leaves alone stays -9 and ends
    // in the empty return below.
    ierr = -9;
    DISPAR(idist, n, inseq, par, ncpar, cpar, iatr, ratr, ierr);
    if (ierr != 0) return {};
    // Cuts the vector to the count DISPAR reports, so a test that compares sizes checks ncpar as
    // well.
    cpar.resize(static_cast<std::size_t>(ncpar));
    return cpar;
  }
  // Returns the integer and the real part of one attribute as a pair.
  std::pair<int, double> attr(const char* type) {
    int i = 0;
    double r = 0.0;
    DISATR("GET", type, i, r, iatr, ratr);
    return {i, r};
  }
  // The arguments are taken by value so that tests can pass literals while DISATR gets variables
  // of its own.
  void put(const char* type, int i, double r) { DISATR("PUT", type, i, r, iatr, ratr); }
  std::vector<int> iatr = std::vector<int>(DIS_ATR_LENGTH, 0);
  std::vector<double> ratr = std::vector<double>(DIS_ATR_LENGTH, 0.0);
  int ierr = -9;
};

// The tolerance is relative above magnitude 1 and absolute below it: expected 5.0 with tol 1e-14
// allows 5e-14, but expected 1e-10 with tol 1e-15 allows 1e-15, which is only five digits.
void expectRel(double actual, double expected, double tol, const std::string& what) {
  EXPECT_NEAR(actual, expected, tol * std::max(1.0, std::fabs(expected))) << what;
}

// ---- Moment relations against Boost.Math (SciPy names in the comments) -----------

// One case per distribution and moment sequence: the computation values that
// DISPAR gives must reproduce the input mean (and standard deviation) through
// Boost.Math's distribution of those values (SciPy names in the comments).
struct MomentCase {
  const char* what;
  // A pointer to member records which number is meant, not its value. The value is read from
  // DISDST or DISSEQ when the test runs, so the static table does not depend on those objects
  // being filled first.
  int DisDistributionNumbers::*dist;
  int DisSequenceNumbers::*seq;
  std::vector<double> input;
  double mean;
  double sd;  // NaN: the sequence fixes the mean only
  // Both go to expectRel. sdTol has no effect where sd is NaN, so those cases give 0.
  double meanTol, sdTol;
  // Mean and standard deviation of the distribution the computation values c describe.
  std::pair<double, double> (*moments)(const std::vector<double>& c);
};

// The shift is the lower limit of a shifted distribution. It moves the mean and leaves the
// standard deviation alone.
template <class D>
std::pair<double, double> of(const D& d, double shift = 0.0) {
  return {bm::mean(d) + shift, bm::standard_deviation(d)};
}

// Must be tested with isnan, because a NaN compares unequal even to itself.
const double kNoSd = std::nan("");
using N = DisDistributionNumbers;
using S = DisSequenceNumbers;

// K-Lambda-Low = (shape, rate, loc): scipy gamma(a=K, loc=Low, scale=1/Lambda).
std::pair<double, double> gammaMoments(const std::vector<double>& c) {
  // Boost takes a scale where the computation value is a rate, hence the reciprocal. For mean 5,
  // sd 2, low 1 the part above low has mean 4, so the shape is 16/4 = 4 and the rate 4/4 = 1,
  // which give back 4 + 1 = 5 and sqrt(4) = 2.
  return of(bm::gamma_distribution<double>(c[0], 1.0 / c[1]), c[2]);
}

// A coefficient of variation refers to the magnitude of the whole mean, not to the distance from
// the lower limit: 0.4 with mean 5 and low 1 is sd 2, and 0.5 with mean -2 is sd 1. The paired
// cases rely on this to reach the same moments.
const MomentCase kMomentCases[] = {
    {"gamma", &N::Gamma, &S::MeanStDLow, {5.0, 2.0, 1.0}, 5.0, 2.0, 1e-14, 1e-14, gammaMoments},
    {"gamma by CoV", &N::Gamma, &S::MeanCoVLow, {5.0, 0.4, 1.0}, 5.0, 2.0, 1e-14, 1e-14, gammaMoments},
    // Alpha-B: scipy gumbel_r(loc=B, scale=1/Alpha); Boost extreme_value(B, 1/Alpha).
    {"gumbel",
     &N::Gumbel,
     &S::MeanStD,
     {10.0, 3.0},
     10.0,
     3.0,
     1e-14,
     1e-14,
     [](const std::vector<double>& c) {
       // The location is the second computation value but Boost's first argument. Here sd 3 gives
       // the scale 3 sqrt(6)/pi = 2.339, so Alpha is about 0.4275 and B about 10 - 0.5772 * 2.339
       // = 8.65.
       return of(bm::extreme_value_distribution<double>(c[1], 1.0 / c[0]));
     }},
    // Sigma-Mu-Low: scipy lognorm(s=Sigma, loc=Low, scale=exp(Mu)); Boost lognormal(Mu, Sigma).
    {"lognormal",
     &N::Lognormal,
     &S::MeanStDLow,
     {5.0, 2.0, 1.0},
     5.0,
     2.0,
     1e-14,
     1e-13,
     [](const std::vector<double>& c) { return of(bm::lognormal_distribution<double>(c[1], c[0]), c[2]); }},
    // Ksi-Lamb-Low: scipy invgauss(mu=Ksi/Lambda, loc=Low, scale=Lambda); Boost inverse_gaussian(Ksi,
    // Lambda).
    {"inverse Gaussian",
     &N::InvGauss,
     &S::MeanStDLow,
     {5.0, 2.0, 1.0},
     5.0,
     2.0,
     1e-14,
     1e-14,
     [](const std::vector<double>& c) {
       // The variance is Ksi^3/Lambda: with 4 as the mean above low and variance 4, Lambda is 64/4
       // = 16.
       return of(bm::inverse_gaussian_distribution<double>(c[0], c[1]), c[2]);
     }},
    // R-T-Lim: shapes a = R and b = T - R on [Low, Upp]: scipy beta(a, b, loc=Low, scale=Upp-Low).
    {"beta",
     &N::Beta,
     &S::MeanStDLim,
     {3.0, 0.5, 2.0, 6.0},
     3.0,
     0.5,
     1e-14,
     1e-14,
     [](const std::vector<double>& c) {
       // T is the sum of both shapes, so the second shape is a difference. Mean 3 and sd 0.5 on
       // [2, 6] become 0.25 and 0.125 on [0, 1]; then T = 0.25 * 0.75 / 0.125^2 - 1 = 11, R = 2.75
       // and the second shape is 8.25.
       const auto m = of(bm::beta_distribution<double>(c[0], c[1] - c[0]));
       return std::make_pair(c[2] + (c[3] - c[2]) * m.first, (c[3] - c[2]) * m.second);
     }},
    // Exponential Rate-Low: scipy expon(loc=Low, scale=1/Rate).
    {"expon",
     &N::Exponential,
     &S::MeanLow,
     {3.0, 1.0},
     3.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) { return of(bm::exponential_distribution<double>(c[0]), c[1]); }},
    // Chi-square DoF-Low: scipy chi2(df, loc=Low).
    {"chi2",
     &N::ChiSquare,
     &S::MeanLow,
     {4.0, 1.0},
     4.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) { return of(bm::chi_squared_distribution<double>(c[0]), c[1]); }},
    // Rayleigh Theta-Low: scipy rayleigh(loc=Low, scale=Theta).
    {"rayleigh",
     &N::Rayleigh,
     &S::MeanLow,
     {3.0, 1.0},
     3.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) { return of(bm::rayleigh_distribution<double>(c[0]), c[1]); }},
    // Maxwell Theta-Low, density ~ x^2 exp(-x^2/Theta^2): scipy maxwell(loc=Low,
    // scale=Theta/sqrt 2), whose mean is 2 scale sqrt(2/pi).
    {"maxwell",
     &N::Maxwell,
     &S::MeanLow,
     {3.0, 1.0},
     3.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) {
       // The factors of sqrt 2 cancel, leaving 2 Theta/sqrt(pi) + Low. Mean 3 with low 1 therefore
       // needs Theta = sqrt(pi), about 1.772.
       return std::make_pair(2.0 * (c[0] / std::sqrt(2.0)) * std::sqrt(2.0 / M_PI) + c[1], kNoSd);
     }},
    // Onesi-Normal Sigma-Low: scipy halfnorm(loc=Low, scale=Sigma), mean Sigma sqrt(2/pi).
    {"halfnorm",
     &N::OnesiNormal,
     &S::MeanLow,
     {3.0, 1.0},
     3.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) { return std::make_pair(c[0] * std::sqrt(2.0 / M_PI) + c[1], kNoSd); }},
    // Uniform Limits: scipy uniform(loc=Low, scale=Upp-Low).
    {"uniform",
     &N::Uniform,
     &S::MeanStD,
     {2.0, 1.0},
     2.0,
     1.0,
     1e-15,
     1e-15,
     [](const std::vector<double>& c) { return of(bm::uniform_distribution<double>(c[0], c[1])); }},
    {"uniform by CoV",
     &N::Uniform,
     &S::MeanCoV,
     {-2.0, 0.5},
     -2.0,
     1.0,
     1e-15,
     1e-15,
     [](const std::vector<double>& c) { return of(bm::uniform_distribution<double>(c[0], c[1])); }},
    // Triangle Low-MostL-Up: scipy triang(c=(Mode-Low)/(Upp-Low), loc=Low, scale=Upp-Low).
    {"triang",
     &N::Triangle,
     &S::LowMeanUpp,
     {0.0, 1.0, 2.5},
     1.0,
     kNoSd,
     1e-15,
     0.0,
     [](const std::vector<double>& c) { return of(bm::triangular_distribution<double>(c[0], c[1], c[2])); }},
};

TEST_F(ComputationParametersTest, MomentSequencesReproduceTheirMoments) {
  for (const MomentCase& m : kMomentCases) {
    const std::vector<double> c = convert(DISDST.*m.dist, DISSEQ.*m.seq, m.input);
    // Each sequence in the table yields as many values as it takes. The check also stops on a
    // failed conversion, whose empty vector the moments functions would index out of range.
    ASSERT_EQ(c.size(), m.input.size()) << m.what;
    const auto [mean, sd] = m.moments(c);
    expectRel(mean, m.mean, m.meanTol, std::string(m.what) + " mean");
    if (!std::isnan(m.sd)) expectRel(sd, m.sd, m.sdTol, std::string(m.what) + " sd");
  }
}

// Sequences whose computation values follow exactly (copies, |Mean| for a
// coefficient of variation, the Hermite moments from central moments).
struct ExactCase {
  int DisDistributionNumbers::*dist;
  int DisSequenceNumbers::*seq;
  std::vector<double> input;
  std::vector<double> expected;
};

// The inputs are chosen so that doubles hold the results exactly, which permits comparison without
// a tolerance. Uniform with mean 3 and low 1 has the upper limit 2 * 3 - 1 = 5, Beta turns R, S =
// 2, 3 into R, T = 2, 5, and the Hermite case gives 8/2^3 = 1 and 48/4^2 = 3.
const ExactCase kExactCases[] = {
    {&N::Gumbel, &S::AlphaB, {0.5, -1.0}, {0.5, -1.0}},
    {&N::Uniform, &S::MeanLow, {3.0, 1.0}, {1.0, 5.0}},
    {&N::Normal, &S::MeanCoV, {-2.0, 0.5}, {-2.0, 1.0}},
    {&N::TruncNormal, &S::MuCoVLim, {-2.0, 0.5, -5.0, 0.0}, {-2.0, 1.0, -5.0, 0.0}},
    // sd = sqrt(var), skew = m3/sd^3, kurt = m4/var^2
    {&N::HermitTrans, &S::CentralMom, {1.0, 4.0, 8.0, 48.0}, {1.0, 2.0, 1.0, 3.0}},
    {&N::Beta, &S::RSLim, {2.0, 3.0, 0.0, 1.0}, {2.0, 5.0, 0.0, 1.0}},
    {&N::Binomial, &S::NProbab, {1100.0, 0.3}, {1100.0, 0.3}},
    {&N::Poisson, &S::Mean, {1000.0}, {1000.0}},
};

TEST_F(ComputationParametersTest, SequencesWithExactComputationValues) {
  for (const ExactCase& e : kExactCases) {
    // A refused conversion returns an empty vector and so fails here too; the printed distribution
    // number tells which row it was.
    EXPECT_EQ(convert(DISDST.*e.dist, DISSEQ.*e.seq, e.input), e.expected) << DISDST.*e.dist;
  }
  EXPECT_TRUE(issued().empty());
}

TEST_F(ComputationParametersTest, LognormalSigmaHasItsClosedForm) {
  // Sigma^2 = ln(1 + CoV^2), Mu = ln(m) - Sigma^2/2.
  const std::vector<double> c = convert(DISDST.Lognormal, DISSEQ.MeanStDLow, {5.0, 2.0, 1.0});
  ASSERT_EQ(c.size(), 3u);
  // The coefficient of variation in the formula belongs to the part above low: 2 / (5 - 1) = 0.5,
  // squared 0.25, so sigma is about 0.4724.
  expectRel(c[0], std::sqrt(std::log1p(0.25)), 1e-15, "sigma");
}

// The square of 1e-10 is 1e-20, which vanishes when added to 1 in a double. Taking ln(1 + CoV^2)
// literally would give sigma 0, so the conversion has to work as log1p does.
TEST_F(ComputationParametersTest, LognormalKeepsPrecisionForATinyCoefficientOfVariation) {
  const std::vector<double> c = convert(DISDST.Lognormal, DISSEQ.MeanCoVLow, {1.0, 1e-10, 0.0});
  ASSERT_EQ(c.size(), 3u);
  expectRel(c[0], 1e-10, 1e-15, "sigma");
  // The expected Mu is -Sigma^2/2 with ln(1) = 0. The tolerance must be this small to mean
  // anything: 1e-35 is about 2e-15 of the value.
  EXPECT_NEAR(c[1], -0.5e-20, 1e-35);
}

TEST_F(ComputationParametersTest, WeibullFromMomentsByIteration) {
  // Delt-Bet-Low: F = 1 - exp(-Delta (z-Low)^Beta): scipy weibull_min(c=Beta, loc=Low,
  // scale=Delta^(-1/Beta)); Boost weibull(Beta, Delta^(-1/Beta)).
  struct Case {
    int inseq;
    double mean;
    double second;
    double low;
  };
  // The ratio of sd to the mean above low runs over 0.5, 0.005, 20 and 0.24. A ratio above 1 needs
  // Beta below 1 and a ratio below 1 needs Beta above 1, so both sides of the exponential are
  // covered.
  const Case cases[] = {{DISSEQ.MeanStDLow, 5.0, 2.0, 1.0},
                        {DISSEQ.MeanStDLow, 10.0, 0.05, 0.0},
                        {DISSEQ.MeanStDLow, 3.0, 20.0, 2.0},
                        {DISSEQ.MeanCoVLow, 4.0, 0.3, -1.0}};
  for (const Case& cs : cases) {
    const std::vector<double> c = convert(DISDST.Weibull, cs.inseq, {cs.mean, cs.second, cs.low});
    ASSERT_EQ(c.size(), 3u) << cs.mean << " " << cs.second;
    // The coefficient applies to the whole mean: 0.3 * 4 = 1.2, although the distance from low is
    // 5.
    const double sd = cs.inseq == DISSEQ.MeanCoVLow ? cs.second * cs.mean : cs.second;
    const bm::weibull_distribution<double> w(c[1], std::pow(c[0], -1.0 / c[1]));
    expectRel(bm::mean(w) + c[2], cs.mean, 1e-10, "weibull mean");
    // The sd is held to a looser limit than the mean, as Beta comes out of an iteration.
    expectRel(bm::standard_deviation(w), sd, 1e-7, "weibull sd");
  }
}

TEST_F(ComputationParametersTest, WeibullWithStandardDeviationEqualToTheRangeIsExponential) {
  // Here mean minus low is 4, the same as the sd, as in an exponential distribution. So Beta is 1
  // and Delta is the rate 1/4, both only to the accuracy of the iteration.
  const std::vector<double> c = convert(DISDST.Weibull, DISSEQ.MeanStDLow, {5.0, 4.0, 1.0});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[1], 1.0, 1e-8);
  EXPECT_NEAR(c[0], 0.25, 1e-8);
  // Alp-Beta-Low: Delta = Alpha^-Beta (Alpha the scale).
  const std::vector<double> a = convert(DISDST.Weibull, DISSEQ.AlpBetaLow, {2.0, 1.5, 0.0});
  ASSERT_EQ(a.size(), 3u);
  expectRel(a[0], std::pow(2.0, -1.5), 1e-15, "delta");
}

TEST_F(ComputationParametersTest, WeibullRatioAndHopelessTargets) {
  int st = -1;
  // The values fit Gamma(1 + 2/b) / Gamma(1 + 1/b)^2, which is 1 plus the squared ratio of sd to
  // the mean above low. At b = 1 it is 2/1 = 2.
  EXPECT_NEAR(WBLRAT(1.0, st), 2.0, 1e-14);
  EXPECT_EQ(st, 0);
  EXPECT_NEAR(WBLRAT(2.0, st), 4.0 / M_PI, 1e-14);  // Gamma(2)/Gamma(1.5)^2
  // At b = 0.001 the ratio is 2000!/(1000!)^2, near 1e600 and beyond a double. The result is then
  // 0 with status 1, so a caller must look at the status.
  EXPECT_EQ(WBLRAT(0.001, st), 0.0);
  EXPECT_EQ(st, 1);
  // So small a standard deviation that the target lies below WBLRAT(1e6).
  EXPECT_TRUE(convert(DISDST.Weibull, DISSEQ.MeanStDLow, {1.0, 1e-9, 0.0}).empty());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(allLines()[0], "Weibull     : Cannot calculate computation parameters");
}

TEST_F(ComputationParametersTest, BetaFromEachOfItsSequences) {
  // R-T-Lim: shapes a = R and b = T - R on [Low, Upp]: scipy beta(a, b, loc=Low, scale=Upp-Low).
  const std::vector<double> m = convert(DISDST.Beta, DISSEQ.MeanStDLim, {3.0, 0.5, 2.0, 6.0});
  ASSERT_EQ(m.size(), 4u);
  // A coefficient of 0.5/3 times the mean 3 is the sd 0.5 of the case above, so T must agree.
  const std::vector<double> mc = convert(DISDST.Beta, DISSEQ.MeanCovLim, {3.0, 0.5 / 3.0, 2.0, 6.0});
  ASSERT_EQ(mc.size(), 4u);
  expectRel(mc[1], m[1], 1e-14, "T by CoV");

  // The mode lies on the lower limit. The expected R = 2/3 and T = 4 mean a mean of 1/6 and an sd
  // of sqrt((1/6)(5/6)/5) = 1/6, which match (Low + 4 Mode + Upp)/6 and (Upp - Low)/6.
  const std::vector<double> mode = convert(DISDST.Beta, DISSEQ.LowMostLUp, {0.0, 0.0, 1.0});
  ASSERT_EQ(mode.size(), 4u);
  EXPECT_NEAR(mode[0], 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(mode[1], 4.0, 1e-14);
  // R equal to T passes the conversion itself; the registry's constraint
  // "Parameter T <= R" refuses it before (the second shape would be 0).
  std::vector<double> cpar(4, 0.0);
  int ncpar = 0;
  int st = -1;
  BETPAR(DISSEQ.RTLim, std::vector<double>{2.0, 2.0, 0.0, 1.0}, ncpar, cpar, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ncpar, 4);
  EXPECT_TRUE(convert(DISDST.Beta, DISSEQ.RTLim, {2.0, 2.0, 0.0, 1.0}).empty());
  EXPECT_EQ(allLines()[0], "Parameter T <= R");
  // On [0, 1] a mean of 0.5 allows a variance below 0.25 only. An sd of 0.5 reaches that bound and
  // would make T = 0.25/0.25 - 1 = 0.
  EXPECT_TRUE(convert(DISDST.Beta, DISSEQ.MeanStDLim, {0.5, 0.5, 0.0, 1.0}).empty());
  EXPECT_EQ(ierr, 1);
}

// ---- Failures ---------------------------------------------------------------------

TEST_F(ComputationParametersTest, ConversionFailuresAreReportedWithTheInputValues) {
  // With a mean of 0 any coefficient of variation gives an sd of 0. The report is a heading
  // followed by one line per input value.
  EXPECT_TRUE(convert(DISDST.Normal, DISSEQ.MeanCoV, {0.0, 0.3}).empty());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Normal      : Cannot calculate computation parameters",
                                                  "Mean        :   0.000", "Coef-of-Var :  0.3000"}));
  ASSERT_EQ(issued().size(), 1u);
  EXPECT_EQ(issued()[0].stars, 1);

  // The list keeps growing within a test, so it is emptied before the next call is judged. A
  // negative distribution number gives the same status here but no message.
  issued().clear();
  EXPECT_TRUE(convert(-DISDST.Normal, DISSEQ.MeanCoV, {0.0, 0.3}).empty());
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(issued().empty());

  // 1.5 degrees of freedom are refused, while exactly 2 are accepted.
  EXPECT_TRUE(convert(DISDST.StudentT, DISSEQ.DoFMean, {1.5, 0.0}).empty());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(convert(DISDST.StudentT, DISSEQ.DoFMean, {2.0, 0.0}).size(), 2u);
  // The mode follows as 3 * 0.9 - 0 - 1 = 1.7, above the upper limit 1. On [0, 1] the mean must
  // lie between 1/3 and 2/3.
  EXPECT_TRUE(convert(-DISDST.Triangle, DISSEQ.LowMeanUpp, {0.0, 0.9, 1.0}).empty());
  EXPECT_EQ(ierr, 1);
}

TEST_F(ComputationParametersTest, SequencesNotAcceptedByTheDistribution) {
  EXPECT_TRUE(convert(DISDST.Normal, DISSEQ.RateLow, {1.0, 0.0}).empty());
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal input sequence number:         63 in DISPAR",
                                                  "Normal      : Cannot calculate computation parameters"}));
  issued().clear();
  // Rayleigh has a routine of its own that reports the sequence first; DISPAR then adds its line
  // and the heading. For the normal distribution above, DISPAR alone reports.
  EXPECT_TRUE(convert(DISDST.Rayleigh, DISSEQ.RateLow, {1.0, 0.0}).empty());
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal input sequence number:         63 in RAYPAR",
                                                  "Illegal input sequence number:         63 in DISPAR",
                                                  "Rayleigh    : Cannot calculate computation parameters"}));
  issued().clear();
  // The negative number drops the heading and turns status 2 into 1, but the line about the
  // illegal sequence still appears.
  EXPECT_TRUE(convert(-DISDST.Normal, DISSEQ.RateLow, {1.0, 0.0}).empty());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(allLines(), (std::vector<std::string>{"Illegal input sequence number:         63 in DISPAR"}));
}

TEST_F(ComputationParametersTest, DiscreteDistributionsRefuseAnotherSequence) {
  // The binomial takes its input unchanged as computation values, so a different sequence has no
  // routine to convert it and ends in status 3.
  EXPECT_TRUE(convert(DISDST.Binomial, DISSEQ.Mean, {5.0}).empty());
  EXPECT_EQ(ierr, 3);
  EXPECT_EQ(allLines(),
            (std::vector<std::string>{
                "Input and Computation parameters are not identical", "Missing ???PAR routine.",
                "Binomial    : Cannot calculate computation parameters", "Mean        :   5.000"}));
}

TEST_F(ComputationParametersTest, IllegalDistributionNumber) {
  EXPECT_TRUE(convert(40, DISSEQ.Mean, {5.0}).empty());
  EXPECT_EQ(ierr, 3);
  const std::vector<std::string> lines = allLines();
  // Searches all lines because the position of this message among the others is not part of the
  // test.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Illegal distribution number:         40 in DISPAR"),
            lines.end());
}

TEST_F(ComputationParametersTest, ComputationValuesNeverOverrunTheCallersRoom) {
  // DISPAR is shown two of the three elements, while Beta needs four. The third is a guard: a
  // write past the span would replace its -7.
  std::vector<double> room(3, -7.0);
  int ncpar = -1;
  int st = -9;
  DISPAR(DISDST.Beta, 1, DISSEQ.RTLim, std::vector<double>{2.0, 3.0, 0.0, 1.0}, ncpar,
         std::span<double>(room.data(), 2), iatr, ratr, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(room[2], -7.0);
  EXPECT_EQ(allLines()[0], "No room for          4 computation parameters, only          2");
}

// ---- Multidimensional normal --------------------------------------------------------

TEST_F(ComputationParametersTest, MultiNormalCholeskyFactorOfTheCovariance) {
  // n = 3: correlations (1,2), (1,3), (2,3), standard deviations, means.
  const std::vector<double> par = {0.5, -0.2, 0.3, 1.0, 2.0, 0.5, 10.0, 20.0, 30.0};
  const std::vector<double> c = convert(DISDST.MultiNormal, DISSEQ.CorStDMean, par, 3);
  // Six values of the packed triangular factor, then the three means.
  ASSERT_EQ(c.size(), 9u);
  // Unpack the column-packed factor U and rebuild U'U, the covariance matrix.
  double u[3][3] = {};
  int k = 0;
  for (int j = 0; j < 3; ++j) {
    // The column index must run in the outer loop to match the packing: entry (i, j) sits at j(j +
    // 1)/2 + i, so u[1][2] is c[4]. Entries below the diagonal keep their zeros, which the product
    // below relies on.
    for (int i = 0; i <= j; ++i) u[i][j] = c[static_cast<std::size_t>(k++)];
  }
  const double sd[3] = {1.0, 2.0, 0.5};
  const double rho[3][3] = {{1, 0.5, -0.2}, {0.5, 1, 0.3}, {-0.2, 0.3, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int m = 0; m < 3; ++m) s += u[m][i] * u[m][j];
      EXPECT_NEAR(s, rho[i][j] * sd[i] * sd[j], 1e-14) << i << j;
    }
    // Changing the sign of a whole row of U leaves U'U the same; a positive diagonal settles which
    // factor is meant.
    EXPECT_GT(u[i][i], 0.0);
  }
  EXPECT_EQ((std::vector<double>(c.begin() + 6, c.end())), (std::vector<double>{10, 20, 30}));

  // The same covariance given directly gives the same factor.
  std::vector<double> cov;
  for (int i = 0; i < 3; ++i) {
    // The input triangle is packed by rows, (1,1), (1,2), (1,3), (2,2), (2,3), (3,3), unlike the
    // factor, which comes back by columns. The values are 1, 1, -0.1, 4, 0.3 and 0.25.
    for (int j = i; j < 3; ++j) cov.push_back(rho[i][j] * sd[i] * sd[j]);
  }
  cov.insert(cov.end(), {10.0, 20.0, 30.0});
  const std::vector<double> c2 = convert(DISDST.MultiNormal, DISSEQ.CovarMean, cov, 3);
  ASSERT_EQ(c2.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR(c2[i], c[i], 1e-14);
  // A given factor is copied as it stands.
  EXPECT_EQ(convert(DISDST.MultiNormal, DISSEQ.CholMean, c, 3), c);
}

TEST_F(ComputationParametersTest, MultiNormalNotPositiveDefiniteReportsTheRow) {
  // The first two rows pass, with a pivot of 1 - 0.81 = 0.19. The third pivot is 0.19 - (-0.9 -
  // 0.81)^2 / 0.19, about -15.2, so the factorization stops at row 3.
  const std::vector<double> par = {0.9, 0.9, -0.9, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0};
  EXPECT_TRUE(convert(DISDST.MultiNormal, DISSEQ.CorStDMean, par, 3).empty());
  EXPECT_EQ(ierr, 1);
  ASSERT_FALSE(issued().empty());
  EXPECT_EQ(issued()[0].lines,
            (std::vector<std::string>{"The correlation matrix stops being positive definite at row   3"}));
  EXPECT_EQ(issued()[0].stars, 2);
}

TEST_F(ComputationParametersTest, MultiNormalLargerThanTheWorkMatrixIsRefused) {
  const int n = DIS_MNO_MAXDIM + 1;
  // The length is n(n - 1)/2 correlations plus n standard deviations plus n means, together n(n +
  // 3)/2.
  std::vector<double> par(static_cast<std::size_t>(n * (n + 3) / 2), 0.0);
  // The standard deviations start after the correlations. Setting them to 1 leaves a valid
  // covariance matrix, so the dimension is what gets refused.
  for (int i = 0; i < n; ++i) par[static_cast<std::size_t>(n * (n - 1) / 2 + i)] = 1.0;
  EXPECT_TRUE(convert(DISDST.MultiNormal, DISSEQ.CorStDMean, par, n).empty());
  EXPECT_EQ(ierr, 1);
  const std::vector<std::string> lines = allLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Dimension of multidimensional normal distribution:         41");
  // The largest dimension still works.
  const int m = DIS_MNO_MAXDIM;
  std::vector<double> ok(static_cast<std::size_t>(m * (m + 3) / 2), 0.0);
  for (int i = 0; i < m; ++i) ok[static_cast<std::size_t>(m * (m - 1) / 2 + i)] = 2.0;
  const std::vector<double> c = convert(DISDST.MultiNormal, DISSEQ.CorStDMean, ok, m);
  ASSERT_EQ(c.size(), ok.size());
  // Without correlation the factor is diagonal and holds the standard deviations, so its first
  // entry is 2.
  EXPECT_EQ(c[0], 2.0);
}

// ---- Attribute step -----------------------------------------------------------------

TEST_F(ComputationParametersTest, BoundValuesAreThoseOfTheUntruncatedDistribution) {
  // The bounds have to be in the arrays before convert runs, since DISPAR works with them. They
  // lie one sd either side of the mean 1, so F is about 0.1587 and 0.8413.
  put("LOWER", 0, -1.0);
  put("UPPER", 0, 3.0);
  put("EXTREME", 5, 0.0);
  put("MEAN", 0, 9.0);
  put("KURT", 0, 9.0);
  const std::vector<double> c = convert(DISDST.Normal, DISSEQ.MeanStD, {1.0, 2.0});
  ASSERT_EQ(c.size(), 2u);
  const bm::normal_distribution<double> n(1.0, 2.0);
  EXPECT_EQ(attr("F(LOWER)").first, 1);
  EXPECT_NEAR(attr("F(LOWER)").second, bm::cdf(n, -1.0), 1e-15);
  EXPECT_NEAR(attr("F(UPPER)").second, bm::cdf(n, 3.0), 1e-15);
  // The bounds read back with 1 in the integer part although they were put with 0; their values
  // are unchanged.
  EXPECT_EQ(attr("LOWER"), std::make_pair(1, -1.0));
  EXPECT_EQ(attr("UPPER"), std::make_pair(1, 3.0));
  EXPECT_EQ(attr("EXTREME").first, 5);
  // MEAN and KURT keep 0 in the integer part: the conversion does not mark them as set.
  EXPECT_EQ(attr("MEAN").first, 0);
  EXPECT_EQ(attr("KURT").first, 0);
}

TEST_F(ComputationParametersTest, DiscreteBoundValuesForLargeParameters) {
  put("LOWER", 0, 950.0);
  ASSERT_EQ(convert(DISDST.Poisson, DISSEQ.Mean, {1000.0}).size(), 1u);
  EXPECT_NEAR(attr("F(LOWER)").second, bm::cdf(bm::poisson_distribution<double>(1000.0), 950.0), 1e-12);
  // The attribute arrays survive from one convert to the next, so the bound of 950 still holds
  // here. The binomial has mean 330 and sd about 15.2, which puts F at 1 to rounding.
  ASSERT_EQ(convert(DISDST.Binomial, DISSEQ.NProbab, {1100.0, 0.3}).size(), 2u);
  EXPECT_NEAR(attr("F(LOWER)").second, 1.0, 1e-12);
  // A new put replaces the bound. At 320, less than one sd below the mean, F is well inside (0, 1)
  // and tests the sum itself.
  put("LOWER", 0, 320.0);
  ASSERT_EQ(convert(DISDST.Binomial, DISSEQ.NProbab, {1100.0, 0.3}).size(), 2u);
  EXPECT_NEAR(attr("F(LOWER)").second, bm::cdf(bm::binomial_distribution<double>(1100.0, 0.3), 320.0), 1e-12);
}

}  // namespace
