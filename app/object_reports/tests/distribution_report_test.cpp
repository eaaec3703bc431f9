// The distribution report against fractiles, distribution functions and
// densities of independent references (Python's statistics.NormalDist and
// SciPy, in tools/gen_model_reports.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model_store/model_fields.hpp"
#include "model/settings_queries.hpp"
#include "app/object_reports/distribution_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"
#include "app/object_reports/tests/model_reports_reference.inc"

namespace kestra {
namespace {
namespace distreport {

// Checks RPDIST's tables for a normal variable X (mean 10, standard deviation 2) and a Poisson
// variable N (mean 3) against reference lines. The mode selects the table: 0 is the low
// resolution, a positive mode is the high resolution with that many value rows, and -1 and -2 take
// the caller's points as probabilities or as values. Later tests write an extreme-value count
// straight into the variable's record before reporting. Output gathers in one print file until
// printFile() is called again, which one test uses to examine two reports together.
class DistributionReportTest : public modelreporttest::ModelReportTest {
 protected:
  void SetUp() override {
    modelreporttest::ModelReportTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {10.0, 2.0});
    makeDistribution("N", "Poisson", "Mean", {3.0});
    printFile();
  }
  static int report(const std::string& name, int mode, const std::vector<double>& points = {}) {
    const std::vector<std::string> names = {name};
    int status = -1;
    RPDIST(names, mode, points, status);
    return status;
  }
  static std::vector<std::string> tables() { return from(body(), "Variable     Type"); }
};

TEST_F(DistributionReportTest, DistributionReportModesAgainstReferences) {
  struct Case {
    const char* name;
    int mode;
    std::vector<double> points;
    const std::vector<std::string>* want;
  };
  // For X, probability 0.975 gives 10 + 2 * 1.96 = 13.92 under mode -1. Under mode -2 the value
  // 13.5 lies 1.75 standard deviations above the mean, a probability of about 0.96.
  const Case cases[] = {
      {"X", 0, {}, &modelreportref::kNormalLow},
      {"N", 0, {}, &modelreportref::kPoissonLow},
      {"X", 5, {}, &modelreportref::kNormalHigh5},
      {"X", 1, {}, &modelreportref::kNormalHigh1},
      // Probabilities 0 and 1 give no row.
      {"X", -1, {0.0, 0.5, 1.0, 0.975}, &modelreportref::kNormalFractiles},
      {"X", -2, {7.0, 10.0, 13.5}, &modelreportref::kNormalProbabilities},
  };
  for (const Case& c : cases) {
    printFile();
    ASSERT_EQ(report(c.name, c.mode, c.points), 0) << flatMessages();
    EXPECT_EQ(tables(), *c.want) << c.name << " " << c.mode;
  }
}

TEST_F(DistributionReportTest, DistributionReportHighResolutionNeedsNoWarnings) {
  ASSERT_EQ(report("X", 101), 0);
  const std::vector<std::string> lines = tables();
  // 101 value rows (the headings come again on every page), no warning.
  int rows = 0;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    // A value row is recognised by its length and a non-negative exponent. The values of X lie
    // around 10 and supply the "E+", while probabilities below 1 print with "E-".
    if (line.size() > 70 && line.find("E+") != std::string::npos) ++rows;
  }
  EXPECT_EQ(rows, 101);
}

TEST_F(DistributionReportTest, DistributionReportSecondReportFollowsItsMode) {
  ASSERT_EQ(report("X", 0), 0);
  // There is no printFile() between the two reports, so formats or titles left over from the first
  // would show up in the second.
  ASSERT_EQ(report("X", 5), 0);
  const std::vector<std::string> all = body();
  // The second value table has E formats in Distr and Compl.
  const std::vector<std::string> high = from(all, modelreportref::kNormalHigh5[7]);
  ASSERT_GE(high.size(), 7U);
  EXPECT_EQ(
      std::vector<std::string>(high.begin(), high.begin() + 7),
      std::vector<std::string>(modelreportref::kNormalHigh5.begin() + 7, modelreportref::kNormalHigh5.end()));
  // Its page headings carry the second report's title.
  std::ifstream in(std::filesystem::current_path() / "report.LIS");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t low = text.find("LOW RESOLUTION");
  ASSERT_NE(low, std::string::npos);
  // The search starts at the first report's title, so only a later heading can satisfy it.
  EXPECT_NE(text.find("HIGH RESOLUTION", low), std::string::npos);
}

TEST_F(DistributionReportTest, DistributionReportSkipsWhatCannotBePrinted) {
  clearMessages();
  const std::vector<std::string> names = {"NOSUCH", "X"};
  int status = -1;
  // The unknown name comes first, which shows that the report goes on to X and still returns 0.
  RPDIST(names, 0, {}, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(said("It is not possible to print variable: NOSUCH")) << flatMessages();
  EXPECT_EQ(tables(), modelreportref::kNormalLow);
}

TEST_F(DistributionReportTest, DistributionReportLargestOfTen) {
  // The largest of ten standard normals: its median is 1.4987673.
  const int z = makeDistribution("Z", "Normal", "Mean-StD", {0.0, 1.0});
  // A positive count means the largest of that many. Its distribution function is F^10, so the
  // median lies where F = 0.5^0.1 = 0.933, at z = 1.4988.
  pdPutInt(g_varExt, z, 10);
  int iext = 0;
  int ierr = -1;
  PIGEEV("Z", iext, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iext, 10);
  ASSERT_EQ(report("Z", -1, {0.1, 0.5, 0.9}), 0) << flatMessages();
  EXPECT_EQ(tables(), modelreportref::kLargestOfTen);
  PIGEEV("NOSUCH", iext, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST_F(DistributionReportTest, DistributionReportSmallestOfTen) {
  // The smallest: "Min of" and the median where 1 - (1 - F(z))^10 = 1/2.
  int ierr = 0;
  // A negative count means the smallest. Here F = 1 - 0.933 = 0.067 at the median, which is 10 - 2
  // * 1.49877 = 7.00247.
  pdPutInt(g_varExt, PDFIRE("VARIABLE", "X", ierr), -10);
  // Mode 1 prints a single row, taken at probability 0.5.
  ASSERT_EQ(report("X", 1), 0);
  const std::vector<std::string> lines = tables();
  ASSERT_GE(lines.size(), 11U);
  EXPECT_EQ(lines[4], "                                     Extreme type  Min of 10");
  // 10 + 2 NormalDist().inv_cdf(1 - 0.5 ** 0.1), density 10 (1 - F)^9 f.
  EXPECT_EQ(lines[10].substr(0, 21), "      7.002465449E+00");
  // The density is 10 * 0.933^9 * 0.0649, about 0.348, where 0.0649 is the density of X itself at
  // 7.0025.
  EXPECT_EQ(lines[10].substr(lines[10].size() - 15), "3.476758301E-01");
}

}  // namespace distreport
}  // namespace
}  // namespace kestra
