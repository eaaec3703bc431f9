// The simulation reports of stored results: the final lines, intermediate
// rows and empirical distributions against the layout and numbers worked out
// by tools/gen_simulation_reports.py (numpy, scipy), the helpers' numbers
// against the same references, and damaged stored results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_text.hpp"
#include "reports/simulation/distribution_report.hpp"
#include "reports/simulation/distribution_statistics.hpp"
#include "reports/simulation/mean_value_form_report.hpp"
#include "reports/simulation/simulation_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_values.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {
namespace simreport {

#include "reports/tests/simulation_report_reference.inc"

// Checks the simulation reports on hand-made results, without running an analysis. A typical test
// names the analysis type and method with madeBy, stores the lists such a run would leave, prints
// into a file and compares the lines read back with reference values. Other tests call the helpers
// for intermediate points, moments and fractiles directly. The tests share one result name, which
// SetUp makes current; the lists and madeBy have to come before the report call, because the
// report reads both. The last test feeds random lists to the same routines.
constexpr const char* kResult = "SIMREP";

// One integer setting of the result, passed to madeBy. A key outside the list madeBy walks through
// is silently ignored.
struct Setting {
  const char* key;
  int value;
};

class SimulationReportTest : public reporttest::ReportTest {
 protected:
  // The result must exist before it is made the current one. The confidence value and the three
  // intermediate points are defaults that single tests override after this.
  void SetUp() override {
    reporttest::ReportTest::SetUp();
    modeltest::makeResult(kResult);
    DACHTC("RESULT NAME", kResult);
    DACHDC("RES CONF VAL", 90.0);
    DACHIC("RES INTM SIM", 3);
  }

  // The current result made by analysis TYPE and METHOD, with further
  // settings in force.
  static void madeBy(int type, int method, std::initializer_list<Setting> more = {}) {
    // Clearing first keeps settings of an earlier madeBy call from leaking into this one, which
    // matters where one test changes the analysis repeatedly.
    int v = 0;
    RSIVAL("CLEAR", "", v);
    v = type;
    RSIVAL("PUT", "ANATYP", v);
    v = method;
    RSIVAL("PUT", "CALMTD", v);
    // All six keys are written, with 0 for those the caller leaves out. With {{"CONDAN", 1}} the
    // other five become 0; if a key were given twice, the later value would win.
    for (const char* key : {"CONDAN", "GLOBEV", "AOSDNS", "CONVPA", "NSENSI", "PSTVAR"}) {
      v = 0;
      for (const Setting& s : more)
        if (std::string_view(s.key) == key) v = s.value;
      RSIVAL("PUT", key, v);
    }
  }
  // A list stored afresh (a longer one before it goes).
  static void putDoubles(std::string_view key, std::string_view list, const std::vector<double>& values) {
    DADELDA(resultListKey(key, list));
    modeltest::putDblList(key, list, values);
  }
  // The integer twin of putDoubles. It deletes only the integer list, since a part can hold an
  // integer and a double list of the same name, as "Simulations" does in the fuzz test.
  static void putInts(std::string_view key, std::string_view list, const std::vector<int>& values) {
    DADELIA(resultListKey(key, list));
    modeltest::putIntList(key, list, values);
  }
  // The event kind separates parts of the same name, so "DIR SIM" can exist once plain, once for
  // the intersection and once for the condition.
  static std::string part(std::string_view name, std::string_view evkind = "") {
    return modeltest::makeResultPart(kResult, name, 0, evkind);
  }

  // The report's lines from the first that holds FROM, without blank lines.
  template <class Print>
  std::vector<std::string> printed(const std::string& file, std::string_view from, Print print) {
    // Each caller passes its own file name so that the lines read back belong to one report.
    const auto path = useFile(0, 79, std::filesystem::current_path(), file);
    print();
    std::vector<std::string> body;
    bool started = false;
    for (std::string line : linesOf(path)) {
      // The first column is dropped before trailing blanks and carriage returns are trimmed, so
      // the reference lines need neither. A line with nothing but its first column becomes empty
      // and is left out below.
      if (!line.empty()) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      // The line that holds the search text is kept as the first of the body. An empty text
      // matches at once and returns the whole report; a text that never appears returns an empty
      // body.
      if (!started && line.find(from) == std::string::npos) continue;
      started = true;
      if (!line.empty()) body.push_back(line);
    }
    return body;
  }
  // Compares only the beginning: the body may go on after the wanted lines. The size check
  // protects the indexing, but a failed ASSERT leaves just this helper, and the calling test
  // continues.
  static void expectLines(const std::vector<std::string>& body, std::span<const char* const> want) {
    ASSERT_GE(body.size(), want.size()) << ::testing::PrintToString(body);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(body[i], want[i]) << i;
  }
};

// The reference positions count from 1, hence the shift by one. All other values of the 1000 are
// 0.
std::vector<double> indicators() {
  std::vector<double> x(1000, 0.0);
  for (int one : kIndicatorOnes) x[static_cast<std::size_t>(one - 1)] = 1.0;
  return x;
}

TEST_F(SimulationReportTest, IndicatorValuesGiveTheFinalLinesAndThreeIntermediateRows) {
  madeBy(1, 3);
  const std::string k = part("DIR SIM");
  // The values per simulation serve the intermediate rows, while the stored probability and
  // deviation serve the final lines, so both have to be there for All.
  putDoubles(k, "Simulations", indicators());
  putDoubles(k, "Probability", {kIndicatorP});
  putDoubles(k, "Stdv(Prob)", {kIndicatorSp});
  putInts(k, "Number of Sim", {1000});
  int status = -1;
  const auto body = printed("indicator", "Final results after", [&] { RPPSIM("All", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  expectLines(body, kIndicatorLines);
}

TEST_F(SimulationReportTest, RatioEstimateOfAConditionedDirectionalSimulationFollowsTheDeltaMethod) {
  // CONDAN marks the run as conditioned; the estimate then is a ratio of the intersection's values
  // to the condition's, and both parts need their own list.
  madeBy(1, 3, {{"CONDAN", 1}});
  const std::string k = part("DIR SIM");
  const std::string ki = part("DIR SIM", "INTERSECTION");
  const std::string kc = part("DIR SIM", "CONDITION");
  putDoubles(ki, "Simulations", std::vector<double>(std::begin(kRatioV), std::end(kRatioV)));
  putDoubles(kc, "Simulations", std::vector<double>(std::begin(kRatioW), std::end(kRatioW)));
  for (std::size_t i = 0; i < std::size(kRatioCounts); ++i) {
    int nsim = 0;
    double e = 0.0;
    double s = 0.0;
    int status = -1;
    // The points are asked for in order, 1 and then 2, over 40 simulations. The last one covers
    // the whole run, so its estimate can serve as the stored final result below.
    RPINTP(ki, kc, 2, static_cast<int>(i) + 1, 40, nsim, e, s, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(nsim, kRatioCounts[i]);
    EXPECT_NEAR(e, kRatioEstimates[i], 1e-13);
    EXPECT_NEAR(s, kRatioDeviations[i], 1e-13);
  }
  // The report finds the intersection's count and its values.
  putInts(ki, "Number of Sim", {40});
  // The final ratio belongs to the part without an event kind, whereas the count and the values
  // stay with the intersection.
  putDoubles(k, "Probability", {kRatioEstimates[1]});
  putDoubles(k, "Stdv(Prob)", {kRatioDeviations[1]});
  DACHIC("RES INTM SIM", 2);
  int status = -1;
  const auto body = printed("ratio", "Final results after 40", [&] { RPPSIM("All", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // The rows' counts and estimates, read back as numbers.
  std::size_t found = 0;
  for (const std::string& l : body) {
    std::istringstream in(l);
    std::string count;
    std::string estimate;
    in >> count >> estimate;
    for (std::size_t i = 0; i < std::size(kRatioCounts); ++i) {
      // The first word of a line decides whether it is a row. "Final results after 40" starts with
      // a word and is skipped, so only matching lines reach stod, which would throw on text.
      if (count != std::to_string(kRatioCounts[i])) continue;
      // The rows show five decimals, so rounding changes the estimate by at most 5e-6 of its
      // value.
      EXPECT_NEAR(std::stod(estimate), kRatioEstimates[i], 1e-5 * kRatioEstimates[i]) << l;
      ++found;
    }
  }
  // Equality also catches a row that is printed twice, not only a missing one.
  EXPECT_EQ(found, std::size(kRatioCounts)) << ::testing::PrintToString(body);
}

TEST_F(SimulationReportTest, IntermediatePointsAreCalledInOrderAndCoverTheRun) {
  madeBy(1, 3);
  const std::string k = part("DIR SIM");
  // The undefined third value still counts as a simulation: point 3 below is expected to report 3,
  // not 2.
  putDoubles(k, "Simulations", {1.0, 0.0, RESULT_UNDEFINED, 1.0, 0.0});
  int nsim = 0;
  double e = 0.0;
  double s = 0.0;
  int status = -1;
  // 10 points over 5 simulations: points 1 to 5 show 1 to 5 simulations,
  // the others have fewer simulations than their index.
  for (int i = 1; i <= 10; ++i) {
    // The blank second key stands for a run without a condition. Points 6 to 10 give status 1,
    // which callers must tell apart from a real failure.
    RPINTP(k, " ", 10, i, 5, nsim, e, s, status);
    EXPECT_EQ(status, i <= 5 ? 0 : 1) << i;
    if (i <= 5) {
      EXPECT_EQ(nsim, i);
    }
  }
  // Calls out of order are refused.
  clearMessages();
  // The sequence above ended at index 10, so a jump to 3 does not continue it. The helper depends
  // on its earlier calls, and a new sequence has to begin with index 1.
  RPINTP(k, " ", 10, 3, 5, nsim, e, s, status);
  EXPECT_EQ(status, -2);
  EXPECT_TRUE(flatMessages().find("Illegal use of RPINTP. It must be called with INDEX = 1 first") !=
              std::string::npos);
  // 1000 simulations over 3 points: 333, 667, 1000.
  const std::vector<int> want = {333, 667, 1000};
  putDoubles(k, "Simulations", indicators());
  // Starting at index 1 works again after the refused call. The counts are rounded to the nearest
  // whole number: 1000 / 3 = 333.3 gives 333 and 2000 / 3 = 666.7 gives 667.
  for (int i = 1; i <= 3; ++i) {
    RPINTP(k, " ", 3, i, 1000, nsim, e, s, status);
    EXPECT_EQ(nsim, want[static_cast<std::size_t>(i - 1)]);
  }
  // Every value undefined: no estimate.
  putDoubles(k, "Simulations", std::vector<double>(4, RESULT_UNDEFINED));
  RPINTP(k, " ", 1, 1, 4, nsim, e, s, status);
  // Status 0 does not mean that there is an estimate. A caller has to recognise the values -1.0e11
  // and -1.0.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e, -1.0e11);
  EXPECT_EQ(s, -1.0);
}

TEST_F(SimulationReportTest, AxisOrthogonalSummaryShowsCorrectionAndProbability) {
  madeBy(1, 4);
  // Replaces the 90 percent of SetUp, so the reference lines must be those for 95.
  DACHDC("RES CONF VAL", 95.0);
  const std::string k = part("AXO SIM");
  // The reference array holds, in this order, the FORM probability, the correction, its deviation,
  // the final probability and its deviation.
  putDoubles(k, "Prob FORM", {kCorrectionValues[0]});
  putDoubles(k, "Correction", {kCorrectionValues[1]});
  putDoubles(k, "Stdv(Correc)", {kCorrectionValues[2]});
  putDoubles(k, "Probability", {kCorrectionValues[3]});
  putDoubles(k, "Stdv(Prob)", {kCorrectionValues[4]});
  putInts(k, "Number of Sim", {500});
  int status = -1;
  const auto body = printed("axo", "Final results after", [&] { RPPSIM("Sum", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  expectLines(body, kCorrectionLines);
}

TEST_F(SimulationReportTest, DesignPointSimulationPrintsOnlyWhatItsRunStores) {
  madeBy(1, 5);
  const std::string k = part("DPS SIM");
  // What the design-point simulation stores: no correction, no values per
  // simulation.
  putDoubles(k, "Prob FORM", {1.0e-3});
  putDoubles(k, "Probability", {1.1e-3});
  putDoubles(k, "Stdv(Prob)", {1.0e-4});
  // These lists carry the names from which Monte Carlo rows are read. For method 5 they must not
  // lead to an intermediate block.
  putDoubles(k, "SimulationSums", {1.0, 2.0});
  putInts(k, "Number of Sim", {100});
  putInts(k, "Simulations", {1, 2, 3});
  int status = -1;
  // The empty search text keeps the whole report, so the checks for absent words cover every line.
  const auto body = printed("dps", "", [&] { RPPSIM("All", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  std::string all;
  for (const std::string& l : body) all += l + "\n";
  EXPECT_EQ(all.find("Correction"), std::string::npos) << all;
  EXPECT_EQ(all.find("Undefined"), std::string::npos) << all;
  EXPECT_EQ(all.find("Intermediate simulation results:"), std::string::npos) << all;
  EXPECT_EQ(all.find("NOMENCLATURE"), std::string::npos) << all;
  EXPECT_NE(all.find("Probability   1.100E-03"), std::string::npos) << all;
}

TEST_F(SimulationReportTest, ProbabilityZeroCannotGiveIndexOrLogarithm) {
  madeBy(1, 6);
  const std::string k = part("MCS PROB");
  // The reliability index of probability 0 is infinite and its logarithm does not exist, while the
  // deviation is an ordinary number. The report must still end with status 0.
  putDoubles(k, "Probability", {0.0});
  putDoubles(k, "Stdv(Prob)", {1.0e-3});
  putInts(k, "Number of Sim", {200});
  int status = -1;
  const auto body = printed("zero", "Final results after", [&] { RPPSIM("Sum", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  expectLines(body, kZeroLines);
}

TEST_F(SimulationReportTest, MonteCarloRowsComeFromTheStoredPointsClampedToTheirRoom) {
  madeBy(1, 6);
  const std::string k = part("MCS PROB");
  putDoubles(k, "Probability", {0.02});
  putDoubles(k, "Stdv(Prob)", {0.004});
  putInts(k, "Number of Sim", {1000});
  struct Case {
    int stored;    // value 4: the points recorded
    int integers;  // length of the integer list
    int sums;      // length of the sums
    int rows;      // rows printed
    bool damaged;  // a message says so
  };
  // The rows expected are the smallest of the recorded points, the room in the integers and the
  // room in the sums. 305 integers hold (305 - 3) / 3 = 100 points and 30 hold 9; 204 sums hold
  // (204 - 4) / 2 = 100 and 10 hold 3. A negative count gives no rows and no message.
  const Case cases[] = {
      {3, 305, 204, 3, false}, {1000, 305, 204, 100, false},  // the run counts all, keeps the last 100
      {50, 30, 204, 9, true},  {50, 305, 10, 3, true},       {-4, 305, 204, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<int> ints(static_cast<std::size_t>(c.integers), 0);
    std::vector<double> sums(static_cast<std::size_t>(c.sums), 0.0);
    ints[3] = c.stored;
    // Point i keeps its count at index 3i + 2, so point 1 is at ints[5]. The loop bound lets a
    // short list end with its last complete point.
    for (int i = 1; 3 * i + 3 <= c.integers; ++i) ints[static_cast<std::size_t>(3 * i + 2)] = 10 * i;
    // Point i keeps its probability and deviation at 2i + 2 and 2i + 3, so point 1 is at sums[4]
    // and sums[5].
    for (int i = 1; 2 * i + 4 <= c.sums; ++i) {
      sums[static_cast<std::size_t>(2 * i + 2)] = 0.02;
      sums[static_cast<std::size_t>(2 * i + 3)] = 0.004;
    }
    DADELIA(resultListKey(k, "Simulations"));
    DADELDA(resultListKey(k, "SimulationSums"));
    putInts(k, "Simulations", ints);
    putDoubles(k, "SimulationSums", sums);
    clearMessages();
    int status = -1;
    const auto body = printed(
        "mc" + std::to_string(c.stored) + "_" + std::to_string(c.integers) + "_" + std::to_string(c.sums),
        "Intermediate simulation results:", [&] { RPPSIM("All", 0, 0, status); });
    EXPECT_EQ(status, 0) << flatMessages();
    // Rows are recognised by the probability with five decimals. The final line would show the
    // same value as 2.000E-02 and is not counted.
    const auto rows = std::count_if(body.begin(), body.end(), [](const std::string& l) {
      return l.find("2.00000E-02") != std::string::npos;
    });
    EXPECT_EQ(rows, c.rows) << ::testing::PrintToString(body);
    EXPECT_EQ(said("damaged"), c.damaged) << flatMessages();
  }
}

TEST_F(SimulationReportTest, MomentsOfFiveValuesMatchScipyAndIgnoreShiftAndScale) {
  madeBy(3, 6);
  const std::string k = part("MCS DIST");
  const std::vector<double> x = {1.0, 2.0, 3.0, 4.0, 10.0};
  struct Case {
    double shift, scale, a, b;  // values stored as a * x + b
  };
  // Shift and scale accompany the stored values but must not change the moments; the last case has
  // scale 0, where a division would fail. In the third case the values are 3x - 7, so the mean 4
  // becomes 5, the deviation triples, and skewness and kurtosis stay.
  const Case cases[] = {
      {0.0, 1.0, 1.0, 0.0}, {10.0, 2.0, 1.0, 0.0}, {0.0, 1.0, 3.0, -7.0}, {5.0, 0.0, 1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    std::vector<double> y;
    for (double v : x) y.push_back(c.a * v + c.b);
    putDoubles(k, "Simulations", y);
    putDoubles(k, "DistSim ShiftScale", {c.shift, c.scale});
    int nsim = 0;
    double mean = 0.0, sd = 0.0, skew = 0.0, kurt = 0.0;
    int status = -1;
    RPINT1(k, 1, 1, 5, nsim, mean, sd, skew, kurt, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(nsim, 5);
    EXPECT_NEAR(mean, c.a * kMoments[0] + c.b, 1e-12);
    EXPECT_NEAR(sd, c.a * kMoments[1], 1e-12);
    EXPECT_NEAR(skew, kMoments[2], 1e-12);
    EXPECT_NEAR(kurt, kMoments[3], 1e-12);
    // The same values as coordinate 2 of two, interleaved.
    std::vector<double> two;
    // Coordinate 1 is a constant -1, so reading the wrong coordinate would show at once in the
    // mean and the deviation.
    for (double v : y) {
      two.push_back(-1.0);
      two.push_back(v);
    }
    putDoubles(k, "Simulations", two);
    // The list holds the shifts of both coordinates first and then their scales, not pairs per
    // coordinate.
    putDoubles(k, "DistSim ShiftScale", {0.0, c.shift, 1.0, c.scale});
    RPINTD(k, 2, 2, 1, 1, 5, nsim, mean, sd, skew, kurt, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(mean, c.a * kMoments[0] + c.b, 1e-12);
    EXPECT_NEAR(sd, c.a * kMoments[1], 1e-12);
    EXPECT_NEAR(skew, kMoments[2], 1e-12);
    EXPECT_NEAR(kurt, kMoments[3], 1e-12);
  }
}

TEST_F(SimulationReportTest, MomentsThatTooFewOrEqualValuesCannotGive) {
  double mean = 0.0, sd = 0.0, skew = 0.0, kurt = 0.0;
  int status = -1;
  // Two values: mean and deviation, then status 3.
  RPMOMS("MSWP", 2, 3.0, 5.0, 9.0, 17.0, mean, sd, skew, kurt, status);
  // The four sums are those of the values 1 and 2 raised to powers 1 to 4: 3, 5, 9 and 17. The
  // squared distances from 1.5 add up to 0.5 and are divided by n - 1 = 1.
  EXPECT_EQ(status, 3);
  EXPECT_DOUBLE_EQ(mean, 1.5);
  EXPECT_DOUBLE_EQ(sd, std::sqrt(0.5));
  // Equal values: deviation 0, status -3.
  RPMOMS("MSWP", 4, 8.0, 16.0, 32.0, 64.0, mean, sd, skew, kurt, status);
  // Four values of 2 give the sums 8, 16, 32 and 64. Skewness and kurtosis divide by the
  // deviation, which is 0 here, so they cannot be formed.
  EXPECT_EQ(status, -3);
  EXPECT_DOUBLE_EQ(mean, 2.0);
  EXPECT_EQ(sd, 0.0);
  RPMOMS("", 4, 8.0, 16.0, 32.0, 64.0, mean, sd, skew, kurt, status);
  EXPECT_EQ(status, 5);
  // In RPINT1: skewness and kurtosis stay undefined, the mean is the value.
  madeBy(3, 6);
  const std::string k = part("MCS DIST");
  putDoubles(k, "Simulations", std::vector<double>(6, 2.5));
  int nsim = 0;
  RPINT1(k, 1, 1, 6, nsim, mean, sd, skew, kurt, status);
  // RPINT1 returns 0 where RPMOMS returns -3 for equal values, so only RSISUN tells a caller that
  // the higher moments are missing.
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(mean, 2.5);
  EXPECT_EQ(sd, 0.0);
  EXPECT_TRUE(RSISUN(skew));
  EXPECT_TRUE(RSISUN(kurt));
}

TEST_F(SimulationReportTest, FractilesOf999ValuesAreWeibullQuantiles) {
  madeBy(3, 6);
  const std::string k = part("MCS DIST");
  const std::vector<double> x(std::begin(kSorted999), std::end(kSorted999));
  putDoubles(k, "Sorted Simulations", x);
  // With 999 values the rank is p * (n + 1) = 1000p, a whole number for each of these
  // probabilities: 0.05 picks the 50th value without interpolation.
  const double probs[] = {0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3,  0.4,  0.5,
                          0.6,   0.7,  0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999};
  for (std::size_t i = 0; i < std::size(probs); ++i) {
    double f = 0.0;
    ASSERT_TRUE(RPSFR1(k, 999, probs[i], f)) << probs[i];
    EXPECT_NEAR(f, kWeibullFractiles[i], 1e-12) << probs[i];
  }
  // The largest value at p = n/(n+1); nothing beyond the sample.
  double f = 0.0;
  EXPECT_TRUE(RPSFR1(k, 999, 0.999, f));
  EXPECT_EQ(f, x.back());
  // Here the ranks are 0.5 and 999.5, before the first and after the last value. The function
  // returns false rather than extrapolate.
  EXPECT_FALSE(RPSFR1(k, 999, 0.0005, f));
  EXPECT_FALSE(RPSFR1(k, 999, 0.9995, f));
  // 99 values interleaved as coordinate 1 of 2: 0.001 and 0.999 outside,
  // 0.5 the 50th; 9 values: 0.25 half-way between the 2nd and 3rd.
  std::vector<double> two;
  for (int i = 1; i <= 99; ++i) {
    two.push_back(i * 1.5);
    two.push_back(-i);
  }
  putDoubles(k, "Sorted Simulations", two);
  // With 99 values the ranks are 0.1 and 99.9, both outside 1 to 99. For p = 0.5 the rank is 50
  // and the value 50 * 1.5 = 75.
  EXPECT_FALSE(RPSFRC(k, 2, 1, 99, 0.001, f));
  EXPECT_FALSE(RPSFRC(k, 2, 1, 99, 0.999, f));
  ASSERT_TRUE(RPSFRC(k, 2, 1, 99, 0.5, f));
  EXPECT_DOUBLE_EQ(f, 75.0);
  // Rank 0.25 * 10 = 2.5 falls between -2 and -3 of coordinate 2. The values are taken by
  // position, so their falling order does not matter.
  ASSERT_TRUE(RPSFRC(k, 2, 2, 9, 0.25, f));
  EXPECT_DOUBLE_EQ(f, -2.5);
  // A count beyond the stored values reads nothing beyond them.
  EXPECT_FALSE(RPSFRC(k, 2, 1, 100000, 0.999, f));
}

TEST_F(SimulationReportTest, OneCoordinateReportPrintsTheEmpiricalDistribution) {
  madeBy(3, 7);
  const std::string k = part("LHS DIST");
  const std::vector<double> x(std::begin(kSorted999), std::end(kSorted999));
  putDoubles(k, "Sorted Simulations", x);
  putDoubles(k, "Simulations", x);
  putInts(k, "Number of Sim", {999});
  putInts(k, "Number of Cond Sim", {999});
  // The moments only fill lines before the table; the comparison starts at "Empirical
  // Distribution", so they need not belong to this sample.
  putDoubles(k, "Mean", {kMoments[0]});
  putDoubles(k, "Standard Dev", {kMoments[1]});
  int status = -1;
  const auto body = printed("lhs1", "Empirical Distribution", [&] { RPDSI1("All", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  expectLines(body, kEmpiricalLines);
  // expectLines accepts further lines at the end, so the size is checked as well: nothing may
  // follow the table.
  EXPECT_EQ(body.size(), std::size(kEmpiricalLines)) << ::testing::PrintToString(body);
}

TEST_F(SimulationReportTest, SeveralCoordinatesEachGetTheirEmpiricalDistribution) {
  madeBy(3, 7);
  const std::string k = part("LHS DIST");
  const std::vector<double> x(std::begin(kSorted999), std::end(kSorted999));
  std::vector<double> two;
  for (double v : x) {
    two.push_back(v);
    // Negating the values gives the second coordinate a table of its own. Only its heading is
    // counted below; the numbers are compared for the first table.
    two.push_back(-v);
  }
  putInts(k, "Number of Coord", {2});
  putDoubles(k, "Sorted Simulations", two);
  putInts(k, "Number of Sim", {999});
  putInts(k, "Number of Cond Sim", {999});
  putDoubles(k, "Mean", {kMoments[0], -kMoments[0]});
  int status = -1;
  const auto body = printed("lhs2", "Final results after 999", [&] { RPDSIM("All", " ", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  const auto tables = std::count(body.begin(), body.end(), std::string(kEmpiricalLines[0]));
  EXPECT_EQ(tables, 2) << ::testing::PrintToString(body);
  const auto first = std::find(body.begin(), body.end(), std::string(kEmpiricalLines[0]));
  // If the heading is missing, first equals the end and the distance is 0, so this stops the test
  // before the indexing below leaves the body.
  ASSERT_GE(body.end() - first, static_cast<long>(std::size(kEmpiricalLines)));
  for (std::size_t i = 0; i < std::size(kEmpiricalLines); ++i)
    EXPECT_EQ(first[static_cast<long>(i)], kEmpiricalLines[i]);
  // A count of sorted simulations beyond those stored: only those stored.
  putInts(k, "Number of Cond Sim", {5000000});
  const auto damaged = printed("lhs3", "Final results after 999", [&] { RPDSIM("All", " ", 0, 0, status); });
  EXPECT_EQ(std::count(damaged.begin(), damaged.end(), std::string(kEmpiricalLines[0])), 2);
}

TEST_F(SimulationReportTest, MeanValueFormRowsLeaveOutProbabilitiesOutsideTheOpenInterval) {
  madeBy(3, 8);
  const std::string k = part("MV FORM");
  putDoubles(k, "Fractiles", std::vector<double>(std::begin(kMvFractiles), std::end(kMvFractiles)));
  putDoubles(k, "Probabilities",
             std::vector<double>(std::begin(kMvProbabilities), std::end(kMvProbabilities)));
  int status = -1;
  const auto body = printed("mvform", "Fractile       Prob", [&] { RPMVFM(0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // Rows on later pages repeat the headings.
  std::vector<std::string> rows;
  for (const std::string& l : body)
    if (l != body[0] && l != body[1] && l.find("SUB PAGE:") == std::string::npos) rows.push_back(l);
  // The first two reference lines are the headings, checked separately because the filter above
  // removes their repetitions.
  std::vector<std::string> want(std::begin(kMvLines) + 2, std::end(kMvLines));
  EXPECT_EQ(body[0], kMvLines[0]);
  EXPECT_EQ(body[1], kMvLines[1]);
  // Fixing the number of rows guards the reference itself, so that a shortened one does not weaken
  // the comparison unnoticed.
  EXPECT_EQ(want.size(), 118U);
  ASSERT_EQ(rows.size(), want.size()) << ::testing::PrintToString(rows);
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[i], want[i]) << i;
  // A second report reuses the table; without fractiles it says so.
  DADELDA(resultListKey(k, "Fractiles"));
  const auto none = printed("mvnone", "No results have been calculated", [&] { RPMVFM(0, status); });
  EXPECT_EQ(status, 0);
  // The body is empty unless the searched message was found, so this is the check that it was
  // printed.
  EXPECT_FALSE(none.empty());
}

TEST_F(SimulationReportTest, SummaryOfSeveralCasesWritesIntoTheFirstCasesTable) {
  madeBy(1, 6);
  for (int object = 1; object <= 2; ++object) {
    // The object number keeps the two cases apart under the same part name; probability and count
    // double from case 1 to case 2 so that each can be recognised in the text.
    const std::string k = modeltest::makeResultPart(kResult, "MCS PROB", 0, "", 0, 0, object);
    putDoubles(k, "Probability", {0.01 * object});
    putDoubles(k, "Stdv(Prob)", {0.001});
    putInts(k, "Number of Sim", {1000 * object});
  }
  int first = -1;
  int second = -1;
  const auto body = printed("cases", "Final results after", [&] {
    // Both calls share one printed block and thus one file. The case with third argument 0 has to
    // come first, because the second case goes into the table that the first one made.
    RPPSIM("Sum", 1, 0, first);
    RPPSIM("Sum", 2, 1, second);
  });
  EXPECT_EQ(first, 0) << flatMessages();
  EXPECT_EQ(second, 0) << flatMessages();
  std::string all;
  for (const std::string& l : body) all += l + "\n";
  EXPECT_NE(all.find("Final results after 1000 simulations"), std::string::npos) << all;
  EXPECT_NE(all.find("Final results after 2000 simulations"), std::string::npos) << all;
  EXPECT_NE(all.find("Probability   2.000E-02"), std::string::npos) << all;
}

TEST_F(SimulationReportTest, PointsBeyondTheSimulationsAreLeftOutWithoutFailingTheReport) {
  madeBy(1, 4);
  DACHIC("RES INTM SIM", 10);
  const std::string k = part("AXO SIM");
  putDoubles(k, "Prob FORM", {1.0e-3});
  putDoubles(k, "Correction", {1.2});
  putDoubles(k, "Stdv(Correc)", {0.1});
  putDoubles(k, "Probability", {1.2e-3});
  putDoubles(k, "Stdv(Prob)", {1.0e-4});
  // The running means are 1.0, 1.1, 1.2, 1.15 and 1.2. Times the FORM probability of 1.0e-3 the
  // last one gives 1.2e-3, the value expected in the last row.
  putDoubles(k, "Simulations", {1.0, 1.2, 1.4, 1.0, 1.4});
  putInts(k, "Number of Sim", {5});
  int status = -1;
  const auto body = printed("axo10", "NoSim", [&] { RPPSIM("All", 0, 0, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // Points 1 to 5 show 1 to 5 simulations; the row's probability is the
  // correction times the FORM probability.
  int rows = 0;
  for (const std::string& l : body) {
    std::istringstream in(l);
    int n = 0;
    double e = 0.0;
    // Lines that do not start with a whole number and a further number, such as the headings, are
    // passed over.
    if (!(in >> n >> e)) continue;
    ++rows;
    EXPECT_EQ(n, rows);
  }
  EXPECT_EQ(rows, 5) << ::testing::PrintToString(body);
  EXPECT_NE(body.back().find("1.20000E-03"), std::string::npos) << body.back();
}

// Damaged and foreign stored lists: every report ends with a message or
// prints what is there, never reads beyond a list (checked under the
// sanitizers).
TEST_F(SimulationReportTest, DamagedListsFuzz) {
  // The fixed seed makes the generator repeat its sequence, so a failing round can be reproduced.
  std::mt19937 rng(4711);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> count(-5, 1000000);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  // Lengths run from 0 to 40, so empty lists occur too, and about one value in seven is undefined.
  const auto doubles = [&] {
    std::vector<double> v(static_cast<std::size_t>(length(rng)));
    for (double& d : v) d = rng() % 7 == 0 ? RESULT_UNDEFINED : value(rng);
    return v;
  };
  const auto ints = [&] {
    std::vector<int> v(static_cast<std::size_t>(length(rng)));
    // A third of the numbers come from the wide range, with negative counts and counts far beyond
    // any list; the others lie between 0 and 49.
    for (int& i : v) i = rng() % 3 == 0 ? count(rng) : static_cast<int>(rng() % 50);
    return v;
  };
  const struct {
    int type, method;
    const char* part;
  } analyses[] = {{1, 3, "DIR SIM"},  {1, 4, "AXO SIM"},  {1, 6, "MCS PROB"},
                  {3, 6, "MCS DIST"}, {3, 7, "LHS DIST"}, {3, 8, "MV FORM"}};
  const char* const dblLists[] = {"Probability",        "Stdv(Prob)",  "Prob FORM",      "Correction",
                                  "Stdv(Correc)",       "Simulations", "SimulationSums", "Sorted Simulations",
                                  "DistSim ShiftScale", "Mean",        "Standard Dev",   "Skewness",
                                  "Kurtosis",           "Fractiles",   "Probabilities"};
  const char* const intLists[] = {"Number of Sim", "Number of Cond Sim", "Number of Coord"};
  const auto path = useFile(0, 79, std::filesystem::current_path(), "fuzz");
  for (int round = 0; round < 60; ++round) {
    // The six analyses take turns, which gives ten rounds to each.
    const auto& a = analyses[static_cast<std::size_t>(round) % std::size(analyses)];
    madeBy(a.type, a.method);
    DACHIC("RES INTM SIM", static_cast<int>(rng() % 12));
    const std::string k = part(a.part);
    for (const char* l : dblLists) {
      DADELDA(resultListKey(k, l));
      putDoubles(k, l, doubles());
    }
    for (const char* l : intLists) {
      std::vector<int> v = ints();
      // The number of coordinates is kept between -1 and 2, so the invalid values -1 and 0 come up
      // as often as the usable ones.
      if (std::string_view(l) == "Number of Coord" && !v.empty()) v[0] = static_cast<int>(rng() % 4) - 1;
      DADELIA(resultListKey(k, l));
      putInts(k, l, v);
    }
    // Half of the Monte Carlo rounds get an integer list of full length with a random count in
    // value 4. The sums have at most 40 values, room for 18 points, so the count often claims more
    // than is stored.
    if (a.method == 6 && a.type == 1 && rng() % 2 == 0) {
      std::vector<int> s(305, 3);
      s[3] = count(rng);
      DADELIA(resultListKey(k, "Simulations"));
      putInts(k, "Simulations", s);
    }
    for (const char* word : {"Sum", "All", "Sen", "Imp"}) {
      int status = 0;
      if (a.type == 1) RPPSIM(word, 0, 0, status);
      // RPMVFM takes no selection word and simply runs once for each word; the other distribution
      // methods go through both RPDSIM and RPDSI1.
      if (a.type == 3 && a.method == 8) RPMVFM(0, status);
      if (a.type == 3 && a.method != 8) {
        RPDSIM(word, " ", 0, 0, status);
        RPDSI1(word, 0, 0, status);
      }
    }
  }
  // The statuses are not checked, since damaged input may end either way. The test asks that the
  // calls return and that something was written.
  EXPECT_FALSE(linesOf(path).empty());
}

}  // namespace simreport
}  // namespace
}  // namespace kestra
