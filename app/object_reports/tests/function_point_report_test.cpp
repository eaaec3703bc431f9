// The single-point function calculation: values, forward differences
// against the closed form 2x + h, the analytical gradient of the stand-in
// plug-in beside the differences, and the refusals
// (tools/gen_model_reports.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/function_query.hpp"
#include "app/object_reports/function_point_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"
#include "app/object_reports/tests/model_reports_reference.inc"
#include "testsupport/analysis/function_model_support.hpp"

namespace kestra {
namespace {
namespace pointreport {

class FunctionPointReportTest : public modelreporttest::ModelReportTest {
 protected:
  void SetUp() override {
    modelreporttest::ModelReportTest::SetUp();
    makeFormula("Sq3", {"a", "b", "c"}, "a*a + b*b + c*c");
    FUNLIBBIND(&fnmodel::standInPairEvaldl);
    fnmodel::standInPair() = fnmodel::StandInPair{};
    fnmodel::standInPair().grad = 1;
    const int pair = modeltest::makeFunction("Pair", 2, 2, {}, 6, 1);
    modeltest::fnPutTextField("FUNCTION.DESC", pair, "Two coordinates", 80);
    printFile();
  }
  void TearDown() override {
    FUNLIBBIND(nullptr);
    modelreporttest::ModelReportTest::TearDown();
  }
  static std::vector<std::string> table() { return from(body(), "+---"); }
};

TEST_F(FunctionPointReportTest, FunctionPointValues) {
  const std::vector<double> x = {5.0, 0.0, -5.0};
  int status = -1;
  RPFVAL("Sq3", 1, x, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(table(), modelreportref::kSquareValues);
}

TEST_F(FunctionPointReportTest, FunctionPointForwardDifferences) {
  std::vector<double> x = {5.0, 0.0, -5.0};
  int status = -1;
  RPFGRA("Numerical", "Sq3", 1, x, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(x, (std::vector<double>{5.0, 0.0, -5.0}));  // restored
  EXPECT_EQ(table(), modelreportref::kSquareNumerical);
}

TEST_F(FunctionPointReportTest, FunctionPointCheckBesideAnalytical) {
  std::vector<double> x = {2.0, 3.0};
  int status = -1;
  RPFGRA("Check", "Pair", 2, x, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(table(), modelreportref::kPairCheck);
  EXPECT_GT(fnmodel::standInPair().gradientCalls, 0);
}

TEST_F(FunctionPointReportTest, FunctionPointFailedCoordinate) {
  // Coordinate 2 fails: its value row and all its gradient rows say so.
  fnmodel::standInPair().flag = 5;
  std::vector<double> x = {2.0, 3.0};
  int status = -1;
  RPFGRA("Check", "Pair", 2, x, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> lines = table();
  ASSERT_EQ(lines.size(), modelreportref::kPairCheck.size());
  // The text runs from the Value column on; the Numerical column stays empty.
  EXPECT_EQ(lines[11], "               C2                        Calculation failed");
  EXPECT_EQ(lines[14], "               C2           Arg1         Calculation failed");
  EXPECT_EQ(lines[15], "               C2           Arg2         Calculation failed");
}

TEST_F(FunctionPointReportTest, FunctionPointRefusals) {
  std::vector<double> x = {1.0, 2.0, 3.0};
  struct Case {
    const char* method;
    const char* name;
    int dim;
    const char* said;
  };
  for (const Case c : {Case{"Analytical", "Sq3", 1, "Sq3 does not provide analytical gradients"},
                       Case{"Check", "Sq3", 1, "Sq3 does not provide analytical gradients"},
                       Case{"Numerical", "NoSuch", 1, "There is no function named: NoSuch"},
                       Case{"Numerical", "Sq3", 821, "Dimension of function: 821 is too large."},
                       Case{"Value", "Sq3", 821, "Maximal dimension is: 820"}}) {
    clearMessages();
    int status = -1;
    if (std::string(c.method) == "Value") {
      RPFVAL(c.name, c.dim, x, status);
    } else {
      RPFGRA(c.method, c.name, c.dim, x, status);
    }
    EXPECT_EQ(status, 1) << c.said;
    EXPECT_TRUE(said(c.said)) << flatMessages();
  }
  EXPECT_TRUE(table().empty());
}

TEST_F(FunctionPointReportTest, FunctionPointMoreValuesThanNames) {
  // More values than the 820 names the report lists: the rows beyond are
  // labelled by number; the formula refuses the surplus arguments, which the
  // report shows.
  std::vector<double> x(900, 1.0);
  x[0] = 5.0;
  int status = -1;
  RPFVAL("Sq3", 1, x, status);
  EXPECT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> lines = table();
  bool sawLast = false;
  for (const std::string& line : lines) sawLast = sawLast || line.find("Arg. 900") != std::string::npos;
  EXPECT_TRUE(sawLast);
  EXPECT_NE(lines.back().find("Function:"), std::string::npos) << lines.back();
}

}  // namespace pointreport
}  // namespace
}  // namespace kestra
