// Cut-set tables of the first- and second-order methods on events set up end
// to end from the model store, against tables worked out by hand from the
// expansion rules; the event accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/event_model.hpp"

namespace kestra::eventsetuptest {
namespace {

using modelchecks::listOf;
using modelchecks::variableNamed;

// What DRFMSM gives, read out of the work area.
struct CutSets {
  int status = -1;
  int mall = 0;
  int kall = 0;
  int idmkmd = 0;
  bool convpa = false;
  std::vector<int> starts;
  std::vector<int> lengths;
  std::vector<int> components;
  std::vector<int> types;
  CUTTAB tables;
};

class EventSetupTest : public eventmodel::EventModelTest {
 protected:
  void SetUp() override {
    eventmodel::EventModelTest::SetUp();
    normal("X", 1.0, 0.5);
    normal("Y", 2.0, 0.5);
  }

  // The cut sets of the analysed event, set up for Monte Carlo so that the
  // run's own cut-set step does not take part, or for FORM (METHOD 1) where
  // an equality event is analysed (the simulations refuse those).
  CutSets cutSetsOf(int record, int kind, int fsseri = 0, int method = 6) {
    CutSets c;
    const int st = setUpRun(record, kind, method);
    EXPECT_EQ(st, 0) << flatMessages();
    if (st != 0) return c;
    STIOPT("FSSERI", fsseri);
    CUTTAB& t = c.tables;
    c.status = setUpCutSets(t);
    if (c.status != 0) return c;
    c.mall = t.MALL;
    c.kall = t.KALL;
    c.idmkmd = t.IDMKMD;
    c.convpa = t.CONVPA;
    c.starts = listOf(t.PKMDST, t.MALL);
    c.lengths = listOf(t.PLENSB, t.MALL);
    c.components = listOf(t.PKMD, t.IDMKMD);
    c.types = listOf(t.PKMDT, t.IDMKMD);
    return c;
  }

  // DRFMSM on the analysed event into T; its status. A failure must give
  // back everything it took.
  static int setUpCutSets(CUTTAB& t) {
    int mark = 0;
    GTFRIV(mark);
    int status = -1;
    DRFMSM(1, t.PKMDST, t.PLENSB, t.PKMD, t.PKMDT, t.MALL, t.KALL, t.IDMKMD, t.CONVPA, status);
    int now = 0;
    if (status != 0) {
      EXPECT_EQ(GTFRIV(now), mark);
    }
    return status;
  }

  static std::vector<int> sorted(std::vector<int> v) {
    std::ranges::sort(v);
    return v;
  }
};

TEST_F(EventSetupTest, EventSetupIntersectionExpandsNestedIntersectionsAndKeepsEachEventOnce) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  compound("INTERSECTION", "BA", {"B", "A"});
  const int i = compound("INTERSECTION", "I", {"A", "BA", "C"});
  const CutSets c = cutSetsOf(i, 3);
  ASSERT_EQ(c.status, 0) << flatMessages();
  EXPECT_EQ(c.mall, 1);
  EXPECT_EQ(c.kall, 3);
  EXPECT_EQ(c.idmkmd, 3);
  EXPECT_EQ(c.starts, (std::vector<int>{1}));
  EXPECT_EQ(c.lengths, (std::vector<int>{3}));
  EXPECT_EQ(c.components, sorted(entries({"A", "B", "C"})));
  EXPECT_EQ(c.types, (std::vector<int>{1, 1, 1}));
  EXPECT_FALSE(c.convpa);
}

TEST_F(EventSetupTest, EventSetupUnionFlattensNestedUnionsWhereTheyStandAndKeepsRepeats) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  single("D", "Y", ">", 3.0);
  compound("INTERSECTION", "BC", {"B", "C"});
  compound("UNION", "AD", {"A", "D"});
  const int u = compound("UNION", "U", {"A", "BC", "AD"});
  const CutSets c = cutSetsOf(u, 2);
  ASSERT_EQ(c.status, 0) << flatMessages();
  const int a = singleEntry(eventRecord("A"));
  const int d = singleEntry(eventRecord("D"));
  EXPECT_EQ(c.mall, 4);
  EXPECT_EQ(c.kall, Anptrb().NSEVEN);
  EXPECT_EQ(c.kall, 4);
  EXPECT_EQ(c.idmkmd, 5);
  EXPECT_EQ(c.starts, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(c.lengths, (std::vector<int>{1, 2, 1, 1}));
  std::vector<int> expected = {a};
  for (int e : sorted(entries({"B", "C"}))) expected.push_back(e);
  expected.push_back(a);
  expected.push_back(d);
  EXPECT_EQ(c.components, expected);
  EXPECT_FALSE(c.convpa);
  // The tables lie where the set-up began, with nothing left behind them.
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), c.tables.PKMDT + c.idmkmd);
  EXPECT_EQ(c.tables.PLENSB, c.tables.PKMDST + 4);
  EXPECT_EQ(c.tables.PKMD, c.tables.PKMDST + 8);
}

// A union of single events becomes one complemented intersection only under
// option 2 of "FSSERI"; an equality event keeps its own type.
TEST_F(EventSetupTest, EventSetupUnionOfSingleEventsRewrittenAsOneComplementedCutSet) {
  single("A", "X", "<", 0.0);
  single("E", "X", "=", 1.0);
  single("C", "Y", ">", 2.0);
  const int u = compound("UNION", "U", {"A", "E", "C"});
  struct Row {
    int fsseri;
    int mall;
    std::vector<int> lengths;
    int ordinary;  // type of the components that are not equalities
    bool convpa;
  };
  const Row rows[] = {{2, 1, {3}, 3, true}, {1, 3, {1, 1, 1}, 1, false}, {0, 3, {1, 1, 1}, 1, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.fsseri);
    const CutSets c = cutSetsOf(u, 2, r.fsseri, 1);
    ASSERT_EQ(c.status, 0) << flatMessages();
    EXPECT_EQ(c.mall, r.mall);
    EXPECT_EQ(c.kall, 3);
    EXPECT_EQ(c.idmkmd, 3);
    EXPECT_EQ(c.lengths, r.lengths);
    EXPECT_EQ(c.convpa, r.convpa);
    const int e = singleEntry(eventRecord("E"));
    ASSERT_EQ(c.components.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(c.types[j], c.components[j] == e ? 2 : r.ordinary) << j;
  }
}

// A single event met twice in a union: the rewritten cut set covers the
// whole component list (four components), not the run's three single events.
TEST_F(EventSetupTest, EventSetupRewrittenUnionCoversTheWholeComponentListWithARepeatedEvent) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  compound("UNION", "AC", {"A", "C"});
  const int u = compound("UNION", "U", {"A", "B", "AC"});
  const CutSets c = cutSetsOf(u, 2, 2);
  ASSERT_EQ(c.status, 0) << flatMessages();
  EXPECT_EQ(Anptrb().NSEVEN, 3);
  EXPECT_EQ(c.mall, 1);
  EXPECT_EQ(c.kall, 3);
  EXPECT_EQ(c.idmkmd, 4);
  EXPECT_EQ(c.lengths, (std::vector<int>{4}));
  EXPECT_EQ(c.components, entries({"A", "B", "A", "C"}));
  EXPECT_EQ(c.types, (std::vector<int>{3, 3, 3, 3}));
  EXPECT_TRUE(c.convpa);
}

TEST_F(EventSetupTest, EventSetupSingleEventOnItsOwn) {
  const int a = single("A", "X", "=", 0.0);
  const CutSets c = cutSetsOf(a, 1, 0, 1);
  ASSERT_EQ(c.status, 0) << flatMessages();
  EXPECT_EQ(c.mall, 1);
  EXPECT_EQ(c.kall, 1);
  EXPECT_EQ(c.idmkmd, 1);
  EXPECT_EQ(c.starts, (std::vector<int>{1}));
  EXPECT_EQ(c.lengths, (std::vector<int>{1}));
  EXPECT_EQ(c.components, entries({"A"}));
  EXPECT_EQ(c.types, (std::vector<int>{2}));
}

// Events without a cut-set form: the message names the analysed event and
// everything taken is given back.
TEST_F(EventSetupTest, EventSetupEventsWithoutACutSetFormAreRefused) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  compound("UNION", "BC", {"B", "C"});
  compound("INTERSECTION", "IBC", {"A", "BC"});
  struct Row {
    std::string type;
    std::string name;
    int kind;
    std::vector<std::string> members;
  };
  const Row rows[] = {
      {"INTERSECTION", "IU", 3, {"A", "BC"}},   // a union inside an intersection
      {"UNION", "UIU", 2, {"C", "IBC"}},        // the same one level down
      {"VECTOR", "VEC", 6, {"A", "B"}},         // a vector event
      {"CONDITIONED", "AGBC", 4, {"A", "BC"}},  // a union in a conditioned event
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const int e = compound(r.type, r.name, r.members);
    ASSERT_EQ(setUpRun(e, r.kind, 6), 0) << flatMessages();
    clearMessages();
    CUTTAB t;
    EXPECT_EQ(setUpCutSets(t), 1);
    const std::string text = flatMessages();
    EXPECT_NE(text.find("Cannot do FORM/SORM calculation on: " + r.name), std::string::npos) << text;
    EXPECT_NE(text.find("The event must be Single, a Union of Single events, an Intersection of Single "
                        "events, or a Union of Intersections of Single events."),
              std::string::npos)
        << text;
  }
}

// In a nested analysis a union of several cut sets is refused; the advice to
// switch the bounds off comes only when every cut set is one single event.
TEST_F(EventSetupTest, EventSetupSeveralCutSetsRefusedInANestedAnalysis) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  compound("INTERSECTION", "BC", {"B", "C"});
  const int u1 = compound("UNION", "U1", {"A", "B", "C"});
  const int u2 = compound("UNION", "U2", {"A", "BC"});
  const std::string refusal =
      "This problem invokes a nested reliability with a Ditlevsen bound analysis in the inner loop. This is "
      "not permitted since the SQP optimizer may not be sufficiently robust for this type of problem.";
  const std::string advice =
      "Set Bounds Off in the FORM-SORM Analysis Setup dialog or use DEFINE FORM-SORM "
      "BOUNDS OFF";
  struct Row {
    int record;
    bool advice;
  };
  for (const Row& r : {Row{u1, true}, Row{u2, false}}) {
    ASSERT_EQ(setUpRun(r.record, 2, 6), 0) << flatMessages();
    clearMessages();
    Anptrb().NCTXGB = 1;
    CUTTAB t;
    EXPECT_EQ(setUpCutSets(t), 1);
    Anptrb().NCTXGB = 0;
    const std::string text = flatMessages();
    EXPECT_NE(text.find(refusal), std::string::npos) << text;
    EXPECT_EQ(text.find(advice) != std::string::npos, r.advice) << text;
  }
  // One single event in a nested analysis is fine.
  const int a = eventRecord("A");
  ASSERT_EQ(setUpRun(a, 1, 6), 0);
  Anptrb().NCTXGB = 1;
  CUTTAB t;
  EXPECT_EQ(setUpCutSets(t), 0);
  Anptrb().NCTXGB = 0;
}

// Each cut set depends on the variables its single events compare and on
// their predecessors, in the order of the system's calculation sequence.
TEST_F(EventSetupTest, EventSetupVariableSequenceOfEachCutSet) {
  makeFunctionVariable("FB", "Fsum", {"X", "Y"});
  normal("W", 0.0, 1.0);
  single("A", "X", "<", 0.0);
  single("B", "FB", ">", 1.0);
  single("C", "W", ">", 1.0);
  compound("INTERSECTION", "BC", {"B", "C"});
  const int u = compound("UNION", "U", {"A", "BC"});
  const CutSets c = cutSetsOf(u, 2);
  ASSERT_EQ(c.status, 0) << flatMessages();
  ASSERT_EQ(c.mall, 2);
  int pf = 0, ps = 0, pl = 0, status = -1;
  DRFMVA(c.tables.PKMDST, c.tables.PLENSB, c.tables.PKMD, c.mall, pf, ps, pl, status);
  ASSERT_EQ(status, 0);
  auto inSequence = [](std::set<std::string> names) {
    std::vector<int> out;
    for (int v : systemSequence())
      if (names.contains(modelchecks::variableName(v))) out.push_back(v);
    return out;
  };
  const std::vector<std::vector<int>> expected = {inSequence({"X"}), inSequence({"X", "Y", "FB", "W"})};
  int next = pf;
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k + 1);
    const int start = IW(ps + k);
    const int length = IW(pl + k);
    EXPECT_EQ(pf + start - 1, next);
    EXPECT_EQ(listOf(pf + start - 1, length), expected[static_cast<std::size_t>(k)]);
    next += length;
  }
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), next);
}

// An integer area too small: status 2 and nothing kept.
TEST_F(EventSetupTest, EventSetupExhaustedWorkSpaceGivesEverythingBack) {
  const WorkAreasAtInitialCapacity bounded;
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  compound("UNION", "AC", {"A", "C"});
  const int u = compound("UNION", "U", {"A", "B", "AC"});
  ASSERT_EQ(setUpRun(u, 2, 6), 0) << flatMessages();
  for (int room : {0, 1, 2, 4, 7, 11}) {
    SCOPED_TRACE(room);
    int mark = 0;
    GTFRIV(mark);
    int p = 0;
    ASSERT_TRUE(IVEC(IWORK_SIZE - mark + 1 - room, p, "TEST 1"));
    CUTTAB t;
    EXPECT_EQ(setUpCutSets(t), 2);
    STFRIV(mark, "TEST END");
  }
  // The variable sequences: two words of room hold the two per-cut-set
  // lists of one cut set but not the sequence.
  CUTTAB t;
  ASSERT_EQ(setUpCutSets(t), 0);
  int status = -1;
  int mark = 0;
  GTFRIV(mark);
  int p = 0;
  ASSERT_TRUE(IVEC(IWORK_SIZE - mark + 1 - 2 * t.MALL, p, "TEST 2"));
  int before = 0;
  GTFRIV(before);
  int pf = 0, ps = 0, pl = 0;
  DRFMVA(t.PKMDST, t.PLENSB, t.PKMD, t.MALL, pf, ps, pl, status);
  EXPECT_EQ(status, 2);
  int after = 0;
  EXPECT_EQ(GTFRIV(after), before);
  STFRIV(mark, "TEST END");
}

// (A and EQ) given (B and A): membership of each single event, the equality
// event found in the event part only, and the conditioned event's cut set as
// the intersection of all its members.
TEST_F(EventSetupTest, EventSetupMembershipAndEqualityEventsOfAConditionedAnalysis) {
  single("A", "X", "<", 0.0);
  single("EQ", "X", "=", 1.0);
  single("B", "Y", ">", 2.0);
  compound("INTERSECTION", "AEQ", {"A", "EQ"});
  compound("INTERSECTION", "BA", {"B", "A"});
  const int c = compound("CONDITIONED", "COND", {"AEQ", "BA"});
  const CutSets cs = cutSetsOf(c, 4, 0, 1);
  ASSERT_EQ(cs.status, 0) << flatMessages();
  EXPECT_EQ(cs.components, sorted(entries({"A", "EQ", "B"})));
  const int a = singleEntry(eventRecord("A"));
  const int eq = singleEntry(eventRecord("EQ"));
  const int b = singleEntry(eventRecord("B"));
  EXPECT_TRUE(SEINCX(a, 1));
  EXPECT_TRUE(SEINCX(a, 2));
  EXPECT_TRUE(SEINCX(eq, 1));
  EXPECT_FALSE(SEINCX(eq, 2));
  EXPECT_FALSE(SEINCX(b, 1));
  EXPECT_TRUE(SEINCX(b, 2));
  ANPTRB& pb = Anptrb();
  pb.CUT = cs.tables;
  struct Row {
    int k;
    bool lcosys;
    bool expected;
  };
  const Row rows[] = {{1, false, true},   {0, false, true}, {0, true, false},   {-1, false, true},
                      {-2, false, false}, {-1, true, true}, {-3, false, false}, {-7, false, false}};
  for (const Row& r : rows) {
    pb.LCOSYS = r.lcosys;
    EXPECT_EQ(HASEQC(r.k), r.expected) << r.k << " " << r.lcosys;
  }
  pb.LCOSYS = false;
}

// A given EQ: the single members of the conditioned event belong to the
// event (the intersection), the condition's also to the conditioning event;
// the equality event counts in every part.
TEST_F(EventSetupTest, EventSetupEqualityInTheConditioningPartCountsInEveryPart) {
  single("A", "X", "<", 0.0);
  single("EQ", "Y", "=", 1.0);
  const int c = compound("CONDITIONED", "COND", {"A", "EQ"});
  ASSERT_EQ(setUpRun(c, 4, 1), 0) << flatMessages();
  const int eq = singleEntry(eventRecord("EQ"));
  EXPECT_TRUE(SEINCX(eq, 1));
  EXPECT_TRUE(SEINCX(eq, 2));
  ANPTRB& pb = Anptrb();
  for (bool lcosys : {false, true}) {
    pb.LCOSYS = lcosys;
    EXPECT_TRUE(HASEQC(0)) << lcosys;
    EXPECT_TRUE(HASEQC(-2)) << lcosys;
    EXPECT_TRUE(HASEQC(-1)) << lcosys;
  }
  pb.LCOSYS = false;
}

// The output count of a vector event is its own member count, also when a
// compound member stands first in the evaluation order.
TEST_F(EventSetupTest, EventSetupOutputCountOfAVectorEvent) {
  single("A", "X", "<", 0.0);
  single("B", "X", ">", 1.0);
  single("C", "Y", "<", 2.0);
  single("D", "Y", ">", 3.0);
  compound("INTERSECTION", "AB", {"A", "B"});
  const int v = compound("VECTOR", "V", {"AB", "C", "D"});
  ASSERT_EQ(setUpRun(v, 6, 6), 0) << flatMessages();
  ASSERT_NE(IW(Anptrb().PCSSEQ), 1);
  EXPECT_EQ(SMNOUT(), 3);
  const int i = eventRecord("AB");
  ASSERT_EQ(setUpRun(i, 3, 6), 0) << flatMessages();
  EXPECT_EQ(SMNOUT(), 1);
}

TEST_F(EventSetupTest, EventSetupSignsMembersAndSorting) {
  single("LT", "X", "<", 0.0);
  single("GT", "X", ">", 1.0);
  single("EQ", "Y", "=", 2.0);
  const int u = compound("UNION", "U", {"LT", "GT", "EQ"});
  ASSERT_EQ(setUpRun(u, 2, 1), 0) << flatMessages();
  EXPECT_EQ(SESIGN(singleEntry(eventRecord("LT"))), 1.0);
  EXPECT_EQ(SESIGN(singleEntry(eventRecord("GT"))), -1.0);
  EXPECT_EQ(SESIGN(singleEntry(eventRecord("EQ"))), 1.0);
  ASSERT_EQ(GTCSNM(1), 3);
  const std::vector<int> se = entries({"LT", "GT", "EQ"});
  for (int i = 1; i <= 3; ++i) {
    int number = 0, kind = 0;
    GTCSMB(1, i, number, kind);
    EXPECT_EQ(number, se[static_cast<std::size_t>(i - 1)]);
    EXPECT_EQ(kind, 1);
  }
  const std::vector<std::vector<int>> lists = {{}, {5}, {3, 1, 2}, {2, -4, 2, 0, 9, -4}};
  for (std::vector<int> l : lists) {
    std::vector<int> want = l;
    std::ranges::sort(want);
    ISORTB(l);
    EXPECT_EQ(l, want);
  }
}

}  // namespace
}  // namespace kestra::eventsetuptest
