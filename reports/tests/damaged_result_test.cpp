// Reports of a result that is missing or damaged: a clear message or the
// "No results have been calculated" line, never a read beyond a stored list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {
namespace damaged {

class DamagedResultTest : public reporttest::ReportTest {
 protected:
  static std::string partKey(std::string_view part, int context, int cut, int level) {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string key(6, ' ');
    PIFIRI(name, part, context, "", cut, level, 0, key);
    return key;
  }
  static void putInts(std::string_view key, std::string_view name, const std::vector<int>& values) {
    DADELIA(resultListKey(key, name));
    int status = 0;
    DAPUIA(resultListKey(key, name), values, 1, status);
    ASSERT_EQ(status, 0);
  }
  static void putDoubles(std::string_view key, std::string_view name, const std::vector<double>& values) {
    DADELDA(resultListKey(key, name));
    int status = 0;
    DAPUDA(resultListKey(key, name), values, 1, status);
    ASSERT_EQ(status, 0);
  }
  std::string print(std::string_view word, const std::string& name) {
    const auto file = useFile(0, 79, std::filesystem::current_path(), name);
    int status = -1;
    RPFOSO(word, 0, status);
    EXPECT_EQ(status, 0) << flatMessages();
    std::string all;
    for (const std::string& line : linesOf(file)) all += line + "\n";
    return all;
  }
};

TEST_F(DamagedResultTest, DamagedResultThatDoesNotExist) {
  runRMinusS();
  DACHTC("RESULT NAME", "NOSUCHRESULT");
  const std::string report = print("All", "missing");
  EXPECT_NE(report.find("No results have been calculated"), std::string::npos) << report;
}

TEST_F(DamagedResultTest, DamagedCountsAndMissingListsOfASingleEvent) {
  runRMinusS();
  const std::string common = partKey("COMMON", 0, 0, 0);
  const std::string cut = partKey("FORM/SORM CUT", 2, 1, 0);
  const std::string point = partKey("FORM/SORM CUT", 2, 1, 1);
  ASSERT_FALSE(trimBlanks(point).empty());
  // Counts beyond their lists, variable numbers outside the variables, a
  // dimension beyond the printed room, lists that are gone.
  putInts(point, "No of Variables", {100000});
  putInts(point, "Variable numbers", {1, 99999, -5, 2});
  putInts(common, "Variable Dim", {100000, 1});
  DADELDA(resultListKey(point, "V-space point"));
  putDoubles(cut, "Sens Beta", {0.5, -0.25});
  DADELTA(resultListKey(common, "Importance"));
  DADELTA(resultListKey(common, "Sens Var Name"));
  const std::string report = print("All", "damaged");
  // The sensitivities stored are printed; the linearisation point still is.
  EXPECT_NE(report.find("dBeta/dPar"), std::string::npos) << report;
  EXPECT_NE(report.find("Linearization point"), std::string::npos) << report;
  EXPECT_NE(report.find("80.0"), std::string::npos) << report;
}

TEST_F(DamagedResultTest, DamagedUnionCountsAndMatrix) {
  runUnionOfIntersections();
  const std::string unionKey = partKey("FORM/SORM UNION", 2, 0, 0);
  ASSERT_FALSE(trimBlanks(unionKey).empty());
  // A count of cut sets beyond the subevents, a matrix shorter than they
  // need, and bounds that are gone.
  putInts(unionKey, "Number of cut sets", {1000000});
  putDoubles(unionKey, "Cut matrix", {0.001});
  DADELDA(resultListKey(unionKey, "Prob lower bound"));
  clearMessages();
  const std::string report = print("All", "union");
  EXPECT_TRUE(said("The stored result is damaged: number of cut sets out of range: 1000000"))
      << flatMessages();
  EXPECT_NE(report.find("Lower Probability:            Undefined"), std::string::npos) << report;
  EXPECT_NE(report.find("Subevent number 2 in union:"), std::string::npos) << report;
  EXPECT_EQ(report.find("Subevent number 3 in union:"), std::string::npos);
}

}  // namespace damaged
}  // namespace
}  // namespace kestra
