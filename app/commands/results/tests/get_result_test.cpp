// The Get menu and Save Result: the main result items of each analysis and
// their derived values, the answers of the Get dialogs (on standard output
// without a parent process, in the buffer "Parent" with one), the
// transformation of points between the physical and the standard normal
// space, and the saving of the default result under a name.
//
// Reference values: SciPy (norm.ppf, norm.sf) and OpenTURNS through
// nataf_reference.py beside this file; each constant says how it was made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/results/point_transformation.hpp"
#include "app/commands/results/result_callbacks.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/object_queries.hpp"
#include "results/main_result_items.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/model/result_parts.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/parent_link/parent_link.hpp"

namespace kestra {
namespace {

class GetResultTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    BfReset();
    PeLnkSet("Parent");
    PeLnkSetInt("net-address", 0);
  }
  void TearDown() override {
    PeLnkSetInt("net-address", 0);
    BfReset();
    systemruntest::SystemRunTest::TearDown();
  }

  // R normal (200, 20), S normal (150, 10), E: R - S < 0 by FORM; the
  // result becomes current under the default name.
  void runRMinusS() {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    const int e = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "E");
    ASSERT_EQ(run("E", e), 0) << flatMessages();
  }

  // The current result "R1" of TYPE and METHOD (and the further keyed
  // values MORE) with its part "COMMON"; the part's key.
  std::string storedResult(int type, int method, std::initializer_list<modeltest::KeyedValue> more = {}) {
    modeltest::makeResult("R1");
    DACHTC("RESULT NAME", "R1");
    // The earliest entry of a key counts: the case's own values first.
    std::vector<modeltest::KeyedValue> values(more);
    values.insert(values.end(), {{"ANATYP", type}, {"CALMTD", method}, {"CONDAN", 0}, {"GLOBEV", 0}});
    int v = 0;
    double d = 0.0;
    RSIVAL("CLEAR", "", v);
    RSDVAL("CLEAR", "", d);
    for (const modeltest::KeyedValue& k : values) {
      v = k.value;
      RSIVAL("PUT", k.key, v);
    }
    return modeltest::makeResultPart("R1", "COMMON");
  }

  static std::vector<std::string> items(int& status, int capacity = 20) {
    std::vector<std::string> keys(static_cast<std::size_t>(capacity), std::string(12, ' '));
    std::vector<std::string> lists(static_cast<std::size_t>(capacity), std::string(18, ' '));
    int count = -1;
    RSMITM(count, keys, lists, status);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
      out.emplace_back(trimBlanks(keys[static_cast<std::size_t>(i)]));
      out.back() += "|" + std::string(trimBlanks(lists[static_cast<std::size_t>(i)]));
    }
    return out;
  }

  // The value of each item KEY of the current result at its first point
  // (NaN when it has none), through the items RSMITM gives.
  static std::vector<double> valuesOf(const std::vector<std::string>& wanted) {
    std::vector<std::string> keys(20, std::string(12, ' '));
    std::vector<std::string> lists(20, std::string(18, ' '));
    int count = 0;
    int status = 0;
    RSMITM(count, keys, lists, status);
    std::vector<double> out;
    for (const std::string& w : wanted) {
      double v = std::nan("");
      for (int i = 0; i < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (trimBlanks(keys[k]) != w) continue;
        std::vector<double> values(5, 0.0);
        std::vector<int> flags(5, 7);
        int points = 0;
        std::string name(12, ' ');
        DAGETC("RESULT NAME", name);
        RSMVAL(name, std::span(keys).subspan(k, 1), std::span(lists).subspan(k, 1), points, values, flags,
               status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(points, 1);
        if (flags[0] == 1) v = values[0];
      }
      out.push_back(v);
    }
    return out;
  }

  // The dialog's values put as the user's choice.
  static void choose(std::string_view key, std::string_view text) {
    int status = 0;
    XSPTXT(key, text, status);
    ASSERT_EQ(status, 0);
  }
  static void choosePoint(std::string_view event, const std::vector<std::string>& names,
                          const std::vector<double>& values) {
    choose("Eve", event);
    int stored = 0;
    int status = 0;
    XSPTVC("Nam", names, stored, status);
    XSPDVC("Val", values, stored, status);
  }

  // CBGET with ACTION; its standard output.
  static std::string get(std::string_view action, int& status) {
    testing::internal::CaptureStdout();
    status = -1;
    CBGET(action, status);
    return testing::internal::GetCapturedStdout();
  }

  static int entriesOf(std::string_view buffer) {
    BfSelectBuffer(buffer);
    int n = 0;
    std::optional<std::string> key;
    int type = 0;
    for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) ++n;
    return n;
  }
};

TEST_F(GetResultTest, GetResultItemSetsPerTypeAndMethod) {
  struct Case {
    int type;
    int method;
    int unionFlag;
    std::vector<int> eventTypes;
    int conditional;
    std::vector<std::string> expected;  // "key|list"
  };
  const std::vector<Case> cases = {
      {1, 1, 0, {1}, 0, {"Beta-FORM|Beta FORM", "Prob-FORM|Prob FORM", "Log10P-FORM|"}},
      {1,
       2,
       0,
       {1},
       0,
       {"Beta-FORM|Beta FORM", "Beta-SORM|Beta SORM", "Prob-FORM|Prob FORM", "Prob-SORM|Prob SORM",
        "Log10P-FORM|", "Log10P-SORM|"}},
      {1,
       1,
       1,
       {1, 1},
       0,
       {"Beta-Lower|Beta lower bound", "Beta-Upper|Beta upper bound", "Prob-Lower|Prob lower bound",
        "Prob-Upper|Prob upper bound", "Log10P-Lower|", "Log10P-Upper|"}},
      // The derivative flag 2 is found beyond the first block of ten.
      {1,
       2,
       0,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2},
       0,
       {"dProb-FORM|Deriv Prob FORM", "dProb-SORM|Deriv Prob SORM"}},
      // A conditional result never looks for it.
      {1, 1, 0, {2}, 1, {"Beta-FORM|Beta FORM", "Prob-FORM|Prob FORM", "Log10P-FORM|"}},
      {2, 2, 0, {1}, 0, {"CroRat-FORM|Crossing Rate FORM", "CroRat-SORM|Crossing Rate SORM"}},
      {7, 1, 0, {1}, 0, {"Beta-FORM|Beta FORM", "Prob-FORM|Prob FORM", "Log10P-FORM|"}},
      {3,
       6,
       0,
       {},
       0,
       {"Mean|Mean", "Conf-Mean-Lo|", "Conf-Mean-Up|", "Standard-Dev|Standard Dev", "Skewness|Skewness",
        "Kurtosis|Kurtosis"}},
      {3, 8, 0, {}, 0, {}},
      {4, 6, 0, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.method));
    const std::string common = storedResult(c.type, c.method, {{"CONDAN", c.conditional}});
    modeltest::putIntList(common, "FORM/SORM union", {c.unionFlag});
    if (!c.eventTypes.empty()) modeltest::putIntList(common, "Single Event Type", c.eventTypes);
    int status = -1;
    EXPECT_EQ(items(status), c.expected);
    EXPECT_EQ(status, 0);
  }
  // The simulation sets: 11 items, or 17 with the correction of the
  // axis-orthogonal and design-point simulations.
  for (const auto& [method, conditional, n] :
       std::vector<std::array<int, 3>>{{3, 0, 11}, {6, 0, 11}, {4, 0, 17}, {5, 0, 17}, {4, 1, 11}}) {
    storedResult(1, method, {{"CONDAN", conditional}});
    int status = -1;
    const std::vector<std::string> got = items(status);
    EXPECT_EQ(static_cast<int>(got.size()), n) << method;
    EXPECT_EQ(got.front(), "Probability|Probability");
    // A fixed set that does not fit is not cut: no items, status 1.
    EXPECT_TRUE(items(status, n - 1).empty());
    EXPECT_EQ(status, 1);
  }
  // Without the union list the set cannot be chosen; without a current
  // result there is nothing.
  storedResult(1, 1);
  int status = -1;
  EXPECT_TRUE(items(status).empty());
  EXPECT_EQ(status, 1);
  DACHTC("RESULT NAME", " ");
  EXPECT_TRUE(items(status).empty());
  EXPECT_EQ(status, 1);
}

TEST_F(GetResultTest, GetResultItemsOfADeterministicResult) {
  const std::string common = storedResult(6, 0);
  modeltest::putTextList(common, "EveVar", {"EVENT"}, 12);
  modeltest::putIntList(common, "NSEve", {2});
  modeltest::putIntList(common, "NCSEve", {1});
  modeltest::putTextList(common, "Single Event Name", {"E1", "E2"}, 12);
  modeltest::putTextList(common, "Compoun Event Name", {"U12"}, 12);
  const std::string part = modeltest::makeResultPart("R1", "DETERM", 0);
  modeltest::putDblList(part, "EveVal", {1.0, 0.0, 1.0});
  int status = -1;
  EXPECT_EQ(items(status),
            (std::vector<std::string>{"E1|Value index   1", "E2|Value index   2", "U12|Value index   3"}));
  EXPECT_EQ(valuesOf({"U12", "E2"}), (std::vector<double>{1.0, 0.0}));
}

TEST_F(GetResultTest, GetResultDerivedValuesOfASimulation) {
  // Monte Carlo: P = 1e-3 with standard deviation 2e-4 at 95 per cent.
  // SciPy: k = norm.ppf(0.975); bounds P -/+ k s = 6.080072030919892e-4 and
  // 1.3919927969080108e-3; beta = -norm.ppf(P) = 3.090232306167813; beta
  // bounds -norm.ppf(upper) = 2.990634430718486, -norm.ppf(lower) =
  // 3.2350969324662673; log10 of the bounds -3.2160912755881643 and
  // -2.856363012046719.
  storedResult(1, 6);
  DACHDC("RES CONF VAL", 95.0);
  const std::string part = modeltest::makeResultPart("R1", "MCS PROB", 2);
  modeltest::putDblList(part, "Probability", {1.0e-3});
  modeltest::putDblList(part, "Stdv(Prob)", {2.0e-4});
  const std::vector<double> v =
      valuesOf({"Probability", "Stdv-Prob", "CoV-Prob", "Conf-Prob-Lo", "Conf-Prob-Up", "Beta",
                "Conf-Beta-Lo", "Conf-Beta-Up", "Log10P", "Conf-LogP-Lo", "Conf-LogP-Up"});
  const std::vector<double> expected = {1.0e-3,
                                        2.0e-4,
                                        0.2,
                                        6.080072030919892e-4,
                                        1.3919927969080108e-3,
                                        3.090232306167813,
                                        2.990634430718486,
                                        3.2350969324662673,
                                        -3.0,
                                        -3.2160912755881643,
                                        -2.856363012046719};
  ASSERT_EQ(v.size(), expected.size());
  for (std::size_t i = 0; i < v.size(); ++i)
    EXPECT_NEAR(v[i], expected[i], 1e-9 * std::abs(expected[i])) << i;
  // A probability of 0 has no logarithm and no coefficient of variation.
  modeltest::putDblList(part, "Probability", {0.0});
  const std::vector<double> zero = valuesOf({"Log10P", "CoV-Prob", "Probability"});
  EXPECT_TRUE(std::isnan(zero[0]));
  EXPECT_TRUE(std::isnan(zero[1]));
  EXPECT_EQ(zero[2], 0.0);
}

TEST_F(GetResultTest, GetResultDerivedValuesOfCorrectionsAndMoments) {
  // Axis-orthogonal, the correction added to the FORM probability: base
  // 2e-4 + 8e-4 = 1e-3, standard deviation 5e-5, 90 per cent. SciPy:
  // 1e-3 -/+ norm.ppf(0.95) 5e-5 = 9.177573186524264e-4, 1.0822426813475736e-3;
  // beta of the FORM probability -norm.ppf(8e-4) = 3.155906757921816.
  storedResult(1, 4, {{"AOSDNS", 1}});
  DACHDC("RES CONF VAL", 90.0);
  std::string part = modeltest::makeResultPart("R1", "AXO SIM", 2);
  modeltest::putDblList(part, "Correction", {2.0e-4});
  modeltest::putDblList(part, "Stdv(Corr)", {5.0e-5});
  modeltest::putDblList(part, "Prob FORM", {8.0e-4});
  std::vector<double> v = valuesOf({"Conf-Prob-Lo", "Conf-Prob-Up", "Beta-FORM", "CoV-Corr"});
  EXPECT_NEAR(v[0], 9.177573186524264e-4, 1e-15);
  EXPECT_NEAR(v[1], 1.0822426813475736e-3, 1e-15);
  EXPECT_NEAR(v[2], 3.155906757921816, 1e-9);
  EXPECT_NEAR(v[3], 0.25, 1e-15);
  // Multiplied (design-point simulation): 1.25 times 8e-4 with standard
  // deviation 0.1 times 8e-4. SciPy: 1e-3 -/+ norm.ppf(0.95) 8e-5 =
  // 8.684117098438823e-4, 1.1315882901561179e-3.
  storedResult(1, 5, {{"AOSDNS", 0}});
  part = modeltest::makeResultPart("R1", "DPS SIM", 2);
  modeltest::putDblList(part, "Correction", {1.25});
  modeltest::putDblList(part, "Stdv(Corr)", {0.1});
  modeltest::putDblList(part, "Prob FORM", {8.0e-4});
  v = valuesOf({"Conf-Prob-Lo", "Conf-Prob-Up"});
  EXPECT_NEAR(v[0], 8.684117098438823e-4, 1e-15);
  EXPECT_NEAR(v[1], 1.1315882901561179e-3, 1e-15);
  // The mean of 400 simulations: 10 -/+ norm.ppf(0.975) 2 / 20 at 95 per
  // cent = 9.804003601545995, 10.195996398454005 (SciPy).
  storedResult(3, 6);
  DACHDC("RES CONF VAL", 95.0);
  part = modeltest::makeResultPart("R1", "MCS DIST", 2);
  modeltest::putDblList(part, "Mean", {10.0});
  modeltest::putDblList(part, "Standard Dev", {2.0});
  modeltest::putDblList(part, "Number of Sim", {400.0});
  v = valuesOf({"Conf-Mean-Lo", "Conf-Mean-Up", "Skewness"});
  EXPECT_NEAR(v[0], 9.804003601545995, 1e-12);
  EXPECT_NEAR(v[1], 10.195996398454005, 1e-12);
  EXPECT_TRUE(std::isnan(v[2]));
}

TEST_F(GetResultTest, GetResultStudyTooLargeForTheRoom) {
  const std::string common = storedResult(1, 6);
  modeltest::putDblList(common, "Param Study Value", std::vector<double>(12, 1.0));
  const std::vector<std::string> keys = {"Probability", "Beta"};
  const std::vector<std::string> lists = {"Probability", ""};
  std::vector<double> values(20, 0.0);
  std::vector<int> flags(20, 0);
  int points = 0;
  int status = -1;
  clearMessages();
  RSMVAL("R1", keys, lists, points, values, flags, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(points, 12);
  EXPECT_TRUE(said("Overflow in internal buffer.")) << flatMessages();
  EXPECT_TRUE(said("With this parameter study, select at most 1 values for print")) << flatMessages();
}

TEST_F(GetResultTest, GetMainResultWithoutParentGoesToStandardOutput) {
  runRMinusS();
  // The list of the dialog: the three FORM items.
  int status = -1;
  EXPECT_EQ(get("Get+Res+Mai+Tar+Fil", status), "");
  EXPECT_EQ(status, 0);
  std::vector<std::string> offered(5, std::string(12, ' '));
  int fetched = 0;
  XSGTVC("Tar", offered, fetched, status);
  ASSERT_EQ(fetched, 3);
  EXPECT_EQ(trimBlanks(offered[0]), "Beta-FORM");
  // beta = 50 / sqrt(500) = 2.23606797749979 (closed form).
  XSCBUF();
  choose("Tar", "beta-form");
  const std::string out = get("Get+Res+Mai+Acc", status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_NE(out.find("  ResultName :\n      Beta-FORM\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  ResultValue :\n      2.2360679774997"), std::string::npos) << out;
  // The answer is gone from "Parent"; the dialog buffer keeps its items.
  EXPECT_EQ(entriesOf("PARENT"), 0);
  std::string kept(12, ' ');
  XSGTXT("Tar", kept, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(kept), "beta-form");
  // P = norm.sf(2.23606797749979) = 0.012673659338734126 (SciPy).
  XSCBUF();
  choose("Tar", "Prob-FORM");
  EXPECT_NE(get("Get+Res+Mai+Acc", status).find("0.0126736593387"), std::string::npos);
}

TEST_F(GetResultTest, GetMainResultInChildModeReachesTheParentBuffer) {
  runRMinusS();
  PeLnkSetInt("net-address", 5);
  choose("Tar", "Log10P-FORM");
  int status = -1;
  EXPECT_EQ(get("Get+Res+Mai+Acc", status), "");
  EXPECT_EQ(status, 0) << flatMessages();
  BfSelectBuffer("Parent");
  std::optional<std::string> name;
  ASSERT_EQ(BfGetTxt("ResultName", name), 0);
  EXPECT_EQ(name.value_or(""), "Log10P-FORM");
  double value = 0.0;
  ASSERT_EQ(BfGetDbl("ResultValue", value), 0);
  // log10(norm.sf(50 / sqrt(500))) = -1.8970979706600708 (SciPy).
  EXPECT_NEAR(value, -1.8970979706600708, 1e-9);
  EXPECT_EQ(entriesOf("Parent"), 2);
}

TEST_F(GetResultTest, GetMainResultRefusals) {
  struct Case {
    const char* action;
    const char* choice;  // nullptr: nothing chosen
    const char* message;
  };
  DACHTC("RESULT NAME", " ");
  int status = -1;
  get("Get+Res+Mai+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No result data available"));
  runRMinusS();
  for (const Case& c : {Case{"Get+Res+Mai+Acc", nullptr, "No main result is selected"},
                        Case{"Get+Res+Mai+Acc", "Beta-SORM", "No Beta-SORM result available"},
                        Case{"Get+Res+Mai+Acc", "Nonsense", "No Nonsense result available"},
                        Case{"Get+Nothing+Acc", "Beta-FORM", "Callback to CBGET is illegal. Action code:"}}) {
    SCOPED_TRACE(c.message);
    XSCBUF();
    if (c.choice != nullptr) choose("Tar", c.choice);
    clearMessages();
    EXPECT_EQ(get(c.action, status), "");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said(c.message)) << flatMessages();
    EXPECT_EQ(entriesOf("Parent"), 0);
  }
}

TEST_F(GetResultTest, GetDesignPointOfAVariable) {
  runRMinusS();
  // The design point of R - S < 0 (closed form): x = 160 for both, so
  // v = (160 - 200)/20 = -2 for R and (160 - 150)/10 = 1 for S.
  int status = -1;
  get("Get+Res+DsP+Upd", status);
  EXPECT_EQ(status, 0);
  struct Case {
    const char* variable;
    const char* space;
    double answer;
  };
  for (const Case& c : {Case{"R", "X-space", 160.0}, Case{"s", "V-space", 1.0}, Case{"R", "V-space", -2.0}}) {
    SCOPED_TRACE(std::string(c.variable) + " " + c.space);
    XSCBUF();
    choose("Eve", "E");
    choose("Var", c.variable);
    choose("Space", c.space);
    const std::string out = get("Get+Res+DsP+Acc", status);
    EXPECT_EQ(status, 0) << flatMessages();
    // The buffer gives the double as it is, every digit that tells it
    // apart: the design point found by the search is within rounding of
    // the closed form.
    const std::string key = "  DesignPoint :\n";
    const std::size_t at = out.find(key);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NEAR(std::strtod(out.c_str() + at + key.size(), nullptr), c.answer, 1e-12 * std::abs(c.answer))
        << out;
    // An ordinary result has no intersection to name.
    EXPECT_EQ(out.find("Intersection"), std::string::npos) << out;
  }
  XSCBUF();
  choose("Eve", "E");
  choose("Var", "NOSUCH");
  choose("Space", "X-space");
  clearMessages();
  EXPECT_EQ(get("Get+Res+DsP+Acc", status), "");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("NOSUCH is not in the requested design point")) << flatMessages();
  XSCBUF();
  choose("Eve", "NOEVENT");
  choose("Var", "R");
  clearMessages();
  get("Get+Res+DsP+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("NOEVENT is not in the requested intesection")) << flatMessages();
}

TEST_F(GetResultTest, GetSensitivityOfAParameter) {
  // Two sensitivities of a FORM result: X-Mean (active) and Y without a
  // parameter part (not active).
  const std::string common = storedResult(1, 1, {{"NSENSI", 2}});
  modeltest::putIntList(common, "FORM/SORM union", {0});
  modeltest::putTextList(common, "Sens Var Name", {"X", "Y"}, 12);
  modeltest::putTextList(common, "Sens Var Param", {"Mean", ""}, 12);
  modeltest::putDblList(common, "Sens Param Value", {10.0, 3.0});
  const std::string part = modeltest::makeResultPart("R1", "FORM/SORM CUT", 2, "", 1);
  modeltest::putDblList(part, "Sens Beta", {0.5, -0.25});
  modeltest::putIntList(part, "Sens Active", {1, 0});
  int status = -1;
  get("Get+Res+Sen+Par+Fil", status);
  EXPECT_EQ(status, 0) << flatMessages();
  std::vector<std::string> names(4, std::string(25, ' '));
  int fetched = 0;
  XSGTVC("Par", names, fetched, status);
  ASSERT_EQ(fetched, 2);
  EXPECT_EQ(trimBlanks(names[0]), "X-Mean");
  EXPECT_EQ(trimBlanks(names[1]), "Y");
  XSCBUF();
  get("Get+Res+Sen+Tar+Fil", status);
  XSGTVC("Tar", names, fetched, status);
  ASSERT_EQ(fetched, 3);
  EXPECT_EQ(trimBlanks(names[2]), "Log10-Prob");
  struct Case {
    const char* target;
    const char* parameter;
    int status;
    const char* answer;  // the standard output, or the message
  };
  for (const Case& c :
       {Case{"Beta", "x-mean", 0,
             "  ParamName :\n      X-Mean\n  ParamValue :\n      10\n  ParamSens :\n      0.5\n"},
        Case{"Beta", "Y", 0, "  ParamName :\n      Y\n  ParamValue :\n      3\n"},
        Case{"Probability", "Y", 1, "No Probability result available"},
        Case{"Beta", "Z", 1, "Parameter Z has no sensitivity in the current result"}}) {
    SCOPED_TRACE(std::string(c.target) + " " + c.parameter);
    XSCBUF();
    choose("Tar", c.target);
    choose("Par", c.parameter);
    clearMessages();
    const std::string out = get("Get+Res+Sen+Acc", status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(out, c.answer);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_TRUE(said(c.answer)) << flatMessages();
    }
  }
}

TEST_F(GetResultTest, GetUSpaceOfNormalAndLognormalVariables) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("L", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
  singleEvent("E", "a+b", {"a", "b"}, {"X", "L"});
  // u = (x - mu) / sigma = 2 for x = 2; u = (ln x - lambda) / zeta with
  // zeta^2 = ln(1 + 0.2^2), lambda = ln 10 - zeta^2 / 2 (closed form), and
  // OpenTURNS (nataf_reference.py): u(12) = 1.0196408287055951,
  // x(-1.5) = 7.285684793897204.
  const double zeta = std::sqrt(std::log1p(0.04));
  const double lambda = std::log(10.0) - 0.5 * zeta * zeta;
  const std::vector<std::string> names = {"X", "l"};
  std::vector<double> x = {2.0, 12.0};
  std::vector<double> u = {9.0, 9.0};
  int status = -1;
  RSXTOU("XTOU", "E", names, x, u, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(u[0], 2.0, 1e-12);
  EXPECT_NEAR(u[1], (std::log(12.0) - lambda) / zeta, 1e-10);
  EXPECT_NEAR(u[1], 1.0196408287055951, 1e-10);
  u = {-1.0, -1.5};
  RSXTOU("UTOX", "E", names, x, u, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(x[0], 0.5, 1e-12);
  EXPECT_NEAR(x[1], 7.285684793897204, 1e-9);
  // Through the dialog: the answer on standard output with the names as
  // entered.
  choosePoint("E", {"X", "L"}, {2.0, 12.0});
  const std::string out = get("Get+USp+Acc", status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_NE(out.find("  Event :\n      E\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  Coordinate :\n      X\n      L\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  X :\n      2\n      12\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  U :\n      2\n      1.01964082870"), std::string::npos) << out;
  // The X Space dialog goes back.
  choosePoint("E", {"L"}, {-1.5});
  EXPECT_NE(get("Get+XSp+Acc", status).find("  X :\n      7.2856847938"), std::string::npos);
  EXPECT_EQ(status, 0);
}

TEST_F(GetResultTest, GetUSpaceOfACorrelatedPair) {
  // A (10, 2) and B (5, 0.5) lognormal with the correlation 0.5 of their
  // values. OpenTURNS with the closed-form normal correlation
  // (nataf_reference.py): u(12, 4.6) = (1.0196408287055951,
  // -1.5043640141032728); x(0.6, -0.3) = (11.043036592295946,
  // 4.996595104445298).
  const int a = makeDistribution("A", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
  const int b = makeDistribution("B", "Lognormal", "Mean-StD-Low", {5.0, 0.5, 0.0});
  correlate(a, b, 0.5);
  singleEvent("E", "a+b", {"a", "b"}, {"A", "B"});
  const std::vector<std::string> names = {"A", "B"};
  std::vector<double> x = {12.0, 4.6};
  std::vector<double> u = {9.0, 9.0};
  int imark = 0;
  int rmark = 0;
  int cmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  GTFRCV(cmark);
  int status = -1;
  RSXTOU("XTOU", "E", names, x, u, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(u[0], 1.0196408287055951, 1e-9);
  EXPECT_NEAR(u[1], -1.5043640141032728, 1e-9);
  u = {0.6, -0.3};
  RSXTOU("UTOX", "E", names, x, u, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(x[0], 11.043036592295946, 1e-9);
  EXPECT_NEAR(x[1], 4.996595104445298, 1e-9);
  // The working model built for the transformation is given back, also
  // after a failure.
  RSXTOU("XTOU", "E", std::vector<std::string>{"A", "NOSUCH"}, x, u, status);
  EXPECT_EQ(status, 1);
  int now = 0;
  GTFRIV(now);
  EXPECT_EQ(now, imark);
  GTFRRV(now);
  EXPECT_EQ(now, rmark);
  GTFRCV(now);
  EXPECT_EQ(now, cmark);
}

TEST_F(GetResultTest, GetUSpaceRefusesBadInput) {
  makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("E", "2*a", {"a"}, {"X"});
  struct Case {
    const char* event;
    std::vector<std::string> names;
    std::vector<double> values;
    std::vector<const char*> said;
  };
  const std::vector<Case> cases = {
      {"NOEVENT", {"X"}, {1.0}, {"Event NOEVENT is not recognised.", "U space calculation aborted."}},
      {"E", {"Z"}, {1.0}, {"Variable Z is not recognised.", "U space calculation aborted."}},
      {"E", {"X-2"}, {1.0}, {"Variable X-2 is not recognised."}},
      {"E", {"Y"}, {1.0}, {"Variable Y is not a part of event E.", "U space calculation aborted."}},
      // Unequal counts of names and values are refused, either way round.
      {"E", {"X", "X"}, {1.0}, {"The number of coordinate names (2) differs from the number of values (1)."}},
      {"E", {"X"}, {1.0, 2.0}, {"The number of coordinate names (1) differs from the number of values (2)."}},
      {"E", {}, {}, {"No coordinates are specified"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said.front());
    XSCBUF();
    choosePoint(c.event, c.names, c.values);
    clearMessages();
    int status = -1;
    EXPECT_EQ(get("Get+USp+Acc", status), "");
    EXPECT_EQ(status, 1);
    for (const char* text : c.said) EXPECT_TRUE(said(text)) << flatMessages();
    EXPECT_EQ(entriesOf("Parent"), 0);
  }
  // The update empties the matrix.
  choosePoint("E", {"X"}, {1.0});
  int status = -1;
  get("Get+USp+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(XSINQR("UND", "Nam"), -1);
}

TEST_F(GetResultTest, SaveResultKeepsTheDefaultResultUnderAName) {
  runRMinusS();
  std::string def(12, ' ');
  DAGETC("RESULT NAME", def);
  ASSERT_TRUE(PIEXST("RESULT DEF", " "));
  // No name: asked again, nothing saved.
  clearMessages();
  int status = -1;
  CBSAVE("Sav+Res+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("No result name specified"));
  int again = 0;
  XSGINT("XS New Try", again, status);
  EXPECT_EQ(again, 1);
  // The default name itself is refused; the result stays.
  XSCBUF();
  choose("Name", trimBlanks(def));
  CBSAVE("Sav+Res+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(PIEXST("RESULT DEF", " "));
  XSCBUF();
  choose("Name", "Kept");
  choose("Descr", "R minus S by FORM");
  CBSAVE("Sav+Res+Acc", status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_TRUE(PIEXST("RESULT", "KEPT"));
  EXPECT_FALSE(PIEXST("RESULT DEF", " "));
  std::vector<std::string> request(2, std::string(80, ' '));
  int fetched = 0;
  XSGTVC("ClrAppFlag", request, fetched, status);
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(trimBlanks(request[0]), "DefResult");
  clearMessages();
  CBSAVE("Sav+Res+Upd", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Callback to S/R CBSAVE is illegal. Action code:"));
}

}  // namespace
}  // namespace kestra
