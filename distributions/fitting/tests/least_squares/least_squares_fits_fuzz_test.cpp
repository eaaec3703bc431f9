// Random small sets of points (none to five, extreme magnitudes, a value or
// probability that is not a number now and then) through the least-squares
// fits on cumulative probabilities in every input sequence and choice of
// fitted parameters: each fit ends, and either returns finite parameters or
// refuses with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "distributions/fitting/least_squares/gamma_chi_square_least_squares_fits.hpp"
#include "distributions/fitting/least_squares/inverse_gaussian_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/lognormal_least_squares_fit.hpp"
#include "distributions/fitting/least_squares/onesi_oval_least_squares_fits.hpp"
#include "distributions/fitting/tests/least_squares_test_support.hpp"
#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"

namespace kestra {
namespace {

// One test draws 80 data sets and runs each through seven routines. Two-parameter laws take three
// choices of fitted parameters per input sequence and three-parameter laws seven, which makes 5 *
// 3 + 13 * 7 = 106 fits a round. Nothing is compared with a known answer: the checks are on the
// status, on finite parameters after success and on an issued message after a refusal.
class LeastSquaresFitsFuzzTest : public testing_support::RegistryTest {};

TEST_F(LeastSquaresFitsFuzzTest, EveryFitEndsWithFiniteParametersOrARefusal) {
  struct Law {
    fittest::LeastSquaresFitRoutine fit;
    std::vector<int> sequences;
    int npar = 2;
  };
  const Law laws[] = {
      {ONSFT1, {DISSEQ.MeanLow, DISSEQ.SigmaLow}},
      {OVAFT1, {DISSEQ.MeanScale}},
      {CHIFT1, {DISSEQ.DoFLow, DISSEQ.MeanLow}},
      {WBLFT1, {DISSEQ.DeltBetLow, DISSEQ.AlpBetaLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {LGNFT1, {DISSEQ.SigmaMuLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {GAMFT1, {DISSEQ.KLambdaLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {IGAFT1, {DISSEQ.KsiLambLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
  };
  // The leading entries are fitted and the rest are given. Indices 0 and 1 fit one parameter,
  // index 2 fits both, matching the count chosen in the loop.
  const std::vector<std::vector<int>> lists{{1, 2}, {2, 1}, {1, 2}};
  // Paired by index with counts3, these cover the seven non-empty choices out of three parameters.
  // Index 4, for example, has count 2 and list {1, 3, 2}: it fits the first and third and holds
  // the second. A new list needs its count at the same index.
  const std::vector<std::vector<int>> lists3{{1, 2, 3}, {2, 1, 3}, {3, 1, 2}, {1, 2, 3},
                                             {1, 3, 2}, {2, 3, 1}, {1, 2, 3}};
  const std::vector<int> counts3{1, 1, 1, 2, 2, 2, 3};
  // The fixed seed makes a failure repeatable with the same standard library; the distributions'
  // algorithms may differ between libraries, and so may the data sets.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> count(0, 5), pick(0, 3), odd(0, 19);
  std::normal_distribution<double> normal;
  for (int round = 0; round < 80; ++round) {
    const int n = count(random);
    const double scale = std::pow(10.0, pick(random) * 4 - 4);  // 1e-4 .. 1e8
    // At 1e8 neighbouring doubles lie about 1.5e-8 apart, so with scale 1e-4 the points keep only
    // some four digits of their spread.
    const double offset = pick(random) == 0 ? 1e8 : 0.0;
    std::vector<double> x(static_cast<std::size_t>(n)), v(x.size());
    for (double& a : x) a = offset + scale * normal(random);
    for (double& a : v) a = 2.0 * normal(random);
    std::sort(x.begin(), x.end());
    std::sort(v.begin(), v.end());
    // The odd values go in after sorting, since a NaN breaks the ordering std::sort relies on.
    // Minus infinity at the front keeps v ascending. The test of n comes first because an empty
    // set has no element to overwrite.
    if (n > 0 && odd(random) == 0) x[static_cast<std::size_t>(n - 1)] = std::nan("");
    if (n > 0 && odd(random) == 0) v[0] = -INFINITY;
    const std::vector<double> w = fittest::equalWeights(x.size());
    for (const Law& law : laws) {
      for (const int seq : law.sequences) {
        const std::size_t cases = law.npar == 3 ? lists3.size() : lists.size();
        for (std::size_t k = 0; k < cases; ++k) {
          const int nfit = law.npar == 3 ? counts3[k] : (k == 2 ? 2 : 1);
          const std::vector<int>& list = law.npar == 3 ? lists3[k] : lists[k];
          // Built anew for each fit, because the routine writes its result here. The second value
          // is positive, 0.5 to 3.5 times the scale, while the first can fall on either side of
          // zero; the third, a lower bound, centres three scales below the offset.
          std::vector<double> par{offset + scale * (1.0 + normal(random)), scale * (0.5 + pick(random))};
          if (law.npar == 3) par.push_back(offset + scale * (normal(random) - 3.0));
          // Without this, a line left by an earlier fit would let a silent refusal pass.
          testing_support::issued().clear();
          int status = -99;
          law.fit(seq, nfit, list, x, v, w, n, par, status);
          ASSERT_TRUE(status == 0 || status == 1) << status;
          if (status == 0) {
            for (const double p : par) EXPECT_TRUE(std::isfinite(p)) << "sequence " << seq << " n " << n;
          } else {
            EXPECT_FALSE(testing_support::allLines().empty()) << "sequence " << seq << " n " << n;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestra
