// Selecting a stored result: its keyed values become the current result
// values, a missing result leaves none current, and selecting a distribution
// simulation refits "Normal-Fit" and "Hermite-Fit" to its moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/result_values.hpp"
#include "results/results.hpp"
#include "model/tests/model_invariants.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/model/result_parts.hpp"
#include "model/deletion.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

using modeltest::getText;

class ResultSelectionTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    modeltest::setResultValues({});
  }
  // A stored result named NAME with the keyed integers of an analysis of
  // TYPE by METHOD without parameter study, one keyed double, and, under the
  // part of that analysis, the given moment lists.
  void storeResult(std::string_view name, int type, int method, const std::vector<double>& moments,
                   std::string_view object = "Beam") {
    int ierr = 0;
    PDCRRS("%%RUN%%", ierr);
    const std::vector<std::string> ikeys = {"ANATYP", "CALMTD", "PSTVAR", "GLOBEV"};
    const std::vector<int> ivals = {type, method, 0, 0};
    const std::vector<std::string> dkeys = {"PROBAB"};
    const std::vector<double> dvals = {0.125};
    PDSTRS("%%RUN%%", ikeys, ivals, dkeys, dvals, {}, {}, {}, ierr);
    ASSERT_EQ(ierr, 0);
    PISARS(name, "", ierr);
    ASSERT_EQ(ierr, 0);
    const std::string common = modeltest::makeResultPart(name, "COMMON");
    modeltest::putTextList(common, "Object Name", {std::string(object)}, 80);
    const char* lists[] = {"Mean", "Standard Dev", "Skewness", "Kurtosis"};
    const std::string id = type == 3 && method == 7 ? "LHS DIST" : type == 3 ? "MCS DIST" : "FORM/SORM GLB";
    if (type == 1) return;
    const std::string key = modeltest::makeResultPart(name, id, 2);
    for (std::size_t i = 0; i < moments.size(); ++i) modeltest::putDblList(key, lists[i], {moments[i]});
  }
  // The parameter values of the variable NAME; empty when there is none.
  static std::vector<double> parameters(std::string_view name) {
    int ierr = 0;
    const int v = PDFIRE("VARIABLE", name, ierr);
    if (v == -1) return {};
    std::vector<double> values(8);
    int n = 8;
    PDGEVL(v, n, values, ierr);
    values.resize(static_cast<std::size_t>(std::max(n, 0)));
    return values;
  }
  static int current(std::string_view key) {
    int v = -1;
    RSIVAL("GET", key, v);
    return v;
  }
};

TEST_F(ResultSelectionTest, MissingResultLeavesNoneCurrent) {
  storeResult("Form", 1, 1, {});
  int ierr = 0;
  PISLRS("COMMAND", "Form", ierr);
  EXPECT_EQ(getText("RESULT NAME"), "Form");
  PISLRS("COMMAND", "Nothing", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(getText("RESULT NAME"), "");
  EXPECT_NE(messages().find("Result Nothing does not exist."), std::string::npos) << messages();
  EXPECT_NE(messages().find("There is no current result."), std::string::npos) << messages();
}

TEST_F(ResultSelectionTest, OptionsLoadValuesAndRefitAsTheyShould) {
  struct Case {
    const char* option;
    bool loads;
    bool refits;
  };
  const Case cases[] = {{"INITIALIZE", true, false},
                        {"TEMPORARY", true, false},
                        {"CALCULATION", false, true},
                        {"COMMAND", true, true}};
  storeResult("Sim", 3, 6, {10.0, 2.0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // The values in memory before the selection: at the end of a run those
    // of the run itself, which a selection that loads replaces.
    modeltest::setResultValues({{"ANATYP", 3}, {"CALMTD", 6}, {"PSTVAR", 0}, {"GLOBEV", 0}, {"MARKER", 1}});
    int ierr = 0;
    PISLRS(c.option, "Sim", ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(getText("RESULT NAME"), "Sim");
    EXPECT_EQ(current("CALMTD"), 6);
    EXPECT_EQ(current("MARKER"), c.loads ? 0 : 1);
    double d = 0.0;
    EXPECT_EQ(RSDVAL("GET", "PROBAB", d), c.loads);
    EXPECT_EQ(parameters("Normal-Fit").empty(), !c.refits);
    EXPECT_EQ(modeltest::allRecords("VARIABLE").size(), c.refits ? 1u : 0u);
    EXPECT_EQ(modeltest::joined(modeltest::checkModel()), "");
    if (c.refits) {
      int t = 0;
      const int v = PDFIRE("VARIABLE", "Normal-Fit", t);
      PDDERE(modeltest::fnTable("VARIABLE"), v);
    }
  }
}

TEST_F(ResultSelectionTest, SimulationResultsRefitTheirVariables) {
  // A FORM result changes no variable.
  storeResult("Form", 1, 1, {});
  int ierr = 0;
  PISLRS("COMMAND", "Form", ierr);
  EXPECT_TRUE(modeltest::allRecords("VARIABLE").empty());
  // First selection of a simulation creates the Normal fit, the next
  // changes it; skewness and kurtosis add the Hermite fit.
  storeResult("Sim1", 3, 6, {10.0, 2.0}, "Beam");
  storeResult("Sim2", 3, 7, {20.0, 4.0, 0.3, 3.2}, "Column");
  PISLRS("COMMAND", "Sim1", ierr);
  EXPECT_EQ(parameters("Normal-Fit"), (std::vector<double>{10.0, 2.0}));
  EXPECT_TRUE(parameters("Hermite-Fit").empty());
  EXPECT_NE(messages().find("Normal distribution fitted to simulation of: Beam"), std::string::npos);
  EXPECT_NE(messages().find("in: Normal-Fit"), std::string::npos);
  clearMessages();
  PISLRS("COMMAND", "Sim2", ierr);
  EXPECT_EQ(parameters("Normal-Fit"), (std::vector<double>{20.0, 4.0}));
  EXPECT_EQ(parameters("Hermite-Fit"), (std::vector<double>{20.0, 4.0, 0.3, 3.2}));
  EXPECT_NE(messages().find("Hermit-secon distribution fitted to simulation of: Column"), std::string::npos)
      << messages();
  EXPECT_NE(messages().find("in: Hermite-Fit"), std::string::npos);
  EXPECT_EQ(modeltest::joined(modeltest::checkModel()), "");
}

TEST_F(ResultSelectionTest, FailedFitsLeaveNoStaleVariable) {
  storeResult("Good", 3, 6, {10.0, 2.0, 0.1, 3.0});
  // A negative standard deviation and a kurtosis no Hermite distribution
  // reaches: neither fit is possible.
  storeResult("Bad", 3, 6, {10.0, -2.0, 0.0, 0.5});
  int ierr = 0;
  PISLRS("COMMAND", "Good", ierr);
  ASSERT_FALSE(parameters("Normal-Fit").empty()) << messages();
  ASSERT_FALSE(parameters("Hermite-Fit").empty()) << messages();
  clearMessages();
  PISLRS("COMMAND", "Bad", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(getText("RESULT NAME"), "Bad");
  EXPECT_TRUE(parameters("Normal-Fit").empty());
  EXPECT_TRUE(parameters("Hermite-Fit").empty());
  EXPECT_NE(messages().find("Cannot fit Normal distribution"), std::string::npos) << messages();
  EXPECT_NE(messages().find("Cannot fit Hermite transformation distribution"), std::string::npos)
      << messages();
  EXPECT_EQ(modeltest::joined(modeltest::checkModel()), "");
}

}  // namespace
}  // namespace kestra
