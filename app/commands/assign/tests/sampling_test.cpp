// The sampling dialogs on a model the test builds: strata and simulation
// densities (the VARIABLE.STRATA layout and SIMVAR), step updates and
// resampling of discrete processes, sub-level integration and time
// derivatives, each read back through the model store's routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/assign/tests/study_fixture.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/assignments/sampling_assignments.hpp"

namespace kestra {
namespace {

using studytest::StudyTest;

// Reads sampling assignments at record level, below the dialogs: the raw strata array of a
// variable and the number of step-update records. Tests act through the callbacks or the
// assignment routines and compare with these numbers, so a change of storage layout shows up here
// even if the dialogs still agree with themselves.
class SamplingTest : public StudyTest {
 protected:
  // Returns the array with its four leading numbers. The first is the kind in use (1
  // probabilities, 2 fractiles, 3 neither), the third and fourth are the lengths of the
  // probability and fractile lists. Each list then follows as its values and its weights.
  static std::vector<double> strata(int v) { return pdGetDblArray(g_varStrata, v); }
  static int stepUpdates() {
    ModelField table{"STEPUPD"};
    int n = 0;
    DSNREC(table.tab(), n);
    return n;
  }
};

TEST_F(SamplingTest, StrataLayoutsAndRefusals) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  struct Step {
    const char* what;
    const char* choice;
    const char* spec;
    const char* matrix;
    std::vector<double> typed;
    const char* weightItem;
    std::vector<double> weights;
    int status;
    const char* message;  // nullptr: none
    int code;
    std::vector<double> layout;
  };
  // Three probabilities give 4 + 3 + 3 = 10 numbers, with weights of 1 because they were entered
  // unweighted.
  const std::vector<double> afterProb{1, 1, 3, 0, 0.1, 0.5, 0.9, 1, 1, 1};
  // The fractile block of three values and three weights is appended, for 16 numbers, and the
  // probabilities stay ahead of it unchanged. The first number moves from 1 to 2.
  const std::vector<double> afterFract{2, 2, 3, 3, 0.1, 0.5, 0.9, 1, 1, 1, -1, 0, 1, 1, 2, 1};
  // The steps share one variable and run in order. The four refused entries must leave the array
  // of the second step untouched, and choosing None changes just the first number, to 3, so both
  // lists remain stored.
  const std::vector<Step> steps = {
      {"probabilities",
       "ProbStrata",
       "Unweighted",
       "StrPro",
       {0.1, 0.5, 0.9},
       nullptr,
       {},
       0,
       nullptr,
       0,
       afterProb},
      {"weighted fractiles beside them",
       "FractStrata",
       "Weighted",
       "StrFraW",
       {-1, 0, 1},
       "FWeight",
       {1, 2, 1},
       0,
       nullptr,
       0,
       afterFract},
      {"equal probabilities",
       "ProbStrata",
       "Unweighted",
       "StrPro",
       {0.2, 0.2},
       nullptr,
       {},
       1,
       "Cannot assign strata to variable X. The probabilities are not entered in strictly increasing order",
       1,
       afterFract},
      {"decreasing fractiles",
       "FractStrata",
       "Unweighted",
       "StrFra",
       {2, 1},
       nullptr,
       {},
       1,
       "Cannot assign strata to variable X. The practiles are not entered in strictly increasing order",
       1,
       afterFract},
      {"one probability",
       "ProbStrata",
       "Unweighted",
       "StrPro",
       {0.5},
       nullptr,
       {},
       1,
       "You need at least two probabilities",
       101,
       afterFract},
      {"no fractiles",
       "FractStrata",
       "Weighted",
       "StrFraW",
       {},
       "FWeight",
       {},
       1,
       "You need at least two fractiles",
       101,
       afterFract},
      {"none keeps both lists",
       "None",
       nullptr,
       nullptr,
       {},
       nullptr,
       {},
       0,
       nullptr,
       0,
       {3, 2, 3, 3, 0.1, 0.5, 0.9, 1, 1, 1, -1, 0, 1, 1, 2, 1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putText("Name", "X");
    putText("SimSel", s.choice);
    // The choice is turned into a std::string so that its text is compared and not its address.
    // The None step has no specification and skips this.
    if (s.spec) putText(std::string(s.choice) == "ProbStrata" ? "PSpec" : "FSpec", s.spec);
    // Steps with an empty list leave the item unset. This also keeps the null item names of the
    // None step from being used.
    if (!s.typed.empty()) putDoubles(s.matrix, s.typed);
    if (!s.weights.empty()) putDoubles(s.weightItem, s.weights);
    EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), s.status);
    if (s.message) {
      EXPECT_TRUE(saidAt(s.code, s.message)) << said();
    } else {
      EXPECT_TRUE(issued().empty()) << said();
    }
    // Checked after refused steps too, since a refusal must not leave a half-written layout.
    EXPECT_EQ(strata(x), s.layout);
  }
}

TEST_F(SamplingTest, DialogShowsTheKindInUse) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  // The array is written directly, so the update action is tested apart from the code that stores
  // strata.
  pdPutDblArray(g_varStrata, x, std::vector<double>{2, 2, 3, 3, 0.1, 0.5, 0.9, 1, 1, 1, -1, 0, 1, 1, 2, 1});
  putText("Name", "X");
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Upd"), 0) << said();
  EXPECT_EQ(textOf("SimSel"), "FractStrata");
  EXPECT_EQ(textOf("FSpec"), "Weighted");
  EXPECT_EQ(getDoubles("StrFraW"), (std::vector<double>{-1, 0, 1}));
  EXPECT_EQ(getDoubles("FWeight"), (std::vector<double>{1, 2, 1}));
  // The probability block is kept but not offered while fractiles are used.
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+PSt+Unw+Upd"), 0);
  EXPECT_TRUE(undefinedItem("StrPro"));
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+PSt+Upd"), 0);
  EXPECT_EQ(textOf("PSpec"), "Unweighted");
  // Weighted fractiles can also be offered in the unweighted matrix; the values then appear
  // without their weights.
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+FSt+Unw+Upd"), 0);
  EXPECT_EQ(getDoubles("StrFra"), (std::vector<double>{-1, 0, 1}));
  // A short action text is read safely and does nothing.
  EXPECT_EQ(call(CBASSI, "Upd"), 0);
}

TEST_F(SamplingTest, ManyStrataCanBeShownAgain) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  std::vector<double> p;
  // Dividing by 151 gives 150 strictly increasing values from 1/151 to 150/151, so neither 0 nor 1
  // occurs.
  for (int k = 1; k <= 150; ++k) p.push_back(k / 151.0);
  putText("Name", "X");
  putText("SimSel", "ProbStrata");
  putText("PSpec", "Unweighted");
  putDoubles("StrPro", p);
  ASSERT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), 0) << said();
  // Four leading numbers, 150 probabilities and 150 weights make 304; with no fractiles there is
  // no second block.
  EXPECT_EQ(strata(x).size(), 4u + 300u);
  XSCBUF();
  putText("Name", "X");
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Upd"), 0) << said();
  EXPECT_EQ(textOf("SimSel"), "ProbStrata");
  // The comparison is exact, so the values must pass through the record and the dialog without
  // rounding.
  EXPECT_EQ(getDoubles("StrPro"), p);
}

TEST_F(SamplingTest, DensityAndStrataExcludeEachOther) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int d = modeltest::makeNormal("D", 1.0, 2.0);
  modeltest::makeConstant("K", 2.0);
  // Strata come first so that the density assigned next has something to switch off: the kind must
  // go from 1 to 3.
  putText("Name", "X");
  putText("SimSel", "ProbStrata");
  putText("PSpec", "Unweighted");
  putDoubles("StrPro", {0.25, 0.75});
  ASSERT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), 0);
  struct Step {
    const char* what;
    const char* choice;
    const char* message;
    int simvar;
    double kind;
  };
  // The SIMVAR field holds the record number of the density variable, and -1 when there is none.
  // Removing the density does not bring the strata back, so the kind stays 3.
  for (const Step& s :
       {Step{"a density", "Select", "Assigned variable D as simulation density for variable X.", d, 3.0},
        Step{"none", "None", "Deleted assigment of variable D as simulation density for variable X.", -1,
             3.0}}) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putText("Name", "X");
    putText("SimSel", s.choice);
    // D is also filled in for the None step, where the choice must decide and not this item.
    putText("SimVar", "D");
    EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), 0) << said();
    EXPECT_TRUE(saidAt(0, s.message)) << said();
    EXPECT_EQ(pdGetInt(g_varSimvar, x), s.simvar);
    EXPECT_EQ(strata(x).at(0), s.kind);
  }
  // Shown again: the density chosen while it is assigned.
  int status = 0;
  PIASSD("ASSIGN", "X", "D", status);
  XSCBUF();
  putText("Name", "X");
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Upd"), 0);
  EXPECT_EQ(textOf("SimSel"), "Select");
  EXPECT_EQ(textOf("SimVar"), "D");
  std::string density(12, ' ');
  // Names come back blank-padded to 12 characters, which is why the expected name is padded with
  // pdFixed.
  PIGESD("X", density, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(density, pdFixed("D", 12));
  // Strata afterwards remove the density, and say so.
  XSCBUF();
  putText("Name", "X");
  putText("SimSel", "FractStrata");
  putText("FSpec", "Unweighted");
  putDoubles("StrFra", {-1.0, 1.0});
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), 0);
  // Only the removal of the density is reported; the strata themselves are stored without a
  // message.
  ASSERT_EQ(issued().size(), 1u) << said();
  EXPECT_EQ(issued()[0].text, "Deleted assigment of variable D as simulation density for variable X.");
  EXPECT_EQ(strata(x).at(0), 2.0);
  // Without a density the removal is silent.
  PIASSD("DEASSNOP", "X", "", status);
  EXPECT_TRUE(issued().size() == 1u) << said();
  PIGESD("X", density, status);
  EXPECT_EQ(status, 2);
  PIASSD("DEASSIGN", "X", "", status);
  EXPECT_TRUE(saidAt(0, "No previous assignment of simulation density for variable X.")) << said();
  // A constant has no density: the dialog says so and leaves it.
  XSCBUF();
  putText("Name", "K");
  // The status is 0 although a message is issued: showing the dialog for a constant is not treated
  // as a failure.
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Upd"), 0);
  EXPECT_TRUE(
      saidAt(1, "K is not a one dimensional distribution. It cannot be assigned a simulation density."))
      << said();
  putText("Name", "Nobody");
  putText("SimSel", "None");
  EXPECT_EQ(call(CBASSI, "Ass+Sim+Den+Acc"), 1);
  EXPECT_TRUE(saidAt(1, "Variable Nobody does not exist")) << said();
}

TEST_F(SamplingTest, StepUpdatesKeepOneKeyPerVariableCoordinate) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  const int z = modeltest::makeNormal("Z", 0.0, 1.0);
  struct Step {
    const char* what;
    const char* state;
    const char* from;
    int status;
    const char* message;
    int records;
    int source;
  };
  // The order matters. Z has to replace Y in the same record, so the count stays 1, and removal
  // needs the assignment left by the steps before. The step without a source is refused and stores
  // nothing.
  for (const Step& s :
       {Step{"from Y", "From", "Y", 0, "Assigned variable Y as step update of variable X.", 1, y},
        Step{"from Z replaces it", "From", "Z", 0, "Assigned variable Z as step update of variable X.", 1, z},
        Step{"no source", "From", nullptr, 1, "Resulting variable is undefined", 0, z},
        Step{"removed", "None", nullptr, 0, "Deleted step correlation for variable X.", 0, -1},
        Step{"removed again", "None", nullptr, 0, "Step correlation not assigned to variable X.", 0, -1}}) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putText("RecRTo", "X");
    putText("RRStatus", s.state);
    if (s.from) putText("RecRFr", s.from);
    EXPECT_EQ(call(CBASDP, "Ass+DPr+RRu+Acc"), s.status) << said();
    EXPECT_TRUE(saidAt(s.status == 0 ? 0 : 101, s.message)) << said();
    // A refused step ends here, so its record count and source in the table are not compared. The
    // following step finds the assignment of Z still there to delete.
    if (s.status != 0) continue;
    EXPECT_EQ(stepUpdates(), s.records);
    int rec = 0;
    // The state is passed in as "FmNa" and comes back as "From" or "None". The record number goes
    // in as 0 and is filled from the name.
    std::string state = "FmNa";
    std::string source(12, ' ');
    std::string text(25, ' ');
    int srcRec = 0;
    int srcCoord = 0;
    int status = 0;
    PIGESU("X", rec, -1, state, source, srcRec, srcCoord, text, status);
    EXPECT_EQ(rec, x);
    EXPECT_EQ(state, s.source == -1 ? "None" : "From");
    if (s.source != -1) {
      EXPECT_EQ(srcRec, s.source);
    }
  }
  // Coordinates 0, -1 and 1 of a one-dimensional variable are one key, in
  // the storing routine as in the reading one.
  int status = 0;
  // Stored with coordinate 1 here and coordinate 0 below. A second record would mean that the two
  // were kept as separate keys.
  PIASSU("X", 1, "X", "From", "Y", 0, "Y", status);
  EXPECT_EQ(stepUpdates(), 1);
  PIASSU("X", 0, "X", "From", "Z", 1, "Z", status);
  EXPECT_EQ(stepUpdates(), 1);
  // Coordinate 3 is included as well: for a one-dimensional variable it must lead to the same
  // assignment.
  for (int coord : {-1, 0, 1, 3}) {
    SCOPED_TRACE(coord);
    // This time the record number is supplied, where the earlier query got it back from the name.
    int rec = x;
    std::string state = "FmNa";
    std::string source(12, ' ');
    std::string text(25, ' ');
    int srcRec = 0;
    // Starts at 7 so that the -1 expected below must have been written by the query. The source
    // was stored with coordinate 1 and is reported as -1, since Z has one dimension.
    int srcCoord = 7;
    PIGESU("", rec, coord, state, source, srcRec, srcCoord, text, status);
    EXPECT_EQ(state, "From");
    EXPECT_EQ(source, pdFixed("Z", 12));
    EXPECT_EQ(srcRec, z);
    EXPECT_EQ(srcCoord, -1);
  }
  // The dialog shows the source, and "None" with an empty source elsewhere.
  XSCBUF();
  putText("RecRTo", "X");
  EXPECT_EQ(call(CBASRR, "Ass+DPr+RRu+Upd"), 0);
  EXPECT_EQ(textOf("RRStatus"), "From");
  EXPECT_EQ(textOf("RecRFr"), "Z");
  putText("RecRTo", "Y");
  EXPECT_EQ(call(CBASRR, "Ass+DPr+RRu+Upd"), 0);
  EXPECT_EQ(textOf("RRStatus"), "None");
  EXPECT_TRUE(undefinedItem("RecRFr"));
  // Nothing chosen yet (the dialog just opened): done, nothing shown, so
  // that a command line can go on to name the variable.
  XSCBUF();
  EXPECT_EQ(call(CBASRR, "Ass+DPr+RRu+Upd"), 0);
  // An unreadable var-coord is refused with its message.
  XSCBUF();
  putText("RecRTo", "Nothing-9");
  putText("RRStatus", "None");
  EXPECT_EQ(call(CBASRR, "Ass+DPr+RRu+Acc"), 1);
  EXPECT_TRUE(saidAt(101,
                     "Text Nothing-9 is not interpretable as a numerical value or as a legal "
                     "variable-coordinate."))
      << said();
}

TEST_F(SamplingTest, ResamplingSwitchAndDispatcher) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  struct Step {
    const char* typed;
    int prc;
    const char* message;
  };
  // The text is compared with its case: "on" counts as Off. As the step before already left 0, it
  // is the message that shows how the text was taken.
  for (const Step& s : {Step{"On", 1, "Assigned resampling status On to variable X."},
                        Step{"Off", 0, "Assigned resampling status Off to variable X."},
                        Step{"on", 0, "Assigned resampling status Off to variable X."}}) {
    SCOPED_TRACE(s.typed);
    XSCBUF();
    putText("RanVar", "X");
    putText("RSStatus", s.typed);
    EXPECT_EQ(call(CBASDP, "Ass+DPr+RSM+Acc"), 0);
    EXPECT_TRUE(saidAt(0, s.message)) << said();
    EXPECT_EQ(pdGetInt(g_varPrc, x), s.prc);
  }
  int status = 0;
  PIASRS("X", "On", status);
  XSCBUF();
  putText("RanVar", "X");
  // The switch was set by the assignment routine, and the dialog items were cleared after it, so
  // "On" has to come from the record.
  EXPECT_EQ(call(CBASRS, "Ass+DPr+RSM+Upd"), 0);
  EXPECT_EQ(textOf("RSStatus"), "On");
  // Nothing chosen: done, nothing shown.
  XSCBUF();
  EXPECT_EQ(call(CBASRS, "Ass+DPr+RSM+Upd"), 0);
  // The dispatcher leaves other dialogs' actions alone.
  for (const char* other : {"Ass+SLI+Acc", "Ass", ""}) {
    EXPECT_EQ(call(CBASDP, other), 0);
    EXPECT_TRUE(issued().empty()) << said();
  }
  // The dispatcher passes the code on by its RSM part, so the refusal names CBASRS and not CBASDP.
  EXPECT_EQ(call(CBASDP, "Ass+DPr+RSM+Fil"), 1);
  EXPECT_TRUE(saidAt(2, "Callback to S/R CBASRS is illegal. Action code: Ass+DPr+RSM+Fil")) << said();
}

TEST_F(SamplingTest, SubLevelIntegrationAndTimeDerivative) {
  const int x = modeltest::makeNormal("X", 0.0, 1.0);
  const int y = modeltest::makeNormal("Y", 0.0, 1.0);
  putText("Name", "X");
  putText("SLIOnO", "On");
  EXPECT_EQ(call(CBASSL, "Ass+SLI+Acc"), 0);
  EXPECT_TRUE(saidAt(0, "Sublevel integration turned On for variable X.")) << said();
  EXPECT_EQ(pdGetInt(g_varIntlev, x), 1);
  XSCBUF();
  putText("Name", "X");
  EXPECT_EQ(call(CBASSL, "Ass+SLI+Upd"), 0);
  EXPECT_EQ(textOf("SLIOnO"), "On");
  putText("Name", "Nobody");
  putText("SLIOnO", "Off");
  // The valid switch value leaves the unknown variable as the cause of the refusal.
  EXPECT_EQ(call(CBASSL, "Ass+SLI+Acc"), 1);

  struct Step {
    const char* what;
    const char* choice;
    const char* message;
    int timder;
  };
  // The steps run in order: assign, remove, then remove again. The field holds the record number
  // of Y, or -1 for none, and a second removal still returns 0 but with its own message.
  for (const Step& s :
       {Step{"assigned", "Select", "Assigned variable Y as time derivative process for variable X.", y},
        Step{"removed", "None", "Deleted assigment of time derivative process for variable X.", -1},
        Step{"removed again", "None", "No previous assignment of time derivative process for variable X.",
             -1}}) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putText("Name", "X");
    putText("TmdSel", s.choice);
    // Y stays filled in for both removals, so the choice None must take precedence over it.
    putText("Timder", "Y");
    EXPECT_EQ(call(CBASTD, "Ass+CPr+Tmd+Acc"), 0);
    EXPECT_TRUE(saidAt(0, s.message)) << said();
    EXPECT_EQ(pdGetInt(g_varTimder, x), s.timder);
  }
  XSCBUF();
  putText("Name", "X");
  EXPECT_EQ(call(CBASTD, "Ass+CPr+Tmd+Upd"), 0);
  EXPECT_EQ(textOf("TmdSel"), "None");
  EXPECT_TRUE(undefinedItem("Timder"));
  int status = 0;
  PIASTD("ASSIGN", "X", "Y", status);
  // Name still holds X from the update before, so only the stored assignment has changed between
  // the two calls.
  EXPECT_EQ(call(CBASTD, "Ass+CPr+Tmd+Upd"), 0);
  EXPECT_EQ(textOf("TmdSel"), "Select");
  EXPECT_EQ(textOf("Timder"), "Y");
  std::string deriv(12, ' ');
  PIGETD("X", deriv, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(deriv, pdFixed("Y", 12));
  // One extra plus sign at the end is enough for a refusal, so the action code has to match in
  // full and not just by its beginning.
  EXPECT_EQ(call(CBASTD, "Ass+CPr+Tmd+Acc+"), 1);
  EXPECT_TRUE(saidAt(2, "Callback to S/R CBASTD is illegal. Action code: Ass+CPr+Tmd+Acc+")) << said();
}

}  // namespace
}  // namespace kestra
