// Tests of the message keys of the distribution library's errors: numbers, names and parameter
// lines filled into the texts.
#include "distributions/distribution_errors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

using namespace kestra;
using kestra::testing_support::allLines;
using kestra::testing_support::issued;

namespace {

using ErrorsTest = kestra::testing_support::RegistryTest;

// Issues the message composed so far at the given severity and returns the issued lines. DISMSG
// and MSGFLDTXT only fill the pending text, so they must come first.
std::vector<std::string> issuedLines(int severity) {
  MSGUSE(severity);
  return allLines();
}

TEST_F(ErrorsTest, IllegalNumberKeysTakeTheNumberAndTheRoutine) {
  struct Case {
    const char* key;
    int number;
    const char* routine;
    const char* line;
  };
  // The number is right-aligned in eleven characters after the colon, sign included: nine blanks
  // before 99, eight before 151.
  const Case cases[] = {
      {"IllDistNum", 99, "DISDIM", "Illegal distribution number:         99 in DISDIM"},
      {"IllInpSeqNum", -4, "DISPAR", "Illegal input sequence number:         -4 in DISPAR"},
      {"IllParamNum", 151, "DISBPM", "Illegal parameter number:        151 in DISBPM"},
      {"IllConNum", 200, "DISTOC", "Illegal constraint number:        200 in DISTOC"},
      {"IllFuNum", 17, "DISFU", "Illegal function number:         17 in DISFU"},
      {"IllOpNum", 7, "DISOP", "Illegal operator number:          7 in DISOP"},
  };
  for (const Case& c : cases) {
    // Issued messages accumulate, so without clearing, the second case would compare its one line
    // with two.
    issued().clear();
    DISMSG(c.key, c.number, 0, 0.0, 0.0);
    // The routine name is a separate field, filled after DISMSG has chosen the text and before the
    // message is issued.
    MSGFLDTXT(c.routine);
    EXPECT_EQ(issuedLines(5), (std::vector<std::string>{c.line}));
    ASSERT_EQ(issued().size(), 1u);
    EXPECT_EQ(issued()[0].stars, 5);
  }
}

TEST_F(ErrorsTest, NameKeysTakeTheRegistryNameOfTheFirstInteger) {
  struct Case {
    const char* key;
    int number;
    const char* line;
  };
  // Names fill twelve characters: Weibull gets five blanks, Multi-Normal none, and a number
  // without a name gives twelve question marks.
  const Case cases[] = {
      {"CannotCalComPar", DISDST.Lognormal, "Lognormal   : Cannot calculate computation parameters"},
      {"CannotCalMEAN", DISDST.Weibull, "Cannot calculate mean of Weibull      distribution"},
      {"DistNot1Dim", DISDST.MultiNormal, "Multi-Normal distribution is not 1-dimensional"},
      {"DDINotImplem", DISDST.Oval, "DDI not implemented with Oval         distribution"},
      // A number without a registry name.
      {"CannotCalKURT", 95, "Cannot calculate kurtosis of ???????????? distribution"},
  };
  for (const Case& c : cases) {
    issued().clear();
    DISMSG(c.key, c.number);
    EXPECT_EQ(issuedLines(1), (std::vector<std::string>{c.line}));
  }
}

TEST_F(ErrorsTest, ParameterLinesTakeNameAndValue) {
  // Three calls before one issue: each adds its line to the same pending message, in call order.
  DISMSG("1Param", DISPRM.StandDev, 0, 0.0);
  DISMSG("MustBeGreaterThan", DISPRM.StandDev, 0, 0.0, 0.0);
  // The first integer selects the name, the first real is the parameter's value and the second the
  // limit it is held against. Values print with four digits, as 0.5000 and 1.000.
  DISMSG("CannotBeLessThan", DISPRM.Number, 0, 0.5, 1.0);
  const std::vector<std::string> lines = issuedLines(1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Stand-Dev   :   0.000");
  EXPECT_EQ(lines[1], "Stand-Dev   :   0.000     must be >   0.000");
  EXPECT_EQ(lines[2], "Number      :  0.5000     cannot be <   1.000");
}

TEST_F(ErrorsTest, TwoParametersShareOneLineThirteenBlanksApart) {
  DISMSG("2Params", DISPRM.Mean, DISPRM.StandDev, 1.5, 2.0);
  const std::vector<std::string> lines = issuedLines(1);
  ASSERT_EQ(lines.size(), 1u);
  const std::string first = "Mean        :   1.500    ";
  ASSERT_EQ(lines[0].substr(0, first.size()), first);
  // The first parameter's field is 25 characters: twelve for the name, one colon, eight for the
  // value and four blanks. Thirteen more blanks put the second name at offset 38.
  EXPECT_EQ(lines[0].substr(25, 13), std::string(13, ' '));
  EXPECT_EQ(lines[0].substr(38), "Stand-Dev   :   2.000");
}

TEST_F(ErrorsTest, MeanWithCoefficientOfVariationNamesBothWhateverTheIntegers) {
  // The integers 5 and 6 and both reals leave no trace in the line, as this key brings its own two
  // names.
  DISMSG("MeanCannotBe0WithCOV", 5, 6, 1.0, 2.0);
  EXPECT_EQ(issuedLines(1),
            (std::vector<std::string>{"Mean         cannot be 0 when Coef-of-Var  is specified"}));
}

TEST_F(ErrorsTest, UnequalKeyMirrorsTheEqualKey) {
  DISMSG("MustBeUnequalTo", DISPRM.KsiP, 0, 0.0, 0.0);
  DISMSG("MustBeEqualTo", DISPRM.KsiP, 0, 1.0, 0.0);
  const std::vector<std::string> lines = issuedLines(1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "KsiP        :   0.000     must not be =   0.000");
  EXPECT_EQ(lines[1], "KsiP        :   1.000     must be =   0.000");
}

TEST_F(ErrorsTest, KeysCompareExactly) {
  DISMSG("illdistnum", 99);
  // Trailing blanks do not spoil a key, but a difference in case does. The unknown key adds a line
  // of its own to the pending message, and the routine name then goes into the line after it.
  DISMSG("IllDistNum   ", 99);
  MSGFLDTXT("DISDIM");
  const std::vector<std::string> lines = issuedLines(5);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DISMSG Called with illegal key: illdistnum");
  EXPECT_EQ(lines[1], "Illegal distribution number:         99 in DISDIM");
}

TEST_F(ErrorsTest, NothingIsIssuedByDismsgItself) {
  // This only composes the text, which stays pending without MSGUSE; the test therefore ends by
  // clearing it.
  DISMSG("IllProb", 0, 0, 1.5);
  EXPECT_TRUE(issued().empty());
  MSGCLR();
}

}  // namespace
