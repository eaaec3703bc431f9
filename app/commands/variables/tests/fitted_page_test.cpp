// The fitted-distribution page: which types of data a distribution offers,
// fits to observations by moments and to cumulative points, the change
// dialog's view of a fitted variable, and missing data. The fitted values are
// compared with NumPy's sample mean and standard deviation (ddof 0, as SciPy's
// norm.fit gives them) and with exact Normal fractiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/commands/variables/tests/dialog_fixture.hpp"
#include "app/dialogs/write_protection.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_scalar.hpp"
#include "testsupport/model/result_parts.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra::vardlgtest {
namespace {

// Each test puts dialog items, runs a create or change command string, and checks the return code,
// the messages, the items shown or the parameters stored. The helper fitted puts the items that
// the fits share, the test adds the weighting choice and the data, and parameters reads the
// outcome back from the model. Items keep their values between commands, so later steps put just
// what differs. Refusals are expected to return 1, and where model() is compared, to leave the
// model as it was.
const std::vector<double> kPoints = {12.1, 9.4, 10.8, 7.9, 11.6, 10.2, 8.8, 13.0, 9.9, 10.5};
// These pair with kPoints by position. They add up to 15 and the weighted points to 149.5, so the
// weighted mean is 149.5 / 15 = 9.9667.
const std::vector<double> kFrequencies = {1, 2, 1, 3, 1, 2, 1, 1, 2, 1};
// numpy: x.mean(), x.std(); the weighted pair from np.average.
constexpr double kMean = 10.42;
// This divides by the 10 points, not by 9. The n - 1 form would give about 1.540, far outside the
// 1e-12 tolerance used below.
constexpr double kStd = 1.4613692209705251;
constexpr double kWeightedMean = 9.966666666666667;
constexpr double kWeightedStd = 1.4681810363696826;

class FittedPageTest : public VariableDialogTest {
 protected:
  // Puts "FIT" for exactly two parameters, so it suits distributions and input sequences with two,
  // such as Normal with Mean-StD. The data and the weighting choice are left to the caller,
  // because their items differ by type and by dialog.
  void fitted(std::string_view name, std::string_view dist, std::string_view inseq, std::string_view type) {
    head(name, "Fitted Distribution");
    put("FDist", dist);
    put("FInseq", inseq);
    putTexts("FParVal", {"FIT", "FIT"});
    put("FType", type);
  }
  // Reads the values stored in the model rather than the rounded ones in the messages. On the call
  // n is the room in the array, on return the number of values, and the vector is cut to that. A
  // negative count gives an empty vector, which the size checks of the callers then report.
  static std::vector<double> parameters(std::string_view name) {
    std::vector<double> values(10, 0.0);
    int n = 10, ierr = 0;
    PDGEVL(pdFindVariable(name), n, values, ierr);
    // EXPECT is needed here because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(ierr, 0);
    values.resize(static_cast<std::size_t>(std::max(n, 0)));
    return values;
  }
};

TEST_F(FittedPageTest, TypesOfDataOfferedPerDistribution) {
  // The entries of valid stand in the order of options below, with -1 for a type that is offered
  // and 0 for one that is not. The expected type is the first one offered: Triangle lacks Cumul
  // and ObsMLE, so it falls to Observation-MomentFit.
  struct Case {
    const char* dist;
    int valid[5];
    const char* type;
  };
  const Case cases[] = {
      {"Uniform", {-1, 0, 0, -1, 0}, "Cumulative"},
      {"Triangle", {0, 0, -1, 0, -1}, "Observation-MomentFit"},
      {"Gen-Pareto", {-1, -1, 0, -1, 0}, "Cumulative"},
      {"Normal", {-1, -1, -1, -1, -1}, "Cumulative"},
  };
  const char* options[5] = {"Cumul", "ObsMLE", "ObsMom", "ResBas", "ResMom"};
  for (const Case& c : cases) {
    head("W", "Fitted Distribution");
    put("FDist", c.dist);
    // "Result" is put before every update to show that the update replaces it, even for Uniform,
    // where ResBas is offered.
    put("FType", "Result");
    ASSERT_EQ(create("Cre+Var+Fit+Nam+Upd"), 0) << c.dist;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(validation(options[k]), c.valid[k]) << c.dist << " " << options[k];
    EXPECT_EQ(text("FType"), c.type);
  }
  // The first update supplies a default input sequence. A sequence chosen afterwards must survive
  // the Inp update, and the parameter list is then filled with the names belonging to that choice.
  put("FDist", "Gamma");
  ASSERT_EQ(create("Cre+Var+Fit+Upd"), 0);
  EXPECT_EQ(text("FInseq"), "Mean-StD-Low");
  put("FInseq", "K-Lambda-Low");
  ASSERT_EQ(create("Cre+Var+Fit+Inp+Upd"), 0);
  EXPECT_EQ(text("FInseq"), "K-Lambda-Low");
  ASSERT_EQ(create("Cre+Var+Fit+Par+Fil"), 0);
  EXPECT_EQ(texts("FParVal"), (std::vector<std::string>{"K", "Lambda", "Lower-Bound"}));
  // A distribution name that does not exist makes the update itself fail, before anything is
  // accepted.
  put("FDist", "Nomral");
  EXPECT_EQ(create("Cre+Var+Fit+Upd"), 1);
}

TEST_F(FittedPageTest, NormalMomentFitGivesTheSampleMeanAndStandardDeviation) {
  fitted("W", "Normal", "Mean-StD", "Observation-MomentFit");
  put("FOMCrWSpec", "Unweighted");
  putDbls("FOMCrPointU", kPoints);
  // Messages pile up across commands, so they are cleared first where words() is to match one
  // attempt exactly.
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Fit+Acc"), 0) << messages();
  // The message shows four significant digits, 1.461 for 1.46137, so the precise check has to use
  // the stored parameters.
  EXPECT_EQ(words(), "Created variable W as Normal( Mean-StD: 10.42, 1.461 )");
  const std::vector<double> p = parameters("W");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], kMean, 1e-12);
  EXPECT_NEAR(p[1], kStd, 1e-12);

  fitted("WW", "Normal", "Mean-StD", "Observation-MomentFit");
  put("FOMCrWSpec", "Weighted");
  // Weighted points have their own item, separate from FOMCrPointU, and need a frequency for each
  // point.
  putDbls("FOMCrPointW", kPoints);
  putDbls("FOMCrWeight", kFrequencies);
  ASSERT_EQ(create("Cre+Var+Fit+Acc"), 0) << messages();
  const std::vector<double> w = parameters("WW");
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0], kWeightedMean, 1e-12);
  EXPECT_NEAR(w[1], kWeightedStd, 1e-12);
}

TEST_F(FittedPageTest, CumulativeFitToExactFractiles) {
  fitted("C", "Normal", "Mean-StD", "Cumulative");
  put("FCCrWSpec", "Unweighted");
  // 5 + 2 z_p for p = 0.9, 0.1, 0.5, 0.7, 0.3 (unsorted on purpose; SciPy).
  putDbls("FCrFracU", {7.5631031310892007, 2.4368968689107993, 5.0, 6.0488010254160813, 3.9511989745839187});
  // Probabilities match the fractiles by position, so both lists must keep the same order. For
  // 0.9, z is 1.28155 and the fractile 5 + 2 * 1.28155 = 7.5631. All five points lie on one Normal
  // curve, so a correct fit has to return 5 and 2.
  putDbls("FCrProbU", {0.9, 0.1, 0.5, 0.7, 0.3});
  ASSERT_EQ(create("Cre+Var+Fit+Acc"), 0) << messages();
  const std::vector<double> p = parameters("C");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], 5.0, 1e-4);
  EXPECT_NEAR(p[1], 2.0, 1e-4);
}

TEST_F(FittedPageTest, ChangeDialogShowsTheStoredDataAndRefits) {
  fitted("W", "Normal", "Mean-StD", "Observation-MomentFit");
  put("FOMCrWSpec", "Unweighted");
  putDbls("FOMCrPointU", kPoints);
  ASSERT_EQ(create("Cre+Var+Fit+Acc"), 0) << messages();

  XSCBUF();
  // Only the name is put, so the items checked after the update have to come from the stored
  // variable.
  put("Name", "W");
  ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Fitted Distribution");
  EXPECT_EQ(text("FDist"), "Normal");
  EXPECT_EQ(text("FInseq"), "Mean-StD");
  EXPECT_EQ(text("FType"), "Observation-MomentFit");
  EXPECT_EQ(text("FOMChWSpec"), "Unweighted");
  // The stored points are shown in ascending order, so the expected list is sorted too. They are
  // compared exactly, since storing and sorting should not alter a value.
  std::vector<double> sorted = kPoints;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> shown(20, 0.0);
  int fetched = 0, status = 0;
  XSGDVC("FOMChPointU", shown, fetched, status);
  shown.resize(static_cast<std::size_t>(fetched));
  EXPECT_EQ(shown, sorted);
  // Items of the cumulative type stay undefined, as this variable was fitted to observations.
  EXPECT_TRUE(undefined("FChFracU"));
  EXPECT_TRUE(undefined("FCChWSpec"));

  // The same observations again keep the stored statistics; new ones are
  // fitted anew.
  put("Descr", " ");
  put("Type", "Fitted Distribution");
  putTexts("FParVal", {"FIT", "FIT"});
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Fit+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Changed variable W to Normal( Mean-StD: 10.42, 1.461 )");
  // Four points replace the ten stored. Their mean is 2.5 and their squared deviations add up to
  // 5, so the standard deviation is sqrt(5 / 4) = 1.118.
  putDbls("FOMChPointU", {1.0, 2.0, 3.0, 4.0});
  ASSERT_EQ(change("Cha+Var+Fit+Acc"), 0) << messages();
  const std::vector<double> p = parameters("W");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], 2.5, 1e-12);
  EXPECT_NEAR(p[1], 1.118033988749895, 1e-12);  // numpy std([1, 2, 3, 4])

  // Protected, the variable is not refitted.
  const int w = pdFindVariable("W");
  int row = -1, ierr = 0;
  // Protecting W takes a new record in the protection table that holds its index, followed by
  // turning the protection switch on.
  DSRECN(g_wriproRecord.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(g_wriproRecord, row, w);
  PIISWP(kWriproOn);
  putDbls("FOMChPointU", {1.0, 5.0});
  // Taken after the protection record is written, so that a difference could come only from the
  // refused change.
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(change("Cha+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "** Cannot change W. It is protected.");
  EXPECT_EQ(model(), before);

  // A plain distribution variable shows its distribution and the default type.
  modeltest::makeNormal("N", 1.0, 0.5);
  XSCBUF();
  put("Name", "N");
  ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  EXPECT_EQ(text("FDist"), "Normal");
  EXPECT_EQ(text("FType"), "Cumulative");
  EXPECT_EQ(texts("FParVal"), (std::vector<std::string>{"1.0", "0.5"}));
}

// A distribution result by simulation: its sorted samples serve as weighted
// observations (1 to 10: mean 5.5, standard deviation sqrt(99 / 12)).
TEST_F(FittedPageTest, FitToTheSamplesOfASimulationResult) {
  modeltest::makeResult("Run");
  modeltest::makeResultPart("Run", "COMMON");
  DACHTC("RESULT NAME", "Run");
  // These values decide whether the result can be used for fitting. The same Run is refused
  // further down once they are changed to 5, 1 and 0.
  modeltest::setResultValues({{"ANATYP", 3}, {"CALMTD", 6}, {"GLOBEV", 0}});
  const std::string key = modeltest::makeResultPart("Run", "MCS DIST", 2);
  // The count must agree with the length of the sample list put next.
  modeltest::putIntList(key, "Number of Sim", {10});
  modeltest::putDblList(key, "Sorted Simulations", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  fitted("R", "Normal", "Mean-StD", "Result-MomentFit");
  put("ResNam", "Run");
  ASSERT_EQ(create("Cre+Var+Fit+Acc"), 0) << messages();
  const std::vector<double> p = parameters("R");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0], 5.5, 1e-12);
  // With equal weights the squared deviations of 1 to 10 add up to 82.5, and 82.5 / 10 = 8.25 = 99
  // / 12.
  EXPECT_NEAR(p[1], std::sqrt(99.0 / 12.0), 1e-12);

  // A result no fitting reads.
  modeltest::setResultValues({{"ANATYP", 5}, {"CALMTD", 1}, {"GLOBEV", 0}});
  fitted("R2", "Normal", "Mean-StD", "Result");
  put("ResNam", "Run");
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "** Selected result: Run cannot be used for distribution fitting");
  EXPECT_EQ(model(), before);
}

TEST_F(FittedPageTest, MissingDataIsRefused) {
  fitted("W", "Normal", "Mean-StD", "Observation-MomentFit");
  put("FOMCrWSpec", "Unweighted");
  // One snapshot serves all the refusals in this test. It is compared at the very end, so a
  // variable left behind by any of them would show.
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "***** Enter points");
  // Each step supplies one part of the data and leaves out its partner, so the message must name
  // the part still lacking.
  put("FOMCrWSpec", "Weighted");
  putDbls("FOMCrPointW", kPoints);
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "***** Enter frequencies");
  put("FType", "Cumulative");
  put("FCCrWSpec", "Unweighted");
  putDbls("FCrFracU", {1.0, 2.0});
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "***** Enter probabilities");
  put("FType", "Result");
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "***** Select result");
  // Starts the page again without fitted, so no "FIT" is put for the parameters and the refusal
  // concerns them rather than the data.
  head("W", "Fitted Distribution");
  put("FDist", "Normal");
  put("FInseq", "Mean-StD");
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(words(), "** All parameters must be specified");
  // Observations that all carry the same value cannot give a moment fit.
  fitted("W", "Normal", "Mean-StD", "Observation-MomentFit");
  put("FOMCrWSpec", "Unweighted");
  // Three equal points have a mean of 3 and a standard deviation of 0, which no Normal
  // distribution can take.
  putDbls("FOMCrPointU", {3.0, 3.0, 3.0});
  EXPECT_EQ(create("Cre+Var+Fit+Acc"), 1);
  EXPECT_EQ(model(), before);
}

}  // namespace
}  // namespace kestra::vardlgtest
