// The set-up of the input sequence, through the preparation that runs it:
// the checks of the user's values with their texts, the limits and starts of
// the generic parameters from the data, the distributions' own start rules
// and converters against closed forms and SciPy, the Beta's own set-up, and
// bad data (one value, ties, no spread, 1e8 +- 1, data below the bound of a
// positive law) refused with a message.
#include "distributions/fitting/input_sequence_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_preparation.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/setup_references.inc"

struct SetupRequest {
  SetupRequest(int type_, int dist_, int seq_, std::vector<double> x_, std::vector<double> pw_,
               std::vector<int> list_, int nfit_, std::vector<double> a_)
      : type(type_),
        dist(dist_),
        seq(seq_),
        x(std::move(x_)),
        pw(std::move(pw_)),
        list(std::move(list_)),
        nfit(nfit_),
        a(std::move(a_)) {}
  int type = 2, dist = 0, seq = 0;
  std::vector<double> x, pw;
  std::vector<int> list;
  int nfit = 0;
  std::vector<double> a;
  std::vector<int> flags{};
  std::vector<double> low{}, upp{};
  FITCOM state;
  int run() {
    int status = -99;
    if (pw.empty()) pw.assign(x.size(), 1.0);
    const std::vector<double> w(x.size(), 1.0);
    low.resize(a.size());
    upp.resize(a.size());
    flags.resize(a.size());
    FITPRE(state, type, dist, seq, x, pw, w, static_cast<int>(x.size()), list, nfit, flags,
           static_cast<int>(a.size()), a, low, upp, status);
    return status;
  }
  double start(int k) const {
    return state.FCPARM[static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1)];
  }
  double lower(int k) const { return state.FCBLOW[static_cast<std::size_t>(k)]; }
  double upper(int k) const { return state.FCBUPP[static_cast<std::size_t>(k)]; }
};

// The issued text with runs of blanks made one.
std::string setupSaid() {
  std::string said = fittest::issuedText();
  said.erase(std::unique(said.begin(), said.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
             said.end());
  return said;
}

class InputSequenceSetupTest : public testing_support::RegistryTest {};

TEST_F(InputSequenceSetupTest, UserValuesThatContradictAreRefusedInTheOrderOfTheChecks) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int flags;
    double a, low, upp;
    const char* said;
  };
  // The Stand-Dev of the Normal (theoretical lower bound 0) fitted alone.
  const Case cases[] = {
      {6, 1.0, 1.0, 1.0, "Stand-Dev : User defined lower bound >= user defined upper bound 1.0 >= 1.0"},
      {3, -1.0, 0.5, 0.0, "Stand-Dev: User defined initial value < user defined lower bound -1.0 < 0.5"},
      {5, 3.0, 0.0, 2.0, "Stand-Dev: User defined initial value > user defined upper bound 3.0 > 2.0"},
      {1, -1.0, 0.0, 0.0, "Stand-Dev : User defined initial value < theoretical lower bound -1.0 < 0.0"},
      {2, 1.0, -0.5, 0.0, "Stand-Dev : User defined lower bound < theoretical lower bound -0.5 < 0.0"},
      {4, 1.0, 0.0, -0.5, "Stand-Dev : User defined upper bound < theoretical lower bound -0.5 < 0.0"},
      {1, nan, 0.0, 0.0, "User defined value is not a finite number"},
      {2, 1.0, nan, 0.0, "User defined value is not a finite number"},
  };
  for (const Case& c : cases) {
    testing_support::issued().clear();
    SetupRequest r{2, DISDST.Normal, DISSEQ.MeanStD, {1.0, 2.0, 4.0}, {}, {2, 1}, 1, {0.0, c.a}};
    r.flags = {c.flags, 1};
    r.low = {0.0, c.low};
    r.upp = {0.0, c.upp};
    EXPECT_EQ(r.run(), 1) << c.said;
    EXPECT_NE(setupSaid().find(c.said), std::string::npos) << setupSaid();
  }
  // An initial value equal to a bound passes.
  SetupRequest r{2, DISDST.Normal, DISSEQ.MeanStD, {1.0, 2.0, 4.0}, {}, {2, 1}, 1, {0.0, 0.5}};
  r.flags = {7, 1};
  r.low = {0.0, 0.5};
  r.upp = {0.0, 0.5 + 1e-9};
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(r.start(0), 0.5);
  // A theoretical upper bound: the Binomial's Probability.
  testing_support::issued().clear();
  SetupRequest p{2, DISDST.Binomial, DISSEQ.NProbab, {1.0, 2.0, 4.0}, {}, {2, 1}, 1, {10.0, 1.5}};
  p.flags = {1, 1};
  EXPECT_EQ(p.run(), 1);
  EXPECT_NE(setupSaid().find("Probability : User defined initial value > theoretical upper bound 1.5 > 1.0"),
            std::string::npos)
      << setupSaid();
}

TEST_F(InputSequenceSetupTest, BoundsOfTheDataTakeTheirLimitsAndStartsFromTheDataRange) {
  // Ties at the lowest value: the step is taken from the first value above it.
  for (const std::vector<double>& x :
       {std::vector<double>{1.0, 2.0, 4.0, 7.0}, std::vector<double>{1.0, 1.0, 2.0, 7.0}}) {
    SetupRequest r{2, DISDST.Triangle, DISSEQ.LowMeanUpp, x, {}, {1, 2, 3}, 3, {0.0, 0.0, 0.0}};
    ASSERT_EQ(r.run(), 0);
    EXPECT_EQ(r.lower(0), 2.0 * 1.0 - 7.0);
    EXPECT_EQ(r.upper(0), 1.0 - 0.001 * (2.0 - 1.0));
    EXPECT_EQ(r.start(0), 2.0 * 1.0 - 2.0);
    double m = 0.0;
    for (const double v : x) m += v / 4.0;
    EXPECT_EQ(r.start(1), m);
    EXPECT_EQ(r.lower(2), 7.0 + 1e-5 * (7.0 - x[2]));
    EXPECT_EQ(r.upper(2), 2.0 * 7.0 - 1.0);
    EXPECT_EQ(r.start(2), 2.0 * 7.0 - x[2]);
  }
  struct Case {
    int flags;
    double low, upp;
    const char* said;
  };
  const Case cases[] = {
      {2, 1.5, 0.0, "Error: Parameter Lower-bound: Data < user defined lower bound 1.0 < 1.5"},
      {4, 0.0, 1.5, "Error: Parameter Lower-bound: Data < user defined upper bound 1.0 < 1.5"},
  };
  for (const Case& c : cases) {
    testing_support::issued().clear();
    SetupRequest r{2, DISDST.Triangle, DISSEQ.LowMeanUpp, {1.0, 2.0, 4.0}, {}, {1, 2, 3}, 1, {0.0, 2.0, 5.0}};
    r.flags = {c.flags, 1, 1};
    r.low = {c.low, 0.0, 0.0};
    r.upp = {c.upp, 0.0, 0.0};
    EXPECT_EQ(r.run(), 1);
    EXPECT_NE(setupSaid().find(c.said), std::string::npos) << setupSaid();
  }
}

TEST_F(InputSequenceSetupTest, BadDataGiveAMessageAndNoUnsetStart) {
  struct Case {
    int dist, seq;
    std::vector<double> x;
    std::vector<int> list;
    int nfit;
    std::vector<double> a;
    const char* said;
  };
  const Case cases[] = {
      // Every value tied, one value among them: no bound can be placed.
      {DISDST.Triangle,
       DISSEQ.LowMeanUpp,
       {3.0, 3.0, 3.0},
       {1, 2, 3},
       1,
       {0.0, 3.0, 5.0},
       "Lower-bound: Data without spread cannot place the bound"},
      {DISDST.Triangle,
       DISSEQ.LowMeanUpp,
       {3.0},
       {3, 1, 2},
       1,
       {0.0, 3.0, 5.0},
       "Upper-bound: Data without spread cannot place the bound"},
      // A mean of 0 has no coefficient of variation.
      {DISDST.Normal,
       DISSEQ.MeanCoV,
       {-1.0, 1.0},
       {2, 1},
       1,
       {0.0, 0.0},
       "Coefficient of variation is undefined"},
      // Data below the lower bound of a positive law.
      {DISDST.Rayleigh,
       DISSEQ.ThetaLow,
       {-3.0, -1.0},
       {1, 2},
       1,
       {0.0, 0.0},
       "Lower-bound: Mean of the data <= -2.0 <= 0.0"},
      {DISDST.Exponential,
       DISSEQ.RateLow,
       {-3.0, 0.0},
       {1, 2},
       1,
       {0.0, 0.0},
       "Mean of the data <= -1.5 <= 0.0"},
      // No spread: no shape, scale or rate from the moments.
      {DISDST.Weibull,
       DISSEQ.AlpBetaLow,
       {2.0, 2.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 0.0},
       "Parameter Alpha: No start value can be found from the data"},
      {DISDST.Gumbel, DISSEQ.AlphaB, {2.0, 2.0}, {1, 2}, 2, {0.0, 0.0}, "Parameter Alpha: No start value"},
      {DISDST.InvGauss,
       DISSEQ.KsiLambLow,
       {2.0, 2.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 1.0},
       "Parameter Lambda: No start value"},
      // The converters' own limits.
      {DISDST.StudentT, DISSEQ.DoFMean, {-1.0, 1.0}, {1, 2}, 2, {0.0, 0.0}, "Deg-of-Freed: No start value"},
      {DISDST.GenPareto,
       DISSEQ.SigKsiPLow,
       {1.0, 3.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 0.0},
       "The standard deviation of the dataset must be greater than mean-lower bound for KsiP to be positive "
       "Standard deviation: 1.0 Mean-Lower bound: 2.0"},
      // A quartic without a positive real root.
      {DISDST.LongHiggins,
       DISSEQ.NCycleDelta,
       {1.0 - 0.8, 1.0 + 0.8},
       {1, 2},
       2,
       {0.0, 0.0},
       "N-Cycles: No start value"},
  };
  for (const Case& c : cases) {
    testing_support::issued().clear();
    SetupRequest r{2, c.dist, c.seq, c.x, {}, c.list, c.nfit, c.a};
    EXPECT_EQ(r.run(), 1) << c.said;
    EXPECT_NE(setupSaid().find(c.said), std::string::npos) << setupSaid();
  }
  // One value with only the mean fitted, and values of 1e8 +- 1: the
  // moments keep their digits.
  SetupRequest one{2, DISDST.Normal, DISSEQ.MeanStD, {4.0}, {}, {1, 2}, 1, {0.0, 1.0}};
  ASSERT_EQ(one.run(), 0);
  EXPECT_EQ(one.start(0), 4.0);
  SetupRequest big{2, DISDST.Normal, DISSEQ.MeanStD, {1e8 - 1.0, 1e8, 1e8 + 1.0}, {1.0, 2.0, 1.0}, {1, 2},
                   2, {0.0, 0.0}};
  ASSERT_EQ(big.run(), 0);
  EXPECT_EQ(big.start(0), 1e8);
  EXPECT_EQ(big.start(1), std::sqrt(0.5));
  // Equal observations keep a standard deviation of 0 for the fit to judge.
  SetupRequest equal{2, DISDST.Normal, DISSEQ.MeanStD, {2.0, 2.0}, {}, {1, 2}, 2, {0.0, 0.0}};
  ASSERT_EQ(equal.run(), 0);
  EXPECT_EQ(equal.start(1), 0.0);
}

TEST_F(InputSequenceSetupTest, CumulativeDataTakeTheirMomentsByTheMidpointRuleOrTheLine) {
  SetupRequest wide{
      1, DISDST.Normal, DISSEQ.MeanStD, {1.0, 2.0, 3.0, 4.0, 5.0}, {0.1, 0.3, 0.5, 0.7, 0.9}, {1, 2},
      2, {0.0, 0.0}};
  ASSERT_EQ(wide.run(), 0);
  EXPECT_NEAR(wide.start(0), 3.0, 1e-15);
  EXPECT_NEAR(wide.start(1), std::sqrt(1.25), 1e-15);
  // A narrow range of probabilities: the least-squares line.
  const NormalLsReference& ref = kNormalLsReferences[1];
  SetupRequest narrow{1, DISDST.Normal, DISSEQ.MeanStD, ref.x, ref.p, {1, 2}, 2, {0.0, 0.0}};
  ASSERT_EQ(narrow.run(), 0);
  // The line through the same points with the request's equal weights lies
  // near the reference's weighted one.
  EXPECT_GT(narrow.start(1), 0.0);
  EXPECT_NEAR(narrow.start(0), ref.mean, 0.05 * ref.sd);
  // A Median starts at the mean; a Coef-of-Var at s/|m|.
  SetupRequest median{2, DISDST.PODDistrib, DISSEQ.MedBetaLow, {1.0, 2.0, 6.0}, {}, {1, 2, 3},
                      1, {0.0, 1.0, 0.0}};
  ASSERT_EQ(median.run(), 0);
  EXPECT_EQ(median.start(0), 3.0);
  SetupRequest cov{2, DISDST.Normal, DISSEQ.MeanCoV, {1.0, 3.0}, {}, {2, 1}, 1, {0.0, 0.0}};
  ASSERT_EQ(cov.run(), 0);
  EXPECT_EQ(cov.start(0), 0.5);
}

TEST_F(InputSequenceSetupTest, OwnParametersStartFromTheConvertersAndRules) {
  struct Case {
    const char* what;
    int dist, seq;
    std::vector<double> x;  // two values: mean m and standard deviation s = half their distance
    std::vector<int> list;
    int nfit;
    std::vector<double> a;
    std::vector<double> starts;  // by fitted parameter
  };
  const double pi = std::numbers::pi;
  const Case cases[] = {
      {"Exponential rate 1/(m - L)",
       DISDST.Exponential,
       DISSEQ.RateLow,
       {3.0, 7.0},
       {1, 2},
       1,
       {0.0, 1.0},
       {0.25}},
      {"Chi-square DoF m - L", DISDST.ChiSquare, DISSEQ.DoFLow, {5.0, 9.0}, {1, 2}, 1, {0.0, 2.0}, {5.0}},
      {"Maxwell",
       DISDST.Maxwell,
       DISSEQ.ThetaLow,
       {1.0, 3.0},
       {1, 2},
       1,
       {0.0, 0.0},
       {2.0 * std::sqrt(pi) / 2.0}},
      {"Rayleigh",
       DISDST.Rayleigh,
       DISSEQ.ThetaLow,
       {1.0, 3.0},
       {1, 2},
       1,
       {0.0, 0.0},
       {2.0 * std::sqrt(2.0 / pi)}},
      {"Onesi-Normal",
       DISDST.OnesiNormal,
       DISSEQ.SigmaLow,
       {1.0, 3.0},
       {1, 2},
       1,
       {0.0, 0.0},
       {2.0 * std::sqrt(pi / 2.0)}},
      {"Gumbel Alpha with B given",
       DISDST.Gumbel,
       DISSEQ.AlphaB,
       {0.0, 2.0},
       {1, 2},
       1,
       {0.0, 7.0},
       {1.282549830161864}},
      {"Gumbel Alpha and B",
       DISDST.Gumbel,
       DISSEQ.AlphaB,
       {0.0, 4.0},
       {1, 2},
       2,
       {0.0, 0.0},
       {1.282549830161864 / 2.0, 2.0}},
      {"Triangle mode 3m - L - U",
       DISDST.Triangle,
       DISSEQ.LowMostLUp,
       {1.5, 3.5},
       {2, 1, 3},
       1,
       {0.0, 0.0, 6.0},
       {1.5}},
      {"Student-t DoF 2(1 - 1/s^2)",
       DISDST.StudentT,
       DISSEQ.DoFMean,
       {-2.0, 2.0},
       {1, 2},
       2,
       {0.0, 0.0},
       {1.5, 0.0}},
      {"Oval", DISDST.Oval, DISSEQ.MeanScale, {1.0, 3.0}, {1, 2}, 2, {0.0, 0.0}, {2.0, 2.0}},
      {"Gamma K and Lambda",
       DISDST.Gamma,
       DISSEQ.KLambdaLow,
       {2.0, 6.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 1.0},
       {9.0 / 4.0, 3.0 / 4.0}},
      {"Gen-Pareto",
       DISDST.GenPareto,
       DISSEQ.SigKsiPLow,
       {0.5, 1.5},
       {1, 2, 3},
       2,
       {0.0, 0.0, 0.75},
       {0.25 * 1.25 * 0.5, 0.375}},
      {"Lognormal keeps Sigma and Mu",
       DISDST.Lognormal,
       DISSEQ.SigmaMuLow,
       {2.0, 4.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 0.0},
       {0.0, 0.0}},
      {"Inverse Gaussian",
       DISDST.InvGauss,
       DISSEQ.KsiLambLow,
       {2.0, 6.0},
       {1, 2, 3},
       2,
       {0.0, 0.0, 1.0},
       {3.0, 27.0 / 4.0}},
      {"Default rule from the bounds",
       DISDST.GenGamma,
       DISSEQ.AlBCLow,
       {2.0, 4.0, 6.0},
       {1, 2, 3, 4},
       3,
       {0.0, 0.0, 0.0, 1.0},
       {1.0, 1.0, 1.0}},
  };
  for (const Case& c : cases) {
    SetupRequest r{2, c.dist, c.seq, c.x, {}, c.list, c.nfit, c.a};
    ASSERT_EQ(r.run(), 0) << c.what << " " << setupSaid();
    for (int k = 0; k < c.nfit; ++k) {
      EXPECT_NEAR(r.start(k), c.starts[static_cast<std::size_t>(k)], 1e-14) << c.what << " " << k;
    }
  }
  // A given initial value is kept and used by the rule (a fixed Beta scales
  // the Weibull's Alpha).
  SetupRequest given{2, DISDST.Weibull, DISSEQ.AlpBetaLow, {4.0, 6.0}, {}, {1, 2, 3}, 2, {0.0, 1.0, 0.0}};
  given.flags = {0, 1, 1};
  ASSERT_EQ(given.run(), 0);
  EXPECT_EQ(given.start(1), 1.0);
  EXPECT_NEAR(given.start(0), 5.0, 1e-14);  // (m - L)/Gamma(2)
  // Inverse Gaussian limits: the Ksi's lower limit raised to 0.
  SetupRequest ig{2, DISDST.InvGauss, DISSEQ.KsiLambLow, {2.0, 6.0}, {}, {1, 2, 3}, 2, {0.0, 0.0, 1.0}};
  ASSERT_EQ(ig.run(), 0);
  EXPECT_GE(ig.lower(0), 0.0);
}

TEST_F(InputSequenceSetupTest, WeibullAndLongHigginsStartsAgreeWithSciPy) {
  for (const WeibullStartReference& ref : kWeibullStartReferences) {
    for (const int seq : {DISSEQ.AlpBetaLow, DISSEQ.DeltBetLow}) {
      SetupRequest r{2,  DISDST.Weibull, seq, {ref.m - ref.s, ref.m + ref.s},
                     {}, {1, 2, 3},      2,   {0.0, 0.0, ref.low}};
      ASSERT_EQ(r.run(), 0) << setupSaid();
      EXPECT_NEAR(r.start(1), ref.beta, 1e-6);  // the root search's tolerance
      const double scale = seq == DISSEQ.AlpBetaLow ? ref.alpha : ref.delta;
      // The scale moves with the shape, by a factor of about ln(scale) per unit of shape.
      EXPECT_NEAR(r.start(0), scale, 1e-5 * scale * (1.0 + std::abs(std::log(scale)))) << ref.m;
    }
  }
  // The exponential case: Beta 1 from g(1) = 0 at once.
  SetupRequest exponential{2, DISDST.Weibull, DISSEQ.AlpBetaLow, {0.0, 4.0}, {}, {1, 2, 3},
                           2, {0.0, 0.0, 0.0}};
  ASSERT_EQ(exponential.run(), 0);
  EXPECT_NEAR(exponential.start(1), 1.0, 1e-12);
  for (const LongHigginsStartReference& ref : kLongHigginsStartReferences) {
    SetupRequest r{2, DISDST.LongHiggins, DISSEQ.NCycleDelta, {ref.m - ref.s, ref.m + ref.s}, {}, {1, 2},
                   2, {0.0, 0.0}};
    ASSERT_EQ(r.run(), 0) << setupSaid();
    EXPECT_NEAR(r.start(0), ref.ncycles, 1e-9 * ref.ncycles);
    const double t = std::sqrt(std::log(r.start(0)));
    EXPECT_NEAR(r.start(1), ref.m / (t + 0.5772156649015329 / t), 1e-12 * ref.m);
  }
  // N-Cycles given: only Delta, from it.
  SetupRequest fixedN{2, DISDST.LongHiggins, DISSEQ.NCycleDelta, {2.0, 4.0}, {}, {2, 1}, 1, {100.0, 0.0}};
  ASSERT_EQ(fixedN.run(), 0);
  const double t = std::sqrt(std::log(100.0));
  EXPECT_NEAR(fixedN.start(0), 3.0 / (t + 0.5772156649015329 / t), 1e-14);
}

TEST_F(InputSequenceSetupTest, BetaStartsAndLimitsKeepItsParametersConsistent) {
  // Only the Lower-Bound: below the data and below Mean - StD^2/(Upp - Mean).
  SetupRequest low{2, DISDST.Beta,           DISSEQ.MeanStDLim, {11.0, 12.0, 15.0}, {}, {3, 1, 2, 4},
                   1, {10.0, 2.0, 0.0, 20.0}};
  ASSERT_EQ(low.run(), 0);
  EXPECT_NEAR(low.upper(0), 9.6, 1e-14);
  EXPECT_LT(low.start(0), low.upper(0));
  // The Mean given as 0 with the Coef-of-Var fitted; a sample mean too close to 0.
  testing_support::issued().clear();
  SetupRequest zero{2, DISDST.Beta,          DISSEQ.MeanCovLim, {-1.0, 1.0}, {}, {2, 1, 3, 4},
                    1, {0.0, 0.0, -5.0, 5.0}};
  EXPECT_EQ(zero.run(), 1);
  EXPECT_NE(setupSaid().find("Error: Coefficient of variation is undefined when Mean=0"), std::string::npos);
  testing_support::issued().clear();
  SetupRequest tiny{2, DISDST.Beta,          DISSEQ.MeanCovLim, {1e-5 - 1.0, 1e-5 + 1.0}, {}, {1, 2, 3, 4},
                    2, {0.0, 0.0, -5.0, 5.0}};
  EXPECT_EQ(tiny.run(), 1);
  EXPECT_NE(setupSaid().find("Error: Mean to close to zero for fit."), std::string::npos) << setupSaid();
  // R-T-Lim with R given as 3 and a moment estimate t = 2: T starts at 4.5.
  const double s = std::sqrt(25.0 / 3.0);
  SetupRequest rt{2, DISDST.Beta,          DISSEQ.RTLim, {5.0 - s, 5.0 + s}, {}, {2, 1, 3, 4},
                  1, {3.0, 0.0, 0.0, 10.0}};
  ASSERT_EQ(rt.run(), 0);
  EXPECT_NEAR(rt.start(0), 4.5, 1e-12);
  EXPECT_GE(rt.lower(0), 3.001);
  // R-S-Lim with a variance beyond (m - L)(U - m): S and R start at 1.
  SetupRequest rs{2, DISDST.Beta, DISSEQ.RSLim, {0.5, 9.5}, {}, {1, 2, 3, 4}, 2, {0.0, 0.0, 2.0, 8.0}};
  ASSERT_EQ(rs.run(), 0);
  EXPECT_EQ(rs.start(1), 1.0);
  EXPECT_EQ(rs.start(0), 1.0);
  // Low-MostL-Up with seven values: the mode starts at the third.
  SetupRequest mode{2,         DISDST.Beta, DISSEQ.LowMostLUp, {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}, {},
                    {2, 1, 3}, 1,           {0.0, 0.0, 8.0}};
  ASSERT_EQ(mode.run(), 0);
  EXPECT_EQ(mode.start(0), 3.0);
  SetupRequest single{2, DISDST.Beta, DISSEQ.LowMostLUp, {1.0}, {}, {2, 1, 3}, 1, {0.0, 0.0, 8.0}};
  ASSERT_EQ(single.run(), 0);
  EXPECT_EQ(single.start(0), 1.0);
  // A fitted Upper-Bound keeps an initial value above the data, not one at it.
  for (const double initial : {100.0, 15.0}) {
    SetupRequest upp{2,
                     DISDST.Beta,
                     DISSEQ.MeanStDLim,
                     {11.0, 12.0, 15.0},
                     {},
                     {4, 1, 2, 3},
                     1,
                     {13.0, 1.0, 0.0, initial}};
    upp.flags = {1, 1, 1, 1};
    ASSERT_EQ(upp.run(), 0);
    if (initial > 15.0) {
      EXPECT_EQ(upp.start(0), initial);
    } else {
      EXPECT_NEAR(upp.start(0), upp.lower(0) + 3.0, 1e-12);
    }
  }
}

}  // namespace
}  // namespace kestra
