// The settings that the Define dialogs store reach the next run: the FORM
// optimiser, the number of Monte Carlo simulations and the seeds are changed
// through the dialogs' callbacks, a run is made through the Run dialog's
// callback, and the settings stored with the result (the lists the result
// reports print in their header) name them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/simulation/install.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "app/commands/run/run_dialogs.hpp"
#include "app/commands/run/run_services.hpp"
#include "app/commands/settings/dialog_tables.hpp"
#include "app/commands/settings/settings_dialogs.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "reports/analysis_settings_report.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Methods of "CAL MET PROB".
constexpr int kForm = 1;
constexpr int kMonteCarlo = 6;

// Fixture that drives the Define and Run callbacks in process, with the XS buffer standing where
// the dialogs would be. A test goes through open, put and accept to store settings, picks the
// method in the database, calls run, and reads what was stored with the result through rows and
// probability. The model has one variable of its own, X1, Normal with mean 10 and standard
// deviation 2.
class SettingsRunTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    installDesignPointSearch();
    installSystemReliability();
    installSimulationMethods();
    RunServices services;
    // Connects the Run callback to the real RPANSE, so that run ends in an analysis whose stored
    // result can be read back.
    services.RPANSE = [](int mode, int& status) { RPANSE(mode, status); };
    setRunServices(services);
    XSCBUF();
    makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
  }
  void TearDown() override {
    XSCBUF();
    runServicesReset();
    MethodDriversReset();
    SystemRoutesReset();
    derivtest::DerivativeModelTest::TearDown();
  }

  // The assertion needs a function returning void, and a failure leaves only this helper: the test
  // records it and carries on with its next statement.
  static void put(std::string_view ident, std::string_view text) {
    int s = 0;
    XSPTXT(ident, text, s);
    ASSERT_EQ(s, 0);
  }
  // The type of the literal picks the overload and with it the kind of item put: 25 goes in as an
  // integer, 0.0 as a double.
  static void put(std::string_view ident, int value) {
    int s = 0;
    XSPINT(ident, value, s);
    ASSERT_EQ(s, 0);
  }
  static void put(std::string_view ident, double value) {
    int s = 0;
    XSPDBL(ident, value, s);
    ASSERT_EQ(s, 0);
  }
  // A dialog opened and shown, as the environment opens it.
  int open(void (*cb)(std::string_view, int&), std::string_view action,
           std::initializer_list<const std::vector<DialogRow>*> tables) {
    // Starts from an empty buffer, so nothing put for an earlier dialog can be taken for a value
    // of this one.
    XSCBUF();
    for (const auto* rows : tables)
      for (const DialogRow& r : *rows) {
        int s = 0;
        // Each row of the dialog's tables is put as undefined first. What is defined after the
        // callback was therefore filled in by the callback, not left behind.
        XSPUND(r.ident, s);
      }
    // Starting at -1 keeps a callback that never sets its status from passing as 0.
    int status = -1;
    cb(action, status);
    return status;
  }
  // Unlike open and run, this leaves the buffer alone: the accept must see both what the Upd
  // callback filled in and what the test put over it.
  int accept(void (*cb)(std::string_view, int&), std::string_view action) {
    int status = -1;
    cb(action, status);
    return status;
  }
  int run(double threshold) {
    // Emptying the buffer removes the Define dialogs' items, so a setting can reach the analysis
    // only by way of what the accept stored. The caller must have set "CAL MET PROB" before.
    XSCBUF();
    put("Type1", "Single Event");
    put("Var1d1", "X1");
    put("InEq1", "<");
    put("Value1", threshold);
    // Messages of earlier steps are dropped, so that flatMessages shows those of this run when its
    // status is not 0.
    clearMessages();
    int status = -1;
    CBCALC("Run+Pro+Acc", status);
    return status;
  }

  // The settings rows stored with the current result: method, option, value.
  static std::vector<std::string> rows() {
    // The database and lookup calls fill texts of fixed width, so the strings are sized with
    // blanks beforehand, 12 for the name and 6 for the id.
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string id(6, ' ');
    PIFIRI(name, "COMMON", 0, "", 0, 0, 0, id);
    std::vector<std::vector<std::string>> columns;
    // The three lists run in parallel: element i of each together makes row i.
    for (const char* list : {"AnalysisSettings1", "AnalysisSettings2", "AnalysisSettings3"}) {
      const std::string key = resultListKey(id, list);
      std::vector<std::string> v(static_cast<std::size_t>(DANVTA(key)), std::string(30, ' '));
      int n = 0, status = 0;
      // An empty list is not read; its empty column then makes the result empty as well.
      if (!v.empty()) DAGETA(key, 1, n, v, 30, status);
      columns.push_back(v);
    }
    std::vector<std::string> lines;
    // Stops at the shortest list, so lists of unequal length never index past an end. Trimming
    // takes the padding at the ends but keeps inner blanks, which is why the expected texts have
    // two in "Seed 1:  1234".
    for (std::size_t i = 0; i < columns[0].size() && i < columns[1].size() && i < columns[2].size(); ++i)
      lines.push_back(std::string(trimBlanks(columns[0][i])) + "|" + std::string(trimBlanks(columns[1][i])) +
                      "|" + std::string(trimBlanks(columns[2][i])));
    return lines;
  }
  // The option must match in full, while the value need only occur somewhere after the second bar.
  // In "M|Seeds|Seed 1:  1234" the bars are at 1 and 7, so the option is the 5 characters from 2,
  // "Seeds". An empty option matches rows that continue the one above, such as that of the second
  // seed.
  static bool hasRow(const std::vector<std::string>& lines, std::string_view option, std::string_view value) {
    for (const std::string& l : lines) {
      const std::size_t a = l.find('|');
      const std::size_t b = l.find('|', a + 1);
      if (l.substr(a + 1, b - a - 1) == option && l.find(value, b) != std::string::npos) return true;
    }
    return false;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  // Gives NaN when there is no Monte Carlo result or not exactly one value. NaN is unequal to
  // everything, itself included, so a caller must test for it before an inequality check means
  // anything.
  static double probability() {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string id(6, ' ');
    PIFIRI(name, "MCS PROB", 0, "", 0, 0, 0, id);
    if (trimBlanks(id).empty()) return std::nan("");
    std::vector<double> p(1);
    int n = 0, status = 0;
    DAGEDA(resultListKey(id, "Probability"), 1, n, p, status);
    return n == 1 ? p[0] : std::nan("");
  }
};

// The steps build on each other: settings stay stored from one accept to the next, and each run is
// judged by the result current at that moment.
TEST_F(SettingsRunTest, OptimiserSimulationCountAndSeedsReachTheNextRun) {
  // FORM with NLPQL, 25 iterations.
  ASSERT_EQ(open(CBDFFS, "Def+FoS+Upd", {&formSormRows(), &optimiserRows("")}), 0) << flatMessages();
  put("OptMet", "NLPQL");
  put("NlpMaxit", 25);
  put("NlpMxSpOp", "Free");
  ASSERT_EQ(accept(CBDFFS, "Def+FoS+Acc"), 0) << flatMessages();
  DACHIC("CAL MET PROB", kForm);
  // The threshold 3.5 lies (3.5 - 10) / 2 = -3.25 standard deviations from the mean.
  ASSERT_EQ(run(3.5), 0) << flatMessages();
  std::vector<std::string> lines = rows();
  EXPECT_TRUE(hasRow(lines, "Optimization", "NLPQL")) << joined(lines);
  EXPECT_TRUE(hasRow(lines, "", "Max Iter:  25")) << joined(lines);

  // Monte Carlo of X1 < 8 (probability 0.159): 20000 simulations, seeds
  // specified.
  ASSERT_EQ(open(CBDFPR, "Def+MC+Upd", {&simulationRows("Def+MC")}), 0) << flatMessages();
  put("MCNum", 20000);
  put("MCCPU", 0.0);
  ASSERT_EQ(accept(CBDFPR, "Def+MC+Acc"), 0) << flatMessages();
  ASSERT_EQ(open(CBDFOP, "Def+Opt+Upd", {&analysisOptionRows(), &incrementRows("")}), 0) << flatMessages();
  put("Seeds", "Specify");
  put("Seed1", 1234);
  put("Seed2", 5678);
  put("Seed3", 9012);
  ASSERT_EQ(accept(CBDFOP, "Def+Opt+Acc"), 0) << flatMessages();
  DACHIC("CAL MET PROB", kMonteCarlo);
  ASSERT_EQ(run(8.0), 0) << flatMessages();
  lines = rows();
  EXPECT_TRUE(hasRow(lines, "Stop Criteria:", "Simulations: 20000")) << joined(lines);
  EXPECT_TRUE(hasRow(lines, "Seeds", "Seed 1:  1234")) << joined(lines);
  EXPECT_TRUE(hasRow(lines, "", "Seed 2:  5678")) << joined(lines);
  const double first = probability();
  ASSERT_FALSE(std::isnan(first));
  // PHI(-1) within four standard deviations of an estimate from 20000.
  const double exact = 0.5 * std::erfc(1.0 / std::sqrt(2.0));
  // With exact = 0.1587 the standard deviation of the estimate is sqrt(0.1587 * 0.8413 / 20000) =
  // 0.0026, so the estimate may be off by about 0.0103.
  EXPECT_NEAR(first, exact, 4.0 * std::sqrt(exact * (1.0 - exact) / 20000.0));
  // The same seeds give the same estimate; other seeds another one.
  ASSERT_EQ(run(8.0), 0) << flatMessages();
  EXPECT_EQ(probability(), first);
  ASSERT_EQ(open(CBDFOP, "Def+Opt+Upd", {&analysisOptionRows(), &incrementRows("")}), 0) << flatMessages();
  // Only the first seed is typed again. Since open made the items undefined, whatever else the
  // accept reads has to come from the Upd callback.
  put("Seed1", 4321);
  ASSERT_EQ(accept(CBDFOP, "Def+Opt+Acc"), 0) << flatMessages();
  ASSERT_EQ(run(8.0), 0) << flatMessages();
  EXPECT_NE(probability(), first);
  EXPECT_TRUE(hasRow(rows(), "Seeds", "Seed 1:  4321")) << joined(rows());
}

}  // namespace
}  // namespace kestra
