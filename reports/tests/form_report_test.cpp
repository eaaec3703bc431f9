// The FORM/SORM report of a real run: R - S with R ~ N(200, 20) and
// S ~ N(150, 10) run by FORM through the engine and printed to a file,
// against the layout worked out by tools/gen_form_report.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/form_sorm_report.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "reports/tests/report_fixture.hpp"

namespace kestra {
namespace {
namespace formreport {

#include "reports/tests/form_report_reference.inc"

// Prints reports of real FORM runs to a file and compares the lines read back with the included
// reference tables. Each test runs a model, opens a print file under its own name, calls RPFOSO
// and reads the file through linesOf, which closes it first. Lines must match exactly, except in
// rows with a searched field, where one number may differ slightly. One test replaces stored lists
// by made-up ones to get a large matrix, and another checks only which sections a selection word
// prints.
class FormReportTest : public reporttest::ReportTest {
 protected:
  // LINE equals WANT but for the 16-character x-space field from column AT,
  // which holds a value of the design-point search and is compared as a
  // number.
  static void expectSearched(const std::string& line, const std::string& want, int at) {
    // AT counts columns from 1: for AT = 20 the text before offset 19 and from offset 35 on must
    // match exactly, and only the 16 characters between are read as a number.
    const std::size_t a = static_cast<std::size_t>(at - 1);
    // Fatal, because substr throws when it starts beyond the end of a line that is too short.
    ASSERT_GE(line.size(), a + 16) << line;
    EXPECT_EQ(line.substr(0, a), want.substr(0, a));
    EXPECT_EQ(line.substr(a + 16), want.substr(a + 16));
    EXPECT_NEAR(std::stod(line.substr(a, 16)), std::stod(want.substr(a, 16)), 1e-6) << line;
  }
};

TEST_F(FormReportTest, FormReportOfRMinusSPrintsTheClosedForms) {
  runRMinusS();
  const auto file = useFile(0, 79, std::filesystem::current_path(), "rs");
  // Starts at -1 so that a call that never sets the status fails the check.
  int status = -1;
  RPFOSO("All", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> body = reportBody(linesOf(file));
  const std::vector<std::string> expected(std::begin(kFormReportLines), std::end(kFormReportLines));
  // Must stop the test on a mismatch: the loop indexes both vectors with the same i.
  ASSERT_EQ(body.size(), expected.size()) << ::testing::PrintToString(body);
  for (std::size_t i = 0; i < body.size(); ++i) {
    SCOPED_TRACE(i);
    // The searched entries are line indexes from 0 into the body, so a line added to or taken from
    // the reference above them shifts them all.
    if (std::find(std::begin(kFormReportSearched), std::end(kFormReportSearched), static_cast<int>(i)) ==
        std::end(kFormReportSearched))
      EXPECT_EQ(body[i], expected[i]);
    else
      expectSearched(body[i], expected[i], kFormReportSearchedColumn);
  }
}

TEST_F(FormReportTest, FormReportLinearisationPointWithVSpace) {
  runRMinusS();
  DACHIC("RES PRI VSPACE", 1);
  const auto file = useFile(0, 79, std::filesystem::current_path(), "vspace");
  int status = -1;
  RPFOSO("All", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> body = reportBody(linesOf(file));
  const auto heading = std::find(body.begin(), body.end(), kVspaceTableLines[0]);
  ASSERT_NE(heading, body.end()) << ::testing::PrintToString(body);
  // Four lines are read from the heading on; with fewer, heading[3] would lie past the end of the
  // body.
  ASSERT_GE(body.end() - heading, 4);
  EXPECT_EQ(heading[1], kVspaceTableLines[1]);
  expectSearched(heading[2], kVspaceTableLines[2], kVspaceSearchedColumn);
  expectSearched(heading[3], kVspaceTableLines[3], kVspaceSearchedColumn);
}

TEST_F(FormReportTest, FormReportOfAUnionOfTwoIntersections) {
  runUnionOfIntersections();
  const auto file = useFile(0, 79, std::filesystem::current_path(), "union");
  int status = -1;
  RPFOSO("Sum", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> body = reportBody(linesOf(file));
  const std::vector<std::string> expected(std::begin(kUnionReportLines), std::end(kUnionReportLines));
  EXPECT_EQ(body, expected);
}

TEST_F(FormReportTest, FormReportOfAConditionalEvent) {
  makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
  makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
  makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  // A has the reliability index 50 / sqrt(20² + 10²) = 2.236 and C, X > 2 for a standard normal X,
  // the index 2. The two events have no variable in common.
  singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
  singleEvent("C", "2-x", {"x"}, {"X"});
  ASSERT_EQ(run("K", compoundEvent("CONDITIONED", "K", {"A", "C"}), 4), 0) << flatMessages();
  const auto file = useFile(0, 79, std::filesystem::current_path(), "conditional");
  int status = -1;
  RPFOSO("Sum", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> expected(std::begin(kConditionalReportLines),
                                          std::end(kConditionalReportLines));
  EXPECT_EQ(reportBody(linesOf(file)), expected);
}

TEST_F(FormReportTest, FormReportIntersectionMatrixOfFourteenSubevents) {
  // The union's lists as a union of 14 subevents would store them; only the
  // matrix is looked at.
  runUnionOfIntersections();
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  std::string key(6, ' ');
  // The lists are found under the key of the union part, so this lookup has to follow the run that
  // stored it.
  PIFIRI(name, "FORM/SORM UNION", 2, "", 0, 0, 0, key);
  std::vector<int> cuts;
  std::vector<double> matrix;
  for (int i = 1; i <= 14; ++i) {
    cuts.push_back(10 * i);
    // The lower triangle goes in row by row, diagonal included: 14 * 15 / 2 = 105 values. Each
    // value tells its place: row 12, column 3 is 0.012 + 0.00003 = 0.01203, the 69th value (66 in
    // the rows above, plus 3). A swapped or shifted element therefore shows in the printed rows.
    for (int j = 1; j <= i; ++j) matrix.push_back(i / 1000.0 + j / 100000.0);
  }
  int st = 0;
  // The run left lists sized for two subevents, so both are deleted before the longer ones are
  // stored. The other lists of the union stay as the run wrote them.
  DADELIA(resultListKey(key, "Cut numbers"));
  DAPUIA(resultListKey(key, "Cut numbers"), cuts, 1, st);
  DADELDA(resultListKey(key, "Cut matrix"));
  DAPUDA(resultListKey(key, "Cut matrix"), matrix, 1, st);
  ASSERT_EQ(st, 0);
  const auto file = useFile(0, 79, std::filesystem::current_path(), "union14");
  int status = -1;
  RPFOSO("Sum", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<std::string> body = reportBody(linesOf(file));
  // The rows after the matrix's headings and rule, up to the first subevent.
  auto first = std::find_if(body.begin(), body.end(),
                            [](const std::string& l) { return l.find("Subi") != std::string::npos; });
  ASSERT_NE(first, body.end());
  first += 2;
  // If no box border follows, last is the end of the body and the rows take in the rest of the
  // report, which the comparison below then shows.
  const auto last = std::find_if(first, body.end(),
                                 [](const std::string& l) { return l.find("+--") != std::string::npos; });
  // Each new page repeats the column headings and their rule.
  std::vector<std::string> rows;
  // The second condition drops empty lines as well as rules, since both hold nothing but blanks
  // and dashes; a matrix row stays because of its digits.
  std::copy_if(first, last, std::back_inserter(rows), [](const std::string& l) {
    return l.find("Subi") == std::string::npos && l.find_first_not_of(" -") != std::string::npos;
  });
  const std::vector<std::string> expected(std::begin(kUnion14MatrixRows), std::end(kUnion14MatrixRows));
  EXPECT_EQ(rows, expected);
}

TEST_F(FormReportTest, FormReportSelectionWords) {
  runRMinusS();
  struct Case {
    const char* word;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  };
  // The absent texts matter as much as the present ones: a word that printed the whole report
  // would pass the first check alone. The search is case-sensitive, so "IMPORTANCE FACTORS" and
  // "Importance factors" are two different texts.
  const Case cases[] = {
      {"Sum",
       {"SUMMARY TABLE", "Analysis method  : FORM", "FORM Probability:"},
       {"Importance factors", "Parametric sensitivity", "Linearization point"}},
      {"Imp",
       {"IMPORTANCE FACTORS", "Analysis method  : FORM", "Importance factors"},
       {"FORM Probability:", "Parametric sensitivity", "Linearization point"}},
      {"Sen",
       {"PARAMETRIC SENSITIVITY", "Parametric sensitivity result for Beta", "NOMENCLATURE"},
       {"FORM Probability:", "Importance factors", "Linearization point"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const auto file = useFile(0, 79, std::filesystem::current_path(), c.word);
    int status = -1;
    RPFOSO(c.word, 0, status);
    ASSERT_EQ(status, 0) << flatMessages();
    std::string report;
    // Takes the whole file, not just the part from the first box on, so an absent text may not
    // appear anywhere in it.
    for (const std::string& line : linesOf(file)) report += line + "\n";
    for (const char* text : c.present)
      EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
    for (const char* text : c.absent)
      EXPECT_EQ(report.find(text), std::string::npos) << text << "\n" << report;
    int ignored = 0;
    // Ends this word's device before the next round prepares another; the returned value is not
    // checked.
    PTCLOSEF(true, 0, ignored);
  }
}

}  // namespace formreport
}  // namespace
}  // namespace kestra
