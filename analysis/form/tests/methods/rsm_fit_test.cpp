// The response-surface fit against numpy's least squares
// (rsm_fit_reference.py) and the dropping of terms that the experiments do
// not determine.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/form/methods/response_surface.hpp"
#include "base/memory_blocks.hpp"

namespace {
namespace rsmfittest {

// Fits full quadratic polynomials to small sets of experiments through RSMFIT and checks the
// coefficients, the term flags and the status. The helper fit fills in the default centre and
// exclusions, lets RSMFIT overwrite its own copies of the coefficients and flags, and returns
// them. A flag is 0 for a fitted term, 1 for one dropped as undetermined and 2 for one the caller
// excluded. Points lie flat, one experiment after another, and for two coordinates the terms run
// constant, x1, x2, x1², x1·x2, x2².
struct RsmFitReferenceCase {
  std::string_view name;
  int n;
  int m;
  std::vector<double> points;
  std::vector<double> values;
  std::vector<int> flags;
  std::vector<double> before;
  std::vector<double> after;
};

#include "rsm_fit_reference.inc"

// The status starts at -1, so a call that leaves it unset cannot pass for a successful fit with
// status 0.
struct Fit {
  std::vector<double> c;
  std::vector<int> flags;
  int status = -1;
};

// Strategy 1 (or STRATEGY with the given groups) over all experiments.
Fit fit(int n, const std::vector<double>& points, const std::vector<double>& values, std::vector<int> flags,
        std::vector<double> c, int strategy = 1, double radius = 0.0, std::vector<double> centre = {},
        std::vector<int> groupCentres = {}, std::vector<double> increments = {},
        std::vector<int> exclusion = {}) {
  const int m = static_cast<int>(values.size());
  // An empty vector stands for the default: the origin as centre and no experiment excluded. Both
  // depend on sizes known only here.
  if (centre.empty()) centre.assign(n, 0.0);
  if (exclusion.empty()) exclusion.assign(m, 0);
  Fit out;
  kestra::RSMFIT(strategy, radius, n, m, centre, points, values, static_cast<int>(groupCentres.size()),
                 groupCentres, increments, exclusion, c, flags, out.status);
  out.c = c;
  out.flags = flags;
  return out;
}

// The two-way axis plan of two coordinates around (cx, cy) with increment h:
// centre, +e1, -e1, +e2, -e2.
std::vector<double> axisPlan(double cx, double cy, double h) {
  // Each pair is one experiment: axisPlan(0.3, 0, 0.5) gives (0.3, 0), (0.8, 0), (-0.2, 0), (0.3,
  // 0.5), (0.3, -0.5).
  return {cx, cy, cx + h, cy, cx - h, cy, cx, cy + h, cx, cy - h};
}

std::vector<double> valuesAt(const std::vector<double>& points, double (*g)(double, double)) {
  std::vector<double> v;
  // The bound k + 1 keeps the pair inside the vector and yields no values for an empty plan.
  for (std::size_t k = 0; k + 1 < points.size(); k += 2) v.push_back(g(points[k], points[k + 1]));
  return v;
}

// In term order the coefficients are 3, -1, 0, 0, 0, 0.5.
double quadratic(double x, double y) { return 3.0 - x + 0.5 * y * y; }

}  // namespace rsmfittest
}  // namespace

TEST(RsmFitTerms, OrderOfTheMonomials) {
  struct Case {
    int t, i, j;
  };
  // N = 3: constant, x1..x3, (1,1) (1,2) (1,3) (2,2) (2,3) (3,3).
  for (const Case& c : {Case{1, -1, -1}, Case{2, 0, -1}, Case{4, 2, -1}, Case{5, 0, 0}, Case{7, 0, 2},
                        Case{8, 1, 1}, Case{9, 1, 2}, Case{10, 2, 2}}) {
    // 9 is no index among three variables, so an output that is not written shows up; -1 is the
    // expected mark for a variable the term does not have.
    int i = 9;
    int j = 9;
    kestra::rsmTermVariables(3, c.t, i, j);
    EXPECT_EQ(i, c.i) << c.t;
    EXPECT_EQ(j, c.j) << c.t;
  }
  // One constant, three linear terms and 3·4/2 = 6 products make 10.
  EXPECT_EQ(kestra::rsmTermCount(3), 10);
}

TEST(RsmFitLeastSquares, AgreesWithNumpy) {
  using namespace rsmfittest;
  for (const RsmFitReferenceCase& c : kRsmFitCases) {
    SCOPED_TRACE(c.name);
    const Fit f = fit(c.n, c.points, c.values, c.flags, c.before);
    ASSERT_EQ(f.status, 0);
    for (std::size_t t = 0; t < c.after.size(); ++t) {
      EXPECT_NEAR(f.c[t], c.after[t], 1e-9 * (1.0 + std::fabs(c.after[t]))) << "term " << t + 1;
      // Excluded terms must stay at 2 and the others must come out fitted, so a reference case in
      // which a term is dropped would fail here.
      EXPECT_EQ(f.flags[t], c.flags[t] == 2 ? 2 : 0) << "term " << t + 1;
    }
  }
}

TEST(RsmFitLeastSquares, UndeterminedCrossTermIsDropped) {
  using namespace rsmfittest;
  const std::vector<double> points = axisPlan(0.0, 0.0, 1.0);
  // The start value 7 differs from each expected coefficient, so a term the fit leaves untouched
  // is noticed. The product x1·x2 is 0 at all five points of the axis plan, which leaves its
  // coefficient undetermined.
  const Fit f =
      fit(2, points, valuesAt(points, quadratic), std::vector<int>(6, 0), std::vector<double>(6, 7.0));
  ASSERT_EQ(f.status, 0);
  const std::vector<double> expected = {3.0, -1.0, 0.0, 0.0, 0.0, 0.5};
  for (int t = 0; t < 6; ++t) EXPECT_NEAR(f.c[t], expected[t], 1e-12) << t + 1;
  EXPECT_EQ(f.flags, (std::vector<int>{0, 0, 0, 0, 1, 0}));
  // A dropped term's coefficient is set to exactly zero, not merely to something small.
  EXPECT_EQ(f.c[4], 0.0);
  // Without the cross term (excluded): five experiments, five terms, none
  // dropped.
  const Fit g = fit(2, points, valuesAt(points, quadratic), {0, 0, 0, 0, 2, 0}, std::vector<double>(6, 0.0));
  EXPECT_EQ(g.flags, (std::vector<int>{0, 0, 0, 0, 2, 0}));
  for (int t = 0; t < 6; ++t) EXPECT_NEAR(g.c[t], expected[t], 1e-12) << t + 1;
}

TEST(RsmFitLeastSquares, NoExperimentDropsEveryTerm) {
  using namespace rsmfittest;
  // With no experiments nothing is determined: the terms flagged 0 are dropped and zeroed, while
  // the excluded fourth term keeps both its flag and its coefficient 4.
  const Fit f = fit(2, {}, {}, {0, 0, 0, 2, 0, 0}, {1.0, 1.0, 1.0, 4.0, 1.0, 1.0});
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(f.flags, (std::vector<int>{1, 1, 1, 2, 1, 1}));
  EXPECT_EQ(f.c, (std::vector<double>{0.0, 0.0, 0.0, 4.0, 0.0, 0.0}));
}

TEST(RsmFitContribution, GroupsWithinTheRadius) {
  using namespace rsmfittest;
  // Group 1 around the origin (increment 1), group 2 around (0.3, 0) with
  // increment 0.5; the values of group 1 are shifted by 1 so that its use
  // shows in the constant.
  std::vector<double> points = axisPlan(0.0, 0.0, 1.0);
  const std::vector<double> second = axisPlan(0.3, 0.0, 0.5);
  points.insert(points.end(), second.begin(), second.end());
  std::vector<double> values = valuesAt(points, quadratic);
  // Only the first five values belong to group 1, so group 2 still follows the unshifted
  // quadratic.
  for (int e = 0; e < 5; ++e) values[e] += 1.0;
  const std::vector<int> flags = {0, 0, 0, 0, 2, 0};
  const std::vector<double> zero(6, 0.0);
  const std::vector<double> centre = {0.3, 0.0};
  // The reference for the cases in which group 1 must have no influence.
  const Fit alone = fit(2, second, valuesAt(second, quadratic), flags, zero);
  struct Case {
    const char* what;
    double radius;
    double firstIncrement;
    bool firstUsed;
  };
  // The centres are 0.3 apart, so a radius of 0.5 reaches group 1, but it is used only if its
  // recorded increment is not larger than the current 0.5: 0.4 passes, 1.0 does not. The points
  // themselves stay the same in all three cases.
  for (const Case& c :
       {Case{"radius 0: only the current group", 0.0, 1.0, false}, Case{"within the radius", 0.5, 0.4, true},
        Case{"within the radius, larger increment", 0.5, 1.0, false}}) {
    SCOPED_TRACE(c.what);
    // Group centres are experiment numbers counted from 1: group 1 starts at experiment 1, the
    // current group at 6.
    const Fit f = fit(2, points, values, flags, zero, 2, c.radius, centre, {1, 6}, {c.firstIncrement, 0.5});
    ASSERT_EQ(f.status, 0);
    if (c.firstUsed) {
      EXPECT_GT(f.c[0], alone.c[0] + 0.1);  // the shifted values pull the constant up
    } else {
      for (int t = 0; t < 6; ++t) EXPECT_NEAR(f.c[t], alone.c[t], 1e-12) << t + 1;
    }
  }
  // Excluded experiments of the current group are left out under strategy 2
  // and used under strategy 1.
  std::vector<int> exclusion(10, 0);
  // Indices 6 and 7 are the two steps along x1 in group 2. Without them x1 is 0.3 at each
  // remaining point, a multiple of the constant term.
  exclusion[6] = 1;
  exclusion[7] = 1;
  values[6] += 5.0;
  values[7] += 5.0;
  const Fit left = fit(2, points, values, flags, zero, 2, 0.0, centre, {1, 6}, {1.0, 0.5}, exclusion);
  EXPECT_EQ(left.flags[1], 1);  // x1 is no longer determined
  const Fit all = fit(2, points, values, flags, zero, 1, 0.0, centre, {1, 6}, {1.0, 0.5}, exclusion);
  const Fit none = fit(2, points, values, flags, zero, 1, 0.0, centre, {1, 6}, {1.0, 0.5});
  // The inputs differ only in the exclusions, so strategy 1 must give identical coefficients,
  // compared without a tolerance.
  EXPECT_EQ(all.c, none.c);
}

TEST(RsmFitLeastSquares, HeapThatRunsOutLeavesTheSurfaceAndSaysSo) {
  using namespace rsmfittest;
  // Allocation and reallocation both return null, so the first request for memory already fails.
  static const kestra::MemHeap empty = {[](std::size_t) -> void* { return nullptr; },
                                        [](void*, std::size_t) -> void* { return nullptr; }, [](void*) {}};
  kestra::MemSetHeap(&empty);
  const std::vector<double> points = axisPlan(0.0, 0.0, 1.0);
  const Fit f =
      fit(2, points, valuesAt(points, quadratic), std::vector<int>(6, 0), std::vector<double>(6, 7.0));
  // The empty heap is taken out before the checks, so that neither they nor later tests run on it.
  kestra::MemSetHeap(nullptr);
  EXPECT_EQ(f.status, 2);
  EXPECT_EQ(f.c, std::vector<double>(6, 7.0));
  EXPECT_EQ(f.flags, std::vector<int>(6, 0));
}
