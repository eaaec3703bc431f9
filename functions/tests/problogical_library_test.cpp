// The Prob-Logical sublibrary and the correlated OR gate: gate values
// against mpmath, probability gates against closed forms, every declared
// derivative against central differences at random points, the argument
// checks with their texts, and the one-factor integral against mpmath
// quadrature.
#include "functions/sublibraries/problogical_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "functions/sublibraries/correlated_or_gate.hpp"
#include "functions/tests/library_harness.hpp"
#include "functions/tests/library_reference.hpp"

namespace kestra {
namespace {

using libtest::ask;
using libtest::kUntouched;
using libtest::Probe;

constexpr int PL = SUBL_PROBLOGICAL;

TEST(ProbLogicalLibrary, Headers) {
  EXPECT_EQ(ask(PL, "SUBLNAME", 0).text, "Prob-Logical");
  EXPECT_EQ(ask(PL, "SUBLDESC", 0).text, "Probability functions for logical systems");
  EXPECT_EQ(ask(PL, "SUBLNFUNC", 0).ians, 19);
  const Probe bad = ask(PL, "FUNCNAME", 20);
  EXPECT_EQ(bad.flags[0], 1);
  EXPECT_EQ(bad.text, "PBLGLB called with illegal function number:           20");
  struct Row {
    int f;
    const char* name;
    int narg;
    int grad;
  };
  const Row rows[] = {{1, "Prob-NOT", 1, 2},   {2, "Prob-AND", 0, 1},      {5, "Prob-EQV", 0, 1},
                      {6, "EqProb-AND", 2, 1}, {9, "EqProb-EQV", 2, 1},    {10, "RelIn-NOT", 1, 2},
                      {14, "RelIn-EQV", 0, 1}, {17, "EqRelIn-NEQV", 2, 1}, {19, "EqRelInR-OR", 3, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(ask(PL, "FUNCNAME", r.f).text, r.name);
    EXPECT_EQ(ask(PL, "FUNCNARG", r.f).ians, r.narg) << r.name;
    EXPECT_EQ(ask(PL, "FUNCGRAD", r.f).ians, r.grad) << r.name;
    EXPECT_EQ(ask(PL, "FUNCTYPE", r.f).text, "DUMMY");
    EXPECT_EQ(ask(PL, "FUNCNCOORD", r.f).ians, 1);
  }
  EXPECT_EQ(ask(PL, "FUNCDESC", 19).text, "OR gate: B =");
  struct Arg {
    int f;
    int k;
    const char* name;
    const char* desc;
  };
  const Arg args[] = {{1, 4, "Probability", "Probability of event"},
                      {3, 3, "Prob-3", "Probability of event no. 3"},
                      {7, 1, "N-Events", "Number of independent events"},
                      {7, 2, "Probability", "Probability of each event"},
                      {10, 2, "RelIn", "Reliability index of event"},
                      {12, 11, "RelIn-11", "Reliability index of event no. 11"},
                      {16, 1, "N", "Number of events"},
                      {19, 2, "RelIn", "Reliability index of each event"},
                      {19, 3, "Correlation", ""},
                      {8, 3, "", ""}};
  for (const Arg& a : args) {
    EXPECT_EQ(ask(PL, "ARGNAME", a.f, {}, {a.k}).text, a.name) << a.f << " " << a.k;
    EXPECT_EQ(ask(PL, "ARGDESC", a.f, {}, {a.k}).text, a.desc) << a.f << " " << a.k;
  }
}

TEST(ProbLogicalLibrary, IndexGatesAgainstMpmath) {
  for (const libtest::GateReference& r : libtest::kGateReference) {
    const std::vector<double> x(r.x.begin(), r.x.begin() + r.narg);
    EXPECT_NEAR(libtest::value(PL, r.f, x), r.value, 1e-11 * (1 + std::fabs(r.value))) << r.f << " " << x[0];
  }
  EXPECT_NEAR(libtest::value(PL, 12, {2, 2}), 1.6955803020245467, 1e-13);
  EXPECT_NEAR(libtest::value(PL, 11, {2, 2}), 3.2807984075769489, 1e-13);
  EXPECT_NEAR(libtest::value(PL, 17, {3, 1}), 0.2521791594245489, 1e-13);
  EXPECT_NEAR(libtest::value(PL, 12, {1.5}), 1.5, 1e-14);
  EXPECT_EQ(libtest::value(PL, 10, {1.5}), -1.5);
}

TEST(ProbLogicalLibrary, ProbabilityGatesAgainstClosedForms) {
  const std::vector<double> p = {0.2, 0.5, 0.9};
  const double all = 0.2 * 0.5 * 0.9;
  const double none = 0.8 * 0.5 * 0.1;
  EXPECT_NEAR(libtest::value(PL, 1, {0.3}), 0.7, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 2, p), all, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 3, p), 1 - none, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 4, p), 1 - none - all, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 5, p), none + all, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 7, {3, 0.1}), 0.271, 1e-15);
  EXPECT_NEAR(ask(PL, "DFUNC", 7, {3, 0.1}, {2}).d1[0], 2.43, 1e-14);
  EXPECT_NEAR(libtest::value(PL, 6, {2.5, 0.4}), std::pow(0.4, 2.5), 1e-15);
  EXPECT_NEAR(libtest::value(PL, 9, {2, 0.3}), 0.09 + 0.49, 1e-15);
  EXPECT_NEAR(libtest::value(PL, 8, {2, 0.3}), 1 - 0.09 - 0.49, 1e-15);
  EXPECT_EQ(libtest::value(PL, 7, {3, 0.0}), 0.0);
  // Empty products are 1; an index gate of no event is refused.
  EXPECT_EQ(libtest::value(PL, 2, {}), 1.0);
  EXPECT_EQ(libtest::value(PL, 3, {}), 0.0);
  EXPECT_EQ(ask(PL, "FUNCVAL", 12, {}).flags[0], 1);
}

TEST(ProbLogicalLibrary, DerivativesAgainstCentralDifferences) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> prob(0.05, 0.95);
  std::uniform_real_distribution<double> index(-3, 3);
  std::uniform_real_distribution<double> count(2.1, 6);
  for (int round = 0; round < 6; ++round) {
    libtest::checkDerivatives(PL, 1, {prob(rng)});
    for (int f = 2; f <= 5; ++f) libtest::checkDerivatives(PL, f, {prob(rng), prob(rng), prob(rng)});
    for (int f = 6; f <= 9; ++f) libtest::checkDerivatives(PL, f, {count(rng), prob(rng)});
    libtest::checkDerivatives(PL, 10, {index(rng)});
    for (int f = 11; f <= 14; ++f)
      libtest::checkDerivatives(PL, f, {index(rng), index(rng), index(rng)}, 1e-6);
    for (int f = 15; f <= 18; ++f) libtest::checkDerivatives(PL, f, {count(rng), index(rng)}, 1e-6);
  }
  // Far tails stay finite and keep their derivatives.
  libtest::checkDerivatives(PL, 12, {9, 10}, 1e-5);
  libtest::checkDerivatives(PL, 11, {-6, -7}, 1e-5);
  libtest::checkDerivatives(PL, 16, {100, 5}, 1e-5);
  // The second derivative of the two NOT gates is 0 in the first element.
  const Probe p = ask(PL, "D2FUNC", 10, {1.5});
  EXPECT_EQ(p.d2[0], 0);
  EXPECT_EQ(ask(PL, "DFUNC", 10, {1.5}).d1[0], -1);
  // Argument numbers a function does not have leave their elements.
  const Probe q = ask(PL, "DFUNC", 16, {3, 1}, {2, 3});
  EXPECT_EQ(q.d1[1], kUntouched);
}

TEST(ProbLogicalLibrary, EquivalenceGatesAreNegativesOfEachOther) {
  const std::vector<double> b = {0.7, -1.1, 2.4};
  EXPECT_NEAR(libtest::value(PL, 13, b), -libtest::value(PL, 14, b), 1e-14);
  const Probe n = ask(PL, "DFUNC", 13, b, {1, 2, 3});
  const Probe e = ask(PL, "DFUNC", 14, b, {1, 2, 3});
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(n.d1[i], -e.d1[i], 1e-14);
}

struct Refusal {
  int f;
  const char* code;
  std::vector<double> x;
  const char* text;
};

TEST(ProbLogicalLibrary, ArgumentChecks) {
  const Refusal rows[] = {
      {7, "DFUNC", {3, 0}, "EqProb-OR:Illegal probability value for differentiation: 0.0"},
      {7, "FUNCVAL", {3, 1.5}, "EqProb-OR:Illegal probability value: 1.5"},
      {7, "FUNCVAL", {0, 0.5}, "EqProb-OR:Number of events must be positive: 0.0"},
      {2, "FUNCVAL", {0.5, 1.5, 0.2}, "Prob-AND:Illegal probability value (2): 1.5"},
      {3, "DFUNC", {0.5, 0.2, -0.1}, "Prob-OR:Illegal probability value (3): -0.1"},
      {1, "FUNCVAL", {2}, "Prob-NOT:Illegal probability value (1): 2.0"},
      {9, "FUNCVAL", {1, 0.5}, "EqProb-EQV:Number of events must be greater than 1: 1.0"},
      {18, "FUNCVAL", {1, 0.5}, "EqRelIn-EQV:Number of events must be greater than 1: 1.0"},
      {16, "DFUNC", {-2, 0.5}, "EqRelIn-OR:Number of events must be positive: -2.0"},
      {19, "FUNCVAL", {0, 2, 0.5}, "EqRelInR-OR:Number of events must be positive: 0.0"},
      {19, "FUNCVAL", {3, 2, 1.5}, "EqRelInR-OR:Correlation outside valid range [-1,1]: 1.5"},
      {19, "FUNCVAL", {3, 2, -0.25}, "EqRelInR-OR:Negative correlation is not supported: -0.25"},
  };
  for (const Refusal& r : rows) {
    const Probe p = ask(PL, r.code, r.f, r.x, {1, 2});
    EXPECT_EQ(p.flags[0], 1) << r.text;
    EXPECT_EQ(p.text, r.text);
    EXPECT_EQ(p.values[0], kUntouched) << r.text;
    EXPECT_EQ(p.d1[0], kUntouched) << r.text;
  }
  // N = 2 is computed where N = 1 is refused.
  EXPECT_EQ(ask(PL, "FUNCVAL", 9, {2, 0.5}).flags[0], 0);
  EXPECT_EQ(ask(PL, "FUNCVAL", 18, {2, 0.5}).flags[0], 0);
  // The index gates accept any real index.
  EXPECT_EQ(ask(PL, "FUNCVAL", 13, {40, -40}).flags[0], 0);
}

TEST(ProbLogicalLibrary, CorrelatedOrGateAgainstMpmathQuadrature) {
  for (const libtest::CorrelatedReference& r : libtest::kCorrelatedReference) {
    double F = 0;
    PLCORO(r.n, r.b, r.rho, F);
    EXPECT_NEAR(F, r.index, 1e-8) << r.n << " " << r.b << " " << r.rho;
    EXPECT_NEAR(libtest::value(PL, 19, {r.n, r.b, r.rho}), r.index, 1e-8);
  }
  double F = 0;
  PLCORO(10, 3, 1, F);
  EXPECT_EQ(F, 3.0);
  PLCORO(10, 3, 0, F);
  EXPECT_NEAR(F, libtest::value(PL, 16, {10, 3}), 1e-14);
  // The index rises with the correlation from the independent value to B.
  double last = F;
  for (double rho : {0.1, 0.3, 0.5, 0.7, 0.9, 0.99}) {
    PLCORO(10, 3, rho, F);
    EXPECT_GT(F, last) << rho;
    EXPECT_LT(F, 3.0) << rho;
    last = F;
  }
  for (double rho : {0.0, 0.2, 0.6, 0.9}) {
    PLCORO(1, 1.7, rho, F);
    EXPECT_NEAR(F, 1.7, 1e-8) << rho;
  }
}

TEST(ProbLogicalLibrary, RootFinderAndIntegrator) {
  const PLCREC rec;
  const PlcFunction cubic = [](double u, const PLCREC&) { return u * u * u - 2 * u - 5; };
  EXPECT_NEAR(PLZERO(2, 3, cubic, 1e-12, rec), 2.0945514815423265, 1e-11);
  double err = 1;
  const PlcFunction gauss = [](double u, const PLCREC&) { return std::exp(-u * u); };
  EXPECT_NEAR(PLROMB(0, 1, 1e-12, 12, err, gauss, rec), 0.74682413281242702, 1e-12);
  EXPECT_LE(err, 1e-10);
  const PlcFunction poly = [](double u, const PLCREC&) { return u * u * u; };
  EXPECT_NEAR(PLROMB(0, 2, 1e-10, 12, err, poly, rec), 4.0, 1e-13);
}

}  // namespace
}  // namespace kestra
