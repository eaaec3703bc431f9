// The correlation report: pairs among selected variables, the partners of one
// variable, and the two values of a lognormal pair, given as either, against
// the closed form (tools/gen_model_reports.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/variables/correlations.hpp"
#include "app/object_reports/correlation_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"
#include "app/object_reports/tests/model_reports_reference.inc"

namespace kestra {
namespace {
namespace correport {

// Checks RPCORR's printed table against reference lines. Each test begins with three standard
// normal variables, where A-B is correlated 0.5, B-C is correlated -0.3 and A-C is left
// uncorrelated, so one model supplies a pair, a gap and a variable with two partners. Tests add
// further variables by name, run the report and compare what it wrote to the current print file.
// The expected lines depend on these names and values, so a change here shows in several tests.
class CorrelationReportTest : public modelreporttest::ModelReportTest {
 protected:
  void SetUp() override {
    modelreporttest::ModelReportTest::SetUp();
    a_ = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
    b_ = makeDistribution("B", "Normal", "Mean-StD", {0.0, 1.0});
    c_ = makeDistribution("C", "Normal", "Mean-StD", {0.0, 1.0});
    correlate(a_, b_, 0.5);
    correlate(b_, c_, -0.3);
    printFile();
  }
  // The status starts at -1, so a report that never sets it fails the callers' check for 0.
  static int report(const std::vector<std::string>& names) {
    int status = -1;
    RPCORR(names, status);
    return status;
  }
  static std::vector<std::string> table() { return from(body(), "+---"); }
  int a_ = 0;
  int b_ = 0;
  int c_ = 0;
};

TEST_F(CorrelationReportTest, CorrelationReportPairsAndPartners) {
  struct Case {
    std::vector<std::string> names;
    const std::vector<std::string>* want;
  };
  // Several names ask for the pairs among them, and a single name asks for its partners. A and C
  // share only the neighbour B, which is not selected, so that case expects the table without
  // pairs.
  const Case cases[] = {
      {{"A", "B", "C"}, &modelreportref::kCorrelationPairs},
      {{"A", "C"}, &modelreportref::kCorrelationNone},
      {{"B"}, &modelreportref::kCorrelationOfB},
  };
  for (const Case& c : cases) {
    // A new print file for each case keeps the earlier cases' lines out of table().
    printFile();
    ASSERT_EQ(report(c.names), 0) << flatMessages();
    EXPECT_EQ(table(), *c.want) << c.names.size();
  }
}

TEST_F(CorrelationReportTest, CorrelationReportSingleVariableWithoutPartners) {
  makeDistribution("D", "Normal", "Mean-StD", {0.0, 1.0});
  std::vector<std::string> want = modelreportref::kCorrelationSingleNone;
  // One character replaces one character, so the columns of the reference row stay aligned.
  want.back().replace(0, 1, "D");
  ASSERT_EQ(report({"D"}), 0);
  EXPECT_EQ(table(), want);
}

TEST_F(CorrelationReportTest, CorrelationReportLognormalPairInClosedForm) {
  const int l1 = makeDistribution("L1", "Lognormal", "Mean-StD-Low", {10.0, 3.0, 0.0});
  const int l2 = makeDistribution("L2", "Lognormal", "Mean-StD-Low", {5.0, 2.0, 0.0});
  // The coefficients of variation are 3/10 = 0.3 and 2/5 = 0.4. A correlation of 0.5 between the
  // values therefore gives ln(1 + 0.5 * 0.3 * 0.4) / (s1 s2) = 0.05827 / 0.11310, about 0.515
  // between the logarithms.
  correlate(l1, l2, 0.5);
  ASSERT_EQ(report({"L1", "L2"}), 0) << flatMessages();
  EXPECT_EQ(table(), modelreportref::kCorrelationLognormal);
}

// Given between the logarithms, the pair shows its own correlation as
// computed: exp(0.5 s1 s2) - 1 over the product of the coefficients of
// variation, s the logarithms' standard deviations.
TEST_F(CorrelationReportTest, CorrelationReportNormalizedLognormalPairInClosedForm) {
  const int l1 = makeDistribution("L1", "Lognormal", "Mean-StD-Low", {10.0, 3.0, 0.0});
  const int l2 = makeDistribution("L2", "Lognormal", "Mean-StD-Low", {5.0, 2.0, 0.0});
  int ierr = -1;
  // With s1 s2 about 0.1131, the variables' own correlation is (exp(0.05655) - 1) / 0.12, about
  // 0.485.
  PDCRCO(l1, l2, "NORMALIZED", true, "", 1, 0.5, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  ASSERT_EQ(report({"L1", "L2"}), 0) << flatMessages();
  EXPECT_EQ(table(), modelreportref::kCorrelationLognormalNormalized);
}

TEST_F(CorrelationReportTest, CorrelationReportByReference) {
  makeDistribution("R", "Normal", "Mean-StD", {0.2, 0.01});
  const int d = makeDistribution("D", "Normal", "Mean-StD", {0.0, 1.0});
  correlate(a_, d, 0.0, "R");
  std::string type;
  std::string ref;
  int coord = 0;
  double basic = 0.0;
  double normal = 0.0;
  int status = -1;
  PIGECR("UPDATE", "A", "D", type, ref, coord, basic, normal, status);
  EXPECT_EQ(trimBlanks(type), "BASIC");
  EXPECT_EQ(trimBlanks(ref), "R");
  ASSERT_EQ(report({"A", "D"}), 0) << flatMessages();
  EXPECT_EQ(table(), modelreportref::kCorrelationByReference);
}

TEST_F(CorrelationReportTest, CorrelationReportNamesThatAreNotVariables) {
  clearMessages();
  // An unknown name costs only a message: the status stays 0 and the pair A-B is still printed.
  ASSERT_EQ(report({"A", "NOSUCH", "B"}), 0);
  EXPECT_TRUE(said("NOSUCH is not a variable")) << flatMessages();
  const std::vector<std::string> lines = table();
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[5], modelreportref::kCorrelationPairs[5]);
  std::string type;
  std::string ref;
  int coord = 0;
  double basic = 0.0;
  double normal = 0.0;
  int status = 0;
  // The status is preset to 0 here, so the -1 must come from the call.
  PIGECR("UPDATE", "A", "NOSUCH", type, ref, coord, basic, normal, status);
  EXPECT_EQ(status, -1);
  // A second report reuses the table.
  printFile();
  ASSERT_EQ(report({"A", "B", "C"}), 0);
  EXPECT_EQ(table(), modelreportref::kCorrelationPairs);
}

}  // namespace correport
}  // namespace
}  // namespace kestra
