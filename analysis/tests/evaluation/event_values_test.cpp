// Event values at chosen points of models set up end to end from the model
// store, against closed forms: normal variables Z = mean + sd * V, single
// events s * (Z - t), unions the least and intersections the largest of their
// members' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/event_model.hpp"

namespace kestra::eventvaluestest {
namespace {

// X ~ N(1, 0.5) and Y ~ N(2, 0.5) at V = (2, -1): X = 2, Y = 1.5.
constexpr double kVx = 2.0;
constexpr double kVy = -1.0;

struct SystemValues {
  int status = -1;
  int nearest = -7;
  double value = -99.0;
  double value2 = -99.0;
  double value3 = -99.0;
};

class EventValuesTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    normal("X", 1.0, 0.5);
    normal("Y", 2.0, 0.5);
  }
  void TearDown() override {
    setInterruptPoll({});
    eventmodel::EventModelTest::TearDown();
  }

  // Sets up the run of event RECORD of KIND by METHOD (Monte Carlo by
  // default, which needs no cut sets; FORM for equality events, which the
  // simulations refuse) and the V point; false when the set-up failed.
  bool setUp(int record, int kind, int method = 6) {
    const int status = setUpRun(record, kind, method);
    EXPECT_EQ(status, 0) << flatMessages();
    if (status != 0) return false;
    v_.assign(static_cast<std::size_t>(Anptrb().NV), 0.0);
    setV("X", kVx);
    setV("Y", kVy);
    sequence_ = systemSequence();
    return true;
  }

  // V of variable NAME, when the run has it (a variable that no event
  // depends on is not part of the working model).
  void setV(const std::string& name, double v) {
    const int n = modelchecks::variableNamed(name);
    if (n <= 0 || n > Anptrb().NVAR) return;
    const int k = GTVVIX(n, 1);
    ASSERT_TRUE(k >= 1 && k <= static_cast<int>(v_.size())) << name;
    v_[static_cast<std::size_t>(k - 1)] = v;
  }

  SystemValues system(int nearestWanted = 1) {
    SystemValues s;
    int imark = 0;
    int rmark = 0;
    GTFRIV(imark);
    GTFRRV(rmark);
    SYFCTU(nearestWanted, Anptrb().NV, v_, sequence_, s.nearest, s.value, s.value2, s.value3, s.status);
    // Both work areas are given back, the value vectors with them.
    int now = 0;
    EXPECT_EQ(GTFRIV(now), imark);
    EXPECT_EQ(GTFRRV(now), rmark);
    return s;
  }

  // The Z point, then the single and compound values left in the work area.
  void evaluateKept(int& status) {
    status = 0;
    SYVZEV(Anptrb().NV, v_, sequence_, status);
    if (status == 0) SEVALU(status);
  }
  static double singleValue(const std::string& name) {
    return RW(Anptrb().PSEVAL + singleEntry(eventRecord(name)) - 1);
  }
  static double compoundValue(const std::string& name) {
    return RW(Anptrb().PCSVAL + compoundEntry(eventRecord(name)) - 1);
  }

  std::vector<double> v_;
  std::vector<int> sequence_;
};

// s * (Z - t) at X = 2 for each relation, threshold 1.25.
TEST_F(EventValuesTest, EventValuesSingleEventEachRelation) {
  struct Row {
    std::string name;
    std::string relation;
    double expected;
  };
  const Row rows[] = {{"LT", "<", 0.75}, {"GT", ">", -0.75}, {"EQ", "=", 0.75}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.relation);
    const int e = single(r.name, "X", r.relation, 1.25);
    ASSERT_TRUE(setUp(e, 1, 1));
    const SystemValues s = system();
    ASSERT_EQ(s.status, 0) << flatMessages();
    EXPECT_DOUBLE_EQ(s.value, r.expected);
    EXPECT_EQ(s.nearest, 1);
    EXPECT_EQ(s.value2, 0.0);
    EXPECT_EQ(s.value3, 0.0);
    EXPECT_DOUBLE_EQ(SEGVAL(1), r.expected);
  }
}

// At X = 5 a "<" 3 event has the value 2 (outside), a ">" 3 event -2 (inside).
TEST_F(EventValuesTest, EventValuesInsideIsNegative) {
  single("LT", "X", "<", 3.0);
  single("GT", "X", ">", 3.0);
  const int u = compound("UNION", "U", {"LT", "GT"});
  ASSERT_TRUE(setUp(u, 2));
  setV("X", 8.0);
  int status = 0;
  evaluateKept(status);
  ASSERT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(singleValue("LT"), 2.0);
  EXPECT_DOUBLE_EQ(singleValue("GT"), -2.0);
}

// Single values 1.5, -0.2 and 3: the union -0.2, the intersection 3, and the
// union of the intersection with a fourth event of value -1.
TEST_F(EventValuesTest, EventValuesUnionAndIntersectionTakeTheLeastAndTheLargest) {
  single("A", "X", "<", 0.5);   // 2 - 0.5
  single("B", "Y", "<", 1.7);   // 1.5 - 1.7
  single("C", "X", "<", -1.0);  // 2 + 1
  single("D", "Y", ">", 0.5);   // -(1.5 - 0.5)
  const int u = compound("UNION", "U", {"A", "B", "C"});
  const int i = compound("INTERSECTION", "I", {"A", "B", "C"});
  const int w = compound("UNION", "W", {"I", "D"});
  const int iu = compound("INTERSECTION", "IU", {"U", "D", "B"});
  struct Row {
    int record;
    int kind;
    double expected;
  };
  // B has the least absolute value in every one of them.
  const Row rows[] = {{u, 2, -0.2}, {i, 3, 3.0}, {w, 2, -1.0}, {iu, 3, -0.2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.record);
    ASSERT_TRUE(setUp(r.record, r.kind));
    const SystemValues s = system();
    ASSERT_EQ(s.status, 0) << flatMessages();
    EXPECT_NEAR(s.value, r.expected, 1e-15);
    EXPECT_EQ(s.nearest, singleEntry(eventRecord("B")));
  }
  // The value vectors of the union of the intersection.
  ASSERT_TRUE(setUp(w, 2));
  int status = 0;
  evaluateKept(status);
  ASSERT_EQ(status, 0);
  double value = 0.0;
  CSVALU(value, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(singleValue("A"), 1.5, 1e-15);
  EXPECT_NEAR(singleValue("B"), -0.2, 1e-15);
  EXPECT_NEAR(singleValue("C"), 3.0, 1e-15);
  EXPECT_NEAR(singleValue("D"), -1.0, 1e-15);
  EXPECT_NEAR(compoundValue("I"), 3.0, 1e-15);
  EXPECT_NEAR(compoundValue("W"), -1.0, 1e-15);
  EXPECT_NEAR(value, -1.0, 1e-15);
}

// A compound event of one single event has that event's value; with two
// events of values 0.5 and -0.5 the nearest is the first.
TEST_F(EventValuesTest, EventValuesOneEventCompoundAndNearestOfEqualMagnitudes) {
  const int a = single("A", "X", "<", 1.5);  // 0.5
  single("B", "X", "<", 2.5);                // -0.5
  const int u = compound("UNION", "U", {"A", "B"});
  ASSERT_TRUE(setUp(a, 1));
  ASSERT_EQ(GTCSTY(1), 1);
  SystemValues s = system();
  ASSERT_EQ(s.status, 0);
  EXPECT_DOUBLE_EQ(s.value, 0.5);
  ASSERT_TRUE(setUp(u, 2));
  s = system();
  ASSERT_EQ(s.status, 0);
  EXPECT_DOUBLE_EQ(s.value, -0.5);
  EXPECT_EQ(s.nearest, std::min(singleEntry(eventRecord("A")), singleEntry(eventRecord("B"))));
  // Without the request the nearest event is left alone.
  s = system(0);
  EXPECT_EQ(s.nearest, -7);
}

// A given (B and C): the whole conditioned event is the intersection of its
// parts, with the values of the event and of the conditioning event beside
// it; the conditioning part alone evaluates only its own events.
TEST_F(EventValuesTest, EventValuesConditionedEventInBothParts) {
  single("A", "X", "<", 0.5);  // 1.5
  single("B", "Y", "<", 1.7);  // -0.2
  single("C", "Y", ">", 1.0);  // -0.5
  compound("INTERSECTION", "BC", {"B", "C"});
  const int c = compound("CONDITIONED", "AGBC", {"A", "BC"});
  ASSERT_TRUE(setUp(c, 4));
  ASSERT_EQ(GTCSTY(1), 4);
  SystemValues s = system();
  ASSERT_EQ(s.status, 0) << flatMessages();
  EXPECT_NEAR(s.value, 1.5, 1e-15);
  EXPECT_NEAR(s.value2, 1.5, 1e-15);
  EXPECT_NEAR(s.value3, -0.2, 1e-15);
  EXPECT_EQ(s.nearest, singleEntry(eventRecord("B")));
  EXPECT_TRUE(CSMEMB(2, 1));
  EXPECT_FALSE(CSMEMB(2, 2));
  EXPECT_TRUE(CSMEMB(3, 2));
  EXPECT_FALSE(CSMEMB(3, 1));

  ANPTRB& pb = Anptrb();
  pb.LCOSYS = true;
  s = system();
  ASSERT_EQ(s.status, 0);
  EXPECT_NEAR(s.value, -0.2, 1e-15);
  EXPECT_EQ(s.value2, 0.0);
  EXPECT_EQ(s.value3, 0.0);
  EXPECT_EQ(s.nearest, singleEntry(eventRecord("B")));
  int status = 0;
  evaluateKept(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(singleValue("A"), 0.0);
  EXPECT_NEAR(singleValue("B"), -0.2, 1e-15);
  EXPECT_NEAR(singleValue("C"), -0.5, 1e-15);
  double value = 0.0;
  CSVALU(value, status);
  EXPECT_EQ(RW(pb.PCSVAL), 0.0);
  EXPECT_EQ(RW(pb.PCSVAL + 1), 0.0);
  EXPECT_NEAR(RW(pb.PCSVAL + 2), -0.2, 1e-15);
  pb.LCOSYS = false;
}

// The nearest single event of the conditioning part is chosen among its own
// events only.
TEST_F(EventValuesTest, EventValuesNearestEventOfTheConditioningPart) {
  single("A", "X", "<", 2.1);  // -0.1, the event only
  single("B", "Y", "<", 2.5);  // -1
  const int c = compound("CONDITIONED", "AGB", {"A", "B"});
  ASSERT_TRUE(setUp(c, 4));
  SystemValues s = system();
  EXPECT_EQ(s.nearest, singleEntry(eventRecord("A")));
  Anptrb().LCOSYS = true;
  s = system();
  EXPECT_EQ(s.nearest, singleEntry(eventRecord("B")));
  EXPECT_NEAR(s.value, -1.0, 1e-15);
  Anptrb().LCOSYS = false;
}

// A vector of three members: its three member values, after the compound
// values in the value vector.
TEST_F(EventValuesTest, EventValuesVectorEvent) {
  single("A", "X", "<", 0.5);   // 1.5
  single("B", "Y", "<", 1.7);   // -0.2
  single("C", "X", "<", -1.0);  // 3
  compound("UNION", "BC", {"B", "C"});
  const int v = compound("VECTOR", "VEC", {"A", "BC", "C"});
  ASSERT_TRUE(setUp(v, 6));
  const int nout = SMNOUT();
  ASSERT_EQ(nout, 3);
  std::vector<double> values(3, -99.0);
  int nearest = 0;
  double v2 = -9.0;
  double v3 = -9.0;
  int status = -1;
  SYVECU(1, Anptrb().NV, v_, sequence_, nearest, nout, values, v2, v3, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(values[0], 1.5, 1e-15);
  EXPECT_NEAR(values[1], -0.2, 1e-15);
  EXPECT_NEAR(values[2], 3.0, 1e-15);
  EXPECT_EQ(v2, 0.0);
  EXPECT_EQ(v3, 0.0);
  evaluateKept(status);
  ASSERT_EQ(status, 0);
  std::vector<double> again(3, 0.0);
  CSVVEC(nout, again, status);
  ASSERT_EQ(status, 0);
  const int n = Anptrb().NCSEVT;
  const std::vector<double> behind(RWS(Anptrb().PCSVAL + n, 3).begin(), RWS(Anptrb().PCSVAL + n, 3).end());
  EXPECT_EQ(behind, values);
  EXPECT_EQ(again, values);
  EXPECT_NEAR(compoundValue("BC"), -0.2, 1e-15);
}

// An interrupted walk ends the system function with its status; the outputs
// keep what they held and the work areas are given back.
TEST_F(EventValuesTest, EventValuesInterruptedWalkLeavesTheOutputs) {
  single("A", "X", "<", 0.5);
  const int u = compound("UNION", "U", {"A"});
  ASSERT_TRUE(setUp(u, 2));
  setInterruptPoll([] { return true; });
  const SystemValues s = system();
  EXPECT_EQ(s.status, 11);
  EXPECT_EQ(s.nearest, -7);
  EXPECT_EQ(s.value, -99.0);
  EXPECT_EQ(s.value2, -99.0);
  EXPECT_EQ(s.value3, -99.0);
}

// No room for the value vectors: status 2, the area as it was.
TEST_F(EventValuesTest, EventValuesExhaustedRealAreaGivesStatusTwo) {
  const WorkAreasAtInitialCapacity bounded;
  single("A", "X", "<", 0.5);
  single("B", "Y", "<", 1.7);
  const int u = compound("UNION", "U", {"A", "B"});
  ASSERT_TRUE(setUp(u, 2));
  int status = 0;
  evaluateKept(status);
  ASSERT_EQ(status, 0);
  int mark = 0;
  GTFRRV(mark);
  // Room for one double: not for the two single values; the one compound
  // value fits, its vector form with the output behind it does not.
  int p = 0;
  ASSERT_TRUE(RVEC(RWORK_SIZE - mark + 1 - 1, p, "TEST 1"));
  int before = 0;
  GTFRRV(before);
  int now = 0;
  SEVALU(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(GTFRRV(now), before);
  status = 0;
  std::vector<double> out(1, -3.0);
  CSVVEC(1, out, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out[0], -3.0);
  EXPECT_EQ(GTFRRV(now), before);
  status = 0;
  double value = 5.0;
  CSVALU(value, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(value, -0.2, 1e-15);
  STFRRV(mark, "TEST END");
}

}  // namespace
}  // namespace kestra::eventvaluestest
