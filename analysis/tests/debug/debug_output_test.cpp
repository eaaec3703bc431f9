// Debug lines, vectors and matrices into the results history of a model and
// onto the screen, with layouts worked out by hand; the debug level of the
// analysis contexts.
#include "analysis/debug/debug_output.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "results/results.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class DebugOutputTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    std::string none(79, ' ');
    PIHIST("CLEAR", none);
    STIOPT("STORES", 1);
    STIOPT("DBGSCR", 0);
    clearMessages();
  }

  // The results history, without trailing blanks.
  static std::vector<std::string> history() { return modeltest::historyLines(); }
};

TEST_F(DebugOutputTest, LineGoesToTheHistoryCutTo79AndTheTextIsBlanked) {
  std::string text = "Iteration 1" + std::string(100, 'x') + "   ";
  const std::size_t size = text.size();
  DBGLIN(text);
  EXPECT_EQ(text, std::string(size, ' '));
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0], ("Iteration 1" + std::string(100, 'x')).substr(0, 79));
  EXPECT_TRUE(lines().empty());  // DBGSCR 0: not on the screen
}

TEST_F(DebugOutputTest, ScreenReceivesTheWholeLineOnlyWithTheHistory) {
  STIOPT("DBGSCR", 1);
  std::string text = "Beta = " + std::string(90, '7');
  DBGLIN(text);
  EXPECT_THAT(lines(), ElementsAre("Beta = " + std::string(90, '7')));
  EXPECT_THAT(history(), ElementsAre(("Beta = " + std::string(90, '7')).substr(0, 79)));
  // Nothing anywhere while STORES is 0, and the text is still blanked.
  STIOPT("STORES", 0);
  clearMessages();
  text = "hidden";
  DBGLIN(text);
  EXPECT_EQ(text, "      ");
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(DebugOutputTest, VectorInTwoFieldsPerRow) {
  const double x[] = {1.5, 99.0, -2.25, 99.0, 1.0e-3};
  DBGVEC(2, "Gradient", 3, x, 2, 79);
  EXPECT_THAT(history(), ElementsAre("Gradient", "", "     I          VALUE              I          VALUE",
                                     "     1   1.500000000000000D+00     2  -2.250000000000000D+00",
                                     "     3   1.000000000000000D-03"));
}

TEST_F(DebugOutputTest, VectorKindsAndEmptyVector) {
  const double x[] = {0.5, -12.25};
  DBGVEC(3, "U", 2, x, 1, 79);
  DBGVEC(1, "Z", 2, x, 1, 79);
  DBGVEC(1, "None", 0, {}, 1, 79);
  EXPECT_THAT(history(), ElementsAreArray(std::vector<std::string>{
                             "U", "", "     I    VALUE      I    VALUE", "     1    0.5000     2  -12.2500",
                             "Z", "", "     I    VALUE        I    VALUE",
                             "     1   5.000D-01     2  -1.225D+01", "None", "", "", ""}));
}

TEST_F(DebugOutputTest, MatrixOfSixColumnsIsOneBlockOfSevenTwo) {
  // A 2 x 7 matrix with leading dimension 3, element (i, j) = 10 i + j.
  std::vector<double> a(3 * 7, -1.0);
  for (int j = 1; j <= 7; ++j)
    for (int i = 1; i <= 2; ++i) a[static_cast<std::size_t>(i - 1 + 3 * (j - 1))] = 10.0 * i + j;
  MATPRT(1, "Matrix", 3, 2, 6, a, 79);
  std::vector<std::string> one = {"",
                                  "Matrix",
                                  "           1          2          3          4          5          6",
                                  "     1  1.100D+01  1.200D+01  1.300D+01  1.400D+01  1.500D+01  1.600D+01",
                                  "     2  2.100D+01  2.200D+01  2.300D+01  2.400D+01  2.500D+01  2.600D+01",
                                  ""};
  EXPECT_THAT(history(), ElementsAreArray(one));
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  MATPRT(1, "Matrix", 3, 2, 7, a, 79);
  std::vector<std::string> two = one;
  two.insert(two.end(), {"           7", "     1  1.700D+01", "     2  2.700D+01", ""});
  EXPECT_THAT(history(), ElementsAreArray(two));
}

TEST_F(DebugOutputTest, MatrixKindsAndNoColumns) {
  const double a[] = {1.0, -0.5, 2.0, 0.25};
  MATPRT(3, "Fixed", 2, 2, 2, a, 79);
  MATPRT(2, "Long", 2, 1, 2, a, 79);
  MATPRT(1, "Empty", 2, 2, 0, a, 79);
  EXPECT_THAT(history(),
              ElementsAreArray(std::vector<std::string>{
                  "", "Fixed", "          1        2", "     1   1.0000   2.0000", "     2  -0.5000   0.2500",
                  "", "", "Long", "             1                      2",
                  "     1  1.000000000000000D+00  2.000000000000000D+00", "", "", "Empty"}));
}

TEST_F(DebugOutputTest, WideLinesHoldAtMostWhatALineOf132Holds) {
  // A width beyond 132 characters would ask for more columns than a line holds;
  // the screen shows the whole line, the history its first 79 characters.
  STIOPT("DBGSCR", 1);
  const std::vector<double> a(20, 1.0);
  MATPRT(1, "Wide", 1, 1, 20, a, 400);
  std::string head(6, ' ');
  for (int j = 1; j <= 11; ++j) head += std::string(j < 10 ? 5 : 4, ' ') + std::to_string(j) + "     ";
  ASSERT_EQ(lines().size(), 8u);  // blank, title, then two blocks of head, row, blank
  EXPECT_EQ(lines()[2], head.substr(0, head.find_last_not_of(' ') + 1));
  EXPECT_EQ(lines()[2].size(), 122u);
  for (const std::string& line : history()) EXPECT_LE(line.size(), 79u);
  STIOPT("DBGSCR", 0);
  // A width below one column still prints one column per block.
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  MATPRT(3, "Narrow", 1, 1, 2, a, 4);
  EXPECT_THAT(history(), ElementsAre("", "Narrow", "          1", "     1   1.0000", "", "          2",
                                     "     1   1.0000", ""));
}

TEST_F(DebugOutputTest, DebugLevelOfTheContexts) {
  STIOPT("DEBUGP", 3);
  STIOPT("GBDBGP", 4);
  STIOPT("SYDBGP", 6);
  STIOPT("GDDBGP", 7);
  AnptrbReset();
  EXPECT_EQ(GTCXDB(1), 4);
  EXPECT_EQ(GTCXDB(2), 3);  // no global event: DEBUGP
  Anptrb().NCTXGB = 1;
  EXPECT_EQ(GTCXDB(2), 6);  // nested analysis: SYDBGP
  EXPECT_EQ(GTCXDB(3), 0);
  EXPECT_EQ(GTCXDB(4), 7);
  EXPECT_EQ(GTCXDB(0), 0);
  AnptrbReset();
}

}  // namespace
}  // namespace kestra
