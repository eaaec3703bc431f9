// Least-squares fits of the Rayleigh, Maxwell, Exponential, POD-Distrib and Gen-Pareto
// distributions: points exactly on a known law (closed-form fractiles at
// probabilities whose standard normal values are SciPy's norm.ppf) give back
// the law's parameters, for every choice of fitted parameters, with and
// without a fitted lower bound; a given mean caps the lower bound; bad data
// are refused with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/least_squares/exponential_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/pareto_pod_rayleigh_least_squares_fits.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

// Closed-form quantile functions turn these probabilities into points, and the fits see the points
// with the matching normal fractiles, never the probabilities. Rayleigh, POD and Pareto share one
// table, while Maxwell and Exponential have their own tests with the same pattern: copy the start
// values, fit, compare with the law. Two further tests cover a lower bound limited by a given mean
// and refused data.
const std::vector<double> kLawP{0.05, 0.15, 0.3, 0.5, 0.7, 0.85, 0.95};
// Element i must be the standard normal fractile of kLawP[i]; change one table and the other has
// to follow, or the points no longer lie on their law.
const std::vector<double> kLawV{-1.6448536269514729, -1.0364333894937898, -0.5244005127080407, 0.0,
                                0.5244005127080407,  1.0364333894937898,  1.6448536269514729};
const double kLawPi = 3.141592653589793;

using LeastSquaresFit = void (*)(int, int, std::span<const int>, std::span<const double>,
                                 std::span<const double>, std::span<const double>, int, std::span<double>,
                                 int&);

// The start vector does two jobs: for a fitted parameter it is a starting value, for the others it
// is the given value. Entries not named in the list must therefore equal the truth, or the fit
// would be asked for a different law. The list's length is passed as the number of fitted
// parameters.
struct LawCase {
  const char* what;
  LeastSquaresFit fit;
  int seq;  // 0: filled in by the test (registry numbers are assigned at start-up)
  std::vector<int> list;
  std::vector<double> truth, start;
  double tol;
};

// The quantile functions rise with p, so the points come out ascending like the probabilities, in
// step with kLawV.
std::vector<double> lawFractiles(double (*q)(double, const std::vector<double>&),
                                 const std::vector<double>& par) {
  std::vector<double> x;
  for (const double p : kLawP) x.push_back(q(p, par));
  return x;
}

// Parameters are Theta, Low. Solves p = 1 - exp(-(x - Low)^2 / (2 Theta^2)) for x; with Theta 2
// and Low 1 the median is about 3.355. log1p keeps accuracy for small p.
double rayleigh(double p, const std::vector<double>& t) {
  return t[1] + t[0] * std::sqrt(-2.0 * std::log1p(-p));
}
// Parameters are Mean, Low. As Mean = Low + Theta sqrt(pi/2), the mean is turned into Theta first:
// Mean 4 and Low 1 give Theta of about 2.394.
double rayleighMean(double p, const std::vector<double>& t) {
  return rayleigh(p, {(t[0] - t[1]) * std::sqrt(2.0 / kLawPi), t[1]});
}
// Parameters are Median, Beta, Low. At p = 0.5 the odds are 1 and the power drops out, leaving the
// median itself, 5 in the rows below; at p = 0.95 the odds are 19 and the value is about 11.67.
double pod(double p, const std::vector<double>& t) {
  return t[2] + (t[0] - t[2]) * std::pow(p / (1.0 - p), 1.0 / t[1]);
}
// Parameters are Sigma, Ksi, Low. Ksi must not be zero, because it divides; the limit there is the
// exponential law, which this form cannot compute. With 2, 0.3 and 1 the median is about 2.541.
double pareto(double p, const std::vector<double>& t) {
  return t[2] + t[0] / t[1] * (std::pow(1.0 - p, -t[1]) - 1.0);
}

class LeastSquaresFitsTest : public testing_support::RegistryTest {};

TEST_F(LeastSquaresFitsTest, ExactFractilesGiveBackTheirLaw) {
  // The quantile function must read the parameters in the row's input sequence: rows on MeanLow
  // need rayleighMean, as their first value is a mean and not Theta.
  struct Row {
    LawCase c;
    double (*q)(double, const std::vector<double>&);
  };
  const std::vector<Row> rows = {
      {{"Rayleigh theta", RAYFT1, DISSEQ.ThetaLow, {1}, {2.0, 1.0}, {1.0, 1.0}, 1e-9}, rayleigh},
      {{"Rayleigh theta, low", RAYFT1, DISSEQ.ThetaLow, {1, 2}, {2.0, 1.0}, {1.0, 0.0}, 1e-3}, rayleigh},
      {{"Rayleigh low", RAYFT1, DISSEQ.ThetaLow, {2}, {2.0, 1.0}, {2.0, 0.0}, 1e-4}, rayleigh},
      {{"Rayleigh mean, low", RAYFT1, DISSEQ.MeanLow, {1, 2}, {4.0, 1.0}, {3.0, 0.0}, 1e-3}, rayleighMean},
      {{"Rayleigh low at a mean", RAYFT1, DISSEQ.MeanLow, {2}, {4.0, 1.0}, {4.0, 0.0}, 1e-4}, rayleighMean},
      {{"POD median, beta", PODFT1, DISSEQ.MedBetaLow, {1, 2}, {5.0, 3.0, 1.0}, {4.0, 2.0, 1.0}, 1e-5}, pod},
      {{"POD median", PODFT1, DISSEQ.MedBetaLow, {1}, {5.0, 3.0, 1.0}, {4.0, 3.0, 1.0}, 1e-9}, pod},
      {{"POD all", PODFT1, DISSEQ.MedBetaLow, {1, 2, 3}, {5.0, 3.0, 1.0}, {4.0, 2.0, 0.0}, 2e-3}, pod},
      {{"POD low", PODFT1, DISSEQ.MedBetaLow, {3}, {5.0, 3.0, 1.0}, {5.0, 3.0, 0.0}, 1e-4}, pod},
      {{"Pareto sigma, ksi", PARFT1, DISSEQ.SigKsiPLow, {1, 2}, {2.0, 0.3, 1.0}, {1.0, 0.2, 1.0}, 1e-4},
       pareto},
      {{"Pareto sigma", PARFT1, DISSEQ.SigKsiPLow, {1}, {2.0, 0.3, 1.0}, {1.0, 0.3, 1.0}, 1e-6}, pareto},
      {{"Pareto all", PARFT1, DISSEQ.SigKsiPLow, {1, 2, 3}, {2.0, 0.3, 1.0}, {1.0, 0.2, 0.0}, 5e-3}, pareto},
      {{"Pareto low", PARFT1, DISSEQ.SigKsiPLow, {3}, {2.0, 0.3, 1.0}, {2.0, 0.3, 0.0}, 1e-3}, pareto},
  };
  // Equal weights that add up to one.
  const std::vector<double> w(kLawP.size(), 1.0 / static_cast<double>(kLawP.size()));
  for (const auto& r : rows) {
    const std::vector<double> x = lawFractiles(r.q, r.c.truth);
    std::vector<double> par = r.c.start;
    int status = -9;
    r.c.fit(r.c.seq, static_cast<int>(r.c.list.size()), r.c.list, x, kLawV, w, static_cast<int>(x.size()),
            par, status);
    // Stops at the first failed fit, since the parameters after a refusal say nothing about
    // accuracy.
    ASSERT_EQ(status, 0) << r.c.what;
    for (size_t k = 0; k < par.size(); ++k) {
      // Relative for true values above one and absolute below: a tolerance of 1e-5 allows 5e-5 on
      // a median of 5, while 1e-4 stays 1e-4 on a Ksi of 0.3.
      EXPECT_NEAR(par[k], r.c.truth[k], r.c.tol * std::max(1.0, std::fabs(r.c.truth[k])))
          << r.c.what << " " << k;
    }
  }
}

TEST_F(LeastSquaresFitsTest, MaxwellFromScipyFractiles) {
  // SciPy's maxwell.ppf at the probabilities, location 1 and scale
  // Theta/sqrt(2) for Theta = 2 (Mean = Low + 2 Theta/sqrt(pi)).
  const std::vector<double> x{1.8388638956937786, 2.2631480073567958, 2.687395770431632, 3.175304063516334,
                              3.70734954639046,   4.260996116930253,  4.953410654928521};
  const std::vector<double> w(x.size(), 1.0 / static_cast<double>(x.size()));
  // 2 Theta is 4, so the mean is about 3.257. Rows that hold the mean must start from this very
  // value, as it is then an input.
  const double mean = 1.0 + 4.0 / std::sqrt(kLawPi);
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> start, truth;
    double tol;
  };
  // With Low given, Theta has to come back to 1e-9; once Low is searched the demand drops to 1e-4,
  // and to 1e-3 when both are fitted.
  const std::vector<Case> cases = {
      {DISSEQ.ThetaLow, {1}, {1.0, 1.0}, {2.0, 1.0}, 1e-9},
      {DISSEQ.ThetaLow, {1, 2}, {1.0, 0.0}, {2.0, 1.0}, 1e-3},
      {DISSEQ.ThetaLow, {2}, {2.0, 0.0}, {2.0, 1.0}, 1e-4},
      {DISSEQ.MeanLow, {1, 2}, {3.0, 0.0}, {mean, 1.0}, 1e-3},
      {DISSEQ.MeanLow, {2}, {mean, 0.0}, {mean, 1.0}, 1e-4},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.start;
    int status = -9;
    MAXFT1(c.seq, static_cast<int>(c.list.size()), c.list, x, kLawV, w, static_cast<int>(x.size()), par,
           status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(par[0], c.truth[0], c.tol * c.truth[0]) << c.seq << " " << c.list.size();
    EXPECT_NEAR(par[1], c.truth[1], c.tol) << c.seq << " " << c.list.size();
  }
}

TEST_F(LeastSquaresFitsTest, ExponentialFromExactFractiles) {
  // x = Low - ln(1 - p)/Rate with Rate 0.5 and Low 1 (Mean 3).
  std::vector<double> x;
  // The median is about 2.386 and the lowest point about 1.103, just above Low, so a fitted bound
  // has little room between the truth and the data.
  for (const double p : kLawP) x.push_back(1.0 - std::log1p(-p) / 0.5);
  const std::vector<double> w(x.size(), 1.0 / static_cast<double>(x.size()));
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> start, truth;
    double tol;
  };
  // The last row asks for both parameters to 1e-12 where the second asks for 1e-4; its reversed
  // list sends it to another routine.
  const std::vector<Case> cases = {
      {DISSEQ.RateLow, {1}, {1.0, 1.0}, {0.5, 1.0}, 1e-12},
      {DISSEQ.RateLow, {1, 2}, {1.0, 0.0}, {0.5, 1.0}, 1e-4},
      {DISSEQ.RateLow, {2}, {0.5, 0.0}, {0.5, 1.0}, 1e-4},
      {DISSEQ.MeanLow, {1}, {1.0, 1.0}, {3.0, 1.0}, 1e-12},
      {DISSEQ.MeanLow, {1, 2}, {2.0, 0.0}, {3.0, 1.0}, 1e-4},
      {DISSEQ.MeanLow, {2}, {3.0, 0.0}, {3.0, 1.0}, 1e-4},
      {DISSEQ.RateLow, {2, 1}, {1.0, 0.0}, {0.5, 1.0}, 1e-12},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.start;
    int status = -9;
    // A two-entry list that begins with 2 selects EXPF1A. The size is tested too, because {2}
    // alone means fitting Low with EXPFT1.
    const LeastSquaresFit fit = c.list.size() == 2 && c.list[0] == 2 ? EXPF1A : EXPFT1;
    fit(c.seq, static_cast<int>(c.list.size()), c.list, x, kLawV, w, static_cast<int>(x.size()), par, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(par[0], c.truth[0], c.tol * c.truth[0]) << c.seq << " " << c.list.size();
    EXPECT_NEAR(par[1], c.truth[1], c.tol) << c.seq << " " << c.list.size();
  }
}

TEST_F(LeastSquaresFitsTest, AGivenMeanCapsTheLowerBound) {
  // Points of a law whose lowest value lies above the given mean: the bound
  // stays below the mean instead of passing it.
  const std::vector<double> x = lawFractiles(rayleigh, {2.0, 1.0});
  const std::vector<double> w(kLawP.size(), 1.0 / static_cast<double>(kLawP.size()));
  std::vector<double> par{1.2, 0.0};
  int status = -9;
  RAYFT1(DISSEQ.MeanLow, 1, std::vector<int>{2}, x, kLawV, w, static_cast<int>(x.size()), par, status);
  ASSERT_EQ(status, 0);
  // Strictly below: a bound equal to the mean would leave a Theta of zero.
  EXPECT_LT(par[1], 1.2);
  EXPECT_EQ(par[0], 1.2);
}

TEST_F(LeastSquaresFitsTest, BadDataAreRefused) {
  // Sized for two points. Rows with a single point pass a count of 1 along with these two weights.
  const std::vector<double> w{0.5, 0.5};
  struct Bad {
    LeastSquaresFit fit;
    int seq;
    std::vector<int> list;
    std::vector<double> x, v, par;
  };
  const double nan = std::nan("");
  // Each row has one fault: a NaN among values or fractiles, no spread, too few points, a bound at
  // or above the smallest value, or a given parameter outside its range. The bad parameter is one
  // that is not fitted, as in list {2} with Theta -1. For the Pareto fit a given Ksi of -0.2
  // counts as out of range, and so does Low 1 when the smallest value is 1.
  const std::vector<Bad> bad = {
      {RAYFT1, DISSEQ.ThetaLow, {1, 2}, {1.0, nan}, {-1.0, 1.0}, {1.0, 0.0}},
      {RAYFT1, DISSEQ.ThetaLow, {1, 2}, {1.0, 1.0}, {-1.0, 1.0}, {1.0, 0.0}},  // no spread
      {RAYFT1, DISSEQ.ThetaLow, {1}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, 1.5}},     // bound above x(1)
      {RAYFT1, DISSEQ.ThetaLow, {2}, {1.0, 2.0}, {-1.0, 1.0}, {-1.0, 0.0}},    // theta <= 0
      {MAXFT1, DISSEQ.ThetaLow, {1}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, 1.5}},
      {EXPFT1, DISSEQ.RateLow, {1}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, 1.5}},
      {EXPFT1, DISSEQ.RateLow, {1, 2}, {1.0, nan}, {-1.0, 1.0}, {1.0, 0.0}},
      {EXPFT1, DISSEQ.MeanLow, {1, 2}, {1.0}, {0.0}, {1.0, 0.0}},
      {MAXFT1, DISSEQ.ThetaLow, {2}, {1.0, 2.0}, {-1.0, 1.0}, {-1.0, 0.0}},
      {MAXFT1, DISSEQ.MeanLow, {1, 2}, {1.0, nan}, {-1.0, 1.0}, {1.0, 0.0}},
      {PODFT1, DISSEQ.MedBetaLow, {1}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, 2.0, 1.5}},
      {PODFT1, DISSEQ.MedBetaLow, {1, 2, 3}, {1.0, 2.0}, {nan, 1.0}, {1.0, 2.0, 0.0}},
      {PARFT1, DISSEQ.SigKsiPLow, {1}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, -0.2, 0.0}},
      {PARFT1, DISSEQ.SigKsiPLow, {2}, {1.0, 2.0}, {-1.0, 1.0}, {-1.0, 0.2, 0.0}},
      {PARFT1, DISSEQ.SigKsiPLow, {1, 2}, {1.0, 2.0}, {-1.0, 1.0}, {1.0, 0.2, 1.0}},
      {PARFT1, DISSEQ.SigKsiPLow, {1, 2, 3}, {1.0}, {0.0}, {1.0, 0.2, 0.0}},  // one point
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    const Bad& b = bad[i];
    std::vector<double> par = b.par;
    // Messages are collected across calls, so they are emptied before each one to tie the check
    // below to this row.
    testing_support::issued().clear();
    int status = -9;
    b.fit(b.seq, static_cast<int>(b.list.size()), b.list, b.x, b.v, w, static_cast<int>(b.x.size()), par,
          status);
    EXPECT_EQ(status, 1) << i;
    EXPECT_FALSE(testing_support::allLines().empty()) << i;
    // A NaN in the data must not reach the parameters. This is weaker than asking for unchanged
    // values: a refused fit may still have altered them here.
    for (const double p : par) EXPECT_FALSE(std::isnan(p)) << i;
  }
}

}  // namespace
}  // namespace kestra
