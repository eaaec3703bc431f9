// The Print Variable report: the rows of each variable type, the calculated
// moments against closed forms and published values, and the extreme-value
// block.
#include <cmath>
#include <string>
#include <vector>

#include "app/reports/model_reports.hpp"
#include "app/reports/tests/report_file_fixture.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/events.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

class VariableReportTest : public modelreporttest::ReportFileTest {
 protected:
  static void extreme(std::string_view name, int n) {
    int ierr = 0;
    pdPutInt(g_varExt, PDFIRE("VARIABLE", name, ierr), n);
  }
};

// The rows of one variable's block: from the line after its headings' dash
// rule to the next box or the end.
std::vector<std::string> block(const std::vector<std::string>& body, std::string_view name) {
  std::vector<std::string> out;
  bool inBox = false, rows = false;
  for (const std::string& line : body) {
    const std::size_t open = line.find('!');
    const std::size_t close = line.rfind('!');
    std::string inner;
    if (open != std::string::npos && close > open) inner = line.substr(open + 1, close - open - 1);
    const std::size_t first = inner.find_first_not_of(' ');
    inner = first == std::string::npos ? "" : inner.substr(first, inner.find_last_not_of(' ') - first + 1);
    if (rows) {
      if (line.find("+---") != std::string::npos) break;
      // Headings repeated after a page break.
      if (line.starts_with("Type ") || line.starts_with("-----")) continue;
      out.push_back(line);
    } else if (inner == name) {
      inBox = true;
    } else if (inBox && line.find("-----------") != std::string::npos &&
               line.find('+') == std::string::npos) {
      rows = true;
    }
  }
  return out;
}

// The number in the Value column (columns 47 to 62 at print width 79).
double valueOf(const std::string& line) { return std::stod(line.substr(46, 16)); }

TEST_F(VariableReportTest, DistributionConstantAndMissing) {
  modeltest::makeNormal("A", 5.0, 2.0);
  modeltest::makeConstant("C", 2.5);
  const auto file = useFile(79);
  clearMessages();
  int ierr = -7;
  RPVARS(std::vector<std::string>{"A", "Nobody", "C"}, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("Nobody       is not variable"), std::string::npos) << messages();
  const std::vector<std::string> body = this->body(file);
  // First column C = (79 - 76) / 2 = 1; fields at 1, 14, 27 (Dim, 6 wide),
  // 34, 47 and 73. Mean and Stand-Dev are input parameters: held back.
  EXPECT_EQ(block(body, "A"),
            (std::vector<std::string>{
                "Distribution Normal            1 Mean         5.0                       Off",
                "                                 Stand-Dev    2.0                       Off",
                "Calculated parameters:           Skewness     0.0",
                "                                 Kurtosis     3.0",
                "                                 Median       5.0",
            }));
  EXPECT_EQ(block(body, "C"),
            std::vector<std::string>{"Fixed" + std::string(41, ' ') + "2.5" + std::string(23, ' ') + "Off"});
}

TEST_F(VariableReportTest, ExtremeValueMoments) {
  modeltest::makeNormal("B", 0.0, 1.0);
  int ierr = 0;
  pdPutInt(g_varExt, PDFIRE("VARIABLE", "B", ierr), 10);
  modeltest::makeNormal("L", 0.0, 1.0);
  pdPutInt(g_varExt, PDFIRE("VARIABLE", "L", ierr), -10);
  const auto file = useFile(79);
  RPVARS(std::vector<std::string>{"B", "L"}, ierr);
  EXPECT_EQ(ierr, 0) << messages();
  const std::vector<std::string> body = this->body(file);
  const std::vector<std::string> b = block(body, "B");
  ASSERT_EQ(b.size(), 11u);
  EXPECT_EQ(b[5], "Extreme type distribution:       Max of 10");
  // The maximum of 10 standard normals (published order-statistics values).
  EXPECT_EQ(b[6].substr(0, 33), "Moments of extreme distribution: ");
  EXPECT_EQ(b[6].substr(33, 4), "Mean");
  EXPECT_NEAR(valueOf(b[6]), 1.5387527, 1e-7);
  EXPECT_EQ(b[7].substr(33, 9), "Stand-Dev");
  EXPECT_NEAR(valueOf(b[7]), 0.5868082, 1e-7);
  // Not the plain normal's 0 and 3 computed by the first pass: SciPy quad of
  // x^k times 10 phi(x) Phi(x)^9 over [-40, 40].
  EXPECT_EQ(b[8].substr(33, 8), "Skewness");
  EXPECT_NEAR(valueOf(b[8]), 0.409905099, 1e-7);
  EXPECT_EQ(b[9].substr(33, 8), "Kurtosis");
  EXPECT_NEAR(valueOf(b[9]), 3.33141893, 1e-7);
  EXPECT_EQ(b[10].substr(33, 6), "Median");
  EXPECT_NEAR(valueOf(b[10]), 1.4987673, 1e-7);
  // The minimum mirrors it.
  const std::vector<std::string> l = block(body, "L");
  ASSERT_EQ(l.size(), 11u);
  EXPECT_EQ(l[5], "Extreme type distribution:       Min of 10");
  EXPECT_NEAR(valueOf(l[6]), -1.5387527, 1e-7);
  EXPECT_NEAR(valueOf(l[8]), -0.409905099, 1e-7);
  EXPECT_NEAR(valueOf(l[9]), 3.33141893, 1e-7);
  EXPECT_NEAR(valueOf(l[10]), -1.4987673, 1e-7);
}

TEST_F(VariableReportTest, FunctionVariableWithItsOptions) {
  // Options typed integer, real and text; the variable keeps a copy of the
  // function's values (10, 0.5 and "OPT2").
  modeltest::makeFunction("Beam", 1, 2, {-3, -2, -1});
  int ierr = 0;
  PICRFV("Deflect", "deflection", "Beam", 1, std::vector<std::string>{"", ""}, std::vector<int>{-1, -1},
         std::vector<double>{1.5, 2.0}, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const auto file = useFile(79);
  RPVARS(std::vector<std::string>{"Deflect"}, ierr);
  EXPECT_EQ(ierr, 0) << messages();
  const std::vector<std::string> b = block(body(file), "Deflect");
  ASSERT_GE(b.size(), 5u);
  EXPECT_EQ(b[0].substr(0, 26), "Function     Beam         ");
  EXPECT_EQ(b[2], std::string(13, ' ') + "Options:" + std::string(25, ' ') + "10");
  EXPECT_EQ(b[3], std::string(46, ' ') + "0.5");
  EXPECT_EQ(b[4], std::string(46, ' ') + "OPT2");
}

TEST_F(VariableReportTest, TimeVariableNames) {
  int ierr = 0;
  PICRTV("T", "time", ierr);
  ASSERT_EQ(ierr, 0);
  const auto file = useFile(79);
  RPVARS(std::vector<std::string>{"T"}, ierr);
  EXPECT_EQ(ierr, 0);
  const std::vector<std::string> b = block(body(file), "T");
  ASSERT_EQ(b.size(), 5u);
  EXPECT_EQ(b[0], "Time         T                 1 CPStartTime  * Undefined");
  EXPECT_EQ(b[4], "                                 DPTimeStep   * Undefined");
}

TEST_F(VariableReportTest, ProbabilityWithConditioningVariables) {
  // P = the probability of E, conditioned on nine variables V1..V9.
  modeltest::makeNormal("A", 0.0, 1.0);
  int ierr = 0;
  std::vector<std::string> none;
  PDCREV("SINGLE", "E", "limit state", "A", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  PICRPV("P", "probability", "E", "PROBABILITY", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  std::vector<int> records;
  for (int i = 1; i <= 9; ++i) records.push_back(modeltest::makeNormal("V" + std::to_string(i), 0.0, 1.0));
  pdPutIntArray(g_varCondit, PDFIRE("VARIABLE", "P", ierr), records);
  const auto file = useFile(79);
  RPVARS(std::vector<std::string>{"P"}, ierr);
  EXPECT_EQ(ierr, 0) << messages();
  // Four names to a line in slots of 13 from column 5.
  EXPECT_EQ(block(body(file), "P"), (std::vector<std::string>{
                                        "Probability  Probability       1 Event        E",
                                        "Conditioning Variables:",
                                        "    V1           V2           V3           V4",
                                        "    V5           V6           V7           V8",
                                        "    V9",
                                    }));
}

}  // namespace
}  // namespace kestra
