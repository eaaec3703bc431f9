// The Select menu's dialogs (CBSLCM): the analysis methods stored as
// settings keys, the current result and the function sublibraries.
#include "app/commands/assign/tests/assign_fixture.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra::assigntest {
namespace {

class SelectMenuTest : public AssignTest {};

TEST_F(SelectMenuTest, AnalysisMethodTable) {
  struct Row {
    const char* what;
    const char* prob;
    const char* sorm;
    const char* dist;
    int prso;   // "CAL MET PRSO" afterwards
    int prob2;  // "CAL MET PROB" afterwards
    int dist2;  // "CAL MET DIST" afterwards
  };
  DACHIC("CAL MET PRSO", 1);
  const std::vector<Row> rows = {
      {"FORM leaves the SORM method", "FORM", "Asymptotic", "Latin Hypercube Simulation", 1, 1, 7},
      {"SORM stores it", "SORM", "Asymptotic", "Mean Value FORM", 4, 2, 8},
      {"abbreviated", "monte", "diag", "monte", 4, 6, 6},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    putText("ProbMeth", r.prob);
    putText("SORM", r.sorm);
    putText("DistMeth", r.dist);
    EXPECT_EQ(call(CBSLCM, "Sel+Met+Acc"), 0) << messages();
    EXPECT_EQ(modeltest::getInt("CAL MET PRSO"), r.prso);
    EXPECT_EQ(modeltest::getInt("CAL MET PROB"), r.prob2);
    EXPECT_EQ(modeltest::getInt("CAL MET DIST"), r.dist2);
  }
  // Shown: only the items the dialog holds; a stored 8 is "Mean Value FORM".
  fresh();
  DACHIC("CAL MET DIST", 8);
  putText("DistMeth", " ");
  putText("ProbMeth", " ");
  EXPECT_EQ(call(CBSLCM, "Sel+Met+Upd"), 0) << messages();
  EXPECT_EQ(getText("DistMeth", 30), "Mean Value FORM");
  EXPECT_EQ(getText("ProbMeth", 30), "Monte Carlo Simulation");
  EXPECT_EQ(getText("CProbMeth"), "<1>");
  // Without the process items, their keys are neither shown nor stored.
  const int cprb = modeltest::getInt("CAL MET CPRB");
  putText("ProbMeth", "FORM");
  EXPECT_EQ(call(CBSLCM, "Sel+Met+Acc"), 0);
  EXPECT_EQ(modeltest::getInt("CAL MET CPRB"), cprb);
  // A text that names no alternative ends the accept.
  fresh();
  putText("ProbMeth", "Linear");
  EXPECT_EQ(call(CBSLCM, "Sel+Met+Acc"), 1);
}

TEST_F(SelectMenuTest, ResultAndActions) {
  fresh();
  EXPECT_EQ(call(CBSLCM, "Sel+Res+Acc"), 1);
  EXPECT_EQ(words(), "** No result has been selected");
  EXPECT_EQ(newTry(), 1);
  fresh();
  EXPECT_EQ(call(CBSLCM, "Sel+Lib+Acc"), 1);
  EXPECT_EQ(words(), "** No libraries have been selected");
  fresh();
  EXPECT_EQ(call(CBSLCM, "Sel+Met+Bad"), 1);
  EXPECT_EQ(words(), "***** Callback to S/R CBSLCM is illegal. Action code: Sel+Met+Bad");
}

}  // namespace
}  // namespace kestra::assigntest
