// Events and correlations: creation and change of single and compound
// events with their VALUE records, the refusals (names, conditioned pairs,
// events that would contain themselves), and correlations found, created,
// changed, read with the other kind computed, and handed out per variable.
#include "model/events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/variables/correlations.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/tests/model_invariants.hpp"
#include "model_store/value_records.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::checkModel;
using modeltest::joined;
using modeltest::makeNormal;

// Events and correlations are created and changed through the model calls, then checked by reading
// the record fields and counting the VALUE records behind them. The counts matter because each
// side of a single event and each subevent entry has a VALUE record of its own, so a leak or a
// lost record shows up as a wrong total. The fixture provides the normal variable X, and the
// invariant check runs after each test. Creation and change are separate calls with their own
// error codes.
class EventsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    x_ = makeNormal("X", 10.0, 2.0);
  }
  void TearDown() override {
    EXPECT_EQ(joined(checkModel()), "");
    modeltest::ModelTest::TearDown();
  }
  // Passes an empty span of subevents, since a single event has only its two sides. Success is
  // expected here, so tests of refused events call PDCREV directly.
  int single(std::string_view name, std::string_view lhs = "X", double rhs = 5.0,
             std::string_view eve = "<") {
    std::vector<std::string> none = {" "};
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, -1, 0.0, eve, " ", -1, rhs, std::span(none).subspan(0, 0), ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return find(name);
  }
  // The call may overwrite names in the list, so the list is kept in last_ after the call for
  // tests that look at it. The error code is left to the test, because many of them expect a
  // refusal.
  int compound(std::string_view type, std::string_view name, std::vector<std::string> subs, int& ierr) {
    PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    last_ = subs;
    return find(name);
  }
  // Same arguments as compound(), but for an event that must already exist.
  int change(std::string_view type, std::string_view name, std::vector<std::string> subs, int& ierr) {
    PDCHEV(type, name, "changed", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    last_ = subs;
    return find(name);
  }
  int find(std::string_view name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }
  std::vector<int> subs(int e) {
    ModelField f{"EVENT.SUB"};
    return pdGetIntArray(f, e);
  }
  int field(std::string_view name, int a) {
    ModelField f{name};
    return pdGetInt(f, a);
  }
  int count(std::string_view table) { return static_cast<int>(modeltest::allRecords(table).size()); }
  int x_ = -1;
  std::vector<std::string> last_;
};

// Each side is a VALUE record: one that refers to a variable gives its record number, one that
// holds a plain number gives -1 and the number.
TEST_F(EventsTest, SingleEventStoresTwoSides) {
  const int e = single("Fail");
  EXPECT_TRUE(PDISSE(e));
  EXPECT_EQ(field("EVENT.REC", e), e);
  EXPECT_EQ(field("EVENT.STP", e), -1);
  const int lhs = field("EVENT.LHS", e);
  int record = 0;
  int coord = 0;
  double dbl = 0.0;
  PDRDVL(lhs, record, coord, dbl);
  EXPECT_EQ(record, x_);
  PDRDVL(field("EVENT.RHS", e), record, coord, dbl);
  EXPECT_EQ(record, -1);
  EXPECT_EQ(dbl, 5.0);
  int n = -1;
  int ierr = 0;
  // The lookup ignores case, and a single event reports 0 subevents.
  PIGENE("fail", n, ierr);
  EXPECT_EQ(n, 0);
  // Two numbers compared.
  single("Numbers", " ", 1.0);
  // Two records for the parameters of X, and two sides for each of the two events.
  EXPECT_EQ(count("VALUE"), 2 + 4);
}

// A taken name gives -1, and "FAIL" is taken by Fail. A side or subevent that cannot be used gives
// -4. The counts at the end show that no refusal left an event or a VALUE record behind.
TEST_F(EventsTest, RefusedCreationsLeaveNothing) {
  single("Fail");
  const int values = count("VALUE");
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "FAIL", "again", "X", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  EXPECT_EQ(ierr, -1);
  clearMessages();
  PDCREV("SINGLE", "E2", "missing", "Nothing", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_NE(messages().find("Illegal specification of left hand side."), std::string::npos);
  clearMessages();
  PDCREV("SINGLE", "E3", "coordinate", "X", 2, 0.0, "<", " ", -1, 0.0, none, ierr);
  EXPECT_EQ(ierr, -4);
  // The variable exists: the message names the coordinate it lacks.
  EXPECT_NE(messages().find("The variable X has no coordinate 2"), std::string::npos);
  EXPECT_EQ(messages().find("There is no variable named"), std::string::npos);
  compound("CONDITIONED", "C", {"FAIL", "Nothing"}, ierr);
  EXPECT_EQ(ierr, -4);
  compound("CONDITIONED", "C", {"FAIL"}, ierr);  // a conditioned event needs two
  EXPECT_EQ(ierr, -4);
  // A union is refused when none of its names exists. With at least one that does, it is created
  // from those, as the next test shows.
  compound("UNION", "U", {"Nothing", "Neither"}, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(count("EVENT"), 1);
  EXPECT_EQ(count("VALUE"), values);
}

TEST_F(EventsTest, UnionSkipsMissingNamesAndBlanksThem) {
  single("A");
  single("B");
  int ierr = 0;
  const int u = compound("UNION", "U", {"A", "Missing", "B"}, ierr);
  EXPECT_EQ(ierr, 0);
  // The missing name is overwritten with blanks at its own length, seven here, so the caller can
  // see which entry was dropped.
  EXPECT_EQ(last_[1], std::string(7, ' '));
  EXPECT_EQ(subs(u).size(), 2u);
  EXPECT_TRUE(PDISUE(u));
  EXPECT_EQ(field("EVENT.LHS", u), -1);
}

TEST_F(EventsTest, ManySubeventsAndChangesOfCount) {
  std::vector<std::string> names;
  for (int k = 0; k < 45; ++k) {
    names.push_back("S" + std::to_string(k));
    single(names.back());
  }
  int ierr = 0;
  const int u = compound("UNION", "U", names, ierr);
  int n = 0;
  PIGENE("U", n, ierr);
  EXPECT_EQ(n, 45);
  const std::vector<int> before = subs(u);
  change("UNION", "U", {"S1", "S2", "S3"}, ierr);
  EXPECT_EQ(ierr, 0);
  const std::vector<int> three = subs(u);
  EXPECT_EQ(three, std::vector<int>(before.begin(), before.begin() + 3));  // rewritten in place
  change("UNION", "U", {"S1", "S2", "S3", "S4", "S5", "S6", "S7"}, ierr);
  EXPECT_EQ(subs(u).size(), 7u);
  // 2 for the parameters of X, 45 * 2 for the sides of the single events and 7 for the union: 99.
  // The 42 records freed when the union shrank from 45 to 3 must not be left over.
  EXPECT_EQ(count("VALUE"), 2 + 45 * 2 + 7);
}

TEST_F(EventsTest, ChangesBetweenSingleAndCompound) {
  single("A");
  int ierr = 0;
  const int u = compound("INTERSECTION", "I", {"A"}, ierr);
  std::vector<std::string> none;
  clearMessages();
  PDCHEV("SINGLE", "I", "now single", " ", -1, 1.0, ">", "X", 3, 0.0, none, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_NE(messages().find("The variable X has no coordinate 3"), std::string::npos);
  EXPECT_EQ(subs(u).size(), 1u);  // nothing changed
  PDCHEV("SINGLE", "I", "now single", "X", -1, 0.0, ">", " ", -1, 3.0, none, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(subs(u).empty());
  EXPECT_NE(field("EVENT.LHS", u), -1);
  // Back to a compound event: both sides must be given up again, so that an event never holds
  // sides and subevents together.
  change("UNION", "I", {"A"}, ierr);
  EXPECT_EQ(field("EVENT.LHS", u), -1);
  EXPECT_EQ(field("EVENT.RHS", u), -1);
  // A conditioned event needs two subevents, and B and C do not exist here.
  change("CONDITIONED", "I", {"A", "B", "C"}, ierr);
  EXPECT_EQ(ierr, -4);
  change("UNION", "Nothing", {"A"}, ierr);
  // For a change, -1 means that there is no event of that name. For a creation it means that the
  // name is taken.
  EXPECT_EQ(ierr, -1);
}

// An event may not reach itself directly or through others. At creation this gives -4 and no
// event; at a change it gives -3 and the event keeps its old subevents.
TEST_F(EventsTest, NoEventMayContainItself) {
  single("A");
  int ierr = 0;
  compound("UNION", "E", {"E"}, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(find("E"), -1);
  compound("UNION", "B", {"A"}, ierr);
  compound("UNION", "C", {"B"}, ierr);
  const int values = count("VALUE");
  clearMessages();
  // B is directly in C only, so the check has to follow the subevents of each new entry downwards,
  // not just compare names in the list.
  change("UNION", "B", {"A", "C"}, ierr);  // B in C in B
  EXPECT_EQ(ierr, -3);
  EXPECT_NE(messages().find("An event cannot contain itself:"), std::string::npos);
  EXPECT_EQ(count("VALUE"), values);
  change("CONDITIONED", "B", {"A", "B"}, ierr);
  EXPECT_EQ(ierr, -3);
  int n = 0;
  PIGENE("B", n, ierr);
  EXPECT_EQ(n, 1);
}

TEST_F(EventsTest, CorrelationsAreFoundInEitherOrderAndConverted) {
  const int y = makeNormal("Y", 0.0, 1.0);
  int ierr = 0;
  PDCRCO(y, x_, "BASIC", true, " ", -1, 0.5, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int> list(3);
  int n = 0;
  int status = 0;
  PDFICO("ALL", x_, y, n, list, status);
  ASSERT_EQ(n, 1);
  const int c = list[0];
  // The correlation was created as (Y, X) but is stored with the smaller record number first, so a
  // search finds the same record in either order.
  EXPECT_EQ(field("CORREL.RV1", c), std::min(x_, y));
  PDFICO("ALL", y, x_, n, list, status);
  EXPECT_EQ(list[0], c);
  int rv1 = 0;
  int rv2 = 0;
  std::string type(12, ' ');
  int valvar = 0;
  int coord = 0;
  double basic = -9.0;
  double normal = -9.0;
  PDGECO("INPUT", c, rv1, rv2, type, valvar, coord, basic, normal, ierr);
  EXPECT_EQ(basic, 0.5);
  // INPUT returns only the kind that was entered and leaves the other argument alone, so the -9.0
  // set beforehand is still there. GET computes the other kind as well.
  EXPECT_EQ(normal, -9.0);
  PDGECO("GET", c, rv1, rv2, type, valvar, coord, basic, normal, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(normal, 0.5, 1e-9);  // two normals: the correlation is kept
  // Changing to the normalized kind rewrites only the NORMAL value.
  const int b = field("CORREL.BASIC", c);
  PDCHCO(c, "NORMALIZED", true, " ", -1, 0.3);
  PDGECO("GET", c, rv1, rv2, type, valvar, coord, basic, normal, ierr);
  EXPECT_NEAR(basic, 0.3, 1e-9);
  // The same VALUE record number as before the change: the BASIC record stays in place while the
  // correlation is now given by its normalized value.
  EXPECT_EQ(field("CORREL.BASIC", c), b);
  // Handed out from the prepared variable's side.
  int ncorr = 0;
  int partner = 0;
  double value = 0.0;
  int kind = 0;
  // Index 0 prepares the variable and returns the number of its correlations; only then may 1 to
  // ncorr be asked for. Without that step the answer is 4, and an index past the count gives 2.
  DBCORR(y, 1, ncorr, partner, valvar, coord, value, kind, ierr);
  EXPECT_EQ(ierr, 4);
  DBCORR(y, 0, ncorr, partner, valvar, coord, value, kind, ierr);
  EXPECT_EQ(ncorr, 1);
  DBCORR(y, 1, ncorr, partner, valvar, coord, value, kind, ierr);
  EXPECT_EQ(partner, x_);
  EXPECT_EQ(kind, 2);
  EXPECT_NEAR(value, 0.3, 1e-12);
  EXPECT_EQ(valvar, -1);
  DBCORR(y, 2, ncorr, partner, valvar, coord, value, kind, ierr);
  EXPECT_EQ(ierr, 2);
}

TEST_F(EventsTest, CorrelationListsAndRefusals) {
  const int a = makeNormal("A", 0.0, 1.0);
  const int b = makeNormal("B", 0.0, 1.0);
  const int c = makeNormal("C", 0.0, 1.0);
  int ierr = 0;
  for (int other : {a, b, c}) PDCRCO(x_, other, "BASIC", true, " ", -1, 0.1, ierr);
  // Room for two of the three correlations of X: the list is filled, n is 2 and status 1 says that
  // there are more. With room for five, the unused entries are set to -1.
  std::vector<int> list(2);
  int n = 0;
  int status = 0;
  PDFICO("ALL", x_, -1, n, list, status);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(status, 1);
  std::vector<int> all(5);
  PDFICO("ALL", x_, -1, n, all, status);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(all[3], -1);
  // Records where X is RV1 come before those where it is RV2.
  EXPECT_EQ(field("CORREL.RV1", all[0]), x_);
  const int records = count("CORREL");
  // The value is to come from a variable that does not exist. The correlation record is made
  // before this is noticed, so it has to be taken out again.
  PDCRCO(x_, a, "BASIC", false, "Nothing", -1, 0.0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count("CORREL"), records);  // the failed record is removed
  PDFICO("ALL", -1, -1, n, all, status);
  EXPECT_EQ(status, -1);
  // A value given by a variable refers to it as a whole.
  PDCRCO(a, b, "BASIC", false, "C", 5, 0.0, ierr);
  EXPECT_EQ(ierr, 0);
  PDFICO("ALL", a, b, n, all, status);
  int rv1 = 0;
  int rv2 = 0;
  std::string type(12, ' ');
  int valvar = 0;
  int coord = 0;
  double basic = 0.0;
  double normal = 0.0;
  PDGECO("INPUT", all[0], rv1, rv2, type, valvar, coord, basic, normal, ierr);
  EXPECT_EQ(valvar, c);
  // The coordinate 5 given at creation is dropped, and -1 stands for the variable as a whole.
  EXPECT_EQ(coord, -1);
}

}  // namespace
}  // namespace kestra
