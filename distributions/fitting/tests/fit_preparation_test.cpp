// The preparation of a fit: the data the fitting state holds for each
// fitting type, the fixed parameters against their theoretical bounds, and
// the constraints handed to the generic fit.
#include "distributions/fitting/fit_preparation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/parameter_bounds.hpp"

namespace kestra {
namespace {

// Runs FITPRE on small hand-built requests and checks what it leaves in FITCOM: the kept points
// with their values and weights, the parameter bounds and start values, and the constraints to be
// passed on. Each request is filled in field order, and run() sizes the parameter arrays, supplies
// unit weights where none are given and returns the status. The tests read the state only once
// that status is 0. attachedPlace turns a constraint number into its place in the sequence, which
// is how the state's constraint arrays are indexed.
struct Preparation {
  int type = 2, dist = 0, seq = 0;
  std::vector<double> x, pw, w;
  std::vector<int> list, flags;
  int nfit = 0;
  std::vector<double> a, low, upp;
  int run(FITCOM& state) {
    // Starts at a value no test expects, so a call that never sets the status cannot pass for
    // success.
    int status = -99;
    const auto npar = static_cast<int>(a.size());
    if (w.empty()) w.assign(x.size(), 1.0);
    // The length of a decides the number of parameters, so the bounds and flags follow it; entries
    // not given become 0.
    low.resize(a.size());
    upp.resize(a.size());
    flags.resize(a.size());
    FITPRE(state, type, dist, seq, x, pw, w, static_cast<int>(x.size()), list, nfit, flags, npar, a, low, upp,
           status);
    return status;
  }
};

// The 1-based place of a constraint among those attached to the sequence.
int attachedPlace(int seq, int icon) {
  std::array<int, MDISCO> cons{};
  int count = 0, status = 0;
  DISCIQ(seq, count, cons, status);
  // Only the first count entries are searched, because the rest of the array is zero filling and
  // not constraints.
  const auto it = std::find(cons.begin(), cons.begin() + count, icon);
  // 0 means not attached, so callers assert a positive place before subtracting 1 to index an
  // array.
  return it == cons.begin() + count ? 0 : static_cast<int>(it - cons.begin()) + 1;
}

class FitPreparationTest : public testing_support::RegistryTest {};

TEST_F(FitPreparationTest, CumulativePointsInsideZeroAndOneBecomeFractilesWithNormalisedWeights) {
  Preparation p{1,
                DISDST.Normal,
                DISSEQ.MeanStD,
                {1.0, 2.0, 3.0, 4.0, 5.0},
                {0.0, 0.3, 0.6, 0.8, 1.0},
                {9.0, 2.0, 2.0, 4.0, 9.0},
                {1, 2},
                {},
                2,
                {0.0, 0.0},
                {},
                {}};
  FITCOM state;
  ASSERT_EQ(p.run(state), 0);
  // The points at 0.0 and 1.0 are dropped, since their Normal fractiles would be infinite; three
  // of the five remain.
  ASSERT_EQ(state.FCNDAT, 3);
  EXPECT_EQ(std::vector<double>(state.x().begin(), state.x().end()), (std::vector<double>{2.0, 3.0, 4.0}));
  // scipy.special.ndtri of 0.3, 0.6 and 0.8.
  const double fractiles[] = {-0.5244005127080407, 0.2533471031357997, 0.8416212335729143};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(state.v()[i], fractiles[i], 1e-15);
  // Normalised over the kept points only: 2, 2 and 4 sum to 8, giving 0.25, 0.25 and 0.5. The two
  // weights of 9 must not enter the sum.
  EXPECT_EQ(std::vector<double>(state.w().begin(), state.w().end()), (std::vector<double>{0.25, 0.25, 0.5}));
  EXPECT_EQ(state.FCTYPE, 1);
  EXPECT_EQ(state.FCNPAR, 2);
  EXPECT_EQ(state.FCNFIT, 2);
  // The fitted parameters without bounds.
  EXPECT_EQ(state.FCBLOW[0], -1e20);
  EXPECT_EQ(state.FCBUPP[0], 1e20);
}

TEST_F(FitPreparationTest, ObservationsKeepEveryPointAndTheirWeightsAsGiven) {
  for (const int type : {2, 3}) {
    Preparation p{type,
                  DISDST.Normal,
                  DISSEQ.MeanStD,
                  {1.0, 1.0, 3.0},
                  {2.0, 3.0, 5.0},
                  {},
                  {1, 2},
                  {},
                  2,
                  {0.0, 0.0},
                  {},
                  {}};
    FITCOM state;
    ASSERT_EQ(p.run(state), 0);
    // The tied values 1.0 and 1.0 stay two separate points and are not merged.
    EXPECT_EQ(state.FCNDAT, 3);
    EXPECT_EQ(std::vector<double>(state.v().begin(), state.v().end()), p.pw);
    EXPECT_EQ(state.FCIWDT, 0);
  }
}

TEST_F(FitPreparationTest, FixedParametersAreTestedAgainstTheirTheoreticalBounds) {
  struct Case {
    double fixed;
    const char* said;  // "" accepted
  };
  const Case cases[] = {
      {0.0, ""},  // on the strict bound itself: accepted
      {2.0, ""},
      {-0.5, "Parameter Stand-Dev violates theoretical lower bound: -0.5 < 0"},
  };
  for (const Case& c : cases) {
    // Messages accumulate between runs, so the list is emptied to keep one case's text from
    // satisfying the next.
    testing_support::issued().clear();
    // With nfit at 1, only the first entry of the list is fitted; the second, Stand-Dev, stays
    // fixed at the case's value.
    Preparation p{2,
                  DISDST.Normal,
                  DISSEQ.MeanStD,
                  {1.0, 2.0, 3.0},
                  {1.0, 1.0, 1.0},
                  {},
                  {1, 2},
                  {},
                  1,
                  {0.0, c.fixed},
                  {},
                  {}};
    FITCOM state;
    const int status = p.run(state);
    EXPECT_EQ(status, c.said[0] == '\0' ? 0 : 1) << c.fixed;
    std::string said = fittest::issuedText();
    // Runs of blanks shrink to one, so the expected wording does not depend on how numbers are
    // padded in the message.
    said.erase(std::unique(said.begin(), said.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
               said.end());
    // An empty expected text is found in any string, so for accepted cases only the status is
    // really tested.
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    if (status == 0) {
      // The strict bound moved inward, for the fixed parameter (second in the list).
      EXPECT_EQ(state.FCBLOW[1], kStrictBoundShift);
      // The fixed value is kept exactly: 0.0 is not pulled up to the shifted bound.
      EXPECT_EQ(state.FCPARM[1], c.fixed);
      EXPECT_EQ(state.FCPARM[0], 2.0);  // the start of the Mean
    }
  }
}

TEST_F(FitPreparationTest, ConstraintsOnFittedParametersAreHandedOnEqualitiesFirst) {
  // An equality between the Mean and the Stand-Dev, attached after the
  // registry's own constraints.
  int equality = 0, status = 0;
  const std::array<int, 2> params{DISPRM.Mean, DISPRM.StandDev};
  DISICO(equality, "$ must equal $", 2, params, 1, DIS_OP_EQ, 0, {}, status);
  ASSERT_EQ(status, 0);
  const int seq = DISSEQ.MeanStDLow;
  const int argAboveLow = attachedPlace(seq, DISCNS.ArgAboveLow);
  const int meanAboveLow = attachedPlace(seq, DISCNS.MeanAboveLow);
  const int equal = attachedPlace(seq, equality);
  ASSERT_GT(argAboveLow, 0);
  ASSERT_GT(meanAboveLow, 0);
  // The equality comes later in attachment order, so finding it first in FCCORD below proves a
  // reordering.
  ASSERT_GT(equal, meanAboveLow);

  Preparation p{
      2, DISDST.Lognormal, seq, {1.0, 2.0, 4.0}, {1.0, 1.0, 1.0}, {}, {1, 2, 3}, {}, 2, {0.0, 0.0, 0.0}, {},
      {}};
  FITCOM state;
  ASSERT_EQ(p.run(state), 0);
  EXPECT_EQ(state.FCNCEQ, 1);
  // FCNCON counts the equality too: one equality and one inequality make 2.
  EXPECT_EQ(state.FCNCON, 2);
  EXPECT_EQ(state.FCCORD[0], equal);
  EXPECT_EQ(state.FCCORD[1], meanAboveLow);
  // Argument > Lower-Bound with the bound fixed: collected, not handed on;
  // the derivative of Argument - Lower-Bound by the argument is 1.
  EXPECT_EQ(state.FCCNUM[static_cast<std::size_t>(argAboveLow - 1)], DISCNS.ArgAboveLow);
  EXPECT_EQ(state.FCCDRV[static_cast<std::size_t>(argAboveLow - 1)], 1.0);
  // Mean - Lower-Bound does not contain the argument, so its derivative by it is 0.
  EXPECT_EQ(state.FCCDRV[static_cast<std::size_t>(meanAboveLow - 1)], 0.0);

  // A constraint restricted to another distribution is not collected.
  const int triangle = attachedPlace(DISSEQ.MeanStDLim, DISCNS.TriangleModeAboveLow);
  ASSERT_GT(triangle, 0);
  Preparation beta{2,
                   DISDST.Beta,
                   DISSEQ.MeanStDLim,
                   {1.0, 2.0, 4.0},
                   {1.0, 1.0, 1.0},
                   {},
                   {1, 2, 3, 4},
                   {},
                   2,
                   {0.0, 0.0, 0.0, 10.0},
                   {},
                   {}};
  FITCOM betaState;
  ASSERT_EQ(beta.run(betaState), 0);
  // An uncollected constraint leaves 0 at its own place, so the other entries keep their places.
  EXPECT_EQ(betaState.FCCNUM[static_cast<std::size_t>(triangle - 1)], 0);
  for (int k = 0; k < betaState.FCNCON; ++k)
    EXPECT_NE(betaState.FCCORD[static_cast<std::size_t>(k)], triangle);
}

}  // namespace
}  // namespace kestra
