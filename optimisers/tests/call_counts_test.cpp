// Call counts of the two SQP optimisers on the test problems beside those of
// SciPy's SLSQP (data/slsqp_reference.txt, written by slsqp_reference.py), as
// a table in the test output. Speed is not asserted; the table only has to
// cover every problem, and SLSQP's optima, where it converged, must agree
// with the published ones (a check of the reference file itself).
#include "optimisers/tests/nlpql_support.hpp"
#include "optimisers/tests/sqp_support.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kestra {
namespace {

using namespace optimiser_tests;

struct Slsqp {
  int nit = 0, nfev = 0, njev = 0;
  double f = 0.0;
  bool success = false;
};

std::map<std::string, Slsqp> readSlsqp() {
  std::map<std::string, Slsqp> table;
  std::ifstream in(testsupport::dataFile("slsqp_reference.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream s(line);
    std::string name, field;
    std::getline(s, name, ';');
    Slsqp r;
    std::getline(s, field, ';');
    r.nit = std::stoi(field);
    std::getline(s, field, ';');
    r.nfev = std::stoi(field);
    std::getline(s, field, ';');
    r.njev = std::stoi(field);
    std::getline(s, field, ';');
    r.f = std::stod(field);
    std::getline(s, field, ';');
    r.success = field == "1";
    table[name] = r;
  }
  return table;
}

TEST(OptimisersCallCounts, TableBesideScipySlsqp) {
  auto slsqp = readSlsqp();
  std::printf("%-16s | %-15s | %-15s | %-20s\n", "", "NLPQLRC", "printing SQP", "SciPy SLSQP");
  std::printf("%-16s | %4s %5s %4s | %4s %5s %4s | %4s %5s %4s %4s\n", "problem", "it", "f", "grad", "it",
              "f", "grad", "it", "f", "grad", "ok");
  for (const NlpProblem& p : nlpProblems()) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(slsqp.count(p.name), 1u);
    const Slsqp& s = slsqp[p.name];
    if (s.success) {
      EXPECT_NEAR(s.f, p.fstar, 1e-6 * (1.0 + std::fabs(p.fstar)));
    }
    NlpqlRun run = makeRun(p);
    Counts c = drive(p, run);
    EXPECT_EQ(run.RESCOD, 0);
    SqpSetup q = sqpSetup(p);
    double f = 0.0;
    EXPECT_EQ(runSqp(sqpSingleEventInstance(problemCallback(p), [](std::string_view) {}), q, f, 1e-10, 10,
                     100, 0, true),
              0);
    std::printf("%-16s | %4d %5d %4d | %4d %5d %4d | %4d %5d %4d %4s\n", p.name.c_str(), run.ITER, c.values,
                c.gradients, q.kwa[2], q.kwa[0], q.kwa[1], s.nit, s.nfev, s.njev, s.success ? "yes" : "no");
  }
}

}  // namespace
}  // namespace kestra
