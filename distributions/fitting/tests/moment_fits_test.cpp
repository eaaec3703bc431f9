// The moment fits: from the mean and standard deviation of a law of SciPy
// with known parameters (data/moment_references.inc, written by
// tools/gen_moment_references.py) each fit gives back that law's parameters,
// so the law it fits has the sample's moments; the refusals and warnings with
// their texts; the closed-form cases of the fits' description.
#include "distributions/fitting/moment_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/moment_references.inc"

using testing_support::allLines;
using testing_support::registryNumber;

// Checks the moment fits by handing them exact moments and comparing the parameters they return.
// Stats carries the sample statistics, momentFits maps a short name to a wrapper that passes on
// just the ones its routine takes, and fit looks up the routine and the sequence number and
// returns the status. One test goes through the reference laws, one through cases that can be
// worked by hand, and one through refusals and warnings, whose text spokenMoments assembles from
// the issued lines. Those lines accumulate, so a test that reads them clears them before the call.
struct Stats {
  double m = 0.0, s = 0.0, skew = 0.0, kurt = 0.0, xmin = 0.0, xmax = 0.0;
};

using MomentFit = std::function<void(int, const Stats&, std::span<double>, int&)>;

// Gives routines with different argument lists one signature, so that the tables below can name
// them by text. NORFT3 takes only mean and standard deviation, HERFT3 adds skewness and kurtosis,
// TRIFT3 both extremes, GGAFT3 skewness and the minimum. The map is built on the first call and
// shared afterwards.
const std::map<std::string, MomentFit>& momentFits() {
  static const std::map<std::string, MomentFit> fits = {
      {"NOR", [](int q, const Stats& t, std::span<double> p, int& st) { NORFT3(q, t.m, t.s, p, st); }},
      {"GUM", [](int q, const Stats& t, std::span<double> p, int& st) { GUMFT3(q, t.m, t.s, p, st); }},
      {"STU", [](int q, const Stats& t, std::span<double> p, int& st) { STUFT3(q, t.m, t.s, p, st); }},
      {"HER", [](int q, const Stats& t, std::span<double> p,
                 int& st) { HERFT3(q, t.m, t.s, t.skew, t.kurt, p, st); }},
      {"OVA", [](int q, const Stats& t, std::span<double> p,
                 int& st) { OVAFT3(q, t.m, t.s, t.xmin, t.xmax, p, st); }},
      {"TRI", [](int q, const Stats& t, std::span<double> p,
                 int& st) { TRIFT3(q, t.m, t.s, t.xmin, t.xmax, p, st); }},
      {"BET", [](int q, const Stats& t, std::span<double> p,
                 int& st) { BETFT3(q, t.m, t.s, t.xmin, t.xmax, p, st); }},
      {"GGA", [](int q, const Stats& t, std::span<double> p,
                 int& st) { GGAFT3(q, t.m, t.s, t.skew, t.xmin, p, st); }},
      {"WBL",
       [](int q, const Stats& t, std::span<double> p, int& st) { WBLFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"RAY",
       [](int q, const Stats& t, std::span<double> p, int& st) { RAYFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"PAR",
       [](int q, const Stats& t, std::span<double> p, int& st) { PARFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"ONS",
       [](int q, const Stats& t, std::span<double> p, int& st) { ONSFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"MAX",
       [](int q, const Stats& t, std::span<double> p, int& st) { MAXFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"LGN",
       [](int q, const Stats& t, std::span<double> p, int& st) { LGNFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"IGA",
       [](int q, const Stats& t, std::span<double> p, int& st) { IGAFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"GAM",
       [](int q, const Stats& t, std::span<double> p, int& st) { GAMFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"EXP",
       [](int q, const Stats& t, std::span<double> p, int& st) { EXPFT3(q, t.m, t.s, t.xmin, p, st); }},
      {"CHI",
       [](int q, const Stats& t, std::span<double> p, int& st) { CHIFT3(q, t.m, t.s, t.xmin, p, st); }},
  };
  return fits;
}

// Runs a fit; the bounds in par come in as given and every other entry as NaN,
// so that a position the fit should write and does not is seen.
int fit(const std::string& routine, const std::string& sequence, const Stats& t, std::vector<double>& par) {
  // No fit is expected to return this value, so a routine that forgets to set its status is
  // noticed.
  int status = -99;
  // Uses at() because the map is constant and because a mistyped routine name then throws instead
  // of calling an empty function.
  momentFits().at(routine)(registryNumber("INPSEQ", sequence), t, par, status);
  return status;
}

// The message's lines joined, runs of blanks made one.
std::string spokenMoments() {
  std::string out;
  for (const auto& line : allLines()) {
    for (const char c : (out.empty() ? "" : " ") + line) {
      // Drops a blank if the text already ends in one, across line ends too: the lines "a  b" and
      // " c" give "a b c". The expected texts thus don't depend on padding or on where a message
      // was wrapped.
      if (c == ' ' && !out.empty() && out.back() == ' ') continue;
      out += c;
    }
  }
  return out;
}

class MomentFitsTest : public testing_support::RegistryTest {};

// A round trip: the moments of a law with known parameters go in and the same parameters have to
// come out, without any message.
TEST_F(MomentFitsTest, EachFitGivesBackTheLawWhoseMomentsItWasGiven) {
  // The bounds of each sequence: positions that the fit reads and keeps.
  const std::map<std::string, std::vector<int>> boundPositions = {
      {"Rate-Low", {1}},     {"Mean-Low", {1}},        {"DoF-Low", {1}},         {"Theta-Low", {1}},
      {"Sigma-Low", {1}},    {"Alp-Beta-Low", {2}},    {"Delt-Bet-Low", {2}},    {"Mean-StD-Low", {2}},
      {"Mean-CoV-Low", {2}}, {"Sigma-Mu-Low", {2}},    {"Ksi-Lamb-Low", {2}},    {"K-Lambda-Low", {2}},
      {"Sig-KsiP-Low", {2}}, {"Low-MostL-Up", {0, 2}}, {"Low-Mean-Upp", {0, 2}}, {"R-T-Lim", {2, 3}},
      {"R-S-Lim", {2, 3}},   {"Mean-StD-Lim", {2, 3}},
  };
  for (const MomentReference& r : kMomentReferences) {
    // NaN fails every comparison, so a position the fit leaves unwritten, or a result computed
    // from an entry it should not read, shows up in the check below.
    std::vector<double> par(r.par.size(), std::nan(""));
    const auto bounds = boundPositions.find(r.sequence);
    if (bounds != boundPositions.end()) {
      // Positions count from 0 here. For Low-MostL-Up the entries 0 and 2 are supplied and only
      // the middle one is left to the fit. A sequence missing from the table starts with NaN
      // throughout.
      for (const int k : bounds->second)
        par[static_cast<std::size_t>(k)] = r.par[static_cast<std::size_t>(k)];
    }
    testing_support::issued().clear();
    // The values are matched to the members of Stats by order alone; all are doubles, so a swap
    // would compile without complaint.
    ASSERT_EQ(fit(r.routine, r.sequence, {r.m, r.s, r.skew, r.kurt, r.xmin, r.xmax}, par), 0)
        << r.routine << " " << r.sequence << ": " << spokenMoments();
    EXPECT_TRUE(testing_support::issued().empty()) << spokenMoments();
    // The Weibull's shape comes from the library's iteration on the ratio of
    // gamma functions; every other fit is a closed form.
    const double tol = std::string(r.routine) == "WBL" ? 1e-9 : 1e-10;
    for (std::size_t k = 0; k < par.size(); ++k) {
      // The tolerance is relative and becomes 0 for a reference value of 0, such as a zero bound
      // or mean, which must then be met exactly.
      EXPECT_NEAR(par[k], r.par[k], tol * std::abs(r.par[k]))
          << r.routine << " " << r.sequence << " position " << k + 1;
    }
  }
}

TEST_F(MomentFitsTest, ClosedFormCases) {
  struct Case {
    const char* routine;
    const char* sequence;
    Stats stats;
    // Entries of 7 that differ in the result are placeholders the fit has to overwrite; bounds
    // appear with the same value on both sides.
    std::vector<double> in, out;
  };
  // The results can be checked by hand. Triangle: the mean 4 is (0 + c + 10) / 3, so c = 2. Beta
  // with limits 0 and 1: 1.5 / 3 gives the mean 0.5, and 0.25 / (3 + 1) = 0.0625 is 0.25 squared.
  // Pareto: (1 - 0.6 * 0.6) / 2 = 0.32 and 0.6 * (1 - 0.32) = 0.408. Student: the variance 4 is v
  // / (v - 2), so v = 8/3. Gamma: the mean lies 2 above the bound, so 2 * 2 / 1 = 4 and 2 / 1 = 2.
  const Case cases[] = {
      {"TRI", "Low-MostL-Up", {4.0, 1.0, 0, 0, 1.0, 9.0}, {0.0, 7.0, 10.0}, {0.0, 2.0, 10.0}},
      {"TRI", "Low-Mean-Upp", {4.0, 1.0, 0, 0, 1.0, 9.0}, {0.0, 7.0, 10.0}, {0.0, 4.0, 10.0}},
      {"BET", "Low-MostL-Up", {4.0, 1.0, 0, 0, 1.0, 9.0}, {0.0, 7.0, 10.0}, {0.0, 3.5, 10.0}},
      {"BET", "R-T-Lim", {0.5, 0.25, 0, 0, 0.1, 0.9}, {7.0, 7.0, 0.0, 1.0}, {1.5, 3.0, 0.0, 1.0}},
      {"PAR", "Sig-KsiP-Low", {0.6, 1.0, 0, 0, 0.1, 9.0}, {7.0, 7.0, 0.0}, {0.408, 0.32, 0.0}},
      {"STU", "DoF-Mean", {0.0, 2.0, 0, 0, -9.0, 9.0}, {7.0, 7.0}, {8.0 / 3.0, 0.0}},
      {"GAM", "K-Lambda-Low", {3.0, 1.0, 0, 0, 1.5, 9.0}, {7.0, 7.0, 1.0}, {4.0, 2.0, 1.0}},
      {"OVA", "Mean-Scale", {0.0, 1.0, 0, 0, -1.5, 1.5}, {7.0, 7.0}, {0.0, 2.0}},
      {"HER", "Central-Mom", {1.0, 2.0, 0.5, 3.5, -9.0, 9.0}, {7, 7, 7, 7}, {1.0, 2.0, 0.5, 3.5}},
      // The Gen-Gamma keeps what it was given.
      {"GGA", "Al-B-C-Low", {3.0, 1.0, 0.5, 0, 1.5, 9.0}, {1.0, 2.0, 3.0, 1.0}, {1.0, 2.0, 3.0, 1.0}},
      // A sequence a fit does not serve is left as it is.
      {"EXP", "Mean-StD", {3.0, 1.0, 0, 0, 1.5, 9.0}, {7.0, 1.0}, {7.0, 1.0}},
  };
  for (const auto& c : cases) {
    std::vector<double> par = c.in;
    ASSERT_EQ(fit(c.routine, c.sequence, c.stats, par), 0) << c.routine << " " << c.sequence;
    for (std::size_t k = 0; k < par.size(); ++k)
      EXPECT_NEAR(par[k], c.out[k], 1e-14) << c.routine << " " << k + 1;
  }
  // Exact half-normal moments with Sigma 1 above Low 0 give Sigma 1, which
  // takes the standard deviation sqrt(1 - 2/pi) of the half-normal.
  std::vector<double> par{7.0, 0.0};
  // About 0.798 and 0.603. Their squares, 2/pi and 1 - 2/pi, add up to 1, the square of Sigma,
  // because the bound is 0.
  const double m = std::sqrt(2.0 / std::numbers::pi), s = std::sqrt(1.0 - 2.0 / std::numbers::pi);
  ASSERT_EQ(fit("ONS", "Sigma-Low", {m, s, 0, 0, 0.1, 3.0}, par), 0);
  EXPECT_NEAR(par[0], 1.0, 1e-15);
}

TEST_F(MomentFitsTest, RefusalsAndWarningsHaveTheirTexts) {
  struct Case {
    const char* routine;
    const char* sequence;
    Stats stats;
    std::vector<double> in;
    // Separates the two kinds of message: a refusal has status 1, a warning comes with status 0
    // and a completed fit.
    int status;
    const char* text;
  };
  // Several rows sit exactly on a limit to show that equality counts: a bound equal to the extreme
  // value, a Student standard deviation of 1, a Pareto standard deviation equal to mean minus
  // bound, where KsiP would be 0. In the oval rows the fitted law spans -2 to 2. The second of
  // them breaks both ends, with -2.0 and 2.5, yet expects only the warning about the lowest value.
  const Case cases[] = {
      {"GAM",
       "K-Lambda-Low",
       {3.0, 1.0, 0, 0, 1.0, 9.0},
       {7, 7, 1.0},
       1,
       "Cannot fit since supplied lower bound: 1.0 is greater or equal lower bound for dataset: 1.0"},
      {"TRI",
       "Low-MostL-Up",
       {4.0, 1.0, 0, 0, 1.0, 10.0},
       {0.0, 7.0, 10.0},
       1,
       "Cannot fit since supplied upper bound: 10.0 is less or equal upper bound for dataset: 10.0"},
      {"NOR",
       "Mean-CoV",
       {0.0, 1.0, 0, 0, -3.0, 3.0},
       {7, 7},
       1,
       "Cannot return Coef-of-Var since Mean is estimated as zero"},
      {"GUM",
       "Mean-CoV",
       {0.0, 1.0, 0, 0, -3.0, 3.0},
       {7, 7},
       1,
       "Cannot return Coef-of-Var since Mean is estimated as zero"},
      {"STU",
       "DoF-Mean",
       {0.0, 1.0, 0, 0, -3.0, 3.0},
       {7, 7},
       1,
       "Cannot fit since standard deviation of data set: 1.0 is less or equal 1.0. The Student-t "
       "distribution "
       "requires a standard deviation > 1"},
      {"PAR",
       "Sig-KsiP-Low",
       {1.0, 1.0, 0, 0, 0.5, 3.0},
       {7, 7, 0.0},
       1,
       "The standard deviation of the dataset must be greater than mean-lower bound for KsiP to be positive "
       "Standard deviation: 1.0 Mean-Lower bound: 1.0"},
      {"OVA",
       "Mean-Scale",
       {0.0, 1.0, 0, 0, -1.5, 2.5},
       {7, 7},
       0,
       "Warning: Highest value of data set: 2.5 is greater or equal upper bound of fitted distribution : "
       "2.0"},
      {"OVA",
       "Mean-Scale",
       {0.0, 1.0, 0, 0, -2.0, 2.5},
       {7, 7},
       0,
       "Warning: Lowest value of data set: -2.0 is less or equal lower bound of fitted distribution : -2.0"},
      {"GGA",
       "Al-B-C-Low",
       {3.0, 1.0, 0.5, 0, 1.0, 9.0},
       {1.0, 2.0, 3.0, 1.5},
       1,
       "Cannot fit since supplied lower bound: 1.5 is greater or equal lower bound for dataset: 1.0"},
  };
  for (const auto& c : cases) {
    std::vector<double> par = c.in;
    // Needed for each case, since the text is compared as a whole and lines of the previous case
    // would be joined in front of it.
    testing_support::issued().clear();
    EXPECT_EQ(fit(c.routine, c.sequence, c.stats, par), c.status) << c.text;
    EXPECT_EQ(spokenMoments(), c.text);
  }
  // A lower bound just below the lowest value is accepted.
  std::vector<double> par{7, 7, std::nextafter(1.0, 0.0)};
  // The bound is the largest double below 1, about 1.1e-16 under the minimum. The case fails if
  // the comparison of bound and minimum is ever given a tolerance, and together with the first
  // refusal above it fixes the limit from both sides.
  EXPECT_EQ(fit("GAM", "K-Lambda-Low", {3.0, 1.0, 0, 0, 1.0, 9.0}, par), 0);
}

}  // namespace
}  // namespace kestra
