// The printed output of the printing SQP optimiser at print levels 1, 2 and 3,
// compared line by line with golden files worked out from the layout rules by
// tools/sqp_print_golden.py (which documents the iterates of each run).
#include "optimisers/sqp_printing.hpp"

#include "optimisers/tests/sqp_support.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestra {
namespace {

using namespace optimiser_tests;

NlpProblem runA() {
  NlpProblem p;
  p.name = "A";
  p.n = 2;
  p.m = 1;
  p.me = 1;
  p.x0 = {1.0, 0.0};
  p.xl = {-10.0, -10.0};
  p.xu = {10.0, 10.0};
  p.f = [](const Vec& x) { return x[0] * x[0] + x[1] * x[1]; };
  p.df = [](const Vec& x, Vec& d) { d = {2 * x[0], 2 * x[1]}; };
  p.g = [](const Vec& x, Vec& g) { g = {x[0] - 1}; };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d = {{1.0, 0.0}}; };
  return p;
}

NlpProblem runB() {
  NlpProblem p;
  p.name = "B";
  p.n = 2;
  p.x0 = {0.0, 0.0};
  p.xl = {-10.0, -10.0};
  p.xu = {10.0, 10.0};
  p.f = [](const Vec& x) { return 0.5 * ((x[0] - 1) * (x[0] - 1) + (x[1] - 2) * (x[1] - 2)); };
  p.df = [](const Vec& x, Vec& d) { d = {x[0] - 1, x[1] - 2}; };
  p.g = [](const Vec&, Vec& g) { g.clear(); };
  p.dg = [](const Vec&, std::vector<Vec>& d) { d.clear(); };
  return p;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OptimisersSqpOutput, PrintedOutputAtEachLevelMatchesTheGoldenFiles) {
  for (int level : {1, 2, 3}) {
    SCOPED_TRACE(::testing::Message() << "IPRINT " << level);
    std::string printed;
    DebugLineWriter writer = [&](std::string_view line) {
      printed += line;
      printed += "|\n";
    };
    for (const char* run : {"A", "B", "C"}) {
      printed += std::string("#### run ") + run + "|\n";
      NlpProblem p = std::string(run) == "A" ? runA() : runB();
      SqpSetup s = sqpSetup(p);
      int ifail = 0;
      double f = 0.0;
      std::span<double> wa(s.wa);
      if (std::string(run) == "C") wa = wa.subspan(0, static_cast<std::size_t>(sqpWaLength(0, 2, 1) - 1));
      SQPENT(sqpSingleEventInstance(problemCallback(p), writer), s.m, s.me, s.mmax, s.n, s.nmax, s.mnn2, s.x,
             f, s.g, s.df, s.dg, s.u, s.xl, s.xu, s.c, s.d, 1e-10, -1.0, 10, 20, level, 0, ifail, wa, s.kwa,
             s.active(), true, true);
      EXPECT_EQ(ifail, std::string(run) == "C" ? 5 : 0) << run;
    }
    std::string golden = readFile(testsupport::dataFile("sqp_print_level_" + std::to_string(level) + ".txt"));
    ASSERT_FALSE(golden.empty());
    std::istringstream want(golden);
    std::istringstream got(printed);
    std::string w;
    std::string g;
    int line = 0;
    while (std::getline(want, w)) {
      ++line;
      ASSERT_TRUE(static_cast<bool>(std::getline(got, g))) << "output ends before golden line " << line;
      EXPECT_EQ(g, w) << "line " << line;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(got, g))) << "output goes on after the golden file: " << g;
  }
}

// Without a writer the lines go to the message layer (unit 6 by default).
TEST(OptimisersSqpOutput, DefaultWriterUsesTheMessageLayer) {
  NlpProblem p = runB();
  SqpSetup s = sqpSetup(p);
  ::testing::internal::CaptureStdout();
  double f = 0.0;
  runSqp(sqpSingleEventInstance(problemCallback(p)), s, f, 1e-10, 10, 20, 1, true);
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("START OF THE SEQUENTIAL QUADRATIC PROGRAMMING ALGORITHM"), std::string::npos);
  EXPECT_NE(out.find("NUMBER OF QL-CALLS:    NQL   =   2"), std::string::npos);
}

// The Lagrangian gradient counts an upper bound's multiplier with the sign of
// its normal -e_i: at a solution on the upper bounds the printed norm of the
// Lagrangian gradient (NLG) is zero, not twice the multipliers.
TEST(OptimisersSqpOutput, LagrangianGradientVanishesOnActiveUpperBounds) {
  NlpProblem p = runB();
  p.xu = {0.5, 1.0};  // the unconstrained minimum (1, 2) lies beyond both upper bounds
  p.x0 = {0.5, 1.0};
  SqpSetup s = sqpSetup(p);
  std::vector<std::string> lines;
  double f = 0.0;
  int ifail =
      runSqp(sqpSingleEventInstance(problemCallback(p), [&](std::string_view t) { lines.emplace_back(t); }),
             s, f, 1e-10, 10, 20, 3, true);
  EXPECT_EQ(ifail, 0);
  EXPECT_NEAR(s.u[static_cast<std::size_t>(p.m + p.n)], 0.5, 1e-12);  // upper-bound multipliers (1-0.5, 2-1)
  EXPECT_NEAR(s.u[static_cast<std::size_t>(p.m + p.n + 1)], 1.0, 1e-12);
  std::string nlg;
  for (const std::string& l : lines)
    if (l.find("NLG =") != std::string::npos) nlg = l;
  EXPECT_EQ(nlg, "        NORM OF LAGRANGIAN GRADIENT:                     NLG =   0.0000E+00");
}

}  // namespace
}  // namespace kestra
