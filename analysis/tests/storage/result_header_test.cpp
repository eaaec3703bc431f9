// The result header and the saved state of a run, round-tripped through the
// model store: a run through the dispatcher stores its RESULT record and the
// part "COMMON"; the model store's own readers (PISLRS, PIGEIR, PIFIRI and
// the settings store) read them back; a stored run restored by DRPBLK equals
// the saved one; "CONTINUE" restarts it; damaged stored runs are refused.
#include "analysis/storage/result_header.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/initialisation.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/pointer_block_save.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "results/result_values.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {

// Everything DRPBLK saves and restores: the options, every word of the save
// list and the words beyond it, and the used parts of the work areas.
struct RunState {
  std::vector<int> intOptions;
  std::vector<double> doubleOptions;
  std::vector<long long> words;
  std::vector<int> ints;
  std::vector<double> reals;
  std::string chars;
  bool operator==(const RunState&) const = default;
};

RunState captureRun() {
  RunState s;
  const std::span<int> io = AnoptsIntegers();
  const std::span<double> dop = AnoptsDoubles();
  s.intOptions.assign(io.begin(), io.end());
  s.doubleOptions.assign(dop.begin(), dop.end());
  for (const PointerWord& w : AnptrbSaveList()) {
    if (w.integer != nullptr) s.words.push_back(*w.integer());
    if (w.logical != nullptr) s.words.push_back(*w.logical() ? 1 : 0);
    if (w.real != nullptr) s.words.push_back(static_cast<long long>(*w.real() * 1e6));
  }
  const ANPTRB& pb = Anptrb();
  for (int v : {pb.NCTXGB, pb.NCTXSY, pb.NGENDS, GTKNDN("VA"), GTKNDN("DS"), GTDPIF("NTIME")})
    s.words.push_back(v);
  for (int p : CtxflgPointers()) s.words.push_back(p);
  const WKCAPS& c = WkCaps();
  const std::span<int> iv = IWS(1, c.IFIVEC - 1);
  const std::span<double> rv = RWS(1, c.IFRVEC - 1);
  const std::span<char> cv = CWS(1, c.IFCVEC - 1);
  s.ints.assign(iv.begin(), iv.end());
  s.reals.assign(rv.begin(), rv.end());
  s.chars.assign(cv.begin(), cv.end());
  return s;
}

// Another run's state in every word and area, as a fresh program or another
// analysis would leave it.
void scrambleRun() {
  const WKCAPS c = WkCaps();
  std::ranges::fill(IWS(1, c.IFIVEC - 1), -7);
  std::ranges::fill(RWS(1, c.IFRVEC - 1), -7.5);
  std::ranges::fill(CWS(1, c.IFCVEC - 1), '?');
  AnptrbReset();
  CtxflgReset();
  WkResetUse();
  for (int& v : AnoptsIntegers()) v = 12345;
  for (double& v : AnoptsDoubles()) v = 0.125;
  STKNDN("DS", 99);
  Rndsed().IRND1 = 4;
}

class ResultHeaderTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 1.0});
    makeFunctionVariable("F", "Fsum", {"X", "Y"});
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E", "single", "F", -1, 3.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    event_ = PDFIRE("EVENT", "E", ierr);
    DACHIC("CAL MET PROB", 1);
    DACHIC("CAL PAR SENS", 2);
    DACHTC("XCOMP NAME", "Bridge E");
    DACHTC("XCOMP DESC 2", "Second line only");
    MethodDrivers d;
    d.FSPRDR = [this](FormResult& r, int& status) {
      ++passes_;
      r.p = 0.1;
      r.beta = 1.28;
      status = 0;
    };
    d.FSBETA = [](FormResult&, int& status) { status = 0; };
    setMethodDrivers(d);
  }
  void TearDown() override {
    MethodDriversReset();
    setuptest::SetupTest::TearDown();
  }

  int run(std::string_view keyword = "PROB") {
    clearMessages();
    int status = -1;
    DRPRDI(keyword, "E", event_, 1, false, status);
    return status;
  }

  bool said(std::string_view text) const { return flatMessages().find(text) != std::string::npos; }

  static std::string partKey(std::string_view part) {
    std::string key(6, ' ');
    PIFIRI("LastAnalysis", part, 0, "", 0, 0, 0, key);
    return key;
  }
  static std::vector<std::string> texts(std::string_view list, int width) {
    const std::string id = partKey("COMMON");
    const int n = PIGEAL("TXT", id, list);
    std::vector<std::string> v(static_cast<std::size_t>(n), std::string(width, ' '));
    int got = 0;
    int st = 0;
    if (n > 0) DAGETA(resultListKey(id, list), 1, got, v, width, st);
    for (std::string& t : v) t = std::string(trimBlanks(t));
    return v;
  }
  static std::vector<int> ints(std::string_view list) {
    const std::string id = partKey("COMMON");
    const int n = PIGEAL("INT", id, list);
    std::vector<int> v(static_cast<std::size_t>(n));
    int got = 0;
    int st = 0;
    if (n > 0) DAGEIA(resultListKey(id, list), 1, got, v, st);
    return v;
  }

  static int resultRecord() {
    int ierr = 0;
    return PDFIRE("RESULT", pdFixed("LastAnalysis", 12), ierr);
  }

  // Selects the stored result as the select command does.
  static void select() {
    int ierr = 0;
    PISLRS("COMMAND", "LastAnalysis", ierr);
    ASSERT_EQ(ierr, 0);
  }

  // Replaces the stored integer value of KEY in the RESULT record.
  static void damageKeyedValue(std::string_view key, int value) {
    ModelField keys{"RESULT.IVL.KEY"};
    ModelField vals{"RESULT.IVL.VAL"};
    const int r = resultRecord();
    const std::vector<std::string> k = pdGetTextArray(keys, r, 6);
    std::vector<int> v = pdGetIntArray(vals, r);
    const auto it = std::ranges::find(k, pdFixed(key, 6));
    ASSERT_NE(it, k.end()) << key;
    v[static_cast<std::size_t>(it - k.begin())] = value;
    pdPutIntArray(vals, r, v);
  }

  int event_ = 0;
  int passes_ = 0;
};

TEST_F(ResultHeaderTest, ResultHeaderRunStoresItsResultAndHeaderReadBackByTheModelStore) {
  ASSERT_EQ(run(), 0) << flatMessages();
  ASSERT_EQ(passes_, 1);
  // The running result took the default name and is the current result.
  ASSERT_NE(resultRecord(), -1);
  int ierr = 0;
  EXPECT_EQ(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr), -1);
  std::string current(12, ' ');
  DAGETC("RESULT NAME", current);
  EXPECT_EQ(trimBlanks(current), "LastAnalysis");
  // The header as the result commands read it.
  EXPECT_EQ(texts("Analysis Type", 8), std::vector<std::string>{"PROB"});
  EXPECT_EQ(texts("Object Name", 80), std::vector<std::string>{"Bridge E"});
  EXPECT_EQ(texts("Object Desc", 80), std::vector<std::string>{"Second line only"});
  // The function variable first; its type is its function's name in the plug-in.
  EXPECT_EQ(texts("Variable Name", 12), (std::vector<std::string>{"F", "X", "Y"}));
  EXPECT_EQ(texts("Variable Type", 12), (std::vector<std::string>{"StandIn", "Normal", "Normal"}));
  EXPECT_EQ(ints("Variable Dim"), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(ints("KESTRA defined"), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(texts("Single Event Name", 12), std::vector<std::string>{"E"});
  EXPECT_EQ(ints("Single Event Type"), std::vector<int>{1});
  EXPECT_EQ(ints("FORM/SORM union"), std::vector<int>{0});
  EXPECT_EQ(ints("CPU time used").size(), 1U);
  const std::vector<std::string> when = texts("Time and Date", 80);
  ASSERT_EQ(when.size(), 1U);
  EXPECT_EQ(when[0][2], ':');
  EXPECT_EQ(when[0].substr(8, 1), " ");
  // The keyed values, loaded by selecting the result, as the reports read them.
  // The setting as it was for the run, whatever it is now.
  DACHIC("CAL PAR SENS", 0);
  int v = 0;
  RSIVAL("CLEAR", "", v);
  select();
  PIGEIR("CAL PAR SENS", v);
  EXPECT_EQ(v, 2);
  PIGEIR("ANALYSIS TYPE", v);
  EXPECT_EQ(v, 1);
  PIGEIR("CONDITIONAL", v);
  EXPECT_EQ(v, 0);
  PIGEIR("GLOBAL EVENT", v);
  EXPECT_EQ(v, 0);
  double undef = 0.0;
  EXPECT_TRUE(RSDVAL("GET", "UNDEFI", undef));
  EXPECT_TRUE(ISUNDF(undef));
  // One copy of every key: each save starts with an empty table.
  const ResultValueTables t = resultValueTables();
  std::vector<std::string> keys = t.integerKeys;
  std::ranges::sort(keys);
  EXPECT_EQ(std::ranges::adjacent_find(keys), keys.end());
  EXPECT_EQ(t.integers.size(), 213U + 2U + 15U + 10U);
  EXPECT_EQ(t.doubles.size(), 106U);
}

TEST_F(ResultHeaderTest, ResultHeaderCpuSecondsRoundHalvesAwayFromZero) {
  for (const auto& [cpu, stored] : {std::pair{2.5F, 3}, std::pair{3.5F, 4}, std::pair{0.49F, 0}}) {
    ASSERT_EQ(run(), 0);
    int status = -1;
    RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
    ASSERT_EQ(status, 0);
    RSHEAD("STORE", "PROB", cpu, 0, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_EQ(ints("CPU time used"), std::vector<int>{stored}) << cpu;
  }
}

TEST_F(ResultHeaderTest, ResultHeaderWithoutObjectNameIsRefusedAndLeavesNoHeader) {
  ASSERT_EQ(run(), 0);
  DACHTC("XCOMP NAME", " ");
  int status = -1;
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  clearMessages();
  RSHEAD("STORE", "PROB", 1.0F, 0, false, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("Cannot store results from calculation in database"));
  std::string key(6, ' ');
  PIFIRI(RUNNING_RESULT, "COMMON", 0, "", 0, 0, 0, key);
  ASSERT_NE(key, "      ");
  EXPECT_EQ(PIGEAL("TXT", key, "Analysis Type"), 0);
  EXPECT_EQ(PIGEAL("TXT", key, "Variable Name"), 0);
}

TEST_F(ResultHeaderTest, ResultHeaderSensitivityImportanceAndDeterministicLists) {
  // Every parameter chosen for sensitivity: the two normals' means and
  // standard deviations.
  DACHIC("CAL PAR SENS", 3);
  ASSERT_EQ(run(), 0) << flatMessages();
  const int nsens = GTNSEN();
  ASSERT_EQ(nsens, 4);
  // Both parameters of X and Y numbered for sensitivity as the method set-up
  // numbers them: X 1 and 2, Y 3 and 4.
  int number = 0;
  for (const char* name : {"X", "Y"}) {
    const int v = modelchecks::variableNamed(name);
    int p = 0;
    ASSERT_TRUE(IVEC(2, p, "TEST 1"));
    IW(p) = ++number;
    IW(p + 1) = ++number;
    VDW(v, VARDSC::PASSIGN) = p;
  }
  int status = -1;
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  RSHEAD("STORE", "DETERM", 1.0F, nsens, true, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(ints("Sensitivity"), std::vector<int>{1});
  EXPECT_EQ(texts("Sens Var Name", 12), (std::vector<std::string>{"X", "X", "Y", "Y"}));
  EXPECT_EQ(texts("Sens Var Type", 12), (std::vector<std::string>{"Normal", "Normal", "Normal", "Normal"}));
  std::vector<double> values(4);
  int n = 0;
  DAGEDA(resultListKey(partKey("COMMON"), "Sens Param Value"), 1, n, values, status);
  EXPECT_EQ(values, (std::vector<double>{1.0, 0.5, 2.0, 1.0}));
  // Importance: the function variable has no V coordinate; X and Y one each.
  EXPECT_EQ(ints("Importance Groups"), (std::vector<int>{-1, 0, 0}));
  EXPECT_EQ(texts("Importance", 12), (std::vector<std::string>{"X", "Y"}));
  // A deterministic run on an event: its compound events and single events.
  EXPECT_EQ(texts("EveVar", 12), std::vector<std::string>{"EVENT"});
  EXPECT_EQ(texts("Compoun Event Type", 12), std::vector<std::string>{"Single"});
  EXPECT_EQ(ints("NSEve"), std::vector<int>{1});
  EXPECT_EQ(ints("NCSEve"), std::vector<int>{0});
  // A probability run stores none of the deterministic lists.
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  RSHEAD("STORE", "PROB", 1.0F, 0, false, status);
  EXPECT_TRUE(texts("EveVar", 12).empty());
  EXPECT_TRUE(ints("Sensitivity").empty());
  EXPECT_TRUE(ints("Importance Groups").empty());
}

TEST_F(ResultHeaderTest, ResultHeaderParameterStudyLists) {
  int st = 0;
  DACHIC("CAL PAR STUD", 1);
  DACHIC("PST TYP ACT", 1);
  DACHTC("PST VAR NAME", "X");
  DACHIC("PST PAR NUM", 1);
  DACHIC("PST NUM VAL", 3);
  const std::vector<double> values = {0.5, 1.0, 1.5};
  DAPUDA("PARAMETER STUDY", values, 1, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(run(), 0) << flatMessages();
  EXPECT_EQ(passes_, 3);
  EXPECT_EQ(texts("Param Study Name", 28), std::vector<std::string>{"Mean of X"});
  EXPECT_EQ(ints("Param Study Type"), std::vector<int>{1});
  EXPECT_EQ(ints("Param Study Numb"), std::vector<int>{3});
  EXPECT_EQ(ints("Param Study Sens"), std::vector<int>{0});
  std::vector<double> back(3);
  int n = 0;
  DAGEDA(resultListKey(partKey("COMMON"), "Param Study Value"), 1, n, back, st);
  EXPECT_EQ(back, values);
  EXPECT_EQ(PIGEAL("TXT", partKey("COMMON"), "Para2 Study Name"), 0);
}

TEST_F(ResultHeaderTest, ResultHeaderCoordinateNamesOfAFunctionOfThreeCoordinates) {
  modeltest::makeFunction("Fvec3", 3, 2);
  const std::vector<std::string> args = {"X", "Y"};
  const std::vector<int> coords = {-1, -1};
  const std::vector<double> numbers = {0.0, 0.0};
  int status = -1;
  PICRFV("G", "A function of three coordinates", "Fvec3", 3, args, coords, numbers, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const int g = rec("G");
  DRINIT("DIST", g, 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  RSHEAD("STORE", "DETERM", 1.0F, 0, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // The plug-in names coordinates by number.
  EXPECT_EQ(texts("FunCooG", 12), (std::vector<std::string>{"1", "2", "3"}));
  // A deterministic run of a variable: no events.
  EXPECT_EQ(texts("EveVar", 12), std::vector<std::string>{"VARIABLE"});
  EXPECT_TRUE(ints("NSEve").empty());
}

TEST_F(ResultHeaderTest, ResultHeaderStoresNothingWithStoringOff) {
  int status = -1;
  STIOPT("STORES", 0);
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), status), -1);
}

TEST_F(ResultHeaderTest, ResultHeaderTypeTextsOfTheKinds) {
  ASSERT_EQ(run(), 0);
  const int x = modelchecks::variableNamed("X");
  const int f = modelchecks::variableNamed("F");
  std::string t(12, 'x');
  RSCONA(x, 0, t);
  EXPECT_EQ(t, pdFixed("Normal", 12));
  RSCONA(f, 0, t);
  EXPECT_EQ(t, pdFixed("StandIn", 12));
  // Other kinds by the descriptor word.
  const struct {
    int kind, sub;
    const char* text;
  } cases[] = {{VARKIND::CONSTANT, 0, "Constant"},
               {VARKIND::GENERATED, 0, "GeneratedDis"},
               {VARKIND::PROBABILITY, 2, "Log-Probab"},
               {VARKIND::PROBABILITY, 3, "Rel-Index"},
               {VARKIND::TIME, 0, "Time"},
               {VARKIND::GZ_DOT, 0, "(G+Z)-dot"},
               {VARKIND::RELIND, 0, "Rel-Index"},
               {VARKIND::GD_PROBABILITY, 0, "Auxil-FVarGD"},
               {7, 0, "unchanged"},
               {VARKIND::PROBABILITY, 9, "unchanged"}};
  for (const auto& c : cases) {
    VDW(x, VARDSC::KIND) = c.kind;
    VDW(x, VARDSC::SUB) = c.sub;
    std::string text = pdFixed("unchanged", 14);
    RSCONA(x, 0, text);
    EXPECT_EQ(text, pdFixed(c.text, 14)) << c.kind;
  }
}

TEST_F(ResultHeaderTest, ResultHeaderStoredRunRestoredEqualsTheSavedOne) {
  ASSERT_EQ(run(), 0) << flatMessages();
  // The state when the run stored its result: that of the driver, whose
  // pass's arrays the dispatcher has given back since.
  const RunState stored = captureRun();
  scrambleRun();
  select();
  int status = -1;
  DRPBLK("TO COMP", status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_TRUE(captureRun() == stored);
  EXPECT_EQ(GTIOPT("CALMTD"), 1);
  // Restarted through the dispatcher: the driver sees the stored model.
  scrambleRun();
  select();
  passes_ = 0;
  EXPECT_EQ(run("CONTINUE"), 0) << flatMessages();
  EXPECT_TRUE(said("Restarting Probability Analysis of: E")) << flatMessages();
  EXPECT_EQ(passes_, 1);
  EXPECT_EQ(GTVINV(modelchecks::variableNamed("X"), 1), 1.0);
  EXPECT_EQ(GTVINV(modelchecks::variableNamed("Y"), 2), 1.0);
}

TEST_F(ResultHeaderTest, ResultHeaderNoSelectedResultCannotBeContinued) {
  DACHTC("RESULT NAME", " ");
  int status = 0;
  DRPBLK("TO COMP", status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("There is no selected result"));
}

TEST_F(ResultHeaderTest, ResultHeaderDamagedStoredRunsAreRefused) {
  ASSERT_EQ(run(), 0) << flatMessages();
  const int used = WkCaps().IFIVEC - 1;
  const int pvarde = Anptrb().PVARDE;
  const struct {
    const char* key;
    int value;
    const char* what;
  } cases[] = {
      {"NVAR", 1000000, "number of variables"},
      {"NVAR", -1, "number of variables"},
      {"PVARDE", used, "variable descriptors"},
      {"PVARDE", -3, "variable descriptors"},
      {"IFIVEC", IWORK_SIZE + 2, "first free integer position"},
      {"IFIVEC", used + 5, "first free integer position"},  // beyond the stored integers
      {"NSEVEN", 1000000, "number of single events"},
      {"PSEVEN", 0, "single events"},
      {"PVASQT", used + 1, "system sequence"},
      {"PSTLDE", 29, "length of the study label"},
      {"GBPRRS", used + 1, "run flag"},
      {"NCTXSY", 2, "system contexts"},
      {"TMALL", 100000, "number of cut sets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(run(), 0);
    damageKeyedValue(c.key, c.value);
    select();
    clearMessages();
    int status = 0;
    DRPBLK("TO COMP", status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(said("The selected result cannot be continued:")) << flatMessages();
    EXPECT_TRUE(said(c.what)) << flatMessages();
    // Nothing goes on with the damaged words.
    EXPECT_EQ(Anptrb().NVAR, 0);
  }
  // Damaged work-area contents: a descriptor's predecessor list out of the
  // area, and a variable number beyond the model in it.
  for (const auto& [word, value, what] : {std::tuple{VARDSC::PPRED, used + 10, "predecessors of a variable"},
                                          std::tuple{VARDSC::NPRED, 1000, "number of predecessors"},
                                          std::tuple{VARDSC::NAMEPOS, CWORK_SIZE, "name of a variable"}}) {
    SCOPED_TRACE(what);
    ASSERT_EQ(run(), 0);
    ModelField ivec{"RESULT.IVEC"};
    std::vector<int> iv = pdGetIntArray(ivec, resultRecord());
    iv[static_cast<std::size_t>(pvarde + word - 2)] = value;
    pdPutIntArray(ivec, resultRecord(), iv);
    select();
    clearMessages();
    int status = 0;
    DRPBLK("TO COMP", status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(said(what)) << flatMessages();
  }
}

TEST_F(ResultHeaderTest, ResultHeaderMissingKeyEndsTheRestoreAtThatWord) {
  ASSERT_EQ(run(), 0);
  ModelField keys{"RESULT.IVL.KEY"};
  std::vector<std::string> k = pdGetTextArray(keys, resultRecord(), 6);
  std::ranges::replace(k, pdFixed("PCSSEQ", 6), pdFixed("XXXXXX", 6));
  pdPutTextArray(keys, resultRecord(), k, 6);
  select();
  scrambleRun();
  clearMessages();
  int status = 0;
  DRPBLK("TO COMP", status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("RSIVAL: Cannot find integer value: PCSSEQ")) << flatMessages();
  // The words before it are restored, those after it keep their values.
  EXPECT_NE(Anptrb().NCSEVT, 0);
  EXPECT_EQ(Anptrb().NSEVEN, 0);
}

TEST_F(ResultHeaderTest, ResultHeaderContinueOfADamagedResultStopsTheRun) {
  ASSERT_EQ(run(), 0);
  damageKeyedValue("NZ", -4);
  select();
  passes_ = 0;
  EXPECT_EQ(run("CONTINUE"), 1);
  EXPECT_EQ(passes_, 0);
  EXPECT_TRUE(said("The selected result cannot be continued:"));
  EXPECT_TRUE(said("Analysis of E aborted"));
}

}  // namespace
}  // namespace kestra
