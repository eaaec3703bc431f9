// The least-squares fits on cumulative probabilities against SciPy, on
// scattered points with unequal weights (tools/gen_least_squares_references.py):
// where the fit minimises the weighted squares over every fitted parameter,
// SciPy's least_squares on the same objective; where the scale follows each
// trial shape by a regression, the same profile minimised by SciPy. And a
// point whose model value cannot be formed never makes a fit look better:
// a far value stays inside the fitted law's support.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/least_squares/gamma_chi_square_least_squares_fits.hpp"
#include "distributions/fitting/least_squares/inverse_gaussian_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/lognormal_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/onesi_oval_least_squares_fits.hpp"
#include "distributions/fitting/tests/least_squares_test_support.hpp"
#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

struct LeastSquaresReference {
  fittest::LeastSquaresFitRoutine fit;
  int seq;
  std::vector<int> list;
  std::vector<double> given, fitted;
};

class LeastSquaresReferencesTest : public testing_support::RegistryTest {};

TEST_F(LeastSquaresReferencesTest, FittedParametersAsScipys) {
#include "distributions/fitting/tests/data/least_squares_references.inc"
  for (const LeastSquaresReference& r : kLeastSquaresReferences) {
    std::vector<double> par = r.given;
    int status = -9;
    r.fit(r.seq, static_cast<int>(r.list.size()), r.list, kLsRefX, kLsRefV, kLsRefW,
          static_cast<int>(kLsRefX.size()), par, status);
    ASSERT_EQ(status, 0) << r.seq;
    // A fitted lower bound is searched to 1e-4 of the data's scale, and so
    // is the outer of two nested searches; a single search to 1e-6.
    const bool bound = r.list.back() == static_cast<int>(par.size());
    const double tol = bound ? 2e-3 : (r.fit == IGAFT1 && r.list.size() == 2 ? 1e-3 : 1e-5);
    for (std::size_t k = 0; k < par.size(); ++k) {
      EXPECT_NEAR(par[k], r.fitted[k], tol * std::max(1.0, std::fabs(r.fitted[k]))) << r.seq << " " << k;
    }
  }
}

TEST_F(LeastSquaresReferencesTest, AFarValueKeepsItsModelValue) {
  // Points of a Weibull law (Alpha 2, Beta 1.5) with the highest moved far
  // out: a law that left it without a model value would score lower on the
  // points left, so the fit keeps it inside.
  std::vector<double> x =
      fittest::fractilesAt([](double p) { return 2.0 * std::pow(-std::log1p(-p), 1.0 / 1.5); });
  x.back() = 1e4;
  const std::vector<double> w = fittest::equalWeights(x.size());
  std::vector<double> par{1.0, 1.0, 0.0};
  int status = -9;
  WBLFT1(DISSEQ.AlpBetaLow, 2, std::vector<int>{1, 2, 3}, x, fittest::kLsV, w, static_cast<int>(x.size()),
         par, status);
  ASSERT_EQ(status, 0);
  for (const double xi : x) {
    double v = 0.0;
    int st = -1;
    WBLZTV(std::pow(par[0], -par[1]), par[1], par[2], xi, v, st);
    EXPECT_EQ(st, 0) << xi;
    EXPECT_TRUE(std::isfinite(v)) << xi;
  }
  // The Inverse Gaussian with the same far value, both its parameters
  // searched.
  par = {1.0, 1.0, 0.0};
  IGAFT1(DISSEQ.KsiLambLow, 2, std::vector<int>{1, 2, 3}, x, fittest::kLsV, w, static_cast<int>(x.size()),
         par, status);
  ASSERT_EQ(status, 0);
  for (const double xi : x) {
    double v = 0.0;
    int st = -1;
    IGAZTV(par[0], par[1], par[2], xi, v, st);
    EXPECT_EQ(st, 0) << xi;
    EXPECT_TRUE(std::isfinite(v)) << xi;
  }
}

}  // namespace
}  // namespace kestra
