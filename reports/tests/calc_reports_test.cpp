// The calculation, intermediate-results, discrete-process and deterministic
// reports printed to a file, against the layouts worked out by
// tools/gen_calc_reports.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/ui_hooks.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/starting_points.hpp"
#include "reports/analysis_settings_report.hpp"
#include "reports/calculation_report.hpp"
#include "reports/deterministic_report.hpp"
#include "reports/discrete_process_report.hpp"
#include "reports/history_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "results/results.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {
namespace calcreports {

#include "reports/tests/calc_reports_reference.inc"

// Checks printed reports by their text. Each test first runs an analysis so that a current result
// exists, then may add, replace or delete lists in it, prints a report and compares the lines with
// reference arrays or with stated properties. The fixture holds the shared steps: resultName and
// partKey find where the lists belong, printed captures a report, and from cuts off what precedes
// the part compared. The result store and the history are shared state outside the tests, so later
// steps see what earlier ones put there.
class CalcReportsTest : public reporttest::ReportTest {
 protected:
  static std::string resultName() {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    return std::string(trimBlanks(name));
  }
  static std::string partKey(std::string_view part, int object = 0) {
    // The key is six characters long; the random test relies on this length when it cuts the key
    // off a list name with substr(6).
    std::string key(6, ' ');
    PIFIRI(resultName(), part, 0, "", 0, 0, object, key);
    return key;
  }
  // The report's body from its first box on (blank lines and page headings
  // left out), printed by PRINT to a fresh file.
  template <typename F>
  std::vector<std::string> printed(const std::string& file, F print) {
    const auto path = useFile(0, 79, std::filesystem::current_path(), file);
    print();
    // The file is read only after PRINT has returned, so expectations on the status inside PRINT
    // are checked before those on the lines.
    return reportBody(linesOf(path));
  }
  // The lines of BODY from the first that equals FIRST on.
  static std::vector<std::string> from(const std::vector<std::string>& body, std::string_view first) {
    // Keeps everything up to the end of the body, so a comparison also fails on lines printed
    // after the expected ones. If FIRST is missing the result is empty, which fails against a
    // non-empty expectation.
    const auto at = std::find(body.begin(), body.end(), first);
    return std::vector<std::string>(at, body.end());
  }

  // The deterministic run of the union U of A: R - S < 0 and C: x - 1 < 0
  // (R ~ N(200, 20), S ~ N(150, 10), X standard normal) from the mean of the
  // events' starting points R = 230, S = 160 and X = 0.5.
  void runDeterministicUnion() {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
    singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
    singleEvent("C", "x-1", {"x"}, {"X"});
    const int u = compoundEvent("UNION", "U", {"A", "C"});
    start("A", {"R", "S"}, {230.0, 160.0});
    start("C", {"X"}, {0.5});
    // The setting is defined under a key filled up with blanks to 16 characters, and only then
    // given its value.
    std::string key = "DETEU";
    key.resize(16, ' ');
    int status = 0;
    DADFTC(key, "Starting Point", " ", status);
    DACHTC(key, "Starting Point");
    DACHTC("XCOMP NAME", "U");
    // Messages of the setup are dropped and status starts at -1, so a pass needs DRPRDI itself to
    // set 0, and a failure shows only the run's own messages.
    clearMessages();
    status = -1;
    DRPRDI("DETERM", "U", u, 2, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  static std::vector<int> resultIntsOf(std::string_view key, std::string_view name) {
    std::vector<int> v(1000);
    // n goes in as the room of 1000 and comes back as the count read. A list that cannot be read
    // gives an empty vector.
    int n = 1000;
    int status = 0;
    DAGEIA(resultListKey(key, name), 1, n, v, status);
    v.resize(status == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  void start(std::string_view event, std::vector<std::string> names, std::vector<double> values) {
    // One coordinate and one flag, both 1, for each name, so the three lists stay as long as each
    // other whatever names are given.
    const std::vector<int> coords(names.size(), 1);
    const std::vector<int> flags(names.size(), 1);
    int status = -1;
    PIASES(event, names, coords, flags, values, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
};

TEST_F(CalcReportsTest, DeterministicReportOfAUnionShowsItsEventsAndPoint) {
  runDeterministicUnion();
  const std::vector<std::string> body = printed("determ", [] {
    int status = -1;
    RPRDET("All", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  const std::vector<std::string> expected(std::begin(kDeterministicUnionLines),
                                          std::end(kDeterministicUnionLines));
  EXPECT_EQ(from(body, expected[0]), expected);
}

TEST_F(CalcReportsTest, DeterministicSummaryPrintsTheFirstCompoundEventOnly) {
  runDeterministicUnion();
  const std::vector<std::string> body = printed("determsum", [] {
    int status = -1;
    RPRDET("Sum", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  // Only the first six reference lines are expected. As from keeps the rest of the body, a seventh
  // line would fail the test.
  const std::vector<std::string> expected(std::begin(kDeterministicUnionLines),
                                          std::begin(kDeterministicUnionLines) + 6);
  EXPECT_EQ(from(body, expected[0]), expected);
}

TEST_F(CalcReportsTest, DeterministicSingleEventStates) {
  // A single event of relation 2 occurs at exactly 0; otherwise when its
  // value is negative. The point's lists are the run's, the values set.
  runDeterministicUnion();
  const std::string common = partKey("COMMON");
  const std::string part = partKey("DETERM");
  // With NCSEve at 0 the checks below look at the summary's last line, which has to name event A.
  modeltest::putIntList(common, "NCSEve", {0});
  struct Case {
    int relation;
    double value;
    const char* state;
  };
  // Relation 2 asks for equality, so -1 is False there although it is negative; relation 1 asks
  // for a value below 0, so 0 itself is False.
  const Case cases[] = {{2, 0.0, "True"}, {2, -1.0, "False"}, {1, -1.0, "True"}, {1, 0.0, "False"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    SCOPED_TRACE(c.value);
    // Both lists are replaced on each pass, so no case depends on the one before.
    modeltest::putIntList(common, "Single Event Type", {c.relation, c.relation});
    modeltest::putDblList(part, "EveVal", {c.value, 5.0, c.value});
    const std::vector<std::string> body = printed("states", [] {
      int status = -1;
      RPRDET("Sum", 0, 0, status);
      EXPECT_EQ(status, 0);
    });
    ASSERT_FALSE(body.empty());
    EXPECT_NE(body.back().find(" A "), std::string::npos) << body.back();
    // Takes the state from the right end: in a line of 60 characters ending in True the last
    // letter is at index 59, so the text starts at 59 + 1 - 4 = 56. A blank after the state would
    // be part of the text and fail the comparison.
    EXPECT_EQ(body.back().substr(body.back().find_last_not_of(' ') + 1 - std::string(c.state).size()),
              c.state);
  }
}

TEST_F(CalcReportsTest, DeterministicDamagedPointGivesAMessage) {
  runDeterministicUnion();
  const std::string part = partKey("DETERM");
  const std::string common = partKey("COMMON");
  // Counts beyond their lists, records that name no variable, positions
  // beyond the point and a dimension beyond the room.
  struct Case {
    std::vector<int> nvar;
    std::vector<int> varno;
    std::vector<int> zcoord;
    std::vector<int> dims;
    int status;
  };
  // The last case reads its first variable at positions beyond the point
  // (undefined values, at most 100 rows) before it meets a bad position.
  const Case cases[] = {{{100000}, {1, 2}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, -10},
                        {{2}, {-7, 99999}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, -10},
                        {{1}, {}, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, 0},
                        {{5}, {}, {-3, 0, 0, 7, 1000000}, {1, 1, 1, 1, 1000000}, -10}};
  // Read before the loop, which overwrites the list; the cases with an empty varno put these
  // records back.
  const std::vector<int> records = resultIntsOf(part, "VarNo");
  for (const Case& c : cases) {
    // All four lists are written on each pass, so a case does not inherit the damage of the one
    // before.
    modeltest::putIntList(part, "NVar", c.nvar);
    modeltest::putIntList(part, "VarNo", c.varno.empty() ? records : c.varno);
    modeltest::putIntList(common, "Z-space coord", c.zcoord);
    modeltest::putIntList(common, "Variable Dim", c.dims);
    clearMessages();
    int status = 0;
    printed("damaged", [&] { RPRDET("All", 0, 0, status); });
    EXPECT_EQ(status, c.status);
    // The message has to appear exactly when the expected status is not 0. The third case keeps
    // the stored records and in-range positions, and has to print without it.
    EXPECT_EQ(said("The stored result is damaged"), c.status != 0) << flatMessages();
  }
}

// A stored discrete-process result of N time points of the two-dimensional
// variable Q, with NSENS sensitivities (R's mean and the constant K): the
// lists as tools/gen_calc_reports.py describes them.
void storeDiscreteProcess(const std::string& result, const std::string& common, int n, int nsens) {
  // The random test puts this same value into its lists of doubles, so undefined entries turn up
  // there in places other than the ones chosen here.
  constexpr double kUndefined = -738530410000.0;
  const std::string part = modeltest::makeResultPart(result, "DPC DIST");
  const int d = 2;
  // One value for each time point and coordinate: n = 3 gives 6 entries, n = 250 gives 500.
  const int g = n * d;
  std::vector<double> times, mean, sd, skew, kurt;
  for (int i = 1; i <= n; ++i) times.push_back(0.5 * i);
  for (int p = 1; p <= g; ++p) {
    mean.push_back(1.5 * p);
    sd.push_back(0.25 * p);
    // Every fifth entry is undefined, so with n = 3 only entry 5 of the 6 is.
    skew.push_back(p % 5 != 0 ? 0.01 * p : kUndefined);
    kurt.push_back(3.0 + 0.001 * p);
  }
  modeltest::putIntList(part, "Number of Sim", {1000});
  modeltest::putIntList(part, "Top Variable", {1});
  modeltest::putTextList(common, "Variable Name", {"Q"}, 12);
  modeltest::putIntList(common, "Variable Dim", {d});
  modeltest::putDblList(part, "DPCTpt TIMPT", times);
  modeltest::putDblList(part, "Mean", mean);
  modeltest::putDblList(part, "Standard Dev", sd);
  modeltest::putDblList(part, "Skewness", skew);
  modeltest::putDblList(part, "Kurtosis", kurt);
  // With nsens 0 no sensitivity list is stored and NSENSI is left alone. The describing lists
  // below have two entries for names, types and values, which matches the 2 that callers pass
  // otherwise.
  if (nsens > 0) {
    const char* lists[] = {"Sens Mean", "Sens Standard Dev", "Sens Skewness", "Sens Kurtosis"};
    for (int k = 1; k <= 4; ++k) {
      std::vector<double> v;
      // Each number tells its list and place: k = 2 and p = 3 give -(2000 + 3) * 0.01 = -20.03.
      // With n = 3 and nsens = 2 each list has 12 entries.
      for (int p = 1; p <= nsens * g; ++p) v.push_back(-(k * 1000 + p) * 0.01);
      if (k == 2) v[0] = kUndefined;
      modeltest::putDblList(part, lists[k - 1], v);
    }
    modeltest::putIntList(part, "Sensitivity", {1});
    modeltest::putTextList(part, "Sens Var Name", {"R", "K"}, 12);
    modeltest::putTextList(part, "Sens Var Type", {"Normal", "Constant"}, 12);
    modeltest::putTextList(part, "Sens Var Param", {"Mean", " "}, 12);
    modeltest::putDblList(part, "Sens Param Value", {200.0, 2.5});
    modeltest::setResultValues({{"NSENSI", nsens}});
  }
}

TEST_F(CalcReportsTest, DiscreteProcessSummaryAndSensitivities) {
  // This run only supplies a stored result; the discrete-process part is then attached to it by
  // hand.
  runRMinusS();
  storeDiscreteProcess(resultName(), partKey("COMMON"), 3, 2);
  const std::vector<std::string> sum = printed("dpcsum", [] {
    int status = -1;
    RPRDPC("Sum", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  const std::vector<std::string> expectedSum(std::begin(kDpcSummaryLines), std::end(kDpcSummaryLines));
  EXPECT_EQ(from(sum, expectedSum[0]), expectedSum);
  const std::vector<std::string> sen = printed("dpcsen", [] {
    int status = -1;
    RPRDPC("Sen", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  const std::vector<std::string> expectedSen(std::begin(kDpcSensitivityLines),
                                             std::end(kDpcSensitivityLines));
  EXPECT_EQ(from(sen, expectedSen[0]), expectedSen);
}

TEST_F(CalcReportsTest, DiscreteProcessAllPrintsEveryTimePointInBlocks) {
  runRMinusS();
  storeDiscreteProcess(resultName(), partKey("COMMON"), 250, 0);
  const std::vector<std::string> all = printed("dpcall", [] {
    int status = -1;
    RPRDPC("All", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  // The rows of coordinate 2: those after its coordinate line, headings of
  // new pages left out.
  const auto second = std::find(all.begin(), all.end(), "Q             Coordinate     2");
  // The copy below starts at second + 1, which is no valid iterator if the line was not found, so
  // the test has to stop here.
  ASSERT_NE(second, all.end());
  std::vector<std::string> rows;
  // Drops headings, rules of dashes, blank lines and the nomenclature, so that the index in rows
  // is the number of the time point less 1.
  std::copy_if(second + 1, all.end(), std::back_inserter(rows), [](const std::string& l) {
    return l.find("Kurtosis") == std::string::npos && l.find_first_not_of(" -") != std::string::npos &&
           l.find("NOMENCLATURE") == std::string::npos;
  });
  ASSERT_GE(rows.size(), 250u);
  // Compares rows 1, 100, 101 and 250: both ends, and the pair around the hundredth row, where a
  // row lost or repeated between blocks would show.
  EXPECT_EQ(rows[0], kDpcBlockRows[0]);
  EXPECT_EQ(rows[99], kDpcBlockRows[1]);
  EXPECT_EQ(rows[100], kDpcBlockRows[2]);
  EXPECT_EQ(rows[249], kDpcBlockRows[3]);
}

TEST_F(CalcReportsTest, DiscreteProcessSummaryOfSeveralCasesIsOneTable) {
  // Three study cases of one summary: the title box once, each case's
  // coordinate lines and rows after it.
  runRMinusS();
  const std::string result = resultName();
  const std::string common = partKey("COMMON");
  storeDiscreteProcess(result, common, 3, 0);
  const std::vector<std::string> body = printed("dpccases", [] {
    // The three prints share one file and the same stored lists; only the counter differs, with 0
    // for the first case.
    for (int counter = 0; counter < 3; ++counter) {
      int status = -1;
      RPRDPC("Sum", 0, counter, status);
      EXPECT_EQ(status, 0);
    }
  });
  // A box has a top and a bottom edge, so 2 such lines mean one box; a box for each case would
  // give 6.
  EXPECT_EQ(std::count_if(body.begin(), body.end(),
                          [](const std::string& l) { return l.find("+--") != std::string::npos; }),
            2);
  const std::vector<std::string> one(std::begin(kDpcSummaryLines), std::end(kDpcSummaryLines));
  std::vector<std::string> expected;
  for (int c = 0; c < 3; ++c) expected.insert(expected.end(), one.begin(), one.end());
  EXPECT_EQ(from(body, expected[0]), expected);
}

TEST_F(CalcReportsTest, DiscreteProcessAndDeterministicDamagedAtRandom) {
  // Lists of fixed-seed random counts and values in place of the stored
  // ones: every word prints without a read beyond a list (the sanitizer
  // build checks it) and ends with status 0 or -10.
  runDeterministicUnion();
  const std::string result = resultName();
  const std::string common = partKey("COMMON");
  storeDiscreteProcess(result, common, 3, 2);
  const std::string dpc = partKey("DPC DIST");
  const std::string det = partKey("DETERM");
  static const char* const kFuzzInts[] = {
      "Number of Sim", "Top Variable",  "Variable Dim",  "Sensitivity", "NVar",   "VarNo",
      "TopVar",        "Z-space coord", "V-space coord", "NSEve",       "NCSEve", "Single Event Type"};
  static const char* const kFuzzDoubles[] = {
      "DPCTpt TIMPT", "Mean",          "Kurtosis",      "Sens Mean", "Sens Kurtosis",
      "EveVal",       "Z-space point", "V-space point", "TopVarVal", "Sens Param Value"};
  static const char* const kFuzzTexts[] = {"Variable Name", "Variable Type",      "Sens Var Name",
                                           "Sens Var Type", "Compoun Event Name", "Compoun Event Type",
                                           "EveVar"};
  // The fixed seed repeats the same damage on each run. The C++ standard fixes the engine's
  // numbers, and the plain remainder in pick keeps them equal between libraries, which the
  // standard distributions do not promise.
  std::mt19937 random(20261214);
  const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string keys[] = {common, dpc, det};
  // Damage adds up: a round changes one list of one part and nothing is restored, so late rounds
  // meet many bad lists together, and a failing round cannot be repeated without those before it.
  for (int round = 0; round < 60; ++round) {
    const std::string& key = keys[pick(3)];
    // At least a quarter of the rounds, on average, draw a count of 0. The list is then deleted
    // and not stored again, so missing lists are tried as well.
    const int count = pick(4) == 0 ? 0 : pick(30);
    switch (pick(3)) {
      case 0: {
        std::vector<int> v(static_cast<std::size_t>(count));
        // About one value in three lies anywhere from -1000000 to 1000000. The others lie from -2
        // to 5, close to usable counts and positions, so a report can get further before it meets
        // a bad one.
        for (int& x : v) x = pick(3) == 0 ? pick(2000001) - 1000000 : pick(8) - 2;
        const std::string list = resultListKey(key, kFuzzInts[pick(std::size(kFuzzInts))]);
        DADELIA(list);
        // substr(6) drops the part key from the front of the full list key, as putIntList takes
        // the key and the name apart.
        if (count > 0) modeltest::putIntList(key, list.substr(6), v);
        break;
      }
      case 1: {
        std::vector<double> v(static_cast<std::size_t>(count));
        // About one value in four is the undefined one; the others run from -370 to 370 in steps
        // of 0.37.
        for (double& x : v) x = pick(4) == 0 ? -738530410000.0 : (pick(2001) - 1000) * 0.37;
        const std::string list = resultListKey(key, kFuzzDoubles[pick(std::size(kFuzzDoubles))]);
        DADELDA(list);
        if (count > 0) modeltest::putDblList(key, list.substr(6), v);
        break;
      }
      default: {
        // The word is drawn once for the whole list, so its entries are all equal.
        std::vector<std::string> v(static_cast<std::size_t>(count), pick(2) == 0 ? "EVENT" : "Constant");
        const std::string list = resultListKey(key, kFuzzTexts[pick(std::size(kFuzzTexts))]);
        DADELTA(list);
        if (count > 0) modeltest::putTextList(key, list.substr(6), v, 12);
        break;
      }
    }
    for (const char* word : {"Sum", "All", "Sen"}) {
      SCOPED_TRACE(std::to_string(round) + " " + word);
      // 1 is not among the accepted values, so RPRDPC has to set a status itself.
      int status = 1;
      printed("fuzz", [&] {
        RPRDPC(word, 0, 0, status);
        EXPECT_TRUE(status == 0 || status == -10) << status;
        RPRDET(word, 0, 0, status);
        EXPECT_TRUE(status == 0 || status == -10) << status;
      });
    }
  }
}

TEST_F(CalcReportsTest, ReportsEndQuietlyWhenTheUserStopsAtAPageBreak) {
  // A screen of 12 lines whose pager answers "stop" at the first page
  // break: each report ends there with status 0 and prints no more.
  runDeterministicUnion();
  const std::string common = partKey("COMMON");
  storeDiscreteProcess(resultName(), common, 250, 0);
  // 45 settings rows, 40 history lines and 250 time points are each more than the 12 lines of the
  // screen, so these reports have to reach a page break.
  std::vector<std::string> a(45, "Method"), b(45, "Option"), c(45, "Value");
  modeltest::putTextList(common, "AnalysisSettings1", a, 23);
  modeltest::putTextList(common, "AnalysisSettings2", b, 23);
  modeltest::putTextList(common, "AnalysisSettings3", c, 30);
  std::string line;
  PIHIST("CLEAR", line);
  for (int i = 1; i <= 40; ++i) {
    line = "History line " + std::to_string(i);
    PIHIST("ADD", line);
  }
  std::vector<std::string> screen;
  int asked = 0;
  UiHooks ui;
  ui.printPager = [&asked] {
    ++asked;
    return 2;
  };
  setUiHooks(ui);
  AppHooks app;
  app.textWinLine = [&screen](std::string_view l) { screen.emplace_back(l); };
  setAppHooks(app);
  struct Case {
    const char* name;
    std::function<int()> print;
  };
  const Case cases[] = {{"calculation",
                         [] {
                           int table = 0;
                           int status = -1;
                           RPANST(table, status);
                           // RPRCAL goes on in the table that RPANST hands over, so it runs only
                           // after a status of 0.
                           if (status == 0) RPRCAL("HEAD", table, status);
                           return status;
                         }},
                        {"history",
                         [] {
                           int status = -1;
                           RPRHIS(status);
                           return status;
                         }},
                        {"discrete process",
                         [] {
                           int status = -1;
                           RPRDPC("All", 0, 0, status);
                           return status;
                         }},
                        {"deterministic", [] {
                           int status = -1;
                           RPRDET("All", 0, 0, status);
                           return status;
                         }}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int device = 0;
    int status = -1;
    // The device is defined and selected anew for each report, and the lines and the count are
    // cleared, so each report is judged on its own output.
    PTDEFDEV("SCREEN", 6, 1, device, status);
    PTDEVSIZ(device, 12, 79, status);
    PTSELDEV("SCREEN", device, status);
    PTDEVPRE();
    screen.clear();
    asked = 0;
    EXPECT_EQ(k.print(), 0) << flatMessages();
    // Exactly once: 0 would mean that the report never reached a page break, 2 that it went on
    // after the stop.
    EXPECT_EQ(asked, 1);
    EXPECT_LE(screen.size(), 12u);
  }
  // The hooks hold references to screen and asked, which are locals of this test, so they have to
  // be removed before those go out of scope.
  AppHooksReset();
  UiHooksReset();
  // The history is as it was.
  PIHIST("FIRST", line);
  EXPECT_EQ(trimBlanks(line), "History line 1");
}

TEST_F(CalcReportsTest, DiscreteProcessWithoutSimulations) {
  runRMinusS();
  const std::string part = modeltest::makeResultPart(resultName(), "DPC DIST");
  // The count of 0 is the only list put into this part, so the report has to end on its message
  // without needing the others.
  modeltest::putIntList(part, "Number of Sim", {0});
  const std::vector<std::string> body = printed("dpcnone", [] {
    int status = -1;
    RPRDPC("All", 0, 0, status);
    EXPECT_EQ(status, 0);
  });
  ASSERT_FALSE(body.empty());
  const std::string want = "No simulations has been done";
  // Centred in 79 columns: the text has 28 characters, so (79 - 28) / 2 = 25 blanks come before
  // it.
  EXPECT_EQ(body.back(), std::string((79 - want.size()) / 2, ' ') + want);
}

TEST_F(CalcReportsTest, CalculationReportPrintsTheStoredSettingsInBlocks) {
  runRMinusS();
  const std::string common = partKey("COMMON");
  std::vector<std::string> a, b, c;
  for (int r = 1; r <= 45; ++r) {
    a.push_back("Method " + std::to_string(r));
    b.push_back("Option " + std::to_string(r));
    c.push_back("Value " + std::to_string(r));
  }
  modeltest::putTextList(common, "AnalysisSettings1", a, 23);
  modeltest::putTextList(common, "AnalysisSettings2", b, 23);
  modeltest::putTextList(common, "AnalysisSettings3", c, 30);
  modeltest::putTextList(common, "Time and Date", {"12:00:00 14-DEC-2026"}, 80);
  modeltest::putIntList(common, "CPU time used", {0});
  const std::vector<std::string> body = printed("calc", [] {
    int table = 0;
    int status = -1;
    RPANST(table, status);
    ASSERT_EQ(status, 0);
    RPRCAL("HEAD", table, status);
    EXPECT_EQ(status, 0);
  });
  const std::vector<std::string> expected(std::begin(kCalculationLines), std::end(kCalculationLines));
  std::vector<std::string> rows;
  // Each new page repeats the headings.
  const std::vector<std::string> tail = from(body, expected[0]);
  // Keeps the first two lines, the headings, and drops their repeats, so the rows follow each
  // other as in the reference wherever the pages broke.
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (i < 2 || (tail[i] != expected[0] && tail[i] != expected[1])) rows.push_back(tail[i]);
  EXPECT_EQ(rows, expected);
}

TEST_F(CalcReportsTest, CalculationReportWithoutSettingsOrCpuTime) {
  runRMinusS();
  const std::string common = partKey("COMMON");
  for (const char* name : {"AnalysisSettings1", "AnalysisSettings2", "AnalysisSettings3"})
    DADELTA(resultListKey(common, name));
  DADELIA(resultListKey(common, "CPU time used"));
  modeltest::putTextList(common, "Time and Date", {"12:00:00 14-DEC-2026"}, 80);
  // Lives outside the lambda because it is checked after the print. RPANST has to return 0 first,
  // so the -1 expected below comes from RPRCAL.
  int status = 0;
  const std::vector<std::string> body = printed("calcempty", [&] {
    int table = 0;
    RPANST(table, status);
    ASSERT_EQ(status, 0);
    RPRCAL("HEAD", table, status);
  });
  // The time row ends the report; the missing CPU time is the store's -1.
  EXPECT_EQ(status, -1);
  ASSERT_FALSE(body.empty());
  // The last reference line but one is the time row. The body line before it has to be the second
  // heading line, so no settings row may stand between them.
  EXPECT_EQ(body.back(), kCalculationLines[std::size(kCalculationLines) - 2]);
  EXPECT_EQ(body.end()[-2], kCalculationLines[1]);
}

TEST_F(CalcReportsTest, HistoryReportCopiesTheStoredLines) {
  runRMinusS();
  std::string line;
  // Cleared first, so that the message for an empty history is due whatever was stored before.
  PIHIST("CLEAR", line);
  const std::vector<std::string> empty = printed("hisempty", [] {
    int status = -1;
    RPRHIS(status);
    EXPECT_EQ(status, 0);
  });
  ASSERT_FALSE(empty.empty());
  EXPECT_EQ(empty.back(), "No intermediate results stored for selected result");
  // Leading blanks and a line of the full 79 columns have to come through unchanged.
  const std::vector<std::string> stored = {"Iteration 1:  beta = 2.0", "  Iteration 2:  beta = 2.2",
                                           std::string(79, 'x')};
  // PIHIST can also write to its string, as it does for FIRST, so each constant line is copied
  // before it is handed over.
  for (std::string l : stored) PIHIST("ADD", l);
  // Twice: the second print reuses the definition of the first.
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<std::string> body = printed("history" + std::to_string(pass), [] {
      int status = -1;
      RPRHIS(status);
      EXPECT_EQ(status, 0);
    });
    // Makes sure that end() - 3 stays inside the vector; only the last three lines are compared,
    // as page headings or titles may stand before them.
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(body.end() - 3, body.end()), stored);
  }
}

}  // namespace calcreports
}  // namespace
}  // namespace kestra
