// Results: a run's result created, filled and given the default name (the
// previous unsaved one goes), saving under a name (and the refusal of the
// default name itself), the history read line by line, the keys of result
// parts, and the sensitivity flags of a variable.
#include "results/results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/tests/model_invariants.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::getText;

class ResultsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  int find(std::string_view name) {
    int ierr = 0;
    return PDFIRE("RESULT", name, ierr);
  }
  // Creates a result under the working name %%RUN%% and fills it; once both calls are done, the
  // tests find it as LastAnalysis. The integers share one key because only their values and number
  // matter here. A failed ASSERT ends only this helper, so the calling test still goes on.
  void run(std::vector<int> values) {
    int ierr = 0;
    PDCRRS("%%RUN%%", ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<std::string> keys(values.size(), "KEY");
    PDSTRS("%%RUN%%", keys, values, {}, {}, {}, std::vector<double>{1.5}, {}, ierr);
    ASSERT_EQ(ierr, 0);
  }
  int count() { return static_cast<int>(modeltest::allRecords("RESULT").size()); }
};

TEST_F(ResultsTest, RunsReplaceTheUnsavedResultAndSavingKeepsOne) {
  int ierr = 0;
  PISARS("Kept", "nothing yet", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_NE(messages().find("There is no result that can be saved"), std::string::npos);
  run({1});
  run({2, 3});
  // Two runs leave one record, and the values 2 and 3 read below show that it is the newer one.
  EXPECT_EQ(count(), 1);
  const int r = find("LastAnalysis");
  ASSERT_NE(r, -1);
  ModelField ivl{"RESULT.IVL.VAL"};
  EXPECT_EQ(pdGetIntArray(ivl, r), (std::vector<int>{2, 3}));
  DACHTC("RESULT NAME", "LastAnalysis");
  PISARS("Kept", "the second run", ierr);
  EXPECT_EQ(ierr, 0);
  // Saving renames the record in place, so its index is still r.
  EXPECT_EQ(find("Kept"), r);
  EXPECT_EQ(getText("RESULT NAME"), "Kept");
  run({4});
  clearMessages();
  // Before this call there are two records, the saved Kept and the new LastAnalysis. Names match
  // without regard to case, so the old Kept goes and one is left.
  PISARS("kept", "overwrites", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NE(messages().find("The existing result named: kept has been overwritten"), std::string::npos);
  EXPECT_EQ(count(), 1);
}

TEST_F(ResultsTest, SavingUnderTheDefaultNameIsRefused) {
  run({1});
  const int r = find("LastAnalysis");
  int ierr = 0;
  clearMessages();
  // The refusal has to come before any overwriting: handled as an ordinary overwrite, this save
  // would delete the very result it is meant to keep.
  PISARS("lastanalysis", "same name", ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_NE(messages().find("A result cannot be saved under the name"), std::string::npos);
  EXPECT_EQ(find("LastAnalysis"), r);  // nothing was deleted
}

TEST_F(ResultsTest, HistoryLinesInOrder) {
  std::string text = "first line";
  PIHIST("ADD", text);
  std::string next(79, ' ');
  // Adding does not rewind, so NEXT gives the end marker until FIRST is called.
  PIHIST("NEXT", next);
  EXPECT_EQ(next.substr(0, 27), "***** PIHIST FINISHED *****");
  text = std::string(120, 'x');
  PIHIST("ADD", text);
  PIHIST("FIRST", next);
  EXPECT_EQ(next.substr(0, 10), "first line");
  PIHIST("NEXT", next);
  EXPECT_EQ(next, std::string(79, 'x'));
  PIHIST("CLEAR", next);
  PIHIST("FIRST", next);
  EXPECT_EQ(next.substr(0, 27), "***** PIHIST FINISHED *****");
  clearMessages();
  PIHIST("OTHER", next);
  EXPECT_NE(messages().find("PIHIST called with illegal option: OTHER"), std::string::npos);
}

TEST_F(ResultsTest, PartKeys) {
  run({1});
  const int r = find("LastAnalysis");
  std::vector<int> keys(7);
  int n = 0;
  PDRIDK("LastAnalysis", "FORM/SORM CUT", 9, "INTERSECTION", 0, 3, 2, n, keys);
  EXPECT_EQ(n, 7);
  // The numbers 3 and 2 pass into the keys but the context 9 does not: the last key is 0. COMMON
  // below does the reverse and keeps only the context 5.
  EXPECT_EQ(keys, (std::vector<int>{r, 4, 2, 1, 3, 2, 0}));
  PDRIDK("LastAnalysis", "COMMON", 5, "CONDITION", 4, 3, 2, n, keys);
  EXPECT_EQ(keys, (std::vector<int>{r, 1, 0, 0, 0, 0, 5}));
  PDRIDK("Nothing", "COMMON", 5, " ", 0, 0, 0, n, keys);
  EXPECT_EQ(keys[0], -1);
}

TEST_F(ResultsTest, SensitivityFlagsWithinTheRoom) {
  modeltest::makeNormal("X", 1.0, 2.0);
  std::vector<int> sens(1, -7);
  int n = 0;
  int ierr = 0;
  PIFLSN(" ", "X", n, sens, ierr);
  // X has two parameters but the array has room for one: a single flag replaces the -7, and status
  // 1 reports the shortage.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(sens[0], 0);
  PIFLSN(" ", "Y", n, sens, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace kestra
