// Result-part IDs and the store protocol on a model database: the ID texts
// and the counter's wrap, the keys of a part as the model store's own reader
// (PIFIRI) finds them, event kinds of conditioned events, the undefined
// marker, and a writer's values read back from the settings store.
#include "analysis/storage/result_identification.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/result_tables_support.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/deletion.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {

// The running result's set-up and its part lookup are the result tables'.
class ResultIdTest : public restabtest::ResultTablesTest {
 protected:
  // Looks the running result up on each call, so the list is the one stored at that moment. Each
  // entry is read six characters wide, the width of an ID text.
  static std::vector<std::string> idList() {
    int ierr = 0;
    const int r = PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr);
    ModelField ids{"RESULT.ID"};
    return pdGetTextArray(ids, r, 6);
  }

  // This is the last number given out, not the next one: after "#-9998" was made it reads -9998.
  static int counter() {
    int n = 0;
    DAGEIC("RESULT NUMBR", n);
    return n;
  }

  // Compound event 1 of type TYPE (4 conditioned), the analysed event.
  static void analysedEvent(int type) {
    // A failed ASSERT_TRUE here only leaves this helper; the calling test goes on, with the event
    // not set up.
    int p = 0;
    ASSERT_TRUE(IVEC(14, p, "TEST 1"));
    for (int k = 0; k < 14; ++k) IW(p + k) = 0;
    // The type is the third word of the descriptor, at offset 2; the other thirteen words stay 0.
    IW(p + 2) = type;
    Anptrb().NCSEVT = 1;
    Anptrb().PCSEVD = p;
  }
};

TEST(ResultIdTextTest, NumberRightJustifiedInFiveColumns) {
  // The sign counts as one of the five columns, so 42 gets three blanks while -9999 and 99999 fill
  // the field exactly. These two are also the ends of the counter's range.
  const struct {
    int n;
    const char* text;
  } cases[] = {{42, "#   42"}, {-9999, "#-9999"}, {99999, "#99999"}, {0, "#    0"}, {-1, "#   -1"}};
  for (const auto& c : cases) EXPECT_EQ(resultIdText(c.n), c.text) << c.n;
}

TEST(ResultIdUndefinedTest, OnlyTheMarkerItselfIsUndefined) {
  EXPECT_TRUE(ISUNDF(-738530410000.0));
  EXPECT_TRUE(ISUNDF(UNDEFI));
  // The neighbours are only 1.0 and 0.1 away from the marker. Doubles of this size lie about
  // 0.0001 apart, so both are distinct values, and a comparison with a relative tolerance would
  // wrongly accept them.
  for (double v : {-738530410000.0 + 1.0, -738530409999.9, 0.0, 738530410000.0}) EXPECT_FALSE(ISUNDF(v)) << v;
}

TEST_F(ResultIdTest, NewIdsCountOnFromTheStoredCounterAndWrapAbove99999) {
  // The default counter -9999 gives -9998 first.
  std::string id;
  RSCRID(RUNNING_RESULT, "COMMON", 0, "", 0, 0, 0, id);
  EXPECT_EQ(id, "#-9998");
  EXPECT_EQ(counter(), -9998);
  DACHIC("RESULT NUMBR", 99999);
  // 99999 + 1 would need six digits and no longer fit the five columns, so the count goes on at
  // the lower end, -9999.
  RSCRID(RUNNING_RESULT, "MCS PROB", 0, "", 0, 0, 0, id);
  EXPECT_EQ(id, "#-9999");
  EXPECT_EQ(counter(), -9999);
  EXPECT_EQ(restabtest::partId("MCS PROB"), "#-9999");
  // The list keeps the order of creation, not of number: the wrapped ID stands behind the older
  // one although its number is smaller.
  EXPECT_EQ(idList(), (std::vector<std::string>{"#-9998", "#-9999"}));
}

TEST_F(ResultIdTest, NumbersInUseAreSkipped) {
  std::string id;
  DACHIC("RESULT NUMBR", 41);
  RSCRID(RUNNING_RESULT, "COMMON", 0, "", 0, 0, 0, id);
  EXPECT_EQ(id, "#   42");
  // The counter set back: 42 is taken, 43 is the next free number.
  DACHIC("RESULT NUMBR", 41);
  RSCRID(RUNNING_RESULT, "DIR SIM", 0, "", 0, 0, 0, id);
  EXPECT_EQ(id, "#   43");
  // The counter moves to the number really used: from 41 it passes over 42 and ends at 43, so the
  // next search does not meet 42 again.
  EXPECT_EQ(counter(), 43);
}

TEST_F(ResultIdTest, MissingResultGivesABlankIdAndCountsNothing) {
  // Filled beforehand with something other than blanks, so that the blank ID below shows that the
  // call wrote it.
  std::string id = "xxxxxx";
  RSCRID("NO SUCH", "COMMON", 0, "", 0, 0, 0, id);
  EXPECT_EQ(id, "      ");
  EXPECT_EQ(counter(), -9999);
}

TEST_F(ResultIdTest, SamePartTwiceInOneRunReachesTheSameId) {
  std::string first;
  std::string second;
  RSNEWT("FORM/SORM GLB", 0, 0, 1, first);
  RSNEWT("FORM/SORM GLB", 0, 0, 1, second);
  EXPECT_EQ(first, second);
  // One entry only: the second call found the existing part and added no ID to the list.
  EXPECT_EQ(idList().size(), 1U);
  std::string other;
  RSNEWT("FORM/SORM GLB", 0, 0, 0, other);
  // The last argument, 0 instead of 1, is enough on its own to make another part.
  EXPECT_NE(other, first);
}

TEST_F(ResultIdTest, KeysOfEachPartAsTheResultCommandsFindThem) {
  // Step 3 of a study is the current one, so parts keyed by step must be looked up with 3. With
  // step 0 here, a part that left the step out could not be told from one that keyed it.
  Anptrb().PSTCUR = 3;
  const struct {
    const char* part;
    int extra, cut, sub;
    // What the model store's reader is given to find it.
    const char* findPart;
    // The event kind is taken out of the part name: what is stored as "DIR SIM COND" is looked up
    // as "DIR SIM" with the kind "CONDITION".
    const char* kind;
    int findExtra, findCut, findSub, findStep;
  } cases[] = {
      {"FORM/SORM CUT", 0, 0, 0, "FORM/SORM CUT", "", 0, 1, 0, 3},  // cut 0 counts as 1
      {"FORM/SORM CUT", 0, 4, 1, "FORM/SORM CUT", "", 0, 4, 1, 3},
      {"FORM/SORM GDS", 5, 2, 1, "FORM/SORM GDS", "", 5, 2, 1, 3},
      {"COMMON", 7, 0, 0, "COMMON", "", 7, 0, 0, 0},      // no step in the header's keys
      {"MCS DIST", 9, 2, 1, "MCS DIST", "", 0, 0, 0, 3},  // extra, cut, sub not keyed
      {"DIR SIM COND", 0, 0, 0, "DIR SIM", "CONDITION", 0, 0, 0, 3},
      {"DIR SIM INTERS", 0, 0, 0, "DIR SIM", "INTERSECTION", 0, 0, 0, 3},
      {"DIR SIM", 0, 0, 0, "DIR SIM", "", 0, 0, 0, 3},
  };
  for (const auto& c : cases) {
    std::string id;
    RSNEWT(c.part, c.extra, c.cut, c.sub, id);
    // Checked before the comparison because a failed creation and a failed lookup both give six
    // blanks, which would compare equal.
    ASSERT_NE(id, "      ") << c.part;
    EXPECT_EQ(restabtest::partId(c.findPart, c.findExtra, c.kind, c.findCut, c.findSub, c.findStep), id)
        << c.part << " " << c.cut;
  }
  // Three event kinds of "DIR SIM": three parts.
  std::string cond;
  std::string inters;
  std::string plain;
  // These are the keys of the last three cases above, so the parts exist already. Only the event
  // kind separates them, so the IDs would coincide if it were dropped from the keys.
  RSNEWT("DIR SIM COND", 0, 0, 0, cond);
  RSNEWT("DIR SIM INTERS", 0, 0, 0, inters);
  RSNEWT("DIR SIM", 0, 0, 0, plain);
  EXPECT_NE(cond, inters);
  EXPECT_NE(cond, plain);
  EXPECT_NE(inters, plain);
}

TEST_F(ResultIdTest, ConditionedEventKindsOfTheParts) {
  analysedEvent(4);
  const struct {
    bool conditioningPart;
    const char* part;
    const char* kind;
  } cases[] = {
      {false, "AXO SIM", "INTERSECTION"},
      {false, "DPS SIM", "INTERSECTION"},
      {false, "FORM/SORM CUT", "INTERSECTION"},
      {false, "MCS PROB", ""},
      {false, "CONDAXO SIM", ""},
      {true, "MCS PROB", "CONDITION"},
      {true, "AXO SIM", "CONDITION"},
  };
  for (const auto& c : cases) {
    // The kind depends on both the flag and the part. "AXO SIM" is "INTERSECTION" with the flag
    // off and "CONDITION" with it on; "MCS PROB" has no kind with it off and "CONDITION" with it
    // on.
    Anptrb().LCOSYS = c.conditioningPart;
    std::string name;
    std::string kind;
    // Started at -1 so that the zeros expected below can only come from the call.
    int extra = -1;
    int step = -1;
    RSIDTP(c.part, 0, name, kind, extra, step);
    EXPECT_EQ(name, "# ## ## ## #");
    // Kinds are compared at their full width of 12, so "no kind" means twelve blanks, not an empty
    // string.
    EXPECT_EQ(kind, pdFixed(c.kind, 12)) << c.part;
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(step, 0);
  }
  // An unconditioned event: no kind.
  analysedEvent(2);
  // The flag is still on from the last case above, where "AXO SIM" gave "CONDITION". The event
  // type alone, now 2, must therefore leave the kind blank.
  std::string name;
  std::string kind;
  int extra = 0;
  int step = 0;
  RSIDTP("AXO SIM", 0, name, kind, extra, step);
  EXPECT_EQ(kind, std::string(12, ' '));
}

TEST_F(ResultIdTest, ConditionedPartNamedWithCondIsCreatedAfreshEachTime) {
  analysedEvent(4);
  std::string first;
  std::string second;
  RSNEWT("CONDAXO SIM", 0, 0, 0, first);
  RSNEWT("CONDAXO SIM", 0, 0, 0, second);
  // Without this check two calls of which the first failed could still give different texts and
  // pass the comparison below.
  ASSERT_NE(first, "      ");
  EXPECT_NE(first, second);
  // One record, found as "AXO SIM" with the newest ID; both IDs listed.
  EXPECT_EQ(restabtest::partId("AXO SIM"), second);
  EXPECT_EQ(idList(), (std::vector<std::string>{first, second}));
}

TEST_F(ResultIdTest, NoRunningResultIsReported) {
  int ierr = 0;
  // Removes the record that new parts would be added to, so that RSNEWT and the writer meet a run
  // without a running result.
  PDDERS(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr));
  clearMessages();
  std::string id;
  RSNEWT("COMMON", 0, 0, 0, id);
  EXPECT_EQ(id, "      ");
  EXPECT_NE(flatMessages().find("Cannot store results on the database"), std::string::npos);
  // The constructor does not throw when it gets no ID; the failure shows in status() and
  // storing(), which callers have to ask.
  ResultPartWriter w("MCS PROB", 0, 0, 0);
  EXPECT_EQ(w.status(), 1);
  EXPECT_FALSE(w.storing());
  const std::array<int, 1> one = {1};
  // After a failure a put returns false. This differs from storing switched off, where a put
  // returns true although nothing is kept.
  EXPECT_FALSE(w.putInts("Number of Sim", one));
}

TEST_F(ResultIdTest, WriterValuesReadBackUnderTheIdAndName) {
  ResultPartWriter w("MCS PROB", 0, 0, 0);
  ASSERT_EQ(w.status(), 0);
  ASSERT_TRUE(w.storing());
  const std::array<int, 1> nsim = {500};
  const std::array<double, 3> p = {0.25, 0.5, 0.75};
  const std::vector<std::string> names = {"X", "Y"};
  EXPECT_TRUE(w.putInts("Number of Sim", nsim));
  EXPECT_TRUE(w.putDoubles("Probability", p));
  EXPECT_TRUE(w.putTexts("Names", names, 12));
  // A key is the six-character ID directly followed by the list name, with no separator; code that
  // cuts the ID off relies on that fixed width.
  EXPECT_EQ(w.key("Probability"), w.id() + "Probability");
  const std::string id = restabtest::partId("MCS PROB");
  ASSERT_EQ(id, w.id());
  // Read by the result commands' own counter and the settings store.
  EXPECT_EQ(PIGEAL("INT", id, "Number of Sim"), 1);
  EXPECT_EQ(PIGEAL("DBL", id, "Probability"), 3);
  EXPECT_EQ(PIGEAL("TXT", id, "Names"), 2);
  std::array<double, 3> back{};
  int n = 0;
  int status = 0;
  // Stored as "Probability" and read as "PROBABILITY": the case of a list name does not matter
  // when reading.
  DAGEDA(resultListKey(id, "PROBABILITY"), 1, n, back, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back, p);
  // The same part again: overwritten by position, longer lists appended.
  ResultPartWriter again("MCS PROB", 0, 0, 0);
  EXPECT_EQ(again.id(), id);
  // One value more than the three stored before, so three are overwritten and the fourth extends
  // the list.
  const std::array<double, 4> q = {1.0, 2.0, 3.0, 4.0};
  EXPECT_TRUE(again.putDoubles("Probability", q));
  std::array<double, 4> back4{};
  n = 0;
  DAGEDA(resultListKey(id, "Probability"), 1, n, back4, status);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(back4, q);
}

TEST_F(ResultIdTest, FailedWriterLeavesNoValuesOfItsPart) {
  // A second part in the same result serves as the control: a deletion reaching beyond the failed
  // part's own ID would take its values too.
  ResultPartWriter keep("MCS DIST", 0, 0, 0);
  const std::array<int, 1> one = {1};
  ASSERT_TRUE(keep.putInts("Number of Sim", one));
  ResultPartWriter w("MCS PROB", 0, 0, 0);
  const std::array<double, 1> p = {0.5};
  ASSERT_TRUE(w.putInts("Number of Sim", one));
  ASSERT_TRUE(w.putDoubles("Probability", p));
  // Copied before fail(), so the lookups below do not depend on what the writer holds afterwards.
  const std::string id = w.id();
  w.fail();
  EXPECT_EQ(w.status(), 1);
  EXPECT_FALSE(w.putInts("Number of Sim", one));
  EXPECT_EQ(PIGEAL("INT", id, "Number of Sim"), 0);
  EXPECT_EQ(PIGEAL("DBL", id, "Probability"), 0);
  // The part's record and ID stay; another part's values stay.
  EXPECT_EQ(restabtest::partId("MCS PROB"), id);
  EXPECT_EQ(PIGEAL("INT", keep.id(), "Number of Sim"), 1);
}

TEST_F(ResultIdTest, NothingIsStoredWithStoringOff) {
  STIOPT("STORES", 0);
  ResultPartWriter w("MCS PROB", 0, 0, 0);
  EXPECT_EQ(w.status(), 0);
  EXPECT_FALSE(w.storing());
  const std::array<int, 1> one = {1};
  // Reported as success although nothing is written, so a method can run through its puts without
  // asking whether storing is on.
  EXPECT_TRUE(w.putInts("Number of Sim", one));
  EXPECT_EQ(restabtest::partId("MCS PROB"), "      ");
  // Not even an ID is created, so switched-off storing leaves the result's list of parts
  // untouched.
  EXPECT_TRUE(idList().empty());
}

}  // namespace
}  // namespace kestra
