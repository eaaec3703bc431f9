// The search for the failure intervals of a line on functions of the line
// parameter with known roots: the update of the interval list, the sign
// classification and searches of each method, the secant refinement, and a
// component's safe segments removed from the list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <span>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/simulation/sampling/line_intervals.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {
namespace lineint {

using Pairs = std::vector<std::pair<double, double>>;

// The line-search options with the values the analysis set-up gives them.
void searchOptions() {
  STIOPT("AONSBD", 100);
  STDOPT("AOXMIN", 0.5);
  STDOPT("AOXINC", 0.5);
  STIOPT("AOMAXF", 100);
  STDOPT("AOTOLX", 1.0e-4);
  STDOPT("AOTOLF", 1.0e-10);
  STDOPT("UINC1", 1.0e-3);
}

// An interval list of the given capacity holding INTERVALS, every end flag -1.
struct List {
  int count = 0;
  int capacity = 0;
  std::vector<double> bounds;
  std::vector<int> flags;
  List(int cap, const Pairs& intervals)
      : count(static_cast<int>(intervals.size())), capacity(cap), bounds(2 * cap, 0.0), flags(2 * cap, 0) {
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      bounds[2 * i] = intervals[i].first;
      bounds[2 * i + 1] = intervals[i].second;
      flags[2 * i] = -1;
      flags[2 * i + 1] = -1;
    }
  }
  Pairs pairs() const {
    Pairs out;
    for (int i = 0; i < count; ++i) out.emplace_back(bounds[2 * i], bounds[2 * i + 1]);
    return out;
  }
  std::vector<int> endFlags() const { return {flags.begin(), flags.begin() + 2 * count}; }
};

void expectPairs(const Pairs& got, const Pairs& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, tol) << what << " interval " << i;
    EXPECT_NEAR(got[i].second, want[i].second, tol) << what << " interval " << i;
  }
}

// One component's search as the stage routine makes it: its safe segments
// within the list, each removed from it (component position 7).
int reduce(int method, const LineFunction& f, double t0, double start, List& list, int room = 200) {
  std::vector<SafeSegment> segments(static_cast<std::size_t>(room));
  int nseg = 0;
  int status = 0;
  YINTR1(method, f, t0, start, list.count, list.bounds, nseg, segments, status);
  if (status != 0) return status;
  for (int s = 0; s < nseg && list.count > 0; ++s) {
    YINTUP(segments[s].lower.t, segments[s].upper.t, 7, list.count, list.capacity, list.bounds, list.flags,
           status);
    if (status != 0) return status;
  }
  return 0;
}

// Counts the evaluations of a function of the line parameter.
struct Counted {
  std::function<double(double)> g;
  int calls = 0;
  LineFunction fn() {
    return [this](double t, int& status) {
      status = 0;
      ++calls;
      return g(t);
    };
  }
};

class LineIntervalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    searchOptions();
  }
  testsupport::MessageCapture capture_;
};

TEST_F(LineIntervalsTest, LineIntervalsUpdateOfTheList) {
  struct Case {
    const char* what;
    Pairs before;
    double a, b;
    Pairs after;
    std::vector<int> flags;
  };
  const std::vector<Case> cases = {
      {"below every interval", {{0, 1}, {2, 3}}, -2, -1, {{0, 1}, {2, 3}}, {-1, -1, -1, -1}},
      {"above every interval", {{0, 1}, {2, 3}}, 4, 5, {{0, 1}, {2, 3}}, {-1, -1, -1, -1}},
      {"touching an interval's upper end", {{0, 1}}, 1, 2, {{0, 1}}, {-1, -1}},
      {"covering the first", {{0, 1}, {2, 3}}, -1, 1.5, {{2, 3}}, {-1, -1}},
      {"covering the last", {{0, 1}, {2, 3}}, 1.5, 4, {{0, 1}}, {-1, -1}},
      {"covering all", {{0, 1}, {2, 3}}, -1, 4, {}, {}},
      {"strictly inside: a split", {{0, 4}}, 1, 2, {{0, 1}, {2, 4}}, {-1, 7, 7, -1}},
      {"cutting an upper part", {{0, 4}, {5, 6}}, 3, 4.5, {{0, 3}, {5, 6}}, {-1, 7, -1, -1}},
      {"cutting a lower part", {{0, 4}, {5, 6}}, 4.5, 5.5, {{0, 4}, {5.5, 6}}, {-1, -1, 7, -1}},
      {"across three intervals", {{0, 2}, {3, 4}, {5, 7}}, 1, 6, {{0, 1}, {6, 7}}, {-1, 7, 7, -1}},
      {"an empty segment removes nothing", {{0, 4}}, 2, 2, {{0, 4}}, {-1, -1}},
  };
  for (const Case& c : cases) {
    List list(4, c.before);
    int status = -5;
    YINTUP(c.a, c.b, 7, list.count, list.capacity, list.bounds, list.flags, status);
    EXPECT_EQ(status, 0) << c.what;
    expectPairs(list.pairs(), c.after, 0.0, c.what);
    EXPECT_EQ(list.endFlags(), c.flags) << c.what;
  }
}

TEST_F(LineIntervalsTest, LineIntervalsSplitOfAFullListIsRefused) {
  // Two intervals in a list of two: a split would write past its end.
  List list(2, {{0, 4}, {5, 6}});
  int status = 0;
  YINTUP(1, 2, 3, list.count, list.capacity, list.bounds, list.flags, status);
  EXPECT_EQ(status, 3);
  expectPairs(list.pairs(), {{0, 4}, {5, 6}}, 0.0, "unchanged");
  EXPECT_NE(capture_.text().find("The list of failure intervals of a line is full: 2"), std::string::npos)
      << capture_.text();
}

TEST_F(LineIntervalsTest, LineIntervalsSignClassificationOfARange) {
  struct Case {
    double fp, fq, fmid;
    int status, nseg;
    bool lowerBracketed, upperBracketed;
  };
  // Zero counts as positive; both ends 0: the midpoint decides.
  const std::vector<Case> cases = {
      {-1, -2, 9, 0, 0, false, false}, {0, -1, 9, 0, 0, false, false}, {-1, 0, 9, 0, 0, false, false},
      {1, 2, 9, 0, 1, false, false},   {0, 1, 9, 0, 1, false, false},  {1, 0, 9, 0, 1, false, false},
      {-1, 1, 9, 0, 1, true, false},   {1, -1, 9, 0, 1, false, true},  {0, 0, 1, 0, 1, false, false},
      {0, 0, -1, 0, 0, false, false},  {0, 0, 0, -1, 0, false, false},
  };
  for (const Case& c : cases) {
    int calls = 0;
    const LineFunction mid = [&](double t, int& st) {
      st = 0;
      ++calls;
      EXPECT_DOUBLE_EQ(t, 1.5);
      return c.fmid;
    };
    std::vector<SafeSegment> segments(2);
    int nseg = 0, status = 5;
    YSGNCL(mid, 1.0, 2.0, c.fp, c.fq, nseg, segments, status);
    SCOPED_TRACE(testing::Message() << "fp " << c.fp << " fq " << c.fq << " fmid " << c.fmid);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(nseg, c.nseg);
    EXPECT_EQ(calls, c.fp == 0 && c.fq == 0 ? 1 : 0);
    if (nseg == 1) {
      EXPECT_EQ(segments[0].lower.bracketed, c.lowerBracketed);
      EXPECT_EQ(segments[0].upper.bracketed, c.upperBracketed);
      EXPECT_EQ(segments[0].lower.t, 1.0);
      EXPECT_EQ(segments[0].upper.t, 2.0);
    }
  }
}

TEST_F(LineIntervalsTest, LineIntervalsSecantRootsAgainstClosedForms) {
  struct Case {
    const char* what;
    std::function<double(double)> g;
    double lo, hi, root;
    bool start;
    double from;
  };
  const std::vector<Case> cases = {
      {"linear", [](double t) { return 2.0 * t - 3.0; }, 0.0, 4.0, 1.5, false, 0.0},
      {"linear from a start inside", [](double t) { return 2.0 * t - 3.0; }, 0.0, 4.0, 1.5, true, 1.4},
      {"start outside the bracket", [](double t) { return 2.0 * t - 3.0; }, 0.0, 4.0, 1.5, true, -7.0},
      {"cubic", [](double t) { return t * t * t - 2.0; }, 0.0, 3.0, std::cbrt(2.0), false, 0.0},
      {"exponential", [](double t) { return 1.0 - std::exp(-t) * 4.0; }, -1.0, 5.0, std::log(4.0), false,
       0.0},
      {"normal tail", [](double t) { return std::erfc(t / std::sqrt(2.0)) / 2.0 - 1e-3; }, 0.0, 6.0,
       3.090232306167813, true, 3.0},
  };
  for (const Case& c : cases) {
    Counted f{c.g};
    double root = 0.0;
    int status = 5;
    YSECRT(f.fn(), c.lo, c.hi, c.g(c.lo), c.g(c.hi), c.start, c.from, root, status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(root, c.root, 1e-4) << c.what;
    EXPECT_LE(f.calls, 100) << c.what;
  }
}

TEST_F(LineIntervalsTest, LineIntervalsRootNotConvergedWithinTheEvaluationLimit) {
  STIOPT("AOMAXF", 3);
  Counted f{[](double t) { return std::atan(50.0 * (t - 0.77)) + 0.3 * std::sin(40.0 * t); }};
  double root = 0.0;
  int status = 0;
  YSECRT(f.fn(), -3.0, 3.0, f.g(-3.0), f.g(3.0), false, 0.0, root, status);
  EXPECT_EQ(status, -1);
  EXPECT_LE(f.calls, 3);
}

// Roots of the example functions: g1 safe outside [1, 3], g2 safe inside it.
double outside(double t) { return (t - 1.0) * (t - 3.0); }
double inside(double t) { return -(t - 1.0) * (t - 3.0); }

TEST_F(LineIntervalsTest, LineIntervalsFailureIntervalsByMethod) {
  struct Case {
    const char* what;
    int method;
    double (*g)(double);
    double t0;
    Pairs want;
  };
  const std::vector<Case> cases = {
      // Method 1 classifies the range by its ends only.
      {"method 1, failing pocket inside a safe range", 1, outside, 0.0, {}},
      {"method 1, safe pocket inside a failing range", 1, inside, 0.0, {{-5, 5}}},
      {"method 2, failing pocket", 2, outside, 0.0, {{1, 3}}},
      // Method 2 looks for a safe pocket only at the axis coordinate 0.
      {"method 2, safe pocket holding t0", 2, inside, 2.0, {{-5, 1}, {3, 5}}},
      {"method 2, safe pocket without t0", 2, inside, 0.0, {{-5, 5}}},
      {"method 3, failing pocket", 3, outside, 0.0, {{1, 3}}},
      {"method 3, safe pocket", 3, inside, 0.0, {{-5, 1}, {3, 5}}},
      {"method 4, failing pocket", 4, outside, 0.0, {{1, 3}}},
      {"method 4, safe pocket", 4, inside, 0.0, {{-5, 1}, {3, 5}}},
  };
  for (const Case& c : cases) {
    List list(4, {{-5, 5}});
    Counted f{c.g};
    EXPECT_EQ(reduce(c.method, f.fn(), c.t0, -6.0, list), 0) << c.what;
    expectPairs(list.pairs(), c.want, 1e-4, c.what);
  }
}

TEST_F(LineIntervalsTest, LineIntervalsMethodThreeFindsOnlyPocketsItsLevelsReach) {
  // A safe pocket of width 0.2 around 0.3: the levels test -2.5, 0, 2.5,
  // +-1.25, +-3.75, ... down to a spacing of AOXMIN = 0.5 and miss it; with
  // AOXMIN = 0.1 the level of spacing 0.3125 reaches it (at 0.3125).
  const auto g = [](double t) { return 0.01 - (t - 0.3) * (t - 0.3); };
  List coarse(4, {{-5, 5}});
  EXPECT_EQ(reduce(3, Counted{g}.fn(), 0.0, -6.0, coarse), 0);
  expectPairs(coarse.pairs(), {{-5, 5}}, 0.0, "missed");
  STDOPT("AOXMIN", 0.1);
  List fine(4, {{-5, 5}});
  EXPECT_EQ(reduce(3, Counted{g}.fn(), 0.0, -6.0, fine), 0);
  expectPairs(fine.pairs(), {{-5, 0.2}, {0.4, 5}}, 1e-4, "found");
}

TEST_F(LineIntervalsTest, LineIntervalsMethodFourSearchesEachIntervalAndJoinsSteps) {
  // Safe where sin t > 0 over several intervals; the safe stretches span many
  // steps of 0.5 but count once each.
  const auto g = [](double t) { return std::sin(t); };
  List list(8, {{-7, -4}, {-1, 8}});
  std::vector<SafeSegment> segments(200);
  int nseg = 0, status = 0;
  YINTR1(4, Counted{g}.fn(), 0.0, -8.0, list.count, list.bounds, nseg, segments, status);
  ASSERT_EQ(status, 0);
  // [-2 pi, -pi] within [-7, -4] gives [-6.283, -4]; [0, pi] and [2 pi, 8].
  ASSERT_EQ(nseg, 3);
  EXPECT_NEAR(segments[0].lower.t, -2 * M_PI, 1e-4);
  EXPECT_DOUBLE_EQ(segments[0].upper.t, -4.0);
  EXPECT_NEAR(segments[1].lower.t, 0.0, 1e-4);
  EXPECT_NEAR(segments[1].upper.t, M_PI, 1e-4);
  EXPECT_NEAR(segments[2].lower.t, 2 * M_PI, 1e-4);
  EXPECT_DOUBLE_EQ(segments[2].upper.t, 8.0);
  // With room for fewer stretches than the range holds, the search fails
  // instead of dropping one.
  std::vector<SafeSegment> two(2);
  YINTR1(4, Counted{g}.fn(), 0.0, -8.0, list.count, list.bounds, nseg, two, status);
  EXPECT_EQ(status, 3);
}

TEST_F(LineIntervalsTest, LineIntervalsSafeSegmentInsideSplitsTheOnlyInterval) {
  // Safe only on (-0.5, 0.5) around t0 = 0: methods 2 to 4 split the range.
  const auto g = [](double t) { return 0.25 - t * t; };
  for (int method : {2, 3, 4}) {
    List list(4, {{-5, 5}});
    EXPECT_EQ(reduce(method, Counted{g}.fn(), 0.0, -6.0, list), 0);
    expectPairs(list.pairs(), {{-5, -0.5}, {0.5, 5}}, 1e-4, "method " + std::to_string(method));
    EXPECT_EQ(list.endFlags(), (std::vector<int>{-1, 7, 7, -1}));
  }
}

TEST_F(LineIntervalsTest, LineIntervalsEndsExactlyOnTheLimitState) {
  // f = t (t - 5): zero at both ends of [0, 5], failing between. Method 1
  // cannot decide a long range with both ends 0; method 2 moves the ends
  // inward and finds no safe segment.
  const auto g = [](double t) { return t * (t - 5.0); };
  List one(2, {{0, 5}});
  EXPECT_EQ(reduce(1, Counted{g}.fn(), 2.0, -6.0, one), -1);
  List two(2, {{0, 5}});
  EXPECT_EQ(reduce(2, Counted{g}.fn(), 9.0, -6.0, two), 0);
  expectPairs(two.pairs(), {{0, 5}}, 0.0, "method 2");
  // f = t on [0, 5]: zero at the lower end, safe above: the whole range is
  // safe, and the end moved inward is given back.
  List three(2, {{0, 5}});
  std::vector<SafeSegment> segments(2);
  int nseg = 0, status = 0;
  YINTR1(2, Counted{[](double t) { return t; }}.fn(), 9.0, -6.0, three.count, three.bounds, nseg, segments,
         status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(nseg, 1);
  EXPECT_EQ(segments[0].lower.t, 0.0);
  EXPECT_EQ(segments[0].upper.t, 5.0);
}

TEST_F(LineIntervalsTest, LineIntervalsFailedEvaluationStopsTheSearch) {
  const LineFunction failing = [](double t, int& status) {
    status = t > 1.0 ? 1 : 0;
    return -1.0;
  };
  for (int method : {1, 2, 3, 4}) {
    List list(4, {{-5, 5}});
    EXPECT_EQ(reduce(method, failing, 0.0, -6.0, list), 1) << method;
  }
  const LineFunction interrupted = [](double, int& status) {
    status = 11;
    return 0.0;
  };
  List list(4, {{-5, 5}});
  EXPECT_EQ(reduce(3, interrupted, 0.0, -6.0, list), 11);
}

TEST_F(LineIntervalsTest, LineIntervalsFirstPositiveEntry) {
  EXPECT_EQ(YFPOSC(std::vector<int>{}), 0);
  EXPECT_EQ(YFPOSC(std::vector<int>{0, -3, 0}), 0);
  EXPECT_EQ(YFPOSC(std::vector<int>{0, -3, 4, 5}), 3);
  EXPECT_EQ(YFPOSC(std::vector<int>{2}), 1);
}

}  // namespace lineint
}  // namespace
}  // namespace kestra
