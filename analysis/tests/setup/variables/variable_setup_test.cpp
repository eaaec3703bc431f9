// Variable set-up and the generated-distribution and conditioning set-up on
// fixture models built through the model store: the descriptor tables are
// compared with tables worked out by hand from the set-up's rules (order of
// creation, levels, words, block positions), and the refusals give their
// messages and statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/variables/generated_setup.hpp"
#include "analysis/setup/methods/time_settings.hpp"
#include "analysis/setup/variables/variable_setup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model/events.hpp"
#include "model_store/value_records.hpp"

namespace kestra::variable_setup_tests {
namespace {

using setuptest::SetupTest;

// Expected words of one descriptor: (word, value) pairs; unlisted words of
// the first 11 and the level are checked against 0 by the caller's list.
struct Expect {
  int record;
  std::vector<std::pair<int, int>> words;
};

int registryNumber(std::string_view category, std::string_view name) {
  int number = 0;
  int status = 0;
  DISNUM(category, name, number, status);
  EXPECT_EQ(status, 0) << name;
  return number;
}

class VariableSetupTest : public SetupTest {
 protected:
  // Runs the set-up; its status.
  int run(int& ngd) {
    int status = -1;
    DRREVA(ngd, status);
    return status;
  }
  int run() {
    int ngd = -1;
    return run(ngd);
  }

  static void expectTable(const std::vector<Expect>& table) {
    ASSERT_EQ(Anptrb().NVAR, static_cast<int>(table.size()));
    for (std::size_t i = 0; i < table.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      EXPECT_EQ(VDW(n, VARDSC::REC), table[i].record) << "descriptor " << n;
      for (const auto& [w, v] : table[i].words)
        EXPECT_EQ(VDW(n, w), v) << "descriptor " << n << " word " << w;
    }
  }
  static std::vector<int> pairs(int n) {
    const int p = VDW(n, VARDSC::PREFS);
    const int m = VDW(n, VARDSC::NIN);
    return std::vector<int>(IWS(p, 2 * m).begin(), IWS(p, 2 * m).end());
  }
  static std::vector<double> inputs(int n) {
    const int p = VDW(n, VARDSC::PINV);
    const int m = VDW(n, VARDSC::NIN);
    return std::vector<double>(RWS(p, m).begin(), RWS(p, m).end());
  }
  static int firstFreeInt() {
    int mark = 0;
    return GTFRIV(mark);
  }
  static int firstFreeReal() {
    int mark = 0;
    return GTFRRV(mark);
  }
};

// Two events: one on a function of two normals, the first normal's mean given
// by a constant; one on the second normal. A constant that nothing needs.
TEST_F(VariableSetupTest, TableOfAFunctionOfTwoNormals) {
  const int c1 = modeltest::makeConstant("C1", 3.0);
  modeltest::makeConstant("C2", 4.0);
  const int n1 = makeDistribution("N1", "Normal", "Mean-StD", {0.0, 2.0}, {"C1", ""});
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {10.0, 1.0});
  const int f1 = makeFunctionVariable("F1", "Fsum", {"N1", "N2"});
  singleEvents({f1, n2});
  const int imark = firstFreeInt();
  const int rmark = firstFreeReal();
  int ngd = -1;
  ASSERT_EQ(run(ngd), 0) << messages();
  EXPECT_EQ(ngd, 0);
  const int normal = registryNumber("DISTRB", "Normal");
  const int meanStd = registryNumber("INPSEQ", "Mean-StD");
  // F1 calls the test models' stand-in plug-in function (sublibrary code 6, function 1).
  // Order of creation: F1 (event 1), its references N1 and N2, then N1's
  // reference C1; N2 again from event 2 adds nothing, C2 is never reached.
  expectTable({
      {f1, {{4, 4}, {5, 1}, {6, 6}, {7, 1}, {8, 2}, {11, 2}, {32, 2}, {2, 0}, {24, 0}}},
      {n1, {{4, 2}, {5, 1}, {6, normal}, {8, 2}, {9, 2}, {10, meanStd}, {11, 1}, {29, 1}, {32, 2}}},
      {n2, {{4, 2}, {5, 1}, {6, normal}, {8, 2}, {9, 2}, {10, meanStd}, {11, 0}, {29, 1}, {32, 2}}},
      {c1, {{4, 1}, {5, 1}, {8, 1}, {11, 0}, {32, 2}}},
  });
  EXPECT_EQ(pairs(1), (std::vector<int>{2, 1, 3, 1}));
  EXPECT_EQ(pairs(2), (std::vector<int>{4, 1, 0, 0}));
  EXPECT_EQ(inputs(2), (std::vector<double>{0.0, 2.0}));
  EXPECT_EQ(inputs(3), (std::vector<double>{10.0, 1.0}));
  EXPECT_EQ(inputs(4), (std::vector<double>{3.0}));

  // Layout: the table at the entry mark, no reservations (no correlation, no
  // process); then per variable the reference pairs and flags, then the
  // integer attributes of the two distributions.
  const int p = Anptrb().PVARDE;
  EXPECT_EQ(p, imark);
  const int t = p + 4 * 39;
  const int prefs[] = {t, t + 6, t + 12, t + 18};
  const int psens[] = {t + 4, t + 10, t + 16, t + 20};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(VDW(n, VARDSC::PREFS), prefs[n - 1]) << n;
    EXPECT_EQ(VDW(n, VARDSC::PSENS), psens[n - 1]) << n;
  }
  EXPECT_EQ(VDW(2, VARDSC::PIATTR), t + 21);
  EXPECT_EQ(VDW(3, VARDSC::PIATTR), t + 22);
  const int pinv[] = {rmark, rmark + 2, rmark + 4, rmark + 6};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(VDW(n, VARDSC::PINV), pinv[n - 1]) << n;
  EXPECT_EQ(VDW(2, VARDSC::PCPAR), rmark + 7);
  EXPECT_EQ(VDW(2, VARDSC::PRATTR), rmark + 9);
  EXPECT_EQ(VDW(3, VARDSC::PCPAR), rmark + 10);
  EXPECT_EQ(VDW(3, VARDSC::PRATTR), rmark + 12);
  // The computation parameters of the normals: mean and standard deviation,
  // N1's mean through the constant.
  EXPECT_EQ(RW(rmark + 7), 3.0);
  EXPECT_EQ(RW(rmark + 8), 2.0);
  EXPECT_EQ(RW(rmark + 10), 10.0);
  EXPECT_EQ(RW(rmark + 11), 1.0);
  // Sensitivity: every parameter given as a number ("CAL PAR SENS" 3).
  EXPECT_EQ(std::vector<int>(IWS(psens[1], 2).begin(), IWS(psens[1], 2).end()), (std::vector<int>{0, 1}));
  EXPECT_EQ(std::vector<int>(IWS(psens[0], 2).begin(), IWS(psens[0], 2).end()), (std::vector<int>{0, 0}));

  // Context tables: (first, count) pairs of contexts 1, 2, 3; one zeroed
  // generated-distribution word, the second word, three words each.
  const int povard = Anptrb().POVARD;
  EXPECT_EQ(std::vector<int>(IWS(povard, 6).begin(), IWS(povard, 6).end()),
            (std::vector<int>{0, 0, 1, 4, 0, 0}));
  EXPECT_EQ(Anptrb().PGDSV2, povard + 6);
  EXPECT_EQ(Anptrb().PGDSVA, povard + 7);
  EXPECT_EQ(Anptrb().PGRNIN, povard + 8);
  EXPECT_EQ(Anptrb().PARASS, povard + 11);
  EXPECT_EQ(firstFreeInt(), povard + 14);
  EXPECT_EQ(Anptrb().NGENDS, 0);
  EXPECT_EQ(GTPROC("TIM"), 0);
}

TEST_F(VariableSetupTest, NestedAnalysisLevels) {
  // Outer event on N3 whose mean is a function of the constant C1; main event
  // on F1 = N1 + N2, N2's mean a function of C2 only.
  const int c1 = modeltest::makeConstant("C1", 3.0);
  const int c2 = modeltest::makeConstant("C2", 4.0);
  const int fc = makeFunctionVariable("FC", "Fsum", {"C1", ""}, {0.0, 1.0});
  const int fc2 = makeFunctionVariable("FC2", "Fsum", {"C2", "C2"});
  const int n3 = makeDistribution("N3", "Normal", "Mean-StD", {0.0, 1.0}, {"FC", ""});
  const int n1 = makeDistribution("N1", "Normal", "Mean-StD", {0.0, 1.0});
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0}, {"FC2", ""});
  const int f1 = makeFunctionVariable("F1", "Fsum", {"N1", "N2"});
  globalEvent(n3);
  singleEvents({f1});
  ASSERT_EQ(run(), 0) << messages();
  expectTable({
      {n3, {{32, 1}}},
      {fc, {{32, 1}}},
      {c1, {{32, 1}}},
      {f1, {{32, 2}}},
      {n1, {{32, 2}}},
      {n2, {{32, 2}}},
      {fc2, {{32, 1}}},  // a function of constants only belongs to the outer level
      {c2, {{32, 1}}},
  });
}

TEST_F(VariableSetupTest, WithoutNestingEveryModelVariableIsMain) {
  const int c1 = modeltest::makeConstant("C1", 3.0);
  const int fc = makeFunctionVariable("FC", "Fsum", {"C1", "C1"});
  const int n1 = makeDistribution("N1", "Normal", "Mean-StD", {0.0, 1.0}, {"FC", ""});
  singleEvents({n1, c1});
  ASSERT_EQ(run(), 0) << messages();
  expectTable({{n1, {{32, 2}}}, {fc, {{32, 2}}}, {c1, {{32, 2}, {4, 1}}}});
}

TEST_F(VariableSetupTest, CorrelationsReserveRoomForJointVariables) {
  struct Case {
    std::vector<std::string> events;
    int reserved;
  };
  const Case cases[] = {{{"A"}, 0}, {{"A", "B"}, 39}, {{"A", "B", "C"}, 39}};
  for (const Case& c : cases) {
    resetRun("PROB");
    DBVARI("INITIALIZE", 0, 0);
    if (rec("A") == -1) {
      const int a = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
      const int b = makeDistribution("B", "Normal", "Mean-StD", {0.0, 1.0});
      const int cc = makeDistribution("C", "Normal", "Mean-StD", {0.0, 1.0});
      const int z = makeDistribution("Z", "Normal", "Mean-StD", {0.0, 1.0});
      correlate(a, b, 0.5);
      correlate(b, cc, 0.3);
      correlate(a, z, 0.2);  // Z is needed by no event
    }
    std::vector<int> records;
    for (const std::string& e : c.events) records.push_back(rec(e));
    singleEvents(records);
    ASSERT_EQ(run(), 0) << messages();
    const int n = static_cast<int>(records.size());
    ASSERT_EQ(Anptrb().NVAR, n);
    for (int v = 1; v <= n; ++v) EXPECT_EQ(VDW(v, VARDSC::CORR), 0);  // cleared again
    // The first block behind the reservation: the reference pairs of variable 1.
    EXPECT_EQ(VDW(1, VARDSC::PREFS), Anptrb().PVARDE + 39 * n + c.reserved) << c.events.size();
  }
}

TEST_F(VariableSetupTest, ACoefficientGivenByAVariableGetsADescriptor) {
  // RHO gives two coefficients and gets one descriptor.
  const int rho = modeltest::makeConstant("RHO", 0.4);
  const int a = makeDistribution("A", "Normal", "Mean-StD", {0.0, 1.0});
  const int b = makeDistribution("B", "Normal", "Mean-StD", {0.0, 1.0});
  const int c = makeDistribution("C", "Normal", "Mean-StD", {0.0, 1.0});
  correlate(a, b, 0.0, "RHO");
  correlate(b, c, 0.0, "RHO");
  singleEvents({a, b, c});
  ASSERT_EQ(run(), 0) << messages();
  expectTable({{a, {{4, 2}}}, {b, {{4, 2}}}, {rho, {{4, 1}, {32, 2}}}, {c, {{4, 2}}}});
  EXPECT_EQ(VDW(1, VARDSC::PREFS), Anptrb().PVARDE + 4 * 39 + 39);
}

TEST_F(VariableSetupTest, GeneratedDistributionWithConditioning) {
  const int c1 = modeltest::makeConstant("C1", 3.0);
  const int n4 = makeDistribution("N4", "Normal", "Mean-StD", {5.0, 1.0});
  const int k = makeDistribution("K", "Normal", "Mean-StD", {0.0, 1.0});
  const int k2 = makeDistribution("K2", "Normal", "Mean-StD", {0.0, 1.0});
  const int d = makeFunctionVariable("D", "Fsum3", {"N4", "K", "C1"});
  int ierr = 0;
  PICRGV("G", "Generated", "D", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int g = rec("G");
  conditioning(g, {k, k2});
  singleEvents({g});
  int ngd = 0;
  ASSERT_EQ(run(ngd), 0) << messages();
  EXPECT_EQ(ngd, 1);
  // G, then what the generated-distribution set-up kept at level 4 (its
  // probability variable, the definition D, N4), then the outer variables it
  // listed: the conditioning variable that D uses and the constant.
  expectTable({
      {g, {{4, 3}, {2, 1}, {6, -1}, {8, 0}, {29, 1}, {32, 2}}},
      {-100001, {{4, 17}, {5, 1}, {8, 1}, {11, 4}, {32, 4}}},
      {d, {{4, 4}, {8, 3}, {11, 2}, {32, 4}}},
      {n4, {{4, 2}, {8, 2}, {32, 4}}},
      {k, {{4, 2}, {32, 2}}},
      {c1, {{4, 1}, {32, 2}}},
  });
  EXPECT_EQ(number(k2), 0);
  EXPECT_EQ(pairs(2), (std::vector<int>{3, 1}));
  EXPECT_EQ(pairs(3), (std::vector<int>{4, 1, 5, 1, 6, 1}));
  EXPECT_EQ(Anptrb().NGENDS, 1);
  const int povard = Anptrb().POVARD;
  EXPECT_EQ(std::vector<int>(IWS(povard, 8).begin(), IWS(povard, 8).end()),
            (std::vector<int>{0, 0, 1, 6, 0, 0, 0, 0}));
  EXPECT_EQ(Anptrb().PGRNIN + 4, Anptrb().PARASS);
}

TEST_F(VariableSetupTest, GeneratedSetupKeepsTwoDescriptorsForAPlainDistribution) {
  makeDistribution("N4", "Normal", "Mean-StD", {5.0, 1.0});
  const int k = makeDistribution("K", "Normal", "Mean-StD", {0.0, 1.0});
  int ierr = 0;
  PICRGV("G", "Generated", "N4", ierr);
  ASSERT_EQ(ierr, 0);
  const int g = rec("G");
  conditioning(g, {k});  // not used by the definition: not listed
  for (const char* mode : {"STORE", "NOSTORE"}) {
    const int mark = firstFreeInt();
    GeneratedSetup out;
    int status = -1;
    DRREGD(mode, g, 2, 2, out, status);
    ASSERT_EQ(status, 0) << messages();
    EXPECT_EQ(out.listCount, 0);
    EXPECT_EQ(out.timeFlag, 0);
    if (std::string(mode) == "STORE") {
      ASSERT_EQ(out.kept, 2);
      EXPECT_EQ(IW(mark + 3), 17);
      EXPECT_EQ(IW(mark), -100002);
      EXPECT_EQ(IW(mark + 31), 5);
      EXPECT_EQ(IW(mark + 39), rec("N4"));
      EXPECT_EQ(IW(mark + 39 + 31), 5);
      EXPECT_EQ(out.list, mark + 78);
    } else {
      EXPECT_EQ(out.kept, 0);
      EXPECT_EQ(out.list, mark);
    }
    EXPECT_EQ(firstFreeInt(), out.list + out.listCount);
    STFRIV(mark, "TEST END");
  }
}

TEST_F(VariableSetupTest, GeneratedSetupListsOnlyTheOuterVariables) {
  const int c1 = modeltest::makeConstant("C1", 3.0);
  const int k = makeDistribution("K", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("N4", "Normal", "Mean-StD", {0.0, 1.0}, {"C1", ""});
  makeFunctionVariable("D", "Fsum", {"N4", "K"});
  int ierr = 0;
  PICRGV("G", "Generated", "D", ierr);
  const int g = rec("G");
  conditioning(g, {k});
  const int mark = firstFreeInt();
  GeneratedSetup out;
  int status = -1;
  DRREGD("NOSTORE", g, 1, 1, out, status);
  ASSERT_EQ(status, 0) << messages();
  ASSERT_EQ(out.listCount, 2);
  EXPECT_EQ(out.list, mark);
  EXPECT_EQ(IW(mark), k);
  EXPECT_EQ(IW(mark + 1), c1);
}

TEST_F(VariableSetupTest, GeneratedDistributionRefusals) {
  makeDistribution("N4", "Normal", "Mean-StD", {5.0, 1.0});
  int ierr = 0;
  PICRGV("G", "Generated", "N4", ierr);
  const int g = rec("G");
  conditioning(g, {g});
  GeneratedSetup out;
  int status = -1;
  DRREGD("STORE", g, 1, 2, out, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find(
                "Generated Distribution G: Variable G. A variable cannot be conditioned on itself."),
            std::string::npos)
      << messages();

  // The definition inside another generated distribution's definition.
  WkResetUse();
  clearMessages();
  PICRGV("G2", "Generated", "G", ierr);
  makeFunctionVariable("D3", "Fsum", {"G", "N4"});
  PICRGV("G3", "Generated", "D3", ierr);
  DRREGD("STORE", rec("G3"), 1, 2, out, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("Generated Distribution G3: Variable G. Variables of type GENERATED are not "
                                "permitted within the definition of a Generated Distribution."),
            std::string::npos)
      << messages();
}

TEST_F(VariableSetupTest, ConditioningVariablesMoveToTheOuterLevel) {
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  const int x = makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  int ierr = 0;
  std::vector<std::string> none;
  PDCREV("SINGLE", "E1", "Event", "N2", 1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  PICRPV("P", "Probability", "E1", "Probability", ierr);
  ASSERT_EQ(ierr, 0) << messages();
  PICRPV("P2", "Probability", "E1", "Probability", ierr);
  const int p = rec("P");
  conditioning(p, {n2, x});
  conditioning(rec("P2"), {n2});
  globalEvent(p);
  singleEvents({n2, rec("P2")});
  ASSERT_EQ(run(), 0) << messages();
  expectTable({{p, {{4, 5}, {7, 1}, {8, 0}, {32, 1}}}, {n2, {{32, 2}}}, {rec("P2"), {{4, 5}, {32, 2}}}});
  clearMessages();
  int status = -1;
  DRCOND(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(VDW(2, VARDSC::LEVEL), 1);
  EXPECT_EQ(VDW(1, VARDSC::NCOND), 1);  // X is not part of the model
  EXPECT_EQ(VDW(3, VARDSC::NCOND), 0);  // only the first probability variable
  EXPECT_NE(
      flatMessages().find("WARNING: Conditioning variable X assigned to variable P is not a part of the "
                          "model. Ignored."),
      std::string::npos)
      << messages();
}

TEST_F(VariableSetupTest, RefusalsStopTheRunAndGiveBackTheAreas) {
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  int ierr = 0;
  std::vector<std::string> none;
  PDCREV("SINGLE", "E1", "Event", "N2", 1, 0.0, "<", " ", -1, 0.0, none, ierr);
  PICRPV("P", "Probability", "E1", "Probability", ierr);
  PICRTV("T1", "Time", ierr);
  PICRTV("T2", "Time", ierr);
  makeFunctionVariable("FT", "Fsum", {"T1", "T2"});
  struct Case {
    const char* keyword;
    const char* event;
    const char* text;
  };
  const Case cases[] = {
      {"DETERM", "P",
       "Variable P is of type PROBABILITY. PROBABILITY variables are currently not permitted within a "
       "deterministic analysis:"},
      {"PROB", "FT",
       "T2 and T1 are both TIME variables. At most one variable of type TIME can be active in a model."},
      {"CPPROB", "N2", "No time derivative variables assigned to this process"},
  };
  for (const Case& c : cases) {
    resetRun(c.keyword);
    clearMessages();
    singleEvents({rec(c.event)});
    const int imark = firstFreeInt();
    const int rmark = firstFreeReal();
    EXPECT_EQ(run(), 1) << c.keyword;
    EXPECT_NE(flatMessages().find(c.text), std::string::npos) << messages();
    EXPECT_EQ(firstFreeInt(), imark);
    EXPECT_EQ(firstFreeReal(), rmark);
  }
  (void)n2;
}

TEST_F(VariableSetupTest, AnUndefinedParameterFailsTheRun) {
  const int n5 = makeDistribution("N5", "Normal", "Mean-StD", {1.0, 1.0});
  ModelField val{"VARIABLE.VAL"};
  std::vector<int> v = pdGetIntArray(val, n5);
  ASSERT_EQ(v.size(), 2u);
  v[1] = -1;
  pdPutIntArray(val, n5, v);
  singleEvents({n5});
  const int imark = firstFreeInt();
  // Reported and no longer read as success: the run would go on with a zero
  // standard deviation.
  EXPECT_EQ(run(), 1);
  EXPECT_NE(flatMessages().find("of N5 is undefined"), std::string::npos) << messages();
  EXPECT_EQ(firstFreeInt(), imark);
}

// Sets VARIABLE.TIMDER of R to the record D.
void timeDerivative(int r, int d) {
  ModelField f{"VARIABLE.TIMDER"};
  pdPutInt(f, r, d);
}

TEST_F(VariableSetupTest, ContinuousProcessLinksTimeDerivativesAndReservesRoom) {
  const int n1 = makeDistribution("N1", "Normal", "Mean-StD", {0.0, 1.0});
  const int nd = makeDistribution("ND", "Normal", "Mean-StD", {0.0, 1.0});
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  const int dv = modeltest::makeConstant("DV", 8.0);
  timeDerivative(n1, nd);
  globalTime(2, dv, 0.0);  // the continuous duration given by DV
  struct Case {
    const char* keyword;
    bool duration;  // the duration is read (not for a crossing rate without TIME variable)
  };
  for (const Case& k : {Case{"CPPROB", true}, Case{"CPCRORAT", false}}) {
    resetRun(k.keyword);
    singleEvents({n1, n2});
    const int imark = firstFreeInt();
    ASSERT_EQ(run(), 0) << k.keyword << messages();
    // N1, its derivative ND, N2 (no derivative: one event without), then the
    // duration variable; the process set-up appends its constants after them.
    std::vector<Expect> table = {
        {n1, {{4, 2}, {33, 2}, {34, 0}, {32, 2}}},
        {nd, {{4, 2}, {33, 0}, {34, 1}, {32, 2}}},
        {n2, {{4, 2}, {33, 0}, {34, 0}, {32, 2}}},
    };
    if (k.duration) table.push_back({dv, {{4, 1}, {32, 2}}});
    const int own = static_cast<int>(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      const int n = static_cast<int>(i) + 1;
      EXPECT_EQ(VDW(n, VARDSC::REC), table[i].record) << k.keyword << " " << n;
      for (const auto& [w, v] : table[i].words) EXPECT_EQ(VDW(n, w), v) << k.keyword << " " << n << " " << w;
    }
    EXPECT_EQ(Anptrb().PVARDE, imark);
    // Room behind the model variables: 2 descriptors, 4 for the event without
    // derivative and 3 more; the reference pairs of variable 1 follow it.
    EXPECT_EQ(VDW(1, VARDSC::PREFS), imark + 39 * own + 78 + 156 + 117) << k.keyword;
    for (int n = own + 1; n <= Anptrb().NVAR; ++n) EXPECT_LT(VDW(n, VARDSC::REC), 0) << k.keyword;
    const int povard = Anptrb().POVARD;
    EXPECT_EQ(IW(povard + 2), 1);
    EXPECT_EQ(IW(povard + 3), Anptrb().NVAR);
  }
}

TEST_F(VariableSetupTest, ADerivativeOfTwoVariablesGetsOneDescriptor) {
  const int n1 = makeDistribution("N1", "Normal", "Mean-StD", {0.0, 1.0});
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  const int nd = makeDistribution("ND", "Normal", "Mean-StD", {0.0, 1.0});
  timeDerivative(n1, nd);
  timeDerivative(n2, nd);
  globalTime(2, -1, 10.0);  // the duration, a number
  resetRun("CPPROB");
  singleEvents({n1, n2});
  const int imark = firstFreeInt();
  ASSERT_EQ(run(), 0) << messages();
  // Both events have a derivative: no room for events without one.
  EXPECT_EQ(VDW(1, VARDSC::PREFS), imark + 3 * 39 + 78 + 117);
  EXPECT_EQ(VDW(1, VARDSC::REC), n1);
  EXPECT_EQ(VDW(2, VARDSC::REC), nd);
  EXPECT_EQ(VDW(3, VARDSC::REC), n2);
  EXPECT_EQ(VDW(1, VARDSC::TIMDER), 2);
  EXPECT_EQ(VDW(3, VARDSC::TIMDER), 2);
  EXPECT_EQ(VDW(2, VARDSC::TIMPRO), 3);  // the last variable linked to it
  for (int n = 4; n <= Anptrb().NVAR; ++n) EXPECT_NE(VDW(n, VARDSC::REC), nd);
}

TEST_F(VariableSetupTest, DiscreteProcessReservesThreeDescriptors) {
  const int n2 = makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  // Start time, duration and time step of a discrete process, as numbers.
  for (int slot = 3; slot <= 5; ++slot) globalTime(slot, -1, slot);
  resetRun("DPDIST");
  singleEvents({n2});
  const int imark = firstFreeInt();
  ASSERT_EQ(run(), 0) << messages();
  EXPECT_EQ(VDW(1, VARDSC::REC), n2);
  EXPECT_EQ(VDW(1, VARDSC::PREFS), imark + 39 + 117);
  bool asNumber = false;
  double number = 0.0;
  int record = 0;
  EXPECT_TRUE(GTTIMS("TIME STEP", asNumber, number, record));
  EXPECT_TRUE(asNumber);
  EXPECT_EQ(number, 5.0);
}

TEST_F(VariableSetupTest, TimeVariableOutsideAProcessTakesItsStartTime) {
  int ierr = 0;
  PICRTV("T", "Time", ierr);
  const int t = rec("T");
  const int st = modeltest::makeConstant("ST", 2.0);
  // The start time of both process kinds given by ST.
  int a = -1;
  PDCRVL(t, "VARIABLE.VAL", st, 0, 0.0, a);
  ModelField val{"VARIABLE.VAL"};
  std::vector<int> own = pdGetIntArray(val, t);
  ASSERT_EQ(own.size(), 5u);
  own[0] = a;
  own[2] = a;
  pdPutIntArray(val, t, own);
  singleEvents({t});
  ASSERT_EQ(run(), 0) << messages();
  ASSERT_GE(Anptrb().NVAR, 2);
  expectTable({{t, {{4, 6}, {8, 1}, {11, 1}, {32, 2}}}, {st, {{4, 1}, {32, 2}}}});
  EXPECT_EQ(pairs(1), (std::vector<int>{2, 1}));
  // The key holds the time variable's number once its computation parameter
  // (the current time) is set up.
  EXPECT_EQ(GTPROC("TIM"), 1);
  EXPECT_TRUE(GTPRCS("TIM"));
  EXPECT_EQ(VDW(1, VARDSC::NCP), 1);
}

TEST_F(VariableSetupTest, DifferentiabilityWarningsByCalculationMethod) {
  const int poi = makeDistribution("POI", "Poisson", "Mean", {3.0});
  const int tri = makeDistribution("TRI", "Triangle", "Low-MostL-Up", {0.0, 1.0, 2.0});
  const std::string discrete = "The Poisson distribution function for variable POI is not differentiable.";
  const std::string triangle = "The Triangle density for variable TRI is not differentiable everywhere.";
  const std::string summary =
      "WARNING The model does not fulfil the differentiability requirements of the selected analysis. As a "
      "consequence the analysis may not work, or the results (particularly sensitivities) may be wrong";
  struct Case {
    int calmtd;
    bool discreteWarning;
    bool triangleWarning;
  };
  const Case cases[] = {{0, false, false}, {1, true, false},  {2, true, true}, {5, true, false},
                        {6, false, false}, {7, false, false}, {8, true, false}};
  for (const Case& c : cases) {
    resetRun("PROB");
    STIOPT("CALMTD", c.calmtd);
    clearMessages();
    singleEvents({poi, tri});
    ASSERT_EQ(run(), 0) << messages();
    const std::string m = flatMessages();
    EXPECT_EQ(m.find(discrete) != std::string::npos, c.discreteWarning) << c.calmtd << "\n" << m;
    EXPECT_EQ(m.find(triangle) != std::string::npos, c.triangleWarning) << c.calmtd << "\n" << m;
    EXPECT_EQ(m.find(summary) != std::string::npos, c.discreteWarning || c.triangleWarning)
        << c.calmtd << "\n"
        << m;
  }
}

TEST_F(VariableSetupTest, FunctionTypesThatAreNotDifferentiable) {
  // Library functions of the Math sublibrary: Abs (continuous), Fraction (not
  // continuous), Indicator-LT (indicator).
  modeltest::makeFunction("Abs", 1, 1, {}, 2, 7);
  modeltest::makeFunction("Fraction", 1, 1, {}, 2, 8);
  modeltest::makeFunction("Indicator-LT", 1, 2, {}, 2, 27);
  makeDistribution("N2", "Normal", "Mean-StD", {0.0, 1.0});
  const int fa = makeFunctionVariable("FA", "Abs", {"N2"});
  const int fr = makeFunctionVariable("FR", "Fraction", {"N2"});
  const int fi = makeFunctionVariable("FI", "Indicator-LT", {"N2", ""});
  const std::string cont = "The Abs function for variable FA is not differentiable.";
  const std::string nonCont = "The Fraction function for variable FR is not continuous.";
  const std::string indicator = "The Indicator-LT function for variable FI is of Indicator type.";
  for (int calmtd : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
    resetRun("PROB");
    STIOPT("CALMTD", calmtd);
    clearMessages();
    singleEvents({fa, fr, fi});
    ASSERT_EQ(run(), 0) << messages();
    const bool check = calmtd >= 1 && calmtd <= 5 ? true : calmtd == 8;
    const std::string m = flatMessages();
    EXPECT_EQ(m.find(cont) != std::string::npos, check) << calmtd << "\n" << m;
    EXPECT_EQ(m.find(nonCont) != std::string::npos, check) << calmtd;
    EXPECT_EQ(m.find(indicator) != std::string::npos, check) << calmtd;
  }
}

}  // namespace
}  // namespace kestra::variable_setup_tests
