// Random small data sets (one to five observations, ties, extreme magnitudes,
// equal values) through the maximum-likelihood fits in every input sequence
// and choice of fitted parameters: each fit ends, and either refuses or
// returns finite parameters. The same kind of data, with random initial
// values and bounds, through a request's validation, preparation, set-up and
// fit of the type for every distribution and input sequence: the set-up
// gives finite start values and limits, and each request ends with finite
// parameters or a refusal with a message (a moment fit of a distribution
// without one: without a message). Run under the sanitizers,
// this also shows that nothing reads outside its data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <cmath>
#include <random>
#include <vector>

#include "distributions/fitting/chi_square_likelihood_fit.hpp"
#include "distributions/fitting/exponential_likelihood_fit.hpp"
#include "distributions/fitting/fit_dispatch.hpp"
#include "distributions/fitting/gamma_likelihood_fit.hpp"
#include "distributions/fitting/gen_gamma_likelihood_fit.hpp"
#include "distributions/fitting/fit_request.hpp"
#include "distributions/fitting/gumbel_likelihood_fit.hpp"
#include "distributions/fitting/inverse_gaussian_likelihood_fit.hpp"
#include "distributions/fitting/lognormal_likelihood_fit.hpp"
#include "distributions/fitting/normal_likelihood_fits.hpp"
#include "distributions/fitting/pareto_pod_likelihood_fits.hpp"
#include "distributions/fitting/weibull_likelihood_fit.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using LikelihoodFit = void (*)(int, int, std::span<const int>, std::span<const double>,
                               std::span<const double>, int, std::span<double>, int&);

// Drives the fit routines with seeded random or extreme input and checks a contract instead of
// expected values: a direct call ends with status 0 and finite parameters, or with status 1 and
// the parameters exactly as they came in. Three tests call the routines themselves; the last sends
// whole requests through fitRequest and looks at start values and limits in a callback just before
// fitOfType runs. A status preset to -99 exposes a routine that never sets it. Each random test
// draws from one generator in a fixed order, so an added draw, law or sequence shifts the data of
// what follows.
class LikelihoodFitsFuzzTest : public testing_support::RegistryTest {};

// One sorted sample per round serves all laws and sequences, while the given parameters are drawn
// afresh for each call. A failure therefore depends on the position in the nested loops as well as
// on the round.
TEST_F(LikelihoodFitsFuzzTest, EveryFitEndsWithFiniteParametersOrARefusal) {
  struct Law {
    LikelihoodFit fit;
    std::vector<int> sequences;
    // Selects the table of position lists and the length of the parameter vector. Rows for laws
    // with three parameters must state it, since the default of 2 would hand them too short a list
    // and vector.
    int npar = 2;
  };
  const Law laws[] = {
      {NORFT2, {DISSEQ.MeanStD, DISSEQ.MeanCoV}},
      {ONSFT2, {DISSEQ.MeanLow, DISSEQ.SigmaLow}},
      {EXPFT2, {DISSEQ.RateLow, DISSEQ.MeanLow}},
      {GUMFT2, {DISSEQ.AlphaB, DISSEQ.MeanStD, DISSEQ.MeanCoV}},
      {CHIFT2, {DISSEQ.DoFLow, DISSEQ.MeanLow}},
      {WBLFT2, {DISSEQ.DeltBetLow, DISSEQ.AlpBetaLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {GAMFT2, {DISSEQ.KLambdaLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {LGNFT2, {DISSEQ.SigmaMuLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {IGAFT2, {DISSEQ.KsiLambLow, DISSEQ.MeanStDLow, DISSEQ.MeanCoVLow}, 3},
      {PODFT2, {DISSEQ.MedBetaLow}, 3},
      {PARFT2, {DISSEQ.SigKsiPLow}, 3},
  };
  // The first and third list are the same; only the fitted count differs. The first fits parameter
  // 1 with 2 given, the second fits 2 with 1 given, the third fits both.
  const std::vector<std::vector<int>> lists{{1, 2}, {2, 1}, {1, 2}};
  // Three parameters: every subset, fitted positions first in increasing order.
  const std::vector<std::vector<int>> lists3{{1, 2, 3}, {2, 1, 3}, {3, 1, 2}, {1, 2, 3},
                                             {1, 3, 2}, {2, 3, 1}, {1, 2, 3}};
  // Fitted counts that go with lists3 by index, so both tables must grow together. Index 3 pairs
  // {1, 2, 3} with 2: parameters 1 and 2 are fitted and 3 is given; index 0 pairs the same list
  // with 1.
  const std::vector<int> counts3{1, 1, 1, 2, 2, 2, 3};
  // A fixed seed repeats the data from run to run with the same standard library. The
  // distributions' algorithms are left to the library, so another one may turn the same seed into
  // other samples.
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<int> count(1, 5), pick(0, 3), weight(1, 3);
  std::normal_distribution<double> normal;
  for (int round = 0; round < 300; ++round) {
    const int n = count(random);
    const double scale = std::pow(10.0, pick(random) * 4 - 4);  // 1e-4 .. 1e8
    // One round in four is moved to 1e8. With a scale of 1e-4 the spread then sits in the last few
    // digits of a double, whose spacing there is about 1.5e-8, so differences from the mean lose
    // most of their precision.
    const double offset = pick(random) == 0 ? 1e8 : 0.0;
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Every fourth value repeats the one before it: ties.
      x[static_cast<std::size_t>(i)] =
          (i > 0 && pick(random) == 0) ? x[static_cast<std::size_t>(i - 1)] : offset + scale * normal(random);
      // Weights are whole numbers from 1 to 3, none of them zero. The sort below moves only x,
      // which does no harm because the weights are drawn independently of the values.
      w[static_cast<std::size_t>(i)] = weight(random);
    }
    std::sort(x.begin(), x.end());
    for (const Law& law : laws) {
      for (const int seq : law.sequences) {
        const std::size_t cases = law.npar == 3 ? lists3.size() : lists.size();
        for (std::size_t k = 0; k < cases; ++k) {
          // With two parameters only the last list, k = 2, fits both; with three the count comes
          // from counts3.
          const int nfit = law.npar == 3 ? counts3[k] : (k == 2 ? 2 : 1);
          const std::vector<int>& list = law.npar == 3 ? lists3[k] : lists[k];
          // The first value can have either sign and the second is positive, 0.5 to 3.5 times the
          // scale. The third, where there is one, is centred three scales below the data's offset,
          // so as a lower bound it mostly lies under the sample but sometimes inside it, which
          // reaches the refusals too.
          std::vector<double> given{offset + scale * (1.0 + normal(random)), scale * (0.5 + pick(random))};
          if (law.npar == 3) given.push_back(offset + scale * (normal(random) - 3.0));
          std::vector<double> par = given;
          int status = -99;
          law.fit(seq, nfit, list, x, w, n, par, status);
          ASSERT_TRUE(status == 0 || status == 1) << status;
          if (status == 0) {
            // Runs over the whole vector, so the given parameters are checked along with the
            // fitted ones.
            for (const double p : par) EXPECT_TRUE(std::isfinite(p)) << "sequence " << seq << " n " << n;
          } else {
            // Compares exactly, without a tolerance: a refusing fit may not leave a half-finished
            // iterate behind.
            EXPECT_EQ(par, given);
          }
        }
      }
    }
  }
}

// Draws one subset of fitted parameters per round instead of looping over all fifteen, and reaches
// the variety through the number of rounds.
TEST_F(LikelihoodFitsFuzzTest, GenGammaEndsWithFiniteParametersOrARefusal) {
  // Every subset of the four parameters fitted, given ones random (B of
  // either sign, bounds above and below the data), on the same kind of data.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<int> count(1, 5), pick(0, 3), weight(1, 3), subset(1, 15);
  std::normal_distribution<double> normal;
  for (int round = 0; round < 150; ++round) {
    const int n = count(random);
    const double scale = std::pow(10.0, pick(random) * 4 - 4);
    const double offset = pick(random) == 0 ? 1e8 : 0.0;
    std::vector<double> x(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      x[k] = (i > 0 && pick(random) == 0) ? x[k - 1] : offset + scale * normal(random);
      w[k] = weight(random);
    }
    std::sort(x.begin(), x.end());
    // Bit k - 1 stands for parameter k, and starting at 1 excludes the empty subset. Mask 5,
    // binary 0101, fits parameters 1 and 3 and gives the list {1, 3, 2, 4} with a fitted count of
    // 2.
    const int mask = subset(random);
    std::vector<int> list;
    for (int k = 1; k <= 4; ++k) {
      if ((mask >> (k - 1)) & 1) list.push_back(k);
    }
    // Has to be taken between the two loops: after the second one the list holds all four
    // positions, whatever the mask.
    const int nfit = static_cast<int>(list.size());
    for (int k = 1; k <= 4; ++k) {
      if (!((mask >> (k - 1)) & 1)) list.push_back(k);
    }
    // A braced list is evaluated from left to right, so the draws reach the four parameters in a
    // defined order. The same calls as function arguments could be evaluated in another order and
    // change the data.
    const std::vector<double> given{0.5 + pick(random), normal(random) * 3.0, scale * (0.5 + pick(random)),
                                    offset + scale * (normal(random) - 3.0)};
    std::vector<double> par = given;
    int status = -99;
    GGAFT2(0, nfit, list, x, w, n, par, status);
    ASSERT_TRUE(status == 0 || status == 1) << status;
    if (status == 0) {
      for (const double p : par) EXPECT_TRUE(std::isfinite(p)) << "n " << n << " mask " << mask;
    } else {
      EXPECT_EQ(par, given);
    }
  }
}

TEST_F(LikelihoodFitsFuzzTest, ExtremeGivenParametersEndWithFiniteParametersOrARefusal) {
  // Given shapes, scales and degrees of freedom at the ends of the range of
  // numbers, where the gamma function and its logarithm overflow.
  const std::vector<double> x{0.5, 1.0, 1.5, 2.5, 4.0}, w{1, 2, 1, 1, 3};
  // From the smallest subnormal double to just under the largest finite one. The first two are
  // subnormal, so a reciprocal of either overflows to infinity; squaring 1e300 does so as well.
  const double extremes[] = {4.9e-324, 1e-310, 1e-300, 1e-20, 1e20, 1e300, 1.7e308};
  struct Call {
    LikelihoodFit fit;
    int seq;
    int nfit;
    std::vector<int> list;
    // Counts from 0, whereas the positions in list count from 1. In {1, 3, 2} with two fitted,
    // position 2 is the given one, so this index is 1. It must name a position behind the fitted
    // ones and not the last parameter, which holds the lower bound.
    int given;  // the index of the given parameter that takes the extreme value
  };
  const Call calls[] = {
      {WBLFT2, DISSEQ.DeltBetLow, 2, {1, 3, 2}, 1}, {WBLFT2, DISSEQ.DeltBetLow, 2, {2, 3, 1}, 0},
      {WBLFT2, DISSEQ.AlpBetaLow, 1, {3, 1, 2}, 1}, {WBLFT2, DISSEQ.MeanStDLow, 2, {1, 3, 2}, 1},
      {WBLFT2, DISSEQ.MeanCoVLow, 1, {1, 2, 3}, 1}, {GAMFT2, DISSEQ.KLambdaLow, 2, {2, 3, 1}, 0},
      {GAMFT2, DISSEQ.KLambdaLow, 2, {1, 3, 2}, 1}, {GAMFT2, DISSEQ.MeanStDLow, 2, {1, 3, 2}, 1},
      {GAMFT2, DISSEQ.MeanCoVLow, 1, {3, 1, 2}, 1}, {LGNFT2, DISSEQ.SigmaMuLow, 2, {2, 3, 1}, 0},
      {LGNFT2, DISSEQ.MeanStDLow, 2, {1, 3, 2}, 1}, {LGNFT2, DISSEQ.MeanCoVLow, 1, {1, 2, 3}, 1},
      {CHIFT2, DISSEQ.DoFLow, 1, {2, 1}, 0},        {CHIFT2, DISSEQ.MeanLow, 1, {2, 1}, 0},
      {IGAFT2, DISSEQ.KsiLambLow, 2, {1, 3, 2}, 1}, {IGAFT2, DISSEQ.KsiLambLow, 2, {2, 3, 1}, 0},
      {IGAFT2, DISSEQ.MeanStDLow, 1, {1, 2, 3}, 1}, {IGAFT2, DISSEQ.MeanCoVLow, 1, {1, 2, 3}, 1},
      {PODFT2, DISSEQ.MedBetaLow, 2, {1, 3, 2}, 1}, {PARFT2, DISSEQ.SigKsiPLow, 2, {2, 3, 1}, 0},
      {PARFT2, DISSEQ.SigKsiPLow, 2, {1, 3, 2}, 1}, {GGAFT2, DISSEQ.AlBCLow, 2, {1, 3, 4, 2}, 1},
      {GGAFT2, DISSEQ.AlBCLow, 2, {2, 3, 4, 1}, 0}, {GGAFT2, DISSEQ.AlBCLow, 3, {1, 2, 4, 3}, 2},
  };
  for (const Call& c : calls) {
    for (const double e : extremes) {
      // The other given parameters: 1, and a lower bound of 0 below the data.
      std::vector<double> par(c.list.size(), 1.0);
      // The last parameter is the lower bound in each of these sequences, and 0 lies below the
      // smallest observation, 0.5. The bound alone is thus no ground for refusal, and the extreme
      // value gets tested.
      par.back() = 0.0;
      par[static_cast<std::size_t>(c.given)] = e;
      const std::vector<double> given = par;
      int status = -99;
      c.fit(c.seq, c.nfit, c.list, x, w, static_cast<int>(x.size()), par, status);
      ASSERT_TRUE(status == 0 || status == 1) << status;
      if (status == 0) {
        for (const double p : par) EXPECT_TRUE(std::isfinite(p)) << "sequence " << c.seq << " value " << e;
      } else {
        EXPECT_EQ(par, given);
      }
    }
  }
}

// Tells the request test which distributions must explain a refused moment fit. A distribution
// missing here has its silent refusals accepted; one listed without a moment fit makes the test
// fail for want of a message.
bool hasMomentFit(int dist) {
  const int with[] = {DISDST.Beta,        DISDST.ChiSquare, DISDST.Exponential, DISDST.Gamma,
                      DISDST.GenGamma,    DISDST.Gumbel,    DISDST.HermitTrans, DISDST.HermitSecon,
                      DISDST.InvGauss,    DISDST.Lognormal, DISDST.Maxwell,     DISDST.Normal,
                      DISDST.OnesiNormal, DISDST.Oval,      DISDST.GenPareto,   DISDST.Rayleigh,
                      DISDST.StudentT,    DISDST.Triangle,  DISDST.Weibull};
  return std::find(std::begin(with), std::end(with), dist) != std::end(with);
}

TEST_F(LikelihoodFitsFuzzTest, EveryRequestIsFittedOrRefusedWithAMessage) {
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<int> count(1, 6), pick(0, 3), coin(0, 1);
  std::normal_distribution<double> normal;
  int fitted = 0, refused = 0;
  // Walks past the Weibull's number so that numbers without a distribution are tried as well;
  // DISIQ reports those by its status and they are skipped.
  for (int dist = 1; dist < DISDST.Weibull + 64; ++dist) {
    std::array<int, MDISIQ> seqs{};
    int nseq = 0, status = 0;
    DISIQ(dist, nseq, seqs, status);
    if (status != 0) continue;
    for (int q = 0; q < nseq; ++q) {
      const int seq = seqs[static_cast<std::size_t>(q)];
      std::array<int, MDISPM> params{};
      int npar = 0;
      DISPM(seq, npar, params, status);
      // Also protects the code below: an npar of 0 would make the remainder that picks nfit a
      // division by zero.
      if (status != 0 || npar < 1 || npar > MDISPM) continue;
      for (int round = 0; round < 12; ++round) {
        // Twelve rounds give each of the three types four samples per sequence.
        const int type = 1 + round % 3;
        const int n = count(random);
        const double scale = std::pow(10.0, pick(random) * 4 - 4);  // 1e-4 .. 1e8
        // Shifts to 1e8 in a quarter of the rounds and five scales below zero in a quarter of the
        // rest, which makes nearly all values negative, a hard case for laws bounded below.
        const double offset = pick(random) == 0 ? 1e8 : (pick(random) == 0 ? -5.0 * scale : 0.0);
        std::vector<double> x(static_cast<std::size_t>(n)), pw(static_cast<std::size_t>(n)),
            w(static_cast<std::size_t>(n), 1.0);
        for (int i = 0; i < n; ++i) {
          const auto k = static_cast<std::size_t>(i);
          const bool tie = type != 1 && i > 0 && pick(random) == 0;
          x[k] = tie ? x[k - 1] : offset + scale * normal(random);
          pw[k] = 1.0 + pick(random);
        }
        std::sort(x.begin(), x.end());
        if (type == 1) {
          // Strictly increasing values and probabilities, 0 and 1 allowed.
          for (int i = 1; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Works from left to right, so a value pushed above its successor is put right at the
            // next step. One scale is enough even at 1e8 with scale 1e-4, as it far exceeds the
            // spacing of doubles there.
            if (!(x[k] > x[k - 1])) x[k] = x[k - 1] + scale;
          }
          // Entry i is i/n or (i + 0.5)/n, so the probabilities rise strictly whichever is drawn.
          // For n = 4 they are 0 or 0.125, then 0.25 or 0.375, and so on up to 0.75 or 0.875.
          for (int i = 0; i < n; ++i)
            pw[static_cast<std::size_t>(i)] = (i + (pick(random) == 0 ? 0.0 : 0.5)) / n;
        }
        if (type == 3) {
          // Added after the sort, so the first n values stay the ordered sample; n itself is
          // passed on unchanged and does not count these seven.
          for (int i = 0; i < 7; ++i) x.push_back(offset + scale * normal(random));
        }
        std::vector<int> list(static_cast<std::size_t>(npar));
        std::iota(list.begin(), list.end(), 1);
        // A random permutation whose first nfit entries are the fitted positions, so unlike in the
        // direct tests they come in no particular order.
        std::shuffle(list.begin(), list.end(), random);
        const int nfit = 1 + static_cast<int>(random() % static_cast<unsigned>(npar));
        std::vector<int> flags(static_cast<std::size_t>(npar), 1);
        std::vector<double> a(static_cast<std::size_t>(npar)), low(a.size()), upp(a.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
          a[k] = pick(random) == 0 ? offset + scale * normal(random) : std::abs(normal(random)) + 0.5;
          // The distances are absolute values, so low <= a <= upp holds for each entry, and
          // rounding can at worst make them equal.
          low[k] = a[k] - std::abs(normal(random)) * scale;
          upp[k] = a[k] + std::abs(normal(random)) * scale;
          if (static_cast<int>(k) < nfit) flags[k] = static_cast<int>(random() % 8);
        }
        const std::vector<double> given = a;
        // Earlier requests leave their lines behind; without clearing them a silent refusal would
        // pass the message check below.
        testing_support::issued().clear();
        int istat = -99;
        const int nobs = n;
        fitRequest(
            [&](FITCOM& state, std::span<const double> statistics, int& st) {
              st = 0;
              for (int k = 0; k < state.FCNFIT; ++k) {
                const auto i = static_cast<std::size_t>(k);
                // FCLIST holds parameter numbers from 1, hence the subtraction, while the limits
                // are indexed by the place in the fit list. An infinite limit is accepted and only
                // NaN is rejected, but a start value must be finite.
                EXPECT_TRUE(std::isfinite(state.FCPARM[static_cast<std::size_t>(state.FCLIST[i] - 1)]))
                    << "distribution " << dist << " sequence " << seq << " n " << nobs;
                EXPECT_FALSE(std::isnan(state.FCBLOW[i]) || std::isnan(state.FCBUPP[i]));
              }
              fitOfType(state, statistics, st);
            },
            dist, seq, type, x, pw, w, n, list, nfit, flags, npar, a, low, upp, istat);
        // A request may also end with -1, which is counted and checked as a refusal like 1.
        ASSERT_TRUE(istat == 0 || istat == 1 || istat == -1) << istat;
        (istat == 0 ? fitted : refused) += 1;
        if (istat == 0) {
          for (const double value : a) EXPECT_TRUE(std::isfinite(value)) << "distribution " << dist;
        } else {
          EXPECT_EQ(a, given);
          // Only a moment fit of a distribution without one ends silently.
          if (type != 3 || hasMomentFit(dist)) {
            EXPECT_FALSE(fittest::issuedText().empty()) << "distribution " << dist << " sequence " << seq;
          }
        }
      }
    }
  }
  // Both outcomes are reached.
  EXPECT_GT(fitted, 40);
  // Guards against a test that passes without testing: if nearly all requests ended the same way,
  // the checks of the other outcome would hardly run.
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace kestra
