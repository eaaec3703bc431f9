// The linearisation points a system run stores for a cut set of several
// single events, read back the way the result reports read them, against the
// closed forms of limit states on independent normal variables: each point's
// V-space values are the standard normal coordinates of its own design
// point, consistent with its X values through the distribution
// transformation, and each point lists the events active there with the
// point at which each was first linearised.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/result_tables_support.hpp"
#include "testsupport/analysis/system_run_support.hpp"

namespace kestra {
namespace {
namespace storedpoints {

// A stored point of cut set 1: the events listed with their first points,
// the variables with their X values, and the V-space point.
struct StoredPoint {
  std::vector<int> events, firstPoints, variables;
  std::vector<double> x, v;
};

std::optional<StoredPoint> storedPoint(int point) {
  std::string result(12, ' ');
  PDGEDT("RESULT NAME", result);
  std::string key(6, ' ');
  if (PIFIRI(result, "FORM/SORM CUT", 2, "", 1, point, 0, key) == -1) return std::nullopt;
  StoredPoint p;
  const auto ints = [&](const char* name) {
    return restabtest::storedInts(key, name).value_or(std::vector<int>{});
  };
  const auto dbls = [&](const char* name) {
    return restabtest::storedDoubles(key, name).value_or(std::vector<double>{});
  };
  p.events = ints("Event Numbers");
  p.firstPoints = ints("Type");
  p.variables = ints("Variable numbers");
  p.x = dbls("X-space point");
  p.v = dbls("V-space point");
  return p;
}

// Where a variable lies: its number in the working model and its position in
// the V-space point, taken while the run's work areas exist.
struct Place {
  int number = 0;
  int vpos = 0;
};

class StoredLinearisationPoints : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    STIOPT("STORES", 1);
  }
  void afterRun() override {
    places_.clear();
    for (const std::string& name : names_) {
      const int number = var(name);
      places_.push_back({number, number > 0 ? GTVVIX(number, 1) : 0});
    }
    points_ = GTCTNL(1);
  }

  // The X value stored for variable I (of NAMES_) at point P, if listed.
  std::optional<double> xOf(const StoredPoint& p, std::size_t i) const {
    std::size_t at = 0;
    for (const int variable : p.variables) {
      if (variable == places_[i].number && at < p.x.size()) return p.x[at];
      at += static_cast<std::size_t>(std::max(GTVDIM(variable), 1));
    }
    return std::nullopt;
  }
  double vOf(const StoredPoint& p, std::size_t i) const {
    const std::size_t at = static_cast<std::size_t>(places_[i].vpos - 1);
    return at < p.v.size() ? p.v[at] : NAN;
  }

  std::vector<std::string> names_;
  std::vector<Place> places_;
  int points_ = 0;
};

constexpr double kMean[2] = {10.0, 5.0};
constexpr double kSd[2] = {2.0, 1.0};
constexpr double kThreshold[2] = {14.0, 6.5};

// Phi by erfc, independent of the normal numerics under test.
double Phi(double u) { return 0.5 * std::erfc(-u / std::sqrt(2.0)); }

// Two events on X1 ~ N(10, 2) and X2 ~ N(5, 1) whose joint domain holds the
// origin give one point per event: the event on Xi is linearised at its own
// design point, u_i = (t_i - mean_i) / sd_i and the other coordinate 0.
// The large intersection of X1 < 14 and X2 < 6.5, and the union of X1 > 14
// and X2 > 6.5 (computed as the complement of such an intersection), each
// store both points.
TEST_F(StoredLinearisationPoints, EachPointOfALargeIntersectionHasItsOwnVSpaceValues) {
  makeDistribution("X1", "Normal", "Mean-StD", {kMean[0], kSd[0]});
  makeDistribution("X2", "Normal", "Mean-StD", {kMean[1], kSd[1]});
  names_ = {"X1", "X2"};
  singleEvent("C", "x", {"x"}, {"X1"}, "<", kThreshold[0]);
  singleEvent("D", "x", {"x"}, {"X2"}, "<", kThreshold[1]);
  singleEvent("A", "x", {"x"}, {"X1"}, ">", kThreshold[0]);
  singleEvent("B", "x", {"x"}, {"X2"}, ">", kThreshold[1]);
  const int j = compoundEvent("INTERSECTION", "J", {"C", "D"});
  const int u = compoundEvent("UNION", "U", {"A", "B"});
  const double uStar[2] = {(kThreshold[0] - kMean[0]) / kSd[0], (kThreshold[1] - kMean[1]) / kSd[1]};
  struct Case {
    const char* name;
    int record, kind;
    double probability;
  };
  const double p1 = Phi(uStar[0]), p2 = Phi(uStar[1]);
  for (const Case& c : {Case{"J", j, 3, p1 * p2}, Case{"U", u, 2, 1.0 - p1 * p2}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(c.name, c.record, c.kind), 0) << flatMessages();
    EXPECT_NEAR(std::exp(seen_.first), c.probability, 1e-8);
    ASSERT_EQ(points_, 2);
    ASSERT_GT(places_[0].vpos, 0);
    ASSERT_GT(places_[1].vpos, 0);
    std::vector<bool> seen(2, false);
    for (int point = 1; point <= 2; ++point) {
      SCOPED_TRACE(point);
      const std::optional<StoredPoint> p = storedPoint(point);
      ASSERT_TRUE(p);
      ASSERT_EQ(p->events.size(), 1U);
      EXPECT_EQ(p->firstPoints, std::vector<int>{point});
      ASSERT_EQ(p->v.size(), 2U);
      // The event's variable is the one listed; the other is not.
      const std::size_t i = xOf(*p, 0) ? 0 : 1;
      const std::size_t other = 1 - i;
      ASSERT_TRUE(xOf(*p, i));
      EXPECT_FALSE(xOf(*p, other));
      seen[i] = true;
      const double x = *xOf(*p, i);
      EXPECT_NEAR(x, kThreshold[i], 1e-6);
      EXPECT_NEAR(vOf(*p, i), uStar[i], 1e-6);
      EXPECT_NEAR(vOf(*p, other), 0.0, 1e-6);
      // What the report's probability column shows: Phi(V) = F(x).
      EXPECT_NEAR(Phi(vOf(*p, i)), Phi((x - kMean[i]) / kSd[i]), 1e-7);
    }
    EXPECT_TRUE(seen[0] && seen[1]) << "one point per event";
  }
}

// A: u1 > 3 and B: u1 + u2 > 0.5 on standard normal U1, U2: B is inactive
// at the joint point (3, 0), and its further point (3, -2.5) holds A on its
// limit state. Point 2 lists both events, A as first linearised at point 1,
// and stores the variables of B with their values at (3, -2.5).
TEST_F(StoredLinearisationPoints, AFurtherPointListsTheEventsLinearisedAbove) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  names_ = {"U1", "U2"};
  singleEvent("A", "3-a", {"a"}, {"U1"});
  singleEvent("B", "0.5-(a+b)", {"a", "b"}, {"U1", "U2"});
  const int i = compoundEvent("INTERSECTION", "I", {"A", "B"});
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  ASSERT_EQ(points_, 2);
  const std::optional<StoredPoint> first = storedPoint(1);
  const std::optional<StoredPoint> second = storedPoint(2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->firstPoints, std::vector<int>{1});
  ASSERT_EQ(first->v.size(), 2U);
  EXPECT_NEAR(vOf(*first, 0), 3.0, 1e-6);
  EXPECT_NEAR(vOf(*first, 1), 0.0, 1e-6);
  ASSERT_TRUE(xOf(*first, 0));
  EXPECT_NEAR(*xOf(*first, 0), 3.0, 1e-6);

  ASSERT_EQ(second->events.size(), 2U);
  ASSERT_EQ(second->firstPoints.size(), 2U);
  for (std::size_t e = 0; e < 2; ++e)
    EXPECT_EQ(second->firstPoints[e], second->events[e] == first->events[0] ? 1 : 2);
  ASSERT_EQ(second->v.size(), 2U);
  EXPECT_NEAR(vOf(*second, 0), 3.0, 1e-6);
  EXPECT_NEAR(vOf(*second, 1), -2.5, 1e-6);
  ASSERT_TRUE(xOf(*second, 0) && xOf(*second, 1));
  EXPECT_NEAR(*xOf(*second, 0), 3.0, 1e-6);
  EXPECT_NEAR(*xOf(*second, 1), -2.5, 1e-6);
}

}  // namespace storedpoints
}  // namespace
}  // namespace kestra
