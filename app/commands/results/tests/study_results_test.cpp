// The parameter-study result dialogs: which cases the print accepts report,
// in which order and with which counter, the dialog updates, and the
// refusals. The R - S model run by FORM gives the stored result; its study
// lists and its type and method are then set as a study run leaves them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/results/result_callbacks.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/model/result_parts.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {
namespace studyresults {

struct Call {
  int kase;
  int counter;
  bool operator==(const Call&) const = default;
};

class StudyResultsTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "E");
    ASSERT_EQ(run("E", e), 0) << flatMessages();
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    common_.assign(6, ' ');
    PIFIRI(name, "COMMON", 0, "", 0, 0, 0, common_);
    // The simulation report's entry records the cases it is asked for.
    PrintResultReports entries;
    entries.simulation = [this](std::string_view word, int kase, int counter, int& status) {
      words_.emplace_back(word);
      calls_.push_back({kase, counter});
      status = kase == failingCase_ ? -10 : 0;
    };
    entries.sample = [this](std::string_view action, int kase, int& status) {
      words_.emplace_back(action);
      calls_.push_back({kase, -1});
      status = 0;
    };
    setPrintResultReports(entries);
    modeltest::setResultValues({{"ANATYP", 1}, {"CALMTD", 6}});
    XSCBUF();
  }
  void TearDown() override {
    setPrintResultReports({});
    XSCBUF();
    systemruntest::SystemRunTest::TearDown();
  }

  // A study of FIRST (and SECOND) values.
  void study(const std::vector<double>& first, const std::vector<double>& second = {}) {
    modeltest::putStudyLists(common_, first, second);
  }
  static void select(std::string_view ident, const std::vector<double>& values) {
    int stored = 0, status = 0;
    XSPDVC(ident, values, stored, status);
    ASSERT_EQ(status, 0);
  }

  std::string common_;
  std::vector<Call> calls_;
  std::vector<std::string> words_;
  int failingCase_ = -1;
};

TEST_F(StudyResultsTest, TwoByTwoSelectionRunsTheFirstParameterFastest) {
  study({1.0, 2.0, 3.0}, {10.0, 20.0});
  select("Values", {3.0, 1.0});
  select("Values2", {20.0, 10.0});
  int status = -1;
  CBREPS("Pri+Res+Sum+Acc", status);
  EXPECT_EQ(status, 0) << flatMessages();
  // (3, 20), (1, 20), (3, 10), (1, 10): cases 6, 4, 3, 1 of the grid whose
  // first parameter varies fastest.
  EXPECT_EQ(calls_, (std::vector<Call>{{6, 0}, {4, 1}, {3, 2}, {1, 3}}));
  EXPECT_EQ(words_, (std::vector<std::string>{"Sum", "Sum", "Sum", "Sum"}));
}

TEST_F(StudyResultsTest, CombinationsWithoutStoredCaseAreSkippedAndTheCounterCountsPrintedCases) {
  study({1.0, 2.0, 3.0});
  // 9 matches no stored case: the first printed case still gets counter 0,
  // so that it defines the table the others continue.
  select("Values", {9.0, 3.0, 7.0, 1.0});
  int status = -1;
  CBREPS("Pri+Res+All+Acc ", status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(calls_, (std::vector<Call>{{3, 0}, {1, 1}}));
  EXPECT_EQ(words_, (std::vector<std::string>{"All", "All"}));
}

TEST_F(StudyResultsTest, AFailedReportEndsTheLoopAndTheSampleAcceptGoesPerCase) {
  study({1.0, 2.0, 3.0});
  select("Values", {1.0, 2.0, 3.0});
  failingCase_ = 2;
  int status = -1;
  CBREPS("Pri+Res+Imp+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(calls_, (std::vector<Call>{{1, 0}, {2, 1}}));
  calls_.clear();
  words_.clear();
  CBREPS("Pri+Res+Sam+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(calls_, (std::vector<Call>{{1, -1}, {2, -1}, {3, -1}}));
  EXPECT_EQ(words_[0], "Pri+Res+Sam+Acc");
}

TEST_F(StudyResultsTest, NothingSelectedPrintsNothing) {
  study({1.0, 2.0});
  int status = -1;
  CBREPS("Pri+Res+Sum+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(StudyResultsTest, UpdatesPutTheParameterNamesAndTheSecondListsValidation) {
  study({1.0, 2.0}, {10.0});
  int status = -1;
  CBREPS("Pri+Res+Sum+Upd", status);
  EXPECT_EQ(status, 0) << flatMessages();
  std::string text(40, ' ');
  XSGTXT("LabParSum1", text, status);
  EXPECT_EQ(trimBlanks(text), "Mean of R");
  XSGTXT("LabParSum2", text, status);
  EXPECT_EQ(trimBlanks(text), "Stdv of S");
  int validation = 0;
  XSGVLD("Values2", validation, status);
  EXPECT_EQ(validation, -1);
  // The sensitivity dialog of a one-coordinate object: "Coo" off, no labels.
  XSCBUF();
  CBREPS("Pri+Res+Sen+Upd", status);
  EXPECT_EQ(status, 0);
  XSGVLD("Coo", validation, status);
  EXPECT_EQ(validation, 0);
  XSGTXT("LabParSen1", text, status);
  EXPECT_NE(status, 0);
  // A one-parameter study turns the second list off.
  study({1.0, 2.0});
  CBREPS("Pri+Res+All+Upd", status);
  XSGVLD("Values2", validation, status);
  EXPECT_EQ(validation, 0);
}

TEST_F(StudyResultsTest, RefusalsAndIllegalActions) {
  study({1.0});
  int status = -1;
  clearMessages();
  CBREPS("Pri+Res+Xyz+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Callback to S/R CBREPS is illegal. Action code:")) << flatMessages();
  EXPECT_TRUE(said("Pri+Res+Xyz+Acc"));
  // No graphs in this program: the display says so and is not remembered.
  clearMessages();
  select("Values", {1.0});
  CBREPS("Dis+Res+Imp+Val+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(said("Graphs of results are not available in this program")) << flatMessages();
  EXPECT_EQ(DANVIA("CB PARAM IVA"), 0);
  // Nothing chosen in the presentations: a new try.
  clearMessages();
  XSCBUF();
  CBREPS("Pri+Res+FOP+FMa+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No main results are selected")) << flatMessages();
  DACHTC("RESULT NAME", " ");
  clearMessages();
  CBREPS("Pri+Res+Sum+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No parameter study data available")) << flatMessages();
}

}  // namespace studyresults
}  // namespace
}  // namespace kestra
