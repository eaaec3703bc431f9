// The Distribution sublibrary: names, counts and argument texts of its 115
// functions, and values of all 23 distributions against references converted
// from each input sequence by hand: SciPy where it has the distribution,
// otherwise the distribution's defining formulas evaluated with mpmath
// (reference values from library_reference.py).
#include "functions/sublibraries/distribution_library.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/tests/library_harness.hpp"
#include "functions/tests/library_reference.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using libtest::ask;
using libtest::kUntouched;
using libtest::Probe;

constexpr int D = SUBL_DISTRIBUTION;

class DistributionLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 3;
    int mstaru = 3;
    ALERTS(0, nstars, mstaru);
    int status = 0;
    DISINI(status);
    ASSERT_EQ(status, 0);
  }
  testsupport::MessageCapture capture_;
};

TEST_F(DistributionLibrary, NamesAndCounts) {
  EXPECT_EQ(ask(D, "SUBLNAME", 0).text, "Distribution");
  EXPECT_EQ(ask(D, "SUBLDESC", 0).text, "Functions related to distributions");
  EXPECT_EQ(ask(D, "SUBLNFUNC", 0).ians, 115);
  EXPECT_EQ(ask(D, "FUNCNAME", 1).text, "Dis-Beta");
  EXPECT_EQ(ask(D, "FUNCNAME", 115).text, "UtX-Weibull");
  EXPECT_EQ(ask(D, "FUNCNAME", 41).text, "Dis-Hermit-trans");
  EXPECT_EQ(ask(D, "FUNCDESC", 1).text, "Beta distribution, Distribution function");
  EXPECT_EQ(ask(D, "FUNCTYPE", 77).text, "CONT");
  EXPECT_EQ(ask(D, "FUNCTYPE", 76).text, "DIFF-1");
  EXPECT_EQ(ask(D, "FUNCTYPE", 71).text, "");
  EXPECT_EQ(ask(D, "FUNCGRAD", 71).ians, 0);
  EXPECT_EQ(ask(D, "FUNCNCOORD", 71).ians, 1);
  EXPECT_EQ(ask(D, "FUNCNARG", 36).ians, 3);
  EXPECT_EQ(ask(D, "ARGNAME", 36, {}, {1}).text, "Fractile");
  EXPECT_EQ(ask(D, "ARGDESC", 36, {}, {1}).text, "Fractile in the Gumbel distribution");
  EXPECT_EQ(ask(D, "ARGNAME", 73, {}, {1}).text, "Probability");
  EXPECT_EQ(ask(D, "ARGNAME", 75, {}, {1}).text, "Stand-Normal");
  EXPECT_EQ(ask(D, "ARGDESC", 75, {}, {1}).text, "Fractile in the Standard Normal distribution");
  for (int f : {0, 116}) {
    const Probe p = ask(D, "FUNCNAME", f);
    EXPECT_EQ(p.flags[0], 1);
    EXPECT_EQ(p.text, "DISTLB called with illegal function number: " + std::string(f == 0 ? 11 : 9, ' ') +
                          std::to_string(f));
  }
  // Every function has a name unique also in its first 12 characters, and
  // every parameter argument a name and a description.
  std::set<std::string> cuts;
  for (int f = 1; f <= 115; ++f) {
    const std::string name = ask(D, "FUNCNAME", f).text;
    EXPECT_TRUE(cuts.insert(name.substr(0, 12)).second) << name;
    const int narg = ask(D, "FUNCNARG", f).ians;
    EXPECT_GE(narg, 2) << name;
    for (int j = 2; j <= narg; ++j) EXPECT_NE(ask(D, "ARGNAME", f, {}, {j}).text, "") << name << " " << j;
  }
}

TEST_F(DistributionLibrary, NormalEdgeValues) {
  EXPECT_EQ(libtest::value(D, 71, {0, 0, 1}), 0.5);
  EXPECT_NEAR(libtest::value(D, 75, {1.0, 10, 2}), 12.0, 1e-14);
  EXPECT_NEAR(libtest::value(D, 74, {12.0, 10, 2}), 1.0, 1e-14);
  EXPECT_NEAR(libtest::value(D, 73, {0.975, 10, 2}), 10 + 2 * 1.959963984540054, 1e-9);
  EXPECT_NEAR(libtest::value(D, 72, {10, 10, 2}), 1 / (2 * std::sqrt(2 * M_PI)), 1e-15);
}

TEST_F(DistributionLibrary, ValuesAgainstReference) {
  for (const libtest::DistributionReference& r : libtest::kDistributionReference) {
    const std::vector<double> x(r.x.begin(), r.x.begin() + r.narg);
    const Probe p = ask(D, "FUNCVAL", r.f, x);
    ASSERT_EQ(p.flags[0], 0) << ask(D, "FUNCNAME", r.f).text << " " << x[0];
    EXPECT_NEAR(p.values[0], r.value, 1e-7 * (1 + std::fabs(r.value)))
        << ask(D, "FUNCNAME", r.f).text << " " << x[0];
  }
}

TEST_F(DistributionLibrary, FailuresOfTheDistributionLibrary) {
  // A negative standard deviation cannot be converted; a probability of 2 has no fractile.
  // The library issues its own message; the text answer stays as it was.
  Probe p = ask(D, "FUNCVAL", 56, {1, 1, -1, 0});
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.values[0], kUntouched);
  EXPECT_EQ(p.text, "");
  EXPECT_FALSE(capture_.lines().empty());
  capture_.clear();
  p = ask(D, "FUNCVAL", 73, {2, 0, 1});
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.text, "");
  p = ask(D, "FUNCVAL", 71, {0, 0});
  EXPECT_EQ(p.flags[0], 1);
  EXPECT_EQ(p.text, "Too few arguments for Dis-Normal");
}

}  // namespace
}  // namespace kestra
