// Maximum-likelihood fit of the Gen-Gamma distribution: C alone in closed
// form; Alpha alone against the root of the digamma equation; Alpha, B and C
// against SciPy's gengamma fit, and all four no worse than Nelder-Mead on
// the same likelihood (tools/gen_gen_gamma_ml_references.py); equal values
// and bad requests refused with a message, never a hang.
#include "distributions/fitting/gen_gamma_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

const std::vector<double> kGgaX{1.01, 1.27, 1.67, 1.74, 1.8,  1.81, 2.11, 2.12, 2.24, 2.27,
                                2.29, 2.3,  2.32, 2.47, 2.52, 2.6,  2.63, 2.67, 2.77, 2.82,
                                2.87, 2.9,  2.99, 3.14, 3.2,  3.56, 3.99, 4.08};
const std::vector<double> kGgaW{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                                1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// From gen_gen_gamma_ml_references.py.
constexpr double kAlphaAt = 1.7912811486805522;
constexpr double kAlpha3 = 2.278590772194222, kB3 = 2.511629685241887, kC3 = 1.9052075064515104;
constexpr double kNll3 = 31.120321457872034, kNll4 = 31.072474055502852;

int ggaFit(std::vector<int> list, std::vector<double>& par, const std::vector<double>& x = kGgaX,
           const std::vector<double>& w = kGgaW) {
  int status = -99;
  const int nfit = static_cast<int>(list.size());
  for (int k = 1; k <= 4; ++k) {
    if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
  }
  GGAFT2(0, nfit, list, x, w, static_cast<int>(x.size()), par, status);
  return status;
}

double ggaNll(const std::vector<double>& p) {
  double f = 0.0;
  for (std::size_t i = 0; i < kGgaX.size(); ++i) {
    const double y = (kGgaX[i] - p[3]) / p[2];
    f -= kGgaW[i] * (std::log(std::abs(p[1]) / p[2]) + (p[0] * p[1] - 1.0) * std::log(y) - std::pow(y, p[1]) -
                     std::lgamma(p[0]));
  }
  return f;
}

class GenGammaLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(GenGammaLikelihoodFitTest, ScaleAloneInClosedForm) {
  // C = (sum w (x - L)^B / (S0 Alpha))^(1/B), a negative given B too.
  for (const double b : {1.5, -0.8}) {
    double s0 = 0.0, sb = 0.0;
    for (std::size_t i = 0; i < kGgaX.size(); ++i) {
      s0 += kGgaW[i];
      sb += kGgaW[i] * std::pow(kGgaX[i] - 0.5, b);
    }
    std::vector<double> par{2.0, b, 0.0, 0.5};
    ASSERT_EQ(ggaFit({3}, par), 0);
    EXPECT_NEAR(par[2], std::pow(sb / (s0 * 2.0), 1.0 / b), 1e-13);
    EXPECT_EQ(par[0], 2.0);
  }
}

TEST_F(GenGammaLikelihoodFitTest, AgreesWithSciPy) {
  std::vector<double> par{0.0, 1.5, 2.0, 0.0};
  ASSERT_EQ(ggaFit({1}, par), 0);
  EXPECT_NEAR(par[0], kAlphaAt, 1e-12);

  par = {0.0, 0.0, 0.0, 0.0};
  ASSERT_EQ(ggaFit({1, 2, 3}, par), 0);
  EXPECT_NEAR(par[0], kAlpha3, 1e-4 * kAlpha3);
  EXPECT_NEAR(par[1], kB3, 1e-4 * kB3);
  EXPECT_NEAR(par[2], kC3, 1e-4 * kC3);
  EXPECT_LE(ggaNll(par), kNll3 + 1e-9 * kNll3);

  // All four: the likelihood is flat along a ridge towards large Alpha, so
  // the likelihood is compared, not the parameters.
  par = {0.0, 0.0, 0.0, 0.0};
  ASSERT_EQ(ggaFit({1, 2, 3, 4}, par), 0);
  EXPECT_LT(par[3], kGgaX[0]);
  EXPECT_LE(ggaNll(par), kNll4 + 1e-6 * kNll4);
}

TEST_F(GenGammaLikelihoodFitTest, EqualValuesAndBadRequestsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<int> list;
    std::vector<double> x, w, par;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{2}, {1.0, 2.0}, {1, 1}, {0.0, 1.0, 1.0, 0.0}, "Cannot fit since parameter Alpha= 0.0 <= 0"},
      {{1}, {1.0, 2.0}, {1, 1}, {1.0, 0.0, 1.0, 0.0}, "Cannot fit since parameter B = 0"},
      {{1}, {1.0, 2.0}, {1, 1}, {1.0, 1.0, -1.0, 0.0}, "Cannot fit since parameter C = -1.0 <= 0"},
      {{1, 2, 3},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0, 1.0},
       "Cannot fit since a fractile: 1.0 is less or equal lower bound: 1.0"},
      {{1, 2, 3, 4},
       {3.0, 3.0},
       {1, 1},
       {0.0, 0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the Gen-Gamma distribution: it needs at least two different "
       "observations"},
      {{1, 2, 3, 4},
       {3.0},
       {1},
       {0.0, 0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the Gen-Gamma distribution: it needs at least two different "
       "observations"},
      // Alpha would grow without end: the bracket of its root never closes.
      {{1, 3},
       {3.0, 3.0, 3.0},
       {1, 2, 1},
       {0.0, 2.0, 0.0, 0.0},
       "Cannot fit the shape of the Gen-Gamma distribution: all observations are equal"},
      {{1, 2},
       {1.0, nan},
       {1, 1},
       {0.0, 0.0, 1.0, 0.0},
       "Cannot fit the Gen-Gamma distribution: the observations are not all finite numbers"},
      {{1},
       {1.0, 2.0},
       {1, 1},
       {0.0, nan, 1.0, 0.0},
       "Cannot fit the Gen-Gamma distribution: a given parameter is not a finite number"},
      // B searched on equal values: the likelihood rises without end as B
      // grows; the capped search ends with a refusal.
      {{2, 3},
       {3.0, 3.0, 3.0},
       {1, 2, 1},
       {2.0, 0.0, 0.0, 0.0},
       "Cannot fit the Gen-Gamma distribution: the likelihood has no maximum for these data and given "
       "parameters"},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    EXPECT_EQ(ggaFit(c.list, par, c.x, c.w), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    EXPECT_EQ(par.size(), c.par.size());
    for (std::size_t k = 0; k < par.size(); ++k) {
      EXPECT_TRUE(par[k] == c.par[k] || (std::isnan(par[k]) && std::isnan(c.par[k]))) << c.text;
    }
  }
}

TEST_F(GenGammaLikelihoodFitTest, NearlyEqualValuesEndWithoutHanging) {
  // Values one or a few units of rounding apart: Alpha's equation under a
  // fitted scale changes sign only far out, or never once rounded; the
  // bracket is capped, so the fit ends with finite parameters or a refusal.
  const double e = std::numeric_limits<double>::epsilon();
  for (const std::vector<int>& list : {std::vector<int>{1, 3}, std::vector<int>{1, 2, 3}}) {
    for (const double spread : {e, 8.0 * e, 1e-9}) {
      std::vector<double> par{0.0, 2.0, 0.0, 0.0};
      testing_support::issued().clear();
      const int status =
          ggaFit(list, par, {3.0, 3.0 * (1.0 + spread), 3.0 * (1.0 + 2.0 * spread)}, {1, 2, 1});
      ASSERT_TRUE(status == 0 || status == 1) << spread;
      if (status == 0) {
        for (const double p : par) EXPECT_TRUE(std::isfinite(p)) << spread;
      } else {
        EXPECT_FALSE(fittest::issuedText().empty()) << spread;
      }
    }
  }
}

TEST_F(GenGammaLikelihoodFitTest, AlphaAtAGivenScaleOnEqualValuesHasARoot) {
  // With C given the digamma equation always has a root, equal values too.
  std::vector<double> par{0.0, 2.0, 2.5, 0.0};
  ASSERT_EQ(ggaFit({1}, par, {3.0, 3.0, 3.0}, {1, 2, 1}), 0);
  // psi(Alpha) = 2 ln(3/2.5): scipy.optimize.brentq on scipy.special.digamma.
  EXPECT_NEAR(par[0], 1.9123459897830444, 1e-12);
}

}  // namespace
}  // namespace kestra
