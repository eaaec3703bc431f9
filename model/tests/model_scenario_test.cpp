// A whole model built step by step on a fresh database: every variable type,
// changes of type, dimension and parameters, single and compound events,
// correlations, starting points, a fitted-distribution variable, the name
// lists, deletion and renaming; the invariants are checked after every step,
// and after closing and reopening the database every record reads back the
// same.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/variables/correlations.hpp"
#include "model/deletion.hpp"
#include "model/events.hpp"
#include "model/variables/fitted_variables.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"
#include "model/variables/starting_points.hpp"
#include "testsupport/model/model_support.hpp"
#include "model/tests/model_invariants.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {
namespace {

using modeltest::checkLists;
using modeltest::checkModel;
using modeltest::joined;

// The fixture keeps no model of its own. The model lives in the open database, so each step sees
// what the earlier ones left there, and a step finds its records again by name.
class ModelScenarioTest : public modeltest::ModelTest {
 protected:
  int steps = 0;
  // Runs one step and checks the model after it.
  void step(const char* what, const std::function<int()>& body) {
    // Counted before the body runs, so the total tells how many steps were started, not how many
    // succeeded.
    ++steps;
    const int ierr = body();
    // A non-zero status is reported without leaving the function, so the invariants are still
    // checked after a step that failed, and both findings appear together.
    EXPECT_EQ(ierr, 0) << what << "\n" << messages();
    const std::vector<std::string> bad = checkModel();
    // A fatal assertion returns from this function only. The test goes on with its next step, so
    // one broken invariant can show up again after every later step; the first report is the one
    // to read.
    ASSERT_TRUE(bad.empty()) << "after " << what << ":\n" << joined(bad);
  }
  // Gives the record number of a name, or -1 when there is no such record. The error code is
  // dropped because callers look only at the number.
  int find(std::string_view type, std::string_view name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }
};

// The order of the steps matters: a parameter, event or correlation names records made earlier,
// and the deletions at the end rely on the references built up before them.
TEST_F(ModelScenarioTest, BuildChangeDeleteAndReadBack) {
  newModel();
  modeltest::makeFunction("Beam", 3, 2, {-3, -2});
  modeltest::makeFunction("Sum", 1, 2);
  step("a normal variable", [] {
    int ierr = 0;
    PICRDV("Load", "load", "Normal", 1, "Mean-StD", std::vector<std::string>{"", ""},
           std::vector<int>{-1, -1}, std::vector<double>{10.0, 2.0}, ierr);
    return ierr;
  });
  step("a constant", [] {
    modeltest::makeConstant("Area", 0.01);
    return 0;
  });
  // The second parameter is a reference to Area, so the 0.0 in its place is not the value meant.
  // Area has to exist before this step.
  step("a lognormal with a constant parameter", [] {
    int ierr = 0;
    PICRDV("Yield", "yield stress", "Lognormal", 1, "Mean-StD", std::vector<std::string>{"", "Area"},
           std::vector<int>{-1, -1}, std::vector<double>{300.0, 0.0}, ierr);
    return ierr;
  });
  // The two lists of five pair up by position, 1 with 0.1 and 5 with 0.5, and both rise.
  step("a spline distribution", [] {
    int ierr = 0;
    PICRSV("Wind", "spline", std::vector<std::string>{"", ""}, std::vector<int>{-1, -1},
           std::vector<double>{0.0, 10.0}, std::vector<double>{1, 3, 5, 7, 9},
           std::vector<double>{0.1, 0.3, 0.5, 0.7, 0.9}, {}, 2, 0, 0, ierr);
    return ierr;
  });
  step("a fitted distribution", [] {
    // The first parameter is to be fitted, the second is held at 1.
    std::vector<std::string> partxt = {"FIT 5", "1"};
    std::vector<double> frac = {6.2, 3.9, 5.1, 4.8};
    std::vector<double> cum(4, 1.0), weight(4, 1.0), parval(2, 0.0);
    int ierr = 0;
    PICRFT("Fitted", "fitted normal", "Normal", 1, "Mean-StD", 2, partxt, "Observation", 4, frac, cum,
           "Unweighted", weight, parval, ierr);
    return ierr;
  });
  step("a fitted distribution refitted to fractiles", [] {
    std::vector<std::string> partxt = {"fit 5 l0 u20", "FIT"};
    // The pairs are deliberately usable out of order: 4.0 goes with 0.2, 6.0 with 0.8 and 5.0 with
    // 0.5. Values, probabilities and weights must keep the same length as the count of 3.
    std::vector<double> frac = {4.0, 6.0, 5.0};
    std::vector<double> cum = {0.2, 0.8, 0.5}, weight = {1.0, 2.0, 1.0}, parval(2, 0.0);
    int ierr = 0;
    PICHFT("Fitted", "fitted normal", "Normal", 1, "Mean-StD", 2, partxt, "Cumulative", 3, frac, cum,
           "Weighted", weight, parval, ierr);
    return ierr;
  });
  step("a function variable", [] {
    int ierr = 0;
    PICRFV("Deflect", "deflection", "Beam", 3, std::vector<std::string>{"Load", "Yield"},
           std::vector<int>{-1, -1}, std::vector<double>{0.0, 0.0}, ierr);
    return ierr;
  });
  step("a function variable of one coordinate", [] {
    int ierr = 0;
    // Margin uses coordinate 2 of Deflect, which still exists when Deflect later shrinks from
    // three coordinates to two. The -1 beside Load names no particular coordinate.
    PICRFV("Margin", "margin", "Sum", 1, std::vector<std::string>{"Deflect", "Load"}, std::vector<int>{2, -1},
           std::vector<double>{0.0, 0.0}, ierr);
    return ierr;
  });
  step("a time variable", [] {
    int ierr = 0;
    PICRTV("Time", "time", ierr);
    return ierr;
  });
  step("a generated variable", [] {
    int ierr = 0;
    PICRGV("Gen", "generated", "Load", ierr);
    return ierr;
  });
  step("a single event", [] {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "Fail", "failure", "Margin", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    return ierr;
  });
  step("a second single event", [] {
    std::vector<std::string> none;
    int ierr = 0;
    // The event is placed on coordinate 3, the one that the later change of dimension removes.
    PDCREV("SINGLE", "Bend", "bending", "Deflect", 3, 0.0, ">", " ", -1, 0.5, none, ierr);
    return ierr;
  });
  step("a union", [] {
    std::vector<std::string> subs = {"Fail", "Bend"};
    int ierr = 0;
    PDCREV("UNION", "Any", "any failure", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    return ierr;
  });
  step("an intersection", [] {
    std::vector<std::string> subs = {"Fail", "Bend"};
    int ierr = 0;
    PDCREV("INTERSECTION", "Both", "both", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    return ierr;
  });
  step("a conditioned event", [] {
    // A compound event can itself be a part: Any is the union made two steps earlier.
    std::vector<std::string> subs = {"Fail", "Any"};
    int ierr = 0;
    PDCREV("CONDITIONED", "Given", "fail given any", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    return ierr;
  });
  step("a probability variable", [] {
    int ierr = 0;
    PICRPV("Pf", "probability", "Fail", "reliability index", ierr);
    return ierr;
  });
  step("a correlation by number", [this] {
    int ierr = 0;
    // Correlations take record numbers, not names, so both variables are looked up when the step
    // runs.
    PDCRCO(find("VARIABLE", "Load"), find("VARIABLE", "Yield"), "BASIC", true, " ", -1, 0.3, ierr);
    return ierr;
  });
  step("a correlation by a variable", [this] {
    int ierr = 0;
    // With the flag false the coefficient comes from the variable Area, 0.01, and the 0.0 at the
    // end is not used.
    PDCRCO(find("VARIABLE", "Load"), find("VARIABLE", "Wind"), "NORMALIZED", false, "Area", -1, 0.0, ierr);
    return ierr;
  });
  step("a starting point of a variable", [] {
    int status = 0;
    PIASVS("Load", std::vector<int>{1}, std::vector<double>{12.0}, status);
    return status;
  });
  step("a starting point of an event", [] {
    int status = 0;
    PIASES("Fail", std::vector<std::string>{"Load", "Yield"}, std::vector<int>{-1, -1},
           std::vector<int>{1, 0}, std::vector<double>{11.0, 0.0}, status);
    return status;
  });
  step("a change of parameters", [] {
    int ierr = 0;
    // The second number now is a coefficient of variation: 0.1 times the mean 12 gives a standard
    // deviation of 1.2, where it was 2 before.
    PICHDV("Load", "load changed", "Normal", 1, "Mean-CoV", std::vector<std::string>{"", ""},
           std::vector<int>{-1, -1}, std::vector<double>{12.0, 0.1}, ierr);
    return ierr;
  });
  step("a change of dimension", [] {
    int ierr = 0;
    PICHFV("Deflect", "two coordinates", "Beam", 2, std::vector<std::string>{"Load", "Yield"},
           std::vector<int>{-1, -1}, std::vector<double>{0.0, 0.0}, ierr);
    return ierr;
  });
  EXPECT_EQ(find("EVENT", "Bend"), -1);  // its coordinate 3 is gone
  step("a change of type", [] {
    int ierr = 0;
    PICHCV("Gen", "now constant", 2.5, ierr);
    return ierr;
  });
  step("a change of an event", [] {
    // Bend went with its coordinate, so the union is redefined with the one event left. That the
    // change succeeds also shows that Any outlived its lost part.
    std::vector<std::string> subs = {"Fail"};
    int ierr = 0;
    PDCHEV("UNION", "Any", "only fail", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    return ierr;
  });
  step("the name lists", [] {
    for (const char* id : {"VarAll", "VarDis1D", "VarFun1D", "VarFunMD", "VarDisUni", "VarPar", "EVENT",
                           "EVENT-NOCOND", "EVENT-STARTP", "FUNCTION-ALL"})
      PIFLNA(" ", id);
    // The list area holds one list at a time, and the loop ended with another, so VarAll is asked
    // for again before its count is read.
    PIFLNA(" ", "VarAll");
    // The ten are Load, Area, Yield, Wind, Fitted, Deflect, Margin, Time, Gen and Pf. Gen still
    // counts after its change to a constant.
    EXPECT_EQ(pdListArea().count, 10);
    // The number of differing lists serves as the status, so zero means that they all agree.
    return static_cast<int>(checkLists().size());
  });
  step("a run's result, saved and listed", [] {
    int ierr = 0;
    PDCRRS("%%RUN%%", ierr);
    const std::vector<std::string> keys = {"NVAR"};
    const std::vector<int> values = {10};
    // Each call runs only if the one before succeeded, so the status returned is that of the first
    // failure.
    if (ierr == 0) PDSTRS("%%RUN%%", keys, values, {}, {}, {}, {}, {}, ierr);
    if (ierr == 0) PISARS("First", "first run", ierr);
    std::string line = "a line of the run's history";
    PIHIST("ADD", line);
    PIFLNA(" ", "RESULT");
    EXPECT_EQ(pdListArea().count, 1);
    return ierr;
  });
  step("renaming a variable", [] {
    int ierr = 0;
    PIRENA("VARIABLE", "Load", "Force", ierr);
    return ierr;
  });
  step("renaming an event", [] {
    int ierr = 0;
    PIRENA("EVENT", "Both", "Joint", ierr);
    return ierr;
  });
  step("deleting a variable", [this] {
    ModelField t{"VARIABLE"};
    // Deflect, a correlation and the starting point of Fail all refer to Yield, so the check after
    // this step covers what the deletion does to them. The deletion returns no status here; a
    // lookup decides.
    PDDERE(t.tab(), find("VARIABLE", "Yield"));
    return find("VARIABLE", "Yield") == -1 ? 0 : 1;
  });
  step("deleting an event", [this] {
    ModelField t{"EVENT"};
    PDDERE(t.tab(), find("EVENT", "Fail"));
    return find("VARIABLE", "Pf") == -1 ? 0 : 1;  // defined by it, so deleted
  });
  const std::string before = modeltest::dumpModel();
  // Two empty dumps would compare equal, so an empty one must stop the test here.
  ASSERT_FALSE(before.empty());
  closeModel();
  reopenModel();
  EXPECT_EQ(modeltest::dumpModel(), before);
  EXPECT_EQ(joined(checkModel()), "");
  EXPECT_EQ(joined(checkLists()), "");
  int rec = 0;
  int number = 0;
  int status = 0;
  // The composite name is made of the new variable name and a parameter name, so finding it shows
  // that the renaming also reached names built from the variable's own.
  PDGECN("VAR-PARAM", "Force-Mean", rec, number, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rec, find("VARIABLE", "Force"));
  // Thirty steps are started above; the bound leaves room for removing two.
  EXPECT_GE(steps, 28);
}

}  // namespace
}  // namespace kestra
