// The text helpers of the reports: integers and numbers placed into columns,
// the print width, the undefined-value test and the quantity texts.
#include <gtest/gtest.h>

#include <string>

#include "database/settings/settings_scalar.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_values.hpp"

namespace kestra {
namespace {
namespace reporttext {

// Calls the text helpers directly on prefilled buffers, without running an analysis; where a
// wording depends on the current result, its type and method are put in place through RSIVAL.
// These values and the changed settings hold until the next change, so the order of calls within a
// test decides which wording is expected.
class ReportTextTest : public reporttest::ReportTest {
 protected:
  // The current result's analysis is TYPE by METHOD.
  static void analysis(int type, int method) {
    int v = 0;
    // Clearing has to come first: done after the puts, it would remove them.
    RSIVAL("CLEAR", "", v);
    RSIVAL("PUT", "ANATYP", type);
    RSIVAL("PUT", "CALMTD", method);
  }
  static std::string quantity(std::string_view kind, std::string_view key) {
    // Only blanks are trimmed, so a column that RPQTXT leaves unwritten keeps its # and fails the
    // comparison, even where the expected text is empty.
    std::string text(79, '#');
    RPQTXT(kind, key, text);
    EXPECT_EQ(text.size(), 79U);
    return std::string(trimBlanks(text));
  }
};

TEST_F(ReportTextTest, ReportTextIntegersAndNumbersInColumns) {
  struct Case {
    int from, to;
    const char* align;
    int value;
    const char* want;
  };
  // -123 needs four columns and gets three, hence the asterisks. Columns 4 to 9 are cut to the
  // five of the text, so 12 ends in column 5. A reversed range or an unknown alignment leaves
  // blanks.
  for (const Case c :
       {Case{1, 3, "L", -123, "***  "}, Case{1, 5, "C", 7, "  7  "}, Case{1, 5, "R", -42, "  -42"},
        Case{2, 4, "L", 0, " 0   "}, Case{4, 2, "L", 5, "     "}, Case{1, 5, "X", 5, "     "},
        Case{4, 9, "R", 12, "   12"}}) {
    std::string text(5, ' ');
    RPPTIN(text, c.from, c.to, c.align, c.value);
    EXPECT_EQ(text, c.want) << c.from << " " << c.to << " " << c.align << " " << c.value;
  }
  // At most 16 columns from the first, and never beyond the last.
  std::string line(80, '.');
  RPPTNR(line, 10, 40, "L", 2.5);
  EXPECT_EQ(line.substr(9, 16), "2.5             ");
  // Columns 10 to 40 would hold 31 characters, but writing stops after column 25, so offset 25
  // keeps its dot.
  EXPECT_EQ(line[25], '.');
  line.assign(80, '.');
  RPPTNR(line, 10, 20, "R", -1234.5);
  EXPECT_EQ(line.substr(9, 11), "    -1234.5");
  EXPECT_EQ(line[20], '.');
  EXPECT_TRUE(RSISUN(-738530410000.0));
  EXPECT_FALSE(RSISUN(-738530410000.5));
}

TEST_F(ReportTextTest, ReportTextPrintWidth) {
  struct Case {
    int destination, orientation, width;
  };
  // The second and third cases each change one setting of the first, which shows that the wide
  // line needs both.
  for (const Case c : {Case{2, 1, 131}, Case{2, 2, 79}, Case{1, 1, 79}}) {
    DACHIC("PRINT DESTIN", c.destination);
    DACHIC("PRINT ORIENT", c.orientation);
    int w = 0;
    RPPRWD(w);
    EXPECT_EQ(w, c.width) << c.destination << " " << c.orientation;
  }
}

TEST_F(ReportTextTest, ReportTextQuantities) {
  analysis(1, 1);
  EXPECT_EQ(quantity("Main", "beta-form"), "Reliability index (FORM)");
  EXPECT_EQ(quantity("Main", "COV-PROBABILITY"), "Coefficient of Variation of Probability");
  EXPECT_EQ(quantity("Imp", "ImpGroup-3"), "Importance factor for Group number 3");
  EXPECT_EQ(quantity("Imp", "Beam"), "Importance factor for Beam");
  EXPECT_EQ(quantity("Other", "BETA"), "");
  analysis(1, 6);
  EXPECT_EQ(quantity("Main", "COV-PROBABILITY"), "Coefficient of Variation of estimated Probability");
  analysis(3, 7);
  EXPECT_EQ(quantity("Main", "PROBABILITY"), "Estimated Probability");
  // The level fills four places: 95 gets two leading blanks, 97.5 none.
  DACHDC("RES CONF VAL", 95.0);
  EXPECT_EQ(quantity("Main", "CONF-LO-PROB"), "Lower   95% confidence bound for Probability");
  DACHDC("RES CONF VAL", 97.5);
  EXPECT_EQ(quantity("Main", "CONF-UP-PROB"), "Upper 97.5% confidence bound for Probability");
}

}  // namespace reporttext
}  // namespace
}  // namespace kestra
