// The method set-up on fixture models built through the model store and
// initialised by DRINIT: event names, sensitivity parameters with the user's
// increments, importance groups, search intervals, the global event's state
// block, the system work block, the linearisation store and its crossing-rate
// set, each against tables worked out by hand.
#include "analysis/setup/events/cut_set_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/run/initialisation.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

class CutSetSetupTest : public setuptest::SetupTest {
 protected:
  void TearDown() override {
    MethodDriversReset();
    setuptest::SetupTest::TearDown();
  }

  static int eventRecord(std::string_view name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }
  int single(std::string_view name, std::string_view lhs, std::string_view relation, double rhs) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, -1, 0.0, relation, " ", -1, rhs, none, ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return eventRecord(name);
  }
  int compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
    int ierr = 0;
    PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    EXPECT_EQ(ierr, 0) << messages();
    return eventRecord(name);
  }
  // DRINIT of a probability run with the first-order method (1) or none (0).
  int initialise(int record, int kind, int method) {
    DACHIC("CAL MET PROB", method);
    int status = -1;
    DRINIT("PROB", record, kind, status);
    return status;
  }
  // Chooses input value PARAMETER of the variable of record R for
  // sensitivity (FLAG 1) or not (0).
  static void chooseForSensitivity(int r, int parameter, int flag) {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> v = pdGetIntArray(val, r);
    pdPutInt(sens, v[static_cast<std::size_t>(parameter - 1)], flag);
  }
  // A user increment of the kind "SENSITIVITY" for input value Q of RECORD.
  static void increment(int record, int q, double x) {
    ModelField keys{"PARINC.IKEYS"};
    ModelField inc{"PARINC.INCVAL"};
    int r = -1;
    int ierr = 0;
    DSRECN(keys.tab(), r, ierr);
    ASSERT_EQ(ierr, 0);
    pdPutInts(keys, r, std::vector<int>{record, q, 1});
    pdPutDbl(inc, r, x);
  }
  // The search interval of RECORD: space, switches and values in the order
  // lower model, lower u, upper model, upper u.
  static void searchInterval(int record, int space, const std::vector<int>& on, std::vector<double> values) {
    ModelField spa{"SEARVAR.SPA"};
    ModelField spec{"SEARVAR.SPEC"};
    ModelField dbl{"SEARVAR.DBL"};
    ModelField sin{"VARIABLE.SIN"};
    int s = -1;
    int ierr = 0;
    DSDYINIT(spa.tab(), s, ierr);
    ASSERT_EQ(ierr, 0);
    pdPutInt(spa, s, space);
    pdPutInts(spec, s, on);
    int nd = 4;
    DSXDA1(JPUT, dbl.tab(), s, dbl.fld(), values, nd);
    pdPutInt(sin, record, s);
  }
  static std::string variableOf(int v) {
    std::string name(12, ' ');
    int count = 0;
    GTVNAM(v, name, count);
    return name.substr(0, static_cast<std::size_t>(count));
  }
  static std::string eventName(int kind, int n) {
    std::string text(20, ' ');
    GTEVNA(kind, n, text);
    return std::string(trimBlanks(text));
  }
  // The single-event number of the event named NAME.
  static int sevNumber(std::string_view name) {
    const int r = eventRecord(name);
    for (int n = 1; n <= Anptrb().NSEVEN; ++n)
      if (IW(Anptrb().PSEVEN + 14 * (n - 1)) == r) return n;
    return 0;
  }
  static std::vector<int> ints(int p, int n) {
    std::vector<int> v;
    for (int k = 0; k < n; ++k) v.push_back(IW(p + k));
    return v;
  }
};

// ---------------------------------------------------------------- names

TEST_F(CutSetSetupTest, CutSetSetupEventNamesOfSingleAndCompoundEvents) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  single("ALPHA", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("GAMMA", "X", ">", 3.0);
  compound("INTERSECTION", "I1", {"ALPHA", "B"});
  const int u = compound("UNION", "TOP", {"I1", "GAMMA"});
  ASSERT_EQ(initialise(u, 2, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(pb.NSEVEN, 3);
  for (const char* name : {"ALPHA", "B", "GAMMA"}) {
    const int n = sevNumber(name);
    ASSERT_GT(n, 0) << name;
    EXPECT_EQ(eventName(1, n), name);
    // Length and position: exactly the name's characters.
    const int entry = pb.PSEVEN + 14 * (n - 1);
    EXPECT_EQ(IW(entry + 9), static_cast<int>(std::string_view(name).size()));
    EXPECT_EQ(CW(IW(entry + 10)), name[0]);
  }
  ASSERT_EQ(pb.NCSEVT, 2);
  EXPECT_EQ(eventName(2, 1), "TOP");
  EXPECT_EQ(eventName(2, 2), "I1");
  EXPECT_EQ(IW(pb.PCSEVD + 11), 3);
  EXPECT_EQ(CW(IW(pb.PCSEVD + 12)), 'T');
}

// The single-event entries of a conditioned event (type 1) get no name.
TEST_F(CutSetSetupTest, CutSetSetupEventNamesSkipSingleEntriesOfTheCompoundTable) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  const int c = compound("CONDITIONED", "AGB", {"A", "B"});
  ASSERT_EQ(initialise(c, 4, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(pb.NCSEVT, 3);
  EXPECT_EQ(eventName(2, 1), "AGB");
  for (int n = 2; n <= 3; ++n) {
    EXPECT_EQ(IW(pb.PCSEVD + 14 * (n - 1) + 11), 0);
    EXPECT_EQ(IW(pb.PCSEVD + 14 * (n - 1) + 12), 0);
  }
  EXPECT_EQ(eventName(1, 1), "A");
  EXPECT_EQ(eventName(1, 2), "B");
}

// A record whose display name is blank is stored as "?name?": a placeholder
// name whose text setting holds nothing.
TEST_F(CutSetSetupTest, CutSetSetupBlankEventNameIsStoredAsAQuestion) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int e = single("DDUMMYNAME1", "X", "<", 0.0);
  ASSERT_GT(e, 0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  EXPECT_EQ(eventName(1, 1), "?name?");
}

// ------------------------------------------------------- sensitivities

// X (mean and standard deviation), Y (mean) and the constant C are chosen
// for sensitivity; Y's standard deviation is not.
class CutSetSensitivityTest : public CutSetSetupTest {
 protected:
  void SetUp() override {
    CutSetSetupTest::SetUp();
    x_ = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    y_ = makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
    c_ = modeltest::makeConstant("C", 3.0);
    makeFunctionVariable("F", "Fsum3", {"X", "Y", "C"});
    DACHIC("CAL PAR SENS", 2);  // the input values chosen one by one
    chooseForSensitivity(x_, 1, 1);
    chooseForSensitivity(x_, 2, 1);
    chooseForSensitivity(y_, 1, 1);
    chooseForSensitivity(y_, 2, 0);
    chooseForSensitivity(c_, 1, 1);
    e_ = single("E", "F", "<", 0.0);
  }
  // The sensitivity number of input value Q of the variable of RECORD.
  static int numberOf(int record, int q) { return GTVPAS(FNVREC(0, 0, record), q); }
  int x_ = 0;
  int y_ = 0;
  int c_ = 0;
  int e_ = 0;
};

TEST_F(CutSetSensitivityTest, CutSetSetupSensitivityParametersOfTheMainContext) {
  ASSERT_EQ(initialise(e_, 1, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_GT(pb.PARNSN, 0);
  ASSERT_EQ(IW(pb.PARNSN), 4);
  // Each listed entry names a flagged input value, in ascending entry order.
  const int n = GTPGRN(2, 0);
  ASSERT_EQ(n, 5);  // X 1, X 2, Y 1, Y 2, C 1
  const std::vector<int> list = ints(IW(pb.PARNSN + 1), 4);
  std::vector<std::string> named;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k > 0) {
      EXPECT_LT(list[k - 1], list[k]);
    }
    const int uses = IW(IW(pb.PARASS + 1) + list[k] - 1);
    named.push_back(variableOf(IW(uses + 1)) + "." + std::to_string(IW(uses + 2)));
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"C.1", "X.1", "X.2", "Y.1"}));
  // The list keeps only the kept entries: the integer area's next word follows.
  int mark = 0;
  EXPECT_GT(GTFRIV(mark), IW(pb.PARNSN + 1) + 3);
  // A deterministic run has none.
  STANKW("DETERM");
  int status = -1;
  DRSYSN(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ints(Anptrb().PARNSN, 2), (std::vector<int>{0, 0}));
}

// The user's increments: a later non-zero one wins, a zero one is reported
// and leaves the automatic increment, a value that is not a number counts as
// given; entries of unknown records or of input values not chosen are
// skipped. Every entry is read, also behind a repeated parameter.
TEST_F(CutSetSensitivityTest, CutSetSetupUserIncrementsOfTheSensitivityParameters) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  increment(x_, 1, 0.01);
  increment(x_, 1, 0.015);
  increment(x_, 2, 0.0);
  increment(c_, 1, 0.0);
  increment(c_, 1, nan);
  increment(99999, 1, 0.7);  // a record that is no variable of the model
  increment(y_, 2, 0.5);     // not chosen for sensitivity
  increment(x_, 5, 0.4);     // X has no input value 5
  increment(y_, 1, 0.02);
  increment(y_, 1, 0.03);
  ASSERT_EQ(initialise(e_, 1, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(GTNSEN(), 4);
  ASSERT_GT(pb.PUIFLG, 0);
  ASSERT_GT(pb.PUIVAL, 0);
  struct Expected {
    int record, q, flag;
    double value;
  };
  const Expected expected[] = {{x_, 1, 1, 0.015}, {x_, 2, 0, 0.0}, {y_, 1, 1, 0.03}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(variableOf(FNVREC(0, 0, e.record)) + "." + std::to_string(e.q));
    const int j = numberOf(e.record, e.q);
    ASSERT_GE(j, 1);
    EXPECT_EQ(IW(pb.PUIFLG + j - 1), e.flag) << j;
    EXPECT_EQ(RW(pb.PUIVAL + j - 1), e.value) << j;
  }
  const int jc = numberOf(c_, 1);
  EXPECT_EQ(IW(pb.PUIFLG + jc - 1), 1);
  EXPECT_TRUE(std::isnan(RW(pb.PUIVAL + jc - 1)));
  const std::string m = flatMessages();
  EXPECT_NE(m.find("Warning: Sensitivity calculation parameter increment is skipped for parameter no. 2 of "
                   "variable X since increment is zero."),
            std::string::npos)
      << m;
  EXPECT_NE(m.find("Warning: Sensitivity calculation parameter increment is skipped for variable C since "
                   "increment is zero."),
            std::string::npos)
      << m;
  // The scratch lists are given back: the next free words follow the kept ones.
  int mark = 0;
  EXPECT_EQ(GTFRRV(mark) > pb.PUIVAL + 3, true);
  EXPECT_LT(GTFRRV(mark), pb.PUIVAL + 1000);
}

TEST_F(CutSetSetupTest, CutSetSetupNoSensitivityParametersLeavesTheIncrementsAlone) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  DACHIC("CAL PAR SENS", 1);  // no sensitivities
  const int e = single("E", "X", "<", 0.0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  EXPECT_EQ(GTNSEN(), 0);
  int status = 7;
  DRCRPI(status);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(Anptrb().PUIFLG, 0);
  EXPECT_EQ(Anptrb().PUIVAL, 0);
}

// A main context without parameter entries takes no list (a request for no
// elements would stop the program); exhausted space gives status 2 and
// leaves no pair behind.
TEST_F(CutSetSensitivityTest, CutSetSetupSensitivityParametersWithoutEntriesOrSpace) {
  const WorkAreasAtInitialCapacity bounded;
  ASSERT_EQ(initialise(e_, 1, 0), 0) << flatMessages();
  ANPTRB& pb = Anptrb();
  IW(pb.PGRNIN + 1) = 0;
  int mark = 0;
  const int before = GTFRIV(mark);
  int status = -1;
  DRSYSN(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pb.PARNSN, before);
  EXPECT_EQ(ints(pb.PARNSN, 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(GTFRIV(mark), before + 2);
  // Room for the pair but not for the list of five entries.
  IW(pb.PGRNIN + 1) = 5;
  int filler = 0;
  ASSERT_TRUE(IVEC(IWORK_SIZE - GTFRIV(mark) + 1 - 6, filler, "TEST CS3"));
  const int full = GTFRIV(mark);
  DRSYSN(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(pb.PARNSN, 0);
  EXPECT_EQ(GTFRIV(mark), full);
}

TEST_F(CutSetSetupTest, CutSetSetupEventNamesInAFullCharacterArea) {
  const WorkAreasAtInitialCapacity bounded;
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int e = single("LONGEVENTNAM", "X", "<", 0.0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  int mark = 0;
  GTFRCV(mark);
  int filler = 0;
  ASSERT_TRUE(CVEC(CWORK_SIZE - mark + 1 - 5, filler, "TEST CS4"));
  GTFRCV(mark);
  int status = -1;
  DREVNM(status);
  EXPECT_EQ(status, 2);
  int after = 0;
  GTFRCV(after);
  EXPECT_EQ(after, mark);
}

// ----------------------------------------------------- importance groups

// X's mean is Y; Z's mean is a function of Y and W, so X, Y, Z and W form one
// group; A's mean is B, D's mean is a function of B and G: a second
// dependency that meets nothing of the first; the correlated pair V1, V2 is
// one variable of two coordinates; U depends on nothing and nothing on it.
TEST_F(CutSetSetupTest, CutSetSetupImportanceGroups) {
  makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
  makeDistribution("W", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 0.5}, {"Y", ""});
  makeFunctionVariable("FYW", "Fsum", {"Y", "W"});
  makeDistribution("Z", "Normal", "Mean-StD", {0.0, 0.5}, {"FYW", ""});
  makeDistribution("B", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("G", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("A", "Normal", "Mean-StD", {0.0, 0.5}, {"B", ""});
  makeFunctionVariable("FBG", "Fsum", {"B", "G"});
  makeDistribution("D", "Normal", "Mean-StD", {0.0, 0.5}, {"FBG", ""});
  const int v1 = makeDistribution("V1", "Normal", "Mean-StD", {1.0, 0.5});
  const int v2 = makeDistribution("V2", "Normal", "Mean-StD", {1.0, 0.5});
  correlate(v1, v2, 0.4);
  makeDistribution("U", "Normal", "Mean-StD", {1.0, 0.5});
  modeltest::makeFunction("Fsum9", 1, 9);
  makeFunctionVariable("S", "Fsum9", {"X", "Z", "A", "D", "V1", "V2", "U", "W", "G"});
  const int e = single("E", "S", "<", 0.0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(GTCXNV(2, 0), 11);
  ASSERT_EQ(pb.NIMPGR, 3);
  // The group of each V coordinate, by the name of its variable.
  std::map<std::string, int> group;
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int v = 1; v <= pb.NVAR; ++v) {
    const int kind = GTVTYP(v);
    if (kind != 2 && kind != 3) continue;
    for (int k = 0; k < GTVDIM(v); ++k) {
      const std::string name = variableOf(v) + (GTVDIM(v) > 1 ? "#" + std::to_string(k + 1) : "");
      group[name] = IW(pb.PIMPGR + GTVVIX(v, 1) + k - 1);
    }
  }
  // Groups are numbered without gaps; which dependency is met first decides
  // which of the two gets 1.
  const int g1 = group["X"];
  const int g2 = group["A"];
  EXPECT_TRUE((g1 == 1 && g2 == 2) || (g1 == 2 && g2 == 1)) << g1 << " " << g2;
  for (const char* n : {"Y", "Z", "W"}) EXPECT_EQ(group[n], g1) << n;
  for (const char* n : {"B", "D", "G"}) EXPECT_EQ(group[n], g2) << n;
  EXPECT_EQ(group["U"], 0);
  // The correlated pair: the coordinates of one variable, the third group.
  EXPECT_EQ(group["V1"], 3);
  EXPECT_EQ(group["V2"], 3);
  // Only the group list stays in the integer area.
  int mark = 0;
  EXPECT_LE(GTFRIV(mark), pb.PIMPGR + 11 + 200);
}

// Two dependencies that a third one joins are merged into the smaller
// number, and the numbers are closed up after the merge.
TEST_F(CutSetSetupTest, CutSetSetupImportanceGroupsMergedAndRenumbered) {
  makeDistribution("B", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Q", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("A", "Normal", "Mean-StD", {0.0, 0.5}, {"B", ""});
  makeDistribution("P", "Normal", "Mean-StD", {0.0, 0.5}, {"Q", ""});
  makeFunctionVariable("FAP", "Fsum", {"A", "P"});
  makeDistribution("M", "Normal", "Mean-StD", {0.0, 0.5}, {"FAP", ""});
  const int v1 = makeDistribution("V1", "Normal", "Mean-StD", {1.0, 0.5});
  const int v2 = makeDistribution("V2", "Normal", "Mean-StD", {1.0, 0.5});
  correlate(v1, v2, 0.4);
  modeltest::makeFunction("Fsum4", 1, 4);
  makeFunctionVariable("S", "Fsum4", {"M", "V1", "V2", "B"});
  const int e = single("E", "S", "<", 0.0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_EQ(GTCXNV(2, 0), 7);
  EXPECT_EQ(pb.NIMPGR, 2);
  std::vector<int> groups = ints(pb.PIMPGR, 7);
  std::sort(groups.begin(), groups.end());
  // B, Q, A, P, M in group 1, the pair in group 2.
  EXPECT_EQ(groups, (std::vector<int>{1, 1, 1, 1, 1, 2, 2}));
}

TEST_F(CutSetSetupTest, CutSetSetupImportanceGroupsOfAModelWithoutRandomVariables) {
  AnptrbReset();
  clearMessages();
  int status = -1;
  DRIMPG(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Anptrb().NIMPGR, 0);
  EXPECT_EQ(Anptrb().PIMPGR, 0);
  EXPECT_EQ(flatMessages(), "The model contains no random variables");
}

// ------------------------------------------------------ search intervals

TEST_F(CutSetSetupTest, CutSetSetupSearchIntervals) {
  const int a = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
  const int b = makeDistribution("B", "Normal", "Mean-StD", {0.0, 1.0});
  const int c = makeDistribution("C", "Normal", "Mean-StD", {0.0, 1.0});
  const int d = makeDistribution("D", "Normal", "Mean-StD", {0.0, 1.0});
  modeltest::makeFunction("Fsum4", 1, 4);
  makeFunctionVariable("S", "Fsum4", {"A", "B", "C", "D"});
  const int e = single("E", "S", "<", 0.0);
  // B: only an upper bound in model space; C: both in u-space; D: the
  // switches of the space not in force are on.
  searchInterval(b, 1, {0, 1, 1, 0}, {-1.0, -2.0, 3.5, 4.0});
  searchInterval(c, 2, {0, 1, 0, 1}, {9.0, -2.0, 9.0, 4.0});
  searchInterval(d, 2, {1, 0, 1, 0}, {9.0, -2.0, 9.0, 4.0});
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  int status = -1;
  DRSEIN(status);
  ASSERT_EQ(status, 0);
  auto entry = [](int record) { return VDW(FNVREC(0, 0, record), VARDSC::PSEARCH); };
  EXPECT_EQ(entry(a), 0);
  EXPECT_EQ(entry(d), 0);
  const int pb = entry(b);
  ASSERT_GT(pb, 0);
  EXPECT_EQ(ints(pb + 1, 3), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(RW(IW(pb)), 0.0);
  EXPECT_EQ(RW(IW(pb) + 1), 3.5);
  const int pc = entry(c);
  ASSERT_GT(pc, 0);
  EXPECT_EQ(ints(pc + 1, 3), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(RW(IW(pc)), -2.0);
  EXPECT_EQ(RW(IW(pc) + 1), 4.0);
}

// ------------------------------------------- global event of a nested run

TEST_F(CutSetSetupTest, CutSetSetupNestedRunGlobalEventNameAndStateBlock) {
  makeDistribution("W", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("X", "Normal", "Mean-StD", {2.0, 0.5});
  single("EI", "X", "<", 0.0);
  int ierr = 0;
  PICRPV("P", "probability of EI", "EI", "PROBABILITY", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  makeFunctionVariable("FO", "Fsum", {"P", "W"});
  const int outer = single("EO", "FO", "<", 0.1);
  ASSERT_EQ(initialise(outer, 1, 0), 0) << flatMessages();
  const ANPTRB& pb = Anptrb();
  ASSERT_TRUE(CXACTV(1, 0));
  const int length = IW(pb.PGLOBE + 9);
  ASSERT_EQ(length, 2);
  EXPECT_EQ(std::string(CWS(IW(pb.PGLOBE + 10), 2).data(), 2), "EO");
  // The state block, taken in slot order.
  const int nv = GTCXNV(1, 0);
  const int nz = GTCXNZ(1, 0);
  ASSERT_EQ(nv, 1);
  ASSERT_EQ(nz, 3);  // W, P and FO
  int status = -1;
  GBINI(status);
  ASSERT_EQ(status, 0);
  const std::array<int, 10> s = pb.GBSTAT;
  for (int k = 1; k < 4; ++k) EXPECT_EQ(s[static_cast<std::size_t>(k)], s[0] + k);
  for (int k = 5; k < 10; ++k) EXPECT_EQ(s[static_cast<std::size_t>(k)], s[4] + k - 4);
  const int v1 = IW(s[0]);
  EXPECT_EQ(v1, s[9] + 1);
  EXPECT_EQ(IW(s[1]), v1 + nv);
  EXPECT_EQ(IW(s[2]), v1 + 2 * nv);
  EXPECT_EQ(IW(s[3]), v1 + 2 * nv + nz);
  int mark = 0;
  EXPECT_EQ(GTFRRV(mark), v1 + 3 * nv + nz);
}

TEST_F(CutSetSetupTest, CutSetSetupStateBlockOnlyInANestedRun) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int e = single("E", "X", "<", 0.0);
  ASSERT_EQ(initialise(e, 1, 0), 0) << flatMessages();
  int mark = 0;
  const int before = GTFRRV(mark);
  int status = -1;
  GBINI(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTFRRV(mark), before);
  EXPECT_EQ(Anptrb().GBSTAT, (std::array<int, 10>{}));
}

// ------------------------------------------------------ cut-set tables

// One set of cut-set tables as lists, the variable sequences by name.
struct HandCutSets {
  int mall = 0, kall = 0, idmkmd = 0;
  std::vector<int> start, length, members, types;
  bool convpa = false;
  std::vector<std::vector<std::string>> sequences;
  bool operator==(const HandCutSets&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HandCutSets& t) {
  auto list = [&os](const std::vector<int>& v) {
    for (int x : v) os << ' ' << x;
    os << ';';
  };
  os << "MALL " << t.mall << " KALL " << t.kall << " IDMKMD " << t.idmkmd << " CONVPA " << t.convpa
     << " start";
  list(t.start);
  os << " length";
  list(t.length);
  os << " members";
  list(t.members);
  os << " types";
  list(t.types);
  for (const auto& q : t.sequences) {
    os << " [";
    for (const auto& n : q) os << ' ' << n;
    os << " ]";
  }
  return os;
}

class CutSetTablesTest : public CutSetSetupTest {
 protected:
  void SetUp() override {
    CutSetSetupTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
    makeFunctionVariable("FB", "Fsum", {"X", "Y"});
  }
  static HandCutSets tables(const CUTTAB& c) {
    HandCutSets t;
    t.mall = c.MALL;
    t.kall = c.KALL;
    t.idmkmd = c.IDMKMD;
    t.convpa = c.CONVPA;
    t.start = ints(c.PKMDST, c.MALL);
    t.length = ints(c.PLENSB, c.MALL);
    t.members = ints(c.PKMD, c.IDMKMD);
    t.types = ints(c.PKMDT, c.IDMKMD);
    for (int k = 0; k < c.MALL; ++k) {
      std::vector<std::string> names;
      const int first = c.PFVASQ + IW(c.PSVASQ + k) - 1;
      for (int i = 0; i < IW(c.PLVASQ + k); ++i) names.push_back(variableOf(IW(first + i)));
      t.sequences.push_back(names);
    }
    return t;
  }
  // The analysed event's tables after DRINIT with the first-order method;
  // the active words must equal the T words.
  HandCutSets analysed(int record, int kind) {
    EXPECT_EQ(initialise(record, kind, 1), 0) << flatMessages();
    const ANPTRB& pb = Anptrb();
    const HandCutSets t = tables(pb.TCUT);
    EXPECT_EQ(tables(pb.CUT), t);
    EXPECT_EQ(pb.CUT.PKMD, pb.TCUT.PKMD);
    EXPECT_EQ(pb.CUT.PFVASQ, pb.TCUT.PFVASQ);
    return t;
  }
  // X, Y, FB in the order of the system context's calculation sequence.
  static std::vector<std::string> inSequence(std::vector<std::string> names) {
    std::map<std::string, int> at;
    const int p = GTCXSQ(2, 0);
    for (int i = 0; i < Anptrb().NVASQT; ++i) at[variableOf(IW(p + i))] = i;
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return at[a] < at[b]; });
    return names;
  }
};

TEST_F(CutSetTablesTest, CutSetSetupTablesOfASingleEvent) {
  const int a = single("A", "FB", "<", 0.0);
  HandCutSets expected;
  expected.mall = expected.kall = expected.idmkmd = 1;
  expected.start = expected.length = expected.members = expected.types = {1};
  expected.sequences = {inSequence({"X", "Y", "FB"})};
  EXPECT_EQ(analysed(a, 1), expected);
  EXPECT_EQ(Anptrb().CCUT.MALL, 0);
}

TEST_F(CutSetTablesTest, CutSetSetupTablesOfAnEqualityEvent) {
  const int a = single("A", "X", "=", 0.0);
  const HandCutSets t = analysed(a, 1);
  EXPECT_EQ(t.types, (std::vector<int>{2}));
  EXPECT_FALSE(t.convpa);
}

// A and (B and A) and C: one cut set of A, B, C in ascending order, A once.
TEST_F(CutSetTablesTest, CutSetSetupTablesOfAnIntersection) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("C", "FB", ">", 4.0);
  compound("INTERSECTION", "BA", {"B", "A"});
  const int i = compound("INTERSECTION", "I", {"A", "BA", "C"});
  const HandCutSets t = analysed(i, 3);
  ASSERT_EQ(Anptrb().NSEVEN, 3);
  std::vector<int> order = {sevNumber("A"), sevNumber("B"), sevNumber("C")};
  std::sort(order.begin(), order.end());
  HandCutSets expected;
  expected.mall = 1;
  expected.kall = expected.idmkmd = 3;
  expected.start = {1};
  expected.length = {3};
  expected.members = order;
  expected.types = {1, 1, 1};
  expected.sequences = {inSequence({"X", "Y", "FB"})};
  EXPECT_EQ(t, expected);
}

// A union of three distinct single events: three cut sets of one member, or
// with the bounds off (FSSERI 2) one complemented intersection.
TEST_F(CutSetTablesTest, CutSetSetupTablesOfAUnionWithAndWithoutBounds) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("C", "FB", ">", 4.0);
  const int u = compound("UNION", "U", {"A", "B", "C"});
  DACHIC("FOSO BOUNDS", 1);
  HandCutSets t = analysed(u, 2);
  ASSERT_EQ(GTIOPT("FSSERI"), 1);
  HandCutSets expected;
  expected.mall = expected.kall = expected.idmkmd = 3;
  expected.start = {1, 2, 3};
  expected.length = {1, 1, 1};
  expected.members = {1, 2, 3};
  expected.types = {1, 1, 1};
  expected.sequences = {{"X"}, {"Y"}, inSequence({"X", "Y", "FB"})};
  EXPECT_EQ(t, expected);
  DACHIC("FOSO BOUNDS", 0);
  t = analysed(u, 2);
  ASSERT_EQ(GTIOPT("FSSERI"), 2);
  EXPECT_EQ(t.mall, 1);
  EXPECT_EQ(t.idmkmd, 3);
  EXPECT_EQ(t.length, (std::vector<int>{3}));
  EXPECT_EQ(t.members, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t.types, (std::vector<int>{3, 3, 3}));
  EXPECT_TRUE(t.convpa);
}

// A single event met twice in a union: the complemented rewrite keeps every
// member of the list (its length is the list's, not the number of single
// events of the run).
TEST_F(CutSetTablesTest, CutSetSetupComplementedRewriteKeepsARepeatedMember) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  compound("UNION", "U2", {"A", "B"});
  const int u = compound("UNION", "U", {"A", "U2"});
  DACHIC("FOSO BOUNDS", 0);
  const HandCutSets t = analysed(u, 2);
  ASSERT_EQ(Anptrb().NSEVEN, 2);
  EXPECT_EQ(t.mall, 1);
  EXPECT_EQ(t.idmkmd, 3);
  EXPECT_EQ(t.length, (std::vector<int>{3}));
  EXPECT_EQ(t.members, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(t.types, (std::vector<int>{3, 3, 3}));
  EXPECT_TRUE(t.convpa);
}

// (A and B) or (B and C): two cut sets sharing B.
TEST_F(CutSetTablesTest, CutSetSetupTablesOfAUnionOfIntersections) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("C", "X", ">", 3.0);
  compound("INTERSECTION", "I1", {"A", "B"});
  compound("INTERSECTION", "I2", {"B", "C"});
  const int u = compound("UNION", "U", {"I1", "I2"});
  HandCutSets expected;
  expected.mall = 2;
  expected.kall = 3;
  expected.idmkmd = 4;
  expected.start = {1, 3};
  expected.length = {2, 2};
  expected.members = {1, 2, 2, 3};
  expected.types = {1, 1, 1, 1};
  expected.sequences = {inSequence({"X", "Y"}), inSequence({"X", "Y"})};
  EXPECT_EQ(analysed(u, 2), expected);
  // The sequences lie one after the other.
  const CUTTAB& c = Anptrb().CUT;
  EXPECT_EQ(ints(c.PSVASQ, 2), (std::vector<int>{1, 3}));
}

// A given B: the T set is the intersection of A and B, the C set B alone.
TEST_F(CutSetTablesTest, CutSetSetupTablesOfAConditionedEvent) {
  single("A", "X", "<", 0.0);
  single("B", "FB", ">", 1.0);
  const int c = compound("CONDITIONED", "AGB", {"A", "B"});
  HandCutSets t;
  t.mall = 1;
  t.kall = t.idmkmd = 2;
  t.start = {1};
  t.length = {2};
  t.members = {1, 2};
  t.types = {1, 1};
  t.sequences = {inSequence({"X", "Y", "FB"})};
  EXPECT_EQ(analysed(c, 4), t);
  HandCutSets condition;
  condition.mall = condition.kall = condition.idmkmd = 1;
  condition.start = condition.length = {1};
  condition.members = {2};
  condition.types = {1};
  condition.sequences = {inSequence({"X", "Y", "FB"})};
  EXPECT_EQ(tables(Anptrb().CCUT), condition);
}

// An event the tables cannot hold: the event set-up's status 1 ends the
// initialisation, and the active words are not set.
TEST_F(CutSetTablesTest, CutSetSetupTablesRefusedForAUnionInsideAnIntersection) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("C", "FB", ">", 4.0);
  compound("UNION", "U", {"B", "C"});
  const int i = compound("INTERSECTION", "I", {"A", "U"});
  EXPECT_EQ(initialise(i, 3, 1), 1);
  EXPECT_NE(flatMessages().find("Cannot do FORM/SORM calculation on:"), std::string::npos) << flatMessages();
  EXPECT_EQ(Anptrb().CUT.MALL, 0);
  EXPECT_EQ(Anptrb().CUT.PKMD, 0);
}

// The whole set-up of a first-order run: the system work block, the
// linearisation tables and the component set for the analysed event's cut
// sets, and the crossing-rate set reset (no crossing-rate run).
TEST_F(CutSetTablesTest, CutSetSetupFirstOrderRunBuildsTheSystemBlocks) {
  single("A", "X", "<", 0.0);
  single("B", "Y", ">", 1.0);
  single("C", "X", ">", 3.0);
  compound("INTERSECTION", "I1", {"A", "B"});
  const int u = compound("UNION", "U", {"I1", "C"});
  analysed(u, 2);
  const ANPTRB& pb = Anptrb();
  // IDMKMD 3, NV2 2, NZ2 2 (FB is compared by no event): 3 (8 + 2 + 6) +
  // (4 + 1) + 6.
  ASSERT_EQ(GTCXNZ(2, 0), 2);
  EXPECT_EQ(pb.LSYSWK, 59);
  EXPECT_GT(pb.PSYSWK, 0);
  EXPECT_EQ(GTKCUT(1), 2);
  EXPECT_EQ(IW(pb.CTLN.PCTPTB + 1) - IW(pb.CTLN.PCTPTB), 4);
  EXPECT_EQ(pb.LINCMP.STAC, 1);
  EXPECT_EQ(pb.LINCMP.LIBLK, 34);
  // Second derivatives only for the cut set of two members: C alone is one
  // inequality, whose sensitivities read none.
  EXPECT_EQ(pb.LINCMP.LRBLK, 3 + 6 + 6 + 8 + 3 + 5 + 3 + 6);
  EXPECT_EQ(pb.LINCRR.STAC, 0);
  EXPECT_EQ(pb.LINCRR.PIBLK, 0);
}

// ------------------------------------- system work block and LINSTORE

// Cut sets of lengths 2 and 1 laid over a model of 2 V and 3 Z coordinates.
class CutSetStoreTest : public CutSetSetupTest {
 protected:
  void SetUp() override {
    CutSetSetupTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 0.5});
    makeFunctionVariable("F", "Fsum", {"X", "Y"});
    single("A", "X", "<", 0.0);
    single("B", "F", "<", 0.0);
    const int u = compound("UNION", "U", {"A", "B"});
    ASSERT_EQ(initialise(u, 2, 0), 0) << flatMessages();
    ASSERT_EQ(GTCXNV(2, 0), 2);
    ASSERT_EQ(GTCXNZ(2, 0), 3);
    CUTTAB& cut = Anptrb().CUT;
    cut.MALL = 2;
    cut.IDMKMD = 3;
    cut.PKMDST = hold({1, 3});
    cut.PLENSB = hold({2, 1});
    cut.PKMD = hold({1, 2, 2});
    cut.PKMDT = hold({1, 1, 1});
  }
  static int hold(const std::vector<int>& v) {
    int p = 0;
    EXPECT_TRUE(IVEC(static_cast<int>(v.size()), p, "TEST CS1"));
    for (std::size_t i = 0; i < v.size(); ++i) IW(p + static_cast<int>(i)) = v[i];
    return p;
  }
  // The number of refused stores reported since the messages were cleared.
  int refusals() const {
    const std::string m = flatMessages();
    int n = 0;
    for (std::size_t at = m.find("nothing stored"); at != std::string::npos;
         at = m.find("nothing stored", at + 1))
      ++n;
    return n;
  }
  // The pairs of an item table of MALL = 2 cut sets.
  static std::vector<int> pairs(int p) { return ints(p, 4); }
};

TEST_F(CutSetStoreTest, CutSetSetupSystemWorkBlockAndSelector) {
  int selector = -1;
  MethodDrivers d;
  d.STCXSL = [&](int s) { selector = s; };
  setMethodDrivers(d);
  int mark = 0;
  const int r0 = GTFRRV(mark);
  int status = -1;
  SYSINI(status);
  ASSERT_EQ(status, 0);
  const ANPTRB& pb = Anptrb();
  // 3 (4 * 2 + 3 + 6) + (2 * 2 + 1 * 1) + 3 * 2.
  EXPECT_EQ(pb.LSYSWK, 62);
  EXPECT_EQ(pb.PSYSWK, r0);
  EXPECT_EQ(GTFRRV(mark), r0 + 62);
  EXPECT_EQ(selector, 2);
  // The linearisation tables for the two cut sets.
  ASSERT_GT(pb.CTLN.PCTPTB, 0);
  EXPECT_GT(IW(pb.CTLN.PCTPTB + 1), IW(pb.CTLN.PCTPTB) + 3);
  EXPECT_EQ(GTKEAC(1), 0);
}

TEST_F(CutSetStoreTest, CutSetSetupComponentSetOfTheLinearisationStore) {
  int mark = 0;
  const int r0 = GTFRRV(mark);
  int status = -1;
  XFBSKP(status);
  ASSERT_EQ(status, 0);
  const LINSTORE& s = Anptrb().LINCMP;
  EXPECT_EQ(s.STAC, 1);
  EXPECT_EQ(s.LIBLK, 34);
  // Doubles per cut set (d = 2, 1; NV2 = 2, NZ2 = 3): GVAL 2 1, GUIC 4 2,
  // DGDU 4 2, D2GU 8 0 (the one-inequality cut set needs no second
  // derivatives), DGNM 2 1, LAGR 4 1, MSCF 2 1, ZPNT 6 3.
  const std::vector<std::vector<int>> expected = {
      {r0, 0, r0 + 2, 0},       {r0 + 3, 0, r0 + 7, 0},   {r0 + 9, 0, r0 + 13, 0},  {r0 + 15, 0, r0 + 23, 0},
      {r0 + 23, 0, r0 + 25, 0}, {r0 + 26, 0, r0 + 30, 0}, {r0 + 31, 0, r0 + 33, 0}, {r0 + 34, 0, r0 + 40, 0},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.ITEM[i], s.PIBLK + 4 * static_cast<int>(i)) << i;
    EXPECT_EQ(pairs(s.ITEM[i]), expected[i]) << i;
  }
  EXPECT_EQ(s.ITEM[8], s.PIBLK + 32);
  EXPECT_EQ(ints(s.ITEM[8], 2), (std::vector<int>{0, 0}));
  EXPECT_EQ(s.PRBLK, r0);
  EXPECT_EQ(s.LRBLK, 43);
  for (int k = 0; k < 43; ++k) EXPECT_EQ(RW(r0 + k), 0.0);
  EXPECT_EQ(GTFRRV(mark), r0 + 43);
}

// Room for second derivatives (D2GU, d NV2 x NV2 per cut set) only where the
// sensitivities may store them: under the Hessian method (FSSESM 3), for a
// cut set of several members or of one equality.
TEST_F(CutSetStoreTest, CutSetSetupSecondDerivativeRoomOnlyWhereNeeded) {
  struct Case {
    int method;
    int lastType;
    int room1;
    int room2;
  };
  for (const Case c :
       {Case{3, 1, 8, 0}, Case{3, 2, 8, 4}, Case{3, 3, 8, 0}, Case{2, 1, 0, 0}, Case{2, 2, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "FSSESM " << c.method << ", type " << c.lastType);
    STIOPT("FSSESM", c.method);
    IW(Anptrb().CUT.PKMDT + 2) = c.lastType;
    int mark = 0;
    const int r0 = GTFRRV(mark);
    const int i0 = GTFRIV(mark);
    int status = -1;
    XFBSKP(status);
    ASSERT_EQ(status, 0);
    const LINSTORE& s = Anptrb().LINCMP;
    EXPECT_EQ(pairs(s.ITEM[3]), (std::vector<int>{r0 + 15, 0, r0 + 15 + c.room1, 0}));
    EXPECT_EQ(IW(s.ITEM[4]), r0 + 15 + c.room1 + c.room2);
    EXPECT_EQ(s.LRBLK, 35 + c.room1 + c.room2);
    STFRRV(r0, "TEST CS3");
    STFRIV(i0, "TEST CS3");
  }
}

TEST_F(CutSetStoreTest, CutSetSetupCrossingRateSetAndItsMaintenance) {
  int mark = 0;
  const int r1 = GTFRRV(mark);
  int status = -1;
  PMBSKP(status);
  ASSERT_EQ(status, 0);
  const LINSTORE& s = Anptrb().LINCRR;
  EXPECT_EQ(s.STAC, 1);
  EXPECT_EQ(s.LIBLK, 18);
  // RATE 1 per cut set, then DGNM 2 1, BETA 2 1, ALPH 4 2.
  EXPECT_EQ(pairs(s.ITEM[0]), (std::vector<int>{r1, 0, r1 + 1, 0}));
  EXPECT_EQ(pairs(s.ITEM[1]), (std::vector<int>{r1 + 2, 0, r1 + 4, 0}));
  EXPECT_EQ(pairs(s.ITEM[2]), (std::vector<int>{r1 + 5, 0, r1 + 7, 0}));
  EXPECT_EQ(pairs(s.ITEM[3]), (std::vector<int>{r1 + 8, 0, r1 + 12, 0}));
  EXPECT_EQ(s.ITEM[4], s.PIBLK + 16);
  EXPECT_EQ(s.LRBLK, 14);

  const std::vector<double> values = {0.5, 0.6, 0.7, 0.8};
  STCTST("DGNM", 1, values, 2);
  STCTST("ALPH", 2, values, 2);
  STCTST("RATE", 1, values, 1);
  STCTST("STRD", 1, {}, 1);
  EXPECT_EQ(pairs(s.ITEM[1]), (std::vector<int>{r1 + 2, 2, r1 + 4, 0}));
  EXPECT_EQ(RW(r1 + 2), 0.5);
  EXPECT_EQ(RW(r1 + 3), 0.6);
  EXPECT_EQ(RW(r1 + 12), 0.5);
  EXPECT_EQ(RW(r1), 0.5);
  EXPECT_EQ(IW(s.ITEM[4]), 1);
  // "STRD" 0 drops cut set 1's stored counts and leaves cut set 2's.
  STCTST("STRD", 1, {}, 0);
  EXPECT_EQ(IW(s.ITEM[4]), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IW(s.ITEM[static_cast<std::size_t>(i)] + 1), 0) << i;
  EXPECT_EQ(IW(s.ITEM[3] + 3), 2);
  EXPECT_EQ(RW(r1 + 2), 0.5);  // values stay; only the counts go
  // Beyond the room of the item, outside the cut sets, or more than given:
  // refused, nothing changed; another key changes nothing, silently.
  clearMessages();
  STCTST("BETA", 1, values, 3);
  STCTST("RATE", 2, values, 2);
  STCTST("DGNM", 3, values, 1);
  STCTST("ALPH", 1, std::span<const double>(values).first(1), 2);
  EXPECT_EQ(pairs(s.ITEM[2]), (std::vector<int>{r1 + 5, 0, r1 + 7, 0}));
  EXPECT_EQ(IW(s.ITEM[0] + 3), 0);
  EXPECT_EQ(IW(s.ITEM[3] + 1), 0);
  EXPECT_EQ(refusals(), 4) << messages();
  clearMessages();
  STCTST("GVAL", 1, values, 1);
  EXPECT_EQ(refusals(), 0);
  STCTST("STAC", 0, {}, 0);
  EXPECT_EQ(s.STAC, 0);
}

TEST_F(CutSetStoreTest, CutSetSetupCrossingRateResetWithoutTheSet) {
  clearMessages();
  STCTST("STAC", 0, {}, 0);
  EXPECT_EQ(Anptrb().LINCRR.STAC, 0);
  STCTST("DGNM", 1, std::vector<double>{1.0}, 1);
  EXPECT_EQ(refusals(), 1);  // no set to store into
}

// Exhausted space gives status 2 and leaves the areas as they were.
TEST_F(CutSetStoreTest, CutSetSetupStoreInAnExhaustedArea) {
  const WorkAreasAtInitialCapacity bounded;
  int mark = 0;
  const int r0 = GTFRRV(mark);
  const int i0 = GTFRIV(mark);
  int filler = 0;
  ASSERT_TRUE(RVEC(RWORK_SIZE - r0 + 1 - 42, filler, "TEST CS2"));
  const int r1 = GTFRRV(mark);
  int status = -1;
  XFBSKP(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(GTFRRV(mark), r1);
  EXPECT_EQ(GTFRIV(mark), i0);
  EXPECT_EQ(Anptrb().LINCMP.STAC, 0);
  SYSINI(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(Anptrb().LSYSWK, 0);
  EXPECT_EQ(GTFRRV(mark), r1);
}

}  // namespace
}  // namespace kestra
