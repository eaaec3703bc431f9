// The FORM/SORM report of a real run: R - S with R ~ N(200, 20) and
// S ~ N(150, 10) run by FORM through the engine and printed to a file,
// against the layout worked out by tools/gen_form_report.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"

namespace kestra {
namespace {
namespace formreport {

#include "reports/tests/form_report_reference.inc"

class FormReportTest : public reporttest::ReportTest {};

TEST_F(FormReportTest, FormReportOfRMinusSPrintsTheClosedForms) {
  runRMinusS();
  const auto file = useFile(0, 79, std::filesystem::current_path(), "rs");
  int status = -1;
  RPFOSO("All", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> body = reportBody(linesOf(file));
  const std::vector<std::string> expected(std::begin(kFormReportLines), std::end(kFormReportLines));
  ASSERT_EQ(body.size(), expected.size()) << ::testing::PrintToString(body);
  const std::size_t at = kFormReportSearchedColumn - 1;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (std::find(std::begin(kFormReportSearched), std::end(kFormReportSearched), static_cast<int>(i)) ==
        std::end(kFormReportSearched)) {
      EXPECT_EQ(body[i], expected[i]) << "line " << i;
      continue;
    }
    ASSERT_GE(body[i].size(), at + 16) << body[i];
    EXPECT_EQ(body[i].substr(0, at), expected[i].substr(0, at)) << "line " << i;
    EXPECT_EQ(body[i].substr(at + 16), expected[i].substr(at + 16)) << "line " << i;
    EXPECT_NEAR(std::stod(body[i].substr(at, 16)), std::stod(expected[i].substr(at, 16)), 1e-6)
        << "line " << i;
  }
}

TEST_F(FormReportTest, FormReportSelectionWords) {
  runRMinusS();
  struct Case {
    const char* word;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"Sum",
       {"SUMMARY TABLE", "Analysis method  : FORM", "FORM Probability:"},
       {"Importance factors", "Parametric sensitivity", "Linearization point"}},
      {"Imp",
       {"IMPORTANCE FACTORS", "Analysis method  : FORM", "Importance factors"},
       {"FORM Probability:", "Parametric sensitivity", "Linearization point"}},
      {"Sen",
       {"PARAMETRIC SENSITIVITY", "Parametric sensitivity result for Beta", "NOMENCLATURE"},
       {"FORM Probability:", "Importance factors", "Linearization point"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto file = useFile(0, 79, std::filesystem::current_path(), c.word);
    int status = -1;
    RPFOSO(c.word, 0, status);
    ASSERT_EQ(status, 0) << flatMessages();
    std::string report;
    for (const std::string& line : linesOf(file)) report += line + "\n";
    for (const char* text : c.present)
      EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    for (const char* text : c.absent)
      EXPECT_EQ(report.find(text), std::string::npos) << text << "\n" << report;
    int ignored = 0;
    PTCLOSEF(true, 0, ignored);
  }
}

}  // namespace formreport
}  // namespace
}  // namespace kestra
