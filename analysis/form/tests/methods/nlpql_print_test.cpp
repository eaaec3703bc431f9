// The NLPQL progress print: iteration lines, the header once per search, the
// summary and the silent levels, with layouts worked out by hand from the
// column rules.
#include "analysis/form/methods/nlpql_print.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/form/tests/methods/method_problems.hpp"

namespace kestra {
namespace {
namespace nlpprinttest {

// Calls NLPPRT directly with invented search figures and compares the results history with exact
// text, so a shifted column fails. The level selects iteration rows, the summary or silence; the
// header flag, passed by reference, carries from call to call whether the column titles are still
// due.
class NlpqlPrintTest : public methodtest::MethodDriverTest {};

// NACT counts the true flags, so it prints 1 here, not the constraint count 2.
const bool kOneOfTwo[2] = {true, false};

TEST_F(NlpqlPrintTest, NlpqlPrintIterationLinesAndHeaderOnce) {
  for (int level : {2, 3, 6}) {
    SCOPED_TRACE(level);
    // The history accumulates, so without this the second level would be compared with six lines
    // instead of three.
    clearHistory();
    bool header = true;
    NLPPRT(level, header, 7, 2.7735009811, 1.2345e-5, 0.0, 2, kOneOfTwo, 3, 4);
    EXPECT_FALSE(header);
    NLPPRT(level, header, 8, 12.5, 3.0e-12, 2.5e-3, 2, kOneOfTwo, 3, 4);
    EXPECT_FALSE(header);
    const std::vector<std::string> expected = {"   ITER       NACT      BETDSP       KTO           CNSV",
                                               "     7         1        2.7735   1.2345E-05    0.0000E+00",
                                               "     8         1       12.5000   3.0000E-12    2.5000E-03"};
    EXPECT_EQ(history(), expected);
  }
}

// These levels are not the debug option's values: 4 is silent here, while GBDBGP at 4 prints rows.
TEST_F(NlpqlPrintTest, NlpqlPrintSilentLevelsKeepTheHeaderFlag) {
  for (int level : {-1, 0, 4, 5, 7}) {
    SCOPED_TRACE(level);
    clearHistory();
    bool header = true;
    NLPPRT(level, header, 7, 2.0, 1.0, 1.0, 2, kOneOfTwo, 3, 4);
    EXPECT_TRUE(header);
    EXPECT_TRUE(history().empty());
  }
}

TEST_F(NlpqlPrintTest, NlpqlPrintWideIterationCountAndNoActiveFlag) {
  const bool none[3] = {false, false, false};
  bool header = false;
  // 1000 overflows the three-character iteration field, and 123456.7890 needs eleven characters
  // where ten are available.
  NLPPRT(2, header, 1000, 123456.78901, -1.5, 1.0e100, 3, none, 0, 0);
  ASSERT_EQ(history().size(), 1u);
  // Too wide for F10.4: asterisks; a three-digit exponent drops the E.
  EXPECT_EQ(history()[0], "   ***         0    **********  -1.5000E+00    1.0000+100");
}

TEST_F(NlpqlPrintTest, NlpqlPrintSummary) {
  bool header = true;
  NLPPRT(1, header, 12, 2.77, 4.25e-11, 0.0, 2, kOneOfTwo, 15, 13);
  // The summary writes no column titles, so the flag stays set.
  EXPECT_TRUE(header);
  const std::vector<std::string> expected = {"     Final convergence analyis",
                                             "     Number of iterations            :            12",
                                             "     Number of active constraints    :             1",
                                             "     Kuhn Tucker at optimal point    :    4.2500E-11",
                                             "     Sum of constraint violations    :    0.0000E+00",
                                             "     Number of function calls        :            15",
                                             "     Number of gradient calls        :            13"};
  EXPECT_EQ(history(), expected);
}

}  // namespace nlpprinttest
}  // namespace
}  // namespace kestra
