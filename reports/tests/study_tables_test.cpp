// The tables over the cases of a parameter study (the study results table,
// the importance factors collected over the cases and their overflow) and
// the sample tables of a distribution simulation, on stored results made
// for the purpose. Fractiles are checked against numpy.quantile(x, p,
// method='weibull') and probabilities against scipy.stats.norm, both run
// once and pasted below.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/simulation/sample_tables.hpp"
#include "reports/study_table.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/main_result_items.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "results/result_values.hpp"
#include "results/study_values.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {
namespace studytables {

constexpr const char* kResult = "STUDYTAB";

// Fixture for every test here. SetUp leaves an almost empty result as the current one. A test then
// calls madeBy and study or the put helpers to store just the lists it needs, runs a table
// routine, and looks either at the arrays returned or at the lines that printed gives back.
class StudyTablesTest : public reporttest::ReportTest {
 protected:
  // The result is made before its name is set as "RESULT NAME". The routines called without a
  // name, such as RPPSTB and RPSAM1, depend on that setting to find their data.
  void SetUp() override {
    reporttest::ReportTest::SetUp();
    modeltest::makeResult(kResult);
    DACHTC("RESULT NAME", kResult);
    common_ = modeltest::makeResultPart(kResult, "COMMON");
  }

  static void madeBy(int type, int method) {
    modeltest::setResultValues({{"ANATYP", type}, {"CALMTD", method}});
  }

  // A study of FIRST (and SECOND) values.
  void study(const std::vector<double>& first, const std::vector<double>& second = {}) {
    // With both lists filled the study has one case per pair of values, so 3 first and 2 second
    // values make 6 cases. With the second list empty the number of cases is the length of the
    // first.
    modeltest::putStudyLists(common_, first, second);
  }

  // The printed lines (carriage control and trailing blanks dropped, blank
  // lines kept out) of what PRINT writes.
  template <class Print>
  std::vector<std::string> printed(const std::string& file, Print print) {
    // The file is opened at width 79 before PRINT runs and read back afterwards. The width decides
    // how many columns fit on a line, so the expected blocks below hold only for 79.
    const auto path = useFile(0, 79, std::filesystem::current_path(), file);
    print();
    std::vector<std::string> body;
    for (std::string line : linesOf(path)) {
      // Dropping the first character moves every column one to the left, so positions found in
      // these lines can be compared with each other but not with columns in the file.
      if (!line.empty()) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      // With blank lines gone, neighbours in the body need not be neighbours in the file. The test
      // with six coordinates steps from one line to the next and counts on this.
      if (!line.empty()) body.push_back(line);
    }
    return body;
  }

  // Key of the COMMON part, under which the tests store the study lists and the lists of names. It
  // is set anew in SetUp for each test.
  std::string common_;
};

// The lines that head a block's columns ("Value ..." followed by the names).
std::vector<std::string> columnHeads(const std::vector<std::string>& body) {
  std::vector<std::string> heads;
  for (const std::string& line : body) {
    std::istringstream in(line);
    std::string first;
    in >> first;
    // A colon marks a caption line, which may begin with the same word, so such lines are not
    // counted as column heads.
    if ((first == "Value" || first == "Value1") && line.find(':') == std::string::npos) heads.push_back(line);
  }
  return heads;
}

// Splitting at blanks makes the checks independent of column widths, but a cell with a blank
// inside counts as several words: "< Sample" gives "<" and "Sample".
std::vector<std::string> lineWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Seven names with one study parameter need two blocks, 5 + 2 columns. The test checks the heads
// of both, the number format picked for each name, and the text printed for a value whose flag is
// 0.
TEST_F(StudyTablesTest, StudyTableSplitsOneParameterIntoBlocksOfFiveColumns) {
  madeBy(1, 6);
  study({1.0, 2.0, 3.0});
  const std::vector<std::string> names = {"Beta-FORM", "CoV-Prob", "Log10P",     "Skewness",
                                          "Mean",      "Kurtosis", "Probability"};
  const int n = static_cast<int>(names.size());
  std::vector<double> values(static_cast<std::size_t>(3 * n), 0.0);
  std::vector<int> flags(values.size(), 1);
  for (int k = 0; k < 3; ++k) {
    // Values lie case by case, with all names of a case together, so name j of case k (both from
    // 0) is at k * n + j. The flags use the same index: 1 * 7 + 6 = 13 is the Probability of case
    // 2.
    values[static_cast<std::size_t>(k * n + 0)] = 2.326348;
    values[static_cast<std::size_t>(k * n + 1)] = 0.1234;
    values[static_cast<std::size_t>(k * n + 2)] = -4.0;
    values[static_cast<std::size_t>(k * n + 3)] = 0.5;
    values[static_cast<std::size_t>(k * n + 4)] = 1234.5;
    values[static_cast<std::size_t>(k * n + 5)] = 3.0;
    values[static_cast<std::size_t>(k * n + 6)] = 1e-4;
  }
  flags[static_cast<std::size_t>(1 * n + 6)] = 0;  // case 2 without probability
  // Starting from -1 means that a 0 afterwards must have been set by the routine. The other tests
  // start their status the same way.
  int status = -1;
  const auto body = printed("one", [&] { RPPSTB("Main", " ", 3, names, values, flags, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  const auto heads = columnHeads(body);
  ASSERT_EQ(heads.size(), 2u) << ::testing::PrintToString(body);
  EXPECT_EQ(lineWords(heads[0]),
            (std::vector<std::string>{"Value", "Beta-FORM", "CoV-Prob", "Log10P", "Skewness", "Mean"}));
  EXPECT_EQ(lineWords(heads[1]), (std::vector<std::string>{"Value", "Kurtosis", "Probability"}));
  // The second block is placed like the first, full one.
  EXPECT_EQ(heads[0].find("Value"), heads[1].find("Value"));
  // Cells chosen by the name: CoV 8.3, Beta and Log 9.4, Skew and Kurt 9.3,
  // others in the exponent form.
  const auto row = std::find_if(body.begin(), body.end(), [](const std::string& l) {
    // True for a row that begins with the study value 2. A line without that text gives npos on
    // the left, which cannot equal the right side because printed keeps no blank lines.
    return l.find("2.00000E+00") == l.find_first_not_of(' ');
  });
  ASSERT_NE(row, body.end());
  // The first match is the row in the first block. The stored 2.326348 is cut to four decimals as
  // 2.3263, 0.1234 to three as 0.123, and the Mean 1234.5 takes the exponent form.
  EXPECT_EQ(lineWords(*row),
            (std::vector<std::string>{"2.00000E+00", "2.3263", "0.123", "-4.0000", "0.500", "1.23450E+03"}));
  std::vector<std::string> second;
  // Each block repeats the study value at the start of its rows. This loop overwrites its result
  // on every match, so it ends with the row of the last block, where Kurtosis and the flagged
  // Probability stand.
  for (const std::string& l : body)
    if (l.find("2.00000E+00") == l.find_first_not_of(' ')) second = lineWords(l);
  EXPECT_EQ(second, (std::vector<std::string>{"2.00000E+00", "3.000", "Undefined"}));
  EXPECT_NE(
      std::find(body.begin(), body.end(), centredLine("Parameter study  :  Mean of R", 79).substr(0, 54)),
      body.end() + 1);
}

// The second parameter takes a column of its own, which leaves four for names, so six names split
// into 4 + 2.
TEST_F(StudyTablesTest, StudyTableOfTwoParametersTakesFourColumnsAndCyclesTheFirstFastest) {
  madeBy(1, 1);
  study({1.0, 2.0, 3.0}, {10.0, 20.0});
  const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
  // Six cases, from 3 first and 2 second values, times six names. One value everywhere is enough,
  // as the test looks at the order of the rows and not at the cells.
  std::vector<double> values(6 * 6, 45.67);
  std::vector<int> flags(values.size(), 1);
  int status = -1;
  const auto body = printed("two", [&] { RPPSTB("Imp", " ", 6, names, values, flags, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  const auto heads = columnHeads(body);
  ASSERT_EQ(heads.size(), 2u) << ::testing::PrintToString(body);
  EXPECT_EQ(lineWords(heads[0]), (std::vector<std::string>{"Value1", "Value2", "A", "B", "C", "D"}));
  EXPECT_EQ(lineWords(heads[1]), (std::vector<std::string>{"Value1", "Value2", "E", "F"}));
  std::vector<std::vector<std::string>> rows;
  for (const std::string& l : body) {
    const auto w = lineWords(l);
    // Keeps the rows of the first block only: two study values and four cells make six words,
    // while a row of the second block has four. The head line also has six words, but its third is
    // "A".
    if (w.size() == 6 && w[2] == "45.7") rows.push_back(w);
  }
  ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(body);
  // The first parameter runs through 1, 2, 3 while the second stays at 10, and then again with the
  // second at 20.
  const char* order[6][2] = {{"1.00000E+00", "1.00000E+01"}, {"2.00000E+00", "1.00000E+01"},
                             {"3.00000E+00", "1.00000E+01"}, {"1.00000E+00", "2.00000E+01"},
                             {"2.00000E+00", "2.00000E+01"}, {"3.00000E+00", "2.00000E+01"}};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_EQ(rows[k][0], order[k][0]) << k;
    EXPECT_EQ(rows[k][1], order[k][1]) << k;
  }
  // A number of cases that is not the result's is refused.
  RPPSTB("Imp", " ", 5, names, values, flags, status);
  EXPECT_EQ(status, 1);
}

// 600 cases with 9 names need 5400 entries, more than the 5000 there are. 5000 / 600 leaves room
// for 8 whole names, which is the number the message must give.
TEST_F(StudyTablesTest, ImportanceOverSixHundredCasesAllowsAtMostEightOfNine) {
  madeBy(1, 1);
  std::vector<double> values(600);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i + 1);
  study(values);
  modeltest::putTextList(common_, "Importance", {"R", "S"}, 12);
  const std::vector<std::string> names = {"R", "S", "A", "B", "C", "D", "E", "F", "G"};
  std::vector<double> table(5000);
  std::vector<int> flags(5000);
  int cases = 0;
  int status = -1;
  // Messages from the setup are cleared first, so what said finds below must come from this call.
  clearMessages();
  PIRSIF(kResult, names, cases, table, flags, status);
  EXPECT_EQ(status, 1);
  // The number of cases is returned even though the call fails with status 1.
  EXPECT_EQ(cases, 600);
  EXPECT_TRUE(said("Overflow in internal buffer.")) << flatMessages();
  EXPECT_TRUE(said("With this parameter study, select at most 8 values for print")) << flatMessages();
}

// Three names over three cases fill nine entries, case by case in the order of the names asked
// for. That order differs from the stored one, "s" must match the stored "S" despite its case, and
// "X" is not stored at all.
TEST_F(StudyTablesTest, ImportanceFactorsAreCollectedPerCaseAndVariable) {
  madeBy(1, 1);
  study({1.0, 2.0, 3.0});
  modeltest::putTextList(common_, "Importance", {"R", "S"}, 12);
  // A FORM result of one event keeps its values in the cut-set parts.
  modeltest::putIntList(common_, "FORM/SORM union", {0});
  // The id field is blank and 15 wide before the call, and the text that comes back is trimmed
  // before it is compared or used.
  std::string id(15, ' ');
  PIGEMT("ID", 0, 0, id);
  // An ASSERT, because the parts below are stored under this id. With another id the routine would
  // look elsewhere and the later checks would say nothing.
  ASSERT_EQ(trimBlanks(id), "FORM/SORM CUT");
  // Cases 1 and 3 stored; case 2 has no part.
  for (int k : {1, 3}) {
    const std::string part = modeltest::makeResultPart(kResult, trimBlanks(id), 2, "", 1, 0, k);
    // Importances stand in the order R, S: 10 and 90 for case 1, 30 and 70 for case 3.
    modeltest::putDblList(part, "Importance", {10.0 * k, 100.0 - 10.0 * k});
  }
  const std::vector<std::string> names = {"s", "X", "R"};
  std::vector<double> table(9, -1.0);
  // Filled with -1, which the expected flags do not contain, so the zeros for "X" and for the
  // whole of case 2 must have been written by the routine.
  std::vector<int> flags(9, -1);
  int cases = 0, status = -1;
  PIRSIF(kResult, names, cases, table, flags, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cases, 3);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 0, 0, 0, 1, 0, 1}));
  // Entry 0 is "s" of case 1, hence the 90 of S, and entry 2 is its R with 10. Case 3 starts at
  // entry 6.
  EXPECT_EQ(table[0], 90.0);
  EXPECT_EQ(table[2], 10.0);
  EXPECT_EQ(table[6], 70.0);
  EXPECT_EQ(table[8], 30.0);
}

// "F-b" names the second coordinate of F, so element 2 of each list is read. Results lie case by
// case with three keys each, which puts the Mean of case 2 at index 3.
TEST_F(StudyTablesTest, MainResultsOfOneCoordinateReadThatElement) {
  madeBy(3, 6);
  study({1.0, 2.0});
  modeltest::putTextList(common_, "Object Name", {"F"}, 80);
  modeltest::putTextList(common_, "FunCooF", {"a", "b"}, 12);
  for (int k : {1, 2}) {
    const std::string part = modeltest::makeResultPart(kResult, "MCS DIST", 2, "", 0, 0, k);
    modeltest::putIntList(part, "Number of Coord", {2});
    // Each list has one element per coordinate, a first and b second. For case 2 the Mean is 2 for
    // a and 20 for b.
    modeltest::putDblList(part, "Mean", {1.0 * k, 10.0 * k});
    modeltest::putDblList(part, "Standard Dev", {0.5, 4.0});
  }
  const std::vector<std::string> keys = {"Mean", "Standard-Dev", "Nothing"};
  const std::vector<std::string> lists = {"Mean", "Standard Dev", ""};
  std::vector<double> values(6);
  std::vector<int> flags(6);
  int cases = 0, status = -1;
  PIRSCV(kResult, "F-b", keys, lists, cases, values, flags, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(cases, 2);
  // The third key has flag 0 in both cases, and this alone does not make the call fail.
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(values[0], 10.0);
  EXPECT_EQ(values[1], 4.0);
  EXPECT_EQ(values[3], 20.0);
  // A name of no coordinate reads the first element.
  PIRSCV(kResult, "F-z", keys, lists, cases, values, flags, status);
  EXPECT_EQ(values[3], 2.0);
  EXPECT_EQ(values[4], 0.5);
}

// ---- Sample tables ----------------------------------------------------

// Nine sorted simulations with two equal neighbours.
const std::vector<double> kSorted = {1.0, 1.5, 2.5, 2.5, 4.0, 4.2, 5.0, 7.5, 9.0};

// Adds a distribution result of nine sorted samples to the study fixture. With n = 9 the plotting
// positions h / (n + 1) are the tenths 0.1 to 0.9, which keeps the expected numbers easy to work
// out by hand.
class SampleTablesTest : public StudyTablesTest {
 protected:
  void SetUp() override {
    StudyTablesTest::SetUp();
    madeBy(3, 6);
    modeltest::putTextList(common_, "Object Name", {"F"}, 80);
    part_ = modeltest::makeResultPart(kResult, "MCS DIST", 2);
    modeltest::putIntList(part_, "Number of Sim", {9});
    modeltest::putDblList(part_, "Sorted Simulations", kSorted);
  }
  // Key of the distribution part. Tests with several coordinates use it to replace the sample list
  // and to add their own counts.
  std::string part_;
};

// The row whose text holds MARK (the Distr or Fractile cell); empty when none.
std::vector<std::string> rowWith(const std::vector<std::string>& body, const std::string& mark) {
  // The first matching line wins and caption lines, those with a colon, are passed over. A mark
  // must therefore be specific enough to hit its own row first.
  for (const std::string& l : body)
    if (l.find(mark) != std::string::npos && l.find(':') == std::string::npos) return lineWords(l);
  return {};
}

// Gives a probability in the form of the table cells, so it can serve both as a mark for rowWith
// and as an expected word.
std::string fixed6(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", p);
  return text;
}

// Traced for p = 0.15: 10 p = 1.5 lies half-way between x1 = 1 and x2 = 1.5, so the fractile is
// 1.25 and the density 0.1 / 0.5 = 0.2. At p = 0.3 the interval from x3 to x4 has no length, and
// at 0.9 there is no x10, so both densities are undefined.
TEST_F(SampleTablesTest, LowResolutionFractilesFollowTheWeibullPlottingPositions) {
  int status = -1;
  const auto body = printed("low", [&] { RPSAM1(0, 0, {}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // numpy.quantile(x, p, method='weibull'); the density 1/(n + 1)/(x(h+1) -
  // x(h)) of the interval of h = floor(10 p).
  struct Row {
    double p;
    double fractile;
    double density;  // 0: undefined
  };
  const Row rows[] = {
      {0.15, 1.25, 0.2},    {0.2, 1.5, 0.1},        {0.25, 2.0, 0.1}, {0.3, 2.4999999999999996, 0.0},
      {0.5, 4.0, 0.5},      {0.6, 4.2, 0.125},      {0.7, 5.0, 0.04}, {0.75, 6.25, 0.04},
      {0.8, 7.5, 1.0 / 15}, {0.85, 8.25, 1.0 / 15}, {0.9, 9.0, 0.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.p);
    // Both cells are needed to pick the row: 0.250000 alone also occurs as the complement of 0.75.
    const auto w = rowWith(body, fixed6(r.p) + " " + fixed6(1.0 - r.p));
    ASSERT_GE(w.size(), 4u) << ::testing::PrintToString(body);
    EXPECT_NEAR(std::stod(w[0]), r.fractile, 1e-9);
    EXPECT_EQ(w[2], fixed6(1.0 - r.p));
    if (r.density == 0.0)
      EXPECT_EQ(w[3], "Undefined");
    else
      EXPECT_NEAR(std::stod(w[3]), r.density, 1e-9);
  }
  const auto row = [&](double p) { return rowWith(body, fixed6(p) + " " + fixed6(1.0 - p)); };
  // These lie below 1 / 10, the position of the smallest sample, so no fractile can be given. The
  // next loop does the same above 9 / 10. "< Sample" makes two words, hence five in the row.
  for (double p : {0.001, 0.01, 0.05})
    EXPECT_EQ(row(p), (std::vector<std::string>{"<", "Sample", fixed6(p), fixed6(1 - p), "Undefined"})) << p;
  for (double p : {0.95, 0.99, 0.999})
    EXPECT_EQ(row(p), (std::vector<std::string>{">", "Sample", fixed6(p), fixed6(1 - p), "Undefined"})) << p;
  // 0.1 gives x1 again and 0.4 x4 = x3: equal to the row before, left out.
  EXPECT_TRUE(row(0.1).empty());
  EXPECT_TRUE(row(0.4).empty());
}

// Covers the three negative choices of the second argument: -1 takes probabilities, -2 takes
// values, and -3 lists every sample. Cells are in exponent form here, so the marks are too.
TEST_F(SampleTablesTest, GivenProbabilitiesValuesAndAllSamples) {
  int status = -1;
  // Fractiles at given probabilities; 0 and 1 are left out, n/(n + 1) gives
  // the largest value.
  const std::vector<double> probabilities = {0.0, 0.25, 0.9, 1.0, 0.05};
  auto body = printed("fractiles", [&] { RPSAM1(0, -1, probabilities, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // 0.25 * 10 = 2.5 lies half-way between x2 = 1.5 and x3 = 2.5, which gives 2.0.
  EXPECT_NEAR(std::stod(rowWith(body, "2.500000000E-01")[0]), 2.0, 1e-12);
  EXPECT_NEAR(std::stod(rowWith(body, "9.000000000E-01")[0]), 9.0, 1e-12);
  EXPECT_EQ(rowWith(body, "5.000000000E-02")[0], "<");
  EXPECT_TRUE(rowWith(body, "0.000000000E+00").empty());

  // Probabilities at given values: the plotting positions interpolated.
  const std::vector<double> points = {0.5, 1.0, 3.0, 6.0, 9.0, 10.0};
  body = printed("probabilities", [&] { RPSAM1(0, -2, points, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  struct Expect {
    const char* x;
    double p;
  };
  // 3.0 lies a third of the way from x4 = 2.5 to x5 = 4.0, so p is 0.4 + 0.1 / 3. The lower end is
  // the position of the second of the two equal samples. 6.0 gives 0.74 in the same way.
  for (const Expect& e : {Expect{"1.000000000E+00", 0.1}, Expect{"3.000000000E+00", 0.4 + 0.5 / 1.5 / 10},
                          Expect{"6.000000000E+00", 0.7 + 1.0 / 2.5 / 10}, Expect{"9.000000000E+00", 0.9}}) {
    const auto w = rowWith(body, e.x);
    ASSERT_EQ(w.size(), 3u) << e.x << ::testing::PrintToString(body);
    EXPECT_NEAR(std::stod(w[1]), e.p, 1e-9) << e.x;
    EXPECT_NEAR(std::stod(w[2]), 1.0 - e.p, 1e-9) << e.x;
  }
  // Outside the samples one word stands in place of both probabilities, so the row has two words
  // instead of three.
  EXPECT_EQ(rowWith(body, "5.000000000E-01"), (std::vector<std::string>{"5.000000000E-01", "Frac<Sample"}));
  EXPECT_EQ(rowWith(body, "1.000000000E+01"), (std::vector<std::string>{"1.000000000E+01", "Frac>Sample"}));

  // Every sample at its plotting position, a repeated value once; the last
  // at n/(n + 1) is the largest value itself.
  body = printed("all", [&] { RPSAM1(0, -3, {}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  std::vector<double> fractiles;
  for (const std::string& l : body) {
    const auto w = lineWords(l);
    // The positions 0.1 to 0.9 all print with E-01, which tells sample rows from heads and other
    // lines of four words.
    if (w.size() == 4 && w[1].find("E-01") != std::string::npos) fractiles.push_back(std::stod(w[0]));
  }
  const std::vector<double> expected = {1.0, 1.5, 2.5, 4.0, 4.2, 5.0, 7.5, 9.0};
  ASSERT_EQ(fractiles.size(), expected.size()) << ::testing::PrintToString(body);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(fractiles[i], expected[i], 1e-12) << i;
}

TEST_F(SampleTablesTest, HighResolutionRowsAtStandardNormalValues) {
  int status = -1;
  const auto body = printed("high", [&] { RPSAM1(0, 5, {}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // scipy.stats.norm.cdf and .sf at -4, -2, 0, 2, 4.
  struct Row {
    const char* distr;
    const char* compl_;
    const char* fractile;
  };
  const Row rows[] = {{"3.167124183E-05", "9.999683288E-01", "<"},
                      {"2.275013195E-02", "9.772498681E-01", "<"},
                      {"5.000000000E-01", "5.000000000E-01", "4.000000000E+00"},
                      {"9.772498681E-01", "2.275013195E-02", ">"},
                      {"9.999683288E-01", "3.167124183E-05", ">"}};
  for (const Row& r : rows) {
    // The same two numbers occur in mirrored rows, so the pair in this order is what identifies
    // one row.
    const std::string line = r.distr + std::string("  ") + r.compl_;
    const auto it = std::find_if(body.begin(), body.end(),
                                 [&](const std::string& l) { return l.find(line) != std::string::npos; });
    ASSERT_NE(it, body.end()) << r.distr << ::testing::PrintToString(body);
    EXPECT_EQ(lineWords(*it)[0], r.fractile);
  }
}

// The expected positions are k / 6, from the five records, although the "Number of Sim" of 9 from
// SetUp is still stored in the part.
TEST_F(SampleTablesTest, SeveralCoordinatesReadAllRecordsForProbabilities) {
  // Two coordinates interleaved over five records: a = 1..5, b = 10..50.
  modeltest::putTextList(common_, "FunCooF", {"a", "b"}, 12);
  modeltest::putIntList(part_, "Number of Cond Sim", {5});
  modeltest::putIntList(part_, "Number of Coord", {2});
  // The nine samples from SetUp are deleted before the interleaved list is stored under the same
  // name.
  DADELDA(resultListKey(part_, "Sorted Simulations"));
  modeltest::putDblList(part_, "Sorted Simulations", {1, 10, 2, 20, 3, 30, 4, 40, 5, 50});
  const std::vector<std::string> chosen = {"F-b", "F-a"};
  int status = -1;
  auto body = printed("multi", [&] { RPSAMN(0, chosen, -2, std::vector<double>{25.0, 5.0, 50.0}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // The first chosen coordinate, b: 25 lies half-way between records 2 and 3.
  auto w = rowWith(body, "2.500000000E+01");
  ASSERT_EQ(w.size(), 3u) << ::testing::PrintToString(body);
  EXPECT_NEAR(std::stod(w[1]), 2.5 / 6, 1e-6);
  EXPECT_EQ(rowWith(body, "5.000000000E+00")[1], "Frac<Sample");
  EXPECT_NEAR(std::stod(rowWith(body, "5.000000000E+01")[1]), 5.0 / 6, 1e-6);
  // Fractiles of both coordinates on one line at W = 79.
  body = printed("multif", [&] { RPSAMN(0, chosen, -1, std::vector<double>{0.5}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  w = rowWith(body, "0.500000");
  ASSERT_EQ(w.size(), 3u) << ::testing::PrintToString(body);
  // 0.5 * 6 = 3 picks the third record, b = 30 and a = 3. Columns follow the order in which the
  // coordinates were chosen, not the stored one.
  EXPECT_NEAR(std::stod(w[1]), 30.0, 1e-12);
  EXPECT_NEAR(std::stod(w[2]), 3.0, 1e-12);
}

TEST_F(SampleTablesTest, SixCoordinatesTakeTwoRecordLinesOfFourAtWidth79) {
  // Coordinate c of record k holds 10 c + k, over three records.
  const std::vector<std::string> coordinates = {"c1", "c2", "c3", "c4", "c5", "c6"};
  modeltest::putTextList(common_, "FunCooF", coordinates, 12);
  modeltest::putIntList(part_, "Number of Cond Sim", {3});
  modeltest::putIntList(part_, "Number of Coord", {6});
  std::vector<double> records;
  // The record is the outer loop, so all six coordinates of a record stand together: 11, 21, ...
  // 61, then 12, 22 and so on.
  for (int k = 1; k <= 3; ++k)
    for (int c = 1; c <= 6; ++c) records.push_back(10.0 * c + k);
  DADELDA(resultListKey(part_, "Sorted Simulations"));
  modeltest::putDblList(part_, "Sorted Simulations", records);
  std::vector<std::string> chosen;
  for (const std::string& c : coordinates) chosen.push_back("F-" + c);
  int status = -1;
  const auto body = printed("six", [&] { RPSAMN(0, chosen, -1, std::vector<double>{0.5}, status); });
  EXPECT_EQ(status, 0) << flatMessages();
  // p = 0.5 is the second record: 12, 22, ... on the line of "Distr", 52 and
  // 62 on the line after it.
  const auto first = std::find_if(
      body.begin(), body.end(), [](const std::string& l) { return l.find("0.500000") != std::string::npos; });
  ASSERT_NE(first, body.end()) << ::testing::PrintToString(body);
  EXPECT_EQ(lineWords(*first), (std::vector<std::string>{"0.500000", "1.200000000E+01", "2.200000000E+01",
                                                         "3.200000000E+01", "4.200000000E+01"}));
  ASSERT_NE(first + 1, body.end());
  EXPECT_EQ(lineWords(*(first + 1)), (std::vector<std::string>{"5.200000000E+01", "6.200000000E+01"}));
  // Line 2's coordinates stand under fields 2 and 3 of line 1.
  EXPECT_EQ((first + 1)->find("5.2"), first->find("1.2"));
}

// A missing count is an error with status 1, while a stored count of 0 is a valid result: status 0
// and a line saying so.
TEST_F(SampleTablesTest, MissingListsAndNoSimulations) {
  int status = -1;
  DADELIA(resultListKey(part_, "Number of Sim"));
  RPSAM1(0, 0, {}, status);
  EXPECT_EQ(status, 1);
  modeltest::putIntList(part_, "Number of Sim", {0});
  const auto body = printed("none", [&] { RPSAM1(0, 0, {}, status); });
  EXPECT_EQ(status, 0);
  EXPECT_NE(std::find_if(body.begin(), body.end(),
                         [](const std::string& l) {
                           return l.find("No simulations has been done") != std::string::npos;
                         }),
            body.end());
}

}  // namespace studytables
}  // namespace
}  // namespace kestra
