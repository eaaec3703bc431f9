// What the analysis set-up reads: single events with their relation codes and
// whole 12-character names in the messages, subevents one per call with the
// protocol checks, measured values, conditioning variables within the
// caller's room, the sublevel switch, computation parameters and attributes.
#include "model/analysis_access.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "distributions/distribution_attributes.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::makeNormal;

// Each test starts from a new model that holds one normal variable X with mean 10 and standard
// deviation 2. x_ keeps its record number for the calls under test, and single() adds events on X.
class AnalysisAccessTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    // This override hides the base set-up, so it has to be called by hand.
    modeltest::ModelTest::SetUp();
    newModel();
    x_ = makeNormal("X", 10.0, 2.0);
  }
  // Creates an event that compares X with the number rhs and looks its record up by name. The
  // relation text is not checked at creation: "<=" also gives ierr 0 and fails only when DBSEVT
  // reads it.
  int single(std::string_view name, std::string_view eve, double rhs = 3.0) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", "X", -1, 0.0, eve, " ", -1, rhs, none, ierr);
    EXPECT_EQ(ierr, 0);
    return PDFIRE("EVENT", name, ierr);
  }
  int x_ = -1;
};

TEST_F(AnalysisAccessTest, SingleEventsWithTheirRelations) {
  const int e = single("Fail", ">");
  int lvar = 0;
  int lcoord = 0;
  double ldbl = 0.0;
  int rel = 0;
  // A start value that is no plausible answer, so the check after the call can tell an untouched
  // argument from one set to 0 or -1.
  int rvar = -5;
  int rcoord = 0;
  double rdbl = 0.0;
  int status = 0;
  DBSEVT(e, lvar, lcoord, ldbl, rel, rvar, rcoord, rdbl, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lvar, x_);
  EXPECT_EQ(lcoord, 1);
  EXPECT_EQ(rel, 3);
  EXPECT_EQ(rvar, -5);  // a number side leaves the variable alone
  EXPECT_EQ(rdbl, 3.0);
  // The name fills all 12 characters, so the message below would show any cut-off. Status 4
  // reports the relation that cannot be read.
  const int odd = single("ABCDEFGHIJKL", "<=");
  clearMessages();
  DBSEVT(odd, lvar, lcoord, ldbl, rel, rvar, rcoord, rdbl, status);
  EXPECT_EQ(status, 4);
  EXPECT_NE(messages().find("Single event: ABCDEFGHIJKL has illegal (in)equality: <="), std::string::npos)
      << messages();
  // The number e + 8 is expected to name no event, which gives status 1, apart from the 4 of a bad
  // relation.
  DBSEVT(e + 8, lvar, lcoord, ldbl, rel, rvar, rcoord, rdbl, status);
  EXPECT_EQ(status, 1);
}

TEST_F(AnalysisAccessTest, SubeventsOnePerCall) {
  single("A", "<");
  single("B", "<");
  std::vector<std::string> subs = {"A", "B"};
  int ierr = 0;
  PDCREV("UNION", "U", "union", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  subs = {"U", "A"};
  PDCREV("CONDITIONED", "C", "cond", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  const int c = PDFIRE("EVENT", "C", ierr);
  int kind = 0;
  int sub = 0;
  int count = 0;
  int status = 0;
  // Asking for a subevent before the call with index 0 is refused with 4. Index 0 starts the
  // reading and gives the number of subevents; 1 and 2 then fetch them in order.
  DBCSSE(c, 2, kind, sub, count, status);
  EXPECT_EQ(status, 4);
  DBCSSE(c, 0, kind, sub, count, status);
  EXPECT_EQ(count, 2);
  DBCSSE(c, 1, kind, sub, count, status);
  EXPECT_EQ(status, 0);
  // For a fetched subevent, count is the number of its own subevents: the union U gives kind 2
  // with 2, the single event A kind 1 with 0.
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sub, PDFIRE("EVENT", "U", ierr));
  DBCSSE(c, 2, kind, sub, count, status);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(count, 0);
  DBCSSE(c, -1, kind, sub, count, status);
  EXPECT_EQ(status, 4);
}

TEST_F(AnalysisAccessTest, MeasuredValuesConditionsAndSwitches) {
  const int e = single("Fail", "<");
  int variable = -1;
  int coord = -1;
  int status = 0;
  DBMESV(e, variable, coord, status);
  EXPECT_EQ(status, 0);
  // The event has no measured variable: the answer is 0 with status 0, and the start value -1
  // shows that it was written.
  EXPECT_EQ(variable, 0);
  ModelField condit{"VARIABLE.CONDIT"};
  pdPutIntArray(condit, x_, std::vector<int>{x_, x_, x_});
  std::vector<int> list(2);
  int n = 0;
  DBCNDV(x_, n, list, status);
  // n is the full length of the list, not the 2 entries that were stored, so status is 3 - 2 = 1.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(status, 1);  // one did not fit, and nothing was written past the room
  // Removes the invented conditions, in which X depends on itself, before X is read further.
  pdPutIntArray(condit, x_, std::vector<int>{});
  EXPECT_EQ(DBINLV(x_, status), 0);
  EXPECT_EQ(status, 0);
  // An event in place of a variable also answers 0, so only the status -1 tells it from a real 0.
  EXPECT_EQ(DBINLV(e, status), 0);
  EXPECT_EQ(status, -1);
  std::vector<double> cpar(10);
  DBDSPA(x_, cpar, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cpar[0], 10.0);
  std::vector<int> iatr(DIS_ATR_LENGTH);
  std::vector<double> ratr(DIS_ATR_LENGTH);
  DBATTR(x_, iatr, ratr, status);
  EXPECT_EQ(status, 0);
  DBATTR(e, iatr, ratr, status);
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Adds no set-up of its own, so the test has to create its model and X itself.
class AnalysisDefinitionTest : public modeltest::ModelTest {};

TEST_F(AnalysisDefinitionTest, VariableDefinitionWithinTheCallersRoom) {
  newModel();
  const int x = modeltest::makeNormal("X", 10.0, 2.0);
  std::string type(12, ' ');
  std::string ref(12, ' ');
  int dim = 0, num1 = 0, num2 = 0, nval = 0, ext = -1, low = -1, upp = -1, event = 0, evkind = 0, timder = -1,
      simvar = -1, status = 0;
  // Room for one value where a normal distribution has two, so the first call returns nval 2 and
  // status 2 - 1 = 1.
  std::vector<int> vals(1, -7);
  PDGERV(x, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, status);
  EXPECT_EQ(type, "DISTRIBUTION");
  EXPECT_EQ(num1, DISDST.Normal);
  EXPECT_EQ(num2, DISSEQ.MeanStD);
  EXPECT_EQ(nval, 2);
  EXPECT_EQ(status, 1);  // one VALUE did not fit; nothing was written past the room
  EXPECT_EQ(low, 0);
  EXPECT_EQ(timder, 0);
  vals.assign(5, -7);
  PDGERV(x, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, status);
  EXPECT_EQ(status, 0);
  // The mark -7 is gone from the second place, so with enough room both values arrive.
  EXPECT_NE(vals[1], -7);
  ModelField refField{"VARIABLE.REF"};
  // Points X at a distribution that does not exist. That is status -2 with a message, while a
  // number that is no variable gives -1.
  pdPutText(refField, x, "Nothing", 12);
  PDGERV(x, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, status);
  EXPECT_EQ(status, -2);
  EXPECT_NE(messages().find("refers to an undefined distribution: Nothing"), std::string::npos);
  PDGERV(-1, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, status);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace kestra
