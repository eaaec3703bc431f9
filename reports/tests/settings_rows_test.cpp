// The analysis-settings rows stored with a FORM result: the rows of its
// analysis and method only, three lists of equal length, stored all or
// nothing, and a row store that starts afresh for every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "reports/analysis_settings_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {
namespace settingsrows {

using Rows = std::array<std::vector<std::string>, 3>;

class SettingsRowsTest : public reporttest::ReportTest {
 protected:
  void TearDown() override {
    setSettingsRowWriter({});
    reporttest::ReportTest::TearDown();
  }

  static std::string commonKey() {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string key(6, ' ');
    PIFIRI(name, "COMMON", 0, "", 0, 0, 0, key);
    return key;
  }

  // The three stored lists, elements without trailing blanks.
  static Rows stored() {
    Rows rows;
    const char* names[] = {"AnalysisSettings1", "AnalysisSettings2", "AnalysisSettings3"};
    for (std::size_t l = 0; l < 3; ++l) {
      const std::string key = resultListKey(commonKey(), names[l]);
      std::vector<std::string> v(static_cast<std::size_t>(DANVTA(key)), std::string(30, ' '));
      int n = 0;
      int status = 0;
      if (!v.empty()) DAGETA(key, 1, n, v, 30, status);
      for (std::string& s : v) s = std::string(trimBlanks(s));
      rows[l] = v;
    }
    return rows;
  }

  static void clearLists() {
    for (const char* name : {"AnalysisSettings1", "AnalysisSettings2", "AnalysisSettings3"})
      DADELTA(resultListKey(commonKey(), name));
  }

  static bool hasRow(const Rows& r, std::string_view m, std::string_view o, std::string_view v) {
    for (std::size_t i = 0; i < r[0].size(); ++i)
      if (r[0][i] == m && r[1][i] == o && r[2][i] == v) return true;
    return false;
  }
};

TEST_F(SettingsRowsTest, SettingsRowsOfAFormRun) {
  runRMinusS();
  clearLists();
  int status = -1;
  RPANSE(0, status);
  EXPECT_EQ(status, 0);
  const Rows rows = stored();
  ASSERT_EQ(rows[0].size(), rows[1].size());
  ASSERT_EQ(rows[0].size(), rows[2].size());
  // More than one batch of 20 rows.
  EXPECT_GT(rows[0].size(), 20U);
  EXPECT_EQ(rows[0].front(), "");
  EXPECT_TRUE(hasRow(rows, "Analysis Method", "Probability", "FORM"));
  EXPECT_TRUE(hasRow(rows, "FORM-SORM", "Inactive Constraints", "Off") ||
              hasRow(rows, "FORM-SORM", "Inactive Constraints", "On"));
  EXPECT_TRUE(hasRow(rows, "", "Optimization", "SQP") || hasRow(rows, "", "Optimization", "NLPQL") ||
              hasRow(rows, "", "Optimization", "RFCRC") || hasRow(rows, "", "Optimization", "RSM"));
  EXPECT_NE(std::find(rows[1].begin(), rows[1].end(), "Parameter Study"), rows[1].end());
  EXPECT_TRUE(hasRow(rows, "", "Differentiation", "Uspace Increments"));
  EXPECT_TRUE(hasRow(rows, "", "Intermediate results", "General    : None") ||
              std::find(rows[1].begin(), rows[1].end(), "Intermediate results") != rows[1].end());
  // No seeds, no simulation and no other analysis type.
  for (std::size_t i = 0; i < rows[0].size(); ++i) {
    EXPECT_EQ(rows[2][i].rfind("Seed", 0), std::string::npos) << rows[2][i];
    EXPECT_NE(rows[1][i], "Seeds");
    EXPECT_NE(rows[1][i], "Stop Criteria:");
    EXPECT_NE(rows[1][i], "Distribution");
    EXPECT_NE(rows[0][i], "Directional Simulation");
  }
}

TEST_F(SettingsRowsTest, SettingsRowsAllOrNothingAndAfreshPerRun) {
  runRMinusS();
  clearLists();
  int status = -1;
  RPANSE(0, status);
  const Rows clean = stored();
  ASSERT_GT(clean[0].size(), 20U);

  // The second list of the second batch cannot be stored.
  clearLists();
  int calls = 0;
  setSettingsRowWriter(
      [&calls](std::string_view key, std::span<const std::string> values, int width, int& st) {
        if (++calls == 5) {
          st = -1;
          return;
        }
        DAPUTA(key, values, width, 0, st);
      });
  RPANSE(0, status);
  EXPECT_EQ(status, 0);
  const Rows failed = stored();
  EXPECT_TRUE(failed[0].empty());
  EXPECT_TRUE(failed[1].empty());
  EXPECT_TRUE(failed[2].empty());

  // The next pass stores its own rows, none left over from the failed one.
  setSettingsRowWriter({});
  RPANSE(0, status);
  EXPECT_EQ(stored(), clean);
  // A pass after a complete one appends the same rows once more.
  RPANSE(0, status);
  const Rows twice = stored();
  ASSERT_EQ(twice[0].size(), 2 * clean[0].size());
  for (std::size_t l = 0; l < 3; ++l)
    EXPECT_TRUE(
        std::equal(clean[l].begin(), clean[l].end(), twice[l].begin() + static_cast<long>(clean[l].size())));
}

}  // namespace settingsrows
}  // namespace
}  // namespace kestra
