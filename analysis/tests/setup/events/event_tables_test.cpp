// Edge cases of the event tables: measurement variables of equality events,
// a compared variable missing from the working model, the transformation
// display's refusals.
#include "analysis/setup/events/event_tables.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

using modelchecks::sevWord;

// Events are defined by name here and referred to afterwards by the record number the store
// returns, because DRINIT and the hand-made table entry take records.
class EventTablesTest : public setuptest::SetupTest {
 protected:
  // The event compares LHS with the plain number RHS. A failed definition is reported with the
  // store's messages but does not end the test, because EXPECT_EQ lets the lookup by name go on.
  int singleEvent(std::string_view name, std::string_view lhs, std::string_view relation, double rhs) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, -1, 0.0, relation, " ", -1, rhs, none, ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    return PDFIRE("EVENT", name, ierr);
  }
  // Assigns variable MEASURED as the measurement variable of event E.
  static void measured(int e, int measuredRecord) {
    int v = -1;
    PDCRVL(e, "EVENT.MSV", measuredRecord, 1, 0.0, v);
    // A fatal assertion leaves this helper and not the calling test, so after a failure EVENT.MSV
    // stays unset and the test's own checks still run.
    ASSERT_GT(v, 0);
    ModelField msv{"EVENT.MSV"};
    pdPutInt(msv, e, v);
  }
};

TEST_F(EventTablesTest, EventTablesMeasurementVariablesOfEqualityEvents) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  const int m = makeDistribution("M", "Normal", "Mean-StD", {0.0, 1.0});
  const int e1 = singleEvent("EQ1", "X", "=", 1.0);
  const int e2 = singleEvent("EQ2", "Y", "=", 2.0);
  singleEvent("EQ3", "Y", "=", 3.0);
  measured(e1, m);
  measured(e2, x);
  std::vector<std::string> subs = {"EQ1", "EQ2", "EQ3"};
  int ierr = 0;
  // The order of SUBS fixes the entries checked below: EQ1, EQ2 and EQ3 become table entries 1, 2
  // and 3.
  PDCREV("INTERSECTION", "I", "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  ASSERT_EQ(ierr, 0);
  const int i = PDFIRE("EVENT", "I", ierr);
  DACHIC("CAL MET PROB", 1);
  clearMessages();
  int status = -1;
  DRINIT("PROB", i, 3, status);
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_EQ(Anptrb().NSEVEN, 3);
  // M is no variable of the analysis: dropped with a warning.
  EXPECT_EQ(sevWord(1, 13), 0);
  // Words 13 and 14 of an entry hold the measurement variable and its coordinate. A dropped
  // variable leaves both at 0, the same as an event that had none.
  EXPECT_EQ(sevWord(1, 14), 0);
  EXPECT_NE(flatMessages().find(
                "Single Event EQ1: Variable M is assigned as measurement variable but is not a part "
                "of the model. Ignored."),
            std::string::npos)
      << flatMessages();
  // X is: its working number and coordinate.
  EXPECT_EQ(modelchecks::variableName(sevWord(2, 13)), "X");
  EXPECT_EQ(sevWord(2, 14), 1);
  // An equality event without a measurement variable.
  EXPECT_EQ(sevWord(3, 13), 0);
  EXPECT_EQ(sevWord(3, 14), 0);
}

TEST_F(EventTablesTest, EventTablesAComparedVariableOutsideTheWorkingModelIsAnError) {
  const int z = makeDistribution("Z", "Normal", "Mean-StD", {1.0, 0.5});
  const int e = singleEvent("EZ", "Z", "<", 0.0);
  // A working model without Z, and the event's table entry naming it.
  synthetic::build({{.kind = 2, .values = {0.0, 1.0}}}, {{0, 0}, {1, 1}});
  ANPTRB& pb = Anptrb();
  // One entry of 14 words is laid out by hand, so that it can name a variable the built model does
  // not hold. Words 1, 2 and 3 take the event's record, the variable's record and the coordinate.
  IVEC(14, pb.PSEVEN, "TEST 1");
  for (int k = 0; k < 14; ++k) IW(pb.PSEVEN + k) = 0;
  IW(pb.PSEVEN) = e;
  IW(pb.PSEVEN + 1) = z;
  IW(pb.PSEVEN + 2) = 1;
  pb.NSEVEN = 1;
  clearMessages();
  int status = -1;
  DRSEVA(status);
  EXPECT_EQ(status, 1);
  // Word 2 still holds the record: the failed lookup leaves neither a working number nor 0 behind.
  EXPECT_EQ(IW(pb.PSEVEN + 1), z);
  EXPECT_NE(flatMessages().find("Single Event EZ: Variable Z is not a part of the model of the analysis."),
            std::string::npos)
      << flatMessages();
}

TEST_F(EventTablesTest, EventTablesTransformationDisplayRefusesUnknownCoordinates) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int m = makeDistribution("M", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "X", "<", 0.0);
  // The display's model leaves the option tables as the last run left them.
  STIOPT("CALMTD", 5);
  // A value set before DRINIT and still there after it shows that this keyword does not copy a
  // method setting over the option.
  int status = -1;
  DRINIT("XTFU", e, 1, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(GTIOPT("CALMTD"), 5);
  const std::vector<int> records = {x, m, x};
  // Three items, one for each outcome: X at coordinate 1 is found (0), M is not in the event's
  // model (1), and X has no coordinate 0 (-1).
  const std::vector<int> coords = {1, 1, 0};
  std::vector<double> xv = {0.5, 0.5, 0.5};
  std::vector<double> uv = {9.0, 9.0, 9.0};
  std::vector<int> codes(3, 7);
  int imark = 0;
  // The free position of the work area is read before the call, so that space kept after the
  // refusal would show as a moved position in the last check.
  const int ifree = GTFRIV(imark);
  DRXFTU("XTOU", records, coords, xv, uv, codes, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(codes, (std::vector<int>{0, 1, -1}));
  // Nothing evaluated, nothing kept.
  EXPECT_EQ(uv, (std::vector<double>{9.0, 9.0, 9.0}));
  EXPECT_EQ(GTFRIV(imark), ifree);
}

TEST_F(EventTablesTest, EventTablesTransformationDisplayOfANormalVariable) {
  // X normal with mean 1 and standard deviation 0.5: u = (x - 1) / 0.5.
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int c = modeltest::makeConstant("C", 4.0);
  makeFunctionVariable("F", "Fsum", {"X", "C"});
  const int e = singleEvent("E", "F", "<", 0.0);
  int status = -1;
  DRINIT("XTFU", e, 1, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<int> records = {x, c};
  const std::vector<int> coords = {1, 1};
  std::vector<double> xv = {2.0, 4.0};
  std::vector<double> uv = {9.0, 9.0};
  std::vector<int> codes(2, 7);
  DRXFTU("XTOU", records, coords, xv, uv, codes, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  // (2.0 - 1.0) / 0.5 = 2.0.
  EXPECT_NEAR(uv[0], 2.0, 1e-12);
  // A constant has no standard normal value.
  EXPECT_EQ(uv[1], 0.0);
  // The way back starts from fresh marks in XV: u = -1 gives x = 1 - 0.5 = 0.5, while C ignores
  // its u and comes back as 4.
  uv = {-1.0, 0.0};
  xv = {9.0, 9.0};
  DRXFTU("UTOX", records, coords, xv, uv, codes, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(xv[0], 0.5, 1e-12);
  EXPECT_EQ(xv[1], 4.0);
}

TEST_F(EventTablesTest, EventTablesADistributionRunOnAVariableHasNoEvents) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  DACHIC("CAL MET DIST", 6);
  int status = -1;
  DRINIT("DIST", x, 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // With a distribution asked for, the record under DS is the variable itself and no event is
  // entered, so both event counts are 0.
  EXPECT_FALSE(GTPRCS("PRC"));
  EXPECT_EQ(GTKNDN("DS"), x);
  EXPECT_EQ(Anptrb().NSEVEN, 0);
  EXPECT_EQ(Anptrb().NCSEVT, 0);
  EXPECT_EQ(modelchecks::variableName(1), "X");
}

}  // namespace
}  // namespace kestra
