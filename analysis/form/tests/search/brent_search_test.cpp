// The reverse-communication Brent minimiser and root finder against SciPy's
// fminbound and brentq (brent_reference.py) and the protocol's edge cases.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string_view>

#include "analysis/form/search/brent_search.hpp"

namespace {
namespace brenttest {

// Drives two reverse-communication searches, a minimiser and a root finder, and checks their
// results, evaluation counts and call protocol. In this style the search never calls the function:
// it hands out a point in x with a nonzero status, the caller evaluates there and calls again with
// fx, and status 0 marks the end, when the return value is the answer. The two driver loops below
// wrap that exchange for the table-driven comparisons, which pair reference rows with functions by
// index. The remaining tests mostly call the searches directly, to pin down starting calls, ending
// calls and the reuse of the state array.
struct BrentReferenceCase {
  std::string_view name;
  double a;
  double b;
  double tol;
  double reference;
  // Matched exactly for the minimiser, but only an upper bound, with two to spare, for the root
  // finder.
  int evaluations;
};

#include "brent_reference.inc"

using Function = std::function<double(double)>;

// The functions of brent_reference.py, in its order; std::pow where the
// script raises to a power, so that both evaluate through the same library call.
const Function kMinimumFunctions[] = {
    [](double x) { return std::pow(x - 2.0, 2) + 1.0; },
    [](double x) { return std::sin(x); },
    [](double x) { return std::pow(x, 4) - 3.0 * std::pow(x, 3) + 2.0; },
    [](double x) { return std::exp(x) - 2.0 * x; },
    [](double x) { return std::fabs(x - 0.3); },
    [](double x) { return std::cos(x) + 0.1 * x; },
};
// Paired by index with kBrentRootCases; the size assertion in the test catches a missing entry but
// not two swapped ones.
const Function kRootFunctions[] = {
    [](double x) { return std::pow(x, 3) - 2.0 * x - 5.0; },
    [](double x) { return std::cos(x) - x; },
    [](double x) { return std::exp(x) - 10.0; },
    [](double x) { return std::pow(x - 1.0, 3); },
    [](double x) { return std::tanh(20.0 * (x - 0.3)); },
    [](double x) { return x * x - 2.0; },
};

// The result comes from the ending call's return value, while lastPoint is the last x evaluated;
// the two may differ. lastPoint stays 0 if a search ends on its starting call.
struct Search {
  double result = 0.0;
  double lastPoint = 0.0;
  int evaluations = 0;
};

Search minimise(const Function& f, double a, double b, double tol) {
  std::array<double, kestra::RCBRMIN_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  double fx = 0.0;
  Search out;
  for (;;) {
    const double r = kestra::RCBRMIN(a, b, x, fx, tol, state, status);
    // Status is 0 both before the first call and after the last, so it can only be tested after a
    // call; testing it at the loop head would end the search before it began.
    if (status == 0) {
      out.result = r;
      return out;
    }
    // While a point is pending the return value is a plain zero, not an interim estimate.
    EXPECT_EQ(r, 0.0);
    fx = f(x);
    out.lastPoint = x;
    ++out.evaluations;
  }
}

// Counts the two end values like brentq does.
Search findRoot(const Function& f, double a, double b, double tol) {
  std::array<double, kestra::RCBRROOT_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  double fx = 0.0;
  Search out;
  out.evaluations = 2;
  const double fa = f(a);
  const double fb = f(b);
  for (;;) {
    const double r = kestra::RCBRROOT(a, fa, b, fb, x, fx, tol, state, status);
    if (status == 0) {
      out.result = r;
      return out;
    }
    fx = f(x);
    out.lastPoint = x;
    ++out.evaluations;
  }
}

}  // namespace brenttest
}  // namespace

TEST(BrentSearchMinimiser, AgreesWithFminbound) {
  using namespace brenttest;
  ASSERT_EQ(std::size(kBrentMinimumCases), std::size(kMinimumFunctions));
  for (std::size_t i = 0; i < std::size(kBrentMinimumCases); ++i) {
    const auto& c = kBrentMinimumCases[i];
    SCOPED_TRACE(c.name);
    const Search s = minimise(kMinimumFunctions[i], c.a, c.b, c.tol);
    // The same procedure: the same points, up to the last bit of the
    // machine constant under the tolerance.
    EXPECT_NEAR(s.result, c.reference, 1e-12 * (1.0 + std::fabs(c.reference)));
    EXPECT_EQ(s.evaluations, c.evaluations);
    // The minimiser's step tolerance at the result: a third of tol plus the square root of machine
    // epsilon, about 1.5e-8, times |x|. The last probe must lie within a few such steps of the
    // answer.
    const double tol1 = c.tol / 3.0 + std::sqrt(2.220446049250313e-16) * std::fabs(s.result);
    EXPECT_LE(std::fabs(s.lastPoint - s.result), 4.0 * tol1);
  }
}

TEST(BrentSearchMinimiser, StartingCallHandsOutTheGoldenPoint) {
  std::array<double, kestra::RCBRMIN_STATE_SIZE> state{};
  for (const auto& [a, b] : {std::pair{0.0, 1.0}, std::pair{-3.0, 7.0}, std::pair{5.0, 5.0}}) {
    int status = 0;
    // Differs from every expected point, so a starting call that left x alone would fail. For [-3,
    // 7] the point is -3 + 3.8197 = 0.8197; the empty interval [5, 5] gives 5 itself.
    double x = -1.0;
    EXPECT_EQ(kestra::RCBRMIN(a, b, x, 0.0, 1e-6, state, status), 0.0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(x, a + 0.3819660112501051 * (b - a));
  }
}

TEST(BrentSearchMinimiser, ShortIntervalEndsAtTheFirstContinuingCall) {
  std::array<double, kestra::RCBRMIN_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  kestra::RCBRMIN(0.0, 1e-9, x, 0.0, 1e-9, state, status);
  const double first = x;
  EXPECT_EQ(first, 0.3819660112501051e-9);
  // Overwriting x shows two things: the search takes its point from state, since it still returns
  // first, and the ending call leaves x alone.
  x = 99.0;
  const double r = kestra::RCBRMIN(0.0, 1e-9, x, 4.0, 1e-9, state, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r, first);
  EXPECT_EQ(x, 99.0);  // not written by the ending call
}

TEST(BrentSearchMinimiser, ConstantFunctionEndsAtTheLatestPoint) {
  const brenttest::Search s = brenttest::minimise([](double) { return 1.5; }, 0.0, 1.0, 1e-4);
  // At least four evaluations mean that several ties were decided, not just one.
  EXPECT_GT(s.evaluations, 3);
  EXPECT_EQ(s.result, s.lastPoint);  // ties go to the newer point
}

TEST(BrentSearchMinimiser, BestPointNeedNotBeTheLastOneHandedOut) {
  const brenttest::Search s =
      brenttest::minimise([](double x) { return (x - 0.25) * (x - 0.25); }, 0.0, 1.0, 1e-5);
  EXPECT_NEAR(s.result, 0.25, 1e-5);
  // Callers must therefore take the return value as the minimum, not whatever x holds at the end.
  EXPECT_NE(s.result, s.lastPoint);
}

TEST(BrentSearchMinimiser, InterleavedSearchesKeepTheirOwnRecords) {
  using namespace brenttest;
  const Search alone1 = minimise(kMinimumFunctions[0], 0.0, 5.0, 1e-7);
  const Search alone2 = minimise(kMinimumFunctions[1], 0.0, 7.0, 1e-7);
  std::array<double, kestra::RCBRMIN_STATE_SIZE> s1{};
  std::array<double, kestra::RCBRMIN_STATE_SIZE> s2{};
  int st1 = 0;
  int st2 = 0;
  double x1 = 0.0;
  double x2 = 0.0;
  double f1 = 0.0;
  double f2 = 0.0;
  double r1 = 0.0;
  double r2 = 0.0;
  bool done1 = false;
  bool done2 = false;
  while (!done1 || !done2) {
    if (!done1) {
      r1 = kestra::RCBRMIN(0.0, 5.0, x1, f1, 1e-7, s1, st1);
      done1 = st1 == 0;
      // Also runs after the ending call, harmlessly, because the value is not passed on once done1
      // is set.
      f1 = kMinimumFunctions[0](x1);
    }
    if (!done2) {
      r2 = kestra::RCBRMIN(0.0, 7.0, x2, f2, 1e-7, s2, st2);
      done2 = st2 == 0;
      f2 = kMinimumFunctions[1](x2);
    }
  }
  // Exact equality is intended: the same arithmetic on separate records must give the same bits,
  // so any state shared between the searches would show up here.
  EXPECT_EQ(r1, alone1.result);
  EXPECT_EQ(r2, alone2.result);
}

TEST(BrentSearchRootFinder, AgreesWithBrentq) {
  using namespace brenttest;
  ASSERT_EQ(std::size(kBrentRootCases), std::size(kRootFunctions));
  for (std::size_t i = 0; i < std::size(kBrentRootCases); ++i) {
    const auto& c = kBrentRootCases[i];
    SCOPED_TRACE(c.name);
    const Search s = findRoot(kRootFunctions[i], c.a, c.b, c.tol);
    const double tol1 = 0.5 * c.tol + 2.0 * 2.220446049250313e-16 * std::fabs(s.result);
    // Both stop within the tolerance of the root; brentq's bookkeeping
    // differs from the finder's, so the two may stop on either side of it.
    EXPECT_LE(std::fabs(s.result - c.reference), 4.0 * tol1);
    // Counts may differ slightly from brentq's, so only a clear excess fails; both include the two
    // end values.
    EXPECT_LE(s.evaluations, c.evaluations + 2);
  }
}

TEST(BrentSearchRootFinder, RootAtAnEndEndsTheStartingCall) {
  std::array<double, kestra::RCBRROOT_STATE_SIZE> state{};
  struct Case {
    double fa, fb, expected;
  };
  // The end whose value is zero is returned at once, and x keeps its -7 because no point is handed
  // out.
  for (const Case& c : {Case{-1.0, 0.0, 2.0}, Case{0.0, 3.0, 1.0}}) {
    int status = 0;
    double x = -7.0;
    const double r = kestra::RCBRROOT(1.0, c.fa, 2.0, c.fb, x, 0.0, 1e-8, state, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(x, -7.0);
  }
}

TEST(BrentSearchRootFinder, IntervalWithinTheToleranceEndsAtTheBetterEnd) {
  std::array<double, kestra::RCBRROOT_STATE_SIZE> state{};
  struct Case {
    double fa, fb, expected;
  };
  // The interval is 1e-10 wide against a tolerance of 1e-8, so no point is requested. The end with
  // the smaller |f| wins: 1 against 2 picks the left, 3 against 2 the right, and the tie of 2
  // against 2 also goes to the right.
  for (const Case& c : {Case{-1.0, 2.0, 1.0}, Case{-3.0, 2.0, 1.0 + 1e-10}, Case{-2.0, 2.0, 1.0 + 1e-10}}) {
    int status = 0;
    double x = 0.0;
    const double r = kestra::RCBRROOT(1.0, c.fa, 1.0 + 1e-10, c.fb, x, 0.0, 1e-8, state, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(r, c.expected);
  }
}

TEST(BrentSearchRootFinder, LinearFunctionFirstPointIsTheSecantRoot) {
  std::array<double, kestra::RCBRROOT_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  // f(x) = x - 0.75 on [0.5, 1]: the secant root is exactly 0.75.
  kestra::RCBRROOT(0.5, -0.25, 1.0, 0.25, x, 0.0, 1e-12, state, status);
  EXPECT_EQ(status, 1);
  // The secant step is 0.5 + 0.5 * 0.25 / (0.25 + 0.25) = 0.75, with every term exact in binary,
  // so exact comparison is sound.
  EXPECT_EQ(x, 0.75);
  // Here fx is exactly 0, which ends the search at the point just evaluated.
  const double r = kestra::RCBRROOT(0.5, -0.25, 1.0, 0.25, x, x - 0.75, 1e-12, state, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r, 0.75);
}

TEST(BrentSearchRootFinder, MinimiserRecordServesAfterItsSearch) {
  std::array<double, kestra::RCBRMIN_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  double fx = 0.0;
  do {
    kestra::RCBRMIN(0.0, 5.0, x, fx, 1e-6, state, status);
    fx = (x - 1.0) * (x - 1.0);
  } while (status != 0);
  const auto f = [](double t) { return std::cos(t) - t; };
  const double r = [&] {
    // Starting from status 0 makes the finder begin afresh, whatever the minimiser left in the
    // array and in fx.
    for (int s = 0;;) {
      // Taking the first elements of the fixed-size span compiles only if the root finder's state
      // is no larger than the minimiser's.
      const double out = kestra::RCBRROOT(0.0, f(0.0), 1.0, f(1.0), x, fx, 1e-12,
                                          std::span(state).first<kestra::RCBRROOT_STATE_SIZE>(), s);
      if (s == 0) return out;
      fx = f(x);
    }
  }();
  EXPECT_NEAR(r, 0.7390851332151607, 1e-12);
}
