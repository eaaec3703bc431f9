// The reports on the semicolon-separated device. The field counts of the
// records are checked by tools/check_csv_fields.py, which runs this test
// with KESTRA_REPORT_CSV_DIR naming its folder; run alone, the test checks
// that the report and the settings table print there without failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "reports/analysis_settings_report.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"

namespace kestra {
namespace {
namespace csvreport {

class CsvReportTest : public reporttest::ReportTest {};

TEST_F(CsvReportTest, CsvReportRowsOfRMinusS) {
  runRMinusS();
  const char* folder = std::getenv("KESTRA_REPORT_CSV_DIR");
  const auto file = useFile(
      2, 79, folder != nullptr ? std::filesystem::path(folder) : std::filesystem::current_path(), "report");
  int status = -1;
  RPFOSO("All", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  int table = 0;
  RPANST(table, status);
  ASSERT_EQ(status, 0) << flatMessages();
  RPANSE(table, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_GT(linesOf(file).size(), 50U);
}

}  // namespace csvreport
}  // namespace
}  // namespace kestra
