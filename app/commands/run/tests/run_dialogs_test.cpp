// The Run dialogs on models built through the model store in a temporary
// folder: each dialog's values put into the buffer "Tessel" as the
// environment puts them (the Idents of the built-in menu), CBCALC called with
// the dialog's action text, the run's result read back from the model with
// the result readers, against closed forms.
#include "app/commands/run/run_dialogs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/simulation/install.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "app/commands/run/analysis_start.hpp"
#include "app/commands/run/run_services.hpp"
#include "app/menu/builtin_menu.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/number_text.hpp"
#include "database/constants.hpp"
#include "functions/function_query.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// PHI(-x) without cancellation.
double normalTail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// Methods of "CAL MET PROB".
constexpr int kForm = 1;
constexpr int kSorm = 2;
constexpr int kDirectional = 3;
constexpr int kMonteCarlo = 6;

void putField(char* field, int length, std::string_view text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

// A plug-in function of two coordinates: coordinate c of argument x is x + c.
extern "C" void twinEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg, double* args,
                           int*, int* list1, double*, int*, int*, double*, int*, int*, double*, int* ians,
                           char* text, double* values, double*, double*, int* flags, int lcode, int,
                           int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  if (c == "FUNCVAL") {
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = (*narg > 0 ? args[0] : 0.0) + coords[j];
      flags[j] = 0;
    }
    return;
  }
  *ians = 0;
  putField(text, ltext, "");
  if (c == "SUBLNAME") putField(text, ltext, "Plugs");
  if (c == "FUNCNAME") putField(text, ltext, "Twin");
  if (c == "COORDNAME") putField(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") putField(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 1;
}

class RunDialogsTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    installDesignPointSearch();
    installSystemReliability();
    installSimulationMethods();
    runServicesReset();
    XSCBUF();
    DACHDC("FOSO OSQP CC", 1e-10);
  }
  void TearDown() override {
    XSCBUF();
    runServicesReset();
    MethodDriversReset();
    SystemRoutesReset();
    derivtest::DerivativeModelTest::TearDown();
  }

  static void text(std::string_view key, std::string_view value) {
    int status = 0;
    XSPTXT(key, value, status);
    ASSERT_EQ(status, 0);
  }
  static void number(std::string_view key, double value) {
    int status = 0;
    XSPDBL(key, value, status);
    ASSERT_EQ(status, 0);
  }
  // The Probability Analysis dialog with a single event chosen.
  static void singleEvent(std::string_view variable, std::string_view relation, double threshold) {
    text("Type1", "Single Event");
    text("Var1d1", variable);
    text("InEq1", relation);
    number("Value1", threshold);
  }
  static void namedEvent(std::string_view event) {
    text("Type1", "Named Event");
    text("EveNam1", event);
  }

  int call(std::string_view action) {
    clearMessages();
    int status = -1;
    CBCALC(action, status);
    return status;
  }

  static int eventCount() {
    int n = 0;
    for (int r : allEvents()) n += r != -1 ? 1 : 0;
    return n;
  }
  static std::vector<int> allEvents();

  // A list of a part of the current result (the result the run left
  // selected); empty when there is none.
  static std::vector<double> stored(std::string_view part, std::string_view list, int cut = 0,
                                    int level = 0) {
    std::string result(12, ' ');
    DAGETC("RESULT NAME", result);
    std::string id(6, ' ');
    PIFIRI(result, part, 0, "", cut, level, 0, id);
    if (trimBlanks(id).empty()) return {};
    const int n = PIGEAL("DBL", id, list);
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)));
    int got = 0, status = 0;
    if (n > 0) DAGEDA(resultListKey(id, list), 1, got, values, status);
    return values;
  }
  static std::string textSetting(std::string_view key) {
    std::string value(80, ' ');
    DAGETC(key, value);
    return std::string(trimBlanks(value));
  }
  // A list of the "DETERM" part of the current result.
  static std::vector<double> determ(std::string_view list) { return stored("DETERM", list); }
  static std::string bufferText(std::string_view key) {
    std::string value(25, ' ');
    int status = 0;
    XSGTXT(key, value, status);
    return std::string(trimBlanks(value));
  }
  static std::vector<std::string> bufferTexts(std::string_view key) {
    int count = 0, longest = 0, status = 0;
    XSGNVL(key, count, longest, status);
    if (status != 0) return {};
    std::vector<std::string> values(static_cast<std::size_t>(count), std::string(80, ' '));
    int fetched = 0;
    XSGTVC(key, values, fetched, status);
    for (std::string& v : values) v = std::string(trimBlanks(v));
    return values;
  }
  static std::vector<std::string> flagRequests(std::string_view key) { return bufferTexts(key); }
  static int validation(std::string_view key) {
    int value = 0, status = 0;
    XSGVLD(key, value, status);
    return value;
  }
  bool said(std::string_view text) const { return flatMessages().find(text) != std::string::npos; }
};

std::vector<int> RunDialogsTest::allEvents() {
  std::vector<int> records;
  int a = -1;
  for (;;) {
    DSADAD(g_event.tab(), JALLNX, a);
    if (a == -1) break;
    records.push_back(a);
  }
  return records;
}

TEST_F(RunDialogsTest, RunFormOfASingleEventAgainstTheClosedForm) {
  makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
  DACHIC("CAL MET PROB", kForm);
  singleEvent("X1", "<", 3.5);
  const int before = eventCount();
  ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
  // beta = (10 - 3.5) / 2, Pf = PHI(-beta).
  ASSERT_EQ(stored("FORM/SORM CUT", "Beta FORM", 1).size(), 1U) << flatMessages();
  EXPECT_NEAR(stored("FORM/SORM CUT", "Beta FORM", 1)[0], 3.25, 1e-8);
  EXPECT_NEAR(stored("FORM/SORM CUT", "Prob FORM", 1)[0], 5.7703e-4, 5e-9);
  EXPECT_NEAR(stored("FORM/SORM CUT", "Prob FORM", 1)[0], normalTail(3.25), 1e-12);
  // The run's event is gone again, and the result tables name it by its title.
  EXPECT_EQ(eventCount(), before);
  for (std::string_view name : kTemporaryEvents) EXPECT_FALSE(runServices().PIEXST("EVENT", name));
  EXPECT_EQ(textSetting("XCOMP NAME"), "X1 < 3.5");
  EXPECT_TRUE(said("Starting Probability Analysis of: X1 < 3.5")) << flatMessages();
}

TEST_F(RunDialogsTest, ConstantReachesTheEngine) {
  // A constant is no reference to a random variable, but a variable of the
  // model: its event is made and the engine answers.
  modeltest::makeConstant("K", 2.0);
  makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
  const int before = eventCount();
  clearMessages();
  int status = -1;
  PIRUN("PROB", "VARIABLE", "K", "<", "3.0", "", "", "", "", true, status);
  EXPECT_TRUE(said("Starting Probability Analysis of: K < 3.0")) << flatMessages();
  EXPECT_TRUE(said("The analysis has no random variables.")) << flatMessages();
  EXPECT_FALSE(said("Cannot create event")) << flatMessages();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(eventCount(), before);
}

TEST_F(RunDialogsTest, RunMonteCarloWithinItsReportedCoefficientOfVariation) {
  makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
  DACHIC("CAL MET PROB", kMonteCarlo);
  DACHIC("CAL SEEDS OP", 2);
  DACHIC("CAL SEED 1", 1234);
  DACHIC("CAL SEED 2", 5678);
  DACHIC("CAL SEED 3", 9012);
  DACHIC("PROB SIM MCA", 400000);
  DACHDC("PROB SIM MCC", 0.0);
  DACHDC("PROB SIM MCT", 0.0);
  singleEvent("X1", "<", 3.5);
  const int before = eventCount();
  ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
  const std::vector<double> p = stored("MCS PROB", "Probability");
  const std::vector<double> sd = stored("MCS PROB", "Stdv(Prob)");
  ASSERT_EQ(p.size(), 1U) << flatMessages();
  ASSERT_EQ(sd.size(), 1U);
  // Its coefficient of variation is about 1 / sqrt(N Pf) = 6.6 %.
  EXPECT_GT(sd[0], 0.0);
  EXPECT_LT(sd[0] / p[0], 0.1);
  EXPECT_NEAR(p[0], normalTail(3.25), 3.0 * sd[0]);
  EXPECT_EQ(eventCount(), before);
  // The Restart entry continues the stored run under its stored title, with
  // another 400000 simulations: the estimate's deviation shrinks.
  XSCBUF();
  DACHTC("XCOMP NAME", "something else");
  ASSERT_EQ(call("Run+Res+Acc"), 0) << flatMessages();
  EXPECT_EQ(textSetting("XCOMP NAME"), "X1 < 3.5");
  const std::vector<double> p2 = stored("MCS PROB", "Probability");
  const std::vector<double> sd2 = stored("MCS PROB", "Stdv(Prob)");
  ASSERT_EQ(p2.size(), 1U) << flatMessages();
  ASSERT_EQ(sd2.size(), 1U);
  EXPECT_LT(sd2[0], sd[0]);
  EXPECT_NEAR(p2[0], normalTail(3.25), 3.0 * sd2[0]);
  EXPECT_EQ(flagRequests("SetAppFlag"), (std::vector<std::string>{"Result", "DefResult"}));
  EXPECT_EQ(eventCount(), before);
}

// R - S < 0 with R ~ N(200, 20), S ~ N(150, 10), by a formula function:
// beta = 50 / sqrt(500), the design point at x = (160, 160).
class RunDialogsResistanceLoad : public RunDialogsTest {
 protected:
  void SetUp() override {
    RunDialogsTest::SetUp();
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    makeFormula("Margin", {"r", "s"}, "r-s");
    makeFunctionVariable("G", "Margin", {"R", "S"});
  }
  // V = Twin(R), a function variable of two coordinates (R + 1, R + 2).
  void makeTwin() {
    FUNLIBBIND(&twinEvaldl);
    modeltest::makeFunction("Twin", 2, 1, {}, 6, 3);
    const std::vector<std::string> args = {"R"};
    const std::vector<int> coord = {-1};
    const std::vector<double> dbl = {0.0};
    int error = 0;
    PICRFV("V", "Two coordinates", "Twin", 2, args, coord, dbl, error);
    ASSERT_EQ(error, 0) << flatMessages();
  }
  static constexpr double kBeta = 2.2360679775;
  static constexpr double kProbability = 1.2673659e-2;
};

TEST_F(RunDialogsResistanceLoad, RunFormSormAndTheDesignPoint) {
  EXPECT_NEAR(std::sqrt(5.0), kBeta, 1e-10);
  EXPECT_NEAR(normalTail(std::sqrt(5.0)), kProbability, 1e-9);
  struct Case {
    int method;
    const char* beta;
    const char* probability;
    double tolerance;  // of beta; SORM's curvatures come from differences
  };
  for (const Case c :
       {Case{kForm, "Beta FORM", "Prob FORM", 1e-8}, Case{kSorm, "Beta SORM", "Prob SORM", 1e-6}}) {
    SCOPED_TRACE(c.beta);
    DACHIC("CAL MET PROB", c.method);
    singleEvent("G", "<", 0.0);
    const int before = eventCount();
    ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
    ASSERT_EQ(stored("FORM/SORM CUT", c.beta, 1).size(), 1U) << flatMessages();
    EXPECT_NEAR(stored("FORM/SORM CUT", c.beta, 1)[0], kBeta, c.tolerance);
    EXPECT_NEAR(stored("FORM/SORM CUT", c.probability, 1)[0], kProbability, 0.04 * c.tolerance);
    EXPECT_EQ(eventCount(), before);
  }
  // The design point of the linearisation: R and S both at 160 (G at 0).
  const std::vector<double> x = stored("FORM/SORM CUT", "X-space point", 1, 1);
  ASSERT_GE(x.size(), 2U) << flatMessages();
  int at160 = 0;
  for (double v : x) at160 += std::abs(v - 160.0) < 1e-5 ? 1 : 0;
  EXPECT_EQ(at160, 2) << ::testing::PrintToString(x);
}

// A first-order result with its importance factors, restarted: the stored
// working model (whose linearisation store keeps no second-derivative room
// for the one inequality) gives the same index and design point again.
TEST_F(RunDialogsResistanceLoad, RunFormRestartOfItsStoredResult) {
  DACHIC("CAL MET PROB", kForm);
  DACHIC("CAL IMP FACT", 1);
  singleEvent("G", "<", 0.0);
  for (const char* action : {"Run+Pro+Acc", "Run+Res+Acc"}) {
    SCOPED_TRACE(action);
    ASSERT_EQ(call(action), 0) << flatMessages();
    XSCBUF();
    ASSERT_EQ(stored("FORM/SORM CUT", "Beta FORM", 1).size(), 1U) << flatMessages();
    EXPECT_NEAR(stored("FORM/SORM CUT", "Beta FORM", 1)[0], kBeta, 1e-8);
    const std::vector<double> x = stored("FORM/SORM CUT", "X-space point", 1, 1);
    ASSERT_GE(x.size(), 2U) << flatMessages();
    int at160 = 0;
    for (double v : x) at160 += std::abs(v - 160.0) < 1e-5 ? 1 : 0;
    EXPECT_EQ(at160, 2) << ::testing::PrintToString(x);
  }
}

TEST_F(RunDialogsResistanceLoad, RunDirectionalSimulationOfANamedEvent) {
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "Failure", "R below S", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  DACHIC("CAL MET PROB", kDirectional);
  DACHIC("CAL SEEDS OP", 2);
  DACHIC("CAL SEED 1", 11);
  DACHIC("CAL SEED 2", 22);
  DACHIC("CAL SEED 3", 33);
  namedEvent("Failure");
  const int before = eventCount();
  ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
  const std::vector<double> p = stored("DIR SIM", "Probability");
  const std::vector<double> sd = stored("DIR SIM", "Stdv(Prob)");
  ASSERT_EQ(p.size(), 1U) << flatMessages();
  ASSERT_EQ(sd.size(), 1U);
  EXPECT_GT(sd[0], 0.0);
  EXPECT_NEAR(p[0], kProbability, 3.0 * sd[0]);
  EXPECT_EQ(eventCount(), before);
  EXPECT_EQ(textSetting("XCOMP NAME"), "Failure");
  EXPECT_EQ(textSetting("XCOMP DESC 1"), "R below S");
}

TEST_F(RunDialogsResistanceLoad, RunDeterministicVariableAndEventAgainstTheClosedForm) {
  // The variable at its mean: G = 200 - 150.
  text("Analyse", "Variable");
  text("Var1", "G");
  text("VValue", "Mean Value");
  ASSERT_EQ(call("Run+Det+Acc"), 0) << flatMessages();
  EXPECT_EQ(determ("TopVarVal"), std::vector<double>{50.0}) << flatMessages();
  EXPECT_TRUE(said("Value of G: 50")) << flatMessages();
  // The event at the origin of the standard normal space: the medians, so
  // the event's value G - 0 = 50, not true.
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "Failure", "R below S", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  XSCBUF();
  text("Analyse", "Event");
  text("Eve", "Failure");
  text("EValue", "Uspace Origin");
  const int before = eventCount();
  ASSERT_EQ(call("Run+Det+Acc"), 0) << flatMessages();
  EXPECT_EQ(determ("EveVal"), std::vector<double>{50.0}) << flatMessages();
  EXPECT_EQ(eventCount(), before);
  EXPECT_EQ(textSetting("DETEFailure"), "Uspace Origin");
  // The accepted run asks for the result flags.
  EXPECT_EQ(flagRequests("SetAppFlag"), (std::vector<std::string>{"Result", "DefResult"}));
}

TEST_F(RunDialogsResistanceLoad, DeterministicDialogShowsAndStoresThePoints) {
  // Never evaluated: the median, based on medians.
  text("Var1", "G");
  ASSERT_EQ(call("Run+Det+Upd"), 0) << flatMessages();
  EXPECT_EQ(bufferText("VValue"), "Median Value");
  EXPECT_EQ(bufferText("VBasis"), "Median Based");
  // Modified, mean based, no rows: "Mean Based" with an empty list.
  text("VValue", "Modified");
  text("VBasis", "Mean Based");
  std::string name;
  int status = -1;
  CBDETV("Run+Det+Acc", name, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(name, "G");
  XSCBUF();
  text("Var1", "G");
  ASSERT_EQ(call("Run+Det+Upd"), 0);
  EXPECT_EQ(bufferText("VValue"), "Modified");
  EXPECT_EQ(bufferText("VBasis"), "Mean Based");
  // With a row: R fixed at 170 shows again in the matrix.
  int stored1 = 0, put = 0;
  XSPTVC("Var1d", std::vector<std::string>{"R"}, stored1, put);
  XSPTVC("VarVal", std::vector<std::string>{"170"}, stored1, put);
  CBDETV("Run+Det+Acc", name, status);
  ASSERT_EQ(status, 0) << flatMessages();
  XSCBUF();
  text("Var1", "G");
  ASSERT_EQ(call("Run+Det+Upd"), 0);
  EXPECT_EQ(bufferTexts("Var1d"), std::vector<std::string>{"R"});
  const std::vector<std::string> values = bufferTexts("VarVal");
  ASSERT_EQ(values.size(), 1U);
  double value = 0.0;
  PICVNM(values[0], value, status);
  EXPECT_EQ(value, 170.0);
  // Events: "Uspace Origin" until "Starting Point" is accepted.
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "Failure", " ", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  XSCBUF();
  text("Eve", "Failure");
  CBDETE("Run+Det+Upd", name, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(bufferText("EValue"), "Uspace Origin");
  text("EValue", "Starting Point");
  CBDETE("Run+Det+Acc", name, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(textSetting("DETEFailure"), "Starting Point");
  XSCBUF();
  text("Eve", "Failure");
  CBDETE("Run+Det+Upd", name, status);
  EXPECT_EQ(bufferText("EValue"), "Starting Point");
  // A variable of several coordinates or none at all is refused.
  XSCBUF();
  text("Var1", "NoSuch");
  EXPECT_EQ(call("Run+Det+Upd"), 1);
  EXPECT_TRUE(said("NoSuch is not a one-dimensional variable")) << flatMessages();
  XSCBUF();
  EXPECT_EQ(call("Run+Det+Upd"), 1);
  EXPECT_TRUE(said("No variable has been selected")) << flatMessages();
}

TEST_F(RunDialogsResistanceLoad, RunLeavesTheUsersOwnEventsAlone) {
  // Events of the names the temporary events had elsewhere: a run neither
  // trips over them nor deletes them.
  std::vector<std::string> none;
  int ierr = 0;
  for (const char* name : {"SE_1", "SE_2", "DDUMMYNAME_1", "DDUMMYNAME_2", "DDUMMYNAME_3"}) {
    PDCREV("SINGLE", name, "the user's", "R", -1, 0.0, ">", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << name;
  }
  std::vector<int> before = allEvents();
  DACHIC("CAL MET PROB", kForm);
  singleEvent("G", "<", 0.0);
  ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
  EXPECT_NEAR(stored("FORM/SORM CUT", "Beta FORM", 1)[0], kBeta, 1e-8);
  EXPECT_EQ(allEvents(), before);
  for (const char* name : {"SE_1", "SE_2", "DDUMMYNAME_1", "DDUMMYNAME_2", "DDUMMYNAME_3"}) {
    std::string desc(20, ' ');
    PIGEDS("EVENT", name, desc);
    EXPECT_EQ(trimBlanks(desc), "the user's") << name;
  }
  // No name of a temporary event can be typed into a Name field.
  for (std::string_view name : kTemporaryEvents) EXPECT_FALSE(TsIsName(name)) << name;
  EXPECT_FALSE(TsIsName(std::string(kCoordinateEventStem) + "1"));
}

TEST_F(RunDialogsResistanceLoad, VectorRunBesideTheUsersCoordinateEventNames) {
  // A variable of two coordinates named whole: one single event per
  // coordinate and the vector event over them, all gone after the run; the
  // user's SE_1 and SE_2 neither stop the run nor go.
  makeTwin();
  ASSERT_EQ(PDGEDM(rec("V")), 2);
  std::vector<std::string> none;
  int ierr = 0;
  for (const char* name : {"SE_1", "SE_2"}) {
    PDCREV("SINGLE", name, "the user's", "R", -1, 0.0, ">", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << name;
  }
  const std::vector<int> before = allEvents();
  // What a program stopped during a vector run leaves behind goes first.
  PDCREV("SINGLE", std::string(kCoordinateEventStem) + "1", " ", "R", -1, 0.0, ">", " ", -1, 1.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  clearMessages();
  int status = -1;
  DACHIC("CAL MET PROB", kMonteCarlo);
  DACHIC("PROB SIM MCA", 1000);
  PIRUN("PROB", "VARIABLE", "V", "<", "1.0", "", "", "", "", false, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_TRUE(said("Starting Probability Analysis of: V < 1.0")) << flatMessages();
  EXPECT_FALSE(said("Cannot create event")) << flatMessages();
  EXPECT_EQ(stored("MCS PROB", "Probability").size(), 1U);
  EXPECT_EQ(allEvents(), before);
}

TEST_F(RunDialogsResistanceLoad, ConditionedRunKeepsItsConditioningEventsUntilTheNextRun) {
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "Failure", "R below S", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  DACHIC("CAL MET PROB", kForm);
  text("Type1", "Conditioned");
  text("Type2", "Named Event");
  text("EveNam2", "Failure");
  text("Type3", "Single Event");
  text("Var1d3", "S");
  text("InEq3", ">");
  number("Value3", 140.0);
  const std::vector<int> before = allEvents();
  const int status = call("Run+Pro+Acc");
  EXPECT_EQ(status, 0) << flatMessages();
  // P(R - S < 0 and S > 140) / P(S > 140), by quadrature (mpmath): both
  // limit states are linear, so FORM's intersection is exact.
  ASSERT_EQ(stored("FORM/SORM CUT", "Prob FORM", 1).size(), 1U) << flatMessages();
  EXPECT_NEAR(stored("FORM/SORM CUT", "Prob FORM", 1)[0], 1.49346939647227e-2, 1e-9);
  EXPECT_EQ(textSetting("XCOMP NAME"), "Failure given S > 140.0");
  EXPECT_EQ(textSetting("XCOMP DESC 1"), "R below S");
  // The conditioning single event and the conditioned event stay.
  EXPECT_EQ(allEvents().size(), before.size() + 2);
  EXPECT_TRUE(runServices().PIEXST("EVENT", kTemporaryEvents[1]));
  EXPECT_TRUE(runServices().PIEXST("EVENT", kTemporaryEvents[2]));
  // The next run removes them first.
  XSCBUF();
  singleEvent("G", "<", 0.0);
  ASSERT_EQ(call("Run+Pro+Acc"), 0) << flatMessages();
  EXPECT_EQ(allEvents(), before);
}

TEST_F(RunDialogsResistanceLoad, RunDistributionOfAVariableByMonteCarlo) {
  // G = R - S ~ N(50, sqrt(500)): the sample mean within four standard errors.
  DACHIC("CAL MET DIST", kMonteCarlo);
  DACHIC("DIST SIM MCA", 4000);
  DACHIC("CAL SEEDS OP", 2);
  DACHIC("CAL SEED 1", 7);
  DACHIC("CAL SEED 2", 8);
  DACHIC("CAL SEED 3", 9);
  // Intermediate results exist after the run (as the object query says):
  // the run asks for their flag.
  RunServices services;
  services.PIEXST = [](std::string_view category, std::string_view) { return category == "INTERM RES"; };
  setRunServices(services);
  text("Type1", "Variable");
  text("Var1d1d", "G");
  const int before = eventCount();
  ASSERT_EQ(call("Run+Dis+Acc"), 0) << flatMessages();
  const std::vector<double> mean = stored("MCS DIST", "Mean");
  const std::vector<double> sd = stored("MCS DIST", "Standard Dev");
  ASSERT_EQ(mean.size(), 1U) << flatMessages();
  ASSERT_EQ(sd.size(), 1U);
  EXPECT_NEAR(mean[0], 50.0, 4.0 * std::sqrt(500.0 / 4000.0));
  EXPECT_NEAR(sd[0], std::sqrt(500.0), 0.1 * std::sqrt(500.0));
  EXPECT_EQ(flagRequests("SetAppFlag"), (std::vector<std::string>{"DefResult", "ResInterm"}));
  EXPECT_EQ(eventCount(), before);
}

TEST_F(RunDialogsResistanceLoad, ProcessDialogsChooseTheirAnalysis) {
  // The model has no process, so each input check stops in the engine after
  // its start message, which names the analysis the dialog chose.
  struct Case {
    const char* result;
    const char* started;
  };
  const std::vector<int> before = allEvents();
  for (const Case c : {Case{"First Passage Probability", "Starting Probability Analysis of: G < 0.0"},
                       Case{"Crossing Rate", "Starting Crossing Rate Analysis of: G < 0.0"},
                       Case{"Anything else", "Starting Crossing Rate Analysis of: G < 0.0"}}) {
    SCOPED_TRACE(c.result);
    XSCBUF();
    text("CPCalc", c.result);
    singleEvent("G", "<", 0.0);
    EXPECT_EQ(call("Run+Inp+CPr+Acc"), 1);
    EXPECT_TRUE(said(c.started)) << flatMessages();
    EXPECT_TRUE(said("No time derivative variables assigned to this process")) << flatMessages();
    EXPECT_EQ(allEvents(), before);
  }
  XSCBUF();
  text("CPCalc", "First Passage Probability");
  singleEvent("G", "=", 0.0);
  EXPECT_EQ(call("Run+CPr+Acc"), 1);
  EXPECT_TRUE(said("Equality event (=) is not permitted in first passage probability calculation"))
      << flatMessages();
  // A discrete process of a variable of two coordinates: the variable
  // itself is analysed.
  makeTwin();
  XSCBUF();
  text("DPCalc", "Distribution");
  text("Type1", "Variable");
  text("Var1d1", "V");
  EXPECT_EQ(call("Run+Inp+DPr+Acc"), 1);
  EXPECT_TRUE(said("Starting Discrete Process Distribution Analysis of: V")) << flatMessages();
  EXPECT_TRUE(said("Starting time is required for discrete processes.")) << flatMessages();
  EXPECT_EQ(allEvents(), before);
}

TEST_F(RunDialogsResistanceLoad, InputCheckSetsNoResultFlags) {
  DACHIC("CAL MET PROB", kForm);
  singleEvent("G", "<", 0.0);
  ASSERT_EQ(call("Run+Inp+Pro+Acc"), 0) << flatMessages();
  EXPECT_TRUE(flagRequests("SetAppFlag").empty());
  EXPECT_EQ(flagRequests("ClrAppFlag"), std::vector<std::string>{"ResInterm"});
  XSCBUF();
  text("Type1", "Variable");
  text("Var1d1d", "G");
  ASSERT_EQ(call("Run+Inp+Dis+Acc"), 0) << flatMessages();
  EXPECT_TRUE(flagRequests("SetAppFlag").empty());
  // A conditioned variable comes from its own list, the conditioning event
  // from the third set.
  XSCBUF();
  text("Type1", "Conditioned");
  text("Var1d1d", "R");
  text("Var1d2d", "G");
  text("Type3", "Single Event");
  text("Var1d3d", "S");
  text("InEq3", ">");
  number("Value3", 140.0);
  ASSERT_EQ(call("Run+Inp+Dis+Acc"), 0) << flatMessages();
  EXPECT_EQ(textSetting("XCOMP NAME"), "G given S > 140.0");
}

// Bad requests: each a message, status 1, no run and the model's events as
// they were.
TEST_F(RunDialogsResistanceLoad, BadRequestsAreRefusedWithAMessage) {
  struct Case {
    const char* action;
    std::vector<std::pair<const char*, const char*>> texts;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"Run+Pro+Acc", {{"Type1", "Named Event"}, {"EveNam1", "NoSuch"}}, "NoSuch does not exist"},
      {"Run+Pro+Acc", {{"Type1", "Named Event"}}, "No event has been selected"},
      {"Run+Pro+Acc",
       {{"Type1", "Single Event"}, {"Var1d1", "NoSuch"}, {"InEq1", "<"}},
       "NoSuch is not a variable with non-fixed arguments"},
      {"Run+Pro+Acc", {{"Type1", "Single Event"}, {"InEq1", "<"}}, "No variable has been selected"},
      {"Run+Pro+Acc", {}, "CBGEEV: Cannot understand event type:"},
      {"Run+Pro+Acc", {{"Type1", "Sometimes"}}, "Ident used to get event type: Type1"},
      {"Run+CPr+Acc",
       {{"CPCalc", "Crossing Rate"}, {"Type1", "Single Event"}, {"Var1d1", "G"}, {"InEq1", "="}},
       "Equality event (=) is not permitted in crossing rate calculation"},
      {"Run+Dis+Acc", {{"Type1", "Variable"}}, "No variable has been selected"},
      {"Run+DPr+Acc", {{"DPCalc", "Distribution"}, {"Type1", "Variable"}}, "No variable has been selected"},
      {"Run+Det+Acc",
       {{"Analyse", "Event"}, {"Eve", "NoSuch"}, {"EValue", "Uspace Origin"}},
       "NoSuch does not exist"},
      {"Run+Res+Acc", {}, "Cannot restart analysis. No results are stored."},
      {"Run+Pro+Fil", {}, "Callback to S/R CBCALC is illegal. Action code: Run+Pro+Fil"},
  };
  const std::vector<int> before = allEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    XSCBUF();
    for (const auto& [key, value] : c.texts) text(key, value);
    number("Value1", 0.0);
    EXPECT_EQ(call(c.action), 1);
    EXPECT_TRUE(said(c.message)) << flatMessages();
    EXPECT_FALSE(said("Starting")) << flatMessages();
    EXPECT_EQ(allEvents(), before);
  }
  // A threshold that names a variable (the analysis start serves other
  // callers too).
  clearMessages();
  int status = -1;
  PIRUN("PROB", "VARIABLE", "G", "<", "R", "", "", "", "", false, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Illegal specification of right hand side: R")) << flatMessages();
  EXPECT_TRUE(said("The right hand side of an event must be numerical")) << flatMessages();
  PIRUN("GUESS", "EVENT", "Failure", "", "", "", "", "", "", false, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("PIRUN called with illegal RUNTYP: GUESS")) << flatMessages();
  EXPECT_EQ(allEvents(), before);
}

TEST_F(RunDialogsResistanceLoad, ContinuousProcessDialogAsksWhetherEventsExist) {
  ASSERT_EQ(call("Run+CPr+Upd"), 0);
  EXPECT_EQ(validation("Event1"), 1);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "Failure", " ", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(call("Run+Inp+CPr+Upd"), 0);
  EXPECT_EQ(validation("Event1"), -1);
  // The event list is filled by the list service.
  EXPECT_EQ(call("Run+CPr+Ev1+Fil"), 1);
  RunServices services;
  std::string filled;
  services.CBFILL = [&filled](std::string_view object, std::string_view ident, int& status) {
    filled = std::string(object) + " " + std::string(ident);
    status = 0;
  };
  setRunServices(services);
  EXPECT_EQ(call("Run+CPr+Ev1+Fil"), 0);
  EXPECT_EQ(filled, "EVENT-NOCOEQ EveNam1");
}

TEST(RunDialogsNumbers, PicvnmReadsNumbersAndRefusesTheRest) {
  struct Case {
    const char* text;
    int status;
    double value;
  };
  for (const Case c : {Case{"2.5", 0, 2.5}, Case{"-1e3  ", 0, -1000.0}, Case{"+.5", 0, 0.5},
                       Case{"", -1, 0.0}, Case{"    ", -1, 0.0}, Case{" 5", -2, 0.0}, Case{"abc", -2, 0.0},
                       Case{"X-1", -2, 0.0}, Case{"1.5x", -2, 0.0}}) {
    SCOPED_TRACE(c.text);
    double value = 99.0;
    int status = 99;
    PICVNM(c.text, value, status);
    EXPECT_EQ(status, c.status);
    EXPECT_DOUBLE_EQ(value, c.value);
  }
}

// Whatever the buffer holds, the dialogs answer 0 or 1 and leave the model's
// events as they were.
TEST_F(RunDialogsResistanceLoad, FuzzedDialogValues) {
  std::mt19937 random(20261214);
  const std::vector<std::string> pieces = {"Single Event",
                                           "Named Event",
                                           "Conditioned",
                                           "G",
                                           "R",
                                           "S",
                                           "<",
                                           "=",
                                           ">",
                                           "",
                                           " ",
                                           "G-1",
                                           "X",
                                           "1e999",
                                           "-",
                                           "Failure",
                                           "##",
                                           std::string(40, 'A')};
  const std::vector<const char*> keys = {
      "Type1", "Type2",   "Type3",   "EveNam1", "EveNam2", "Var1d1", "Var1d2", "Var1d3", "InEq1", "InEq2",
      "InEq3", "Var1d1d", "Var1d2d", "Analyse", "Var1",    "Eve",    "EValue", "VValue", "CPCalc"};
  const std::vector<const char*> actions = {"Run+Inp+Pro+Acc", "Run+Inp+Dis+Acc", "Run+Inp+CPr+Acc",
                                            "Run+Det+Upd", "Run+Inp+Det+Acc"};
  DACHIC("CAL MET PROB", kForm);
  const std::vector<int> before = allEvents();
  for (int round = 0; round < 200; ++round) {
    XSCBUF();
    for (const char* key : keys)
      if (random() % 3 != 0) text(key, pieces[random() % pieces.size()]);
    for (const char* key : {"Value1", "Value2", "Value3"}) number(key, static_cast<double>(random() % 400));
    const int status = call(actions[random() % actions.size()]);
    EXPECT_TRUE(status == 0 || status == 1) << status;
    for (int r : allEvents()) {
      const std::string name = pdRecordName(r);
      const bool kept = std::find(before.begin(), before.end(), r) != before.end();
      EXPECT_TRUE(kept || name == kTemporaryEvents[1] || name == kTemporaryEvents[2]) << name;
    }
  }
}

// Every Ident the Run dialogs read or answer is an Ident of the built-in menu
// description, and every action text CBCALC serves is built from its items.
TEST(RunDialogsMenu, IdentsAndActionTextsAreTheMenus) {
  std::istringstream menu{std::string(AppMenuText())};
  std::string identLines;
  for (std::string line; std::getline(menu, line);)
    if (line.find("Ident") != std::string::npos) identLines += line + "\n";
  for (const char* ident :
       {"Type1",   "EveNam1", "Var1d1", "InEq1",   "Value1",  "Type2",  "EveNam2", "Var1d2",
        "InEq2",   "Value2",  "Type3",  "EveNam3", "Var1d3",  "InEq3",  "Value3",  "Var1d1d",
        "Var1d2d", "Var1d3d", "CPCalc", "DPCalc",  "Analyse", "Event1", "Var1",    "VValue",
        "VBasis",  "Var1d",   "VarVal", "Eve",     "EValue"})
    EXPECT_NE(identLines.find("\"" + std::string(ident) + "\""), std::string::npos) << ident;
  const std::string_view text = AppMenuText();
  for (const char* action :
       {"\"Run+Pro\"", "\"Run+Inp+Pro\"", "\"Run+Dis\"", "\"Run+Inp+Dis\"", "\"Run+CPr\"", "\"Run+Inp+CPr\"",
        "\"Run+DPr\"", "\"Run+Inp+DPr\"", "\"Run+Det\"", "\"Run+Res\"", "\"+Ev1\""})
    EXPECT_NE(text.find(action), std::string_view::npos) << action;
}

}  // namespace
}  // namespace kestra
