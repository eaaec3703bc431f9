// Starting points: the entries of a single event over the distribution
// variables its left side depends on, assignment and reassignment, reads that
// stop at what is stored (also after a dimension grew), the per-variable hand
// out to the analysis with its protocol, and the starting point of a variable.
#include "model/variables/starting_points.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/tests/model_invariants.hpp"
#include "testsupport/model/model_support.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {

using modeltest::checkModel;
using modeltest::joined;
using modeltest::makeFunction;
using modeltest::makeNormal;

class StartingPointsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    // G depends on the two-dimensional function variable X and on Y.
    makeFunction("Pair", 2, 1);
    makeFunction("Sum", 1, 2);
    makeNormal("A", 0.0, 1.0);
    int ierr = 0;
    PICRFV("X", "pair", "Pair", 2, std::vector<std::string>{"A"}, std::vector<int>{-1},
           std::vector<double>{0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    makeNormal("Y", 0.0, 1.0);
    PICRFV("G", "sum", "Sum", 1, std::vector<std::string>{"A", "Y"}, std::vector<int>{-1, -1},
           std::vector<double>{0.0, 0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::string> none;
    PDCREV("SINGLE", "E", "limit state", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void TearDown() override {
    EXPECT_EQ(joined(checkModel()), "");
    modeltest::ModelTest::TearDown();
  }
  int find(std::string_view type, std::string_view name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }
  struct Fill {
    int n = 0;
    std::vector<std::string> names = std::vector<std::string>(10, std::string(12, ' '));
    std::vector<int> coords = std::vector<int>(10, -7);
    std::vector<int> flags = std::vector<int>(10, -7);
    std::vector<double> values = std::vector<double>(10, -7.0);
    int status = 0;
  };
  Fill fill(std::string_view event) {
    Fill f;
    PIFLSP(event, f.n, f.names, f.coords, f.flags, f.values, f.status);
    return f;
  }
};

TEST_F(StartingPointsTest, EventEntriesFollowTheDependencies) {
  const Fill f = fill("E");
  ASSERT_EQ(f.status, 0) << messages();
  ASSERT_EQ(f.n, 2);  // A and Y: the distribution variables G depends on
  EXPECT_EQ(f.names[0].substr(0, 1), "A");
  EXPECT_EQ(f.names[1].substr(0, 1), "Y");
  EXPECT_EQ(f.coords[0], -1);
  EXPECT_EQ(f.flags[0], 0);
  std::vector<int> list(10);
  int n = 0;
  int status = 0;
  PDVDEP("ALL", find("VARIABLE", "G"), n, list, status);
  EXPECT_EQ(n, 3);
  PDVDEP("ALL", find("VARIABLE", "G"), n, std::span(list).subspan(0, 2), status);
  EXPECT_EQ(status, 1);
}

TEST_F(StartingPointsTest, AssignReassignAndHandOut) {
  const std::vector<std::string> names = {"A", "Y"};
  int status = 0;
  PIASES("E", names, std::vector<int>{-1, -1}, std::vector<int>{1, 1}, std::vector<double>{0.5, 1.5}, status);
  ASSERT_EQ(status, 0);
  Fill f = fill("E");
  EXPECT_EQ(f.flags[0], 1);
  EXPECT_EQ(f.values[1], 1.5);
  // Fewer entries replace all four arrays.
  PIASES("E", std::vector<std::string>{"Y"}, std::vector<int>{-1}, std::vector<int>{1},
         std::vector<double>{2.5}, status);
  f = fill("E");
  EXPECT_EQ(f.flags[0], 0);
  EXPECT_EQ(f.flags[1], 1);
  EXPECT_EQ(f.values[1], 2.5);
  PIASES("E", std::vector<std::string>{"Nobody"}, std::vector<int>{-1}, std::vector<int>{1},
         std::vector<double>{0}, status);
  EXPECT_EQ(status, -2);
  const int e = find("EVENT", "E");
  int result = 0;
  std::vector<int> flags(5);
  std::vector<double> values(5);
  DBSTPT(e, 0, result, flags, values, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, 1);
  DBSTPT(e, 1, result, flags, values, status);
  EXPECT_EQ(result, find("VARIABLE", "Y"));
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(values[0], 2.5);
  DBSTPT(e, 2, result, flags, values, status);
  EXPECT_EQ(status, 2);
  DBSTPT(e + 8, 1, result, flags, values, status);
  EXPECT_EQ(status, 4);
}

// An event over more variables than the 5 000 places a starting point once
// had: every variable is listed, and the last one's given value is handed
// out to the analysis. The sanitized build takes the same path on fewer
// variables, so that it runs in seconds.
TEST_F(StartingPointsTest, AnEventOverThousandsOfVariablesKeepsThemAll) {
  constexpr int kCount = dstest::kUnderSanitizers ? 1003 : 5003;
  const std::string last = "x" + std::to_string(kCount);
  makeFunction("Many", 1, kCount);
  std::vector<std::string> args;
  for (int k = 1; k <= kCount; ++k) {
    args.push_back("x" + std::to_string(k));
    makeNormal(args.back(), 0.0, 1.0);
  }
  int ierr = 0;
  PICRFV("H", "many", "Many", 1, args, std::vector<int>(kCount, -1), std::vector<double>(kCount, 0.0), ierr);
  ASSERT_EQ(ierr, 0) << messages();
  std::vector<std::string> none;
  PDCREV("SINGLE", "F", "many", "H", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  int status = 0;
  PIASES("F", std::vector<std::string>{last}, std::vector<int>{-1}, std::vector<int>{1},
         std::vector<double>{4.5}, status);
  ASSERT_EQ(status, 0) << messages();
  clearMessages();
  Fill f;
  f.names.assign(kCount, std::string(12, ' '));
  f.coords.assign(kCount, -7);
  f.flags.assign(kCount, -7);
  f.values.assign(kCount, -7.0);
  PIFLSP("F", f.n, f.names, f.coords, f.flags, f.values, f.status);
  ASSERT_EQ(f.status, 0) << messages();
  ASSERT_EQ(f.n, kCount);
  EXPECT_EQ(f.flags[kCount - 1], 1);
  EXPECT_EQ(f.values[kCount - 1], 4.5);
  EXPECT_EQ(std::count(f.flags.begin(), f.flags.end(), 1), 1);
  const int e = find("EVENT", "F");
  int result = 0;
  std::vector<int> flags(1);
  std::vector<double> values(1);
  DBSTPT(e, 0, result, flags, values, status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(result, 1);
  DBSTPT(e, 1, result, flags, values, status);
  EXPECT_EQ(result, find("VARIABLE", last));
  EXPECT_EQ(values[0], 4.5);
  EXPECT_EQ(messages(), "");
}

TEST_F(StartingPointsTest, CompoundEventsHaveNone) {
  int ierr = 0;
  std::vector<std::string> subs = {"E"};
  PDCREV("UNION", "U", "union", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  clearMessages();
  const Fill f = fill("U");
  EXPECT_EQ(f.status, -1);
  EXPECT_NE(messages().find("single event."), std::string::npos);
  // The analysis gets the failure, not another event's point.
  int result = 7;
  std::vector<int> flags(2);
  std::vector<double> values(2);
  int status = 0;
  DBSTPT(find("EVENT", "U"), 0, result, flags, values, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(result, 0);
}

TEST_F(StartingPointsTest, ReadsStopAtWhatIsStoredAfterTheDimensionGrew) {
  // An event on X (two coordinates) with both coordinates given.
  int ierr = 0;
  makeFunction("Wrap", 1, 1);
  PICRFV("W", "wrap", "Wrap", 1, std::vector<std::string>{"X"}, std::vector<int>{-1}, std::vector<double>{0},
         ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::string> none;
  PDCREV("SINGLE", "EX", "x", "W", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  // X is a function variable, so its distribution parameter A is what is listed;
  // give A's point, then a variable point of X of two coordinates.
  int status = 0;
  PIASVS("X", std::vector<int>{1, 1}, std::vector<double>{3.0, 4.0}, status);
  ASSERT_EQ(status, 0);
  PICHFV("X", "three", "Pair", 3, std::vector<std::string>{"A"}, std::vector<int>{-1},
         std::vector<double>{0.0}, ierr);
  ASSERT_EQ(ierr, 0);
  int dim = 0;
  std::vector<int> flags(5, -7);
  std::vector<double> values(5, -7.0);
  PIFLVS("X", dim, flags, values, status);
  EXPECT_EQ(dim, 3);
  EXPECT_EQ(flags[2], 0);  // beyond the stored point: not given
  bool found = false;
  DBVSTP(find("VARIABLE", "X"), found, flags, values, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(flags[2], 1);
  EXPECT_EQ(values[2], 0.0);
  DBVSTP(find("VARIABLE", "Y"), found, flags, values, status);
  EXPECT_FALSE(found);
  PIFLVS("X", dim, std::span(flags).subspan(0, 2), std::span(values).subspan(0, 2), status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("1 coordinates skipped"), std::string::npos) << messages();
}

}  // namespace
}  // namespace kestra
