// Sampling a function for its graphs: the even steps and the kept points,
// the quietening after the third failure (and the messages back on after
// it), and the argument list of the plot texts.
#include "app/displays/functions/function_sampling.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/displays/tests/displays_test_fixture.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

using FunctionSamplingTest = displaystest::DisplaysTest;

TEST_F(FunctionSamplingTest, CurveStepsEvenlyAndKeepsTheOtherArguments) {
  std::vector<double> args = {7.0, 1.0, -2.0};
  std::vector<bool> firsts;
  const FunctionValue value = [&](std::span<const double> a, bool first, double& v) {
    firsts.push_back(first);
    EXPECT_EQ(a[0], 7.0);
    EXPECT_EQ(a[2], -2.0);
    // Fails at 2, so that the kept points skip it.
    v = a[1] * a[1] + a[0];
    return a[1] != 2.0;
  };
  const FunctionSamples s = sampleCurve(args, 1, 3.0, 5, value);
  EXPECT_EQ(s.x, (std::vector<double>{1.0, 1.5, 2.5, 3.0}));
  EXPECT_EQ(s.y, (std::vector<double>{8.0, 9.25, 13.25, 16.0}));
  EXPECT_EQ(s.failures, 1);
  EXPECT_EQ(firsts, (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(args, (std::vector<double>{7.0, 1.0, -2.0}));
}

TEST_F(FunctionSamplingTest, GridRunsAbscissaOuterOrdinateInner) {
  std::vector<double> args = {0.0, 10.0, 5.0};
  const FunctionValue value = [](std::span<const double> a, bool, double& v) {
    v = a[0] * 100 + a[2];
    return true;
  };
  const FunctionSamples s = sampleGrid(args, 2, 6.0, 2, 0, 2.0, 3, value);
  EXPECT_EQ(s.x, (std::vector<double>{5, 5, 5, 6, 6, 6}));
  EXPECT_EQ(s.y, (std::vector<double>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(s.z, (std::vector<double>{5, 105, 205, 6, 106, 206}));
  EXPECT_EQ(args, (std::vector<double>{0.0, 10.0, 5.0}));
}

// The graph draws at a power of ten: values beyond the drawing library's
// single precision and missing-data marker are kept, whole; only values that
// are not numbers are failures.
TEST_F(FunctionSamplingTest, ValuesThatAreNotFiniteAreFailures) {
  std::vector<double> args = {0.0};
  const FunctionValue value = [](std::span<const double> a, bool, double& v) {
    const double values[] = {std::numeric_limits<double>::infinity(), 2.0e300,
                             std::numeric_limits<double>::quiet_NaN(), -1.0e-300, 1.0};
    v = values[static_cast<int>(a[0] * 4 + 0.5)];
    return true;
  };
  const FunctionSamples s = sampleCurve(args, 0, 1.0, 5, value);
  EXPECT_EQ(s.x, (std::vector<double>{0.25, 0.75, 1.0}));
  EXPECT_EQ(s.y, (std::vector<double>{2.0e300, -1.0e-300, 1.0}));
  EXPECT_EQ(s.failures, 2);
}

TEST_F(FunctionSamplingTest, ThirdFailureQuietensTheEvaluatorUntilTheEnd) {
  std::vector<double> args = {0.0, 0.0};
  const FunctionValue value = [](std::span<const double>, bool, double&) {
    MSGPUT("evaluator says no");
    MSGUSE(2);
    return false;
  };
  const FunctionSamples s = sampleGrid(args, 0, 1.0, 3, 1, 1.0, 3, value);
  EXPECT_TRUE(s.z.empty());
  EXPECT_EQ(s.failures, 9);
  MSGPUT("after the graph");
  MSGUSE(2);
  const std::string text = messages();
  // Two failures pass with their own messages, the third gives the notice,
  // and then the evaluator is silent until the sampling ends.
  std::size_t said = 0;
  for (std::size_t at = text.find("evaluator says no"); at != std::string::npos;
       at = text.find("evaluator says no", at + 1))
    ++said;
  EXPECT_EQ(said, 3U) << text;
  const std::size_t notice = text.find("Error messages from function evaluation");
  ASSERT_NE(notice, std::string::npos) << text;
  EXPECT_NE(text.find("temporarily disabled"), std::string::npos);
  EXPECT_EQ(text.find("evaluator says no", notice), std::string::npos) << text;
  EXPECT_NE(text.find("after the graph", notice), std::string::npos) << text;
}

std::vector<std::string> argumentNamesOf(int n) {
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) names.push_back("a" + std::to_string(k));
  return names;
}

TEST(FunctionPlotTextsTest, ListStopsAtTwelveLines) {
  struct Case {
    int nargs;
    int plotted;  // 0-based
    std::vector<std::string> expected;
  };
  auto line = [](std::string_view name, std::string_view value) {
    std::string t(26, ' ');
    t.replace(0, name.size(), name);
    t.replace(13, value.size(), value);
    return t;
  };
  auto padded = [](std::string t) { return t.resize(26, ' '), t; };
  std::vector<Case> cases;
  {
    // 15 arguments over the first: arguments 2 to 11, then four more.
    std::vector<std::string> e = {padded("Argument values")};
    for (int k = 2; k <= 11; ++k) e.push_back(line("a" + std::to_string(k), std::to_string(k * 10) + ".0"));
    e.push_back(padded("... (4 arguments)"));
    cases.push_back({15, 0, e});
  }
  {
    // 12 arguments over the last: the argument next in turn is not the
    // last, so the twelfth line counts it.
    std::vector<std::string> e = {padded("Argument values")};
    for (int k = 1; k <= 10; ++k) e.push_back(line("a" + std::to_string(k), std::to_string(k * 10) + ".0"));
    e.push_back(padded("... (1 arguments)"));
    cases.push_back({12, 11, e});
  }
  {
    // 12 arguments over the first: the last argument takes line 12.
    std::vector<std::string> e = {padded("Argument values")};
    for (int k = 2; k <= 12; ++k) e.push_back(line("a" + std::to_string(k), std::to_string(k * 10) + ".0"));
    cases.push_back({12, 0, e});
  }
  cases.push_back({3, 1, {padded("Argument values"), line("a1", "10.0"), line("a3", "30.0")}});
  for (const Case& c : cases) {
    std::vector<double> from;
    for (int k = 1; k <= c.nargs; ++k) from.push_back(10.0 * k);
    EXPECT_EQ(argumentTexts(argumentNamesOf(c.nargs), from, c.plotted), c.expected)
        << c.nargs << " arguments over " << c.plotted + 1;
  }
}

}  // namespace
}  // namespace kestra
