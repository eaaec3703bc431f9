// Maximum-likelihood fits of the POD and Gen-Pareto distributions against
// SciPy's fisk and genpareto (tools/gen_pareto_pod_ml_references.py): all
// three parameters, two with the bound given, one alone; ties and equal
// values; refusals with a message.
#include "distributions/fitting/pareto_pod_likelihood_fits.hpp"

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

using NestedFit = void (*)(int, int, std::span<const int>, std::span<const double>, std::span<const double>,
                           int, std::span<double>, int&);

// The values ascend and pair by index with the weights below, which total 16. The bound check in
// the first test reads x[0] as the lowest observation, so a new value has to keep the order, and
// each array needs a weight for every value.
const std::vector<double> kPodX{0.7, 1.1, 1.4, 1.6, 1.9, 2.2, 2.6, 3.4, 4.1, 6.3};
const std::vector<double> kPodW{1, 2, 2, 3, 2, 2, 1, 1, 1, 1};
const std::vector<double> kParX{0.35, 0.5, 0.8, 1.1, 1.5, 2.1, 2.9, 4.2, 6.8};
const std::vector<double> kParW{3, 2, 2, 2, 1, 1, 1, 1, 1};

// Calls a fit with the positions to estimate at the head of the list and the remaining ones of 1
// to 3 after them, so the list is always a full permutation. {2} becomes {2, 1, 3} with a count of
// 1, which asks for the second parameter and holds the first and third at their values in par. The
// list is taken by value, so the caller's case keeps its short form.
int nestedFit(NestedFit fit, std::vector<int> list, std::vector<double>& par, const std::vector<double>& x,
              const std::vector<double>& w) {
  // No test accepts -99, so a fit that returns without setting its status fails instead of passing
  // as 0 or 1.
  int status = -99;
  // Counted before the loop appends the held positions; taken afterwards it would be 3 for every
  // request.
  const int nfit = static_cast<int>(list.size());
  for (int k = 1; k <= 3; ++k) {
    if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
  }
  fit(0, nfit, list, x, w, static_cast<int>(x.size()), par, status);
  return status;
}

class NestedLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(NestedLikelihoodFitTest, AgreesWithSciPy) {
  // Positions absent from the list are inputs: their expected entry repeats the given one, such as
  // the 2.0 in the {2} case, which checks that the fit leaves them alone. The references bind to
  // the constants above, which outlive the table.
  struct Case {
    NestedFit fit;
    const std::vector<double>& x;
    const std::vector<double>& w;
    std::vector<int> list;
    std::vector<double> given, expected;
    double tol;
  };
  // Values from gen_pareto_pod_ml_references.py.
  const std::vector<Case> cases = {
      {PODFT2, kPodX, kPodW, {1, 2}, {0.0, 0.0, 0.0}, {1.8343092691046716, 3.444767068201857, 0.0}, 1e-6},
      {PODFT2,
       kPodX,
       kPodW,
       {1, 2, 3},
       {0.0, 0.0, 0.0},
       {1.8039699743729758, 2.5228441045791197, 0.44970598132323547},
       1e-4},
      {PODFT2, kPodX, kPodW, {2}, {2.0, 0.0, 0.0}, {2.0, 3.3656764898661975, 0.0}, 1e-7},
      {PARFT2, kParX, kParW, {1, 2}, {0.0, 0.0, 0.0}, {1.5255000268740382, 0.0862434654632962, 0.0}, 1e-6},
      // The bound ends at the lowest observation, approached from below.
      {PARFT2,
       kParX,
       kParW,
       {1, 2, 3},
       {0.0, 0.0, 0.0},
       {0.47051884995098747, 0.9066773163654526, 0.35},
       1e-4},
      {PARFT2, kParX, kParW, {1}, {0.0, 0.2, 0.0}, {1.3897353895762867, 0.2, 0.0}, 1e-7},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.given;
    ASSERT_EQ(nestedFit(c.fit, c.list, par, c.x, c.w), 0) << c.list.size();
    for (std::size_t k = 0; k < 3; ++k)
      EXPECT_NEAR(par[k], c.expected[k], c.tol * (1.0 + std::abs(c.expected[k])));
    // The tolerance alone would accept a bound on or just above the lowest observation: for 0.35
    // it is 1e-4 * 1.35 = 1.35e-4. This strict comparison rules that out.
    if (c.list.size() == 3) {
      EXPECT_LT(par[2], c.x[0]);
    }
  }
}

// The fifth of the nine values is 2.0, which occurs four times, with 3.0 the next distinct one;
// the lowest, 1.0, occurs twice, with 1.5 next. A step taken between neighbouring positions here
// would have length zero. There are no reference values, only properties that any usable result
// has.
TEST_F(NestedLikelihoodFitTest, TiesAtTheMiddleAndAtTheLowestValueStillMove) {
  // The median search steps from the middle value to the next distinct one,
  // the bound search from the lowest to the next distinct one.
  const std::vector<double> x{1.0, 1.0, 1.5, 2.0, 2.0, 2.0, 2.0, 3.0, 4.5};
  const std::vector<double> w(x.size(), 1.0);
  for (const NestedFit fit : {PODFT2, PARFT2}) {
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(nestedFit(fit, {1, 2, 3}, par, x, w), 0);
    for (const double p : par) EXPECT_TRUE(std::isfinite(p));
    EXPECT_LT(par[2], 1.0);
    // The second parameter is Beta for the POD and Ksi for the Gen-Pareto distribution; both fits
    // refuse a given value of zero or less.
    EXPECT_GT(par[1], 0.0);
  }
}

TEST_F(NestedLikelihoodFitTest, BadRequestsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Par holds the values on entry, and text is the entire message expected, compared exactly.
  struct Case {
    NestedFit fit;
    std::vector<int> list;
    std::vector<double> x, w, par;
    std::string text;
  };
  // Where one parameter is fitted, the message names the other, given one: list {2} tests the
  // first, list {1} the second. Several cases sit exactly on a limit, which counts as refused: a
  // median equal to the largest value 3.0, and a bound equal to the lowest value 1.0. A negative
  // weight gets the same message as a value that is not finite.
  const std::vector<Case> cases = {
      {PODFT2,
       {2},
       {1.0, 2.0, 3.0},
       {1, 1, 1},
       {3.0, 0.0, 0.0},
       "Cannot fit since parameter Median= 3.0 is outside dataset"},
      {PODFT2, {1}, {1.0, 2.0, 3.0}, {1, 1, 1}, {0.0, 0.0, 0.0}, "Cannot fit since parameter Beta= 0.0 <= 0"},
      {PARFT2,
       {2},
       {1.0, 2.0, 3.0},
       {1, 1, 1},
       {-1.0, 0.0, 0.0},
       "Cannot fit since parameter Sigma= -1.0 <= 0"},
      {PARFT2, {1}, {1.0, 2.0, 3.0}, {1, 1, 1}, {0.0, 0.0, 0.0}, "Cannot fit since parameter Ksi= 0.0 <= 0"},
      {PARFT2,
       {1, 2},
       {1.0, 2.0, 3.0},
       {1, 1, 1},
       {0.0, 0.0, 1.0},
       "Cannot fit since a fractile: 1.0 is less or equal lower bound: 1.0"},
      {PODFT2,
       {1, 2, 3},
       {2.0, 2.0, 2.0},
       {1, 2, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the POD distribution: it needs at least two different observations"},
      {PARFT2,
       {1, 2, 3},
       {2.0},
       {1},
       {0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the Gen-Pareto distribution: it needs at least two different "
       "observations"},
      {PODFT2,
       {1, 2},
       {2.0, 2.0, 2.0},
       {1, 2, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the median of the POD distribution: it needs at least two different observations"},
      {PARFT2,
       {1, 2},
       {1.0, nan},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the Gen-Pareto distribution: the observations are not all finite numbers"},
      {PODFT2,
       {1, 2},
       {1.0, 2.0},
       {1, -1},
       {0.0, 0.0, 0.0},
       "Cannot fit the POD distribution: the observations are not all finite numbers"},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.par;
    // Messages accumulate across the cases, so the list is emptied to leave only this call's text
    // for the comparison.
    testing_support::issued().clear();
    EXPECT_EQ(nestedFit(c.fit, c.list, par, c.x, c.w), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    // A refused fit must leave the parameters exactly as they came in. Exact equality works
    // because the NaN case carries it in the observations; a NaN in par would never compare equal
    // to itself.
    EXPECT_EQ(par, c.par) << c.text;
  }
}

TEST_F(NestedLikelihoodFitTest, EqualValuesEndWithFiniteParametersOrARefusal) {
  // Equal values leave the Gen-Pareto scale and the POD Beta without a
  // maximum inside their ranges: the capped searches end either way.
  const std::vector<double> x{2.0, 2.0, 2.0}, w{1, 2, 1};
  struct Case {
    NestedFit fit;
    std::vector<int> list;
    std::vector<double> par;
  };
  for (const Case& c : {Case{PARFT2, {1, 2}, {0.0, 0.0, 0.0}}, Case{PARFT2, {1}, {0.0, 0.5, 0.0}},
                        Case{PARFT2, {2}, {1.0, 0.0, 0.0}}, Case{PODFT2, {2}, {2.0 + 1e-9, 0.0, 1.0}}}) {
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    const int status = nestedFit(c.fit, c.list, par, x, w);
    // Either outcome is allowed, but the unset -99 is not.
    ASSERT_TRUE(status == 0 || status == 1);
    if (status == 0) {
      for (const double p : par) EXPECT_TRUE(std::isfinite(p));
    } else {
      // A refusal has to explain itself and give back the parameters unchanged, without trial
      // values from the abandoned search.
      EXPECT_FALSE(fittest::issuedText().empty());
      EXPECT_EQ(par, c.par);
    }
  }
}

}  // namespace
}  // namespace kestra
