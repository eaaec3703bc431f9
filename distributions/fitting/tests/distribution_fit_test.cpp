// Fits by each fitting type against data whose answer is known independently:
// the Normal's closed forms, closed-form maximum likelihood of the
// exponential and lognormal, SciPy's maximum-likelihood fits of the Gumbel,
// Weibull and gamma (data/fit_references.inc, written by
// gen_fit_references.py), exact fractiles of a known distribution; fixed
// parameters, bounds and start values; the validation of a request and the
// failures with their messages.
#include "distributions/fitting/distribution_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/fit_references.inc"

using testing_support::allLines;

struct Request {
  int dist = 0;
  int seq = 0;
  int type = 1;
  std::vector<double> x, pw, w;
  std::vector<int> list{1, 2};
  int nfit = 2;
  std::vector<int> flags{0, 0};
  std::vector<double> a{0.0, 0.0}, low{1.0, 1.0}, upp{1.0, 1.0};
  int run() {
    int status = -99;
    DISFTD(dist, seq, type, x, pw, w, static_cast<int>(type == 3 ? x.size() - 7 : x.size()), list, nfit,
           flags, static_cast<int>(a.size()), a, low, upp, status);
    return status;
  }
};

class DistributionFitTest : public testing_support::RegistryTest {
 protected:
  Request normal(int type) {
    Request r;
    r.dist = DISDST.Normal;
    r.seq = DISSEQ.MeanStD;
    r.type = type;
    return r;
  }
  // Points that lie exactly on the Normal (mean 10, sd 2): x = 10 + 2 z(p).
  Request onTheCurve() {
    Request r = normal(1);
    // Standard normal fractiles of 0.1, 0.3, 0.5, 0.8, 0.95 (tables).
    const double z[] = {-1.2815515655446004, -0.5244005127080407, 0.0, 0.8416212335729143,
                        1.6448536269514722};
    const double p[] = {0.1, 0.3, 0.5, 0.8, 0.95};
    const double w[] = {1.0, 3.0, 0.5, 2.0, 1.0};
    for (int i = 0; i < 5; ++i) {
      r.x.push_back(10.0 + 2.0 * z[i]);
      r.pw.push_back(p[i]);
      r.w.push_back(w[i]);
    }
    return r;
  }
  bool said(std::string_view piece) {
    for (const auto& line : allLines())
      if (line.find(piece) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DistributionFitTest, CumulativeProbabilitiesOnTheCurveGiveItsParameters) {
  Request r = onTheCurve();
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 10.0, 1e-12);
  EXPECT_NEAR(r.a[1], 2.0, 1e-12);
  // Either one held fixed: the other still comes out exactly.
  for (int fixed = 1; fixed <= 2; ++fixed) {
    Request one = onTheCurve();
    one.list = fixed == 1 ? std::vector<int>{2, 1} : std::vector<int>{1, 2};
    one.nfit = 1;
    one.a = {10.0, 2.0};
    one.a[static_cast<std::size_t>(2 - fixed)] = 0.0;
    ASSERT_EQ(one.run(), 0) << fixed;
    EXPECT_NEAR(one.a[0], 10.0, 1e-12);
    EXPECT_NEAR(one.a[1], 2.0, 1e-12);
  }
}

TEST_F(DistributionFitTest, LeastSquaresOffTheCurveMatchesTheWeightedRegression) {
  // Two points determine the line z = (x - mean)/sd exactly whatever the
  // weights: p = 0.5 at x = 3 and p = 0.8413447460685429 (z = 1) at x = 7.
  Request r = normal(1);
  r.x = {3.0, 7.0};
  r.pw = {0.5, 0.8413447460685429};
  r.w = {5.0, 0.25};
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 3.0, 1e-9);
  EXPECT_NEAR(r.a[1], 4.0, 1e-9);
}

TEST_F(DistributionFitTest, MaximumLikelihoodAndMomentsOfObservations) {
  Request r = normal(2);
  r.x = {1, 2, 3, 4};
  r.pw = {1, 1, 1, 2};  // 4 counted twice: the sample 1, 2, 3, 4, 4
  r.w = {1, 1, 1, 1};
  ASSERT_EQ(r.run(), 0);
  EXPECT_NEAR(r.a[0], 2.8, 1e-14);
  EXPECT_NEAR(r.a[1], std::sqrt((1.8 * 1.8 + 0.8 * 0.8 + 0.2 * 0.2 + 2 * 1.2 * 1.2) / 5.0), 1e-14);

  Request m = normal(3);
  m.x = {1, 2, 3, 4, /* statistics */ 2.5, 1.5, 0.0, 1.6, 2.5, 1.0, 4.0};
  m.pw = {1, 1, 1, 1};
  m.w = m.pw;
  ASSERT_EQ(m.run(), 0);
  EXPECT_EQ(m.a[0], 2.5);
  EXPECT_EQ(m.a[1], 1.5);
}

TEST_F(DistributionFitTest, AFittedValueOutsideTheGivenBoundsFailsAndLeavesTheParameters) {
  Request r = onTheCurve();
  r.flags = {0, 4};
  r.upp = {1.0, 1.5};
  r.a = {7.0, 8.0};
  EXPECT_EQ(r.run(), 1);
  EXPECT_TRUE(said("lies outside its given bounds"));
  EXPECT_EQ(r.a, (std::vector<double>{7.0, 8.0}));
  r.upp = {1.0, 2.5};
  EXPECT_EQ(r.run(), 0);
}

TEST_F(DistributionFitTest, RequestsAreValidatedInOrder) {
  struct Case {
    const char* message;
    void (*spoil)(Request&);
  };
  const Case cases[] = {
      {"Illegal type of fitting:", [](Request& r) { r.type = 4; }},
      {"Illegal distribution number:", [](Request& r) { r.dist = 9999; }},
      {"Illegal input sequence number:", [](Request& r) { r.seq = 9999; }},
      {"Illegal number of parameters to be fitted:", [](Request& r) { r.nfit = 0; }},
      {"To few data sets, must be at least:",
       [](Request& r) {
         r.x.resize(1);
         r.pw.resize(1);
         r.w.resize(1);
       }},
      {"Not correct permutation of A in LISTA",
       [](Request& r) {
         r.list = {2, 2};
       }},
      {"Cumulative must be within [0,1]", [](Request& r) { r.pw[2] = 1.5; }},
      {"Weights must be positive", [](Request& r) { r.w[1] = 0.0; }},
      {"X must be given in increasing order", [](Request& r) { r.x[1] = r.x[0]; }},
      {"Cumulative prob. must be given in increasing order", [](Request& r) { r.pw[1] = r.pw[0]; }},
  };
  for (const auto& c : cases) {
    Request r = onTheCurve();
    c.spoil(r);
    testing_support::issued().clear();
    EXPECT_EQ(r.run(), -1) << c.message;
    EXPECT_TRUE(said(c.message)) << c.message;
    EXPECT_EQ(r.a, (std::vector<double>{0.0, 0.0}));
  }
  // Repeated observations are fine for maximum likelihood, zero counts are not.
  Request r = normal(2);
  r.x = {1, 1, 2};
  r.pw = {1, 1, 1};
  r.w = r.pw;
  EXPECT_EQ(r.run(), 0);
  r.pw[0] = 0.0;
  EXPECT_EQ(r.run(), -1);
  EXPECT_TRUE(said("Weights (or count of observations) must be > 0"));
}

TEST_F(DistributionFitTest, ScalarlessDistributionsAreRefusedAndEqualObservationsFail) {
  // The multidimensional normal has no fixed set of scalar parameters.
  Request r = normal(2);
  r.dist = DISDST.MultiNormal;
  r.seq = DISSEQ.CorStDMean;
  r.x = {1, 2, 3};
  r.pw = {1, 1, 1};
  r.w = r.pw;
  EXPECT_EQ(r.run(), 1);
  EXPECT_TRUE(said("Fitting is not available for the distribution"));
  EXPECT_EQ(r.a, (std::vector<double>{0.0, 0.0}));
  Request same = normal(2);
  same.x = {5, 5};
  same.pw = {1, 1};
  same.w = same.pw;
  EXPECT_EQ(same.run(), 1);  // no spread: no positive standard deviation
  EXPECT_TRUE(said("All observations are equal"));
  // An input sequence of another distribution is refused as a request.
  Request other = normal(2);
  other.seq = DISSEQ.AlphaB;
  other.x = {1, 2, 3};
  other.pw = other.w = {1, 1, 1};
  EXPECT_EQ(other.run(), -1);
  EXPECT_TRUE(said("is not accepted by the distribution"));
  EXPECT_EQ(other.a, (std::vector<double>{0.0, 0.0}));
}

// Observations with counts for the closed-form maximum-likelihood fits.
Request observed(int dist, int seq, int type = 2) {
  Request r;
  r.dist = dist;
  r.seq = seq;
  r.type = type;
  r.x = {0.6, 1.1, 1.9, 2.5, 3.7, 6.2};
  r.pw = {1, 2, 1, 3, 1, 1};
  r.w = std::vector<double>(r.x.size(), 1.0);
  return r;
}

// Weighted mean and (maximum-likelihood) variance of f(x).
template <class F>
std::pair<double, double> weightedMoments(const Request& r, F f) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0;
  for (std::size_t i = 0; i < r.x.size(); ++i) s0 += r.pw[i], s1 += r.pw[i] * f(r.x[i]);
  const double m = s1 / s0;
  for (std::size_t i = 0; i < r.x.size(); ++i) s2 += r.pw[i] * (f(r.x[i]) - m) * (f(r.x[i]) - m);
  return {m, s2 / s0};
}

void expectRelative(const std::vector<double>& got, const std::vector<double>& want, double tol,
                    const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i], want[i], tol * std::max(1.0, std::abs(want[i]))) << what << " parameter " << i + 1;
  }
}

TEST_F(DistributionFitTest, MaximumLikelihoodMatchesTheClosedForms) {
  const auto plain = [](double x) { return x; };
  const auto ln = [](double x) { return std::log(x); };
  {  // Exponential, rate = 1 / mean, the lower bound fixed at 0.
    Request r = observed(DISDST.Exponential, DISSEQ.RateLow);
    r.list = {1, 2};
    r.nfit = 1;
    r.flags = {0, 1};
    r.a = {1.0, 0.0};
    ASSERT_EQ(r.run(), 0);
    expectRelative(r.a, {1.0 / weightedMoments(r, plain).first, 0.0}, 1e-7, "Exponential Rate-Low");
  }
  const Request base = observed(DISDST.Lognormal, DISSEQ.SigmaMuLow);
  const auto [mu, var] = weightedMoments(base, ln);
  {  // Lognormal in its own parameters: the moments of ln x.
    Request r = base;
    r.list = {1, 2, 3};
    r.flags = {0, 0, 1};
    r.a = {1.0, 1.0, 0.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    ASSERT_EQ(r.run(), 0);
    expectRelative(r.a, {std::sqrt(var), mu, 0.0}, 1e-7, "Lognormal Sigma-Mu-Low");
  }
  {  // The same fit returned in mean and standard deviation.
    Request r = base;
    r.seq = DISSEQ.MeanStDLow;
    r.list = {1, 2, 3};
    r.flags = {0, 0, 1};
    r.a = {1.0, 1.0, 0.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    ASSERT_EQ(r.run(), 0);
    const double mean = std::exp(mu + var / 2.0);
    expectRelative(r.a, {mean, mean * std::sqrt(std::expm1(var)), 0.0}, 1e-7, "Lognormal Mean-StD-Low");
  }
  {  // Discrete: Poisson mean = sample mean; Binomial with N fixed: p = mean / N.
    Request r;
    r.dist = DISDST.Poisson;
    r.seq = DISSEQ.Mean;
    r.type = 2;
    r.x = {0, 1, 2, 3, 6};
    r.pw = {2, 3, 1, 1, 1};
    r.w = std::vector<double>(5, 1.0);
    r.list = {1};
    r.nfit = 1;
    r.flags = {0};
    r.a = {1.0};
    r.low = r.upp = {1.0};
    ASSERT_EQ(r.run(), 0);
    const double mean = weightedMoments(r, plain).first;
    expectRelative(r.a, {mean}, 1e-7, "Poisson Mean");
    Request b = r;
    b.dist = DISDST.Binomial;
    b.seq = DISSEQ.NProbab;
    b.list = {2, 1};
    b.flags = {0, 1};
    b.a = {10.0, 0.5};
    b.low = b.upp = {1.0, 1.0};
    ASSERT_EQ(b.run(), 0);
    expectRelative(b.a, {10.0, mean / 10.0}, 1e-7, "Binomial N-Probab");
  }
  {  // Normal in Mean-CoV: no closed form of its own here, the general fit.
    Request r = observed(DISDST.Normal, DISSEQ.MeanCoV);
    ASSERT_EQ(r.run(), 0);
    const auto [m, v] = weightedMoments(r, plain);
    expectRelative(r.a, {m, std::sqrt(v) / m}, 1e-7, "Normal Mean-CoV");
  }
}

TEST_F(DistributionFitTest, MaximumLikelihoodMatchesSciPy) {
  struct Case {
    const char* what;
    int dist, seq;
    std::vector<double> want;  // the fitted two; a third (lower bound) fixed at 0
  };
  const Case cases[] = {
      {"Gumbel Alpha-B", DISDST.Gumbel, DISSEQ.AlphaB, {kGumbelAlphaB[0], kGumbelAlphaB[1]}},
      {"Weibull Alp-Beta-Low",
       DISDST.Weibull,
       DISSEQ.AlpBetaLow,
       {kWeibullAlphaBeta[0], kWeibullAlphaBeta[1]}},
      {"Gamma K-Lambda-Low", DISDST.Gamma, DISSEQ.KLambdaLow, {kGammaKLambda[0], kGammaKLambda[1]}},
  };
  for (const auto& c : cases) {
    Request r;
    r.dist = c.dist;
    r.seq = c.seq;
    r.type = 2;
    r.x.assign(std::begin(kFitSample), std::end(kFitSample));
    r.pw = r.w = std::vector<double>(r.x.size(), 1.0);
    std::vector<double> want = c.want;
    if (c.dist != DISDST.Gumbel) {
      r.list = {1, 2, 3};
      r.flags = {0, 0, 1};
      r.a = {1.0, 1.0, 0.0};
      r.low = r.upp = {1.0, 1.0, 1.0};
      want.push_back(0.0);
    }
    ASSERT_EQ(r.run(), 0) << c.what;
    expectRelative(r.a, want, 1e-6, c.what);
  }
}

TEST_F(DistributionFitTest, ExactFractilesGiveBackTheirDistribution) {
  const double p[] = {0.02, 0.1, 0.3, 0.5, 0.7, 0.9, 0.99};
  {  // Gumbel, alpha 0.8 and b 3: x = b - ln(-ln p) / alpha.
    Request r;
    r.dist = DISDST.Gumbel;
    r.seq = DISSEQ.AlphaB;
    r.a = {1.0, 1.0};
    for (const double pi : p) {
      r.x.push_back(3.0 - std::log(-std::log(pi)) / 0.8);
      r.pw.push_back(pi);
      r.w.push_back(1.0 + pi);
    }
    ASSERT_EQ(r.run(), 0);
    expectRelative(r.a, {0.8, 3.0}, 1e-6, "Gumbel fractiles");
  }
  {  // Weibull, scale 2.5, shape 1.7, lower bound 1 fitted too:
     // x = 1 + 2.5 (-ln(1 - p))^(1/1.7).
    Request r;
    r.dist = DISDST.Weibull;
    r.seq = DISSEQ.AlpBetaLow;
    r.list = {1, 2, 3};
    r.nfit = 3;
    r.flags = {0, 0, 0};
    r.a = {1.0, 1.0, 0.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    for (const double pi : p) {
      r.x.push_back(1.0 + 2.5 * std::pow(-std::log1p(-pi), 1.0 / 1.7));
      r.pw.push_back(pi);
      r.w.push_back(1.0);
    }
    // The end points carry no standard normal value and are left out.
    r.x.insert(r.x.begin(), 0.5);
    r.pw.insert(r.pw.begin(), 0.0);
    r.w.insert(r.w.begin(), 1.0);
    r.x.push_back(50.0);
    r.pw.push_back(1.0);
    r.w.push_back(1.0);
    ASSERT_EQ(r.run(), 0);
    expectRelative(r.a, {2.5, 1.7, 1.0}, 1e-5, "Weibull fractiles");
  }
}

TEST_F(DistributionFitTest, MomentFitsMatchTheMomentFormulas) {
  {  // Gamma K-Lambda-Low with the lower bound 1: k = ((m - L) / s)^2, lambda = (m - L) / s^2.
    Request r;
    r.dist = DISDST.Gamma;
    r.seq = DISSEQ.KLambdaLow;
    r.type = 3;
    r.x = {1.5, 2.5, 4.0, /* statistics */ 3.0, 1.0, 0.4, 3.2, 2.8, 1.5, 4.0};
    r.pw = r.w = {1.0, 1.0, 1.0};
    r.list = {1, 2, 3};
    r.flags = {0, 0, 1};
    r.a = {1.0, 1.0, 1.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    ASSERT_EQ(r.run(), 0);
    expectRelative(r.a, {4.0, 2.0, 1.0}, 1e-6, "Gamma moments");
  }
  {  // Gumbel Alpha-B: alpha = pi / (sqrt 6 s), b = m - Euler / alpha.
    Request r;
    r.dist = DISDST.Gumbel;
    r.seq = DISSEQ.AlphaB;
    r.type = 3;
    r.x = {1.0, 2.0, 6.0, /* statistics */ 4.0, 1.5, 1.1, 5.4, 3.6, 1.0, 6.0};
    r.pw = r.w = {1.0, 1.0, 1.0};
    r.a = {1.0, 1.0};
    ASSERT_EQ(r.run(), 0);
    const double alpha = std::numbers::pi / (std::sqrt(6.0) * 1.5);
    expectRelative(r.a, {alpha, 4.0 - std::numbers::egamma / alpha}, 1e-6, "Gumbel moments");
  }
}

TEST_F(DistributionFitTest, HermiteMomentFitsTakeTheFourStatistics) {
  const std::vector<double> stats{3.0, 2.0, 0.5, 4.0, 2.8, 0.5, 9.0};
  for (const int dist : {DISDST.HermitTrans, DISDST.HermitSecon}) {
    for (const int seq : {DISSEQ.Moments, DISSEQ.CentralMom}) {
      Request r;
      r.dist = dist;
      r.seq = seq;
      r.type = 3;
      r.x = {0.5, 2.0, 2.5, 9.0};
      r.x.insert(r.x.end(), stats.begin(), stats.end());
      r.pw = r.w = {1.0, 1.0, 1.0, 1.0};
      r.list = {1, 2, 3, 4};
      r.nfit = 4;
      r.flags = {0, 0, 0, 0};
      r.a = {1.0, 1.0, 1.0, 1.0};
      r.low = r.upp = r.a;
      ASSERT_EQ(r.run(), 0) << dist << " " << seq;
      // Central moments: variance s^2, third skewness s^3, fourth kurtosis s^4.
      const std::vector<double> want = seq == DISSEQ.Moments ? std::vector<double>{3.0, 2.0, 0.5, 4.0}
                                                             : std::vector<double>{3.0, 4.0, 4.0, 64.0};
      expectRelative(r.a, want, 1e-12, "Hermite moments");
    }
  }
}

TEST_F(DistributionFitTest, FixedParametersStartValuesAndBoundsAreKept) {
  {  // Gamma with k fixed at 2: lambda = k / mean.
    Request r = observed(DISDST.Gamma, DISSEQ.KLambdaLow);
    r.list = {2, 1, 3};
    r.nfit = 1;
    r.flags = {0, 1, 1};
    r.a = {2.0, 1.0, 0.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    ASSERT_EQ(r.run(), 0);
    const auto [m, v] = weightedMoments(r, [](double x) { return x; });
    expectRelative(r.a, {2.0, 2.0 / m, 0.0}, 1e-7, "Gamma, k fixed");
  }
  // Exponential rate: the likelihood rises towards 1 / mean, so a bound that
  // excludes it holds the fit on the bound; one that admits it changes nothing.
  const Request base = [] {
    Request r = observed(DISDST.Exponential, DISSEQ.RateLow);
    r.nfit = 1;
    r.flags = {0, 1};
    r.a = {1.0, 0.0};
    return r;
  }();
  const double mean = 22.1 / 9.0;  // (0.6 + 2.2 + 1.9 + 7.5 + 3.7 + 6.2) / 9
  struct Case {
    int flag;
    double low, upp, want;
  };
  const Case cases[] = {
      {4, 1.0, 0.4, 0.4},             // upper bound below 1 / mean
      {2, 0.8, 1.0, 0.8},             // lower bound above it
      {6, 0.1, 2.0, 1.0 / mean},      // both, admitting it
      {1 + 6, 0.1, 2.0, 1.0 / mean},  // with a start value
  };
  for (const auto& c : cases) {
    Request r = base;
    r.flags[0] = c.flag;
    r.low[0] = c.low;
    r.upp[0] = c.upp;
    if ((c.flag & 1) != 0) r.a[0] = 1.7;
    ASSERT_EQ(r.run(), 0) << c.flag;
    EXPECT_NEAR(r.a[0], c.want, 1e-6) << c.flag;
    EXPECT_EQ(r.a[1], 0.0);
    EXPECT_GE(r.a[0], (c.flag & 2) != 0 ? c.low : 0.0);
    if ((c.flag & 4) != 0) {
      EXPECT_LE(r.a[0], c.upp);
    }
  }
}

TEST_F(DistributionFitTest, FailuresGiveAMessageAndLeaveTheParameters) {
  struct Case {
    const char* message;
    Request request;
  };
  std::vector<Case> cases;
  {  // A fixed lower bound above the data: no parameter set has a likelihood.
    Request r = observed(DISDST.Lognormal, DISSEQ.SigmaMuLow);
    r.list = {1, 2, 3};
    r.flags = {0, 0, 1};
    r.a = {1.0, 1.0, 7.0};
    r.low = r.upp = {1.0, 1.0, 1.0};
    cases.push_back({"Optimizer failed to reach a solution.", r});
  }
  {  // Only one probability strictly between 0 and 1 for two parameters.
    Request r = onTheCurve();
    r.x = {1.0, 2.0, 3.0};
    r.pw = {0.0, 0.5, 1.0};
    r.w = {1.0, 1.0, 1.0};
    cases.push_back({"Too few points with a cumulative probability between 0 and 1", r});
  }
  {  // Every observation equal, maximum likelihood and moments.
    Request r = observed(DISDST.Gumbel, DISSEQ.AlphaB);
    r.x.assign(r.x.size(), 2.0);
    cases.push_back({"All observations are equal", r});
    Request m = r;
    m.type = 3;
    m.x.insert(m.x.end(), {2.0, 0.0, 0.0, 0.0, 2.0, 2.0, 2.0});
    cases.push_back({"All observations are equal", m});
  }
  {  // A fixed rate below its theoretical bound 0.
    Request r = observed(DISDST.Exponential, DISSEQ.RateLow);
    r.list = {2, 1};
    r.nfit = 1;
    r.flags = {0, 1};
    r.a = {-1.0, 0.0};
    cases.push_back({"Parameter Rate violates theoretical lower bound: -1.0 < 0.0", r});
  }
  {  // A Student-t's standard deviation exceeds 1 whatever its degrees of freedom.
    Request r;
    r.dist = DISDST.StudentT;
    r.seq = DISSEQ.DoFMean;
    r.type = 3;
    r.x = {-1.0, 0.0, 1.0, /* statistics */ 0.0, 0.8, 0.0, 1.5, 0.0, -1.0, 1.0};
    r.pw = r.w = {1.0, 1.0, 1.0};
    r.a = {1.0, 1.0};
    cases.push_back({"The moments of the data cannot be reached by the distribution", r});
  }
  for (auto& c : cases) {
    testing_support::issued().clear();
    const std::vector<double> before = c.request.a;
    EXPECT_EQ(c.request.run(), 1) << c.message;
    std::string lines;
    for (const auto& line : allLines()) lines += line + "\n";
    EXPECT_TRUE(said(c.message)) << c.message << "\n" << lines;
    EXPECT_EQ(c.request.a, before) << c.message;
  }
}

}  // namespace
}  // namespace kestra
